// The Wikidata dump client's failure value.
#pragma once

#include <cstdint>
#include <string>
#include <system_error>

namespace wikidata {

struct WikidataError {
    enum class Kind : std::uint8_t { Io, Http, BadResponse, Malformed };

    Kind kind = Kind::Malformed;
    std::uint16_t status = 0;  // BadResponse only
    std::string text;          // BadResponse: URL; others: payload

    static WikidataError io(std::string description) { return {Kind::Io, 0, std::move(description)}; }
    static WikidataError io(const std::error_code& ec) { return io(ec.message()); }
    static WikidataError http(std::string text) { return {Kind::Http, 0, std::move(text)}; }
    static WikidataError bad_response(std::uint16_t status, std::string url) { return {Kind::BadResponse, status, std::move(url)}; }
    static WikidataError malformed(std::string text) { return {Kind::Malformed, 0, std::move(text)}; }

    std::string render() const;
};

}  // namespace wikidata
