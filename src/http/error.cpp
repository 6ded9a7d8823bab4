// Display texts of the HTTP client's failures.
#include "http/error.hpp"

#include "core/format.hpp"

namespace http {

std::string HttpError::render() const {
    switch (kind) {
    case Kind::Status: return core::format("http {} for {}", status, text);
    case Kind::Transport: return "transport error: " + text;
    case Kind::Io: return "io error: " + text;
    }
    return text;
}

}  // namespace http
