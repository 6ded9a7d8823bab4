// Display texts of the SEC side's failures.
#include "sec/error.hpp"

#include "core/format.hpp"

namespace sec {

// Each kind gets a fixed prefix. Io with a path appends it: "io error: Permission denied: raw/x".
std::string SecError::render() const {
    switch (kind) {
    case Kind::Io: return path.empty() ? "io error: " + text : core::format("io error: {}: {}", text, path);
    case Kind::Http: return "http error: " + text;
    case Kind::RateLimited:
        return core::format("rate limited by SEC after {} retries; back off and try again later", number);
    // Here `number` is the HTTP status and `text` the URL.
    case Kind::BadResponse: return core::format("bad response from SEC: {} for {}", number, text);
    case Kind::Decode: return "decode error: " + text;
    case Kind::Zip: return "zip error: " + text;
    case Kind::Malformed: return "malformed entry: " + text;
    case Kind::MissingUserAgent:
        return core::format("missing or invalid User-Agent — SEC requires identification, e.g. '{}'",
                           EXAMPLE_USER_AGENT);
    }
    // Reached only for a kind value outside the enum, and gives the bare text.
    return text;
}

}  // namespace sec
