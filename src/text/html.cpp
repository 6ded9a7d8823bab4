// The HTML-to-text layer: one linear pass over the document writes the visible
// text, the tables and the in-document links; section finding over its result.
#include "text/html.hpp"

#include "text/html_entities.hpp"
#include "text/unicode.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>

namespace text::html {

namespace {

// ---- Character references -----------------------------------------------------

// Code points 0x80-0x9F in a numeric reference mean the Windows-1252 character
// of that byte (old filings write &#146; for a right quote); 0 keeps U+FFFD.
constexpr std::array<char32_t, 32> WINDOWS_1252_HIGH = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
};

std::size_t encode_utf8(char32_t c, char* out) {
    if (c < 0x80) {
        out[0] = char(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = char(0xC0 | (c >> 6));
        out[1] = char(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = char(0xE0 | (c >> 12));
        out[1] = char(0x80 | ((c >> 6) & 0x3F));
        out[2] = char(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = char(0xF0 | (c >> 18));
    out[1] = char(0x80 | ((c >> 12) & 0x3F));
    out[2] = char(0x80 | ((c >> 6) & 0x3F));
    out[3] = char(0x80 | (c & 0x3F));
    return 4;
}

constexpr bool is_hex(char c) { return is_ascii_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
constexpr unsigned hex_value(char c) {
    return is_ascii_digit(c) ? unsigned(c - '0') : unsigned(ascii_lower(c) - 'a' + 10);
}
constexpr bool is_name_char(char c) { return is_ascii_alpha(c) || is_ascii_digit(c); }

std::string_view decode_numeric(std::string_view s, std::size_t& consumed, char (&scratch)[4]) {
    // s starts with "&#"
    std::size_t p = 2;
    const bool hex = p < s.size() && (s[p] == 'x' || s[p] == 'X');
    if (hex) ++p;
    const std::size_t digits_at = p;
    std::uint32_t value = 0;
    bool overflow = false;
    while (p < s.size() && (hex ? is_hex(s[p]) : is_ascii_digit(s[p]))) {
        value = value * (hex ? 16 : 10) + (hex ? hex_value(s[p]) : unsigned(s[p] - '0'));
        if (value > 0x10FFFF) {
            overflow = true;
            value = 0x110000;
        }
        ++p;
    }
    if (p == digits_at) {
        consumed = 0;
        return {};
    }
    if (p < s.size() && s[p] == ';') ++p;
    consumed = p;
    char32_t c = value;
    if (overflow || c == 0 || (c >= 0xD800 && c <= 0xDFFF)) c = REPLACEMENT_CHARACTER;
    else if (c >= 0x80 && c <= 0x9F) c = WINDOWS_1252_HIGH[c - 0x80];
    return {scratch, encode_utf8(c, scratch)};
}

const NamedReference* find_named(std::string_view name) {
    const auto table = named_references();
    const auto it = std::lower_bound(table.begin(), table.end(), name,
                                     [](const NamedReference& r, std::string_view n) { return r.name < n; });
    return (it != table.end() && it->name == name) ? &*it : nullptr;
}

constexpr std::size_t LONGEST_NAME = 32;  // "CounterClockwiseContourIntegral;"

std::string_view decode_named(std::string_view s, std::size_t& consumed) {
    std::size_t p = 1;
    while (p < s.size() && p <= LONGEST_NAME && is_name_char(s[p])) ++p;
    consumed = 0;
    if (p == 1) return {};
    if (p < s.size() && s[p] == ';') {
        if (const NamedReference* r = find_named(s.substr(1, p))) {
            consumed = p + 1;
            return r->utf8;
        }
    }
    // Without its ';' only the legacy names count, the longest one that fits,
    // as browsers read "&copy2024" or "&nbsp".
    for (std::size_t end = std::min(p, std::size_t{7}); end > 1; --end) {
        if (const NamedReference* r = find_named(s.substr(1, end - 1))) {
            consumed = end;
            return r->utf8;
        }
    }
    return {};
}

// ---- Tags --------------------------------------------------------------------

enum class Tag : std::uint8_t {
    Other,  // inline or unknown: leaves nothing
    Block,
    Br,
    Table,
    Tr,
    Cell,
    A,
    Pre,
    Skip,  // script, style, head, title, inline-XBRL header: content dropped
    Sup,   // superscript: a footnote mark when its content reads as one
    Span,  // span or font: a footnote mark when its style raises a small font
};

struct TagName {
    std::string_view name;
    Tag tag;
};

constexpr std::array TAG_NAMES = {
    TagName{"a", Tag::A},
    TagName{"address", Tag::Block},
    TagName{"article", Tag::Block},
    TagName{"aside", Tag::Block},
    TagName{"blockquote", Tag::Block},
    TagName{"body", Tag::Block},
    TagName{"br", Tag::Br},
    TagName{"caption", Tag::Block},
    TagName{"center", Tag::Block},
    TagName{"dd", Tag::Block},
    TagName{"div", Tag::Block},
    TagName{"dl", Tag::Block},
    TagName{"document", Tag::Block},
    TagName{"dt", Tag::Block},
    TagName{"figcaption", Tag::Block},
    TagName{"figure", Tag::Block},
    TagName{"font", Tag::Span},
    TagName{"footer", Tag::Block},
    TagName{"form", Tag::Block},
    TagName{"h1", Tag::Block},
    TagName{"h2", Tag::Block},
    TagName{"h3", Tag::Block},
    TagName{"h4", Tag::Block},
    TagName{"h5", Tag::Block},
    TagName{"h6", Tag::Block},
    TagName{"head", Tag::Skip},
    TagName{"header", Tag::Block},
    TagName{"hr", Tag::Br},
    TagName{"html", Tag::Block},
    TagName{"ix:header", Tag::Skip},
    TagName{"li", Tag::Block},
    TagName{"main", Tag::Block},
    TagName{"nav", Tag::Block},
    TagName{"ol", Tag::Block},
    TagName{"p", Tag::Block},
    TagName{"page", Tag::Br},
    TagName{"pre", Tag::Pre},
    TagName{"script", Tag::Skip},
    TagName{"section", Tag::Block},
    TagName{"span", Tag::Span},
    TagName{"style", Tag::Skip},
    TagName{"sup", Tag::Sup},
    TagName{"table", Tag::Table},
    TagName{"tbody", Tag::Block},
    TagName{"td", Tag::Cell},
    TagName{"text", Tag::Block},
    TagName{"tfoot", Tag::Block},
    TagName{"th", Tag::Cell},
    TagName{"thead", Tag::Block},
    TagName{"title", Tag::Skip},
    TagName{"tr", Tag::Tr},
    TagName{"ul", Tag::Block},
};

constexpr bool tag_names_sorted() {
    for (std::size_t i = 1; i < TAG_NAMES.size(); ++i)
        if (!(TAG_NAMES[i - 1].name < TAG_NAMES[i].name)) return false;
    return true;
}
static_assert(tag_names_sorted());

constexpr std::size_t LONGEST_TAG = 10;

// The range of TAG_NAMES starting with each letter, so a tag is looked up
// among the few names sharing its first letter.
struct LetterRange {
    std::uint8_t begin = 0;
    std::uint8_t end = 0;
};

constexpr std::array<LetterRange, 26> make_letter_ranges() {
    std::array<LetterRange, 26> r{};
    for (std::size_t i = 0; i < TAG_NAMES.size(); ++i) {
        LetterRange& lr = r[std::size_t(TAG_NAMES[i].name[0] - 'a')];
        if (lr.begin == lr.end) lr.begin = std::uint8_t(i);
        lr.end = std::uint8_t(i + 1);
    }
    return r;
}
constexpr std::array<LetterRange, 26> LETTER_RANGES = make_letter_ranges();

Tag classify(std::string_view lower_name) {
    if (lower_name.empty() || lower_name[0] < 'a' || lower_name[0] > 'z') return Tag::Other;
    const LetterRange r = LETTER_RANGES[std::size_t(lower_name[0] - 'a')];
    for (std::size_t i = r.begin; i < r.end; ++i) {
        const std::string_view name = TAG_NAMES[i].name;
        if (name.size() != lower_name.size()) continue;
        std::size_t k = 1;
        while (k < name.size() && name[k] == lower_name[k]) ++k;
        if (k == name.size()) return TAG_NAMES[i].tag;
    }
    return Tag::Other;
}

// The static spelling of a known tag name (for keeping it past the buffer it
// was read into).
std::string_view classify_name(std::string_view lower_name) {
    for (const TagName& t : TAG_NAMES)
        if (t.name == lower_name) return t.name;
    return {};
}

constexpr bool is_tag_name_char(char c) { return is_name_char(c) || c == ':' || c == '-' || c == '_'; }

// Position just past the '>' that ends a tag whose attributes start at `p`; a
// '>' inside a quoted attribute value does not end it. The end of the input
// when there is no '>' at all. One pass: each byte is looked at once, however
// many quoted values the tag holds.
//
// The bytes that stop the walk are found through a table: a search for any of
// several bytes would look each one up in the set by a call of its own.
constexpr std::array<bool, 256> TAG_STOPS = [] {
    std::array<bool, 256> t{};
    t['"'] = t['\''] = t['>'] = true;
    return t;
}();

std::size_t tag_end(std::string_view in, std::size_t p) {
    const std::size_t n = in.size();
    const auto* bytes = reinterpret_cast<const unsigned char*>(in.data());
    for (;;) {
        while (p < n && !TAG_STOPS[bytes[p]]) ++p;
        if (p >= n) return n;
        if (in[p] == '>') return p + 1;
        const std::size_t close = in.find(in[p], p + 1);
        if (close == std::string_view::npos) {
            // An unbalanced quote: the plain '>' ends the tag, as a lenient reader would.
            const std::size_t gt = in.find('>', p + 1);
            return gt == std::string_view::npos ? n : gt + 1;
        }
        p = close + 1;
    }
}

// The start of the first "</name" (any letter case) at or after `p`, or npos.
std::size_t find_end_tag(std::string_view in, std::size_t p, std::string_view lower_name) {
    const char* const base = in.data();
    const std::size_t n = in.size();
    while (p < n) {
        const void* lt = std::memchr(base + p, '<', n - p);
        if (!lt) return std::string_view::npos;
        const std::size_t at = std::size_t(static_cast<const char*>(lt) - base);
        if (at + 1 + lower_name.size() < n && in[at + 1] == '/') {
            bool same = true;
            for (std::size_t i = 0; i < lower_name.size() && same; ++i)
                same = ascii_lower(in[at + 2 + i]) == lower_name[i];
            if (same && !is_tag_name_char(at + 2 + lower_name.size() < n ? in[at + 2 + lower_name.size()] : ' '))
                return at;
        }
        p = at + 1;
    }
    return std::string_view::npos;
}

// True when the tag holds href="#..." (a link into the same document).
bool is_internal_link(std::string_view tag) {
    for (std::size_t i = 0; i + 4 < tag.size(); ++i) {
        if (ascii_lower(tag[i]) == 'h' && ascii_lower(tag[i + 1]) == 'r' && ascii_lower(tag[i + 2]) == 'e' &&
            ascii_lower(tag[i + 3]) == 'f') {
            std::size_t p = i + 4;
            while (p < tag.size() && (tag[p] == ' ' || tag[p] == '\t' || tag[p] == '\n' || tag[p] == '\r')) ++p;
            if (p >= tag.size() || tag[p] != '=') continue;
            ++p;
            while (p < tag.size() && (tag[p] == ' ' || tag[p] == '\t' || tag[p] == '\n' || tag[p] == '\r')) ++p;
            if (p < tag.size() && (tag[p] == '"' || tag[p] == '\'')) ++p;
            return p < tag.size() && tag[p] == '#';
        }
    }
    return false;
}

// The value of a cell tag's colspan="n" or rowspan="n" (`name` lower-case):
// 1 when absent, unreadable or 0; at most MAX_SPAN, so a hostile value cannot
// blow up a grid.
constexpr std::uint32_t MAX_SPAN = 1000;

std::uint32_t span_of(std::string_view tag, std::string_view name) {
    // Each '=' of the tag is looked at, and the name written just before it:
    // a walk over every byte for each name cost more than the rest of a cell.
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    for (std::size_t from = 0; from < tag.size();) {
        const void* eq = std::memchr(tag.data() + from, '=', tag.size() - from);
        if (!eq) break;
        std::size_t p = std::size_t(static_cast<const char*>(eq) - tag.data());
        from = p + 1;
        std::size_t name_end = p;
        while (name_end > 0 && blank(tag[name_end - 1])) --name_end;
        if (name_end < name.size() || !ascii_iequals(tag.substr(name_end - name.size(), name.size()), name)) continue;
        ++p;
        while (p < tag.size() && blank(tag[p])) ++p;
        if (p < tag.size() && (tag[p] == '"' || tag[p] == '\'')) ++p;
        std::uint32_t v = 0;
        bool any = false;
        while (p < tag.size() && is_ascii_digit(tag[p])) {
            any = true;
            v = std::min<std::uint32_t>(MAX_SPAN, v * 10 + std::uint32_t(tag[p] - '0'));
            ++p;
        }
        return any && v > 0 ? v : 1;
    }
    return 1;
}

// Grid columns a cell above still covers through its rowspan: [begin, end)
// for `rows` more rows. Only a few are followed at once, so a hostile run of
// rowspans costs a bounded amount per row.
struct RowSpanCarry {
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
    std::uint32_t rows = 0;
};
constexpr std::size_t MOST_ROWSPANS = 32;

// ---- Byte classes ---------------------------------------------------------------

enum Class : std::uint8_t {
    PLAIN = 0,
    SPACE,     // ASCII white space other than a line break
    NEWLINE,   // '\n' or '\r'
    LT,
    AMP,
    LEAD,      // a byte that may start a White_Space or zero-width character
};

constexpr std::array<std::uint8_t, 256> make_classes() {
    std::array<std::uint8_t, 256> t{};
    t['\t'] = SPACE;
    t['\v'] = SPACE;
    t['\f'] = SPACE;
    t[' '] = SPACE;
    t['\n'] = NEWLINE;
    t['\r'] = NEWLINE;
    t['<'] = LT;
    t['&'] = AMP;
    t[0xC2] = LEAD;
    t[0xE1] = LEAD;
    t[0xE2] = LEAD;
    t[0xE3] = LEAD;
    t[0xEF] = LEAD;
    return t;
}
constexpr std::array<std::uint8_t, 256> CLASSES = make_classes();

// Invisible characters dropped from the text: zero-width space, non-joiner,
// joiner, word joiner, byte-order mark, soft hyphen.
constexpr bool is_zero_width(char32_t c) {
    return c == 0x200B || c == 0x200C || c == 0x200D || c == 0x2060 || c == 0xFEFF || c == 0x00AD;
}

// ---- Footnote marks ------------------------------------------------------------

// Filer agents set a footnote mark in <sup>, or in a span (or font) whose
// inline style raises a smaller font: "position:relative; top:-3pt",
// "bottom:3.25pt", "vertical-align:super" or "vertical-align:top". Only the
// style attribute is read, at most this many bytes of it: one bounded look per
// tag keeps the pass linear.
constexpr std::size_t LONGEST_STYLE = 1024;

// A CSS length or percentage as written ("-3.15pt", "75%", ".7em"): its value
// and its unit, lower-cased ("" for a bare number).
struct Length {
    double value = 0;
    std::string_view unit;
};

std::optional<Length> read_length(std::string_view v) {
    std::size_t i = 0;
    const bool negative = i < v.size() && v[i] == '-';
    if (negative || (i < v.size() && v[i] == '+')) ++i;
    double value = 0;
    double scale = 0;
    bool digits = false;
    for (; i < v.size(); ++i) {
        if (is_ascii_digit(v[i])) {
            digits = true;
            if (scale == 0) value = value * 10 + (v[i] - '0');
            else {
                value += (v[i] - '0') * scale;
                scale /= 10;
            }
        } else if (v[i] == '.' && scale == 0) {
            scale = 0.1;
        } else {
            break;
        }
    }
    if (!digits) return std::nullopt;
    return Length{negative ? -value : value, trim(v.substr(i))};
}

// A font size smaller than running text: at most 8pt (or its equal in px),
// below 85 % or 0.85em, or a keyword for a smaller size. Any case.
bool is_small_font(std::string_view v) {
    if (ascii_iequals(v, "smaller") || ascii_iequals(v, "x-small") || ascii_iequals(v, "xx-small")) return true;
    const std::optional<Length> l = read_length(v);
    if (!l || l->value <= 0) return false;
    if (ascii_iequals(l->unit, "pt")) return l->value <= 8.0;
    if (ascii_iequals(l->unit, "px")) return l->value <= 10.7;
    if (l->unit == "%") return l->value < 85.0;
    if (ascii_iequals(l->unit, "em") || ascii_iequals(l->unit, "rem")) return l->value < 0.85;
    return false;
}

// trim(), with the blanks a style holds taken off in place first: only a
// non-ASCII byte left at either end needs the full look.
std::string_view trim_style_part(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    if (!s.empty() && (static_cast<unsigned char>(s.front()) >= 0x80 || static_cast<unsigned char>(s.back()) >= 0x80))
        return trim(s);
    return s;
}

// Whether `s` holds `lower_word` in any case.
bool names_word(std::string_view s, std::string_view lower_word) {
    return ascii_ifind(s, lower_word) != std::string_view::npos;
}

// The value of the style attribute among a tag's attributes: the first
// "style" (not the end of a longer name) before an '=', its quotes taken off;
// nothing when there is none.
std::optional<std::string_view> style_attribute(std::string_view attributes) {
    const char* const base = attributes.data();
    std::size_t from = 0;
    while (from < attributes.size()) {
        const void* eq = std::memchr(base + from, '=', attributes.size() - from);
        if (!eq) return std::nullopt;
        const std::size_t at = std::size_t(static_cast<const char*>(eq) - base);
        from = at + 1;
        std::size_t name_end = at;
        while (name_end > 0 && (attributes[name_end - 1] == ' ' || attributes[name_end - 1] == '\t')) --name_end;
        if (name_end < 5 || !ascii_iequals(attributes.substr(name_end - 5, 5), "style")) continue;
        if (name_end > 5 && is_tag_name_char(attributes[name_end - 6])) continue;
        std::size_t v = at + 1;
        while (v < attributes.size() && (attributes[v] == ' ' || attributes[v] == '\t')) ++v;
        if (v >= attributes.size()) return std::nullopt;
        std::string_view style = attributes.substr(v);
        if (style.front() == '"' || style.front() == '\'') {
            const std::size_t close = style.find(style.front(), 1);
            style = style.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
        }
        return style;
    }
    return std::nullopt;
}

// Whether the style of a span or font tag (its attribute text) sets its text as
// a raised mark: "vertical-align:super", or a raise by "vertical-align:top" (or
// a positive length), a negative "top" or a positive "bottom" of a relatively
// placed box, together with a small font. Most spans of a page are no mark:
// each declaration is looked at once, in place, nothing copied.
bool raises_as_mark(std::string_view attributes) {
    const std::optional<std::string_view> found = style_attribute(attributes);
    if (!found) return false;
    const std::string_view whole = found->substr(0, LONGEST_STYLE);
    std::string_view style = whole;
    bool super = false, top_align = false, relative = false, offset_up = false, small = false;
    while (!style.empty()) {
        const std::size_t semi = style.find(';');
        const std::string_view decl = style.substr(0, semi);
        style = semi == std::string_view::npos ? std::string_view{} : style.substr(semi + 1);
        const std::size_t colon = decl.find(':');
        if (colon == std::string_view::npos) continue;
        const std::string_view name = trim_style_part(decl.substr(0, colon));
        // Only these names are read: a length tells them apart before any compare.
        if (name.size() != 14 && name.size() != 8 && name.size() != 3 && name.size() != 6 && name.size() != 9) continue;
        const std::string_view value = trim_style_part(decl.substr(colon + 1));
        if (ascii_iequals(name, "vertical-align")) {
            if (ascii_iequals(value, "super")) super = true;
            else if (ascii_iequals(value, "top") || ascii_iequals(value, "text-top")) top_align = true;
            else if (const std::optional<Length> l = read_length(value)) top_align = l->value > 0;
        } else if (ascii_iequals(name, "position")) {
            relative = ascii_iequals(value, "relative");
        } else if (ascii_iequals(name, "top")) {
            if (const std::optional<Length> l = read_length(value)) offset_up = l->value < 0;
        } else if (ascii_iequals(name, "bottom")) {
            if (const std::optional<Length> l = read_length(value)) offset_up = l->value > 0;
        } else if (ascii_iequals(name, "font-size")) {
            small = is_small_font(value);
        }
    }
    if (!(super || (small && (top_align || (relative && offset_up))))) return false;
    // A raise is named by one of these words somewhere in the style ("top",
    // "bottom", "super"); a bare length ("vertical-align:3pt") alone is not
    // read as one.
    return names_word(whole, "top") || names_word(whole, "bottom") || names_word(whole, "super");
}

constexpr std::size_t LONGEST_MARK = 16;
// The most digits one footnote number has: a longer run is a figure.
constexpr std::size_t LONGEST_MARK_NUMBER = 3;

// Whether the text of a raised element is a footnote mark: a short run of
// digits, a letter or two or a small roman numeral, signs ("*", daggers, "§",
// "#"), in brackets or parentheses, listed with commas ("1,2", "(1)(3)",
// "iii, iv", "a"). An ordinal's ending after a figure ("4<sup>th</sup>") is
// text, as is a figure (a run of more than three digits, or digits grouped by
// thousands: "1,234,567"), anything longer or any other character.
bool reads_as_mark(std::string_view content, char before) {
    content = trim(content);
    if (content.empty() || content.size() > LONGEST_MARK) return false;
    std::size_t letters = 0;
    bool roman = true, sign_or_digit = false;
    std::size_t digits = 0;  // of the run being read
    for (std::size_t i = 0; i < content.size();) {
        const char c = content[i];
        if (is_ascii_digit(c)) {
            sign_or_digit = true;
            if (++digits > LONGEST_MARK_NUMBER) return false;
            ++i;
            continue;
        }
        // "1,234": a comma between digits with three more after it groups
        // thousands; marks listed with commas are "1,2" or "1, 23".
        if (c == ',' && digits > 0 && i + 3 < content.size() && is_ascii_digit(content[i + 1]) &&
            is_ascii_digit(content[i + 2]) && is_ascii_digit(content[i + 3]) &&
            (i + 4 == content.size() || !is_ascii_digit(content[i + 4])))
            return false;
        digits = 0;
        if (is_ascii_alpha(c)) {
            ++letters;
            const char l = ascii_lower(c);
            roman = roman && (l == 'i' || l == 'v' || l == 'x');
            ++i;
        } else if (c == '(' || c == ')' || c == '[' || c == ']' || c == ',' || c == ' ' || c == '-') {
            ++i;
        } else if (c == '*' || c == '#') {
            sign_or_digit = true;
            ++i;
        } else if (content.substr(i).starts_with("\u2020") || content.substr(i).starts_with("\u2021")) {
            sign_or_digit = true;
            i += 3;
        } else if (content.substr(i).starts_with("\u00A7")) {
            sign_or_digit = true;
            i += 2;
        } else {
            return false;
        }
    }
    if (letters == 0) return sign_or_digit;
    if (letters > 2 && !roman) return false;
    if (is_ascii_digit(before) && letters == 2 && content.size() == 2) {
        const std::string l = ascii_lower(content);
        if (l == "st" || l == "nd" || l == "rd" || l == "th") return false;
    }
    return true;
}

// A power of ten: a raised whole number of one or two digits, signed or not,
// set right after a "10" that stands alone ("10<sup>6</sup>", "2.5 x
// 10<sup>-3</sup>"), not after a longer figure, an amount or a decimal.
// `before` is the text written before the raised element.
bool is_power_of_ten(std::string_view content, std::string_view before) {
    if (!before.ends_with("10")) return false;
    before.remove_suffix(2);
    if (!before.empty()) {
        // "x10" is a product sign when a figure or a blank stands before it.
        const char b = before.back();
        const bool times = (b == 'x' || b == 'X') &&
                           (before.size() == 1 || is_ascii_digit(before[before.size() - 2]) || before[before.size() - 2] == ' ');
        if (!times && (is_ascii_digit(b) || is_ascii_alpha(b) || b == ',' || b == '.' || b == '$')) return false;
    }
    if (content.starts_with("-")) content.remove_prefix(1);
    else if (content.starts_with("\u2212")) content.remove_prefix(3);
    return !content.empty() && content.size() <= 2 &&
           std::all_of(content.begin(), content.end(), [](char c) { return is_ascii_digit(c); });
}

// The superscript form of an exponent's digits and sign, as a reader sees
// them: joined as plain digits "10<sup>6</sup>" would read as another figure,
// 106. At most three bytes for each byte of `exponent`.
std::size_t write_superscript(std::string_view exponent, char* out) {
    static constexpr std::string_view DIGITS[10] = {"\u2070", "\u00B9", "\u00B2", "\u00B3", "\u2074",
                                                    "\u2075", "\u2076", "\u2077", "\u2078", "\u2079"};
    std::size_t w = 0;
    const auto emit = [&](std::string_view s) {
        std::memcpy(out + w, s.data(), s.size());
        w += s.size();
    };
    std::size_t i = 0;
    if (exponent.starts_with("-")) i = 1;
    else if (exponent.starts_with("\u2212")) i = 3;
    if (i > 0) emit("\u207B");
    for (; i < exponent.size(); ++i) emit(DIGITS[exponent[i] - '0']);
    return w;
}

// ---- Writer ------------------------------------------------------------------------

enum Sep : std::uint8_t { NONE = 0, BLANK = 1, CELL = 2, LINE = 3 };

constexpr std::size_t MAX_TABLE_DEPTH = 64;

struct OpenTable {
    std::size_t index;  // into Document::tables
    std::size_t begin;
    Row row;
    bool in_row = false;
    bool in_cell = false;
    std::size_t cell_start = 0;
    std::vector<Cell> cells;      // the places of `row`'s cells
    std::uint32_t column = 0;     // grid column of the next cell in the row
    std::uint32_t colspan = 1;    // of the open cell
    std::uint32_t rowspan = 1;    // of the open cell
    std::vector<RowSpanCarry> carried;  // ordered by begin
    std::size_t row_source = 0;         // where the open row begins in the input
};

template <bool Full>
class Writer {
public:
    Writer(std::string_view in, Document& doc) : in_(in), doc_(doc) {}

    void run() {
        // A decoded reference may be longer than its source ("&nGt;" is six
        // bytes of text for five of markup) and a separator adds one byte, so
        // room is made for the worst case, unfilled, and the text cut to what
        // was written.
        doc_.text.resize_and_overwrite(in_.size() + in_.size() / 4 + 16, [this](char* buf, std::size_t) {
            dst_ = buf;
            write();
            return w_;
        });
        dst_ = doc_.text.data();
    }

private:
    void write() {
        keep_lines_ = !has_block_markup();
        const std::size_t n = in_.size();
        const auto* bytes = reinterpret_cast<const unsigned char*>(in_.data());
        std::size_t p = 0;
        while (p < n) {
            switch (CLASSES[bytes[p]]) {
            case PLAIN: {
                // A single blank between two visible bytes is the blank the
                // text shows there: copy it with the run, words and all.
                std::size_t q = p + 1;
                while (q < n && (CLASSES[bytes[q]] == PLAIN ||
                                 (bytes[q] == ' ' && q + 1 < n && CLASSES[bytes[q + 1]] == PLAIN)))
                    ++q;
                put(in_.data() + p, q - p);
                p = q;
                break;
            }
            case SPACE:
                sep(BLANK);
                ++p;
                break;
            case NEWLINE:
                sep(keep_lines_ || pre_depth_ > 0 ? LINE : BLANK);
                ++p;
                break;
            case LT:
                p = tag(p);
                break;
            case AMP: {
                std::size_t consumed = 0;
                char scratch[4];
                const std::string_view decoded = decode_reference(in_.substr(p), consumed, scratch);
                if (consumed == 0) {
                    put("&", 1);
                    ++p;
                } else {
                    put_decoded(decoded);
                    p += consumed;
                }
                break;
            }
            case LEAD: {
                const CodePoint cp = decode_at(in_, p);
                if (is_white_space(cp.value)) sep(BLANK);
                else if (!is_zero_width(cp.value)) put(in_.data() + p, cp.length);
                p += cp.length;
                break;
            }
            }
        }
        while (!tables_.empty()) close_table();
    }

    void sep(Sep s) {
        if (s > pending_) pending_ = s;
        if (s >= CELL) line_by_br_ = false;
    }

    // A <br>: a line end inside its block, unless a block's end or start
    // already makes one there.
    void sep_br() {
        if (pending_ < LINE) {
            pending_ = LINE;
            line_by_br_ = true;
        }
    }

    void put(const char* s, std::size_t len) {
        if (after_mark_) {
            // A dropped mark between two words or figures still parts them.
            after_mark_ = false;
            if (pending_ == NONE && w_ > 0 && len > 0 && is_name_char(dst_[w_ - 1]) && is_name_char(s[0]))
                pending_ = BLANK;
        }
        if (pending_ != NONE) {
            if (w_ > 0) {
                if constexpr (Full) {
                    if (pending_ == LINE && line_by_br_) doc_.breaks.push_back(w_);
                }
                dst_[w_++] = pending_ == LINE ? '\n' : pending_ == CELL ? '\t' : ' ';
            }
            pending_ = NONE;
            line_by_br_ = false;
        }
        std::memcpy(dst_ + w_, s, len);
        w_ += len;
    }

    void put_decoded(std::string_view s) {
        std::size_t i = 0;
        while (i < s.size()) {
            const CodePoint cp = decode_at(s, i);
            if (is_white_space(cp.value)) sep(BLANK);
            else if (!is_zero_width(cp.value)) put(s.data() + i, cp.length);
            i += cp.length;
        }
    }

    // Decides whether source line breaks are line ends: a document with no
    // HTML structure at all (a plain-text filing) keeps its lines.
    bool has_block_markup() const {
        const char* const base = in_.data();
        const std::size_t n = in_.size();
        std::size_t p = 0;
        while (p < n) {
            const void* lt = std::memchr(base + p, '<', n - p);
            if (!lt) return false;
            std::size_t at = std::size_t(static_cast<const char*>(lt) - base) + 1;
            if (at < n && in_[at] == '/') ++at;
            char name[LONGEST_TAG + 1];
            std::size_t len = 0;
            while (at + len < n && len <= LONGEST_TAG && is_tag_name_char(in_[at + len])) {
                name[len] = ascii_lower(in_[at + len]);
                ++len;
            }
            if (len > 0 && len <= LONGEST_TAG) {
                const std::string_view nm(name, len);
                const Tag t = classify(nm);
                if ((t != Tag::Other && t != Tag::Skip && t != Tag::Sup && nm != "page" && nm != "document" &&
                     nm != "text" && nm != "pre"))
                    return true;
            }
            p = at;
        }
        return false;
    }

    // Handles the markup at in_[p] == '<'; returns where reading goes on.
    std::size_t tag(std::size_t p) {
        const std::size_t n = in_.size();
        if (p + 1 >= n) {
            put("<", 1);
            return p + 1;
        }
        const char c1 = in_[p + 1];
        if (c1 == '!') {
            if (in_.substr(p + 2, 2) == "--") {
                const std::size_t end = in_.find("-->", p + 4);
                return end == std::string_view::npos ? n : end + 3;
            }
            return tag_end(in_, p + 2);
        }
        if (c1 == '?') return tag_end(in_, p + 2);
        const bool closing = c1 == '/';
        const std::size_t name_at = p + 1 + (closing ? 1 : 0);
        if (name_at >= n || !is_ascii_alpha(in_[name_at])) {
            // "a < b" and a stray "</ " are text, as a browser shows them.
            put("<", 1);
            return p + 1;
        }
        std::size_t name_end = name_at;
        while (name_end < n && is_tag_name_char(in_[name_end])) ++name_end;
        const std::size_t end = tag_end(in_, name_end);
        Tag t = Tag::Other;
        if (name_end - name_at <= LONGEST_TAG) {
            char name[LONGEST_TAG];
            for (std::size_t i = name_at; i < name_end; ++i) name[i - name_at] = ascii_lower(in_[i]);
            const std::string_view nm(name, name_end - name_at);
            t = classify(nm);
            if (t == Tag::Skip && !closing) {
                mark_.open = false;
                return skip_element(nm, end);
            }
        }
        if (t != Tag::Other && t != Tag::Sup && t != Tag::Span) mark_.open = false;
        switch (t) {
        case Tag::Other:
        case Tag::Skip:
            break;
        case Tag::Sup:
        case Tag::Span:
            mark_tag(t, closing, in_.substr(name_end, end - name_end), name_end - name_at);
            break;
        case Tag::Block:
            sep(LINE);
            break;
        case Tag::Br:
            if (name_end - name_at == 2 && ascii_lower(in_[name_at]) == 'b') sep_br();
            else sep(LINE);
            if constexpr (Full) {
                if (name_end - name_at == 2 && ascii_lower(in_[name_at]) == 'h') doc_.rules.push_back(w_);
            }
            break;
        case Tag::Pre:
            sep(LINE);
            if (closing) {
                if (pre_depth_ > 0) --pre_depth_;
            } else {
                ++pre_depth_;
            }
            break;
        case Tag::A:
            if constexpr (Full) {
                if (closing) {
                    if (link_open_) {
                        link_open_ = false;
                        add_span(doc_.links, link_begin_);
                    }
                } else if (is_internal_link(in_.substr(name_end, end - name_end))) {
                    link_open_ = true;
                    link_begin_ = w_;
                }
            }
            break;
        case Tag::Table:
            sep(LINE);
            if constexpr (Full) {
                if (closing) {
                    if (!tables_.empty()) close_table();
                } else if (tables_.size() < MAX_TABLE_DEPTH) {
                    const std::size_t parent = tables_.empty() ? std::size_t(-1) : tables_.back().index;
                    tables_.push_back(OpenTable{doc_.tables.size(), w_, {}, false, false, 0, {}, 0, 1, 1, {}, p});
                    Table& opened = doc_.tables.emplace_back();
                    opened.parent = parent;
                    opened.source_begin = p;
                }
            }
            break;
        case Tag::Tr:
            sep(LINE);
            if constexpr (Full) {
                if (!tables_.empty()) {
                    close_row(tables_.back());
                    if (!closing) {
                        tables_.back().in_row = true;
                        tables_.back().row_source = p;
                    }
                }
            }
            break;
        case Tag::Cell:
            sep(CELL);
            if constexpr (Full) {
                if (!tables_.empty()) {
                    OpenTable& t = tables_.back();
                    close_cell(t);
                    if (!closing) {
                        if (!t.in_row && t.row.empty()) t.row_source = p;  // a row without its <tr>
                        t.in_row = true;
                        t.in_cell = true;
                        t.cell_start = w_;
                        const std::string_view attributes = in_.substr(name_end, end - name_end);
                        t.colspan = span_of(attributes, "colspan");
                        t.rowspan = span_of(attributes, "rowspan");
                    }
                }
            }
            break;
        }
        return end;
    }

    // A raised element (<sup>, or a span or font whose style raises a small
    // font) whose text reads as a footnote mark is dropped from the text: a
    // mark glued to a figure or a name ("40,644,723" + "1", "Jane Roe" + "11")
    // would otherwise become part of it. Only inline markup may stand inside;
    // any block, cell, row, table or link tag leaves the text as it is, so no
    // offset the layer has handed out is ever taken back. `name_length` tells
    // "span" from "font", which nest apart.
    //
    // Most spans and fonts of a page hold running text, not marks, and their
    // styles are long: a span or font is taken as the mark being read before
    // its style is looked at, and the style is read only when it matters, at
    // its end when its text reads as a mark, or when an element opens inside
    // it (a raised one is the mark, inner elements part of it; another leaves
    // the inner ones to be read on their own).
    void mark_tag(Tag t, bool closing, std::string_view attributes, std::size_t name_length) {
        const std::uint8_t kind = t == Tag::Sup ? 1 : name_length == 4 ? 2 : 3;
        if (mark_.open && mark_.unread_style && !closing) read_mark_style();
        if (mark_.open) {
            if (kind != mark_.kind) return;
            if (!closing) {
                ++mark_.depth;
                return;
            }
            if (--mark_.depth > 0) return;
            mark_.open = false;
            const std::string_view content(dst_ + mark_.start, w_ - mark_.start);
            // Blanks are written one at a time: a text longer than a mark with
            // one before and after it is none, and needs no closer look.
            if (content.size() > LONGEST_MARK + 2) return;
            const std::string_view before(dst_, mark_.start);
            const bool power = is_power_of_ten(content, before);
            if (!power && !reads_as_mark(content, before.empty() ? ' ' : before.back())) return;
            if (mark_.unread_style && !raises_as_mark(mark_.style)) return;
            if (power) {
                // Written in place: the raised element's own markup, more
                // bytes than the superscript adds, has been read past.
                char exponent[8];
                std::memcpy(exponent, content.data(), content.size());
                w_ = mark_.start + write_superscript(std::string_view(exponent, content.size()), dst_ + mark_.start);
                return;
            }
            // The separator written before the mark goes with it; one still
            // due before it, or after it inside the element, stays due.
            w_ = mark_.start;
            if constexpr (Full) {
                while (!doc_.breaks.empty() && doc_.breaks.back() >= w_) doc_.breaks.pop_back();
            }
            // A line end due before the mark is taken for a block's.
            if (mark_.pending == LINE) line_by_br_ = false;
            pending_ = std::max(pending_, mark_.pending);
            after_mark_ = true;
            return;
        }
        if (closing) return;
        mark_ = Mark{true, kind, 1, w_, pending_, t == Tag::Span, attributes};
    }

    // A span or font taken as the mark, whose style is now read: not raised,
    // it is no mark, and what opens inside it is read as if it stood alone.
    void read_mark_style() {
        mark_.unread_style = false;
        if (!raises_as_mark(mark_.style)) mark_.open = false;
    }

    // Drops everything up to the element's end tag. A head that is never
    // closed ends where the body starts; an unclosed header of any other kind
    // is read as text rather than lose the rest of the document.
    std::size_t skip_element(std::string_view lower_name, std::size_t after_tag) {
        // An element found unclosed once is unclosed at every later start too:
        // remember it, so many unclosed starts cost one search, not one each.
        for (const std::string_view unclosed : unclosed_)
            if (unclosed == lower_name) return after_tag;
        // Likewise an end tag missing once is missing at every later start:
        // a head without one, ended each time by a later body, must not send
        // every head start on a search to the end of the input.
        std::size_t close = std::string_view::npos;
        if (std::find(no_end_tag_.begin(), no_end_tag_.end(), lower_name) == no_end_tag_.end()) {
            close = find_end_tag(in_, after_tag, lower_name);
            if (close == std::string_view::npos) no_end_tag_.push_back(classify_name(lower_name));
        }
        if (close == std::string_view::npos && lower_name == "head") close = find_tag_start(after_tag, "body");
        if (close == std::string_view::npos) {
            unclosed_.push_back(classify_name(lower_name));
            if (lower_name == "script" || lower_name == "style") return in_.size();
            return after_tag;
        }
        if (lower_name == "head" || lower_name == "title") sep(LINE);
        return close;
    }

    std::size_t find_tag_start(std::size_t p, std::string_view lower_name) const {
        const std::size_t n = in_.size();
        while (p < n) {
            const std::size_t lt = in_.find('<', p);
            if (lt == std::string_view::npos) return lt;
            bool same = lt + 1 + lower_name.size() <= n;
            for (std::size_t i = 0; same && i < lower_name.size(); ++i)
                same = ascii_lower(in_[lt + 1 + i]) == lower_name[i];
            if (same) return lt;
            p = lt + 1;
        }
        return std::string_view::npos;
    }

    // Offsets recorded before a pending separator was written may point at
    // that separator: a span starts at its first visible character.
    std::size_t content_start(std::size_t begin) const {
        if (begin < w_ && (dst_[begin] == '\n' || dst_[begin] == '\t' || dst_[begin] == ' ')) ++begin;
        return begin;
    }

    void add_span(std::vector<Span>& spans, std::size_t begin) {
        begin = content_start(begin);
        if (begin < w_) spans.push_back(Span{begin, w_});
    }

    void close_cell(OpenTable& t) {
        if (!t.in_cell) return;
        t.in_cell = false;
        const std::size_t begin = std::min(content_start(t.cell_start), w_);
        std::string& cell = t.row.emplace_back(dst_ + begin, w_ - begin);
        for (char& c : cell)
            if (c == '\n' || c == '\t') c = ' ';
        // Columns still covered by a cell above are passed over.
        for (const RowSpanCarry& c : t.carried)
            if (t.column >= c.begin && t.column < c.end) t.column = c.end;
        const std::uint32_t next = t.column + t.colspan > t.column ? t.column + t.colspan : t.column;
        t.cells.push_back(Cell{Span{begin, w_}, t.column, t.colspan});
        if (t.rowspan > 1 && t.carried.size() < MOST_ROWSPANS) {
            const RowSpanCarry c{t.column, next, t.rowspan};
            t.carried.insert(std::upper_bound(t.carried.begin(), t.carried.end(), c,
                                              [](const RowSpanCarry& a, const RowSpanCarry& b) { return a.begin < b.begin; }),
                             c);
        }
        t.column = next;
        t.colspan = 1;
        t.rowspan = 1;
    }

    void close_row(OpenTable& t) {
        close_cell(t);
        // "</tr><tr>" closes one row, not two.
        const bool was_row = t.in_row || !t.row.empty();
        if (!t.row.empty()) {
            doc_.tables[t.index].rows.push_back(std::move(t.row));
            doc_.tables[t.index].cells.push_back(std::move(t.cells));
            doc_.tables[t.index].row_sources.push_back(t.row_source);
        }
        t.row.clear();
        t.cells.clear();
        t.column = 0;
        // Each row passed uses up one row of every rowspan.
        if (was_row) std::erase_if(t.carried, [](RowSpanCarry& c) { return --c.rows == 0; });
        t.in_row = false;
    }

    void close_table() {
        OpenTable& t = tables_.back();
        close_row(t);
        Table& out = doc_.tables[t.index];
        out.span = Span{std::min(content_start(t.begin), w_), w_};
        tables_.pop_back();
    }

    std::string_view in_;
    Document& doc_;
    char* dst_ = nullptr;
    std::size_t w_ = 0;
    Sep pending_ = NONE;
    // The line end due was made by <br> alone.
    bool line_by_br_ = false;
    bool keep_lines_ = false;
    // The raised element being read, whose text may turn out to be a mark.
    struct Mark {
        bool open = false;
        std::uint8_t kind = 0;    // 1 sup, 2 span, 3 font
        std::uint32_t depth = 0;  // open elements of its kind inside it, itself included
        std::size_t start = 0;    // where its text starts in the output
        Sep pending = NONE;       // the separator due when it opened
        bool unread_style = false;  // a span or font whose style is not read yet
        std::string_view style;     // its attributes, in the input
    };
    Mark mark_;
    bool after_mark_ = false;
    int pre_depth_ = 0;
    bool link_open_ = false;
    std::size_t link_begin_ = 0;
    std::vector<OpenTable> tables_;
    std::vector<std::string_view> unclosed_;  // names from TAG_NAMES, static
    std::vector<std::string_view> no_end_tag_;  // names from TAG_NAMES, static
};

// ---- Contents entries -------------------------------------------------------------

// A page number as a contents page prints it: 1 to 3 digits, a small roman
// numeral, or a lettered page like "A-1".
bool is_page_number(std::string_view tok) {
    if (tok.empty() || tok.size() > 6) return false;
    if (std::all_of(tok.begin(), tok.end(), [](char c) { return is_ascii_digit(c); })) return tok.size() <= 3;
    if (std::all_of(tok.begin(), tok.end(), [](char c) {
            const char l = ascii_lower(c);
            return l == 'i' || l == 'v' || l == 'x';
        }))
        return tok.size() <= 5;
    const std::size_t dash = tok.find('-');
    if (dash == 1 && is_ascii_alpha(tok[0]) && tok.size() > 2)
        return std::all_of(tok.begin() + 2, tok.end(), [](char c) { return is_ascii_digit(c); });
    return false;
}

constexpr std::size_t CONTENTS_LINE_MAX = 160;

// True when `rest` (the text after a heading up to its line end) is what a
// contents line carries after a title: optional more title words, then a
// page number; no sentence, no amounts.
bool ends_in_page_number(std::string_view rest) {
    if (rest.size() > CONTENTS_LINE_MAX) return false;
    if (rest.find('$') != std::string_view::npos || rest.find('%') != std::string_view::npos) return false;
    if (rest.find(". ") != std::string_view::npos && rest.find(". ") + 2 < rest.size()) {
        // Dot leaders (". . . 19") are fine, a sentence is not.
        const std::size_t at = rest.find(". ");
        if (at + 2 < rest.size() && is_ascii_alpha(rest[at + 2])) return false;
    }
    std::size_t end = rest.size();
    while (end > 0 && (rest[end - 1] == ' ' || rest[end - 1] == '\t')) --end;
    std::size_t start = end;
    while (start > 0 && rest[start - 1] != ' ' && rest[start - 1] != '\t' && rest[start - 1] != '.') --start;
    return is_page_number(rest.substr(start, end - start));
}

bool in_link(const Document& doc, std::size_t pos) {
    const auto it = std::upper_bound(doc.links.begin(), doc.links.end(), pos,
                                     [](std::size_t p, const Span& s) { return p < s.begin; });
    if (it == doc.links.begin()) return false;
    const Span& s = *(it - 1);
    return pos >= s.begin && pos < s.end;
}

}  // namespace

std::string_view decode_reference(std::string_view s, std::size_t& consumed, char (&scratch)[4]) {
    consumed = 0;
    if (s.size() < 2 || s[0] != '&') return {};
    if (s[1] == '#') return decode_numeric(s, consumed, scratch);
    return decode_named(s, consumed);
}

namespace {

// Relaxed: a count, read by tests once the parses it counts are done.
std::atomic<std::uint64_t> parsed_pages{0};

}  // namespace

std::uint64_t pages_parsed() { return parsed_pages.load(std::memory_order_relaxed); }

Document parse(std::string_view document) {
    parsed_pages.fetch_add(1, std::memory_order_relaxed);
    Document doc;
    Writer<true>(document, doc).run();
    // Tables take their place in the list when they open, so the list is
    // ordered by where they start; only an empty table nested at the very
    // start of another may stand before the separator its outer one skips.
    for (std::size_t i = 1; i < doc.tables.size(); ++i) {
        Span& s = doc.tables[i].span;
        const std::size_t floor = doc.tables[i - 1].span.begin;
        if (s.begin < floor) {
            s.begin = floor;
            s.end = std::max(s.end, floor);
        }
    }
    doc.lower = ascii_lower(doc.text);
    return doc;
}

std::string visible_text(std::string_view document) {
    parsed_pages.fetch_add(1, std::memory_order_relaxed);
    Document doc;
    Writer<false>(document, doc).run();
    return std::move(doc.text);
}

std::size_t line_end(std::string_view text, std::size_t pos, std::size_t max_bytes) {
    if (pos >= text.size()) return text.size();
    const std::size_t limit = max_bytes >= text.size() - pos ? text.size() : pos + max_bytes;
    const void* nl = std::memchr(text.data() + pos, '\n', limit - pos);
    return nl ? std::size_t(static_cast<const char*>(nl) - text.data()) : limit;
}

std::size_t line_start(std::string_view text, std::size_t pos, std::size_t max_bytes) {
    if (pos > text.size()) pos = text.size();
    const std::size_t floor = max_bytes >= pos ? 0 : pos - max_bytes;
    for (std::size_t p = pos; p > floor; --p)
        if (text[p - 1] == '\n') return p;
    return floor;
}

std::optional<Span> short_line_at(std::string_view text, std::size_t pos, std::size_t max_bytes) {
    // One byte more than allowed each way: a side that runs into its limit
    // makes the line longer than `max_bytes` by itself.
    const std::size_t reach = max_bytes == std::string_view::npos ? max_bytes : max_bytes + 1;
    const Span line{line_start(text, pos, reach), line_end(text, pos, reach)};
    if (line.end - line.begin > max_bytes) return std::nullopt;
    return line;
}

LineBreaks::LineBreaks(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        const void* nl = std::memchr(text.data() + pos, '\n', text.size() - pos);
        if (!nl) break;
        at_.push_back(std::size_t(static_cast<const char*>(nl) - text.data()));
        pos = at_.back() + 1;
    }
}

std::size_t LineBreaks::between(std::size_t from, std::size_t to) const {
    if (to <= from) return 0;
    const auto first = std::lower_bound(at_.begin(), at_.end(), from);
    return std::size_t(std::lower_bound(first, at_.end(), to) - first);
}

bool is_contents_entry(const Document& doc, Span at) {
    const std::string_view text = doc.text;
    if (in_link(doc, at.begin)) return true;
    // Lines are looked at only up to the length a contents line may have, so
    // many headings on one long line cost no more than the line once each.
    const auto short_line_end = [&](std::size_t s) {
        const std::size_t limit = std::min(text.size(), s + CONTENTS_LINE_MAX + 1);
        const std::size_t nl = text.substr(0, limit).find('\n', s);
        return nl == std::string_view::npos ? limit : nl;
    };
    const std::size_t from = std::min(at.end, text.size());
    const std::size_t end = short_line_end(from);
    if (end < text.size() && text[end] != '\n') return false;  // a long line is prose
    if (ends_in_page_number(text.substr(from, end - from))) return true;
    // A run of headings: a line opening with the heading's first word (the
    // next "Item", the next "Proposal") follows within two lines, and what
    // stands between is a short title, no sentence. Entries of one contents
    // list stand in the same table (or in none): a table's header row below
    // a heading ("Beneficial Owner" under "Beneficial Ownership of ...") is
    // no next entry.
    std::size_t word_end = at.begin;
    while (word_end < at.end && is_ascii_alpha(doc.lower[word_end])) ++word_end;
    const std::string_view word = std::string_view(doc.lower).substr(at.begin, word_end - at.begin);
    // A heading whose line runs on into a sentence ("Item 13. Related
    // Transactions. During 2023 we paid ...") is the body's.
    const std::string_view rest = trim(text.substr(from, end - from));
    bool prose = false;
    if (rest.ends_with('.'))
        for (std::size_t dot = rest.find(". "); dot != std::string_view::npos && !prose; dot = rest.find(". ", dot + 1))
            prose = dot + 2 < rest.size() && is_ascii_alpha(rest[dot + 2]);
    if (word.size() >= 3 && !prose) {
        std::size_t q = end;
        for (int i = 0; i < 3 && q < text.size(); ++i) {
            const std::size_t s = q + 1;
            const std::size_t e = short_line_end(s);
            const std::string_view line = std::string_view(doc.lower).substr(s, e - s);
            if (line.starts_with(word) && line.size() > word.size() &&
                (line[word.size()] == ' ' || is_ascii_digit(line[word.size()])) &&
                table_at(doc, s) == table_at(doc, at.begin))
                return true;
            if (i == 2 || (e < text.size() && text[e] != '\n') || line.ends_with('.')) break;
            q = e;
        }
    }
    // A heading followed by a list of links into the document: the next two
    // lines both start with such a link.
    {
        std::size_t q = end;
        int linked = 0;
        for (int i = 0; i < 2 && q < text.size(); ++i) {
            const std::size_t s = q + 1;
            if (s >= text.size() || !in_link(doc, s)) break;
            ++linked;
            q = short_line_end(s);
            if (q < text.size() && text[q] != '\n') break;
        }
        if (linked == 2) return true;
    }
    // A contents list whose entries carry their page numbers: the next two
    // lines both short and ending in page numbers.
    std::size_t p = end;
    int entries = 0;
    for (int i = 0; i < 2 && p < text.size(); ++i) {
        const std::size_t s = p + 1;
        const std::size_t e = short_line_end(s);
        if (e < text.size() && text[e] != '\n') break;
        if (!ends_in_page_number(text.substr(s, e - s))) break;
        ++entries;
        p = e;
    }
    return entries == 2;
}

std::optional<Span> find_heading(const Document& doc, std::span<const std::string_view> needles,
                                 std::size_t from) {
    return HeadingScan(doc, needles, from).next();
}

HeadingScan::HeadingScan(const Document& doc, std::span<const std::string_view> needles, std::size_t from)
    : doc_(&doc), needles_(needles), next_(needles.size(), 0), pos_(from) {}

std::optional<Span> HeadingScan::next() {
    const std::string_view lower = doc_->lower;
    // The next match of each needle is kept until the scan passes it, so a
    // heading met often does not make the others rescan the text.
    while (pos_ < lower.size()) {
        std::size_t best = std::string_view::npos;
        std::size_t best_len = 0;
        for (std::size_t i = 0; i < needles_.size(); ++i) {
            if (needles_[i].empty()) continue;
            if (first_ || (next_[i] != std::string_view::npos && next_[i] < pos_))
                next_[i] = text::find_bytes(lower, needles_[i], pos_);
            if (next_[i] < best) {
                best = next_[i];
                best_len = needles_[i].size();
            }
        }
        first_ = false;
        if (best == std::string_view::npos) {
            pos_ = lower.size();
            return std::nullopt;
        }
        const Span span{best, best + best_len};
        if (!is_contents_entry(*doc_, span)) {
            pos_ = span.end;
            return span;
        }
        pos_ = best + 1;
    }
    return std::nullopt;
}

std::string_view window(std::string_view text, std::size_t pos, std::size_t max_chars) {
    pos = floor_char_boundary(text, std::min(pos, text.size()));
    const std::size_t end = advance_chars(text, pos, max_chars);
    return text.substr(pos, end - pos);
}

const Table* table_after(const Document& doc, std::size_t pos) {
    const auto it = std::lower_bound(doc.tables.begin(), doc.tables.end(), pos,
                                     [](const Table& t, std::size_t p) { return t.span.begin < p; });
    return it == doc.tables.end() ? nullptr : &*it;
}

const Table* table_at(const Document& doc, std::size_t pos) {
    // Tables nest, so a table holding `pos` holds the last one started before
    // it or is that one: walk up from there.
    const auto it = std::upper_bound(doc.tables.begin(), doc.tables.end(), pos,
                                     [](std::size_t p, const Table& t) { return p < t.span.begin; });
    if (it == doc.tables.begin()) return nullptr;
    std::size_t i = std::size_t(it - doc.tables.begin()) - 1;
    for (;;) {
        const Table& t = doc.tables[i];
        if (pos >= t.span.begin && pos < t.span.end) return &t;
        if (t.parent >= doc.tables.size()) return nullptr;
        i = t.parent;
    }
}

Row non_empty(const Row& row) {
    Row out;
    for (const std::string& cell : row)
        if (!cell.empty()) out.push_back(cell);
    return out;
}

Row::const_iterator first_filled(const Row& row) {
    return std::find_if(row.begin(), row.end(), [](const std::string& c) { return !text::trim(c).empty(); });
}

}  // namespace text::html
