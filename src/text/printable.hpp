// Names from outside (file names, archive entries, document names, paths) as
// they are shown in a line on a terminal: a control character in a name would
// otherwise drive the terminal (ESC [2J clears it) or break the line in two.
// Header-only, so the core library's messages use it without linking the text
// library.
#pragma once

#include <string>
#include <string_view>

#include "text/utf8.hpp"

namespace text {

// `s` with every byte or character that a terminal could act on written as an
// escape: a C0 control or DEL as \xHH, a C1 control (U+0080 to U+009F) as
// \u00HH, a byte that starts no well-formed UTF-8 sequence as \xHH, and the
// backslash itself as \\ so that an escape in the text cannot pass for one of
// ours. Everything else, other scripts included, is kept as it is.
inline std::string printable(std::string_view s) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    auto escape = [](std::string& out, char kind, unsigned value) {
        out += '\\';
        out += kind;
        if (kind == 'u') out += "00";
        out += HEX[(value >> 4) & 0xF];
        out += HEX[value & 0xF];
    };
    std::string out;
    out.reserve(s.size());
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char b = p[i];
        if (b == '\\') {
            out += "\\\\";
            ++i;
        } else if (b < 0x20 || b == 0x7F) {
            escape(out, 'x', b);
            ++i;
        } else if (b < 0x80) {
            out += static_cast<char>(b);
            ++i;
        } else {
            const std::size_t n = utf8_sequence_length(p + i, s.size() - i);
            if (n == 0) {
                escape(out, 'x', b);
                ++i;
            } else if (n == 2 && b == 0xC2 && p[i + 1] < 0xA0) {
                escape(out, 'u', p[i + 1]);  // U+0080..U+009F: the C1 controls (0x9B is a CSI)
                i += 2;
            } else {
                out.append(s.substr(i, n));
                i += n;
            }
        }
    }
    return out;
}

}  // namespace text
