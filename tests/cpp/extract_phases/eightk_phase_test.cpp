// The current report phase over written 8-K documents and the real ones:
// corporate events, officer changes with their persons, earnings releases,
// the two passes' counters and the 8-K label of amendments.
#include <gtest/gtest.h>

#include "sec/extract/eightk_phase.hpp"
#include "tests/cpp/extract_phases/phase_fixture.hpp"

namespace ex = sec::extract;
using namespace extract_test;
using namespace phases_test;

namespace {

constexpr std::string_view REPORT = R"(<html><body>
<p>UNITED STATES SECURITIES AND EXCHANGE COMMISSION</p><p>FORM 8-K</p>
<p>NORTHWIND TRADERS, INC.</p>
<p><b>Item 2.02 Results of Operations and Financial Condition.</b></p>
<p>On May&nbsp;2, 2024, the Company issued a press release announcing its results for the first quarter. A copy is
furnished as Exhibit 99.1.</p>
<p><b>Item 5.02 Departure of Directors or Certain Officers; Election of Directors; Appointment of Certain
Officers.</b></p>
<p>On April&nbsp;30, 2024, Mr.&nbsp;Samuel Okafor informed the Board of his decision to resign as Chief Operating
Officer of the Company, effective June&nbsp;1, 2024. His decision was not the result of any disagreement with the
Company.</p>
<p><b>Item 9.01 Financial Statements and Exhibits.</b></p>
<p>99.1 Press release dated May 2, 2024.</p>
</body></html>
)";

constexpr std::string_view RELEASE = R"(<html><body>
<p><b>Northwind Traders Reports First Quarter 2024 Results</b></p>
<p>SEATTLE, May&nbsp;2, 2024 &#8212; Northwind Traders, Inc. today reported results for the first quarter ended
March&nbsp;31, 2024.</p>
<ul><li>Total revenue of $212.5 million, up 4% from the prior-year quarter</li>
<li>Net income of $18.25 million, or $0.37 per diluted share</li></ul>
</body></html>
)";

// An amendment reporting one item, whose person has no letter or digit a slug keeps.
constexpr std::string_view AMENDMENT = R"(<html><body>
<p>FORM 8-K/A</p>
<p><b>Item 5.07 Submission of Matters to a Vote of Security Holders.</b></p>
<p>The annual meeting was held on May&nbsp;20, 2024.</p>
</body></html>
)";

// The row RELEASE gives as a document of the accession (dashed) in cik 42.
std::string release_row(const std::string& accession, std::string_view file) {
    return accession + "-earnings,42,\"March 31, 2024\",first quarter,212500000,18250000,,0.37,,,,," +
           tail("8-K", accession, "42", file);
}

const std::vector<DocSpec> DOCS = {
    {"0000000042", "000000004224000010", "nw-8k.htm", std::string(REPORT), "8-K"},
    {"0000000042", "000000004224000010", "nw-ex991.htm", std::string(RELEASE), "8-K"},
    {"0000000042", "000000004224000011", "nw-8ka.htm", std::string(AMENDMENT), "8-K/A"},
    {"0000000042", "000000004224000012", "broken.htm", std::string("Item 2.02 \xff\xfe"), "8-K"},
    // Indexed under another form: read by neither pass.
    {"0000000042", "000000004224000013", "q.htm", std::string(REPORT), "10-Q"},
};

}  // namespace

TEST(EightKPhase, RowsIdsAndCounters) {
    RawTier t;
    lay_out(t, DOCS);
    const ex::ExtractSummary s = run_ok(t);
    EXPECT_EQ(s.eightk.files_read, 2u);     // the report and the amendment; the release has no item
    EXPECT_EQ(s.eightk.parse_errors, 1u);   // broken.htm, counted once over both passes
    EXPECT_EQ(s.eightk.rows_written, 6u);   // four events, one officer change, one release
    const std::string acc = "0000000042-24-000010";
    const std::string report_tail = tail("8-K", acc, "42", "nw-8k.htm");
    EXPECT_EQ(rows_with(t, "corporate_event"),
              (std::vector<std::string>{
                  acc + "-2.02,42,2.02,Results of Operations and Financial Condition,," + report_tail,
                  acc + "-5.02,42,5.02,Departure of Directors or Certain Officers; Election of Directors; "
                        "Appointment of Certain Officers,," + report_tail,
                  acc + "-9.01,42,9.01,Financial Statements and Exhibits,," + report_tail,
                  // the amendment's rows carry the 8-K label too
                  "0000000042-24-000011-5.07,42,5.07,Submission of Matters to a Vote of Security Holders,," +
                      tail("8-K", "0000000042-24-000011", "42", "nw-8ka.htm"),
              }));
    const auto changes = rows_with(t, "officer_change");
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_TRUE(changes[0].starts_with(acc + "-oc-0,42,Samuel Okafor,p-samuel-okafor,resignation,Chief Operating "
                                             "Officer,\"June 1, 2024\",\""))
        << changes[0];
    EXPECT_TRUE(changes[0].ends_with(report_tail));
    EXPECT_EQ(rows_with(t, "person"), std::vector<std::string>{"p-samuel-okafor,Samuel Okafor,"});
    EXPECT_EQ(rows_with(t, "earnings_release"), std::vector<std::string>{release_row(acc, "nw-ex991.htm")});
    EXPECT_EQ(s.people, 1u);
}

// One accession whose documents each feed both parsers, between others that
// feed one: every table keeps document order, and each id family numbers on
// across the accession's documents by itself.
TEST(EightKPhase, DocumentsFeedingBothParsers) {
    const std::string both = std::string(REPORT) + std::string(RELEASE);
    RawTier t;
    lay_out(t, {{"0000000042", "000000004224000020", "a-release.htm", std::string(RELEASE), "8-K"},
                {"0000000042", "000000004224000020", "b-both.htm", both, "8-K"},
                {"0000000042", "000000004224000020", "c-items.htm", std::string(REPORT), "8-K"},
                {"0000000042", "000000004224000020", "d-both.htm", both, "8-K"},
                {"0000000042", "000000004224000020", "e-broken.htm", std::string("Item 2.02 \xff"), "8-K"}});
    const ex::ExtractSummary s = run_ok(t);
    EXPECT_EQ(s.eightk.files_read, 3u);    // the three with items
    EXPECT_EQ(s.eightk.parse_errors, 1u);  // read once, counted once
    const std::string acc = "0000000042-24-000020";
    const auto ids_and_files = [&](std::string_view table) {
        std::vector<std::string> out;
        for (const std::string& line : rows_with(t, table, acc)) {
            const std::size_t htm = line.find(".htm,");
            out.push_back(line.substr(0, line.find(',')) + " " +
                          line.substr(line.rfind(',', htm) + 1, htm + 4 - line.rfind(',', htm) - 1));
        }
        return out;
    };
    EXPECT_EQ(ids_and_files("earnings_release"),
              (std::vector<std::string>{acc + "-earnings a-release.htm", acc + "-earnings-1 b-both.htm",
                                        acc + "-earnings-2 d-both.htm"}));
    EXPECT_EQ(ids_and_files("corporate_event"),
              (std::vector<std::string>{acc + "-2.02 b-both.htm", acc + "-5.02 b-both.htm", acc + "-9.01 b-both.htm",
                                        acc + "-2.02-1 c-items.htm", acc + "-5.02-1 c-items.htm",
                                        acc + "-9.01-1 c-items.htm", acc + "-2.02-2 d-both.htm",
                                        acc + "-5.02-2 d-both.htm", acc + "-9.01-2 d-both.htm"}));
    EXPECT_EQ(ids_and_files("officer_change"),
              (std::vector<std::string>{acc + "-oc-0 b-both.htm", acc + "-oc-1 c-items.htm", acc + "-oc-2 d-both.htm"}));
    EXPECT_EQ(s.eightk.rows_written, 3u + 9u + 3u);
    EXPECT_EQ(rows_with(t, "person"), std::vector<std::string>{"p-samuel-okafor,Samuel Okafor,"});
}

// Figures make an earnings row only in a report of results (Item 2.02, the
// old form's results item): not the pay figures of a 5.02 report, nor a press
// release furnished under another item, nor the statements of a business
// acquired that an old report files under its Item 7. An exhibit's period end
// missing from the release is taken from the report body beside it.
TEST(EightKPhase, EarningsRowsOnlyForReportsOfResults) {
    const std::string pay_report =
        "<html><body><p>FORM 8-K</p><p><b>Item 5.02 Departure of Directors or Certain Officers; Election of "
        "Directors; Appointment of Certain Officers; Compensatory Arrangements of Certain Officers.</b></p><p>On "
        "March&nbsp;3, 2025, the Board appointed Jane Roe as Chief Financial Officer. Her annual base salary will be "
        "$850,000 and her target bonus is tied to revenue and net income goals, with a sign-on award of "
        "$1.2 million.</p><p><b>Item 9.01 Financial Statements and Exhibits.</b></p></body></html>";
    const std::string deal_report =
        "FORM 8-K\n\nItem 7.01 Regulation FD Disclosure.\n\nOn June 2, 2015, the Company issued the press release\n"
        "furnished as Exhibit 99.1 announcing its agreement to acquire Target Inc.\n\nItem 9.01 Financial Statements "
        "and Exhibits.\n";
    const std::string deal_release =
        "<p>Example Corp. to Acquire Target Inc.</p><p>For the year ended December 31, 2014, Target reported "
        "revenue of $120.0 million and net income of $14.0 million, or $0.70 per diluted share.</p>";
    const std::string results_report =
        "FORM 8-K\n\nItem 2.02 Results of Operations and Financial Condition.\n\nOn January 25, 2007, the Company "
        "issued a press release regarding its earnings for the quarter and year ended December 31, 2006.\n\n"
        "Item 9.01 Financial Statements and Exhibits.\n";
    const std::string abbreviated_release =
        "<p>Jan. 25, 2007</p><p>Example Utility today reported full-year 2006 earnings of $1.57 billion, or $2.12 a "
        "share. Reported earnings for 2005 were $1.59 billion, or $2.14 per share. Fourth quarter revenues were "
        "$3.15 billion. Annual Report on Form 10-K for the year ended "
        "Dec. 31, 2005.</p>";
    const std::string old_report =
        "FORM 8-K\n\nItem 12. Results of Operations and Financial Condition.\n\nThe press release is furnished as "
        "Exhibit 99.\n";
    // An old report of an acquisition: the acquired business's statements as
    // an exhibit (a revenue figure on its receivables line, a net loss) ...
    const std::string acquisition_report =
        "<p>FORM 8-K</p><p><b>Item 2. Acquisition or Disposition of Assets.</b></p><p>On February 28, 2003, the "
        "Company completed its purchase of Lakeside Tool Co. for $4.2 million in cash, as described in Item 7 "
        "below.</p><p><b>Item 7. Financial Statements, Pro Forma Financial Information and Exhibits.</b></p><p>(a) "
        "Financial statements of business acquired, filed as Exhibit 99.1.</p>";
    const std::string acquired_statements =
        "<p>LAKESIDE TOOL CO.</p><p>BALANCE SHEET</p><p>December 31, 2002</p><table><tr><td>Cash</td><td>$</td>"
        "<td>88,120</td></tr><tr><td>Accounts receivable, net of allowance for returns and unbilled revenue of "
        "$21,400</td><td>$</td><td>612,905</td></tr></table><p>STATEMENT OF OPERATIONS</p><p>For the year ended "
        "December 31, 2002</p><p>The company had a net loss of $233,516 for the year, or $0.47 per share.</p>";
    // ... and in one plain-text document with the report.
    const std::string acquisition_text =
        "                              FORM 8-K\n\nITEM 2.  ACQUISITION OR DISPOSITION OF ASSETS\n\n     On May 30, "
        "2002, the Registrant acquired the assets of Harbor Freight\nLines, Inc. for $1,850,000.\n\nITEM 7.  "
        "FINANCIAL STATEMENTS AND EXHIBITS\n\n     (a)  Financial Statements of Business Acquired\n\n"
        "                     STATEMENT OF OPERATIONS\n                For the year ended December 31, 2001\n\n"
        "     Net revenue, including revenue billed to the Registrant\n     of $312,000                   "
        "$  2,944,180\n     Operating expenses                              3,011,545\n     Net loss       "
        "                              $    (67,365)\n     Net loss per share                         "
        "$      (0.09)\n";
    // Results furnished under Item 9 before the form numbered their item.
    const std::string interim_report =
        "<p>FORM 8-K</p><p>Item 7. Financial Statements and Exhibits.</p><p>99.1 Press release dated May 2, "
        "2003.</p><p>Item 9. Regulation FD Disclosure (Information furnished under Item 12, Results of Operations "
        "and Financial Condition).</p><p>The Company reported its results for the quarter.</p>";
    RawTier t;
    lay_out(t, {{"0000000042", "000000004203000034", "acq-8k.htm", acquisition_report, "8-K"},
                {"0000000042", "000000004203000034", "acq-ex991.htm", acquired_statements, "8-K"},
                {"0000000042", "000000004202000035", "acq-8k.txt", acquisition_text, "8-K"},
                {"0000000042", "000000004203000036", "q-8k.htm", interim_report, "8-K"},
                {"0000000042", "000000004203000036", "q-ex991.htm", std::string(RELEASE), "8-K"},
                {"0000000042", "000000004225000030", "pay-8k.htm", pay_report, "8-K"},
                {"0000000042", "000000004215000031", "deal-8k.txt", deal_report, "8-K"},
                {"0000000042", "000000004215000031", "deal-ex991.htm", deal_release, "8-K"},
                {"0000000042", "000000004207000032", "a-ex9901.htm", abbreviated_release, "8-K"},
                {"0000000042", "000000004207000032", "b-8k.txt", results_report, "8-K"},
                {"0000000042", "000000004204000033", "old-8k.txt", old_report, "8-K"},
                {"0000000042", "000000004204000033", "old-ex99.htm", std::string(RELEASE), "8-K"}});
    run_ok(t);
    EXPECT_EQ(rows_with(t, "earnings_release"),
              (std::vector<std::string>{
                  release_row("0000000042-03-000036", "q-ex991.htm"),
                  release_row("0000000042-04-000033", "old-ex99.htm"),
                  "0000000042-07-000032-earnings,42,\"December 31, 2006\",fourth quarter,3150000000,1570000000,2.12,"
                  "2.12,,,,," + tail("8-K", "0000000042-07-000032", "42", "a-ex9901.htm"),
              }));
}

// A report on the form used before August 2004 declares no item of the
// current form: no corporate_event row, but the officer change it reports
// under "Item 5. Other Events" gives its row, and a release beside it (under
// its own old "Item 12") is still read.
TEST(EightKPhase, OldFormReportsGiveTheirOfficerChanges) {
    const std::string old_report =
        "<html><body><p align=\"center\">FORM 8-K</p><p><b>Item 5. Other Events.</b></p><p>On March&nbsp;3, 2003, "
        "Northwind Traders, Inc. announced that Ms.&nbsp;Hana Ito resigned as Treasurer of the Company, effective "
        "March&nbsp;31, 2003.</p><p><b>Item 7. Financial Statements and Exhibits.</b></p><p><b>Item 12. Results of "
        "Operations and Financial Condition.</b></p><p>The press release is furnished as Exhibit 99.</p>"
        "</body></html>";
    RawTier t;
    lay_out(t, {{"0000000042", "000000004203000040", "old-8k.htm", old_report, "8-K"},
                {"0000000042", "000000004203000040", "old-ex99.htm", std::string(RELEASE), "8-K"}});
    const ex::ExtractSummary s = run_ok(t);
    const std::string acc = "0000000042-03-000040";
    EXPECT_EQ(rows_with(t, "corporate_event").size(), 0u);
    const auto changes = rows_with(t, "officer_change");
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_TRUE(changes[0].starts_with(acc + "-oc-0,42,Hana Ito,p-hana-ito,resignation,Treasurer,\"March 31, 2003\""))
        << changes[0];
    EXPECT_EQ(rows_with(t, "earnings_release").size(), 1u);
    EXPECT_EQ(s.eightk.files_read, 1u);
    EXPECT_EQ(s.eightk.rows_written, 2u);
}

// A report of results with other items reads its figures only from the
// results item (and the exhibits it furnishes, and an item headed together
// with it), never from another item's text: a pay narrative's revenue goals in
// Item 5.02, a sale's proceeds in Item 8.01 ahead of the release that one
// document carries after its signature.
TEST(EightKPhase, ResultsReadOnlyFromTheResultsItem) {
    const std::string results_and_pay =
        "<p>FORM 8-K</p><p><b>Item 2.02 Results of Operations and Financial Condition.</b></p><p>On May&nbsp;2, "
        "2024, the Company issued a press release announcing its results for the first quarter ended March&nbsp;31, "
        "2024, furnished as Exhibit 99.1.</p><p><b>Item 5.02 Departure of Directors or Certain Officers.</b></p><p>"
        "The Board set the target bonus of the Chief Financial Officer by revenue and net income goals, with a "
        "sign-on award of $1.2 million.</p><p><b>Item 9.01 Financial Statements and Exhibits.</b></p><p>99.1 Press "
        "release dated May 2, 2024.</p>";
    const std::string one_document =
        "FORM 8-K\n\nItem 2.02 Results of Operations and Financial Condition.\n\nThe Company's results are in the "
        "release below.\n\nItem 8.01 Other Events.\n\nRevenue from the sale of the Company's printing division "
        "was $45.0 million, and the gain raised net income.\n\nItem 9.01 Financial Statements and Exhibits.\n\n99.1 "
        "Press release.\n\nSIGNATURE\n\nBy: /s/ Jane Roe\n\nEXHIBIT 99.1\n\nNorthwind Traders Reports First "
        "Quarter 2024 Results\n\nTotal revenue of $212.5 million for the first quarter ended March 31, 2024; net "
        "income of $18.25 million, or $0.37 per diluted share.\n";
    // One heading for two items, the release under it in the report itself.
    const std::string joint_heading =
        "<p>FORM 8-K</p><p><b>Item 2.02 Results of Operations and Financial Condition and Item 7.01 Regulation FD "
        "Disclosure.</b></p>" + std::string(RELEASE) + "<p><b>Item 8.01 Other Events.</b></p><p>Revenue from the "
        "sale of the printing division was $45.0 million.</p>";
    RawTier t;
    lay_out(t, {{"0000000042", "000000004224000042", "joint.htm", joint_heading, "8-K"},
                {"0000000042", "000000004224000040", "a-8k.htm", results_and_pay, "8-K"},
                {"0000000042", "000000004224000040", "b-ex991.htm", std::string(RELEASE), "8-K"},
                {"0000000042", "000000004224000041", "full.txt", one_document, "8-K"}});
    run_ok(t);
    EXPECT_EQ(rows_with(t, "earnings_release"),
              (std::vector<std::string>{release_row("0000000042-24-000040", "b-ex991.htm"),
                                        release_row("0000000042-24-000041", "full.txt"),
                                        release_row("0000000042-24-000042", "joint.htm")}));
}

TEST(EightKPhase, NoFilingsFolder) {
    RawTier t;
    lay_out(t, {});
    const ex::ExtractSummary s = run_ok(t);
    EXPECT_EQ(s.eightk.files_read + s.eightk.parse_errors + s.eightk.rows_written, 0u);
    EXPECT_EQ(rows_with(t, "corporate_event").size(), 0u);
}

TEST(EightKPhase, RealReports) {
    const auto dir = real_sec() / "8k";
    if (!std::filesystem::is_directory(dir)) GTEST_SKIP() << test_support::REALDATA_ABSENT;
    auto real = [&](std::string cik, std::string acc, std::string file) {
        return DocSpec{cik, acc, file, test_support::read_file(dir / file), "8-K"};
    };
    RawTier t;
    lay_out(t, {real("1084869", "000108486924000001", "1800flowers-8k.html"),
                real("885245", "000088524524000001", "buckle-8k.html"),
                real("885245", "000088524524000001", "buckle-8k-ex99-earnings.html"),
                real("1707920", "000170792024000001", "nextpoint-8k.html"),
                real("72333", "000007233324000001", "nordstrom-8k.html")});
    const ex::ExtractSummary s = run_ok(t);
    // Items as each report heads them.
    EXPECT_EQ(rows_with(t, "corporate_event", ",72333,5.02,Departure of Directors or Certain Officers; Election of "
                                              "Directors; Appointment of Certain Officers; Compensatory Arrangements "
                                              "of Certain Officers,,8-K,").size(),
              1u);
    EXPECT_EQ(rows_with(t, "corporate_event", "0000885245-24-000001-2.02,885245,2.02,Results of Operations and "
                                              "Financial Condition,,").size(),
              1u);
    EXPECT_EQ(rows_with(t, "corporate_event", ",1084869,5.07,Submission of Matters to a Vote of Security Holders,,")
                  .size(),
              1u);
    EXPECT_EQ(rows_with(t, "corporate_event", ",1707920,8.01,Other Events,,").size(), 1u);
    // Buckle's release: net income $44.2 million, $0.89 per share ($0.88 diluted), net sales $293.6 million for
    // the quarter ended November 2, 2024; the row is the exhibit's.
    EXPECT_EQ(rows_with(t, "earnings_release"),
              std::vector<std::string>{"0000885245-24-000001-earnings,885245,\"November 2, 2024\",third quarter,"
                                       "293600000,44200000,0.89,0.88,,,,," +
                                       tail("8-K", "0000885245-24-000001", "885245", "buckle-8k-ex99-earnings.html")});
    // Nordstrom's 5.02 sets the pay of the three executives its table lists:
    // one compensation change each, and no other change of officers.
    const auto changes = rows_with(t, "officer_change");
    EXPECT_EQ(changes.size(), 3u);
    EXPECT_EQ(rows_with(t, "officer_change", ",72333,Erik B. Nordstrom,").size(), 1u);
    EXPECT_EQ(rows_with(t, "officer_change", ",compensation,").size(), 3u);
    EXPECT_EQ(s.eightk.files_read, 4u);  // the four reports; the exhibit has no item heading
    EXPECT_EQ(s.eightk.parse_errors, 0u);
    EXPECT_EQ(s.eightk.rows_written, 10u);
}
