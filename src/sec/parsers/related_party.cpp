// Transactions between a company and its related persons, read from the
// related-party section (Item 13) of a 10-K or proxy statement: one record per
// sentence that states a dollar amount.
#include "sec/parsers/related_party.hpp"

#include "sec/parsers/amounts.hpp"
#include "text/html.hpp"
#include "text/unicode.hpp"
#include "text/decimal_text.hpp"

#include <algorithm>
#include <charconv>

namespace sec::parsers::related_party {

namespace {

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


struct ScaleWord {
    std::string_view word;
    double factor;
};
constexpr std::array SCALE_WORDS = {
    ScaleWord{"billion", 1e9},
    ScaleWord{"million", 1e6},
    ScaleWord{"thousand", 1e3},
};
constexpr std::size_t SCALE_LOOKAHEAD_CHARS = 14;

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
    for (std::size_t at = lower.find(marker); at != std::string_view::npos; at = lower.find(marker, at + 1)) {
        const std::size_t after = at + marker.size();
        if (after < lower.size() && text::is_ascii_digit(lower[after])) continue;
        if (!at_line_start(t, at) || text::html::is_contents_entry(doc, {at, after})) continue;
        std::size_t end = next_heading(lower, after);
        if (end == std::string_view::npos) end = text::advance_chars(t, after, ITEM_SECTION_FALLBACK_CHARS);
        return Section{after, end};
    }
    return std::nullopt;
}

// The section to read: Item 13 when the document has one (whatever it holds),
// else a window after the first section phrase (in table order) that is no
// contents entry.
std::optional<Section> locate_section(const text::html::Document& doc) {
    if (auto section = item_section(doc)) return section;
    for (std::string_view phrase : SECTION_PHRASES) {
        const std::string_view one[] = {phrase};
        const std::optional<text::html::Span> at = text::html::find_heading(doc, one);
        if (!at) continue;
        return Section{at->end, text::advance_chars(doc.text, at->end, PHRASE_WINDOW_CHARS)};
    }
    return std::nullopt;
}

// The first dollar amount of a sentence, scaled by a word that follows it.
// Only the first '$' is read; a number that does not parse ends the search.
std::optional<double> read_amount(std::string_view sentence) {
    const std::optional<amounts::DollarAmount> amount = amounts::read_dollar_amount(sentence);
    if (!amount) return std::nullopt;
    double value = amount->value;
    const std::size_t pos = amount->end;

    const std::size_t look_end = text::advance_chars(sentence, pos, SCALE_LOOKAHEAD_CHARS);
    const std::string after = text::ascii_lower(sentence.substr(pos, look_end - pos));
    for (const ScaleWord& s : SCALE_WORDS) {
        if (after.contains(s.word)) {
            value = text::decimal_product(value, s.factor);
            break;
        }
    }
    return value;
}

std::string_view relationship_of(std::string_view lower_sentence) {
    for (const RelationshipPhrase& r : RELATED_PARTY_RELATIONSHIPS)
        if (lower_sentence.contains(r.phrase)) return r.relationship;
    return {};
}

// The first run of exactly four ASCII digits whose value is an accepted year.
std::string_view year_of(std::string_view sentence) {
    std::size_t pos = 0;
    while (pos < sentence.size()) {
        if (!text::is_ascii_digit(sentence[pos])) {
            ++pos;
            continue;
        }
        std::size_t end = pos;
        while (end < sentence.size() && text::is_ascii_digit(sentence[end])) ++end;
        if (end - pos == 4) {
            int year = 0;
            std::from_chars(sentence.data() + pos, sentence.data() + end, year);
            if (year >= FIRST_YEAR && year <= LAST_YEAR) return sentence.substr(pos, 4);
        }
        pos = end;
    }
    return {};
}

}  // namespace

namespace {

struct Found {
    std::size_t at;  // where in the visible text, for document order
    RelatedPartyTransaction record;
};

// The end of the sentence starting at `start` and the length of what ends it:
// ". ", a period at a line end, or a line end after a piece with no word (a
// lone "$" or figure of a table). A plain-text filing wraps its sentences over
// lines, so a line end alone ends nothing else.
std::pair<std::size_t, std::size_t> sentence_end(std::string_view s, std::size_t start) {
    bool letters = false;
    for (std::size_t i = start; i < s.size(); ++i) {
        const char c = s[i];
        if (text::is_ascii_alpha(c)) letters = true;
        if (c == '.' && i + 1 < s.size() && (s[i + 1] == ' ' || s[i + 1] == '\n')) return {i, 2};
        if (c == '\n' && !letters) return {i, 1};
    }
    return {s.size(), 0};
}

void read_sentences(std::string_view section, std::string_view lower_section, std::size_t offset,
                    std::vector<Found>& out) {
    std::size_t start = 0;
    while (start <= section.size()) {
        const auto [end, sep_len] = sentence_end(section, start);
        const std::string_view sentence = section.substr(start, end - start);
        start = end + (sep_len == 0 ? 1 : sep_len);

        const std::optional<double> amount = read_amount(sentence);
        if (!amount || *amount < SMALLEST_AMOUNT) continue;
        const std::size_t rel = std::size_t(sentence.data() - section.data());
        const std::string_view lower_sentence = lower_section.substr(rel, sentence.size());

        RelatedPartyTransaction record;
        record.relationship = std::string(relationship_of(lower_sentence));
        record.year = std::string(year_of(sentence));
        record.amount_usd = amount;
        record.description = text::truncate_with_ellipsis(text::collapse_white_space(sentence), DESCRIPTION_CHARS);
        out.push_back(Found{offset + rel, std::move(record)});
    }
}

// A table of the section whose rows carry their amounts in cells of their own
// ("$" | "110,000"): one record per row with the first amount (the column of
// the latest year), the year its header names, the row's text as description.
void read_table_rows(const text::html::Document& doc, const text::html::Table& table, std::vector<Found>& out) {
    std::string header_year;
    // Rows are placed by finding their text from where the last one was
    // found, inside the table: one pass over it in all.
    const std::string_view table_text = std::string_view(doc.text).substr(0, table.span.end);
    std::size_t cursor = table.span.begin;
    for (const text::html::Row& row : table.rows) {
        const text::html::Row cells = text::html::non_empty(row);
        std::optional<double> amount;
        std::size_t amount_cell = 0;
        for (std::size_t i = 0; i < cells.size() && !amount; ++i) {
            const bool dollar = cells[i].find('$') != std::string::npos;
            if (dollar) {
                if (auto v = amounts::read_cell_amount(cells[i])) amount = v;
                else if (i + 1 < cells.size() && text::trim(cells[i]) == "$") amount = amounts::read_cell_amount(cells[i + 1]);
                amount_cell = i;
            }
        }
        if (!amount) {
            // Rows before the figures name the columns' years.
            if (header_year.empty()) {
                for (const std::string& c : cells) {
                    const std::string_view y = year_of(c);
                    if (!y.empty()) {
                        header_year = std::string(y);
                        break;
                    }
                }
            }
            continue;
        }
        if (*amount < SMALLEST_AMOUNT || amount_cell == 0) continue;
        std::string label;
        for (std::size_t i = 0; i < amount_cell; ++i) {
            if (!label.empty()) label += " ";
            label += cells[i];
        }
        const std::string lower_label = text::ascii_lower(label);
        RelatedPartyTransaction record;
        record.relationship = std::string(relationship_of(lower_label));
        record.year = header_year;
        record.amount_usd = *amount;
        record.description = text::truncate_with_ellipsis(label, DESCRIPTION_CHARS);
        // The row's place: where its longest label cell stands in the table.
        std::size_t longest = 0;
        for (std::size_t i = 1; i < amount_cell; ++i)
            if (cells[i].size() > cells[longest].size()) longest = i;
        const std::size_t at = table_text.find(cells[longest], cursor);
        if (at != std::string_view::npos) cursor = at;
        out.push_back(Found{cursor, std::move(record)});
    }
}

}  // namespace

std::vector<RelatedPartyTransaction> parse_transactions(std::string_view document) {
    std::vector<RelatedPartyTransaction> out;
    const text::html::Document doc = text::html::parse(document);
    const std::optional<Section> found = locate_section(doc);
    if (!found) return out;
    const std::string_view section = std::string_view(doc.text).substr(found->begin, found->end - found->begin);
    const std::string_view lower_section = std::string_view(doc.lower).substr(found->begin, found->end - found->begin);
    for (std::string_view phrase : VOID_PHRASES)
        if (lower_section.contains(phrase)) return out;

    std::vector<Found> records;
    read_sentences(section, lower_section, found->begin, records);
    for (const text::html::Table& table : doc.tables) {
        if (table.span.begin < found->begin) continue;
        if (table.span.begin >= found->end) break;
        read_table_rows(doc, table, records);
    }
    std::stable_sort(records.begin(), records.end(), [](const Found& a, const Found& b) { return a.at < b.at; });
    for (Found& f : records) {
        if (out.size() == MAX_RECORDS) break;
        out.push_back(std::move(f.record));
    }
    return out;
}

}  // namespace sec::parsers::related_party
