// SEC client construction and error mapping.
#include "sec/client.hpp"

#include <cstdio>

#include "core/format.hpp"
#include "text/unicode.hpp"

namespace sec {

namespace {

// Counts every C0 control byte and DEL. Bytes 0x80 and above are not counted, so non-ASCII UTF-8
// in an agent passes this check.
bool has_control(std::string_view s) {
    for (char c : s) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) return true;
    }
    return false;
}

}  // namespace

std::string_view trim_user_agent(std::string_view s) { return text::trim(s); }

std::expected<SecClient, SecError> SecClient::create(std::string_view user_agent, std::uint32_t rate_per_sec,
                                                     std::uint64_t max_retries, std::uint64_t initial_backoff_ms) {
    std::string_view trimmed = trim_user_agent(user_agent);
    // A CR or LF inside the agent would let it inject request headers.
    if (trimmed.empty() || has_control(trimmed)) return std::unexpected(SecError::missing_user_agent());
    // A missing '@' only warns on standard error; the client is still built.
    if (trimmed.find('@') == std::string_view::npos) {
        std::string line = core::format(
            "vormel-sec: user_agent='{}' has no '@' — SEC may 403. Use 'Name email@domain' format.\n", trimmed);
        std::fwrite(line.data(), 1, line.size(), stderr);
    }
    // The rate is checked after the agent, so an agent that is empty or holds a control byte is
    // reported first even when the rate is also 0.
    if (rate_per_sec == 0) return std::unexpected(SecError::decode("rate_per_sec must be > 0"));

    http::DatasetClientConfig config;
    config.user_agent = std::string(trimmed);
    config.connect_timeout = std::chrono::seconds(15);
    config.timeout = std::chrono::seconds(120);
    config.max_retries = max_retries;
    config.initial_backoff_ms = initial_backoff_ms;
    config.rate_per_sec = rate_per_sec;
    // The trimmed agent goes into a shared string, so copies of the client point at one buffer.
    // The config keeps its own copy.
    auto agent = std::make_shared<const std::string>(trimmed);
    return SecClient{std::move(agent), max_retries, http::DatasetClient(std::move(config))};
}

SecError SecClient::map_http_error(http::HttpError error) const {
    switch (error.kind) {
    case http::HttpError::Kind::Status:
        // A 429 or any 5xx status maps to RateLimited with this client's max_retries, e.g. 503
        // with max_retries 3 gives RateLimited(3). A 404 goes to BadResponse with the response
        // text.
        if (error.status == 429 || (error.status >= 500 && error.status <= 599))
            return SecError::rate_limited(max_retries);
        return SecError::bad_response(error.status, std::move(error.text));
    case http::HttpError::Kind::Transport: {
        SecError e = SecError::http(std::move(error.text));
        // The unreachable host travels with the error, so callers can tell which host did not
        // answer.
        e.unreachable_host = std::move(error.unreachable_host);
        return e;
    }
    case http::HttpError::Kind::Io: return SecError::io(std::move(error.text));
    }
    // Reached only when kind holds a value outside the three enumerators handled above.
    return SecError::http(std::move(error.text));
}

std::expected<http::FetchOutcome, SecError> SecClient::fetch_to_file(const std::string& url,
                                                                     const std::filesystem::path& dest,
                                                                     bool skip_if_exists) const {
    auto r = client.fetch_to_file(url, dest, skip_if_exists);
    if (!r) {
        // Only an Io error gets the destination path, and only when the mapping left its path
        // empty.
        SecError e = map_http_error(std::move(r.error()));
        // A local failure names the file that could not be written.
        if (e.kind == SecError::Kind::Io && e.path.empty()) e.path = dest.string();
        return std::unexpected(std::move(e));
    }
    return *r;
}

std::expected<std::string, SecError> SecClient::get(const std::string& url) const {
    // Unlike fetch_to_file, this goes through the client's get_with_retry.
    auto r = client.get_with_retry(url);
    if (!r) return std::unexpected(map_http_error(std::move(r.error())));
    return std::move(*r);
}

}  // namespace sec
