// The one blocking HTTP client of the system: pacing, retry with back-off,
// and download into a file through a temporary sibling.
#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "http/error.hpp"

namespace http {

struct DatasetClientConfig {
    std::string user_agent;
    std::chrono::milliseconds connect_timeout{15000};
    std::optional<std::chrono::milliseconds> timeout;  // whole attempt; absent = no deadline
    std::uint64_t max_retries = 0;
    std::uint64_t initial_backoff_ms = 0;
    std::uint32_t rate_per_sec = 0;  // 0 = unpaced
};

enum class FetchOutcome : std::uint8_t { Skipped, Downloaded };

using Header = std::pair<std::string, std::string>;

// What an unpaced, unretried request saw: status and response headers
// (names as sent by the server; look them up case-insensitively).
struct ResponseHead {
    std::uint16_t status = 0;
    std::vector<Header> headers;
    std::optional<std::string_view> header(std::string_view name) const;
};

// Receives the body as it arrives; returning false aborts the transfer.
using BodySink = std::function<bool(std::span<const char>)>;
// Sees the final response's status and headers once, before its first body byte
// (or at the end when there is no body); returning false aborts the transfer.
using HeadSink = std::function<bool(const ResponseHead&)>;

// The platform agent, shared by a client and its copies: one connection and DNS
// cache, TLS verification on, redirects (http/https only, a few hops), gzip.
class Agent {
public:
    explicit Agent(const DatasetClientConfig& config);
    ~Agent();
    Agent(const Agent&) = delete;
    Agent& operator=(const Agent&) = delete;

    // One request, no pacing and no retry. A status of 400 or more is returned as a
    // response (callers decide); a transport failure (incl. a body cut short against
    // Content-Length) is a Transport error. A sink that is absent discards the body.
    std::expected<ResponseHead, HttpError> request(std::string_view method, const std::string& url,
                                                   std::span<const Header> request_headers,
                                                   const BodySink& sink) const;
    // Same, with a hook that decides what to do with the body before it arrives.
    // Neither hook is called for a status of 400 or more (that body is discarded).
    std::expected<ResponseHead, HttpError> request(std::string_view method, const std::string& url,
                                                   std::span<const Header> request_headers,
                                                   const HeadSink& on_head, const BodySink& sink) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The largest decoded body held in memory, and the largest download written
// to a file: far above any SEC or Sodir response, so only a hostile or broken
// server reaches them (a transport failure). The Wikidata dump, larger, is
// fetched through the agent and not bound by them.
inline constexpr std::size_t MAX_BODY_BYTES = std::size_t{256} << 20;
inline constexpr std::uint64_t MAX_DOWNLOAD_BYTES = std::uint64_t{16} << 30;

class DatasetClient {
public:
    explicit DatasetClient(DatasetClientConfig config);

    // Whole body of a successful GET; retries transport failures and 429/5xx.
    // A body over MAX_BODY_BYTES fails.
    std::expected<std::string, HttpError> get_with_retry(const std::string& url) const;
    std::expected<nlohmann::json, HttpError> get_json(const std::string& url) const;
    // Streams into a temporary file of its own beside `dest` ("<name>.<random>.vxtmp",
    // see core/temp_file.hpp), renamed into place only after a complete transfer;
    // over MAX_DOWNLOAD_BYTES fails. Stale temporaries in the folder are swept first.
    std::expected<FetchOutcome, HttpError> fetch_to_file(const std::string& url, const std::filesystem::path& dest,
                                                         bool skip_if_exists) const;

    const Agent& agent() const { return *agent_; }

private:
    struct Limiter;
    void pace() const;
    // Runs `attempt` (paced) until it succeeds, fails for good or retries run out.
    std::expected<void, HttpError> with_retry(const std::function<std::expected<void, HttpError>()>& attempt) const;

    std::shared_ptr<Agent> agent_;
    std::uint64_t max_retries_ = 0;
    std::uint64_t initial_backoff_ms_ = 0;
    std::shared_ptr<Limiter> limiter_;
    std::optional<std::chrono::nanoseconds> min_interval_;
};

}  // namespace http
