// Tests of the 8-K item parser: item headings to (code, title) records.
#include "sec/parsers/current_report/eightk.hpp"
#include "text/html.hpp"
#include "text/unicode.hpp"
#include "tests/cpp/support/files.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

using test_support::read_file;
using test_support::realdata_dir;

namespace {

namespace ek = sec::parsers::eightk;
using Items = std::vector<std::pair<std::string, std::string>>;

// Turns the parser's records into (item_code, description) pairs so that a whole result can be
// compared with one EXPECT_EQ against a literal list. The order is kept as parse_items returns it,
// so a row such as "sorted_by_code" checks the parser's own ordering and not a sort done here.
Items items_of(std::string_view doc) {
    Items out;
    // Only the code and the title are copied from each record, so these tests pin down nothing
    // else the parser may put in a record.
    for (const auto& e : ek::parse_items(doc)) out.emplace_back(e.item_code, e.description);
    return out;
}

// One row of a table-driven test. name is streamed into the failure message to identify the row,
// doc is the raw input given to items_of, and items is the exact expected list, which is empty
// when the input must yield no item at all.
struct ItemCase {
    // doc holds markup, entity references and raw UTF-8 bytes just as a filing would, and it is
    // handed to the parser unchanged.
    std::string name, doc;
    Items items;
};

// Each row feeds one heading form to parse_items and demands the exact list, so any change to how
// a title is cut, how markers and dashes are skipped, or how entities and tags are read fails a
// named row. An empty expectation marks a refusal: a lower-case title, a code glued to the word,
// "Item" inside a longer word, or a malformed code.
TEST(EightKItems, HeadingsGiveCodeAndTitle) {
    // The rows show how codes and duplicates are handled. "malformed_codes" refuses 10.01, 5.2,
    // 5.021 and .02, while "blank_between_code_parts" reads "5 02" as 5.02. "sorted_by_code" puts
    // 2.02 before 8.01 although 8.01 comes first in the text. "first_occurrence_wins" keeps the
    // first title for a repeated code. "refused_piece_keeps_code" shows that a rejected "see
    // below" does not stop a later heading with the same code from being accepted.
    const std::vector<ItemCase> cases = {
        {"semicolon_does_not_end_title",
         "Item 5.02 Departure of Directors or Certain Officers; Election of Directors",
         {{"5.02", "Departure of Directors or Certain Officers; Election of Directors"}}},
        {"period_after_code_and_final_period", "Item 2.02. Results of Operations and Financial Condition.",
         {{"2.02", "Results of Operations and Financial Condition"}}},
        // The title runs to the end of the heading's block: an abbreviation does not cut it.
        {"abbreviation_keeps_title", "Item 1.01 Entry into a Material Definitive Agreement with U.S. Bank",
         {{"1.01", "Entry into a Material Definitive Agreement with U.S. Bank"}}},
        {"line_feed_ends_title", "Item 8.01 Other Events\nOn May 1 the company", {{"8.01", "Other Events"}}},
        {"title_must_start_capital", "Item 9.01 see below", {}},
        {"sub_paragraph_marker_skipped", "Item 9.01 (d) Exhibits", {{"9.01", "Exhibits"}}},
        // A dash between the code and the title, as hyphen, en dash or em dash.
        {"hyphen_after_code", "<p>Item 5.02 - Departure of Directors</p>", {{"5.02", "Departure of Directors"}}},
        {"en_dash_reference_after_code", "<p>Item 9.01 &#8211; Financial Statements and Exhibits.</p>",
         {{"9.01", "Financial Statements and Exhibits"}}},
        {"em_dash_after_period", "<p>ITEM 2.02.—RESULTS OF OPERATIONS</p>", {{"2.02", "RESULTS OF OPERATIONS"}}},
        {"dash_then_lower_case_is_no_title", "Item 9.01 - see below", {}},
        {"marker_glued_to_code", "ITEM 9.01(d). Exhibits", {{"9.01", "Exhibits"}}},
        // A paragraph's sub-heading ("Item 5.02(b)") never replaces the item's
        // own title, before or after it; alone it still names the item.
        {"sub_heading_after_the_item_heading",
         "<p>Item 5.02 Departure of Directors or Certain Officers.</p><p>Item 5.02(b) Resignation of Director</p>"
         "<p>On March 1, 2025, Mr. Jon Doe resigned.</p>",
         {{"5.02", "Departure of Directors or Certain Officers"}}},
        {"sub_heading_run_into_its_paragraph_before_the_heading",
         "<p>Item 5.02(b) On March 1, 2025, Mr. Jon Doe resigned as a director.</p>"
         "<p>Item 5.02 Departure of Directors or Certain Officers</p>",
         {{"5.02", "Departure of Directors or Certain Officers"}}},
        {"several_markers_before_the_title", "<p>ITEM 5.02 (b) AND (c) DEPARTURE OF DIRECTORS</p>",
         {{"5.02", "DEPARTURE OF DIRECTORS"}}},
        {"marker_list_with_commas", "<p>Item 5.02 (b), (c) and (e) Departure of Directors</p>",
         {{"5.02", "Departure of Directors"}}},
        {"title_in_next_block_then_sub_heading",
         "<p>Item 5.02.</p><p>Departure of Directors</p><p>Item 5.02(d) Election of Directors</p>",
         {{"5.02", "Departure of Directors"}}},
        {"nbsp_entity_before_split", "Item&nbsp;5.02 Departure", {{"5.02", "Departure"}}},
        {"hex_nbsp_entities", "Item&#xa0;7.01&#xA0;Regulation FD", {{"7.01", "Regulation FD"}}},
        // A reference cut by a tag is no reference: the page shows "&nbsp;" as text.
        {"entity_cut_by_tag", "Item&nb<i>sp;5.02 Departure", {}},
        {"inline_tags_vanish", "<b>Item</b> <b>8.01</b> <b>Other Events</b>", {{"8.01", "Other Events"}}},
        {"line_break_between_word_and_code", "Item<br>8.01 Other Events", {{"8.01", "Other Events"}}},
        {"source_line_break", "<p>Item\n  8.01 Other Events</p>", {{"8.01", "Other Events"}}},
        {"thin_space_reference", "<p>Item&#8201;2.02 Results</p>", {{"2.02", "Results"}}},
        {"raw_no_break_space", "<p>Item\xc2\xa0" "2.02 Results</p>", {{"2.02", "Results"}}},
        {"title_in_next_block", "<p>Item 8.01.</p><p>Other Events</p><p>On May 1 we sold it.</p>",
         {{"8.01", "Other Events"}}},
        {"closing_tag_ends_title", "<p><b>Item 8.01 Other Events</b></p>Body text follows.",
         {{"8.01", "Other Events"}}},
        {"br_ends_title", "Item 8.01 Other Events<br>Body text follows.", {{"8.01", "Other Events"}}},
        {"heading_run_into_paragraph",
         "Item 8.01 Other Events. On May 1, 2024 the company sold its widget division to a buyer for cash, "
         "as the board had approved at its meeting of April 30, 2024 after a review of the offers it received "
         "from seven bidders in the sale process the company ran.",
         {{"8.01", "Other Events"}}},
        {"contents_line_then_body",
         "<table><tr><td>Item 2.02 Results of Operations</td><td>2</td></tr>"
         "<tr><td>Item 9.01 Exhibits</td><td>3</td></tr><tr><td>Signatures</td><td>4</td></tr></table>"
         "<p>Item 2.02 Results of Operations and Financial Condition</p><p>Body.</p>",
         {{"2.02", "Results of Operations and Financial Condition"}, {"9.01", "Exhibits"}}},
        {"inline_tag_glues", "Item<b>8.01</b> Other Events", {}},
        {"sorted_by_code", "Item 8.01 Other Events\nItem 2.02 Results of Operations",
         {{"2.02", "Results of Operations"}, {"8.01", "Other Events"}}},
        {"first_occurrence_wins",
         "Item 5.02 Departure of Directors\nThe Chief Financial Officer resigned.\nItem 5.02 Officer Changes",
         {{"5.02", "Departure of Directors"}}},
        {"refused_piece_keeps_code", "Item 9.01 see below\nItem 9.01 Financial Statements and Exhibits",
         {{"9.01", "Financial Statements and Exhibits"}}},
        {"text_before_first_item", "7.01 Regulation FD Disclosure", {{"7.01", "Regulation FD Disclosure"}}},
        {"malformed_codes", "Item 10.01 Changes\nItem 5.2 Amend\nItem 5.021 Too Long\nItem .02 None", {}},
        {"blank_between_code_parts", "Item 5 02 Departure", {{"5.02", "Departure"}}},
        {"references_decoded", "Item 1.01 Terms &amp; Conditions &#8212; Q&#8217;s", {{"1.01", "Terms & Conditions \xe2\x80\x94 Q\xe2\x80\x99s"}}},
        {"stray_gt_is_text", "Item 3.02 A>B Sales", {{"3.02", "A>B Sales"}}},
        {"blocks_end_title", "<div>Item 2.02 Results of Operations</div><div>On November 22, 2024</div>",
         {{"2.02", "Results of Operations"}}},
        {"next_item_ends_title", "Item 8.01 Other Events Item 9.01 Financial Statements",
         {{"8.01", "Other Events"}, {"9.01", "Financial Statements"}}},
        {"two_blanks_after_word", "Item  5.02 Departure", {{"5.02", "Departure"}}},
        {"word_glued_to_code", "Item5.02 Departure", {}},
        {"item_inside_word", "Subitem 5.02 Departure", {}},
        {"empty", "", {}},
        {"no_item", "Nothing to report here.", {}},
        {"unclosed_tag_drops_rest", "Item 5.02 Departure <b Item 8.01 Other", {{"5.02", "Departure"}}},
        // Upper-case headings are read like the title-case ones (a mend: many filers
        // capitalise them, and their items would otherwise be lost).
        {"upper_case_heading", "ITEM 2.02.  &#160;&#160;Results of Operations", {{"2.02", "Results of Operations"}}},
        {"lower_case_heading", "item 5.02 Departure", {{"5.02", "Departure"}}},
    };
    // EXPECT rather than ASSERT, so every row runs and all failing rows are reported in one run,
    // each labelled by its case name.
    for (const auto& c : cases) EXPECT_EQ(items_of(c.doc), c.items) << c.name;
}

// Headings laid out over blocks and table cells as filer agents print them.
TEST(EightKItems, HeadingLayouts) {
    // The full four-part title of item 5.02, shared by rows whose heading is wrapped over blocks,
    // cells or lines. It shows that the pieces must be rejoined into exactly this string, with
    // single spaces and without the final period.
    const std::string departure =
        "Departure of Directors or Certain Officers; Election of Directors; Appointment of Certain Officers; "
        "Compensatory Arrangements of Certain Officers";
    // Rows show when text past a block boundary goes on with the title and when it does not. It
    // goes on after a lower-case start, after a break following a semicolon or comma, when an
    // upper-case heading continues, or in a cell beside or below the code. It does not go on into
    // a capitalised sentence or an "e)" marker. In "semicolon_then_a_paragraph" the title keeps
    // its trailing semicolon, while final periods are dropped elsewhere.
    const std::vector<ItemCase> cases = {
        // A heading wrapped onto a second block.
        {"wrapped_onto_a_lower_case_block",
         "<p style=\"margin:0\"><b>Item 5.02. Departure of Directors or Certain Officers; Election of Directors; "
         "Appointment</b></p><p style=\"margin:0\"><b>of Certain Officers; Compensatory Arrangements of Certain "
         "Officers.</b></p><p>On December 8, 2025, the Company entered into an agreement.</p>",
         {{"5.02", departure}}},
        {"wrapped_upper_case_heading_goes_on_with_its_title",
         "<div><span>ITEM 1.01 ENTRY INTO A MATERIAL DEFINITIVE</span></div><div><span>AGREEMENT.</span></div>"
         "<div>On May 1, 2025, the Company signed a credit agreement.</div>",
         {{"1.01", "ENTRY INTO A MATERIAL DEFINITIVE AGREEMENT"}}},
        {"wrapped_in_a_cell_with_a_break",
         "<table><tr><td>Item 2.03</td><td>Creation of a Direct Financial Obligation or an Obligation under an "
         "Off-Balance<br>Sheet Arrangement of a Registrant.</td></tr></table><p>On June 2, 2025, we borrowed.</p>",
         {{"2.03", "Creation of a Direct Financial Obligation or an Obligation under an Off-Balance Sheet "
                   "Arrangement of a Registrant"}}},
        {"wrapped_after_a_semicolon_in_plain_text",
         "<pre>\nItem 5.02. Departure of Directors or Principal Officers; Election of Directors;\n           "
         "Appointment of Principal Officers.\n\n     On May 16, 2005, the Board elected a director.\n</pre>",
         {{"5.02", "Departure of Directors or Principal Officers; Election of Directors; Appointment of Principal "
                   "Officers"}}},
        // What follows a whole title or a capitalised body is no part of it.
        {"paragraph_after_a_whole_title",
         "<p>Item 8.01 Other Events</p><p>Other matters were reported by the Company on May 1.</p>",
         {{"8.01", "Other Events"}}},
        {"sub_paragraph_marker_after_a_whole_title",
         "<p>Item 5.02 " + departure + "</p><p>e) Compensatory Arrangements of Certain Officers</p>",
         {{"5.02", departure}}},
        // A title on a row of its own, under the code's row.
        {"title_on_the_next_row",
         "<table><tr><td><b>Item 5.02</b></td></tr><tr><td><b>" + departure +
             ".</b></td></tr></table><p>On May 1, 2025, Jane Doe resigned.</p>",
         {{"5.02", departure}}},
        {"title_on_the_next_row_beside_an_empty_cell",
         "<table><tr><td style=\"width:12%\">Item 7.01</td><td>&#160;</td></tr><tr><td>&#160;</td>"
         "<td>Regulation FD Disclosure.</td></tr></table><p>The Company furnished a press release.</p>",
         {{"7.01", "Regulation FD Disclosure"}}},
        // A heading wrapped over three blocks, each break after a semicolon.
        {"wrapped_over_three_blocks",
         "<div><span style=\"font-weight:700\">Item 5.02. Departure of Directors or Certain Officers; </span></div>"
         "<div><span style=\"font-weight:700\">Election of Directors; Appointment of Certain Officers; </span></div>"
         "<div><span style=\"font-weight:700\">Compensatory Arrangements of Certain Officers.</span></div>"
         "<div>On March 2, 2025, the Board accepted the resignation of a director.</div>",
         {{"5.02", departure}}},
        // Three lines of a plain-text report: a lower-case line, then one after a comma.
        {"wrapped_over_three_plain_text_lines",
         "<pre>\nITEM 5.02  Departure of Directors or Principal\n           officers; Election of Directors,\n"
         "           Appointment of Principal Officers\n           On May 16, 2005, the Board elected a director.\n"
         "</pre>",
         {{"5.02", "Departure of Directors or Principal officers; Election of Directors, Appointment of Principal "
                   "Officers"}}},
        // A semicolon at a block's end joins no paragraph that follows.
        {"semicolon_then_a_paragraph",
         "<p>Item 5.02 Departure of Directors; Election of Directors;</p><p>On May 1, 2025, the Board elected "
         "Jane Roe as a director.</p>",
         {{"5.02", "Departure of Directors; Election of Directors;"}}},
        // Several headings laid out as a table, the code in one cell and the title in the next.
        {"headings_in_one_table",
         "<table><tr><td>Item 7.01</td><td>Regulation FD Disclosure</td></tr><tr><td>Item 8.01</td><td>Other "
         "Events</td></tr><tr><td>Item 9.01</td><td>Financial Statements and Exhibits</td></tr></table>"
         "<p>The Company furnished a press release.</p>",
         {{"7.01", "Regulation FD Disclosure"}, {"8.01", "Other Events"}, {"9.01", "Financial Statements and Exhibits"}}},
        {"each_heading_its_own_table_between_paragraphs",
         "<table><tr><td style=\"width:10%\"><b>Item 2.02</b></td><td><b>Results of Operations and Financial "
         "Condition.</b></td></tr></table><p>On May 1, 2025 the Company issued a press release.</p><table><tr><td>"
         "<b>Item 9.01</b></td><td><b>Financial Statements and Exhibits.</b></td></tr></table><p>(d) Exhibits</p>",
         {{"2.02", "Results of Operations and Financial Condition"}, {"9.01", "Financial Statements and Exhibits"}}},
    };
    // Same loop as in the first table; each TEST reports on its own, so a failure names both the
    // table and the row.
    for (const auto& c : cases) EXPECT_EQ(items_of(c.doc), c.items) << c.name;
}

// A heading cell that gives the code without "Item" heads its item when the
// title after it is the item's own; the same code in a sentence, a figure in
// a table or a code under another title heads nothing.
TEST(EightKItems, HeadingCellsWithoutTheWordItem) {
    // A bare code counts as a heading only when it stands in its own cell or block and is followed
    // by that code's own title. So 5.02 as a revenue figure, 1.01 beside "Earnings per share", a
    // code inside a sentence, and 5.07 beside 5.02's title all yield nothing. The capitalised
    // "OTHER EVENTS" row shows that case does not matter for the title.
    const std::vector<ItemCase> cases = {
        {"code_cell_then_title_cell",
         "<table><tr><td><b>5.02</b></td><td><b>Departure of Directors or Certain Officers; Election of "
         "Directors</b></td></tr></table><p>On May 2, 2025, Jane Roe resigned as a director.</p>"
         "<table><tr><td>9.01</td><td>Financial Statements and Exhibits.</td></tr></table>",
         {{"5.02", "Departure of Directors or Certain Officers; Election of Directors"},
          {"9.01", "Financial Statements and Exhibits"}}},
        {"code_block_then_title_block_in_capitals",
         "<div>8.01</div><div>OTHER EVENTS</div><p>The Company moved its offices.</p>",
         {{"8.01", "OTHER EVENTS"}}},
        {"heading_with_the_word_and_one_without",
         "<p>Item 2.02 Results of Operations and Financial Condition</p><p>Text.</p><table><tr><td>7.01</td>"
         "<td>Regulation FD Disclosure</td></tr></table>",
         {{"2.02", "Results of Operations and Financial Condition"}, {"7.01", "Regulation FD Disclosure"}}},
        {"reference_in_a_sentence_is_no_heading",
         "<p>Item 8.01 Other Events.</p><p>As set out in 5.02 Departure of Directors above, nothing changed.</p>",
         {{"8.01", "Other Events"}}},
        {"figure_in_a_table_is_no_heading",
         "<p>Item 2.02 Results of Operations and Financial Condition</p><table><tr><td>Revenue</td><td>5.02</td>"
         "</tr><tr><td>1.01</td><td>Earnings per share</td></tr></table>",
         {{"2.02", "Results of Operations and Financial Condition"}}},
        {"code_under_another_title_is_no_heading",
         "<p>Item 8.01 Other Events.</p><table><tr><td>5.07</td><td>Departure of Directors</td></tr></table>",
         {{"8.01", "Other Events"}}},
    };
    // Same table loop; the row name identifies which layout failed.
    for (const auto& c : cases) EXPECT_EQ(items_of(c.doc), c.items) << c.name;
}

// An item named inside another item's sentence refers to it: it is never
// that item's heading, wherever the reference stands.
TEST(EightKItems, CrossReferencesAreNoHeadings) {
    // References are checked wherever they can stand: ending a sentence, in parentheses, ending a
    // block above a paragraph, on a wrapped plain-text line, and after an HTML break under a
    // pointing word, a running word or a comma. True headings after a break, a check box, a
    // section line or a joining "and" must still be read. In "two_items_named_in_a_sentence" both
    // codes are dropped, even 7.01, which is followed by its capitalised title.
    const std::vector<ItemCase> cases = {
        {"reference_before_the_heading_ends_a_sentence",
         "<p>Item 1.01 Entry into a Material Definitive Agreement.</p><p>The terms of the loan are described below "
         "in Item 2.03. The Company may prepay it at any time.</p><p>Item 2.03 Creation of a Direct Financial "
         "Obligation.</p><p>See above.</p>",
         {{"1.01", "Entry into a Material Definitive Agreement"}, {"2.03", "Creation of a Direct Financial Obligation"}}},
        {"reference_in_parentheses_with_a_title",
         "<p>Item 2.02 Results of Operations and Financial Condition</p><p>The release is furnished as Exhibit 99.1 "
         "(see Item 9.01 Financial Statements and Exhibits) and is incorporated by reference.</p>",
         {{"2.02", "Results of Operations and Financial Condition"}}},
        {"reference_at_the_end_of_a_block_above_a_paragraph",
         "<p>Item 8.01 Other Events.</p><p>The exhibits are listed under Item 9.01</p><p>Each exhibit is "
         "incorporated by reference.</p>",
         {{"8.01", "Other Events"}}},
        {"reference_on_a_wrapped_line_of_a_plain_report",
         "<pre>\nItem 7. Financial Statements and Exhibits.\n  Exhibit 99 - Press release, furnished\n"
         "  pursuant to Item 12\nItem 12. Results of Operations and Financial Condition.\n</pre>",
         {}},
        {"two_items_named_in_a_sentence",
         "<p>The information in Item 2.02 and Item 7.01 Regulation FD Disclosure is furnished, not filed.</p>", {}},
        // A capitalised lead word that points elsewhere ("See Item 9.01."),
        // the sentence ending right after the code.
        {"see_item_opening_a_sentence",
         "<p>Item 2.02 Results of Operations and Financial Condition</p><p>On May 1, 2025, the Company issued a press "
         "release on its results. See Item 9.01. The release is furnished, not filed.</p>",
         {{"2.02", "Results of Operations and Financial Condition"}}},
        {"see_item_ending_its_block_above_a_paragraph",
         "<div>Item 8.01 Other Events.</div><div>The Board declared a dividend (See Item 9.01).</div><div>In addition, "
         "the Board set the record date.</div><div>See Item 9.01.</div><div>Each exhibit is incorporated by "
         "reference.</div>",
         {{"8.01", "Other Events"}}},
        // A plain-text report wraps a sentence so that a reference opens a
        // line: the line above goes on into it, ending in a running word.
        {"plain_report_reference_wrapped_onto_a_line_with_a_title",
         "<pre>\n                                  FORM 8-K\n\nItem 7.01.  Regulation FD Disclosure.\n\n"
         "     On March 3, 2025, the Company will present at an investor conference. The\n"
         "slides, which update the outlook the Company gave in the release furnished under\n"
         "Item 2.02 Results of Operations and Financial Condition of its report dated\n"
         "February 20, 2025, are furnished as Exhibit 99.1 and are not deemed filed for\n"
         "purposes of Section 18 of the Securities Exchange Act of 1934, as amended.\n\n"
         "Item 9.01.  Financial Statements and Exhibits.\n\n     (d) Exhibits.\n\n"
         "     99.1  Investor presentation of the Company dated March 3, 2025.\n</pre>",
         {{"7.01", "Regulation FD Disclosure"}, {"9.01", "Financial Statements and Exhibits"}}},
        {"plain_report_reference_wrapped_before_a_sentence_end",
         "EXAMPLE INDUSTRIES, INC.\nCURRENT REPORT ON FORM 8-K\n\nITEM 8.01  OTHER EVENTS\n\n"
         "     On June 2, 2025, the Board of Directors declared a quarterly dividend of\n"
         "$0.25 per share, payable on July 1, 2025 to holders of record on June 16, 2025.\n"
         "A copy of the press release announcing the dividend is filed as the exhibit listed in\n"
         "Item 9.01. The press release is incorporated herein by reference, and the\n"
         "description above is qualified by the full text of the release.\n\nSIGNATURE\n",
         {{"8.01", "OTHER EVENTS"}}},
        // An HTML line break inside a block splits a sentence so that a
        // reference opens the line: the text before the break runs on into
        // it (a pointing word, a running word, a comma).
        {"reference_after_a_break_under_a_pointing_word",
         "<div><b>Item 8.01 Other Events.</b></div><div>On June 2, 2025, the Board declared a dividend, as announced "
         "in the press release listed under<br>Item 9.01 Financial Statements and Exhibits of this report, which is "
         "incorporated by reference.</div>",
         {{"8.01", "Other Events"}}},
        {"reference_after_a_break_under_a_running_word",
         "<p><font>Item 7.01 Regulation FD Disclosure.</font></p><p><font>The slides update the outlook given in the "
         "release the Company furnished pursuant to<br>Item 2.02 Results of Operations and Financial Condition of its "
         "report dated May 1, 2025.</font></p>",
         {{"7.01", "Regulation FD Disclosure"}}},
        {"reference_after_a_break_under_a_comma",
         "<p>Item 5.07 Submission of Matters to a Vote of Security Holders</p><p>The votes on each matter, as the "
         "Company reported them in its earlier report,<br>Item 8.01 Other Events, are set out below.</p>",
         {{"5.07", "Submission of Matters to a Vote of Security Holders"}}},
        // Headings after a break: the line above is a heading of its own or
        // ends a sentence.
        {"heading_after_a_break_below_a_heading",
         "<p><b>Item 2.02 Results of operations and financial condition</b><br><b>Item 9.01 Financial statements and "
         "exhibits</b></p><p>On May 1, 2025, the Company issued a press release.</p>",
         {{"2.02", "Results of operations and financial condition"}, {"9.01", "Financial statements and exhibits"}}},
        {"heading_after_breaks_below_a_sentence",
         "<div>Item 2.02 Results of Operations and Financial Condition.</div><div>On May 1, 2025, the Company issued a "
         "press release announcing its results for the quarter.<br><br>Item 9.01 Financial Statements and Exhibits."
         "<br>(d) Exhibits.</div>",
         {{"2.02", "Results of Operations and Financial Condition"}, {"9.01", "Financial Statements and Exhibits"}}},
        {"heading_after_a_break_below_a_check_box",
         "<p>Emerging growth company \u2610<br><b>Item 1.01 Entry into a Material Definitive Agreement.</b></p>"
         "<p>On March 3, 2025, the Company entered into a credit agreement.</p>",
         {{"1.01", "Entry into a Material Definitive Agreement"}}},
        // Not references: headings after a check box, a section line, another heading's title.
        {"heading_after_a_check_box_letter", "<p>Emerging growth company o Item 8.01 Other Events</p>",
         {{"8.01", "Other Events"}}},
        {"heading_after_a_section_title", "<p>Section 8 \u2013 Other Events Item 8.01 Other Events</p>",
         {{"8.01", "Other Events"}}},
        {"two_headings_joined_by_and",
         "<p><b>Item 2.02 Results of Operations and Financial Condition and Item 7.01 Regulation FD Disclosure.</b>"
         "</p><p>On May 2, 2024, the Company issued a press release.</p>",
         {{"2.02", "Results of Operations and Financial Condition"}, {"7.01", "Regulation FD Disclosure"}}},
    };
    // Same table loop. The "reference_on_a_wrapped_line_of_a_plain_report" row expects nothing,
    // because "Item 7." and "Item 12." are not in today's code form.
    for (const auto& c : cases) EXPECT_EQ(items_of(c.doc), c.items) << c.name;
}

// The form used before August 2004: the item's number alone. Its items are
// read apart from today's, and its results item is known by its title.
TEST(EightKItems, OldFormItems) {
    // old_form_items_of takes a parsed text::html document rather than the raw string, so this
    // lambda parses first and then flattens the records into pairs just as items_of does.
    const auto old_items = [](std::string_view doc) {
        Items out;
        // The parsed document is a temporary that lives until the end of the full expression, so
        // it outlives the loop that reads from its records.
        for (const auto& e : ek::old_form_items_of(text::html::parse(doc))) out.emplace_back(e.item_code, e.description);
        return out;
    };
    // A page in the old form. The "described in Item 7 below" sentence must not produce a second
    // item 7, and the upper-case title of item 7 must come back in capitals without its final
    // period.
    const std::string acquisition =
        "<p>FORM 8-K</p><p>Item 2. Acquisition or Disposition of Assets</p><p>On March 3, 2003, the Company "
        "completed the purchase of Widget Works, Inc., described in Item 7 below.</p><p>ITEM 7. FINANCIAL "
        "STATEMENTS, PRO FORMA FINANCIAL INFORMATION AND EXHIBITS.</p><p>(a) Financial statements of business "
        "acquired.</p>";
    // Old-form codes are bare numbers such as "2" and "7", with no point or second part.
    EXPECT_EQ(old_items(acquisition),
              (Items{{"2", "Acquisition or Disposition of Assets"},
                     {"7", "FINANCIAL STATEMENTS, PRO FORMA FINANCIAL INFORMATION AND EXHIBITS"}}));
    // The same page gives nothing to parse_items: the two readers are kept apart, so old numbers
    // never come back as today's items.
    EXPECT_TRUE(ek::parse_items(acquisition).empty());
    // Plain text with line feeds and no markup, in which item 12 comes before item 9.
    const std::string results =
        "FORM 8-K\nItem 12.  Results of Operations and Financial Condition.\n   On April 20, 2004, the Company "
        "issued a press release.\nItem 9.   Regulation FD Disclosure\n";
    // The output lists 9 before 12, which is neither text order nor string order ("12" sorts
    // before "9" as a string), so old codes are ordered as numbers.
    EXPECT_EQ(old_items(results),
              (Items{{"9", "Regulation FD Disclosure"}, {"12", "Results of Operations and Financial Condition"}}));
    // Today's codes, other numbers and references are no old-form items, nor
    // the annual report's items a release names, at a line's start or not.
    for (const std::string_view other : {
             // Each input must yield no old-form item: today's 5.02, the split "5 02", 404, 13,
             // the reference "as required by Item 5", and annual-report items such as 1A and 7
             // named in prose. The third string puts "Item 7." at the start of a line with a
             // capitalised title after it, and it is still refused.
             std::string_view("<p>Item 5.02 Departure of Directors</p><p>Item 5 02 Departure</p><p>Item 404 Related "
                              "Persons</p><p>Item 13. Other</p><p>as required by Item 5 Other Events</p>"),
             std::string_view("<p>See Part I, Item 1A, Risk Factors, and Part II, Item 7, Management's Discussion "
                              "and Analysis, of the Annual Report.</p>"),
             std::string_view("Factors that may affect results are discussed in the Company's Form 10-K under\n"
                              "Item 7. Management's Discussion and Analysis of Financial Condition and under\n"
                              "Item 1A. Risk Factors.\n")})
        EXPECT_EQ(old_items(other), Items{}) << other;

    // Results were first furnished under Item 9, named by the later item's title.
    const std::string interim =
        "<p>Item 9. Regulation FD Disclosure (Information furnished under Item 12, Results of Operations and "
        "Financial Condition).</p><p>On July 17, 2003, the Company announced its results.</p>";
    // An item 9 whose title names item 12 in parentheses must stay a single record; the
    // parenthesised reference does not become an item 12 of its own.
    const auto interim_items = ek::old_form_items_of(text::html::parse(interim));
    // ASSERT so that a wrong count stops the test before interim_items[0] is read on an empty
    // vector.
    ASSERT_EQ(interim_items.size(), 1u);
    EXPECT_EQ(interim_items[0].item_code, "9");
    // The record's code is 9, yet announces_results is true, so the results title carried in the
    // heading is what makes it count.
    EXPECT_TRUE(ek::announces_results(interim_items[0]));
}

// The items an earnings row and its exhibits bind to, today's by code, the
// old form's by title.
TEST(EightKItems, ItemsThatAnnounceResultsOrFileExhibits) {
    // One classification row. The code and title form the item, and results and exhibits are the
    // expected answers of announces_results and files_exhibits.
    struct Case {
        std::string code, title;
        bool results, exhibits;
    };
    // Today's codes are judged by code alone: 2.02 counts with any title, 7.01 does not count even
    // with the results title, 9.01 files exhibits under the title "Exhibits", and 8.01 does not
    // even with the exhibits title. Old bare numbers are judged by title in any letter case: 12
    // and 9 count with the results title, 5 does not, and 7 with the exhibits title files exhibits
    // while 2 does not.
    const Case cases[] = {
        {"2.02", "Results of Operations and Financial Condition", true, false},
        {"2.02", "Financial Results", true, false},
        {"7.01", "Results of Operations and Financial Condition", false, false},
        {"12", "RESULTS OF OPERATIONS AND FINANCIAL CONDITION", true, false},
        {"9", "Results of Operations and Financial Condition", true, false},
        {"5", "Other Events", false, false},
        {"9.01", "Exhibits", false, true},
        {"8.01", "Financial Statements and Exhibits", false, false},
        {"7", "Financial Statements, Pro Forma Financial Information and Exhibits", false, true},
        {"2", "Acquisition or Disposition of Assets", false, false},
    };
    // Both predicates are checked on every row, so each row also pins down the predicate it is not
    // mainly about.
    for (const Case& c : cases) {
        // CorporateEvent is built from just a code and a title, so the predicates are tested
        // without parsing any page.
        const ek::CorporateEvent item{c.code, c.title};
        // The code and the title are both streamed, because the results title repeats across
        // several rows and the code alone is not unique either.
        EXPECT_EQ(ek::announces_results(item), c.results) << c.code << " " << c.title;
        EXPECT_EQ(ek::files_exhibits(item), c.exhibits) << c.code << " " << c.title;
    }
}

// Each item's text runs from its heading to the next heading, the last to
// the signature block; contents lines and references make no section.
TEST(EightKItems, SectionsRunFromHeadingToHeading) {
    // item_sections returns spans into doc.text, the parser's flattened text, so doc must stay
    // alive while the spans are sliced. Each slice is copied into a std::string before doc is
    // destroyed at return.
    const auto sections_of = [](std::string_view document) {
        const text::html::Document doc = text::html::parse(document);
        std::vector<std::pair<std::string, std::string>> out;
        // span.end - span.begin gives the length that substr wants, and the slice is trimmed so
        // that the expectations do not depend on whitespace at the edges of a span.
        for (const auto& s : ek::item_sections(doc))
            out.emplace_back(s.item.item_code, std::string(text::trim(doc.text.substr(s.span.begin, s.span.end - s.span.begin))));
        return out;
    };
    // The contents table's lines and "as Item 8.01 explains" start no section. The last section
    // stops at the signature line, which leaves out the signature, the exhibit label and the press
    // release. Block boundaries show up as '\n' in the flattened text, as the expected strings
    // show.
    EXPECT_EQ(sections_of("<table><tr><td>Item 2.02 Results of Operations</td><td>2</td></tr><tr><td>Item 8.01 Other "
                          "Events</td><td>3</td></tr></table><p>Item 2.02 Results of Operations</p><p>Sales rose, as "
                          "Item 8.01 explains.</p><p>Item 8.01 Other Events</p><p>A dividend was declared.</p><p>"
                          "SIGNATURES</p><p>/s/ Jane Roe</p><p>EXHIBIT 99.1</p><p>Press release</p>"),
              (std::vector<std::pair<std::string, std::string>>{
                  {"2.02", "Item 2.02 Results of Operations\nSales rose, as Item 8.01 explains."},
                  {"8.01", "Item 8.01 Other Events\nA dividend was declared."}}));
    // Headings on one line share the text under them.
    EXPECT_EQ(sections_of("<p>Item 2.02 Results of Operations and Item 7.01 Regulation FD Disclosure</p><p>Sales "
                          "rose.</p><p>Item 9.01 Exhibits</p>"),
              (std::vector<std::pair<std::string, std::string>>{
                  {"2.02", "Item 2.02 Results of Operations and Item 7.01 Regulation FD Disclosure\nSales rose."},
                  {"7.01", "Item 2.02 Results of Operations and Item 7.01 Regulation FD Disclosure\nSales rose."},
                  {"9.01", "Item 9.01 Exhibits"}}));
    // The old form's items when the page has none of today's; no signature block.
    EXPECT_EQ(sections_of("ITEM 5.  OTHER EVENTS\nThe plant reopened.\nITEM 7.  FINANCIAL STATEMENTS AND EXHIBITS\n"
                          "(c) Exhibits\n99 Press release\n"),
              (std::vector<std::pair<std::string, std::string>>{
                  {"5", "ITEM 5. OTHER EVENTS\nThe plant reopened."},
                  {"7", "ITEM 7. FINANCIAL STATEMENTS AND EXHIBITS\n(c) Exhibits\n99 Press release"}}));

}

// skip_to_word_break advances the cursor and returns a code point, or nullopt at the end. On "5
// 02" with a no-break space, the first call passes '5' and returns the break itself, and each
// later call returns the next character in turn. On "502", which has no break, the first call runs
// to the end and returns nullopt.
TEST(EightKItems, WordBreakCursorStepsByCharacter) {
    // The literal is split in two because a hex escape takes every following hex digit; written as
    // one string, "\xA002" would be read as a single escape.
    ek::WordBreakCursor cursor{"5\xC2\xA0" "02"};
    // The two bytes of the escape come back as one char32_t, so the cursor decodes UTF-8 rather
    // than stepping byte by byte.
    EXPECT_EQ(ek::skip_to_word_break(cursor), U'\u00A0');
    EXPECT_EQ(ek::skip_to_word_break(cursor), U'0');
    EXPECT_EQ(ek::skip_to_word_break(cursor), U'2');
    // Once the last character has been returned, the next call gives nullopt instead of reading
    // past the end.
    EXPECT_EQ(ek::skip_to_word_break(cursor), std::nullopt);

    ek::WordBreakCursor no_break{"502"};
    // With no break character, the cursor reaches the end on its first call.
    EXPECT_EQ(ek::skip_to_word_break(no_break), std::nullopt);
}

// A short 8-K in the shape EDGAR serves: cover page, items, exhibit table, signature.
constexpr std::string_view SAMPLE_8K = R"(<html><head><title>acme-8k</title></head><body>
<div style="text-align:center"><b>UNITED STATES<br>SECURITIES AND EXCHANGE COMMISSION</b></div>
<div style="text-align:center">Washington, D.C. 20549</div>
<div style="text-align:center"><b>FORM 8-K</b></div>
<div>CURRENT REPORT Pursuant to Section 13 or 15(d) of the Securities Exchange Act of 1934</div>
<div>Date of Report (Date of earliest event reported): March&nbsp;1, 2024</div>
<div style="text-align:center"><b>ACME WIDGETS, INC.</b></div>
<table><tr><td>Delaware</td><td>001-12345</td><td>12-3456789</td></tr></table>
<div>Check the appropriate box below if the Form 8-K filing is intended to simultaneously satisfy the
filing obligation of the registrant under any of the following provisions (see General Instruction A.2. below):</div>
<div><span style="font-weight:700">Item&#160;5.02</span><span style="font-weight:700"> Departure of Directors or Certain Officers; Election of Directors; Appointment of Certain Officers; Compensatory Arrangements of Certain Officers.</span></div>
<div>On February&nbsp;27, 2024, Mr. John A. Smith notified the Board of Directors of Acme Widgets, Inc. that he
will resign as Chief Financial Officer, effective March&nbsp;31, 2024.</div>
<div><span style="font-weight:700">ITEM 7.01. &#160;&#160;Regulation FD Disclosure</span></div>
<div>A copy of the press release is furnished as Exhibit 99.1 and is incorporated in this Item 7.01 by reference.</div>
<div><span style="font-weight:700">Item 9.01 Financial Statements and Exhibits.</span></div>
<div>(d) Exhibits</div>
<table>
<tr><td>Exhibit No.</td><td>Description</td></tr>
<tr><td>99.1</td><td>Press release dated March 1, 2024</td></tr>
<tr><td>104</td><td>Cover Page Interactive Data File (embedded within the Inline XBRL document)</td></tr>
</table>
<div style="text-align:center"><b>SIGNATURE</b></div>
<div>Pursuant to the requirements of the Securities Exchange Act of 1934, the registrant has duly caused this
report to be signed on its behalf by the undersigned hereunto duly authorized.</div>
<div>By: /s/ Jane Doe, Secretary</div>
</body></html>
)";

// The cover page yields nothing, including "General Instruction A.2.", and neither does the
// exhibit table's 99.1 or 104. The heading "Item&#160;5.02" is read through its entity, "ITEM
// 7.01. &#160;&#160;" is read despite the upper case, the period and the spaces, and "this Item
// 7.01 by reference" in the body neither adds a second 7.01 nor replaces its title.
TEST(EightKItems, SampleFilingListsItsThreeItems) {
    EXPECT_EQ(items_of(SAMPLE_8K),
              (Items{{"5.02", "Departure of Directors or Certain Officers; Election of Directors; Appointment of "
                              "Certain Officers; Compensatory Arrangements of Certain Officers"},
                     {"7.01", "Regulation FD Disclosure"},
                     {"9.01", "Financial Statements and Exhibits"}}));
}

// Runs over every report in the data directory and skips the whole test when the directory is
// absent, so the suite passes without it. It checks properties rather than exact values: each
// report gives at least one item, and each title is non-empty, short and on a single line.
TEST(EightKItemsRealData, EveryEightKDeclaresPlausibleItems) {
    const auto dir = realdata_dir() / "sec" / "8k";
    if (!std::filesystem::is_directory(dir)) GTEST_SKIP() << test_support::REALDATA_ABSENT;
    std::size_t documents = 0;
    // directory_iterator gives no defined order, and the checks here do not depend on order.
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        // The earnings exhibit is a press release, not the report itself.
        if (name.find("ex99") != std::string::npos) continue;
        ++documents;
        // read_file supplies the whole file, and it goes to parse_items as raw HTML.
        const auto events = ek::parse_items(read_file(entry.path()));
        EXPECT_FALSE(events.empty()) << name;
        for (const auto& e : events) {
            // Every code must be four characters long, like "5.02", so parse_items must never
            // return an old-form bare number for these files.
            EXPECT_EQ(e.item_code.size(), 4u) << name;
            EXPECT_FALSE(e.description.empty()) << name;
            // size() counts bytes, so multibyte characters reach the limit sooner. A title that
            // ran on into its body paragraph, as in "heading_run_into_paragraph", would go past
            // it.
            EXPECT_LT(e.description.size(), 200u) << name << ": " << e.description;
            // A line feed in a title means a block break was kept instead of being joined with a
            // space or ending the title.
            EXPECT_EQ(e.description.find('\n'), std::string::npos) << name;
        }
    }
    // Without this check, a directory holding only exhibit files, or no files at all, would check
    // nothing and still pass.
    EXPECT_GT(documents, 0u);
}

// Exact expected lists for named files. The exhibit file listed last must yield no item, whereas
// the previous test skips such files altogether.
TEST(EightKItemsRealData, EachReportGivesTheItemsItsReaderSees) {
    const auto dir = realdata_dir() / "sec" / "8k";
    if (!std::filesystem::is_directory(dir)) GTEST_SKIP() << test_support::REALDATA_ABSENT;
    const std::vector<std::pair<std::string, Items>> cases = {
        {"1800flowers-8k.html", {{"5.07", "Submission of Matters to a Vote of Security Holders"}}},
        // "ITEM 9.01(d). Exhibits"
        {"buckle-8k.html", {{"2.02", "Results of Operations and Financial Condition"}, {"9.01", "Exhibits"}}},
        // "Item 8.01." with its title in the block below
        {"nextpoint-8k.html", {{"8.01", "Other Events"}}},
        {"nordstrom-8k.html",
         {{"5.02", "Departure of Directors or Certain Officers; Election of Directors; Appointment of Certain "
                   "Officers; Compensatory Arrangements of Certain Officers"},
          {"9.01", "Financial Statements and Exhibits"}}},
        {"buckle-8k-ex99-earnings.html", {}},
    };
    // Each file name is joined to dir and read whole, and the name is streamed so that a failing
    // file is identified.
    for (const auto& [name, items] : cases) EXPECT_EQ(items_of(read_file(dir / name)), items) << name;
}

}  // namespace
