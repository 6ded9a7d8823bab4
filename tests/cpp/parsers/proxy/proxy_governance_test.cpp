// Tests of the proxy governance parsers: the compacting conversion, the two
// window readers, pay ratio, proposals with the board's recommendation, audit fees.
#include "sec/parsers/proxy/pay_ratio.hpp"
#include "sec/parsers/proxy/proposals.hpp"
#include "sec/parsers/proxy/audit_fees.hpp"
#include "sec/parsers/proxy/proxy_governance.hpp"
#include "tests/cpp/support/files.hpp"

#include "proxy_excerpt_fixture.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace sec::parsers::proxy_governance {
// Readable failure output.
std::string opt(const std::optional<double>& v) { return v ? std::to_string(*v) : "-"; }
// GoogleTest finds a PrintTo overload by argument-dependent lookup, so these overloads sit in the
// parsers' namespace beside the record types. With them, a failed EXPECT_EQ prints the fields
// between braces instead of raw bytes. An empty optional prints as "-" and a set one goes through
// std::to_string, so 1234.56 shows as 1234.560000.
void PrintTo(const CeoPayRatio& r, std::ostream* os) {
    *os << "{" << r.fiscal_year << " | " << opt(r.ceo_total_comp) << " | " << opt(r.median_employee_comp) << " | "
        << opt(r.ratio) << "}";
}
// Prints the four string fields in declaration order: number, title, recommendation, type. An
// empty recommendation shows as nothing between two bars.
void PrintTo(const ProxyProposal& p, std::ostream* os) {
    *os << "{" << p.proposal_number << " | " << p.description << " | " << p.board_recommendation << " | "
        << p.proposal_type << "}";
}
// audit_fees is a plain number and is streamed directly, while the three other fee fields are
// optional and go through opt.
void PrintTo(const AuditFees& a, std::ostream* os) {
    *os << "{" << a.fiscal_year << " | " << a.auditor_name << " | " << a.audit_fees << " | "
        << opt(a.audit_related_fees) << " | " << opt(a.tax_fees) << " | " << opt(a.other_fees) << "}";
}
}  // namespace sec::parsers::proxy_governance

namespace pg = sec::parsers::proxy_governance;

using test_support::read_file;
using test_support::realdata_dir;

namespace {

// Drives the two window readers with byte offsets into a string. Each case gives a start and a
// length, and the expected value is what should be read from that slice alone, including slices
// that run past the end or cut a two-byte UTF-8 character.
TEST(ProxyGovernance, WindowReaders) {
    struct AmountCase {
        std::string text;
        std::size_t start, length;
        // The amount the reader should return, or nullopt where it should find none.
        std::optional<double> amount;
    };
    const std::vector<AmountCase> amounts = {
        {"Audit Fees $ 1,234,000 total", 0, 160, 1234000},
        {"fee $1,234.56 next", 0, 160, 1234.56},
        {"fee $1,234.56.", 0, 160, std::nullopt},             // two periods do not parse
        {"$1.2 million", 0, 160, 1.2},                        // no scale words
        {"no amount here", 0, 50, std::nullopt},
        {"$ abc $500", 0, 50, std::nullopt},                  // only the first '$' is tried
        {"paid $900,000", 0, 6, std::nullopt},
        {"paid $900,000", 0, 8, 90},                          // the window ends the number
        {"paid $900,000", 5, 100, 900000},
        {"paid $900,000", 50, 100, std::nullopt},             // start past the end
        {"\u00e9 $5,000", 1, 50, std::nullopt},              // start inside a character
        {"$5,000 \u00e9", 0, 8, std::nullopt},               // end inside a character
        {"$5,000 \u00e9", 0, 9, 5000},
    };
    // Each failure message carries the text and the start offset, so cases sharing a text can be
    // told apart.
    for (const AmountCase& c : amounts)
        EXPECT_EQ(pg::first_dollar_amount(c.text, c.start, c.length), c.amount) << c.text << " @" << c.start;

    struct YearCase {
        std::string text;
        std::size_t start, length;
        // A string rather than a number, with nullopt where no year is accepted in the slice.
        std::optional<std::string> year;
    };
    // The expected year is the largest accepted one in the slice: the first case picks 2024 over
    // 2019, 2021 and 2023, and 2009 and 2100 are both refused. A year glued to a fifth digit
    // counts only when the slice cuts that digit off, as start 1 of "12023" does. "in 2023" with
    // length 5 stops at "in 20".
    const std::vector<YearCase> years = {
        {"2019 then 2023 then 2024 and 2021", 0, 100, "2024"},
        {"12023", 0, 100, std::nullopt},                      // five digits
        {"2009 and 2100", 0, 100, std::nullopt},
        {"FY2023", 0, 100, "2023"},
        {"12023", 1, 4, "2023"},                              // the window's edge is no digit
        {"in 2023", 0, 5, std::nullopt},
        {"2023", 0, 3, std::nullopt},                         // shorter than 4 bytes
        {"2023 \u00e9", 0, 6, std::nullopt},                 // end inside a character
        {"2023 \u00e9", 0, 7, "2023"},
    };
    for (const YearCase& c : years)
        EXPECT_EQ(pg::find_year_in_window(c.text, c.start, c.length), c.year) << c.text << " @" << c.start;
}

// Each case is a whole document passed to parse_ceo_pay_ratio. The record's fields, as
// brace-initialised below, are year, CEO total, median total and ratio.
TEST(ProxyGovernance, CeoPayRatio) {
    struct Case {
        std::string name;
        std::string doc;
        // nullopt means no record at all; a record may still hold only some fields, as the
        // median-only case shows.
        std::optional<pg::CeoPayRatio> expected;
    };
    // "pay ratio" sits exactly 200 bytes after the second byte of the 'é' when
    // the filler holds 193 bytes: the year window would start inside it.
    auto split_window = [](std::size_t filler) {
        // Worked offsets: ten 'a' bytes fill 0 to 9, the 'é' takes 10 and 11, then comes the
        // filler and " 2023 " of six bytes, so "pay ratio" starts at 12 + filler + 6. With 193
        // that is 211, and 211 − 200 = 11, the 'é''s second byte. With 192 it is 210, and 210 −
        // 200 = 10, its first byte. Both documents must still yield 2023.
        return std::string(10, 'a') + "\u00e9" + std::string(filler, 'b') + " 2023 pay ratio was 76 to 1";
    };
    // The cases pin the accepted shapes of a ratio (" to 1", ":1", "-to-1", a thousands comma) and
    // its range: 1 and 150,000 are refused while 256 and 1,024 pass. In "2023 to 1" the 2023 is
    // refused as a ratio and the next one, 150, is taken. Tags and &nbsp; between the words must
    // not stop a match.
    const std::vector<Case> cases = {
        {"ratio with ' to 1'",
         "the ratio of the annual total compensation of our CEO to that of the median employee was 256 to 1",
         pg::CeoPayRatio{"", std::nullopt, std::nullopt, 256}},
        {"':1' separator", "CEO pay ratio: 256:1", pg::CeoPayRatio{"", std::nullopt, std::nullopt, 256}},
        {"'-to-1' with a comma", "our pay ratio was 1,024-to-1",
         pg::CeoPayRatio{"", std::nullopt, std::nullopt, 1024}},
        {"a year is refused, the next ratio is tried",
         "The pay ratio for 2023 to 1 holders. Our estimated ratio is 150 to 1.",
         pg::CeoPayRatio{"2023", std::nullopt, std::nullopt, 150}},
        {"below 2 refused", "pay ratio 1 to 1", std::nullopt},
        {"above 100000 refused", "pay ratio 150,000 to 1", std::nullopt},
        {"'ratio' inside a word opens a window",
         "Example Corporation reports a 45 to 1 relationship for its median employee",
         pg::CeoPayRatio{"", std::nullopt, std::nullopt, 45}},
        {"a CEO amount alone makes no record", "pay ratio: our CEO earned $5,000,000", std::nullopt},
        {"a median amount alone makes a record", "our median employee earned $61,250 in total",
         pg::CeoPayRatio{"", std::nullopt, 61250, std::nullopt}},
        {"later '$' signs are not tried",
         "the median employee pay was $ n/a and later $50,000; pay ratio of 40 to 1",
         pg::CeoPayRatio{"", std::nullopt, std::nullopt, 40}},
        {"CEO found as chief executive officer",
         "The median employee earned $50,000 and the Chief Executive Officer earned $5,000,000.",
         pg::CeoPayRatio{"", 5000000, 50000, std::nullopt}},
        {"largest year around the first 'pay ratio'",
         "For 2022 and 2023 our <b>pay ratio</b> was 76&nbsp;to&nbsp;1, down from 2019.",
         pg::CeoPayRatio{"2023", std::nullopt, std::nullopt, 76}},
        // Windows in visible text are moved to whole characters, so no year is lost to one.
        {"year window starting inside a character moves to it", split_window(193),
         pg::CeoPayRatio{"2023", std::nullopt, std::nullopt, 76}},
        {"year window starting on the character", split_window(192),
         pg::CeoPayRatio{"2023", std::nullopt, std::nullopt, 76}},
        {"no phrase", "the ratio was 76 to 1", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(pg::parse_ceo_pay_ratio(c.doc), c.expected) << c.name;
}

// Each record holds number, title, recommendation and type. The recommendation is "FOR", "AGAINST"
// or empty, and the type is "company" or "shareholder".
TEST(ProxyGovernance, Proposals) {
    using P = pg::ProxyProposal;
    struct Case {
        std::string name;
        std::string doc;
        // An empty vector means the document is expected to hold no proposal.
        std::vector<P> expected;
    };
    std::string many;
    // Builds proposals 1 through 22 in one string. Only the first twenty are expected back, which
    // checks both the cap and that it is 21 and 22 that are dropped.
    for (int i = 1; i <= 22; ++i) many += "Proposal " + std::to_string(i) + ": Approve item number " + std::to_string(i) + ". ";
    std::vector<P> first_twenty;
    // The expected titles lose their trailing period, and the recommendation stays empty because
    // no vote sentence follows.
    for (int i = 1; i <= 20; ++i) first_twenty.push_back({std::to_string(i), "Approve item number " + std::to_string(i), "", "company"});
    // Worked title cut: "Proposal 8: " followed by 109 'a' puts the 110-byte mark after the 'é''s
    // first byte. The expected title keeps the whole 'é', 111 bytes, and drops the "zz". Numbers
    // are read past "No.", "#" and leading zeros, and "TWO" as a word, while "Proposal 0", "21"
    // and an eleven-digit number give nothing.
    const std::vector<Case> cases = {
        {"worked example",
         "Proposal 1 \u2014 Election of Directors. The Board recommends a vote FOR each nominee.",
         {{"1", "Election of Directors", "FOR", "company"}}},
        {"'No.' before the number", "Proposal No. 2 Ratify the auditors.", {{"2", "Ratify the auditors", "", "company"}}},
        {"number word", "PROPOSAL TWO: Ratify the Appointment of Auditors.",
         {{"2", "Ratify the Appointment of Auditors", "", "company"}}},
        {"out of range", "Proposal 21 Something else. Proposal 0 Other thing. Proposal 99999999999 Big one.", {}},
        {"a number is used once", "Proposal 1: Elect directors. Later, Proposal 1: Elect them again.",
         {{"1", "Elect directors", "", "company"}}},
        {"short title does not use the number", "Proposal 3: Yes. Proposal 3: Approve the merger.",
         {{"3", "Approve the merger", "", "company"}}},
        {"leading zeros and punctuation", "Proposal #07 \u2014 (Approve the Plan).",
         {{"7", "Approve the Plan)", "", "company"}}},
        {"shareholder proposal against",
         "Proposal 4 - Stockholder Proposal on Board Diversity. The Board recommends you vote against this proposal.",
         {{"4", "Stockholder Proposal on Board Diversity", "AGAINST", "shareholder"}}},
        {"'recommends that you vote AGAINST' is against",
         "Proposal 5 \u2014 Independent Chair. The Board recommends that you vote AGAINST this proposal.",
         {{"5", "Independent Chair", "AGAINST", "company"}}},
        {"quoted AGAINST, quotes left as entities",
         "Proposal 5: Independent Chair. The Board recommends that stockholders vote &#8220;AGAINST&#8221; it.",
         {{"5", "Independent Chair", "AGAINST", "company"}}},
        {"'recommends that you vote FOR' is for",
         "Proposal 6: Say on Pay. The Board unanimously recommends that you vote FOR this proposal.",
         {{"6", "Say on Pay", "FOR", "company"}}},
        {"first vote word decides",
         "Proposal 6: Two Items. The Board recommends that you vote for item A and against item B.",
         {{"6", "Two Items", "FOR", "company"}}},
        {"title cut at 110 bytes", "Proposal 8: " + std::string(150, 'a'), {{"8", std::string(110, 'a'), "", "company"}}},
        {"a character across the 110-byte mark is taken whole", "Proposal 8: " + std::string(109, 'a') + "\u00e9zz",
         {{"8", std::string(109, 'a') + "\u00e9", "", "company"}}},
        {"at most twenty", many, first_twenty},
        {"nothing after the word", "proposal ", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(pg::parse_proposals(c.doc), c.expected) << c.name;
}

// Audit fee records are year, firm, audit fee, audit-related, tax and other fees. Only audit_fees
// is a plain number, so every expected record carries that amount.
TEST(ProxyGovernance, AuditFees) {
    struct Case {
        std::string name;
        std::string doc;
        // nullopt where the document is expected to yield no record.
        std::optional<pg::AuditFees> expected;
    };
    // $45,000 is expected below the accepted floor while $900,000 passes, and 160 filler bytes put
    // an amount out of reach. The firm's name loses " LLP" and has "&amp;" decoded, and a name in
    // capitals only is not taken. Where two names appear, the expected one follows a fixed table
    // order, not text position. "$3.2 million" and "$0.4 million" in prose scale to 3,200,000 and
    // 400,000, and "None." leaves other fees empty.
    const std::vector<Case> cases = {
        {"below the floor", "Audit Fees $45,000", std::nullopt},
        {"fees alone", "Audit Fees $1,234,000", pg::AuditFees{"", "", 1234000, std::nullopt, std::nullopt, std::nullopt}},
        {"full list",
         "Fees billed by Deloitte &amp; Touche LLP for 2023: Audit Fees $2,000,000; Audit-Related Fees $100,000; "
         "Tax Fees $50,000; All Other Fees $5,000.",
         pg::AuditFees{"2023", "Deloitte & Touche", 2000000, 100000, 50000, 5000}},
        {"fallback phrases",
         "Audit fees $900,000. Audit related fees $10,000. Other fees $1,500. Auditor: Ernst &amp; Young LLP.",
         pg::AuditFees{"", "Ernst & Young", 900000, 10000, std::nullopt, 1500}},
        {"firm case must match", "DELOITTE. Audit Fees $900,000", pg::AuditFees{"", "", 900000, {}, {}, {}}},
        {"first firm in table order", "KPMG replaced Deloitte LLP. Audit Fees $900,000",
         pg::AuditFees{"", "Deloitte", 900000, {}, {}, {}}},
        {"amount beyond 160 bytes", "Audit Fees " + std::string(160, '.') + " $900,000", std::nullopt},
        {"largest year in the window", "2019 ... 2023 ... 2024 Audit Fees $900,000",
         pg::AuditFees{"2024", "", 900000, {}, {}, {}}},
        {"no phrase", "Audit-related fees $900,000", std::nullopt},
        // Fees in prose written with a scale word.
        {"scale words in prose",
         "<p><i>Audit Fees.</i> Fees billed by KPMG LLP for the fiscal 2024 audit were approximately $3.2 "
         "million.</p><p><i>Audit-Related Fees.</i> Fees in fiscal 2024 were $0.4 million.</p><p><i>Tax Fees.</i> "
         "Tax fees were $150,000.</p><p><i>All Other Fees.</i> None.</p>",
         pg::AuditFees{"2024", "KPMG", 3200000, 400000, 150000, std::nullopt}},
    };
    for (const Case& c : cases) EXPECT_EQ(pg::parse_audit_fees(c.doc), c.expected) << c.name;
}

// Runs all three parsers on one shared excerpt, so each must find its own section among the
// others.
TEST(ProxyGovernance, ProxyExcerpt) {
    // The fixture constant is viewed as a string_view and passed to the parsers without a copy.
    const std::string_view doc = test_fixtures::PROXY_EXCERPT;
    EXPECT_EQ(pg::parse_ceo_pay_ratio(doc), (pg::CeoPayRatio{"2023", 4645000, 61250, 76}));
    // Every fee field is expected set here, with the firm's name given without its suffix.
    EXPECT_EQ(pg::parse_audit_fees(doc), (pg::AuditFees{"2023", "KPMG", 2150000, 145000, 62500, 3000}));

    const auto proposals = pg::parse_proposals(doc);
    // ASSERT ends the test on a wrong count, so the loop below never indexes past the four
    // expected entries.
    ASSERT_EQ(proposals.size(), 4u);
    // Tuples instead of records, so each field is compared and reported on its own line of output.
    const std::vector<std::tuple<std::string, std::string, std::string, std::string>> expected = {
        {"1", "ELECTION OF DIRECTORS", "FOR", "company"},
        {"2", "ADVISORY VOTE TO APPROVE EXECUTIVE COMPENSATION", "FOR", "company"},
        {"3", "RATIFICATION OF THE APPOINTMENT OF KPMG LLP", "FOR", "company"},
        {"4", "STOCKHOLDER PROPOSAL REGARDING AN INDEPENDENT BOARD CHAIR", "AGAINST", "shareholder"},
    };
    for (std::size_t i = 0; i < proposals.size(); ++i) {
        // Adds the index to every failure raised inside this iteration.
        SCOPED_TRACE(i);
        EXPECT_EQ(proposals[i].proposal_number, std::get<0>(expected[i]));
        // The title ends with its heading's block.
        EXPECT_EQ(proposals[i].description, std::get<1>(expected[i]));
        EXPECT_EQ(proposals[i].board_recommendation, std::get<2>(expected[i]));
        EXPECT_EQ(proposals[i].proposal_type, std::get<3>(expected[i]));
    }
}

// The proxy document at hand is the filing's index page: it names the filing
// but holds no proxy text, so nothing may come out of it.
TEST(ProxyGovernanceRealData, IndexPageYieldsNothing) {
    // The real-data root joined with "sec/def14a".
    const std::filesystem::path dir = realdata_dir() / "sec" / "def14a";
    // When the directory is absent the test is skipped instead of failing, with the shared reason
    // text.
    if (!std::filesystem::is_directory(dir)) GTEST_SKIP() << test_support::REALDATA_ABSENT;
    // Every file in the directory is checked; an empty directory passes with no checks run.
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        SCOPED_TRACE(entry.path().string());
        const std::string doc = read_file(entry.path());
        // EXPECT_FALSE on an optional result asserts that it holds no value.
        EXPECT_FALSE(pg::parse_ceo_pay_ratio(doc));
        EXPECT_FALSE(pg::parse_audit_fees(doc));
        EXPECT_TRUE(pg::parse_proposals(doc).empty());
    }
}

// A proxy statement whose contents page names every section before the body,
// as filing agents lay them out: linked entries with page numbers in cells.
constexpr std::string_view PROXY_WITH_CONTENTS = R"HTML(<html><body>
<p style="text-align:center"><b>TABLE OF CONTENTS</b></p>
<table>
<tr><td><a href="#p1">Proposal 1 &#8212; Election of Directors</a></td><td>19</td></tr>
<tr><td><a href="#bc">Board Committees</a></td><td>24</td></tr>
<tr><td><a href="#p2">Proposal 2 &#8212; Ratification of Independent Auditors</a></td><td>41</td></tr>
<tr><td><a href="#af">Audit Fees</a></td><td>42</td></tr>
<tr><td><a href="#p3">Proposal 3 &#8212; Shareholder Proposal on Political Spending</a></td><td>45</td></tr>
<tr><td><a href="#pr">CEO Pay Ratio 2023</a></td><td>38</td></tr>
</table>
<p>Proposal 1 Election of Directors 19 Board Committees 24 Audit Matters 31</p>
<h2 id="p1">PROPOSAL&nbsp;1&nbsp;&#8212;&nbsp;ELECTION OF DIRECTORS</h2>
<p>Ten directors stand for election this year, each for a term of one year.</p>
<p><b>The Board recommends a vote &#8220;FOR&#8221; each nominee.</b></p>
<h3 id="pr">CEO Pay Ratio</h3>
<p>For fiscal 2024, the annual total compensation of our median employee was $<ix:nonFraction name="ecd:MedianPay" contextRef="c1" unitRef="usd" decimals="0">84,312</ix:nonFraction>.
The annual total compensation of our CEO was $<ix:nonFraction name="ecd:CeoPay" contextRef="c1" unitRef="usd" decimals="0">12,345,678</ix:nonFraction>.
The ratio of these amounts was 146&#8201;to&#8201;1.</p>
<h2 id="p2">Proposal 2</h2>
<p><b>Ratification of the Appointment of Ernst &amp; Young LLP</b></p>
<p>The Audit Committee has appointed Ernst &amp; Young LLP. The Board recommends that you vote FOR this proposal.</p>
<p id="af"><b>Audit Fees</b></p>
<p>Fees billed (in thousands):</p>
<table>
<tr><td></td><td>2024</td><td></td><td>2023</td></tr>
<tr><td>Audit Fees<sup>(1)</sup></td><td>$</td><td>4,210</td><td>$</td><td>3,980</td></tr>
<tr><td>Audit-Related Fees</td><td>$</td><td>310</td><td>$</td><td>290</td></tr>
<tr><td>Tax Fees</td><td>$</td><td>95</td><td>$</td><td>120</td></tr>
<tr><td>All Other Fees</td><td>&#8212;</td><td>&#8212;</td></tr>
</table>
<h2 id="p3">PROPOSAL 3 &#8212; SHAREHOLDER PROPOSAL ON POLITICAL SPENDING</h2>
<p>A shareholder has submitted the proposal below.</p>
<p><b>The Board recommends a vote AGAINST this proposal.</b></p>
</body></html>)HTML";

TEST(ProxyGovernance, SectionsFoundPastTheContents) {
    // The contents table and the flat contents line both name the proposals, yet each of the three
    // is expected once. Each title comes from its body heading, so proposal 1 reads "ELECTION OF
    // DIRECTORS" from the h2 and not the contents' mixed case.
    const auto proposals = pg::parse_proposals(PROXY_WITH_CONTENTS);
    const std::vector<pg::ProxyProposal> expected = {
        {"1", "ELECTION OF DIRECTORS", "FOR", "company"},
        // Title in the block below the number; the later AGAINST stays with proposal 3.
        {"2", "Ratification of the Appointment of Ernst & Young LLP", "FOR", "company"},
        {"3", "SHAREHOLDER PROPOSAL ON POLITICAL SPENDING", "AGAINST", "shareholder"},
    };
    // Compares the whole vector, so an extra record or a change of order fails too.
    EXPECT_EQ(proposals, expected);
    // Figures inside inline-XBRL markup; the year from the section, not the contents line.
    EXPECT_EQ(pg::parse_ceo_pay_ratio(PROXY_WITH_CONTENTS), (pg::CeoPayRatio{"2024", 12345678, 84312, 146}));
    // The fee table in thousands; its first column is 2024.
    EXPECT_EQ(pg::parse_audit_fees(PROXY_WITH_CONTENTS),
              (pg::AuditFees{"2024", "Ernst & Young", 4210000, 310000, 95000, std::nullopt}));
}

// Proposal 4 has no vote sentence of its own. The AGAINST after proposal 5's heading must not
// reach back to it, so 4 expects an empty recommendation. "Stockholder Proposal" in 5's title
// marks the shareholder type.
TEST(ProxyGovernance, RecommendationStaysWithItsProposal) {
    const std::string doc =
        "<h2>Proposal 4: Approve the Equity Plan</h2><p>We ask you to approve the plan.</p>"
        "<h2>Proposal 5: Stockholder Proposal on Board Declassification</h2>"
        "<p>The Board recommends a vote AGAINST this proposal.</p>";
    const std::vector<pg::ProxyProposal> expected = {
        {"4", "Approve the Equity Plan", "", "company"},
        {"5", "Stockholder Proposal on Board Declassification", "AGAINST", "shareholder"},
    };
    EXPECT_EQ(pg::parse_proposals(doc), expected);
}

}  // namespace

namespace {

// The pay ratio section's own sentences: the year the pay covers, not a
// footer's, a vesting date's, a compared year's or the median's choosing;
// the median's total pay, not the measure used to find the median employee;
// the CEO's total the ratio is computed from.
TEST(ProxyGovernance, PayRatioFromItsOwnSentences) {
    struct Case {
        std::string name;
        std::string doc;
        pg::CeoPayRatio expected;
    };
    // First case traced: the text holds 2028, 2025, 2024 and 2023, and the expected 2024 is the
    // year in the sentence that introduces the list. The median is 98,273 from the list, not
    // 76,076 from the later taxable-income sentence, and the ratio is 253. The inverted forms
    // "1-to-474" and "1:85" give 474 and 85, while the earlier "1 to 3 years" in that text is not
    // taken.
    const std::vector<Case> cases = {
        {"year of the list's lead-in, median before the taxable income",
         "<p>Awards vest on January 30, 2028.</p><p>2025 Proxy Statement</p><p>PAY RATIO</p>"
         "<p>We are providing the following pay ratio information for the 2024 fiscal year:</p>"
         "<ul><li>the median of the annual total compensation of all our employees (other than the CEO) was "
         "$98,273;</li><li>the total compensation of our CEO, Mr. Roe, was $24,861,866; and</li><li>the ratio "
         "is 253 to 1.</li></ul><p>Our median employee was a salaried employee with 2023 total taxable income "
         "of $76,076.</p><p>2025 Proxy Statement</p>",
         {"2024", 24861866, 98273, 253}},
        {"year in the ratio's sentence, not the earlier median year",
         "<p>Awards vest on January 30, 2028.</p><p>Pay Ratio</p><p>We used the median employee from our Fiscal "
         "2024 calculation. Our median employee\u2019s total compensation for Fiscal 2026 was $282,050. Our "
         "CEO\u2019s Fiscal 2026 total compensation was $36,343,830. Therefore, our Fiscal 2026 CEO to median "
         "employee pay ratio was 129:1.</p>",
         {"2026", 36343830, 282050, 129}},
        // The CEO named only to be left out of the median's pay comes first:
        // the CEO's pay is the one the later sentence states.
        {"CEO in the median's parenthesis",
         "<p>CEO Pay Ratio</p><p>For fiscal 2024, the annual total compensation of the median employee of the "
         "Company (other than our CEO) was $56,789, and the annual total compensation of our CEO was "
         "$12,345,678. The ratio was approximately 217 to 1.</p>",
         {"2024", 12345678, 56789, 217}},
        {"CEO left out without a parenthesis, spelled out",
         "<p>PAY RATIO</p><p>For the fiscal year ended June 30, 2024, the median of the annual total "
         "compensation of all employees excluding our Chief Executive Officer was $48,250. The annual total "
         "compensation of our Chief Executive Officer was $9,650,000. The resulting ratio is 200:1.</p>",
         {"2024", 9650000, 48250, 200}},
        {"CEO's pay and the median's in one sentence",
         "<p>Pay Ratio Disclosure</p><p>For 2024, our CEO's annual total compensation was $12,345,678 and the "
         "median employee's was $56,789. The ratio of these amounts was approximately 217 to 1.</p>",
         {"2024", 12345678, 56789, 217}},
        {"ratio written as a multiple",
         "<p>CEO Pay Ratio</p><p>For 2024, the annual total compensation of our median employee was $72,500, "
         "and the annual total compensation of our CEO was $15,950,000. As a result, our CEO's annual total "
         "compensation was approximately 220 times that of our median employee.</p>",
         {"2024", 15950000, 72500, 220}},
        {"CEO named before the median's amount",
         "<p>Pay Ratio</p><p>In 2024 the ratio of the pay of our CEO to the median employee's annual total "
         "compensation of $61,000 was 150 to 1; our CEO's annual total compensation was $9,150,000.</p>",
         {"2024", 9150000, 61000, 150}},
        // The CEO's total is the one the ratio is computed from, the year the
        // one whose pay it compares; a ratio printed the other way round.
        {"a figure realised on accelerated units is no total",
         "<p>CEO Pay Ratio</p><p>Our CEO realized $3,400,000 on accelerated units in 2024 upon the merger.</p>"
         "<p>For 2024, the annual total compensation of our CEO was $8,250,000 and that of our median employee "
         "was $55,000. The ratio of these amounts was 150 to 1.</p>",
         {"2024", 8250000, 55000, 150}},
        {"a multiple before the total",
         "<p>Pay Ratio</p><p>Our CEO received $1.2 million of his target pay in cash.</p><p>For fiscal 2024, "
         "our CEO's annual total compensation was $6,000,000, the median employee's annual total compensation "
         "was $50,000, and the ratio was 120 to 1.</p>",
         {"2024", 6000000, 50000, 120}},
        {"the annualised total the ratio uses",
         "<p>Pay Ratio</p><p>Ms. Roe became our CEO on July 1, 2024; her total compensation in the Summary "
         "Compensation Table was $3,000,000. Annualizing her salary, our CEO's annualized total compensation was "
         "$5,100,000. The median employee's annual total compensation was $60,000, and the ratio of these "
         "amounts was 85 to 1.</p>",
         {"2024", 5100000, 60000, 85}},
        {"a year compared with is not the year",
         "<p>Pay Ratio</p><p>For 2023, the ratio of the annual total compensation of our CEO ($7,200,000) to "
         "that of our median employee ($48,000) was 150 to 1. The ratio is expected to fall as compared with "
         "2024, when our new plan takes effect.</p>",
         {"2023", 7200000, 48000, 150}},
        {"the year the median employee was identified is not the year",
         "<p>CEO Pay Ratio</p><p>For our 2023 fiscal year, we identified the median employee using base pay as "
         "of December 31, 2023. We used the same median employee for 2024.</p><p>The 2024 annual total "
         "compensation of our median employee was $70,000 and that of our CEO was $14,000,000, a ratio of 200 "
         "to 1.</p>",
         {"2024", 14000000, 70000, 200}},
        {"the proxy's own year is not the year",
         "<p>2025 Proxy Statement</p><p>Pay Ratio</p><p>The annual total compensation of our CEO was "
         "$5,000,000 and of our median employee $50,000; the ratio was 100 to 1.</p><p>The median employee was "
         "chosen from all employees as of December 31, 2024.</p>",
         {"2024", 5000000, 50000, 100}},
        {"'1-to-474'",
         "<p>Pay Ratio</p><p>For 2024, the annual total compensation of our median employee was $41,000 and "
         "that of our CEO was $19,434,000; the ratio of the median employee's pay to our CEO's was 1-to-474.</p>",
         {"2024", 19434000, 41000, 474}},
        {"'1:85', but not '1 to 3 years'",
         "<p>Pay Ratio</p><p>Awards vest over 1 to 3 years. For 2024, our median employee's annual total "
         "compensation was $60,000 and our CEO's was $5,100,000, a pay ratio of 1:85.</p>",
         {"2024", 5100000, 60000, 85}},
    };
    // Each case's name is printed on failure, since all cases share one expectation line.
    for (const Case& c : cases) EXPECT_EQ(pg::parse_ceo_pay_ratio(c.doc), c.expected) << c.name;
}

// Recommendations far from the heading, or given for several proposals at
// once; a heading broken over two lines.
TEST(ProxyGovernance, ProposalRecommendationsAndBrokenHeadings) {
    // Repeats a 69-byte paragraph until the string reaches 4000 bytes: 57 copies make 3933 bytes,
    // so 58 copies make 4002. Each copy of pages puts that much text between a heading and the
    // next sentence that matters.
    std::string pages;
    while (pages.size() < 4000) pages += "<p>The plan is intended to help protect the company's tax assets.</p>";
    // Proposal 2's own sentence names no vote, so its FOR is expected from the opening summary
    // "FOR Proposals 2 and 3". The same summary gives 3's FOR and 5's AGAINST. The closing "vote
    // FOR Proposal 1" comes after proposal 5's text yet must not turn 5 to FOR. Proposal 3's
    // heading, split by "<br/>", is expected joined with one space.
    const std::string doc =
        "<p>Our Board urges you to vote FOR each nominee in Proposal 1, FOR Proposals 2 and 3, and AGAINST "
        "Proposals 4 and 5.</p>"
        "<p>Proposal 1. Election of Directors</p><p>The Board recommends a vote FOR each nominee.</p>"
        "<p>Proposal 2. Advisory Approval of Executive Compensation</p><p>The Board recommends that "
        "stockholders adopt the following resolution:</p>" + pages +
        "<p>Proposal 3. Approval of the Tax Benefit<br/>Preservation Plan</p>" + pages +
        "<p>Proposal 4. Shareholder Proposal</p><p>Example Fund, 1 Main Street, holder of 100 shares, submitted "
        "the following.</p>" + pages + "<p>Your Board\u2019s recommendation: AGAINST Proposal 4</p>"
        "<p>Proposal 5. Shareholder Proposal</p><p>Another holder submitted this one.</p>" + pages +
        "<p>The Board recommends a vote FOR Proposal 1.</p>";
    const std::vector<pg::ProxyProposal> expected = {
        {"1", "Election of Directors", "FOR", "company"},
        {"2", "Advisory Approval of Executive Compensation", "FOR", "company"},
        {"3", "Approval of the Tax Benefit Preservation Plan", "FOR", "company"},
        {"4", "Shareholder Proposal", "AGAINST", "shareholder"},
        {"5", "Shareholder Proposal", "AGAINST", "shareholder"},
    };
    EXPECT_EQ(pg::parse_proposals(doc), expected);
}

// Years in the column headers, the latest one second; the unit in them.
TEST(ProxyGovernance, AuditFeesFromTheLatestYearsColumn) {
    // The 2023 column comes first and 2024 second, yet the expected figures come from the 2024
    // column. The "(000)" in the header scales 41,300 to 41,300,000, 5,700 to 5,700,000 and 2,400
    // to 2,400,000. The 1, 2 and 3 after the row labels are footnote marks, not figures. The
    // firm's name comes from the header cell, and the em dashes leave other fees empty.
    const std::string doc =
        "<p>Audit Fees</p><table><tr><td>Fees Paid to PricewaterhouseCoopers</td><td colspan=2>Year ended<br>"
        "December 31, 2023<br>($) (000)</td><td colspan=2>Year ended<br>December 31, 2024<br>($) (000)</td></tr>"
        "<tr><td>Audit Fees 1</td><td></td><td>40,700</td><td></td><td>41,300</td></tr>"
        "<tr><td>Audit-Related Fees 2</td><td></td><td>3,500</td><td></td><td>5,700</td></tr>"
        "<tr><td>Tax Fees 3</td><td></td><td>2,900</td><td></td><td>2,400</td></tr>"
        "<tr><td>All Other Fees</td><td></td><td>&#8212;</td><td></td><td>&#8212;</td></tr></table>";
    EXPECT_EQ(pg::parse_audit_fees(doc),
              (pg::AuditFees{"2024", "PricewaterhouseCoopers", 41300000, 5700000, 2400000, std::nullopt}));
}

// Fee tables of other layouts: fiscal years over the columns with the unit in
// the lead-in and marks after the figures; an amount and a share of the total
// for each year.
TEST(ProxyGovernance, AuditFeeTableLayouts) {
    struct Case {
        std::string name;
        std::string doc;
        pg::AuditFees expected;
    };
    // In the first table, "$ in thousands" in the lead-in scales 4,120, 210 and 55 to 4,120,000,
    // 210,000 and 55,000. The marks (1), (2) and * are dropped, and the 4 under Fiscal 2023 is not
    // used. In the second, the "% of Total" columns are skipped. Where years are rows, the latest
    // year's row is used whether it comes first or last. A column named "Tax and All Other Fees"
    // fills tax_fees only. In the last table, the unlabelled row 700,000 equals 610,000 + 90,000
    // and is taken as the audit fee.
    const std::vector<Case> cases = {
        {"fiscal years, thousands, marks after figures",
         "<p>Principal Accountant Fees and Services</p><p>Fees for services provided by KPMG LLP ($ in "
         "thousands):</p><table><tr><td>Type of Fees</td><td colspan=2>Fiscal 2024</td><td colspan=2>Fiscal 2023"
         "</td></tr><tr><td>Audit Fees</td><td>$</td><td>4,120<sup>(1)</sup></td><td>$</td><td>3,980</td></tr>"
         "<tr><td>Audit-Related Fees</td><td></td><td>210 (2)</td><td></td><td>190</td></tr><tr><td>Tax Fees"
         "</td><td></td><td>55*</td><td></td><td>60</td></tr><tr><td>All Other Fees</td><td></td><td>&#8212;"
         "</td><td></td><td>4</td></tr></table>",
         {"2024", "KPMG", 4120000, 210000, 55000, std::nullopt}},
        {"amount and share of the total per year",
         "<p>Audit Fees</p><table><tr><td></td><td colspan=2>2024</td><td colspan=2>2023</td></tr><tr><td></td>"
         "<td>Amount</td><td>% of Total</td><td>Amount</td><td>% of Total</td></tr><tr><td>Audit Fees</td>"
         "<td>$1,850,000</td><td>88%</td><td>$1,700,000</td><td>85%</td></tr><tr><td>Tax Fees</td><td>150,000"
         "</td><td>7%</td><td>180,000</td><td>9%</td></tr></table><p>Grant Thornton LLP</p>",
         {"2024", "Grant Thornton", 1850000, std::nullopt, 150000, std::nullopt}},
        {"years as rows, one column per kind of fee",
         "<p>Audit Fees</p><table><tr><td>Fiscal Year</td><td colspan=2>Audit Fees</td><td colspan=2>"
         "Audit-Related Fees</td><td colspan=2>Tax Fees</td><td colspan=2>All Other Fees</td></tr><tr><td>2023"
         "</td><td>$</td><td>910,000</td><td>$</td><td>40,000</td><td>$</td><td>22,000</td><td>$</td><td>&#8212;"
         "</td></tr><tr><td>2024</td><td>$</td><td>985,000</td><td>$</td><td>45,000</td><td>$</td><td>18,500"
         "</td><td>$</td><td>2,000</td></tr></table><p>Crowe LLP</p>",
         {"2024", "Crowe", 985000, 45000, 18500, 2000}},
        {"years as rows, the kinds' columns in another order, one column for two kinds",
         "<p>Audit Fees</p><table><tr><td>Year</td><td>Tax and All Other Fees</td><td>Audit Fees</td>"
         "<td>Audit-Related Fees</td></tr><tr><td>2025</td><td>$12,500</td><td>$640,000</td><td>$31,000</td></tr>"
         "<tr><td>2024</td><td>$11,000</td><td>$615,000</td><td>$29,500</td></tr></table><p>Crowe LLP</p>",
         {"2025", "Crowe", 640000, 31000, 12500, std::nullopt}},
        {"the audit fee as the unlabelled subtotal of its parts",
         "<p>Fees of BDO USA, P.C.</p><table><tr><td></td><td>2024</td><td>2023</td></tr><tr><td>Audit Fees:"
         "</td></tr><tr><td>Audit of annual financial statements</td><td>$ 610,000</td><td>$ 580,000</td></tr>"
         "<tr><td>Reviews of quarterly reports</td><td>90,000</td><td>85,000</td></tr><tr><td></td><td>700,000"
         "</td><td>665,000</td></tr><tr><td>Tax Fees</td><td>30,000</td><td>28,000</td></tr></table>",
         {"2024", "BDO USA", 700000, std::nullopt, 30000, std::nullopt}},
    };
    for (const Case& c : cases) EXPECT_EQ(pg::parse_audit_fees(c.doc), c.expected) << c.name;
}

}  // namespace

namespace {

// Proposal layouts: items for proposals, summary tables with page columns,
// titles with "INC.", numbers standing alone over the section's first
// sentence, shareholder proposals known by the part of the notice they are in.
TEST(ProxyGovernance, ProposalLayouts) {
    using P = pg::ProxyProposal;
    // Each expected vector lists proposals in document order; an empty one means the text holds
    // none.
    struct Case {
        std::string name;
        std::string doc;
        std::vector<P> expected;
    };
    // "ITEM 1" and "Item 2." headings count as proposals when a vote sentence follows them. "Item
    // 402" and "Item 5.07" cited in prose, and item headings with no vote, give nothing. A heading
    // holding only "PROPOSAL 1" takes its title from the earlier notice list. "Shareholder
    // Proposals" as a part heading or banner marks the type, but "Shareholder Proposals for the
    // 2026 Annual Meeting" does not.
    const std::vector<Case> cases = {
        {"items as proposals; cited items are none",
         "<p>ITEM 1 \u2013 ELECTION OF DIRECTORS</p><p>The Board recommends a vote FOR each nominee.</p>"
         "<p>As Item 402 of Regulation S-K requires, and as reported under Item 5.07 of Form 8-K.</p>"
         "<p>Item 2. Ratification of Auditors</p><p>The affirmative vote of a majority of the votes cast is "
         "required. The Board recommends a vote FOR this item.</p>",
         {{"1", "ELECTION OF DIRECTORS", "FOR", "company"}, {"2", "Ratification of Auditors", "FOR", "company"}}},
        {"an item heading without a vote is no proposal",
         "<p>Item 1. Business</p><p>We make widgets.</p><p>Item 2. Properties</p><p>We lease an office.</p>", {}},
        {"a summary table's page column is no title",
         "<table><tr><td>Matter</td><td>Board Recommendation</td><td>More information</td></tr>"
         "<tr><td>Ratification of the Appointment of KPMG LLP</td><td>FOR</td><td>Proposal 2<br>See page 58</td>"
         "</tr></table><p>Ratification of the Appointment of KPMG LLP</p><p>The Board recommends a vote FOR.</p>",
         {{"2", "Ratification of the Appointment of KPMG LLP", "FOR", "company"}}},
        {"a title with 'INC.'",
         "<p>PROPOSAL 3: APPROVAL OF THE MERGER WITH EXAMPLE HOLDINGS, INC. AND RELATED MATTERS</p>"
         "<p>The Board recommends a vote FOR this proposal.</p>",
         {{"3", "APPROVAL OF THE MERGER WITH EXAMPLE HOLDINGS, INC. AND RELATED MATTERS", "FOR", "company"}}},
        {"a number over the first sentence takes the notice's title",
         "<p>Items of business:</p><p>Proposal 1: Election of Directors</p><p>Proposal 2: Say on Pay</p>"
         "<h2>PROPOSAL 1</h2><p>The five nominees listed below have been nominated for election by the Board.</p>"
         "<p>The Board recommends a vote FOR each nominee.</p><h2>PROPOSAL 2 \u2013 SAY ON PAY</h2>",
         {{"1", "Election of Directors", "FOR", "company"}, {"2", "SAY ON PAY", "", "company"}}},
        {"a number over the first sentence takes the notice's numbered item",
         "<p>Items of business:</p><p>1. To elect five directors to serve until the 2026 annual meeting;</p>"
         "<p>2. To ratify the appointment of KPMG LLP; and</p><p>3. To transact other business.</p>"
         "<h2>PROPOSAL 1</h2><p>The five nominees listed below have been nominated for election by the Board.</p>"
         "<p>The Board recommends a vote FOR each nominee.</p>",
         {{"1", "To elect five directors to serve until the 2026 annual meeting", "FOR", "company"}}},
        {"a shareholder proposal known by the part of the notice",
         "<p>Company Proposals</p><p>Proposal 1: Election of Directors</p><p>Shareholder Proposals</p>"
         "<p>Proposal 2: Vote Disclosure by Share Class</p>"
         "<p>PROPOSAL 1 \u2013 ELECTION OF DIRECTORS</p><p>The Board recommends a vote FOR each nominee.</p>"
         "<p>PROPOSAL 2 \u2013 Vote Disclosure by Share Class</p><p>The Board recommends a vote AGAINST.</p>",
         {{"1", "ELECTION OF DIRECTORS", "FOR", "company"},
          {"2", "Vote Disclosure by Share Class", "AGAINST", "shareholder"}}},
        {"the notice's numbered list under a shareholders' heading",
         "<table><tr><td>Shareholder Proposals</td></tr><tr><td>4</td><td>Vote Disclosure by Share Class</td>"
         "<td>AGAINST</td></tr></table><p>Proposal 4: Vote Disclosure by Share Class</p>"
         "<p>The Board recommends a vote AGAINST.</p>",
         {{"4", "Vote Disclosure by Share Class", "AGAINST", "shareholder"}}},
        {"a banner over the heading; a sentence ending a section is none",
         "<p>SHAREHOLDER PROPOSAL</p><p>Proposal 5 \u2013 Independent Board Chair</p><p>The Board recommends a vote "
         "AGAINST.</p><p>The Board recommends a vote AGAINST this shareholder proposal.</p>"
         "<p>Proposal 6 \u2013 Approval of the Employee Stock Purchase Plan</p><p>The Board recommends a vote FOR.</p>",
         {{"5", "Independent Board Chair", "AGAINST", "shareholder"},
          {"6", "Approval of the Employee Stock Purchase Plan", "FOR", "company"}}},
        {"a heading naming only the kind takes the title given below it",
         "<p>Proposal 5. Shareholder Proposal</p><p>Example Fund, holder of 100 shares, submitted:</p>"
         "<p>Proposal 5 \u2014 Supply Chain Emissions Report</p><p>The Board recommends a vote AGAINST.</p>",
         {{"5", "Supply Chain Emissions Report", "AGAINST", "shareholder"}}},
        {"next year's deadlines for shareholder proposals type nothing",
         "<p>Shareholder Proposals for the 2026 Annual Meeting</p><p>Proposal 1: Election of Directors</p>"
         "<p>The Board recommends a vote FOR.</p>",
         {{"1", "Election of Directors", "FOR", "company"}}},
    };
    // The case name is printed with any failure, since every case shares this single comparison.
    for (const Case& c : cases) EXPECT_EQ(pg::parse_proposals(c.doc), c.expected) << c.name;
}

}  // namespace
