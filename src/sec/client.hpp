// The SEC side's handle on the HTTP client: the caller's user agent checked and
// trimmed, the SEC request settings, and the one HttpError -> SecError mapping.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "http/dataset_client.hpp"
#include "sec/error.hpp"

namespace sec {

// Base addresses of the two SEC hosts; every SEC URL is one of them plus a path.
inline constexpr std::string_view SEC_WWW_BASE = "https://www.sec.gov/";
inline constexpr std::string_view SEC_DATA_BASE = "https://data.sec.gov/";

// What every caller in the system passes.
inline constexpr std::uint32_t SEC_RATE_PER_SEC = 10;
inline constexpr std::uint64_t SEC_MAX_RETRIES = 3;
inline constexpr std::uint64_t SEC_INITIAL_BACKOFF_MS = 1000;

struct SecClient {
    std::shared_ptr<const std::string> user_agent;  // trimmed; shared by copies
    std::uint64_t max_retries = 0;
    http::DatasetClient client;

    // Fails with MissingUserAgent for an agent that is empty after trimming or that
    // holds a control character (it would end up inside a request header), and with
    // Decode for a rate of 0. Warns on standard error when the agent has no '@'.
    // `initial_backoff_ms` is fixed in production; tests shorten it.
    static std::expected<SecClient, SecError> create(std::string_view user_agent, std::uint32_t rate_per_sec,
                                                     std::uint64_t max_retries,
                                                     std::uint64_t initial_backoff_ms = SEC_INITIAL_BACKOFF_MS);

    // 429/5xx -> RateLimited(max_retries); other statuses -> BadResponse;
    // transport -> Http; local I/O -> Io.
    SecError map_http_error(http::HttpError error) const;

    std::expected<http::FetchOutcome, SecError> fetch_to_file(const std::string& url,
                                                              const std::filesystem::path& dest,
                                                              bool skip_if_exists) const;
    std::expected<std::string, SecError> get(const std::string& url) const;
};

// The user agent with Unicode White_Space removed at both ends.
std::string_view trim_user_agent(std::string_view user_agent);

}  // namespace sec
