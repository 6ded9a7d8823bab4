// Officer titles: where each is written (in words, initials or as a seat on
// the board), which one a change binds, and which are another post.
#include "sec/parsers/current_report/officer_change/internal.hpp"
#include "text/unicode.hpp"

#include <bit>

namespace sec::parsers::officer_change::detail {

// The ways a title is written besides its own words in their own case.
enum class Form : std::uint8_t {
    Words,     // the entry's words in any case: "principal accounting officer"
    Initials,  // its initials in capitals, a word of their own: "CEO"
    Seat,      // "Board" after "to the", "from the", "member of the": a director's seat
};

struct TitleForm {
    std::string_view lower;  // matched in the lower-cased text at a word start
    std::size_t title;       // index into OFFICER_TITLES
    Form form;
};

constexpr std::array TITLE_FORMS = {
    TitleForm{"chief executive officer", 0, Form::Words},
    TitleForm{"chief financial officer", 1, Form::Words},
    TitleForm{"chief operating officer", 2, Form::Words},
    TitleForm{"chief technology officer", 3, Form::Words},
    TitleForm{"chief accounting officer", 4, Form::Words},
    TitleForm{"chief legal officer", 5, Form::Words},
    TitleForm{"chief marketing officer", 6, Form::Words},
    TitleForm{"principal executive officer", 7, Form::Words},
    TitleForm{"principal financial officer", 8, Form::Words},
    TitleForm{"principal accounting officer", 9, Form::Words},
    TitleForm{"executive vice president", 10, Form::Words},
    TitleForm{"senior vice president", 11, Form::Words},
    TitleForm{"executive chairman", 12, Form::Words},
    TitleForm{"general counsel", 13, Form::Words},
    TitleForm{"vice president", 14, Form::Words},
    TitleForm{"president", 15, Form::Words},
    TitleForm{"treasurer", 16, Form::Words},
    TitleForm{"controller", 17, Form::Words},
    TitleForm{"secretary", 18, Form::Words},
    TitleForm{"chairman", 19, Form::Words},
    TitleForm{"director", 20, Form::Words},
    TitleForm{"ceo", 0, Form::Initials},
    TitleForm{"cfo", 1, Form::Initials},
    TitleForm{"coo", 2, Form::Initials},
    TitleForm{"cto", 3, Form::Initials},
    TitleForm{"cao", 4, Form::Initials},
    TitleForm{"clo", 5, Form::Initials},
    TitleForm{"cmo", 6, Form::Initials},
    TitleForm{"board", 20, Form::Seat},
};

constexpr std::array<std::uint32_t, 256> FORMS_BY_FIRST_LETTER =
    letter_masks(TITLE_FORMS, [](const TitleForm& f) { return f.lower; });

bool ends_word(std::string_view lower, std::size_t end) {
    return end >= lower.size() || !text::is_ascii_alpha(lower[end]);
}

// The word of `lower` that ends at `end` (a blank before `end` passed over).
std::string_view lower_word_before(std::string_view lower, std::size_t end, std::size_t& start) {
    while (end > 0 && lower[end - 1] == ' ') --end;
    std::size_t b = end;
    while (b > 0 && lower[b - 1] != ' ' && lower[b - 1] != '\n' && lower[b - 1] != '\t' && end - b < 32) --b;
    start = b;
    return lower.substr(b, end - b);
}

// "a director", "as an independent director", "a Class II director": a
// director named in lower case is a post only after an article or a kind of
// seat; elsewhere the word is part of something else ("director compensation").
bool director_seat_word(std::string_view w) {
    for (std::string_view k : {"a", "an", "as", "independent", "non-employee", "new", "i", "ii", "iii"})
        if (w == k) return true;
    return false;
}

// "elected Jane Roe to the Board", "resign from the Board", "a member of the
// Board": the board named as a seat someone takes, holds or leaves.
bool names_a_seat(std::string_view text, std::string_view lower, std::size_t at) {
    const std::string_view after = text.substr(at + 5);
    if (after.starts_with("'s") || after.starts_with("\u2019s") || after.starts_with("s")) return false;
    std::size_t start = at;
    std::string_view w = lower_word_before(lower, at, start);
    for (std::size_t fillers = 0; fillers < 3; ++fillers) {
        if (w != "the" && w != "its" && w != "our" && w != "their" && w != "company's" && w != "company\u2019s")
            break;
        w = lower_word_before(lower, start, start);
    }
    if (w == "to" || w == "from" || w == "on" || w == "join" || w == "joined" || w == "joins" || w == "rejoin")
        return true;
    if (w != "of") return false;
    w = lower_word_before(lower, start, start);
    return w == "member" || w == "members";
}

// Whether the form matched at `at` is a title there.
bool form_holds(std::string_view text, std::string_view lower, std::size_t at, const TitleForm& f) {
    const std::size_t end = at + f.lower.size();
    switch (f.form) {
        case Form::Initials:
            if (!ends_word(lower, end)) return false;
            for (std::size_t k = at; k < end; ++k)
                if (!text::is_ascii_upper(text[k])) return false;
            return true;
        case Form::Seat:
            return names_a_seat(text, lower, at);
        case Form::Words: {
            const std::string_view own = OFFICER_TITLES[f.title];
            // The entry as written: also inside a longer word ("Board of Directors").
            if (text.substr(at, own.size()) == own) return true;
            if (!ends_word(lower, end)) return false;
            if (f.title != OFFICER_TITLES.size() - 1) return true;
            std::size_t start = at;
            return director_seat_word(lower_word_before(lower, at, start));
        }
    }
    return false;
}

// Titles are looked for in the whole text (a title can name a person), in one
// pass over its word starts; stems only inside the sentences of the people
// named, the only places asked about.
void find_titles(std::string_view text, std::string_view lower, Places& p) {
    for (std::size_t at = 0; at < lower.size(); ++at) {
        std::uint32_t mask = FORMS_BY_FIRST_LETTER[static_cast<unsigned char>(lower[at])];
        if (mask == 0 || (at > 0 && text::is_ascii_alpha(lower[at - 1]))) continue;
        for (; mask != 0; mask &= mask - 1) {
            const TitleForm& f = TITLE_FORMS[std::size_t(std::countr_zero(mask))];
            if (lower.substr(at, f.lower.size()) != f.lower || !form_holds(text, lower, at, f)) continue;
            p.titles[f.title].push_back({at, f.lower.size()});
        }
    }
}

// The title whose words start at `at`, the longest there ("Vice President"
// rather than the "President" inside it starts elsewhere), or nothing.
std::optional<std::string_view> title_written_at(const Places& places, std::size_t at) {
    std::optional<std::string_view> best;
    std::size_t best_size = 0;
    for (std::size_t i = 0; i < OFFICER_TITLES.size(); ++i) {
        const std::vector<TitleAt>& list = places.titles[i];
        auto it = std::lower_bound(list.begin(), list.end(), at, [](const TitleAt& t, std::size_t pos) { return t.at < pos; });
        if (it != list.end() && it->at == at && it->size > best_size) {
            best = OFFICER_TITLES[i];
            best_size = it->size;
        }
    }
    return best;
}

// Whether a title of `places` starts at `at`.
bool title_starts_at(const Places& places, std::size_t at) {
    for (const std::vector<TitleAt>& list : places.titles) {
        auto it = std::lower_bound(list.begin(), list.end(), at, [](const TitleAt& t, std::size_t pos) { return t.at < pos; });
        if (it != list.end() && it->at == at) return true;
    }
    return false;
}

// True when the words before the title at `at` are "as" (or, with `from`,
// "from"), a verb that gives the title, or a noun of a post with "of",
// fillers passed over: the post the sentence gives the change.
bool introduced_by_as(std::string_view t, std::size_t at, bool from) {
    std::size_t end = at;
    std::size_t start = 0;
    for (std::size_t fillers = 0; fillers <= MAX_FILLERS; ++fillers) {
        const std::string_view w = word_before(t, end, start);
        if (w == "as" || (from && w == "from") || one_of(w, TITLE_VERBS)) return true;
        if (w == "to" || w == "of") {
            std::size_t verb_start = 0;
            const std::string_view before = word_before(t, start, verb_start);
            if (w == "to" && one_of(before, TITLE_VERBS)) return true;
            if (w == "of" && one_of(before, POST_NOUNS)) return true;
        }
        if (w.empty() || !one_of(w, AS_FILLERS)) return false;
        end = start;
    }
    return false;
}

// A seat on the board written as "to the Board", "from the Board": the post
// its sentence gives the change.

// Departments whose head is a public office ("Secretary of Transportation",
// "Secretary of the Treasury"), not a post of a company.
constexpr std::array<std::string_view, 20> PUBLIC_DEPARTMENTS = {
    "State",       "the Treasury", "Defense",      "the Interior", "Agriculture", "Commerce", "Labor",
    "Health",      "Housing",      "Transportation", "Energy",     "Education",   "Veterans", "Homeland",
    "the Navy",    "the Army",     "the Air Force", "the Department", "Department", "the United States",
};

// Words before a title that make it another post than the one the change
// gives: the post held before an appointment ("who has served as Executive
// Vice President", "currently Senior Vice President"), the post a leaving
// officer takes elsewhere ("resigned to become President of Other Corp.") or
// keeps ("will remain a director"), another person's post ("Special Assistant
// to the President", "reports to the Chief Executive Officer"), a lesser post
// named after it ("Deputy General Counsel", "Co-Chief Executive Officer") or
// a public office ("Secretary of Labor"). `sentence` is the sentence read.
bool other_post(std::string_view t, std::string_view lower, std::size_t at, std::size_t size,
                std::string_view change_type, units::Span sentence) {
    constexpr std::size_t REACH = 30;
    const std::string_view before = lower.substr(at > REACH ? at - REACH : 0, std::min(at, REACH));
    const std::string_view after = lower.substr(at + size, REACH);
    // "Board of Directors" names the board, a post only when its sentence
    // names no officer's post in words the title table lacks ("was appointed
    // chief executive officer by the Board of Directors").
    if (lower.substr(at, size + 1) == "directors") {
        const std::string_view text_of = lower.substr(sentence.begin, sentence.end - sentence.begin);
        for (std::string_view post : {"officer", " ceo", " cfo", " coo", "president"})
            if (text_of.contains(post)) return true;
    }
    if (!is_seat(lower, at)) {
        for (std::string_view w : {"deputy ", "assistant ", "associate "})
            if (before.ends_with(w)) return true;
        for (std::string_view w : {"to the ", "to our ", "to its "})
            if (before.ends_with(w)) {
                std::size_t start = 0;
                const std::size_t to_at = at - w.size();
                if (!one_of(word_before(t, to_at, start), TITLE_VERBS)) return true;
            }
        if (t.substr(at + size).starts_with(" of "))
            for (std::string_view d : PUBLIC_DEPARTMENTS)
                if (t.substr(at + size + 4).starts_with(d)) return true;
    }
    if (change_type == "appointment" || change_type == "election") {
        for (std::string_view w : {"served as", "serves as", "serving as", "currently", "previously", "formerly", "former"})
            if (before.contains(w)) return true;
        return false;
    }
    if (change_type == "resignation" || change_type == "retirement" || change_type == "departure") {
        // A post taken elsewhere: "resigned to become <title> of <firm>",
        // "to assume a <title> position at another company".
        for (std::string_view w : {"become", "to join", "assume", "accept a", "accept the"})
            if (before.contains(w)) return true;
        for (std::string_view w : {" position at", " position with", " role at", " role with", " at another",
                                   " of another", " with another"})
            if (after.starts_with(w)) return true;
        // A post kept or taken next ("will continue to serve as a director",
        // "will remain Chairman"), unless it is kept only until the change
        // ("will continue as Chief Executive Officer until his retirement").
        if (!before.contains("cease"))
            for (std::string_view w : {"will serve as", "to serve as", "continue", "remain", "transition to"})
                if (before.contains(w) && !lower.substr(at + size, 2 * REACH).contains("until")) return true;
    }
    return false;
}

}  // namespace sec::parsers::officer_change::detail
