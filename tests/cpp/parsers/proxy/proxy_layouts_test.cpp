// Short fragments of common proxy layouts of other filing agents, years and
// wordings, each read by the parser of its kind: what a careful reader of
// the fragment finds.
#include "sec/parsers/proxy/ownership_table.hpp"
#include "sec/parsers/proxy/pay_ratio.hpp"
#include "sec/parsers/proxy/proposals.hpp"
#include "sec/parsers/proxy/audit_fees.hpp"
#include "sec/parsers/proxy/related_party.hpp"
#include "sec/parsers/proxy/summary_compensation.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace pg = sec::parsers::proxy_governance;
namespace ot = sec::parsers::ownership_table;
namespace sc = sec::parsers::summary_compensation;
namespace rp = sec::parsers::related_party;

namespace {

// Pairs a readable label with one HTML fragment. The label is used only in failure output, either
// streamed after EXPECT_EQ or pushed with SCOPED_TRACE, so a failing case can be picked out of a
// table of many.
struct Fragment {
    // Free-text label of the layout being exercised. It is never parsed, only printed when an
    // expectation fails.
    std::string name;
    std::string html;
};

// Each fragment prints a CEO figure and a median-employee figure, so most expected ratios can be
// checked by hand: 9,360,000 / 30,000 = 312, 13,000,000 / 65,000 = 200 and 10,093,750 / 47,500 =
// 212.5. The cases vary where the ratio stands and how it is written: "312:1", "approximately 89
// to 1", a table row, "100x", "57 to one", a decimal, and the inverted "1:250", which is still
// expected as 250.
TEST(ProxyLayouts, PayRatios) {
    // The expected value is built positionally as year string, CEO total compensation, median
    // employee total compensation, then ratio. The numbers in each case fix that order: the CEO
    // figure, for example 9,360,000, comes before the median, for example 30,000.
    struct Case { Fragment f; pg::CeoPayRatio expected; };
    // Where a fragment gives more than one ratio, only the current year's is expected. That means
    // 50 rather than 2023's 48, and 175 rather than 160 or 150. Where a CEO was annualised, the
    // annualised $6,240,000 is expected, and 6,240,000 / 52,000 = 120 agrees with the printed
    // ratio. In the "57 to one" case, 6,900,000 / 121,000 is about 57.02, so the expected ratio is
    // the one printed, not the quotient. In the 2017 case, 52,310 × 89 = 4,655,590 exactly.
    const std::vector<Case> cases = {
        {{"ratio first, figures after, \"312:1\"", R"F(<p>CEO PAY RATIO</p><p>For fiscal year 2024, we estimate that the ratio of our CEO's annual total compensation to that of our median employee was 312:1. Our CEO's annual total compensation, as reported in the Summary Compensation Table, was $9,360,000, and our median employee's annual total compensation was $30,000.</p>)F"},
         {"2024", 9360000, 30000, 312}},
        {{"an early year, \"approximately 89 to 1\"", R"F(<p>Pay Ratio Disclosure</p><p>For 2017, our last completed fiscal year, the median of the annual total compensation of all employees of the Company (other than our CEO) was $52,310, and the annual total compensation of our CEO was $4,655,590. The ratio of our CEO's annual total compensation to our median employee's annual total compensation was approximately 89 to 1.</p>)F"},
         {"2017", 4655590, 52310, 89}},
        {{"the disclosure as a table", R"F(<p>CEO Pay Ratio</p><table><tr><td></td><td>Fiscal 2024</td></tr><tr><td>Median Employee Annual Total Compensation</td><td>$65,000</td></tr><tr><td>CEO Annual Total Compensation</td><td>$13,000,000</td></tr><tr><td>Ratio of CEO to Median Employee Compensation</td><td>200:1</td></tr></table>)F"},
         {"2024", 13000000, 65000, 200}},
        {{"a multiple written \"100x\"", R"F(<p>Pay Ratio</p><p>In 2024, the annual total compensation of our median employee was $88,000 and our CEO's was $8,800,000; our CEO's pay was 100x that of our median employee.</p>)F"},
         {"2024", 8800000, 88000, 100}},
        {{"\"57 to one\"", R"F(<p>PAY RATIO</p><p>For 2023, our CEO's annual total compensation of $6,900,000 was approximately 57 to one of the annual total compensation of our median employee, $121,000.</p>)F"},
         {"2023", 6900000, 121000, 57}},
        {{"a 52-53 week fiscal year, a ratio with a decimal", R"F(<p>CEO Pay Ratio</p><p>For the fiscal year ended June 29, 2024 (fiscal 2024), the annual total compensation of our median employee was $47,500, and of our Chief Executive Officer $10,093,750. The ratio of these amounts is 212.5 to 1.</p>)F"},
         {"2024", 10093750, 47500, 212.5}},
        {{"the prior year's ratio after this year's", R"F(<p>Pay Ratio</p><p>The 2024 annual total compensation of our President and Chief Executive Officer was $3,450,000. The 2024 annual total compensation of our median employee was $69,000. Accordingly, the ratio was 50 to 1. Our pay ratio for 2023 was 48 to 1.</p>)F"},
         {"2024", 3450000, 69000, 50}},
        {{"the ratio the other way round, \"1:250\"", R"F(<p>CEO Pay Ratio</p><p>For 2024, we estimate the ratio of the median employee&#8217;s annual total compensation to our CEO&#8217;s annual total compensation to be approximately 1:250. The median employee&#8217;s annual total compensation was $44,000 and our CEO&#8217;s was $11,000,000.</p>)F"},
         {"2024", 11000000, 44000, 250}},
        {{"earlier years' ratios after this year's", R"F(<p>Pay Ratio</p><p>Our CEO&#8217;s 2024 annual total compensation was $7,525,000, as reported in the Total column of the 2024 Summary Compensation Table. Our median employee&#8217;s 2024 annual total compensation was $43,000. Our CEO to median employee pay ratio is 175:1. In 2023 the ratio was 160:1, and in fiscal 2022 it was 150:1.</p>)F"},
         {"2024", 7525000, 43000, 175}},
        {{"a CEO who joined during the year, annualised", R"F(<p>CEO Pay Ratio</p><p>Mr. Roe served as CEO until March 31, 2024, and Ms. Poe has served as CEO since April 1, 2024. As permitted, we annualized Ms. Poe&#8217;s compensation: her annualized total compensation was $6,240,000. The median employee&#8217;s annual total compensation for 2024 was $52,000. The ratio of Ms. Poe&#8217;s annualized total compensation to that of the median employee was 120 to 1.</p>)F"},
         {"2024", 6240000, 52000, 120}},
        {{"the CEO by name, the median \"other than our CEO\"", R"F(<p>Pay Ratio</p><p>The annual total compensation of our median employee (other than our CEO) for fiscal year 2025 was $71,400. Mr. Example&#8217;s annual total compensation for fiscal year 2025, as reported in the Summary Compensation Table, was $21,420,000. Based on this information, the ratio of the annual total compensation of Mr. Example to the median employee was 300 to 1.</p>)F"},
         {"2025", 21420000, 71400, 300}},
    };
    // EXPECT_EQ compares the whole returned struct against the expected one, so the type needs an
    // equality operator and every field must match. The ratio is a double compared exactly, so
    // 212.5 has to come back as 212.5. A failing case does not stop the loop, and the streamed
    // label names the fragment that failed.
    for (const Case& c : cases) EXPECT_EQ(pg::parse_ceo_pay_ratio(c.f.html), c.expected) << c.f.name;
}

// Each fragment holds one or more proposal headings, each followed by the board's recommendation.
// The expected list gives, per proposal, its number as a string, its title as printed, the
// recommendation word and who put it forward. Headings come in many forms: "PROPOSAL NO. 1 —",
// "Proposal One:", "Item 3:", "ITEM 2 –", a bare "PROPOSAL 4" over the title line, and
// "Stockholder Proposal (Proposal 4)". Every one of them is expected to reduce to the plain digit
// string.
TEST(ProxyLayouts, Proposals) {
    // The expectation is an ordered list, so both the number of proposals found and their order
    // matter.
    struct Case { Fragment f; std::vector<pg::ProxyProposal> expected; };
    // Word numbers ("One", "Two") are expected as digits. Titles keep their printed capitals, and
    // a closing "P.C." stays part of the title. When a summary-table row and a later heading name
    // the same proposal 2, only one record is expected, carrying the heading's capitalised title.
    // The numbered notice sentences ("1. To elect…") add no records of their own. A single
    // sentence, "FOR Proposals 1 and 2 and AGAINST Proposal 3", is expected to hand each number
    // its own verdict. Curly-quoted "FOR" still yields "FOR". The long amendment title is expected
    // cut short, with the cut falling between two words.
    const std::vector<Case> cases = {
        {{"\"PROPOSAL NO. 1 \u2014\", a firm \"P.C.\"", R"F(<p>PROPOSAL NO. 1 &#8212; ELECTION OF DIRECTORS</p><p>The Board recommends that you vote FOR each of the nominees.</p><p>PROPOSAL NO. 2 &#8212; RATIFICATION OF THE SELECTION OF BDO USA, P.C.</p><p>The Board recommends a vote FOR.</p>)F"},
         {{"1", "ELECTION OF DIRECTORS", "FOR", "company"}, {"2", "RATIFICATION OF THE SELECTION OF BDO USA, P.C.", "FOR", "company"}}},
        {{"numbers as words", R"F(<p>Proposal One: Election of Directors</p><p>Our Board recommends a vote FOR all nominees.</p><p>Proposal Two: Advisory Vote on Executive Compensation</p><p>Our Board recommends a vote FOR this proposal.</p>)F"},
         {{"1", "Election of Directors", "FOR", "company"}, {"2", "Advisory Vote on Executive Compensation", "FOR", "company"}}},
        {{"\"Item 3:\" heading", R"F(<p>Item 3: Approval of the 2025 Equity Incentive Plan</p><p>The affirmative vote of a majority of the votes cast is required. The Board recommends a vote FOR Item 3.</p>)F"},
         {{"3", "Approval of the 2025 Equity Incentive Plan", "FOR", "company"}}},
        {{"the number alone over the title", R"F(<p>PROPOSAL 4</p><p>SHAREHOLDER PROPOSAL REGARDING SIMPLE MAJORITY VOTE</p><p>The Board recommends a vote AGAINST this proposal.</p>)F"},
         {{"4", "SHAREHOLDER PROPOSAL REGARDING SIMPLE MAJORITY VOTE", "AGAINST", "shareholder"}}},
        {{"summary row with a page column, heading below", R"F(<table><tr><td>Proposal 2</td><td>Ratification of Ernst &amp; Young LLP</td><td>FOR</td><td>Page 45</td></tr></table><p>PROPOSAL 2: RATIFICATION OF ERNST &amp; YOUNG LLP</p><p>The Board recommends a vote FOR.</p>)F"},
         {{"2", "RATIFICATION OF ERNST & YOUNG LLP", "FOR", "company"}}},
        {{"a long title cut between two words", R"F(<p>Proposal 6: Approval of an Amendment to the Company&#8217;s Restated Certificate of Incorporation to Eliminate the Supermajority Voting Requirements</p><p>The Board recommends a vote FOR.</p>)F"},
         {{"6", "Approval of an Amendment to the Company\u2019s Restated Certificate of Incorporation to Eliminate the", "FOR", "company"}}},
        {{"list items and one sentence of verdicts for several", R"F(<p>Matters to be voted on:</p><ol><li>Proposal 1 &#8212; Election of nine directors</li><li>Proposal 2 &#8212; Ratification of KPMG LLP</li><li>Proposal 3 &#8212; Shareholder proposal on lobbying disclosure</li></ol><p>The Board recommends a vote FOR Proposals 1 and 2 and AGAINST Proposal 3.</p>)F"},
         {{"1", "Election of nine directors", "FOR", "company"}, {"2", "Ratification of KPMG LLP", "FOR", "company"}, {"3", "Shareholder proposal on lobbying disclosure", "AGAINST", "shareholder"}}},
        {{"\"ITEM 2 \u2013\" with the votes needed", R"F(<p>ITEM 2 &#8211; RATIFICATION OF APPOINTMENT OF INDEPENDENT REGISTERED PUBLIC ACCOUNTING FIRM</p><p>The affirmative vote of a majority of the votes cast is required. The Board of Directors recommends a vote FOR Item 2.</p>)F"},
         {{"2", "RATIFICATION OF APPOINTMENT OF INDEPENDENT REGISTERED PUBLIC ACCOUNTING FIRM", "FOR", "company"}}},
        {{"notice items as sentences, headings over their titles", R"F(<p>NOTICE OF ANNUAL MEETING</p><p>1. To elect the five director nominees named in this proxy statement;</p><p>2. To ratify the appointment of KPMG LLP;</p><p>PROPOSAL NO. 1</p><p>ELECTION OF DIRECTORS</p><p>The five nominees listed below have been nominated. The Board recommends a vote FOR each nominee.</p><p>PROPOSAL NO. 2</p><p>RATIFICATION OF THE APPOINTMENT OF KPMG LLP</p><p>The Board recommends a vote FOR.</p>)F"},
         {{"1", "ELECTION OF DIRECTORS", "FOR", "company"}, {"2", "RATIFICATION OF THE APPOINTMENT OF KPMG LLP", "FOR", "company"}}},
        {{"a quoted nickname in the title", R"F(<p>Proposal 3 &#8212; Advisory Vote to Approve Named Executive Officer Compensation (&#8220;Say-on-Pay&#8221;)</p><p>We are asking shareholders to approve, on an advisory basis, the compensation of our named executive officers. The Board recommends a vote &#8220;FOR&#8221; this proposal.</p>)F"},
         {{"3", "Advisory Vote to Approve Named Executive Officer Compensation (\u201cSay-on-Pay\u201d)", "FOR", "company"}}},
        {{"a plan approval naming its own number", R"F(<p>PROPOSAL 5 &#8212; APPROVAL OF THE AMENDED AND RESTATED 2020 STOCK INCENTIVE PLAN</p><p>We are asking shareholders to approve the plan. The Board recommends that shareholders vote FOR Proposal 5.</p>)F"},
         {{"5", "APPROVAL OF THE AMENDED AND RESTATED 2020 STOCK INCENTIVE PLAN", "FOR", "company"}}},
        {{"the number in parentheses after the kind", R"F(<p>Stockholder Proposal (Proposal 4)</p><p>Stockholder Proposal Regarding Political Contributions</p><p>The Board recommends a vote AGAINST.</p>)F"},
         {{"4", "Stockholder Proposal Regarding Political Contributions", "AGAINST", "shareholder"}}},
    };
    // Vector equality needs the same length and the same order, and ProxyProposal needs an
    // equality operator. The streamed label identifies the fragment when the lists differ.
    for (const Case& c : cases) EXPECT_EQ(pg::parse_proposals(c.f.html), c.expected) << c.f.name;
}

// Each fragment is a beneficial-ownership table in a different shape: text with dot leaders, one-
// or two-row headers joined by colspan or rowspan, label rows, address lines, class and
// voting-power columns, and footnote marks in every position. The expectation for each holder is a
// cleaned name, a share count, an optional percent of class and a holder kind.
TEST(ProxyLayouts, HolderTables) {
    // Only the four fields compared below are listed here, so any other field of a parsed row goes
    // unchecked by this test.
    struct Holder {
        std::string name;
        // A whole share count. Both "None" and "0(3)" are expected as 0, and the trailing "(3)" is
        // read as a mark, not a digit.
        std::uint64_t shares;
        // This is empty wherever the percent cell gives no figure: "*", "less than 1%", an em
        // dash, or an empty cell. Printed figures are compared as exact doubles, so 5.1 must come
        // back as the same double that the literal 5.1 makes.
        std::optional<double> percent;
        // The expected kind does not follow the percent alone. One holder at 5.1% and one at 5.3%
        // are expected as director/officer rows. A holder at 4.2% whose address is in care of the
        // company is also expected as one, while a holder at 12.4% with a street address is
        // expected as a 5% holder.
        ot::HolderKind kind;
    };
    // One fragment and the holders expected from it, in table order.
    struct Case { Fragment f; std::vector<Holder> expected; };
    // Short aliases keep each expected row on one line. D stands for HOLDER_DIRECTOR_OFFICER.
    const auto D = ot::HOLDER_DIRECTOR_OFFICER;
    // G stands for HOLDER_GROUP_TOTAL and is used only for the "All … directors and executive
    // officers as a group" rows.
    const auto G = ot::HOLDER_GROUP_TOTAL;
    // F stands for HOLDER_5PCT. It is given to holders under a "5% Stockholders" or "5%
    // Shareholders" label and to entities with their own addresses.
    const auto F = ot::HOLDER_5PCT;
    // Label rows such as "Directors and Named Executive Officers:" and footnote rows ("* Less than
    // 1%.") yield no holder, and neither does a closing "Total" row. Address lines after a <br>
    // are dropped from names, as are positions after a comma ("Mia Example, Director") and title
    // lines under a bold name. The group row's two lines are joined with one space. Where a table
    // gives a separate total column, that column is expected: 10,000 owned plus 5,000 right to
    // acquire gives 15,000. With one column per class, the first class's figure is expected,
    // unless that figure is a dash, in which case the next class supplies it (40,000 shares and
    // 80.0%).
    const std::vector<Case> cases = {
        {{"plain text with dot leaders", R"F(<p>SECURITY OWNERSHIP OF CERTAIN BENEFICIAL OWNERS AND MANAGEMENT</p><pre>
Name                         Shares        Percent
Jane Example ..............  1,234,567       5.1%
John Q. Public .............    45,000         *
</pre>)F"},
         {{"Jane Example", 1234567, 5.1, D}, {"John Q. Public", 45000, std::nullopt, D}}},
        {{"a two-row header, a holding under 1,000 shares", R"F(<p>Security Ownership of Management</p><table><tr><td></td><td colspan=2>Shares Beneficially Owned</td></tr><tr><td>Name of Beneficial Owner</td><td>Number</td><td>Percent</td></tr><tr><td>Ann Example</td><td>250,000</td><td>1.1%</td></tr><tr><td>Bob Example</td><td>850</td><td>*</td></tr></table>)F"},
         {{"Ann Example", 250000, 1.1, D}, {"Bob Example", 850, std::nullopt, D}}},
        {{"addresses on lines of their own", R"F(<p>Principal Stockholders</p><table><tr><td>Name and Address of Beneficial Owner</td><td>Amount and Nature of Beneficial Ownership</td><td>Percent of Class</td></tr><tr><td>The Vanguard Group<br>100 Vanguard Blvd.<br>Malvern, PA 19355</td><td>12,345,678<sup>(1)</sup></td><td>10.2%</td></tr><tr><td>BlackRock, Inc.<br>50 Hudson Yards<br>New York, NY 10001</td><td>9,876,543<sup>(2)</sup></td><td>8.1%</td></tr></table>)F"},
         {{"The Vanguard Group", 12345678, 10.2, F}, {"BlackRock, Inc.", 9876543, 8.1, F}}},
        {{"a right-to-acquire column and a total column", R"F(<p>Beneficial Ownership of Common Stock</p><table><tr><td>Name</td><td>Shares Owned</td><td>Right to Acquire</td><td>Total Beneficial Ownership</td><td>Percent of Class</td></tr><tr><td>Carol Example</td><td>10,000</td><td>5,000</td><td>15,000</td><td>*</td></tr><tr><td>All current directors and executive officers as a group (12 persons)</td><td>400,000</td><td>100,000</td><td>500,000</td><td>2.2%</td></tr></table>)F"},
         {{"Carol Example", 15000, std::nullopt, D}, {"All current directors and executive officers as a group (12 persons)", 500000, 2.2, G}}},
        {{"names in capitals, \"less than 1%\"", R"F(<p>STOCK OWNERSHIP OF DIRECTORS AND EXECUTIVE OFFICERS</p><table><tr><td>Name of Beneficial Owner</td><td>Number of Shares Beneficially Owned</td><td>Percent of Class</td></tr><tr><td>DAVID EXAMPLE</td><td>22,500</td><td>less than 1%</td></tr><tr><td>EXAMPLE CAPITAL MANAGEMENT LLC</td><td>3,100,000</td><td>6.4%</td></tr></table>)F"},
         {{"DAVID EXAMPLE", 22500, std::nullopt, D}, {"EXAMPLE CAPITAL MANAGEMENT LLC", 3100000, 6.4, F}}},
        {{"a column per share class", R"F(<p>Security Ownership of Certain Beneficial Owners</p><table><tr><td>Name of Beneficial Owner</td><td>Class A Shares</td><td>% of Class A</td><td>Class B Shares</td><td>% of Class B</td><td>% of Total Voting Power</td></tr><tr><td>Dana Example</td><td>1,000,000</td><td>2.0%</td><td>5,000,000</td><td>50.0%</td><td>40.1%</td></tr></table>)F"},
         {{"Dana Example", 1000000, 2.0, D}}},
        {{"label rows over directors and 5% holders", R"F(<p>Security Ownership of Certain Beneficial Owners and Management</p><table><tr><td>Name of Beneficial Owner</td><td>Number of Shares</td><td>Percent</td></tr><tr><td>Directors and Named Executive Officers:</td></tr><tr><td>Eve Example<sup>(3)</sup></td><td>12,000</td><td>*</td></tr><tr><td>5% Stockholders:</td></tr><tr><td>Example Partners Fund II, L.P.</td><td>2,400,000</td><td>7.7%</td></tr></table>)F"},
         {{"Eve Example", 12000, std::nullopt, D}, {"Example Partners Fund II, L.P.", 2400000, 7.7, F}}},
        {{"a position column", R"F(<p>SECURITY OWNERSHIP OF CERTAIN BENEFICIAL OWNERS AND MANAGEMENT</p><table><tr><td>Name</td><td>Position</td><td>Shares Beneficially Owned</td><td>Percent</td></tr><tr><td>Kim Example</td><td>Director</td><td>33,000</td><td>*</td></tr><tr><td>Lee Example</td><td>Chief Financial Officer</td><td>4,100</td><td>*</td></tr></table>)F"},
         {{"Kim Example", 33000, std::nullopt, D}, {"Lee Example", 4100, std::nullopt, D}}},
        {{"positions after the names", R"F(<p>Beneficial Ownership of Common Stock</p><table><tr><td>Beneficial Owner</td><td>Common Stock</td><td>Percent of Class</td></tr><tr><td>Mia Example, Director</td><td>7,500<sup>(1)</sup></td><td>*</td></tr><tr><td>Noah Example, President and CEO</td><td>150,000<sup>(2)</sup></td><td>1.3%</td></tr></table>)F"},
         {{"Mia Example", 7500, std::nullopt, D}, {"Noah Example", 150000, 1.3, D}}},
        {{"a header over two rows by rowspan", R"F(<p>PRINCIPAL SHAREHOLDERS</p><table><tr><td rowspan=2>Name of Beneficial Owner</td><td colspan=2>Common Stock Beneficially Owned</td></tr><tr><td>Shares</td><td>%</td></tr><tr><td>Example Ventures Fund III, L.P.<sup>(1)</sup></td><td>5,250,000</td><td>14.9</td></tr><tr><td>Olivia Example<sup>(2)</sup></td><td>310,000</td><td>*</td></tr></table>)F"},
         {{"Example Ventures Fund III, L.P.", 5250000, 14.9, F}, {"Olivia Example", 310000, std::nullopt, D}}},
        {{"\"Number of Shares Beneficially Owned\", marks in cells of their own", R"F(<p>SECURITY OWNERSHIP OF CERTAIN BENEFICIAL OWNERS AND MANAGEMENT</p><table><tr><td>Name of Beneficial Owner</td><td></td><td>Number of Shares Beneficially Owned</td><td></td><td>Percent of Class</td></tr><tr><td>Paul Example</td><td></td><td>125,000</td><td>(1)</td><td>1.4%</td></tr><tr><td>Quinn Example</td><td></td><td>9,800</td><td>(2)(3)</td><td>*</td></tr><tr><td>*</td><td colspan=4>Less than 1%.</td></tr></table>)F"},
         {{"Paul Example", 125000, 1.4, D}, {"Quinn Example", 9800, std::nullopt, D}}},
        {{"names in bold, titles below in the cell", R"F(<p>Security Ownership of Management</p><table><tr><td><b>Name</b></td><td><b>Shares Beneficially Owned</b></td><td><b>Percent of Class</b></td></tr><tr><td><b>Rita Example</b><br>President and Chief Executive Officer</td><td>310,500</td><td>2.6%</td></tr><tr><td><b>Sam Example</b><br>Director</td><td>12,250</td><td>*</td></tr></table>)F"},
         {{"Rita Example", 310500, 2.6, D}, {"Sam Example", 12250, std::nullopt, D}}},
        {{"names in bold rows, titles in rows of their own", R"F(<p>Beneficial Ownership of Common Stock</p><table><tr><td>Name of Beneficial Owner</td><td>Number of Shares</td><td>Percent</td></tr><tr><td><b>Tara Example</b></td><td>48,000</td><td>*</td></tr><tr><td>Chief Financial Officer</td><td></td><td></td></tr><tr><td><b>Uma Example</b></td><td>2,100,000</td><td>5.3%</td></tr><tr><td>Chair of the Board</td><td></td><td></td></tr></table>)F"},
         {{"Tara Example", 48000, std::nullopt, D}, {"Uma Example", 2100000, 5.3, D}}},
        {{"shares and percent per class in columns of their own", R"F(<p>Security Ownership of Certain Beneficial Owners and Management</p><table><tr><td rowspan=2>Name of Beneficial Owner</td><td colspan=2>Common Stock</td><td colspan=2>Series A Preferred Stock</td></tr><tr><td>Number</td><td>Percent</td><td>Number</td><td>Percent</td></tr><tr><td>Vic Example</td><td>75,000</td><td>1.1%</td><td>10,000</td><td>20.0%</td></tr><tr><td>Example Growth Fund, L.P.</td><td>&#8212;</td><td>&#8212;</td><td>40,000</td><td>80.0%</td></tr></table>)F"},
         {{"Vic Example", 75000, 1.1, D}, {"Example Growth Fund, L.P.", 40000, 80.0, F}}},
        {{"a 2005 layout in capitals with font tags and marks apart", R"F(<p align=center><font size=2><b>SECURITY OWNERSHIP OF CERTAIN BENEFICIAL OWNERS AND MANAGEMENT</b></font></p><table><tr><td><font size=1><b>NAME AND ADDRESS OF BENEFICIAL OWNER</b></font></td><td>&nbsp;</td><td><font size=1><b>AMOUNT AND NATURE OF BENEFICIAL OWNERSHIP</b></font></td><td>&nbsp;</td><td><font size=1><b>PERCENT OF CLASS</b></font></td></tr><tr><td><font size=2>Wendy Example</font></td><td>&nbsp;</td><td><font size=2>1,234,567(1)</font></td><td>&nbsp;</td><td><font size=2>6.2%</font></td></tr><tr><td><font size=2>Xavier Example</font></td><td>&nbsp;</td><td><font size=2>23,400(2)</font></td><td>&nbsp;</td><td><font size=2>*</font></td></tr></table>)F"},
         {{"Wendy Example", 1234567, 6.2, D}, {"Xavier Example", 23400, std::nullopt, D}}},
        {{"percent sign in a cell of its own, dollar-free counts", R"F(<p>PRINCIPAL STOCKHOLDERS</p><table><tr><td>Name of Beneficial Owner</td><td colspan=2>Shares Beneficially Owned</td><td colspan=2>Percentage</td></tr><tr><td>Example Capital Advisors, LLC(1)</td><td></td><td>3,456,789</td><td>8.4</td><td>%</td></tr><tr><td>Yara Example(2)</td><td></td><td>45,678</td><td>*</td><td></td></tr></table>)F"},
         {{"Example Capital Advisors, LLC", 3456789, 8.4, F}, {"Yara Example", 45678, std::nullopt, D}}},
        {{"a glued mark in the last group of a count", R"F(<p>Security Ownership of Certain Beneficial Owners</p><table><tr><td>Name of Beneficial Owner</td><td>Shares</td><td>Percent of Class</td></tr><tr><td>Example Trust Company1</td><td>40,644,7231</td><td>9.9%</td></tr><tr><td>Zoe Example</td><td>2,50012</td><td>*</td></tr></table>)F"},
         {{"Example Trust Company", 40644723, 9.9, F}, {"Zoe Example", 2500, std::nullopt, D}}},
        {{"the group on two lines of its cell, persons counted below", R"F(<p>STOCK OWNERSHIP OF DIRECTORS AND EXECUTIVE OFFICERS</p><table><tr><td>Beneficial Owner</td><td>Shares Owned</td><td>Percent</td></tr><tr><td>Abe Example</td><td>5,500</td><td>*</td></tr><tr><td>All directors and executive officers<br>as a group (11 persons)</td><td>1,204,300</td><td>3.2%</td></tr></table>)F"},
         {{"Abe Example", 5500, std::nullopt, D}, {"All directors and executive officers as a group (11 persons)", 1204300, 3.2, G}}},
        {{"a voting-power column beside the class's", R"F(<p>Security Ownership of Certain Beneficial Owners and Management</p><table><tr><td>Name of Beneficial Owner</td><td>Number of Shares Beneficially Owned</td><td>Percent of Class</td><td>Percent of Total Voting Power</td></tr><tr><td>Bea Example</td><td>14,200,000</td><td>31.0%</td><td>58.4%</td></tr><tr><td>Cal Example</td><td>2,900</td><td>*</td><td>*</td></tr></table>)F"},
         {{"Bea Example", 14200000, 31.0, D}, {"Cal Example", 2900, std::nullopt, D}}},
        {{"an older table printing \"None\", a group with its mark", R"F(<p>SECURITY OWNERSHIP OF MANAGEMENT</p><table><tr><td>Name of Beneficial Owner</td><td>Amount and Nature of Beneficial Ownership</td><td>Percent of Class</td></tr><tr><td>John Q. Example</td><td>None</td><td>&#8212;</td></tr><tr><td>Mary Example</td><td>0(3)</td><td>*</td></tr><tr><td>All directors and executive officers as a group (9 persons)(12)</td><td>1,234,567</td><td>4.1%</td></tr><tr><td>Total</td><td>1,234,567</td><td></td></tr></table>)F"},
         {{"John Q. Example", 0, std::nullopt, D}, {"Mary Example", 0, std::nullopt, D}, {"All directors and executive officers as a group (9 persons)", 1234567, 4.1, G}}},
        {{"5% holders by label, addresses below, percent in words", R"F(<p>PRINCIPAL SHAREHOLDERS</p><table><tr><td>Name and Address of Beneficial Owner</td><td>Amount and Nature of Beneficial Ownership</td><td>Percent of Class</td></tr><tr><td><b><i>5% Shareholders</i></b></td><td></td><td></td></tr><tr><td>Dan Example<br>123 Example Road<br>Austin, TX 78701</td><td>2,750,000</td><td>11.0%</td></tr><tr><td><b><i>Directors and Executive Officers</i></b></td><td></td><td></td></tr><tr><td>Eli Example</td><td>18,000</td><td>less than 1%</td></tr></table>)F"},
         {{"Dan Example", 2750000, 11.0, F}, {"Eli Example", 18000, std::nullopt, D}}},
        {{"every holder with an address below the name, the insiders' in care of the company", R"F(<p>Security Ownership of Certain Beneficial Owners and Management</p><table><tr><td>Name and Address of Beneficial Owner</td><td>Number of Shares Beneficially Owned</td><td>Percent of Class</td></tr><tr><td>Fern Example<br>c/o Example Therapeutics, Inc.<br>100 Main Street<br>Boston, MA 02110</td><td>640,000</td><td>4.2%</td></tr><tr><td>Glen Example<br>2200 Harbor Drive<br>San Diego, CA 92101-4456</td><td>1,900,000</td><td>12.4%</td></tr></table>)F"},
         {{"Fern Example", 640000, 4.2, D}, {"Glen Example", 1900000, 12.4, F}}},
    };
    // Each case is parsed on its own. The loop walks the cases in order and compares field by
    // field.
    for (const Case& c : cases) {
        // Every failure raised inside this scope carries the case label, so one message names both
        // the fragment and the field.
        SCOPED_TRACE(c.f.name);
        // Parsed rows come back in table order, which is the order the expectations list.
        const auto rows = ot::parse_ownership_table(c.f.html);
        // An ASSERT failure returns from the whole TEST function, so on a count mismatch the cases
        // after this one are not run. Guarding the count first also keeps the index c.expected[i]
        // below in range.
        ASSERT_EQ(rows.size(), c.expected.size());
        // Rows and expectations are paired by position, so a holder found out of order fails on
        // its name.
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // The expected names carry no footnote marks. These include "<sup>(1)</sup>", a
            // trailing "(1)" or "(2)", a glued digit as in "Example Trust Company1", and a
            // trailing "(12)" after the group's "(9 persons)". The parenthesised person count
            // itself stays in the name.
            EXPECT_EQ(rows[i].holder_name, c.expected[i].name);
            // A count with a mark glued to it shows an overlong last group. "40,644,7231" has four
            // digits after the last comma, so the expected count is 40,644,723, and "2,50012" is
            // expected as 2,500. In the older layout, a mark glued after a count is dropped the
            // same way: "1,234,567(1)" gives 1,234,567.
            EXPECT_EQ(rows[i].shares, c.expected[i].shares);
            // Optional doubles compare equal only if both are empty or both hold the same value.
            // The class percent is expected, not the voting-power one, so 31.0 rather than 58.4. A
            // bare "14.9" under a "%" header counts, as does "8.4" with the percent sign in the
            // next cell.
            EXPECT_EQ(rows[i].percent_of_class, c.expected[i].percent);
            EXPECT_EQ(rows[i].holder_kind, c.expected[i].kind);
        }
    }
}

// Each fragment gives an auditor's fees for one or two years, as run-in paragraphs, tables by fee
// type or by year, or sentences using "respectively". Exactly one record is expected per fragment,
// for the latest year. The firm name is taken from prose before or after the fees and is expected
// without its "LLP".
TEST(ProxyLayouts, AuditFees) {
    // The expected struct is positional: year string, firm name, then audit, audit-related, tax
    // and all-other fees, each an optional amount in dollars.
    struct Case { Fragment f; pg::AuditFees expected; };
    // A figure shown as a dash, or a category said to have had no fees, is expected as empty, but
    // a printed "$0" is expected as 0. Tables "in thousands" are scaled, so 8,450 becomes
    // 8,450,000 and 12 becomes 12,000. "$1.2 million" becomes 1,200,000 and "$0.1 million" becomes
    // 100,000. Total rows map to no field. With "$" in its own cell, the expected figures still
    // line up with their year headers.
    const std::vector<Case> cases = {
        {{"run-in labels, a long sentence", R"F(<p>Audit Fees. The aggregate fees billed by Ernst &amp; Young LLP for professional services rendered for the audit of our annual financial statements for fiscal 2024 were $1,234,000.</p><p>Audit-Related Fees. There were no audit-related fees.</p><p>Tax Fees. Tax fees were $56,000.</p>)F"},
         {"2024", "Ernst & Young", 1234000, std::nullopt, 56000, std::nullopt}},
        {{"fiscal years, lower-case labels, a total row", R"F(<p>Fees Paid to Independent Registered Public Accounting Firm</p><table><tr><td></td><td>Fiscal 2024</td><td>Fiscal 2023</td></tr><tr><td>Audit fees</td><td>$2,345,000</td><td>$2,100,000</td></tr><tr><td>Audit-related fees</td><td>120,000</td><td>90,000</td></tr><tr><td>Tax fees</td><td>75,000</td><td>60,000</td></tr><tr><td>All other fees</td><td>&#8212;</td><td>&#8212;</td></tr><tr><td>Total</td><td>$2,540,000</td><td>$2,250,000</td></tr></table><p>PricewaterhouseCoopers LLP</p>)F"},
         {"2024", "PricewaterhouseCoopers", 2345000, 120000, 75000, std::nullopt}},
        {{"in thousands, marks after labels", R"F(<p>Audit Fees</p><p>The following table presents fees (in thousands) billed by Deloitte &amp; Touche LLP.</p><table><tr><td>Fee Category</td><td>2024</td><td>2023</td></tr><tr><td>Audit Fees<sup>(1)</sup></td><td>$ 8,450</td><td>$ 7,900</td></tr><tr><td>Audit-Related Fees<sup>(2)</sup></td><td>620</td><td>580</td></tr><tr><td>Tax Fees<sup>(3)</sup></td><td>310</td><td>295</td></tr><tr><td>All Other Fees</td><td>12</td><td>10</td></tr></table>)F"},
         {"2024", "Deloitte & Touche", 8450000, 620000, 310000, 12000}},
        {{"years as rows, zero fees", R"F(<p>Principal Accountant Fees</p><table><tr><td>Year</td><td>Audit Fees</td><td>Audit-Related Fees</td><td>Tax Fees</td><td>All Other Fees</td><td>Total</td></tr><tr><td>2024</td><td>$510,000</td><td>$0</td><td>$25,000</td><td>$0</td><td>$535,000</td></tr><tr><td>2023</td><td>$480,000</td><td>$0</td><td>$22,000</td><td>$0</td><td>$502,000</td></tr></table><p>Marcum LLP</p>)F"},
         {"2024", "Marcum", 510000, 0, 25000, 0}},
        {{"both years in one sentence, \"respectively\"", R"F(<p>Audit Fees: The aggregate fees billed for fiscal years 2024 and 2023 for the audit were $725,000 and $690,000, respectively.</p><p>Tax Fees: $18,000 and $15,000, respectively.</p><p>Grant Thornton LLP</p>)F"},
         {"2024", "Grant Thornton", 725000, std::nullopt, 18000, std::nullopt}},
        {{"a two-row header over the years", R"F(<p>Audit Fees</p><table><tr><td></td><td>Year Ended December 31,</td></tr><tr><td></td><td>2024</td><td>2023</td></tr><tr><td>Audit Fees</td><td>$ 1,950,000</td><td>$ 1,800,000</td></tr><tr><td>Audit-Related Fees</td><td>&#8212;</td><td>35,000</td></tr><tr><td>Tax Fees</td><td>210,000</td><td>190,000</td></tr></table><p>RSM US LLP</p>)F"},
         {"2024", "RSM US", 1950000, std::nullopt, 210000, std::nullopt}},
        {{"a fiscal year ended in September, \"$\" cells", R"F(<p>Fees Billed by the Independent Registered Public Accounting Firm</p><table><tr><td></td><td colspan=2>Fiscal Year Ended September 30,</td></tr><tr><td></td><td>2024</td><td>2023</td></tr><tr><td>Audit Fees<sup>(1)</sup></td><td>$</td><td>1,410,000</td><td>$</td><td>1,300,000</td></tr><tr><td>Audit-Related Fees<sup>(2)</sup></td><td></td><td>&#8212;</td><td></td><td>&#8212;</td></tr><tr><td>Tax Fees<sup>(3)</sup></td><td></td><td>98,000</td><td></td><td>87,000</td></tr><tr><td>All Other Fees</td><td></td><td>2,000</td><td></td><td>2,000</td></tr><tr><td>Total</td><td>$</td><td>1,510,000</td><td>$</td><td>1,389,000</td></tr></table><p>Ernst &amp; Young LLP</p>)F"},
         {"2024", "Ernst & Young", 1410000, std::nullopt, 98000, 2000}},
        {{"millions in a run-in sentence per year", R"F(<p>Audit Fees &#8212; $1.2 million for 2024 and $1.1 million for 2023, for the audit of our consolidated financial statements by KPMG LLP.</p><p>Tax Fees &#8212; $0.1 million for 2024.</p>)F"},
         {"2024", "KPMG", 1200000, std::nullopt, 100000, std::nullopt}},
        {{"no-break spaces after \"$\", a total row", R"F(<p>The following table sets forth the aggregate fees billed by Crowe LLP:</p><table><tr><td>Services Rendered</td><td>2024</td><td>2023</td></tr><tr><td>Audit Fees</td><td>$&#160;&#160;612,500</td><td>$&#160;&#160;590,000</td></tr><tr><td>Audit-Related Fees</td><td>45,000</td><td>40,000</td></tr><tr><td>Tax Fees</td><td>&#8212;</td><td>&#8212;</td></tr><tr><td>All Other Fees</td><td>&#8212;</td><td>&#8212;</td></tr><tr><td>Total Fees</td><td>$&#160;&#160;657,500</td><td>$&#160;&#160;630,000</td></tr></table>)F"},
         {"2024", "Crowe", 612500, 45000, std::nullopt, std::nullopt}},
    };
    // The whole struct is compared at once, so the year, the firm and all four fee fields must
    // match, with empty and 0 kept apart.
    for (const Case& c : cases) EXPECT_EQ(pg::parse_audit_fees(c.f.html), c.expected) << c.f.name;
}

// Summary compensation tables with one executive over one or more years. The name and title are
// expected to carry from the first row of a person to that person's later year rows, whose name
// cell is empty. Each expected row is built with the helper below.
TEST(ProxyLayouts, SummaryCompensation) {
    using A = std::optional<double>;
    // Builds an expected CompensationRow from name, year, title and eight optional amounts. Their
    // order is salary, bonus, stock awards, option awards, non-equity incentive, change in pension
    // value, all other compensation, total. The first case's ten-column header fixes this order.
    const auto row = [](std::string name, std::string year, std::string title, std::vector<A> a) {
        // The list is indexed from a[0] to a[7] without a check, so every call must pass at least
        // eight entries. Each call in this file passes exactly eight.
        return sc::CompensationRow{std::move(name), std::move(year), std::move(title), a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]};
    };
    // One fragment and the rows expected from it, in table order.
    struct Case { Fragment f; std::vector<sc::CompensationRow> expected; };
    // A dash in a column the table has is expected as 0, while a column the table lacks stays
    // empty. For example, the first case has bonus 0, but the second case has no bonus column, so
    // its bonus is empty. "Grace Example, Former Chief Financial Officer" splits at the comma into
    // name and title. A title spread over "Executive Vice President," and "General Counsel" rows
    // is joined with a space and carried to all three years. A mark after a year, as in
    // "2023<sup>(4)</sup>", leaves "2023". In the first row, 1,000,000 + 6,000,000 + 1,500,000 +
    // 75,000 = 8,575,000, matching the total.
    const std::vector<Case> cases = {
        {{"eight columns, dashes", R"F(<p>SUMMARY COMPENSATION TABLE</p><table><tr><td>Name and Principal Position</td><td>Year</td><td>Salary ($)</td><td>Bonus ($)</td><td>Stock Awards ($)</td><td>Option Awards ($)</td><td>Non-Equity Incentive Plan Compensation ($)</td><td>Change in Pension Value ($)</td><td>All Other Compensation ($)</td><td>Total ($)</td></tr><tr><td>Frank Example<br>Chief Executive Officer</td><td>2024</td><td>1,000,000</td><td>&#8212;</td><td>6,000,000</td><td>&#8212;</td><td>1,500,000</td><td>&#8212;</td><td>75,000</td><td>8,575,000</td></tr><tr><td></td><td>2023</td><td>950,000</td><td>&#8212;</td><td>5,500,000</td><td>&#8212;</td><td>1,200,000</td><td>&#8212;</td><td>70,000</td><td>7,720,000</td></tr></table>)F"},
         {row("Frank Example", "2024", "Chief Executive Officer", {1000000, 0, 6000000, 0, 1500000, 0, 75000, 8575000}),
          row("Frank Example", "2023", "Chief Executive Officer", {950000, 0, 5500000, 0, 1200000, 0, 70000, 7720000})}},
        {{"\"Former\" titles, a name in capitals, the title in the next row", R"F(<p>Summary Compensation Table</p><table><tr><td>Name and Principal Position</td><td>Fiscal Year</td><td>Salary</td><td>Stock Awards</td><td>Total</td></tr><tr><td>Grace Example, Former Chief Financial Officer<sup>(4)</sup></td><td>2024</td><td>$ 300,000</td><td>$ 400,000</td><td>$ 700,000</td></tr><tr><td>HENRY EXAMPLE</td><td>2024</td><td>$ 500,000</td><td>$ 900,000</td><td>$ 1,400,000</td></tr><tr><td>President</td><td>2023</td><td>$ 480,000</td><td>$ 850,000</td><td>$ 1,330,000</td></tr></table>)F"},
         {row("Grace Example", "2024", "Former Chief Financial Officer", {300000, std::nullopt, 400000, std::nullopt, std::nullopt, std::nullopt, std::nullopt, 700000}),
          row("HENRY EXAMPLE", "2024", "President", {500000, std::nullopt, 900000, std::nullopt, std::nullopt, std::nullopt, std::nullopt, 1400000}),
          row("HENRY EXAMPLE", "2023", "President", {480000, std::nullopt, 850000, std::nullopt, std::nullopt, std::nullopt, std::nullopt, 1330000})}},
        {{"\"$\" columns, the title over two rows", R"F(<p>SUMMARY COMPENSATION TABLE</p><table><tr><td>Name and Principal Position</td><td>Year</td><td></td><td>Salary</td><td></td><td>Bonus</td><td></td><td>Total</td></tr><tr><td>Ivy Example</td><td>2024</td><td>$</td><td>400,000</td><td>$</td><td>50,000</td><td>$</td><td>450,000</td></tr><tr><td>Executive Vice President,</td><td>2023</td><td>$</td><td>380,000</td><td>$</td><td>40,000</td><td>$</td><td>420,000</td></tr><tr><td>General Counsel</td><td>2022</td><td>$</td><td>360,000</td><td>$</td><td>&#8212;</td><td>$</td><td>360,000</td></tr></table>)F"},
         {row("Ivy Example", "2024", "Executive Vice President, General Counsel", {400000, 50000, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, 450000}),
          row("Ivy Example", "2023", "Executive Vice President, General Counsel", {380000, 40000, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, 420000}),
          row("Ivy Example", "2022", "Executive Vice President, General Counsel", {360000, 0, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, 360000})}},
        {{"the name in a row of its own", R"F(<p>Summary Compensation Table</p><table><tr><td>Name and Principal Position</td><td>Year</td><td>Salary ($)</td><td>Total ($)</td></tr><tr><td>Jack Example</td><td></td><td></td><td></td></tr><tr><td>Chief Operating Officer</td><td>2024</td><td>500,000</td><td>2,500,000</td></tr><tr><td></td><td>2023</td><td>480,000</td><td>2,200,000</td></tr></table>)F"},
         {row("Jack Example", "2024", "Chief Operating Officer", {500000, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, 2500000}),
          row("Jack Example", "2023", "Chief Operating Officer", {480000, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, 2200000})}},
        {{"marks after names, headers and years", R"F(<p>Summary Compensation Table</p><table><tr><td>Name and Principal Position</td><td>Year</td><td>Salary ($)</td><td>Bonus ($)</td><td>Stock Awards ($)<sup>(1)</sup></td><td>All Other Compensation ($)<sup>(2)</sup></td><td>Total ($)</td></tr><tr><td>Kim Example<sup>(3)</sup><br>Chief Executive Officer</td><td>2024</td><td>650,000</td><td>&#8212;</td><td>1,200,000</td><td>22,000</td><td>1,872,000</td></tr><tr><td></td><td>2023<sup>(4)</sup></td><td>600,000</td><td>100,000</td><td>1,000,000</td><td>20,000</td><td>1,720,000</td></tr></table>)F"},
         {row("Kim Example", "2024", "Chief Executive Officer", {650000, 0, 1200000, std::nullopt, std::nullopt, std::nullopt, 22000, 1872000}),
          row("Kim Example", "2023", "Chief Executive Officer", {600000, 100000, 1000000, std::nullopt, std::nullopt, std::nullopt, 20000, 1720000})}},
    };
    // Vector equality needs every row present, in order, with each optional amount matching
    // exactly, empty and 0 kept apart.
    for (const Case& c : cases) EXPECT_EQ(sc::parse_summary_compensation(c.f.html), c.expected) << c.f.name;
}

// Families of pay-table layouts, each in at least two shapes, and fragments of
// other filer agents' tables. A row's figures add up to its total; a row whose
// figures cannot be read so that they do is left out rather than written wrong.
TEST(ProxyLayouts, SummaryCompensationFamilies) {
    using A = std::optional<double>;
    // Short for an empty amount, so the eight-entry lists fit on one line.
    constexpr A N = std::nullopt;
    // Same builder as in the test above. Its list order is salary, bonus, stock, option,
    // non-equity, pension change, all other, total, and it needs eight entries.
    const auto row = [](std::string name, std::string year, std::string title, std::vector<A> a) {
        return sc::CompensationRow{std::move(name), std::move(year), std::move(title), a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]};
    };
    // One fragment and the rows expected from it. An empty list means no row is expected.
    struct Case { Fragment f; std::vector<sc::CompensationRow> expected; };
    // A shared seven-column header with no option, non-equity or pension columns, so rows under it
    // fill list positions 0, 1, 2, 6 and 7 and leave 3, 4 and 5 empty. Cases append their own rows
    // and the closing </table>.
    const std::string head7 = "<p>SUMMARY COMPENSATION TABLE</p><table><tr><td>Name and Principal Position</td><td>Year</td><td>Salary ($)</td><td>Bonus ($)</td><td>Stock Awards ($)</td><td>All Other Compensation ($)</td><td>Total ($)</td></tr>";
    // The sums pick a reading of marks. "$38,811,3062" is expected as 38,811,306 because 1,000,000
    // + 38,811,306 + 833,228 = 40,644,534. "8,844,624" followed by a raised "2" stays 8,844,624
    // because 450,000 + 8,844,624 + 582 = 9,295,206. Tom's 2023 row is dropped, since 590,000 +
    // 900,000 + 9,000 = 1,499,000, not 2,499,000. Under seven headers, Sam's twelve cells
    // alternate "$" and a figure, yet they yield the same five amounts.
    const std::vector<Case> cases = {
        // Names that carry initials.
        {{"initials: a first initial, the title under it", head7 + R"F(<tr><td>Ann Example<br>Chief Executive Officer</td><td>2024</td><td>900,000</td><td>&#8212;</td><td>4,000,000</td><td>30,000</td><td>4,930,000</td></tr><tr><td>A. Example<br>Chief Financial Officer</td><td>2024</td><td>500,000</td><td>50,000</td><td>1,000,000</td><td>12,000</td><td>1,562,000</td></tr><tr><td></td><td>2023</td><td>480,000</td><td>&#8212;</td><td>900,000</td><td>11,000</td><td>1,391,000</td></tr></table>)F"},
         {row("Ann Example", "2024", "Chief Executive Officer", {900000, 0, 4000000, N, N, N, 30000, 4930000}),
          row("A. Example", "2024", "Chief Financial Officer", {500000, 50000, 1000000, N, N, N, 12000, 1562000}),
          row("A. Example", "2023", "Chief Financial Officer", {480000, 0, 900000, N, N, N, 11000, 1391000})}},
        {{"initials: capitals with a suffix, the position in its own column", R"F(<p>Summary Compensation Table</p><table><tr><th>Name</th><th>Principal Position</th><th>Year</th><th>Salary</th><th>Bonus</th><th>Total</th></tr><tr><td>R. B. EXAMPLE, JR.</td><td>President</td><td>2022</td><td>$ 410,000</td><td>$ 90,000</td><td>$ 500,000</td></tr><tr><td>C. D. ROE</td><td>Treasurer</td><td>2022</td><td>$ 210,000</td><td>$ &#8211;</td><td>$ 210,000</td></tr></table>)F"},
         {row("R. B. EXAMPLE, JR.", "2022", "President", {410000, 90000, N, N, N, N, N, 500000}),
          row("C. D. ROE", "2022", "Treasurer", {210000, 0, N, N, N, N, N, 210000})}},
        // Marks glued to a name: a new person all the same.
        {{"glued marks: digits after the name", head7 + R"F(<tr><td>Ben Example</td><td>2024</td><td>700,000</td><td>&#8212;</td><td>2,000,000</td><td>20,000</td><td>2,720,000</td></tr><tr><td></td><td>2023</td><td>680,000</td><td>&#8212;</td><td>1,900,000</td><td>19,000</td><td>2,599,000</td></tr><tr><td>Jane Roe11</td><td>2024</td><td>400,000</td><td>25,000</td><td>800,000</td><td>9,000</td><td>1,234,000</td></tr><tr><td></td><td>2023</td><td>390,000</td><td>&#8212;</td><td>700,000</td><td>8,000</td><td>1,098,000</td></tr></table>)F"},
         {row("Ben Example", "2024", "", {700000, 0, 2000000, N, N, N, 20000, 2720000}),
          row("Ben Example", "2023", "", {680000, 0, 1900000, N, N, N, 19000, 2599000}),
          row("Jane Roe", "2024", "", {400000, 25000, 800000, N, N, N, 9000, 1234000}),
          row("Jane Roe", "2023", "", {390000, 0, 700000, N, N, N, 8000, 1098000})}},
        {{"glued marks: several in parentheses, in capitals, on the title too", head7 + R"F(<tr><td>BEN EXAMPLE12, Chief Executive Officer</td><td>2024</td><td>700,000</td><td>&#8212;</td><td>2,000,000</td><td>20,000</td><td>2,720,000</td></tr><tr><td>Jane Roe(1)(2)<br>Executive Vice President(3)</td><td>2024</td><td>400,000</td><td>25,000</td><td>800,000</td><td>9,000</td><td>1,234,000</td></tr><tr><td></td><td>2023</td><td>390,000</td><td>&#8212;</td><td>700,000</td><td>8,000</td><td>1,098,000</td></tr></table>)F"},
         {row("BEN EXAMPLE", "2024", "Chief Executive Officer", {700000, 0, 2000000, N, N, N, 20000, 2720000}),
          row("Jane Roe", "2024", "Executive Vice President", {400000, 25000, 800000, N, N, N, 9000, 1234000}),
          row("Jane Roe", "2023", "Executive Vice President", {390000, 0, 700000, N, N, N, 8000, 1098000})}},
        // The title on a row of its own under the name.
        {{"title row: one year, a blank row after", head7 + R"F(<tr><td>Eve M. Example</td><td>2019</td><td>374,731</td><td>100,000</td><td>1,712,312</td><td>8,804</td><td>2,195,847</td></tr><tr><td>Chief Financial Officer and Chief Strategy Officer</td><td></td><td></td><td></td><td></td><td></td><td></td></tr><tr><td>&#160;</td></tr><tr><td>Rob J. Example</td><td>2019</td><td>700,000</td><td>700,000</td><td>3,495,107</td><td>8,231</td><td>4,903,338</td></tr><tr><td>Chief Legal Officer and Secretary</td><td>2018</td><td>680,769</td><td>925,000</td><td>1,295,223</td><td>5,788</td><td>2,906,780</td></tr></table>)F"},
         {row("Eve M. Example", "2019", "Chief Financial Officer and Chief Strategy Officer", {374731, 100000, 1712312, N, N, N, 8804, 2195847}),
          row("Rob J. Example", "2019", "Chief Legal Officer and Secretary", {700000, 700000, 3495107, N, N, N, 8231, 4903338}),
          row("Rob J. Example", "2018", "Chief Legal Officer and Secretary", {680769, 925000, 1295223, N, N, N, 5788, 2906780})}},
        {{"title row: between the years, a group caption is no title", head7 + R"F(<tr><td colspan="7">Current Executive Officers</td></tr><tr><td>Sam Example</td><td>2024</td><td>$</td><td>600,000</td><td>$</td><td>&#8212;</td><td>$</td><td>1,500,000</td><td>$</td><td>15,000</td><td>$</td><td>2,115,000</td></tr><tr><td>President and Chief Operating Officer</td></tr><tr><td></td><td>2023</td><td>$</td><td>575,000</td><td>$</td><td>&#8212;</td><td>$</td><td>1,400,000</td><td>$</td><td>14,000</td><td>$</td><td>1,989,000</td></tr><tr><td colspan="7">Former Executive Officers</td></tr><tr><td>Tia Example</td><td>2024</td><td>$</td><td>300,000</td><td>$</td><td>&#8212;</td><td>$</td><td>&#8212;</td><td>$</td><td>500,000</td><td>$</td><td>800,000</td></tr><tr><td colspan="7">(1) Ms. Example served as Chief Executive Officer until March 2024.</td></tr></table>)F"},
         {row("Sam Example", "2024", "President and Chief Operating Officer", {600000, 0, 1500000, N, N, N, 15000, 2115000}),
          row("Sam Example", "2023", "President and Chief Operating Officer", {575000, 0, 1400000, N, N, N, 14000, 1989000}),
          row("Tia Example", "2024", "", {300000, 0, 0, N, N, N, 500000, 800000})}},
        // An investment company's directors' pay: fees from the fund and the
        // complex, no executive's salary. Each director gives a record: the
        // company's pay as the salary, the complex's total as the total (its
        // count of funds a mark), the year from a year column or else the
        // caption; the benefit columns are none of the six components.
        {{"fund directors: aggregate compensation from the company", R"F(<p>Compensation of Directors</p><p>The following table sets forth the aggregate compensation paid to the Directors for the fiscal year ended December 31, 2024. The Company does not pay salary to its officers.</p><table><tr><td>Name of Director</td><td>Aggregate Compensation from the Company</td><td>Pension or Retirement Benefits Accrued as Part of Company Expenses</td><td>Total Compensation from the Company and Fund Complex Paid to Directors(1)</td></tr><tr><td colspan="4">Independent Directors</td></tr><tr><td>Jane Example</td><td>$42,000</td><td>None</td><td>$315,000 (32)</td></tr><tr><td>John Roe</td><td>$38,500</td><td>None</td><td>$290,000 (32)</td></tr></table>)F"},
         {row("Jane Example", "2024", "", {42000, N, N, N, N, N, N, 315000}),
          row("John Roe", "2024", "", {38500, N, N, N, N, N, N, 290000})}},
        {{"fund directors: a sentence naming the summary compensation table, a year column", R"F(<p>Executive Compensation</p><p>Our executive officers are employees of the Adviser and receive no salary or bonus from the Company; accordingly no Summary Compensation Table is included.</p><p>Director Compensation</p><table><tr><td>Name</td><td>Fiscal Year</td><td>Aggregate Compensation from the Company</td><td>Total Compensation from the Fund Complex</td></tr><tr><td>Jane Example</td><td>2024</td><td>$42,000</td><td>$315,000</td></tr><tr><td>John Roe</td><td>2024</td><td>$38,500</td><td>$290,000</td></tr></table>)F"},
         {row("Jane Example", "2024", "", {42000, N, N, N, N, N, N, 315000}),
          row("John Roe", "2024", "", {38500, N, N, N, N, N, N, 290000})}},
        // A fund alone in its complex: the total is the fund's own fee.
        {{"fund directors: the table's own note names salary", R"F(<p>No Summary Compensation Table is presented: the officers of the Fund receive no compensation from it.</p><table><tr><td>Name of Director</td><td>Year</td><td>Aggregate Compensation from the Fund</td><td>Pension or Retirement Benefits Accrued</td><td>Total Compensation from Fund and Fund Complex</td></tr><tr><td>Jane Example, Trustee</td><td>2023</td><td>$12,000</td><td>$ &#8212;</td><td>$12,000</td></tr><tr><td colspan="5">(1) The Fund pays no salary to any Trustee or officer.</td></tr></table>)F"},
         {row("Jane Example", "2023", "Trustee", {12000, N, N, N, N, N, N, 12000})}},
        // Marks in spans raised by their style, glued to figures and names.
        {{"span marks raised by top, a small font", head7 + R"F(<tr><td><span style="font-size:9pt">Kai Example</span><span style="color:#000000;font-family:'Avenir Next LT Pro',sans-serif;font-size:5.85pt;font-weight:400;line-height:120%;position:relative;top:-3.15pt;vertical-align:baseline">(1)</span><br>President and CEO</td><td>2025</td><td>450,000</td><td>&#8212;</td><td>8,844,624<span style="font-size:5.85pt;position:relative;top:-3.15pt;vertical-align:baseline">2</span></td><td>582</td><td>9,295,206</td></tr></table>)F"},
         {row("Kai Example", "2025", "President and CEO", {450000, 0, 8844624, N, N, N, 582, 9295206})}},
        {{"span marks raised by bottom, glued to the total and the name", head7 + R"F(<tr><td>Lou Example<span style=" position:relative; bottom:3.25pt;font-size:6pt;">11</span></td><td>2024</td><td>1,700,000</td><td>&#8212;</td><td>20,645,446</td><td>897,680</td><td>23,243,126<span style=" position:relative; bottom:3.25pt;font-size:6pt;">4</span></td></tr><tr><td>Mia Example</td><td>2024</td><td>528,263</td><td>1,250,000</td><td>9,356,007</td><td>451,095</td><td>11,585,365</td></tr></table>)F"},
         {row("Lou Example", "2024", "", {1700000, 0, 20645446, N, N, N, 897680, 23243126}),
          row("Mia Example", "2024", "", {528263, 1250000, 9356007, N, N, N, 451095, 11585365})}},
        // Marks in plain text: glued to a grouped figure, or in a cell of their own.
        {{"plain marks: a glued digit shows in a group of four", head7 + R"F(<tr><td>Ned Example</td><td>2024</td><td>$1,000,000</td><td>&#8212;</td><td>$38,811,3062</td><td>$833,228</td><td>$40,644,5341</td></tr></table>)F"},
         {row("Ned Example", "2024", "", {1000000, 0, 38811306, N, N, N, 833228, 40644534})}},
        {{"plain marks: a digit in its own cell after a figure", R"F(<p>Summary Compensation Table</p><table><tr><td>Name and Principal Position</td><td>Year</td><td colspan="2">Salary ($)</td><td colspan="2">Bonus ($)</td><td colspan="2">Stock Awards ($)</td><td colspan="2">Total ($)</td></tr><tr><td>Ora Example</td><td>2024</td><td>500,000</td><td>1</td><td>&#8212;</td><td></td><td>1,000,000</td><td>2</td><td>1,500,000</td><td></td></tr><tr><td></td><td>2023</td><td>480,000</td><td></td><td>20,000</td><td>3</td><td>900,000</td><td></td><td>1,400,000</td><td></td></tr></table>)F"},
         {row("Ora Example", "2024", "", {500000, 0, 1000000, N, N, N, N, 1500000}),
          row("Ora Example", "2023", "", {480000, 20000, 900000, N, N, N, N, 1400000})}},
        {{"plain marks: a digit in a cell of its own under no header", R"F(<p>Summary Compensation Table</p><table><tr><td>Name and Principal Position</td><td>Year</td><td>Salary ($)</td><td>Bonus ($)</td><td>Stock Awards ($)</td><td>Total ($)</td></tr><tr><td>Pia Example</td><td>2024</td><td>500,000</td><td>1</td><td>&#8212;</td><td>1,000,000</td><td>1,500,000</td></tr></table>)F"},
         {row("Pia Example", "2024", "", {500000, 0, 1000000, N, N, N, N, 1500000})}},
        // Fragments of other filer agents' tables, 2005-2026.
        {{"2006 format: option awards before stock, pension and deferred earnings", R"F(<p align="center"><b>SUMMARY COMPENSATION TABLE</b></p><table><tr><td><b>Name and Principal Position</b></td><td><b>Year</b></td><td><b>Salary</b></td><td><b>Bonus</b></td><td><b>Option Awards</b></td><td><b>Stock Awards</b></td><td><b>Change in Pension Value and Nonqualified Deferred Compensation Earnings</b></td><td><b>All Other Compensation</b></td><td><b>Total</b></td></tr><tr><td>Paul Example, Chairman and CEO</td><td>2006</td><td>$625,000</td><td>$300,000</td><td>$410,500</td><td>$212,000</td><td>$48,200</td><td>$31,450</td><td>$1,627,150</td></tr></table>)F"},
         {row("Paul Example", "2006", "Chairman and CEO", {625000, 300000, 212000, 410500, N, 48200, 31450, 1627150})}},
        {{"header over two rows, years with marks, hyphens for zero", R"F(<p>2012 SUMMARY COMPENSATION TABLE</p><table><tr><td></td><td></td><td></td><td></td><td>Stock</td><td>Option</td><td>Non-Equity Incentive Plan</td><td>All Other</td><td></td></tr><tr><td>Name and Principal Position</td><td>Year</td><td>Salary ($)</td><td>Bonus ($)</td><td>Awards ($)</td><td>Awards ($)</td><td>Compensation ($)</td><td>Compensation ($)</td><td>Total ($)</td></tr><tr><td>Quinn Example<br>Chief Executive Officer</td><td>2012(1)</td><td>350,000</td><td>-</td><td>120,000</td><td>-</td><td>75,000</td><td>6,500</td><td>551,500</td></tr><tr><td></td><td>2011 *</td><td>200,000</td><td>25,000</td><td>-</td><td>80,000</td><td>-</td><td>-</td><td>305,000</td></tr></table>)F"},
         {row("Quinn Example", "2012", "Chief Executive Officer", {350000, 0, 120000, 0, 75000, N, 6500, 551500}),
          row("Quinn Example", "2011", "Chief Executive Officer", {200000, 25000, 0, 80000, 0, N, 0, 305000})}},
        {{"a rowspan name over three years, figures spread over $ cells", R"F(<p>Summary Compensation Table</p><table><tr><th>Name and Principal Position</th><th>Year</th><th colspan="2">Salary<br>($)</th><th colspan="2">Stock<br>Awards<br>($)</th><th colspan="2">Non-Equity<br>Incentive Plan<br>Compensation<br>($)</th><th colspan="2">Total<br>($)</th></tr><tr><td rowspan="3">Rae Example<br>Chief Executive Officer</td><td>2025</td><td>$</td><td>1,000,000</td><td>$</td><td>7,000,000</td><td>$</td><td>1,800,000</td><td>$</td><td>9,800,000</td></tr><tr><td>2024</td><td>$</td><td>950,000</td><td>$</td><td>6,500,000</td><td>$</td><td>1,500,000</td><td>$</td><td>8,950,000</td></tr><tr><td>2023</td><td>$</td><td>900,000</td><td>$</td><td>6,000,000</td><td>$</td><td>&#8212;</td><td>$</td><td>6,900,000</td></tr></table>)F"},
         {row("Rae Example", "2025", "Chief Executive Officer", {1000000, N, 7000000, N, 1800000, N, N, 9800000}),
          row("Rae Example", "2024", "Chief Executive Officer", {950000, N, 6500000, N, 1500000, N, N, 8950000}),
          row("Rae Example", "2023", "Chief Executive Officer", {900000, N, 6000000, N, 0, N, N, 6900000})}},
        {{"\"Base Salary\", \"Total Compensation\", an en dash", R"F(<p>SUMMARY COMPENSATION TABLE</p><table><tr><td>Named Executive Officer</td><td>Fiscal Year</td><td>Base Salary ($)</td><td>Bonus ($)</td><td>Stock Awards ($)</td><td>All Other Compensation ($)</td><td>Total Compensation ($)</td></tr><tr><td>Sue Example, Chief Financial Officer</td><td>2021</td><td>315,000</td><td>&#8211;</td><td>140,000</td><td>9,870</td><td>464,870</td></tr></table>)F"},
         {row("Sue Example", "2021", "Chief Financial Officer", {315000, 0, 140000, N, N, N, 9870, 464870})}},
        {{"figures that do not add up under any reading are left out", head7 + R"F(<tr><td>Tom Example</td><td>2024</td><td>600,000</td><td>&#8212;</td><td>1,000,000</td><td>10,000</td><td>1,610,000</td></tr><tr><td></td><td>2023</td><td>590,000</td><td>&#8212;</td><td>900,000</td><td>9,000</td><td>2,499,000</td></tr></table>)F"},
         {row("Tom Example", "2024", "", {600000, 0, 1000000, N, N, N, 10000, 1610000})}},
        {{"pre-2006 table: no total, options counted in shares", R"F(<p>SUMMARY COMPENSATION TABLE</p><table><tr><td></td><td></td><td colspan="3">Annual Compensation</td><td colspan="2">Long-Term Compensation Awards</td><td></td></tr><tr><td>Name and Principal Position</td><td>Year</td><td>Salary ($)</td><td>Bonus ($)</td><td>Other Annual Compensation ($)</td><td>Restricted Stock Awards ($)</td><td>Securities Underlying Options (#)</td><td>All Other Compensation ($)</td></tr><tr><td>Uma Example, President</td><td>2005</td><td>420,000</td><td>150,000</td><td>&#8212;</td><td>&#8212;</td><td>60,000</td><td>12,300</td></tr></table><p>Total compensation is discussed above.</p>)F"},
         {}},
        {{"a fiscal year written in the year cell with a 52-week note, a suffix name", R"F(<p>Summary Compensation Table</p><table><tr><td>Name and Principal Position</td><td>Fiscal Year</td><td>Salary ($)</td><td>Bonus ($)</td><td>Option Awards ($)</td><td>Total ($)</td></tr><tr><td>Vic Example, III<br>Chief Executive Officer and Director</td><td>2010&#8224;</td><td>$ 275,000</td><td>$ 50,000</td><td>$ 19,250</td><td>$ 344,250</td></tr><tr><td>Wes Example<br>Former Chief Financial Officer</td><td>2010</td><td>$ 98,077(2)</td><td>$ &#8212;</td><td>$ &#8212;</td><td>$ 98,077</td></tr></table>)F"},
         {row("Vic Example, III", "2010", "Chief Executive Officer and Director", {275000, 50000, N, 19250, N, N, N, 344250}),
          row("Wes Example", "2010", "Former Chief Financial Officer", {98077, 0, N, 0, N, N, N, 98077})}},
        {{"a 2008 table: \"Dr.\" before the name, $ in cells of their own with no-break spaces, marks in headers", R"F(<p style="text-align:center"><font size="2"><b>Summary Compensation Table for Fiscal 2008</b></font></p><table><tr><td><font size="1">Name and Principal Position</font></td><td><font size="1">Year</font></td><td colspan="2"><font size="1">Salary<br>($)<sup>(1)</sup></font></td><td colspan="2"><font size="1">Bonus<br>($)</font></td><td colspan="2"><font size="1">Stock Awards<br>($)<sup>(2)</sup></font></td><td colspan="2"><font size="1">Option Awards<br>($)<sup>(2)</sup></font></td><td colspan="2"><font size="1">Non-Equity Incentive Plan Compensation ($)</font></td><td colspan="2"><font size="1">Change in Pension Value and Nonqualified Deferred Compensation Earnings ($)</font></td><td colspan="2"><font size="1">All Other Compensation ($)<sup>(3)</sup></font></td><td colspan="2"><font size="1">Total<br>($)</font></td></tr><tr><td><font size="1">Dr. Xavier Example<br>Chairman and Chief Executive Officer</font></td><td><font size="1">2008</font></td><td>$&nbsp;</td><td>525,000</td><td>$&nbsp;</td><td>&nbsp;&#8212;</td><td>$&nbsp;</td><td>310,420</td><td>$&nbsp;</td><td>402,115</td><td>$&nbsp;</td><td>262,500</td><td>$&nbsp;</td><td>18,334</td><td>$&nbsp;</td><td>24,100</td><td>$&nbsp;</td><td>1,542,469</td></tr></table>)F"},
         {row("Dr. Xavier Example", "2008", "Chairman and Chief Executive Officer", {525000, 0, 310420, 402115, 262500, 18334, 24100, 1542469})}},
        {{"the name with a raised mark, the position in its own column, a blank spacer column", R"F(<p>SUMMARY COMPENSATION TABLE</p><table><tr><td>Name</td><td></td><td>Position</td><td>Year</td><td>Salary</td><td>Stock Awards</td><td>Total</td></tr><tr><td>Yara Example<sup>(5)</sup></td><td>&#160;</td><td>Chief Technology Officer</td><td>2023</td><td>$ 390,000</td><td>$ 610,000</td><td>$ 1,000,000</td></tr><tr><td></td><td></td><td></td><td>2022</td><td>$ 375,000</td><td>$ &#8212;</td><td>$ 375,000</td></tr></table>)F"},
         {row("Yara Example", "2023", "Chief Technology Officer", {390000, N, 610000, N, N, N, N, 1000000}),
          row("Yara Example", "2022", "Chief Technology Officer", {375000, N, 0, N, N, N, N, 375000})}},
        {{"thousands in the caption, figures as printed, a shifted total column", R"F(<p>Summary Compensation Table (in thousands)</p><table><tr><td>Name and Principal Position</td><td>Year</td><td>Salary</td><td>Bonus</td><td>Stock Awards</td><td>All Other Compensation</td><td>Total</td></tr><tr><td>Zoe Example, President and CEO</td><td>2019</td><td>1,100</td><td>&#8212;</td><td>7,250</td><td>&#8212;</td><td></td><td>8,350</td></tr><tr><td></td><td>2018</td><td>1,050</td><td>500</td><td>6,900</td><td>85</td><td></td><td>8,535</td></tr></table>)F"},
         {row("Zoe Example", "2019", "President and CEO", {1100, 0, 7250, N, N, N, 0, 8350}),
          row("Zoe Example", "2018", "President and CEO", {1050, 500, 6900, N, N, N, 85, 8535})}},
    };
    // Apart from the marks, the cases expect several reductions. A stray "1" cell before a dash is
    // dropped, so 500,000 + 0 + 1,000,000 = 1,500,000. "JR.", "III" and "Dr." stay in names, and
    // "2011 *" and "2010†" reduce to the bare year. Group captions and footnote rows make no
    // record. The in-thousands table keeps figures as printed (1,100, not 1,100,000), and 1,100 +
    // 7,250 = 8,350. The pre-2006 table, which has no total column, yields an empty list. Fund
    // directors' rows put the company's fee in salary and the fund complex's total in total,
    // dropping the "(32)".
    for (const Case& c : cases) EXPECT_EQ(sc::parse_summary_compensation(c.f.html), c.expected) << c.f.name;
}

// Each fragment is a related-party section followed by an unrelated one. The expectations hold one
// record per transaction, with an amount, a relationship label and a year. Amounts in the section
// that are not transaction values yield nothing. These are a policy threshold, a price per share,
// a per-note principal, and fees in the following audit section or after a "PROPOSAL NO. 2"
// heading.
TEST(ProxyLayouts, RelatedParties) {
    // Only these three fields of each parsed transaction are compared.
    struct Expected {
        // A dollar amount compared as an exact double, so "$1.2 million" must give exactly the
        // double 1200000.0.
        double amount;
        // The labels expected are "", "officer", "director", "5% holder" and "affiliate". An
        // employed relative, a lease from the CEO's entity, and the shared-lease case all expect
        // the empty label.
        std::string relationship;
        // The year as a four-digit string, taken from the transaction's own year rather than any
        // other year the sentence names.
        std::string year;
    };
    // One fragment and the transactions expected from it, in text order.
    struct Case { Fragment f; std::vector<Expected> expected; };
    // With "In 2024 and 2023, … $150,000 and $140,000, respectively", two records are expected,
    // pairing the years and amounts in order, and the company's founding year 2015 is ignored. For
    // the share sale, the $20.0 million aggregate is expected, and 2,000,000 × $10.00 agrees with
    // it. The heading in capitals ends at the next heading in capitals, but mixed-case
    // sub-headings under it do not end it, so the lease to the 5% stockholder still counts.
    const std::vector<Case> cases = {
        {{"a relative employed", R"F(<p>Certain Relationships and Related Transactions</p><p>Mr. Example&#8217;s son-in-law is employed by the Company as a sales manager and received total compensation of $185,000 in 2024.</p><p>Audit Committee Report</p>)F"},
         {{185000.0, "", "2024"}}},
        {{"rent in the sentence after the relationship", R"F(<p>Related Person Transactions</p><p>We lease our headquarters from an entity controlled by our Chief Executive Officer. Rent paid in fiscal 2024 was $1.2 million.</p><p>Other Matters</p>)F"},
         {{1200000.0, "", "2024"}}},
        {{"purchases from a director's company", R"F(<p>Transactions with Related Persons</p><p>During fiscal 2024, we purchased $3.4 million of products from Example Corp., of which Ms. Roe, one of our directors, is the chief executive officer.</p><p>Other Matters</p>)F"},
         {{3400000.0, "officer", "2024"}}},
        {{"notes sold to a holder's funds, their terms", R"F(<p>Related Party Transactions</p><p>In March 2021, the Company issued $25,000,000 aggregate principal amount of 5.0% convertible notes to funds affiliated with a 5% stockholder. The notes bear interest payable semi-annually and mature on March 15, 2028. Each $1,000 principal amount of notes is convertible into 40 shares.</p><p>Other Matters</p>)F"},
         {{25000000.0, "5% holder", "2021"}}},
        {{"\"respectively\" and a later founding year", R"F(<p>Related Party Transactions</p><p>In 2024 and 2023, we paid consulting fees of $150,000 and $140,000, respectively, to a company owned by a director, which was formed in 2015.</p><p>Other Matters</p>)F"},
         {{150000.0, "director", "2024"}, {140000.0, "director", "2023"}}},
        {{"a spouse employed", R"F(<p>Related Party Transactions</p><p>Ms. Doe&#8217;s husband, an employee of the Company, earned $210,000 in salary and bonus for fiscal 2024.</p><p>Other Matters</p>)F"},
         {{210000.0, "", "2024"}}},
        {{"a policy threshold, then a table by year", R"F(<p>Transactions with Related Persons</p><p>Our policy requires approval of any transaction exceeding $120,000 in which a director has an interest.</p><table><tr><td>Related Person</td><td>Relationship</td><td>2024</td><td>2023</td></tr><tr><td>Example Aviation LLC</td><td>Owned by our CEO</td><td>$</td><td>310,000</td><td>$</td><td>295,000</td></tr></table><p>Other Matters</p>)F"},
         {{310000.0, "", "2024"}, {295000.0, "", "2023"}}},
        {{"shares sold at a price per share", R"F(<p>Certain Relationships and Related Party Transactions</p><p>Since January 1, 2023, we have engaged in the following transactions with our directors, executive officers and holders of more than 5% of our voting securities.</p><p>In June 2024, we sold 2,000,000 shares of common stock at $10.00 per share, for aggregate proceeds of $20.0 million, to entities affiliated with Example Ventures, a holder of more than 5% of our capital stock.</p><p>Other Matters</p>)F"},
         {{20e6, "affiliate", "2024"}}},
        {{"sub-headings per relationship under a mixed-case heading", R"F(<p>Certain Relationships and Related Person Transactions</p><p>Relationships Involving Significant Stockholders</p><p>Relationships Involving Mr. Example</p><p>Mr. Example serves as Chairman of both the Company and Example Holdings. During 2023, Example Holdings billed the Company approximately $353,000 under a shared office lease.</p><p>Audit Committee Report</p><p>Fees billed in 2023 were $1,200,000.</p>)F"},
         {{353000.0, "", "2023"}}},
        {{"a heading in capitals over mixed-case sub-headings, the next in capitals ends it", R"F(<p><b>TRANSACTIONS WITH RELATED PERSONS</b></p><p>Our Audit Committee reviews transactions with related persons under a written policy.</p><p><b>Employment of Family Members</b></p><p>Ms. Example&#8217;s son is employed by the Company as a regional manager and received total compensation of $265,000 for 2024.</p><p><b>Office Lease</b></p><p>During 2024, the Company paid rent of approximately $410,000 to an entity owned by a 5% stockholder.</p><p><b>AUDIT COMMITTEE REPORT</b></p><p>Fees billed in 2024 were $1,200,000.</p>)F"},
         {{265000.0, "", "2024"}, {410000.0, "5% holder", "2024"}}},
        {{"a 2006 layout, italic run-in sub-headings in their own paragraphs", R"F(<p align=center><font size=2><b>CERTAIN RELATIONSHIPS AND RELATED TRANSACTIONS</b></font></p><p><font size=2>The Company has adopted a policy on related party transactions.</font></p><p><font size=2><i>Legal Services</i></font></p><p><font size=2>During fiscal 2006, the Company paid approximately $1.1&nbsp;million in legal fees to Example LLP, a law firm of which Mr.&nbsp;Roe, a director, is a partner.</font></p><p><font size=2><i>Aircraft</i></font></p><p><font size=2>Mr.&nbsp;Poe reimbursed the Company $84,500 for personal use of Company aircraft in fiscal 2006.</font></p><p align=center><font size=2><b>PROPOSAL NO. 2</b></font></p><p><font size=2>Fees of $2,000,000 were billed in fiscal 2006.</font></p>)F"},
         {{1.1e6, "director", "2006"}, {84500.0, "", "2006"}}},
    };
    // Each case is parsed alone, and its records are checked in order.
    for (const Case& c : cases) {
        // Failures inside this scope carry the case label.
        SCOPED_TRACE(c.f.name);
        // Returns the transactions found in the section under the first related-party heading, in
        // text order.
        const auto got = rp::parse_transactions(c.f.html);
        // A count mismatch returns from the whole TEST, so later cases are not run. The check also
        // keeps the index into expected within range.
        ASSERT_EQ(got.size(), c.expected.size());
        // Records are paired with expectations by position, so one found out of order fails on its
        // amount.
        for (std::size_t i = 0; i < got.size(); ++i) {
            // "$1.1 million" is expected as 1.1e6 and "$20.0 million" as 20e6, both exact doubles.
            // Each must come out bitwise equal to the literal.
            EXPECT_EQ(got[i].amount_usd, c.expected[i].amount);
            // The empty string is a real expectation here, not a missing value, so a label found
            // where none is expected fails.
            EXPECT_EQ(got[i].relationship, c.expected[i].relationship);
            // The notes issued "In March 2021" expect "2021", not the 2028 maturity. The 2006
            // layout expects "2006" from "fiscal 2006" in each paragraph.
            EXPECT_EQ(got[i].year, c.expected[i].year);
        }
    }
}

}  // namespace
