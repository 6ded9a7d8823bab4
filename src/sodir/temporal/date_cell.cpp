// Date cells: ISO prefix, YYYYMMDD numbers, epoch milliseconds. Numbers are read
// with from_chars (no locale); the float path goes through the builders' number
// reader, which saturates explicitly.
#include "sodir/temporal/date_cell.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "sodir/derived/cells.hpp"
#include "text/unicode.hpp"

namespace sodir::temporal {

namespace {

using namespace std::chrono;

// ASCII digits only, independent of locale.
bool digit(char c) { return c >= '0' && c <= '9'; }

// The caller must already have checked both bytes are digits.
int two(std::string_view s, std::size_t at) { return (s[at] - '0') * 10 + (s[at + 1] - '0'); }

std::optional<Date> make_date(int y, unsigned m, unsigned d) {
    year_month_day ymd{year{y}, month{m}, day{d}};
    // ok() rejects impossible dates such as February 30 or month 13.
    if (!ymd.ok()) return std::nullopt;
    return sys_days{ymd};
}

// The first ten bytes as "YYYY-MM-DD" exactly; any other byte (including the
// first byte of a multi-byte character) makes it no date.
std::optional<Date> parse_iso_prefix(std::string_view t) {
    // The caller guarantees at least ten bytes, so every index below is in range.
    std::string_view s = t.substr(0, 10);
    for (std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
        if (!digit(s[i])) return std::nullopt;
    if (s[4] != '-' || s[7] != '-') return std::nullopt;
    // "2021-03-04T10:00" gives 2021, 3, 4; bytes after the tenth are ignored.
    int y = two(s, 0) * 100 + two(s, 2);
    return make_date(y, unsigned(two(s, 5)), unsigned(two(s, 8)));
}

std::optional<std::int64_t> read_integer(std::string_view t) {
    std::string_view s = t;
    // from_chars rejects a leading '+', so it is stripped here. "+" alone and "+-5" are refused,
    // while a leading '-' passes to from_chars.
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        if (s.empty() || !digit(s.front())) return std::nullopt;
    }
    std::int64_t v = 0;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // Trailing bytes such as ".0" fail here and fall through to the float reader.
    if (ec != std::errc() || ptr != s.data() + s.size()) return std::nullopt;
    return v;
}

std::optional<std::int64_t> read_float_truncated(std::string_view t) {
    auto d = derived::read_number(t);
    // NaN and infinities are no date; finite values go through saturate_to_i64.
    if (!d || !std::isfinite(*d)) return std::nullopt;
    return derived::saturate_to_i64(*d);
}

// Rounds toward negative infinity: floor_div(-1, 1000) is -1 where / gives 0. A millisecond before
// the epoch thus lands on 1969-12-31.
constexpr std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// Day counts from the Unix epoch; epoch milliseconds outside 0001-01-01 to 9999-12-31 are no date.
const std::int64_t FIRST_DAY = sys_days{year{1} / 1 / 1}.time_since_epoch().count();
const std::int64_t LAST_DAY = sys_days{year{9999} / 12 / 31}.time_since_epoch().count();

}  // namespace

std::optional<Date> parse_date_cell(std::string_view cell) {
    std::string_view t = derived::trim_cell(cell);
    // A dash at byte 4 commits the cell to the ISO form; such a cell is never read as a number.
    if (t.size() >= 10 && t[4] == '-') return parse_iso_prefix(t);

    std::optional<std::int64_t> v = read_integer(t);
    if (!v) v = read_float_truncated(t);
    if (!v) return std::nullopt;

    // Eight digits are YYYYMMDD: 20200115 gives 2020-01-15, while 20201340 fails ok().
    if (*v >= 10'000'000 && *v <= 99'999'999) {
        const std::int64_t n = *v;
        return make_date(int(n / 10000), unsigned(n / 100 % 100), unsigned(n % 100));
    }
    // Smaller magnitudes, including negative eight-digit values, are no date. Everything else is
    // epoch milliseconds: 86400000 gives 1970-01-02, and -100000000 gives 1969-12-30.
    if (*v >= -99'999'999 && *v <= 9'999'999) return std::nullopt;

    const std::int64_t days = floor_div(floor_div(*v, 1000), 86400);
    if (days < FIRST_DAY || days > LAST_DAY) return std::nullopt;
    return Date{std::chrono::days{days}};
}

std::optional<Date> apply_cutoff(std::optional<Date> d) {
    // An absent date stays absent; a date before HISTORY_CUTOFF becomes absent.
    if (d && *d < HISTORY_CUTOFF) return std::nullopt;
    return d;
}

std::string format_date(Date d) {
    year_month_day ymd{d};
    int y = int(ymd.year());
    unsigned m = unsigned(ymd.month());
    unsigned dd = unsigned(ymd.day());
    std::string out(10, '0');
    // Year -5, month 3, day 7 becomes "-5-00-00", then has its digits filled to give "-5-03-07".
    if (y < 0 || y > 9999) {
        // Outside four digits: the sign and all digits, then the month and day.
        char buf[16];
        auto r = std::to_chars(buf, buf + sizeof buf, y);
        out.assign(buf, r.ptr);
        out += "-00-00";
        out[out.size() - 5] = char('0' + m / 10);
        out[out.size() - 4] = char('0' + m % 10);
        out[out.size() - 2] = char('0' + dd / 10);
        out[out.size() - 1] = char('0' + dd % 10);
        return out;
    }
    // Years 0 to 9999 are zero-padded to four digits, so year 42 starts "0042".
    out[0] = char('0' + y / 1000);
    out[1] = char('0' + y / 100 % 10);
    out[2] = char('0' + y / 10 % 10);
    out[3] = char('0' + y % 10);
    out[4] = '-';
    out[5] = char('0' + m / 10);
    out[6] = char('0' + m % 10);
    out[7] = '-';
    out[8] = char('0' + dd / 10);
    out[9] = char('0' + dd % 10);
    return out;
}

}  // namespace sodir::temporal
