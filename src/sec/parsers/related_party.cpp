// Transactions between a company and its related persons, read from the
// related-party section (Item 13) of a 10-K or proxy statement: one record per
// sentence that states a dollar amount.
#include "sec/parsers/related_party.hpp"

#include "sec/parsers/amounts.hpp"
#include "sec/parsers/html_text.hpp"
#include "text/unicode.hpp"

#include <charconv>

namespace sec::parsers::related_party {

namespace {

constexpr std::string_view ITEM_NUMBER = "13";

// Used only when the document has no Item 13; the first phrase found anywhere
// wins, in this order, wherever the others stand.
constexpr std::array<std::string_view, 4> SECTION_PHRASES = {
    "transactions with related persons",
    "related person transactions",
    "related party transactions",
    "certain relationships and related",
};
constexpr std::size_t PHRASE_WINDOW_BYTES = 4000;

// A section that only points to the proxy statement has nothing to read.
constexpr std::array<std::string_view, 2> VOID_PHRASES = {
    "incorporated by reference",
    "incorporated herein by reference",
};

constexpr std::string_view SENTENCE_SEPARATOR = ". ";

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

bool contains(std::string_view hay, std::string_view needle) { return hay.find(needle) != std::string_view::npos; }

// The section to read: Item 13 when the document has one (whatever it holds),
// else a window after the first section phrase found.
std::optional<std::string_view> locate_section(std::string_view text) {
    if (auto section = html_text::find_item_section(text, ITEM_NUMBER)) return section;
    const std::string lower = text::ascii_lower(text);
    for (std::string_view phrase : SECTION_PHRASES) {
        const std::size_t at = std::string_view(lower).find(phrase);
        if (at == std::string_view::npos) continue;
        const std::size_t start = at + phrase.size();
        const std::size_t end = text::floor_char_boundary(text, start + PHRASE_WINDOW_BYTES);
        return text.substr(start, end - start);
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
        if (contains(after, s.word)) {
            value *= s.factor;
            break;
        }
    }
    return value;
}

std::string_view relationship_of(std::string_view lower_sentence) {
    for (const RelationshipPhrase& r : RELATED_PARTY_RELATIONSHIPS)
        if (contains(lower_sentence, r.phrase)) return r.relationship;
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

std::vector<RelatedPartyTransaction> parse_transactions(std::string_view document) {
    std::vector<RelatedPartyTransaction> out;
    const std::string converted = html_text::html_to_text(document);
    const std::optional<std::string_view> found = locate_section(converted);
    if (!found) return out;
    const std::string_view section = *found;

    const std::string lower_section = text::ascii_lower(section);
    for (std::string_view phrase : VOID_PHRASES)
        if (contains(lower_section, phrase)) return out;

    std::size_t start = 0;
    while (start <= section.size() && out.size() < MAX_RECORDS) {
        const std::size_t sep = section.find(SENTENCE_SEPARATOR, start);
        const std::size_t end = sep == std::string_view::npos ? section.size() : sep;
        const std::string_view sentence = section.substr(start, end - start);
        start = end + SENTENCE_SEPARATOR.size();

        const std::optional<double> amount = read_amount(sentence);
        if (!amount || *amount < SMALLEST_AMOUNT) continue;
        // The lowered section shares offsets with the section.
        const std::string_view lower_sentence = std::string_view(lower_section).substr(sentence.data() - section.data(), sentence.size());

        RelatedPartyTransaction record;
        record.relationship = std::string(relationship_of(lower_sentence));
        record.year = std::string(year_of(sentence));
        record.amount_usd = amount;
        record.description = text::truncate_with_ellipsis(text::collapse_white_space(sentence), DESCRIPTION_CHARS);
        out.push_back(std::move(record));
    }
    return out;
}

}  // namespace sec::parsers::related_party
