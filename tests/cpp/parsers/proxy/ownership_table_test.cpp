// Tests of the beneficial-ownership table reader: single rows, table bounds,
// pages and line offsets, the line conversion, and a realistic proxy excerpt.
#include "sec/parsers/proxy/ownership_table.hpp"
#include "tests/cpp/support/files.hpp"
#include "text/unicode.hpp"

#include "proxy_excerpt_fixture.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace sec::parsers::ownership_table {
// Readable failure output.
void PrintTo(const BeneficialOwnerRow& r, std::ostream* os) {
    *os << "{" << r.holder_name << " | " << (r.shares ? std::to_string(*r.shares) : "-") << " | "
        << (r.percent_of_class ? std::to_string(*r.percent_of_class) : "-") << " | " << r.holder_kind << " | "
        << r.security_title << " | page " << r.page << " | line " << r.line_offset << "}";
}
}  // namespace sec::parsers::ownership_table

namespace ot = sec::parsers::ownership_table;

using test_support::read_file;
using test_support::realdata_dir;

namespace {

constexpr std::string_view HEADING = "Security Ownership of Certain Beneficial Owners and Management\n";

const std::string SALLY_ROW = "<tr><td>Sally Hart</td><td>5,000</td><td>1.2%</td></tr>";
const std::string PAY_TABLE =
    "<tr><td>Name and Principal Position</td><td>Year</td><td>Salary ($)</td><td>Total ($)</td></tr>"
    "<tr><td>John Roe, Chief Executive Officer</td><td>2024</td><td>850,000</td><td>1,250,000</td></tr>";

struct Expected {
    std::string name;
    std::uint64_t shares;
    std::optional<double> percent;
    ot::HolderKind kind;
};

struct RowCase {
    std::string line;
    std::optional<Expected> expected;
};

class OwnershipRow : public testing::TestWithParam<RowCase> {};

TEST_P(OwnershipRow, ReadsOneLineBelowTheHeading) {
    const RowCase& c = GetParam();
    const std::string doc = std::string(HEADING) + c.line + "\n";
    const auto rows = ot::parse_ownership_table(doc);
    if (!c.expected) {
        EXPECT_TRUE(rows.empty()) << rows.front().holder_name;
        return;
    }
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].holder_name, c.expected->name);
    EXPECT_EQ(rows[0].shares, c.expected->shares);
    EXPECT_EQ(rows[0].percent_of_class, c.expected->percent);
    EXPECT_EQ(rows[0].holder_kind, c.expected->kind);
    EXPECT_EQ(rows[0].page, 1u);
    EXPECT_EQ(rows[0].line_offset, 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, OwnershipRow,
    testing::Values(
        // Only the count and what stands right of it are read as numbers.
        RowCase{"John Smith (1) 12,345 5.2%", Expected{"John Smith (1)", 12345, 5.2, ot::HOLDER_DIRECTOR_OFFICER}},
        RowCase{"John Smith 12,345 (1) 5.2%", Expected{"John Smith", 12345, 5.2, ot::HOLDER_DIRECTOR_OFFICER}},
        RowCase{"Jane Doe 2,500 *", Expected{"Jane Doe", 2500, std::nullopt, ot::HOLDER_DIRECTOR_OFFICER}},
        RowCase{"Jane Doe $5,000 \u2020", Expected{"Jane Doe", 5000, std::nullopt, ot::HOLDER_DIRECTOR_OFFICER}},
        // The right-most percentage wins; a second '%' token is then just a number.
        RowCase{"Jane Doe 5,000 1.5% 2.5%", Expected{"Jane Doe", 5000, 2.5, ot::HOLDER_DIRECTOR_OFFICER}},
        RowCase{"Jane Doe 5,000 n/a% 2.5", Expected{"Jane Doe", 5000, std::nullopt, ot::HOLDER_DIRECTOR_OFFICER}},
        RowCase{"Example Capital Group, Inc. 5,000,000 6.1%",
                Expected{"Example Capital Group, Inc.", 5000000, 6.1, ot::HOLDER_5PCT}},
        RowCase{"All directors and executive officers as a group (12 persons) 1,234,567 12.3%",
                Expected{"All directors and executive officers as a group (12 persons)", 1234567, 12.3,
                         ot::HOLDER_GROUP_TOTAL}},
        RowCase{"Mary Jones 10,000 1.0%", Expected{"Mary Jones", 10000, 1.0, ot::HOLDER_DIRECTOR_OFFICER}},
        // "Inc" inside a surname is no entity word: a director keeps his kind.
        RowCase{"Vince Incardona (4) 12,000 *",
                Expected{"Vince Incardona (4)", 12000, std::nullopt, ot::HOLDER_DIRECTOR_OFFICER}},
        // White space is the Unicode set: a no-break space separates tokens too.
        RowCase{"Mar\u00eda\u00a0N\u00fa\u00f1ez\u2003 7,500\u00a00.1%",
                Expected{"Mar\u00eda N\u00fa\u00f1ez", 7500, 0.1, ot::HOLDER_DIRECTOR_OFFICER}},
        RowCase{"JOHN Q. PUBLIC 50,000", Expected{"JOHN Q. PUBLIC", 50000, std::nullopt, ot::HOLDER_DIRECTOR_OFFICER}},
        // Eight digits keep an end phrase from closing the table: the line is a row.
        RowCase{"Proposal 2 holders 1,234,567",
                Expected{"Proposal 2 holders", 1234567, std::nullopt, ot::HOLDER_DIRECTOR_OFFICER}},
        // A footnote mark glued to the last group of the count is no digit.
        RowCase{"Jane Doe 1,234,5672 5.1%", Expected{"Jane Doe", 1234567, 5.1, ot::HOLDER_DIRECTOR_OFFICER}},
        RowCase{"Example Fund LP 40,644,72312 6.2%", Expected{"Example Fund LP", 40644723, 6.2, ot::HOLDER_5PCT}},
        RowCase{"Class B Common 684,670 *", std::nullopt},  // a class line, not a holder
        RowCase{"Springfield, PA 19355", std::nullopt},  // an address, not a holder
        RowCase{"Based solely on a Schedule 13G filed with the SEC 1,000,000", std::nullopt},
        RowCase{"Holder " + std::string(70, 'x') + " 5,000", std::nullopt},  // longer than 70 bytes
        RowCase{"JOHN SMITH 50,000 1.2%", std::nullopt},                   // capitals need three words
        RowCase{"Jane Doe 999 *", std::nullopt},                           // below 1000
        RowCase{"Jane Doe 1,000.5", std::nullopt},                         // a period in the count
        RowCase{"Al 5,000", std::nullopt},                                 // name shorter than 3 bytes
        RowCase{"12,345 5.2%", std::nullopt},                              // no name at all
        RowCase{"Jane Doe 5,000x", std::nullopt}));                        // no clean number

TEST(OwnershipTable, TableBoundsPagesAndOffsets) {
    struct Case {
        std::string name;
        std::string doc;
        std::vector<std::tuple<std::string, std::uint64_t, std::uint64_t>> rows;  // name, page, line offset
    };
    const std::string footnote_130 =
        "(2) The shares reported here are held in trust; see Item 5 of the Schedule 13D/A for the voting "
        "arrangement among the trustees.";
    ASSERT_GT(footnote_130.size(), 119u);
    std::string long_tail;
    for (int i = 0; i < 498; ++i) long_tail += "filler\n";
    const std::vector<Case> cases = {
        {"end phrase closes the table",
         std::string(HEADING) + "Jane Doe 5,000\n\nItem 13. Certain Relationships\nJohn Roe 6,000\n",
         {{"Jane Doe", 1, 1}}},
        {"long footnote with an end phrase does not",
         std::string(HEADING) + "Jane Doe 5,000\n" + footnote_130 + "\nJohn Roe 6,000\n",
         {{"Jane Doe", 1, 1}, {"John Roe", 1, 3}}},
        {"page markers above and inside the table",
         "<p>Cover</p><hr><p>Contents</p><hr/>\n<p>Security Ownership of Management</p>"
         "<p>Jane Doe 5,000</p><HR><p>John Roe 6,000</p>",
         {{"Jane Doe", 3, 1}, {"John Roe", 4, 4}}},
        {"each rule above the heading is a page",
         "<hr><hr><p>x</p><p>Principal Stockholders</p><p>Jane Doe 5,000</p>", {{"Jane Doe", 3, 1}}},
        {"repeated row after a page break kept once",
         "<p>Security Ownership of Management</p><p>Jane Doe 5,000 1%</p><hr><p>Jane Doe 5,000 1%</p>"
         "<p>Jane Doe 6,000</p>",
         {{"Jane Doe", 1, 1}, {"Jane Doe", 2, 5}}},
        // The contents entry (a page number after it, or on the next line) is
        // passed over; the body's heading opens the table.
        {"table of contents entries are passed over",
         "Security Ownership of Certain Beneficial Owners 18\nExecutive Compensation 25\n"
         "Stock Ownership of Directors\nS-9\nSecurity Ownership of Certain Beneficial Owners\nJane Doe 5,000\n",
         {{"Jane Doe", 1, 1}}},
        // A heading named in a sentence is no table heading.
        {"heading in prose is no table",
         "The following discussion of the beneficial ownership of our common stock is based on filings with the "
         "SEC and on information the holders gave us as of March 1.\nJane Doe 5,000\n",
         {}},
        {"usual wordings",
         "<p>Beneficial Stock Ownership of Directors and Officers</p><p>Jane Doe 5,000</p>"
         "<p>Item 13. Other</p><p>Stock Ownership of Management</p><p>John Roe 6,000</p>",
         {{"Jane Doe", 1, 1}}},
        {"item number before the heading", "ITEM 12: SECURITY OWNERSHIP OF CERTAIN BENEFICIAL OWNERS\nJane Doe 5,000\n",
         {{"Jane Doe", 1, 1}}},
        // Cells holding paragraphs stay on their row's line; a year is no count.
        {"cells with paragraphs and years",
         "<p>Principal Shareholders</p><table><tr><td><p>Name</p></td><td><p>Shares owned as of</p><p>March 1, 2024</p></td></tr>"
         "<tr><td><p>Jane</p><p>Doe</p></td><td><p>5,000</p></td><td><p>1.2%</p></td></tr></table>",
         {{"Jane Doe", 1, 2}}},
        // The holder rows end with their table: the pay table below it is no
        // list of holders, with a title between or right after it.
        {"compensation table after the holder table",
         "<p>Security Ownership of Management</p><table>" + SALLY_ROW + "</table>"
         "<p>Summary Compensation Table</p><table>" + PAY_TABLE + "</table>",
         {{"Sally Hart", 1, 1}}},
        {"compensation table right below", "<p>Security Ownership of Management</p><table>" + SALLY_ROW +
                                               "</table><table>" + PAY_TABLE + "</table>",
         {{"Sally Hart", 1, 1}}},
        // A table broken over a page goes on in the next table; layout boxes
        // above the first holder row bound nothing.
        {"holder table over a page break",
         "<p>Security Ownership of Management</p><table><tr><td>&#8226;</td><td>each director;</td></tr></table>"
         "<p>The table below lists the holders.</p><table>" + SALLY_ROW + "</table><hr><p>23</p>"
         "<p>Northwind Traders 2025 Proxy Statement</p><table><tr><td>Name</td><td>Shares</td></tr>"
         "<tr><td>Tom Vale</td><td>8,000</td></tr></table><p>Summary Compensation Table</p><table>" + PAY_TABLE +
             "</table>",
         {{"Sally Hart", 1, 3}, {"Tom Vale", 2, 9}}},
        {"no heading", "Jane Doe 5,000\nJohn Roe 6,000\n", {}},
        {"heading is the last line", "Beneficial Ownership of Common Stock", {}},
        // The visible text holds no empty lines: blank ones are not counted.
        {"carriage returns end lines, blank lines are none",
         std::string("Beneficial Ownership of Common Stock\r\n\r\n  \r\nJane Doe 5,000\r\n"), {{"Jane Doe", 1, 1}}},
        {"row on line 500 read, line 501 not",
         std::string(HEADING) + "Ann Bee 5,000\n" + long_tail + "Cal Dee 6,000\nEve Fox 7,000\n",
         {{"Ann Bee", 1, 1}, {"Cal Dee", 1, 500}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto rows = ot::parse_ownership_table(c.doc);
        ASSERT_EQ(rows.size(), c.rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].holder_name, std::get<0>(c.rows[i]));
            EXPECT_EQ(rows[i].page, std::get<1>(c.rows[i]));
            EXPECT_EQ(rows[i].line_offset, std::get<2>(c.rows[i]));
        }
    }
}

// Without a holder table under a header, the lines of the visible text are
// read: a row's cells, and the paragraphs and breaks inside them, stay on the
// row's line; references are decoded once; a rule is a page.
TEST(OwnershipTable, LinesFromTheTextLayer) {
    struct Case {
        std::string name;
        std::string doc;
        std::vector<std::tuple<std::string, std::uint64_t, std::uint64_t>> rows;  // name, shares, page
    };
    const std::string heading = "<p>Principal Shareholders</p>";
    const std::vector<Case> cases = {
        {"paragraphs and breaks inside cells",
         heading + "<table><tr><td><p>Jane</p><p>Doe</p></td><td>5,000</td></tr>"
                   "<tr><td>John<br/>Roe</td><td><p>6,000</p></td></tr></table>",
         {{"Jane Doe", 5000, 1}, {"John Roe", 6000, 1}}},
        {"references decoded once", heading + "<p>Smith&nbsp;&amp;&nbsp;Co.&#160;Trust 7,000</p><p>&amp;nbsp; 8,000</p>",
         {{"Smith & Co. Trust", 7000, 1}, {"&nbsp;", 8000, 1}}},
        {"rules are pages", heading + "<p>Jane Doe 5,000</p><hr size=1><p>John Roe 6,000</p>",
         {{"Jane Doe", 5000, 1}, {"John Roe", 6000, 2}}},
        {"a nested table's rows are lines",
         heading + "<table><tr><td><table><tr><td>Jane Doe</td><td>5,000</td></tr><tr><td>John Roe</td>"
                   "<td>6,000</td></tr></table></td></tr></table>",
         {{"Jane Doe", 5000, 1}, {"John Roe", 6000, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto rows = ot::parse_ownership_table(c.doc);
        ASSERT_EQ(rows.size(), c.rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].holder_name, std::get<0>(c.rows[i]));
            EXPECT_EQ(rows[i].shares, std::get<1>(c.rows[i]));
            EXPECT_EQ(rows[i].page, std::get<2>(c.rows[i]));
        }
    }
}

TEST(OwnershipTable, HolderKindAndBoilerplate) {
    struct Kind {
        std::string name;
        ot::HolderKind kind;
    };
    const std::vector<Kind> kinds = {
        {"Officers as a Group (5 persons)", ot::HOLDER_GROUP_TOTAL},
        {"All current executive officers and directors as a group (8 persons)", ot::HOLDER_GROUP_TOTAL},
        {"Directors and nominees as a group", ot::HOLDER_GROUP_TOTAL},
        {"Named Executives Trust", ot::HOLDER_GROUP_TOTAL},  // group phrases come first
        {"Acme Incorporated", ot::HOLDER_5PCT},
        {"BlackRock, Inc.", ot::HOLDER_5PCT},
        {"Bank of America Corporation", ot::HOLDER_5PCT},
        {"The Vanguard Group", ot::HOLDER_5PCT},
        {"Smith Family LP", ot::HOLDER_5PCT},
        // Entity words count as whole words only: these are people.
        {"Vince Incardona", ot::HOLDER_DIRECTOR_OFFICER},
        {"Joseph Fundora", ot::HOLDER_DIRECTOR_OFFICER},
        {"Jane Trustee", ot::HOLDER_DIRECTOR_OFFICER},
        {"Maria Capitanio", ot::HOLDER_DIRECTOR_OFFICER},
        {"Grace Assetto", ot::HOLDER_DIRECTOR_OFFICER},
        {"JaneLP Doe", ot::HOLDER_DIRECTOR_OFFICER},          // "LP" without its blank is no entity word
        {"acme capital", ot::HOLDER_DIRECTOR_OFFICER},        // entity words are case-sensitive
    };
    for (const Kind& k : kinds) EXPECT_EQ(ot::classify_holder(k.name), k.kind) << k.name;

    struct Boiler {
        std::string name;
        bool boilerplate;
    };
    const std::vector<Boiler> boilers = {
        {"Springfield, PA", true},
        {"Springfield,   NY ", true},
        {"Springfield, Pa", false},
        {"Doe, John", false},
        {"Doe, JR.", false},
        {"Shares of Common Stock", true},
        {"As of December 31", true},
        {std::string(70, 'a'), false},
        {std::string(71, 'a'), true},
    };
    for (const Boiler& b : boilers) EXPECT_EQ(ot::is_boilerplate_row(b.name), b.boilerplate) << b.name;
}

TEST(OwnershipTable, ProxyExcerpt) {
    const auto rows = ot::parse_ownership_table(test_fixtures::PROXY_EXCERPT);
    // The table is read by its columns: names without their footnote marks;
    // line offsets count the visible lines below the heading.
    const std::vector<ot::BeneficialOwnerRow> expected = {
        {"Example Capital Group, Inc.", 12345678, 9.8, ot::HOLDER_5PCT, 3, 3},
        {"Harbor Light Asset Management LLC", 8765432, 6.9, ot::HOLDER_5PCT, 3, 4},
        {"Jane Doe", 1234567, 1.0, ot::HOLDER_DIRECTOR_OFFICER, 3, 5},
        {"John Roe", 45000, std::nullopt, ot::HOLDER_DIRECTOR_OFFICER, 3, 6},
        {"Mar\u00eda N\u00fa\u00f1ez", 8200, std::nullopt, ot::HOLDER_DIRECTOR_OFFICER, 3, 7},
        {"All directors and executive officers as a group (9 persons)", 1402767, 1.1, ot::HOLDER_GROUP_TOTAL, 3, 8},
    };
    EXPECT_EQ(rows, expected);
}

// A holder row as a table case expects it.
struct Holder {
    std::string name;
    std::uint64_t shares;
    std::optional<double> percent;
    ot::HolderKind kind;
    std::string title = "Common Stock";  // the class the count is of
};

struct HolderCase {
    std::string name;
    std::string doc;
    std::vector<Holder> holders;
};

void expect_holders(const std::vector<HolderCase>& cases) {
    for (const HolderCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto rows = ot::parse_ownership_table(c.doc);
        EXPECT_EQ(rows.size(), c.holders.size());
        for (std::size_t i = 0; i < rows.size() && i < c.holders.size(); ++i) {
            EXPECT_EQ(rows[i].holder_name, c.holders[i].name);
            EXPECT_EQ(rows[i].shares, c.holders[i].shares);
            EXPECT_EQ(rows[i].percent_of_class, c.holders[i].percent);
            EXPECT_EQ(rows[i].holder_kind, c.holders[i].kind);
            EXPECT_EQ(rows[i].security_title, c.holders[i].title);
        }
    }
}

// Holder tables read by their columns: each case a few rows of a layout.
TEST(OwnershipTable, HolderTablesByColumns) {
    using Case = HolderCase;
    const std::string heading = "<p>Security Ownership of Certain Beneficial Owners and Management</p>\n";
    const auto D = ot::HOLDER_DIRECTOR_OFFICER;
    const auto G = ot::HOLDER_GROUP_TOTAL;
    const auto F = ot::HOLDER_5PCT;
    const std::vector<Case> cases = {
        // Every cell on a source line of its own; the footnote mark in its own
        // cell; shares from the total column, not the owned one; "*" is no percent.
        {"cells on separate lines, total column, marks apart",
         heading + "<p>As of February 1, 2025, the persons below held the shares shown.</p>\n<table>\n<tr>\n"
                   "<td>Name of Beneficial Owner</td>\n<td>Shares Owned</td>\n<td></td>\n"
                   "<td>Shares Issuable Within 60 Days</td>\n<td>Total Shares Beneficially Owned</td>\n"
                   "<td>Percent</td>\n</tr>\n<tr>\n<td>NEOs:</td>\n</tr>\n<tr>\n<td>\nJen Example\n</td>\n"
                   "<td>\n870,604,104\n</td>\n<td>(1)</td>\n<td>&#8212;</td>\n<td>870,604,104</td>\n"
                   "<td>3.58%</td>\n</tr>\n<tr><td>Ann Roe</td><td>13,888</td><td></td><td>900</td>"
                   "<td>14,788</td><td>*</td></tr>\n<tr><td>Directors and executive officers as a group "
                   "(14 persons)</td><td>957,307,217</td><td>(13)</td><td>6,300</td><td>957,313,517</td>"
                   "<td>3.94%</td></tr>\n</table>",
         {{"Jen Example", 870604104, 3.58, D},
          {"Ann Roe", 14788, std::nullopt, D},
          {"Directors and executive officers as a group (14 persons)", 957313517, 3.94, G}}},
        // 5 % holders with addresses, then directors; "%" in a cell of its
        // own; a mark glued to the count; "less than 1%"; a units column
        // that is no share count.
        {"two tables, percent apart, glued marks",
         heading + "<table><tr><td>Name of Beneficial Owner</td><td>Address of Beneficial Owner</td>"
                   "<td colspan=2>Common<br>Stock</td><td colspan=3>Percent of<br>Outstanding Stock</td></tr>"
                   "<tr><td>Example Street Corporation and its affiliates1</td><td>1 Main Street<br>Boston, MA"
                   "</td><td></td><td>329,385,3962</td><td></td><td>8.38</td><td>%</td></tr>"
                   "<tr><td>Edsel Q. Example II*</td><td>2000 Brush, Detroit, MI</td><td></td><td>4,692,664"
                   "</td><td></td><td>6.62</td><td>%</td></tr></table>"
                   "<p>The following table shows the holdings of directors.</p>"
                   "<table><tr><td>Name of Beneficial Owner</td><td>Common Stock 1,2</td><td>Stock Units 3</td>"
                   "<td>Percent</td></tr><tr><td>DIRECTOR NOMINEES</td></tr>"
                   "<tr><td>James Q. Example, Jr.*</td><td>5,680,305</td><td>196,219</td><td>less than 1%</td>"
                   "</tr><tr><td>All Directors and Executive Officers<br>as a group</td><td colspan=3>26 "
                   "persons owned 0.48% of the stock</td></tr></table>",
         {{"Example Street Corporation and its affiliates", 329385396, 8.38, F},
          {"Edsel Q. Example II", 4692664, 6.62, F},
          {"James Q. Example, Jr.", 5680305, std::nullopt, D}}},
        // A label row sets the kind of the holders below it.
        {"label rows",
         heading + "<table><tr><td>Name of Beneficial Owner</td><td>Number of Shares</td><td>Percent of Class"
                   "</td></tr><tr><td>5% Stockholders:</td></tr><tr><td>Jane Holder</td><td>9,000,000</td>"
                   "<td>7.1%</td></tr><tr><td>Directors and Officers:</td></tr><tr><td>John Roe</td>"
                   "<td>5,000</td><td>*</td></tr></table>",
         {{"Jane Holder", 9000000, 7.1, F}, {"John Roe", 5000, std::nullopt, D}}},
        // The table goes on over a page break in a table without a header;
        // a "name and address" header names holders too.
        {"continued over a page break",
         heading + "<table><tr><td>Name and Address</td><td>Shares</td><td>Percent</td></tr>"
                   "<tr><td>Jane Holder</td><td>9,000,000</td><td>7.1%</td></tr></table><hr><p>23</p>"
                   "<p>2025 Proxy Statement</p><table><tr><td>John Roe</td><td>5,000</td><td>*</td></tr></table>"
                   "<p>Equity Compensation Plan Information</p><p>" + std::string(500, 'x') + "</p><table>"
                   "<tr><td>Plan A</td><td>25,000</td></tr></table>",
         {{"Jane Holder", 9000000, 7.1, D}, {"John Roe", 5000, std::nullopt, D}}},
        // Classic layout: a name header spanning two rows, "Number" and
        // "Percent" under "Shares Beneficially Owned", the address under the
        // name in its cell.
        {"rowspan header, address under the name",
         heading + "<table><tr><td rowspan=2>Name and Address of Beneficial Owner(1)</td>"
                   "<td colspan=2>Shares Beneficially Owned</td></tr><tr><td>Number</td><td>Percent</td></tr>"
                   "<tr><td>Example Group, Inc.(2)<br>100 Example Blvd.<br>Malvern, PA 19355</td>"
                   "<td>12,345,678</td><td>9.8%</td></tr><tr><td>Jane Doe(3)</td><td>123,456</td><td>*</td></tr>"
                   "</table>",
         {{"Example Group, Inc.", 12345678, 9.8, F}, {"Jane Doe", 123456, std::nullopt, D}}},
        // A heading whose first word opens the table's header row right below
        // ("Beneficial Owner"); label rows in bold with empty cells; "<1%"
        // is no percent; a holder printed with dashes holds no shares.
        {"heading word repeated by the header row",
         "<p>BENEFICIAL OWNERSHIP OF SECURITIES</p><table><tr><td>Beneficial Owner</td><td>Number of Shares"
         "<br>Beneficially Owned</td><td>Percent of<br>Shares Outstanding</td></tr><tr><td><b>Greater than 5% "
         "Stockholders</b></td><td></td><td></td></tr><tr><td>Entities affiliated with Example Ventures<sup>(1)"
         "</sup></td><td>9,876,543</td><td>15.2%</td></tr><tr><td><b>Named Executive Officers and Directors</b>"
         "</td><td></td><td></td></tr><tr><td>Alice Example<sup>(2)</sup></td><td>543,210</td><td>&lt;1%</td></tr>"
         "<tr><td>Bob Example</td><td>&#8212;</td><td>&#8212;</td></tr><tr><td>All current executive officers "
         "and directors as a group (8 persons)<sup>(3)</sup></td><td>1,111,111</td><td>1.7%</td></tr></table>",
         {{"Entities affiliated with Example Ventures", 9876543, 15.2, F},
          {"Alice Example", 543210, std::nullopt, D},
          {"Bob Example", 0, std::nullopt, D},
          {"All current executive officers and directors as a group (8 persons)", 1111111, 1.7, G}}},
        // Two share classes side by side: the first class's shares and percent.
        {"two share classes side by side",
         heading + "<table><tr><td rowspan=2>Name of Beneficial Owner</td><td colspan=2>Class A Common Stock</td>"
                   "<td colspan=2>Class B Common Stock</td><td rowspan=2>% of Total Voting Power</td></tr>"
                   "<tr><td>Shares</td><td>%</td><td>Shares</td><td>%</td></tr><tr><td>Named Executive Officers "
                   "and Directors:</td></tr><tr><td>Jane Example<sup>(1)</sup></td><td>1,250,000</td><td>*</td>"
                   "<td>45,000,000</td><td>88.2%</td><td>72.5%</td></tr><tr><td>Other 5% Stockholders:</td></tr>"
                   "<tr><td>Example Partners<sup>(2)</sup></td><td>12,000,000</td><td>9.5%</td><td>&#8212;</td>"
                   "<td>&#8212;</td><td>2.1%</td></tr></table>",
         {{"Jane Example", 1250000, std::nullopt, D, "Class A Common Stock"},
          {"Example Partners", 12000000, 9.5, F, "Class A Common Stock"}}},
        // The address after the name on its own line, after a comma: a street
        // number or "c/o" begins it, and its words make no entity.
        {"address after a comma on the name's line",
         heading + "<table><tr><td>Name and Address of Beneficial Owner</td><td>Amount and Nature of Beneficial "
                   "Ownership</td><td>Percentage of Class (%)</td></tr><tr><td>Example Fund Advisors LLC, 400 "
                   "Example Street, San Francisco, CA 94105<sup>(1)</sup></td><td>4,321,000</td><td>8.1</td></tr>"
                   "<tr><td>Jane Doe, c/o Example Corp., 1 Main Street, Suite 1200, Boston, Massachusetts 02110"
                   "</td><td>1,234,567(2)(3)</td><td>2.3</td></tr><tr><td>Example Holdings, L.P., P.O. Box 100, "
                   "Wilmington, DE 19899</td><td>2,000,000</td><td>3.7</td></tr></table>",
         {{"Example Fund Advisors LLC", 4321000, 8.1, F},
          {"Jane Doe", 1234567, 2.3, D},
          {"Example Holdings, L.P.", 2000000, 3.7, F}}},
        // A table below without a holder header (options, pay) is no holder table.
        {"tables without a holder header",
         heading + "<table><tr><td>Name of Beneficial Owner</td><td>Shares</td></tr><tr><td>Jane Doe</td>"
                   "<td>7,000</td></tr></table><table><tr><td>Person</td><td>Number of Shares</td></tr>"
                   "<tr><td>John Roe</td><td>5,000</td></tr></table>",
         {{"Jane Doe", 7000, std::nullopt, D}}},
        // One line per share class, the second without a name: the holder's
        // row from the first; the class line is no holder. A director with
        // fewer than 1,000 shares printed in the share column is a holder.
        {"a line per share class, a small holding",
         heading + "<table><tr><td>Name of Beneficial Owner</td><td>Title of Class</td><td>Amount and Nature of "
                   "Beneficial Ownership</td><td>Percent of Class</td></tr><tr><td>Jane Doe</td><td>Class A Common"
                   "</td><td>12,345</td><td>1.2%</td></tr><tr><td></td><td>Class B Common</td><td>5,000</td>"
                   "<td>3.4%</td></tr><tr><td>John Roe<sup>(2)</sup></td><td>Class A Common</td><td>693</td>"
                   "<td>*</td></tr><tr><td></td><td>Class B Common</td><td>&#8212;</td><td>&#8212;</td></tr></table>",
         {{"Jane Doe", 12345, 1.2, D, "Class A Common"}, {"John Roe", 693, std::nullopt, D, "Class A Common"}}},
        // The name on a line of its own, a line per class below it.
        {"name above its class lines",
         heading + "<table><tr><td>Name of Beneficial Owner</td><td>Shares Beneficially Owned</td><td>Percent"
                   "</td></tr><tr><td>Example Capital Partners, L.P.</td><td></td><td></td></tr><tr><td>Class A"
                   "</td><td>2,500,000</td><td>9.8%</td></tr><tr><td>Class B</td><td>400,000</td><td>12.5%</td>"
                   "</tr><tr><td>Ann Example</td><td>48,000</td><td>*</td></tr></table>",
         {{"Example Capital Partners, L.P.", 2500000, 9.8, F, "Class A"}, {"Ann Example", 48000, std::nullopt, D}}},
        // One line per share class under "Title of Security" / "Number of
        // Shares" and a header spanning them: the names span the class lines
        // by rowspan, spacer columns stand between. A holder gives one row,
        // from the first class line that counts shares; one printing 0 for
        // every class holds none; the class lines are no names of their own.
        {"a line per class under a spanning header, names by rowspan",
         heading + "<table><tr><td></td><td></td><td colspan=5>Beneficial Ownership of Equity Securities</td></tr>"
                   "<tr><td>Name</td><td></td><td>Title of Security</td><td></td><td>Number of Shares</td><td></td>"
                   "<td>Percent of Class</td></tr>"
                   "<tr><td rowspan=2>Ann Example</td><td></td><td>Class A Common</td><td></td><td>0</td><td></td>"
                   "<td>0</td></tr><tr><td></td><td>Class B Common</td><td></td><td>2,147,309(1)(2)</td><td></td>"
                   "<td>*</td></tr>"
                   "<tr><td rowspan=2>Bo Example</td><td></td><td>Class A Common</td><td></td><td>0</td><td></td>"
                   "<td>0</td></tr><tr><td></td><td>Class B Common</td><td></td><td>0</td><td></td><td>0</td></tr>"
                   "<tr><td rowspan=2>Cy Example(6)</td><td></td><td>Class A Common</td><td></td><td>54,032(5)</td>"
                   "<td></td><td>*</td></tr><tr><td></td><td>Class B Common</td><td></td><td>684,670(4)(5)</td>"
                   "<td></td><td>*</td></tr>"
                   "<tr><td rowspan=2>Current directors and executive officers as a group (3 persons)</td><td></td>"
                   "<td>Class A Common</td><td></td><td>54,032</td><td></td><td>*</td></tr><tr><td></td>"
                   "<td>Class B Common</td><td></td><td>2,831,979</td><td></td><td>*</td></tr></table>",
         {{"Ann Example", 2147309, std::nullopt, D, "Class B Common"},
          {"Bo Example", 0, 0.0, D, "Class A Common"},
          {"Cy Example", 54032, std::nullopt, D, "Class A Common"},
          {"Current directors and executive officers as a group (3 persons)", 54032, std::nullopt, G, "Class A Common"}}},
        // The same family in other words and markup: "Title of Class" /
        // "Amount and Nature", header cells as <th>, three classes per holder,
        // a 5 % holder known by the address below its name.
        {"a line per class under \"Title of Class\", three classes, an address",
         heading + "<table><tr><th>Name and Address of Beneficial Owner</th><th>Title of Class</th><th>Amount "
                   "and Nature of Beneficial Ownership</th><th>Percent of Class</th></tr>"
                   "<tr><td rowspan=3><b>Example Family Partners</b><br>846 Example Avenue<br>Norwood, MA 02062</td>"
                   "<td>Common Stock</td><td>&#8212;</td><td>&#8212;</td></tr><tr><td>Series A Preferred</td>"
                   "<td>1,250,000<sup>(2)</sup></td><td>12.5%</td></tr><tr><td>Series B Preferred</td>"
                   "<td>400,000</td><td>8.0%</td></tr>"
                   "<tr><td rowspan=2><b>Dee Example</b></td><td>Common Stock</td><td>7,500</td><td>*</td></tr>"
                   "<tr><td>Series A Preferred</td><td>&#8212;</td><td>&#8212;</td></tr></table>",
         {{"Example Family Partners", 1250000, 12.5, F, "Series A Preferred"}, {"Dee Example", 7500, std::nullopt, D}}},
        // The same under a header that names no owner: "Name" beside a
        // class column is a holder table, its class lines no names.
        {"a line per class under a plain \"Name\" header",
         heading + "<p>The table below sets forth the beneficial ownership of our Class A and Class B Common "
                   "Stock.</p><table><tr><td>Name</td><td>Title of Security</td><td>Number of Shares</td><td>"
                   "Percent of Class</td></tr><tr><td rowspan=2>Fay Example</td><td>Class A Common</td><td>0</td>"
                   "<td>0</td></tr><tr><td>Class B Common</td><td>2,147,309(1)(2)</td><td>*</td></tr><tr><td "
                   "rowspan=2>Gil Example</td><td>Class A Common</td><td>54,032</td><td>*</td></tr><tr><td>Class "
                   "B Common</td><td>684,670</td><td>*</td></tr></table>",
         {{"Fay Example", 2147309, std::nullopt, D, "Class B Common"}, {"Gil Example", 54032, std::nullopt, D, "Class A Common"}}},
        // A holder the table prints is a holder, with 0 or a dash for shares.
        {"holders printed with 0 shares",
         heading + "<table><tr><td></td><td colspan=2>Common Stock</td><td colspan=2>Class B Common Stock</td>"
                   "<td>Percent (%) of Votes</td></tr><tr><td>Beneficial Owner</td><td>Shares</td><td>%</td>"
                   "<td>Shares</td><td>%</td><td></td></tr><tr><td>Gus Example</td><td>92,174(7)</td><td>*</td>"
                   "<td>&#8212;</td><td>&#8212;</td><td>*</td></tr><tr><td>Hal Example</td><td>0</td><td>*</td>"
                   "<td>&#8212;</td><td>&#8212;</td><td>*</td></tr></table>",
         {{"Gus Example", 92174, std::nullopt, D}, {"Hal Example", 0, std::nullopt, D}}},
        {"holders printed with dashes, a mark after the dash",
         heading + "<table><tr><td><p>Name of Beneficial Owner</p></td><td><p>Number of Shares Beneficially "
                   "Owned</p></td><td><p>Percent of Class</p></td></tr><tr><td><p>Ivy Example</p></td><td><p>"
                   "&#8212;(3)</p></td><td><p>&#8212;</p></td></tr><tr><td><p>Jon Example</p></td><td><p>&#8211;"
                   "</p></td><td><p>&#8211;</p></td></tr><tr><td><p>Kay Example</p></td><td><p>12,000</p></td>"
                   "<td><p>*</p></td></tr></table>",
         {{"Ivy Example", 0, std::nullopt, D}, {"Jon Example", 0, std::nullopt, D}, {"Kay Example", 12000, std::nullopt, D}}},
        // The group's line in a table of its own after a page's table, its
        // share column a sentence, its count and percent in cells after it.
        {"the group's line as a sentence, its count in a cell of its own",
         heading + "<table><tr><td>Name of Beneficial Owner</td><td>Common Stock</td><td colspan=2>Stock Units</td>"
                   "</tr><tr><td>NAMED EXECUTIVES</td><td></td><td colspan=2></td></tr><tr><td>Lee Example</td>"
                   "<td>518,058</td><td colspan=2></td></tr></table><table><tr><td>All Directors and Executive "
                   "Officers as a group</td><td>27 persons beneficially owned 0.63% of the common stock as of "
                   "February 1, 2026</td><td>24,614,803</td><td>0.63%</td></tr></table>",
         {{"Lee Example", 518058, std::nullopt, D},
          {"All Directors and Executive Officers as a group", 24614803, 0.63, G}}},
        {"the group's line with its count under another column",
         heading + "<table><tr><td>Name and Address of Beneficial Owner</td><td>Position</td><td>Number of "
                   "Shares</td><td>Percent</td></tr><tr><td>Max Example</td><td>Director</td><td>15,000</td>"
                   "<td>*</td></tr><tr><td>All executive officers and directors as a group</td><td>11 persons"
                   "</td><td></td><td>1,500,000</td><td>2.1%</td></tr></table>",
         {{"Max Example", 15000, std::nullopt, D},
          {"All executive officers and directors as a group", 1500000, 2.1, G}}},
        // Item 12 leaving the holders to the proxy but printing the equity
        // compensation plan table: its plans and its total are no holders.
        {"equity compensation plan table under the heading",
         "<p>Item 12. Security Ownership of Certain Beneficial Owners and Management and Related Stockholder "
         "Matters</p><p>The information required by this item regarding beneficial ownership is incorporated "
         "herein by reference to our Proxy Statement for the 2025 Annual Meeting of Stockholders.</p>"
         "<p>Equity Compensation Plan Information</p><table><tr><td>Plan Category</td><td>Number of securities "
         "to be issued upon exercise of outstanding options</td><td>Weighted-average exercise price of "
         "outstanding options</td><td>Number of securities remaining available for future issuance</td></tr>"
         "<tr><td>Equity compensation plans approved by security holders</td><td>1,234,567</td><td>$12.34</td>"
         "<td>2,345,678</td></tr><tr><td>Equity compensation plans not approved by security holders</td><td>"
         "&#8212;</td><td>&#8212;</td><td>&#8212;</td></tr><tr><td>Total</td><td>1,234,567</td><td>$12.34</td>"
         "<td>2,345,678</td></tr></table><p>Item 13. Certain Relationships</p>",
         {}},
        // An equity compensation plan table with a column of plan names under
        // the ownership heading: its plans are no holders, nor is its total.
        {"equity compensation plan table with a name column",
         "<p>Item 12. Security Ownership of Certain Beneficial Owners and Management and Related Stockholder "
         "Matters</p><p>Securities Authorized for Issuance under Equity Compensation Plans</p><table><tr><td>Name "
         "of Plan</td><td>Number of Securities to be Issued upon Exercise of Outstanding Options</td><td>Weighted-"
         "Average Exercise Price of Outstanding Options</td><td>Number of Securities Remaining Available for Future "
         "Issuance</td></tr><tr><td>2015 Stock Incentive Plan</td><td>1,234,567</td><td>$12.34</td><td>2,345,678"
         "</td></tr><tr><td>Employee Stock Purchase Plan</td><td>&#8212;</td><td>&#8212;</td><td>500,000</td></tr>"
         "</table><p>Item 13. Certain Relationships</p>",
         {}},
    };
    expect_holders(cases);
}

// A figure binds to its holder and its class: read from the holder's own
// lines and the class's own columns, never from a neighbouring row or another
// class's cell. A holder gives one row: the first class it holds any shares
// of, named as the table names it ("Common Stock" when it names none); a
// holder of none, its first class with 0.
TEST(OwnershipTable, HoldingsBindToHolderAndClass) {
    using Case = HolderCase;
    const std::string heading = "<p>Security Ownership of Certain Beneficial Owners and Management</p>\n";
    const auto D = ot::HOLDER_DIRECTOR_OFFICER;
    const auto G = ot::HOLDER_GROUP_TOTAL;
    const auto F = ot::HOLDER_5PCT;
    const std::string common = "Common Stock";
    const auto fig = [](std::string_view v) { return "<td colspan=\"2\"><span>" + std::string(v) + "&#160;</span></td><td/>"; };
    const auto mark = [](std::string_view m) { return "<td colspan=\"3\"><div><span>" + std::string(m) + "</span></div></td>"; };
    const auto units_row = [&](std::string_view name, std::string_view shares, std::string_view m1,
                               std::string_view units, std::string_view m2) {
        return "<tr><td colspan=\"3\"><span>" + std::string(name) + "</span></td>" + fig(shares) + mark(m1) +
               fig(units) + mark(m2) + "<td colspan=\"3\"/></tr>";
    };
    const std::vector<Case> cases = {
        // "Number of Shares or Units" over "Common Stock" and "Stock Units":
        // the heading over both lends each its words, the count is the column
        // its own heading names; marks stand in cells of their own, "—" holds
        // none, ", MD" is a degree where the table gives no addresses.
        {"a heading over the count and the units, marks apart",
         "<div><span>Securities Ownership</span></div><div><span>The table below shows the shares each director "
         "owns.</span></div><table><tr><td colspan=\"3\"/><td colspan=\"15\"><span>Number of Shares or Units</span>"
         "</td></tr><tr><td colspan=\"3\"><span>Beneficial Owners</span></td><td colspan=\"3\"><div><span>Common "
         "Stock</span></div></td>" + mark("(1)") + "<td colspan=\"3\"><span>Stock Units</span></td><td colspan=\"3\"/>"
         "<td colspan=\"3\"/></tr>" +
             units_row("Ron Example", "32,457", "(2)", "75,132", "(4)") +
             units_row("Mort Example", "&#8212;", "", "15,078", "(4)") +
             units_row("Scott Example, MD", "10,000", "", "48,544", "(4)") +
             units_row("Dee Example, Ph.D.", "161,363", "(3)", "&#8212;", "") +
             units_row("All Directors and Executive Officers as a Group (22)", "1,206,470", "(3)", "2,230,625", "(5)") +
             "</table>",
         {{"Ron Example", 32457, std::nullopt, D, common},
          {"Mort Example", 0, std::nullopt, D, common},
          {"Scott Example, MD", 10000, std::nullopt, D, common},
          {"Dee Example, Ph.D.", 161363, std::nullopt, D, common},
          {"All Directors and Executive Officers as a Group", 1206470, std::nullopt, G, common}}},
        {"a heading naming units over the shares, the units and their total",
         heading + "<table><tr><th></th><th colspan=3>Amount of Common Stock and Units Beneficially Owned</th></tr>"
                   "<tr><th>Name of Beneficial Owner</th><th>Shares Owned</th><th>Deferred Stock Units</th>"
                   "<th>Total</th></tr><tr><td>Lou Example</td><td>12,000(1)</td><td>3,500</td><td>15,500</td></tr>"
                   "<tr><td>Meg Example</td><td>None</td><td>8,000</td><td>8,000</td></tr></table>",
         {{"Lou Example", 12000, std::nullopt, D, common}, {"Meg Example", 0, std::nullopt, D, common}}},
        // The group's line is longer than a holder's name, its mark glued to
        // the closing parenthesis or raised.
        {"the group's long line, a mark glued after it",
         heading + "<table><tr><td>Name</td><td>Total beneficial ownership (#)</td><td>Additional stock units (#)"
                   "</td></tr><tr><td>Nia Example</td><td>6,266,647</td><td>653,426</td></tr><tr><td>All directors, "
                   "nominees and current executive officers as a group (21 persons)3</td><td>8,573,082</td>"
                   "<td>2,518,835</td></tr></table>",
         {{"Nia Example", 6266647, std::nullopt, D, common},
          {"All directors, nominees and current executive officers as a group (21 persons)", 8573082, std::nullopt, G,
           common}}},
        {"the group's line at length, a raised mark",
         heading + "<table><tr><td>Beneficial Owner</td><td>Shares</td><td>%</td></tr><tr><td>Oz Example</td>"
                   "<td>900,999</td><td>*</td></tr><tr><td>All current executive officers, directors and director "
                   "nominees, and former executive officers who served in 2024, as a group (18 persons)<sup>(9)</sup>"
                   "</td><td>2,964,110</td><td>2.2</td></tr></table>",
         {{"Oz Example", 900999, std::nullopt, D, common},
          {"All current executive officers, directors and director nominees, and former executive officers who "
           "served in 2024, as a group (18 persons)",
           2964110, 2.2, G, common}}},
        // Columns grouped by class: a holder printing only Class B is a
        // holder of Class B, with its own percent; one of both classes gives
        // its first; one of neither, its first with 0.
        {"a column per class, a holder of Class B only",
         heading + "<table><tr><td>Name of Beneficial Owner</td><td>Class A Shares</td><td>%</td><td>Class B Shares"
                   "</td><td>%</td><td>% of Total Voting Power</td></tr><tr><td>Pat Example</td><td>&#8212;</td>"
                   "<td>&#8212;</td><td>2,000,000</td><td>40.0%</td><td>33.3%</td></tr><tr><td>Quin Example</td>"
                   "<td>25,000</td><td>*</td><td>500,000</td><td>10.0%</td><td>8.4%</td></tr><tr><td>Rae Example</td>"
                   "<td>&#8212;</td><td>&#8212;</td><td>&#8212;</td><td>&#8212;</td><td>&#8212;</td></tr></table>",
         {{"Pat Example", 2000000, 40.0, D, "Class B Shares"},
          {"Quin Example", 25000, std::nullopt, D, "Class A Shares"},
          {"Rae Example", 0, std::nullopt, D, "Class A Shares"}}},
        {"class headings over number and percent, a Class B cell alone",
         heading + "<table><tr><td rowspan=2>Name and Address of Beneficial Owner</td><td colspan=2>Class A Common "
                   "Stock</td><td colspan=2>Class B Common Stock<sup>(1)</sup></td></tr><tr><td>Number</td><td>Percent"
                   "</td><td>Number</td><td>Percent</td></tr><tr><td>Example Founders Trust<br>100 Example Way<br>"
                   "Austin, TX 78701</td><td></td><td></td><td>9,000,000</td><td>75.0%</td></tr><tr><td>Sue Example"
                   "</td><td>4,400</td><td>*</td><td></td><td></td></tr></table>",
         {{"Example Founders Trust", 9000000, 75.0, F, "Class B Common Stock"},
          {"Sue Example", 4400, std::nullopt, D, "Class A Common Stock"}}},
        // One line per class: the class line's figures are its class's; a
        // name cell that wraps onto an address line in the row below is the
        // same holder, never one named after the address.
        {"a line per class, the name cell wrapping onto an address",
         heading + "<table><tr><td>Name and Address of Beneficial Owner</td><td>Title of Class</td><td>Amount and "
                   "Nature of Beneficial Ownership</td><td>Percent of Class</td></tr>"
                   "<tr><td>Example Capital Management LLC<sup>(1)</sup></td><td>Class A Common Stock</td>"
                   "<td>3,000,000</td><td>7.5%</td></tr><tr><td>200 Example Street, Boston, MA 02110</td><td>Class B "
                   "Common Stock</td><td>1,000,000</td><td>2.0%</td></tr>"
                   "<tr><td>Tia Example</td><td>Class A Common Stock</td><td>&#8212;</td><td>&#8212;</td></tr>"
                   "<tr><td></td><td>Class B Common Stock</td><td>7,500</td><td>*</td></tr>"
                   "<tr><td>Uma Example</td><td>Class A Common Stock</td><td>100</td><td>*</td></tr>"
                   "<tr><td></td><td>Class B Common Stock</td><td>5,000</td><td>*</td></tr></table>",
         {{"Example Capital Management LLC", 3000000, 7.5, F, "Class A Common Stock"},
          {"Tia Example", 7500, std::nullopt, D, "Class B Common Stock"},
          {"Uma Example", 100, std::nullopt, D, "Class A Common Stock"}}},
        {"the name on a line of its own, its address and class lines below",
         heading + "<table><tr><td>Name and Address</td><td>Shares Beneficially Owned</td><td>Percent</td></tr>"
                   "<tr><td>Vale Example Partners</td><td></td><td></td></tr><tr><td>c/o Example Advisers</td><td>"
                   "</td><td></td></tr><tr><td>Boston, MA</td><td></td><td></td></tr><tr><td>Class A</td><td>"
                   "&#8212;</td><td>&#8212;</td></tr><tr><td>Class B</td><td>1,250,000</td><td>5.0%</td></tr>"
                   "<tr><td>Wes Example</td><td>48,000</td><td>*</td></tr><tr><td>Portland, OR</td><td>1,000</td>"
                   "<td>*</td></tr></table>",
         {{"Vale Example Partners", 1250000, 5.0, F, "Class B"}, {"Wes Example", 48000, std::nullopt, F, common}}},
    };
    expect_holders(cases);
}

// Spacer rows (one-point rows of empty cells, set for room) between a
// holder's name line and its nameless class lines part nothing: the table
// reads as it does without them, the holder with the count of the first class
// it holds, never a 0 from a class it holds none of.
TEST(OwnershipTable, SpacerRowsPartNoHolderFromItsClassLines) {
    using Case = HolderCase;
    const std::string heading = "<p>Security Ownership of Certain Beneficial Owners and Management</p>\n";
    const auto D = ot::HOLDER_DIRECTOR_OFFICER;
    const auto G = ot::HOLDER_GROUP_TOTAL;
    // A spacer row of the width of the rows around it, its cells holding a
    // one-point blank.
    const auto spacer = [](int cells) {
        std::string row = "<tr style=\"height:1pt\">";
        for (int i = 0; i < cells; ++i) row += "<td style=\"font-size:1pt\"><div>&#8194;</div></td>";
        return row + "</tr>";
    };
    // A name column, a class column, the count and the percent, each with a
    // spacer column; the name only on each holder's first class line.
    const auto line = [](std::string_view name, std::string_view cls, std::string_view count, std::string_view pct) {
        return "<tr><td><div>" + std::string(name) + "</div></td><td/><td><div>" + std::string(cls) +
               "</div></td><td/><td><div>" + std::string(count) + "</div></td><td/><td><div>" + std::string(pct) +
               "</div></td></tr>";
    };
    const std::string class_header =
        "<table><tr><td><div>Name of Beneficial Owner</div></td><td/><td><div>Title of Security</div></td><td/>"
        "<td><div>Number of Shares Beneficially Owned</div></td><td/><td><div>Percent of Class</div></td></tr>";
    const std::vector<std::string> body = {
        line("Ida Example", "Class A Common", "0", "0"),
        line("", "Class B Common", "52,310<sup>(2)</sup>", "*"),
        line("Jon Example", "Class A Common", "1,200", "*"),
        line("", "Class B Common", "4,800", "*"),
        line("All directors and executive officers as a group (9 persons)", "Class A Common", "1,200", "*"),
        line("", "Class B Common", "61,004", "*"),
    };
    std::string without, with;
    for (std::size_t i = 0; i < body.size(); ++i) {
        without += body[i];
        with += body[i] + (i % 2 == 0 ? spacer(7) + spacer(7) : spacer(7));
    }
    const std::vector<Holder> by_class = {
        {"Ida Example", 52310, std::nullopt, D, "Class B Common"},
        {"Jon Example", 1200, std::nullopt, D, "Class A Common"},
        {"All directors and executive officers as a group (9 persons)", 1200, std::nullopt, G, "Class A Common"}};
    // Another filer: no class column, the class named where a name would
    // stand, the name on a line of its own without figures, a spacer row
    // set after every line.
    const auto plain = [](std::string_view name, std::string_view count, std::string_view pct) {
        return "<tr><td>" + std::string(name) + "</td><td>" + std::string(count) + "</td><td>" + std::string(pct) +
               "</td></tr>";
    };
    const std::string plain_header =
        "<table><tr><td>Name</td><td>Shares Beneficially Owned</td><td>Percent</td></tr>";
    const std::vector<std::string> plain_body = {plain("Kay Example", "", ""), plain("Class A", "&#8212;", "&#8212;"),
                                                 plain("Class B", "310,000", "6.2%"), plain("Lee Example", "9,500", "*")};
    std::string plain_without, plain_with;
    for (const std::string& r : plain_body) {
        plain_without += r;
        plain_with += r + "<tr><td></td><td></td><td></td></tr>";
    }
    const std::vector<Holder> by_lines = {{"Kay Example", 310000, 6.2, D, "Class B"},
                                          {"Lee Example", 9500, std::nullopt, D, "Common Stock"}};
    const std::vector<Case> cases = {
        {"class lines, no spacers", heading + class_header + without + "</table>", by_class},
        {"class lines, spacer rows between", heading + class_header + with + "</table>", by_class},
        {"the name on its own line, no spacers", heading + plain_header + plain_without + "</table>", by_lines},
        {"the name on its own line, a spacer after each", heading + plain_header + plain_with + "</table>", by_lines},
    };
    expect_holders(cases);
}

// The annual reports here leave Item 12 to the proxy statement, and the proxy
// document is a filing index page: no holder rows anywhere, and nothing invented.
TEST(OwnershipTableRealData, NoRowsInvented) {
    const std::filesystem::path root = realdata_dir() / "sec";
    if (!std::filesystem::is_directory(root)) GTEST_SKIP() << test_support::REALDATA_ABSENT;
    std::size_t documents = 0;
    for (const auto& dir : {"10k", "def14a", "8k", "sc13", "offering", "ex21"}) {
        if (!std::filesystem::is_directory(root / dir)) continue;
        for (const auto& entry : std::filesystem::directory_iterator(root / dir)) {
            SCOPED_TRACE(entry.path().string());
            const auto rows = ot::parse_ownership_table(read_file(entry.path()));
            ++documents;
            for (const auto& r : rows) {
                EXPECT_GE(r.holder_name.size(), 3u);
                EXPECT_GE(r.shares.value_or(0), 1000u);
            }
            if (std::string_view(dir) == "10k" || std::string_view(dir) == "def14a") {
                EXPECT_TRUE(rows.empty());
            }
        }
    }
    EXPECT_GT(documents, 0u);
}

// The labelled proxies read as a reader of their tables would: every holder
// named by a name (no class line glued onto it, no figures), a count on every
// row, a percent within a class, the 5 % holders not taken for insiders.
TEST(OwnershipTableRealData, LabelledProxiesReadAsPrinted) {
    const std::filesystem::path root = realdata_dir() / "sec" / "labeled" / "def14a";
    if (!std::filesystem::is_directory(root)) GTEST_SKIP() << test_support::REALDATA_ABSENT;
    std::size_t holders = 0;
    for (const auto& dir : std::filesystem::directory_iterator(root)) {
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            const std::string ext = entry.path().extension().string();
            if (ext != ".htm" && ext != ".html") continue;
            SCOPED_TRACE(entry.path().string());
            for (const auto& r : ot::parse_ownership_table(read_file(entry.path()))) {
                ++holders;
                EXPECT_TRUE(r.shares.has_value()) << r.holder_name;
                EXPECT_LE(r.percent_of_class.value_or(0), 100.0) << r.holder_name;
                const std::string lower = text::ascii_lower(r.holder_name);
                EXPECT_FALSE(lower.contains("class a") || lower.contains("class b") || lower.contains("common"))
                    << r.holder_name;
                // Digits only in a group's "(12 persons)" or a year its line
                // names ("who served in 2019"), never a figure or a glued mark.
                int depth = 0;
                bool loose_digit = false;
                const std::string& n = r.holder_name;
                for (std::size_t i = 0; i < n.size(); ++i) {
                    depth += n[i] == '(' ? 1 : n[i] == ')' ? -1 : 0;
                    if (depth != 0 || n[i] < '0' || n[i] > '9') continue;
                    const bool year = r.holder_kind == ot::HOLDER_GROUP_TOTAL && i > 0 && n[i - 1] == ' ' &&
                                      i + 4 <= n.size() && ot::is_year(n.substr(i, 4)) &&
                                      (i + 4 == n.size() || !text::is_ascii_digit(n[i + 4]));
                    if (year) {
                        i += 3;
                        continue;
                    }
                    loose_digit = true;
                }
                EXPECT_FALSE(loose_digit) << r.holder_name;
            }
        }
    }
    EXPECT_GT(holders, 100u);
}

}  // namespace
