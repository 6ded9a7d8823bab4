// Display texts of the Sodir side's failures.
#include "sodir/error.hpp"

#include "core/format.hpp"

namespace sodir {

// Io names the file only when `path` is set; Interrupted text is already the whole message; the
// return after the switch covers a kind value outside the enumeration.
std::string SodirError::render() const {
    switch (kind) {
    case Kind::Io: return path.empty() ? "io error: " + text : core::format("io error: {}: {}", text, path);
    case Kind::Http: return "http error: " + text;
    case Kind::RateLimited: return core::format("rate limited after {} retries; back off and try again later", number);
    case Kind::BadResponse: return core::format("bad response: {} for {}", number, text);
    case Kind::Decode: return "decode error: " + text;
    case Kind::UnknownDatasetStem: return "unknown dataset stem: " + text;
    case Kind::Csv: return "csv error: " + text;
    case Kind::Malformed: return "malformed: " + text;
    case Kind::Interrupted: return text;
    }
    return text;
}

SodirError SodirError::csv_at(std::string_view step, const std::filesystem::path& file, const csv::Error& e) {
    // Only an I/O error carrying a system error code becomes Io with errno and file; one without a
    // code falls through to the Csv text.
    if (e.kind == csv::Error::Kind::Io && e.code) return io_at(e.code, file);
    return csv(core::format("{} {}: {}", step, file.string(), e.render()));
}

SodirError SodirError::from_http(http::HttpError error, std::uint64_t retries) {
    switch (error.kind) {
    case http::HttpError::Kind::Status:
        // For example 503 or 429 renders as "rate limited after {retries} retries", while 404
        // becomes "bad response: 404 for {text}".
        if (error.status == 429 || (error.status >= 500 && error.status <= 599)) return rate_limited(retries);
        return bad_response(error.status, std::move(error.text));
    case http::HttpError::Kind::Transport: return http(std::move(error.text));
    case http::HttpError::Kind::Io: return io(std::move(error.text));
    }
    return http(std::move(error.text));
}

}  // namespace sodir
