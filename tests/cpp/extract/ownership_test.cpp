// Rows, ids, lots and counters of the ownership phase over small written
// documents: Forms 3, 4 and 5 with amendments, Form 144, Form D, joint filers,
// documents that are not for this phase.
#include <gtest/gtest.h>
#include <tbb/global_control.h>

#include <unordered_set>

#include "sec/extract/form13f_phase.hpp"
#include "sec/extract/ownership_phase.hpp"
#include "sec/extract/ownership_rows.hpp"
#include "sec/extract/run.hpp"
#include "tests/cpp/extract/raw_tier_fixture.hpp"

namespace ex = sec::extract;
using namespace extract_test;

namespace {

// The run stamp handed to every run; it is also the last column of every provenance string built
// by prov, so expected rows can be compared whole.
constexpr std::string_view STAMP = "2026-12-12T21:00:00Z";

// One transaction or holding as report writes it. derivative picks the table it goes in; ad is the
// acquired/disposed code; holdings use only title, following and di. An empty field is written as
// an empty value element, not left out.
struct Tx {
    bool derivative;
    std::string title, date, code, ad, shares, price, following, di;
};

// A reporting owner; director and officer are written as "1" or "0", and title goes in
// officerTitle whatever the flags are.
struct Owner {
    std::string cik, name;
    bool director, officer;
    std::string title;
};

// Wraps v as <tag><value>v</value></tag>, the shape the document uses for titles, dates and
// amounts. v is inserted unescaped, so callers pass text without markup characters.
std::string value(std::string_view tag, std::string_view v) {
    return "<" + std::string(tag) + "><value>" + std::string(v) + "</value></" + std::string(tag) + ">";
}

// Builds a minimal ownership document: the header with type, period and issuer, one reportingOwner
// per owner in the given order, then the non-derivative table and then the derivative table.
// Within each table the transactions come before the holdings, so a transaction's number in the
// expected ids is its place in that order, non-derivative ones first.
std::string report(std::string_view type, std::string_view issuer, const std::vector<Owner>& owners,
                   const std::vector<Tx>& txs, const std::vector<Tx>& holdings, std::string_view period = "2024-03-15") {
    std::string x = "<?xml version=\"1.0\"?>\n<ownershipDocument><schemaVersion>X0508</schemaVersion><documentType>" +
                    std::string(type) + "</documentType><periodOfReport>" + std::string(period) +
                    "</periodOfReport><issuer><issuerCik>" + std::string(issuer) +
                    "</issuerCik><issuerName>Acme</issuerName></issuer>";
    for (const Owner& o : owners)
        x += "<reportingOwner><reportingOwnerId><rptOwnerCik>" + o.cik + "</rptOwnerCik><rptOwnerName>" + o.name +
             "</rptOwnerName></reportingOwnerId><reportingOwnerRelationship><isDirector>" + (o.director ? "1" : "0") +
             "</isDirector><isOfficer>" + (o.officer ? "1" : "0") + "</isOfficer><officerTitle>" + o.title +
             "</officerTitle></reportingOwnerRelationship></reportingOwner>";
    // Emits the transactions, then the holdings, of one kind only; the bool both filters the
    // entries and chooses the element names.
    auto table = [&](bool derivative) {
        std::string t;
        for (const Tx& tx : txs) {
            if (tx.derivative != derivative) continue;
            const char* el = derivative ? "derivativeTransaction" : "nonDerivativeTransaction";
            t += std::string("<") + el + ">" + value("securityTitle", tx.title) + value("transactionDate", tx.date) +
                 "<transactionCoding><transactionCode>" + tx.code + "</transactionCode></transactionCoding>" +
                 "<transactionAmounts>" + value("transactionShares", tx.shares) +
                 value("transactionPricePerShare", tx.price) + value("transactionAcquiredDisposedCode", tx.ad) +
                 "</transactionAmounts><postTransactionAmounts>" + value("sharesOwnedFollowingTransaction", tx.following) +
                 "</postTransactionAmounts><ownershipNature>" + value("directOrIndirectOwnership", tx.di) +
                 "</ownershipNature></" + el + ">";
        }
        // Holdings carry no date, code or amounts, only the title, the amount held and the
        // ownership nature.
        for (const Tx& h : holdings) {
            if (h.derivative != derivative) continue;
            const char* el = derivative ? "derivativeHolding" : "nonDerivativeHolding";
            t += std::string("<") + el + ">" + value("securityTitle", h.title) + "<postTransactionAmounts>" +
                 value("sharesOwnedFollowingTransaction", h.following) + "</postTransactionAmounts><ownershipNature>" +
                 value("directOrIndirectOwnership", h.di) + "</ownershipNature></" + el + ">";
        }
        return t;
    };
    // The non-derivative table must precede the derivative one. In Form4Rows the option, third in
    // txs, gets number 2 only because both common-stock entries are written before it.
    x += "<nonDerivativeTable>" + table(false) + "</nonDerivativeTable>";
    x += "<derivativeTable>" + table(true) + "</derivativeTable>";
    return x + "</ownershipDocument>\n";
}

// The CIK is padded to ten digits; the expected rows show it as 1000001 and the person id as
// cik-1000001. Both flags are set, so one document gives a director row and an officer row.
const Owner JANE{"0001000001", "Doe Jane", true, true, "Chief Financial Officer"};

// The trailing columns every ownership row shares: form, dashed accession, file name, the archive
// URL built from cik and the 18-digit accession, the lot, two empty columns and the stamp. The
// expected rows pass the reporting owner's unpadded CIK here, e.g. "1000001", not the issuer's
// folder. An empty lot is used for role and offering rows.
std::string prov(std::string_view form, std::string_view acc, std::string_view cik, std::string_view acc18,
                 std::string_view file, std::string_view lot) {
    return std::string(form) + "," + std::string(acc) + "," + std::string(file) + ",/Archives/edgar/data/" +
           std::string(cik) + "/" + std::string(acc18) + "/" + std::string(file) + "," + std::string(lot) + ",,," +
           std::string(STAMP);
}

// Runs the whole extract on the tier. A failed run is recorded as a non-fatal failure and yields a
// default summary, so later counter checks fail on zeros instead of the test dereferencing an
// error.
ex::ExtractSummary run(const RawTier& t, const ex::ExtractFilter& filter = {}) {
    auto s = ex::run_all(t.wd, filter, true, STAMP);
    if (!s) ADD_FAILURE() << s.error().render();
    return s ? *s : ex::ExtractSummary{};
}

}  // namespace

TEST(ExtractOwnership, Form4Rows) {
    RawTier t;
    // The dashed accession is the 18-digit one split as ten digits, two digits and six digits.
    const std::string acc18 = "000012345624000001", acc = "0000123456-24-000001";
    // Each entry lays out one document under its CIK folder and accession and indexes it with the
    // form in the last field.
    lay_out(t, {{"123456", acc18, "wk-form4.xml",
                 report("4", "0000123456", {JANE},
                        {{false, "Common Stock", "2024-03-15", "S", "D", "1000", "12.5", "3000", "D"},
                         {false, "Common Stock", "2024-03-16", "J", "a", "200", "0", "3200", "D"},
                         {true, "Option", "2024-03-17", "M", "A", "50", "2.25", "50", "I"}},
                        {{false, "Common Stock", "", "", "", "", "", "999", "I"}}),
                 "4"}});
    const auto s = run(t);
    // Role rows carry no lot, hence the empty last argument.
    const std::string p = prov("4", acc, "1000001", acc18, "wk-form4.xml", "");
    EXPECT_EQ(rows_with(t, "person"), (std::vector<std::string>{"cik-1000001,Doe Jane,1000001"}));
    // A Form 4 role has an empty date column; Form 3 roles, below, take the period of report
    // instead.
    EXPECT_EQ(rows_with(t, "role"),
              (std::vector<std::string>{"1000001-123456-director,cik-1000001,123456,director,,," + p,
                                        "1000001-123456-officer,cik-1000001,123456,officer,Chief Financial Officer,," + p}));
    // Direction comes from the acquired/disposed code: "D" gives sale, "A" purchase. total_value
    // is shares times price: 1000 x 12.5 = 12500 and 50 x 2.25 = 112.5.
    EXPECT_EQ(rows_with(t, "insider_transaction"),
              (std::vector<std::string>{
                  acc + "-0-sale,cik-1000001,123456,sale,Common Stock,2024-03-15,S,1000,12.5,12500,D,0,,," +
                      prov("4", acc, "1000001", acc18, "wk-form4.xml", "0"),
                  // the second transaction has no direction ("a"), but keeps its number
                  acc + "-2-purchase,cik-1000001,123456,purchase,Option,2024-03-17,M,50,2.25,112.5,I,1,,," +
                      prov("4", acc, "1000001", acc18, "wk-form4.xml", "2")}));
    // Each transaction's post-transaction amount gives a holding, -N-h with lot N, even the one
    // with no direction. The standalone holding of 999 shares gives no row in a Form 4. The column
    // before the provenance is 0 for non-derivative and 1 for derivative.
    EXPECT_EQ(rows_with(t, "holding"),
              (std::vector<std::string>{
                  acc + "-0-h,cik-1000001,123456,Common Stock,2024-03-15,3000,,D,0," +
                      prov("4", acc, "1000001", acc18, "wk-form4.xml", "0"),
                  acc + "-1-h,cik-1000001,123456,Common Stock,2024-03-16,3200,,D,0," +
                      prov("4", acc, "1000001", acc18, "wk-form4.xml", "1"),
                  acc + "-2-h,cik-1000001,123456,Option,2024-03-17,50,,I,1," +
                      prov("4", acc, "1000001", acc18, "wk-form4.xml", "2")}));
    EXPECT_EQ(s.form4.files_read, 1u);
    // Two roles, two transactions and three holdings; the person row is not among the rows
    // written.
    EXPECT_EQ(s.form4.rows_written, 2u + 2u + 3u);
    EXPECT_EQ(s.people, 1u);
    EXPECT_EQ(s.form3.files_read + s.form5.files_read + s.form144.files_read + s.formd.files_read, 0u);

    // A negative price gives no total value.
    RawTier negative;
    // Same document but with price -2: the price is kept in its column while total_value stays
    // empty.
    lay_out(negative, {{"123456", acc18, "wk-form4.xml",
                        report("4", "0000123456", {JANE},
                               {{false, "Common Stock", "2024-03-15", "S", "D", "1000", "-2", "3000", "D"}}, {}),
                        "4"}});
    run(negative);
    EXPECT_EQ(rows_with(negative, "insider_transaction"),
              (std::vector<std::string>{acc + "-0-sale,cik-1000001,123456,sale,Common Stock,2024-03-15,S,1000,-2,,D,0,,," +
                                        prov("4", acc, "1000001", acc18, "wk-form4.xml", "0")}));
}

TEST(ExtractOwnership, Forms3And5AndAmendments) {
    RawTier t;
    // A director only, so each document gives a single director role.
    const Owner bob{"77", "Roe Bob", true, false, ""};
    // Four filings of one issuer: a 3/A with one holding, a 3 with none, a 5 with one transaction
    // and two year-end holdings, and a 4/A with one purchase.
    lay_out(t, {{"5", "000000000524000003", "f3.xml",
                 report("3/A", "5", {bob}, {}, {{false, "Common", "", "", "", "", "", "400", "D"}}, "2024-01-31"), "3/A"},
                {"5", "000000000524000004", "f3none.xml", report("3", "5", {bob}, {}, {}), "3"},
                {"5", "000000000524000005", "f5.xml",
                 report("5", "5", {bob}, {{false, "Common", "2023-06-01", "G", "D", "10", "", "390", "D"}},
                        {{false, "Common", "", "", "", "", "", "100", "I"}, {true, "Warrant", "", "", "", "", "", "7", "D"}},
                        "2023-12-31"),
                 "5"},
                {"5", "000000000524000006", "f4a.xml",
                 report("4/A", "5", {bob}, {{false, "Common", "2024-02-01", "P", "A", "5", "10", "395", "D"}}, {}), "4/A"}});
    const auto s = run(t);
    // Amendments count under their base form: 3/A with the 3, 4/A under form4.
    EXPECT_EQ(s.form3.files_read, 2u);
    EXPECT_EQ(s.form5.files_read, 1u);
    EXPECT_EQ(s.form4.files_read, 1u);
    EXPECT_EQ(s.people, 1u);
    // A Form 3 role id carries "initial-", and its date is the period of report, 2024-01-31.
    EXPECT_EQ(rows_with(t, "role", "f3.xml"),
              (std::vector<std::string>{"77-5-initial-director,cik-77,5,director,,2024-01-31," +
                                        prov("3/A", "0000000005-24-000003", "77", "000000000524000003", "f3.xml", "")}));
    // Form 3 holdings are numbered -h-N, dated with the period and given lot N.
    EXPECT_EQ(rows_with(t, "holding", "-h-0"),
              (std::vector<std::string>{"0000000005-24-000003-h-0,cik-77,5,Common,2024-01-31,400,,D,0," +
                                        prov("3/A", "0000000005-24-000003", "77", "000000000524000003", "f3.xml", "0")}));
    EXPECT_TRUE(rows_with(t, "holding", "f3none.xml").empty());
    // In the Form 5 the transaction's holding is -0-h with lot 0; the year-end holdings are -sh-0
    // and -sh-1 with lots 1 and 2, dated with the period 2023-12-31, the warrant flagged
    // derivative.
    EXPECT_EQ(rows_with(t, "holding", "f5.xml"),
              (std::vector<std::string>{
                  "0000000005-24-000005-0-h,cik-77,5,Common,2023-06-01,390,,D,0," +
                      prov("5", "0000000005-24-000005", "77", "000000000524000005", "f5.xml", "0"),
                  "0000000005-24-000005-sh-0,cik-77,5,Common,2023-12-31,100,,I,0," +
                      prov("5", "0000000005-24-000005", "77", "000000000524000005", "f5.xml", "1"),
                  "0000000005-24-000005-sh-1,cik-77,5,Warrant,2023-12-31,7,,D,1," +
                      prov("5", "0000000005-24-000005", "77", "000000000524000005", "f5.xml", "2")}));
    EXPECT_EQ(rows_with(t, "insider_transaction", "f4a.xml"),
              (std::vector<std::string>{"0000000005-24-000006-0-purchase,cik-77,5,purchase,Common,2024-02-01,P,5,10,50,D,0,,," +
                                        prov("4/A", "0000000005-24-000006", "77", "000000000524000006", "f4a.xml", "0")}));
    EXPECT_EQ(rows_with(t, "role", "77-5-director").size(), 2u);  // Form 5 and Form 4/A, never de-duplicated

    // An amended Form 5 is a Form 5: counted there, its year-end holdings numbered as such.
    RawTier amended;
    // A lone 5/A with no transactions, so its year-end holding takes lot 0.
    lay_out(amended, {{"5", "000000000524000007", "f5a.xml",
                       report("5/A", "5", {bob}, {}, {{false, "Common", "", "", "", "", "", "100", "I"}}, "2023-12-31"),
                       "5/A"}});
    const auto sa = run(amended);
    EXPECT_EQ(sa.form5.files_read, 1u);
    EXPECT_EQ(sa.form4.files_read + sa.form3.files_read, 0u);
    EXPECT_EQ(rows_with(amended, "holding"),
              (std::vector<std::string>{"0000000005-24-000007-sh-0,cik-77,5,Common,2023-12-31,100,,I,0," +
                                        prov("5/A", "0000000005-24-000007", "77", "000000000524000007", "f5a.xml", "0")}));
}

TEST(ExtractOwnership, JointFilersEachNamed) {
    RawTier t;
    // The fund has neither flag, so it gets a person row but no role; its padded CIK appears as
    // 900.
    const Owner fund{"0000000900", "Fund LP", false, false, ""};
    Owner gp{"901", "Fund GP LLC", true, false, ""};
    lay_out(t, {{"9", "000000000924000001", "joint.xml",
                 report("4", "9", {fund, gp}, {{false, "Common", "2024-01-02", "P", "A", "10", "1", "10", "I"}}, {}), "4"}});
    const auto s = run(t);
    EXPECT_EQ(rows_with(t, "person"), (std::vector<std::string>{"cik-900,Fund LP,900", "cik-901,Fund GP LLC,901"}));
    EXPECT_EQ(rows_with(t, "role").size(), 1u);
    // Only the general partner, a director, has a role row.
    EXPECT_TRUE(rows_with(t, "role")[0].starts_with("901-9-director,cik-901,9,director,"));
    ASSERT_EQ(rows_with(t, "insider_transaction").size(), 1u);
    // The transaction row names only the first reporting owner, cik-900, though two owners filed
    // jointly.
    EXPECT_TRUE(rows_with(t, "insider_transaction")[0].starts_with("0000000009-24-000001-0-purchase,cik-900,9,"));
    EXPECT_EQ(s.people, 2u);
}

TEST(ExtractOwnership, Form144AndFormD) {
    RawTier t;
    // A Form 144 with an ns2 prefix on every element. The person comes from the filer's CIK, 42,
    // with the name of the seller; the issuer is 7. Two past sales and no planned-sale block.
    const std::string notice =
        "<?xml version=\"1.0\"?><ns2:edgarSubmission xmlns:ns2=\"http://www.sec.gov/edgar/ownership\">"
        "<ns2:headerData><ns2:submissionType>144</ns2:submissionType><ns2:filerInfo><ns2:filer><ns2:filerCredentials>"
        "<ns2:cik>0000000042</ns2:cik></ns2:filerCredentials></ns2:filer></ns2:filerInfo></ns2:headerData>"
        "<ns2:formData><ns2:issuerInfo><ns2:issuerCik>0000000007</ns2:issuerCik><ns2:issuerName>Issuer Co</ns2:issuerName>"
        "<ns2:nameOfPersonForWhoseAccountTheSecuritiesAreToBeSold>Seller Sam</ns2:nameOfPersonForWhoseAccountTheSecuritiesAreToBeSold>"
        "</ns2:issuerInfo>"
        "<ns2:securitiesSoldInPast3Months><ns2:sellerDetails><ns2:name>Seller Sam</ns2:name></ns2:sellerDetails>"
        "<ns2:securitiesClassTitle>Common</ns2:securitiesClassTitle><ns2:saleDate>01/02/2024</ns2:saleDate>"
        "<ns2:amountOfSecuritiesSold>300</ns2:amountOfSecuritiesSold><ns2:grossProceeds>4500.5</ns2:grossProceeds>"
        "</ns2:securitiesSoldInPast3Months>"
        "<ns2:securitiesSoldInPast3Months><ns2:sellerDetails><ns2:name>Seller Sam</ns2:name></ns2:sellerDetails>"
        "<ns2:securitiesClassTitle>Common</ns2:securitiesClassTitle><ns2:saleDate>01/09/2024</ns2:saleDate>"
        "<ns2:amountOfSecuritiesSold>100</ns2:amountOfSecuritiesSold><ns2:grossProceeds>1500</ns2:grossProceeds>"
        "</ns2:securitiesSoldInPast3Months></ns2:formData></ns2:edgarSubmission>";
    // A Form D without prefix: issuer CIK 8, offering amount 1000000, amount sold 0.
    const std::string form_d =
        "<?xml version=\"1.0\"?><edgarSubmission><submissionType>D</submissionType><primaryIssuer><cik>0000000008</cik>"
        "<entityName>Venture Fund I</entityName></primaryIssuer><offeringData><offeringSalesAmounts>"
        "<totalOfferingAmount>1000000</totalOfferingAmount><totalAmountSold>0</totalAmountSold>"
        "</offeringSalesAmounts><useOfProceeds><grossProceedsUsed><dollarAmount>0</dollarAmount></grossProceedsUsed>"
        "<clarificationOfResponse>Working capital</clarificationOfResponse></useOfProceeds>"
        "<investors><totalNumberAlreadyInvested>3</totalNumberAlreadyInvested></investors></offeringData></edgarSubmission>";
    lay_out(t, {{"7", "000000000724000001", "primary_doc.xml", notice, "144"},
                {"8", "000000000824000001", "primary_doc.xml", form_d, "D"}});
    const auto s = run(t);
    EXPECT_EQ(s.form144.files_read, 1u);
    // The two past sales; the person row is not counted.
    EXPECT_EQ(s.form144.rows_written, 2u);
    EXPECT_EQ(rows_with(t, "person"), (std::vector<std::string>{"cik-42,Seller Sam,42"}));
    // Past sales become sale rows -hist-N with lot N, the date kept as the document writes it
    // (MM/DD/YYYY), the price empty and the gross proceeds as total_value.
    EXPECT_EQ(rows_with(t, "insider_transaction"),
              (std::vector<std::string>{
                  "0000000007-24-000001-hist-0,cik-42,7,sale,Common,01/02/2024,S,300,,4500.5,,0,,," +
                      prov("144", "0000000007-24-000001", "42", "000000000724000001", "primary_doc.xml", "0"),
                  "0000000007-24-000001-hist-1,cik-42,7,sale,Common,01/09/2024,S,100,,1500,,0,,," +
                      prov("144", "0000000007-24-000001", "42", "000000000724000001", "primary_doc.xml", "1")}));
    EXPECT_TRUE(rows_with(t, "planned_sale").empty());

    EXPECT_EQ(s.formd.files_read, 1u);
    // The amount sold of 0 comes out empty, as amount_text gives for zero; the offering row has no
    // lot.
    EXPECT_EQ(rows_with(t, "offering"),
              (std::vector<std::string>{"0000000008-24-000001-d,8,private_placement,,,1000000,,USD,0," +
                                        prov("D", "0000000008-24-000001", "8", "000000000824000001", "primary_doc.xml", "")}));
    // Without a use-of-proceeds text there is no use_of_proceeds row.
    EXPECT_TRUE(rows_with(t, "use_of_proceeds").empty());
    // Only the offering row is written for this notice.
    EXPECT_EQ(s.formd.rows_written, 1u);

    // One planned-sale block takes lot 0; the two past sales follow as lots 1 and 2.
    RawTier planned;
    std::string with_plan = notice;
    // The block goes before the first past sale, inside formData, so the document lists it ahead
    // of both past sales.
    with_plan.insert(with_plan.find("<ns2:securitiesSoldInPast3Months>"),
                     "<ns2:securitiesInformation><ns2:securitiesClassTitle>Common</ns2:securitiesClassTitle>"
                     "<ns2:noOfUnitsSold>50</ns2:noOfUnitsSold></ns2:securitiesInformation>");
    lay_out(planned, {{"7", "000000000724000001", "primary_doc.xml", with_plan, "144"}});
    run(planned);
    const auto sales = rows_with(planned, "insider_transaction");
    ASSERT_EQ(sales.size(), 2u);
    // Only the lot at the end of each row is checked: the past sales now take lots 1 and 2.
    EXPECT_TRUE(sales[0].ends_with(prov("144", "0000000007-24-000001", "42", "000000000724000001", "primary_doc.xml", "1")))
        << sales[0];
    EXPECT_TRUE(sales[1].ends_with(prov("144", "0000000007-24-000001", "42", "000000000724000001", "primary_doc.xml", "2")))
        << sales[1];
    EXPECT_EQ(rows_with(planned, "planned_sale").size(), 1u);
}

TEST(ExtractOwnership, DocumentsNotForThisPhase) {
    RawTier t;
    const std::string form4 = report("4", "11", {JANE}, {{false, "C", "2024-01-01", "S", "D", "1", "1", "0", "D"}}, {});
    const std::string info_table =
        "<?xml version=\"1.0\"?><n1:informationTable xmlns:n1=\"x\"><n1:infoTable><n1:cusip>123456789</n1:cusip>"
        "<n1:value>5</n1:value></n1:infoTable></n1:informationTable>";
    // Of the Form 4 copies only any-name.xml is counted as read; upper.XML is skipped by its
    // extension and lost.xml below by its accession.
    lay_out(t, {{"11", "000000001124000001", "upper.XML", form4, "4"},             // upper-case extension: never read
                {"11", "000000001124000002", "any-name.xml", form4, "4"},          // any .xml name is read
                {"11", "000000001124000003", "13f-infotable.xml", info_table, "13F-HR"},
                {"11", "000000001124000004", "broken.xml", "<ownershipDocument><a></b>", "4"},
                {"11", "000000001124000005", "other.xml", "<html/>", "8-K"}});
    // A valid Form 4 whose accession is not indexed is ignored.
    t.document("11", "000000001124000099", "lost.xml", form4);
    const auto s = run(t);
    EXPECT_EQ(s.form4.files_read, 1u);
    EXPECT_EQ(s.form4.parse_errors, 2u);  // broken.xml and other.xml; the information table counts nowhere here
    // The information table goes to the 13F step: one file and its one row.
    EXPECT_EQ(s.form13f.files_read, 1u);
    EXPECT_EQ(s.form13f.rows_written, 1u);
    EXPECT_EQ(rows_with(t, "insider_transaction").size(), 1u);

    // The CIK filter acts on the issuer, not on the folder: issuer 11 outside the set writes nothing and counts nothing.
    const auto f = run(t, ex::ExtractFilter::from_python_args(std::vector<std::uint64_t>{11, 12}, std::nullopt, std::nullopt));
    EXPECT_EQ(f.form4.files_read, 1u);
    RawTier u;
    // The folder is 12 but the report inside names issuer 11, so a filter on 12 keeps nothing.
    lay_out(u, {{"12", "000000001224000001", "a.xml", form4, "4"}});
    const auto g = run(u, ex::ExtractFilter::from_python_args(std::vector<std::uint64_t>{12}, std::nullopt, std::nullopt));
    EXPECT_EQ(g.form4.files_read + g.form4.parse_errors + g.form4.rows_written, 0u);
    EXPECT_EQ(g.people, 0u);
}

// Large documents come out as small ones do: a large information table counts
// nowhere, a large XML document of another kind is a parse error, and a large
// Form 4 is read.
TEST(ExtractOwnership, LargeDocumentsOfEveryKind) {
    RawTier t;
    // About one MiB of comment placed before each root, so the root element lies far into the
    // file.
    const std::string padding = "<!--" + std::string(1 << 20, 'x') + "-->";
    // Three infoTable entries with CUSIPs 123456780 to 123456782.
    std::string info_table = "<?xml version=\"1.0\"?>" + padding + "<informationTable xmlns=\"x\">";
    for (int i = 0; i < 3; ++i)
        info_table += "<infoTable><cusip>12345678" + std::to_string(i) + "</cusip><value>5</value></infoTable>";
    info_table += "</informationTable>";
    std::string form4 = report("4", "11", {JANE}, {{false, "C", "2024-01-01", "S", "D", "1", "1", "0", "D"}}, {});
    // The padding goes after the XML declaration and before the root element.
    form4.insert(form4.find("<ownershipDocument"), padding);
    // exhibit.xml has an xbrl root, cut.xml a broken ownership root, and empty.xml no element at
    // all, only the comment.
    lay_out(t, {{"11", "000000001124000001", "13f-infotable.xml", info_table, "13F-HR"},
                {"11", "000000001124000002", "exhibit.xml", padding + "<xbrl>" + std::string(100, 'y') + "</xbrl>", "4"},
                {"11", "000000001124000003", "form4.xml", form4, "4"},
                {"11", "000000001124000004", "cut.xml", padding + "<ownershipDocument><a></b>", "4"},
                {"11", "000000001124000005", "empty.xml", padding, "4"}});
    const auto s = run(t);
    EXPECT_EQ(s.form4.files_read, 1u);
    EXPECT_EQ(s.form4.parse_errors, 3u);  // exhibit.xml, cut.xml and empty.xml
    EXPECT_EQ(rows_with(t, "insider_transaction").size(), 1u);
    EXPECT_EQ(s.form13f.rows_written, 3u);
}

// total_value is shares x price taken on the decimals the document states.
TEST(ExtractOwnership, TotalValueIsTheDecimalProduct) {
    struct Case {
        std::string shares, price, total;
    };
    // Exact decimal products with trailing zeros dropped: 1500 x 0.07 gives 105, not 105.00, and
    // 0.3 x 3 gives 0.9 where a binary double product would not print as that. A zero price gives
    // an empty total.
    const std::vector<Case> cases = {
        {"200000", "8.88", "1776000"},          {"9476609.415", "1.2", "11371931.298"},
        {"25", "33827.22048", "845680.512"},   {"1500", "0.07", "105"},
        {"0.3", "3", "0.9"},                   {"100.25", "12.34", "1237.085"},
        {"1337.5", "8502.379", "11371931.9125"}, {"12", "0", ""},
    };
    std::vector<Tx> txs;
    // Every case becomes its own non-derivative purchase in one Form 4, so the rows come out in
    // case order.
    for (const Case& c : cases) txs.push_back({false, "Common Stock", "2024-03-15", "P", "A", c.shares, c.price, "1", "D"});
    RawTier t;
    lay_out(t, {{"123456", "000012345624000001", "f4.xml", report("4", "0000123456", {JANE}, txs, {}), "4"}});
    run(t);
    const std::vector<std::string> rows = rows_with(t, "insider_transaction");
    ASSERT_EQ(rows.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // id, person, issuer, direction, title, date, code, shares, price, total_value, ...
        std::vector<std::string> cells;
        // Splits off the first ten comma-separated cells; cell 7 is shares and cell 9 total_value.
        for (std::size_t at = 0, comma; cells.size() < 10; at = comma + 1) {
            comma = rows[i].find(',', at);
            cells.push_back(rows[i].substr(at, comma - at));
        }
        EXPECT_EQ(cells[7], cases[i].shares) << i;
        EXPECT_EQ(cells[9], cases[i].total) << cases[i].shares << " x " << cases[i].price;
    }
}

TEST(ExtractOwnership, AmountText) {
    struct Case {
        double v;
        std::string text;
    };
    // Zero and negative zero give empty text; other values are written in full decimal, never with
    // an exponent, e.g. 1.5e-7 as 0.00000015.
    const std::vector<Case> cases = {{0, ""},         {-0.0, ""},        {2500, "2500"},  {-3, "-3"},
                                     {12.75, "12.75"}, {0.0001, "0.0001"}, {1e21, "1000000000000000000000"},
                                     {1.5e-7, "0.00000015"}};
    for (const Case& c : cases) EXPECT_EQ(ex::amount_text(c.v), c.text) << c.v;
}

TEST(ExtractOwnership, SameTablesOnOneAndEightThreads) {
    RawTier t;
    std::vector<DocSpec> docs;
    for (int i = 0; i < 300; ++i) {  // two chunks of the ownership phase: 256 and 44
        // Issuers cycle over 30 to 36 and owners over eleven CIKs, so people and roles recur
        // across documents.
        const int issuer = 30 + i % 7;
        const Owner o{std::to_string(5000 + i % 11), "Owner " + std::to_string(i % 11), i % 2 == 0, i % 3 == 0, "VP"};
        // cik10 of the issuer, year 24, then the last six digits of 1000000 + i, e.g. i = 5 gives
        // 000005, so each accession is distinct.
        const std::string acc18 = sec::cik10(static_cast<std::uint64_t>(issuer)) + "24" + std::to_string(1000000 + i).substr(1);
        // Every tenth document is a Form 5 and a quarter of them are purchases; file names repeat
        // over doc0 to doc4 in different accessions.
        docs.push_back({std::to_string(issuer), acc18, "doc" + std::to_string(i % 5) + ".xml",
                        report(i % 10 == 0 ? "5" : "4", std::to_string(issuer), {o},
                               {{false, "Common", "2024-01-01", "S", i % 4 ? "D" : "A", std::to_string(i + 1), "3.5",
                                 "100", "D"}},
                               {}),
                        "4"});
    }
    lay_out(t, docs);
    std::vector<std::pair<std::string, std::string>> one, eight;
    {
        // The cap on threads lasts only while this object lives, which the braces end before the
        // second run.
        tbb::global_control only(tbb::global_control::max_allowed_parallelism, 1);
        const auto s = run(t);
        EXPECT_EQ(s.form4.files_read + s.form5.files_read, 300u);
        one = t.tables_snapshot();
    }
    {
        tbb::global_control many(tbb::global_control::max_allowed_parallelism, 8);
        run(t);
        eight = t.tables_snapshot();
    }
    // The whole set of tables must match byte for byte between one thread and eight.
    EXPECT_EQ(one, eight);
}

// The first element tells which step reads an XML document, whatever its
// name: the 13F step reads 13F-named files first and records those rooted in
// informationTable, which the ownership step then leaves unread; a Form 4
// that happens to bear a 13F name is still the ownership step's, and a
// structured Schedule 13D/13G counts as nobody's error here.
TEST(ExtractOwnership, RootElementDecidesThePhase) {
    struct Case {
        const char* name;
        std::string document;
        ex::XmlPhase phase;
    };
    // An edgarSubmission root is told apart by the namespace bound to its own prefix; a root met
    // only after comments still counts, and a document that ends before any root, or is empty,
    // gives Unknown.
    const std::vector<Case> cases = {
        {"form4", "<?xml version=\"1.0\"?><ownershipDocument><a/></ownershipDocument>", ex::XmlPhase::Ownership},
        {"form144", "<edgarSubmission xmlns=\"http://www.sec.gov/edgar/ownership\"><a/>", ex::XmlPhase::Ownership},
        {"prefixed_form_d", "<ns:edgarSubmission xmlns:ns=\"http://www.sec.gov/edgar/formd\">",
         ex::XmlPhase::Ownership},
        {"schedule13d", "<edgarSubmission xmlns=\"http://www.sec.gov/edgar/schedule13D\"><a/>", ex::XmlPhase::Schedule13},
        {"prefixed_schedule13g",
         "<!-- c --><s:edgarSubmission xmlns=\"x\" xmlns:s=\"http://www.sec.gov/edgar/schedule13g\">",
         ex::XmlPhase::Schedule13},
        // Only the root's own prefix names its namespace.
        {"other_prefix_schedule13", "<edgarSubmission xmlns:s=\"http://www.sec.gov/edgar/schedule13g\">",
         ex::XmlPhase::Ownership},
        {"information_table", "<n1:informationTable xmlns:n1=\"x\"><n1:infoTable>", ex::XmlPhase::InformationTable},
        {"empty_root", "<informationTable/>", ex::XmlPhase::InformationTable},
        {"other_root", "<html><body/></html>", ex::XmlPhase::Other},
        {"cut_before_the_root", "<?xml version=\"1.0\"?>\n<!-- a comment that goes on", ex::XmlPhase::Unknown},
        {"no_xml", "", ex::XmlPhase::Unknown},
    };
    for (const Case& c : cases) EXPECT_EQ(ex::xml_phase_of(c.document), c.phase) << c.name;

    RawTier t;
    const std::string form4 = report("4", "11", {JANE}, {{false, "C", "2024-01-01", "S", "D", "1", "1", "0", "D"}}, {});
    const std::string info_table =
        "<informationTable><infoTable><cusip>123456789</cusip><value>5</value></infoTable></informationTable>";
    const std::string schedule13 =
        "<edgarSubmission xmlns=\"http://www.sec.gov/edgar/schedule13D\"><headerData/></edgarSubmission>";
    // A Form 4 under a 13F name, a 13F information table, a Schedule 13D and a broken information
    // table under a 13F name.
    lay_out(t, {{"11", "000000001124000001", "form4-13f.xml", form4, "4"},
                {"11", "000000001124000002", "infotable.xml", info_table, "13F-HR"},
                {"11", "000000001124000003", "primary_doc.xml", schedule13, "SC 13D"},
                {"11", "000000001124000004", "13f-broken.xml", "<informationTable><a></b>", "13F-HR"}});
    const auto s = run(t);
    EXPECT_EQ(s.form4.files_read, 1u);  // the Form 4 under a 13F name
    EXPECT_EQ(rows_with(t, "insider_transaction").size(), 1u);
    EXPECT_EQ(s.form4.parse_errors, 0u);  // an information table (even a broken one) and a Schedule 13 are not its
    EXPECT_EQ(s.form13f.files_read, 1u);
    // The broken table counts against the 13F step alone.
    EXPECT_EQ(s.form13f.parse_errors, 1u);
    EXPECT_EQ(s.form13f.rows_written, 1u);

    // What the 13F step tells the ownership step: the information tables it read.
    auto writers = ex::OutputWriters::open_all(t.wd);
    ASSERT_TRUE(writers);
    ex::IdentitySets sets;
    const ex::ExtractFilter filter;
    // The ownership step finds in routes which files the 13F step already read.
    ex::XmlRoutes routes;
    const ex::PhaseRun steps{t.wd, filter, *writers, sets, STAMP, t.wd.processed_csv("filing_index"), nullptr, nullptr,
                             &routes};
    ex::ExtractSummary summary;
    ASSERT_TRUE(ex::form13f_step(steps, summary));
    ASSERT_TRUE(ex::ownership_step(steps, summary));
    // Paths as recorded: raw filings folder, CIK, accession and file name, in native form.
    const auto folder = [&](std::string_view acc, std::string_view name) {
        return (t.raw("filings") / "11" / acc / name).native();
    };
    // Both files rooted in informationTable are recorded, the broken one too; the Form 4 under a
    // 13F name is not, so the ownership step still reads it.
    EXPECT_EQ(routes.read_by_13f, (std::unordered_set<std::string>{folder("000000001124000002", "infotable.xml"),
                                                                          folder("000000001124000004", "13f-broken.xml")}));
    EXPECT_EQ(summary.form4.files_read, 1u);
    EXPECT_EQ(summary.form4.parse_errors, 0u);
}

// A bad XML file is read by every step that lists it but counted by one: the
// step its root element names, or, where no root can be read, the step that
// takes it by name (a 13F name, the structured document of a Schedule
// 13D/13G); any other is the ownership step's.
TEST(ExtractOwnership, OneBadFileOneParseError) {
    struct Case {
        const char* name;
        DocSpec doc;
        // Expected parse errors of the form4, form13f and schedule13 counters for a single bad
        // file.
        std::uint64_t form4, form13f, schedule13;
    };
    const std::string schedule13_root = "<edgarSubmission xmlns=\"http://www.sec.gov/edgar/schedule13D\">";
    const std::vector<Case> cases = {
        {"broken_form4", {"11", "000000001124000001", "form4.xml", "<ownershipDocument><a></b>", "4"}, 1, 0, 0},
        {"no_root_form4", {"11", "000000001124000001", "form4.xml", "<?xml version=\"1.0\"?>\n<<>", "4"}, 1, 0, 0},
        {"broken_information_table",
         {"11", "000000001124000001", "infotable.xml", "<informationTable><a></b>", "13F-HR"}, 0, 1, 0},
        {"no_root_under_a_13f_name", {"11", "000000001124000001", "13f-table.xml", "not xml at all", "13F-HR"}, 0, 1, 0},
        {"broken_form4_under_a_13f_name",
         {"11", "000000001124000001", "form4-13f.xml", "<ownershipDocument><a></b>", "4"}, 1, 0, 0},
        {"broken_schedule13",
         {"11", "000000001124000001", "primary_doc.xml", schedule13_root + "<a></b>", "SC 13D"}, 0, 0, 1},
        {"no_root_schedule13", {"11", "000000001124000001", "primary_doc.xml", "<?xml ?><<", "SC 13G"}, 0, 0, 1},
        {"another_root_under_schedule13",
         {"11", "000000001124000001", "primary_doc.xml", "<ownershipDocument><a></b>", "SC 13D/A"}, 0, 0, 1},
    };
    for (const Case& c : cases) {
        // Each case runs alone in a fresh tier, so the counters hold that one file's errors only.
        RawTier t;
        lay_out(t, {c.doc});
        const auto s = run(t);
        EXPECT_EQ(s.form4.parse_errors, c.form4) << c.name;
        EXPECT_EQ(s.form13f.parse_errors, c.form13f) << c.name;
        EXPECT_EQ(s.schedule13.parse_errors, c.schedule13) << c.name;
        // No bad file lands on the other ownership counters; the ownership step's errors all go to
        // form4.
        EXPECT_EQ(s.form3.parse_errors + s.form5.parse_errors + s.form144.parse_errors + s.formd.parse_errors, 0u)
            << c.name;
    }
}
