// UTC time as the system handles it: one instant type with nanoseconds, RFC 3339
// and HTTP date texts, file modification times and ages in fractional days.
#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace core {

// A UTC instant with nanosecond precision (years 1678 to 2261).
using UtcTime = std::chrono::sys_time<std::chrono::nanoseconds>;

UtcTime now_utc();

// How a formatted UTC time ends: "+00:00" or "Z".
enum class UtcSuffix : std::uint8_t { Offset, Z };

// "YYYY-MM-DDTHH:MM:SS", a fraction of 3, 6 or 9 digits only when not zero, then
// the suffix.
std::string format_rfc3339(UtcTime t, UtcSuffix suffix = UtcSuffix::Offset);

// Any RFC 3339 date-time ("T", "t" or a blank between date and time; "Z", "z" or
// a numeric offset, which is applied); the failure is the scanner's message.
std::expected<UtcTime, std::string> parse_rfc3339(std::string_view text);

// "%a, %d %b %Y %H:%M:%S GMT" in English whatever the host locale; the day name
// must agree with the date, and nothing may follow.
std::optional<UtcTime> parse_http_date(std::string_view text);
std::string format_http_date(UtcTime t);

// The path's modification time; none when it cannot be examined.
std::optional<UtcTime> file_mtime(const std::filesystem::path& path);

// Whole seconds from `then` to `now`, truncated toward zero (negative when `then`
// is later), over 86400.
double age_days(UtcTime then, UtcTime now);

// age_days of the path's modification time; none when it cannot be examined.
std::optional<double> file_age_days(const std::filesystem::path& path, UtcTime now = now_utc());

}  // namespace core
