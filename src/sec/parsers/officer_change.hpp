// Departures, appointments and other changes of directors and officers that an
// 8-K reports under Item 5.02: who, what kind of change, which post, from when.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/html.hpp"

namespace sec::parsers::officer_change {

// One row of the officer_change table (the caller adds the row id, the issuer
// and the person id, which it derives from person_name).
struct OfficerChange {
    std::string person_name;     // the full name the report gives the person
    std::string change_type;     // from OFFICER_CHANGE_TYPES
    std::string position_title;  // the first OFFICER_TITLES entry of the sentence (else near it), or empty
    std::string effective_date;  // the date of the change as written ("March 15, 2024"), or empty
    std::string reason_summary;  // the text around the honorific, white space collapsed, at most 240 chars + U+2026
};

struct ChangeStem {
    std::string_view stem;  // matched anywhere in the lower-cased window, also inside words
    std::string_view change_type;
};

// Matched with exact case; every occurrence of the first entry is read before
// the second entry is looked for, and so on.
inline constexpr std::array<std::string_view, 4> HONORIFICS = {"Mr.", "Ms.", "Mrs.", "Dr."};

// The first stem in this order that the window contains decides the change
// type, so a notice that mentions both a resignation and an appointment reads
// as a resignation.
inline constexpr std::array OFFICER_CHANGE_TYPES = {
    ChangeStem{"resign", "resignation"},
    // Deciding to retire is leaving, said before any retirement takes effect.
    ChangeStem{"decided to retire", "departure"},
    // Declining another term is leaving the board; the "elect" inside
    // "re-election" then tells nothing.
    ChangeStem{"not stand for re", "departure"},
    ChangeStem{"not to stand for re", "departure"},
    ChangeStem{"not seek re", "departure"},
    ChangeStem{"not to seek re", "departure"},
    ChangeStem{"retire", "retirement"},
    ChangeStem{"retirement", "retirement"},
    ChangeStem{"appoint", "appointment"},
    ChangeStem{"name", "appointment"},
    ChangeStem{"elect", "election"},
    ChangeStem{"compensat", "compensation"},
    ChangeStem{"step down", "departure"},
    ChangeStem{"stepped down", "departure"},
    ChangeStem{"terminat", "departure"},
    ChangeStem{"depart", "departure"},
    ChangeStem{"transition", "departure"},
    ChangeStem{"passed away", "departure"},
    // Extending or amending an officer's employment agreement is a
    // compensatory arrangement.
    ChangeStem{"employment agreement", "compensation"},
};

// Matched with exact case; the first entry the window contains is the title,
// whatever its position, so the specific titles stand before the words they contain.
inline constexpr std::array<std::string_view, 18> OFFICER_TITLES = {
    "Chief Executive Officer", "Chief Financial Officer",  "Chief Operating Officer",
    "Chief Technology Officer", "Chief Accounting Officer", "Chief Legal Officer",
    "Chief Marketing Officer", "Executive Vice President", "Senior Vice President",
    "Executive Chairman",      "General Counsel",          "Vice President",
    "President",               "Treasurer",                "Controller",
    "Secretary",               "Chairman",                 "Director",
};

// At most 25 records: all "Mr." candidates in text order, then "Ms.", "Mrs.",
// "Dr.", then names written next to an officer title without an honorific
// ("Jane Doe, our Chief Financial Officer"), then names that are the subject
// or object of a change ("Jane Doe will resign", "appointed Jane Doe"), then
// the people a table of executives lists with their titles under a
// compensation notice. A surname after an honorific is given the full name the
// report writes elsewhere ("Jane Doe" for "Ms. Doe"). The kind of change is
// the stem nearest the name in its own clause (the sentence less what belongs
// to another person named in it, a possessive "Ms. Roe's retirement"
// included), the title the first OFFICER_TITLES entry of that sentence, the
// date the full date after its "effective" or else the one nearest the name.
// One record per person (a later mention by surname alone is the same person)
// and kind of change; a compensation note adds no record for a person whose
// change is recorded, before or after the note, unless the board or a
// committee approves it as an arrangement of its own (then dated and titled
// by the appointment when its sentence says neither); one succeeded in a post
// ("succeeds Jane Doe as ...") leaves it, dated by the successor's change when
// the sentence gives no date; a later mention of a recorded change
// whose own sentence gives the title or date fills those its first mention
// read only from its surroundings. Empty unless the document mentions "Item 5.02"
// (any letter case).
std::vector<OfficerChange> parse_officer_changes(std::string_view document);
// The same over a page the HTML text layer has already read.
std::vector<OfficerChange> officer_changes_of(const text::html::Document& doc);

// The first full date of `text` by position ("March 31, 2024": month, day,
// year 1990-2099), ending with its year. The view points into `text`.
std::optional<std::string_view> find_month_date(std::string_view text);

}  // namespace sec::parsers::officer_change
