// The Form 3/4/5 attempt of the ownership XML reader: fields, the traps of the
// element path and text buffer, the footnote price check and the issuer filter.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "../form4_fixtures.hpp"
#include "sec/parsers/ownership/form4.hpp"
#include "sec/parsers/ownership/ownership.hpp"
#include "tests/cpp/support/files.hpp"
#include "text/numbers.hpp"

namespace {

using namespace sec::parsers::form4;
using namespace sec::parsers::ownership;
namespace xml = sec::parsers::xml;
using sec::parsers::formd::FormDNotice;
using Kind = XmlFormDocument::Kind;
using form4_fixtures::ownership;

// std::get throws std::bad_variant_access when the payload holds another alternative, so each
// caller checks that the kind is Form4 first, either with an ASSERT or with a ternary as in the
// real-data readers.
const Form4Document& form4_of(const XmlFormDocument& r) { return std::get<Form4Document>(r.payload); }

// Reads the shared fixture with no issuer filter (a null set), then checks every document-level
// field, the three transactions and the single holding.
TEST(Form4, ReadsARealisticDocument) {
    auto r = parse_ownership_bytes(nullptr, form4_fixtures::FORM4);
    ASSERT_EQ(r.kind, Kind::Form4);
    const auto& d = form4_of(r);
    EXPECT_EQ(d.document_type, "4");
    EXPECT_EQ(d.period_of_report, "2024-03-15");
    // CIKs come back as digits without leading zeros, in the form trim_cik gives them.
    EXPECT_EQ(d.issuer_cik, "123456");
    EXPECT_EQ(d.issuer_name, "Acme Widgets & Co");
    EXPECT_EQ(d.issuer_trading_symbol, "ACME");
    EXPECT_EQ(d.owner_cik, "1000001");
    EXPECT_EQ(d.owner_name, "Doe Jane");
    EXPECT_EQ(d.officer_title, "Chief Financial Officer");
    EXPECT_FALSE(d.is_director);
    EXPECT_TRUE(d.is_officer);
    EXPECT_FALSE(d.is_ten_percent_owner);
    EXPECT_FALSE(d.is_other);

    // Transactions and holdings go to separate lists, and each entry carries is_derivative rather
    // than being split by table.
    ASSERT_EQ(d.transactions.size(), 3u);
    const auto& sale = d.transactions[0];
    EXPECT_EQ(sale.security_title, "Common Stock");
    EXPECT_EQ(sale.transaction_date, "2024-03-15");
    EXPECT_EQ(sale.transaction_code, "S");
    EXPECT_EQ(sale.acquired_disposed_code, "D");
    // Shares are held as doubles, so whole counts compare exactly with integer literals.
    EXPECT_EQ(sale.shares, 1500);
    EXPECT_DOUBLE_EQ(sale.price_per_share, 12.30);  // a price in cents, put back by its footnote's range
    EXPECT_EQ(sale.direct_indirect, "D");
    EXPECT_EQ(sale.shares_owned_following, 20000);
    EXPECT_FALSE(sale.is_derivative);
    EXPECT_EQ(d.transactions[1].price_per_share, 12.25);  // in range: kept
    const auto& option = d.transactions[2];
    EXPECT_TRUE(option.is_derivative);
    EXPECT_EQ(option.security_title, "Stock Option (right to buy)");
    EXPECT_EQ(option.transaction_code, "M");
    EXPECT_EQ(option.shares, 2000);
    // The option's zero price stays zero, because the footnote check leaves a price of 0 alone.
    EXPECT_EQ(option.price_per_share, 0);
    EXPECT_EQ(option.shares_owned_following, 8000);

    ASSERT_EQ(d.holdings.size(), 1u);
    EXPECT_EQ(d.holdings[0].security_title, "Common Stock");
    EXPECT_EQ(d.holdings[0].direct_indirect, "I");
    EXPECT_EQ(d.holdings[0].shares, 3000);
    EXPECT_FALSE(d.holdings[0].is_derivative);
}

// Reads through the file entry point. A missing path and a path that is a directory both come back
// as Unreadable, with no exception escaping.
TEST(Form4, ReadsFromAFileAndTellsAMissingFile) {
    // The process id in the name keeps test processes running side by side from writing the same
    // temporary file.
    auto path = std::filesystem::temp_directory_path() / ("form4_" + std::to_string(::getpid()) + ".xml");
    // The temporary stream is flushed and closed at the end of this statement, so the whole file
    // is on disk before it is parsed.
    std::ofstream(path, std::ios::binary) << form4_fixtures::FORM4;
    EXPECT_EQ(parse_ownership_file(nullptr, path).kind, Kind::Form4);
    std::filesystem::remove(path);
    // After the file is removed, the same path must report Unreadable.
    EXPECT_EQ(parse_ownership_file(nullptr, path).kind, Kind::Unreadable);
    EXPECT_EQ(parse_ownership_file(nullptr, std::filesystem::temp_directory_path()).kind, Kind::Unreadable);
}

// Files are read into a buffer each thread keeps: a file larger than the
// buffer, or one read after a larger one, must come through whole.
TEST(Form4, FilesOfAnySizeReadWhole) {
    // Each sale string is 191 bytes, so 3000 sales make about 573 KB and 40000 make about 7.6 MB.
    // The last round of 2 sales is written over the 40000-sale file.
    auto path = std::filesystem::temp_directory_path() / ("form4_sizes_" + std::to_string(::getpid()) + ".xml");
    std::string sale = "<nonDerivativeTable><nonDerivativeTransaction><transactionAmounts><transactionShares><value>7"
                       "</value></transactionShares></transactionAmounts></nonDerivativeTransaction></nonDerivativeTable>\n";
    // The small round after the largest one catches a reused buffer that keeps bytes from the
    // previous file. Those bytes would add transactions or move the last owner name.
    for (std::size_t sales : {1u, 3000u, 40000u, 2u}) {
        std::string body;
        for (std::size_t i = 0; i < sales; ++i) body += sale;
        // The last owner name stands at the very end, so a file cut short reads otherwise.
        std::string doc = ownership(body + "<rptOwnerName>Last " + std::to_string(sales) + "</rptOwnerName>");
        // Each round rewrites the same path, so a file size left over from a larger round would
        // show up as extra sales.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << doc;
        auto r = parse_ownership_file(nullptr, path);
        // The document size is streamed into the failure message so a failure names the round it
        // came from.
        ASSERT_EQ(r.kind, Kind::Form4) << doc.size();
        EXPECT_EQ(form4_of(r).transactions.size(), sales) << doc.size();
        // This check holds because the document-level owner name keeps the last rptOwnerName
        // written, so the appended name overrides the fixture's own owner.
        EXPECT_EQ(form4_of(r).owner_name, "Last " + std::to_string(sales)) << doc.size();
    }
    std::filesystem::remove(path);
}

// Forms 3 and 5 come back under the same Form4 kind as Form 4, with document_type telling them
// apart.
TEST(Form4, Form3HoldingsAndForm5) {
    // The second argument to ownership() sets the document type. The derivative holding's
    // conversion price holds only a footnote reference and no value, and the document must still
    // read.
    std::string form3 = ownership(R"(
        <reportingOwner><reportingOwnerRelationship><isDirector>true</isDirector></reportingOwnerRelationship></reportingOwner>
        <nonDerivativeTable>
          <nonDerivativeHolding>
            <securityTitle><value>Class A Common Stock</value></securityTitle>
            <postTransactionAmounts><sharesOwnedFollowingTransaction><value>125000</value></sharesOwnedFollowingTransaction></postTransactionAmounts>
            <ownershipNature><directOrIndirectOwnership><value>D</value></directOrIndirectOwnership></ownershipNature>
          </nonDerivativeHolding>
        </nonDerivativeTable>
        <derivativeTable>
          <derivativeHolding>
            <securityTitle><value>Restricted Stock Units</value></securityTitle>
            <conversionOrExercisePrice><footnoteId id="F1"/></conversionOrExercisePrice>
            <postTransactionAmounts><sharesOwnedFollowingTransaction><value>4000</value></sharesOwnedFollowingTransaction></postTransactionAmounts>
            <ownershipNature><directOrIndirectOwnership><value>D</value></directOrIndirectOwnership></ownershipNature>
          </derivativeHolding>
        </derivativeTable>)",
                              "3");
    auto r3 = parse_ownership_bytes(nullptr, form3);
    ASSERT_EQ(r3.kind, Kind::Form4);
    const auto& d3 = form4_of(r3);
    EXPECT_EQ(d3.document_type, "3");
    EXPECT_TRUE(d3.is_director);
    // A Form 3 with only holding tables yields no transactions. The non-derivative holding comes
    // before the derivative one, in document order.
    EXPECT_TRUE(d3.transactions.empty());
    ASSERT_EQ(d3.holdings.size(), 2u);
    EXPECT_EQ(d3.holdings[0].security_title, "Class A Common Stock");
    EXPECT_EQ(d3.holdings[0].shares, 125000);
    EXPECT_FALSE(d3.holdings[0].is_derivative);
    EXPECT_EQ(d3.holdings[1].security_title, "Restricted Stock Units");
    EXPECT_EQ(d3.holdings[1].shares, 4000);
    EXPECT_TRUE(d3.holdings[1].is_derivative);

    // The amendment type "5/A" is accepted. The transactionFormType element inside
    // transactionCoding does not change the transaction code.
    std::string form5 = ownership(R"(
        <nonDerivativeTable><nonDerivativeTransaction>
          <securityTitle><value>Common Stock</value></securityTitle>
          <transactionDate><value>2023-12-20</value></transactionDate>
          <transactionCoding><transactionFormType>5</transactionFormType><transactionCode>G</transactionCode></transactionCoding>
          <transactionAmounts><transactionShares><value>700</value></transactionShares>
            <transactionPricePerShare><value>0</value></transactionPricePerShare>
            <transactionAcquiredDisposedCode><value>D</value></transactionAcquiredDisposedCode></transactionAmounts>
        </nonDerivativeTransaction></nonDerivativeTable>)",
                              "5/A");
    auto r5 = parse_ownership_bytes(nullptr, form5);
    ASSERT_EQ(r5.kind, Kind::Form4);
    ASSERT_EQ(form4_of(r5).transactions.size(), 1u);
    EXPECT_EQ(form4_of(r5).transactions[0].transaction_code, "G");
    EXPECT_EQ(form4_of(r5).transactions[0].shares, 700);
}

// One row of the outcome table. An empty requested means no issuer filter (a null set is passed);
// a present but empty vector builds an empty set.
struct OutcomeCase {
    const char* label;
    std::string document;
    std::optional<std::vector<std::uint64_t>> requested;
    Kind expected;
};

TEST(Form4, OutcomeByTypeCiksAndIssuerFilter) {
    // Rules shown by the rows: the type is trimmed but compared case-sensitively. A missing owner
    // or issuer CIK gives NotWanted, not Unreadable. An issuer CIK that is no number matches 0
    // through cik_number. Malformed XML fails every reader.
    const std::vector<OutcomeCase> cases = {
        {"amendment", ownership("", "4/A"), std::nullopt, Kind::Form4},
        {"form 3", ownership("", "3"), std::nullopt, Kind::Form4},
        {"type 10 is no ownership form, nor 144, nor D", ownership("", "10"), std::nullopt, Kind::Unreadable},
        {"type with blanks around is trimmed", ownership("", " 4 "), std::nullopt, Kind::Form4},
        {"lower-case amendment", ownership("", "4/a"), std::nullopt, Kind::Unreadable},
        {"no type", ownership("", ""), std::nullopt, Kind::Unreadable},
        {"no owner CIK", ownership("", "4", "0000123456", ""), std::nullopt, Kind::NotWanted},
        {"no issuer CIK", ownership("", "4", "", "0001000001"), std::nullopt, Kind::NotWanted},
        {"requested issuer, written with zeros", ownership(""), std::vector<std::uint64_t>{123456}, Kind::Form4},
        {"issuer not requested", ownership(""), std::vector<std::uint64_t>{999}, Kind::NotWanted},
        {"empty requested set admits nothing", ownership(""), std::vector<std::uint64_t>{}, Kind::NotWanted},
        {"issuer CIK that is no number reads as 0", ownership("", "4", "12-34"), std::vector<std::uint64_t>{0},
         Kind::Form4},
        {"unknown entity fails every attempt", ownership("<remarks>a&nbsp;b</remarks>"), std::nullopt,
         Kind::Unreadable},
        {"mismatched end tag", ownership("<remarks>x</remark>"), std::nullopt, Kind::Unreadable},
        {"not XML at all", "Form 4 for Acme, see attached", std::nullopt, Kind::Unreadable},
        {"empty file", "", std::nullopt, Kind::Unreadable},
    };
    for (const auto& c : cases) {
        std::optional<CikSet> set;
        // A CikSet is built only when the row asks for a filter, so nullopt and an empty vector
        // stay distinct.
        if (c.requested) set = CikSet(c.requested->begin(), c.requested->end());
        // The address of the local set, or nullptr, is the filter argument; the set outlives the
        // call because it lives for the whole loop body.
        auto r = parse_ownership_bytes(set ? &*set : nullptr, c.document);
        EXPECT_EQ(r.kind, c.expected) << c.label;
        // The payload holds a Form4Document exactly when the kind is Form4, so form4_of is safe to
        // call only after that check.
        EXPECT_EQ(r.kind == Kind::Form4, std::holds_alternative<Form4Document>(r.payload)) << c.label;
    }
}

// Text collection: what reaches a field and what does not.
TEST(Form4, TextBufferTraps) {
    // Each row puts its text inside a second issuer element after the fixture's own, and the
    // issuer_name that results is compared.
    struct Case {
        const char* label;
        std::string name_xml;  // the content of issuerName
        std::string expected;
    };
    // CDATA adds no text, so the name stays "Acme" from earlier in the fixture. A child's start
    // and end tags clear the collected text, while a self-closing child does not. The five
    // predefined entities and numeric references are resolved, &#233; as two UTF-8 bytes, and a
    // leading no-break space and a trailing em space are trimmed.
    const std::vector<Case> cases = {
        {"comment does not clear the text", "Acme<!-- checked --> Widgets", "Acme Widgets"},
        {"CDATA never reaches a field", "<![CDATA[Widgets Inc]]>", "Acme"},
        {"only the text after the last child element counts", "Acme<b>x</b> Widgets", "Widgets"},
        {"an empty-element child does not clear it", "Acme<br/> Widgets", "Acme Widgets"},
        {"references resolved", "AT&amp;T &#x26; &lt;Co&gt; &quot;q&quot; &apos;a&apos; &#233;",
         "AT&T & <Co> \"q\" 'a' \xC3\xA9"},
        {"Unicode white space trimmed", "\xC2\xA0 Acme\xE2\x80\x83", "Acme"},
    };
    for (const auto& c : cases) {
        std::string doc = ownership("<issuer><issuerName>" + c.name_xml + "</issuerName></issuer>");
        auto r = parse_ownership_bytes(nullptr, doc);
        ASSERT_EQ(r.kind, Kind::Form4) << c.label;
        EXPECT_EQ(form4_of(r).issuer_name, c.expected) << c.label;
    }
}

// A self-closing derivativeTransaction adds no entry, while a start and end pair adds one with
// default figures.
TEST(Form4, EmptyElementTransactionIsNoTransaction) {
    auto empty = parse_ownership_bytes(nullptr, ownership("<derivativeTable><derivativeTransaction/></derivativeTable>"));
    ASSERT_EQ(empty.kind, Kind::Form4);
    EXPECT_TRUE(form4_of(empty).transactions.empty());

    auto pair = parse_ownership_bytes(
        nullptr, ownership("<derivativeTable><derivativeTransaction></derivativeTransaction></derivativeTable>"));
    ASSERT_EQ(pair.kind, Kind::Form4);
    ASSERT_EQ(form4_of(pair).transactions.size(), 1u);
    EXPECT_TRUE(form4_of(pair).transactions[0].is_derivative);
    // With no transactionShares element, shares stays at 0.
    EXPECT_EQ(form4_of(pair).transactions[0].shares, 0);
}

// Each row is wrapped in an element the reader does not know, and the flag is still set, so
// isDirector is read by its own name whatever its parent.
TEST(Form4, RoleFlags) {
    struct Case {
        std::string xml;
        bool expected;
    };
    // Only "1" or "true" in any case, after trimming, count as true; "yes", "Y" and "truee" read
    // as false.
    const std::vector<Case> cases = {
        {"<isDirector>1</isDirector>", true},       {"<isDirector>true</isDirector>", true},
        {"<isDirector>TRUE</isDirector>", true},    {"<isDirector>True</isDirector>", true},
        {"<isDirector> true </isDirector>", true},  {"<isDirector>0</isDirector>", false},
        {"<isDirector>false</isDirector>", false},  {"<isDirector>yes</isDirector>", false},
        {"<isDirector>Y</isDirector>", false},      {"<isDirector>truee</isDirector>", false},
        // An empty element leaves the flag as an earlier owner set it.
        {"<isDirector>1</isDirector><isDirector></isDirector>", true},
        {"<isDirector>1</isDirector><isDirector/>", true},
        // A later owner overwrites an earlier one.
        {"<isDirector>1</isDirector><isDirector>0</isDirector>", false},
    };
    for (const auto& c : cases) {
        // Each row builds a fresh document, so the flag starts from the fixture's value for each
        // row.
        auto r = parse_ownership_bytes(nullptr, ownership("<rel>" + c.xml + "</rel>"));
        ASSERT_EQ(r.kind, Kind::Form4) << c.xml;
        EXPECT_EQ(form4_of(r).is_director, c.expected) << c.xml;
    }
}

// Shares go through the same rules as decimal_field. Text the reader cannot read, such as a comma
// or dollar sign, gives 0 rather than failing the document.
TEST(Form4, TransactionNumbers) {
    struct Case {
        std::string shares_xml;
        double expected;
    };
    // A footnoteId after the value is a child element, but the value has already been stored under
    // value, so 12 is kept.
    const std::vector<Case> cases = {
        {"<value>1000.0</value>", 1000},
        {"<value>1,000</value>", 0},  // a comma makes the number unreadable
        {"<value>$5</value>", 0},
        {"<value>  250 </value>", 250},
        {"<value>1.5e3</value>", 1500},
        {"<value>abc</value>", 0},
        {"<value></value>", 0},
        {"77", 77},  // a direct text stores under its own element
        {"<value>12</value><footnoteId id=\"F9\"/>", 12},
    };
    for (const auto& c : cases) {
        // The transaction sits outside any table element and still counts, so transactions are
        // recognised by their own element name.
        std::string doc = ownership("<nonDerivativeTransaction><transactionAmounts><transactionShares>" + c.shares_xml +
                                    "</transactionShares></transactionAmounts></nonDerivativeTransaction>");
        auto r = parse_ownership_bytes(nullptr, doc);
        ASSERT_EQ(r.kind, Kind::Form4) << c.shares_xml;
        ASSERT_EQ(form4_of(r).transactions.size(), 1u) << c.shares_xml;
        EXPECT_EQ(form4_of(r).transactions[0].shares, c.expected) << c.shares_xml;
    }
}

// The footnote price check: a price far outside its footnote's range becomes the midpoint.
TEST(Form4, FootnotePriceCheck) {
    // A price is replaced by the midpoint of its footnote's range when it is below a tenth of the
    // low end or above ten times the high end. A zero price is never replaced.
    struct Case {
        const char* label;
        std::string price;         // the transactionPricePerShare content
        std::string footnote;      // the text of footnote F1
        double expected;
    };
    // The range is 12.10 to 12.50, so the midpoint is (12.10 + 12.50) / 2 = 12.30, the low bound
    // for replacing is 1.21 and the high bound is 125.
    const std::string range = "Sold at prices ranging from $12.10 to $12.50, inclusive.";
    const std::string ref = "<footnoteId id=\"F1\"/>";
    // Worked rows: 0.01 is under 1.21 and becomes 12.30; 130 is over 125 and becomes 12.30; 125
    // and 1.5 fall within the bounds and stay. The range is read only after lowercase "from $" and
    // then " to $", needs a low above zero and no higher than the high, and takes thousands
    // separators: 1210 and 1250 give 1230. Only a self-closing footnoteId is seen, and footnote
    // text is kept per id even when footnotes are nested.
    const std::vector<Case> cases = {
        {"cents become the midpoint", "<value>0.01</value>" + ref, range, 12.30},
        {"a price in range stays", "<value>12.25</value>" + ref, range, 12.25},
        {"more than ten times the high end", "<value>130</value>" + ref, range, 12.30},
        {"exactly ten times the high end stays", "<value>125</value>" + ref, range, 125},
        {"a tenth of the low end is not below it", "<value>1.5</value>" + ref, range, 1.5},
        {"a zero price stays zero", "<value>0</value>" + ref, range, 0},
        {"capital From is not read", "<value>0.01</value>" + ref, "From $12.10 to $12.50", 0.01},
        {"thousands separators in the range", "<value>0.5</value>" + ref, "from $1,210.00 to $1,250.00", 1230},
        {"low above high", "<value>0.01</value>" + ref, "from $12.50 to $12.10", 0.01},
        {"low of zero", "<value>0.01</value>" + ref, "from $0 to $12.50", 0.01},
        {"no ' to $'", "<value>0.01</value>" + ref, "from $12.10 - $12.50", 0.01},
        {"words between the figures are not read", "<value>0.01</value>" + ref,
         "from $12.10 (low) up to $12.50 (high)", 12.30},
        {"footnoteId as a start and end tag is not seen",
         "<value>0.01</value><footnoteId id=\"F1\"></footnoteId>", range, 0.01},
        {"footnote id that no footnote has", "<value>0.01</value><footnoteId id=\"F7\"/>", range, 0.01},
        // A footnote without an id, nested in F1 or after it, neither replaces nor cuts F1's text.
        {"a footnote without an id inside F1", "<value>0.01</value>" + ref,
         "Sold at prices ranging from $12.10<footnote>see the plan</footnote> to $12.50, inclusive.", 12.30},
        {"a footnote without an id after F1", "<value>0.01</value>" + ref,
         range + "</footnote><footnote>No price range here.", 12.30},
        {"a footnote with an id inside F1 keeps its own", "<value>0.01</value>" + ref,
         range + "<footnote id=\"F2\">from $1 to $2</footnote>", 12.30},
    };
    // The price table comes before the footnotes, so the check has to run once the footnote text
    // is known and not when the reference is met.
    for (const auto& c : cases) {
        std::string doc = ownership(
            "<nonDerivativeTable><nonDerivativeTransaction><transactionAmounts>"
            "<transactionPricePerShare>" + c.price + "</transactionPricePerShare>"
            "</transactionAmounts></nonDerivativeTransaction></nonDerivativeTable>"
            "<footnotes><footnote id=\"F1\">" + c.footnote + "</footnote></footnotes>");
        auto r = parse_ownership_bytes(nullptr, doc);
        ASSERT_EQ(r.kind, Kind::Form4) << c.label;
        ASSERT_EQ(form4_of(r).transactions.size(), 1u) << c.label;
        EXPECT_DOUBLE_EQ(form4_of(r).transactions[0].price_per_share, c.expected) << c.label;
    }
}

// Only a footnoteId inside transactionPricePerShare links a footnote to the price. A reference
// made where no transaction is open must not fail the document.
TEST(Form4, PriceFootnoteOnlyUnderThePrice) {
    // A footnoteId under transactionShares never triggers the check.
    std::string doc = ownership(
        "<nonDerivativeTransaction><transactionAmounts>"
        "<transactionShares><value>5</value><footnoteId id=\"F1\"/></transactionShares>"
        "<transactionPricePerShare><value>0.01</value></transactionPricePerShare>"
        "</transactionAmounts></nonDerivativeTransaction>"
        "<footnotes><footnote id=\"F1\">from $12.10 to $12.50</footnote></footnotes>");
    auto r = parse_ownership_bytes(nullptr, doc);
    ASSERT_EQ(r.kind, Kind::Form4);
    // The price 0.01 is under a tenth of 12.10, yet it stays, because the reference sits under the
    // shares.
    EXPECT_EQ(form4_of(r).transactions[0].price_per_share, 0.01);

    // A reference made while no transaction is open points past the list and is skipped.
    std::string stray = ownership(
        "<transactionPricePerShare><value>1</value><footnoteId id=\"F1\"/></transactionPricePerShare>"
        "<footnotes><footnote id=\"F1\">from $12.10 to $12.50</footnote></footnotes>");
    // Only the kind is checked here: the stray reference must neither crash nor turn the document
    // Unreadable.
    EXPECT_EQ(parse_ownership_bytes(nullptr, stray).kind, Kind::Form4);
}

// Every reporting owner of a joint filing is kept whole; the document-level
// owner fields keep the last value written.
TEST(Form4, SeveralReportingOwners) {
    // Two more reportingOwner blocks follow the fixture's own. Each owner keeps its own flags and
    // title, so a flag or title does not carry into the next owner's entry.
    std::string owners =
        "<reportingOwner><reportingOwnerId><rptOwnerCik>0001000002</rptOwnerCik>"
        "<rptOwnerName>Doe Family Trust</rptOwnerName></reportingOwnerId>"
        "<reportingOwnerRelationship><isTenPercentOwner>1</isTenPercentOwner></reportingOwnerRelationship>"
        "</reportingOwner>"
        "<reportingOwner><reportingOwnerId><rptOwnerCik>0001000003</rptOwnerCik>"
        "<rptOwnerName>Doe John</rptOwnerName></reportingOwnerId>"
        "<reportingOwnerRelationship><isDirector>true</isDirector><isOfficer>1</isOfficer>"
        "<officerTitle>Chief Executive Officer</officerTitle></reportingOwnerRelationship></reportingOwner>";
    auto r = parse_ownership_bytes(nullptr, ownership(owners));
    ASSERT_EQ(r.kind, Kind::Form4);
    const auto& d = form4_of(r);
    // owners follows document order, and the fixture's owner block comes before the appended ones.
    ASSERT_EQ(d.owners.size(), 3u);  // the fixture's own owner first
    EXPECT_EQ(d.owners[0].cik, "1000001");
    EXPECT_EQ(d.owners[0].name, "Doe Jane");
    EXPECT_FALSE(d.owners[0].is_director || d.owners[0].is_officer || d.owners[0].is_ten_percent_owner);
    EXPECT_EQ(d.owners[1].cik, "1000002");
    EXPECT_EQ(d.owners[1].name, "Doe Family Trust");
    EXPECT_TRUE(d.owners[1].is_ten_percent_owner);
    EXPECT_FALSE(d.owners[1].is_director);
    // The first appended owner has no officerTitle, and its entry must stay empty rather than take
    // the title from the owner that follows.
    EXPECT_EQ(d.owners[1].officer_title, "");  // not the next owner's title
    EXPECT_EQ(d.owners[2].cik, "1000003");
    EXPECT_EQ(d.owners[2].name, "Doe John");
    EXPECT_TRUE(d.owners[2].is_director && d.owners[2].is_officer);
    EXPECT_FALSE(d.owners[2].is_ten_percent_owner);
    EXPECT_EQ(d.owners[2].officer_title, "Chief Executive Officer");
    // The document-level owner fields end with the last owner's values, while each entry in owners
    // keeps its own.
    EXPECT_EQ(d.owner_cik, "1000003");
    EXPECT_EQ(d.owner_name, "Doe John");

    // The realistic fixture has one owner, with its role.
    auto one = form4_of(parse_ownership_bytes(nullptr, form4_fixtures::FORM4));
    ASSERT_EQ(one.owners.size(), 1u);
    EXPECT_EQ(one.owners[0].cik, "1000001");
    EXPECT_TRUE(one.owners[0].is_officer);
    EXPECT_EQ(one.owners[0].officer_title, "Chief Financial Officer");
}

// A holding without "shares owned following" (a Form 3 option) takes the
// shares of its underlying security; one that states both keeps its own.
TEST(Form4, HoldingSharesFromTheUnderlyingSecurity) {
    // Each row gives a derivative holding body and the expected shares and underlying_shares.
    struct Case {
        const char* label;
        std::string body;
        double shares;
        double underlying;
    };
    const std::string underlying =
        "<underlyingSecurity><underlyingSecurityTitle><value>Common</value></underlyingSecurityTitle>"
        "<underlyingSecurityShares><value>383594.0</value></underlyingSecurityShares></underlyingSecurity>";
    const std::string following =
        "<postTransactionAmounts><sharesOwnedFollowingTransaction><value>1000</value>"
        "</sharesOwnedFollowingTransaction></postTransactionAmounts>";
    // A stated sharesOwnedFollowingTransaction wins over the underlying shares in either order,
    // and a stated 0 still counts as stated. With neither, both stay 0.
    const std::vector<Case> cases = {
        {"underlying only", underlying, 383594, 383594},
        {"following after underlying", underlying + following, 1000, 383594},
        {"following before underlying", following + underlying, 1000, 383594},
        {"following of zero is stated", underlying +
             "<postTransactionAmounts><sharesOwnedFollowingTransaction><value>0</value>"
             "</sharesOwnedFollowingTransaction></postTransactionAmounts>", 0, 383594},
        {"neither", "<securityTitle><value>Option</value></securityTitle>", 0, 0},
    };
    // Type "3" makes these Form 3 documents, where options often state only their underlying
    // shares.
    for (const auto& c : cases) {
        auto r = parse_ownership_bytes(nullptr, ownership("<derivativeTable><derivativeHolding>" + c.body +
                                                          "</derivativeHolding></derivativeTable>", "3"));
        ASSERT_EQ(r.kind, Kind::Form4) << c.label;
        ASSERT_EQ(form4_of(r).holdings.size(), 1u) << c.label;
        EXPECT_EQ(form4_of(r).holdings[0].shares, c.shares) << c.label;
        EXPECT_EQ(form4_of(r).holdings[0].underlying_shares, c.underlying) << c.label;
    }
    // The underlying shares of one holding do not reach the next.
    auto r = parse_ownership_bytes(nullptr, ownership("<derivativeTable><derivativeHolding>" + underlying +
                                                      "</derivativeHolding><derivativeHolding>" + following +
                                                      "</derivativeHolding></derivativeTable>", "3"));
    // The second holding states only its following shares, so its underlying_shares of 0 shows the
    // first holding's value was reset.
    ASSERT_EQ(form4_of(r).holdings.size(), 2u);
    EXPECT_EQ(form4_of(r).holdings[1].shares, 1000);
    EXPECT_EQ(form4_of(r).holdings[1].underlying_shares, 0);
}

// The root element picks the one reader that runs.
TEST(OwnershipEntry, RootElementPicksTheReader) {
    // Each row is a whole document and the kind the single entry point must return for it.
    struct Case {
        const char* label;
        std::string document;
        Kind expected;
    };
    std::string body = std::string(form4_fixtures::FORM4);
    // Swaps the first ownershipDocument start and end tags for the given root, leaving the body
    // unchanged.
    auto renamed_root = [&](std::string_view root) {
        std::string doc = body;
        for (std::string_view tag : {"<ownershipDocument>", "</ownershipDocument>"}) {
            std::size_t at = doc.find(tag);
            // A slash after the opening bracket marks the end tag, which gets "</"; the start tag
            // gets "<".
            std::string replacement = tag[1] == '/' ? "</" + std::string(root) + ">" : "<" + std::string(root) + ">";
            doc.replace(at, tag.size(), replacement);
        }
        return doc;
    };
    const std::string form_d_fields =
        "<primaryIssuer><cik>0001958740</cik></primaryIssuer><offeringSalesAmounts>"
        "<totalOfferingAmount>100000</totalOfferingAmount></offeringSalesAmounts>";
    const std::string form144_fields =
        "<issuerInfo><issuerCik>1</issuerCik><filerCik>2</filerCik></issuerInfo>"
        "<securitiesToBeSoldInfo><noOfUnitsToBeSold>5</noOfUnitsToBeSold></securitiesToBeSoldInfo>";
    // A namespace prefix on ownershipDocument still picks the ownership reader. An edgarSubmission
    // root holds only Form D and Form 144. A stated submission type runs only its reader, so the
    // type-144 row fails on Form D fields. Without a type, Form 144 is tried first and Form D
    // after.
    const std::vector<Case> cases = {
        {"ownershipDocument", body, Kind::Form4},
        {"a Form 4 under a prefixed root", renamed_root("ns1:ownershipDocument"), Kind::Form4},
        {"a Form 4 under another root", renamed_root("document"), Kind::Unreadable},
        {"a Form 4 under a submission root", renamed_root("edgarSubmission"), Kind::Unreadable},
        {"submission type D reads only as Form D",
         "<edgarSubmission><submissionType>D</submissionType>" + form144_fields + form_d_fields + "</edgarSubmission>",
         Kind::FormD},
        {"submission type 144 reads only as Form 144",
         "<edgarSubmission><headerData><submissionType>144</submissionType></headerData>" + form_d_fields +
             "</edgarSubmission>",
         Kind::Unreadable},
        {"no submission type: Form 144 first",
         "<edgarSubmission>" + form144_fields + form_d_fields + "</edgarSubmission>", Kind::Form144},
        {"no submission type, no blocks: Form D", "<edgarSubmission>" + form_d_fields + "</edgarSubmission>",
         Kind::FormD},
        {"Form D fields under an ownership root",
         "<ownershipDocument>" + form_d_fields + "</ownershipDocument>", Kind::Unreadable},
    };
    // No issuer filter is passed here, so only the choice of reader and whether it succeeds decide
    // the kind.
    for (const auto& c : cases) EXPECT_EQ(parse_ownership_bytes(nullptr, c.document).kind, c.expected) << c.label;
}

// decimal_field trims spaces and takes one optional sign, digits with an optional dot and a
// complete exponent, and at least one digit. Anything else gives 0, but an overflowing exponent
// gives infinity.
TEST(Form4Numbers, ParseF64) {
    // Commas, a dollar sign, hex, inner spaces, doubled signs and the words inf and NaN all give
    // 0; ".5" and "5." read.
    const std::vector<std::pair<std::string, double>> cases = {
        {"12.5", 12.5}, {" 7 ", 7},   {"-3", -3},   {"+4", 4},     {"1e3", 1000}, {"2.5E-1", 0.25},
        {".5", 0.5},    {"5.", 5},    {"1,000", 0}, {"$5", 0},     {"inf", 0},    {"NaN", 0},
        {"", 0},        {"1e", 0},    {"--1", 0},   {"+-1", 0},    {"0x10", 0},   {"1 000", 0},
        {".", 0},       {"-", 0},     {"1e400", std::numeric_limits<double>::infinity()},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(xml::decimal_field(text), expected) << text;
}

TEST(Form4Numbers, AmountsDigitsAndCiks) {
    // amount_field drops the dollar sign and thousands commas and trims spaces; text with no
    // digits, or a dollar sign alone, gives 0.
    EXPECT_EQ(xml::amount_field("$25,000.50"), 25000.5);
    EXPECT_EQ(xml::amount_field(" 1,000 "), 1000);
    EXPECT_EQ(xml::amount_field("Indefinite"), 0);
    EXPECT_EQ(xml::amount_field("$"), 0);

    // count_field drops commas and takes the first run of digits even after words, so "about 12
    // investors" reads 12.
    EXPECT_EQ(xml::count_field("1,204"), 1204u);
    EXPECT_EQ(xml::count_field("about 12 investors"), 12u);
    EXPECT_EQ(xml::count_field("none"), 0u);
    // The largest uint64 value reads exactly, but one more overflows and gives 0 rather than
    // wrapping.
    EXPECT_EQ(xml::count_field("18446744073709551615"), UINT64_MAX);
    EXPECT_EQ(xml::count_field("18446744073709551616"), 0u);

    // trim_cik trims spaces and strips leading zeros but keeps one digit, so "000" becomes "0";
    // inner zeros stay.
    EXPECT_EQ(trim_cik("0000123456"), "123456");
    EXPECT_EQ(trim_cik(" 0000320193 "), "320193");
    EXPECT_EQ(trim_cik("000"), "0");
    EXPECT_EQ(trim_cik("1020"), "1020");

    // cik_number allows one leading plus and then only digits. A minus sign, a second sign,
    // letters, empty text and values past uint64 all give 0.
    EXPECT_EQ(cik_number("+123"), 123u);
    EXPECT_EQ(cik_number("0000320193"), 320193u);
    EXPECT_EQ(cik_number("12a"), 0u);
    EXPECT_EQ(cik_number(""), 0u);
    EXPECT_EQ(cik_number("-1"), 0u);
    EXPECT_EQ(cik_number("++1"), 0u);
    EXPECT_EQ(cik_number("99999999999999999999"), 0u);
}

TEST(Form4Numbers, FootnoteRangeAndNumericPrefix) {
    // numeric_prefix takes digits, comma groups and one dot. A second dot stops it, and a comma is
    // kept only when at least three digits follow: "12,34" stops at "12" while "1,2345" is taken
    // whole.
    const std::vector<std::pair<std::string, std::string>> prefixes = {
        {"12.10, inclusive", "12.10"}, {"1,234.50 each", "1,234.50"}, {"1.2.3", "1.2"},
        {"12,34", "12"},               {"abc", ""},                   {"1,2345", "1,2345"},
        {"7", "7"},                    {"", ""},
    };
    // The leading :: reaches the top-level text namespace, since the bare name could collide with
    // something else in scope here.
    for (const auto& [text, expected] : prefixes) EXPECT_EQ(::text::numeric_prefix(text), expected) << text;

    // Three decimals on both ends show the range is not rounded to cents.
    auto r = parse_footnote_price_range("ranging from $150.300 to $151.295, inclusive");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->first, 150.3);
    EXPECT_EQ(r->second, 151.295);
    // Each side needs a real number after its dollar sign, and "from $" must come before " to $".
    EXPECT_FALSE(parse_footnote_price_range("from $ to $5"));
    EXPECT_FALSE(parse_footnote_price_range("from $5 to $"));
    EXPECT_FALSE(parse_footnote_price_range("from $.  to $5"));  // "." alone is no number
    EXPECT_FALSE(parse_footnote_price_range("to $5 from $4"));
}

TEST(Form4, IdAttribute) {
    EXPECT_EQ(id_attribute("<footnote id=\"F1\">"), "F1");
    // The attribute value is returned raw, without resolving entity references.
    EXPECT_EQ(id_attribute("<footnote id=\"F&amp;1\">"), "F&amp;1");  // taken raw
    EXPECT_FALSE(id_attribute("<footnote ID=\"F1\">"));
    // The id name is matched case-sensitively, and a value that is not valid UTF-8 yields no id.
    EXPECT_FALSE(id_attribute("<footnote id=\"\xFF\">"));
}

// The real Form 3/4/5 documents, read as their readers would: every
// transaction and holding with its own figures.
TEST(Form4RealData, ExactValues) {
    // VORMEL_SOURCE_DIR comes from the build; the real-data folder sits beside the source tree and
    // may be absent.
    std::filesystem::path dir = std::filesystem::path(VORMEL_SOURCE_DIR) / "../shared/realdata/sec/ownership";
    if (!std::filesystem::is_directory(dir)) GTEST_SKIP() << test_support::REALDATA_ABSENT;
    // Returns a copy, or an empty document when the kind is wrong, so a failed read turns into
    // failed checks instead of a bad_variant_access throw.
    auto read = [&](const char* name) {
        auto r = parse_ownership_file(nullptr, dir / name);
        EXPECT_EQ(r.kind, Kind::Form4) << name;
        return r.kind == Kind::Form4 ? form4_of(r) : Form4Document{};
    };

    auto water = read("form4-374water.xml");
    EXPECT_EQ(water.period_of_report, "2025-04-30");
    EXPECT_EQ(water.issuer_name, "374Water Inc.");
    EXPECT_EQ(water.issuer_trading_symbol, "SCWO");
    ASSERT_EQ(water.owners.size(), 1u);
    EXPECT_EQ(water.owners[0].cik, "2064133");
    EXPECT_EQ(water.owners[0].name, "Melkote Rajesh Ramaswamy");
    EXPECT_TRUE(water.owners[0].is_officer);
    EXPECT_EQ(water.owners[0].officer_title, "Chief Technology Officer");
    ASSERT_EQ(water.transactions.size(), 2u);
    EXPECT_EQ(water.transactions[0].security_title, "Common Stock (restricted stock units)");
    EXPECT_EQ(water.transactions[0].transaction_code, "A");
    EXPECT_EQ(water.transactions[0].shares_owned_following, 757756);
    EXPECT_EQ(water.transactions[1].security_title, "Stock options (right to buy)");
    EXPECT_EQ(water.transactions[1].shares, 757576);
    EXPECT_EQ(water.transactions[1].shares_owned_following, 757756);

    auto snow4 = read("form4-snow.xml");
    EXPECT_EQ(snow4.owner_name, "Scarpelli Michael");
    ASSERT_EQ(snow4.owners.size(), 1u);
    EXPECT_EQ(snow4.owners[0].officer_title, "Chief Financial Officer");
    struct Sale {
        const char* code;
        double shares;
        double price;
        double following;
    };
    const std::vector<Sale> sales = {
        {"M", 200000, 8.88, 301097},    {"S", 73170, 150.841, 227927}, {"S", 74907, 151.814, 153020},
        {"S", 41986, 152.655, 111034},  {"S", 5496, 153.872, 105538},  {"S", 4441, 154.76, 101097},
    };
    // Six non-derivative rows come first, in the order of the list above, and one derivative
    // transaction follows them; the derivative's 200000 shares match the exercise in the first
    // row.
    ASSERT_EQ(snow4.transactions.size(), sales.size() + 1);
    for (std::size_t i = 0; i < sales.size(); ++i) {
        const auto& t = snow4.transactions[i];
        EXPECT_EQ(t.transaction_date, "2022-12-13") << i;
        EXPECT_EQ(t.transaction_code, sales[i].code) << i;
        EXPECT_EQ(t.shares, sales[i].shares) << i;
        // These prices have three decimals and sit inside their footnotes' ranges, so the footnote
        // check must leave them as written.
        EXPECT_DOUBLE_EQ(t.price_per_share, sales[i].price) << i;
        EXPECT_EQ(t.shares_owned_following, sales[i].following) << i;
        EXPECT_FALSE(t.is_derivative) << i;
    }
    EXPECT_TRUE(snow4.transactions.back().is_derivative);
    EXPECT_EQ(snow4.transactions.back().shares, 200000);
    // Only the first two of the eight holdings are checked by value.
    ASSERT_EQ(snow4.holdings.size(), 8u);
    EXPECT_EQ(snow4.holdings[0].shares, 577218);
    EXPECT_EQ(snow4.holdings[0].direct_indirect, "I");
    EXPECT_EQ(snow4.holdings[1].shares, 178947);

    // The Form 3's options state only the shares of their underlying stock.
    auto snow3 = read("form3-snow.xml");
    EXPECT_EQ(snow3.period_of_report, "2020-09-15");
    EXPECT_EQ(snow3.owner_name, "GARRETT MARK");
    // The holdings after the first state only underlying shares; 383594 is the figure the
    // synthetic underlying-shares test also uses.
    const std::vector<double> holding_shares = {134018, 383594, 95898, 95898, 95898, 95898};
    ASSERT_EQ(snow3.holdings.size(), holding_shares.size());
    for (std::size_t i = 0; i < holding_shares.size(); ++i) {
        EXPECT_EQ(snow3.holdings[i].shares, holding_shares[i]) << i;
        EXPECT_TRUE(snow3.holdings[i].is_derivative) << i;
    }
    EXPECT_EQ(snow3.holdings[0].security_title, "Series E Preferred Stock");
    EXPECT_EQ(snow3.holdings[1].security_title, "Stock Option (Right to Buy)");
    EXPECT_EQ(snow3.holdings[1].direct_indirect, "D");

    // A Form 3 with no securities still reads, carrying just the issuer and a director owner.
    auto bare3 = read("form3-nosecurities.xml");
    EXPECT_EQ(bare3.issuer_name, "SUNPOWER CORP");
    ASSERT_EQ(bare3.owners.size(), 1u);
    EXPECT_EQ(bare3.owners[0].name, "Hegde Vinayak");
    EXPECT_TRUE(bare3.owners[0].is_director);

    auto snow5 = read("form5-snow.xml");
    EXPECT_EQ(snow5.period_of_report, "2022-01-31");
    EXPECT_EQ(snow5.owner_name, "McMahon John Dennis");
    ASSERT_EQ(snow5.transactions.size(), 1u);
    EXPECT_EQ(snow5.transactions[0].transaction_code, "G");
    EXPECT_EQ(snow5.transactions[0].shares, 61386);
    EXPECT_EQ(snow5.transactions[0].shares_owned_following, 54666);
    ASSERT_EQ(snow5.holdings.size(), 2u);
    EXPECT_EQ(snow5.holdings[0].shares, 151188);
    EXPECT_EQ(snow5.holdings[1].shares, 125737);
}

// Every ownership document of the real-data folder gives a plausible result.
TEST(Form4RealData, OwnershipDocuments) {
    // Checks broad plausibility for each file in the same folder, including the Form D and Form
    // 144 files that go through the same entry point.
    std::filesystem::path dir = std::filesystem::path(VORMEL_SOURCE_DIR) / "../shared/realdata/sec/ownership";
    if (!std::filesystem::is_directory(dir)) GTEST_SKIP() << test_support::REALDATA_ABSENT;

    auto form4 = [&](const char* name) {
        auto r = parse_ownership_file(nullptr, dir / name);
        EXPECT_EQ(r.kind, Kind::Form4) << name;
        return r.kind == Kind::Form4 ? form4_of(r) : Form4Document{};
    };
    auto water = form4("form4-374water.xml");
    EXPECT_EQ(water.issuer_cik, "933972");
    EXPECT_EQ(water.owner_cik, "2064133");
    EXPECT_TRUE(water.is_officer);
    EXPECT_EQ(water.officer_title, "Chief Technology Officer");
    ASSERT_EQ(water.transactions.size(), 2u);
    EXPECT_EQ(water.transactions[0].shares, 757756);
    EXPECT_FALSE(water.transactions[0].is_derivative);
    EXPECT_TRUE(water.transactions[1].is_derivative);

    auto snow4 = form4("form4-snow.xml");
    EXPECT_EQ(snow4.issuer_cik, "1640147");
    // A lower bound rather than an exact count, since this test checks plausibility only.
    EXPECT_GE(snow4.transactions.size(), 5u);
    for (const auto& t : snow4.transactions) {
        EXPECT_FALSE(t.transaction_date.empty());
        EXPECT_GT(t.shares, 0);
        // Weighted-average sale prices sit inside the ranges their footnotes give.
        if (t.transaction_code == "S") {
            // A band of 100 to 200 would catch a price left in cents or inflated tenfold, and so
            // checks the footnote check on real footnotes.
            EXPECT_TRUE(t.price_per_share > 100 && t.price_per_share < 200) << t.price_per_share;
        }
    }

    auto snow3 = form4("form3-snow.xml");
    EXPECT_EQ(snow3.document_type, "3");
    EXPECT_FALSE(snow3.holdings.empty());
    auto bare3 = form4("form3-nosecurities.xml");
    EXPECT_TRUE(bare3.holdings.empty() && bare3.transactions.empty());
    auto snow5 = form4("form5-snow.xml");
    EXPECT_EQ(snow5.document_type, "5");
    EXPECT_FALSE(snow5.transactions.empty() && snow5.holdings.empty());

    // Form D files read through the ownership entry and come back with a FormDNotice payload
    // holding a name and a positive offering amount.
    for (const char* name : {"formd-1685reit.xml", "formd-apfund.xml"}) {
        auto r = parse_ownership_file(nullptr, dir / name);
        ASSERT_EQ(r.kind, Kind::FormD) << name;
        const auto& d = std::get<FormDNotice>(r.payload);
        EXPECT_FALSE(d.entity_name.empty()) << name;
        EXPECT_GT(d.total_offering_amount, 0) << name;
    }
    auto apfund = std::get<FormDNotice>(parse_ownership_file(nullptr, dir / "formd-apfund.xml").payload);
    // The stated CIK keeps its leading zeros, unlike the ownership CIKs, which are trimmed.
    EXPECT_EQ(apfund.issuer_cik, "0001958740");  // the primary issuer, not the later series
    EXPECT_EQ(apfund.total_already_invested, 27u);

    // The Form 144 notices (one with ns2: prefixes) are read in EDGAR's names;
    // their fields are checked in the Form 144 tests.
    for (const char* name : {"form144-sample.xml", "form144-apple.xml"})
        EXPECT_EQ(parse_ownership_file(nullptr, dir / name).kind, Kind::Form144) << name;
}

}  // namespace
