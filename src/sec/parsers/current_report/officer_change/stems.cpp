// Words of change ("resign", "appoint", ...): where they stand as a change and
// not as a plan, a document or a past post, and the one nearest a person.
#include "sec/parsers/current_report/officer_change/internal.hpp"
#include "text/unicode.hpp"

#include <bit>

namespace sec::parsers::officer_change::detail {

// For each byte, the stems (bits by table index) that start with it.
constexpr std::array<std::uint32_t, 256> STEMS_BY_FIRST_LETTER =
    letter_masks(OFFICER_CHANGE_TYPES, [](const ChangeStem& s) { return s.stem; });

constexpr std::size_t longest_stem() {
    std::size_t n = 0;
    for (const ChangeStem& s : OFFICER_CHANGE_TYPES) n = std::max(n, s.stem.size());
    return n;
}

// "will not stand for re-election": the election inside is the one the
// person declines, told by the departure stem before it.
bool declined_election(std::string_view lower, std::size_t at, std::string_view stem) {
    if (stem != "elect") return false;
    std::string_view before = lower.substr(0, at);
    if (before.ends_with('-')) before.remove_suffix(1);
    for (const ChangeStem& s : OFFICER_CHANGE_TYPES)
        if (s.change_type == "departure" && s.stem.ends_with(" re") && before.ends_with(s.stem)) return true;
    return false;
}

// "help with the transition", "ensure an orderly transition": the transition
// as a thing someone helps with says nothing of that person leaving.
bool helps_with_transition(std::string_view lower, std::size_t at, std::string_view stem) {
    if (stem != "transition") return false;
    const std::string_view before = lower.substr(0, at);
    for (std::string_view w : {"the ", "a ", "an ", "smooth ", "orderly ", "this ", "his ", "her ", "their "})
        if (before.ends_with(w)) return true;
    return false;
}

// "until a successor is named", "until his successor is elected", "the
// Board will appoint a successor": the appointment told is the successor's,
// not the person's in whose sentence it stands.
bool successors_turn(std::string_view lower, std::size_t at, std::string_view stem) {
    if (stem != "name" && stem != "elect" && stem != "appoint") return false;
    constexpr std::size_t REACH = 30;
    constexpr std::size_t AFTER = 20;
    const std::size_t from = at > REACH ? at - REACH : 0;
    if (lower.substr(from, at - from).contains("successor") || lower.substr(at, stem.size() + AFTER).contains("successor"))
        return true;
    // "no arrangements or understandings ... pursuant to which Ms. Roe was
    // elected": the standard statement names the way of choosing, not the
    // change (which the notice calls an appointment).
    constexpr std::size_t BOILERPLATE_REACH = 60;
    const std::size_t lo = at > BOILERPLATE_REACH ? at - BOILERPLATE_REACH : 0;
    return lower.substr(lo, at - lo).contains("pursuant to which");
}

// "the Appointment Letter", "the Retirement Plan", "the Transition Date":
// a stem opening a capitalised name of a document, plan or day names that
// thing, not a change.
bool names_a_document(std::string_view text, std::size_t at) {
    if (!text::is_ascii_upper(text[at])) return false;
    constexpr std::size_t MAX_WORDS = 4;
    std::size_t pos = at;
    for (std::size_t words = 0; words < MAX_WORDS && pos < text.size(); ++words) {
        std::size_t end = pos;
        while (end < text.size() && text::is_ascii_alpha(text[end])) ++end;
        const std::string_view w = text.substr(pos, end - pos);
        if (words > 0) {
            for (std::string_view noun : {"Letter", "Agreement", "Plan", "Policy", "Program", "Award", "Bonus", "Date"})
                if (w == noun) return true;
        }
        if (end >= text.size() || text[end] != ' ' || end + 1 >= text.size() || !text::is_ascii_upper(text[end + 1]))
            return false;
        pos = end + 1;
    }
    return false;
}

// "vest upon a qualifying termination", "in the event of a termination
// without cause": a termination the terms of an award or agreement provide
// for, not one that happens.
bool termination_in_terms(std::string_view lower, std::size_t at, std::string_view stem) {
    if (stem != "terminat") return false;
    constexpr std::size_t REACH = 24;
    const std::string_view before = lower.substr(at > REACH ? at - REACH : 0, std::min(at, REACH));
    for (std::string_view w : {"upon", "event of", "qualifying", "involuntary", "in case of", "following a", "certain ",
                               "any "})
        if (before.contains(w)) return true;
    std::size_t word_end = at + stem.size();
    while (word_end < lower.size() && text::is_ascii_alpha(lower[word_end])) ++word_end;
    const std::string_view after = lower.substr(word_end, REACH);
    for (std::string_view w : {" without cause", " for cause", " for good reason", " other than for"})
        if (after.starts_with(w)) return true;
    return false;
}

// A year (1900-2099) alone, or after a month, at `pos`: the time of a past
// post ("in 2019", "from May 2015").
std::optional<int> year_at(std::string_view text, std::size_t pos) {
    for (std::string_view month : MONTH_NAMES)
        if (text.substr(pos).starts_with(month) && text.substr(pos + month.size()).starts_with(" ")) {
            pos += month.size() + 1;
            break;
        }
    const std::string_view y = text.substr(pos, 5);
    if (y.size() < 4 || !(y.starts_with("19") || y.starts_with("20"))) return std::nullopt;
    int year = 0;
    for (std::size_t k = 0; k < 4; ++k) {
        if (!text::is_ascii_digit(y[k])) return std::nullopt;
        year = year * 10 + (y[k] - '0');
    }
    if (y.size() == 5 && text::is_ascii_digit(y[4])) return std::nullopt;
    return year;
}

// Whether one of `leads` followed by a year alone ("in 2019", "from May 2015")
// stands after `from` in the same sentence, within reach; with `before`, only
// a year earlier than it counts.
bool year_follows(std::string_view text, std::string_view lower, std::size_t from,
                  std::initializer_list<std::string_view> leads, std::optional<int> before) {
    constexpr std::size_t REACH = 120;
    std::size_t stop = std::min(lower.size(), from + REACH);
    for (std::size_t k = from; k < stop; ++k)
        if (units::ends_sentence(text, k)) {
            stop = k;
            break;
        }
    const std::string_view near = lower.substr(0, stop);
    for (std::string_view lead : leads)
        for (std::size_t k = near.find(lead, from); k != std::string_view::npos; k = near.find(lead, k + 1))
            if (const auto year = year_at(text, k + lead.size()); year && (!before || *year < *before)) return true;
    return false;
}

// "was elected to the board of Other Corp. in 2019", "resigned from Other Co.
// in May 2015", "until his retirement from government service in 2023": a
// change dated by a year alone tells of a past post (a biography), not of the
// change the report makes: a verb in the past, or a noun dated before the
// year of the report's own dates and not announced as to come.
bool tells_of_a_past_post(std::string_view text, std::string_view lower, std::size_t at,
                          std::optional<int> report_year) {
    std::size_t word_end = at;
    while (word_end < lower.size() && text::is_ascii_alpha(lower[word_end])) ++word_end;
    if (lower.substr(at, word_end - at).ends_with("ed")) return year_follows(text, lower, word_end, {" in ", " from "});
    if (!report_year) return false;
    constexpr std::size_t REACH = 40;
    const std::string_view before = lower.substr(at > REACH ? at - REACH : 0, std::min(at, REACH));
    for (std::string_view w : {"will", " to ", "intend", "plan", "expect", "anticipat"})
        if (before.contains(w)) return false;
    return year_follows(text, lower, word_end, {" in ", " from "}, report_year);
}

// Words a stem stands at the start of that are no change: "the legal
// department", "Example Electric Co.".
constexpr std::array<std::string_view, 8> NOT_CHANGE_WORDS = {
    "department", "departmental", "electric", "electrical", "electricity", "electronic", "electronics", "namely",
};

// "an Office of the Chief Executive Officer, consisting of": the members
// of an office are named to it; a package or a board consisting of its
// parts names nobody to anything.
bool names_members(std::string_view lower, std::size_t at, std::string_view stem) {
    if (stem != "consisting of") return true;
    constexpr std::size_t REACH = 80;
    const std::size_t from = at > REACH ? at - REACH : 0;
    return lower.substr(from, at - from).contains("office of");
}

// A stem counts at the start of a word, or after "re" ("reelected",
// "re-elected"), and not as the start of a word that is no change.
bool stands_as_a_word(std::string_view lower, std::size_t at) {
    std::size_t start = at;
    if (at >= 3 && lower.substr(at - 3, 3) == "re-") start = at - 3;
    else if (at >= 2 && lower.substr(at - 2, 2) == "re") start = at - 2;
    if (start > 0 && text::is_ascii_alpha(lower[start - 1])) return false;
    std::size_t end = at;
    while (end < lower.size() && text::is_ascii_alpha(lower[end])) ++end;
    const std::string_view word = lower.substr(at, end - at);
    return std::find(NOT_CHANGE_WORDS.begin(), NOT_CHANGE_WORDS.end(), word) == NOT_CHANGE_WORDS.end();
}

// `windows` sorted by start; overlapping ones are searched once.
void find_stems(std::string_view text, std::string_view lower, std::vector<std::pair<std::size_t, std::size_t>> windows,
                std::optional<int> report_year, Places& p) {
    std::sort(windows.begin(), windows.end());
    constexpr std::size_t LONGEST_STEM = longest_stem();
    std::size_t done = 0;  // every stem ending at or before this was found
    for (const auto& [lo, hi] : windows) {
        if (hi <= done) continue;
        // A stem crossing the end of the text searched so far is found now;
        // one lying wholly before it was found then.
        const std::size_t from = std::max(lo, done > LONGEST_STEM ? done - LONGEST_STEM : 0);
        // One pass for all stems: most letters start none, the others one or
        // two, compared in place.
        for (std::size_t at = from; at < hi; ++at) {
            for (unsigned mask = STEMS_BY_FIRST_LETTER[static_cast<unsigned char>(lower[at])]; mask != 0;
                 mask &= mask - 1) {
                const std::size_t i = std::size_t(std::countr_zero(mask));
                const std::string_view stem = OFFICER_CHANGE_TYPES[i].stem;
                if (at + stem.size() > hi || at + stem.size() <= done) continue;
                std::size_t k = 1;
                while (k < stem.size() && lower[at + k] == stem[k]) ++k;
                if (k == stem.size() && !helps_with_transition(lower, at, stem) && !declined_election(lower, at, stem) &&
                    !successors_turn(lower, at, stem) && stands_as_a_word(lower, at) && !names_a_document(text, at) &&
                    !termination_in_terms(lower, at, stem) && !tells_of_a_past_post(text, lower, at, report_year) &&
                    names_members(lower, at, stem))
                    p.stems[i].push_back(at);
            }
        }
        done = hi;
    }
}

// A stem between this mention and another person's in the clause that stands
// nearer the other is told of the other ("The Board appointed Mr. Jones after
// Mr. Smith resigned").
bool nearer_to_other(const Clause& clause, std::size_t at, std::size_t size, const Mention& m) {
    if (at + size <= m.begin && clause.lo > clause.own.begin && at >= clause.lo)
        return at - clause.lo < m.begin - (at + size);
    if (at >= m.end && clause.hi < clause.own.end && at + size <= clause.hi)
        return clause.hi - (at + size) < at - m.end;
    return false;
}

bool owned_elsewhere(const Clause& clause, std::size_t at) {
    constexpr std::size_t POSSESSIVE_GAP = 3;
    return std::any_of(clause.owned.begin(), clause.owned.end(),
                       [&](std::size_t end) { return at >= end && at <= end + POSSESSIVE_GAP; });
}

// The change stem nearest the mention in its own clause, up to the people
// named on either side who are not listed with it, ties going to table order;
// none when that part holds no stem outside the name.
const ChangeStem* nearest_stem(const Places& places, const Mention& m, const Clause& clause) {
    const ChangeStem* best = nullptr;
    const ChangeStem* said_how = nullptr;
    std::size_t best_distance = std::string_view::npos;
    const std::size_t lo = clause.lo, hi = clause.hi;
    for (std::size_t i = 0; i < OFFICER_CHANGE_TYPES.size(); ++i) {
        const ChangeStem& s = OFFICER_CHANGE_TYPES[i];
        const std::vector<std::size_t>& at_list = places.stems[i];
        for (auto it = std::lower_bound(at_list.begin(), at_list.end(), lo);
             it != at_list.end() && *it + s.stem.size() <= hi; ++it) {
            const std::size_t abs = *it;
            if (abs < m.end && abs + s.stem.size() > m.begin) continue;  // inside the name itself
            if (owned_elsewhere(clause, abs)) continue;
            // "Jane Roe will be succeeded by John Doe": the one before leaves.
            if (s.stem == "be succeeded" && abs < m.end) continue;
            if (nearer_to_other(clause, abs, s.stem.size(), m) && !(s.stem == "be succeeded" && abs >= m.end)) continue;
            const std::size_t d = distance(abs, s.stem.size(), m.begin, m.end);
            if (d < best_distance) {
                best = &s;
                best_distance = d;
            }
            if (s.change_type == "retirement" || s.change_type == "resignation") said_how = &s;
        }
    }
    // "will not stand for re-election ... and will retire from the Board":
    // declining another term is how the person leaves; the retirement or
    // resignation the clause names is the change.
    if (best && said_how && best->stem.starts_with("not ")) return said_how;
    return best;
}

// Whether [lo, hi) holds a change stem.
bool holds_stem(const Places& places, std::size_t lo, std::size_t hi) {
    for (std::size_t i = 0; i < OFFICER_CHANGE_TYPES.size(); ++i) {
        const std::vector<std::size_t>& at_list = places.stems[i];
        auto it = std::lower_bound(at_list.begin(), at_list.end(), lo);
        if (it != at_list.end() && *it + OFFICER_CHANGE_TYPES[i].stem.size() <= hi) return true;
    }
    return false;
}

// Appointment and election of one person are one change, told twice
// ("elected Jane Doe"; "Ms. Doe accepted the appointment"); so are a
// resignation or retirement and the departure it is ("informed the Company
// of her departure. Ms. Quinn resigned").
bool is_leaving(std::string_view t) { return t == "resignation" || t == "retirement" || t == "departure"; }

bool same_kind(std::string_view a, std::string_view b) {
    const auto joining = [](std::string_view t) { return t == "appointment" || t == "election"; };
    return a == b || (joining(a) && joining(b)) || (is_leaving(a) && is_leaving(b));
}

const ChangeStem* stem_of_type(std::string_view type) {
    for (const ChangeStem& s : OFFICER_CHANGE_TYPES)
        if (s.change_type == type) return &s;
    return nullptr;
}

}  // namespace sec::parsers::officer_change::detail
