// UTC time texts on the date library; numbers through from_chars/to_chars so the
// host locale never enters.
#include "core/time.hpp"

#include <sys/stat.h>

#include <charconv>
#include <cstdint>
#include <limits>
#include <locale>
#include <sstream>

#include <date/date.h>

#include "core/format.hpp"

namespace core {

using namespace std::chrono;

UtcTime now_utc() { return time_point_cast<nanoseconds>(system_clock::now()); }

// The fraction is printed with 3, 6 or 9 digits, whichever is shortest and still exact, and is
// left out when zero. For example, 500000000 ns gives ".500" and 123000 ns gives ".000123".
std::string format_rfc3339(UtcTime t, UtcSuffix suffix) {
    // floor rather than truncation keeps frac non-negative for times before 1970.
    const auto secs = floor<seconds>(t);
    const auto frac = (t - secs).count();  // 0 .. 999'999'999
    std::string out = date::format("%Y-%m-%dT%H:%M:%S", secs);
    if (frac != 0) {
        char digits[9];
        auto v = static_cast<std::uint32_t>(frac);
        // The digits are filled from the right, with leading zeros, so all nine places always hold
        // a digit before the first `keep` are taken.
        for (int k = 8; k >= 0; --k, v /= 10) digits[k] = static_cast<char>('0' + v % 10);
        const std::size_t keep = frac % 1000000 == 0 ? 3 : (frac % 1000 == 0 ? 6 : 9);
        out += '.';
        out.append(digits, keep);
    }
    out += suffix == UtcSuffix::Z ? "Z" : "+00:00";
    return out;
}

namespace {

// A small strict scanner: digits are counted exactly, so "2024-5-1" is refused.
struct Rfc3339Scanner {
    std::string_view s;
    std::size_t i = 0;
    std::string error;

    // Reads exactly n digits and advances only when every one is a digit.
    bool digits(std::size_t n, int& out) {
        if (i + n > s.size()) return fail("premature end of input");
        out = 0;
        for (std::size_t k = 0; k < n; ++k) {
            char c = s[i + k];
            if (c < '0' || c > '9') return fail(core::format("expected a digit at offset {}", i + k));
            out = out * 10 + (c - '0');
        }
        i += n;
        return true;
    }
    bool literal(std::string_view options) {
        if (i >= s.size()) return fail("premature end of input");
        if (options.find(s[i]) == std::string_view::npos) {
            return fail(core::format("unexpected character '{}' at offset {}", s[i], i));
        }
        ++i;
        return true;
    }
    // Only the first failure's message is kept, so the error names the earliest fault.
    bool fail(std::string message) {
        if (error.empty()) error = std::move(message);
        return false;
    }
};

}  // namespace

namespace {

// Whether `t` plus `fraction_ns` (under a second) converts to UtcTime, whose
// nanoseconds in int64 reach from 1677-09-21T00:12:43.145224192Z to
// 2262-04-11T23:47:16.854775807Z, without overflow.
bool representable(sys_seconds t, std::int64_t fraction_ns = 0) {
    // top is the whole seconds int64 nanoseconds can hold, 9223372036. At exactly top, only
    // fractions up to 854775807 ns fit.
    constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t top = most / 1'000'000'000;
    const std::int64_t s = t.time_since_epoch().count();
    if (s > top || s < -top) return false;
    return s < top || fraction_ns <= most % 1'000'000'000;
}

}  // namespace

// Syntax is checked in full before any range, so malformed text reports an offset. Then date, time
// and the instant's range are checked.
std::expected<UtcTime, std::string> parse_rfc3339(std::string_view text) {
    Rfc3339Scanner sc{text, 0, {}};
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, se = 0;
    // The date and time may be split by 'T', 't' or a space.
    if (!(sc.digits(4, y) && sc.literal("-") && sc.digits(2, mo) && sc.literal("-") && sc.digits(2, d) &&
          sc.literal("Tt ") && sc.digits(2, h) && sc.literal(":") && sc.digits(2, mi) && sc.literal(":") &&
          sc.digits(2, se))) {
        return std::unexpected(sc.error);
    }
    std::int64_t frac_ns = 0;
    // Any number of fraction digits is accepted: the first nine are kept, and fewer are padded, so
    // ".5" becomes 500000000 ns.
    if (sc.i < text.size() && text[sc.i] == '.') {
        ++sc.i;
        std::size_t start = sc.i, n = 0;
        while (sc.i < text.size() && text[sc.i] >= '0' && text[sc.i] <= '9') {
            if (n < 9) {
                frac_ns = frac_ns * 10 + (text[sc.i] - '0');
                ++n;
            }  // digits beyond nanoseconds are dropped
            ++sc.i;
        }
        if (sc.i == start) return std::unexpected(core::format("expected a digit at offset {}", start));
        for (; n < 9; ++n) frac_ns *= 10;
    }
    minutes offset{0};
    // A zone is required: text that ends after the seconds or fraction is refused.
    if (sc.i >= text.size()) return std::unexpected(std::string("premature end of input"));
    char z = text[sc.i];
    if (z == 'Z' || z == 'z') {
        ++sc.i;
    } else if (z == '+' || z == '-') {
        ++sc.i;
        int oh = 0, om = 0;
        if (!(sc.digits(2, oh) && sc.literal(":") && sc.digits(2, om))) return std::unexpected(sc.error);
        if (oh > 23 || om > 59) return std::unexpected(std::string("offset out of range"));
        // The offset is subtracted later, so "10:00:00+02:00" becomes 08:00:00 UTC.
        offset = hours(oh) + minutes(om);
        if (z == '-') offset = -offset;
    } else {
        return std::unexpected(core::format("unexpected character '{}' at offset {}", z, sc.i));
    }
    if (sc.i != text.size()) return std::unexpected(core::format("trailing input at offset {}", sc.i));

    const date::year_month_day ymd{date::year{y}, date::month{static_cast<unsigned>(mo)},
                                   date::day{static_cast<unsigned>(d)}};
    if (!ymd.ok()) return std::unexpected(std::string("date out of range"));
    // A seconds field of 60 is refused.
    if (h > 23 || mi > 59 || se > 59) return std::unexpected(std::string("time out of range"));
    const sys_seconds whole = date::sys_days(ymd) + hours(h) + minutes(mi) + seconds(se) - offset;
    // The test runs on the offset-adjusted seconds, so a local time inside the range can still
    // fall outside it.
    if (!representable(whole, frac_ns)) return std::unexpected(std::string("date out of range"));
    return UtcTime(whole) + nanoseconds(frac_ns);
}

// The date library's seconds field trips a false maybe-uninitialized warning when inlined.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
std::optional<UtcTime> parse_http_date(std::string_view text) {
    std::istringstream in{std::string(text)};
    // The classic locale keeps day and month names English whatever the host's locale is.
    in.imbue(std::locale::classic());
    date::sys_seconds t;
    in >> date::parse("%a, %d %b %Y %H:%M:%S GMT", t);
    if (in.fail()) return std::nullopt;
    // Text left after "GMT" makes the whole date invalid.
    if (in.peek() != std::char_traits<char>::eof()) return std::nullopt;
    if (!representable(t)) return std::nullopt;  // a date no UtcTime holds is no date
    return UtcTime(t);
}
#pragma GCC diagnostic pop

std::string format_http_date(UtcTime t) {
    // The sub-second part is dropped, since the HTTP form has whole seconds only.
    return date::format("%a, %d %b %Y %H:%M:%S GMT", time_point_cast<seconds>(t));
}

std::optional<UtcTime> file_mtime(const std::filesystem::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    // stat follows symbolic links, and any failure gives nullopt. st_mtim supplies the
    // nanoseconds.
    return UtcTime(seconds(st.st_mtim.tv_sec) + nanoseconds(st.st_mtim.tv_nsec));
}

double age_days(UtcTime then, UtcTime now) {
    // The difference is cut to whole seconds toward zero and divided by 86400, so 36 hours gives
    // 1.5. A `then` after `now` gives a negative age.
    return static_cast<double>(duration_cast<seconds>(now - then).count()) / 86400.0;
}

std::optional<double> file_age_days(const std::filesystem::path& path, UtcTime now) {
    auto mtime = file_mtime(path);
    if (!mtime) return std::nullopt;
    return age_days(*mtime, now);
}

}  // namespace core
