// Display texts of the Sodir side's failures.
#include "sodir/error.hpp"

#include "core/format.hpp"

namespace sodir {

std::string SodirError::render() const {
    switch (kind) {
    case Kind::Io: return "io error: " + text;
    case Kind::Http: return "http error: " + text;
    case Kind::RateLimited: return core::format("rate limited after {} retries; back off and try again later", number);
    case Kind::BadResponse: return core::format("bad response: {} for {}", number, text);
    case Kind::Decode: return "decode error: " + text;
    case Kind::UnknownDatasetStem: return "unknown dataset stem: " + text;
    case Kind::Csv: return "csv error: " + text;
    case Kind::Malformed: return "malformed: " + text;
    }
    return text;
}

}  // namespace sodir
