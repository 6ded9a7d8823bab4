// Estimate and chronology dates of the volume step as "%Y-%m-%d" texts.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sodir::volume {

// The date a cell (as stored) names, written "%Y-%m-%d" with a four-digit year
// and two-digit month and day, or nothing.
// - A whole signed 64-bit integer from -99,999,999 to 99,999,999 is a YYYYMMDD
//   number: a valid calendar date from 10,000,000 up, no date otherwise.
//   Larger integers are epoch milliseconds.
// - Otherwise the text must be year-month-day: 1 to 4 digit year, 1 or 2
//   digit month and day, hyphens between, nothing before or after, a real
//   calendar day. Looser forms (2010-2-1) come back zero-padded, so one day
//   has one text and texts sort in calendar order.
std::optional<std::string> normalize_date_cell(std::string_view cell);

}  // namespace sodir::volume
