// Pieces of the randomized robustness passes: random bytes, byte sequences that
// are not UTF-8, and the check that a parser's output stays well-formed.
#pragma once

#include <array>
#include <random>
#include <string>
#include <string_view>

#include "text/unicode.hpp"

namespace test_support {

// Stray, cut and lone continuation bytes.
inline constexpr std::array<std::string_view, 4> BAD_BYTES = {"\xFF", "\xC3", "\xE2\x82", "\x80\x80"};

inline std::string random_bytes(std::mt19937_64& rng, std::size_t n) {
    std::string out(n, '\0');
    for (char& c : out) c = static_cast<char>(rng());
    return out;
}

// True when every character decodes; the replacement character itself may stand in the text.
inline bool valid_utf8(std::string_view s) {
    for (std::size_t pos = 0; pos < s.size();) {
        const text::CodePoint cp = text::decode_at(s, pos);
        if (cp.value == text::REPLACEMENT_CHARACTER && cp.length == 1) return false;
        pos += cp.length;
    }
    return true;
}

}  // namespace test_support
