#include "text/units.hpp"

#include "text/dates.hpp"
#include "text/unicode.hpp"
#include "text/utf8.hpp"

#include <algorithm>
#include <array>

namespace text::units {

namespace {

constexpr std::size_t NPOS = std::string_view::npos;

// Words whose period ends no sentence, compared without regard to case.
constexpr std::array<std::string_view, 23> ABBREVIATIONS = {
    "mr", "ms", "mrs", "dr", "jr", "sr", "messrs", "hon", "prof", "st",   "no",  "nos",
    "inc", "co", "corp", "ltd", "bros", "vs", "approx", "gen", "sec", "esq", "plc",
};

bool is_blank(char c) { return c == ' ' || c == '\n' || c == '\t'; }

// Closing quotes that may stand between a sentence's mark and the blank after it.
std::size_t closing_quote_length(std::string_view text, std::size_t at) {
    if (at < text.size() && (text[at] == '"' || text[at] == '\'' || text[at] == ')')) return 1;
    if (text.substr(at, 3) == "\xE2\x80\x9D" || text.substr(at, 3) == "\xE2\x80\x99") return 3;
    return 0;
}

// Whether the line end at `nl` is one a sentence runs on over: no closing
// mark before it and a lower-case letter after it.
bool runs_on(std::string_view text, std::size_t nl) {
    if (nl == 0 || nl + 1 >= text.size()) return false;
    const char before = text[nl - 1];
    if (before == '.' || before == '?' || before == '!' || before == ':' || before == ';') return false;
    return text[nl + 1] >= 'a' && text[nl + 1] <= 'z';
}

// Whether the byte at `i` ends the unit under `bounds` on its own (no
// sentence mark): a line end, ';' or, going left only, ':'.
bool hard_stop(std::string_view text, std::size_t i, const Bounds& bounds, bool leftward) {
    const char c = text[i];
    if (c == '\n') return bounds.lines && !(bounds.wraps && runs_on(text, i));
    if (c == ';') return bounds.semicolons;
    if (c == ':') return leftward && bounds.colons;
    return false;
}

}  // namespace

bool is_abbreviation(std::string_view word) {
    for (std::string_view a : ABBREVIATIONS)
        if (ascii_iequals(word, a)) return true;
    return false;
}

bool ends_sentence(std::string_view text, std::size_t at) {
    if (at >= text.size()) return false;
    const char mark = text[at];
    if (mark != '.' && mark != '?' && mark != '!') return false;
    std::size_t after = at + 1;
    after += closing_quote_length(text, after);
    if (after < text.size() && !is_blank(text[after])) return false;
    if (mark != '.') return true;
    // A figure or year before the period ends the sentence; a number glued
    // to letters ("Item 5.") ends it too.
    if (at > 0 && is_ascii_digit(text[at - 1])) return true;
    std::size_t word = at;
    while (word > 0 && is_ascii_alpha(text[word - 1])) --word;
    const std::size_t len = at - word;
    if (len == 0) return at > 0 && (text[at - 1] == ')' || text[at - 1] == '"' || text[at - 1] == '%');
    // An initial ("J. Smith") or the last letter of "U.S." or "L.P.".
    if (len == 1) return false;
    if (word > 0 && text[word - 1] == '.') return false;
    // A month's abbreviation before its day ("Feb. 3, 2026").
    if (const auto month = dates::month_at(text, word);
        month && word + month->length == at + 1 && after + 1 < text.size() && is_ascii_digit(text[after + 1]))
        return false;
    return !is_abbreviation(text.substr(word, len));
}

std::size_t sentence_begin(std::string_view text, std::size_t pos, Bounds bounds) {
    pos = std::min(pos, text.size());
    const std::size_t floor = pos > bounds.reach ? pos - bounds.reach : 0;
    std::size_t b = pos;
    while (b > floor) {
        const char c = text[b - 1];
        if (hard_stop(text, b - 1, bounds, true)) break;
        if (is_blank(c)) {
            // A blank after a sentence's mark (and any closing quote) starts one.
            std::size_t m = b - 1;
            while (m > floor && (text[m - 1] == '"' || text[m - 1] == '\'' || text[m - 1] == ')')) --m;
            if (m >= floor + 3 && (text.substr(m - 3, 3) == "\xE2\x80\x9D" || text.substr(m - 3, 3) == "\xE2\x80\x99")) m -= 3;
            if (m > floor && ends_sentence(text, m - 1)) break;
        }
        --b;
    }
    while (b < pos && is_blank(text[b])) ++b;
    return b;
}

std::size_t sentence_end(std::string_view text, std::size_t from, Bounds bounds) {
    from = std::min(from, text.size());
    const std::size_t ceiling = std::min(text.size(), from + bounds.reach);
    for (std::size_t e = from; e < ceiling; ++e) {
        const char c = text[e];
        if (hard_stop(text, e, bounds, false)) return e;
        if ((c == '.' || c == '?' || c == '!') && ends_sentence(text, e))
            return e + 1 + closing_quote_length(text, e + 1);
    }
    return ceiling;
}

bool lines_wrap(std::string_view text) {
    // A printed line holds at most about 80 characters; a block of a page
    // runs to hundreds. A few long lines (a wide table row) are allowed. The
    // full lines of a printed page mostly end inside a sentence; the short
    // blocks of a page (headings, paragraphs of one line) end with its mark.
    constexpr std::size_t PRINTED_LINE = 100;
    constexpr std::size_t FULL_LINE = 50;
    constexpr std::size_t FEWEST_FULL_LINES = 3;
    std::size_t long_bytes = 0, full_lines = 0, open_lines = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        const std::size_t len = end - pos;
        if (len > PRINTED_LINE) {
            long_bytes += len;
        } else if (len >= FULL_LINE) {
            ++full_lines;
            const char last = text[end - 1];
            if (last != '.' && last != '?' && last != '!' && last != ':' && last != ';') ++open_lines;
        }
        pos = end + 1;
    }
    return full_lines >= FEWEST_FULL_LINES && 5 * open_lines >= 3 * full_lines && long_bytes * 20 < text.size();
}

Span sentence_at(std::string_view text, std::size_t pos, Bounds bounds) {
    return {sentence_begin(text, pos, bounds), sentence_end(text, pos, bounds)};
}

namespace {

// The length of the phrase break that ends at `end` (the break is
// text[end - length, end)), or 0 when none does.
std::size_t break_ending_at(std::string_view text, std::size_t end) {
    if (end == 0) return 0;
    const char c = text[end - 1];
    if (c == ';' || c == ':' || c == '(' || c == ')' || c == '[' || c == ']') return 1;
    if (c == ',') {
        // "1,250": a comma inside a figure parts nothing.
        const bool figure = end >= 2 && is_ascii_digit(text[end - 2]) && end < text.size() && is_ascii_digit(text[end]);
        return figure ? 0 : 1;
    }
    if (c == '-') return end >= 2 && end < text.size() && text[end - 2] == ' ' && text[end] == ' ' ? 1 : 0;
    // U+2013 and U+2014.
    if (end >= 3 && (text.substr(end - 3, 3) == "\xE2\x80\x93" || text.substr(end - 3, 3) == "\xE2\x80\x94")) return 3;
    return 0;
}

}  // namespace

Span phrase_before(std::string_view text, std::size_t floor, std::size_t pos) {
    pos = std::min(pos, text.size());
    floor = std::min(floor, pos);
    std::size_t b = pos;
    while (b > floor && break_ending_at(text, b) == 0) --b;
    return {b, pos};
}

Span phrase_after(std::string_view text, std::size_t pos, std::size_t ceiling) {
    ceiling = std::min(ceiling, text.size());
    pos = std::min(pos, ceiling);
    std::size_t e = pos;
    // A break starts at e when one ends within the next three bytes.
    while (e < ceiling) {
        const std::size_t len = [&] {
            for (std::size_t l = 1; l <= 3 && e + l <= text.size(); ++l)
                if (break_ending_at(text, e + l) == l) return l;
            return std::size_t(0);
        }();
        if (len != 0) break;
        ++e;
    }
    return {pos, e};
}

Span sentence_holding(std::string_view text, std::size_t begin, std::size_t end, Bounds bounds) {
    const std::size_t last = end > begin ? end - 1 : begin;
    return {sentence_begin(text, begin, bounds), std::max(last, sentence_end(text, last, bounds))};
}

text::html::Document without(const text::html::Document& doc, std::span<const Span> hidden) {
    text::html::Document out = doc;
    for (const Span& h : hidden) {
        const std::size_t end = ceil_char_boundary(out.text, std::min(h.end, out.text.size()));
        for (std::size_t i = floor_char_boundary(out.text, std::min(h.begin, end)); i < end; ++i)
            if (out.text[i] != '\n') out.text[i] = out.lower[i] = ' ';
        for (text::html::Table& t : out.tables)
            if (t.span.begin >= h.begin && t.span.end <= end) {
                t.rows.clear();
                t.cells.clear();
                t.row_sources.clear();
            }
    }
    return out;
}

namespace {

// Connectives that open a new statement when a comma stands before them and
// a subject follows.
constexpr std::array<std::string_view, 6> CONNECTIVES = {"and ", "but ", "while ", "whereas ", "who ",
                                                         "at which time "};
// Titles of address that may stand between a bare "and" and the name.
constexpr std::size_t ADDRESS_BYTES = 5;

// Auxiliaries that open a verb phrase after a bare "and".
constexpr std::array<std::string_view, 9> AUXILIARIES = {"will", "has", "have", "had", "was",
                                                        "is", "shall", "would", "also"};

// Whether `rest` (the text after a bare "and ") opens with a verb: a
// lower-case word in the past ("elected", "named") or an auxiliary.
bool opens_verb(std::string_view rest) {
    std::size_t end = 0;
    while (end < rest.size() && is_ascii_alpha(rest[end])) ++end;
    if (end == 0 || end == rest.size() || rest[end] != ' ' || !(rest[0] >= 'a' && rest[0] <= 'z')) return false;
    const std::string_view word = rest.substr(0, end);
    if (word.size() > 3 && word.ends_with("ed")) return true;
    return std::find(AUXILIARIES.begin(), AUXILIARIES.end(), word) != AUXILIARIES.end();
}

// Where the clause of the subject mentioned at `next` begins, looking in
// (from, next) after the previous subject's mention: the first ';' or ", and"
// style break there, or a bare "and" right before the next mention. NPOS when
// the two mentions stand in one clause ("A and B were appointed").
std::size_t clause_break(std::string_view text, std::size_t from, std::size_t next) {
    for (std::size_t i = from; i < next; ++i) {
        const char c = text[i];
        if (c == ';') {
            std::size_t b = i + 1;
            while (b < next && text[b] == ' ') ++b;
            return b;
        }
        if (c != ',' && c != ' ') continue;
        std::size_t w = i + 1;
        while (w < next && text[w] == ' ') ++w;
        if (w == i + 1 && c == ' ') {
            // A bare blank before a connective: only "and" right before the
            // next name or a verb breaks ("Chief Financial Officer and
            // Treasurer" does not).
            const std::string_view rest = text.substr(w, next - w);
            if (rest.starts_with("and ") && (next - (w + 4) <= ADDRESS_BYTES || opens_verb(rest.substr(4)))) return w;
            continue;
        }
        if (c != ',') continue;
        const std::string_view rest = text.substr(w, next - w);
        for (std::string_view conn : CONNECTIVES)
            if (rest.starts_with(conn)) return w;
    }
    return NPOS;
}

}  // namespace

std::vector<Span> clauses_of(std::string_view text, Span sentence, std::span<const Span> mentions, StatesFn states,
                             const void* context) {
    std::vector<Span> out(mentions.size(), sentence);
    if (mentions.size() <= 1) return out;
    // Groups of mentions that share one clause, with where each group starts.
    struct Group {
        std::size_t first = 0, last = 0;  // mentions [first, last]
        Span span;
    };
    std::vector<Group> groups;
    groups.push_back({0, 0, {sentence.begin, sentence.end}});
    for (std::size_t i = 1; i < mentions.size(); ++i) {
        const std::size_t from = std::max(mentions[i - 1].end, sentence.begin);
        const std::size_t next = std::min(mentions[i].begin, sentence.end);
        const std::size_t at = from < next ? clause_break(text, from, next) : NPOS;
        if (at == NPOS) {
            groups.back().last = i;
            continue;
        }
        std::size_t end = at;
        while (end > groups.back().span.begin && is_blank(text[end - 1])) --end;
        groups.back().span.end = end;
        groups.push_back({i, i, {at, sentence.end}});
    }
    if (states) {
        // A group that states nothing joins the one after it (the last one,
        // the one before it).
        std::vector<Group> merged;
        for (std::size_t g = 0; g < groups.size(); ++g) {
            Group cur = groups[g];
            while (g + 1 < groups.size() && !states(cut(text, cur.span), context)) {
                ++g;
                cur.last = groups[g].last;
                cur.span.end = groups[g].span.end;
            }
            if (!merged.empty() && !states(cut(text, cur.span), context)) {
                merged.back().last = cur.last;
                merged.back().span.end = cur.span.end;
            } else {
                merged.push_back(cur);
            }
        }
        groups.swap(merged);
    }
    for (const Group& g : groups)
        for (std::size_t i = g.first; i <= g.last; ++i) out[i] = g.span;
    return out;
}

namespace {

// Code points that open a bulleted item.
constexpr std::array<char32_t, 12> BULLETS = {
    0x2022, 0x00B7, 0x25AA, 0x25A0, 0x25CF, 0x25E6, 0x2013, 0x2014, 0x27A2, 0x2043, '-', '*',
};

bool is_bullet(char32_t c) { return std::find(BULLETS.begin(), BULLETS.end(), c) != BULLETS.end(); }

// The line [begin, end) around `pos`, looked for within `reach` bytes.
Span line_around(std::string_view text, std::size_t pos, std::size_t reach) {
    return {text::html::line_start(text, pos, reach), text::html::line_end(text, pos, reach)};
}

// Whether the line holds nothing but one bullet.
bool lone_bullet(std::string_view line) {
    line = text::trim(line);
    if (line.empty()) return false;
    const CodePoint cp = decode_at(line, 0);
    return cp.length == line.size() && is_bullet(cp.value);
}

}  // namespace

bool opens_list_item(std::string_view line) {
    line = text::trim(line);
    if (line.empty()) return false;
    const CodePoint cp = decode_at(line, 0);
    if (is_bullet(cp.value)) {
        // "- 5" or "--" is no bullet before text; a bullet alone opens one.
        if (cp.length == line.size()) return true;
        const char next = line[cp.length];
        return next == ' ' || next == '\t' || is_ascii_alpha(next) || static_cast<unsigned char>(next) >= 0x80;
    }
    // "(a)", "(iv)", "(1)"
    std::size_t p = 0;
    const bool paren = line[0] == '(';
    if (paren) ++p;
    std::size_t e = p;
    while (e < line.size() && e - p < 4 && (is_ascii_digit(line[e]) || (line[e] >= 'a' && line[e] <= 'z'))) ++e;
    if (e == p || e >= line.size()) return false;
    const std::string_view mark = line.substr(p, e - p);
    const bool digits = std::all_of(mark.begin(), mark.end(), [](char c) { return is_ascii_digit(c); });
    const bool roman = std::all_of(mark.begin(), mark.end(), [](char c) { return c == 'i' || c == 'v' || c == 'x'; });
    if (!digits && !roman && mark.size() != 1) return false;
    if (digits && mark.size() > 2) return false;
    if (paren) return line[e] == ')';
    // "1.", "2)", "a." before the text, not "1.5" or "2025."
    if (line[e] != '.' && line[e] != ')') return false;
    return e + 1 >= line.size() || !is_ascii_digit(line[e + 1]);
}

std::optional<Span> list_lead_in(std::string_view text, std::size_t pos, std::size_t reach) {
    constexpr std::size_t LINE_REACH = 600;
    pos = std::min(pos, text.size());
    const std::size_t floor = pos > reach ? pos - reach : 0;
    Span line = line_around(text, pos, LINE_REACH);
    const auto above = [&](const Span& l) -> std::optional<Span> {
        if (l.begin == 0 || l.begin - 1 < floor || text[l.begin - 1] != '\n') return std::nullopt;
        return line_around(text, l.begin - 1, LINE_REACH);
    };
    // The item's own line: opened by its mark, or under a bullet alone.
    std::optional<Span> up = above(line);
    if (!opens_list_item(cut(text, line))) {
        if (!up || !lone_bullet(cut(text, *up))) return std::nullopt;
        line = *up;
        up = above(line);
    }
    // Up over the other items (and the lines of bulleted text under a lone
    // bullet) to the line that leads them in.
    while (up) {
        const std::string_view l = text::trim(cut(text, *up));
        if (l.ends_with(':')) {
            const std::size_t end = std::size_t(l.data() - text.data()) + l.size();
            return Span{sentence_begin(text, end - 1, Bounds{.reach = LINE_REACH}), end};
        }
        if (opens_list_item(l)) {
            line = *up;
            up = above(line);
            continue;
        }
        // Text under a lone bullet is an item too.
        const std::optional<Span> over = above(*up);
        if (over && lone_bullet(cut(text, *over))) {
            line = *over;
            up = above(line);
            continue;
        }
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace text::units
