// Times of the refresh index. Writing and the clock are the shared ones; reading
// keeps whole seconds apart from nanoseconds, because an index may hold any
// four-digit year and the shared nanosecond instant spans only 1678 to 2261
// (nor would the difference of two such instants fit).
#include "sodir/clock.hpp"

#include <date/date.h>

#include <charconv>

#include "core/time.hpp"

namespace sodir::clock {

using namespace std::chrono;

UtcTime now() { return core::now_utc(); }

std::string format_rfc3339(UtcTime t) { return core::format_rfc3339(t, core::UtcSuffix::Offset); }

namespace {

// Exactly `n` digits at `i`.
bool digits(std::string_view s, std::size_t& i, std::size_t n, int& out) {
    if (i + n > s.size()) return false;
    out = 0;
    for (std::size_t k = 0; k < n; ++k) {
        char c = s[i + k];
        if (c < '0' || c > '9') return false;
        out = out * 10 + (c - '0');
    }
    i += n;
    return true;
}

bool literal(std::string_view s, std::size_t& i, std::string_view options) {
    if (i >= s.size() || options.find(s[i]) == std::string_view::npos) return false;
    ++i;
    return true;
}

}  // namespace

std::optional<Instant> parse_rfc3339(std::string_view s) {
    std::size_t i = 0;
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, se = 0;
    if (!(digits(s, i, 4, y) && literal(s, i, "-") && digits(s, i, 2, mo) && literal(s, i, "-") &&
          digits(s, i, 2, d) && literal(s, i, "Tt ") && digits(s, i, 2, h) && literal(s, i, ":") &&
          digits(s, i, 2, mi) && literal(s, i, ":") && digits(s, i, 2, se))) {
        return std::nullopt;
    }
    std::int64_t frac_ns = 0;
    if (i < s.size() && s[i] == '.') {
        std::size_t start = ++i, n = 0;
        for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
            if (n < 9) {  // digits beyond nanoseconds are dropped
                frac_ns = frac_ns * 10 + (s[i] - '0');
                ++n;
            }
        }
        if (i == start) return std::nullopt;
        for (; n < 9; ++n) frac_ns *= 10;
    }
    if (i >= s.size()) return std::nullopt;
    minutes offset{0};
    char z = s[i];
    if (z == 'Z' || z == 'z') {
        ++i;
    } else if (z == '+' || z == '-') {
        ++i;
        int oh = 0, om = 0;
        if (!(digits(s, i, 2, oh) && literal(s, i, ":") && digits(s, i, 2, om))) return std::nullopt;
        if (oh > 23 || om > 59) return std::nullopt;
        offset = hours(oh) + minutes(om);
        if (z == '-') offset = -offset;
    } else {
        return std::nullopt;
    }
    if (i != s.size()) return std::nullopt;
    const date::year_month_day ymd{date::year{y}, date::month{static_cast<unsigned>(mo)},
                                   date::day{static_cast<unsigned>(d)}};
    // A leap second (:60) is accepted and folds into the next minute.
    if (!ymd.ok() || h > 23 || mi > 59 || se > 60) return std::nullopt;
    sys_seconds local = date::sys_days(ymd) + hours(h) + minutes(mi) + seconds(se);
    return Instant{local - offset, frac_ns};
}

double age_days_whole_seconds(Instant then, UtcTime now) {
    const auto now_s = floor<seconds>(now);
    const std::int64_t now_ns = (now - now_s).count();
    const __int128 total_ns = static_cast<__int128>((now_s - then.seconds).count()) * 1000000000 + (now_ns - then.nanos);
    const auto whole = static_cast<std::int64_t>(total_ns / 1000000000);  // truncates toward zero
    return static_cast<double>(whole) / 86400.0;
}

}  // namespace sodir::clock
