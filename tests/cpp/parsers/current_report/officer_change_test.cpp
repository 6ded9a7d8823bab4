// Tests of the officer-change reader: the Item 5.02 gate, names after
// honorifics, stem and title order, date phrases, de-duplication and the caps.
#include "sec/parsers/current_report/officer_change.hpp"
#include "tests/cpp/support/files.hpp"

#include "text/html.hpp"
#include "text/unicode.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

using test_support::read_file;
using test_support::realdata_dir;

namespace {

namespace oc = sec::parsers::officer_change;

// Visible filler wide enough to keep two windows apart (blanks would fold to one).
std::string filler(std::size_t sentences) {
    // Builds visible filler from one 32-byte sentence with no honorific, title, date or change
    // word: notice() uses filler(8), 257 bytes, and FAR is filler(20), 641 bytes, trailing space
    // included.
    std::string out;
    // Every sentence is identical, so the length is always 32 bytes per sentence plus the final
    // space.
    for (std::size_t i = 0; i < sentences; ++i) out += " Nothing else was reported here.";
    // The trailing space separates the last 'here.' from the body notice() appends, so the body's
    // first word starts a new token.
    return out + " ";
}

// The gate heading, then enough text that no window reaches back into it.
std::string notice(const std::string& body) { return "<p>Item 5.02 Changes</p>" + filler(8) + body; }

// Set between two mentions in one case so each falls in its own window: 641 bytes is nearly three
// times the 220 bytes a window reaches back, as WindowsAndSummariesKeepWholeCharacters describes.
// same_person_two_types and all_mr_before_ms depend on this gap.
const std::string FAR = filler(20);

// One record expected at a given position of the reader's output; an empty string requires an
// empty field.
struct Expected {
    std::string name, type, title, date;
};

// A labelled document passed to the reader as it stands, so each case supplies its own gate,
// through notice() or a heading of its own; an empty changes list requires no record.
struct ChangeCase {
    std::string label, document;
    std::vector<Expected> changes;
};

// Each case's records as `read` gives them (by default the reader of the
// current form).
template <class Read = decltype(&oc::parse_officer_changes)>
void expect_changes(const std::vector<ChangeCase>& cases, Read read = &oc::parse_officer_changes) {
    // Records are compared index by index, not as a set, so each case pins the reader's output
    // order as well as its contents.
    for (const auto& c : cases) {
        // read defaults to a pointer to parse_officer_changes; OldFormReports passes a lambda
        // instead, which the template accepts because Read is deduced from the argument.
        const auto changes = read(c.document);
        // On a wrong count only the number read is reported and the case is skipped, since
        // indexing the expected list by the returned size could run past its end.
        if (changes.size() != c.changes.size()) {
            ADD_FAILURE() << c.label << ": " << changes.size() << " records";
            continue;
        }
        // Field checks use EXPECT, so a case reports every wrong field and the loop goes on to
        // later cases.
        for (std::size_t i = 0; i < changes.size(); ++i) {
            EXPECT_EQ(changes[i].person_name, c.changes[i].name) << c.label;
            EXPECT_EQ(changes[i].change_type, c.changes[i].type) << c.label;
            EXPECT_EQ(changes[i].position_title, c.changes[i].title) << c.label;
            EXPECT_EQ(changes[i].effective_date, c.changes[i].date) << c.label;
        }
    }
}

// Core behaviour of the current-form reader. The first two cases fix the gate: a full resignation
// under Item 8.01 gives nothing, and ITEM 5.02 in capitals opens the item. Duplicates fold by
// person and type: same_person_same_type_once gives one record for three surname mentions under
// different honorifics, same_person_two_types two because the types differ, and
// departure_then_resignation_is_one_change keeps only the resignation.
TEST(OfficerChange, ReadsNamesTypesTitlesAndDates) {
    // Order is part of the check: all_mr_before_ms expects the Mr. record first though it stands
    // second in the text, and two_subjects_joined_by_and expects the second subject first while
    // two_objects_joined_by_and keeps text order. Name rules: at_most_three_words keeps the first
    // three capitalised words, a lower-case first word gives no name, a single letter or an
    // overlong word is no name, and a suffix such as Jr. is dropped.
    const std::vector<ChangeCase> cases = {
        {"no_gate_no_records", "<p>Item 8.01</p> Mr. John Smith resigned as Director effective March 1, 2024.", {}},
        {"gate_in_any_case", "ITEM 5.02" + FAR + "Mr. Smith resigned.", {{"Smith", "resignation", "", ""}}},
        {"worked_example",
         notice("Mr. John A. Smith resigned as Chief Financial Officer, effective March 31, 2024."),
         {{"John A. Smith", "resignation", "Chief Financial Officer", "March 31, 2024"}}},
        {"possessive_dropped", notice("We accepted Mr. Smith's resignation on May 1, 2024."),
         {{"Smith", "resignation", "", "May 1, 2024"}}},
        {"curly_possessive_dropped", notice("Mr. Smith\u2019s retirement."), {{"Smith", "retirement", "", ""}}},
        {"lowercase_word_ends_name_and_comma_trimmed", notice("Mr. Smith, age 54, was appointed Treasurer."),
         {{"Smith", "appointment", "Treasurer", ""}}},
        {"first_word_not_capitalised", notice("Mr. van Dyke resigned."), {}},
        {"at_most_three_words", notice("Mr. John Paul Jones Smith resigned."),
         {{"John Paul Jones", "resignation", "", ""}}},
        {"name_too_short", notice("Mr. X resigned. Dr. A. resigned."), {}},
        {"no_stem_no_record", notice("Mr. Smith attended the meeting."), {}},
        {"stem_inside_word", notice("the Board named Ms. Lee as President."), {{"Lee", "appointment", "President", ""}}},
        // The stem nearest the name in its sentence tells each person's change.
        {"nearest_stem_per_person", notice("The Board appointed Mr. Jones after Mr. Smith resigned."),
         {{"Jones", "appointment", "", ""}, {"Smith", "resignation", "", ""}}},
        {"comma_ends_the_name", notice("Ms. Lee, Executive Vice President, will retire."),
         {{"Lee", "retirement", "Executive Vice President", ""}}},
        {"name_ends_with_its_block", notice("<p>Mr. John Smith</p><p>Chief Executive Officer resigned.</p>"),
         {{"John Smith", "resignation", "Chief Executive Officer", ""}}},
        {"title_table_order_not_position",
         notice("Ms. Lee will retire as Executive Vice President and Chief Operating Officer."),
         {{"Lee", "retirement", "Chief Operating Officer", ""}}},
        // A title in lower case or in capitals is the same title.
        {"title_in_lower_case", notice("Ms. Lee, our chief executive officer, resigned."),
         {{"Lee", "resignation", "Chief Executive Officer", ""}}},
        {"date_after_effective",
         notice("Ms. Lee resigned on May 2, 2023, effective as of the close of business on June 30, 2024."),
         {{"Lee", "resignation", "", "June 30, 2024"}}},
        {"whole_window_when_nothing_after_effective",
         notice("Ms. Lee resigned on January 5, 2024. The resignation is effective immediately."),
         {{"Lee", "resignation", "", "January 5, 2024"}}},
        // A month and year alone is no effective date.
        {"full_dates_only", notice("Ms. Lee resigned after her June 2023 review, on March 3, 2024."),
         {{"Lee", "resignation", "", "March 3, 2024"}}},
        // A date of another sentence is not the change's.
        {"no_date_from_the_next_sentence", notice("Ms. Lee resigned. Her review preceded the meeting of March 3, 2024."),
         {{"Lee", "resignation", "", ""}}},
        {"date_of_the_change_not_the_first_met",
         notice("On January 3, 2024, the Board met. Mr. Smith resigned effective as of the close of business on "
                "February 28, 2024, the board said."),
         {{"Smith", "resignation", "", "February 28, 2024"}}},
        {"date_nearest_in_sentence", notice("On May 2, 2024 Ms. Lee resigned, and on June 3, 2024 the Board met."),
         {{"Lee", "resignation", "", "May 2, 2024"}}},
        // Without an honorific, a name next to an officer title.
        {"name_before_title",
         notice("On March 4, 2024, Jane Q. Doe, our Chief Financial Officer, notified the Company of her decision "
                "to resign, effective April 1, 2024."),
         {{"Jane Q. Doe", "resignation", "Chief Financial Officer", "April 1, 2024"}}},
        {"appointed_name_as_title",
         notice("The Board appointed Rahul Mehta as the Company\u2019s interim Chief Financial Officer, effective "
                "May 1, 2024."),
         {{"Rahul Mehta", "appointment", "Chief Financial Officer", "May 1, 2024"}}},
        {"title_words_are_no_name",
         notice("Ms. Lee will retire as Executive Vice President and Chief Operating Officer."),
         {{"Lee", "retirement", "Chief Operating Officer", ""}}},
        {"surname_alone_is_the_same_person",
         notice("Jane Doe, our Chief Financial Officer, resigned effective May 1, 2024. Ms. Doe resigned to "
                "pursue other interests."),
         {{"Jane Doe", "resignation", "Chief Financial Officer", "May 1, 2024"}}},
        {"year_never_cut", notice("Ms. Lee resigned effective December 25th, 2023 at noon."),
         {{"Lee", "resignation", "", "December 25th, 2023"}}},
        {"same_person_same_type_once", notice("Mr. Smith resigned. Mr. Smith will stay on. Dr. Smith agreed."),
         {{"Smith", "resignation", "", ""}}},
        {"same_person_two_types", notice("Mr. Smith resigned." + FAR + "Mr. Smith was appointed Director."),
         {{"Smith", "resignation", "", ""}, {"Smith", "appointment", "Director", ""}}},
        {"all_mr_before_ms", notice("Ms. Lee resigned." + FAR + "Mr. Smith resigned." + FAR + "Mrs. Day resigned."),
         {{"Smith", "resignation", "", ""}, {"Lee", "resignation", "", ""}, {"Day", "resignation", "", ""}}},
        {"markup_stripped_first", notice("<b>Mr.</b>&nbsp;<i>Smith</i> resigned &amp; left."),
         {{"Smith", "resignation", "", ""}}},
        {"truncated_after_honorific", notice("Mr."), {}},
        {"overlong_word_is_no_name", notice("Mr. " + std::string(200, 'A') + " resigned."), {}},
        // Without an honorific: the subject or the object of the change.
        {"subject_without_honorific",
         notice("On May 1, 2024, Dina Example will resign as a member of the Board of Directors."),
         {{"Dina Example", "resignation", "Director", "May 1, 2024"}}},
        {"several_people_in_one_sentence",
         notice("The Board appointed Carl Dee as Chief Executive Officer and elected Dana Fox to the Board."),
         {{"Carl Dee", "appointment", "Chief Executive Officer", ""}, {"Dana Fox", "election", "Director", ""}}},
        // The full name the report gives, for a surname after an honorific;
        // the compensation of the same person is no second change.
        {"full_name_for_surname_and_no_second_change",
         notice("The Board of Directors elected Rona Example to serve as a director. Mrs. Example accepted the "
                "appointment effective as of July 31, 2019." + FAR +
                "Mrs. Example will also receive the standard cash compensation."),
         {{"Rona Example", "appointment", "Director", "July 31, 2019"}}},
        {"decided_to_retire_is_a_departure",
         notice("Mr. Alan Roe has decided to retire from the Company, effective June 30, 2024."),
         {{"Alan Roe", "departure", "", "June 30, 2024"}}},
        // People named near another person's change are no change themselves.
        {"colleague_helping_with_transition",
         notice("Mr. Alan Roe will step down as Chief Financial Officer effective June 30, 2024. Ms. Beth Poe, "
                "our Controller, will help with the transition."),
         {{"Alan Roe", "departure", "Chief Financial Officer", "June 30, 2024"}}},
        {"retention_award_for_a_bystander",
         notice("In connection with Mr. Alan Roe's retirement, Ms. Beth Poe was granted a retention award."),
         {{"Alan Roe", "retirement", "", ""}}},
        // A capitalised word or a noun is no change verb: a plan's name names no one.
        {"plan_name_is_no_retirement",
         notice("The Board amended the Example Holdings Retirement Plan. Grant Example resignation letters are kept."),
         {}},
        // A person telling the company of the change her sentence names.
        {"notified_the_board_of_intention_to_retire",
         notice("On March 3, 2025, John Q. Public notified the Board of his intention to retire as Chief Financial "
                "Officer, effective June 30, 2025."),
         {{"John Q. Public", "retirement", "Chief Financial Officer", "June 30, 2025"}}},
        {"informed_the_company_of_decision_to_resign",
         notice("On June 1, 2025, Michael Chen informed the Company of his decision to resign from his position as "
                "Chief Operating Officer."),
         {{"Michael Chen", "resignation", "Chief Operating Officer", "June 1, 2025"}}},
        {"tendered_resignation",
         notice("On June 1, 2025, Michael Chen tendered his resignation as a member of the Board of Directors."),
         {{"Michael Chen", "resignation", "Director", "June 1, 2025"}}},
        // The sentence that states the change gives its title and date, though
        // an earlier sentence about the person names the change first.
        {"title_and_date_from_the_sentence_of_the_change",
         notice("Ms. Lopez has served as our Vice President since 2019. In connection with her appointment, "
                "Ms. Lopez will receive a salary." + FAR +
                "The Board appointed Maria Lopez as Chief Financial Officer, effective July 1, 2025."),
         {{"Maria Lopez", "appointment", "Chief Financial Officer", "July 1, 2025"}}},
        {"compensation_told_before_the_election",
         notice("Dr. Turing will receive the standard compensation for directors. On May 1, 2025, the Board elected "
                "Alan B. Turing as a Director."),
         {{"Alan B. Turing", "election", "Director", "May 1, 2025"}}},
        {"a_firm_telling_is_no_person",
         notice("Example Audit LLP informed the Audit Committee that it will resign as auditor." + FAR +
                "Example Holdings informed the Company of its decision to resign as agent."),
         {}},
        {"telling_without_a_change_in_the_sentence",
         notice("Michael Chen informed the Board about the quarter." + FAR + "The annual meeting was held."), {}},
        // Declining another term leaves the board at the meeting: no
        // election, and the day of the notice is not the day of leaving.
        {"will_not_stand_for_re_election",
         notice("On February 20, 2025, Susan B. Carter informed the Board that she will not stand for re-election "
                "as a director at the 2025 annual meeting."),
         {{"Susan B. Carter", "departure", "Director", ""}}},
        {"decided_not_to_seek_reelection",
         notice("Mr. Carter has decided not to seek reelection at the annual meeting."),
         {{"Carter", "departure", "", ""}}},
        // A suffix after the name is passed over.
        {"suffix_after_subject",
         notice("On April 2, 2025, Robert J. Brown, Jr. resigned as Chief Executive Officer, effective April 30, 2025."),
         {{"Robert J. Brown", "resignation", "Chief Executive Officer", "April 30, 2025"}}},
        {"suffix_before_title",
         notice("Robert J. Brown, Jr., the Company's President, will retire effective May 31, 2025."),
         {{"Robert J. Brown", "retirement", "President", "May 31, 2025"}}},
        {"appositive_between_commas",
         notice("Karen Wu, currently Senior Vice President, will succeed Mr. Davis as Chief Financial Officer upon "
                "his retirement on August 1, 2025."),
         {{"Davis", "retirement", "Chief Financial Officer", "August 1, 2025"},
          {"Karen Wu", "appointment", "Chief Financial Officer", "August 1, 2025"}}},
        {"promoted_subject_and_object",
         notice("Thomas Reed has been promoted to Chief Operating Officer, effective September 1, 2025." + FAR +
                "The Board promoted Ana Diaz to Treasurer."),
         {{"Thomas Reed", "appointment", "Chief Operating Officer", "September 1, 2025"},
          {"Ana Diaz", "appointment", "Treasurer", ""}}},
        {"appointed_with_age",
         notice("On March 5, 2025, the Board appointed Maria Lopez, age 52, as Chief Operating Officer, effective "
                "April 1, 2025."),
         {{"Maria Lopez", "appointment", "Chief Operating Officer", "April 1, 2025"}}},
        {"employment_terminated",
         notice("On March 7, 2025, Mr. Smith's employment was terminated. Mr. Smith served as Chief Technology "
                "Officer."),
         {{"Smith", "departure", "Chief Technology Officer", "March 7, 2025"}}},
        // A list of people shares its verb, on either side of it.
        {"two_subjects_joined_by_and",
         notice("Ann Example and Bob Example, who have served as Executive Vice Presidents, have been elected "
                "Co-Presidents of the Company, effective June 1, 2025."),
         {{"Bob Example", "election", "President", "June 1, 2025"}, {"Ann Example", "election", "President", "June 1, 2025"}}},
        {"two_objects_joined_by_and", notice("The Board appointed Ann Example and Bob Example as Co-Presidents."),
         {{"Ann Example", "appointment", "President", ""}, {"Bob Example", "appointment", "President", ""}}},
        {"employment_agreements_of_a_list_extended",
         notice("The employment agreements of each of Erik Able, our Chief Executive Officer, Nina Bell, our Chief "
                "Financial Officer, and Omar Cole, our General Counsel, were extended through December 31, 2027."),
         {{"Erik Able", "compensation", "Chief Executive Officer", "December 31, 2027"},
          {"Nina Bell", "compensation", "Chief Financial Officer", "December 31, 2027"},
          {"Omar Cole", "compensation", "General Counsel", "December 31, 2027"}}},
        // One leaving is one change: the departure a notice names and the
        // resignation it is.
        {"departure_then_resignation_is_one_change",
         notice("On May 1, 2025, Sara Quinn informed the Company of her departure. Ms. Quinn resigned as Chief "
                "Marketing Officer, effective May 15, 2025."),
         {{"Sara Quinn", "resignation", "Chief Marketing Officer", "May 15, 2025"}}},
        {"resignation_then_departure_is_one_change",
         notice("On June 2, 2025, Mr. Tom Able resigned as Chief Executive Officer. Mr. Able's departure was not "
                "due to any disagreement."),
         {{"Tom Able", "resignation", "Chief Executive Officer", "June 2, 2025"}}},
        // The item's own heading ("Departure of Directors") tells no change.
        {"award_grant_is_no_departure",
         "<p>Item 5.02 Departure of Directors or Certain Officers</p><p>On April 1, 2025, the Board granted Mr. Nate "
         "Long, our Chief Financial Officer, a one-time award of restricted stock units.</p>",
         {}},
        {"successor_to_be_named_is_no_appointment",
         notice("On June 5, 2025, Ms. Ola Pitt notified the Board of her intent to resign from the Board. Ms. Pitt "
                "will continue to serve until a successor is named."),
         {{"Ola Pitt", "resignation", "Director", "June 5, 2025"}}},
        // The nominees of a vote under Item 5.07 are no officer changes.
        {"vote_results_of_another_item",
         notice("Ms. Lena Kay resigned as a Director effective May 5, 2025.") +
             "<p>Item 5.07 Submission of Matters to a Vote of Security Holders</p><table><tr><td>Nominee</td>"
             "<td>For</td></tr><tr><td>Arthur Dent</td><td>1,000,000</td></tr></table><p>Mr. Dent was elected to "
             "serve until the 2026 annual meeting. Mr. Prefect will not stand for re-election.</p>",
         {{"Lena Kay", "resignation", "Director", "May 5, 2025"}}},
        // The post is the one the change gives, not another clause's.
        {"title_of_the_person_acting_is_not_the_appointees",
         notice("Jane Doe, our Chief Executive Officer, appointed John Roe to lead the new division as Vice President."),
         {{"John Roe", "appointment", "Vice President", ""}}},
        {"new_post_elsewhere_is_not_the_one_left",
         notice("Ms. Jane Doe resigned to become Chief Executive Officer of Other Corp. Ms. Doe served as our "
                "Treasurer."),
         {{"Jane Doe", "resignation", "Treasurer", ""}}},
        // The date: an event is no date, and a date the next sentence gives.
        {"effective_after_a_meeting_is_no_notice_date",
         notice("Mr. Gary Poe will retire effective immediately following the 2025 Annual Meeting of Stockholders. "
                "The Board accepted his notice on February 10, 2025."),
         {{"Gary Poe", "retirement", "", ""}}},
        {"effective_date_in_the_next_sentence",
         notice("On January 5, 2025, Mr. Gary Poe informed the Board of his decision to resign as Director. His "
                "resignation will be effective March 31, 2025."),
         {{"Gary Poe", "resignation", "Director", "March 31, 2025"}}},
        // A surname after an initial alone has no full name.
        {"initial_is_no_given_name", notice("J. Smith served as our Treasurer for ten years. Mr. Smith resigned."),
         {{"Smith", "resignation", "Treasurer", ""}}},
        {"orderly_transition_is_no_departure",
         notice("Mr. Bill Roe will step down as Chief Financial Officer on June 30, 2025. Ms. Ann Poe will assume "
                "the role to ensure an orderly transition."),
         {{"Bill Roe", "departure", "Chief Financial Officer", "June 30, 2025"}}},
        {"family_members_are_two_people",
         notice("Erik Example was appointed Chief Executive Officer. Peter Example was appointed President."),
         {{"Erik Example", "appointment", "Chief Executive Officer", ""},
          {"Peter Example", "appointment", "President", ""}}},
    };
    // ADD_FAILURE and EXPECT inside expect_changes let every case run and report, so one wrong
    // case does not hide the rest.
    expect_changes(cases);
}

// Notices in the wordings and layouts of other filer agents and years: each
// gives its people, kinds of change, posts and dates.
TEST(OfficerChange, NoticesOfOtherWordings) {
    // An 'effective immediately' change takes the opening 'On' date of its sentence; 'acting' is
    // dropped from the title; a surname seen first is filled in from a later full name; and in
    // resigned_and_successor_appointed and appointed_replacing_one_who_resigned the expected order
    // is not the text order. named_president_and_succeeds expects no record for the person
    // succeeded, whose name has no 'as' after it, and passed_away is typed a departure titled
    // Chairman.
    const std::vector<ChangeCase> cases = {
        {"notified_that_she_will_resign_effective_immediately", notice("<p>On March 3, 2025, Dina Example notified the Company that she will resign as a member of the Board"
             ", effective immediately.</p>"),
         {{"Dina Example", "resignation", "Director", "March 3, 2025"}}},
        {"acting_title_without_honorific", notice("<p>Jane Roe has been appointed acting General Counsel of the Company, effective April 1, 2025.</p>"),
         {{"Jane Roe", "appointment", "General Counsel", "April 1, 2025"}}},
        {"appointed_full_name_then_surname", notice("<p>On May 2, 2025, the Board appointed Karen Lee Wu as Chief Financial Officer. Ms. Wu, 48, previous"
             "ly served as Treasurer.</p>"),
         {{"Karen Lee Wu", "appointment", "Chief Financial Officer", "May 2, 2025"}}},
        {"will_retire_then_departure_noun", notice("<p>Mr. Tom Able will retire as Chief Executive Officer effective December 31, 2025. In connection wi"
             "th his departure, the Board thanked him.</p>"),
         {{"Tom Able", "retirement", "Chief Executive Officer", "December 31, 2025"}}},
        {"resigned_then_transition_help", notice("<p>On April 3, 2025, Ms. Ruth Gray resigned as Secretary. Ms. Gray will remain as a consultant for a"
             "n orderly transition.</p>"),
         {{"Ruth Gray", "resignation", "Secretary", "April 3, 2025"}}},
        {"target_awards_table_of_named_officers", notice("<p>On February 1, 2025, the Compensation Committee approved the following target awards for the name"
             "d executive officers:</p><table><tr><td>Name</td><td>Title</td><td>Target Award</td></tr><tr><td>Eri"
             "k Able</td><td>Chief Executive Officer</td><td>$1,200,000</td></tr><tr><td>Nina Bell</td><td>Chief F"
             "inancial Officer</td><td>$600,000</td></tr></table>"),
         {{"Erik Able", "compensation", "Chief Executive Officer", "February 1, 2025"}, {"Nina Bell", "compensation", "Chief Financial Officer", "February 1, 2025"}}},
        {"leading_effective_date", notice("<p>Effective June 1, 2025, Paul Zed will retire from his role as Senior Vice President. The Company "
             "thanks Mr. Zed for his service and his transition.</p>"),
         {{"Paul Zed", "retirement", "Senior Vice President", "June 1, 2025"}}},
        {"departed_with_appositive_title", notice("<p>The Company announced that Nora Vale, Chief Financial Officer, departed the Company on July 1, 20"
             "25.</p>"),
         {{"Nora Vale", "departure", "Chief Financial Officer", "July 1, 2025"}}},
        {"surname_first_full_name_later", notice("<p>Ms. Vale resigned effective July 1, 2025. Nora Vale had served as Chief Financial Officer since 2"
             "019.</p>"),
         {{"Nora Vale", "resignation", "Chief Financial Officer", "July 1, 2025"}}},
        {"resigned_and_successor_appointed", notice("<p>On August 4, 2025, Kim Ash resigned as President and Chief Executive Officer of the Company, and "
             "the Board appointed Lee Bond as President and Chief Executive Officer, effective immediately.</p>"),
         {{"Lee Bond", "appointment", "Chief Executive Officer", "August 4, 2025"}, {"Kim Ash", "resignation", "Chief Executive Officer", "August 4, 2025"}}},
        {"relative_clause_past_post", notice("<p>Mr. Dan Fry, who has served as our Controller since 2018, will retire on September 30, 2025.</p>"),
         {{"Dan Fry", "retirement", "Controller", "September 30, 2025"}}},
        {"elected_director_with_doctor", notice("<p>On January 15, 2024, the Board of Directors (the &#8220;Board&#8221;) of Example Corp. elected Dr"
             ". Maria Santos as a director, effective February 1, 2024. Dr. Santos will serve on the Audit Committ"
             "ee.</p>"),
         {{"Maria Santos", "election", "Director", "February 1, 2024"}}},
        {"stepped_down_with_suffix", notice("<p>Effective as of March 1, 2023, William T. Grant, Jr. stepped down from his position as Chief Acco"
             "unting Officer.</p>"),
         {{"William T. Grant", "departure", "Chief Accounting Officer", "March 1, 2023"}}},
        {"announced_the_appointment_of", notice("<p>On July 10, 2024, the Company announced the appointment of Priya Natarajan as Executive Vice Pres"
             "ident and Chief Financial Officer, effective August 1, 2024.</p>"),
         {{"Priya Natarajan", "appointment", "Chief Financial Officer", "August 1, 2024"}}},
        {"employment_terminated_by_board", notice("<p>On September 3, 2024, the Board terminated the employment of Mr. Kyle Finch, the Company&#8217;s "
             "Chief Operating Officer, effective immediately.</p>"),
         {{"Kyle Finch", "departure", "Chief Operating Officer", "September 3, 2024"}}},
        {"passed_away_and_successor_later", notice("<p>Mr. Robert Lane, the Company&#8217;s Chairman, passed away on October 2, 2024. The Board will app"
             "oint a successor in due course.</p>"),
         {{"Robert Lane", "departure", "Chairman", "October 2, 2024"}}},
        {"named_president_and_succeeds", notice("<p>On February 28, 2025, Lucas Meyer was named President and Chief Executive Officer of the Company."
             " Mr. Meyer succeeds Anna Vogel, who will continue as Executive Chairman.</p>"),
         {{"Lucas Meyer", "appointment", "Chief Executive Officer", "February 28, 2025"}}},
        {"agreed_to_depart", notice("<p>On April 8, 2025, the Company and Ms. Fiona Marsh, our Chief Legal Officer, agreed that Ms. Marsh"
             " will depart the Company effective May 31, 2025.</p>"),
         {{"Fiona Marsh", "departure", "Chief Legal Officer", "May 31, 2025"}}},
        {"appointed_then_past_post_elsewhere", notice("<p>Dr. Ian Webb has been appointed Chief Technology Officer, effective June 16, 2025. Dr. Webb, age "
             "47, most recently served as Vice President of Engineering at Other Corp.</p>"),
         {{"Ian Webb", "appointment", "Chief Technology Officer", "June 16, 2025"}}},
        {"employment_agreement_amended", notice("<p>On June 1, 2025, the Compensation Committee approved an amendment to the employment agreement wit"
             "h Grace Hill, the Company&#8217;s Chief Executive Officer, increasing her base salary to $900,000.</"
             "p>"),
         {{"Grace Hill", "compensation", "Chief Executive Officer", "June 1, 2025"}}},
        {"informed_of_retirement_on_later_date", notice("<p>On March 14, 2025, Sofia Ruiz informed the Company that she intends to retire as Senior Vice Pres"
             "ident and Controller on December 31, 2025.</p>"),
         {{"Sofia Ruiz", "retirement", "Senior Vice President", "December 31, 2025"}}},
        {"appointed_replacing_one_who_resigned", notice("<p>The Board of Directors appointed Henry Ford Brown as Treasurer and Secretary, each effective as o"
             "f January 2, 2025, replacing Ms. Amy Park, who resigned from both positions.</p>"),
         {{"Amy Park", "resignation", "Treasurer", "January 2, 2025"}, {"Henry Ford Brown", "appointment", "Treasurer", "January 2, 2025"}}},
        {"plain_text_older_filing", "<pre>\nITEM 5.02  DEPARTURE OF DIRECTORS OR PRINCIPAL OFFICERS\n\n     On June 3, 2005, Mr. Gerald P"
             ". Stone notified the Registrant that he will\nresign as Chief Financial Officer effective June 30, 2"
             "005.  Mr. Stone is\nleaving to pursue other interests.\n</pre>",
         {{"Gerald P. Stone", "resignation", "Chief Financial Officer", "June 30, 2005"}}},
    };
    // The target-awards case reads a table of names and titles under a compensation notice, dating
    // each row by the paragraph's opening date; the plain-text filing in <pre> passes the same
    // gate with its wrapped lines.
    expect_changes(cases);
}

// The families of wording a notice uses, each in at least two layouts of
// real filer agents (paragraph styles, curly quotes as references, defined
// terms in parentheses).
TEST(OfficerChange, FamiliesOfWording) {
    // Each family has a near miss that must give less: 'continue to serve' and a committee seat
    // are no change, 'became' a partner or a post in a biography is no post, and 'succeeds'
    // without 'as' adds no departure. 'will serve as' and 'became' are appointments, and
    // 'transition from X to Y' is a departure from X even when Y is an office too. A legal name or
    // defined term after 'notified' or 'informed' is no person.
    const std::vector<ChangeCase> cases = {
        // "will serve as": taking a post without the word appointed.
        {"will_serve_as_after_a_long_appositive",
         notice("<p style=\"margin:0\">Caryn K. Sample, Example&#8217;s Executive Vice President, Deputy General Counsel "
                "and Assistant Secretary, will serve as the Company&#8217;s acting General Counsel.</p>"),
         {{"Caryn K. Sample", "appointment", "General Counsel", ""}}},
        {"will_serve_as_interim_with_date",
         notice("<div>Effective April 1, 2025, Mark Roe will serve as interim Chief Financial Officer of the Company "
                "until a successor is named.</div>"),
         {{"Mark Roe", "appointment", "Chief Financial Officer", "April 1, 2025"}}},
        {"continue_to_serve_is_no_change",
         notice("<p>Jane Roe will continue to serve as Chairman. Lee Poe will serve as a member of the Audit "
                "Committee.</p>"),
         {}},
        // "became": a post taken, told in the past.
        {"became_the_companys_title",
         notice("<p>On March 3, 2025, Lee Bond became the Company&#8217;s Chief Executive Officer.</p>"),
         {{"Lee Bond", "appointment", "Chief Executive Officer", "March 3, 2025"}}},
        {"became_joined_titles",
         notice("<p><font size=\"2\">Effective January 1, 2024, Dana Fox became President and Chief Operating Officer "
                "of the Company.</font></p>"),
         {{"Dana Fox", "appointment", "Chief Operating Officer", "January 1, 2024"}}},
        {"became_a_partner_is_no_post", notice("<p>Jane Roe became a partner at Example LLP in 2005.</p>"), {}},
        {"became_a_post_elsewhere_in_a_biography",
         notice("<p>Before joining us, Jane Roe became Chief Financial Officer of Other Corp. in 2015 and served "
                "there until 2019.</p>"),
         {}},
        // "transition from ... to ...": the post left is the one after "from".
        {"transition_from_title_to_other_role",
         notice("<p>On May 5, 2025, the Company announced that Omar Cole will transition from Chief Operating "
                "Officer to Vice Chair, effective July 1, 2025.</p>"),
         {{"Omar Cole", "departure", "Chief Operating Officer", "July 1, 2025"}}},
        {"transitioned_from_her_role_as",
         notice("<p>Ms. Nina Bell transitioned from her role as Chief Financial Officer to the role of Senior "
                "Advisor on August 15, 2024.</p>"),
         {{"Nina Bell", "departure", "Chief Financial Officer", "August 15, 2024"}}},
        {"transition_from_president_to_chief_executive",
         notice("<p>Karl Ode will transition from President to Chief Executive Officer on June 1, 2025.</p>"),
         {{"Karl Ode", "departure", "President", "June 1, 2025"}}},
        // "succeeds X as": X leaves the post when the successor takes it.
        {"succeeds_full_name_as_title",
         notice("<p>On February 4, 2025, the Board approved the appointment of Sherry Example as Chief Financial "
                "Officer of the Company, effective February 6, 2025. Ms. Example, 53, has served as Vice President, "
                "Finance since June 3, 2024.</p><p>Ms. Example succeeds John Sample as Chief Financial Officer. Mr. "
                "Sample will retain his position as Vice Chair of the Company, a position he has held since June 3, "
                "2024.</p>"),
         {{"Sherry Example", "appointment", "Chief Financial Officer", "February 6, 2025"},
          {"John Sample", "departure", "Chief Financial Officer", "February 6, 2025"}}},
        {"will_succeed_honorific_as_title_upon_retirement",
         notice("<p>As previously announced, Tom Able will succeed Ms. Karen Lee as President, effective upon her "
                "retirement on June 30, 2025.</p>"),
         {{"Karen Lee", "retirement", "President", "June 30, 2025"},
          {"Tom Able", "appointment", "President", "June 30, 2025"}}},
        {"succeeds_without_as_is_no_departure",
         notice("<p>Mr. Meyer was named President. Mr. Meyer succeeds Anna Vogel, who will remain Chairman.</p>"),
         {{"Meyer", "appointment", "President", ""}}},
        // A legal name after the telling verb.
        {"notified_legal_name_with_defined_term",
         notice("<p>On March 3, 2025, Dina Example notified Example Holdings, Inc. (the &#8220;Company&#8221;) of her "
                "decision to resign as a member of the Board of Directors of the Company (the &#8220;Board&#8221;), "
                "effective immediately.</p>"),
         {{"Dina Example", "resignation", "Director", "March 3, 2025"}}},
        {"informed_bank_name_of_retirement",
         notice("<p>On July 9, 2024, John Q. Sample informed Example Bancorp, N.A. (the &quot;Bank&quot;) that he "
                "intends to retire as Chief Executive Officer on December 31, 2024.</p>"),
         {{"John Q. Sample", "retirement", "Chief Executive Officer", "December 31, 2024"}}},
        // Ages between listed names: every person of the list.
        {"ages_between_subjects",
         notice("<p>On May 1, 2025, the Board announced that Ann Roe, 61, and Bob Poe, 56, have been elected to the "
                "Board of Directors, effective June 1, 2025.</p>"),
         {{"Bob Poe", "election", "Director", "June 1, 2025"}, {"Ann Roe", "election", "Director", "June 1, 2025"}}},
        {"ages_between_objects",
         notice("<p>The Board appointed Ann Roe, age 61, and Bob Poe, age 56, as members of the Board of "
                "Directors.</p>"),
         {{"Ann Roe", "appointment", "Director", ""}, {"Bob Poe", "appointment", "Director", ""}}},
        // A post taken elsewhere is not the one left.
        {"position_at_another_company",
         notice("<p>On September 9, 2025, Andrea Example submitted her resignation as Chief Accounting Officer and "
                "Controller of Example Technologies, Inc. (the &#8220;Company&#8221;), effective September 23, 2025 "
                "(the &#8220;Effective Date&#8221;), in order to assume a Chief Financial Officer position at another "
                "publicly-traded company.</p>"),
         {{"Andrea Example", "resignation", "Chief Accounting Officer", "September 23, 2025"}}},
        {"accept_position_elsewhere",
         notice("<p>Mr. Sam Vale, our Treasurer, has resigned to accept the position of Chief Financial Officer at "
                "another company, effective May 15, 2025.</p>"),
         {{"Sam Vale", "resignation", "Treasurer", "May 15, 2025"}}},
        // "Board of Directors" is no post of a chief executive named in other
        // words: in lower case or by initials.
        {"board_of_directors_is_not_the_chief_executives_post",
         notice("<p>On April 2, 2025, the Board of Directors of Example Corp. appointed Jane Roe as chief executive "
                "officer, effective immediately.</p>"),
         {{"Jane Roe", "appointment", "Chief Executive Officer", "April 2, 2025"}}},
        {"ceo_telling_the_board_of_directors",
         notice("<p>Mr. Carl Dee, the Company&#8217;s CEO, informed the Board of Directors that he will retire on "
                "June 30, 2025.</p>"),
         {{"Carl Dee", "retirement", "Chief Executive Officer", "June 30, 2025"}}},
        {"member_of_the_board_of_directors_is_a_director",
         notice("<p>On February 4, 2025, Eva Moss, a member of the Board of Directors, notified the Company that she "
                "will resign from the Board.</p>"),
         {{"Eva Moss", "resignation", "Director", "February 4, 2025"}}},
        // The standard statement that no arrangement chose the person names no election.
        {"appointed_then_no_arrangement_statement",
         notice("<p>On May 1, 2025, the Board appointed Jane Roe to the Board of Directors of the Company.</p><p>There "
                "are no arrangements or understandings between Ms. Roe and any other person pursuant to which Ms. "
                "Roe was elected as a director.</p>"),
         {{"Jane Roe", "appointment", "Director", "May 1, 2025"}}},
        {"honorific_appointed_then_no_arrangement_statement",
         notice("<p>Dr. Lee Park was appointed Chief Technology Officer, effective March 1, 2025. There is no "
                "arrangement or understanding between Dr. Park and any other person pursuant to which he was "
                "elected as an officer.</p>"),
         {{"Lee Park", "appointment", "Chief Technology Officer", "March 1, 2025"}}},
        // A compensatory agreement is dated by its paragraph's "On <date>,";
        // one approved beside an appointment is a change of its own.
        {"compensatory_agreement_dated_by_its_opening",
         notice("<p>On December 8, 2025, Example Stores, Inc. (the &#8220;Company&#8221;) entered into a compensatory "
                "agreement (the &#8220;Agreement&#8221;) with Adrian V. Example, the former Chief Operating Officer "
                "and Chief Financial Officer of the Company. Under the terms of the Agreement, the Company will "
                "provide Mr. Example with a cash payment of $2.7 million to finalize his separation compensation "
                "arrangement with the Company and its subsidiaries.</p>"),
         {{"Adrian V. Example", "compensation", "Chief Financial Officer", "December 8, 2025"}}},
        {"compensation_approved_beside_an_appointment",
         notice("<p>On September 12, 2025, the Board appointed Donald Example as the Company&#8217;s Chief "
                "Accounting Officer and Controller, effective September 23, 2025.</p><p>Mr. Example, age 49, has "
                "served as the Company&#8217;s Vice President and Assistant Controller since September 2023.</p>"
                "<p>In connection with Mr. Example&#8217;s appointment, the Compensation Committee has approved the "
                "following changes to Mr. Example&#8217;s compensation:</p><ul><li>Mr. Example&#8217;s salary will "
                "increase to $350,000.</li></ul>"),
         {{"Donald Example", "appointment", "Chief Accounting Officer", "September 23, 2025"},
          {"Donald Example", "compensation", "Chief Accounting Officer", "September 23, 2025"}}},
        {"no_compensation_action_is_no_change",
         notice("<p>On February 4, 2025, the Board approved the appointment of Sherry Example as Chief Financial "
                "Officer, effective February 6, 2025.</p><p>The Compensation Committee did not take any compensation "
                "actions with respect to Ms. Example in connection with her appointment.</p>"),
         {{"Sherry Example", "appointment", "Chief Financial Officer", "February 6, 2025"}}},
        // A change that waits for an event has no date; the notice's is not it.
        {"retire_effective_following_annual_meeting",
         notice("<p>On February 4, 2025, Eduardo F. Example and Elaine Sample, each a member of the Board of "
                "Directors (the &#8220;Board&#8221;) of Example Airlines Co. (the &#8220;Company&#8221;), notified "
                "the Company and the Board that they will not stand for re-election at the Company&#8217;s 2025 "
                "Annual Meeting of Shareholders (the &#8220;2025 Annual Meeting&#8221;) and will retire from the "
                "Board effective immediately following the 2025 Annual Meeting.</p><p>Mr. Example&#8217;s and Ms. "
                "Sample&#8217;s departures are not the result of any disagreement with the Company.</p>"),
         {{"Eduardo F. Example", "retirement", "Director", ""}, {"Elaine Sample", "retirement", "Director", ""}}},
        // Item headings repeated through the report: only the people under
        // an Item 5.02 heading are read, in every such part.
        {"people_under_other_items_between_repeated_headings",
         "<p>Item 5.02 Departure of Directors</p><p>Mr. Ray Able resigned as Treasurer.</p><p>Item 8.01 Other "
         "Events</p><p>Mr. Sol Bard resigned from a charity.</p><p>Item 5.02 Departure of Directors</p><p>Ms. Tia "
         "Cole resigned as Secretary.</p><p>Item 5.07 Submission of Matters to a Vote</p><p>Mr. Uri Dent was "
         "elected.</p>",
         {{"Ray Able", "resignation", "Treasurer", ""}, {"Tia Cole", "resignation", "Secretary", ""}}},
        {"retire_effective_upon_successor",
         notice("<p>On March 10, 2024, Ms. Joan Poe informed the Company of her decision to retire as Senior Vice "
                "President, effective upon the appointment of her successor.</p>"),
         {{"Joan Poe", "retirement", "Senior Vice President", ""}}},
    };
    // Titles come back normalised: lower-case 'chief executive officer' and the initials CEO both
    // give 'Chief Executive Officer', and a member of the Board of Directors gives Director. The
    // compensation cases date an agreement by its paragraph's opening date, add a compensation
    // record beside an appointment with the same title and date, and give none when the committee
    // took no action.
    expect_changes(cases);
}

// Short notices of other filer agents and years, 2005-2026: plain text and
// HTML, title-case and upper-case headings, the common verbs of a change.
TEST(OfficerChange, NoticesOfOtherAgentsAndYears) {
    // Short notices under headings in title case and in capitals, with a paragraph letter such as
    // (b) or (c) before the sentence. mutually_agreed_to_step_down expects an empty title though a
    // post follows 'step down as', and announced_the_promotion_of types a promotion as an
    // appointment.
    const std::vector<ChangeCase> cases = {
        {"announced_his_resignation_2006",
         "<p>Item 5.02 Departure of Directors or Certain Officers</p><p>(b) On January 12, 2006, Robert M. "
         "Example, Senior Vice President and Chief Financial Officer of Example Industries, Inc. (the "
         "\"Registrant\"), announced his resignation, effective February 28, 2006.</p>",
         {{"Robert M. Example", "resignation", "Chief Financial Officer", "February 28, 2006"}}},
        {"appointed_to_the_position_of_2007",
         "<p>ITEM 5.02 DEPARTURE OF DIRECTORS OR PRINCIPAL OFFICERS; ELECTION OF DIRECTORS; APPOINTMENT OF "
         "PRINCIPAL OFFICERS</p><p>(c) Effective as of August 1, 2007, the Board of Directors of the "
         "Registrant appointed Susan T. Sample to the position of Chief Operating Officer.</p>",
         {{"Susan T. Sample", "appointment", "Chief Operating Officer", "August 1, 2007"}}},
        {"tendered_her_resignation_2019",
         "<div style=\"font-family:Times New Roman\"><b>Item 5.02 Departure of Directors or Certain Officers; "
         "Election of Directors; Appointment of Certain Officers; Compensatory Arrangements of Certain "
         "Officers.</b></div><div>On October 14, 2019, Jennifer Roe tendered her resignation as Vice "
         "President and Treasurer of the Company, effective October 31, 2019, to pursue other "
         "opportunities.</div>",
         {{"Jennifer Roe", "resignation", "Vice President", "October 31, 2019"}}},
        {"board_enlarged_and_elected_2021",
         "<p>Item 5.02. Departure of Directors or Certain Officers.</p><p>On March 2, 2021, the Board of "
         "Directors (the &#8220;Board&#8221;) of Example Therapeutics, Inc. (the &#8220;Company&#8221;) "
         "increased the size of the Board from seven to eight directors and elected Dr. Priya Sample as a "
         "Class II director, to serve until the Company&#8217;s 2023 annual meeting of stockholders.</p>",
         {{"Priya Sample", "election", "Director", "March 2, 2021"}}},
        {"intends_to_retire_on_and_successor_named_2022",
         "<p>Item 5.02 Departure of Directors or Certain Officers</p><p>On June 15, 2022, Example Bancorp "
         "(the &#8220;Company&#8221;) announced that Michael J. Roe, the Company&#8217;s President and Chief "
         "Executive Officer, intends to retire on December 31, 2022. The Board of Directors has named Laura "
         "Poe, currently Executive Vice President and Chief Banking Officer, to succeed Mr. Roe as President "
         "and Chief Executive Officer effective January 1, 2023.</p>",
         {{"Laura Poe", "appointment", "Chief Executive Officer", "January 1, 2023"},
          {"Michael J. Roe", "retirement", "Chief Executive Officer", "December 31, 2022"}}},
        {"mutually_agreed_to_step_down_2023",
         "<p>Item 5.02 Departure of Directors or Certain Officers</p><p>On November 3, 2023, the Company and "
         "Kevin Sample mutually agreed that Mr. Sample would step down as Chief Commercial Officer of the "
         "Company, effective November 30, 2023.</p>",
         {{"Kevin Sample", "departure", "", "November 30, 2023"}}},
        {"terminated_as_title_2024",
         "<p>Item 5.02 Departure of Directors or Certain Officers</p><p>On April 20, 2024, the Board of "
         "Directors of Example Energy Corp. (the &#8220;Company&#8221;) terminated Thomas Roe as President "
         "and Chief Executive Officer of the Company, effective immediately. Mr. Roe will remain a "
         "director.</p>",
         {{"Thomas Roe", "departure", "Chief Executive Officer", "April 20, 2024"}}},
        {"effective_date_first_then_resigned_2025",
         "<p>Item 5.02 Departure of Directors or Certain Officers</p><p>Effective May 31, 2025, Dr. Alan "
         "Sample, a member of the Board of Directors (the &#8220;Board&#8221;) of the Company since 2015, "
         "resigned from the Board. Dr. Sample&#8217;s resignation was not due to any disagreement with the "
         "Company.</p>",
         {{"Alan Sample", "resignation", "Director", "May 31, 2025"}}},
        {"appointed_with_age_2026",
         "<p>Item 5.02 Departure of Directors or Certain Officers</p><p>On January 6, 2026, the Board of "
         "Directors (the &#8220;Board&#8221;) of Example Software, Inc. appointed Ms. Grace Roe, age 45, as "
         "Chief Legal Officer and Corporate Secretary, effective January 20, 2026. Ms. Roe previously served "
         "as Deputy General Counsel at Other Tech Corp.</p>",
         {{"Grace Roe", "appointment", "Chief Legal Officer", "January 20, 2026"}}},
        {"plain_text_wrapped_object_2005",
         "<pre>\nItem 5.02. Departure of Directors or Principal Officers; Election of Directors;\n           "
         "Appointment of Principal Officers.\n\n     On May 16, 2005, the Board of Directors of Example "
         "Savings Bank elected\nWilliam P. Sample, age 58, as a director of the Company, effective "
         "immediately.\n</pre>",
         {{"William P. Sample", "election", "Director", "May 16, 2005"}}},
        {"retire_upon_earlier_of_successor_or_date",
         "<p>Item 5.02 Departure of Directors or Certain Officers</p><p>On February 10, 2025, John A. Roe "
         "notified the Company of his intention to retire as Executive Vice President and Chief Financial "
         "Officer, effective upon the earlier of the appointment of his successor or June 30, 2025.</p>",
         {{"John A. Roe", "retirement", "Chief Financial Officer", "June 30, 2025"}}},
        {"announced_the_promotion_of",
         "<p>Item 5.02 Departure of Directors or Certain Officers</p><p>On August 1, 2024, Example Corp. (the "
         "&#8220;Company&#8221;) announced the promotion of Amy Sample to Executive Vice President and Chief "
         "Operating Officer, effective September 1, 2024.</p>",
         {{"Amy Sample", "appointment", "Chief Operating Officer", "September 1, 2024"}}},
        {"accepted_the_resignation_of_2018",
         "<p>Item 5.02 Departure of Directors or Certain Officers</p><p>On October 2, 2018, the Board of "
         "Directors of Example Corp. (the &#8220;Company&#8221;) accepted the resignation of Paul Q. Sample as "
         "a director, effective immediately.</p>",
         {{"Paul Q. Sample", "resignation", "Director", "October 2, 2018"}}},
        // One succeeded whose sentence dates the leaving itself takes no date of the successor's.
        {"succeeds_one_who_left_in_a_month_2016",
         "<p>Item 5.02 Departure of Directors or Certain Officers</p><p>On May 9, 2016, the Company named Raj "
         "Example as its new Chief Technology Officer. Mr. Example succeeds Dan Poe as Chief Technology "
         "Officer, who left the Company in April 2016.</p>",
         {{"Raj Example", "appointment", "Chief Technology Officer", "May 9, 2016"},
          {"Dan Poe", "departure", "Chief Technology Officer", ""}}},
        // The post the verb gives, not the one the name is introduced with.
        {"officer_named_between_commas_appointed_chairman_2012",
         "<p>Item 5.02 Departure of Directors or Certain Officers</p><p>On March 1, 2012, Example Inc. "
         "announced that its Chief Executive Officer, Mark Sample, has been appointed Chairman of the Board, "
         "effective immediately.</p>",
         {{"Mark Sample", "appointment", "Chairman", "March 1, 2012"}}},
    };
    // retire_upon_earlier_of_successor_or_date takes the date of the 'earlier of' alternative,
    // while succeeds_one_who_left_in_a_month keeps the predecessor's date empty: a month and year
    // alone is no full date, and the successor's date is not lent.
    expect_changes(cases);
}

// Each value is read in the clause of the sentence that names its person:
// a date, a title or a kind of change of a sentence, clause or person beside
// it is never lent. Two layouts per family, as current reports print them.
TEST(OfficerChange, ValuesBindToThePersonsOwnClause) {
    // The bold 5.02 heading in a styled div, shared by every case below; its words Departure,
    // Election and Appointment stand in their own block, and no case expects a record from them.
    const std::string head =
        "<div style=\"font-family:Times New Roman;font-size:10pt\"><b>Item 5.02 Departure of Directors or Certain "
        "Officers; Election of Directors; Appointment of Certain Officers; Compensatory Arrangements of Certain "
        "Officers.</b></div>";
    // Each family comes in two block styles, div and p with inline styles.
    // next_sentences_person_inherits_nothing and next_blocks_person_inherits_nothing expect no
    // record: a change told of an unnamed officer is never moved to the person named after it. The
    // lower_case_role cases give the title in title case for both the appointee and the one
    // leaving 'that role'.
    const std::vector<ChangeCase> cases = {
        // The paragraph's opening date is the announcement's; the person's
        // own clause dates the change ("as of", "effective").
        {"own_clause_date_not_the_announcements",
         head + "<div style=\"margin-top:6pt\">On January 14, 2025, Example Bancorp (&#8220;Example&#8221; or the "
                "&#8220;Firm&#8221;) announced that Daniel Sample, 62, President and Chief Operating Officer of the "
                "Firm, will retire at the end of 2026. Mr. Sample will relinquish his responsibilities as President "
                "and Chief Operating Officer as of June 30, 2025. Jennifer A. Roe, 54, Co-Chief Executive Officer of "
                "the Consumer Bank, has been named as a Chief Operating Officer of the Firm, effective immediately."
                "</div>",
         {{"Daniel Sample", "retirement", "Chief Operating Officer", "June 30, 2025"},
          {"Jennifer A. Roe", "appointment", "Chief Operating Officer", ""}}},
        {"own_clause_date_later_sentence_effective",
         head + "<p style=\"text-align:justify\">On March 3, 2025, Example Foods, Inc. (the &#8220;Company&#8221;) "
                "announced that Ann Poe, Executive Vice President, will retire from the Company in early 2026. Ms. "
                "Poe will step down from her role as Chief Financial Officer effective May 1, 2025.</p>",
         {{"Ann Poe", "retirement", "Chief Financial Officer", "May 1, 2025"}}},
        // "Effective immediately" is the time of its own sentence, never
        // of the sentence before or after it.
        {"effective_immediately_takes_no_next_sentences_date",
         head + "<p>Ms. Dana Lowe has been appointed Chief Legal Officer of the Company, effective immediately. The "
                "Company issued a press release on March 9, 2025 announcing the appointment.</p>",
         {{"Dana Lowe", "appointment", "Chief Legal Officer", ""}}},
        {"effective_immediately_takes_no_previous_sentences_date",
         head + "<div>On May 5, 2025, Example Tools Corp. announced its results for the first quarter. John Q. "
                "Hale, 51, was named Treasurer of the Company, effective immediately.</div>",
         {{"John Q. Hale", "appointment", "Treasurer", ""}}},
        // A change that waits for a later event has no date; the day of the
        // notice is not it.
        {"retire_upon_the_conclusion_of_the_meeting",
         head + "<p>On February 3, 2025, Ms. Ruth Page informed the Board of Directors (the &#8220;Board&#8221;) "
                "that she will retire from the Board upon the conclusion of the Company&#8217;s 2025 Annual Meeting "
                "of Stockholders.</p>",
         {{"Ruth Page", "retirement", "Director", ""}}},
        {"retire_when_terms_expire",
         head + "<div>Ann Roe, 66, and Bob Poe, 71, each a member of the Board, will retire from the Board when "
                "their current terms expire at the 2025 Annual Meeting. The Board accepted their notices on January "
                "30, 2025.</div>",
         {{"Bob Poe", "retirement", "Director", ""}, {"Ann Roe", "retirement", "Director", ""}}},
        // The day a person's employment ends, beside the day the post
        // changes hands, is not the date of the change.
        {"employment_ends_later_than_the_post",
         head + "<p>Mr. Paul Vance&#8217;s employment with the Company will end effective August 31, 2025, and he "
                "will cease to serve as Chief Accounting Officer effective June 1, 2025.</p>",
         {{"Paul Vance", "departure", "Chief Accounting Officer", "June 1, 2025"}}},
        {"remains_employed_after_stepping_down",
         head + "<div>On April 7, 2025, Lena Marsh notified the Company that she will step down as Chief "
                "Marketing Officer effective May 30, 2025, and will remain employed as a senior advisor through "
                "December 31, 2025.</div>",
         {{"Lena Marsh", "departure", "Chief Marketing Officer", "May 30, 2025"}}},
        // A role in lower case is the title, for the one who takes it and
        // for the one leaving "that role".
        {"lower_case_role_taken_and_left",
         head + "<p>On March 28, 2025, the Board of Directors (the &#8220;Board&#8221;) of Example Air Co. (the "
                "&#8220;Company&#8221;) unanimously appointed J. Ryan Sample to assume the responsibilities of the "
                "Company&#8217;s principal accounting officer, effective April 1, 2025, at which time Tammy Roe will "
                "step down from that role. Mr. Sample, 45, is the Company&#8217;s Senior Vice President Finance "
                "&amp; Controller.</p>",
         {{"J. Ryan Sample", "appointment", "Principal Accounting Officer", "April 1, 2025"},
          {"Tammy Roe", "departure", "Principal Accounting Officer", "April 1, 2025"}}},
        {"lower_case_role_to_serve_as_and_cease",
         head + "<div>On May 12, 2025, the Board appointed Nora Example to serve as the Company&#8217;s principal "
                "financial officer, effective June 2, 2025, at which time Omar Sample will cease to serve in that "
                "role.</div>",
         {{"Nora Example", "appointment", "Principal Financial Officer", "June 2, 2025"},
          {"Omar Sample", "departure", "Principal Financial Officer", "June 2, 2025"}}},
        {"lower_case_role_with_serve_as",
         head + "<div>Effective May 1, 2025, Lisa Hart will serve as the Company&#8217;s principal financial "
                "officer. Ms. Hart has served as Vice President, Finance since 2021.</div>",
         {{"Lisa Hart", "appointment", "Principal Financial Officer", "May 1, 2025"}}},
        // Initials and a seat on the board are titles.
        {"initials_after_the_name",
         head + "<p>Example Bank Corp. (the &#8220;Firm&#8221;) announced that the independent members of the Board "
                "approved the annual compensation for 2024 for Mr. James Sample, CEO, in the amount of $12,000,000."
                "</p>",
         {{"James Sample", "compensation", "Chief Executive Officer", ""}}},
        {"elected_to_the_board",
         head + "<p>On January 17, 2025, the Board of Directors (the &#8220;Board&#8221;) of Example Hotels, Inc. "
                "increased the size of the Board to thirteen (13) members and elected Sean Sample to the Board, "
                "effective February 12, 2025.</p>",
         {{"Sean Sample", "election", "Director", "February 12, 2025"}}},
        // A person named in the next sentence takes nothing of the sentence
        // before: no change is told of them.
        {"next_sentences_person_inherits_nothing",
         head + "<p>Our Chief Financial Officer will step down effective April 30, 2025. Ms. Anna Cole, the "
                "Company&#8217;s Controller, will lead the search for a successor.</p>",
         {}},
        {"next_blocks_person_inherits_nothing",
         head + "<div>On June 1, 2025, the Company&#8217;s General Counsel resigned.</div><div>Mr. Omar Nash, "
                "Deputy General Counsel, has managed the legal department since 2019.</div>",
         {}},
        // An award recipient is no departure: the terms of the award
        // provide for a termination that does not happen.
        {"award_vesting_on_termination_is_no_departure",
         head + "<p>On February 10, 2025, the Compensation Committee approved grants of performance-based equity "
                "awards, which vest in full upon a qualifying termination, to Jane Roe, Chief Operating Officer.</p>",
         {{"Jane Roe", "compensation", "Chief Operating Officer", "February 10, 2025"}}},
        {"retention_awards_beside_a_departure",
         head + "<div>In connection with Mr. Dale Fox&#8217;s departure, the Board granted retention equity awards "
                "to Jane Roe, Chief Operating Officer, and Bo Kim, Chief Technology Officer.</div>",
         {{"Dale Fox", "departure", "", ""}}},
        // A director's biography tells of past offices, not of changes.
        {"biography_with_public_offices",
         head + "<p>On May 6, 2025, the Board elected Maria Sample as a director of the Company. Ms. Sample served "
                "as Secretary of Transportation from 2017 to 2021 and, before that, as Special Assistant to the "
                "President for Economic Policy. Ms. Sample resigned from the board of Other Corp. in 2019.</p>",
         {{"Maria Sample", "election", "Director", "May 6, 2025"}}},
        {"biography_with_past_retirement",
         head + "<div>Mr. Lee Park was appointed to the Board, effective July 1, 2025. Mr. Park was Deputy "
                "Secretary of the Treasury until his retirement from government service in 2023.</div>",
         {{"Lee Park", "appointment", "Director", "July 1, 2025"}}},
        // A letter whose name holds "appointment" but which sets the terms
        // of continued employment is a compensatory arrangement.
        {"appointment_letter_for_continued_employment",
         head + "<p>On March 3, 2025, Example Corp. (the &#8220;Company&#8221;) entered into a letter agreement (the "
                "&#8220;Appointment Letter&#8221;) with Jane Roe, the Company&#8217;s Chief Financial Officer, "
                "setting forth the terms of her continued employment.</p>",
         {{"Jane Roe", "compensation", "Chief Financial Officer", "March 3, 2025"}}},
        {"restated_appointment_letter",
         head + "<div>Effective as of April 1, 2025, the Company and Mr. Alan Fisk, its Chief Operating Officer, "
                "entered into an amended and restated Appointment Letter setting the terms of his continued "
                "employment.</div>",
         {{"Alan Fisk", "compensation", "Chief Operating Officer", "April 1, 2025"}}},
        // A leaving never carries the post the person takes next.
        {"step_down_and_become",
         head + "<p>On June 2, 2025, Example Corp. announced that Karl Ode, Chief Operating Officer, will step down "
                "and become Vice Chairman of the Board, effective July 1, 2025.</p>",
         {{"Karl Ode", "departure", "Chief Operating Officer", "July 1, 2025"}}},
        {"transition_to_the_role_of",
         head + "<div>Mr. Ken Ash, President, will transition to the role of Chief Executive Officer of Example "
                "Labs, a subsidiary, effective October 1, 2025.</div>",
         {{"Ken Ash", "departure", "President", "October 1, 2025"}}},
        // A past period beside the change ("a position held since ...") is
        // not its date; a post taken elsewhere (introduced by "assume" alone,
        // or followed by "at another" alone) is not the post left.
        {"position_held_since_beside_a_notice",
         head + "<p>Mr. Sam Roe, Vice Chair of the Company, a position he has held since June 3, 2024, notified the "
                "Board on May 1, 2025 that he will retire.</p>",
         {{"Sam Roe", "retirement", "", "May 1, 2025"}}},
        {"served_since_nearer_than_the_date",
         head + "<div>On May 2, 2025, the Board accepted the resignation of Ava Lin, who has served as Treasurer "
                "since March 1, 2021.</div>",
         {{"Ava Lin", "resignation", "Treasurer", "May 2, 2025"}}},
        {"assume_duties_elsewhere",
         head + "<p>Mr. Ray Dunn, our Controller, resigned to assume the duties of Chief Financial Officer.</p>",
         {{"Ray Dunn", "resignation", "Controller", ""}}},
        {"opportunity_at_another_company",
         head + "<div>Ms. Lia Fox, Vice President, resigned, effective May 9, 2025, to pursue an opportunity as "
                "Chief Operating Officer at another company.</div>",
         {{"Lia Fox", "resignation", "Vice President", "May 9, 2025"}}},
    };
    // retire_when_terms_expire expects the second listed person first, as the joined-subject case
    // of the core test does, and both keep an empty date despite the notice date in the next
    // sentence.
    expect_changes(cases);
}

// A report on the form used before August 2004: its officer changes stand
// under "Item 5. Other Events" (or "Item 6. Resignations of Registrant's
// Directors") and are read only there, and only by the reader of that form.
TEST(OfficerChange, OldFormReports) {
    // Old-form reports go only through old_form_changes_of. html_item_5_other_events expects
    // nothing from the charity board election under the later Item 7 heading, and
    // other_old_items_only expects nothing under an old item other than 5 or 6.
    const std::vector<ChangeCase> cases = {
        {"html_item_5_other_events",
         "<p align=\"center\"><b>FORM 8-K</b></p><p><b>Item 5. Other Events.</b></p><p>On March 3, 2003, Example "
         "Industries, Inc. (the &quot;Registrant&quot;) announced that Robert M. Sample resigned as Chief Financial "
         "Officer of the Registrant, effective March 31, 2003.</p><p><b>Item 7. Financial Statements and "
         "Exhibits.</b></p><p>Mr. Carl Dee was elected to the board of a charity.</p>",
         {{"Robert M. Sample", "resignation", "Chief Financial Officer", "March 31, 2003"}}},
        {"plain_text_item_5_wrapped",
         "<pre>\n                                  FORM 8-K\n                               CURRENT REPORT\n\n"
         "Item 5.  Other Events and Regulation FD Disclosure\n\n     On June 2, 2003, Example Savings "
         "Corp. announced that Mr. Alan Roe,\nits President, will retire from the Company effective\nDecember 31, "
         "2003. The Board of Directors has begun a search for a successor\nand expects to name one before the "
         "end of the year. Mr. Roe has agreed\nto remain available to the Board as an advisor.\n\nItem 7.  "
         "Financial Statements and Exhibits\n</pre>",
         {{"Alan Roe", "retirement", "President", "December 31, 2003"}}},
        {"item_6_resignation_of_a_director",
         "<p>ITEM 6. RESIGNATIONS OF REGISTRANT&#8217;S DIRECTORS</p><p>On April 4, 2002, Ms. Jane Poe resigned as "
         "a director of the Registrant.</p>",
         {{"Jane Poe", "resignation", "Director", "April 4, 2002"}}},
        {"other_old_items_only", "<p>Item 12. Results of Operations</p><p>Mr. Carl Dee resigned.</p>", {}},
    };
    // The lambda parses each raw document with text::html::parse and passes the tree to
    // old_form_changes_of, so these cases use the same ordered comparison; the checks after it
    // give the same documents to the current-form reader.
    expect_changes(cases, [](const std::string& d) { return oc::old_form_changes_of(text::html::parse(d)); });
    // The reader of the current form reads none of them.
    for (const ChangeCase& c : cases) EXPECT_TRUE(oc::parse_officer_changes(c.document).empty()) << c.label;
    // A current report's heading is no old-form item.
    EXPECT_TRUE(oc::old_form_changes_of(text::html::parse("<p>Item 5.02 Departure</p><p>Mr. Roe resigned.</p>")).empty());
}

// An input text and the exact phrase find_month_date must return, or nullopt when it must return
// none.
struct DateCase {
    std::string label, text;
    std::optional<std::string> phrase;
};

// Month names match case-sensitively and as whole words, so MARCH and Marches give none. A year is
// a run of exactly four digits, within range, starting within 20 characters of the month: in
// no_year_within_20_chars it starts at character 20 and is missed, and in later_occurrence_read a
// five-digit run fails the first month but the search goes on to the next. A period before the
// year or a missing day gives none; first_by_position returns the earlier date.
TEST(OfficerChange, FindMonthDate) {
    // A no-break space is one character but two bytes in UTF-8, which separates character counts
    // from byte counts: in byte_limit_before_year the year starts 14 characters but 22 bytes after
    // the month and is still found, so the 20 limit counts characters.
    const std::string nbsp = "\u00a0";
    // exactly_18_bytes fills 18 bytes, while byte_limit_inside_year (an ordinal day) and
    // byte_limit_inside_multibyte_spaced_year (a two-byte space) are 19 bytes each and still come
    // back with the whole year. cut_before_period and ends_with_the_year show a trailing period or
    // comma is not part of the phrase.
    const std::vector<DateCase> cases = {
        {"exactly_18_bytes", "September 30, 2024, and later", "September 30, 2024"},
        {"cut_before_period", "May 1, 2024. Then", "May 1, 2024"},
        {"ends_with_the_year", "June 30, 2024, the board", "June 30, 2024"},
        {"byte_limit_inside_year", "December 25th, 2023", "December 25th, 2023"},
        {"byte_limit_inside_multibyte_spaced_year", "September 30," + nbsp + "2024 x", "September 30," + nbsp + "2024"},
        {"byte_limit_before_year", "May" + nbsp + nbsp + nbsp + nbsp + nbsp + nbsp + nbsp + nbsp + "1, 2024",
         "May" + nbsp + nbsp + nbsp + nbsp + nbsp + nbsp + nbsp + nbsp + "1, 2024"},
        {"period_before_year_is_no_date", "May 1. In 2024", std::nullopt},
        {"month_and_year_is_no_full_date", "June 2023", std::nullopt},
        {"year_out_of_range", "March 15, 1989", std::nullopt},
        {"no_year_within_20_chars", "March 5 of the year 2024", std::nullopt},
        {"five_digit_run_is_no_year", "March 20245 or 2024", std::nullopt},
        {"month_case_exact", "MARCH 5, 2024", std::nullopt},
        {"later_occurrence_read", "March 20245 and then March 1, 2024", "March 1, 2024"},
        {"month_inside_word", "Marches 1, 2024", std::nullopt},
        {"first_by_position", "June 5, 2023 and March 3, 2024.", "June 5, 2023"},
        {"empty", "", std::nullopt},
    };
    for (const auto& c : cases) {
        // find_month_date takes the raw string here, with no HTML parsing, so each case is plain
        // text.
        const auto phrase = oc::find_month_date(c.text);
        // ASSERT ends the test at the first case whose presence is wrong, so *c.phrase is only
        // read when both sides hold a phrase.
        ASSERT_EQ(phrase.has_value(), c.phrase.has_value()) << c.label;
        if (phrase) {
            EXPECT_EQ(*phrase, *c.phrase) << c.label;
        }
    }
}

// Walks the text one decoded character at a time and fails when the decoder returns the
// replacement character for bytes that are not themselves an encoded U+FFFD; a literal U+FFFD in
// the text passes.
bool valid_utf8(std::string_view s) {
    for (std::size_t pos = 0; pos < s.size();) {
        const auto cp = text::decode_at(s, pos);
        // substr clamps at the end, so a replacement for fewer than three trailing bytes never
        // equals the three-byte encoding and fails the check.
        if (cp.value == text::REPLACEMENT_CHARACTER && s.substr(pos, 3) != "\uFFFD") return false;
        // pos steps by the decoded length, so each multi-byte character is consumed whole.
        pos += cp.length;
    }
    return true;
}

// Two cut points of reason_summary are tested: the start, where the window reaches back before the
// honorific into a run of two-byte characters, and the end, where the 240-character cap adds an
// ellipsis.
TEST(OfficerChange, WindowsAndSummariesKeepWholeCharacters) {
    // 221 bytes before the honorific: the window start (220 back) falls inside an "é".
    std::string before = "x";
    for (int i = 0; i < 110; ++i) before += "\u00e9";
    // Long enough after it that the collapsed summary exceeds 240 characters.
    std::string after;
    // Each ' ü' is a space and a two-byte character: 100 of them add 200 characters and 300 bytes,
    // which together with the text before the honorific overflows the 240-character summary.
    for (int i = 0; i < 100; ++i) after += " \u00fc";
    const auto changes = oc::parse_officer_changes(notice(before + "Mr. Smith resigned." + after));
    // ASSERT on one record, so changes[0] below is in range.
    ASSERT_EQ(changes.size(), 1u);
    const std::string& summary = changes[0].reason_summary;
    // Both cuts must fall on character boundaries, giving valid UTF-8.
    EXPECT_TRUE(valid_utf8(summary));
    // The summary must open with two whole é characters, so the start lies on a boundary within
    // the run rather than on a stray continuation byte.
    EXPECT_TRUE(summary.starts_with("\u00e9\u00e9")) << summary;
    // The ellipsis marks the cut at the cap; the short case below has none.
    EXPECT_TRUE(summary.ends_with("\u2026"));
    // 240 characters of text plus the one-character ellipsis make 241, the same bound the fuzz
    // test checks; count_chars counts characters, not bytes.
    EXPECT_EQ(text::count_chars(summary), 241u);

    // A short window comes back whole, without the ellipsis.
    const auto short_one = oc::parse_officer_changes("<p>Item 5.02 Changes</p><p>Mr. Smith   resigned\n today.</p>");
    ASSERT_EQ(short_one.size(), 1u);
    // The heading's text opens the summary, since the window reached back to the start of the
    // document.
    EXPECT_EQ(short_one[0].reason_summary, "Item 5.02 Changes Mr. Smith resigned today.");
}

// Thirty resignations in text order, each with a distinct one-word name, against the cap of 25
// records.
TEST(OfficerChange, AtMostTwentyFiveRecords) {
    std::string body;
    for (int i = 0; i < 30; ++i) {
        body += "Mr. Person";
        // i % 26 gives the first letter and i / 26 the second: i = 0 gives PersonAa, i = 24
        // PersonYa, i = 25 PersonZa and i = 26 PersonAb, so no two names repeat and none is folded
        // away as a duplicate.
        body += char('A' + i % 26);
        body += char('a' + i / 26);
        body += " resigned. ";
    }
    const auto changes = oc::parse_officer_changes(notice(body));
    // Exactly 25 come back, the first in text order: the front is i = 0 and the back i = 24, so
    // PersonZa and the four names ending in b are dropped.
    ASSERT_EQ(changes.size(), 25u);
    EXPECT_EQ(changes.front().person_name, "PersonAa");
    EXPECT_EQ(changes.back().person_name, "PersonYa");
}

// A short 8-K as filers write it: cover page, the item heading, two changes.
constexpr std::string_view EIGHT_K = R"(<html><body>
<p style="text-align:center"><b>UNITED STATES SECURITIES AND EXCHANGE COMMISSION</b></p>
<p>FORM 8-K</p><p>CURRENT REPORT Pursuant to Section 13 or 15(d) of the Securities Exchange Act of 1934</p>
<p>Date of Report (Date of earliest event reported): February&nbsp;12, 2024</p>
<p>EXAMPLE WIDGETS, INC.</p>
<table><tr><td>Delaware</td><td>001-12345</td><td>12-3456789</td></tr></table>
<p>Check the appropriate box below if the Form 8-K filing is intended to simultaneously satisfy the filing
obligation of the registrant under any of the following provisions.</p>
<p><b>Item&nbsp;5.02 Departure of Directors or Certain Officers; Election of Directors; Appointment of Certain
Officers; Compensatory Arrangements of Certain Officers.</b></p>
<p>On February&nbsp;9, 2024, Ms.&nbsp;Jane Q. Doe notified the board of directors (the &#8220;Board&#8221;) of
Example Widgets, Inc. (the &#8220;Company&#8221;) of her decision to resign as Chief Financial Officer of the
Company, effective March&nbsp;15, 2024. Ms. Doe&#8217;s decision was not the result of any disagreement with
the Company on any matter relating to its operations, policies or practices.</p>
<p>The Company has begun a search for a permanent successor. The Board thanks her for her years of service and
wishes her well in her future endeavours. Further details will be filed in an amendment to this report.</p>
<p>On February&nbsp;12, 2024, the Board appointed Dr.&nbsp;Rahul Mehta, age 51, to serve as interim
Chief Financial Officer, effective upon Ms. Doe&#8217;s departure. Dr. Mehta has served as the Company&#8217;s
Vice President, Finance since 2019.</p>
<p><b>Item 9.01 Financial Statements and Exhibits.</b></p>
<p>SIGNATURE</p></body></html>
)";

// A whole report with a cover page, a date on the cover and an Item 9.01 heading after the item.
// The resignation's date is the one after 'effective', not the opening date of its sentence or the
// cover's.
TEST(OfficerChange, RealisticEightK) {
    // Each person once per change: later mentions by surname ("Ms. Doe's
    // departure", "Dr. Mehta has served") add nothing; each date is the one
    // tied to the change.
    const std::vector<Expected> expected = {
        {"Jane Q. Doe", "resignation", "Chief Financial Officer", "March 15, 2024"},
        // Effective upon another's departure: an event, so the day of the
        // board's act is not the date of the change.
        {"Rahul Mehta", "appointment", "Chief Financial Officer", ""},
    };
    const auto changes = oc::parse_officer_changes(EIGHT_K);
    // ASSERT guards the indexed checks below against a short result.
    ASSERT_EQ(changes.size(), expected.size());
    // Fields are compared by position, so the resignation must come before the appointment, as in
    // the text.
    for (std::size_t i = 0; i < changes.size(); ++i) {
        EXPECT_EQ(changes[i].person_name, expected[i].name) << i;
        EXPECT_EQ(changes[i].change_type, expected[i].type) << i;
        EXPECT_EQ(changes[i].position_title, expected[i].title) << i;
        EXPECT_EQ(changes[i].effective_date, expected[i].date) << i;
    }
    // The appointment's summary is cut short right after 'age ' and ends in the ellipsis; the
    // failure message prints the summary read.
    EXPECT_TRUE(changes[1].reason_summary.ends_with("the Board appointed Dr. Rahul Mehta, age \u2026"))
        << changes[1].reason_summary;
}

// Executives a compensation notice lists in a table, name and title in one
// cell or in two: one compensation change each, with the title of the row.
TEST(OfficerChange, ExecutivesListedUnderACompensationNotice) {
    // The heading holds only 'Compensatory Arrangements', and the table gives a name and title in
    // one cell split by <br> or in two cells; the header row and the Total row give no record. Two
    // near misses follow the main check: a name and title after SIGNATURE under a notice with no
    // figures, and a table of officers with no compensation notice, both expected to give nothing.
    const std::string doc =
        "<p>Item 5.02 Compensatory Arrangements of Certain Officers</p><p>(e) On March 1, 2023, the Compensation "
        "Committee approved the following base salaries for the executives:</p><table>"
        "<tr><td>Executive</td><td>2023 Base Salary</td></tr>"
        "<tr><td>Erik B. Example<br>Chief Executive Officer (Principal Executive Officer)</td><td>$758,500</td></tr>"
        "<tr><td>Peter E. Example</td><td>President, Example Inc. and Chief Brand Officer</td><td>$758,500</td></tr>"
        "<tr><td>Kenneth J. Sample<br>Chief Customer Officer</td><td>$895,000</td></tr>"
        "<tr><td>Total</td><td>$2,412,000</td></tr></table><p>The awards are effective March 6, 2023.</p>";
    // Each row keeps one post: the parenthetical after the first title and the text after the
    // comma in the second row are dropped. All three take the paragraph's opening date, not the
    // effective date in the sentence after the table.
    const std::vector<Expected> expected = {
        {"Erik B. Example", "compensation", "Chief Executive Officer", "March 1, 2023"},
        {"Peter E. Example", "compensation", "President", "March 1, 2023"},
        {"Kenneth J. Sample", "compensation", "Chief Customer Officer", "March 1, 2023"},
    };
    const auto changes = oc::parse_officer_changes(doc);
    // ASSERT guards the indexed loop against a wrong count.
    ASSERT_EQ(changes.size(), expected.size());
    for (std::size_t i = 0; i < changes.size(); ++i) {
        EXPECT_EQ(changes[i].person_name, expected[i].name) << i;
        EXPECT_EQ(changes[i].change_type, expected[i].type) << i;
        EXPECT_EQ(changes[i].position_title, expected[i].title) << i;
        EXPECT_EQ(changes[i].effective_date, expected[i].date) << i;
    }
    // A signature block after a compensation notice: a name and a title, no figures.
    EXPECT_TRUE(oc::parse_officer_changes("<p>Item 5.02</p><p>The compensation of the directors is unchanged.</p>"
                                          "<p>SIGNATURE</p><table><tr><td>Jane Q. Example</td><td>Chief Financial "
                                          "Officer</td></tr></table>")
                    .empty());
    // Without a compensation notice a table of names and titles is no change.
    EXPECT_TRUE(oc::parse_officer_changes("<p>Item 5.02</p><p>Our officers:</p><table><tr><td>Erik B. Example</td>"
                                          "<td>Chief Executive Officer</td></tr></table>")
                    .empty());
}

// Runs the reader over every stored filing in the real-data directory and skips the test, with the
// skip message from test_support, when the directory is missing.
TEST(OfficerChange, RealEightKDocuments) {
    const auto dir = realdata_dir() / "sec" / "8k";
    if (!std::filesystem::is_directory(dir)) GTEST_SKIP() << test_support::REALDATA_ABSENT;
    int documents = 0;
    // Every directory entry is read, with no filter on extension; each file is one document.
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const auto changes = oc::parse_officer_changes(read_file(entry.path()));
        // Counted for the final check that the directory held files.
        ++documents;
        // No report here announces a change of office. The one Item 5.02
        // (Nordstrom's) sets the pay of three executives it lists in a table
        // with their titles: one compensation change each.
        if (entry.path().filename() == "nordstrom-8k.html") {
            // ASSERT stops this test on a wrong count, so indexes 0 to 2 are in range.
            ASSERT_EQ(changes.size(), 3u);
            EXPECT_EQ(changes[0].person_name, "Erik B. Nordstrom");
            EXPECT_EQ(changes[0].position_title, "Chief Executive Officer");
            EXPECT_EQ(changes[1].person_name, "Peter E. Nordstrom");
            EXPECT_EQ(changes[2].person_name, "Kenneth J. Worzel");
            // All three must be compensation records; the person's name in the message tells which
            // row failed.
            for (const auto& c : changes) EXPECT_EQ(c.change_type, "compensation") << c.person_name;
            continue;
        }
        // Every other stored report must yield no record; the path in the message tells which file
        // did.
        EXPECT_TRUE(changes.empty()) << entry.path();
    }
    // At least one file must be read, so an existing but empty directory fails instead of passing
    // with no checks.
    EXPECT_GT(documents, 0);
}

}  // namespace
