// The one reader of date cells on the Sodir side: ISO dates (optionally with a
// time), YYYYMMDD numbers and epoch milliseconds, as integers or float text.
#pragma once

#include <chrono>
#include <optional>
#include <string_view>

namespace sodir::temporal {

using Date = std::chrono::sys_days;

// Dates before this are treated as no date by the builders that apply the cut-off.
inline constexpr Date HISTORY_CUTOFF = std::chrono::sys_days{std::chrono::year{1960} / 1 / 1};

// The date a cell holds, or nothing. Pure, locale-independent, never fails.
std::optional<Date> parse_date_cell(std::string_view cell);

// `d` unless it lies before HISTORY_CUTOFF.
std::optional<Date> apply_cutoff(std::optional<Date> d);

// "%Y-%m-%d".
std::string format_date(Date d);

}  // namespace sodir::temporal
