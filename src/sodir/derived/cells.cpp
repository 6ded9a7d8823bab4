// Cell reading shared by the derived builders.
#include "sodir/derived/cells.hpp"

#include <charconv>
#include <cmath>
#include <limits>

#include "text/unicode.hpp"

namespace sodir::derived {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// When from_chars refuses a well-formed number as out of range, whether it was
// too large (an infinity) rather than too small (a zero): the decimal position
// of its first non-zero digit plus its exponent.
bool overflows(std::string_view s) {
    std::size_t i = 0;
    std::int64_t position = 0;  // power of ten of the first non-zero digit
    bool seen = false;
    std::int64_t int_digits = 0;
    while (i < s.size() && is_digit(s[i])) {
        if (s[i] != '0' || seen) {
            if (!seen) seen = true;
            ++int_digits;
        }
        ++i;
    }
    if (seen) position = int_digits - 1;
    if (i < s.size() && s[i] == '.') {
        ++i;
        std::int64_t zeros = 0;
        while (i < s.size() && is_digit(s[i])) {
            if (!seen) {
                if (s[i] == '0') {
                    ++zeros;
                } else {
                    seen = true;
                    position = -(zeros + 1);
                }
            }
            ++i;
        }
    }
    if (!seen) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        bool negative = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
        std::int64_t e = 0;
        auto [ptr, ec] = std::from_chars(s.data() + i, s.data() + s.size(), e);
        if (ec != std::errc()) return !negative;  // an exponent beyond 64 bits decides alone
        return negative ? position - e > 0 : position + e > 0;
    }
    return position > 0;
}

bool iequals_ascii(std::string_view a, std::string_view b) { return text::ascii_iequals(a, b); }

}  // namespace

std::string_view trim_cell(std::string_view cell) {
    // White space is an ASCII byte up to the blank or a non-ASCII character:
    // a cell that starts and ends with any other byte needs no trimming.
    auto plain = [](char c) { return static_cast<unsigned char>(c) > 0x20 && static_cast<unsigned char>(c) < 0x80; };
    if (cell.empty() || (plain(cell.front()) && plain(cell.back()))) return cell;
    return text::trim(cell);
}

std::string_view Column::operator()(const SodirCells& row) const {
    if (!index || *index >= row.size()) return {};
    return trim_cell(row[*index]);
}

std::optional<Date> Column::date(const SodirCells& row, Cutoff cutoff) const {
    auto d = temporal::parse_date_cell((*this)(row));
    return cutoff == Cutoff::Apply ? temporal::apply_cutoff(d) : d;
}

Column column(const SodirTable& table, std::string_view name) { return Column{table.column(name)}; }

std::optional<double> read_number(std::string_view text) {
    std::string_view s = text;
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return std::nullopt;
    constexpr double INF = std::numeric_limits<double>::infinity();
    if (iequals_ascii(s, "inf") || iequals_ascii(s, "infinity")) return negative ? -INF : INF;
    if (iequals_ascii(s, "nan")) return std::numeric_limits<double>::quiet_NaN();
    // Only digits, '.', and an exponent from here (from_chars would also take
    // hex floats and "nan(...)" forms, which are not numbers in these tables).
    if (!is_digit(s.front()) && s.front() != '.') return std::nullopt;
    double v = 0;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    if (ptr != s.data() + s.size()) return std::nullopt;
    if (ec == std::errc::result_out_of_range) {
        v = overflows(s) ? INF : 0.0;
    } else if (ec != std::errc()) {
        return std::nullopt;
    }
    return negative ? -v : v;
}

std::int64_t saturate_to_i64(double v) {
    if (std::isnan(v)) return 0;
    v = std::trunc(v);
    constexpr double LIMIT = 9223372036854775808.0;  // 2^63
    if (v >= LIMIT) return std::numeric_limits<std::int64_t>::max();
    if (v < -LIMIT) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(v);
}

std::int32_t saturate_to_i32(double v) {
    if (std::isnan(v)) return 0;
    v = std::trunc(v);
    if (v >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (v <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

std::optional<Date> year_start(std::string_view text) {
    auto n = read_number(text);
    if (!n) return std::nullopt;
    const std::int32_t y = saturate_to_i32(*n);
    // The calendar's range: years the date type can hold.
    if (y < -32767 || y > 32767) return std::nullopt;
    return temporal::apply_cutoff(Date{std::chrono::year{y} / 1 / 1});
}

std::string format_optional_date(const std::optional<Date>& date) {
    return date ? temporal::format_date(*date) : std::string();
}

std::vector<std::string> format_dates(const std::vector<std::optional<Date>>& dates) {
    std::vector<std::string> out;
    out.reserve(dates.size());
    for (const auto& d : dates) out.push_back(format_optional_date(d));
    return out;
}

}  // namespace sodir::derived
