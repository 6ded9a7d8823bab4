// The proxy statement phase over a written proxy statement and the real one:
// holdings with roles and their page and line, persons once per run,
// compensation, proposals, pay ratio, audit fees, related-party transactions.
#include <gtest/gtest.h>

#include "sec/extract/proxy_phase.hpp"
#include "tests/cpp/extract_phases/phase_fixture.hpp"

namespace ex = sec::extract;
using namespace extract_test;
using namespace phases_test;

namespace {

// The statement is split into pages by the page-break rules, so the ownership table sits on page
// 3, which is the page its holdings and roles carry. The compensation, pay ratio, proposal, audit
// fee and related-party sections carry no page in the expected rows. Dashes, zeros and separate
// "$" cells are there to test which values come out empty.
constexpr std::string_view PROXY = R"HTML(<html><body>
<p><b>CONTOSO PHARMACEUTICALS CORP.</b></p>
<p>NOTICE OF 2024 ANNUAL MEETING OF SHAREHOLDERS</p>
<hr style="page-break-after:always">
<h2>PROPOSAL 1 &#8212; ELECTION OF DIRECTORS</h2>
<p>Shareholders will elect seven directors, each to hold office until the next annual meeting and until a successor
is elected and qualified. Each nominee has agreed to serve if elected.</p>
<p><b>The Board of Directors recommends a vote FOR each nominee.</b></p>
<hr style="page-break-after:always">
<p><b>SECURITY OWNERSHIP OF CERTAIN BENEFICIAL OWNERS AND MANAGEMENT</b></p>
<p>The following table shows the beneficial ownership of our common stock as of March&nbsp;15, 2024.</p>
<table>
<tr><td><b>Name of Beneficial Owner</b></td><td><b>Number of Shares</b></td><td><b>Percent</b></td></tr>
<tr><td>Meridian Value Partners, L.P.</td><td>2,400,000</td><td>6.25%</td></tr>
<tr><td>Olivia Brandt</td><td>310,000</td><td>*</td></tr>
<tr><td>Tomas Lindqvist</td><td>52,500</td><td>*</td></tr>
<tr><td>All directors and executive officers as a group (8 persons)</td><td>401,250</td><td>1.0%</td></tr>
</table>
<p>* Less than 1%.</p>
<hr style="page-break-after:always">
<p><b>EXECUTIVE COMPENSATION</b></p>
<p><b>Summary Compensation Table</b></p>
<table>
<tr><td>Name and Principal Position</td><td>Year</td><td>Salary ($)</td><td>Bonus ($)</td><td>Stock Awards ($)</td>
<td>Option Awards ($)</td><td>Non-Equity Incentive Plan Compensation ($)</td><td>Change in Pension Value ($)</td>
<td>All Other Compensation ($)</td><td>Total ($)</td></tr>
<tr><td>OLIVIA BRANDT, President and Chief Executive Officer</td><td>2023</td><td>750,000</td><td>0</td><td>1,800,000</td>
<td>&#8212;</td><td>600,000</td><td>&#8212;</td><td>21,500.50</td><td>3,171,500.50</td></tr>
<tr><td>Tomas Lindqvist, Chief Financial Officer</td><td>2023</td><td>425,000</td><td>50,000</td><td>500,000</td>
<td>&#8212;</td><td>200,000</td><td>&#8212;</td><td>12,000</td><td>1,187,000</td></tr>
</table>
<p><b>Pay Ratio</b></p>
<p>The annual total compensation of our median employee was $84,300. The annual total compensation of our Chief
Executive Officer was $3,171,500. The ratio of our CEO's pay to that of our median employee for 2023 was 38 to 1.</p>
<hr style="page-break-after:always">
<h2>PROPOSAL 2 &#8212; RATIFICATION OF THE APPOINTMENT OF ERNST &amp; YOUNG LLP</h2>
<p>The Audit Committee has selected Ernst &amp; Young LLP as our independent registered public accounting firm.
<b>The Board recommends a vote FOR this proposal.</b></p>
<p>Fees billed by Ernst &amp; Young LLP for the fiscal years ended December 31, 2023 and 2022 were as follows.</p>
<table>
<tr><td></td><td>2023</td><td>2022</td></tr>
<tr><td>Audit Fees</td><td>$</td><td>1,420,000</td><td>$</td><td>1,300,000</td></tr>
<tr><td>Audit-Related Fees</td><td>$</td><td>85,000</td><td>$</td><td>80,000</td></tr>
<tr><td>Tax Fees</td><td>$</td><td>40,250</td><td>$</td><td>38,000</td></tr>
<tr><td>All Other Fees</td><td>$</td><td>&#8212;</td><td>$</td><td>&#8212;</td></tr>
</table>
<hr style="page-break-after:always">
<p><b>CERTAIN RELATIONSHIPS AND RELATED PERSON TRANSACTIONS</b></p>
<p>In 2023 the Company paid $240,000 in consulting fees to a firm owned by an immediate family member of one of our
directors. The Audit Committee reviewed and approved the arrangement.</p>
<hr style="page-break-after:always">
<h2>PROPOSAL 3 &#8212; SHAREHOLDER PROPOSAL ON POLITICAL SPENDING</h2>
<p>A shareholder has submitted the following proposal.</p>
<p><b>The Board recommends a vote AGAINST this proposal.</b></p>
</body></html>
)HTML";

}  // namespace

// A single DEF 14A carries every section. Two other proxy forms of the same filer are included to
// show which of them count as read, as errors, or not at all.
TEST(ProxyPhase, RowsInTheirOrder) {
    RawTier t;
    // Each entry is the filer id, the 18-digit accession folder, the document name, its contents
    // and the form. The DEFA14A holds none of the parsed sections, and the PRE 14A contents are
    // not valid UTF-8.
    lay_out(t, {{"0000000088", "000000008824000001", "def14a.htm", std::string(PROXY), "DEF 14A"},
                {"0000000088", "000000008824000002", "defa.htm", "<p>Vote today.</p>", "DEFA14A"},
                {"0000000088", "000000008824000003", "pre.htm", "\xc3\x28", "PRE 14A"}});
    // A failed run is reported as a test failure, and the checks then see an empty summary.
    const ex::ExtractSummary s = run_ok(t);
    EXPECT_EQ(s.def14a.files_read, 1u);     // the DEFA14A has nothing, the PRE 14A is not UTF-8
    EXPECT_EQ(s.def14a.parse_errors, 1u);
    EXPECT_EQ(s.def14a.rows_written, 14u);  // 4 holdings, 2 roles, 2 compensation, 3 proposals, 3 single rows
    // The accession in row ids is the folder name split 10-2-6 by dashes, so "000000008824000001"
    // becomes "0000000088-24-000001".
    const std::string acc = "0000000088-24-000001";
    // These are the provenance cells for rows located only to the document, with the lot, page and
    // paragraph cells left empty.
    const std::string plain = tail("DEF 14A", acc, "88", "def14a.htm");
    // These cells place a row at a page and a line inside that page. The lot stays empty, and the
    // line goes into the last locating cell that tail names paragraph.
    auto at = [&](std::string_view page, std::string_view line) {
        return tail("DEF 14A", acc, "88", "def14a.htm", "", page, line);
    };
    // The holder table is read by its columns: a row's line counts the
    // visible lines below the heading.
    EXPECT_EQ(rows_with(t, "holding"),
              (std::vector<std::string>{
                  acc + "-0,p-meridian-value-partners-lp,88,Common Stock,,2400000,6.25,,0," + at("3", "3"),
                  acc + "-1,p-olivia-brandt,88,Common Stock,,310000,,,0," + at("3", "4"),
                  acc + "-2,p-tomas-lindqvist,88,Common Stock,,52500,,,0," + at("3", "5"),
                  acc + "-3,p-all-directors-and-executive-officers-as-a-group-8-persons,88,Common Stock,,401250,1,,0," +
                      at("3", "6"),
              }));
    // Roles only for directors and officers, located like their holdings.
    EXPECT_EQ(rows_with(t, "role"),
              (std::vector<std::string>{
                  acc + "-1-p-olivia-brandt-role,p-olivia-brandt,88,director_or_officer,,," + at("3", "4"),
                  acc + "-2-p-tomas-lindqvist-role,p-tomas-lindqvist,88,director_or_officer,,," + at("3", "5"),
              }));
    // The name cell is split at its first comma into name and title. The upper-case spelling is
    // kept as written, but it slugs to the same person id as the holding. A value like 21,500.50
    // is written as 21500.5.
    EXPECT_EQ(rows_with(t, "compensation"),
              (std::vector<std::string>{
                  // a bonus of 0 and an absent award are both empty
                  acc + "-comp-0,OLIVIA BRANDT,p-olivia-brandt,88,2023,President and Chief Executive Officer,750000,,"
                        "1800000,,600000,,21500.5,3171500.5," + plain,
                  acc + "-comp-1,Tomas Lindqvist,p-tomas-lindqvist,88,2023,Chief Financial Officer,425000,50000,"
                        "500000,,200000,,12000,1187000," + plain,
              }));
    // The number and title come from each PROPOSAL heading, with the text after the dash kept and
    // the entity unescaped. The recommendation word comes from the board sentence. Proposal 3,
    // whose heading names a shareholder proposal, is the only one expected with the shareholder
    // sponsor.
    EXPECT_EQ(rows_with(t, "proposal"),
              (std::vector<std::string>{
                  acc + "-prop-0,88,,1,ELECTION OF DIRECTORS,FOR,company," + plain,
                  acc + "-prop-1,88,,2,RATIFICATION OF THE APPOINTMENT OF ERNST & YOUNG LLP,FOR,company," + plain,
                  acc + "-prop-2,88,,3,SHAREHOLDER PROPOSAL ON POLITICAL SPENDING,AGAINST,shareholder," + plain,
              }));
    // The CEO figure, 3171500, is the one stated in the pay ratio paragraph, not the table's
    // 3,171,500.50. The median is 84300 and the ratio keeps only the 38 of "38 to 1".
    EXPECT_EQ(rows_with(t, "ceo_pay_ratio"),
              std::vector<std::string>{acc + "-payratio,88,2023,3171500,84300,38," + plain});
    // Only the first year's column is written, with the "$" cells skipped. The firm's name loses
    // its LLP suffix, and the dashed All Other Fees cell comes out empty.
    EXPECT_EQ(rows_with(t, "audit_fees"),
              std::vector<std::string>{acc + "-auditfees,88,2023,Ernst & Young,1420000,85000,40250,," + plain});
    // The text cell is the first sentence without its full stop. It is quoted because it contains
    // commas, and the year and the 240000 amount are taken from that same sentence.
    EXPECT_EQ(rows_with(t, "related_party_transaction"),
              std::vector<std::string>{acc + "-rpt-0,88,,family member,2023,240000,\"In 2023 the Company paid "
                                             "$240,000 in consulting fees to a firm owned by an immediate family "
                                             "member of one of our directors\"," + plain});
    // One person per slug: the ownership table's spelling stays the display name.
    EXPECT_EQ(rows_with(t, "person"),
              (std::vector<std::string>{
                  "p-meridian-value-partners-lp,\"Meridian Value Partners, L.P.\",",
                  "p-olivia-brandt,Olivia Brandt,",
                  "p-tomas-lindqvist,Tomas Lindqvist,",
                  "p-all-directors-and-executive-officers-as-a-group-8-persons,All directors and executive officers "
                  "as a group (8 persons),",
              }));
    // The summary's people count matches the four distinct person rows. The upper-case spelling in
    // the compensation table adds no fifth person.
    EXPECT_EQ(s.people, 4u);
}

// A holding names the share class its count is of, as the holder table names
// it: a holder of Class B shares only is written with them, not with the 0 of
// the Class A column.
TEST(ProxyPhase, HoldingNamesItsShareClass) {
    // The header uses rowspan and colspan, so each class heading spans a shares column and a
    // percent column. A holder is expected under the class whose shares cell has a number, not the
    // one with a dash.
    constexpr std::string_view CLASSES = R"HTML(<html><body>
<p><b>SECURITY OWNERSHIP OF CERTAIN BENEFICIAL OWNERS AND MANAGEMENT</b></p>
<table>
<tr><td rowspan="2">Name of Beneficial Owner</td><td colspan="2">Class A Common Stock</td>
<td colspan="2">Class B Common Stock</td></tr>
<tr><td>Shares</td><td>%</td><td>Shares</td><td>%</td></tr>
<tr><td>Nora Vance</td><td>&#8212;</td><td>&#8212;</td><td>4,000,000</td><td>80.0%</td></tr>
<tr><td>Ivo Marsh</td><td>12,500</td><td>*</td><td>&#8212;</td><td>&#8212;</td></tr>
</table>
</body></html>
)HTML";
    RawTier t;
    lay_out(t, {{"0000000089", "000000008924000001", "def14a.htm", std::string(CLASSES), "DEF 14A"}});
    // Only the written rows are checked, so the summary is discarded.
    run_ok(t);
    const std::string acc = "0000000089-24-000001";
    const auto at = [&](std::string_view page, std::string_view line) {
        return tail("DEF 14A", acc, "89", "def14a.htm", "", page, line);
    };
    EXPECT_EQ(rows_with(t, "holding"),
              (std::vector<std::string>{
                  acc + "-0,p-nora-vance,89,Class B Common Stock,,4000000,80,,0," + at("1", "3"),
                  acc + "-1,p-ivo-marsh,89,Class A Common Stock,,12500,,,0," + at("1", "4"),
              }));
}

// The test is skipped, not failed, when the real documents folder is absent.
TEST(ProxyPhase, RealProxyStatement) {
    const auto dir = real_sec() / "def14a";
    if (!std::filesystem::is_directory(dir)) GTEST_SKIP() << test_support::REALDATA_ABSENT;
    RawTier t;
    lay_out(t, {{"1113169", "000111316924000010", "troweprice-def14a.html",
                 test_support::read_file(dir / "troweprice-def14a.html"), "DEF 14A"}});
    // If an index page were counted, files_read or rows_written would become nonzero. These zeros
    // pin down that no parser extracts anything from it.
    const ex::ExtractSummary s = run_ok(t);
    // The document is the filing's index page on EDGAR, not the statement itself: no parser finds anything,
    // and such a page counts nowhere.
    EXPECT_EQ(s.def14a.files_read, 0u);
    EXPECT_EQ(s.def14a.parse_errors, 0u);
    EXPECT_EQ(s.def14a.rows_written, 0u);
}
