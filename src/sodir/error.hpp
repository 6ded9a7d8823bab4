// The Sodir side's failure value (refresh, volumes, preprocessing).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "csv/error.hpp"
#include "http/error.hpp"

namespace sodir {

struct SodirError {
    enum class Kind : std::uint8_t { Io, Http, RateLimited, BadResponse, Decode, UnknownDatasetStem, Csv, Malformed, Interrupted };

    Kind kind = Kind::Malformed;
    std::uint64_t number = 0;  // RateLimited: retries; BadResponse: status
    std::string text;          // BadResponse: URL; UnknownDatasetStem: the stem; Interrupted: what stopped; others: payload
    int os_errno = 0;          // Io from a system call on a known file: its errno
    std::string path;          // ... and that file

    static SodirError io(std::string description) { return {Kind::Io, 0, std::move(description), 0, {}}; }
    static SodirError io(const std::error_code& ec) { return io(ec.message()); }
    // A failed system call on `file`.
    static SodirError io_at(const std::error_code& ec, const std::filesystem::path& file) {
        return {Kind::Io, 0, ec.message(), ec.value(), file.string()};
    }
    // A failure of the CSV layer at `step` ("open", "row", ...) on `file`: an
    // I/O failure is Io naming the file; the others keep the text
    // "{step} {file}: {error}".
    static SodirError csv_at(std::string_view step, const std::filesystem::path& file, const csv::Error& e);
    static SodirError http(std::string text) { return {Kind::Http, 0, std::move(text), 0, {}}; }
    static SodirError rate_limited(std::uint64_t retries) { return {Kind::RateLimited, retries, {}, 0, {}}; }
    static SodirError bad_response(std::uint16_t status, std::string url) { return {Kind::BadResponse, status, std::move(url), 0, {}}; }
    static SodirError decode(std::string text) { return {Kind::Decode, 0, std::move(text), 0, {}}; }
    static SodirError unknown_dataset_stem(std::string stem) { return {Kind::UnknownDatasetStem, 0, std::move(stem), 0, {}}; }
    static SodirError csv(std::string text) { return {Kind::Csv, 0, std::move(text), 0, {}}; }
    static SodirError malformed(std::string text) { return {Kind::Malformed, 0, std::move(text), 0, {}}; }
    // A stop request (Ctrl-C); `what` names the step it ended or came before.
    static SodirError interrupted(std::string what) { return {Kind::Interrupted, 0, std::move(what), 0, {}}; }
    // A failed request: 429 and 5xx have already been retried `retries` times by
    // the client, so they read as rate limiting; other statuses as a bad response.
    static SodirError from_http(http::HttpError error, std::uint64_t retries);

    std::string render() const;
};

}  // namespace sodir
