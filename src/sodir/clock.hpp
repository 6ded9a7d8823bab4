// Wall-clock times of the refresh: the RFC 3339 texts kept in the refresh
// index and ages in days measured from them.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sodir::clock {

using UtcTime = std::chrono::sys_time<std::chrono::nanoseconds>;  // the same as core::UtcTime

UtcTime now();

// "YYYY-MM-DDTHH:MM:SS", a fraction of 3, 6 or 9 digits only when not zero, "+00:00".
std::string format_rfc3339(UtcTime t);

// A parsed time: any year of four digits, which nanoseconds since 1970 in 64
// bits would not hold.
struct Instant {
    std::chrono::sys_seconds seconds;
    std::int64_t nanos = 0;  // 0 .. 999'999'999
};

// Any RFC 3339 date-time ("T", "t" or a blank between date and time; "Z" or a
// numeric offset, which is applied); nothing when the text is not one.
std::optional<Instant> parse_rfc3339(std::string_view text);

// Whole seconds from `then` to `now`, truncated toward zero (negative for a
// time in the future), over 86400.
double age_days_whole_seconds(Instant then, UtcTime now);

}  // namespace sodir::clock
