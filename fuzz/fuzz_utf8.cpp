// The one UTF-8 validator against the decoder.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_util.hpp"
#include <cstdlib>

#include "text/utf8.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto s = fuzz::text(data, size);
    bool replaced = false;
    // The decoder steps by each code point's length. A one-byte replacement character marks a byte
    // it could not read.
    for (std::size_t i = 0; i < s.size();) {
        const text::CodePoint cp = text::decode_at(s, i);
        if (cp.value == text::REPLACEMENT_CHARACTER && cp.length == 1) replaced = true;
        i += cp.length;
    }
    // Valid input must decode with no such mark, and invalid input with at least one.
    if (text::valid_utf8(s) == replaced) std::abort();  // the two must agree
    return 0;
}
