// Decimal numbers, numeric prefixes, digit runs and character-safe windows.
#include "text/numbers.hpp"

#include <charconv>
#include <limits>
#include <string>

#include "text/unicode.hpp"

namespace text {

namespace {

// True when a decimal that from_chars found out of range is too large (rather
// than too small): the position of its first non-zero digit relative to the
// point, plus its exponent, is positive.
bool overflows(std::string_view mantissa, std::string_view exponent_digits, bool exponent_negative) {
    // The magnitude is the count of whole digits from the first non-zero one ("0123.4" gives 3),
    // or minus the count of zeros leading the fraction ("0.0012" gives -2); a mantissa of nothing
    // but zeros cannot overflow.
    long long magnitude = 0;
    std::size_t point = mantissa.find('.');
    std::string_view whole = mantissa.substr(0, point);
    std::size_t first = whole.find_first_not_of('0');
    if (first != std::string_view::npos) {
        magnitude = static_cast<long long>(whole.size() - first);
    } else if (point != std::string_view::npos) {
        std::string_view fraction = mantissa.substr(point + 1);
        std::size_t nonzero = fraction.find_first_not_of('0');
        if (nonzero == std::string_view::npos) return false;
        magnitude = -static_cast<long long>(nonzero);
    }
    // An exponent too long to hold is far past either edge in its own direction.
    long long exponent = 0;
    for (char c : exponent_digits) {
        exponent = exponent * 10 + (c - '0');
        // Past a billion the loop stops, which also keeps the running product well inside long
        // long.
        if (exponent > 1'000'000'000) break;
    }
    // For "1.5e400", 1 + 400 = 401 is positive, so infinity; for "0.05e-400", -1 - 400 is
    // negative, so zero.
    return (exponent_negative ? magnitude - exponent : magnitude + exponent) > 0;
}

}  // namespace

std::optional<double> parse_decimal(std::string_view s, DecimalSyntax syntax) {
    const bool scientific = syntax == DecimalSyntax::Scientific;
    std::size_t i = 0;
    bool negative = false;
    // A leading '+' is taken only in the Scientific syntax; only '-' sets negative.
    if (i < s.size() && (s[i] == '-' || (scientific && s[i] == '+'))) negative = s[i++] == '-';
    const std::size_t mantissa_start = i;
    // Digits on both sides of the point are counted together, so "5." and ".5" read but "." or "-"
    // alone do not.
    std::size_t digits = 0;
    while (i < s.size() && is_ascii_digit(s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && is_ascii_digit(s[i])) ++i, ++digits;
    }
    if (digits == 0) return std::nullopt;
    const std::size_t mantissa_end = i;
    std::string_view exponent_digits;
    bool exponent_negative = false;
    if (scientific && i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) exponent_negative = s[i++] == '-';
        const std::size_t start = i;
        while (i < s.size() && is_ascii_digit(s[i])) ++i;
        // An 'e' with no digits after it ("1e", "1e+") fails rather than being read as a bare
        // mantissa.
        if (i == start) return std::nullopt;
        exponent_digits = s.substr(start, i - start);
    }
    // Any byte left over fails here; in Plain syntax this is where "1e3" is turned away.
    if (i != s.size()) return std::nullopt;

    // from_chars takes no '+', so the sign is applied here.
    std::string_view body = s.substr(mantissa_start);
    double value = 0;
    auto format = scientific ? std::chars_format::general : std::chars_format::fixed;
    auto [ptr, ec] = std::from_chars(body.data(), body.data() + body.size(), value, format);
    // On an out-of-range result, only the unsigned mantissa and the exponent decide between
    // infinity and zero; the sign is applied below, so "-1e400" gives negative infinity.
    if (ec == std::errc::result_out_of_range) {
        if (!scientific) return std::nullopt;
        value = overflows(s.substr(mantissa_start, mantissa_end - mantissa_start), exponent_digits, exponent_negative)
                    ? std::numeric_limits<double>::infinity()
                    : 0.0;
    } else if (ec != std::errc{} || ptr != body.data() + body.size()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

std::optional<double> parse_decimal_ignoring(std::string_view s, std::string_view ignored, DecimalSyntax syntax) {
    // Without any ignored byte, s is parsed in place and nothing is copied.
    if (s.find_first_of(ignored) == std::string_view::npos) return parse_decimal(s, syntax);
    std::string kept;
    kept.reserve(s.size());
    for (char c : s)
        if (ignored.find(c) == std::string_view::npos) kept.push_back(c);
    return parse_decimal(kept, syntax);
}

std::string_view numeric_prefix(std::string_view s) {
    std::size_t i = 0;
    bool seen_dot = false;
    while (i < s.size()) {
        const char c = s[i];
        if (is_ascii_digit(c)) {
            ++i;
        } else if (c == '.' && !seen_dot) {
            seen_dot = true;
            ++i;
        } else if (c == ',' && i + 3 < s.size() && is_ascii_digit(s[i + 1]) && is_ascii_digit(s[i + 2]) &&
                   is_ascii_digit(s[i + 3])) {
            // A comma is taken only with three digits after it, so "1,23" gives the prefix "1".
            ++i;
        } else {
            break;
        }
    }
    return s.substr(0, i);
}

std::string_view without_glued_group_mark(std::string_view figure) {
    const std::size_t first_comma = figure.find(',');
    // The figure must open with one to three digits and then a comma; anything else comes back
    // whole.
    if (first_comma == std::string_view::npos || first_comma == 0 || first_comma > 3) return figure;
    if (digit_run_length(figure) != first_comma) return figure;
    std::size_t pos = first_comma;
    while (pos < figure.size() && figure[pos] == ',') {
        const std::size_t group = digit_run_length(figure, pos + 1);
        const std::size_t end = pos + 1 + group;
        // A comma not followed by a digit is the sentence's, not the figure's.
        const bool last = end + 1 >= figure.size() || figure[end] != ',' || !is_ascii_digit(figure[end + 1]);
        if (!last) {
            // A middle group of other than three digits makes the figure malformed, so it is left
            // alone.
            if (group != 3) return figure;
            pos = end;
            continue;
        }
        // The last group: three digits is a well-formed figure; four or five
        // carry a glued mark of one or two digits. A fraction after it stays
        // only when the group is well formed.
        if (group == 4 || group == 5) {
            // With a fraction after it, as in "1,2345.6", the long group is not taken for a glued
            // mark.
            if (end < figure.size() && figure[end] == '.') return figure;
            // The cut keeps the comma and three digits: "1,234,5671" becomes "1,234,567".
            return figure.substr(0, pos + 4);
        }
        return figure;
    }
    return figure;
}

std::size_t digit_run_length(std::string_view s, std::size_t pos) {
    std::size_t end = pos;
    while (end < s.size() && is_ascii_digit(s[end])) ++end;
    return end - pos;
}

std::optional<std::uint64_t> parse_unsigned(std::string_view s) {
    // Leading zeros are accepted; a value past 64 bits, such as "18446744073709551616", makes
    // from_chars fail.
    if (s.empty() || digit_run_length(s) != s.size()) return std::nullopt;
    std::uint64_t value = 0;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc{} || ptr != s.data() + s.size()) return std::nullopt;
    return value;
}

std::optional<std::uint64_t> parse_scattered_digits(std::string_view s) {
    std::uint64_t value = 0;
    bool any = false;
    for (char c : s) {
        if (!is_ascii_digit(c)) continue;
        any = true;
        const auto d = static_cast<std::uint64_t>(c - '0');
        // The test comes before the multiply so nothing wraps: with value 1844674407370955161,
        // digit 5 still fits and gives the maximum, digit 6 does not.
        if (value > (std::numeric_limits<std::uint64_t>::max() - d) / 10) return std::nullopt;
        value = value * 10 + d;
    }
    // A string with no digit at all gives nothing, while "000" gives 0.
    if (!any) return std::nullopt;
    return value;
}

std::size_t window_end(std::string_view s, std::size_t start, std::size_t length) {
    // The sum saturates at the largest size_t instead of wrapping, so a huge length never yields
    // an end before start.
    const std::size_t end =
        length > std::numeric_limits<std::size_t>::max() - start ? std::numeric_limits<std::size_t>::max() : start + length;
    return ceil_char_boundary(s, end);
}

}  // namespace text
