// UTF-8 validation with a block-at-a-time pass over ASCII runs, which is what
// almost every CSV cell is.
#include "csv/utf8.hpp"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace csv {

// Walks the bytes once, skipping all-ASCII stretches sixteen and then eight bytes at a time and
// checking each multi-byte sequence against its lead byte. Empty input is valid.
bool valid_utf8(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    while (p < end) {
#if defined(__SSE2__)
        // The block is loaded only when sixteen bytes remain. The movemask is zero exactly when no
        // byte has its top bit set.
        if (end - p >= 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            if (_mm_movemask_epi8(v) == 0) {
                p += 16;
                continue;
            }
        }
#endif
        if (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            if ((word & 0x8080808080808080ULL) == 0) {
                p += 8;
                continue;
            }
        }
        unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        // Second-byte ranges exclude overlong forms, surrogates and values above U+10FFFF.
        std::size_t len;
        unsigned char lo = 0x80, hi = 0xBF;
        // Lead bytes 0x80 to 0xC1 and 0xF5 to 0xFF fall through to the final branch and are
        // refused.
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            // For example, E0 80 80 fails because E0 needs a second byte of at least A0. ED A0 80
            // fails because ED allows at most 9F, which excludes the surrogates.
            if (c == 0xE0) lo = 0xA0;
            if (c == 0xED) hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;
        } else {
            return false;
        }
        // A sequence cut off by the end of the input is invalid.
        if (static_cast<std::size_t>(end - p) < len) return false;
        if (p[1] < lo || p[1] > hi) return false;
        for (std::size_t i = 2; i < len; ++i)
            if ((p[i] & 0xC0) != 0x80) return false;
        p += len;
    }
    return true;
}

}  // namespace csv
