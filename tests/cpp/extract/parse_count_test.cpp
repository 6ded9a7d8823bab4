// How often a whole run parses each document: the page parser and the XML
// reader count their entries, and a run over a small raw tier of every kind
// must start exactly one of them per document, also where a step routes XML
// files by their root or a phase runs several parsers over one page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sec/extract/run.hpp"
#include "sec/parsers/xml_reader.hpp"
#include "tests/cpp/extract/raw_tier_fixture.hpp"
#include "text/html.hpp"

namespace ex = sec::extract;
using namespace extract_test;

namespace {

// Every run gets this same fixed time stamp, so the only thing that differs between runs is which
// documents are laid out.
constexpr std::string_view STAMP = "2026-12-13T10:00:00Z";

// An ownership document with a single non-derivative transaction, so the combined run below
// expects exactly one insider_transaction row.
const std::string FORM4 =
    "<?xml version=\"1.0\"?>\n<ownershipDocument><documentType>4</documentType><issuer><issuerCik>0000000011"
    "</issuerCik><issuerName>Acme</issuerName></issuer><reportingOwner><reportingOwnerId><rptOwnerCik>0001000001"
    "</rptOwnerCik><rptOwnerName>Doe Jane</rptOwnerName></reportingOwnerId></reportingOwner><nonDerivativeTable>"
    "<nonDerivativeTransaction><securityTitle><value>Common</value></securityTitle><transactionAmounts>"
    "<transactionShares><value>10</value></transactionShares><transactionAcquiredDisposedCode><value>A</value>"
    "</transactionAcquiredDisposedCode></transactionAmounts></nonDerivativeTransaction>"
    "</nonDerivativeTable></ownershipDocument>\n";
// This file and FORM_D below have the same root element and are laid out under the same file name,
// so they are told apart only by what is inside them; each must still start one reader.
const std::string FORM144 =
    "<?xml version=\"1.0\"?><edgarSubmission xmlns=\"http://www.sec.gov/edgar/ownership\"><headerData>"
    "<submissionType>144</submissionType></headerData><formData><issuerInfo><issuerCik>0000000011</issuerCik>"
    "</issuerInfo><securitiesInformation><securitiesClassTitle>Common</securitiesClassTitle>"
    "<noOfUnitsSold>100</noOfUnitsSold></securitiesInformation></formData></edgarSubmission>";
const std::string FORM_D =
    "<?xml version=\"1.0\"?><edgarSubmission><submissionType>D</submissionType><primaryIssuer><cik>0000000011"
    "</cik></primaryIssuer><offeringData><offeringSalesAmounts><totalOfferingAmount>1000</totalOfferingAmount>"
    "</offeringSalesAmounts></offeringData></edgarSubmission>";
// Holds one infoTable entry, which gives the single institutional_holding row expected below.
const std::string INFO_TABLE =
    "<?xml version=\"1.0\"?><informationTable xmlns=\"x\"><infoTable><nameOfIssuer>Acme</nameOfIssuer>"
    "<cusip>123456789</cusip><value>5</value></infoTable></informationTable>";
const std::string SCHEDULE13_XML =
    "<?xml version=\"1.0\"?><edgarSubmission xmlns=\"http://www.sec.gov/edgar/schedule13D\"><headerData>"
    "<submissionType>SC 13D</submissionType></headerData></edgarSubmission>";
// The HTML half of the schedule13 kind. It counts as one page, while SCHEDULE13_XML counts as one
// reader.
const std::string SCHEDULE13_HTML =
    "<html><body><p>SCHEDULE 13D</p><p>1. NAMES OF REPORTING PERSONS</p><p>Jane Doe</p>"
    "<p>11. AGGREGATE AMOUNT BENEFICIALLY OWNED BY EACH REPORTING PERSON</p><p>1,000</p>"
    "<p>13. PERCENT OF CLASS REPRESENTED BY AMOUNT IN ROW (11)</p><p>5.1%</p></body></html>";
const std::string EIGHT_K =
    "<html><body><p>Item 5.02 Departure of Directors or Certain Officers</p><p>On March 1, 2024, John Smith "
    "resigned as Chief Financial Officer.</p><p>Item 2.02 Results of Operations</p><p>Revenue was $10.0 million "
    "for the quarter ended March 31, 2024.</p><p>Item 9.01 Financial Statements and Exhibits</p></body></html>";
// The only place the period end "March 31, 2024" appears for the release filing; RELEASE itself
// never states it.
const std::string RESULTS_BODY =
    "<html><body><p>Item 2.02 Results of Operations and Financial Condition</p><p>On April 25, 2024, the Company "
    "issued a press release announcing its results for the quarter ended March 31, 2024.</p><p>Item 9.01 Financial "
    "Statements and Exhibits</p></body></html>";
const std::string RELEASE =
    "<html><body><p>Example Corp Reports First Quarter 2024 Results</p><p>Revenue was $10.0 million. Net income "
    "was $1.2 million, or $0.12 per diluted share.</p></body></html>";
const std::string TEN_K =
    "<html><body><p>Item 12. Security Ownership of Certain Beneficial Owners</p><table><tr><td>Name</td>"
    "<td>Shares</td><td>Percent</td></tr><tr><td>Jane Doe</td><td>1,000,000</td><td>5.2%</td></tr></table>"
    "<p>Item 13. Certain Relationships and Related Transactions</p><p>We paid $120,000 to a company owned by "
    "Jane Doe, our director, in 2023.</p></body></html>";
// Used by both the ten_k and s1 kinds, so the combined tier carries two subsidiary exhibits.
const std::string EXHIBIT21 =
    "<html><body><p>Exhibit 21.1</p><p>Subsidiaries of the Registrant</p><table><tr><td>Acme Holdings LLC</td>"
    "<td>Delaware</td></tr><tr><td>Acme GmbH</td><td>Germany</td></tr></table></body></html>";
const std::string PROXY =
    "<html><body><p>Proposal No. 1 Election of Directors</p><p>The Board recommends a vote FOR each nominee."
    "</p><p>Audit Fees</p><p>Audit fees were $1,200,000 in 2023.</p></body></html>";
// Used by both the s1 and prospectus kinds. Its table has one data row under a header row, which
// gives one selling_stockholder row per kind.
const std::string OFFERING =
    "<html><body><p>Prospectus</p><p>This is our initial public offering. We are offering 3,000,000 shares of "
    "common stock at $12.50 per share.</p><p>Use of Proceeds</p><p>We intend to use the net proceeds of $34.2 "
    "million for working capital and general corporate purposes.</p><p>Selling Stockholders</p><table>"
    "<tr><td>Name of Selling Stockholder</td><td>Shares Before</td><td>Shares Offered</td></tr>"
    "<tr><td>Priya N. Raman</td><td>900,000</td><td>600,000</td></tr></table><p>Underwriting</p>"
    "<p>Jefferies and Cowen are the underwriters.</p></body></html>";

// One group of documents together with the page-parse and reader-start deltas expected when only
// that group is laid out in a fresh tier.
struct Kind {
    const char* name;
    std::vector<DocSpec> docs;
    std::uint64_t pages;    // HTML and text documents
    std::uint64_t readers;  // XML documents
};

std::vector<Kind> kinds() {
    // The expected counts follow the file types: three XML files give ownership 0 pages and 3
    // readers, and schedule13's one XML and one HTML file give 1 and 1.
    return {
        {"ownership",
         {{"11", "000000001124000001", "form4.xml", FORM4, "4"},
          {"11", "000000001124000002", "primary_doc.xml", FORM144, "144"},
          {"11", "000000001124000003", "primary_doc.xml", FORM_D, "D"}},
         0,
         3},
        {"form13f", {{"12", "000000001224000001", "form13fInfoTable.xml", INFO_TABLE, "13F-HR"}}, 0, 1},
        {"schedule13",
         {{"13", "000000001324000001", "primary_doc.xml", SCHEDULE13_XML, "SC 13D"},
          {"13", "000000001324000002", "sc13d.htm", SCHEDULE13_HTML, "SC 13D"}},
         1,
         1},
        {"eightk", {{"14", "000000001424000001", "8k.htm", EIGHT_K, "8-K"}}, 1, 0},
        // A release without items of its own learns from its filing's report
        // body that the filing reports results, without reading the body again.
        {"eightk_release",
         {{"19", "000000001924000001", "ex99-1.htm", RELEASE, "8-K"},
          {"19", "000000001924000001", "form8-k.htm", RESULTS_BODY, "8-K"}},
         2,
         0},
        {"ten_k",
         {{"15", "000000001524000001", "10k.htm", TEN_K, "10-K"},
          {"15", "000000001524000001", "ex21.htm", EXHIBIT21, "10-K"}},
         2,
         0},
        {"def14a", {{"16", "000000001624000001", "def14a.htm", PROXY, "DEF 14A"}}, 1, 0},
        // A registration statement's subsidiary list is read by the subsidiary
        // pass alone, not by the offering step of its filing too.
        {"s1",
         {{"17", "000000001724000001", "s1.htm", OFFERING, "S-1"},
          {"17", "000000001724000001", "ex21-1.htm", EXHIBIT21, "S-1"}},
         2,
         0},
        {"prospectus", {{"18", "000000001824000001", "424b4.htm", OFFERING, "424B4"}}, 1, 0},
    };
}

// The growth in the two global counters caused by one run.
struct Counts {
    std::uint64_t pages = 0, readers = 0;
};

// Reads both counters before and after the run and returns the differences. Parses done elsewhere
// in the process, such as by earlier kinds in the loop, therefore do not count toward this run.
Counts counted_run(const RawTier& t) {
    const std::uint64_t pages = text::html::pages_parsed();
    const std::uint64_t readers = sec::parsers::xml_reader::readers_started();
    auto s = ex::run_all(t.wd, {}, true, STAMP);
    // EXPECT rather than ASSERT, so the counts are still returned and compared after a failed run;
    // error() is only called when s holds no value.
    EXPECT_TRUE(s) << (s ? "" : s.error().render());
    return {text::html::pages_parsed() - pages, sec::parsers::xml_reader::readers_started() - readers};
}

}  // namespace

// Each kind alone, then all of them in one tier: one parse per document.
TEST(ExtractParseCount, OneParsePerDocument) {
    std::vector<DocSpec> all;
    Counts expected_all;
    for (const Kind& k : kinds()) {
        // A fresh tier for each kind, so the per-kind counts reflect only that kind's documents.
        RawTier t;
        lay_out(t, k.docs);
        const Counts c = counted_run(t);
        EXPECT_EQ(c.pages, k.pages) << k.name;
        EXPECT_EQ(c.readers, k.readers) << k.name;
        // Collects every kind's documents for the combined run, along with summed expectations.
        // Here that is 0+0+1+1+2+2+1+2+1 = 10 pages and 3+1+1 = 5 readers.
        all.insert(all.end(), k.docs.begin(), k.docs.end());
        expected_all.pages += k.pages;
        expected_all.readers += k.readers;
    }
    // The combined tier checks that mixing kinds in one run adds no extra parse beyond the
    // per-kind sums.
    RawTier t;
    lay_out(t, all);
    const Counts c = counted_run(t);
    EXPECT_EQ(c.pages, expected_all.pages);
    EXPECT_EQ(c.readers, expected_all.readers);
    // The documents were read for their rows, not only counted.
    EXPECT_EQ(rows_with(t, "insider_transaction").size(), 1u);
    EXPECT_EQ(rows_with(t, "institutional_holding").size(), 1u);
    EXPECT_FALSE(rows_with(t, "corporate_event").empty());
    EXPECT_FALSE(rows_with(t, "subsidiary").empty());
    // The release, with the period end its report body gives.
    const auto releases = rows_with(t, "earnings_release");
    ASSERT_EQ(releases.size(), 1u);
    EXPECT_NE(releases[0].find("March 31, 2024"), std::string::npos) << releases[0];
    // Two rows: the single table row of OFFERING, read once for the S-1 and once for the 424B4.
    // EXHIBIT21 in the S-1 filing adds none here.
    EXPECT_EQ(rows_with(t, "selling_stockholder").size(), 2u);  // the S-1 and the 424B4
}
