// Transactions between a company and its related persons, read from the
// related-party section (Item 13) of a 10-K or proxy statement: one record per
// sentence that states a dollar amount.
#include "sec/parsers/proxy/related_party.hpp"

#include "text/amounts.hpp"
#include "text/dates.hpp"
#include "text/html.hpp"
#include "text/html_table.hpp"
#include "text/numbers.hpp"
#include "text/unicode.hpp"
#include "text/decimal_text.hpp"
#include "text/units.hpp"

#include <algorithm>
#include <charconv>

namespace sec::parsers::related_party {

namespace {
using text::dates::MONTH_NAMES;

constexpr std::string_view ITEM_NUMBER = "13";

// Used only when the document has no Item 13; the first phrase found (past
// any contents entry) wins, in this order, wherever the others stand.
constexpr std::array<std::string_view, 4> SECTION_PHRASES = {
    "transactions with related persons",
    "related person transactions",
    "related party transactions",
    "certain relationships and related",
};
constexpr std::size_t PHRASE_WINDOW_CHARS = 4000;

// A section that only points to the proxy statement has nothing to read.
constexpr std::array<std::string_view, 2> VOID_PHRASES = {
    "incorporated by reference",
    "incorporated herein by reference",
};


constexpr double SMALLEST_AMOUNT = 1000.0;
constexpr int FIRST_YEAR = 1990;
constexpr int LAST_YEAR = 2099;
constexpr std::size_t DESCRIPTION_CHARS = 240;
constexpr std::size_t MAX_RECORDS = 30;


// Where a section of the visible text lies: [begin, end).
struct Section {
    std::size_t begin = 0;
    std::size_t end = 0;
};

constexpr std::size_t ITEM_SECTION_FALLBACK_CHARS = 2000;

bool at_line_start(std::string_view t, std::size_t pos) {
    constexpr std::size_t REACH = 200;
    const std::size_t start = text::html::line_start(t, pos, REACH);
    return text::trim(t.substr(start, pos - start)).empty();
}

// The next item heading at or after `from`: a line that starts with "item"
// and a number, or the signatures.
std::size_t next_heading(std::string_view lower, std::size_t from) {
    for (std::size_t at = lower.find('\n', from); at != std::string_view::npos; at = lower.find('\n', at + 1)) {
        const std::string_view line = lower.substr(at + 1, 16);
        if (line.starts_with("signature")) return at;
        if (line.starts_with("item ") && line.size() > 5 && text::is_ascii_digit(line[5])) return at;
    }
    return std::string_view::npos;
}

// Item 13's heading in the body (a line starting "Item 13", not a contents
// entry, not "Item 130"); the section runs to the next item heading.
std::optional<Section> item_section(const text::html::Document& doc) {
    const std::string_view t = doc.text;
    const std::string_view lower = doc.lower;
    const std::string marker = "item " + std::string(ITEM_NUMBER);
    for (std::size_t at = text::find_bytes(lower, marker); at != std::string_view::npos; at = text::find_bytes(lower, marker, at + 1)) {
        const std::size_t after = at + marker.size();
        if (after < lower.size() && text::is_ascii_digit(lower[after])) continue;
        if (!at_line_start(t, at) || text::html::is_contents_entry(doc, {at, after})) continue;
        std::size_t end = next_heading(lower, after);
        if (end == std::string_view::npos) end = text::advance_chars(t, after, ITEM_SECTION_FALLBACK_CHARS);
        return Section{after, end};
    }
    return std::nullopt;
}

constexpr std::size_t HEADING_LINE_BYTES = 100;
// A heading line with the blanks around it: a longer line is prose, known
// without reading all of it.
constexpr std::size_t LONGEST_LINE_OF_HEADING = 2 * HEADING_LINE_BYTES;
constexpr std::size_t SECTION_CAP_CHARS = 40000;

// Words that keep a heading inside the section: its own sub-headings
// ("Policy and Procedure for Review ...", "Transactions with Related Persons",
// "Relationships Involving Mr. Roe").
constexpr std::array<std::string_view, 7> SECTION_HEADING_WORDS = {
    "related", "relationship", "transaction", "polic", "procedure", "review", "approval",
};

bool inside_table(const text::html::Document& doc, std::size_t pos) { return text::html::table_at(doc, pos) != nullptr; }

// Small words a heading leaves in lower case ("Review of Transactions with
// Related Persons"); shorter ones are passed over anyway.
constexpr std::array<std::string_view, 12> HEADING_SMALL_WORDS = {
    "with", "from", "into", "upon", "than", "over", "under", "other", "about", "among", "between", "regarding",
};

// A line that reads as a heading: short, no sentence end, starting with a
// capital, every longer word but the small ones capitalised, no figures.
bool is_heading_line(std::string_view line) {
    line = text::trim(line);
    if (line.size() < 4 || line.size() > HEADING_LINE_BYTES) return false;
    const char last = line.back();
    if (last == '.' || last == ',' || last == ';') return false;
    // A year names the period a heading covers ("Fiscal <year> <matter>",
    // "<year> <matter>").
    const auto is_year = [](std::string_view word) {
        return word.size() == 4 && std::all_of(word.begin(), word.end(), [](char c) { return text::is_ascii_digit(c); }) &&
               (word.starts_with("19") || word.starts_with("20"));
    };
    std::size_t words = 0;
    bool opened = false;  // the first word that is no year opens with a capital
    for (std::string_view word : text::split_white_space(line)) {
        ++words;
        if (is_year(word)) continue;
        if (!opened) {
            if (!text::is_ascii_upper(word[0])) return false;
            opened = true;
        }
        for (char c : word)
            if (text::is_ascii_digit(c) || c == '$' || c == '%') return false;
        std::size_t letters = 0;
        for (char c : word)
            if (text::is_ascii_alpha(c)) ++letters;
        if (letters >= 4 && !text::is_ascii_upper(word[0]) &&
            std::find(HEADING_SMALL_WORDS.begin(), HEADING_SMALL_WORDS.end(), word) == HEADING_SMALL_WORDS.end())
            return false;
    }
    return opened && words <= 14;
}

// Headings of the other matters of a proxy statement: in any case, one ends
// the related-party section.
constexpr std::array<std::string_view, 10> OTHER_MATTER_HEADINGS = {
    "solicitation", "householding", "audit committee", "stockholder proposal", "shareholder proposal",
    "annual report", "other matters", "compensation committee", "executive compensation", "equity compensation",
};

// True when a line has letters and none of them is an ASCII lower-case one.
bool in_capitals(std::string_view line) {
    bool letters = false;
    for (char c : line) {
        if (c >= 'a' && c <= 'z') return false;
        letters = letters || text::is_ascii_alpha(c);
    }
    return letters;
}

// Where the section that opens with the heading line `heading` ending at
// `from` ends: the next heading line outside the tables that is no sub-heading
// of the section (a page's running title or "Table of Contents" link passes),
// at most SECTION_CAP_CHARS characters on. Under a heading set in capitals,
// the headings of its own matters are often set in mixed case ("Relationships
// Involving Mr. Roe"): when a heading in capitals follows within reach, the
// section runs to it over the mixed-case ones, so the amounts of a long
// section stay in it; a proposal or item heading ends it in any case.
std::size_t heading_section_end(const text::html::Document& doc, std::string_view heading, std::size_t from) {
    const std::string_view t = doc.text;
    const std::string_view lower = doc.lower;
    const bool capitals = in_capitals(heading);
    const std::size_t cap = text::advance_chars(t, from, SECTION_CAP_CHARS);
    std::size_t first_other = std::string_view::npos;  // the first heading of another matter, any case
    for (std::size_t at = lower.find('\n', from); at != std::string_view::npos && at < cap; at = lower.find('\n', at + 1)) {
        const std::size_t begin = at + 1;
        const std::size_t end = std::min(text::html::line_end(t, begin), t.size());
        const std::string_view line = t.substr(begin, end - begin);
        const std::string_view lower_line = lower.substr(begin, end - begin);
        // "Proposal 2 — Ratification ...", "Item 3": the next matter, figures and all.
        const bool numbered = line.size() <= HEADING_LINE_BYTES &&
                              (lower_line.starts_with("proposal") ||
                               (lower_line.starts_with("item ") && lower_line.size() > 5 && text::is_ascii_digit(lower_line[5])));
        if ((!numbered && !is_heading_line(line)) || inside_table(doc, begin)) continue;
        if (numbered) return at;
        if (lower_line.contains("table of contents")) continue;
        bool own = false;
        for (std::string_view w : SECTION_HEADING_WORDS) own = own || lower_line.contains(w);
        if (own) continue;
        if (!capitals || in_capitals(line) || text::contains_any(lower_line, OTHER_MATTER_HEADINGS)) return at;
        if (first_other == std::string_view::npos) first_other = at;
    }
    return first_other == std::string_view::npos ? cap : first_other;
}

// The section to read: Item 13 when the document has one (whatever it holds);
// else the first section phrase that heads a line of its own (a proxy's
// heading), read to the next heading of another matter; else a window after
// the first section phrase (in table order) that is no contents entry.
std::optional<Section> locate_section(const text::html::Document& doc) {
    if (auto section = item_section(doc)) return section;
    std::optional<Section> best;
    for (std::string_view phrase : SECTION_PHRASES) {
        const std::string_view one[] = {phrase};
        for (std::size_t from = 0;;) {
            const std::optional<text::html::Span> at = text::html::find_heading(doc, one, from);
            if (!at) break;
            from = at->end;
            if (best && at->begin >= best->begin) break;
            const auto line = text::html::short_line_at(doc.text, at->begin, LONGEST_LINE_OF_HEADING);
            if (!line || !is_heading_line(std::string_view(doc.text).substr(line->begin, line->end - line->begin)) ||
                inside_table(doc, at->begin))
                continue;
            const std::string_view heading = std::string_view(doc.text).substr(line->begin, line->end - line->begin);
            best = Section{line->end, heading_section_end(doc, heading, line->end)};
            break;
        }
    }
    if (best) return best;
    for (std::string_view phrase : SECTION_PHRASES) {
        const std::string_view one[] = {phrase};
        const std::optional<text::html::Span> at = text::html::find_heading(doc, one);
        if (!at) continue;
        // The window cuts no word or figure in two: a year cut so ("... paid
        // to the adviser in 2" / "025.") would be lost to its sentence.
        std::size_t cut = text::advance_chars(doc.text, at->end, PHRASE_WINDOW_CHARS);
        const auto word_char = [](char c) { return text::is_ascii_alpha(c) || text::is_ascii_digit(c); };
        while (cut < doc.text.size() && cut > at->end && word_char(doc.text[cut - 1]) && word_char(doc.text[cut])) ++cut;
        return Section{at->end, cut};
    }
    return std::nullopt;
}

std::string_view relationship_of(std::string_view lower_sentence) {
    for (const RelationshipPhrase& r : RELATED_PARTY_RELATIONSHIPS)
        if (lower_sentence.contains(r.phrase)) return r.relationship;
    return {};
}

// The one relationship a sentence names: the relationship of every phrase it
// contains, when they all agree; empty when it names none or several ("the
// son of a director ...; the daughter of an executive officer ...").
std::string_view single_relationship_of(std::string_view lower_sentence) {
    std::string_view found;
    for (const RelationshipPhrase& r : RELATED_PARTY_RELATIONSHIPS) {
        if (!lower_sentence.contains(r.phrase)) continue;
        if (!found.empty() && found != r.relationship) return {};
        found = r.relationship;
    }
    return found;
}

// How surely a four-digit year is the year a transaction ran.
enum class YearWeight { None, Date, Plain, Period };

// Words before a year that make it the period of the sentence ("during 2024",
// "in 2002", "for fiscal 2026", "fiscal year 2023").
constexpr std::array<std::string_view, 5> PERIOD_WORDS = {"during", "in", "for", "fiscal", "year"};

// Words before a date or year that make it a term set for the future ("mature
// on", "due", "expires in"), not the year the transaction ran.
constexpr std::array<std::string_view, 11> TERM_WORDS = {
    "mature", "matures", "maturing", "maturity", "due", "expire", "expires", "expiring", "until", "through", "repayable",
};

// The word that ends just before `pos` (commas and blanks passed over), lower-cased.
std::string word_before(std::string_view s, std::size_t pos) {
    std::size_t end = pos;
    while (end > 0 && (s[end - 1] == ' ' || s[end - 1] == ',' || s[end - 1] == '\n' || s[end - 1] == '\t')) --end;
    std::size_t begin = end;
    while (begin > 0 && (text::is_ascii_alpha(s[begin - 1]) || text::is_ascii_digit(s[begin - 1]))) --begin;
    return text::ascii_lower(s.substr(begin, end - begin));
}

bool is_month(std::string_view lower_word) {
    for (std::string_view m : MONTH_NAMES)
        if (text::ascii_lower(m) == lower_word) return true;
    return false;
}

// What kind of year the digits at [pos, pos + 4) are: part of a date ("a
// <month> <year> agreement", "<month> <day>, <year>"), the period of the sentence,
// or a plain year.
YearWeight year_weight(std::string_view s, std::size_t pos) {
    std::string before = word_before(s, pos);
    if (!before.empty() && text::is_ascii_digit(before[0]) && before.size() <= 2) {
        // "<month> <day>, <year>": the day, then the month.
        std::size_t day = pos;
        while (day > 0 && !text::is_ascii_digit(s[day - 1])) --day;
        while (day > 0 && text::is_ascii_digit(s[day - 1])) --day;
        before = word_before(s, day);
    }
    if (is_month(before)) {
        // "mature on <month> <day>, <year>", "due <month> <year>": a term the sentence
        // sets, not the year anything ran.
        std::size_t month = pos;
        while (month > 0 && !text::is_ascii_alpha(s[month - 1])) --month;
        while (month > 0 && text::is_ascii_alpha(s[month - 1])) --month;
        std::string lead = word_before(s, month);
        if (lead == "on" || lead == "of" || lead == "by") {
            std::size_t w = month;
            while (w > 0 && !text::is_ascii_alpha(s[w - 1])) --w;
            while (w > 0 && text::is_ascii_alpha(s[w - 1])) --w;
            lead = word_before(s, w);
        }
        if (std::find(TERM_WORDS.begin(), TERM_WORDS.end(), lead) != TERM_WORDS.end()) return YearWeight::None;
        return YearWeight::Date;
    }
    if (std::find(TERM_WORDS.begin(), TERM_WORDS.end(), before) != TERM_WORDS.end()) return YearWeight::None;
    for (std::string_view w : PERIOD_WORDS)
        if (before == w) return YearWeight::Period;
    return YearWeight::Plain;
}

// Calls `f(pos)` for each year of the sentence, in order, until it returns
// false: runs of exactly four digits, 1990 to 2099, that are no part of an
// amount ("$2005", "1,2005").
template <class F>
void each_year(std::string_view sentence, F&& f) {
    std::size_t pos = 0;
    while (pos < sentence.size()) {
        if (!text::is_ascii_digit(sentence[pos])) {
            ++pos;
            continue;
        }
        std::size_t end = pos;
        while (end < sentence.size() && text::is_ascii_digit(sentence[end])) ++end;
        const char prev = pos == 0 ? ' ' : sentence[pos - 1];
        const bool in_amount = prev == '$' || prev == ',' || prev == '.' ||
                               (end < sentence.size() && (sentence[end] == ',' || sentence[end] == '.') &&
                                end + 1 < sentence.size() && text::is_ascii_digit(sentence[end + 1]));
        bool in_dollar = false;
        for (std::size_t back = pos; back > 0 && back + 3 > pos; --back)
            if (sentence[back - 1] == '$') in_dollar = true;
        if (end - pos == 4 && !in_amount && !in_dollar) {
            int year = 0;
            std::from_chars(sentence.data() + pos, sentence.data() + end, year);
            if (year >= FIRST_YEAR && year <= LAST_YEAR && !f(pos)) return;
        }
        pos = end;
    }
}

// The year the sentence's transaction ran: the first year written as its
// period ("during 2024"), else the first plain year, else the first year of a
// date.
std::string_view year_of(std::string_view sentence) {
    std::string_view best;
    YearWeight best_weight = YearWeight::None;
    each_year(sentence, [&](std::size_t pos) {
        const YearWeight w = year_weight(sentence, pos);
        if (w > best_weight) {
            best = sentence.substr(pos, 4);
            best_weight = w;
        }
        return w != YearWeight::Period;
    });
    return best;
}

// The years of the sentence's first list of years ("2023 and 2024", "2022,
// 2023 and 2024"): four-digit runs, 1990 to 2099, no part of an amount,
// parted by nothing but commas, blanks and "and". Empty when the sentence
// lists fewer than two.
std::vector<std::string_view> listed_years(std::string_view sentence) {
    std::vector<std::string_view> list;
    std::size_t last_end = 0;
    each_year(sentence, [&](std::size_t pos) {
        bool joined = !list.empty();
        if (joined) {
            // Only list words between two years: "2024 and 2023", "fiscal
            // 2024 and fiscal 2023", "2024 and in 2023".
            constexpr std::array<std::string_view, 7> LIST_WORDS = {"and", "fiscal", "in", "for", "year", "fy", "calendar"};
            const std::string between = text::ascii_lower(sentence.substr(last_end, pos - last_end));
            for (std::string_view word : text::split_white_space(between)) {
                while (!word.empty() && word.back() == ',') word.remove_suffix(1);
                if (!word.empty() && std::find(LIST_WORDS.begin(), LIST_WORDS.end(), word) == LIST_WORDS.end()) joined = false;
            }
            if (between.size() > 24) joined = false;
        }
        if (!joined && list.size() >= 2) return false;  // the first list is complete
        if (!joined) list.clear();
        list.push_back(sentence.substr(pos, 4));
        last_end = pos + 4;
        return true;
    });
    if (list.size() < 2) list.clear();
    return list;
}

// Words before an amount (within THRESHOLD_REACH bytes) that make it a limit
// a policy or a rule compares with, not an amount paid: "exceeds $120,000".
constexpr std::array<std::string_view, 8> THRESHOLD_WORDS = {
    "exceed", "in excess of", "more than", "greater than", "less than", "at least", "threshold", "over",
};
// Words before an amount that make it the most a transaction may come to,
// not what it came to: "contributions of up to $<X>", "capped at",
// "an investment not to exceed $<X>".
constexpr std::array<std::string_view, 6> CAP_WORDS = {"up to", "capped at", "cap of", "maximum", "limit of",
                                                       "not to exceed"};
constexpr std::size_t THRESHOLD_REACH = 24;

// Whether the amount at `dollar` is a unit the terms are stated in, not an
// amount paid: "each $1,000 principal amount of notes", "per $<X>",
// "denominations of $<X>"; or a rate the amounts paid are reckoned at: a
// price "$<X> per share", "an hourly rate of $<X>", "$<X> per month" (an
// amount "per year" is one paid).
bool is_unit_amount(std::string_view lower_sentence, std::size_t dollar) {
    constexpr std::size_t REACH = 20;
    const std::size_t from = dollar > REACH ? dollar - REACH : 0;
    std::string_view before = lower_sentence.substr(from, dollar - from);
    while (!before.empty() && before.back() == ' ') before.remove_suffix(1);
    for (const std::string_view w : {std::string_view("per"), std::string_view("each"), std::string_view("every"),
                                     std::string_view("denominations of"), std::string_view("multiples of"),
                                     std::string_view("rate of"), std::string_view("rate")})
        if (before.ends_with(w) && (before.size() == w.size() || !text::is_ascii_alpha(before[before.size() - w.size() - 1])))
            return true;
    // "$1,000 principal amount of notes": the note's face, a denomination.
    std::size_t e = dollar + 1;
    while (e < lower_sentence.size() && (text::is_ascii_digit(lower_sentence[e]) || lower_sentence[e] == ',' ||
                                         lower_sentence[e] == ' ' || lower_sentence[e] == '.'))
        ++e;
    const std::string_view number = lower_sentence.substr(dollar + 1, e - dollar - 1);
    // The amount's scale word stands between it and its unit ("$1.5 million per month").
    std::string_view after = lower_sentence.substr(e);
    for (const std::string_view scale : {"billion ", "million ", "thousand "})
        if (after.starts_with(scale)) after.remove_prefix(scale.size());
    if (after.starts_with("per ") || after.starts_with("an ") || after.starts_with("a ")) {
        // "per year", "per annum", "a year": paid over the period the
        // sentence speaks of; any other unit ("per share", "per hour", "a
        // month", "per square foot") makes it a rate.
        std::string_view unit = after.substr(after.find(' ') + 1);
        const bool period = unit.starts_with("year") || unit.starts_with("annum") || unit.starts_with("fiscal year") ||
                            unit.starts_with("calendar year");
        const bool per = after.starts_with("per ");
        const bool time = unit.starts_with("month") || unit.starts_with("week") || unit.starts_with("day") ||
                          unit.starts_with("hour") || unit.starts_with("quarter") || unit.starts_with("share");
        if (!period && (per || time)) return true;
    }
    const bool one_thousand = text::trim(number) == "1,000" || text::trim(number) == "1000";
    return one_thousand && lower_sentence.substr(e).starts_with("principal amount");
}

// What limits the amount at `dollar` is, if it is one.
enum class Limit : std::uint8_t { None, Threshold, Cap };

Limit limit_at(std::string_view lower_sentence, std::size_t dollar) {
    const std::size_t from = dollar > THRESHOLD_REACH ? dollar - THRESHOLD_REACH : 0;
    const std::string_view before = lower_sentence.substr(from, dollar - from);
    const auto names = [&](std::string_view w) {
        const std::size_t at = before.rfind(w);
        // A whole word: "over" not inside "moreover" or "turnover".
        return at != std::string_view::npos && (at == 0 || !text::is_ascii_alpha(before[at - 1]));
    };
    if (std::any_of(CAP_WORDS.begin(), CAP_WORDS.end(), names)) return Limit::Cap;
    if (std::any_of(THRESHOLD_WORDS.begin(), THRESHOLD_WORDS.end(), names)) return Limit::Threshold;
    return Limit::None;
}

// A sentence that states fees given up or not charged names no amount paid or owed.
constexpr std::array<std::string_view, 5> UNPAID_PHRASES = {
    "waive", "not paid", "not been paid", "not be paid", "no fees were",
};

// A sentence that gives one amount per party ("$<x> and $<y>,
// respectively") states that many transactions.
constexpr std::string_view EACH_PARTY_WORD = "respectively";

}  // namespace

namespace {

struct Found {
    std::size_t at;  // where in the visible text, for document order
    RelatedPartyTransaction record;
};

// The end of the sentence starting at `start` and the length of what ends it
// (its closing period and the blank after it, which no sentence keeps): the
// sentence end of text::units, where abbreviations and initials end nothing;
// or a line end after a piece with no word (a lone "$" or figure of a table)
// or after a heading line. A plain-text filing wraps its sentences over
// lines, so a line end alone ends nothing else.
std::pair<std::size_t, std::size_t> sentence_end(std::string_view s, std::size_t start) {
    // A period that opens the piece closed the heading before it ("Item 13.
    // Related Transactions").
    if (start + 1 < s.size() && s[start] == '.' && (s[start + 1] == ' ' || s[start + 1] == '\n')) return {start, 2};
    const std::size_t stop = text::units::sentence_end(s, start, text::units::Bounds{.lines = false, .reach = s.size()});
    bool letters = false;
    for (std::size_t i = start; i < stop; ++i) {
        const char c = s[i];
        if (text::is_ascii_alpha(c)) letters = true;
        if (c == '\n' && (!letters || is_heading_line(s.substr(start, i - start)))) return {i, 1};
    }
    // A period that closes the text stays with its sentence.
    if (stop >= s.size()) return {s.size(), 0};
    const std::size_t body_end = s[stop - 1] == '.' ? stop - 1 : stop;
    const std::size_t blank = stop < s.size() && (s[stop] == ' ' || s[stop] == '\n') ? 1 : 0;
    return {body_end, stop - body_end + blank};
}

// A table cell's amount, marks after the figure and a glued mark cut.
std::optional<double> cell_amount(std::string_view cell) { return text::amounts::read_cell_figure(cell); }

// The amounts of a sentence that it states as paid or owed: the first one
// that is no threshold, or every such one when the sentence gives one per
// party. Each with its scale word applied.
// Bytes from a dollar sign that hold its figure and the scale word after it,
// however the figure is spaced.
constexpr std::size_t AMOUNT_REACH = 256;

std::vector<double> sentence_amounts(std::string_view sentence, std::string_view lower_sentence, bool& capped) {
    std::vector<double> out;
    const bool each = lower_sentence.contains(EACH_PARTY_WORD);
    for (std::size_t pos = sentence.find('$'); pos != std::string_view::npos; pos = sentence.find('$', pos + 1)) {
        if (const Limit limit = limit_at(lower_sentence, pos); limit != Limit::None) {
            capped = capped || limit == Limit::Cap;
            continue;
        }
        if (is_unit_amount(lower_sentence, pos)) continue;
        // Read from the amount's own stretch (its sign, the figure, the scale
        // word after it): a mended copy of the whole sentence per amount grew
        // with the sentence times its amounts.
        const std::string_view stretch = sentence.substr(pos, text::window_end(sentence, pos, AMOUNT_REACH) - pos);
        const std::optional<double> amount = text::amounts::read_scaled_dollar_amount(stretch);
        if (!amount) {
            if (out.empty() && !each) break;  // the first amount unreadable: the sentence states none
            continue;
        }
        out.push_back(*amount);
        if (!each) break;
    }
    return out;
}

// Words that name a relative a clause is about ("his son, John Roe,
// received ..."), longer ones first so "son-in-law" is not read as "son".
constexpr std::array<std::string_view, 26> RELATIVE_WORDS = {
    "son-in-law", "daughter-in-law", "brother-in-law", "sister-in-law", "father-in-law", "mother-in-law",
    "stepson", "stepdaughter", "grandson", "granddaughter", "son", "daughter", "brother", "sister", "husband",
    "wife", "spouse", "father", "mother", "nephew", "niece", "cousin", "child", "stepchild", "uncle", "aunt",
};
// Titles before a person's surname ("Mr. Roe", "Ms. Lee").
constexpr std::array<std::string_view, 4> NAME_TITLES = {"mr.", "ms.", "mrs.", "dr."};

// The blanks at `pos` (spaces, no-break spaces as the page writes them).
std::size_t blanks_at(std::string_view s, std::size_t pos) {
    std::size_t p = pos;
    for (;;) {
        if (p < s.size() && s[p] == ' ') ++p;
        else if (s.substr(p, 2) == "\xC2\xA0") p += 2;
        else return p - pos;
    }
}

bool whole_word_at(std::string_view lower, std::size_t at, std::size_t length) {
    const auto letter = [](char c) { return text::is_ascii_alpha(c) || c == '-'; };
    return (at == 0 || !letter(lower[at - 1])) && (at + length >= lower.size() || !letter(lower[at + length]));
}

// The person a clause is about, as a key two clauses compare: the first
// titled name it gives ("mr. roe") and the first relative it names ("son"),
// joined; empty when it names neither.
std::string person_of(std::string_view clause, std::string_view lower_clause) {
    std::string name;
    std::size_t first_title = std::string_view::npos;
    for (std::string_view title : NAME_TITLES) {
        for (std::size_t at = lower_clause.find(title); at != std::string_view::npos; at = lower_clause.find(title, at + 1)) {
            const std::size_t blanks = blanks_at(clause, at + title.size());
            const std::size_t surname = at + title.size() + blanks;
            if (blanks == 0 || !whole_word_at(lower_clause, at, title.size() - 1) || surname >= clause.size() ||
                !text::is_ascii_upper(clause[surname]))
                continue;
            if (at < first_title) {
                std::size_t end = surname;
                while (end < clause.size() && text::is_ascii_alpha(clause[end])) ++end;
                first_title = at;
                name = std::string(title) + " " + std::string(lower_clause.substr(surname, end - surname));
            }
            break;
        }
    }
    std::string_view relative;
    std::size_t first_relative = std::string_view::npos;
    for (std::string_view word : RELATIVE_WORDS) {
        for (std::size_t at = lower_clause.find(word); at != std::string_view::npos && at < first_relative;
             at = lower_clause.find(word, at + 1)) {
            if (!whole_word_at(lower_clause, at, word.size())) continue;
            first_relative = at;
            relative = word;
            break;
        }
    }
    if (name.empty() && relative.empty()) return {};
    return name + "|" + std::string(relative);
}

// One amount paid per clause of a sentence that lists several people's
// transactions parted by ';' ("... his son, John Roe, received $185,000;
// and his daughter, Mary Roe, received $142,500"): each clause that states
// an amount names a person of its own, no two the same, and at least two
// do. Each amount comes with its clause's own year, if it names one. Empty
// when the sentence is not such a list. Clauses are the sentence's units
// parted by its semicolons.
struct ClauseAmount {
    double amount;
    std::string_view year;
    std::string_view relationship;  // the one the clause itself names, or empty
};

std::vector<ClauseAmount> per_person_amounts(std::string_view sentence, std::string_view lower_sentence) {
    std::vector<ClauseAmount> out;
    if (sentence.find(';') == std::string_view::npos) return out;
    std::vector<std::string> persons;
    const text::units::Bounds clauses{.lines = false, .semicolons = true, .reach = sentence.size()};
    for (std::size_t from = 0; from < sentence.size();) {
        std::size_t end = text::units::sentence_end(lower_sentence, from, clauses);
        if (end <= from) end = from + 1;
        const std::string_view clause = sentence.substr(from, end - from);
        const std::string_view lower_clause = lower_sentence.substr(from, end - from);
        from = end < sentence.size() && sentence[end] == ';' ? end + 1 : end;
        bool capped = false;
        const std::vector<double> amounts = sentence_amounts(clause, lower_clause, capped);
        if (amounts.empty()) continue;
        std::string person = person_of(clause, lower_clause);
        if (person.empty() || std::find(persons.begin(), persons.end(), person) != persons.end()) return {};
        persons.push_back(std::move(person));
        out.push_back({amounts.front(), year_of(clause), relationship_of(lower_clause)});
    }
    if (out.size() < 2) out.clear();
    return out;
}

void read_sentences(std::string_view section, std::string_view lower_section, std::size_t offset,
                    std::vector<Found>& out) {
    std::size_t start = 0;
    // A sentence without a year of its own ran in the year its paragraph last named.
    std::string_view paragraph_year;
    // A sentence that states a transaction by its cap only ("approved an
    // investment of up to $<X> in <a fund>"): the next sentence of its
    // paragraph that states an amount (as of a date, the amount invested so
    // far) speaks of the same matter, and its record is described by both.
    std::string_view capped_matter;
    while (start <= section.size()) {
        if (start > 0 && section[start - 1] == '\n') paragraph_year = capped_matter = {};
        const auto [end, sep_len] = sentence_end(section, start);
        const std::string_view sentence = section.substr(start, end - start);
        start = end + (sep_len == 0 ? 1 : sep_len);

        const std::size_t rel = std::size_t(sentence.data() - section.data());
        const std::string_view lower_sentence = lower_section.substr(rel, sentence.size());
        const std::string_view own_year = year_of(sentence);
        if (!own_year.empty()) paragraph_year = own_year;
        if (std::any_of(UNPAID_PHRASES.begin(), UNPAID_PHRASES.end(),
                        [&](std::string_view p) { return lower_sentence.contains(p); })) {
            capped_matter = {};
            continue;
        }
        bool capped = false;
        std::vector<double> amounts = sentence_amounts(sentence, lower_sentence, capped);
        const std::string_view matter = capped_matter;
        capped_matter = amounts.empty() && capped ? sentence : std::string_view{};
        // "In 2023 and 2024 ... $240,000 and $250,000, respectively": one
        // amount per year listed, in order.
        std::vector<std::string_view> years;
        if (amounts.size() >= 2 && lower_sentence.contains(EACH_PARTY_WORD)) years = listed_years(sentence);
        if (years.size() != amounts.size()) years.clear();
        // "... his son received $185,000; and his daughter received
        // $142,500": one amount per person's clause, with the clause's year.
        // Each person's clause states that person's relationship; a clause
        // that states none shares the sentence's only when the sentence names
        // one relationship ("two children of a director were employed: his
        // son ...; and his daughter ..."), never one of several that belongs
        // to another person's clause.
        std::vector<std::string_view> clause_relationships;
        if (amounts.size() == 1 && !lower_sentence.contains(EACH_PARTY_WORD)) {
            const std::vector<ClauseAmount> clauses = per_person_amounts(sentence, lower_sentence);
            if (!clauses.empty()) {
                amounts.clear();
                for (const ClauseAmount& c : clauses) {
                    amounts.push_back(c.amount);
                    years.push_back(c.year.empty() ? paragraph_year : c.year);
                    clause_relationships.push_back(c.relationship);
                }
            }
        }
        // The relationship and the description are the sentence's, shared by
        // its amounts: read per amount, a long sentence of many amounts cost
        // its length each time.
        std::optional<std::string_view> relationship;
        std::string description;
        for (std::size_t i = 0; i < amounts.size(); ++i) {
            const double amount = amounts[i];
            if (amount < SMALLEST_AMOUNT) continue;
            RelatedPartyTransaction record;
            if (!relationship) {
                relationship = relationship_of(lower_sentence);
                if (relationship->empty() && !matter.empty())
                    relationship = relationship_of(lower_section.substr(std::size_t(matter.data() - section.data()), matter.size()));
                else if (!clause_relationships.empty())
                    relationship = single_relationship_of(lower_sentence);
            }
            record.relationship = std::string(i < clause_relationships.size() && !clause_relationships[i].empty()
                                                  ? clause_relationships[i]
                                                  : *relationship);
            record.year = std::string(years.empty() ? paragraph_year : years[i]);
            record.amount_usd = amount;
            if (description.empty()) {
                const std::string whole = matter.empty() ? std::string(sentence) : std::string(matter) + ". " + std::string(sentence);
                description = text::truncate_with_ellipsis(text::collapse_white_space(whole), DESCRIPTION_CHARS);
            }
            record.description = description;
            out.push_back(Found{offset + rel, std::move(record)});
        }
    }
}

// The amounts of a row, one slot per column of figures: "$" | "<figure>" or
// "$<figure>" give a value, "$" | "-" an empty slot (nothing that year).
struct AmountSlots {
    std::vector<std::optional<double>> values;
    std::size_t first_cell = 0;  // the cell where the first slot begins
};

AmountSlots amount_slots(const text::html::Row& cells) {
    AmountSlots slots;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (cells[i].find('$') == std::string::npos) continue;
        const bool sign_alone = text::trim(cells[i]) == "$";
        // A cell of text that quotes an amount ("an interest of $1,000") is a label.
        const std::optional<double> own = sign_alone ? std::nullopt : cell_amount(cells[i]);
        if (!sign_alone && !own) continue;
        if (slots.values.empty()) slots.first_cell = i;
        if (sign_alone) {
            slots.values.push_back(i + 1 < cells.size() ? cell_amount(cells[i + 1]) : std::nullopt);
            ++i;
        } else {
            slots.values.push_back(own);
        }
    }
    return slots;
}

// A table of the section whose rows carry their amounts in cells of their own
// ("$" | "<figure>"): one record per row and year column ("Amount incurred
// during 2015" | "... during 2014") that holds an amount, with the row's text
// as description. When the header does not name one year per column of
// figures, the row gives its first amount with the first year named. A table
// without a header of its own continues the one before it (a page break cuts
// one table in several), so `header_years` carries over.
void read_table_rows(const text::html::Document& doc, const text::html::Table& table,
                     std::vector<std::string>& header_years, std::vector<Found>& out) {
    bool header_seen = false;
    // Rows are placed by finding their text from where the last one was
    // found, inside the table: one pass over it in all.
    const std::string_view table_text = std::string_view(doc.text).substr(0, table.span.end);
    std::size_t cursor = table.span.begin;
    // The table's figures may be stated in thousands or millions; looked up
    // once, when the first row of figures comes.
    double unit = 0;
    for (const text::html::Row& row : table.rows) {
        const text::html::Row cells = text::html::non_empty(row);
        const AmountSlots slots = amount_slots(cells);
        const bool any = std::any_of(slots.values.begin(), slots.values.end(), [](const auto& v) { return v.has_value(); });
        if (!any) {
            // Rows before the figures name the columns' years.
            if (slots.values.empty() && !header_seen) {
                std::vector<std::string> years;
                for (const std::string& c : cells) {
                    const std::string_view y = year_of(c);
                    if (!y.empty()) years.emplace_back(y);
                }
                if (!years.empty()) {
                    header_years = std::move(years);
                    header_seen = true;
                }
            }
            continue;
        }
        if (slots.first_cell == 0) continue;
        std::string label;
        for (std::size_t i = 0; i < slots.first_cell; ++i) {
            if (!label.empty()) label += " ";
            label += cells[i];
        }
        // The row's place: where its longest label cell stands in the table.
        std::size_t longest = 0;
        for (std::size_t i = 1; i < slots.first_cell; ++i)
            if (cells[i].size() > cells[longest].size()) longest = i;
        const std::size_t at = table_text.find(cells[longest], cursor);
        if (at != std::string_view::npos) cursor = at;

        const std::string lower_label = text::ascii_lower(label);
        if (unit == 0) unit = text::html::table_unit(doc, table, std::size_t(-1));
        const bool by_year = header_years.size() == slots.values.size() && header_years.size() > 1;
        for (std::size_t k = 0; k < slots.values.size(); ++k) {
            const std::optional<double>& amount = slots.values[k];
            if (!amount) continue;
            if (const double value = text::decimal_product(*amount, unit); value >= SMALLEST_AMOUNT) {
                RelatedPartyTransaction record;
                record.relationship = std::string(relationship_of(lower_label));
                record.year = by_year ? header_years[k] : (header_years.empty() ? std::string() : header_years[0]);
                record.amount_usd = value;
                record.description = text::truncate_with_ellipsis(label, DESCRIPTION_CHARS);
                out.push_back(Found{cursor, std::move(record)});
            }
            if (!by_year) break;
        }
    }
}

// The cells of a table of figures that quote an amount in their text, each
// read as sentences of its own: a row's label may state a matter of its own
// ("... has a continuing interest of $1,000 in the Partnership").
void read_cell_sentences(const text::html::Document& doc, const text::html::Table& table, std::vector<Found>& out) {
    const std::string_view table_text = std::string_view(doc.text).substr(0, table.span.end);
    std::size_t cursor = table.span.begin;
    for (const text::html::Row& row : table.rows) {
        for (const std::string& cell : row) {
            if (cell.find('$') == std::string::npos || text::trim(cell) == "$" || cell_amount(cell)) continue;
            if (const std::size_t at = table_text.find(cell, cursor); at != std::string_view::npos) cursor = at;
            const std::string lower = text::ascii_lower(cell);
            read_sentences(cell, lower, cursor, out);
        }
    }
}

}  // namespace

std::vector<RelatedPartyTransaction> parse_transactions(std::string_view document) { return transactions_of(text::html::parse(document)); }

std::vector<RelatedPartyTransaction> transactions_of(const text::html::Document& doc) {
    std::vector<RelatedPartyTransaction> out;
    const std::optional<Section> found = locate_section(doc);
    if (!found) return out;
    const std::string_view section = std::string_view(doc.text).substr(found->begin, found->end - found->begin);
    const std::string_view lower_section = std::string_view(doc.lower).substr(found->begin, found->end - found->begin);
    for (std::string_view phrase : VOID_PHRASES)
        if (lower_section.contains(phrase)) return out;

    std::vector<Found> records;
    // Tables of figures give one record per row and year; their text is no
    // sentence, and a sentence before one ends where it begins.
    std::vector<std::string> header_years;
    std::size_t piece = found->begin;
    for (const text::html::Table& table : doc.tables) {
        if (table.span.begin < found->begin || table.span.begin < piece) continue;
        if (table.span.begin >= found->end) break;
        const std::size_t before = records.size();
        read_table_rows(doc, table, header_years, records);
        if (records.size() == before) continue;
        read_cell_sentences(doc, table, records);
        read_sentences(section.substr(piece - found->begin, table.span.begin - piece),
                       lower_section.substr(piece - found->begin, table.span.begin - piece), piece, records);
        piece = std::min(table.span.end, found->end);
    }
    read_sentences(section.substr(piece - found->begin), lower_section.substr(piece - found->begin), piece, records);
    std::stable_sort(records.begin(), records.end(), [](const Found& a, const Found& b) { return a.at < b.at; });
    for (Found& f : records) {
        if (out.size() == MAX_RECORDS) break;
        out.push_back(std::move(f.record));
    }
    return out;
}

}  // namespace sec::parsers::related_party
