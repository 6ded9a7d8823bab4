// Proposals of today's large proxies: the recommendation read in the
// proposal's own section only (a number written as a word, a section pages
// long, a verdict under a "RECOMMENDATION:" label), contents and summary
// entries that carry a page reference, and shareholder proposals whose
// heading does not say so. Each family has at least two fragments that
// differ in wording or markup.
#include "sec/parsers/proxy/proposals.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace sec::parsers::proxy_governance {
// Defined with the parser's unit tests: readable failure output.
void PrintTo(const ProxyProposal& p, std::ostream* os);
}  // namespace sec::parsers::proxy_governance

namespace pg = sec::parsers::proxy_governance;

namespace {

using P = pg::ProxyProposal;

// One fragment of a proxy and the proposals parse_proposals must give for it. A vector compares
// element by element, so the expected list also fixes the order and the count: a proposal found
// twice, or out of order, fails the case. An empty expected list would mean the fragment yields no
// proposal at all.
struct ProposalCase {
    // Streamed after each failing EXPECT_EQ so that a failure in a batch names its fragment. It
    // takes no part in the comparison.
    std::string name;
    std::string html;
    // Each P is brace-built from four strings, in the order the cases write them: the number, the
    // title, the verdict, then "company" or "shareholder". An empty verdict string stands for a
    // proposal on which the board makes no recommendation.
    std::vector<P> expected;
};

// Each case gets its own EXPECT_EQ, so one failing fragment does not stop the rest. gtest finds
// the PrintTo declared above through argument-dependent lookup and uses it to print the proposals
// of a mismatch readably.
void expect_cases(const std::vector<ProposalCase>& cases) {
    // The parser's whole result is compared against the expected list in one expression. A
    // missing, extra or reordered proposal therefore fails just as a wrong verdict or title does.
    for (const ProposalCase& c : cases) EXPECT_EQ(pg::parse_proposals(c.html), c.expected) << c.name;
}

// Paragraphs of a plan's terms: pages of text before the section's verdict.
std::string plan_terms(int paragraphs) {
    // Grows by one paragraph per pass. Each paragraph is the same sentence of roughly 270
    // characters, so 300 paragraphs come to about the 80 KB the long-section case speaks of.
    std::string out;
    // Numbering starts at i + 1, which gives "Section 1." onwards. A count of zero or less runs
    // the loop no times and returns an empty string. The sentence holds no "recommend", no capital
    // verdict word and no "Proposal" or "Item", so nothing in it can be read as a heading or a
    // verdict.
    for (int i = 0; i < paragraphs; ++i)
        out += "<p>Section " + std::to_string(i + 1) + ". The Committee may grant awards of restricted stock units, "
               "performance units and options to employees and consultants, subject to the share reserve and the "
               "individual limits described in this section, and may amend any award with the holder's consent.</p>";
    // The terms are spliced between a proposal's heading and its verdict. This puts the whole
    // block inside that one section.
    return out;
}

// The verdict is the one of the proposal's own section: its number written
// as a word is no page reference ("Proposal Six" holds no roman "ix"), and a
// contents line that names it with its page is no heading.
TEST(ProposalLayouts, VerdictOfTheSectionOfANumberInWords) {
    // The contents lines give "Proposal 5" and "Proposal 6" with their pages on the lines after
    // them. The meeting-wide "FOR each management proposal" stands ahead of both body headings.
    // Proposal 6 is still expected AGAINST, from "vote AGAINST Proposal Six" in its own section.
    // Its title comes from the line under "Proposal Six", and its kind from the word "Stockholder
    // Proposal" in that title.
    expect_cases({
        {"contents with the pages on lines of their own, body headings in words",
         "<p>Proposals to be Voted on</p><p>102</p><p>Proposal 5 &#8212; Advisory Vote to Approve Named Executive "
         "Officer Compensation</p><p>129</p><p>Proposal 6 &#8212; Stockholder Proposal Requesting Cumulative "
         "Voting</p><p>130</p><p>Procedural Matters</p><p>133</p><p>Management Proposals</p><p>The Board of "
         "Directors recommends a vote FOR each management proposal.</p><p>Proposal Five</p><p>Advisory Vote to "
         "Approve Named Executive Officer Compensation</p><p>The Board of Directors recommends a vote FOR "
         "approval, on an advisory basis, of the compensation of the Named Executive Officers.</p><p>Proposal "
         "Six</p><p>Stockholder Proposal Requesting Cumulative Voting</p><p>The Company has been advised that a "
         "stockholder intends to submit the proposal set forth below.</p><p>The Board of Directors recommends a "
         "vote AGAINST Proposal Six:</p><p>The Board believes the Company&#8217;s voting provisions serve all "
         "stockholders.</p>",
         {{"5", "Advisory Vote to Approve Named Executive Officer Compensation", "FOR", "company"},
          {"6", "Stockholder Proposal Requesting Cumulative Voting", "AGAINST", "shareholder"}}},
        {"headings in capitals with the title on the line, the verdict in capitals",
         "<p>PROPOSAL SIX &#8212; SHAREHOLDER PROPOSAL ON AN INDEPENDENT CHAIR</p><p>THE BOARD RECOMMENDS A VOTE "
         "AGAINST PROPOSAL SIX.</p><p>PROPOSAL SEVEN &#8212; APPROVAL OF THE DIRECTORS&#8217; PLAN</p><p>THE "
         "BOARD RECOMMENDS A VOTE FOR PROPOSAL SEVEN.</p>",
         {{"6", "SHAREHOLDER PROPOSAL ON AN INDEPENDENT CHAIR", "AGAINST", "shareholder"},
          {"7", "APPROVAL OF THE DIRECTORS\u2019 PLAN", "FOR", "company"}}},
    });
}

// A proposal whose section runs on for pages (a plan's terms) has its
// verdict at the end: the whole section up to the next proposal's heading
// is read, by the proposal's name with a quoted "FOR" too.
TEST(ProposalLayouts, VerdictAtTheEndOfALongSection) {
    // In the second case, the title itself holds a capital "FOR" ("PLAN FOR OUTSIDE DIRECTORS").
    // The expected title keeps it whole. The verdict comes from the quoted &#8220;FOR&#8221; after
    // 280 paragraphs of terms. Both cases also end on a second short section, so the long one must
    // stop at the next "Proposal"/"ITEM" heading and not swallow it.
    expect_cases({
        {"\"recommends a vote FOR the amendment\" after 80 KB of terms",
         "<p>Proposal Two</p><p>Approval of an Amendment of the 2013 Equity Incentive Plan</p><p>We are "
         "requesting that stockholders vote in favor of amending the plan.</p>" +
             plan_terms(300) +
             "<p>The Board of Directors recommends a vote FOR the amendment and restatement of the 2013 Equity "
             "Incentive Plan.</p><p>Proposal Three</p><p>Ratification of Appointment of Independent Auditor</p>"
             "<p>The Board of Directors recommends a vote FOR the ratification.</p>",
         {{"2", "Approval of an Amendment of the 2013 Equity Incentive Plan", "FOR", "company"},
          {"3", "Ratification of Appointment of Independent Auditor", "FOR", "company"}}},
        {"a quoted \"FOR\" by the plan's name, items",
         "<p>ITEM 3</p><p>AMENDMENT OF THE 2015 EQUITY PLAN FOR OUTSIDE DIRECTORS</p><p>The Board is asking "
         "stockholders to approve the amended plan; the affirmative vote of a majority of the votes cast is "
         "required.</p>" +
             plan_terms(280) +
             "<p>THE BOARD OF DIRECTORS RECOMMENDS A VOTE &#8220;FOR&#8221; THE AMENDMENT OF THE 2015 EQUITY PLAN "
             "FOR OUTSIDE DIRECTORS.</p><p>ITEM 4</p><p>RATIFICATION OF THE AUDITORS</p><p>The Board recommends a "
             "vote FOR this item; the vote required is a majority of the votes cast.</p>",
         {{"3", "AMENDMENT OF THE 2015 EQUITY PLAN FOR OUTSIDE DIRECTORS", "FOR", "company"},
          {"4", "RATIFICATION OF THE AUDITORS", "FOR", "company"}}},
    });
}

// Contents and summary entries name a proposal with its page; the body's
// heading states the verdict (here under a "RECOMMENDATION:" label).
TEST(ProposalLayouts, EntriesWithTheirPagesAreNoHeadings) {
    // In the first case "PROPOSAL 1:" stands three times: in the contents with page "7", in the
    // summary with "page 7", and in the body. The expected list still holds one proposal per
    // number. Its verdict comes from the body's "Vote FOR all nominees" line under the lone
    // "RECOMMENDATION:" label.
    expect_cases({
        {"contents and summary entries, the body's recommendation label",
         "<p>Table of contents</p><p>7</p><p>PROPOSAL 1:</p><p>Election of directors</p><p>7</p><p>Director "
         "nominees</p><p>9</p><p>PROPOSAL 2:</p><p>Advisory resolution to approve executive compensation</p><p>"
         "38</p><p>2026 Proxy summary</p><p>PROPOSAL 1:</p><p>Election of directors</p><p>page 7</p><p>The "
         "Board has nominated 11 individuals.</p><p>Corporate governance</p><p>PROPOSAL 1:</p><p>Election of "
         "directors</p><p>Our Board of Directors has nominated 11 directors.</p><p>RECOMMENDATION:</p><p>Vote "
         "FOR all nominees</p><p>Executive compensation</p><p>PROPOSAL 2:</p><p>Advisory resolution to approve "
         "executive compensation</p><p>RECOMMENDATION:</p><p>Vote FOR approval of this advisory resolution</p>",
         {{"1", "Election of directors", "FOR", "company"},
          {"2", "Advisory resolution to approve executive compensation", "FOR", "company"}}},
        {"\"See page\" references in a summary, the verdict a sentence",
         "<p>Voting roadmap</p><p>Proposal 1 &#8212; Election of Directors</p><p>See page 12</p><p>Proposal 2 "
         "&#8212; Ratification of Example LLP</p><p>See page 40</p><p>Proposal 1 &#8212; Election of "
         "Directors</p><p>The Board unanimously recommends that you vote FOR each nominee.</p><p>Proposal 2 "
         "&#8212; Ratification of Example LLP</p><p>The Board unanimously recommends that you vote FOR the "
         "ratification.</p>",
         {{"1", "Election of Directors", "FOR", "company"}, {"2", "Ratification of Example LLP", "FOR", "company"}}},
    });
}

// A shareholder's proposal whose heading does not say so: its own section
// names its proponent, or the notice's numbered list of matters calls it one.
TEST(ProposalLayouts, ShareholderProposalKnownByItsProponent) {
    // In the first case the section opens as "Item 5 &#8211; Adopt an Independent Chair Policy"
    // and later holds "Proposal 5 &#8212; Independent Board Chairman". The expected title is the
    // later heading's. The third case guards the other side: "submits this proposal to the
    // stockholders" in a company section keeps it "company".
    expect_cases({
        {"\"will present the following proposal\" under the item heading",
         "<p>Item 4 &#8212; Ratification of Example LLP</p><p>The Board recommends a vote FOR ratification; the "
         "vote required is a majority of the votes cast.</p><p>Item 5 &#8211; Adopt an Independent Chair "
         "Policy</p><p>Mr. John Doe, 12 Harbor Lane, Example City, who represents that he owns no less than 300 "
         "shares of common stock, has notified the company that he will present the following proposal at the "
         "Annual Meeting:</p><p>Proposal 5 &#8212; Independent Board Chairman</p><p>Shareholders request an "
         "independent chair.</p><p>The Board of Directors unanimously recommends a vote AGAINST this "
         "proposal.</p>",
         {{"4", "Ratification of Example LLP", "FOR", "company"},
          {"5", "Independent Board Chairman", "AGAINST", "shareholder"}}},
        {"a proponent's supporting statement",
         "<p>Proposal 3 &#8212; Report on Lobbying Alignment</p><p>Set forth below is a proposal submitted to us "
         "by Example Pension Fund, the owner of 1,000 shares. A representative of the proponent will present "
         "it.</p><p>Supporting Statement</p><p>We believe the report is warranted.</p><p>The Board recommends "
         "that you vote AGAINST this proposal.</p>",
         {{"3", "Report on Lobbying Alignment", "AGAINST", "shareholder"}}},
        {"a company proposal that speaks of a proposal stays the company's",
         "<p>Proposal 2 &#8212; Approval of the Employee Stock Purchase Plan</p><p>The Board adopted the plan "
         "and submits this proposal to the stockholders. The Board recommends a vote FOR this proposal.</p>",
         {{"2", "Approval of the Employee Stock Purchase Plan", "FOR", "company"}}},
    });
}

// Here the body heading says only "Item 3" or "Item 5". Its kind comes from the notice's numbered
// matter of the same number, which calls it a stockholder or shareholder proposal. The last two
// cases show wording that names shareholder proposals inside a numbered line without making that
// number's proposal a shareholder's.
TEST(ProposalLayouts, ShareholderProposalKnownByTheNoticesList) {
    // The numbers of the matters are written two ways. In one they stand alone on their own lines
    // over the item text. In the other they are glued to it with no blank ("5.To consider"). Both
    // must still match the body's "Item 3" and "Item 5".
    expect_cases({
        {"numbers alone on their lines over the notice's items",
         "<p>The principal business of the Annual Meeting will be the consideration of the following "
         "matters:</p><p>1</p><p>The election of the seven nominated directors;</p><p>2</p><p>The amendment of "
         "the Long-Term Incentive Plan;</p><p>3</p><p>A stockholder proposal, if properly presented at the "
         "Annual Meeting, requesting a report on viewpoint diversity; and</p><p>4</p><p>Such other business as "
         "may properly come before the Annual Meeting.</p><p>Item 3 &#8212; Report on Viewpoint Diversity</p>"
         "<p>The Board recommends a vote AGAINST this item; the affirmative vote of a majority of the votes cast "
         "is required.</p>",
         {{"3", "Report on Viewpoint Diversity", "AGAINST", "shareholder"}}},
        {"\"5.To consider one shareholder proposal\" with no blank after the number",
         "<p>Items of business:</p><p>1.To elect the 12 nominees named in this Proxy Statement;</p><p>2.To "
         "ratify the selection of Example LLP;</p><p>3.To approve the 2019 Stock Plan, as amended;</p><p>4.To "
         "approve our executive compensation; and</p><p>5.To consider one shareholder proposal, if properly "
         "presented at the Annual Meeting.</p><p>Item 5 &#8212; Adopt an Independent Chair Policy</p><p>The "
         "Board of Directors unanimously recommends a vote AGAINST this proposal; the vote required is a "
         "majority of the votes cast.</p>",
         {{"5", "Adopt an Independent Chair Policy", "AGAINST", "shareholder"}}},
        // A matter about shareholder proposals is no shareholder's proposal.
        {"a bylaw amendment regarding shareholder proposals",
         "<p>Items of business:</p><p>1. To elect nine directors;</p><p>2. To approve an amendment to our bylaws "
         "regarding shareholder proposals; and</p><p>3. To ratify the appointment of Example LLP.</p><p>Proposal 2 "
         "&#8212; Amendment of the Bylaws</p><p>The Board recommends a vote FOR this proposal.</p>",
         {{"2", "Amendment of the Bylaws", "FOR", "company"}}},
        // A question in a numbered list of answers is no matter to vote on.
        {"a numbered question about shareholder proposals",
         "<p>1. What is a proxy?</p><p>2. How do I submit a shareholder proposal for next year?</p><p>3. Who "
         "pays for the solicitation?</p><p>Proposal 2 &#8212; Ratification of Example LLP</p><p>The Board "
         "recommends a vote FOR ratification.</p>",
         {{"2", "Ratification of Example LLP", "FOR", "company"}}},
    });
}

// A proposal on which the board makes no recommendation has no verdict: not
// the one a meeting-wide sentence gives the proposals around it, nor one
// from its section's later pages. The sentence that says so names the
// proposal without being its heading, even where each printed line is a
// block of its own.
TEST(ProposalLayouts, NoRecommendationLeavesTheVerdictEmpty) {
    // Both cases expect an empty verdict for the proposal the board declines to judge. In the
    // second, the declining sentence breaks across blocks, so a block begins "Proposal 2, for the
    // reasons". That block is not taken as Proposal 2's heading. The expected title is the one
    // from "PROPOSAL 2: SHAREHOLDER PROPOSAL TO ADOPT CUMULATIVE VOTING".
    expect_cases({
        {"a summary sentence gives the others FOR and this one none",
         "<p>Voting matters</p><p>The Board recommends a vote FOR Proposals 1 through 3 and makes no "
         "recommendation on Proposal 4, for the reasons set out in that section.</p>"
         "<p>Proposal 1 &#8212; Election of Directors</p><p>The Board recommends a vote FOR each nominee.</p>"
         "<p>Proposal 2 &#8212; Ratification of Sample Audit LLP</p><p>The Board recommends a vote FOR "
         "ratification.</p><p>Proposal 3 &#8212; Advisory Vote on Executive Compensation</p><p>The Board "
         "recommends a vote FOR this proposal.</p><p>Proposal 4 &#8212; Stockholder Proposal on Director Term "
         "Limits</p><p>A stockholder has submitted the following proposal.</p><p>The Board makes no "
         "recommendation on this proposal and will vote its own shares as each director decides.</p>",
         {{"1", "Election of Directors", "FOR", "company"},
          {"2", "Ratification of Sample Audit LLP", "FOR", "company"},
          {"3", "Advisory Vote on Executive Compensation", "FOR", "company"},
          {"4", "Stockholder Proposal on Director Term Limits", "", "shareholder"}}},
        {"one block per printed line; the sentence breaks before the proposal's number",
         "<div>PROPOSAL 1: ELECTION OF DIRECTORS</div><div>The Board of Directors recommends that you vote FOR "
         "each nominee.</div><div>The Board of Directors is not making a recommendation on</div><div>Proposal 2, "
         "for the reasons given in the statement below.</div><div>Votes are counted by the inspector of "
         "election.</div><div>Abstentions have no effect on the outcome of any matter.</div><div>PROPOSAL 2: "
         "SHAREHOLDER PROPOSAL TO ADOPT "
         "CUMULATIVE VOTING</div><div>The proponent asks the Board to adopt cumulative voting.</div><div>Board "
         "statement: the Board of Directors is not making a recommendation with respect to this proposal. "
         "Proxies returned without instructions will be voted as the Board directs.</div><div>PROPOSAL 3: "
         "RATIFICATION OF THE AUDITORS</div><div>The Board of Directors recommends that you vote FOR "
         "ratification.</div>",
         {{"1", "ELECTION OF DIRECTORS", "FOR", "company"},
          {"2", "SHAREHOLDER PROPOSAL TO ADOPT CUMULATIVE VOTING", "", "shareholder"},
          {"3", "RATIFICATION OF THE AUDITORS", "FOR", "company"}}},
    });
}

// A description is the item's title: a page reference the list gives it
// is dropped, a long title is cut between words, and a heading that stands
// alone over the section's first sentence takes the notice's item.
TEST(ProposalLayouts, DescriptionIsTheItemsTitle) {
    // Titles drop the "(see page 8)" or "(page 52)" reference and the item's trailing ";" or ".
    // and". The long title keeps 98 characters and ends at "the". Adding " Supermajority" would
    // make 112. The "(1)"/"(2)" form fields before the notice give no proposal. Only the body's
    // "PROPOSAL 2:" yields one, titled from notice item 2. "Co." and "Prof." do not end the title,
    // but ". The committee" does.
    expect_cases({
        {"the notice's items with page references, headings alone over a sentence",
         "<p>Notice of Annual Meeting</p><p>Items of business:</p><p>1. To elect six directors to serve until "
         "the next annual meeting (see page 8);</p><p>2. To ratify the appointment of Sample Audit LLP for "
         "2026 (see page 31); and</p><p>3. To transact such other business as may properly come before the "
         "meeting.</p><p>Proposal 1</p><p>Six directors are to be elected at the meeting, each to hold office "
         "for one year.</p><p>The Board recommends a vote FOR each nominee.</p><p>Proposal 2</p><p>The Audit "
         "Committee has appointed Sample Audit LLP to audit our financial statements for 2026.</p><p>The Board "
         "recommends a vote FOR ratification.</p>",
         {{"1", "To elect six directors to serve until the next annual meeting", "FOR", "company"},
          {"2", "To ratify the appointment of Sample Audit LLP for 2026", "FOR", "company"}}},
        {"numbers in cells of their own beside the items, a form's numbered fields before them, a sub-heading",
         "<table><tr><td>(1)</td><td>Title of each class of securities to which the transaction applies:</td></tr>"
         "<tr><td>(2)</td><td>Aggregate number of securities to which the transaction applies:</td></tr></table>"
         "<p>Notice of Annual Meeting</p><table><tr><td>1.</td><td>To elect nine directors;</td></tr><tr><td>2."
         "</td><td>To approve the 2026 Stock Plan (see page 30); and</td></tr><tr><td>3.</td><td>To transact "
         "other business.</td></tr></table><p>PROPOSAL 2:</p><p>Overview</p><p>We ask holders to approve a new "
         "plan.</p><p>The Board recommends a vote FOR the plan.</p>",
         {{"2", "To approve the 2026 Stock Plan", "FOR", "company"}}},
        {"a title longer than a description holds, a page reference in parentheses",
         "<p>Proposal 3 &#8212; Approval of an Amendment to the Amended and Restated Certificate of "
         "Incorporation to Eliminate the Supermajority Voting Requirements for Bylaw Changes</p><p>The Board "
         "recommends a vote FOR this amendment.</p><p>Proposal 4 &#8212; Advisory Vote on the Frequency of "
         "Say-on-Pay Votes (page 52)</p><p>The Board recommends a vote FOR this proposal.</p>",
         {{"3", "Approval of an Amendment to the Amended and Restated Certificate of Incorporation to Eliminate the",
           "FOR", "company"},
          {"4", "Advisory Vote on the Frequency of Say-on-Pay Votes", "FOR", "company"}}},
        {"a legal form's period inside the notice's item, the item going on in a second sentence",
         "<p>Notice of Annual Meeting</p><p>Items of business:</p><p>1. To elect five directors;</p><p>2. To "
         "ratify the appointment of Harbor Audit &amp; Co. as auditors for 2026. The committee chose the firm "
         "again.</p><p>3. To transact other business.</p><p>Proposal 2</p><p>The Audit Committee has appointed "
         "Harbor Audit &amp; Co. again.</p><p>The Board recommends a vote FOR ratification.</p>",
         {{"2", "To ratify the appointment of Harbor Audit & Co. as auditors for 2026", "FOR", "company"}}},
        {"a title's period inside a heading's title",
         "<p>Proposal 4 &#8212; Election of Prof. Ann Lee as a Director</p><p>The Board recommends a vote FOR "
         "Prof. Lee.</p>",
         {{"4", "Election of Prof. Ann Lee as a Director", "FOR", "company"}}},
    });
}

// Proposals printed only in a summary table: the number in a cell of its
// own, the title over bullet lines in the next, the verdict and the page.
TEST(ProposalLayouts, SummaryTableWithBulletedTitles) {
    // The page cell ("9", "40") is read as no part of the proposal. The bullet lines after a <br>
    // or in a <ul> are cut from the title. "FOR each nominee" and a quoted &#8220;FOR&#8221; both
    // reduce to "FOR". Only the title saying "Shareholder Proposal" makes row 3 a shareholder's.
    expect_cases({
        {"number | title with bullets | recommendation | page",
         "<table><tr><td>Proposal</td><td></td><td>Board Recommendation</td><td>Page</td></tr>"
         "<tr><td>1</td><td>Election of Directors<br>&#8226; Seven independent nominees<br>&#8226; Broad range "
         "of skills</td><td>FOR each nominee</td><td>9</td></tr>"
         "<tr><td>2</td><td>Say-on-Pay<br>&#8226; Pay tied to performance</td><td>FOR</td><td>40</td></tr>"
         "<tr><td>3</td><td>Shareholder Proposal on Political Spending<br>&#8226; Report requested</td>"
         "<td>AGAINST</td><td>77</td></tr></table>",
         {{"1", "Election of Directors", "FOR", "company"},
          {"2", "Say-on-Pay", "FOR", "company"},
          {"3", "Shareholder Proposal on Political Spending", "AGAINST", "shareholder"}}},
        {"\"Item\" under a spanning header, bullets as list items, quoted verdicts",
         "<table><tr><td colspan=\"2\">Voting Item</td><td>Board&#8217;s Recommendation</td><td>Page "
         "Reference</td></tr><tr><td>1</td><td><p>Ratification of Sample Audit LLP</p><ul><li>Independent "
         "since 2011</li></ul></td><td>&#8220;FOR&#8221;</td><td>22</td></tr><tr><td>2</td><td><p>Approval of the "
         "2026 Equity Plan</p><ul><li>Reserve of 3 million shares</li></ul></td><td>&#8220;FOR&#8221;</td>"
         "<td>25</td></tr></table>",
         {{"1", "Ratification of Sample Audit LLP", "FOR", "company"},
          {"2", "Approval of the 2026 Equity Plan", "FOR", "company"}}},
    });
}

// The verdict given by the proposal's name with a quoted "FOR": in its own
// section, or in a sentence that recommends a verdict for each proposal by
// its name where the proposals' sections state none.
TEST(ProposalLayouts, VerdictByNameInQuotes) {
    // A name is matched inside a longer title regardless of case: "Charter Amendment Proposal"
    // finds "APPROVAL OF THE CHARTER AMENDMENT PROPOSAL". The fragment has no Proposal 1, and its
    // numbers still start at 2. The Written Consent Proposal is expected AGAINST yet "company":
    // its section only says "A holder asks", and that does not make it a shareholder's.
    expect_cases({
        {"one sentence naming each proposal, sections without a verdict",
         "<p>Summary of Voting Matters</p><p>The Board unanimously recommends that you vote &#8220;FOR&#8221; the "
         "Merger Proposal, &#8220;FOR&#8221; the Compensation Proposal and &#8220;FOR&#8221; the Adjournment "
         "Proposal.</p><p>Proposal 1 &#8212; The Merger Proposal</p><p>Holders are asked to adopt the merger "
         "agreement.</p><p>Proposal 2 &#8212; The Compensation Proposal</p><p>Holders are asked to approve, on an "
         "advisory basis, the pay tied to the merger.</p><p>Proposal 3 &#8212; The Adjournment Proposal</p><p>"
         "Holders are asked to approve an adjournment if more proxies are needed.</p>",
         {{"1", "The Merger Proposal", "FOR", "company"},
          {"2", "The Compensation Proposal", "FOR", "company"},
          {"3", "The Adjournment Proposal", "FOR", "company"}}},
        {"a sentence per verdict, the names inside longer titles",
         "<p>Our Board recommends a vote &#8216;FOR&#8217; the Charter Amendment Proposal.</p><p>Our Board "
         "recommends a vote &#8216;AGAINST&#8217; the Written Consent Proposal.</p><p>PROPOSAL 2: APPROVAL OF "
         "THE CHARTER AMENDMENT PROPOSAL</p><p>We ask holders to approve the amendment.</p><p>PROPOSAL 3: VOTE ON "
         "THE WRITTEN CONSENT PROPOSAL</p><p>A holder asks that holders may act by written consent.</p>",
         {{"2", "APPROVAL OF THE CHARTER AMENDMENT PROPOSAL", "FOR", "company"},
          {"3", "VOTE ON THE WRITTEN CONSENT PROPOSAL", "AGAINST", "company"}}},
        {"\"FOR\" the named proposal in its section",
         "<p>Proposal 1 &#8212; The Merger Proposal</p><p>The Board unanimously recommends that stockholders "
         "vote &#8220;FOR&#8221; the Merger Proposal.</p><p>Proposal 2 &#8212; The Adjournment Proposal</p><p>"
         "The Board unanimously recommends that stockholders vote &#8220;FOR&#8221; the Adjournment "
         "Proposal.</p>",
         {{"1", "The Merger Proposal", "FOR", "company"}, {"2", "The Adjournment Proposal", "FOR", "company"}}},
        {"a verdict line naming the proposal after a label",
         "<p>PROPOSAL 2 &#8212; SAY-ON-PAY</p><p>Board recommendation: the Board recommends a vote "
         "&#8220;FOR&#8221; the Say-on-Pay Proposal.</p><p>PROPOSAL 3 &#8212; RATIFICATION OF AUDITORS</p><p>"
         "Board recommendation: the Board recommends a vote &#8216;FOR&#8217; the Auditor Ratification "
         "Proposal.</p>",
         {{"2", "SAY-ON-PAY", "FOR", "company"}, {"3", "RATIFICATION OF AUDITORS", "FOR", "company"}}},
    });
}

// The clause after "recommend" is read a short way only: a capital "FOR"
// far on in a long sentence about something else is no verdict, and the
// section's next recommendation gives it.
TEST(ProposalLayouts, VerdictClauseReachesAShortWay) {
    // In both cases the first "recommend" is not the board's vote. "The proponent recommends that"
    // and "Committee recommended, after" each lead into a long clause whose capital "FOR" refers
    // to a past vote. The expected AGAINST comes from the section's next sentence, "The Board
    // recommends ... AGAINST".
    expect_cases({
        {"the proponent's recommendation, a past vote in capitals far on",
         "<p>Proposal 5 &#8212; Shareholder Proposal on an Independent Chair</p><p>The proponent recommends that "
         "the Board adopt a policy under which the chair would be an independent director, a change that the "
         "proponent says the holders of a majority of our shares, who voted FOR a similar proposal in 2019, "
         "would support. The Board recommends a vote AGAINST this proposal.</p>",
         {{"5", "Shareholder Proposal on an Independent Chair", "AGAINST", "shareholder"}}},
        {"a committee's recommendation, the holders' earlier vote far on",
         "<p>Proposal 6 &#8212; Stockholder Proposal to Lower the Special Meeting Threshold</p><p>Our Governance "
         "Committee recommended, after a review of the thresholds of the companies in our peer group and of the "
         "views holders gave in engagement meetings, that we keep the current threshold, which holders approved "
         "in 2021 when they voted FOR the Board&#8217;s own proposal. The Board recommends that you vote "
         "AGAINST this proposal.</p>",
         {{"6", "Stockholder Proposal to Lower the Special Meeting Threshold", "AGAINST", "shareholder"}}},
    });
}

// Paragraphs of general information between the notice and the body.
std::string filler_paragraphs(int n) {
    // Grows by one identical paragraph per pass.
    std::string out;
    // The sentence holds no digit, no "proposal" and no "recommend". The six copies the test asks
    // for only put distance between the notice's list and the later numbered note; they add no
    // matter or verdict.
    for (int i = 0; i < n; ++i)
        out += "<p>Holders of record at the close of business on the record date may vote at the meeting, in person "
               "or by proxy, and each share carries one vote on each matter.</p>";
    // A count of zero or less gives an empty string.
    return out;
}

// Lines of the notice or of a question-and-answer part that only speak of
// shareholder proposals make no proposal a shareholder's: a question, and a
// number the notice's list of matters does not reach.
TEST(ProposalLayouts, QuestionsAndStrayNumbersAreNoShareholderProposals) {
    expect_cases({
        {"a question line under its number in a numbered list of questions",
         "<p>3. Can I change my vote?</p><p>4. Stockholder proposals: how do I submit one?</p><p>5. Who counts "
         "the votes?</p><p>Proposal 4 &#8212; Approval of the Employee Stock Purchase Plan</p><p>The Board "
         "recommends a vote FOR this proposal.</p>",
         {{"4", "Approval of the Employee Stock Purchase Plan", "FOR", "company"}}},
        {"a numbered note far from the notice's list",
         "<p>Items of business:</p><p>1. To elect seven directors;</p><p>2. To approve the Restated Certificate; "
         "and</p><p>3. To ratify the auditors.</p>" +
             filler_paragraphs(6) +
             "<p>Proposal 2 &#8212; Approval of the Restated Certificate</p><p>The Board recommends a vote FOR this "
             "proposal.</p><p>Other Matters</p><p>2. Stockholder proposals for next year&#8217;s meeting must reach "
             "the Secretary by December 1.</p>",
         {{"2", "Approval of the Restated Certificate", "FOR", "company"}}},
    });
}

}  // namespace
