// Tests of the Exhibit 21 subsidiary parser: lines from markup, dropped lines,
// the name/jurisdiction split, de-duplication and the bytewise order.
#include "sec/parsers/exhibit21.hpp"
#include "tests/cpp/support/files.hpp"

#include "text/unicode.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace sec::parsers::exhibit21 {
// Readable failure output.
void PrintTo(const SubsidiaryEntry& e, std::ostream* os) { *os << "{\"" << e.name << "\", \"" << e.jurisdiction << "\"}"; }
}  // namespace sec::parsers::exhibit21

using test_support::read_file;
using test_support::realdata_dir;

namespace {

namespace ex = sec::parsers::exhibit21;
using Entries = std::vector<ex::SubsidiaryEntry>;

// One table row: a label that is streamed into the failure message, an input document, and the
// exact entries `parse_subsidiaries` must return, in order.
struct Case {
    std::string name, document;
    Entries entries;
};

// Each case is compared in full, order included. For example, "first_comma_only" splits only at
// the first comma, so "Inc., Delaware" becomes the jurisdiction. "empty_remainder" keeps the
// trailing comma in the name because nothing follows it. In "bytewise_order", "Zulu Ltd" sorts
// before "iTunes K.K." because upper-case bytes come before lower-case ones, and the earlier
// "Alpha Ltd  Texas" wins over the later bare "Alpha Ltd". In "length_and_letter_tests", the
// 300-byte name is kept and the 301-byte one is dropped.
TEST(ParseSubsidiaries, LinesSplitIntoNameAndJurisdiction) {
    const std::vector<Case> cases = {
        {"empty", "", {}},
        // "td" ends a line: the jurisdiction cell is a line of its own and is
        // dropped as a bare jurisdiction.
        {"table_cells_are_lines",
         "<table><tr><td>Acme Holdings LLC</td><td>Delaware</td></tr>"
         "<tr><td>Acme Europe B.V.</td><td>Netherlands</td></tr></table>",
         {{"Acme Europe B.V.", ""}, {"Acme Holdings LLC", ""}}},
        {"no_break_references_split", "<p>Acme Mining Corp&nbsp;&#xa0;&#160;&#xA0;Nevada</p>", {{"Acme Mining Corp", "Nevada"}}},
        {"suffix_after_comma_stays", "Acme, Inc.", {{"Acme, Inc.", ""}}},
        {"suffix_key_ignores_punctuation", "Omni Group, S.A.", {{"Omni Group, S.A.", ""}}},
        {"jurisdiction_after_comma", "Beta Tools, Ohio", {{"Beta Tools", "Ohio"}}},
        {"first_comma_only", "Acme Holdings, Inc., Delaware", {{"Acme Holdings", "Inc., Delaware"}}},
        {"empty_remainder", "Gamma Labs,", {{"Gamma Labs,", ""}}},
        {"tab_first", "Delta Energy Inc.\tTexas  USA", {{"Delta Energy Inc.", "Texas  USA"}}},
        {"last_double_blank_run", "Echo  Partners LP    Cayman Islands", {{"Echo  Partners LP", "Cayman Islands"}}},
        {"bare_jurisdictions_dropped", "Delaware\nDELAWARE.\n  New Jersey \nJersey\nEngland and Wales", {}},
        {"skip_phrases_anywhere",
         "EXHIBIT 21.1\nSubsidiaries of Acme Corp\nName of Subsidiary\nPage 2 of 3\nPageant Media Ltd\n"
         "As of December 31, 2023\nTable of Contents\nState or Other Jurisdiction of Incorporation",
         {}},
        // "as of" counts only as words of its own, not spelt across a name.
        {"as_of_inside_names_kept", "Atlas Offshore Drilling Ltd\nTexas Offshore Services LLC",
         {{"Atlas Offshore Drilling Ltd", ""}, {"Texas Offshore Services LLC", ""}}},
        {"length_and_letter_tests",
         "AB\nABc\n" + std::string(301, 'X') + "\nA1 2B\nacme corp\n" + std::string(300, 'Y'),
         {{"ABc", ""}, {std::string(300, 'Y'), ""}}},
        {"case_duplicates_keep_first", "Hotel Corp  Ireland\nHOTEL CORP  England\nhotel Corp", {{"Hotel Corp", "Ireland"}}},
        {"unicode_upper_case_duplicates",
         "Caf\xC3\xA9 Holdings\nCAF\xC3\x89 HOLDINGS\nStra\xC3\x9F" "e AG\nSTRASSE AG",
         {{"Caf\xC3\xA9 Holdings", ""}, {"Stra\xC3\x9F" "e AG", ""}}},
        {"bytewise_order", "iTunes K.K.\nZulu Ltd\nAlpha Ltd  Texas\nAlpha Ltd", {{"Alpha Ltd", "Texas"}, {"Zulu Ltd", ""}, {"iTunes K.K.", ""}}},
        {"crlf_lines", "Foxtrot GmbH\r\nGolf SARL\r\n", {{"Foxtrot GmbH", ""}, {"Golf SARL", ""}}},
        {"tag_names_case_and_attributes", "India Corp<TD class=x>Juliet Corp<br/>Kilo Corp<p\tstyle=y>Lima Corp",
         {{"India Corp", ""}, {"Juliet Corp", ""}, {"Kilo Corp", ""}, {"Lima Corp", ""}}},
        {"other_tags_are_blanks", "Mike<span>Novem Corp</span><tdx>Oscar", {{"Mike Novem Corp", "Oscar"}}},
        {"slashes_before_name", "Papa Corp<//li>Quebec Corp", {{"Papa Corp", ""}, {"Quebec Corp", ""}}},
        // A stray '>' repeats the separator of the most recent tag.
        {"stray_gt_after_td", "<td>Romeo Corp</td>Sierra > Tango Corp", {{"Romeo Corp", ""}, {"Sierra", ""}, {"Tango Corp", ""}}},
        {"stray_gt_before_any_tag", "Uniform Corp > Victor Corp<br>", {{"Uniform Corp", "Victor Corp"}}},
        {"amp_decoded_last", "Smith &amp; Wesson Holding Corp\nWhiskey &amp;nbsp;Ltd",
         {{"Smith & Wesson Holding Corp", ""}, {"Whiskey &nbsp;Ltd", ""}}},
        {"unclosed_tag_drops_rest", "Xray Corp\n<td Yankee Corp\nZulu Corp", {{"Xray Corp", ""}}},
    };
    // `EXPECT_EQ` compares the whole vectors, and the `PrintTo` overload above renders each entry
    // in the failure output. Because it is `EXPECT` rather than `ASSERT`, one failing case does
    // not stop the remaining cases from running.
    for (const auto& c : cases) EXPECT_EQ(ex::parse_subsidiaries(c.document), c.entries) << c.name;
}

// The same short list written two ways, as filers do: plain lines with the
// jurisdiction after a tab or a comma, and an HTML table.
constexpr std::string_view FIXTURE_LINES = R"(EXHIBIT 21

SUBSIDIARIES OF NORTHWIND TRADERS, INC.
As of December 31, 2024

Name	Jurisdiction of Organization
Northwind Logistics LLC	Delaware
Northwind Foods Canada ULC	British Columbia
Northwind Trading (Shanghai) Co., Ltd.	China
Northwind Europe B.V., Netherlands
Northwind Holdings, Inc.
DELAWARE
Northwind Retail Corp
)";

// The same subsidiaries as `FIXTURE_LINES`, written as HTML. It uses `&#160;` between words of one
// name and a separate cell for each jurisdiction, so the second expectation below checks how cells
// become separate lines.
constexpr std::string_view FIXTURE_TABLE = R"(<html><body>
<p style="text-align:right"><b>Exhibit 21</b></p>
<p><b>List of Subsidiaries</b></p>
<table>
<tr><td><b>Name of Subsidiary</b></td><td><b>Jurisdiction</b></td></tr>
<tr><td>Northwind Logistics LLC</td><td>Delaware</td></tr>
<tr><td>Northwind&#160;Foods&#160;Canada&#160;ULC</td><td>British Columbia</td></tr>
<tr><td>Northwind Europe B.V.</td><td>Netherlands</td></tr>
<tr><td>Northwind Retail Corp</td><td>Delaware</td></tr>
</table>
</body></html>
)";

// Both forms of the list go through the parser. The two expected results differ, which shows that
// splitting into name and jurisdiction happens only within a single line.
TEST(ParseSubsidiaries, RealisticListsAsLinesAndAsTable) {
    // The heading, the "As of" date, the tab-separated column header and the lone "DELAWARE" are
    // all expected to vanish. "Northwind Holdings, Inc." stays whole because the text after its
    // comma is a suffix, while "Northwind Europe B.V., Netherlands" splits at the comma. The
    // results are ordered by name: Europe, Foods, Holdings, Logistics, Retail, Trading.
    EXPECT_EQ(ex::parse_subsidiaries(FIXTURE_LINES), (Entries{
                                                         {"Northwind Europe B.V.", "Netherlands"},
                                                         {"Northwind Foods Canada ULC", "British Columbia"},
                                                         {"Northwind Holdings, Inc.", ""},
                                                         {"Northwind Logistics LLC", "Delaware"},
                                                         {"Northwind Retail Corp", ""},
                                                         {"Northwind Trading (Shanghai) Co., Ltd.", "China"},
                                                     }));
    // In a table each cell is a line: names only; "Jurisdiction" and the
    // province are lines of their own that no list drops.
    EXPECT_EQ(ex::parse_subsidiaries(FIXTURE_TABLE), (Entries{
                                                         {"British Columbia", ""},
                                                         {"Jurisdiction", ""},
                                                         {"Northwind Europe B.V.", ""},
                                                         {"Northwind Foods Canada ULC", ""},
                                                         {"Northwind Logistics LLC", ""},
                                                         {"Northwind Retail Corp", ""},
                                                     }));
}

// Checks properties that must hold for every real attachment rather than exact output. Each one
// must yield at least ten entries, with non-empty names of at most 300 bytes. The names must be
// distinct once upper-cased, and the list must be sorted by name, then jurisdiction.
TEST(ParseSubsidiariesRealData, EveryAttachmentListsSortedDistinctNames) {
    const std::filesystem::path dir = realdata_dir() / "sec" / "ex21";
    // `GTEST_SKIP` ends the test body at this point, so the final check on the file count is never
    // reached when the directory is absent.
    if (!std::filesystem::is_directory(dir)) GTEST_SKIP() << "no real documents at " << dir;
    std::size_t files = 0;
    // Each directory entry is parsed on its own, and the checks do not depend on iteration order.
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const auto entries = ex::parse_subsidiaries(read_file(entry.path()));
        ++files;
        // The file path is streamed into the message so that a failure names the document that
        // produced it.
        EXPECT_GE(entries.size(), 10u) << entry.path();
        // The set is rebuilt for each file, so duplicates are only detected within a single
        // document, not across documents.
        std::set<std::string> upper;
        for (const auto& e : entries) {
            EXPECT_FALSE(e.name.empty());
            // Matches the 300-byte bound that "length_and_letter_tests" sets, where 300 bytes
            // passes and 301 bytes is dropped.
            EXPECT_LE(e.name.size(), 300u);
            // `insert().second` is false when the upper-cased name is already in the set. Names
            // that differ only in case therefore fail here, and the offending name is printed.
            EXPECT_TRUE(upper.insert(text::to_upper(e.name)).second) << e.name;
        }
        // `std::tie` compares name first and jurisdiction second, using `std::string`'s bytewise
        // `<`. `is_sorted` accepts equal neighbours, but equal names have already been ruled out
        // by the check above.
        EXPECT_TRUE(std::is_sorted(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
            return std::tie(a.name, a.jurisdiction) < std::tie(b.name, b.jurisdiction);
        }));
    }
    // Fails when the directory exists but holds no files, so an empty fixture directory cannot
    // pass silently.
    EXPECT_GT(files, 0u);
}

}  // namespace
