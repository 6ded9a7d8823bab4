// Officer-change reader: a person named after an honorific, next to an
// officer title, through the verb of a change or a pronoun; the person's own
// clause of the sentence that names them gives the kind of change, the title
// and the date, a window of visible text the summary.
#include "sec/parsers/current_report/officer_change.hpp"

#include "sec/parsers/current_report/officer_change/internal.hpp"
#include "text/unicode.hpp"

namespace sec::parsers::officer_change {

namespace detail {

namespace {

// Everything found once per report that each person's clause is read against.
struct Reading {
    std::string_view text;
    std::string_view lower;
    units::Bounds bounds;
    Places places;
    std::vector<Mention> mentions;
    std::vector<units::Span> sentences;       // per mention
    std::vector<const Mention*> by_position;  // the mentions by where they stand
    std::vector<std::size_t> group;           // per mention: the list it stands in
    std::vector<bool> group_of_many;          // per list: whether it names more than one person
    StatesContext states;
    // The year of the report's first date after its heading.
    std::optional<int> report_year;
    // The clause of each mention, read once: its inputs do not change once
    // the mentions are found, and the pass that fills missing posts reads it again.
    std::vector<std::optional<Clause>> clauses;

    const Clause& clause_at(std::size_t mi) {
        if (!clauses[mi])
            clauses[mi] = clause_of(text, states, by_position, mentions[mi], sentences[mi], group, mentions.data());
        return *clauses[mi];
    }
};

// The records made so far, with what each was read from.
struct Records {
    // Per record: whether its title and date were read in its own clause.
    struct ReadIn {
        bool title = false;
        bool date = false;
    };
    std::vector<OfficerChange> changes;
    std::vector<ReadIn> read_in;
    // Per record: the successor of one succeeded, the one a successor
    // succeeds, and whether it is an arrangement of its own.
    std::vector<std::string> successor_of;
    std::vector<std::string> predecessor_of;
    std::vector<bool> own_act;
};

// Every person the report names from the item's heading on, outside the
// text of other items: honorifics first, in table order and then text order;
// then names that stand next to an officer title without one, the subjects
// and objects of change verbs, the executives of a compensation table and the
// people pronouns stand for.
std::vector<Mention> find_mentions(const text::html::Document& doc, const ItemReach& reach, const Places& places,
                                   const units::Bounds& bounds) {
    const std::string_view text = doc.text;
    const std::string_view lower = doc.lower;
    const std::size_t item = reach.item;
    // Honorifics first, in table order and then text order; then names that
    // stand next to an officer title without one.
    std::vector<Mention> mentions;
    for (std::string_view honorific : HONORIFICS) {
        for (std::size_t h = text.find(honorific); h != std::string_view::npos;
             h = text.find(honorific, h + honorific.size())) {
            if (h > 0 && text::is_ascii_alpha(text[h - 1])) continue;  // "Dr." inside "HDr."
            bool possessive = false;
            std::size_t name_end = 0;
            std::optional<std::string> name = read_name(text, h + honorific.size(), possessive, name_end);
            if (!name) continue;
            mentions.push_back(Mention{std::move(*name), h, name_end, possessive, nullptr, {}, {}});
        }
    }
    // A surname alone: the report's full name for the person.
    std::vector<std::string_view> surnames;
    for (const Mention& m : mentions)
        if (m.name.find(' ') == std::string::npos) surnames.push_back(m.name);
    const auto names = full_names(text, surnames);
    for (Mention& m : mentions)
        if (const auto full = names.find(m.name); full != names.end()) m.name = full->second;
    for (const std::vector<TitleAt>& at_list : places.titles) {
        for (const TitleAt& t : at_list)
            if (auto m = name_before_title(text, t.at)) {
                m->title_begin = t.at;
                m->title_end = t.at + t.size;
                mentions.push_back(std::move(*m));
            }
    }
    add_verb_mentions(text, lower, places, item, mentions);
    add_table_mentions(doc, item, mentions);
    // The ranges come ordered and disjoint: the one that could hold a
    // mention is the last that starts at or before it, one search each.
    const auto& others = reach.others;
    if (!others.empty())
        std::erase_if(mentions, [&](const Mention& m) {
            auto after = std::upper_bound(others.begin(), others.end(), m.begin,
                                          [](std::size_t pos, const auto& r) { return pos < r.first; });
            return after != others.begin() && m.begin < std::prev(after)->second;
        });

    const std::size_t named = mentions.size();
    add_pronoun_mentions(text, item, bounds, mentions);
    const std::span<const Mention> pronouns(mentions.data() + named, mentions.size() - named);
    for (std::size_t i = 0; i < named; ++i) {
        Mention& m = mentions[i];
        if (!m.successor.empty()) m.successor = resolve_pronoun(pronouns, text, m.successor, m.verb_at);
        if (!m.predecessor.empty()) m.predecessor = resolve_pronoun(pronouns, text, m.predecessor, m.verb_at);
    }

    return mentions;
}

// The sentence of each mention: its change, title and date are read there
// and nowhere else. The item's heading is no part of the first sentence.
std::vector<units::Span> sentences_of(std::string_view text, const std::vector<Mention>& mentions,
                                      const units::Bounds& bounds, std::size_t heading_end) {
    std::vector<units::Span> sentences;
    sentences.reserve(mentions.size());
    for (const Mention& m : mentions) {
        units::Span s = units::sentence_holding(text, m.begin, std::max(m.end, m.begin + 1), bounds);
        // A verb found apart from the name ("elected" at a line's end, the
        // name on the next) belongs to the same sentence.
        if (m.verb_at != 0 && m.verb_at < s.begin) s.begin = units::sentence_begin(text, m.verb_at, bounds);
        if (m.verb_at >= s.end) s.end = units::sentence_end(text, m.verb_at, bounds);
        if (is_label(text, s, m)) s.end = units::sentence_end(text, s.end + 1, bounds);
        if (s.begin < heading_end && m.begin >= heading_end) {
            s.begin = heading_end;
            while (s.begin < m.begin && (text[s.begin] == ' ' || text[s.begin] == '\n')) ++s.begin;
        }
        sentences.push_back(s);
    }
    return sentences;
}

// The mentions that stand in the sentence `s`, by position.
auto mentions_in(const Reading& r, units::Span s) {
    return std::lower_bound(r.by_position.begin(), r.by_position.end(), s.begin,
                            [](const Mention* a, std::size_t pos) { return a->begin < pos; });
}

// The post the clause of mention `mi` gives its change: the one bound with
// "as" (or "from", for a transition), else the title beside the name of one
// listed with others, else the clause's first title in table order, else the
// post "that role" refers back to; never a title another person's name holds
// in the sentence, nor another post. [lo, phrase_end) is what is read, from
// `first` on for the table-order pick.
std::optional<std::string_view> title_of(const Reading& r, std::size_t mi, const Clause& clause,
                                         const ChangeStem* stem, std::size_t first, std::size_t phrase_end) {
    const Mention& m = r.mentions[mi];
    const units::Span sentence = r.sentences[mi];
    const std::string_view text = r.text, lower = r.lower;
    const Places& places = r.places;
    const std::size_t lo = clause.own.begin, hi = clause.own.end;
    std::array<std::pair<std::size_t, std::size_t>, 8> held{};
    std::size_t n_held = 0;
    for (auto it = mentions_in(r, sentence);
         it != r.by_position.end() && (*it)->begin < sentence.end && n_held < held.size(); ++it)
        if ((*it)->holds_title && !same_person((*it)->name, m.name)) held[n_held++] = {(*it)->title_begin, (*it)->title_end};
    const auto skip = [&](std::size_t at, std::size_t size) {
        for (std::size_t k = 0; k < n_held; ++k)
            if (at >= held[k].first && at < held[k].second) return true;
        return other_post(text, lower, at, size, stem->change_type, sentence);
    };
    const bool from_word = lower.substr(lo, hi - lo).contains("transition");
    std::optional<std::string_view> title =
        title_after_as(text, lower, places, std::max(lo, m.begin), phrase_end, from_word, skip);
    if (!title && m.holds_title && r.group_of_many[r.group[mi]]) title = title_written_at(places, m.title_begin);
    if (!title) title = first_title(places, first, phrase_end, skip);
    // The post referred back to is named in another clause, whose words
    // before it ("to serve as") say nothing of this change.
    if (!title && refers_to_a_post(lower, clause.own))
        title = last_title_before(places, sentence.begin, lo, [&](std::size_t at, std::size_t size) {
            return other_post(text, lower, at, size, "", sentence);
        });
    return title;
}

// The date of the change of mention `mi` read in its clause (or, for a
// possessive in another's clause, its own phrase up to `phrase_end`), and
// how it was found; the next sentence times a change its own clause does
// not ("His resignation will be effective ...").
std::optional<std::string_view> date_of(const Reading& r, std::size_t mi, const Clause& clause, bool others_clause,
                                        std::size_t phrase_end, Dated& how) {
    const Mention& m = r.mentions[mi];
    const units::Span sentence = r.sentences[mi];
    const std::string_view text = r.text, lower = r.lower;
    const std::size_t lo = clause.own.begin, hi = clause.own.end;
    std::optional<std::string_view> date;
    how = Dated::Bound;
    if (!m.date.empty()) date = m.date;
    if (!date && others_clause) {
        date = effective_date(text, lower, m.begin, phrase_end);
        if (!date) how = Dated::Not;
    }
    if (!date && !others_clause) date = clause_date(text, lower, clause, sentence, m, how);
    if ((how == Dated::Not || how == Dated::Nearby) && sentence.end < text.size()) {
        // "On <date>, <name> informed the Board of a decision to resign.
        // The resignation will be effective <date>.":
        // the next sentence, when it names no one and speaks of the change
        // itself, times it better than the day of the notice; not when the
        // clause times the change ("effective immediately").
        const std::string_view own_text = lower.substr(lo, hi - lo);
        const units::Span next = units::sentence_at(text, sentence.end + 1, r.bounds);
        const auto named = mentions_in(r, next);
        if (!own_text.contains(EFFECTIVE) && !own_text.contains("immediately") && next.begin >= sentence.end &&
            (named == r.by_position.end() || (*named)->begin >= next.end))
            if (const auto later = date_of_the_next_sentence(text, lower, next)) date = later;
    }
    return date;
}

// A later mention of a recorded change: it completes the record made before
// (the successor told later, the fuller name, the kind of leaving, the title
// and date the earlier clause left out).
void merge_into(Records& out, std::size_t at, const Mention& m, const ChangeStem* stem,
                std::optional<std::string_view> title, std::optional<std::string_view> date, bool by_event) {
    OfficerChange* repeated = &out.changes[at];
    // The one this person succeeds, told in a later sentence.
    if (out.predecessor_of[at].empty()) out.predecessor_of[at] = m.predecessor;
    // The fullest form of the name the notice gives.
    if (m.name.size() > repeated->person_name.size()) repeated->person_name = m.name;
    // A departure said to be a resignation or a retirement is that.
    if (repeated->change_type == "departure" && stem->change_type != "departure")
        repeated->change_type = stem->change_type;
    // A later clause that states the change itself ("appointed Jane
    // Doe as Chief Financial Officer, effective ...") tells the title
    // and date an earlier one left out.
    Records::ReadIn& read = out.read_in[at];
    if (title && !read.title) {
        repeated->position_title = *title;
        read.title = true;
    }
    if (date && !read.date) {
        repeated->effective_date = *date;
        read.date = true;
    } else if (!date && !read.date && by_event) {
        // The clause of the change dates it by an event.
        repeated->effective_date.clear();
        read.date = true;
    }
}

// Reads the change of each mention in its own clause into a record, or into
// the record of the same person and kind of change made before.
void read_changes(Reading& r, Records& out) {
    const std::string_view text = r.text, lower = r.lower;
    std::vector<OfficerChange>& changes = out.changes;
    for (std::size_t mi = 0; mi < r.mentions.size(); ++mi) {
        const Mention& m = r.mentions[mi];
        const units::Span sentence = r.sentences[mi];

        // One record per person and change: later mentions by surname alone,
        // and references back ("Ms. Doe's departure"), are the same person.
        // The records of this person, found once: whether any, and which of its kind.
        std::array<std::size_t, MAX_RECORDS> own_at{};
        std::size_t owned = 0;
        for (std::size_t i = 0; i < changes.size(); ++i)
            if (same_person(changes[i].person_name, m.name)) own_at[owned++] = i;
        const std::span<const std::size_t> own(own_at.data(), owned);
        const bool known = owned > 0;

        const Clause& clause = r.clause_at(mi);
        const std::size_t lo = clause.own.begin, hi = clause.own.end;
        // A compensatory arrangement the board or a committee makes for the
        // person is a change of its own, also beside an appointment (a
        // committee approving changes to the person's compensation).
        const bool arrangement = own_arrangement(lower, lo, hi);
        if (m.possessive && known && !(arrangement && lower.substr(m.end).starts_with(" compensat"))) continue;

        // The change is the one the person's own clause states; a clause
        // about a person that states none (her past posts, her background)
        // reports nothing. A possessive in a clause that tells another
        // person's change ("appointed Jane Roe, following Ms. Poe's
        // retirement,"): the possessor's own words are the phrase up to the
        // next comma; the change, post and date of the clause are the other
        // person's.
        const bool others_clause =
            m.possessive && !m.stem && (clause.lo > clause.own.begin || clause.hi < clause.own.end);
        const std::size_t phrase_end =
            others_clause ? std::min(hi, lower.substr(0, hi).find_first_of(",;", m.end)) : hi;
        Clause possessed;
        if (others_clause) {
            possessed = clause;
            possessed.lo = std::max(clause.lo, m.begin);
            possessed.hi = std::min(clause.hi, phrase_end);
        }
        const ChangeStem* stem = m.stem ? m.stem : nearest_stem(r.places, m, others_clause ? possessed : clause);
        if (!stem) continue;
        // A compensation note about a person whose change is recorded is part of that change.
        if (known && stem->change_type == "compensation" && !arrangement) continue;
        auto repeated_at = std::find_if(own.begin(), own.end(), [&](std::size_t i) {
            return same_kind(changes[i].change_type, stem->change_type);
        });
        // The title and date the mention's own clause (or table row) gives.
        std::optional<std::string_view> title;
        if (!m.title.empty()) title = m.title;
        if (!title) title = title_of(r, mi, clause, stem, others_clause ? m.begin : lo, phrase_end);
        Dated how = Dated::Bound;
        const std::optional<std::string_view> date = date_of(r, mi, clause, others_clause, phrase_end, how);
        const bool by_event = how == Dated::Event;
        // A change its own clause dates years before the report ("was
        // appointed <title> of <firm> on <date>" in a biography) is a past
        // post, not one the report makes.
        if (date && r.report_year)
            if (const auto d = find_date(*date); d && d->year + 2 <= *r.report_year) continue;

        // A seat on the board told in a clause of its own, beside an office
        // the person takes ("appointed Jane Roe as Treasurer. She was also
        // elected to the Board"), is a change of its own.
        if (repeated_at != own.end() && title && *title == OFFICER_TITLES.back() && out.read_in[*repeated_at].title &&
            !changes[*repeated_at].position_title.empty() && changes[*repeated_at].position_title != *title &&
            std::none_of(own.begin(), own.end(), [&](std::size_t i) { return changes[i].position_title == *title; }))
            repeated_at = own.end();
        if (repeated_at != own.end()) {
            merge_into(out, *repeated_at, m, stem, title, date, by_event);
            continue;
        }

        out.read_in.push_back({title.has_value(), date.has_value()});
        // One succeeded leaves when the successor starts, unless the
        // succession sentence dates the leaving itself ("who left the
        // Company in April 2016").
        const bool own_date = find_date(text.substr(0, sentence.end), sentence.begin).has_value();
        out.successor_of.push_back(own_date || date ? std::string() : m.successor);
        out.predecessor_of.push_back(m.predecessor);
        out.own_act.push_back(arrangement && stem->change_type == "compensation");
        OfficerChange& change = changes.emplace_back();
        change.person_name = m.name;
        change.change_type = stem->change_type;
        if (title) change.position_title = *title;
        if (date) change.effective_date = *date;
        const std::size_t begin = text::floor_char_boundary(text, m.begin > WINDOW_BEFORE ? m.begin - WINDOW_BEFORE : 0);
        const std::size_t end = text::ceil_char_boundary(text, std::max(m.begin, m.verb_at) + WINDOW_AFTER);
        change.reason_summary =
            text::truncate_with_ellipsis(text::collapse_white_space(text.substr(begin, end - begin)), SUMMARY_CHARS);
        if (changes.size() == MAX_RECORDS) break;
    }
}

// A leaving or an arrangement without a post in its own clause: the post a
// clause of the same person elsewhere says the person holds or held ("Mr.
// Roe served as our Treasurer"), never one taken next or elsewhere.
void fill_held_posts(Reading& r, Records& out) {
    const std::string_view text = r.text, lower = r.lower;
    std::vector<OfficerChange>& changes = out.changes;
    for (std::size_t i = 0; i < changes.size(); ++i) {
        OfficerChange& c = changes[i];
        if (!c.position_title.empty() || !(is_leaving(c.change_type) || c.change_type == "compensation")) continue;
        for (const Mention* o : r.by_position) {
            if (!same_person(o->name, c.person_name)) continue;
            const std::size_t oi = std::size_t(o - r.mentions.data());
            const units::Span sentence = r.sentences[oi];
            const Clause& clause = r.clause_at(oi);
            // A clause that tells a change gives the post of that change, not one held.
            if (states_change(units::cut(text, clause.own), &r.states)) continue;
            const auto held = first_title(r.places, clause.own.begin, clause.own.end, [&](std::size_t at, std::size_t size) {
                return other_post(text, lower, at, size, c.change_type, sentence);
            });
            if (held) {
                c.position_title = *held;
                break;
            }
        }
    }
}

// Undated changes that take effect with another of the notice: one succeeded
// leaves when the successor starts, a successor takes the post the one
// succeeded leaves, an arrangement made for an appointment starts with it.
void date_by_others(Records& out) {
    std::vector<OfficerChange>& changes = out.changes;
    const auto joining = [&](std::string_view name) -> const OfficerChange* {
        for (const OfficerChange& c : changes)
            if ((c.change_type == "appointment" || c.change_type == "election") && same_person(c.person_name, name))
                return &c;
        return nullptr;
    };
    for (std::size_t i = 0; i < changes.size(); ++i) {
        OfficerChange& c = changes[i];
        // A successor takes the post the one succeeded leaves, when that one leaves.
        // and the one succeeded leaves when the successor starts.
        if (!out.predecessor_of[i].empty())
            for (std::size_t k = 0; k < changes.size(); ++k) {
                OfficerChange& left = changes[k];
                if (!is_leaving(left.change_type) || !same_person(left.person_name, out.predecessor_of[i])) continue;
                if (c.position_title.empty()) c.position_title = left.position_title;
                if (c.effective_date.empty() && !out.read_in[i].date) c.effective_date = left.effective_date;
                if (left.effective_date.empty() && !out.read_in[k].date) left.effective_date = c.effective_date;
                break;
            }
        if (!out.successor_of[i].empty()) {
            if (const OfficerChange* s = joining(out.successor_of[i]); s && c.effective_date.empty())
                c.effective_date = s->effective_date;
        } else if (out.own_act[i]) {
            // The post is the one the appointment gives, unless the
            // arrangement's own clause names it.
            if (const OfficerChange* a = joining(c.person_name)) {
                if (c.effective_date.empty()) c.effective_date = a->effective_date;
                if (!out.read_in[i].title && !a->position_title.empty()) c.position_title = a->position_title;
            }
        }
    }
}

// A compensation note is part of the person's change, whichever of the two
// the notice tells first ("Dr. Doe will receive the standard compensation"
// before "elected Jane Doe"), unless it is an arrangement of its own.
std::vector<OfficerChange> without_notes(Records& out) {
    std::vector<OfficerChange>& changes = out.changes;
    std::vector<OfficerChange> kept;
    kept.reserve(changes.size());
    for (std::size_t i = 0; i < changes.size(); ++i) {
        OfficerChange& c = changes[i];
        if (c.change_type == "compensation" && !out.own_act[i] &&
            std::any_of(changes.begin(), changes.end(), [&](const OfficerChange& other) {
                return other.change_type != "compensation" && same_person(other.person_name, c.person_name);
            }))
            continue;
        kept.push_back(std::move(c));
    }
    return kept;
}

}  // namespace

std::vector<OfficerChange> changes_of(const text::html::Document& doc, const ItemReach& reach) {
    if (reach.item == std::string_view::npos) return {};
    Reading r{.text = doc.text, .lower = doc.lower, .bounds = {}, .places = {}, .mentions = {}, .sentences = {},
              .by_position = {}, .group = {}, .group_of_many = {}, .states = {}, .report_year = {}, .clauses = {}};
    // A plain-text filing's sentences run on over its line wraps.
    r.bounds = units::Bounds{.lines = !units::lines_wrap(r.text), .wraps = true};
    find_titles(r.text, r.lower, r.places);
    r.mentions = find_mentions(doc, reach, r.places, r.bounds);
    r.sentences = sentences_of(r.text, r.mentions, r.bounds, reach.heading_end);
    std::vector<std::pair<std::size_t, std::size_t>> windows;
    windows.reserve(r.sentences.size());
    for (const units::Span& s : r.sentences) windows.emplace_back(s.begin, s.end);
    // The year of the report's first date after its heading: a change dated
    // by an earlier year alone is a past one.
    if (const auto d = find_date(r.text, reach.item, true)) r.report_year = d->year;
    find_stems(r.text, r.lower, std::move(windows), r.report_year, r.places);

    // Every mention by position, for the clause of each: what lies beyond
    // another person's mention is that person's.
    r.by_position.reserve(r.mentions.size());
    for (const Mention& m : r.mentions) r.by_position.push_back(&m);
    std::sort(r.by_position.begin(), r.by_position.end(),
              [](const Mention* a, const Mention* b) { return a->begin < b->begin; });
    r.group = list_groups(r.text, r.mentions, r.by_position);
    // Whether a list names more than one person: each then holds the title
    // written beside their own name.
    std::vector<const Mention*> group_first(r.mentions.size(), nullptr);
    r.group_of_many.assign(r.mentions.size(), false);
    for (std::size_t i = 0; i < r.mentions.size(); ++i) {
        const Mention*& first = group_first[r.group[i]];
        if (!first) first = &r.mentions[i];
        else if (!same_person(first->name, r.mentions[i].name)) r.group_of_many[r.group[i]] = true;
    }
    r.states = StatesContext{r.text, r.lower, &r.places};
    r.clauses.resize(r.mentions.size());

    Records out;
    read_changes(r, out);
    fill_held_posts(r, out);
    date_by_others(out);
    return without_notes(out);
}

}  // namespace detail

std::optional<std::string_view> find_month_date(std::string_view text) {
    const auto d = detail::find_date(text, 0, true);
    if (!d) return std::nullopt;
    return text.substr(d->begin, d->end - d->begin);
}

std::vector<OfficerChange> parse_officer_changes(std::string_view document) {
    return officer_changes_of(text::html::parse(document));
}

std::vector<OfficerChange> officer_changes_of(const text::html::Document& doc) {
    detail::ItemReach reach = detail::current_reach(doc.text, doc.lower);
    if (reach.item == std::string_view::npos && detail::heads_without_the_word(doc.text))
        reach = detail::section_reach(doc);
    return detail::changes_of(doc, reach);
}

std::vector<OfficerChange> old_form_changes_of(const text::html::Document& doc) {
    return old_form_changes_of(doc, eightk::item_sections(doc));
}

std::vector<OfficerChange> old_form_changes_of(const text::html::Document& doc,
                                               std::span<const eightk::ItemSection> sections) {
    return detail::changes_of(doc, detail::old_form_reach(doc, sections));
}

}  // namespace sec::parsers::officer_change
