// Proxy governance fragments of the layouts real filings use (other filer
// agents, 2005-2026): proposals behind nominee sections, in summary tables or
// numbered in words; fee sections beside biographies, fee tables with short
// labels and their totals; pay ratios beside other ratios. Each family has at
// least two fragments that differ in wording or markup.
#include "sec/parsers/proxy/pay_ratio.hpp"
#include "sec/parsers/proxy/proposals.hpp"
#include "sec/parsers/proxy/audit_fees.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace sec::parsers::proxy_governance {
// Defined with the parser's unit tests: readable failure output.
void PrintTo(const CeoPayRatio& r, std::ostream* os);
// gtest finds PrintTo by argument-dependent lookup in the printed type's namespace, which is why
// these sit inside the parser's namespace. They are only declared here, so this test links only
// together with the parser's unit tests that define them.
void PrintTo(const ProxyProposal& p, std::ostream* os);
// Without a printer a failing comparison of fee values would be shown as raw bytes rather than
// field by field.
void PrintTo(const AuditFees& a, std::ostream* os);
}  // namespace sec::parsers::proxy_governance

namespace pg = sec::parsers::proxy_governance;

namespace {

using P = pg::ProxyProposal;

// Paragraphs of a nominee section: names, ages and biographies, long enough
// to push the section's recommendation pages past its heading.
std::string nominee_bios(int count) {
    // Filler only: each paragraph mentions the Board but carries no vote, recommendation or
    // proposal wording, so it adds distance between a heading and its verdict without giving the
    // parser anything to read.
    std::string out;
    // A count of zero gives an empty string; otherwise names run from 0 to count-1 and ages from
    // 50 upward, so nominee_bios(14) gives ages 50 to 63.
    for (int i = 0; i < count; ++i)
        out += "<p>Nominee Example " + std::to_string(i) + ", age " + std::to_string(50 + i) +
               ", has served as a director since 2015. She was the chief operating officer of Example Industries, "
               "Inc. from 2008 to 2019 and brings to the Board experience in operations, finance and risk "
               "management at a global manufacturer.</p>";
    return out;
}

// One row of a table-driven test: the name labels a failure, and the expected vector is compared
// whole, so a missing, extra or reordered proposal fails the case.
struct ProposalCase {
    std::string name;
    std::string html;
    // As the cases fill it, each entry lists the number as a string, the title, the verdict
    // ("FOR", "AGAINST" or empty) and "company" or "shareholder".
    std::vector<P> expected;
};

// "Item N" headings whose vote is asked only after a nominee section of
// several pages.
TEST(ProxyGovernanceLayouts, ItemHeadingsBehindNomineeSections) {
    // The first case splits "Item 1" and its title into separate divs and puts 14 biographies
    // before the verdict, yet both items take FOR with their divs' titles. The third expects only
    // Proposal 3, because an annual report's Items 1, 1A and 2 have no verdict and yield nothing.
    // The fourth expects an empty list, since "recommendation" in legal proceedings is no Board
    // verdict.
    const std::vector<ProposalCase> cases = {
        {"number on its own line, title below, divs",
         "<div>Items To Be Voted On</div><div>Item 1<br/></div><div><span>Election of Directors </span></div>"
         "<div>The 12 current directors listed below are standing for election at the 2026 Annual Meeting.</div>" +
             nominee_bios(14) +
             "<div>The Company&#8217;s Bylaws prescribe the voting standard for election of directors as a majority "
             "of the votes cast in an uncontested election.</div><div>The Board recommends that stockholders vote "
             "FOR each of the 12 director nominees.</div><div>Items To Be Voted On</div><div>Item 2<br/></div><div>"
             "Ratification of the Appointment of Example &amp; Partners LLP</div><div>The Board recommends that "
             "stockholders vote FOR ratification.</div>",
         {{"1", "Election of Directors", "FOR", "company"},
          {"2", "Ratification of the Appointment of Example & Partners LLP", "FOR", "company"}}},
        {"\"ITEM 1 \u2014\" in bold, nominees in a table, a 2009 wording",
         "<p><b>ITEM 1 &#8212; ELECTION OF DIRECTORS</b></p><p>Nominees</p><table>" +
             [] {
                 // Invoked at once by the trailing (), the lambda's string joins the
                 // concatenation: 16 table rows of name, age 55 to 70 and biography, placed
                 // between the bold heading and the verdict.
                 std::string rows;
                 for (int i = 0; i < 16; ++i)
                     rows += "<tr><td>Director Example " + std::to_string(i) + "</td><td>" + std::to_string(55 + i) +
                             "</td><td>Retired partner of an accounting firm; director of Example Bancorp since 2001; "
                             "member of the audit committee.</td></tr>";
                 return rows;
             }() +
             "</table><p>Our Board of Directors unanimously recommends a vote FOR the election of each nominee."
             "</p><p><b>ITEM 2 &#8212; APPROVAL OF THE 2009 STOCK INCENTIVE PLAN</b></p><p>The Board recommends "
             "a vote FOR Item 2.</p>",
         {{"1", "ELECTION OF DIRECTORS", "FOR", "company"},
          {"2", "APPROVAL OF THE 2009 STOCK INCENTIVE PLAN", "FOR", "company"}}},
        {"an annual report's items carry no vote, however far one is asked",
         "<p>Item 1. Business</p>" + nominee_bios(10) + "<p>Item 1A. Risk Factors</p><p>Our business is subject "
         "to risks.</p><p>Item 2. Properties</p><p>We lease our offices.</p>" + nominee_bios(3) +
             "<p>PROPOSAL 3 &#8212; RATIFICATION OF AUDITORS</p><p>The Board recommends that stockholders vote FOR "
             "Proposal 3.</p>",
         {{"3", "RATIFICATION OF AUDITORS", "FOR", "company"}}},
        {"an annual report's legal proceedings speak of an adviser's recommendation",
         "<p>ITEM 3: LEGAL PROCEEDINGS</p><p>Investors bought units between 2005 and 2007 at the advice and "
         "recommendation of their personal financial advisors, and filed a complaint.</p><p>ITEM 4: MINE SAFETY "
         "DISCLOSURES</p><p>Not applicable.</p>",
         {}},
    };
    // EXPECT_EQ rather than ASSERT_EQ lets every case run after one fails, and << c.name tells
    // which one it was.
    for (const ProposalCase& c : cases) EXPECT_EQ(pg::parse_proposals(c.html), c.expected) << c.name;
}

// Numbers written as words, in headings and in the sentences that give the
// verdicts: each proposal takes the verdict given for its own number, and a
// clause on another matter ("recommendations for") is no verdict.
TEST(ProxyGovernanceLayouts, VerdictsForNumbersInWords) {
    // Number words become digits, so "FIVE" gives "5". Proposal Six takes AGAINST even though its
    // resolution asks to "adopt the recommendations for" disclosure, and "shareholder" follows
    // from its title. In the second case one sentence gives FOR to One and Two and AGAINST to
    // Three. In the third, Proposal 5 takes AGAINST from a sentence in section 4, although its own
    // section has none. In the fourth the verdict comes before every heading, and "One through
    // Three" covers 1, 2 and 3.
    const std::vector<ProposalCase> cases = {
        {"a proponent's statement before the Board's verdict",
         "<p>PROPOSAL FIVE &#8212; ADVISORY VOTE ON EXECUTIVE COMPENSATION</p><p>The Board recommends a vote FOR "
         "Proposal Five.</p><p>PROPOSAL SIX &#8212; SHAREHOLDER PROPOSAL REGARDING A CLIMATE REPORT</p><p>"
         "Resolved: shareholders request that the Board adopt the recommendations for disclosure of the Task "
         "Force, at reasonable cost.</p><p>The Board recommends a vote AGAINST Proposal Six.</p>",
         {{"5", "ADVISORY VOTE ON EXECUTIVE COMPENSATION", "FOR", "company"},
          {"6", "SHAREHOLDER PROPOSAL REGARDING A CLIMATE REPORT", "AGAINST", "shareholder"}}},
        {"one sentence of verdicts for numbers in words",
         "<p>Proposal One: Election of Directors</p><p>Nominees are listed below.</p><p>Proposal Two: "
         "Ratification of Auditors</p><p>The auditors are Example LLP.</p><p>Proposal Three: Shareholder "
         "Proposal on Political Spending</p><p>The proponent asks for a report.</p><p>The Board recommends a "
         "vote FOR Proposals One and Two and AGAINST Proposal Three.</p>",
         {{"1", "Election of Directors", "FOR", "company"},
          {"2", "Ratification of Auditors", "FOR", "company"},
          {"3", "Shareholder Proposal on Political Spending", "AGAINST", "shareholder"}}},
        {"a verdict naming the next proposal in words",
         "<p>PROPOSAL NO. 4 &#8212; APPROVAL OF THE EMPLOYEE STOCK PURCHASE PLAN</p><p>The Board of Directors "
         "recommends that you vote FOR Proposal No. 4 and, as set out below, AGAINST Proposal No. Five.</p>"
         "<p>PROPOSAL NO. 5 &#8212; STOCKHOLDER PROPOSAL ON WRITTEN CONSENT</p><p>The proponent believes the "
         "change is overdue.</p>",
         {{"4", "APPROVAL OF THE EMPLOYEE STOCK PURCHASE PLAN", "FOR", "company"},
          {"5", "STOCKHOLDER PROPOSAL ON WRITTEN CONSENT", "AGAINST", "shareholder"}}},
        {"a range of numbers in words, digits in the headings",
         "<p>The Board recommends a vote FOR Proposals One through Three and AGAINST Proposal Four.</p>"
         "<p>Proposal 1 &#8212; Election of Directors</p><p>Proposal 2 &#8212; Say on Pay</p><p>Proposal 3 "
         "&#8212; Ratification of Auditors</p><p>Proposal 4 &#8212; Shareholder Proposal on Proxy Access</p>",
         {{"1", "Election of Directors", "FOR", "company"},
          {"2", "Say on Pay", "FOR", "company"},
          {"3", "Ratification of Auditors", "FOR", "company"},
          {"4", "Shareholder Proposal on Proxy Access", "AGAINST", "shareholder"}}},
    };
    for (const ProposalCase& c : cases) EXPECT_EQ(pg::parse_proposals(c.html), c.expected) << c.name;
}

// Proposals printed only in a summary table of the matters to be voted on.
TEST(ProxyGovernanceLayouts, VotingMattersSummaryTables) {
    // The number may lead the matter's cell ("1. Election ...") or fill its own column under <th>
    // headers. "FOR each nominee" and curly-quoted verdicts both read as FOR, and the page column
    // is dropped. A later heading with the same number replaces the table's title with its own,
    // while a heading without a number adds nothing. A table headed Metric/Recommendation/Page is
    // no summary and gives an empty list.
    const std::vector<ProposalCase> cases = {
        {"number in the matter's cell, a page column",
         "<p><b>Voting Matters</b></p><table><tr><td>Matter</td><td>Board Recommendation</td><td>Page</td></tr>"
         "<tr><td>1. Election of Directors</td><td>FOR each nominee</td><td>8</td></tr><tr><td>2. Advisory Vote "
         "to Approve Executive Compensation</td><td>FOR</td><td>31</td></tr><tr><td>3. Ratification of "
         "Example LLP as Auditors</td><td>FOR</td><td>55</td></tr><tr><td>4. Shareholder Proposal Regarding "
         "Special Meetings</td><td>AGAINST</td><td>58</td></tr></table><p>ELECTION OF DIRECTORS</p><p>Our Board "
         "has nominated eight directors.</p>",
         {{"1", "Election of Directors", "FOR", "company"},
          {"2", "Advisory Vote to Approve Executive Compensation", "FOR", "company"},
          {"3", "Ratification of Example LLP as Auditors", "FOR", "company"},
          {"4", "Shareholder Proposal Regarding Special Meetings", "AGAINST", "shareholder"}}},
        {"a number column, header cells, \"$\"-free page references",
         "<table><tr><th>Proposal</th><th>Description</th><th>Board Vote Recommendation</th><th>Page "
         "Reference</th></tr><tr><td>1</td><td>Election of seven directors</td><td>&#8220;FOR&#8221; each "
         "nominee</td><td>12</td></tr><tr><td>2</td><td>Approval of the Amended 2019 Equity Incentive Plan</td>"
         "<td>&#8220;FOR&#8221;</td><td>40</td></tr><tr><td>3</td><td>Stockholder proposal on proxy access</td>"
         "<td>&#8220;AGAINST&#8221;</td><td>47</td></tr></table><p>Our annual meeting will be held online.</p>",
         {{"1", "Election of seven directors", "FOR", "company"},
          {"2", "Approval of the Amended 2019 Equity Incentive Plan", "FOR", "company"},
          {"3", "Stockholder proposal on proxy access", "AGAINST", "shareholder"}}},
        {"numbers found in headings keep their headings' titles",
         "<table><tr><td>Proposal</td><td>Board Recommendation</td><td>Page</td></tr><tr><td>1. Election of "
         "Directors</td><td>FOR</td><td>9</td></tr></table><p>PROPOSAL 1 &#8212; ELECTION OF NINE DIRECTORS</p>"
         "<p>The Board recommends a vote FOR each nominee.</p>",
         {{"1", "ELECTION OF NINE DIRECTORS", "FOR", "company"}}},
        {"a financial table is no summary of proposals",
         "<table><tr><td>Metric</td><td>Recommendation</td><td>Page</td></tr><tr><td>1</td><td>Revenue growth"
         "</td><td>12</td></tr></table>",
         {}},
    };
    for (const ProposalCase& c : cases) EXPECT_EQ(pg::parse_proposals(c.html), c.expected) << c.name;
}

// A shareholder's proposal known only by the part of the notice it stands in.
TEST(ProxyGovernanceLayouts, ShareholderProposalsByNoticePart) {
    // None of these titles says who proposes, so "shareholder" comes from the part each item sits
    // under: an ordered list after a "Shareholder Proposals" paragraph, or rows after a one-cell
    // banner row in the summary table. Items under the management or company banner stay
    // "company".
    const std::vector<ProposalCase> cases = {
        {"\"Shareholder Proposals\" heading over two items of an ordered list",
         "<p>ITEMS OF BUSINESS</p><p>Management Proposals</p><ol><li>Proposal 1 &#8212; Election of Directors"
         "</li><li>Proposal 2 &#8212; Ratification of Auditors</li></ol><p>Shareholder Proposals</p><ol><li>"
         "Proposal 3 &#8212; Report on Lobbying Expenditures</li><li>Proposal 4 &#8212; Independent Board "
         "Chair</li></ol><p>PROPOSAL 1 &#8212; ELECTION OF DIRECTORS</p><p>The Board recommends a vote FOR each "
         "nominee.</p><p>PROPOSAL 2 &#8212; RATIFICATION OF AUDITORS</p><p>The Board recommends a vote FOR.</p>"
         "<p>PROPOSAL 3 &#8212; REPORT ON LOBBYING EXPENDITURES</p><p>The Board recommends a vote AGAINST.</p>"
         "<p>PROPOSAL 4 &#8212; INDEPENDENT BOARD CHAIR</p><p>The Board recommends a vote AGAINST.</p>",
         {{"1", "ELECTION OF DIRECTORS", "FOR", "company"},
          {"2", "RATIFICATION OF AUDITORS", "FOR", "company"},
          {"3", "REPORT ON LOBBYING EXPENDITURES", "AGAINST", "shareholder"},
          {"4", "INDEPENDENT BOARD CHAIR", "AGAINST", "shareholder"}}},
        {"\"STOCKHOLDER PROPOSALS\" in a summary table's banner row",
         "<table><tr><td>COMPANY PROPOSALS</td></tr><tr><td>Proposal 1</td><td>Election of Directors</td><td>FOR"
         "</td><td>Page 10</td></tr><tr><td>STOCKHOLDER PROPOSALS</td></tr><tr><td>Proposal 2</td><td>Simple "
         "Majority Vote</td><td>AGAINST</td><td>Page 60</td></tr></table><p>Proposal 1: Election of Directors"
         "</p><p>The Board recommends a vote FOR each nominee.</p><p>Proposal 2: Simple Majority Vote</p><p>The "
         "Board recommends a vote AGAINST.</p>",
         {{"1", "Election of Directors", "FOR", "company"}, {"2", "Simple Majority Vote", "AGAINST", "shareholder"}}},
    };
    for (const ProposalCase& c : cases) EXPECT_EQ(pg::parse_proposals(c.html), c.expected) << c.name;
}

// A number standing alone over its section takes the notice's item, also when
// that item runs past one short line; one longer than a description holds
// is cut between two words.
TEST(ProxyGovernanceLayouts, LongNoticeItems) {
    // Both notice items are longer than the title that is kept, so the expected titles show where
    // the cut falls.
    const std::string notice =
        "<p>Items of business:</p><p>1. To elect the nine director nominees named in the accompanying proxy "
        "statement to serve until the 2027 annual meeting of stockholders and until their successors are "
        "elected;</p><p>2. To approve, on an advisory basis, the compensation of our named executive officers "
        "as disclosed in the proxy statement;</p>";
    // The headings carry numbers only, so each title has to come from the notice item with the
    // same number.
    const std::string body =
        "<h2>PROPOSAL 1</h2><p>The nine nominees listed below have been nominated by the Board.</p><p>The Board "
        "recommends a vote FOR each nominee.</p><h2>PROPOSAL 2</h2><p>We are asking you to approve the "
        "compensation of our executives.</p><p>The Board recommends a vote FOR.</p>";
    // Both titles run to 108 characters once the leading "1. " and "2. " are dropped. The next
    // words would take them to 116 and 119, so the cut keeps whole words under a limit somewhere
    // from 108 to 115.
    const std::vector<P> expected = {
        {"1", "To elect the nine director nominees named in the accompanying proxy statement to serve until the "
              "2027 annual",
         "FOR", "company"},
        {"2", "To approve, on an advisory basis, the compensation of our named executive officers as disclosed in "
              "the proxy",
         "FOR", "company"},
    };
    // One call covers both strings, so the titles come from text printed before the headings they
    // belong to.
    EXPECT_EQ(pg::parse_proposals(notice + body), expected);
}

// ---- Audit fees --------------------------------------------------------------

struct FeeCase {
    std::string name;
    std::string html;
    // The expected result of parse_audit_fees; std::nullopt means the parser is to return no fees
    // at all.
    std::optional<pg::AuditFees> expected;
};

// The auditor is the firm the fee section names, not one a biography names.
TEST(ProxyGovernanceLayouts, AuditorFromTheFeeSection) {
    // The fee section's firm wins over a firm a biography names, whether the biography comes
    // before a fee table or after fees given in prose. The firm is kept without "LLP". The year is
    // the first year column, or the year the prose names. A tax cell of 80,000 without "$" is
    // still read. As the cases fill them, positions three to five hold the audit, audit-related
    // and tax fees in whole dollars.
    const std::vector<FeeCase> cases = {
        {"a director once a partner of another firm, a fee table",
         "<p>Jane Example has served as a director since 2018. She was previously a partner at Deloitte &amp; "
         "Touche LLP, where she led the firm&#8217;s energy practice.</p><p>Fees Paid to KPMG LLP</p><table><tr>"
         "<td></td><td>2024</td><td>2023</td></tr><tr><td>Audit Fees</td><td>$1,900,000</td><td>$1,750,000</td>"
         "</tr><tr><td>Tax Fees</td><td>80,000</td><td>75,000</td></tr></table>",
         pg::AuditFees{"2024", "KPMG", 1900000, std::nullopt, 80000, std::nullopt}},
        {"a biography after the fees, fees in prose",
         "<p>Independent Auditor Fees</p><p>Audit Fees. Grant Thornton LLP billed us $845,000 for the audit of "
         "our 2024 financial statements.</p><p>Tax Fees. Grant Thornton LLP billed us $42,000 for tax "
         "compliance.</p><p>John Example, a director since 2021, spent 25 years at PricewaterhouseCoopers LLP."
         "</p>",
         pg::AuditFees{"2024", "Grant Thornton", 845000, std::nullopt, 42000, std::nullopt}},
    };
    // Two std::optional values compare equal only when both are empty or both hold equal
    // AuditFees, so a result where none is expected also fails.
    for (const FeeCase& c : cases) EXPECT_EQ(pg::parse_audit_fees(c.html), c.expected) << c.name;
}

// Fee tables whose rows are labelled by the kind of service alone, explained
// by prose that names parts of the audit fee.
TEST(ProxyGovernanceLayouts, FeeTablesWithShortLabels) {
    // Labels as short as "Audit" and "Tax" still map to their kinds: 3,210,000 + 150,000 + 95,000
    // = 3,455,000, the printed total. The $350,000 in the prose is only part of the audit fee and
    // does not replace it. In the second case "(in thousands)" scales every cell, so 1,410 becomes
    // 1,410,000, and 1,410 + 65 + 210 = 1,685 matches its total; the prose's $120,000 is again
    // only a part.
    const std::vector<FeeCase> cases = {
        {"\"Audit\" / \"Audit-related\" / \"Tax\" / \"Total\", the prose after the table",
         "<p>Fees of the Independent Registered Public Accounting Firm</p><p>Fees billed by Ernst &amp; Young LLP "
         "were:</p><table><tr><td>Type of Fees</td><td>2024</td><td>2023</td></tr><tr><td>Audit</td><td>$ "
         "3,210,000</td><td>$ 3,050,000</td></tr><tr><td>Audit-related</td><td>150,000</td><td>140,000</td></tr>"
         "<tr><td>Tax</td><td>95,000</td><td>90,000</td></tr><tr><td>All other</td><td>&#8212;</td><td>&#8212;"
         "</td></tr><tr><td>Total</td><td>$ 3,455,000</td><td>$ 3,280,000</td></tr></table><p>Audit fees include "
         "$350,000 for statutory audits of our foreign subsidiaries.</p>",
         pg::AuditFees{"2024", "Ernst & Young", 3210000, 150000, 95000, std::nullopt}},
        {"\"Audit services\" rows in thousands, a 2006 layout",
         "<p>Audit Fees</p><p>Audit fees for 2006 include $120,000 for the audit of internal control. The "
         "following table shows fees billed by KPMG LLP (in thousands):</p><table><tr><td></td><td>2006</td><td>"
         "2005</td></tr><tr><td>Audit services</td><td>$ 1,410</td><td>$ 1,320</td></tr><tr><td>Audit-related "
         "services</td><td>65</td><td>60</td></tr><tr><td>Tax services</td><td>210</td><td>190</td></tr><tr><td>"
         "Total fees</td><td>$ 1,685</td><td>$ 1,570</td></tr></table>",
         pg::AuditFees{"2006", "KPMG", 1410000, 65000, 210000, std::nullopt}},
    };
    for (const FeeCase& c : cases) EXPECT_EQ(pg::parse_audit_fees(c.html), c.expected) << c.name;
}

// The audit fee of a table that lists its parts is the table's total of
// them, not a part the prose names.
TEST(ProxyGovernanceLayouts, AuditFeeFromTheTablesTotalOfItsParts) {
    // The audit fee is the row that sums its parts. In the first case that is 1,450,000 + 220,000
    // = 1,670,000 under "Total audit fees". In the second it is the row without a label, 6,200 +
    // 1,300 = 7,500, which in thousands is 7,500,000. The parts the prose names first ($220,000,
    // $1.1 million) are not taken, and with no audit-related row that field stays empty.
    const std::vector<FeeCase> cases = {
        {"\"Total audit fees\" under the parts",
         "<p>Audit fees include $220,000 for statutory audits of our subsidiaries.</p><p>Fees billed by Ernst &amp; "
         "Young LLP:</p><table><tr><td></td><td>2024</td><td>2023</td></tr><tr><td>Audit Fees:</td><td></td><td>"
         "</td></tr><tr><td>Annual audit and quarterly reviews</td><td>$1,450,000</td><td>$1,390,000</td></tr><tr>"
         "<td>Statutory audits</td><td>220,000</td><td>210,000</td></tr><tr><td>Total audit fees</td><td>"
         "1,670,000</td><td>1,600,000</td></tr><tr><td>Audit-Related Fees</td><td>80,000</td><td>75,000</td></tr>"
         "<tr><td>Tax Fees</td><td>35,000</td><td>30,000</td></tr></table>",
         pg::AuditFees{"2024", "Ernst & Young", 1670000, 80000, 35000, std::nullopt}},
        {"an unlabelled subtotal in thousands, the prose naming a part first",
         "<p>Audit Fees. Audit fees for 2025 include $1.1 million for the audit of internal control.</p><p>"
         "Fees billed by PricewaterhouseCoopers LLP (in thousands):</p><table><tr><td></td><td>2025</td><td>2024"
         "</td></tr><tr><td>Audit Fees</td></tr><tr><td>Consolidated audit</td><td>6,200</td><td>5,900</td></tr>"
         "<tr><td>Statutory audits</td><td>1,300</td><td>1,250</td></tr><tr><td></td><td>7,500</td><td>7,150</td>"
         "</tr><tr><td>Tax Fees</td><td>410</td><td>380</td></tr></table>",
         pg::AuditFees{"2025", "PricewaterhouseCoopers", 7500000, std::nullopt, 410000, std::nullopt}},
    };
    for (const FeeCase& c : cases) EXPECT_EQ(pg::parse_audit_fees(c.html), c.expected) << c.name;
}

// The parts of a year add up to its printed total: a figure with a glued
// mark is read without it; a year whose parts do not add up gives no fees.
TEST(ProxyGovernanceLayouts, FeePartsAddUpToTheTotal) {
    // The first year's parts must sum to its Total row. "$40,644,7231" ends in a group of four
    // digits; dropping the extra digit gives 40,644,723, and 40,644,723 + 2,100,000 + 600,000 =
    // 43,344,723, the total. In the second case 910,000 + 45,000 + 27,000 = 982,000 against a
    // printed 1,282,000 gives nullopt, even though the second year's 945,000 adds up. The fourth
    // splits tax into two rows, which leaves the tax fee empty and skips the check.
    const std::vector<FeeCase> cases = {
        {"a mark glued to the audit fee (a last group of four digits)",
         "<p>Fees of PricewaterhouseCoopers LLP</p><table><tr><td></td><td>2025</td><td>2024</td></tr><tr><td>"
         "Audit Fees</td><td>$40,644,7231</td><td>$38,100,000</td></tr><tr><td>Audit-Related Fees</td><td>"
         "2,100,000</td><td>1,900,000</td></tr><tr><td>Tax Fees</td><td>600,000</td><td>550,000</td></tr><tr><td>"
         "Total</td><td>$43,344,723</td><td>$40,550,000</td></tr></table>",
         pg::AuditFees{"2025", "PricewaterhouseCoopers", 40644723, 2100000, 600000, std::nullopt}},
        {"parts that do not add up leave the fees empty",
         "<p>Fees of Example LLP and Crowe LLP</p><table><tr><td></td><td>2024</td><td>2023</td></tr><tr><td>"
         "Audit Fees</td><td>$910,000</td><td>$880,000</td></tr><tr><td>Audit-Related Fees</td><td>45,000</td>"
         "<td>40,000</td></tr><tr><td>Tax Fees</td><td>27,000</td><td>25,000</td></tr><tr><td>Total</td><td>"
         "$1,282,000</td><td>$945,000</td></tr></table>",
         std::nullopt},
        {"parts that add up with the total row's own label",
         "<p>Fees of Crowe LLP</p><table><tr><td></td><td>2024</td><td>2023</td></tr><tr><td>Audit Fees</td>"
         "<td>$910,000</td><td>$880,000</td></tr><tr><td>Audit-Related Fees</td><td>45,000</td><td>40,000</td>"
         "</tr><tr><td>Tax Fees</td><td>27,000</td><td>25,000</td></tr><tr><td>Total Fees Billed</td><td>"
         "$982,000</td><td>$945,000</td></tr></table>",
         pg::AuditFees{"2024", "Crowe", 910000, 45000, 27000, std::nullopt}},
        {"rows of kinds not read leave nothing to check against",
         "<p>Fees of KPMG LLP</p><table><tr><td></td><td>2024</td><td>2023</td></tr><tr><td>Audit fees</td><td>"
         "$1,000,000</td><td>$950,000</td></tr><tr><td>Audit-related fees</td><td>50,000</td><td>45,000</td></tr>"
         "<tr><td>Tax compliance</td><td>30,000</td><td>28,000</td></tr><tr><td>Tax planning and advice</td><td>"
         "12,000</td><td>10,000</td></tr><tr><td>Total</td><td>$1,092,000</td><td>$1,033,000</td></tr></table>",
         pg::AuditFees{"2024", "KPMG", 1000000, 50000, std::nullopt, std::nullopt}},
    };
    for (const FeeCase& c : cases) EXPECT_EQ(pg::parse_audit_fees(c.html), c.expected) << c.name;
}

// An amount after a sentence naming another kind of fee belongs to that kind.
TEST(ProxyGovernanceLayouts, TaxSentenceBeforeAnAmount) {
    // An amount after a tax sentence is no audit fee, even under an "Audit Fees" label, so the
    // first case leaves nothing and gives nullopt. In the second case the $64,000 lands in no
    // field and the later $1,150,000 is the audit fee. The firm comes from the paragraph after it,
    // and with no year printed the year is empty.
    const std::vector<FeeCase> cases = {
        {"\"Audit Fees.\" then a tax sentence",
         "<p>Audit Fees. The audit fees are described above. Example LLP also provided tax services, for which "
         "it billed $85,000.</p>",
         std::nullopt},
        {"the audit fee after the tax sentence's paragraph",
         "<p>Audit Fees: Fees for tax compliance services were $64,000.</p><p>Audit Fees: Fees for the audit of "
         "our annual financial statements were $1,150,000.</p><p>KPMG LLP</p>",
         pg::AuditFees{"", "KPMG", 1150000, std::nullopt, std::nullopt, std::nullopt}},
    };
    for (const FeeCase& c : cases) EXPECT_EQ(pg::parse_audit_fees(c.html), c.expected) << c.name;
}

// ---- Pay ratio -------------------------------------------------------------------

struct RatioCase {
    std::string name;
    std::string html;
    // The expected result of parse_ceo_pay_ratio; as the cases fill it, the fields are the year,
    // the CEO's total, the median's pay and the ratio, and std::nullopt means no ratio was found.
    std::optional<pg::CeoPayRatio> expected;
};

// Other ratios printed near the pay ratio, such as an exchange ratio written 1:25 or 25:1, must
// not be taken for it.
TEST(ProxyGovernanceLayouts, PayRatiosBesideOtherRatios) {
    // Each expected ratio equals the CEO's total over the median's pay: 12,000,000 / 80,000 = 150,
    // 9,880,000 / 52,000 = 190, 9,800,000 / 70,000 = 140, 13,320,000 / 45,000 = 296 and 5,368,000
    // / 61,000 = 88. The 300 spaces in the first case push its figures further from the heading.
    // Forms read include "150 to 1", "296-1" and 88 and 1 joined by an en dash. The last case
    // takes its year from "2023 annual total compensation".
    const std::vector<RatioCase> cases = {
        {"a merger's \"1:25\" in the section, the pay ratio after it",
         "<p>CEO Pay Ratio</p><p>Following the merger, in which each share of Example Target was exchanged "
         "at an exchange ratio of 1:25, we identified a new median employee. The compensation of the median "
         "employee was considered.</p><p>" + std::string(300, ' ') + "For 2024, the annual total compensation "
         "of our median employee was $80,000 and that of our CEO was $12,000,000. Our pay ratio is 150 to 1.</p>",
         pg::CeoPayRatio{"2024", 12000000, 80000, 150}},
        {"\"25:1 exchange ratio\" before the pay ratio sentence",
         "<p>Pay Ratio</p><p>In 2024 our median employee, chosen after the acquisition (a 25:1 exchange ratio), "
         "earned annual total compensation of $52,000.</p><p>Our CEO&#8217;s annual total compensation was "
         "$9,880,000.</p><p>The resulting ratio is about 190 to 1.</p>",
         pg::CeoPayRatio{"2024", 9880000, 52000, 190}},
        {"a merger named in the pay ratio's own sentence",
         "<p>Pay Ratio</p><p>For 2024, the annual total compensation of our median employee was $70,000 and that "
         "of our CEO was $9,800,000. Following the merger, our pay ratio was 140 to 1.</p>",
         pg::CeoPayRatio{"2024", 9800000, 70000, 140}},
        {"\"approximately 296-1\"",
         "<p>Pay Ratio</p><p>For 2024, the annual total compensation of our median employee was $45,000, and "
         "our CEO&#8217;s was $13,320,000. The ratio of these amounts was approximately 296-1.</p>",
         pg::CeoPayRatio{"2024", 13320000, 45000, 296}},
        {"\"a ratio of 88&#8211;1\" with an en dash",
         "<p>CEO Pay Ratio</p><p>Our median employee&#8217;s 2023 annual total compensation was $61,000; our "
         "CEO&#8217;s was $5,368,000, a ratio of 88&#8211;1.</p>",
         pg::CeoPayRatio{"2023", 5368000, 61000, 88}},
    };
    for (const RatioCase& c : cases) EXPECT_EQ(pg::parse_ceo_pay_ratio(c.html), c.expected) << c.name;
}

// The ratio is the CEO's total over the median's pay: where both are printed
// and their quotient is another, the ratio and the CEO's total are unsure.
TEST(ProxyGovernanceLayouts, RatioAgreesWithItsAmounts) {
    // In the first case 2,000,000 / 50,000 = 40, far from 150, and the $2,000,000 is printed as
    // salary. So the CEO's total and the ratio are left empty while the median's pay stays. In the
    // second case 7,543,000 / 50,125 is about 150.48, which rounds to 150, so all three amounts
    // are kept.
    const std::vector<RatioCase> cases = {
        {"a quotient far from the ratio",
         "<p>Pay Ratio</p><p>For 2024, the annual total compensation of our median employee was $50,000. Our "
         "CEO earned $2,000,000 in salary. The ratio of our CEO&#8217;s pay to the median was 150 to 1.</p>",
         pg::CeoPayRatio{"2024", std::nullopt, 50000, std::nullopt}},
        {"a quotient within the ratio's rounding",
         "<p>Pay Ratio</p><p>For 2024, the annual total compensation of our median employee was $50,125. Our "
         "CEO&#8217;s annual total compensation was $7,543,000. The ratio was 150 to 1.</p>",
         pg::CeoPayRatio{"2024", 7543000, 50125, 150}},
    };
    for (const RatioCase& c : cases) EXPECT_EQ(pg::parse_ceo_pay_ratio(c.html), c.expected) << c.name;
}

// A year named after "from" is the year compared with, not the year whose pay
// the ratio compares.
TEST(ProxyGovernanceLayouts, YearComparedFrom) {
    // The fiscal year's ratio, 120, is taken and checks out as 6,000,000 / 50,000. The 2023 after
    // "down from" and its 130 to 1 are not taken.
    const std::string html =
        "<p>Pay Ratio</p><p>For fiscal 2024, the annual total compensation of our median employee was $50,000 and "
        "that of our CEO was $6,000,000.</p><p>The ratio of 120 to 1 is down from 2023, when it was 130 to 1.</p>";
    // The extra parentheses stop the commas in the braced initializer from splitting the macro's
    // arguments.
    EXPECT_EQ(pg::parse_ceo_pay_ratio(html), (pg::CeoPayRatio{"2024", 6000000, 50000, 120}));
}

}  // namespace

namespace {

// Further fragments of common layouts, one table per parser.
TEST(ProxyGovernanceLayouts, MoreProposalLayouts) {
    // The pre case reads centred headings that put the number and the title on separate lines. A
    // check mark and curly quotes around FOR still give FOR. The frequency vote ("for a frequency
    // of every ONE YEAR") gets an empty verdict, while the lowercase "for ratification" gives FOR.
    // The lines "Shareholder" and "Rights" after a complete title stay out of it and leave it
    // "company". Titles broken after "the" and "Independent" take the next line, but not the
    // sentence after it.
    const std::vector<ProposalCase> cases = {
        {"a plain-text filing of 2005, centred headings",
         "<pre>\n                              PROPOSAL NO. 1\n\n                          ELECTION OF DIRECTORS\n\n"
         "     The Board of Directors recommends a vote FOR each of the nominees listed below.\n\n"
         "                              PROPOSAL NO. 2\n\n              APPROVAL OF THE 2005 STOCK OPTION PLAN\n\n"
         "     The Board of Directors recommends a vote FOR approval of the Plan.\n</pre>",
         {{"1", "ELECTION OF DIRECTORS", "FOR", "company"}, {"2", "APPROVAL OF THE 2005 STOCK OPTION PLAN", "FOR", "company"}}},
        {"a heading in a one-cell table, the verdict in a box beside",
         "<table><tr><td><p><b>PROPOSAL 2</b></p></td><td><p><b>ADVISORY VOTE TO APPROVE NAMED EXECUTIVE OFFICER "
         "COMPENSATION</b></p></td></tr></table><table><tr><td><p>&#10003; The Board unanimously recommends a "
         "vote &#8220;FOR&#8221; this proposal.</p></td></tr></table>",
         {{"2", "ADVISORY VOTE TO APPROVE NAMED EXECUTIVE OFFICER COMPENSATION", "FOR", "company"}}},
        {"the frequency of say-on-pay votes has no FOR or AGAINST",
         "<p>Proposal 3 &#8212; Advisory Vote on the Frequency of Future Say-on-Pay Votes</p><p>The Board "
         "recommends that you vote for a frequency of every ONE YEAR.</p><p>Proposal 4 &#8212; Ratification of "
         "Auditors</p><p>The Board recommends that you vote for ratification.</p>",
         {{"3", "Advisory Vote on the Frequency of Future Say-on-Pay Votes", "", "company"},
          {"4", "Ratification of Auditors", "FOR", "company"}}},
        {"a caption beside the heading is no part of the title; a title running on is",
         "<p>Proposal 4 &#8212; Equal Voting Rights for Each Share</p><p>Shareholder</p><p>Rights</p><p>The Board "
         "recommends a vote AGAINST Proposal 4.</p><p>Proposal 5 &#8212; Approval of the Amendment of the</p><p>"
         "Plan</p><p>The Board recommends a vote FOR Proposal 5.</p>",
         {{"4", "Equal Voting Rights for Each Share", "AGAINST", "company"},
          {"5", "Approval of the Amendment of the Plan", "FOR", "company"}}},
        {"a title broken before its last word, the section's sentence after it",
         "<p>Proposal 3</p><p>Ratification of the Selection of Independent</p><p>Auditors</p><p>The firm of "
         "Example LLP has been selected by the Audit Committee.</p><p>The Board recommends a vote FOR.</p>",
         {{"3", "Ratification of the Selection of Independent Auditors", "FOR", "company"}}},
        {"\"Proposal Number Two\", Workiva spans",
         "<div><span style=\"font-weight:700\">Proposal Number Two: </span><span style=\"font-weight:700\">"
         "Approval of an Amendment to Declassify the Board</span></div><div><span>Our Board recommends that "
         "shareholders vote FOR Proposal Number Two.</span></div>",
         {{"2", "Approval of an Amendment to Declassify the Board", "FOR", "company"}}},
        {"a management proposal recommended against nothing, a shareholder one against",
         "<p><b>Item 4 &#8212; Shareholder Proposal Requesting an Independent Chair</b></p><p>The affirmative vote "
         "of a majority of votes cast is required.</p><p><b>THE BOARD RECOMMENDS A VOTE AGAINST ITEM 4.</b></p>",
         {{"4", "Shareholder Proposal Requesting an Independent Chair", "AGAINST", "shareholder"}}},
    };
    for (const ProposalCase& c : cases) EXPECT_EQ(pg::parse_proposals(c.html), c.expected) << c.name;
}

TEST(ProxyGovernanceLayouts, MoreFeeLayouts) {
    // The pre case prints only 2005, a year its name says is not read from prose, so its year is
    // empty; its tax fee is 52,500. In the colspan table the "$" cells and superscript marks are
    // skipped, 5,120,000 + 310,000 + 88,000 = 5,518,000 matches the total, and the biography's
    // firm after the table is ignored. In the last case 9,000 characters separate the proposal
    // that names its firm twice from the fee table. That firm still wins over the biography's and
    // keeps only the part of its name before the comma.
    const std::vector<FeeCase> cases = {
        {"a plain-text filing of 2005 (no year before 2010 is read from prose)",
         "<pre>\n     AUDIT FEES.  The aggregate fees billed by Ernst &amp; Young LLP for the audit of the\nCompany's "
         "annual financial statements for 2005 were $845,000.\n\n     TAX FEES.  Fees for tax services were "
         "$52,500.\n</pre>",
         pg::AuditFees{"", "Ernst & Young", 845000, std::nullopt, 52500, std::nullopt}},
        {"fees with glued marks in a Donnelley table, \"$\" cells, a total that adds up",
         "<p>The following table presents fees for services rendered by Deloitte &amp; Touche LLP:</p><table><tr>"
         "<td></td><td colspan=\"2\">2025</td><td colspan=\"2\">2024</td></tr><tr><td>Audit fees<sup>(1)</sup></td>"
         "<td>$</td><td>5,120,000</td><td>$</td><td>4,870,000</td></tr><tr><td>Audit-related fees<sup>(2)</sup>"
         "</td><td></td><td>310,000</td><td></td><td>295,000</td></tr><tr><td>Tax fees<sup>(3)</sup></td><td></td>"
         "<td>88,000</td><td></td><td>91,000</td></tr><tr><td>All other fees</td><td></td><td>&#8212;</td><td></td>"
         "<td>&#8212;</td></tr><tr><td>Total</td><td>$</td><td>5,518,000</td><td>$</td><td>5,256,000</td></tr>"
         "</table><p>Jane Example, a director, was a partner of KPMG LLP until 2015.</p>",
         pg::AuditFees{"2025", "Deloitte & Touche", 5120000, 310000, 88000, std::nullopt}},
        {"the auditor named only in the ratification proposal, once more than a biography's firm",
         "<p>Proposal 3: Ratification of BDO USA, P.C.</p><p>The Audit Committee appointed BDO USA, P.C. for "
         "2025.</p><p>Tom Example was an audit partner at Ernst &amp; Young LLP.</p>" + std::string(9000, 'x') +
             "<p>Audit Fees</p><table><tr><td></td><td>2024</td></tr><tr><td>Audit Fees</td><td>$ 690,000</td></tr>"
             "<tr><td>Tax Fees</td><td>40,000</td></tr></table>",
         pg::AuditFees{"2024", "BDO USA", 690000, std::nullopt, 40000, std::nullopt}},
    };
    for (const FeeCase& c : cases) EXPECT_EQ(pg::parse_audit_fees(c.html), c.expected) << c.name;
}

TEST(ProxyGovernanceLayouts, MorePayRatioLayouts) {
    // The 2017 case gives the ratio before the figures and takes its year from "For 2017":
    // 11,088,000 / 72,000 = 154. The table case reads amounts from the cells after the "$" cells
    // and its year from the heading: 18,360,000 / 61,200 = 300. The last case reads "150x" as the
    // ratio, 9,000,000 / 60,000 = 150, and passes over the 2-for-1 split and its 2023 in favour of
    // 2024.
    const std::vector<RatioCase> cases = {
        {"the first year of the rule, 2018, figures after the ratio",
         "<p>CEO PAY RATIO</p><p>For 2017, the ratio of the annual total compensation of our CEO to the median of "
         "the annual total compensation of all our employees was 154 to 1. The median employee&#8217;s annual "
         "total compensation was $72,000, and our CEO&#8217;s was $11,088,000.</p>",
         pg::CeoPayRatio{"2017", 11088000, 72000, 154}},
        {"a summary table with the ratio in its own cell",
         "<p>2024 CEO Pay Ratio</p><table><tr><td>CEO annual total compensation</td><td>$</td><td>18,360,000"
         "</td></tr><tr><td>Median employee annual total compensation</td><td>$</td><td>61,200</td></tr><tr><td>"
         "Ratio of CEO to median employee pay</td><td></td><td>300:1</td></tr></table>",
         pg::CeoPayRatio{"2024", 18360000, 61200, 300}},
        {"\"150x\" and a split the year before",
         "<p>Pay Ratio</p><p>After our 2-for-1 stock split in 2023, we re-identified our median employee. For "
         "2024, our CEO&#8217;s annual total compensation of $9,000,000 was approximately 150x the $60,000 "
         "annual total compensation of our median employee.</p>",
         pg::CeoPayRatio{"2024", 9000000, 60000, 150}},
    };
    for (const RatioCase& c : cases) EXPECT_EQ(pg::parse_ceo_pay_ratio(c.html), c.expected) << c.name;
}

}  // namespace
