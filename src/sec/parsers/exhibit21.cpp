// Exhibit 21 subsidiary lists: the attachment becomes lines (block tags end a
// line), boilerplate and bare jurisdiction lines are dropped, and each remaining
// line splits into a subsidiary name and the jurisdiction written beside it.
#include "sec/parsers/exhibit21.hpp"

#include "text/unicode.hpp"

#include <algorithm>
#include <unordered_set>

namespace sec::parsers::exhibit21 {

namespace {

// Longest prefix of a tag kept for naming it; every line-break tag is far shorter.
constexpr std::size_t TAG_NAME_BUFFER = 10;

// The separator a '>' writes: a line feed for the line-break tags, else a blank.
// The buffer holds the lower-cased start of the most recent tag.
char separator_of(std::string_view buffer) {
    std::size_t pos = buffer.find_first_not_of('/');
    if (pos == std::string_view::npos) return ' ';
    const std::size_t start = pos;
    while (pos < buffer.size()) {
        if (buffer[pos] == '/') break;
        const text::CodePoint cp = text::decode_at(buffer, pos);
        if (text::is_white_space(cp.value)) break;
        pos += cp.length;
    }
    const std::string_view name = buffer.substr(start, pos - start);
    for (std::string_view tag : LINE_BREAK_TAGS)
        if (name == tag) return '\n';
    return ' ';
}

// Tags out, a blank or line feed per '>'. The tag buffer is not cleared at '>',
// so a stray '>' in running text repeats the separator of the last tag.
std::string strip_tags(std::string_view in) {
    std::string out;
    out.reserve(in.size());
    std::string buffer;
    bool in_tag = false;
    std::size_t pos = 0;
    while (pos < in.size()) {
        const char c = in[pos];
        if (c == '<') {
            in_tag = true;
            buffer.clear();
            ++pos;
        } else if (c == '>') {
            in_tag = false;
            out.push_back(separator_of(buffer));
            ++pos;
        } else if (in_tag) {
            if (buffer.size() < TAG_NAME_BUFFER) buffer.push_back(text::ascii_lower(c));
            ++pos;
        } else {
            // Copy the run up to the next tag character in one piece.
            const std::size_t next = in.find_first_of("<>", pos);
            const std::size_t end = next == std::string_view::npos ? in.size() : next;
            out.append(in.substr(pos, end - pos));
            pos = end;
        }
    }
    return out;
}

struct Reference {
    std::string_view entity;
    char replacement;
};

// Tried in this order at each '&'. No entity contains a second '&', so matches
// never overlap and one left-to-right pass equals one replace-all per entity;
// "&amp;nbsp;" therefore ends as "&nbsp;".
constexpr std::array<Reference, 5> REFERENCES = {{
    {"&nbsp;", ' '},
    {"&#160;", ' '},
    {"&#xa0;", ' '},
    {"&#xA0;", ' '},
    {"&amp;", '&'},
}};

std::string decode_references(std::string_view in) {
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
        pos = amp;
        bool matched = false;
        for (const Reference& r : REFERENCES) {
            if (in.substr(pos).starts_with(r.entity)) {
                out.push_back(r.replacement);
                pos += r.entity.size();
                matched = true;
                break;
            }
        }
        if (!matched) {
            out.push_back('&');
            ++pos;
        }
    }
    return out;
}

bool is_word_char(char c) { return text::is_ascii_alpha(c) || text::is_ascii_digit(c); }

// "as of" would otherwise fire inside names that merely spell it across two
// words ("Atlas Offshore"); as a phrase it must stand as words of its own.
bool contains_as_of_phrase(std::string_view lower) {
    constexpr std::string_view phrase = "as of";
    for (std::size_t at = lower.find(phrase); at != std::string_view::npos; at = lower.find(phrase, at + 1)) {
        const bool starts_word = at == 0 || !is_word_char(lower[at - 1]);
        const std::size_t end = at + phrase.size();
        const bool ends_word = end == lower.size() || !is_word_char(lower[end]);
        if (starts_word && ends_word) return true;
    }
    return false;
}

bool has_skip_phrase(std::string_view line) {
    const std::string lower = text::ascii_lower(line);
    for (std::string_view phrase : EXHIBIT21_SKIP_PHRASES) {
        if (phrase == "as of") {
            if (contains_as_of_phrase(lower)) return true;
        } else if (lower.find(phrase) != std::string::npos) {
            return true;
        }
    }
    return false;
}

bool is_bare_jurisdiction(std::string_view line) {
    std::string_view s = line;
    while (!s.empty() && s.back() == '.') s.remove_suffix(1);
    s = text::trim(s);
    for (std::string_view j : JURISDICTIONS)
        if (text::ascii_iequals(s, j)) return true;
    return false;
}

bool keeps_line(std::string_view line) {
    if (line.size() < 3 || line.size() > 300) return false;
    std::size_t letters = 0;
    bool upper = false;
    for (char c : line) {
        if (text::is_ascii_alpha(c)) ++letters;
        if (text::is_ascii_upper(c)) upper = true;
    }
    if (letters < 3 || !upper) return false;
    if (has_skip_phrase(line)) return false;
    return !is_bare_jurisdiction(line);
}

bool is_entity_suffix(std::string_view remainder) {
    std::string key;
    for (char c : remainder)
        if (is_word_char(c)) key.push_back(text::ascii_upper(c));
    for (std::string_view suffix : ENTITY_SUFFIXES)
        if (key == suffix) return true;
    return false;
}

SubsidiaryEntry split_line(std::string_view line) {
    if (const std::size_t tab = line.find('\t'); tab != std::string_view::npos)
        return {std::string(text::trim(line.substr(0, tab))), std::string(text::trim(line.substr(tab + 1)))};

    // The last run of two or more blanks: earlier double blanks stay in the name.
    std::size_t split = std::string_view::npos;
    for (std::size_t pos = line.find("  "); pos != std::string_view::npos; pos = line.find("  ", pos)) {
        std::size_t end = pos;
        while (end < line.size() && line[end] == ' ') ++end;
        split = end;
        pos = end;
    }
    if (split != std::string_view::npos)
        return {std::string(text::trim(line.substr(0, split))), std::string(text::trim(line.substr(split)))};

    if (const std::size_t comma = line.find(','); comma != std::string_view::npos) {
        const std::string_view remainder = text::trim(line.substr(comma + 1));
        if (remainder.empty() || is_entity_suffix(remainder)) return {std::string(line), {}};
        return {std::string(text::trim(line.substr(0, comma))), std::string(remainder)};
    }
    return {std::string(line), {}};
}

}  // namespace

std::vector<SubsidiaryEntry> parse_subsidiaries(std::string_view document) {
    const std::string plain = decode_references(strip_tags(document));
    std::vector<SubsidiaryEntry> entries;
    std::unordered_set<std::string> seen;

    std::size_t start = 0;
    while (start <= plain.size()) {
        std::size_t lf = plain.find('\n', start);
        if (lf == std::string::npos) lf = plain.size();
        std::string_view line(plain.data() + start, lf - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        start = lf + 1;

        line = text::trim(line);
        if (!keeps_line(line)) continue;
        SubsidiaryEntry entry = split_line(line);
        if (entry.name.empty()) continue;
        if (!seen.insert(text::to_upper(entry.name)).second) continue;
        entries.push_back(std::move(entry));
    }

    std::sort(entries.begin(), entries.end(), [](const SubsidiaryEntry& a, const SubsidiaryEntry& b) {
        if (a.name != b.name) return a.name < b.name;
        return a.jurisdiction < b.jurisdiction;
    });
    return entries;
}

}  // namespace sec::parsers::exhibit21
