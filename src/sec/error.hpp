// The SEC side's failure value (acquisition and extraction).
#pragma once

#include <cstdint>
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

    static SecError io(std::string description) { return {Kind::Io, 0, std::move(description)}; }
    static SecError io(const std::error_code& ec) { return io(ec.message()); }
    static SecError http(std::string text) { return {Kind::Http, 0, std::move(text)}; }
    static SecError rate_limited(std::uint64_t retries) { return {Kind::RateLimited, retries, {}}; }
    static SecError bad_response(std::uint16_t status, std::string url) { return {Kind::BadResponse, status, std::move(url)}; }
    static SecError decode(std::string text) { return {Kind::Decode, 0, std::move(text)}; }
    static SecError zip(std::string text) { return {Kind::Zip, 0, std::move(text)}; }
    static SecError malformed(std::string text) { return {Kind::Malformed, 0, std::move(text)}; }
    static SecError missing_user_agent() { return {Kind::MissingUserAgent, 0, {}}; }

    std::string render() const;
};

}  // namespace sec
