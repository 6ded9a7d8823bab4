// The shared HTTP client's failure value; every side wraps it into its own error at once.
#pragma once

#include <cstdint>
#include <string>
#include <system_error>

namespace http {

struct HttpError {
    enum class Kind : std::uint8_t { Status, Transport, Io };

    Kind kind = Kind::Transport;
    std::uint16_t status = 0;  // Status only
    std::string text;          // Status: the URL as passed; Transport: display text; Io: the system's description
    // Transport only: the host whose name did not resolve or that refused the
    // connection. No retry of this run cures that, so callers looping over many
    // requests to one host can stop early; empty for every other failure.
    std::string unreachable_host;

    static HttpError status_error(std::uint16_t status, std::string url) {
        return {Kind::Status, status, std::move(url), {}};
    }
    static HttpError transport(std::string text) { return {Kind::Transport, 0, std::move(text), {}}; }
    static HttpError io(std::string description) { return {Kind::Io, 0, std::move(description), {}}; }
    static HttpError io(const std::error_code& ec) { return io(ec.message()); }

    // "http {} for {}", "transport error: {}", "io error: {}".
    std::string render() const;
};

}  // namespace http
