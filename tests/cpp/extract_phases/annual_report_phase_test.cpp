// The annual report phase over a written 10-K with its Exhibit 21 and over the
// real annual reports and subsidiary lists: the three passes, their rows and
// the counters only the Exhibit 21 pass moves.
#include <gtest/gtest.h>

#include "sec/extract/annual_report_phase.hpp"
#include "tests/cpp/extract_phases/phase_fixture.hpp"

namespace ex = sec::extract;
using namespace extract_test;
using namespace phases_test;

namespace {

constexpr std::string_view TEN_K = R"HTML(<html><body>
<p>FABRIKAM INDUSTRIES, INC.</p><p>ANNUAL REPORT ON FORM 10-K</p>
<hr style="page-break-after:always">
<p><b>Item 12. Security Ownership of Certain Beneficial Owners and Management</b></p>
<p>The following table sets forth the beneficial ownership of our common stock as of February 1, 2024.</p>
<table>
<tr><td>Name of Beneficial Owner</td><td>Shares</td><td>Percent of Class</td></tr>
<tr><td>Ridgeline Capital Management LLC</td><td>3,150,000</td><td>12.5%</td></tr>
<tr><td>Dana Whitfield</td><td>82,000</td><td>*</td></tr>
<tr><td>DANA WHITFIELD JR</td><td>5,000</td><td>*</td></tr>
</table>
<hr style="page-break-after:always">
<p><b>Item 13. Certain Relationships and Related Transactions, and Director Independence</b></p>
<p>During 2023 the Company leased its headquarters from an entity controlled by a director and paid rent of
$315,000 under the lease.</p>
<p><b>Item 14. Principal Accountant Fees and Services</b></p>
</body></html>
)HTML";

constexpr std::string_view EX21 = R"HTML(<html><body>
<p>EXHIBIT 21</p><p>SUBSIDIARIES OF FABRIKAM INDUSTRIES, INC.</p>
<table>
<tr><td>Name</td><td>Jurisdiction of Organization</td></tr>
<tr><td>Fabrikam Europe B.V.</td><td>Netherlands</td></tr>
<tr><td>Fabrikam Holdings LLC</td><td>Delaware</td></tr>
</table>
</body></html>
)HTML";

// Exhibit 2.1 of a current report, filed as "d123456dex21.htm".
constexpr std::string_view MERGER_AGREEMENT = R"HTML(<html><body>
<p align="right">Exhibit 2.1</p><p align="center">EXECUTION VERSION</p>
<p align="center"><b>AGREEMENT AND PLAN OF MERGER</b></p>
<p align="center">by and among</p><p align="center">Fabrikam Industries, Inc.,</p>
<p align="center">Fabrikam Merger Sub, Inc.</p><p align="center">and</p><p align="center">Northwind Traders Corp.</p>
<p>Merger Sub, Delaware</p>
<p>ARTICLE I</p><p>THE MERGER</p>
</body></html>
)HTML";

// An asset purchase agreement filed under an "ex21" name with no exhibit heading.
constexpr std::string_view PURCHASE_AGREEMENT = R"HTML(<html><body>
<p align="center"><b>ASSET PURCHASE AGREEMENT</b></p>
<p>This Asset Purchase Agreement is entered into by Fabrikam Tools LLC, an Ohio limited liability company, and
Contoso Parts, Inc.</p>
<p>WHEREAS, Seller owns the assets described below;</p>
<p>NOW, THEREFORE, the parties hereto agree as follows:</p>
<p>Fabrikam Tools LLC, Ohio</p>
</body></html>
)HTML";

}  // namespace

TEST(AnnualReportPhase, ThreePasses) {
    RawTier t;
    lay_out(t, {{"0000000055", "000000005524000003", "fab-10k.htm", std::string(TEN_K), "10-K"},
                {"0000000055", "000000005524000003", "fab-ex21.htm", std::string(EX21), "10-K"},
                {"0000000055", "000000005524000003", "broken.htm", "\xc0\xaf", "10-K"},
                // An amendment: read, labelled 10-K.
                {"0000000055", "000000005524000004", "fab-10ka.htm", std::string(TEN_K), "10-K/A"},
                // An Exhibit 21 of a 10-K/A: read by the third pass too.
                {"0000000055", "000000005524000005", "d1ex-21.txt", "Fabrikam Canada ULC, Ontario\n", "10-K/A"},
                // Subsidiary lists of registration statements (S-1, Form 10) are read too.
                {"0000000055", "000000005524000008", "d2ex-21.txt", "Fabrikam Mexico S.A., Mexico\n", "S-1"},
                {"0000000055", "000000005524000010", "d3ex211.htm",
                 "<p>Exhibit 21.1</p><p>Subsidiaries of Fabrikam Spinco</p><p>Fabrikam Spinco LLC, Delaware</p>",
                 "10-12B"},
                // An "ex21" file that is no subsidiary list: Exhibit 2.1 of an 8-K, a
                // merger agreement, by its heading; an agreement of a Form 10 without
                // a numbered heading, by its wording.
                {"0000000055", "000000005524000007", "d123456dex21.htm", std::string(MERGER_AGREEMENT), "8-K"},
                {"0000000055", "000000005524000009", "d456dex21.htm", std::string(PURCHASE_AGREEMENT), "10-12B"},
                // Unreadable Exhibit 21: one parse error.
                {"0000000055", "000000005524000006", "exhibit21.htm", "\xff", "10-K"}});
    // An Exhibit 21 in a folder the index does not know: not read.
    t.document("0000000055", "000000005524000099", "ex21.htm", EX21);
    const ex::ExtractSummary s = run_ok(t);
    EXPECT_EQ(s.ten_k.files_read, 4u);    // fab-ex21.htm, d1ex-21.txt, d2ex-21.txt, d3ex211.htm
    EXPECT_EQ(s.ten_k.parse_errors, 1u);  // exhibit21.htm; broken.htm is a 10-K document and counts nowhere
    EXPECT_EQ(s.ten_k.rows_written, 13u);
    const std::string acc = "0000000055-24-000003";
    auto at = [&](std::string_view page, std::string_view line) {
        return tail("10-K", acc, "55", "fab-10k.htm", "", page, line);
    };
    // The holder table is read by its columns: a row's line counts the
    // visible lines below the heading.
    EXPECT_EQ(rows_with(t, "holding", acc),
              (std::vector<std::string>{
                  acc + "-it12-0,p-ridgeline-capital-management-llc,55,Common Stock,,3150000,12.5,,0," + at("2", "3"),
                  acc + "-it12-1,p-dana-whitfield,55,Common Stock,,82000,,,0," + at("2", "4"),
                  acc + "-it12-2,p-dana-whitfield-jr,55,Common Stock,,5000,,,0," + at("2", "5"),
              }));
    // The amendment's rows carry the 10-K label and number from 0 again.
    EXPECT_EQ(rows_with(t, "holding", "0000000055-24-000004-it12-0,p-ridgeline-capital-management-llc,55,").size(),
              1u);
    EXPECT_EQ(rows_with(t, "holding", ",10-K,0000000055-24-000004,fab-10ka.htm,").size(), 3u);
    const auto rpt = rows_with(t, "related_party_transaction", acc);
    ASSERT_EQ(rpt.size(), 1u);
    EXPECT_TRUE(rpt[0].starts_with(acc + "-rpt-0,55,,director,2023,315000,\"")) << rpt[0];
    EXPECT_TRUE(rpt[0].ends_with(tail("10-K", acc, "55", "fab-10k.htm"))) << rpt[0];
    EXPECT_EQ(rows_with(t, "subsidiary"),
              (std::vector<std::string>{
                  "55-" + acc + "-0,55,Fabrikam Europe B.V.,Netherlands," + tail("10-K", acc, "55", "fab-ex21.htm"),
                  "55-" + acc + "-1,55,Fabrikam Holdings LLC,Delaware," + tail("10-K", acc, "55", "fab-ex21.htm"),
                  "55-0000000055-24-000005-0,55,Fabrikam Canada ULC,Ontario," +
                      tail("10-K", "0000000055-24-000005", "55", "d1ex-21.txt"),
                  "55-0000000055-24-000008-0,55,Fabrikam Mexico S.A.,Mexico," +
                      tail("10-K", "0000000055-24-000008", "55", "d2ex-21.txt"),
                  "55-0000000055-24-000010-0,55,Fabrikam Spinco LLC,Delaware," +
                      tail("10-K", "0000000055-24-000010", "55", "d3ex211.htm"),
              }));
    // Persons once per run, in the order first met.
    EXPECT_EQ(rows_with(t, "person"),
              (std::vector<std::string>{"p-ridgeline-capital-management-llc,Ridgeline Capital Management LLC,",
                                        "p-dana-whitfield,Dana Whitfield,", "p-dana-whitfield-jr,DANA WHITFIELD JR,"}));
}

TEST(AnnualReportPhase, RealReports) {
    const auto sec = real_sec();
    if (!std::filesystem::is_directory(sec / "10k")) GTEST_SKIP() << test_support::REALDATA_ABSENT;
    auto doc = [&](std::string cik, std::string acc, std::string folder, std::string file, std::string form) {
        return DocSpec{cik, acc, file, test_support::read_file(sec / folder / file), form};
    };
    RawTier t;
    lay_out(t, {doc("320193", "000032019324000123", "10k", "aapl-10k-2024.html", "10-K"),
                doc("320193", "000032019324000123", "ex21", "ex21-aapl.html", "10-K"),
                doc("1326801", "000132680125000017", "10k", "meta-10k-2025.html", "10-K"),
                doc("34088", "000003408824000018", "ex21", "ex21-xom.html", "10-K"),
                doc("1000001", "000100000199000001", "10k", "smallcap-10k-1999.html", "10-K"),
                doc("1000002", "000100000216000001", "10k", "smallcap-10k-2016.html", "10-K")});
    const ex::ExtractSummary s = run_ok(t);
    EXPECT_EQ(s.ten_k.files_read, 2u);  // the two subsidiary lists
    EXPECT_EQ(s.ten_k.parse_errors, 0u);
    // Apple's and Meta's reports take Items 12 and 13 from their proxy statements and the 1999 report has no
    // ownership table the parser reads: no holdings. The 2016 partnership report lists its fees to the General
    // Partner (7 transactions); the subsidiary lists name 19 (Apple) and 116 (Exxon Mobil) companies.
    EXPECT_EQ(rows_with(t, "holding").size(), 0u);
    EXPECT_EQ(rows_with(t, "related_party_transaction").size(), 7u);
    EXPECT_EQ(rows_with(t, "subsidiary", ",320193,").size(), 19u);
    EXPECT_EQ(rows_with(t, "subsidiary", ",34088,").size(), 116u);
    EXPECT_EQ(s.ten_k.rows_written, 7u + 19u + 116u);
    EXPECT_EQ(rows_with(t, "related_party_transaction",
                        "0001000002-16-000001-rpt-0,1000002,,affiliate,2015,110000,\"The General Partner and its "
                        "Affiliates Reimbursable Expenses.")
                  .size(),
              1u);
    const std::string apple = tail("10-K", "0000320193-24-000123", "320193", "ex21-aapl.html");
    EXPECT_EQ(rows_with(t, "subsidiary", ",320193,Apple Operations International Limited,Ireland," + apple).size(),
              1u);
    EXPECT_EQ(rows_with(t, "subsidiary", ",320193,\"Braeburn Capital, Inc.\",\"Nevada, U.S.\"," + apple).size(), 1u);
    EXPECT_EQ(rows_with(t, "subsidiary", "34088-0000034088-24-000018-").size(), 116u);
    EXPECT_EQ(rows_with(t, "subsidiary", ",34088,XTO Energy Inc.,Delaware,10-K,").size(), 1u);
    EXPECT_EQ(rows_with(t, "subsidiary", ",34088,Imperial Oil Limited,Canada,10-K,").size(), 1u);
}
