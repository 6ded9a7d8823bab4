// Unicode helpers shared by the filing text parsers. ICU stays inside this file:
// callers see only code points and UTF-8 strings.
#include "text/unicode.hpp"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace text {

namespace {

constexpr bool is_continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

}  // namespace

// Both ends of the string count as boundaries, and so does any byte that is not a 10xxxxxx
// continuation byte. Malformed bytes therefore count as boundaries as well.
bool is_char_boundary(std::string_view s, std::size_t pos) {
    if (pos == 0 || pos >= s.size()) return true;
    return !is_continuation(static_cast<unsigned char>(s[pos]));
}

// A well-formed character has at most three continuation bytes, so neither
// direction moves more than three bytes, even over malformed input.
std::size_t floor_char_boundary(std::string_view s, std::size_t pos) {
    if (pos >= s.size()) return s.size();
    // Stepping stops at 0 at the latest, since is_char_boundary treats 0 as a boundary. Example:
    // for the two-byte text C3 A9, pos 1 gives 0.
    for (int steps = 0; steps < 3 && !is_char_boundary(s, pos); ++steps) --pos;
    return pos;
}

std::size_t ceil_char_boundary(std::string_view s, std::size_t pos) {
    if (pos >= s.size()) return s.size();
    // Stepping may reach s.size(), which is a boundary. For C3 A9, pos 1 gives 2.
    for (int steps = 0; steps < 3 && !is_char_boundary(s, pos); ++steps) ++pos;
    return pos;
}

std::size_t advance_chars(std::string_view s, std::size_t pos, std::size_t n) {
    if (pos >= s.size()) return s.size();
    // Each step moves by the length decode_at reports, and stepping stops at the end, so asking
    // for more characters than remain gives s.size().
    for (; n > 0 && pos < s.size(); --n) pos += decode_at(s, pos).length;
    return pos;
}

std::size_t count_chars(std::string_view s) {
    std::size_t n = 0;
    for (std::size_t pos = 0; pos < s.size(); ++n) pos += decode_at(s, pos).length;
    return n;
}

std::string_view take_chars(std::string_view s, std::size_t n) { return s.substr(0, advance_chars(s, 0, n)); }

// The result is a byte prefix of at most max_bytes with no trailing blanks, cut only between
// words. Example: "alpha beta gamma" with max 8 cuts at byte 8 inside "beta", backs up to byte 6,
// and trims the blank to give "alpha".
std::string_view take_whole_words(std::string_view s, std::size_t max_bytes) {
    if (s.size() <= max_bytes) return s;
    // s is longer than max_bytes, so cut lies below s.size() and s[cut] is readable.
    const std::size_t cut = floor_char_boundary(s, max_bytes);
    std::size_t end = cut;
    // The cut falls inside a word unless a blank stands at it.
    if (s[cut] != ' ') {
        while (end > 0 && s[end - 1] != ' ') --end;
        // With no blank before the cut, there is one long word. It is cut at a character boundary
        // rather than dropped.
        if (end == 0) return s.substr(0, cut);
    }
    while (end > 0 && s[end - 1] == ' ') --end;
    // Only ASCII blanks are trimmed here. Blanks alone before the first word give an empty result.
    return s.substr(0, end);
}

// A text that fits is returned unchanged. Otherwise the result is max_chars characters plus the
// ellipsis, max_chars + 1 in all, so max_chars 0 on non-empty text gives the ellipsis alone.
std::string truncate_with_ellipsis(std::string_view s, std::size_t max_chars) {
    const std::size_t cut = advance_chars(s, 0, max_chars);
    if (cut >= s.size()) return std::string(s);
    std::string out(s.substr(0, cut));
    out.append("\u2026");
    return out;
}

bool is_white_space(char32_t c) {
    if (c <= 0x20) return c == 0x20 || (c >= 0x09 && c <= 0x0D);
    if (c < 0x85) return false;
    switch (c) {
        case 0x85: case 0xA0: case 0x1680: case 0x2028: case 0x2029:
        case 0x202F: case 0x205F: case 0x3000:
            return true;
        default:
            return c >= 0x2000 && c <= 0x200A;
    }
}

// Recognised straight from the bytes: this runs on every byte of every document.
std::size_t white_space_length_at(std::string_view s, std::size_t pos) {
    // This returns the byte length of the white-space sequence starting at pos, or 0. A sequence
    // cut short by the end of s also gives 0, because of the `left` checks. Only a byte from 0xC2
    // up can start a multi-byte white-space sequence here.
    if (pos >= s.size()) return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(s.data()) + pos;
    const std::size_t left = s.size() - pos;
    const unsigned char b0 = p[0];
    if (b0 == 0x20 || (b0 >= 0x09 && b0 <= 0x0D)) return 1;
    if (b0 < 0xC2) return 0;
    if (b0 == 0xC2) return (left >= 2 && (p[1] == 0x85 || p[1] == 0xA0)) ? 2 : 0;
    if (left < 3) return 0;
    if (b0 == 0xE1) return (p[1] == 0x9A && p[2] == 0x80) ? 3 : 0;
    if (b0 == 0xE2) {
        if (p[1] == 0x80) {
            const unsigned char b2 = p[2];
            return ((b2 >= 0x80 && b2 <= 0x8A) || b2 == 0xA8 || b2 == 0xA9 || b2 == 0xAF) ? 3 : 0;
        }
        return (p[1] == 0x81 && p[2] == 0x9F) ? 3 : 0;
    }
    if (b0 == 0xE3) return (p[1] == 0x80 && p[2] == 0x80) ? 3 : 0;
    return 0;
}

namespace {
// A printable ASCII byte is no white space, nor part of any.
constexpr bool printable_ascii(char c) { return static_cast<unsigned char>(c) > 0x20 && static_cast<unsigned char>(c) < 0x80; }
}  // namespace

std::string_view trim_start(std::string_view s) {
    // Text that starts with printable ASCII has nothing to trim and returns without scanning.
    if (!s.empty() && printable_ascii(s.front())) return s;
    std::size_t pos = 0;
    while (std::size_t w = white_space_length_at(s, pos)) pos += w;
    return s.substr(pos);
}

std::string_view trim_end(std::string_view s) {
    std::size_t end = s.size();
    while (end > 0 && !printable_ascii(s[end - 1])) {
        const std::string_view head = s.substr(0, end);
        std::size_t w = 0;
        // Lengths 1 to 3 are tried on the prefix ending at `end`, so a sequence is accepted only
        // when it ends exactly there. Example: for "a" followed by C2 A0, length 1 fails and
        // length 2 matches at byte 1, so end drops from 3 to 1.
        for (std::size_t len = 1; len <= 3 && len <= end && w == 0; ++len)
            if (white_space_length_at(head, end - len) == len) w = len;
        if (w == 0) break;
        end -= w;
    }
    return s.substr(0, end);
}

std::string_view trim(std::string_view s) { return trim_end(trim_start(s)); }

namespace {

// Calls piece(view) for each non-empty piece between runs of white space.
template <class F>
void for_each_piece(std::string_view s, F&& piece) {
    std::size_t start = 0;
    std::size_t pos = 0;
    while (pos < s.size()) {
        const auto b = static_cast<unsigned char>(s[pos]);
        // Most bytes are printable ASCII: no white space can start there.
        if (b > 0x20 && b < 0x80) { ++pos; continue; }
        const std::size_t w = white_space_length_at(s, pos);
        if (w == 0) { ++pos; continue; }
        // The pos > start check means runs of white space at the start, at the end or side by side
        // yield no empty piece. Bytes that start no white space, malformed ones included, stay
        // inside the pieces.
        if (pos > start) piece(s.substr(start, pos - start));
        pos += w;
        start = pos;
    }
    if (s.size() > start) piece(s.substr(start));
}

}  // namespace

std::vector<std::string_view> split_white_space(std::string_view s) {
    std::vector<std::string_view> out;
    for_each_piece(s, [&](std::string_view p) { out.push_back(p); });
    return out;
}

// The pieces are joined by single ASCII spaces. Example: " a\t\tb " gives "a b", and text that is
// all white space gives "".
std::string collapse_white_space(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for_each_piece(s, [&](std::string_view p) {
        if (!out.empty()) out.push_back(' ');
        out.append(p);
    });
    return out;
}

// This is a case-sensitive byte search. An empty needle matches any s, and an empty needle list
// gives false.
bool contains_any(std::string_view s, std::span<const std::string_view> needles) {
    for (std::string_view n : needles)
        if (s.contains(n)) return true;
    return false;
}

std::size_t find_bytes(std::string_view haystack, std::string_view needle, std::size_t pos) {
    if (pos > haystack.size()) return std::string_view::npos;
    // An empty needle is found at pos itself, even when pos equals haystack.size().
    if (needle.empty()) return pos;
    const void* at = memmem(haystack.data() + pos, haystack.size() - pos, needle.data(), needle.size());
    return at ? std::size_t(static_cast<const char*>(at) - haystack.data()) : std::string_view::npos;
}

std::size_t rfind_bytes(std::string_view haystack, std::string_view needle) {
    // string_view::rfind handles the edge cases: an empty needle gives the size, and a needle
    // longer than the haystack gives npos.
    if (needle.empty() || needle.size() > haystack.size()) return haystack.rfind(needle);
    // The scan runs from the last possible start, size - needle size, down to 0. A start is
    // compared whole only when its first byte matches.
    for (std::size_t at = haystack.size() - needle.size() + 1; at-- > 0;)
        if (haystack[at] == needle[0] && haystack.substr(at, needle.size()) == needle) return at;
    return std::string_view::npos;
}

bool is_alphabetic(char32_t c) {
    if (c < 0x80) return is_ascii_alpha(char(c));
    // Only code points of 0x80 and up go to ICU. ASCII uses the local byte tests.
    return u_hasBinaryProperty(UChar32(c), UCHAR_ALPHABETIC) != 0;
}

bool is_numeric(char32_t c) {
    if (c < 0x80) return is_ascii_digit(char(c));
    const auto type = u_charType(UChar32(c));
    return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

bool is_alphanumeric(char32_t c) { return is_alphabetic(c) || is_numeric(c); }

// Pure-ASCII input skips ICU. Under the root locale, upper-casing through ICU may change the
// length of the text.
std::string to_upper(std::string_view s) {
    const bool ascii = std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    // ICU lengths are 32-bit; nothing the parsers upper-case comes near that.
    if (ascii || s.size() > 0x7FFFFFFF) return ascii_upper(s);
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
    u.toUpper(icu::Locale::getRoot());
    std::string out;
    u.toUTF8String(out);
    return out;
}

std::string ascii_lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = ascii_lower(c);
    return out;
}

std::string ascii_upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = ascii_upper(c);
    return out;
}

bool ascii_iequals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
    return true;
}

// Only the haystack is folded, so lower_needle must already be lower-case. An upper-case letter in
// the needle never matches.
std::size_t ascii_ifind(std::string_view haystack, std::string_view lower_needle) {
    const std::size_t n = lower_needle.size();
    if (n == 0) return 0;
    if (haystack.size() < n) return std::string_view::npos;
    const std::size_t last = haystack.size() - n;
    // Needles shorter than 4 use a plain scan that tests the first byte in both cases before
    // comparing the rest.
    if (n < 4) {
        const char first = lower_needle.front();
        const char other = ascii_upper(first);
        for (std::size_t i = 0; i <= last; ++i) {
            const char c = haystack[i];
            if (c != first && c != other) continue;
            std::size_t k = 1;
            while (k < n && ascii_lower(haystack[i + k]) == lower_needle[k]) ++k;
            if (k == n) return i;
        }
        return std::string_view::npos;
    }
    // Horspool's search, both cases of a letter sharing one shift: a long
    // document without the needle costs about its length over the needle's
    // in steps, not a look at every byte.
    std::array<std::size_t, 256> shift;
    shift.fill(n);
    // The needle's last byte is left out of the table, so it keeps shift n unless it also occurs
    // earlier. Example: for "name", n, a and m in either case shift 3, 2 and 1, and e or any other
    // byte shifts 4.
    for (std::size_t k = 0; k + 1 < n; ++k) {
        shift[static_cast<unsigned char>(lower_needle[k])] = n - 1 - k;
        shift[static_cast<unsigned char>(ascii_upper(lower_needle[k]))] = n - 1 - k;
    }
    const char tail = lower_needle[n - 1];
    for (std::size_t i = 0; i <= last;) {
        const char c = haystack[i + n - 1];
        if (ascii_lower(c) == tail) {
            std::size_t k = 0;
            while (k + 1 < n && ascii_lower(haystack[i + k]) == lower_needle[k]) ++k;
            if (k + 1 == n) return i;
        }
        // The shift is chosen by the byte under the window's last position, whether or not the
        // window matched.
        i += shift[static_cast<unsigned char>(c)];
    }
    return std::string_view::npos;
}

}  // namespace text
