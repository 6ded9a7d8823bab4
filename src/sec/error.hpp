// The SEC side's failure value (acquisition and extraction).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

namespace sec {

// The identification shown in the missing-user-agent text; a reserved example domain.
inline constexpr std::string_view EXAMPLE_USER_AGENT = "Example Corp admin@example.com";

struct SecError {
    enum class Kind : std::uint8_t { Io, Http, RateLimited, BadResponse, Decode, Zip, Malformed, MissingUserAgent };

    Kind kind = Kind::Malformed;
    std::uint64_t number = 0;  // RateLimited: retries; BadResponse: status
    std::string text;          // Io: system description; Http/Decode/Zip/Malformed: payload; BadResponse: URL
    int os_errno = 0;          // Io from a system call on a known file: its errno
    std::string path;          // ... and that file
    std::string unreachable_host;  // Http: the host whose name did not resolve or that refused the connection

    static SecError io(std::string description) { return {Kind::Io, 0, std::move(description), 0, {}, {}}; }
    static SecError io(const std::error_code& ec) { return io(ec.message()); }
    // A failed system call on `file`.
    static SecError io_at(const std::error_code& ec, const std::filesystem::path& file) {
        return {Kind::Io, 0, ec.message(), ec.value(), file.string(), {}};
    }
    static SecError http(std::string text) { return {Kind::Http, 0, std::move(text), 0, {}, {}}; }
    static SecError rate_limited(std::uint64_t retries) { return {Kind::RateLimited, retries, {}, 0, {}, {}}; }
    static SecError bad_response(std::uint16_t status, std::string url) { return {Kind::BadResponse, status, std::move(url), 0, {}, {}}; }
    static SecError decode(std::string text) { return {Kind::Decode, 0, std::move(text), 0, {}, {}}; }
    static SecError zip(std::string text) { return {Kind::Zip, 0, std::move(text), 0, {}, {}}; }
    static SecError malformed(std::string text) { return {Kind::Malformed, 0, std::move(text), 0, {}, {}}; }
    static SecError missing_user_agent() { return {Kind::MissingUserAgent, 0, {}, 0, {}, {}}; }

    std::string render() const;
};

}  // namespace sec
