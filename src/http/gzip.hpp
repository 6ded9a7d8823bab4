// Decoding a gzip-encoded response body as it arrives, so that a stream cut
// before its trailer is seen as cut: libcurl's own decoder accepts it whole.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>

namespace http {

class GzipDecoder {
public:
    GzipDecoder();
    ~GzipDecoder();
    GzipDecoder(const GzipDecoder&) = delete;
    GzipDecoder& operator=(const GzipDecoder&) = delete;

    // Decodes the next encoded bytes, handing each piece of output to `out`.
    // False on a corrupt stream (error() says why) or when `out` returns false.
    // Several gzip members one after another decode as one body.
    bool feed(std::span<const char> in, const std::function<bool(std::span<const char>)>& out);
    // True when every member begun has ended with its trailer (and one has begun).
    bool complete() const;
    const std::string& error() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace http
