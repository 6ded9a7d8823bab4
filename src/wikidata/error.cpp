// Display texts of the Wikidata side's failures.
#include "wikidata/error.hpp"

#include "core/format.hpp"

namespace wikidata {

std::string WikidataError::render() const {
    switch (kind) {
    case Kind::Io: return "io error: " + text;
    case Kind::Http: return "http error: " + text;
    case Kind::BadResponse: return core::format("bad response: {} for {}", status, text);
    case Kind::Malformed: return "malformed: " + text;
    }
    return text;
}

}  // namespace wikidata
