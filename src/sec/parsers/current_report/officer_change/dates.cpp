// The date of a change: the one its own clause binds ("effective", "as of"),
// none when it waits for an event or is written in words no date is read from.
#include "sec/parsers/current_report/officer_change/internal.hpp"
#include "text/unicode.hpp"
#include "text/dates.hpp"

namespace sec::parsers::officer_change::detail {

// "and will remain employed through <date>", "his employment will end
// on ...": a date the words just before it give to the person's employment,
// which can end later than the post changes hands.
bool dates_employment(std::string_view lower, std::size_t lo, std::size_t date_at) {
    constexpr std::size_t REACH = 60;
    const std::size_t from = std::max(lo, date_at > REACH ? date_at - REACH : 0);
    const std::string_view before = lower.substr(from, date_at - from);
    for (std::string_view w : {"employ", "separation", "advis", "consult", "last day"})
        if (before.contains(w)) return true;
    return false;
}

// "a <document> dated as of <date>", "a position held since <date>": the
// date of a document or of a past period.
bool dates_something_else(std::string_view lower, std::size_t at) {
    constexpr std::size_t REACH = 12;
    const std::string_view before = lower.substr(at > REACH ? at - REACH : 0, std::min(at, REACH));
    return before.ends_with("dated ") || before.ends_with("dated as of ") || before.ends_with("since ");
}

// The first date within reach after an "effective" or an "as of" of [lo, hi);
// one the words before it give to the end of the person's employment only
// when no other is written.
std::optional<std::string_view> effective_date(std::string_view t, std::string_view lower, std::size_t lo,
                                               std::size_t hi) {
    constexpr std::size_t REACH = 60;  // "effective as of the close of business on <date>"
    const std::string_view sentence = t.substr(0, hi);
    const std::string_view bounded = lower.substr(0, hi);
    std::optional<DateSpan> employment;
    std::optional<DateSpan> own;
    for (std::string_view key : {EFFECTIVE, AS_OF}) {
        for (std::size_t at = bounded.find(key, lo); at != std::string_view::npos; at = bounded.find(key, at + 1)) {
            if (key == AS_OF && (dates_something_else(lower, at + key.size()) || bounded.substr(lo, at - lo).ends_with("effective")))
                continue;
            auto d = find_date(sentence, at + key.size(), true);
            // A date in figures ("3/15/2025") as well as in words.
            const std::size_t reach_end = std::min(hi, at + key.size() + REACH + 10);
            if (const auto n = text::dates::find_numeric_date(t, at + key.size(), reach_end); n && (!d || n->begin < d->begin))
                d = n;
            if (!d || d->begin > at + key.size() + REACH) continue;
            if (dates_employment(lower, lo, d->begin)) {
                if (!employment || d->begin < employment->begin) employment = d;
            } else if (!own || d->begin < own->begin) {
                own = d;
            }
        }
    }
    const auto& d = own ? own : employment;
    if (!d) return std::nullopt;
    return t.substr(d->begin, d->end - d->begin);
}

// An "effective" or "as of" of [lo, hi) followed within reach by a month
// name that no date read covers.
bool dated_unread(std::string_view t, std::string_view lower, std::size_t lo, std::size_t hi) {
    constexpr std::size_t REACH = 40;
    const std::string_view bounded = lower.substr(0, hi);
    for (std::string_view key : {EFFECTIVE, AS_OF})
        for (std::size_t at = bounded.find(key, lo); at != std::string_view::npos; at = bounded.find(key, at + 1))
            if (text::dates::unread_month_in(t, at + key.size(), std::min(hi, at + key.size() + REACH))) return true;
    return false;
}

// Events a change can wait for, written without "effective": "will retire
// upon the conclusion of the Annual Meeting", "when their current terms
// expire", "will retire at the end of 2026".
constexpr std::array<std::string_view, 11> EVENTS = {
    "upon the conclusion of", "upon conclusion of", "at the conclusion of", "at the end of", "at the close of the",
    "upon the expiration of", "upon expiration of", "term expires", "terms expire", "term ends", "terms end",
};

// "at the <year> Annual Meeting", "following the Company's annual meeting":
// a meeting the change takes place at, not one a term runs until.
bool at_a_meeting(std::string_view lower, std::size_t lo, std::size_t hi) {
    constexpr std::size_t REACH = 40;
    const std::string_view range = lower.substr(lo, hi - lo);
    for (std::size_t k = range.find("annual meeting"); k != std::string_view::npos; k = range.find("annual meeting", k + 1)) {
        const std::size_t from = k > REACH ? k - REACH : 0;
        std::string_view before = range.substr(from, k - from);
        // Only the words since the last mark of the lead-in count.
        if (const std::size_t mark = before.find_last_of(",;("); mark != std::string_view::npos)
            before.remove_prefix(mark + 1);
        if (before.contains("until") || before.contains(" for ")) {
            // "will not stand for re-election at the <year> Annual Meeting":
            // the seat is left at that meeting.
            if (!before.contains("election")) continue;
        }
        for (std::string_view w : {" at ", " following ", " after ", "conclusion of"})
            if (before.contains(w)) return true;
    }
    return false;
}

// "effective immediately following the <year> Annual Meeting", "effective upon
// the appointment of a successor", "at the <year> Annual Meeting": [lo, hi)
// dates the change by an event, so a date elsewhere (the notice's) is not its
// date.
bool dated_by_event(std::string_view lower, std::size_t lo, std::size_t hi) {
    const std::string_view bounded = lower.substr(0, hi);
    for (std::size_t at = bounded.find(EFFECTIVE, lo); at != std::string_view::npos; at = bounded.find(EFFECTIVE, at + 1)) {
        std::string_view rest = lower.substr(at + EFFECTIVE.size(), hi - (at + EFFECTIVE.size()));
        if (rest.starts_with(" immediately")) rest.remove_prefix(12);
        for (std::string_view event : {" following", " upon", " after", " at the", " as of the", " on the", " concurrent",
                                       " with the", " prior to", " before", " when"})
            if (rest.starts_with(event)) return true;
    }
    const std::string_view range = lower.substr(lo, hi - lo);
    for (std::string_view event : EVENTS)
        if (range.contains(event)) return true;
    return at_a_meeting(lower, lo, hi);
}

// "the Compensation Committee approved ...", "entered into a compensatory
// agreement": [lo, hi) tells an arrangement being made, not one declined
// (a committee that "did not take" any action) or a standard one received.
bool own_arrangement(std::string_view lower, std::size_t lo, std::size_t hi) {
    const std::string_view sentence = lower.substr(lo, hi - lo);
    if (!sentence.contains("compensat")) return false;
    if (!sentence.contains("approved") && !sentence.contains("entered into")) return false;
    return !sentence.contains("did not") && !sentence.contains(" no ") && !sentence.contains(" not ");
}

// The date a sentence opens with ("On <date>, the Company ...",
// "Effective <date>, ..."): the time of everything the sentence tells.
std::optional<std::string_view> lead_date(std::string_view t, units::Span sentence) {
    std::string_view s = units::cut(t, sentence);
    for (std::string_view lead : {"Also on ", "On ", "Effective as of ", "Effective "})
        if (s.starts_with(lead)) {
            const std::size_t pos = sentence.begin + lead.size();
            const auto d = read_date_at(t, pos, true);
            if (!d || d->end >= sentence.end || t[d->end] != ',') return std::nullopt;
            return t.substr(d->begin, d->end - d->begin);
        }
    return std::nullopt;
}

// "at which time Jane Roe will step down": a clause timed by the one before it.
bool timed_by_the_clause_before(std::string_view lower, std::size_t lo) {
    const std::string_view rest = lower.substr(lo);
    for (std::string_view lead : {"at which time", "at that time", "at such time", "on which date", "on that date",
                                  "on such date", "concurrently", "simultaneously"})
        if (rest.starts_with(lead)) return true;
    return false;
}

std::optional<std::string_view> clause_date(std::string_view t, std::string_view lower, const Clause& clause,
                                            units::Span sentence, const Mention& m, Dated& how) {
    const std::size_t lo = clause.own.begin, hi = clause.own.end;
    how = Dated::Bound;
    if (lo > sentence.begin && timed_by_the_clause_before(lower, lo)) {
        if (auto d = effective_date(t, lower, sentence.begin, lo)) return d;
        how = Dated::Nearby;
        if (const auto d = find_date(t.substr(0, lo), sentence.begin, true)) return t.substr(d->begin, d->end - d->begin);
        if (auto d = lead_date(t, sentence)) return d;
        how = Dated::Not;
        return std::nullopt;
    }
    if (auto d = effective_date(t, lower, lo, hi)) return d;
    // The clause dates the change in words no date is read from ("effective
    // Sept. 30", a month without its year): its date stays empty, and no
    // other date of the sentence stands in for it.
    if (dated_unread(t, lower, lo, hi)) {
        how = Dated::Event;
        return std::nullopt;
    }
    const std::string_view own = t.substr(0, hi);
    // "On <date>, Sofia Ruiz informed the Company that she intends to
    // retire ... on <date>": the day told of, not the day of telling.
    if (m.sentence_only && m.end < hi)
        for (auto d = find_date(own, m.end, true); d; d = find_date(own, d->end, true))
            if (!dates_something_else(lower, d->begin)) return t.substr(d->begin, d->end - d->begin);
    // "intends to retire on <date>": the date the change verb
    // gives, not the announcement's.
    for (auto d = find_date(own, lo, true); d; d = find_date(own, d->end, true)) {
        const std::string_view before = lower.substr(lo, d->begin - lo);
        for (std::string_view verb : {"retire on ", "retirement on ", "resign on ", "resignation on ", "step down on ",
                                      "depart on ", "departure on ", "leave the company on "})
            if (before.ends_with(verb)) return t.substr(d->begin, d->end - d->begin);
    }
    // "On <date>, Jane Roe notified the Board that she will retire
    // effective immediately following the Annual Meeting": the change waits
    // for an event, and the day of telling is not its date.
    if (dated_by_event(lower, lo, hi)) {
        how = Dated::Event;
        return std::nullopt;
    }
    how = Dated::Nearby;
    std::optional<DateSpan> best;
    bool best_employment = true;
    std::size_t best_distance = std::string_view::npos;
    for (auto d = find_date(own, lo, true); d; d = find_date(own, d->end, true)) {
        if (dates_something_else(lower, d->begin)) continue;
        const bool employment = dates_employment(lower, lo, d->begin);
        const std::size_t dist = distance(d->begin, d->end - d->begin, m.begin, m.end);
        if ((best_employment && !employment) || (employment == best_employment && dist < best_distance)) {
            best = d;
            best_distance = dist;
            best_employment = employment;
        }
    }
    if (best) return t.substr(best->begin, best->end - best->begin);
    if (lo > sentence.begin)
        if (auto d = lead_date(t, sentence)) return d;
    how = Dated::Not;
    return std::nullopt;
}

// "His resignation will be effective <date>.": a sentence right
// after the person's that names no one and opens with the change itself,
// referred to by a pronoun, times that change.
std::optional<std::string_view> date_of_the_next_sentence(std::string_view t, std::string_view lower,
                                                          units::Span next) {
    const std::string_view s = lower.substr(next.begin, next.end - next.begin);
    bool refers = false;
    for (std::string_view who : {"his ", "her ", "their ", "the ", "such "})
        if (s.starts_with(who))
            for (std::string_view what : {"resignation", "retirement", "departure", "appointment", "election"})
                refers = refers || s.substr(who.size()).starts_with(what);
    if (!refers) return std::nullopt;
    return effective_date(t, lower, next.begin, next.end);
}

}  // namespace sec::parsers::officer_change::detail
