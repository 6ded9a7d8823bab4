// The Sodir side's failure value (refresh, volumes, preprocessing).
#pragma once

#include <cstdint>
#include <string>
#include <system_error>

#include "http/error.hpp"

namespace sodir {

struct SodirError {
    enum class Kind : std::uint8_t { Io, Http, RateLimited, BadResponse, Decode, UnknownDatasetStem, Csv, Malformed };

    Kind kind = Kind::Malformed;
    std::uint64_t number = 0;  // RateLimited: retries; BadResponse: status
    std::string text;          // BadResponse: URL; UnknownDatasetStem: the stem; others: payload

    static SodirError io(std::string description) { return {Kind::Io, 0, std::move(description)}; }
    static SodirError io(const std::error_code& ec) { return io(ec.message()); }
    static SodirError http(std::string text) { return {Kind::Http, 0, std::move(text)}; }
    static SodirError rate_limited(std::uint64_t retries) { return {Kind::RateLimited, retries, {}}; }
    static SodirError bad_response(std::uint16_t status, std::string url) { return {Kind::BadResponse, status, std::move(url)}; }
    static SodirError decode(std::string text) { return {Kind::Decode, 0, std::move(text)}; }
    static SodirError unknown_dataset_stem(std::string stem) { return {Kind::UnknownDatasetStem, 0, std::move(stem)}; }
    static SodirError csv(std::string text) { return {Kind::Csv, 0, std::move(text)}; }
    static SodirError malformed(std::string text) { return {Kind::Malformed, 0, std::move(text)}; }
    // A failed request: 429 and 5xx have already been retried `retries` times by
    // the client, so they read as rate limiting; other statuses as a bad response.
    static SodirError from_http(http::HttpError error, std::uint64_t retries);

    std::string render() const;
};

}  // namespace sodir
