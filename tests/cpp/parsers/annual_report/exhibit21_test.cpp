// Tests of the Exhibit 21 subsidiary parser: lines from markup, dropped lines,
// the name/jurisdiction split, de-duplication and the bytewise order.
#include "sec/parsers/annual_report/exhibit21.hpp"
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

struct Case {
    std::string name, document;
    Entries entries;
};

TEST(ParseSubsidiaries, LinesSplitIntoNameAndJurisdiction) {
    const std::vector<Case> cases = {
        {"empty", "", {}},
        // A row's name cell is paired with its jurisdiction cell.
        {"table_rows_pair_name_and_jurisdiction",
         "<table><tr><td>Acme Holdings LLC</td><td>Delaware</td></tr>"
         "<tr><td>Acme Europe B.V.</td><td>Netherlands</td></tr></table>",
         {{"Acme Europe B.V.", "Netherlands"}, {"Acme Holdings LLC", "Delaware"}}},
        {"no_break_references_split", "<p>Acme Mining Corp&nbsp;&#xa0;&#160;&#xA0;Nevada</p>", {{"Acme Mining Corp", "Nevada"}}},
        {"suffix_after_comma_stays", "Acme, Inc.", {{"Acme, Inc.", ""}}},
        {"suffix_key_ignores_punctuation", "Omni Group, S.A.", {{"Omni Group, S.A.", ""}}},
        {"jurisdiction_after_comma", "Beta Tools, Ohio", {{"Beta Tools", "Ohio"}}},
        // A legal form after a comma stays with the name; the jurisdiction follows the next comma.
        {"comma_before_jurisdiction_only", "Acme Holdings, Inc., Delaware", {{"Acme Holdings, Inc.", "Delaware"}}},
        {"comma_inside_bank_name", "Example Bank, National Association", {{"Example Bank, National Association", ""}}},
        {"state_and_country_after_comma", "Apple Asia LLC, Delaware, U.S.", {{"Apple Asia LLC", "Delaware, U.S."}}},
        {"empty_remainder", "Gamma Labs,", {{"Gamma Labs,", ""}}},
        // Written after the legal form, without a separator a reader could see.
        {"state_and_country_after_legal_form", "Delta Energy Inc.\tTexas  USA", {{"Delta Energy Inc.", "Texas USA"}}},
        {"no_legal_form_no_split", "Apple Canada\nNorthwind Ireland", {{"Apple Canada", ""}, {"Northwind Ireland", ""}}},
        {"jurisdiction_after_legal_form", "Echo  Partners LP    Cayman Islands", {{"Echo Partners LP", "Cayman Islands"}}},
        // A group heading is no subsidiary and no part of the name below it,
        // also where it shares the name's cell on a line of its own; a name
        // written in one run ("Canada Imperial Oil Limited") stays whole.
        {"group_heading_above_name_in_its_cell",
         "<table><tr><td><p><b>Canada</b></p><p>Imperial Oil Resources Limited</p></td><td>69.6</td><td>Canada</td></tr>"
         "<tr><td>Canada Imperial Oil Limited</td><td>69.6</td><td>Canada</td></tr>"
         "<tr><td><u>United Kingdom</u><br>Esso Petroleum Company, Limited</td><td>United Kingdom</td></tr>"
         "<tr><td colspan=\"3\"><b>Latin America</b></td></tr>"
         "<tr><td>Esso Argentina S.R.L.</td><td>100</td><td>Argentina</td></tr></table>",
         {{"Canada Imperial Oil Limited", "Canada"},
          {"Esso Argentina S.R.L.", "Argentina"},
          {"Esso Petroleum Company, Limited", "United Kingdom"},
          {"Imperial Oil Resources Limited", "Canada"}}},
        {"region_headings_dropped",
         "<p>Europe</p><p>Acme GmbH, Germany</p><p>Asia Pacific:</p><p>Acme Pte. Ltd., Singapore</p>",
         {{"Acme GmbH", "Germany"}, {"Acme Pte. Ltd.", "Singapore"}}},
        {"bare_jurisdictions_dropped", "Delaware\nDELAWARE.\n  New Jersey \nJersey\nEngland and Wales", {}},
        {"skip_phrases_anywhere",
         "EXHIBIT 21.1\nSubsidiaries of Acme Corp\nName of Subsidiary\nPage 2 of 3\n"
         "As of December 31, 2023\nTable of Contents\nState or Other Jurisdiction of Incorporation",
         {}},
        // "page" counts only as a word of its own.
        {"page_inside_names_kept", "Pageant Media Ltd\nPage 4", {{"Pageant Media Ltd", ""}}},
        // Footnotes and group headings are no subsidiaries.
        {"footnotes_and_headings_dropped",
         "Domestic Subsidiaries:\nAlpha Corp\n(1) Inactive since 2019.\n* Pursuant to Item 601, others are omitted.\n"
         "1. Owned jointly with Beta Corp\nForeign Subsidiaries\nAlpha GmbH  Germany\n3M Holdings Co",
         {{"3M Holdings Co", ""}, {"Alpha Corp", ""}, {"Alpha GmbH", "Germany"}}},
        {"every_country_is_a_jurisdiction", "Gamma Ltd Papua New Guinea\nDelta Limited Kazakhstan\nQatar\nBahamas.",
         {{"Delta Limited", "Kazakhstan"}, {"Gamma Ltd", "Papua New Guinea"}}},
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
        // Tags as a browser renders them: block tags end a line, a cell ends
        // a cell, inline tags join their text, and a stray '>' is text.
        {"tag_names_case_and_attributes", "India Corp<TD class=x>Juliet Corp<br/>Kilo Corp<p\tstyle=y>Lima Corp",
         {{"India Corp", "Juliet Corp"}, {"Kilo Corp", ""}, {"Lima Corp", ""}}},
        {"inline_tags_join", "Mike<span>Novem Corp</span><tdx>Oscar", {{"MikeNovem CorpOscar", ""}}},
        {"stray_gt_is_text", "<p>Romeo Corp</p>Sierra > Tango Corp", {{"Romeo Corp", ""}, {"Sierra > Tango Corp", ""}}},
        {"amp_decoded_last", "Smith &amp; Wesson Holding Corp\nWhiskey &amp;nbsp;Ltd",
         {{"Smith & Wesson Holding Corp", ""}, {"Whiskey &nbsp;Ltd", ""}}},
        {"unclosed_tag_drops_rest", "Xray Corp\n<td Yankee Corp\nZulu Corp", {{"Xray Corp", ""}}},
        // The jurisdiction marked off in parentheses, after a dash or a colon, or
        // opening the entity's description; a parenthesis inside the name stays.
        {"jurisdiction_in_parentheses",
         "<p>Acme Holdings, LLC (Delaware)</p><p>Acme Realty Trust (Maryland)</p><p>Acme (Shanghai) Co., Ltd. (China)</p>"
         "<p>Acme Europe Holdings (UK) Limited (England and Wales)</p><p>Acme Bermuda Ltd.</p>",
         {{"Acme (Shanghai) Co., Ltd.", "China"}, {"Acme Bermuda Ltd.", ""},
          {"Acme Europe Holdings (UK) Limited", "England and Wales"}, {"Acme Holdings, LLC", "Delaware"},
          {"Acme Realty Trust", "Maryland"}}},
        {"jurisdiction_after_dash_or_colon",
         "<p>Acme Holdings, LLC - Delaware</p><p>Acme International Ltd. \xE2\x80\x93 United Kingdom</p>"
         "<p>Acme Europe GmbH: Germany</p><p>Acme Smith - Jones LLC</p>",
         {{"Acme Europe GmbH", "Germany"}, {"Acme Holdings, LLC", "Delaware"},
          {"Acme International Ltd.", "United Kingdom"}, {"Acme Smith - Jones LLC", ""}}},
        {"jurisdiction_opening_a_description",
         "<p>Acme Retail, Inc., an Ohio corporation</p><p>Acme Logistics LLC, a Delaware limited liability company</p>"
         "<p>Acme Partners, a general partnership</p>",
         {{"Acme Logistics LLC", "Delaware"}, {"Acme Partners, a general partnership", ""}, {"Acme Retail, Inc.", "Ohio"}}},
        // A bullet or dash before a name is no part of it; a line of column names is no subsidiary.
        {"bullets_and_column_names",
         "<p>Name Jurisdiction</p><p>\xE2\x80\xA2 Acme Holdings LLC (Delaware)</p><p>- Acme Foods Limited (Ireland)</p>",
         {{"Acme Foods Limited", "Ireland"}, {"Acme Holdings LLC", "Delaware"}}},
        // A jurisdiction alone on a line heads the names below it, up to the next heading.
        {"jurisdiction_heads_a_group",
         "<p>Subsidiaries</p><p>Delaware:</p><p>Acme Holdings LLC</p><p>Acme Operating Corp.</p><p>Ireland</p>"
         "<p>Acme Foods Limited</p><p>Acme Sales Ltd., Scotland</p><p>International</p><p>Acme Global Services</p>",
         {{"Acme Foods Limited", "Ireland"}, {"Acme Global Services", ""}, {"Acme Holdings LLC", "Delaware"},
          {"Acme Operating Corp.", "Delaware"}, {"Acme Sales Ltd.", "Scotland"}}},
        // Two lists side by side in one table: each name with the place beside it.
        {"side_by_side_pairs",
         "<table><tr><td>Name</td><td>Jurisdiction</td><td>Name</td><td>Jurisdiction</td></tr>"
         "<tr><td>Acme Holdings LLC</td><td>Delaware</td><td>Acme Foods Limited</td><td>Ireland</td></tr>"
         "<tr><td>Acme Retail, Inc.</td><td>Ohio</td><td>Acme GmbH</td><td>Germany</td></tr></table>",
         {{"Acme Foods Limited", "Ireland"}, {"Acme GmbH", "Germany"}, {"Acme Holdings LLC", "Delaware"},
          {"Acme Retail, Inc.", "Ohio"}}},
        // A column after the jurisdiction (a trade name) leaves the jurisdiction its cell.
        {"table_column_after_jurisdiction",
         "<table><tr><td>Name</td><td>Jurisdiction</td><td>d/b/a</td></tr>"
         "<tr><td>Acme Retail, Inc.</td><td>Ohio</td><td>Acme Stores</td></tr></table>",
         {{"Acme Retail, Inc.", "Ohio"}}},
    };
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

TEST(ParseSubsidiaries, RealisticListsAsLinesAndAsTable) {
    EXPECT_EQ(ex::parse_subsidiaries(FIXTURE_LINES), (Entries{
                                                         {"Northwind Europe B.V.", "Netherlands"},
                                                         {"Northwind Foods Canada ULC", "British Columbia"},
                                                         {"Northwind Holdings, Inc.", ""},
                                                         {"Northwind Logistics LLC", "Delaware"},
                                                         {"Northwind Retail Corp", ""},
                                                         {"Northwind Trading (Shanghai) Co., Ltd.", "China"},
                                                     }));
    // In a table each row pairs its name with its jurisdiction; the header
    // row and the headings above the table are no subsidiaries.
    EXPECT_EQ(ex::parse_subsidiaries(FIXTURE_TABLE), (Entries{
                                                         {"Northwind Europe B.V.", "Netherlands"},
                                                         {"Northwind Foods Canada ULC", "British Columbia"},
                                                         {"Northwind Logistics LLC", "Delaware"},
                                                         {"Northwind Retail Corp", "Delaware"},
                                                     }));
}

// A bank holding company's list as filer software writes it: a header row, an
// ownership column, a section heading row, names with commas, a footnote row.
constexpr std::string_view FIXTURE_BANK = R"(<p>Exhibit 21</p><table>
<tr><td><b>Name</b></td><td></td><td><b>Percent Owned</b></td><td><b>State or Country of Organization</b></td></tr>
<tr><td colspan="4"><b>Direct subsidiaries</b></td></tr>
<tr><td>Example Bank, National Association</td><td>&#160;</td><td>100%</td><td>United States</td></tr>
<tr><td>Example Capital Trust&#160;I (1)</td><td></td><td>100</td><td>Delaware</td></tr>
<tr><td colspan="4"><b>Indirect subsidiaries</b></td></tr>
<tr><td>Example Insurance Agency, LLC</td><td></td><td>100</td><td>New&#160;York</td></tr>
<tr><td>Example Leasing (Cayman) Ltd.*</td><td></td><td>51.5</td><td>Cayman Islands</td></tr>
<tr><td colspan="4">(1) A statutory trust formed to issue trust preferred securities.</td></tr>
<tr><td colspan="4">* Held through Example Capital Trust I.</td></tr>
</table>)";

TEST(ParseSubsidiaries, TableRowsWithHeadersHeadingsAndFootnotes) {
    EXPECT_EQ(ex::parse_subsidiaries(FIXTURE_BANK), (Entries{
                                                        {"Example Bank, National Association", "United States"},
                                                        {"Example Capital Trust I", "Delaware"},
                                                        {"Example Insurance Agency, LLC", "New York"},
                                                        {"Example Leasing (Cayman) Ltd.", "Cayman Islands"},
                                                    }));
}

// Marks after a name are notes, peeled from its end; a number the list's
// title already cites for the whole list belongs to the name it ends.
TEST(ParseSubsidiaries, FootnoteMarksLeaveTheName) {
    struct Case {
        std::string_view name, document;
        Entries expected;
    };
    const auto table = [](std::string_view title, std::string_view rows) {
        return std::string("<p>") + std::string(title) + "</p><table>" + std::string(rows) + "</table>";
    };
    const std::string two_marks = table("Subsidiaries of the Registrant",
                                        "<tr><td>Gulf Basin Ventures LLC (4) (5)</td><td>50</td><td>Delaware</td></tr>"
                                        "<tr><td>Tengiz Oil LLP (5)</td><td>25</td><td>Kazakhstan</td></tr>"
                                        "<tr><td>North Sea Gas Ltd.*(2)</td><td>100</td><td>Scotland</td></tr>");
    const std::string title_cited = table("Subsidiaries (1), (2) and (3)",
                                          "<tr><td>Harbor LNG S (2) (5)</td><td>30</td><td>Qatar</td></tr>"
                                          "<tr><td>Harbor LNG S (3) (5)</td><td>30</td><td>Qatar</td></tr>"
                                          "<tr><td>Harbor Shipping Co. (4)</td><td>100</td><td>Qatar</td></tr>");
    const Case cases[] = {
        {"marks after names", two_marks,
         Entries{{"Gulf Basin Ventures LLC", "Delaware"}, {"North Sea Gas Ltd.", "Scotland"}, {"Tengiz Oil LLP", "Kazakhstan"}}},
        {"title marks kept", title_cited,
         Entries{{"Harbor LNG S (2)", "Qatar"}, {"Harbor LNG S (3)", "Qatar"}, {"Harbor Shipping Co.", "Qatar"}}},
    };
    for (const Case& c : cases) EXPECT_EQ(ex::parse_subsidiaries(c.document), c.expected) << c.name;
}

// Lists as other filers set them: an S-1's table under a header row, a plain
// text list in columns under an underlined header, a bank's list with each
// place in a described form in parentheses.
constexpr std::string_view S1_TABLE = R"DOC(<p align="center"><b>Exhibit 21.1</b></p><p align="center"><b>List of Subsidiaries of Example Therapeutics, Inc.</b></p>
<table><tr><td><b>Name of Subsidiary</b></td><td><b>Jurisdiction of Incorporation or Organization</b></td></tr>
<tr><td>Example Therapeutics Securities Corporation</td><td>Massachusetts</td></tr>
<tr><td>Example Therapeutics Australia Pty Ltd</td><td>Australia</td></tr>
<tr><td>Example Therapeutics Ireland Limited</td><td>Ireland</td></tr></table>
)DOC";
constexpr std::string_view TEXT_COLUMNS = R"DOC(                                                                  EXHIBIT 21

                   SUBSIDIARIES OF EXAMPLE INDUSTRIES, INC.

Name                                          State or Country of Incorporation
----                                          ---------------------------------
Example Manufacturing Co.                     Ohio
Example International Holdings B.V.           The Netherlands
Example de Mexico, S. de R.L. de C.V.         Mexico
Example Finance LLC (d/b/a Example Capital)   Delaware
)DOC";
constexpr std::string_view DESCRIBED_FORMS = R"DOC(<p>EXHIBIT 21</p><p>SUBSIDIARIES OF THE REGISTRANT</p>
<p>The following is a list of subsidiaries of the Company as of December 31, 2010, omitting subsidiaries which, considered in the aggregate, would not constitute a significant subsidiary.</p>
<p>Example Bancorp Statutory Trust II (a Connecticut statutory trust)</p>
<p>Example Bank, N.A. (a national banking association)</p>
<p>Example Insurance Services, Inc. (a New York corporation)</p>
)DOC";

TEST(ParseSubsidiaries, ListsOfOtherFilers) {
    EXPECT_EQ(ex::parse_subsidiaries(S1_TABLE), (Entries{
                                                    {"Example Therapeutics Australia Pty Ltd", "Australia"},
                                                    {"Example Therapeutics Ireland Limited", "Ireland"},
                                                    {"Example Therapeutics Securities Corporation", "Massachusetts"},
                                                }));
    EXPECT_EQ(ex::parse_subsidiaries(TEXT_COLUMNS), (Entries{
                                                        {"Example Finance LLC (d/b/a Example Capital)", "Delaware"},
                                                        {"Example International Holdings B.V.", "The Netherlands"},
                                                        {"Example Manufacturing Co.", "Ohio"},
                                                        {"Example de Mexico, S. de R.L. de C.V.", "Mexico"},
                                                    }));
    // A described form without a place keeps its words in the name.
    EXPECT_EQ(ex::parse_subsidiaries(DESCRIBED_FORMS), (Entries{
                                                           {"Example Bancorp Statutory Trust II", "Connecticut"},
                                                           {"Example Bank, N.A. (a national banking association)", ""},
                                                           {"Example Insurance Services, Inc.", "New York"},
                                                       }));
}

// A file named like an Exhibit 21 attachment ("d123dex21.htm") may hold
// Exhibit 2.1, an agreement: the number its heading names decides, else its
// wording. A list without a heading, or with one naming Exhibit 21 in any
// form, is a list.
TEST(ParseSubsidiaries, WhatTheDocumentIs) {
    struct Case {
        std::string_view name;
        std::string document;
        bool is_list;
    };
    const std::string list = "<p>Fabrikam Holdings LLC, Delaware</p><p>Fabrikam Europe B.V., Netherlands</p>";
    const std::string agreement =
        "<p>AGREEMENT AND PLAN OF MERGER</p><p>by and among Fabrikam, Inc. and Merger Sub, Inc.</p>"
        "<p>WHEREAS, the boards of directors have approved this Agreement;</p><p>ARTICLE I</p><p>THE MERGER</p>"
        "<p>Merger Sub, Inc., Delaware</p>";
    const Case cases[] = {
        {"exhibit 21", "<p>EXHIBIT 21</p>" + list, true},
        {"exhibit 21.1", "<p>Exhibit 21.1</p><p>Subsidiaries of the Registrant</p>" + list, true},
        {"exhibit no. 21.01", "<p align=\"right\">Exhibit No.&nbsp;21.01</p>" + list, true},
        {"ex-21 type line of a text filing", "<TYPE>EX-21\n" + list, true},
        {"no heading", list, true},
        {"one agreement word in a name", "<p>Whereas Capital Partners LP, Delaware</p>" + list, true},
        {"exhibit 2.1 with a list-like line", "<p>Exhibit 2.1</p>" + list, false},
        {"exhibit 10.21", "<p>EXHIBIT 10.21</p><p>Sample Lease Holdings LLC, Ohio</p>", false},
        {"agreement by its wording", agreement, false},
        {"ex-2.1 type line", "<TYPE>EX-2.1\n" + agreement, false},
        // The heading's own number decides wherever its line stands in the
        // opening; a number named inside a line refers to another document.
        {"exhibit heading a few lines in",
         "<p>Fabrikam, Inc.</p><p>Current Report on Form 8-K</p><p>Dated May 1, 2024</p><p>EXHIBIT 10.1</p>" + list,
         false},
        {"exhibit 21 heading after a cover line", "<p>Fabrikam, Inc.</p><p>Form 10-K</p><p>Exhibit 21</p>" + list +
                                                      "<p>WHEREAS, a note</p><p>ARTICLE I</p>",
         true},
        {"another exhibit referred to in the opening line",
         "<p>Subsidiaries of the Registrant (as referred to in Exhibit 2.1)</p>" + list, true},
        {"another exhibit in a footnote", "<p>Exhibit 21</p>" + list + "<p>(1) Acquired under Exhibit 2.1.</p>", true},
        // Agreement words count as the clauses they open, not inside names.
        {"two agreement words in names",
         "<p>Whereas Holdings LLC, Delaware</p><p>Article I Capital LP, Cayman Islands</p>" + list, true},
        {"names opening with clause words in a table",
         "<table><tr><td>Whereas Partners LLC</td><td>Texas</td></tr><tr><td>Section 1.1 Realty Corp.</td>"
         "<td>Ohio</td></tr></table>",
         true},
        {"exactly two agreement clauses", "<p>WHEREAS, the parties wish to combine;</p><p>ARTICLE I</p>" + list, false},
        {"articles titled on their line",
         "<p>NOW, THEREFORE, the parties agree:</p><p>ARTICLE I. DEFINITIONS</p>" + list, false},
        {"one agreement clause", "<p>WHEREAS, the Company owns these entities:</p>" + list, true},
    };
    for (const Case& c : cases) {
        const auto page = text::html::parse(c.document);
        EXPECT_EQ(ex::is_subsidiary_list(page), c.is_list) << c.name;
        EXPECT_EQ(ex::parse_subsidiaries(c.document).empty(), !c.is_list) << c.name;
    }
}

// The real attachments: every table row gives its subsidiary with the
// jurisdiction of its own row; header rows and footnotes give nothing.
TEST(ParseSubsidiariesRealData, RowsGiveNameAndJurisdiction) {
    const std::filesystem::path dir = realdata_dir() / "sec" / "ex21";
    if (!std::filesystem::is_directory(dir)) GTEST_SKIP() << test_support::REALDATA_ABSENT;
    const auto apple = ex::parse_subsidiaries(read_file(dir / "ex21-aapl.html"));
    EXPECT_EQ(apple, (Entries{
                         {"Apple Asia LLC", "Delaware, U.S."},
                         {"Apple Asia Limited", "Hong Kong"},
                         {"Apple Canada Inc.", "Canada"},
                         {"Apple Computer Trading (Shanghai) Co., Ltd.", "China"},
                         {"Apple Distribution International Limited", "Ireland"},
                         {"Apple India Private Limited", "India"},
                         {"Apple Insurance Company, Inc.", "Arizona, U.S."},
                         {"Apple Japan, Inc.", "Japan"},
                         {"Apple Korea Limited", "South Korea"},
                         {"Apple Operations International Limited", "Ireland"},
                         {"Apple Operations Limited", "Ireland"},
                         {"Apple Operations Mexico, S.A. de C.V.", "Mexico"},
                         {"Apple Pty Limited", "Australia"},
                         {"Apple Services Pte. Ltd.", "Singapore"},
                         {"Apple South Asia (Thailand) Limited", "Thailand"},
                         {"Apple South Asia Pte. Ltd.", "Singapore"},
                         {"Apple Vietnam Limited Liability Company", "Vietnam"},
                         {"Braeburn Capital, Inc.", "Nevada, U.S."},
                         {"iTunes K.K.", "Japan"},
                     }));

    const auto xom = ex::parse_subsidiaries(read_file(dir / "ex21-xom.html"));
    EXPECT_EQ(xom.size(), 116u);  // every row of the three table pages, no header row or note
    auto find = [&](std::string_view name) -> std::string {
        for (const auto& e : xom)
            if (e.name == name) return e.jurisdiction;
        return "<absent>";
    };
    EXPECT_EQ(find("AKG Marketing Company Limited"), "Bahamas");
    // Both are rows of their own in the list: the first cell holds the whole
    // name in one run, sorted under C; no heading sits above it.
    EXPECT_EQ(find("Canada Imperial Oil Limited"), "Canada");
    EXPECT_EQ(find("Imperial Oil Limited"), "Canada");
    EXPECT_EQ(find("Imperial Oil/Petroliere Imperiale"), "Canada");
    EXPECT_EQ(find("Caspian Pipeline Consortium"), "Russia/Kazakhstan");
    EXPECT_EQ(find("Denbury Green Pipeline-Texas, LLC"), "Delaware");
    EXPECT_EQ(find("ExxonMobil Oil Corporation"), "New York");
    EXPECT_EQ(find("ExxonMobil PNG Limited"), "Papua New Guinea");
    // (5) is a row's note; (2) and (3), which the title cites for the whole
    // list, are the numbers of two entities.
    EXPECT_EQ(find("QatarEnergy LNG S (2)"), "Qatar");
    EXPECT_EQ(find("QatarEnergy LNG S (3)"), "Qatar");
    EXPECT_EQ(find("Al-Jubail Petrochemical Company"), "Saudi Arabia");
    EXPECT_EQ(find("XTO Permian Operating LLC"), "Texas");
    for (const auto& e : xom) {
        EXPECT_FALSE(e.jurisdiction.empty()) << e.name;
        EXPECT_EQ(e.name.find("Percentage"), std::string::npos) << e.name;
        EXPECT_FALSE(e.name.starts_with("(")) << e.name;
        EXPECT_FALSE(e.name.starts_with("NOTES")) << e.name;
    }
}

TEST(ParseSubsidiariesRealData, EveryAttachmentListsSortedDistinctNames) {
    const std::filesystem::path dir = realdata_dir() / "sec" / "ex21";
    if (!std::filesystem::is_directory(dir)) GTEST_SKIP() << test_support::REALDATA_ABSENT;
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const auto entries = ex::parse_subsidiaries(read_file(entry.path()));
        ++files;
        EXPECT_GE(entries.size(), 10u) << entry.path();
        std::set<std::string> upper;
        for (const auto& e : entries) {
            EXPECT_FALSE(e.name.empty());
            EXPECT_LE(e.name.size(), 300u);
            EXPECT_TRUE(upper.insert(text::to_upper(e.name)).second) << e.name;
        }
        EXPECT_TRUE(std::is_sorted(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
            return std::tie(a.name, a.jurisdiction) < std::tie(b.name, b.jurisdiction);
        }));
    }
    EXPECT_GT(files, 0u);
}

}  // namespace

namespace {

// Columns by the header's words: a header that sets the place before the
// name, in a plain table and in one with an ownership column and spacer cells.
TEST(ParseSubsidiaries, ColumnsByTheirHeaderWords) {
    const Case cases[] = {
        {"place before name",
         "<p>Exhibit 21</p><table><tr><td><b>Jurisdiction</b></td><td><b>Name</b></td></tr>"
         "<tr><td>Ohio</td><td>Granite Tool Works, Inc.</td></tr>"
         "<tr><td>England and Wales</td><td>Granite Tool Works (UK) Limited</td></tr>"
         "<tr><td>Delaware</td><td>Granite Finance LLC</td></tr></table>",
         {{"Granite Finance LLC", "Delaware"},
          {"Granite Tool Works (UK) Limited", "England and Wales"},
          {"Granite Tool Works, Inc.", "Ohio"}}},
        {"place, spacer, percent, name",
         "<p>EXHIBIT 21.1</p><table>"
         "<tr><td><b>State or Other Jurisdiction of Organization</b></td><td>&#160;</td><td><b>Percent Owned</b></td>"
         "<td>&#160;</td><td><b>Entity</b></td></tr>"
         "<tr><td>Netherlands</td><td>&#160;</td><td>100%</td><td>&#160;</td><td>Harbor Light B.V.</td></tr>"
         "<tr><td>Texas</td><td>&#160;</td><td>51%</td><td>&#160;</td><td>Harbor Light Midstream, L.P.</td></tr></table>",
         {{"Harbor Light B.V.", "Netherlands"}, {"Harbor Light Midstream, L.P.", "Texas"}}},
    };
    for (const Case& c : cases) EXPECT_EQ(ex::parse_subsidiaries(c.document), c.entries) << c.name;
}

// Names under a place heading: the heading is no subsidiary and gives its
// place to each name under it until the next heading; headings spread over
// the table, alone in the first cell, or naming the entities' kind; and the
// same in a list of lines.
TEST(ParseSubsidiaries, PlaceHeadingsGiveTheirPlace) {
    const Case cases[] = {
        {"spread heading rows",
         "<p>Exhibit 21</p><table><tr><td><b>Name of Entity</b></td><td><b>Percent Owned</b></td></tr>"
         "<tr><td colspan=\"2\"><b>Delaware</b></td></tr>"
         "<tr><td>Tidewater Logistics LLC</td><td>100</td></tr>"
         "<tr><td>Tidewater Rail Holdings, Inc.</td><td>100</td></tr>"
         "<tr><td colspan=\"2\"><b>Netherlands</b></td></tr>"
         "<tr><td>Tidewater Europe B.V.</td><td>100</td></tr></table>",
         {{"Tidewater Europe B.V.", "Netherlands"},
          {"Tidewater Logistics LLC", "Delaware"},
          {"Tidewater Rail Holdings, Inc.", "Delaware"}}},
        {"headings in the name column naming the kind",
         "<p>EXHIBIT 21</p><table>"
         "<tr><td><u>Delaware Limited Liability Companies:</u></td><td></td></tr>"
         "<tr><td>Copperline Services LLC</td><td>(1)</td></tr>"
         "<tr><td>Copperline Fleet LLC</td><td></td></tr>"
         "<tr><td><u>Foreign Subsidiaries:</u></td><td></td></tr>"
         "<tr><td>Copperline Canada ULC</td><td>Alberta</td></tr></table>",
         {{"Copperline Canada ULC", "Alberta"},
          {"Copperline Fleet LLC", "Delaware"},
          {"Copperline Services LLC", "Delaware"}}},
        {"lines under law headings",
         "<p>EXHIBIT 21</p><p>Subsidiaries organized under the laws of Nevada:</p>"
         "<p>Sagebrush Mining Corp.</p><p>Sagebrush Water Rights LLC</p>"
         "<p>Subsidiaries organized under the laws of Chile:</p><p>Minera Sagebrush SpA</p>",
         {{"Minera Sagebrush SpA", "Chile"}, {"Sagebrush Mining Corp.", "Nevada"}, {"Sagebrush Water Rights LLC", "Nevada"}}},
    };
    for (const Case& c : cases) EXPECT_EQ(ex::parse_subsidiaries(c.document), c.entries) << c.name;
}

// The list's title and the registrant's own name are never subsidiaries.
TEST(ParseSubsidiaries, TitleAndRegistrantAreNoRows) {
    const Case cases[] = {
        {"title over two lines",
         "<p>Exhibit 21</p><p>SUBSIDIARIES OF</p><p>BLUE HERON FOODS, INC.</p>"
         "<table><tr><td>Blue Heron Dairy, LLC</td><td>Wisconsin</td></tr>"
         "<tr><td>Blue Heron Brands Ltd.</td><td>Canada</td></tr></table>",
         {{"Blue Heron Brands Ltd.", "Canada"}, {"Blue Heron Dairy, LLC", "Wisconsin"}}},
        {"title broken into three lines",
         "<p>EXHIBIT 21</p><p>SUBSIDIARIES<br>OF<br>LANTERN BAY RESORTS, INC.</p>"
         "<p>Lantern Bay Hospitality LLC (Florida)</p><p>Lantern Bay Marina Corp. (Florida)</p>",
         {{"Lantern Bay Hospitality LLC", "Florida"}, {"Lantern Bay Marina Corp.", "Florida"}}},
        {"name over the title, marked parent row",
         "<p>Quarry Point Holdings Corp.</p><p>List of Subsidiaries</p>"
         "<p>Quarry Point Holdings Corp. (Registrant)</p><p>Quarry Point Aggregates, Inc., Georgia</p>"
         "<p>Quarry Point Holdings Corp.</p><p>Quarry Point Transport LLC, Georgia</p>",
         {{"Quarry Point Aggregates, Inc.", "Georgia"}, {"Quarry Point Transport LLC", "Georgia"}}},
    };
    for (const Case& c : cases) EXPECT_EQ(ex::parse_subsidiaries(c.document), c.entries) << c.name;
}

// Lists outside tables that name the place after the name: the law it is
// organised under, a place in parentheses, a place after a dash.
TEST(ParseSubsidiaries, ListsNamingTheLawOrThePlace) {
    const Case cases[] = {
        {"organized under the laws of",
         "<p>EXHIBIT 21</p><p>Lindenfeld GmbH, organized under the laws of Germany</p>"
         "<p>Lindenfeld Americas, Inc., a corporation incorporated under the laws of the State of New York</p>"
         "<p>Lindenfeld Asia Pte. Ltd., organised under the laws of Singapore.</p>",
         {{"Lindenfeld Americas, Inc.", "New York"}, {"Lindenfeld Asia Pte. Ltd.", "Singapore"}, {"Lindenfeld GmbH", "Germany"}}},
        {"parentheses and dashes",
         "<p>Exhibit 21</p><p>Marlow Freight Company (Tennessee)</p><p>Marlow Air Cargo S.A. \xE2\x80\x94 Panama</p>"
         "<p>Marlow Warehousing LLC - Kentucky</p>",
         {{"Marlow Air Cargo S.A.", "Panama"}, {"Marlow Freight Company", "Tennessee"}, {"Marlow Warehousing LLC", "Kentucky"}}},
    };
    for (const Case& c : cases) EXPECT_EQ(ex::parse_subsidiaries(c.document), c.entries) << c.name;
}

// Names stacked in one cell beside their places stacked in the next: one
// entry per line; text wrapped in both cells stays one entry.
TEST(ParseSubsidiaries, StackedCellsOneEntryPerLine) {
    const Case cases[] = {
        {"stacked names and places",
         "<p>Exhibit 21</p><table><tr><td>Name</td><td>Jurisdiction</td></tr>"
         "<tr><td>Fernbrook Labs, Inc.<br>Fernbrook Labs GmbH<br>Fernbrook Labs K.K.</td>"
         "<td>California<br>Switzerland<br>Japan</td></tr></table>",
         {{"Fernbrook Labs GmbH", "Switzerland"}, {"Fernbrook Labs K.K.", "Japan"}, {"Fernbrook Labs, Inc.", "California"}}},
        {"wrapped name and place",
         "<p>Exhibit 21</p><table><tr><td>Name</td><td>Jurisdiction</td></tr>"
         "<tr><td>Fernbrook International<br>Holdings Limited</td><td>British Virgin<br>Islands</td></tr></table>",
         {{"Fernbrook International Holdings Limited", "British Virgin Islands"}}},
    };
    for (const Case& c : cases) EXPECT_EQ(ex::parse_subsidiaries(c.document), c.entries) << c.name;
}

}  // namespace

namespace {

// A long list whose names begin alike over more than eight and sixteen
// bytes, some a name and more ("Harbor Point Holdings" and "... Holdings
// II"), some apart only in case (the first one written stays): every name
// once, in bytewise order, whatever order the list gives them in.
TEST(ParseSubsidiaries, LongListsOfNamesBeginningAlikeInBytewiseOrder) {
    std::vector<std::string> names;
    for (const std::string stem : {"Harbor Point Holdings", "Harbor Point Holdings Europe", "Harbor Pointe", "Glen Arbor"}) {
        names.push_back(stem);
        for (int i = 1; i <= 12; ++i) names.push_back(stem + " " + std::to_string(i * 7 % 13) + (i % 2 ? " LLC" : " Ltd"));
    }
    names.push_back("HARBOR POINT HOLDINGS 7 LLC");  // the case form of one above: dropped
    names.push_back("Harbor Point Holdings\xC3\x9F Ltd");
    // A fixed shuffle: every seventh name of the list in turn.
    std::string document;
    for (std::size_t i = 0, at = 0; i < names.size(); ++i, at = (at + 7) % names.size()) document += names[at] + "\n";
    std::vector<std::string> expected(names.begin(), names.end() - 2);
    expected.push_back(names.back());
    std::sort(expected.begin(), expected.end());
    const auto entries = ex::parse_subsidiaries(document);
    std::vector<std::string> got;
    for (const auto& e : entries) got.push_back(e.name);
    EXPECT_EQ(got, expected);
}

}  // namespace
