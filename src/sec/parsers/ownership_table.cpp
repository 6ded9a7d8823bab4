// Beneficial-ownership table reader: converts the document into lines, finds the
// table heading and reads each following line as "name ... shares ... percent".
#include "sec/parsers/ownership_table.hpp"

#include "core/format.hpp"
#include "text/unicode.hpp"

#include <algorithm>
#include <charconv>
#include <limits>
#include <unordered_set>

namespace sec::parsers::ownership_table {

namespace {

struct TagPrefix {
    std::string_view prefix;  // what follows '<', exact case
    std::string_view left_behind;
};

// Tried in order; the first prefix that matches decides what the closed tag writes.
constexpr std::array TAG_PREFIXES = {
    TagPrefix{"/tr", "\n"},  TagPrefix{"/TR", "\n"},  TagPrefix{"/p", "\n"},   TagPrefix{"/P", "\n"},
    TagPrefix{"br", "\n"},   TagPrefix{"BR", "\n"},   TagPrefix{"/div", "\n"}, TagPrefix{"/DIV", "\n"},
    TagPrefix{"/h1", "\n"},  TagPrefix{"/h2", "\n"},  TagPrefix{"/h3", "\n"},
    TagPrefix{"hr", "\n<<PAGE>>\n"}, TagPrefix{"HR", "\n<<PAGE>>\n"},
};

struct Entity {
    std::string_view pattern;
    char replacement;
};

constexpr std::array ENTITIES = {
    Entity{"&amp;", '&'}, Entity{"&nbsp;", ' '}, Entity{"&#160;", ' '}, Entity{"&quot;", '"'}, Entity{"&apos;", '\''},
};

std::string_view left_behind_by(std::string_view after_lt) {
    for (const TagPrefix& t : TAG_PREFIXES)
        if (after_lt.starts_with(t.prefix)) return t.left_behind;
    return " ";
}

template <std::size_t N>
bool contains_any(std::string_view haystack, const std::array<std::string_view, N>& needles) {
    return std::any_of(needles.begin(), needles.end(),
                       [&](std::string_view n) { return haystack.find(n) != std::string_view::npos; });
}

// Result of cleaning one token for number reading.
struct Cleaned {
    bool numeric = false;  // only digits, periods and the dropped marks
    bool has_percent = false;
    std::string digits;    // the ASCII digits and periods kept, in order
};

Cleaned clean_token(std::string_view token) {
    Cleaned c;
    c.numeric = true;
    for (std::size_t pos = 0; pos < token.size();) {
        const text::CodePoint cp = text::decode_at(token, pos);
        pos += cp.length;
        const char32_t v = cp.value;
        if ((v >= '0' && v <= '9') || v == '.') {
            c.digits.push_back(char(v));
        } else if (v == '%') {
            c.has_percent = true;
        } else if (v == '$' || v == '(' || v == ')' || v == '*' || v == ',' || v == 0x2020 || v == 0x2021) {
            // dropped: currency, footnote and dagger marks
        } else {
            c.numeric = false;
            return c;
        }
    }
    return c;
}

std::optional<double> parse_decimal(std::string_view s) {
    double v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::fixed);
    if (r.ec != std::errc{} || r.ptr != s.data() + s.size()) return std::nullopt;
    return v;
}

std::optional<std::uint64_t> parse_count(std::string_view s) {
    std::uint64_t v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc{} || r.ptr != s.data() + s.size()) return std::nullopt;
    return v;
}

// Steps through the converted text line by line: a line feed ends a line, a
// carriage return right before it is dropped, and a final line feed opens no
// empty line.
struct LineCursor {
    std::string_view text;
    std::size_t pos = 0;

    std::optional<std::string_view> next() {
        if (pos >= text.size()) return std::nullopt;
        const std::size_t nl = text.find('\n', pos);
        if (nl == std::string_view::npos) {
            const std::string_view line = text.substr(pos);
            pos = text.size();
            return line;
        }
        std::size_t end = nl;
        if (end > pos && text[end - 1] == '\r') --end;
        const std::string_view line = text.substr(pos, end - pos);
        pos = nl + 1;
        return line;
    }
};

std::size_t ascii_digit_count(std::string_view s) {
    return std::size_t(std::count_if(s.begin(), s.end(), [](char c) { return text::is_ascii_digit(c); }));
}

// Reads one trimmed table line; nothing when it holds no acceptable holder row.
std::optional<BeneficialOwnerRow> read_row(std::string_view line) {
    const std::vector<std::string_view> tokens = text::split_white_space(line);
    if (tokens.size() < 2) return std::nullopt;

    std::optional<double> percent;
    std::optional<std::size_t> count_at;
    std::uint64_t shares = 0;
    for (std::size_t i = tokens.size(); i-- > 0;) {
        const Cleaned c = clean_token(tokens[i]);
        if (!c.numeric || c.digits.empty()) continue;
        if (!percent && c.has_percent) {
            percent = parse_decimal(c.digits);
            continue;
        }
        const std::optional<std::uint64_t> n = parse_count(c.digits);
        if (n && *n >= SMALLEST_SHARE_COUNT) {
            shares = *n;
            count_at = i;
            break;
        }
    }
    if (!count_at) return std::nullopt;

    std::string name;
    for (std::size_t i = 0; i < *count_at; ++i) {
        if (i > 0) name.push_back(' ');
        name.append(tokens[i]);
    }
    // Tokens hold no white space, so the joined name needs no trimming.
    if (name.size() < SHORTEST_NAME) return std::nullopt;
    const bool has_lower = std::any_of(name.begin(), name.end(), [](char ch) { return ch >= 'a' && ch <= 'z'; });
    if (!has_lower && *count_at < FEWEST_WORDS_OF_CAPITALS_NAME) return std::nullopt;
    if (is_boilerplate_row(name)) return std::nullopt;

    BeneficialOwnerRow row;
    row.holder_kind = classify_holder(name);
    row.holder_name = std::move(name);
    row.shares = shares;
    row.percent_of_class = percent;
    return row;
}

}  // namespace

std::string html_to_lines(std::string_view in) {
    std::string out;
    out.reserve(in.size());
    const std::size_t n = in.size();
    std::size_t pos = 0;
    // '<', '>' and '&' never occur inside a multi-byte character, so a byte walk
    // sees the same markup a walk by character would.
    while (pos < n) {
        const char c = in[pos];
        if (c == '<') {
            const std::string_view leave = left_behind_by(in.substr(pos + 1));
            const std::size_t gt = in.find('>', pos + 1);
            if (gt == std::string_view::npos) break;  // a tag open at the end leaves nothing
            out.append(leave);
            pos = gt + 1;
        } else if (c == '&') {
            const std::string_view rest = in.substr(pos);
            const auto e = std::find_if(ENTITIES.begin(), ENTITIES.end(),
                                        [&](const Entity& ent) { return rest.starts_with(ent.pattern); });
            if (e != ENTITIES.end()) {
                out.push_back(e->replacement);
                pos += e->pattern.size();
            } else {
                out.push_back('&');
                ++pos;
            }
        } else {
            std::size_t end = pos + 1;
            while (end < n && in[end] != '<' && in[end] != '&') ++end;
            out.append(in.substr(pos, end - pos));
            pos = end;
        }
    }
    return out;
}

HolderKind classify_holder(std::string_view name) {
    if (contains_any(text::ascii_lower(name), GROUP_PHRASES)) return HOLDER_GROUP_TOTAL;
    if (contains_any(name, ENTITY_WORDS)) return HOLDER_5PCT;
    return HOLDER_DIRECTOR_OFFICER;
}

bool is_boilerplate_row(std::string_view name) {
    if (name.size() > LONGEST_NAME) return true;
    if (contains_any(text::ascii_lower(name), BOILERPLATE_PHRASES)) return true;
    // An address line such as "Springfield, PA": the text after the last comma is a state code.
    if (const std::size_t comma = name.rfind(','); comma != std::string_view::npos) {
        const std::string_view tail = text::trim(name.substr(comma + 1));
        if (tail.size() == 2 && text::is_ascii_upper(tail[0]) && text::is_ascii_upper(tail[1])) return true;
    }
    return false;
}

std::vector<BeneficialOwnerRow> parse_ownership_table(std::string_view document) {
    std::vector<BeneficialOwnerRow> rows;
    const std::string converted = html_to_lines(document);
    const std::string lower_copy = text::ascii_lower(converted);
    const std::string_view lower = lower_copy;

    // The first line holding any heading is the line of the earliest heading match.
    std::size_t heading_at = std::string_view::npos;
    for (std::string_view h : TABLE_HEADINGS) heading_at = std::min(heading_at, lower.find(h));
    if (heading_at == std::string_view::npos) return rows;

    const std::string_view text_view = converted;
    const std::size_t before_nl = text_view.rfind('\n', heading_at);
    const std::size_t heading_line_start = before_nl == std::string_view::npos ? 0 : before_nl + 1;

    // Lines above the heading that hold a page marker, each counted once.
    std::uint64_t page = 1;
    for (std::size_t at = text_view.find(PAGE_MARKER); at < heading_line_start;) {
        ++page;
        const std::size_t nl = text_view.find('\n', at);
        if (nl == std::string_view::npos || nl >= heading_line_start) break;
        at = text_view.find(PAGE_MARKER, nl + 1);
    }

    const std::size_t heading_nl = text_view.find('\n', heading_at);
    if (heading_nl == std::string_view::npos) return rows;
    LineCursor cursor{text_view, heading_nl + 1};

    std::unordered_set<std::string> seen;
    for (std::size_t i = 0; i < LINES_AFTER_HEADING; ++i) {
        const std::optional<std::string_view> next = cursor.next();
        if (!next) break;
        const std::string_view line = text::trim(*next);
        if (line.empty()) continue;
        // The trimmed line's offsets are the same in the lowercased copy.
        const auto offset = std::size_t(line.data() - text_view.data());
        const std::string_view line_lower = lower.substr(offset, line.size());
        if (line.size() <= LONGEST_TABLE_END_LINE && ascii_digit_count(line) < DIGITS_THAT_KEEP_TABLE_OPEN &&
            contains_any(line_lower, TABLE_END_PHRASES))
            break;
        if (line.find(PAGE_MARKER) != std::string_view::npos) {
            if (page < std::numeric_limits<std::uint64_t>::max()) ++page;
            continue;
        }
        std::optional<BeneficialOwnerRow> row = read_row(line);
        if (!row) continue;
        if (!seen.insert(core::format("{}|{}", row->holder_name, *row->shares)).second) continue;
        row->page = page;
        row->line_offset = i + 1;
        rows.push_back(std::move(*row));
    }
    return rows;
}

}  // namespace sec::parsers::ownership_table
