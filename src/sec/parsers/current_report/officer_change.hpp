// Departures, appointments and other changes of directors and officers that an
// 8-K reports under Item 5.02: who, what kind of change, which post, from when.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sec/parsers/current_report/eightk.hpp"
#include "text/html.hpp"

namespace sec::parsers::officer_change {

// One row of the officer_change table (the caller adds the row id, the issuer
// and the person id, which it derives from person_name).
struct OfficerChange {
    std::string person_name;     // the full name the report gives the person
    std::string change_type;     // from OFFICER_CHANGE_TYPES
    std::string position_title;  // the OFFICER_TITLES entry of the person's clause, or empty
    std::string effective_date;  // the date of the change as written ("March 15, 2024"), or empty
    std::string reason_summary;  // the text around the honorific, white space collapsed, at most 240 chars + U+2026
};

struct ChangeStem {
    std::string_view stem;  // matched in the lower-cased text at a word start (or after "re": "reelected")
    std::string_view change_type;
};

// Matched with exact case; every occurrence of the first entry is read before
// the second entry is looked for, and so on.
inline constexpr std::array<std::string_view, 4> HONORIFICS = {"Mr.", "Ms.", "Mrs.", "Dr."};

// The stem nearest the person's name in the person's own clause decides the
// change type; of two as near, the first in this order.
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
    // One succeeded in a post leaves it: "He will be succeeded by Jane Roe".
    ChangeStem{"be succeeded", "departure"},
    // Members named to an office of several people: "an Office of the Chief
    // Executive Officer, consisting of Jane Roe, President; ...".
    ChangeStem{"consisting of", "appointment"},
    // Giving up a post without a verb of leaving the company: "will
    // relinquish his responsibilities as", "will cease to serve as", "will
    // be leaving the Company".
    ChangeStem{"relinquish", "departure"},
    ChangeStem{"cease to serve", "departure"},
    ChangeStem{"ceased to serve", "departure"},
    ChangeStem{"be leaving", "departure"},
    ChangeStem{"will leave", "departure"},
    // Extending or amending an officer's employment agreement, or a letter
    // setting the terms of continued employment, is a compensatory arrangement.
    ChangeStem{"employment agreement", "compensation"},
    ChangeStem{"letter agreement", "compensation"},
    ChangeStem{"offer letter", "compensation"},
    ChangeStem{"continued employment", "compensation"},
};

// The title bound to the change ("as", a verb, "the role of") is the post;
// else the first entry of this order that the clause holds, whatever its
// position, so the specific titles stand before the words they contain.
// A title written in lower case ("the Company's principal accounting
// officer"), in capitals or as its initials ("CEO") is the same entry; so is
// a seat on the board ("elected Jane Roe to the Board", "a member of the
// Board") for "Director".
inline constexpr std::array<std::string_view, 21> OFFICER_TITLES = {
    "Chief Executive Officer",     "Chief Financial Officer",     "Chief Operating Officer",
    "Chief Technology Officer",    "Chief Accounting Officer",    "Chief Legal Officer",
    "Chief Marketing Officer",     "Principal Executive Officer", "Principal Financial Officer",
    "Principal Accounting Officer", "Executive Vice President",   "Senior Vice President",
    "Executive Chairman",          "General Counsel",             "Vice President",
    "President",                   "Treasurer",                   "Controller",
    "Secretary",                   "Chairman",                    "Director",
};

// At most 25 records: all "Mr." candidates in text order, then "Ms.", "Mrs.",
// "Dr.", then names written next to an officer title without an honorific
// ("Jane Doe, our Chief Financial Officer"), then names that are the subject
// or object of a change ("Jane Doe will resign", "appointed Jane Doe"), then
// the people a table of executives lists with their titles under a
// compensation notice. A surname after an honorific is given the full name the
// report writes elsewhere ("Jane Doe" for "Ms. Doe").
//
// Everything a record holds is read in the person's own clause: the part of
// the sentence naming the person that text::units::clauses_of gives them (a
// person listed with others, "A, 58, and B, 59, each a director, will
// retire", shares the clause of the list), less what stands nearer another
// person named in it or follows a possessive ("Ms. Roe's retirement"). No
// clause or sentence around it lends a change, a title or a date. The kind of
// change is the stem nearest the name there, the title the one bound with "as"
// (or a verb, or "the role of"), else the first OFFICER_TITLES entry there,
// the date the full date after its "effective" (or "as of"), else the day a
// notice speaks of, else none when the change waits for an event ("upon the
// conclusion of the Annual Meeting"), else the date nearest the name, else the
// date the sentence opens with. Only two references are followed: "at which
// time" (the date of the clause before) and "that role" (the post named
// before), and a sentence right after that opens with the change itself ("Her
// resignation will be effective ..."). A leaving whose clause names no post
// takes the one another clause of the same person says the person holds.
//
// One record per person (a later mention by surname alone is the same person)
// and kind of change; a compensation note adds no record for a person whose
// change is recorded, before or after the note, unless the board or a
// committee approves it as an arrangement of its own (then dated and titled
// by the appointment when its clause says neither); one succeeded in a post
// ("succeeds Jane Doe as ...") leaves it, dated by the successor's change when
// the sentence gives no date; a later mention of a recorded change whose own
// clause gives the title or date fills those the first left empty. Empty
// unless the document mentions "Item 5.02" (any letter case).
std::vector<OfficerChange> parse_officer_changes(std::string_view document);
// The same over a page the HTML text layer has already read.
std::vector<OfficerChange> officer_changes_of(const text::html::Document& doc);
// The same for a report on the form used before August 2004, which reports
// changes of officers under "Item 5. Other Events" or "Item 6. Resignations
// of Registrant's Directors" (its items carry no code of the current form).
std::vector<OfficerChange> old_form_changes_of(const text::html::Document& doc);
// The same with the page's item sections (eightk::item_sections of `doc`)
// already read.
std::vector<OfficerChange> old_form_changes_of(const text::html::Document& doc,
                                               std::span<const eightk::ItemSection> sections);

// The first full date of `text` by position ("March 31, 2024": month, day,
// year 1990-2099), ending with its year. The view points into `text`.
std::optional<std::string_view> find_month_date(std::string_view text);

}  // namespace sec::parsers::officer_change
