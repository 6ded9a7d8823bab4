// The Wikidata dump client's failure value.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

namespace wikidata {

struct WikidataError {
    enum class Kind : std::uint8_t { Io, Http, BadResponse, Malformed };

    Kind kind = Kind::Malformed;
    std::uint16_t status = 0;  // BadResponse only
    std::string text;          // BadResponse: URL; others: payload
    int os_errno = 0;          // Io from a system call on a known file: its errno
    std::string path;          // ... and that file

    static WikidataError io(std::string description) { return {Kind::Io, 0, std::move(description), 0, {}}; }
    static WikidataError io(const std::error_code& ec) { return io(ec.message()); }
    // A failed system call on `file`.
    static WikidataError io_at(const std::error_code& ec, const std::filesystem::path& file) {
        return {Kind::Io, 0, ec.message(), ec.value(), file.string()};
    }
    static WikidataError http(std::string text) { return {Kind::Http, 0, std::move(text), 0, {}}; }
    static WikidataError bad_response(std::uint16_t status, std::string url) {
        return {Kind::BadResponse, status, std::move(url), 0, {}};
    }
    static WikidataError malformed(std::string text) { return {Kind::Malformed, 0, std::move(text), 0, {}}; }

    std::string render() const;
};

}  // namespace wikidata
