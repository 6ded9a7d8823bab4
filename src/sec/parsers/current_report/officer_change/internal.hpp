// What the pieces of the officer-change reader share: the records a mention
// and a clause are read into, the tables and limits, and the functions each
// piece offers the others. Not part of the reader's interface.
#pragma once

#include "sec/parsers/current_report/eightk.hpp"
#include "sec/parsers/current_report/officer_change.hpp"
#include "text/dates.hpp"
#include "text/html.hpp"
#include "text/units.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sec::parsers::officer_change::detail {

namespace units = text::units;
using text::dates::DateSpan;
using text::dates::find_date;
using text::dates::MONTH_NAMES;
using text::dates::read_date_at;

inline constexpr std::size_t MAX_NAME_WORDS = 3;
// A run longer than this without white space is no word of a name. Without the
// bound, text such as "Mr.Mr.Mr..." would make every candidate read the rest of
// the document as its first word, and the scan would grow with the square of
// the document.
inline constexpr std::size_t MAX_NAME_WORD_BYTES = 96;
inline constexpr std::size_t WINDOW_BEFORE = 220;
inline constexpr std::size_t WINDOW_AFTER = 320;
inline constexpr std::size_t SUMMARY_CHARS = 240;
inline constexpr std::size_t MAX_RECORDS = 25;

inline constexpr std::size_t MAX_FILLERS = 6;

template <std::size_t N>
bool one_of(std::string_view w, const std::array<std::string_view, N>& set) {
    // Asked for every word around every title: the first letter settles most.
    for (const std::string_view e : set)
        if (e.size() == w.size() && !w.empty() && e[0] == w[0] && e.substr(1) == w.substr(1)) return true;
    return false;
}

struct Mention {
    std::string name;
    std::size_t begin = 0;  // the honorific or the name
    std::size_t end = 0;    // the end of the name
    bool possessive = false;
    // Set when the mention was found through its change (a verb, a table of
    // executives): the kind of change, and what the table row says.
    const ChangeStem* stem = nullptr;
    std::string title;
    std::string date;
    // Found through a verb of telling: its change must be named in its own sentence.
    bool sentence_only = false;
    // The title written beside the name ("Jane Doe, our Chief Executive
    // Officer"), which is this person's and no one else's.
    std::size_t title_begin = 0;
    std::size_t title_end = 0;
    // For one succeeded in a post, the successor's name as written (the
    // surname after an honorific, before "succeeds <name> as"): the change
    // takes effect when the successor's does.
    std::string successor = {};
    // For one who succeeds another ("He will be succeeded by Jane Roe"), the
    // one succeeded: the post and date are the ones that person leaves.
    std::string predecessor = {};
    // Where the verb of a mention found through its verb stands: a list of
    // subjects ("Ann Roe and Bob Poe, each a director, notified ...") can put
    // the first name far before the sentence's change.
    std::size_t verb_at = 0;
    // The title beside the name is set off as the person's own ("Jane Doe,
    // our Treasurer"), not joined by "as" to a change the sentence tells of
    // others too ("will succeed Jane Doe as Treasurer").
    bool holds_title = false;
};

inline constexpr std::size_t MAX_FULL_NAME_WORDS = 4;

// Words between a change verb and the name of the person it concerns.
inline constexpr std::array<std::string_view, 16> VERB_AUXILIARIES = {
    "will", "has", "have", "had", "was", "is", "been", "to", "also", "would", "shall", "agreed", "intends",
    "plans", "be", "decided",
};

inline constexpr std::size_t MAX_AUXILIARIES = 4;

// Distance from a match at [at, at + len) to the mention [begin, end).
inline std::size_t distance(std::size_t at, std::size_t len, std::size_t begin, std::size_t end) {
    if (at + len <= begin) return begin - (at + len);
    if (at >= end) return at - end;
    return 0;
}

// For each byte, the entries of a table of at most 32 words (bits by table
// index) whose word starts with it: one pass over a text compares only them.
template <class Table, class Word>
inline constexpr std::array<std::uint32_t, 256> letter_masks(const Table& table, Word word) {
    static_assert(std::tuple_size_v<Table> <= 32);
    std::array<std::uint32_t, 256> t{};
    for (std::size_t i = 0; i < table.size(); ++i)
        t[static_cast<unsigned char>(word(table[i])[0])] |= std::uint32_t(1u << i);
    return t;
}

// Where a title is written: its first byte and how many bytes the form
// written takes ("CEO" stands for "Chief Executive Officer").
struct TitleAt {
    std::size_t at = 0;
    std::size_t size = 0;
};

// Where every change stem and every officer title stands, found once per
// document: a notice that names many people asks about each one's sentence,
// and rescanning each sentence for every stem and title would dominate.
struct Places {
    std::array<std::vector<std::size_t>, OFFICER_CHANGE_TYPES.size()> stems;
    std::array<std::vector<TitleAt>, OFFICER_TITLES.size()> titles;
};

// The part of a sentence that is one person's own clause, with what in it
// belongs to others: the people it also names who are no part of the
// person's list (a stem nearer one of them is theirs), and the stems that
// follow a possessive name ("Ms. Roe's retirement").
struct Clause {
    units::Span own;
    std::size_t lo = 0;                        // the end of the nearest other person named before
    std::size_t hi = std::string_view::npos;  // the start of the nearest other person named after
    std::vector<std::size_t> owned;
};

inline constexpr std::string_view EFFECTIVE = "effective";

inline constexpr std::string_view AS_OF = " as of ";

// The date of the change told in the clause of `m`: the first date within
// reach after an "effective" (or "as of") of the clause; the day a notice
// speaks of; the date a change verb gives; nothing when the clause waits for
// an event; else the clause's date nearest the mention, and the date the
// sentence opens with. A clause timed by the one before it ("at which time")
// takes that clause's date. Says how the date was found in `how`.
enum class Dated : std::uint8_t {
    Not,     // no date
    Event,   // the change waits for an event: no date
    Bound,   // a date the clause binds to the change ("effective", "retire on")
    Nearby,  // only a date of the clause near the name, or the sentence's opening date
};

// The pronouns that open a sentence about the person named last before it.
inline constexpr std::array<std::string_view, 2> PRONOUNS = {"She", "He"};

// What tells a clause states a change, for the clause reader: the stems found
// in it, or a verb that takes a post without one.
struct StatesContext {
    std::string_view text;
    std::string_view lower;
    const Places* places;
};

// The part of a report the changes of officers are read in: from the first
// heading of their item on, less the text of other items.
struct ItemReach {
    std::size_t item = std::string_view::npos;  // npos: the report has no such item
    std::size_t heading_end = 0;
    std::vector<std::pair<std::size_t, std::size_t>> others;  // ordered and disjoint
};


// ---- Names (names.cpp) -----------------------------------------------------
std::optional<std::string> read_name(std::string_view text, std::size_t pos, bool& possessive, std::size_t& name_end);
std::string_view word_ending_at(std::string_view t, std::size_t stop, std::size_t& start);
std::string_view word_before(std::string_view t, std::size_t end, std::size_t& start);
std::optional<Mention> name_before_title(std::string_view t, std::size_t title_at);
bool is_name_word(std::string_view w);
std::vector<std::string_view> name_words_before(std::string_view t, std::size_t end, std::size_t& begin,
                                                bool at_word_end = false);
std::string join_words(const std::vector<std::string_view>& words);
std::map<std::string, std::string, std::less<>> full_names(std::string_view t,
                                                           const std::vector<std::string_view>& surnames);
std::string_view surname(std::string_view name);
bool same_person(std::string_view a, std::string_view b);

// ---- Mentions found through verbs, tables and pronouns (mentions.cpp) ------
std::size_t past_age(std::string_view t, std::size_t end);
void add_verb_mentions(std::string_view text, std::string_view lower, const Places& places, std::size_t item,
                       std::vector<Mention>& out);
void add_table_mentions(const text::html::Document& doc, std::size_t item, std::vector<Mention>& out);
void add_pronoun_mentions(std::string_view text, std::size_t item, const units::Bounds& bounds,
                          std::vector<Mention>& mentions);
// `pronouns`: the mentions add_pronoun_mentions added, in text order.
std::string resolve_pronoun(std::span<const Mention> pronouns, std::string_view text, std::string_view name,
                            std::size_t at);

// ---- Titles (titles.cpp) ---------------------------------------------------
void find_titles(std::string_view text, std::string_view lower, Places& p);
std::optional<std::string_view> title_written_at(const Places& places, std::size_t at);
bool title_starts_at(const Places& places, std::size_t at);
bool introduced_by_as(std::string_view t, std::size_t at, bool from);
bool other_post(std::string_view t, std::string_view lower, std::size_t at, std::size_t size,
                std::string_view change_type, units::Span sentence);

// ---- Change words (stems.cpp) ----------------------------------------------
std::optional<int> year_at(std::string_view text, std::size_t pos);
bool year_follows(std::string_view text, std::string_view lower, std::size_t from,
                  std::initializer_list<std::string_view> leads, std::optional<int> before = std::nullopt);
void find_stems(std::string_view text, std::string_view lower, std::vector<std::pair<std::size_t, std::size_t>> windows,
                std::optional<int> report_year, Places& p);
const ChangeStem* nearest_stem(const Places& places, const Mention& m, const Clause& clause);
bool holds_stem(const Places& places, std::size_t lo, std::size_t hi);
bool is_leaving(std::string_view t);
bool same_kind(std::string_view a, std::string_view b);
const ChangeStem* stem_of_type(std::string_view type);

// ---- Dates (dates.cpp) -----------------------------------------------------
std::optional<std::string_view> effective_date(std::string_view t, std::string_view lower, std::size_t lo,
                                               std::size_t hi);
bool own_arrangement(std::string_view lower, std::size_t lo, std::size_t hi);
std::optional<std::string_view> clause_date(std::string_view t, std::string_view lower, const Clause& clause,
                                            units::Span sentence, const Mention& m, Dated& how);
std::optional<std::string_view> date_of_the_next_sentence(std::string_view t, std::string_view lower,
                                                          units::Span next);

// ---- Clauses (clauses.cpp) -------------------------------------------------
std::vector<std::size_t> list_groups(std::string_view t, const std::vector<Mention>& mentions,
                                     const std::vector<const Mention*>& by_position);
bool states_change(std::string_view clause, const void* context);
Clause clause_of(std::string_view text, const StatesContext& states, const std::vector<const Mention*>& by_position,
                 const Mention& m, units::Span sentence, const std::vector<std::size_t>& group, const Mention* first);
bool refers_to_a_post(std::string_view lower, units::Span own);
bool is_label(std::string_view text, units::Span sentence, const Mention& m);

// ---- The part of a report read (reach.cpp) ---------------------------------
ItemReach current_reach(std::string_view text, std::string_view lower);
ItemReach old_form_reach(const text::html::Document& doc, std::span<const eightk::ItemSection> sections);
bool heads_without_the_word(std::string_view text);
ItemReach section_reach(const text::html::Document& doc);

// ---- The reader (officer_change.cpp) ---------------------------------------
std::vector<OfficerChange> changes_of(const text::html::Document& doc, const ItemReach& reach);

// ---- Titles read in a range (templates over what to pass over) ------------

// The first officer title in table order that [lo, hi) holds: the specific
// titles stand before the words they contain.
// Titles for which `skip` holds are passed over.
template <class Skip>
std::optional<std::string_view> first_title(const Places& places, std::size_t lo, std::size_t hi, Skip skip) {
    for (std::size_t i = 0; i < OFFICER_TITLES.size(); ++i) {
        const std::vector<TitleAt>& at_list = places.titles[i];
        for (auto it = std::lower_bound(at_list.begin(), at_list.end(), lo,
                                        [](const TitleAt& t, std::size_t pos) { return t.at < pos; });
             it != at_list.end() && it->at + it->size <= hi; ++it)
            if (!skip(it->at, it->size)) return OFFICER_TITLES[i];
    }
    return std::nullopt;
}

// The last officer title that ends before `hi` and starts at or after `lo`:
// the post "that role" or "the same position" refers back to.
template <class Skip>
std::optional<std::string_view> last_title_before(const Places& places, std::size_t lo, std::size_t hi, Skip skip) {
    std::optional<std::string_view> best;
    std::size_t best_at = 0;
    for (std::size_t i = 0; i < OFFICER_TITLES.size(); ++i) {
        const std::vector<TitleAt>& at_list = places.titles[i];
        for (auto it = std::lower_bound(at_list.begin(), at_list.end(), lo,
                                        [](const TitleAt& t, std::size_t pos) { return t.at < pos; });
             it != at_list.end() && it->at + it->size <= hi; ++it)
            if (!skip(it->at, it->size) && (!best || it->at > best_at)) {
                best = OFFICER_TITLES[i];
                best_at = it->at;
            }
    }
    return best;
}

// Words between "as" and the title it introduces ("as the Company's acting
// <title>", "from his position as interim <title>").
inline constexpr std::array<std::string_view, 14> AS_FILLERS = {
    "the", "a", "an", "our", "its", "his", "her", "their", "Company's", "Company\u2019s",
    "interim", "Interim", "acting", "new",
};

// Words that give a title its change directly: "appointed Chairman of the
// Board", "was named President", "promoted to Treasurer".
inline constexpr std::array<std::string_view, 6> TITLE_VERBS = {"appointed", "named", "elected", "became", "become", "promoted"};

// Nouns of a post that "of" joins to its title: "assume the responsibilities
// of the Company's <title in lower case>", "the role of <title>".
inline constexpr std::array<std::string_view, 5> POST_NOUNS = {"role", "position", "responsibilities", "duties", "office"};

inline bool is_seat(std::string_view lower, std::size_t at) { return lower.substr(at, 5) == "board"; }

// The post a clause binds to its change with "as" ("resigned as <title> and
// <title> ... to assume a <title> position elsewhere"): the titles of the first such phrase after `from`
// within [lo, hi), joined titles included, the first of them in table order.
// Nothing when no title in range follows "as".
template <class Skip>
std::optional<std::string_view> title_after_as(std::string_view t, std::string_view lower, const Places& places,
                                               std::size_t from, std::size_t hi, bool from_word, Skip skip) {
    // Every title in range, by position.
    struct Found {
        std::size_t at, size, index;
        bool operator<(const Found& o) const { return at != o.at ? at < o.at : index < o.index; }
    };
    std::vector<Found> found;
    for (std::size_t i = 0; i < OFFICER_TITLES.size(); ++i) {
        const std::vector<TitleAt>& at_list = places.titles[i];
        for (auto it = std::lower_bound(at_list.begin(), at_list.end(), from,
                                        [](const TitleAt& x, std::size_t pos) { return x.at < pos; });
             it != at_list.end() && it->at + it->size <= hi; ++it)
            found.push_back({it->at, it->size, i});
    }
    std::sort(found.begin(), found.end());
    for (std::size_t k = 0; k < found.size(); ++k) {
        const Found f = found[k];
        if (!(introduced_by_as(t, f.at, from_word) || is_seat(lower, f.at)) || skip(f.at, f.size)) continue;
        // Titles joined to it ("Executive Vice President and Chief Operating
        // Officer"): the first in table order names the post.
        std::size_t best = f.index;
        std::size_t end = f.at + f.size;
        for (std::size_t n = k + 1; n < found.size(); ++n) {
            const Found next = found[n];
            if (next.at < end) {  // a shorter title inside the one before ("President" in "Vice President")
                continue;
            }
            std::string_view gap = t.substr(end, next.at - end);
            for (std::string_view joint : {",", " and", " &", " "})
                if (gap.starts_with(joint)) gap.remove_prefix(joint.size());
            if (gap.starts_with("and ")) gap.remove_prefix(4);
            if (!gap.empty()) break;
            best = std::min(best, next.index);
            end = next.at + next.size;
        }
        return OFFICER_TITLES[best];
    }
    return std::nullopt;
}

}  // namespace sec::parsers::officer_change::detail
