// How the derived builders read cells: a column found by its first exact header
// name, a missing column or short row reading as the empty text, every cell
// trimmed of Unicode white space; dates through the one date-cell reader, and
// numbers through one locale-free reader that saturates explicitly.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sodir/table.hpp"
#include "sodir/temporal/date_cell.hpp"

namespace sodir::derived {

using temporal::Date;

// Whether a builder treats dates before HISTORY_CUTOFF as no date.
enum class Cutoff : std::uint8_t { Keep, Apply };

// `cell` without leading and trailing Unicode white space.
std::string_view trim_cell(std::string_view cell);

// One column of a table, found by its first exact header name (or missing).
struct Column {
    std::optional<std::size_t> index;

    // The trimmed cell of `row`; empty for a missing column or a short row.
    std::string_view operator()(const SodirCells& row) const;
    // The cell read as a date, with or without the cut-off.
    std::optional<Date> date(const SodirCells& row, Cutoff cutoff) const;
    bool present() const { return index.has_value(); }
};

Column column(const SodirTable& table, std::string_view name);

// A decimal floating-point text (optional sign, digits with an optional
// fraction, an optional exponent) or "inf"/"infinity"/"nan" in any case. A
// value beyond the double range reads as an infinity or a zero of its sign.
std::optional<double> read_number(std::string_view text);

// Truncated toward zero and saturated at the type's ends; NaN gives 0 (a plain
// cast of NaN or of an out-of-range double is undefined).
std::int64_t saturate_to_i64(double v);
std::int32_t saturate_to_i32(double v);

// 1 January of the year the text holds (read_number, truncated, saturated to
// 32 bits), kept only within the calendar and not before HISTORY_CUTOFF.
std::optional<Date> year_start(std::string_view text);

// "%Y-%m-%d" per date, the empty text for an absent one.
std::vector<std::string> format_dates(const std::vector<std::optional<Date>>& dates);
std::string format_optional_date(const std::optional<Date>& date);

}  // namespace sodir::derived
