// Row ids stay unique when one accession holds several documents that the same
// pass reads: the first document keeps the plain id form, the later ones number
// on (or, for a fixed id, take "-1", "-2", ...).
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "sec/extract/tables.hpp"
#include "tests/cpp/extract_phases/phase_fixture.hpp"

namespace ex = sec::extract;
using namespace extract_test;
using namespace phases_test;

namespace {

// A 10-K with an Item 12 ownership table of two holders and an Item 13 related-party paragraph. It
// is laid out twice under one accession, so its holding and related-party rows must come out twice
// with distinct ids.
constexpr std::string_view TEN_K = R"HTML(<html><body>
<p>WOODGROVE LABS, INC.</p><p>ANNUAL REPORT ON FORM 10-K</p>
<hr style="page-break-after:always">
<p><b>Item 12. Security Ownership of Certain Beneficial Owners and Management</b></p>
<p>The following table sets forth the beneficial ownership of our common stock as of February 1, 2024.</p>
<table>
<tr><td>Name of Beneficial Owner</td><td>Shares</td><td>Percent of Class</td></tr>
<tr><td>Harbor Point Advisors LLC</td><td>2,150,000</td><td>9.5%</td></tr>
<tr><td>Lena Okoro</td><td>61,000</td><td>*</td></tr>
</table>
<hr style="page-break-after:always">
<p><b>Item 13. Certain Relationships and Related Transactions, and Director Independence</b></p>
<p>During 2023 the Company leased a warehouse from an entity controlled by a director and paid rent of
$120,000 under the lease.</p>
<p><b>Item 14. Principal Accountant Fees and Services</b></p>
</body></html>
)HTML";

// An exhibit listing two subsidiaries. It is laid out twice under the 10-K accession, which gives
// the four subsidiary rows expected below.
constexpr std::string_view EX21 = R"HTML(<html><body>
<p>EXHIBIT 21</p><p>SUBSIDIARIES OF WOODGROVE LABS, INC.</p>
<table>
<tr><td>Name</td><td>Jurisdiction of Organization</td></tr>
<tr><td>Woodgrove Europe GmbH</td><td>Germany</td></tr>
<tr><td>Woodgrove Research LLC</td><td>Delaware</td></tr>
</table>
</body></html>
)HTML";

// A proxy with two proposals, a three-row ownership table, a one-row compensation table, a pay
// ratio, an audit-fee table and a related-person paragraph. Its two copies double each of these
// families.
constexpr std::string_view PROXY = R"HTML(<html><body>
<p><b>WOODGROVE LABS, INC.</b></p>
<p>NOTICE OF 2024 ANNUAL MEETING OF SHAREHOLDERS</p>
<hr style="page-break-after:always">
<h2>PROPOSAL 1 &#8212; ELECTION OF DIRECTORS</h2>
<p>Shareholders will elect five directors, each to hold office until the next annual meeting.</p>
<p><b>The Board of Directors recommends a vote FOR each nominee.</b></p>
<hr style="page-break-after:always">
<p><b>SECURITY OWNERSHIP OF CERTAIN BENEFICIAL OWNERS AND MANAGEMENT</b></p>
<p>The following table shows the beneficial ownership of our common stock as of March&nbsp;15, 2024.</p>
<table>
<tr><td><b>Name of Beneficial Owner</b></td><td><b>Number of Shares</b></td><td><b>Percent</b></td></tr>
<tr><td>Harbor Point Advisors LLC</td><td>2,150,000</td><td>9.5%</td></tr>
<tr><td>Lena Okoro</td><td>61,000</td><td>*</td></tr>
<tr><td>All directors and executive officers as a group (6 persons)</td><td>90,000</td><td>0.4%</td></tr>
</table>
<hr style="page-break-after:always">
<p><b>EXECUTIVE COMPENSATION</b></p>
<p><b>Summary Compensation Table</b></p>
<table>
<tr><td>Name and Principal Position</td><td>Year</td><td>Salary ($)</td><td>Bonus ($)</td><td>Stock Awards ($)</td>
<td>Option Awards ($)</td><td>Non-Equity Incentive Plan Compensation ($)</td><td>Change in Pension Value ($)</td>
<td>All Other Compensation ($)</td><td>Total ($)</td></tr>
<tr><td>Lena Okoro, Chief Executive Officer</td><td>2023</td><td>600,000</td><td>0</td><td>900,000</td>
<td>&#8212;</td><td>300,000</td><td>&#8212;</td><td>10,000</td><td>1,810,000</td></tr>
</table>
<p><b>Pay Ratio</b></p>
<p>The annual total compensation of our median employee was $72,400. The annual total compensation of our Chief
Executive Officer was $1,810,000. The ratio of our CEO's pay to that of our median employee for 2023 was 25 to 1.</p>
<hr style="page-break-after:always">
<h2>PROPOSAL 2 &#8212; RATIFICATION OF THE APPOINTMENT OF THE AUDITORS</h2>
<p><b>The Board recommends a vote FOR this proposal.</b></p>
<p>Fees billed by Ernst &amp; Young LLP for the fiscal years ended December 31, 2023 and 2022 were as follows.</p>
<table>
<tr><td></td><td>2023</td><td>2022</td></tr>
<tr><td>Audit Fees</td><td>$</td><td>910,000</td><td>$</td><td>880,000</td></tr>
<tr><td>Tax Fees</td><td>$</td><td>20,000</td><td>$</td><td>18,000</td></tr>
</table>
<hr style="page-break-after:always">
<p><b>CERTAIN RELATIONSHIPS AND RELATED PERSON TRANSACTIONS</b></p>
<p>In 2023 the Company paid $95,000 in consulting fees to a firm owned by an immediate family member of one of our
directors.</p>
</body></html>
)HTML";

// A Form 4 with a single purchase (code P) of 100 shares by a director. Its copies yield the
// insider transaction and holding rows checked at the end.
constexpr std::string_view FORM4 = R"XML(<?xml version="1.0"?>
<ownershipDocument><schemaVersion>X0508</schemaVersion><documentType>4</documentType>
<periodOfReport>2024-03-15</periodOfReport>
<issuer><issuerCik>0000000066</issuerCik><issuerName>Woodgrove Labs</issuerName></issuer>
<reportingOwner><reportingOwnerId><rptOwnerCik>0001000009</rptOwnerCik><rptOwnerName>Okoro Lena</rptOwnerName>
</reportingOwnerId><reportingOwnerRelationship><isDirector>1</isDirector></reportingOwnerRelationship></reportingOwner>
<nonDerivativeTable><nonDerivativeTransaction><securityTitle><value>Common Stock</value></securityTitle>
<transactionDate><value>2024-03-15</value></transactionDate>
<transactionCoding><transactionCode>P</transactionCode></transactionCoding>
<transactionAmounts><transactionShares><value>100</value></transactionShares>
<transactionPricePerShare><value>8.88</value></transactionPricePerShare>
<transactionAcquiredDisposedCode><value>A</value></transactionAcquiredDisposedCode></transactionAmounts>
<postTransactionAmounts><sharesOwnedFollowingTransaction><value>1100</value></sharesOwnedFollowingTransaction>
</postTransactionAmounts><ownershipNature><directOrIndirectOwnership><value>D</value></directOrIndirectOwnership>
</ownershipNature></nonDerivativeTransaction></nonDerivativeTable>
</ownershipDocument>
)XML";

// Cells of one CSV line without quoted commas (the first cell is the id).
std::string first_cell(const std::string& line) { return line.substr(0, line.find(',')); }

}  // namespace

// Each document is laid out twice under one accession, and the test checks ids across every output
// table.
TEST(UniqueIds, RepeatedDocumentsOfOneAccession) {
    RawTier t;
    // The three accession numbers in the dashed form used inside ids. The folder names below carry
    // the same digits without dashes.
    const std::string ten_k = "0000000066-24-000001", proxy = "0000000066-24-000002", form4 = "0000000066-24-000003";
    // Going by the values, each entry gives a CIK folder, an accession folder, a document name,
    // its text and its form type.
    lay_out(t, {{"0000000066", "000000006624000001", "a-10k.htm", std::string(TEN_K), "10-K"},
                {"0000000066", "000000006624000001", "b-10k.htm", std::string(TEN_K), "10-K"},
                {"0000000066", "000000006624000001", "c-ex21.htm", std::string(EX21), "10-K"},
                {"0000000066", "000000006624000001", "d-ex21.htm", std::string(EX21), "10-K"},
                {"0000000066", "000000006624000002", "p1.htm", std::string(PROXY), "DEF 14A"},
                {"0000000066", "000000006624000002", "p2.htm", std::string(PROXY), "DEF 14A"},
                {"0000000066", "000000006624000003", "f4a.xml", std::string(FORM4), "4"},
                {"0000000066", "000000006624000003", "f4b.xml", std::string(FORM4), "4"},
                // The same Form 4 again under a reporting owner's folder: one document, read once.
                {"0000000077", "000000006624000003", "f4a.xml", std::string(FORM4), "4"}});
    // The extraction runs once over the whole tier, and every check below reads the tables it
    // wrote.
    run_ok(t);

    // No id repeats in any table. A role of one person at one issuer from the
    // ownership forms is one node by design (its id names no filing), so those
    // rows may repeat it.
    std::map<std::string, std::size_t> rows_per_table;
    // Ids are checked table by table, and the rows that pass the role exception are counted per
    // table name.
    for (const ex::TableDef& def : ex::OUTPUT_TABLES) {
        // The set is rebuilt per table, so the same id in two different tables does not count as a
        // repeat.
        std::set<std::string> seen;
        for (const std::string& line : rows_with(t, def.name)) {
            // This is the text before the first comma. It only holds because ids here contain no
            // commas.
            const std::string id = first_cell(line);
            // Role rows sourced from the Form 4 accession are skipped. The same person's role at
            // the issuer shares one id across f4a.xml and f4b.xml. These rows are also left out of
            // the counts.
            if (def.name == "role" && line.find(",4," + form4 + ",") != std::string::npos) continue;
            // insert() reports false on a second sighting of an id, and the message names the
            // table and the id.
            EXPECT_TRUE(seen.insert(id).second) << def.name << " repeats " << id;
            // A row is counted only after passing the role exception.
            ++rows_per_table[std::string(def.name)];
        }
    }
    // Every repeated family was met twice.
    EXPECT_EQ(rows_per_table["subsidiary"], 4u);
    // One row from each 10-K copy plus one from each proxy copy.
    EXPECT_EQ(rows_per_table["related_party_transaction"], 4u);  // two 10-K documents, two proxy documents
    // A single pay ratio per proxy copy.
    EXPECT_EQ(rows_per_table["ceo_pay_ratio"], 2u);
    // Both fee lines of one proxy copy yield one audit_fees row, so two copies give two.
    EXPECT_EQ(rows_per_table["audit_fees"], 2u);
    // One compensation row per proxy copy, from the single named officer.
    EXPECT_EQ(rows_per_table["compensation"], 2u);
    // Two proposals in each of the two proxy copies.
    EXPECT_EQ(rows_per_table["proposal"], 4u);
    // Two, not three: the copy of f4a.xml under the 0000000077 folder adds no row.
    EXPECT_EQ(rows_per_table["insider_transaction"], 2u);

    // The first document keeps the plain form; the second numbers on.
    const auto ids = [&](std::string_view table, std::string_view part) {
        // Keeps only the id cell of each row containing part, in table order. The expected lists
        // therefore also fix the order of the documents.
        std::vector<std::string> out;
        // When part is empty, the expected lists below hold every row of the table.
        for (const std::string& line : rows_with(t, table, part)) out.push_back(first_cell(line));
        return out;
    };
    // Numbering runs on across documents. c-ex21.htm keeps 0 and 1, and d-ex21.htm continues with
    // 2 and 3 instead of restarting at 0.
    EXPECT_EQ(ids("subsidiary", ""), (std::vector<std::string>{"66-" + ten_k + "-0", "66-" + ten_k + "-1",
                                                                "66-" + ten_k + "-2", "66-" + ten_k + "-3"}));
    // Filtering on the 10-K accession leaves out the proxy's ownership rows. Each copy holds two
    // Item 12 holders, numbered it12-0 to it12-3.
    EXPECT_EQ(ids("holding", ten_k), (std::vector<std::string>{ten_k + "-it12-0", ten_k + "-it12-1",
                                                                ten_k + "-it12-2", ten_k + "-it12-3"}));
    // One related-party paragraph per 10-K copy, numbered 0 and 1 across the two copies.
    EXPECT_EQ(ids("related_party_transaction", ten_k),
              (std::vector<std::string>{ten_k + "-rpt-0", ten_k + "-rpt-1"}));
    // A fixed-form id: the first proxy copy keeps it plain, and the second gets a "-1" suffix.
    EXPECT_EQ(ids("ceo_pay_ratio", ""), (std::vector<std::string>{proxy + "-payratio", proxy + "-payratio-1"}));
    // Same fixed-form rule as the pay ratio: "-auditfees" for the first copy, "-auditfees-1" for
    // the second.
    EXPECT_EQ(ids("audit_fees", ""), (std::vector<std::string>{proxy + "-auditfees", proxy + "-auditfees-1"}));
    // Compensation ids are numbered, so the second copy continues with 1.
    EXPECT_EQ(ids("compensation", ""), (std::vector<std::string>{proxy + "-comp-0", proxy + "-comp-1"}));
    // The running index sits between the accession and the transaction kind.
    EXPECT_EQ(ids("insider_transaction", ""),
              (std::vector<std::string>{form4 + "-0-purchase", form4 + "-1-purchase"}));
    // The trailing dash in the filter keeps only Form 4 holdings, one per copy, numbered 0 and 1.
    EXPECT_EQ(ids("holding", form4 + "-"), (std::vector<std::string>{form4 + "-0-h", form4 + "-1-h"}));
    // Rows keep their place in their own document.
    EXPECT_EQ(rows_with(t, "insider_transaction", tail("4", form4, "1000009", "f4b.xml", "0")).size(), 1u);
}
