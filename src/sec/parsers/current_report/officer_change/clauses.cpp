// Each person's own clause of a sentence: the list the person stands in and
// what in the sentence belongs to other people.
#include "sec/parsers/current_report/officer_change/internal.hpp"
#include "text/unicode.hpp"

namespace sec::parsers::officer_change::detail {

// "<name>, our <title>, <name>, ... and <name>",
// "Ann Roe, 58, and Bob Poe, 59,": only list joints (an age passed over)
// between two mentions; the people of one list share what their sentence
// says of them.
bool listed_together(std::string_view t, const Mention& a, const Mention& b) {
    const std::size_t from = past_age(t, std::max(a.end, a.title_end));
    if (from > b.begin) return false;
    const std::string_view gap = t.substr(from, b.begin - from);
    constexpr std::size_t LONGEST_JOINT = 8;
    if (gap.size() > LONGEST_JOINT) return false;
    std::string_view rest = gap;
    while (!rest.empty() && (rest.front() == ',' || rest.front() == ';' || rest.front() == ' ')) rest.remove_prefix(1);
    if (rest.starts_with("and ")) rest.remove_prefix(4);
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    return rest.empty() && !gap.empty();
}

// `group[i]` numbers the list mentions[i] stands in: consecutive mentions
// listed together share a number.
std::vector<std::size_t> list_groups(std::string_view t, const std::vector<Mention>& mentions,
                                     const std::vector<const Mention*>& by_position) {
    std::vector<std::size_t> group(mentions.size());
    const Mention* last = nullptr;
    std::size_t next = 0;
    for (const Mention* cur : by_position) {
        const std::size_t i = std::size_t(cur - mentions.data());
        if (last && (same_person(last->name, cur->name) || listed_together(t, *last, *cur)))
            group[i] = group[std::size_t(last - mentions.data())];
        else
            group[i] = next++;
        if (!last || cur->end >= last->end) last = cur;
    }
    return group;
}

bool states_change(std::string_view clause, const void* context) {
    const auto& c = *static_cast<const StatesContext*>(context);
    const std::size_t lo = std::size_t(clause.data() - c.text.data());
    const std::size_t hi = lo + clause.size();
    if (holds_stem(*c.places, lo, hi)) return true;
    const std::string_view lower = c.lower.substr(lo, hi - lo);
    for (std::string_view verb : {"succeed", "became", "become", "promot", "will serve as", "will act as", "will assume"})
        if (lower.contains(verb)) return true;
    return false;
}

// The people a sentence names, one span per place where one or more mentions
// stand (mentions that overlap are one place), in order; at most `MAX_PLACES`.
constexpr std::size_t MAX_PLACES = 64;

// The clause of `m` in `sentence`: the part units::clauses_of gives the place
// of its mention, with the other people it names that are not listed with `m`.
Clause clause_of(std::string_view text, const StatesContext& states, const std::vector<const Mention*>& by_position,
                 const Mention& m, units::Span sentence, const std::vector<std::size_t>& group, const Mention* first) {
    std::vector<units::Span> places;
    std::size_t own_place = MAX_PLACES;
    auto from = std::lower_bound(by_position.begin(), by_position.end(), sentence.begin,
                                 [](const Mention* a, std::size_t pos) { return a->begin < pos; });
    for (auto it = from; it != by_position.end() && (*it)->begin < sentence.end && places.size() < MAX_PLACES; ++it) {
        const Mention* o = *it;
        const std::size_t end = std::min(std::max(o->end, o->begin + 1), sentence.end);
        if (!places.empty() && o->begin < places.back().end) places.back().end = std::max(places.back().end, end);
        else places.push_back({o->begin, end});
        if (o == &m) own_place = places.size() - 1;
    }
    Clause c;
    c.own = sentence;
    // A sentence naming more people than are asked about is read whole.
    if (places.size() > 1 && own_place < places.size())
        c.own = units::clauses_of(text, sentence, places, states_change, &states)[own_place];
    c.lo = c.own.begin;
    c.hi = c.own.end;
    for (auto it = from; it != by_position.end() && (*it)->begin < c.own.end; ++it) {
        const Mention* o = *it;
        if (o->begin < c.own.begin || o == &m || same_person(o->name, m.name)) continue;
        if (group[std::size_t(o - first)] == group[std::size_t(&m - first)]) continue;
        // Another person's possessive ("Ms. Roe's retirement", "Ms. Roe's
        // successor") owns the word after it; as a noun phrase it is no
        // subject whose clause would end this one.
        if (o->possessive) {
            c.owned.push_back(o->end);
            continue;
        }
        if (o->end <= m.begin) c.lo = std::max(c.lo, o->end);
        else if (o->begin >= m.end) c.hi = std::min(c.hi, o->begin);
    }
    return c;
}

// "from that role", "both positions": a clause that names its post by
// referring back to the one its sentence named before.
bool refers_to_a_post(std::string_view lower, units::Span own) {
    const std::string_view s = lower.substr(own.begin, own.end - own.begin);
    for (std::string_view w : {"that role", "that position", "those roles", "those positions", "such role",
                               "such position", "both positions", "both roles", "the same role", "the same position"})
        if (s.contains(w)) return true;
    return false;
}

// "Mr. John Smith" alone in its block, the change told in the next: a block
// that holds nothing but the name is a label of what follows.
bool is_label(std::string_view text, units::Span sentence, const Mention& m) {
    if (sentence.end >= text.size() || text[sentence.end] != '\n') return false;
    std::size_t rest = 0;
    for (std::size_t k = sentence.begin; k < sentence.end; ++k)
        if ((k < m.begin || k >= m.end) && text::is_ascii_alpha(text[k])) ++rest;
    constexpr std::size_t LONGEST_HONORIFIC = 3;
    return rest <= LONGEST_HONORIFIC;
}

}  // namespace sec::parsers::officer_change::detail
