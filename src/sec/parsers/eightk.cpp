// The items a Form 8-K declares ("Item 5.02 Departure of Directors ..."): one
// record per distinct item code, with the title written after it.
#include "sec/parsers/eightk.hpp"

#include "text/unicode.hpp"

#include <algorithm>
#include <array>
#include <unordered_set>

namespace sec::parsers::eightk {

namespace {

// Replaced by one blank after the markup is gone, in this order. This parser
// keeps its own short list: "&amp;" and the rest stay as written.
constexpr std::array<std::string_view, 4> BLANK_ENTITIES = {"&nbsp;", "&#160;", "&#xa0;", "&#xA0;"};

// The heading word with one plain blank, matched in an ASCII upper-cased copy:
// many filers set their headings in capitals ("ITEM 2.02."), and an 8-K whose
// items go unread also loses its officer changes, which are read only when
// items were found.
constexpr std::string_view ITEM_SEPARATOR = "ITEM ";

// The length of a code such as "5.02"; the title is looked for after it.
constexpr std::size_t CODE_BYTES = 4;

// Tags that end a line of the rendered page. Such a tag leaves a line feed, so
// a heading's title ends with its block ("Financial Condition</div><div>On
// November 22" would otherwise read as one title).
constexpr std::array<std::string_view, 14> LINE_TAGS = {
    "br", "p", "div", "tr", "td", "th", "li", "table", "h1", "h2", "h3", "h4", "h5", "h6",
};

bool is_line_tag(std::string_view tag) {
    std::size_t pos = 0;
    while (pos < tag.size() && tag[pos] == '/') ++pos;
    std::size_t end = pos;
    while (end < tag.size() && (text::is_ascii_alpha(tag[end]) || text::is_ascii_digit(tag[end]))) ++end;
    const std::string name = text::ascii_lower(tag.substr(pos, end - pos));
    return std::find(LINE_TAGS.begin(), LINE_TAGS.end(), name) != LINE_TAGS.end();
}

// Unlike the shared conversion, any other tag leaves nothing behind:
// "Item<b>5.02" reads "Item5.02", which is no heading, and '>' is dropped too.
std::string strip_markup(std::string_view in) {
    std::string out;
    out.reserve(in.size());
    std::size_t pos = 0;
    while (pos < in.size()) {
        std::size_t end = pos;
        while (end < in.size() && in[end] != '<' && in[end] != '>') ++end;
        out.append(in.substr(pos, end - pos));
        if (end < in.size() && in[end] == '<') {
            // Everything up to the next '>' is markup, a further '<' included.
            const std::size_t gt = in.find('>', end + 1);
            if (gt == std::string_view::npos) break;
            if (is_line_tag(in.substr(end + 1, gt - end - 1))) out.push_back('\n');
            pos = gt + 1;
        } else {
            pos = end + 1;
        }
    }
    return out;
}

// The four entities start with '&' and hold no other '&', so their matches never
// overlap and one pass gives what four replace-all passes in order would.
std::string blank_entities(std::string_view in) {
    std::string out;
    out.reserve(in.size());
    std::size_t pos = 0;
    while (pos < in.size()) {
        const std::size_t amp = in.find('&', pos);
        if (amp == std::string_view::npos) {
            out.append(in.substr(pos));
            break;
        }
        out.append(in.substr(pos, amp - pos));
        const std::string_view rest = in.substr(amp);
        const auto hit = std::find_if(BLANK_ENTITIES.begin(), BLANK_ENTITIES.end(),
                                      [&](std::string_view e) { return rest.starts_with(e); });
        if (hit != BLANK_ENTITIES.end()) {
            out.push_back(' ');
            pos = amp + hit->size();
        } else {
            out.push_back('&');
            pos = amp + 1;
        }
    }
    return out;
}

// Bytes of a break character (always well-formed: '.' or White_Space).
std::size_t utf8_length(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

bool is_break(char32_t c) { return c == U'.' || text::is_white_space(c); }

// The code of a piece ("5.02"), or nothing when the piece does not start with
// one digit, a white-space character or '.', and exactly two digits.
std::optional<std::string> read_code(std::string_view piece) {
    WordBreakCursor cursor{piece};
    const std::optional<char32_t> brk = skip_to_word_break(cursor);
    if (!brk) return std::nullopt;
    // The cursor stands just past the break; the major part before it must be
    // one ASCII digit.
    const std::size_t major_end = cursor.pos - utf8_length(*brk);
    if (major_end != 1 || !text::is_ascii_digit(piece[0])) return std::nullopt;
    std::size_t digits = 0;
    while (cursor.pos + digits < piece.size() && text::is_ascii_digit(piece[cursor.pos + digits])) ++digits;
    if (digits != 2) return std::nullopt;
    std::string code;
    code.push_back(piece[0]);
    code.push_back('.');
    code.append(piece.substr(cursor.pos, 2));
    return code;
}

// The title after the code: from the first capital letter (after white space and
// periods) to the first '.' or line feed, trimmed; nothing when another
// character comes first.
std::optional<std::string_view> read_title(std::string_view piece) {
    std::string_view rest = piece.substr(std::min(CODE_BYTES, piece.size()));
    std::size_t pos = 0;
    while (pos < rest.size()) {
        if (rest[pos] == '.') { ++pos; continue; }
        const std::size_t w = text::white_space_length_at(rest, pos);
        if (w == 0) break;
        pos += w;
    }
    if (pos >= rest.size() || !text::is_ascii_upper(rest[pos])) return std::nullopt;
    rest = rest.substr(pos);
    const std::size_t end = rest.find_first_of(".\n");
    return text::trim(rest.substr(0, end));
}

}  // namespace

std::optional<char32_t> skip_to_word_break(WordBreakCursor& cursor) {
    const std::string_view s = cursor.text;
    if (!cursor.past_break) {
        cursor.past_break = true;
        while (cursor.pos < s.size()) {
            const text::CodePoint cp = text::decode_at(s, cursor.pos);
            cursor.pos += cp.length;
            if (is_break(cp.value)) return cp.value;
        }
        return std::nullopt;
    }
    if (cursor.pos >= s.size()) return std::nullopt;
    const text::CodePoint cp = text::decode_at(s, cursor.pos);
    cursor.pos += cp.length;
    return cp.value;
}

std::vector<CorporateEvent> parse_items(std::string_view document) {
    const std::string plain = blank_entities(strip_markup(document));
    const std::string_view doc = plain;
    const std::string upper = text::ascii_upper(plain);  // shares every offset with `doc`

    std::vector<CorporateEvent> events;
    std::unordered_set<std::string> seen;
    std::size_t start = 0;
    while (start <= doc.size()) {
        const std::size_t sep = std::string_view(upper).find(ITEM_SEPARATOR, start);
        const std::size_t end = sep == std::string_view::npos ? doc.size() : sep;
        const std::string_view piece = doc.substr(start, end - start);
        start = end + ITEM_SEPARATOR.size();

        if (piece.empty()) continue;
        std::optional<std::string> code = read_code(piece);
        if (!code) continue;
        // A heading without a capitalised title does not use up its code.
        const std::optional<std::string_view> title = read_title(piece);
        if (!title) continue;
        if (!seen.insert(*code).second) continue;
        events.push_back({std::move(*code), std::string(*title)});
    }
    std::sort(events.begin(), events.end(), [](const CorporateEvent& a, const CorporateEvent& b) {
        return a.item_code != b.item_code ? a.item_code < b.item_code : a.description < b.description;
    });
    return events;
}

}  // namespace sec::parsers::eightk
