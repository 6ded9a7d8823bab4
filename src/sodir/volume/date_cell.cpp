// Date texts of the volume step.
#include "sodir/volume/date_cell.hpp"

#include <charconv>
#include <chrono>
#include <cstdint>
#include <system_error>

#include "sodir/epoch_date.hpp"

namespace sodir::volume {

namespace {

// Takes the integer only when it fills the whole text. A single leading '+' is stripped because
// from_chars refuses it, and "+-5" is refused so a sign is not read twice. Overflow or trailing
// text gives nothing.
std::optional<std::int64_t> whole_integer(std::string_view s) {
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        if (!s.empty() && s.front() == '-') return std::nullopt;
    }
    if (s.empty()) return std::nullopt;
    std::int64_t v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc{} || end != s.data() + s.size()) return std::nullopt;
    return v;
}

// ok() rejects days such as February 30 or month 13. The digits are written one by one, with no
// locale, always in the form YYYY-MM-DD.
std::optional<std::string> format_day(int y, unsigned m, unsigned d) {
    if (y < 0 || y > 9999) return std::nullopt;
    const std::chrono::year_month_day ymd{std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}};
    if (!ymd.ok()) return std::nullopt;
    std::string out = "0000-00-00";
    for (int i = 3; i >= 0; --i, y /= 10) out[static_cast<std::size_t>(i)] = static_cast<char>('0' + y % 10);
    out[5] = static_cast<char>('0' + m / 10);
    out[6] = static_cast<char>('0' + m % 10);
    out[8] = static_cast<char>('0' + d / 10);
    out[9] = static_cast<char>('0' + d % 10);
    return out;
}

// 1 to `max_digits` ASCII digits at the front of `s`, consumed.
std::optional<unsigned> take_digits(std::string_view& s, std::size_t max_digits) {
    std::size_t n = 0;
    unsigned v = 0;
    while (n < s.size() && n < max_digits && s[n] >= '0' && s[n] <= '9') v = v * 10 + static_cast<unsigned>(s[n++] - '0');
    if (n == 0) return std::nullopt;
    s.remove_prefix(n);
    return v;
}

// Takes exactly year-hyphen-month-hyphen-day. "2010-2-1" goes to format_day(2010, 2, 1) and comes
// back as "2010-02-01". A time part or trailing space leaves s non-empty, so it gives nothing.
std::optional<std::string> parse_ymd(std::string_view s) {
    const auto y = take_digits(s, 4);
    if (!y || s.empty() || s.front() != '-') return std::nullopt;
    s.remove_prefix(1);
    const auto m = take_digits(s, 2);
    if (!m || s.empty() || s.front() != '-') return std::nullopt;
    s.remove_prefix(1);
    const auto d = take_digits(s, 2);
    if (!d || !s.empty()) return std::nullopt;
    return format_day(static_cast<int>(*y), *m, *d);
}

}  // namespace

// 20100201 splits into 2010, 02, 01 and gives "2010-02-01". 10000000 gives month 0, which ok()
// rejects. Integers below that, negatives included, give nothing. Integers beyond ±99,999,999 are
// read as epoch milliseconds, and their text is parsed again so that only results with a
// four-digit year are kept. Text that is not an integer goes straight to parse_ymd.
std::optional<std::string> normalize_date_cell(std::string_view cell) {
    if (const auto v = whole_integer(cell)) {
        if (*v >= -99'999'999 && *v <= 99'999'999) {
            if (*v < 10'000'000) return std::nullopt;
            return format_day(static_cast<int>(*v / 10000), static_cast<unsigned>(*v / 100 % 100),
                              static_cast<unsigned>(*v % 100));
        }
        const auto text = epoch_ms_to_date(*v);
        if (!text) return std::nullopt;
        return parse_ymd(*text);  // years beyond four digits carry a sign or a fifth digit: no date
    }
    return parse_ymd(cell);
}

}  // namespace sodir::volume
