// UTF-8, in one place: the validator every reader applies to outside text and
// the decoder the text parsers step through characters with. Header-only, so
// the CSV layer of the core library uses it without linking the text library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace text {

struct CodePoint {
    char32_t value;
    std::size_t length;  // bytes taken from the text, 1 to 4; 0 only at the end
};

inline constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

// Length of the well-formed sequence at `p` (1 to 4), with `left` bytes
// available; 0 when the bytes there are not one. The second-byte limits
// exclude overlong forms, surrogates and values above U+10FFFF.
inline std::size_t utf8_sequence_length(const unsigned char* p, std::size_t left) {
    auto cont = [](unsigned char b) { return (b & 0xC0) == 0x80; };
    const unsigned char b0 = p[0];
    if (b0 < 0x80) return 1;
    if (b0 >= 0xC2 && b0 <= 0xDF) return left >= 2 && cont(p[1]) ? 2 : 0;
    if (b0 >= 0xE0 && b0 <= 0xEF) {
        const unsigned char lo = b0 == 0xE0 ? 0xA0 : 0x80;
        const unsigned char hi = b0 == 0xED ? 0x9F : 0xBF;
        return left >= 3 && p[1] >= lo && p[1] <= hi && cont(p[2]) ? 3 : 0;
    }
    if (b0 >= 0xF0 && b0 <= 0xF4) {
        const unsigned char lo = b0 == 0xF0 ? 0x90 : 0x80;
        const unsigned char hi = b0 == 0xF4 ? 0x8F : 0xBF;
        return left >= 4 && p[1] >= lo && p[1] <= hi && cont(p[2]) && cont(p[3]) ? 4 : 0;
    }
    return 0;
}

// The character starting at byte `pos` (value 0, length 0 when pos >= size).
// The parsers must survive any bytes: a byte that does not start a
// well-formed sequence reads as U+FFFD of length 1.
inline CodePoint decode_at(std::string_view s, std::size_t pos) {
    if (pos >= s.size()) return {0, 0};
    const auto* p = reinterpret_cast<const unsigned char*>(s.data()) + pos;
    switch (utf8_sequence_length(p, s.size() - pos)) {
        case 1: return {p[0], 1};
        case 2: return {char32_t((p[0] & 0x1F) << 6 | (p[1] & 0x3F)), 2};
        case 3: return {char32_t((p[0] & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F)), 3};
        case 4:
            return {char32_t((p[0] & 0x07) << 18 | (p[1] & 0x3F) << 12 | (p[2] & 0x3F) << 6 | (p[3] & 0x3F)), 4};
        default: return {REPLACEMENT_CHARACTER, 1};
    }
}

// Well-formed UTF-8 throughout: no overlong forms, no surrogates, nothing
// above U+10FFFF, no sequence cut short. ASCII runs, what nearly every cell,
// name and element text is, go sixteen or eight bytes at a time, and a short
// ASCII tail is settled in one pass.
inline bool valid_utf8(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    while (p < end) {
#if defined(__SSE2__)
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
        } else {
            unsigned char high = 0;
            for (const auto* q = p; q < end; ++q) high |= *q;
            if (high < 0x80) return true;
        }
        if (*p < 0x80) {
            ++p;
            continue;
        }
        const std::size_t n = utf8_sequence_length(p, static_cast<std::size_t>(end - p));
        if (n == 0) return false;
        p += n;
    }
    return true;
}

}  // namespace text
