// SEC client construction and error mapping.
#include "sec/client.hpp"

#include <cstdio>

#include "core/format.hpp"

namespace sec {

namespace {

bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

// Decodes the UTF-8 sequence starting at `s[i]`; `len` 0 for an invalid one.
char32_t decode_at(std::string_view s, std::size_t i, std::size_t& len) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    std::size_t n;
    char32_t cp;
    if (c < 0x80) { len = 1; return c; }
    if ((c & 0xE0) == 0xC0) { n = 2; cp = c & 0x1F; }
    else if ((c & 0xF0) == 0xE0) { n = 3; cp = c & 0x0F; }
    else if ((c & 0xF8) == 0xF0) { n = 4; cp = c & 0x07; }
    else { len = 0; return 0; }
    if (i + n > s.size()) { len = 0; return 0; }
    for (std::size_t k = 1; k < n; ++k) {
        unsigned char cc = static_cast<unsigned char>(s[i + k]);
        if ((cc & 0xC0) != 0x80) { len = 0; return 0; }
        cp = (cp << 6) | (cc & 0x3F);
    }
    len = n;
    return cp;
}

// Start of the UTF-8 sequence that ends just before `end`.
std::size_t start_of_last(std::string_view s, std::size_t end) {
    std::size_t i = end - 1;
    while (i > 0 && end - i < 4 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
    return i;
}

bool has_control(std::string_view s) {
    for (char c : s) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) return true;
    }
    return false;
}

}  // namespace

std::string_view trim_user_agent(std::string_view s) {
    std::size_t b = 0;
    while (b < s.size()) {
        std::size_t len;
        char32_t c = decode_at(s, b, len);
        if (len == 0 || !is_white_space(c)) break;
        b += len;
    }
    std::size_t e = s.size();
    while (e > b) {
        std::size_t start = start_of_last(s, e);
        std::size_t len;
        char32_t c = decode_at(s, start, len);
        if (len == 0 || start + len != e || !is_white_space(c)) break;
        e = start;
    }
    return s.substr(b, e - b);
}

std::expected<SecClient, SecError> SecClient::create(std::string_view user_agent, std::uint32_t rate_per_sec,
                                                     std::uint64_t max_retries, std::uint64_t initial_backoff_ms) {
    std::string_view trimmed = trim_user_agent(user_agent);
    // A CR or LF inside the agent would let it inject request headers.
    if (trimmed.empty() || has_control(trimmed)) return std::unexpected(SecError::missing_user_agent());
    if (trimmed.find('@') == std::string_view::npos) {
        std::string line = core::format(
            "vormel-sec: user_agent='{}' has no '@' — SEC may 403. Use 'Name email@domain' format.\n", trimmed);
        std::fwrite(line.data(), 1, line.size(), stderr);
    }
    if (rate_per_sec == 0) return std::unexpected(SecError::decode("rate_per_sec must be > 0"));

    http::DatasetClientConfig config;
    config.user_agent = std::string(trimmed);
    config.connect_timeout = std::chrono::seconds(15);
    config.timeout = std::chrono::seconds(120);
    config.max_retries = max_retries;
    config.initial_backoff_ms = initial_backoff_ms;
    config.rate_per_sec = rate_per_sec;
    auto agent = std::make_shared<const std::string>(trimmed);
    return SecClient{std::move(agent), max_retries, http::DatasetClient(std::move(config))};
}

SecError SecClient::map_http_error(http::HttpError error) const {
    switch (error.kind) {
    case http::HttpError::Kind::Status:
        if (error.status == 429 || (error.status >= 500 && error.status <= 599))
            return SecError::rate_limited(max_retries);
        return SecError::bad_response(error.status, std::move(error.text));
    case http::HttpError::Kind::Transport: return SecError::http(std::move(error.text));
    case http::HttpError::Kind::Io: return SecError::io(std::move(error.text));
    }
    return SecError::http(std::move(error.text));
}

std::expected<http::FetchOutcome, SecError> SecClient::fetch_to_file(const std::string& url,
                                                                     const std::filesystem::path& dest,
                                                                     bool skip_if_exists) const {
    auto r = client.fetch_to_file(url, dest, skip_if_exists);
    if (!r) return std::unexpected(map_http_error(std::move(r.error())));
    return *r;
}

std::expected<std::string, SecError> SecClient::get(const std::string& url) const {
    auto r = client.get_with_retry(url);
    if (!r) return std::unexpected(map_http_error(std::move(r.error())));
    return std::move(*r);
}

}  // namespace sec
