// Officer changes by family of wording: people listed after one verb, a post
// left together with a board seat, sentences opened by a pronoun, a
// biography after the change, possessives and ';' lists, and dates in the
// spellings filings use. Records are compared as a set: the reader's order
// follows how each person was found, which these cases do not pin.
#include "sec/parsers/current_report/officer_change.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

namespace oc = sec::parsers::officer_change;

// One record the reader must return. The four strings are compared with person_name, change_type,
// position_title and effective_date by exact, case-sensitive equality, so an empty string requires
// the reader to leave that field empty.
struct Expected {
    std::string name, type, title, date;
};

// A labelled notice body and every record it must yield; an empty changes list asserts that the
// reader returns no record at all for that body.
struct Case {
    std::string label, body;
    std::vector<Expected> changes;
};

// Wraps a body in the full bold Item 5.02 heading so each case passes the reader's gate; heading
// and body are separate div blocks, so the heading's words never share a block with the sentences
// under test.
std::string item(const std::string& body) {
    return "<div><b>Item 5.02 Departure of Directors or Certain Officers; Election of Directors; Appointment of "
           "Certain Officers; Compensatory Arrangements of Certain Officers.</b></div><div>" +
           body + "</div>";
}

// Renders the returned records for a failure message, one per line in braces with the four fields
// split by ' | '; an empty result adds nothing after 'read'.
std::string show(const std::vector<oc::OfficerChange>& got) {
    std::string out;
    for (const auto& c : got)
        out += "\n  {" + c.person_name + " | " + c.change_type + " | " + c.position_title + " | " + c.effective_date + "}";
    return out;
}

// Checks each case as a set: the counts must match and every expected row must equal some returned
// record on all four fields, so the reader's output order never fails a case. Because a row may
// match any record, the count check is what stops an extra record.
void expect_cases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        const auto got = oc::parse_officer_changes(item(c.body));
        // A count mismatch fails the case even if every expected row is found; for a case with no
        // expected rows the count is the only check.
        bool same = got.size() == c.changes.size();
        for (const Expected& e : c.changes)
            same = same && std::any_of(got.begin(), got.end(), [&](const oc::OfficerChange& g) {
                       return g.person_name == e.name && g.change_type == e.type && g.position_title == e.title &&
                              g.effective_date == e.date;
                   });
        // The label and the full list read are printed, since a set check cannot say which row
        // went wrong.
        EXPECT_TRUE(same) << c.label << ": read" << show(got);
    }
}

// Several people after one verb or list head: each comma or semicolon item gives one row with the
// title after its own name, and every row shares the one date, whether it opens the sentence or
// follows 'effective'. Extended employment agreements are typed compensation.
TEST(OfficerChangeFamilies, EachPersonOfAListAfterOneVerbIsARow) {
    expect_cases({
        {"comma_list_with_titles",
         "On March 3, 2025, the Company extended the employment agreements with each of Anna Kowal, Chief "
         "Executive Officer, Brian Toft, Chief Financial Officer and Carla Mendes, General Counsel.",
         {{"Anna Kowal", "compensation", "Chief Executive Officer", "March 3, 2025"},
          {"Brian Toft", "compensation", "Chief Financial Officer", "March 3, 2025"},
          {"Carla Mendes", "compensation", "General Counsel", "March 3, 2025"}}},
        {"semicolon_list_with_titles",
         "The Board appointed an Office of the Chief Executive Officer, consisting of Dana Price, President; Eli "
         "Novak, Chief Operating Officer; and Farah Quinn, Chief Financial Officer, effective April 1, 2025.",
         {{"Dana Price", "appointment", "President", "April 1, 2025"},
          {"Eli Novak", "appointment", "Chief Operating Officer", "April 1, 2025"},
          {"Farah Quinn", "appointment", "Chief Financial Officer", "April 1, 2025"}}},
    });
}

// established_office_consisting_of gives one appointment per member, dated by the opening phrase;
// a package 'consisting of' a salary and an award, beside two honorific names, must give no
// record, so neither the phrase nor the honorifics alone make a change.
TEST(OfficerChangeFamilies, MembersOfAnOfficeAreNamedToIt) {
    expect_cases({
        {"established_office_consisting_of",
         "On March 9, 2025, the Board established an Office of the Chief Executive Officer, consisting of Dana "
         "Price, President; Eli Novak, Chief Operating Officer; and Farah Quinn, Chief Financial Officer.",
         {{"Dana Price", "appointment", "President", "March 9, 2025"},
          {"Eli Novak", "appointment", "Chief Operating Officer", "March 9, 2025"},
          {"Farah Quinn", "appointment", "Chief Financial Officer", "March 9, 2025"}}},
        {"package_consisting_of_names_nobody",
         "Mr. Gary Holt will receive a package consisting of a salary and an award, Ms. Irene Walsh said.",
         {}},
    });
}

// Leaving an office and the board together gives one record titled with the office, never
// Director. The first case also reduces 'President and Chief Executive Officer' to the later title
// and types 'stepped down' as departure, while 'resigned' stays resignation.
TEST(OfficerChangeFamilies, AnOfficeLeftWithTheBoardSeatIsTheOffice) {
    expect_cases({
        {"stepped_down_and_resigned_from_the_board",
         "Mr. Gary Holt stepped down as President and Chief Executive Officer and has resigned from the Board, "
         "effective May 2, 2025.",
         {{"Gary Holt", "departure", "Chief Executive Officer", "May 2, 2025"}}},
        {"resigned_as_officer_and_member",
         "On June 9, 2025, Ms. Irene Walsh resigned as Chief Financial Officer and as a member of the Board of "
         "Directors.",
         {{"Irene Walsh", "resignation", "Chief Financial Officer", "June 9, 2025"}}},
    });
}

// A pronoun opening a sentence stands for the last person named before it: in he_is_the_last_named
// it binds to the appointee, not to the one who resigned. 'succeeds X as' and 'will be succeeded
// by' add a row for the other party with the post and date told earlier. That appointee's own
// appointment keeps an empty date although the next sentence has one.
TEST(OfficerChangeFamilies, APronounOpeningASentenceIsThePreviousSentencesLastPerson) {
    expect_cases({
        {"she_elected_to_the_board",
         "On July 1, 2025, the Board appointed Jane Okafor as Chief Operating Officer. She was also elected to "
         "the Board, effective July 15, 2025.",
         {{"Jane Okafor", "appointment", "Chief Operating Officer", "July 1, 2025"},
          {"Jane Okafor", "election", "Director", "July 15, 2025"}}},
        {"he_is_the_last_named",
         "Ms. Ruth Adler resigned as Secretary on July 1, 2025, and the Board appointed Tom Birch as Secretary. He "
         "was also elected a director, effective July 15, 2025.",
         {{"Ruth Adler", "resignation", "Secretary", "July 1, 2025"},
          {"Tom Birch", "appointment", "Secretary", ""},
          {"Tom Birch", "election", "Director", "July 15, 2025"}}},
        {"she_succeeds",
         "The Board appointed Mara Stein as General Counsel, effective October 1, 2025. She succeeds Owen Pratt as "
         "General Counsel.",
         {{"Mara Stein", "appointment", "General Counsel", "October 1, 2025"},
          {"Owen Pratt", "departure", "General Counsel", "October 1, 2025"}}},
        {"he_will_be_succeeded_by_honorific",
         "John Lawler has served as Chief Financial Officer since 2021. He will be succeeded by Ms. Sherry House, "
         "effective February 6, 2025.",
         {{"John Lawler", "departure", "Chief Financial Officer", "February 6, 2025"},
          {"Sherry House", "appointment", "Chief Financial Officer", "February 6, 2025"}}},
        {"he_will_be_succeeded_by",
         "Mr. Victor Lund will retire as Chief Financial Officer on December 31, 2025. He will be succeeded by Nora "
         "Field, currently Vice President, Finance.",
         {{"Victor Lund", "retirement", "Chief Financial Officer", "December 31, 2025"},
          {"Nora Field", "appointment", "Chief Financial Officer", "December 31, 2025"}}},
    });
}

// A biography after the change adds no record and does not replace the change's date, even when it
// holds a past appointment, election or resignation elsewhere, reached through honorific and
// surname in the same block or the next.
TEST(OfficerChangeFamilies, ABiographyAfterTheChangeKeepsItsDate) {
    expect_cases({
        {"previously_served_after_appointment",
         "On May 5, 2025, the Board appointed Kim Laval as Chief Accounting Officer, effective May 19, 2025. Ms. "
         "Laval previously served as Controller of Example Foods Inc. from 2019 to 2025.",
         {{"Kim Laval", "appointment", "Chief Accounting Officer", "May 19, 2025"}}},
        {"previously_served_after_resignation",
         "Mr. Hugo Brandt notified the Company of his resignation as Treasurer, effective June 30, 2025. Mr. "
         "Brandt previously served as Controller of the Company from 2015 to 2020.",
         {{"Hugo Brandt", "resignation", "Treasurer", "June 30, 2025"}}},
        // The biography's own past appointment, read first through the
        // honorific, is no change of the report's.
        {"past_appointment_in_the_next_paragraph",
         "Kim Laval was appointed Chief Accounting Officer, effective June 16, 2025.</div><div>Ms. Laval previously "
         "served as the Chief Financial Officer of Example Foods Inc. from May 2018 to April 2024, and was "
         "appointed Controller of Other Co. on March 3, 2015.",
         {{"Kim Laval", "appointment", "Chief Accounting Officer", "June 16, 2025"}}},
        {"past_election_elsewhere",
         "On April 1, 2025, Mr. Hugo Brandt resigned as Treasurer, effective April 30, 2025.</div><div>Mr. Brandt "
         "was elected a director of Other Corp. on June 1, 2016 and resigned from that board on May 2, 2019.",
         {{"Hugo Brandt", "resignation", "Treasurer", "April 30, 2025"}}},
    });
}

// A change word after another person's possessive is that person's change.
TEST(OfficerChangeFamilies, AChangeAfterAPossessiveIsThePossessorsOwn) {
    // Each case names two people. The change noun after a possessive goes to the possessor, with
    // empty title and date; the other person gets only what their own verb gives, a dated
    // appointment for appointed or named, nothing for thanked.
    expect_cases({
        {"appointed_following_anothers_retirement",
         "Sam Kerr was appointed Treasurer, effective May 1, 2025, following Ms. Dana Roe's retirement.",
         {{"Sam Kerr", "appointment", "Treasurer", "May 1, 2025"}, {"Dana Roe", "retirement", "", ""}}},
        {"thanked_after_anothers_resignation",
         "The Board accepted Ms. Dana Roe's resignation and thanked Mr. Sam Kerr for his service.",
         {{"Dana Roe", "resignation", "", ""}}},
        {"named_after_anothers_resignation",
         "Following Mr. Carl Finch's resignation, the Board named Lisa Monk as Controller on June 2, 2025.",
         {{"Carl Finch", "resignation", "", ""}, {"Lisa Monk", "appointment", "Controller", "June 2, 2025"}}},
    });
}

// In a list split by ';', each item is the clause of its own person.
TEST(OfficerChangeFamilies, ASemicolonListGivesEachPersonTheirItem) {
    // A ';' splits one sentence into per-person clauses, each taking the type, title and date of
    // its own clause; in a list after a colon every item shares the date given before the colon
    // and takes the title after its own name.
    expect_cases({
        {"two_changes_in_one_sentence",
         "Ms. Amy Hall will retire as Treasurer on March 31, 2025; Mr. Ben Cole will be appointed Secretary, "
         "effective May 1, 2025.",
         {{"Amy Hall", "retirement", "Treasurer", "March 31, 2025"},
          {"Ben Cole", "appointment", "Secretary", "May 1, 2025"}}},
        {"appointed_list_by_semicolons",
         "The Board appointed the following officers, effective August 4, 2025: Olga Petrov, Vice President; Ian "
         "Lowe, Controller; and Pia Sand, Secretary.",
         {{"Olga Petrov", "appointment", "Vice President", "August 4, 2025"},
          {"Ian Lowe", "appointment", "Controller", "August 4, 2025"},
          {"Pia Sand", "appointment", "Secretary", "August 4, 2025"}}},
    });
}

// A heading cell that gives the officers' item by its code alone opens the
// item as the word "Item" does.
TEST(OfficerChangeFamilies, HeadingCellWithoutTheWordItem) {
    // Table cells holding only an item code act as headings: the 5.02 cell opens the item and the
    // 9.01 cell in the later table closes it, so the resignation under 9.01 yields no record.
    const std::string doc =
        "<table><tr><td>5.02</td><td>Departure of Directors or Certain Officers</td></tr></table><p>Mr. Gary "
        "Holt resigned as Treasurer, effective May 2, 2025.</p><table><tr><td>9.01</td><td>Financial Statements "
        "and Exhibits</td></tr></table><p>Ms. Irene Walsh resigned as Controller.</p>";
    // ASSERT stops the test on a wrong count, so got[0] is only read when exactly one record came
    // back.
    const auto got = oc::parse_officer_changes(doc);
    ASSERT_EQ(got.size(), 1u) << show(got);
    EXPECT_EQ(got[0].person_name, "Gary Holt");
    EXPECT_EQ(got[0].effective_date, "May 2, 2025");
    // A figure in a table is no heading: no item, no change.
    EXPECT_TRUE(oc::parse_officer_changes("<p>Quarterly figures</p><table><tr><td>5.02</td><td>Revenue</td></tr></table><p>Mr. Gary Holt "
                                          "resigned as Treasurer.</p>")
                    .empty());
}

// Date spellings kept verbatim in effective_date: an abbreviated month with a period, Sept., an
// ordinal day, 'Nth day of Month, year' and a numeric slash date. When the change's own date is in
// a form not read or lacks a year, the field stays empty; the notice's opening date is not used
// instead.
TEST(OfficerChangeFamilies, DatesInEverySpellingOrNone) {
    expect_cases({
        {"abbreviated_month_with_period",
         "Ms. Nina Ruiz resigned as Chief Legal Officer, effective Feb. 3, 2026.",
         {{"Nina Ruiz", "resignation", "Chief Legal Officer", "Feb. 3, 2026"}}},
        {"abbreviated_sept",
         "Mr. Omar Haddad was appointed Controller, effective Sept. 15, 2025.",
         {{"Omar Haddad", "appointment", "Controller", "Sept. 15, 2025"}}},
        {"ordinal_day",
         "Mr. Omar Haddad was appointed Controller, effective May 1st, 2020.",
         {{"Omar Haddad", "appointment", "Controller", "May 1st, 2020"}}},
        {"day_of_month",
         "On January 6, 2024, Ms. Nina Ruiz resigned as Treasurer, effective as of the 9th day of March, 2024.",
         {{"Nina Ruiz", "resignation", "Treasurer", "9th day of March, 2024"}}},
        // The change's own date in a form not read: none, never the notice's.
        {"own_date_unread_takes_no_other",
         "On January 6, 2024, Ms. Nina Ruiz resigned as Treasurer, effective as of the last business day of "
         "March.",
         {{"Nina Ruiz", "resignation", "Treasurer", ""}}},
        {"date_in_figures",
         "On January 6, 2024, Ms. Nina Ruiz resigned as Treasurer, effective 3/15/2024.",
         {{"Nina Ruiz", "resignation", "Treasurer", "3/15/2024"}}},
        {"own_date_without_year_takes_no_other",
         "On January 6, 2024, Mr. Omar Haddad resigned as Controller, effective Sept. 30.",
         {{"Omar Haddad", "resignation", "Controller", ""}}},
    });
}

}  // namespace
