// HTTP header values as the clients read them: dates (Last-Modified) and
// lengths (Content-Length), and the RFC 3339 times kept beside them.
#include <cstddef>
#include <cstdint>

#include "core/time.hpp"
#include "fuzz/fuzz_util.hpp"
#include "wikidata/client.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view value = fuzz::text(data, size);
    if (auto t = core::parse_http_date(value)) {
        // A date read is one that can be written and read back.
        if (core::parse_http_date(core::format_http_date(*t)) != t) __builtin_trap();
        (void)core::format_rfc3339(*t);
    }
    (void)wikidata::parse_content_length(value);
    if (auto t = core::parse_rfc3339(value)) (void)core::format_rfc3339(*t);
    return 0;
}
