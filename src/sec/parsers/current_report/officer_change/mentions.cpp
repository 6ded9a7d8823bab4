// People found through the verb of their change ("appointed Jane Roe", "Jane
// Roe will retire"), through a table of executives under a compensation
// notice, and through a pronoun that opens a sentence.
#include "sec/parsers/current_report/officer_change/internal.hpp"
#include "text/unicode.hpp"

namespace sec::parsers::officer_change::detail {

// What must follow a verb's person for the verb to tell a change.
enum class Then : std::uint8_t {
    Anything,
    As,     // "succeeds Jane Doe as Chief Financial Officer": the post she leaves
    Title,  // "became the Company's Chief Executive Officer": an officer title
    AsOrTo, // "the promotion of Amy Roe to Chief Operating Officer": the post taken
};

struct ChangeVerb {
    std::string_view phrase;       // lower case, matched at a word start
    std::string_view change_type;  // as in OFFICER_CHANGE_TYPES; empty: the stem of the sentence tells
    bool object;                   // the name follows ("appointed Jane Doe"), else it precedes
    Then then = Then::Anything;    // for a subject, what follows the verb; for an object, what follows the name
};

// A subject that is appointed or elected is so in the passive ("Jane Doe was
// appointed"); "Jane Doe appointed" is someone acting, not changed. One who
// succeeds another does so from now on ("will succeed"), not in the past.
// A verb that must be followed by a title says itself what the change is.
bool needs_passive(const ChangeVerb& v) {
    return (v.change_type == "appointment" || v.change_type == "election") && v.then != Then::Title;
}

constexpr std::array<ChangeVerb, 44> CHANGE_VERBS = {{
    {"resign", "resignation", false},
    {"decided to retire", "departure", false},
    {"retire", "retirement", false},
    {"step down", "departure", false},
    {"stepped down", "departure", false},
    {"appointed", "appointment", false},
    {"elected", "election", false},
    {"named", "appointment", false},
    {"appointed ", "appointment", true},
    {"appoint ", "appointment", true},
    {"elected ", "election", true},
    {"elect ", "election", true},
    {"named ", "appointment", true},
    {"promoted", "appointment", false},
    {"promoted ", "appointment", true},
    // A noun of the change with its person: "announced the promotion of Amy
    // Roe to ...", "approved the appointment of Jane Doe as ...".
    {"appointment of ", "appointment", true, Then::AsOrTo},
    {"promotion of ", "appointment", true, Then::AsOrTo},
    {"election of ", "election", true, Then::AsOrTo},
    {"resignation of ", "resignation", true},
    {"retirement of ", "retirement", true},
    {"succeed", "appointment", false},
    // The one succeeded as a post leaves it: "Ms. Roe succeeds John Doe as
    // Chief Financial Officer".
    {"succeeds ", "departure", true, Then::As},
    {"succeeded ", "departure", true, Then::As},
    {"will succeed ", "departure", true, Then::As},
    {"to succeed ", "departure", true, Then::As},
    // The successor named after the one leaving: "He will be succeeded by
    // Jane Roe".
    {"succeeded by ", "appointment", true},
    // Taking a post without the word appointed: "<name> will serve as the
    // Company's acting <title>", "<name> became <title>".
    {"will serve as", "appointment", false, Then::Title},
    {"will act as", "appointment", false, Then::Title},
    {"will assume", "appointment", false, Then::Title},
    {"became", "appointment", false, Then::Title},
    {"will become", "appointment", false, Then::Title},
    // Moving from a post to another leaves the first: "Jane Doe will
    // transition from Chief Operating Officer to Vice Chair".
    {"transition", "departure", false},
    // Giving up a post: "Jane Doe will relinquish her duties as", "will
    // cease to serve in that role".
    {"relinquish", "departure", false},
    {"cease to serve", "departure", false},
    {"ceased to serve", "departure", false},
    // A person telling the company of a change ("Jane Doe notified the Board
    // of her intention to retire", "notified Example Holdings, Inc. (the
    // "Company") that ..."): the change is the one her sentence names.
    {"notified", "", false},
    {"informed", "", false},
    {"advised", "", false},
    {"tendered his", "", false},
    {"tendered her", "", false},
    {"submitted his", "", false},
    {"submitted her", "", false},
    {"gave notice", "", false},
    {"provided notice", "", false},
}};

// The first letters of the phrases, the only word starts compared.
constexpr std::array<bool, 256> make_verb_letters() {
    std::array<bool, 256> t{};
    for (const ChangeVerb& v : CHANGE_VERBS) t[static_cast<unsigned char>(v.phrase[0])] = true;
    return t;
}
constexpr std::array<bool, 256> VERB_LETTERS = make_verb_letters();

// "Jane Doe will resign", "Jane Doe, our Treasurer, was appointed": the name
// of the subject of the verb at `at`.
std::optional<std::pair<std::size_t, std::string>> subject_of(std::string_view t, std::size_t at, bool passive) {
    std::size_t end = at;
    std::size_t start = 0;
    std::string_view w = word_before(t, end, start);
    std::size_t skipped = 0;
    for (; !w.empty() && skipped < MAX_AUXILIARIES && one_of(w, VERB_AUXILIARIES); ++skipped) {
        end = start;
        w = word_before(t, end, start);
    }
    if (w.empty() || (passive && skipped == 0)) return std::nullopt;
    std::size_t begin = 0;
    std::vector<std::string_view> words;
    if (w.ends_with(',')) {
        // An appositive between commas ("Jane Doe, our Treasurer, will
        // resign"), itself holding commas ("<name>, <firm>'s <title>,
        // <title> and <title>, will serve as"): the nearest comma that a name ends.
        constexpr std::size_t APPOSITIVE_BYTES = 160;
        const std::size_t lo = start > APPOSITIVE_BYTES ? start - APPOSITIVE_BYTES : 0;
        // The name itself set off by commas ("its Chief Executive Officer,
        // Mark Doe, has been appointed"), else an appositive after it.
        words = name_words_before(t, start + w.size() - 1, begin, true);
        for (std::size_t comma = start; words.size() < 2;) {
            // Looked for no further back than the appositive can reach.
            const std::size_t found = t.substr(lo, comma - lo).rfind(',');
            if (found == std::string_view::npos) return std::nullopt;
            comma = lo + found;
            if (t.substr(comma, start - comma).contains('\n')) return std::nullopt;
            words = name_words_before(t, comma, begin, true);
        }
    } else {
        words = name_words_before(t, end, begin);
    }
    if (words.size() < 2) return std::nullopt;
    // After an honorific the name is the honorific reader's.
    std::size_t before = 0;
    if (one_of(word_before(t, begin, before), HONORIFICS)) return std::nullopt;
    return std::pair{begin, join_words(words)};
}

// "appointed Jane Doe as ...": the name right after the verb ending at `at`,
// and where it starts. With `honorific`, also a surname after one ("succeeds
// Mr. Doe as").
std::optional<std::pair<std::size_t, std::string>> object_of(std::string_view t, std::size_t at,
                                                             bool honorific = false) {
    if (honorific)
        for (const std::string_view h : HONORIFICS)
            if (t.substr(at).starts_with(h) && t.substr(at + h.size()).starts_with(" ")) {
                const std::size_t pos = at + h.size() + 1;
                std::size_t end = pos;
                while (end < t.size() && t[end] != ' ' && t[end] != '\n' && t[end] != '\t' && end - pos < 64) ++end;
                std::string_view w = t.substr(pos, end - pos);
                // A comma or the sentence's period ends the name.
                bool comma = w.ends_with(',') || (w.size() > 3 && w.ends_with('.'));
                if (comma) w.remove_suffix(1);
                if (!is_name_word(w) || w.size() < 2 || w.back() == '.') return std::nullopt;
                // Given names and initials before the surname ("Ms. Jane A. Roe").
                std::vector<std::string_view> words{w};
                while (!comma && words.size() < MAX_FULL_NAME_WORDS && end < t.size() && t[end] == ' ') {
                    std::size_t next = end + 1;
                    std::size_t stop = next;
                    while (stop < t.size() && t[stop] != ' ' && t[stop] != '\n' && t[stop] != '\t' && stop - next < 64) ++stop;
                    std::string_view n = t.substr(next, stop - next);
                    comma = n.ends_with(',') || (n.size() > 2 && n.ends_with('.'));
                    if (comma) n.remove_suffix(1);
                    if (!is_name_word(n)) break;
                    words.push_back(n);
                    end = stop;
                }
                while (words.size() > 1 && (words.back().size() == 2 && words.back()[1] == '.')) words.pop_back();
                return std::pair{pos, join_words(words)};
            }
    std::vector<std::string_view> words;
    std::size_t pos = at;
    while (words.size() < MAX_FULL_NAME_WORDS && pos < t.size()) {
        std::size_t end = pos;
        while (end < t.size() && t[end] != ' ' && t[end] != '\n' && t[end] != '\t' && end - pos < 64) ++end;
        std::string_view w = t.substr(pos, end - pos);
        const bool comma = w.ends_with(',');
        if (comma) w.remove_suffix(1);
        if (!is_name_word(w)) break;
        words.push_back(w);
        if (comma || end >= t.size() || t[end] != ' ') break;
        pos = end + 1;
    }
    // The last word of a name is no initial.
    if (words.size() < 2 || words.back().size() == 2) return std::nullopt;
    return std::pair{at, join_words(words)};
}

// ---- People listed in a table ----------------------------------------------

// Words that make a cell an officer's title.
constexpr std::array<std::string_view, 6> TITLE_WORDS = {"Officer", "President", "Chair", "Director", "Counsel",
                                                          "Treasurer"};

// A cell that opens with a person's name (two to four name words, the last no
// initial): the name, and the rest of the cell (a title written under it).
std::optional<std::pair<std::string, std::string_view>> leading_person_name(std::string_view cell) {
    cell = text::trim(cell);
    std::vector<std::string_view> words;
    std::size_t pos = 0;
    while (pos < cell.size() && words.size() < MAX_FULL_NAME_WORDS) {
        std::size_t end = cell.find(' ', pos);
        if (end == std::string_view::npos) end = cell.size();
        const std::string_view w = cell.substr(pos, end - pos);
        if (!is_name_word(w)) break;
        words.push_back(w);
        pos = std::min(cell.size(), end + 1);
    }
    if (words.size() < 2 || words.back().size() == 2) return std::nullopt;
    return std::pair{join_words(words), text::trim(cell.substr(std::min(pos, cell.size())))};
}

// The title a table cell gives, up to its first aside: "Chief Executive
// Officer (Principal Executive Officer)" is "Chief Executive Officer".
std::string_view title_of_cell(std::string_view cell) {
    const std::size_t cut = cell.find_first_of("(,;");
    return text::trim(cell.substr(0, cut));
}

// Names found through the verb of their change, after the item heading.
// The rest of a verb's word is a verb ending ("resign", "resigns",
// "resigned", "resigning"), not a noun's ("resignation", "retirement").
bool is_verb_form(std::string_view lower, std::size_t end) {
    std::size_t stop = end;
    while (stop < lower.size() && text::is_ascii_alpha(lower[stop]) && stop - end < 4) ++stop;
    const std::string_view rest = lower.substr(end, stop - end);
    if (stop < lower.size() && text::is_ascii_alpha(lower[stop])) return false;
    return rest.empty() || rest == "s" || rest == "es" || rest == "d" || rest == "ed" || rest == "ing";
}

// "Ann Example and Bob Example ... have been elected", "Ann Roe, Bob Roe, and
// Cy Roe will retire": the name joined before the subject starting at `begin`.
// An age written after a name between commas (", 61," or ", age 61,"): the
// comma before it when the comma at `comma` closes one, else `comma`.
std::size_t before_age(std::string_view t, std::size_t comma) {
    std::size_t start = 0;
    const std::string_view w = word_ending_at(t, comma, start);
    if (w.empty() || w.size() > 3 || !std::all_of(w.begin(), w.end(), [](char c) { return text::is_ascii_digit(c); }))
        return comma;
    std::size_t lead = start;
    if (std::size_t age_start = 0; word_before(t, start, age_start) == "age") lead = age_start;
    if (lead >= 2 && t[lead - 1] == ' ' && t[lead - 2] == ',') return lead - 2;
    return comma;
}

// The end of an age after a name ending at `end` (", 61" or ", age 61"), so
// the joint after it can be read; `end` when none follows.
std::size_t past_age(std::string_view t, std::size_t end) {
    std::string_view rest = t.substr(end);
    if (!rest.starts_with(", ")) return end;
    std::size_t pos = end + 2;
    if (t.substr(pos).starts_with("age ")) pos += 4;
    std::size_t digits = pos;
    while (digits < t.size() && text::is_ascii_digit(t[digits]) && digits - pos < 4) ++digits;
    if (digits == pos || digits - pos > 3 || (digits < t.size() && t[digits] != ',')) return end;
    return digits;
}

std::optional<std::pair<std::size_t, std::string>> joined_subject(std::string_view t, std::size_t begin) {
    std::size_t start = 0;
    const std::string_view w = word_before(t, begin, start);
    std::size_t first = 0;
    std::vector<std::string_view> words;
    if (w == "and") {
        if (start >= 2 && t[start - 2] == ',') words = name_words_before(t, before_age(t, start - 2), first, true);
        else words = name_words_before(t, start, first);
    } else if (w.size() > 1 && w.ends_with(',')) {
        words = name_words_before(t, before_age(t, start + w.size() - 1), first, true);
    }
    if (words.size() < 2 || words.back().size() == 2) return std::nullopt;
    return std::pair{first, join_words(words)};
}

// "appointed Ann Example and Bob Example as ...": the name joined after the
// object ending at `end`.
std::optional<std::pair<std::size_t, std::string>> joined_object(std::string_view t, std::size_t end) {
    end = past_age(t, end);
    for (std::string_view joint : {std::string_view(" and "), std::string_view(", and "), std::string_view(", ")})
        if (t.substr(end).starts_with(joint)) return object_of(t, end + joint.size());
    return std::nullopt;
}

// True when an officer title follows `pos`, after a blank and the words
// that introduce one ("the Company's acting General Counsel", "the role of
// General Counsel").
bool title_follows(std::string_view t, const Places& places, std::size_t pos) {
    for (std::size_t fillers = 0; fillers <= MAX_FILLERS; ++fillers) {
        if (pos >= t.size() || t[pos] != ' ') return false;
        ++pos;
        if (title_starts_at(places, pos)) return true;
        std::size_t end = pos;
        while (end < t.size() && t[end] != ' ' && t[end] != '\n' && t[end] != '\t') ++end;
        const std::string_view w = t.substr(pos, end - pos);
        if (!one_of(w, AS_FILLERS) && !one_of(w, POST_NOUNS) && w != "of") return false;
        pos = end;
    }
    return false;
}

// The successor written before "succeeds" at `at` (a surname after an
// honorific, or a full name before "to succeed"): the name words before it,
// or empty.
std::string successor_before(std::string_view t, std::size_t at) {
    std::size_t begin = 0;
    const std::vector<std::string_view> words = name_words_before(t, at, begin);
    return join_words(words);
}

// The subject of the verb at `at`, auxiliaries passed over ("Jane Roe will
// be succeeded by", "He will be succeeded by"): a pronoun as written, else
// the name words, else empty.
std::string person_before(std::string_view t, std::size_t at) {
    std::size_t end = at;
    std::size_t start = 0;
    std::string_view w = word_before(t, end, start);
    for (std::size_t skipped = 0; !w.empty() && skipped < MAX_AUXILIARIES && one_of(w, VERB_AUXILIARIES); ++skipped) {
        end = start;
        w = word_before(t, end, start);
    }
    if (one_of(w, PRONOUNS)) return std::string(w);
    std::size_t begin = 0;
    return join_words(name_words_before(t, end, begin));
}

// A biography's line ("became Chief Financial Officer of Other Corp. in
// 2015"): a year the words after the verb at `at` date a past post by.
bool tells_of_past(std::string_view text, std::string_view lower, std::size_t at) {
    return year_follows(text, lower, at, {" in ", " since ", " from ", " until "});
}

// `phrase` at `at` of the lower-cased text; a blank that ends the phrase may
// be a line break (a plain-text filing wraps "elected" / "William P. Doe").
bool phrase_at(std::string_view lower, std::size_t at, std::string_view phrase) {
    if (!phrase.ends_with(' ')) return lower.substr(at, phrase.size()) == phrase;
    const std::size_t body = phrase.size() - 1;
    if (at + phrase.size() > lower.size() || lower.substr(at, body) != phrase.substr(0, body)) return false;
    return lower[at + body] == ' ' || lower[at + body] == '\n';
}

// One pass for all verbs: only word starts whose letter begins a verb are compared.
void add_verb_mentions(std::string_view text, std::string_view lower, const Places& places, std::size_t item,
                       std::vector<Mention>& out) {
    for (std::size_t at = item; at < lower.size(); ++at) {
        const char c = lower[at];
        if (!VERB_LETTERS[static_cast<unsigned char>(c)]) continue;
        if (at > 0 && text::is_ascii_alpha(lower[at - 1])) continue;
        // A capitalised word is part of a name or heading ("Retirement Plan"), not a verb.
        if (text[at] != c) continue;
        for (const ChangeVerb& verb : CHANGE_VERBS) {
            if (verb.phrase[0] != c || !phrase_at(lower, at, verb.phrase)) continue;
            if (!verb.object && !is_verb_form(lower, at + verb.phrase.size())) continue;
            if (verb.then == Then::Title &&
                (!title_follows(text, places, at + verb.phrase.size()) || tells_of_past(text, lower, at)))
                continue;
            const bool honorific = verb.then == Then::As || verb.phrase == "succeeded by ";
            const auto found = verb.object ? object_of(text, at + verb.phrase.size(), honorific)
                                           : subject_of(text, at, needs_passive(verb));
            if (!found) continue;
            const std::string_view after_name = text.substr(found->first + found->second.size());
            if (verb.then == Then::As && !after_name.starts_with(" as ")) continue;
            if (verb.then == Then::AsOrTo && !after_name.starts_with(" as ") && !after_name.starts_with(" to ") &&
                !after_name.starts_with(", as ") && !after_name.starts_with(", to "))
                continue;
            // The people a list names share the verb.
            constexpr std::size_t MAX_JOINED = 6;
            std::optional<std::pair<std::size_t, std::string>> person = found;
            for (std::size_t joined = 0; person && joined <= MAX_JOINED; ++joined) {
                const std::size_t end = person->first + person->second.size();
                Mention m{person->second, person->first, end, false, nullptr, {}, {}};
                m.verb_at = at;
                m.stem = verb.change_type.empty() ? nullptr : stem_of_type(verb.change_type);
                m.sentence_only = verb.change_type.empty();
                if (verb.then == Then::As) {
                    m.successor = successor_before(text, at);
                }
                if (verb.phrase == "succeeded by ") m.predecessor = person_before(text, at);
                out.push_back(std::move(m));
                person = verb.object ? joined_object(text, end) : joined_subject(text, person->first);
            }
        }
    }
}

// Executives a table lists by name and title under a compensation notice
// (the committee's salaries and awards): one compensation change each, dated
// by the notice's first date.
void add_table_mentions(const text::html::Document& doc, std::size_t item, std::vector<Mention>& out) {
    constexpr std::size_t NOTICE_BYTES = 800;
    for (const text::html::Table& table : doc.tables) {
        if (table.span.begin < item) continue;
        const std::size_t from = std::max(item, table.span.begin > NOTICE_BYTES ? table.span.begin - NOTICE_BYTES : 0);
        const std::string_view notice = std::string_view(doc.lower).substr(from, table.span.begin - from);
        if (!notice.contains("compensat")) continue;
        std::string date;
        if (const auto d = find_date(std::string_view(doc.text).substr(0, table.span.begin), from, true))
            date = doc.text.substr(d->begin, d->end - d->begin);
        std::size_t cursor = table.span.begin;
        for (const text::html::Row& row : table.rows) {
            const text::html::Row cells = text::html::non_empty(row);
            if (cells.empty()) continue;
            const auto person = leading_person_name(cells[0]);
            if (!person) continue;
            // A row of the notice carries its figures (salary, bonus, award);
            // a signature block's name and title carry none.
            if (std::none_of(cells.begin() + 1, cells.end(), [](const std::string& cell) {
                    return std::any_of(cell.begin(), cell.end(), [](char ch) { return text::is_ascii_digit(ch); });
                }))
                continue;
            // The title stands under the name in its cell, or in the next cell.
            std::string_view title = title_of_cell(person->second);
            if (title.empty() && cells.size() > 1) title = title_of_cell(cells[1]);
            if (std::none_of(TITLE_WORDS.begin(), TITLE_WORDS.end(),
                             [&](std::string_view w) { return title.contains(w); }))
                continue;
            // Where the name stands in the text, for the summary window.
            constexpr std::size_t ROW_REACH = 4096;
            const std::size_t reach = std::min(table.span.end, cursor + ROW_REACH);
            const std::size_t at = std::string_view(doc.text).substr(0, reach).find(person->first, cursor);
            const std::size_t begin = at == std::string::npos ? cursor : at;
            cursor = begin;
            Mention m{person->first, begin, begin + person->first.size(), false, nullptr, {}, {}};
            m.stem = stem_of_type("compensation");
            m.title = std::string(title);
            m.date = date;
            out.push_back(std::move(m));
        }
    }
}

// "She was also elected to the Board.", "He will be succeeded by ...": a
// sentence opened by a pronoun, in the same paragraph as the sentence before
// it, speaks of the person that sentence names last. Each such pronoun from
// `item` on becomes a mention of that person; `mentions` gains them.
void add_pronoun_mentions(std::string_view text, std::size_t item, const units::Bounds& bounds,
                          std::vector<Mention>& mentions) {
    std::vector<std::pair<std::size_t, std::size_t>> named;  // (begin, index) by position
    named.reserve(mentions.size());
    for (std::size_t i = 0; i < mentions.size(); ++i) named.emplace_back(mentions[i].begin, i);
    std::sort(named.begin(), named.end());
    std::vector<std::pair<std::size_t, std::size_t>> found;  // (pronoun position, the mention it refers to)
    for (const std::string_view pronoun : PRONOUNS) {
        for (std::size_t at = text.find(pronoun, item); at != std::string_view::npos;
             at = text.find(pronoun, at + pronoun.size())) {
            if (at + pronoun.size() >= text.size() || text[at + pronoun.size()] != ' ') continue;
            // The sentence before ends on the same line: a new block is a new paragraph.
            std::size_t mark = at;
            while (mark > 0 && text[mark - 1] == ' ') --mark;
            if (mark == at || mark == 0 || !units::ends_sentence(text, mark - 1)) continue;
            const std::size_t previous = units::sentence_begin(text, mark - 1, bounds);
            const auto last = std::lower_bound(named.begin(), named.end(), std::pair{mark, std::size_t(0)});
            if (last == named.begin() || std::prev(last)->first < previous) continue;
            found.emplace_back(at, std::prev(last)->second);
        }
    }
    std::sort(found.begin(), found.end());
    for (const auto& [at, of] : found) {
        const std::size_t end = text.find(' ', at);
        Mention m{mentions[of].name, at, end, false, nullptr, {}, {}};
        mentions.push_back(std::move(m));
    }
}

// The person a pronoun written as a successor or predecessor ("She
// succeeds", "He will be succeeded by") stands for: the pronoun mention
// nearest before `at`.
std::string resolve_pronoun(std::span<const Mention> pronouns, std::string_view text, std::string_view name,
                            std::size_t at) {
    if (!one_of(name, PRONOUNS)) return std::string(name);
    // The pronoun opens the sentence of the verb: the last one before it.
    const auto after = std::lower_bound(pronouns.begin(), pronouns.end(), at,
                                        [](const Mention& m, std::size_t pos) { return m.begin < pos; });
    if (after == pronouns.begin()) return {};
    const Mention& m = *std::prev(after);
    return text.substr(m.begin, name.size()) == name ? m.name : std::string();
}

}  // namespace sec::parsers::officer_change::detail
