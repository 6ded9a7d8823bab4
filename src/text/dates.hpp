// Dates written with English month names, in the spellings filings use: the
// month in full or abbreviated (with or without its period), the day before
// or after it, plain or ordinal, and a year.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace text::dates {

inline constexpr std::array<std::string_view, 12> MONTH_NAMES = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December",
};

// Where a date phrase lies in a text, [begin, end) in bytes, and what it says
// (day 0 when the phrase names only a month and a year).
struct DateSpan {
    std::size_t begin = 0;
    std::size_t end = 0;
    int year = 0;
    int month = 0;  // 1-12
    int day = 0;
};

// A month name that starts at `pos` as a whole word: the month (1-12) and the
// length of the name with its abbreviation's period. Full names and the usual
// abbreviations ("Feb", "Sept"), with or without a period, in exact case.
struct MonthAt {
    int month = 0;
    std::size_t length = 0;
};
std::optional<MonthAt> month_at(std::string_view text, std::size_t pos);

// The date written from `pos` on: a month name, an optional day of one or two
// digits (plain or ordinal) and an optional comma, then a year 1990-2099 that
// is no longer digit run ("March 31, 2024", "Feb. 3, 2026", "May 1st, 2020",
// "June 2023"). The span ends with the year, so no trailing text comes with it.
// With `need_day`, a month and year alone ("June 2023") is no date.
std::optional<DateSpan> read_date_at(std::string_view text, std::size_t pos, bool need_day = false);

// The first date of `text` at or after `from` by position. Besides the forms
// of read_date_at, a day written before its month ("9 March 2024", "1st of
// June, 2025", "the 9th day of March, 2024"); that span starts at the day's
// digits.
std::optional<DateSpan> find_date(std::string_view text, std::size_t from = 0, bool need_day = false);

// A date written in figures at `pos`, month first as US filings write it:
// month 1-12, '/', day 1-31, '/', a year 1990-2099 of four digits ("3/15/2025",
// "03/15/2025"); no digit or '/' may adjoin it.
std::optional<DateSpan> read_numeric_date_at(std::string_view text, std::size_t pos);

// The first date of read_numeric_date_at in [from, to), by position.
std::optional<DateSpan> find_numeric_date(std::string_view text, std::size_t from, std::size_t to);

// A month name stands in [from, to) that no date of find_date covers ("as of
// the first business day of March"): a date the reader could not read.
bool unread_month_in(std::string_view text, std::size_t from, std::size_t to);

}  // namespace text::dates
