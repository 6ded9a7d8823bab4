// English month names and the dates filings write with them ("March 31, 2024"),
// shared by the parsers that pick dates out of filing text.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace sec::parsers {

inline constexpr std::array<std::string_view, 12> MONTH_NAMES = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December",
};

// Where a date phrase lies in a text: [begin, end) in bytes.
struct DateSpan {
    std::size_t begin = 0;
    std::size_t end = 0;
};

// The date written at `pos`: a month name (exact case, whole word), an
// optional day of one or two digits (with "st", "nd", "rd" or "th") and an
// optional comma, then a year 1990-2099 that is no longer digit run. The span
// ends with the year, so no trailing text comes with it.
// With `need_day`, a month and year alone ("June 2023") is no date.
std::optional<DateSpan> read_date_at(std::string_view text, std::size_t pos, bool need_day = false);

// The first date of `text` at or after `from` by position.
std::optional<DateSpan> find_date(std::string_view text, std::size_t from = 0, bool need_day = false);

}  // namespace sec::parsers
