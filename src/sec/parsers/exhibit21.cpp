// Exhibit 21 subsidiary lists: the attachment becomes lines (block tags end a
// line), boilerplate and bare jurisdiction lines are dropped, and each remaining
// line splits into a subsidiary name and the jurisdiction written beside it.
#include "sec/parsers/exhibit21.hpp"

#include "text/unicode.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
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

// Appends a run of text that stands outside any tag, references decoded.
void append_decoded(std::string& out, std::string_view run) {
    std::size_t pos = 0;
    while (pos < run.size()) {
        const std::size_t amp = run.find('&', pos);
        if (amp == std::string_view::npos) {
            out.append(run.substr(pos));
            return;
        }
        out.append(run.substr(pos, amp - pos));
        pos = amp;
        bool matched = false;
        for (const Reference& r : REFERENCES) {
            if (run.substr(pos).starts_with(r.entity)) {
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
}

// Tags out, a blank or line feed per '>', references decoded. Every tag leaves a
// separator, so a reference never spans a tag and decoding each run of text
// between tags equals decoding the whole stripped text afterwards. The tag
// buffer is not cleared at '>', so a stray '>' in running text repeats the
// separator of the last tag.
std::string strip_tags(std::string_view in) {
    std::string out;
    out.reserve(in.size());
    std::string buffer;
    std::size_t pos = 0;
    while (pos < in.size()) {
        const char c = in[pos];
        if (c == '<') {
            // The tag runs to the next '>'; a '<' inside it starts a new one.
            buffer.clear();
            for (++pos; pos < in.size() && in[pos] != '>'; ++pos) {
                if (in[pos] == '<') buffer.clear();
                else if (buffer.size() < TAG_NAME_BUFFER) buffer.push_back(text::ascii_lower(in[pos]));
            }
        } else if (c == '>') {
            out.push_back(separator_of(buffer));
            ++pos;
        } else {
            const std::size_t next = in.find_first_of("<>", pos);
            const std::size_t end = next == std::string_view::npos ? in.size() : next;
            append_decoded(out, in.substr(pos, end - pos));
            pos = end;
        }
    }
    return out;
}

bool is_word_char(char c) { return text::is_ascii_alpha(c) || text::is_ascii_digit(c); }

// For each byte, the skip phrases that begin with it (bit i for row i), so a
// line is scanned once instead of once per phrase.
constexpr std::array<std::uint16_t, 256> SKIP_PHRASE_STARTS = [] {
    std::array<std::uint16_t, 256> starts{};
    for (std::size_t i = 0; i < EXHIBIT21_SKIP_PHRASES.size(); ++i)
        starts[static_cast<unsigned char>(EXHIBIT21_SKIP_PHRASES[i][0])] |= std::uint16_t(1u << i);
    return starts;
}();

// "as of" would otherwise fire inside names that merely spell it across two
// words ("Atlas Offshore"); as a phrase it must stand as words of its own.
bool as_of_stands_alone(std::string_view lower, std::size_t at) {
    const std::size_t end = at + 5;
    const bool starts_word = at == 0 || !is_word_char(lower[at - 1]);
    const bool ends_word = end == lower.size() || !is_word_char(lower[end]);
    return starts_word && ends_word;
}

bool has_skip_phrase(std::string_view lower) {
    for (std::size_t at = 0; at < lower.size(); ++at) {
        for (unsigned rows = SKIP_PHRASE_STARTS[static_cast<unsigned char>(lower[at])]; rows != 0; rows &= rows - 1) {
            const std::string_view phrase = EXHIBIT21_SKIP_PHRASES[std::countr_zero(rows)];
            if (!lower.substr(at).starts_with(phrase)) continue;
            if (phrase != "as of" || as_of_stands_alone(lower, at)) return true;
        }
    }
    return false;
}

// The jurisdictions lower-cased and sorted, for a binary search per line.
const std::vector<std::string>& folded_jurisdictions() {
    static const std::vector<std::string> folded = [] {
        std::vector<std::string> out;
        for (std::string_view j : JURISDICTIONS) out.push_back(text::ascii_lower(j));
        std::sort(out.begin(), out.end());
        return out;
    }();
    return folded;
}

// `lower` is the line's ASCII lower-case copy (same offsets as the line).
bool is_bare_jurisdiction(std::string_view lower) {
    std::string_view s = lower;
    while (!s.empty() && s.back() == '.') s.remove_suffix(1);
    s = text::trim(s);
    const auto& folded = folded_jurisdictions();
    return std::binary_search(folded.begin(), folded.end(), s, std::less<>{});
}

// `lower` is scratch space for the line's ASCII lower-case copy, reused across
// lines so that testing a line allocates nothing.
bool keeps_line(std::string_view line, std::string& lower) {
    if (line.size() < 3 || line.size() > 300) return false;
    std::size_t letters = 0;
    bool upper = false;
    for (char c : line) {
        if (text::is_ascii_alpha(c)) ++letters;
        if (text::is_ascii_upper(c)) upper = true;
    }
    if (letters < 3 || !upper) return false;
    lower.assign(line);
    for (char& c : lower) c = text::ascii_lower(c);
    if (has_skip_phrase(lower)) return false;
    return !is_bare_jurisdiction(lower);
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

// The upper-case forms of the names kept so far. The forms live end to end in
// one buffer and the set holds their indexes, so a long list costs no
// allocation per name beyond the set's own node.
class SeenNames {
public:
    SeenNames() = default;
    SeenNames(const SeenNames&) = delete;  // the set's functors point at this object
    SeenNames& operator=(const SeenNames&) = delete;

    // True when the name's upper-case form is new (and now remembered).
    bool insert(std::string_view name) {
        const std::size_t begin = forms_.size();
        if (std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
            for (char c : name) forms_.push_back(text::ascii_upper(c));
        } else {
            forms_.append(text::to_upper(name));
        }
        spans_.push_back({begin, forms_.size() - begin});
        if (set_.insert(spans_.size() - 1).second) return true;
        spans_.pop_back();
        forms_.resize(begin);
        return false;
    }

private:
    struct Span {
        std::size_t begin, length;
    };
    std::string_view form(std::size_t i) const { return std::string_view(forms_).substr(spans_[i].begin, spans_[i].length); }

    struct Hash {
        const SeenNames* self;
        std::size_t operator()(std::size_t i) const { return std::hash<std::string_view>{}(self->form(i)); }
    };
    struct Equal {
        const SeenNames* self;
        bool operator()(std::size_t a, std::size_t b) const { return self->form(a) == self->form(b); }
    };

    std::string forms_;
    std::vector<Span> spans_;
    std::unordered_set<std::size_t, Hash, Equal> set_{0, Hash{this}, Equal{this}};
};

}  // namespace

std::vector<SubsidiaryEntry> parse_subsidiaries(std::string_view document) {
    const std::string plain = strip_tags(document);
    std::vector<SubsidiaryEntry> entries;
    SeenNames seen;
    std::string lower;

    std::size_t start = 0;
    while (start <= plain.size()) {
        std::size_t lf = plain.find('\n', start);
        if (lf == std::string::npos) lf = plain.size();
        std::string_view line(plain.data() + start, lf - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        start = lf + 1;

        line = text::trim(line);
        if (!keeps_line(line, lower)) continue;
        SubsidiaryEntry entry = split_line(line);
        if (entry.name.empty()) continue;
        if (!seen.insert(entry.name)) continue;
        entries.push_back(std::move(entry));
    }

    std::sort(entries.begin(), entries.end(), [](const SubsidiaryEntry& a, const SubsidiaryEntry& b) {
        if (a.name != b.name) return a.name < b.name;
        return a.jurisdiction < b.jurisdiction;
    });
    return entries;
}

}  // namespace sec::parsers::exhibit21
