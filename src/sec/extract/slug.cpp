// Slugs of names.
#include "sec/extract/slug.hpp"

#include "text/unicode.hpp"

namespace sec::extract {

// Each step decodes one code point at byte offset i, so multi-byte UTF-8 characters are handled
// whole and never split into stray bytes.
std::string slugify(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const text::CodePoint cp = text::decode_at(text, i);
        const char32_t c = cp.value;
        // Upper-case ASCII shifts by the distance from 'A' to 'a', so 'Q' becomes 'q'; letters
        // outside ASCII, capitals included, are dropped.
        if (c >= 'A' && c <= 'Z') out.push_back(static_cast<char>(c - 'A' + 'a'));
        else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) out.push_back(static_cast<char>(c));
        else if (text::is_white_space(c)) out.push_back('-');
        // A reported length of 0 still advances one byte, so the loop cannot stall.
        i += cp.length == 0 ? 1 : cp.length;
    }
    const std::size_t first = out.find_first_not_of('-');
    // Input with nothing kept but white space, such as "  " giving "--", yields an empty slug.
    if (first == std::string::npos) return {};
    const std::size_t last = out.find_last_not_of('-');
    return out.substr(first, last - first + 1);
}

}  // namespace sec::extract
