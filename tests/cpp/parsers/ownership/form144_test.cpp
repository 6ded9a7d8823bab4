// The Form 144 and Form D attempts of the ownership XML reader: which element
// fills which field, the blocks, EDGAR's own names and namespace prefixes, and
// the tests that decide the result.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "sec/parsers/ownership/form144.hpp"
#include "tests/cpp/support/files.hpp"
#include "sec/parsers/ownership/ownership.hpp"

namespace {

using namespace sec::parsers;
using ownership::XmlFormDocument;
using Kind = XmlFormDocument::Kind;

// A notice in the reader's own names only: EDGAR's wrappers (`filerCredentials`,
// `securitiesInformation`) carry meaning of their own and are tested on EDGAR_144.
constexpr std::string_view FORM144 = R"(<?xml version="1.0" encoding="UTF-8"?>
<edgarSubmission>
  <headerData>
    <submissionType>144</submissionType>
    <filerInfo><liveTestFlag>LIVE</liveTestFlag></filerInfo>
  </headerData>
  <formData>
    <issuerInfo>
      <issuerCik>0000320193</issuerCik>
      <issuerName>Example Devices Inc.</issuerName>
      <filerName>Roe Richard</filerName>
      <filerCik>0001000002</filerCik>
    </issuerInfo>
    <saleSummary>
      <securitiesClassTitle>Common</securitiesClassTitle>
      <brokerOrDealerName>Broker &amp; Sons LLC</brokerOrDealerName>
      <brokerOrDealerAddress>200 West Street, New York</brokerOrDealerAddress>
      <aggregateMarketValue>$25,000.50</aggregateMarketValue>
      <approxSaleDate>04/13/2023</approxSaleDate>
      <noOfUnitsToBeSold>150</noOfUnitsToBeSold>
    </saleSummary>
    <securitiesToBeSoldInfo>
      <securitiesClassTitle>Common Stock</securitiesClassTitle>
      <securitiesAcquiredDate>03/31/2023</securitiesAcquiredDate>
      <natureOfAcquisitionTransaction>Restricted stock units vesting</natureOfAcquisitionTransaction>
      <natureOfPayment>Compensation</natureOfPayment>
      <approxSaleDate>04/14/2023</approxSaleDate>
      <noOfUnitsToBeSold>1,000</noOfUnitsToBeSold>
    </securitiesToBeSoldInfo>
    <securitiesToBeSoldInfo>
      <securitiesClassTitle>Preferred</securitiesClassTitle>
      <amountOfSecuritiesToBeSold>20</amountOfSecuritiesToBeSold>
    </securitiesToBeSoldInfo>
    <sellerDetails>
      <personName>Roe Trust</personName>
      <securitiesClassTitle>Common</securitiesClassTitle>
      <saleDate>04/06/2023</saleDate>
      <amountSold>200</amountSold>
      <grossProceeds>$32,932.00</grossProceeds>
    </sellerDetails>
    <sellerDetails>
      <sellerName>Roe Richard</sellerName>
      <saleDate>03/01/2023</saleDate>
      <noOfUnitsSold>50</noOfUnitsSold>
    </sellerDetails>
  </formData>
</edgarSubmission>
)";

// A Form D with one primary issuer and a related issuer in issuerList. Its amounts use "$" and
// commas, its type flags come in three spellings ("true", "TRUE", "1"), and both yearOfInc and
// dateOfFirstSale hold their value in a value child. The FormD tests say which of these the reader
// takes.
constexpr std::string_view FORM_D = R"(<?xml version="1.0"?>
<edgarSubmission>
  <schemaVersion>X0708</schemaVersion>
  <submissionType>D</submissionType>
  <primaryIssuer>
    <cik>0001958740</cik>
    <entityName>Example Fund IV, LP</entityName>
    <jurisdictionOfInc>DELAWARE</jurisdictionOfInc>
    <entityType>Limited Partnership</entityType>
    <yearOfInc><withinFiveYears>true</withinFiveYears><value>2022</value></yearOfInc>
  </primaryIssuer>
  <issuerList><issuer><cik>0001963203</cik><entityName>Example Fund IV AL Vehicle</entityName></issuer></issuerList>
  <offeringData>
    <industryGroup><industryGroupType>Pooled Investment Fund</industryGroupType></industryGroup>
    <typesOfSecuritiesOffered>
      <isEquityType>true</isEquityType>
      <isDebtType>TRUE</isDebtType>
      <isPooledInvestmentFundType>true</isPooledInvestmentFundType>
      <isOtherType>1</isOtherType>
    </typesOfSecuritiesOffered>
    <typeOfFiling><dateOfFirstSale><value>2023-02-01</value></dateOfFirstSale></typeOfFiling>
    <offeringSalesAmounts>
      <totalOfferingAmount>$1,500,000</totalOfferingAmount>
      <totalAmountSold>659752</totalAmountSold>
      <totalRemaining>840248</totalRemaining>
      <isIndefiniteAmount>false</isIndefiniteAmount>
    </offeringSalesAmounts>
    <investors>
      <hasNonAccreditedInvestors>false</hasNonAccreditedInvestors>
      <nonAccreditedInvestorsCount>1,204</nonAccreditedInvestorsCount>
      <totalNumberAlreadyInvested>27</totalNumberAlreadyInvested>
    </investors>
    <salesCommissionsFindersFees>
      <salesCommissions><dollarAmount>0</dollarAmount></salesCommissions>
      <totalSalesCommission>12500</totalSalesCommission>
      <totalFindersFees>0</totalFindersFees>
    </salesCommissionsFindersFees>
    <useOfProceeds><useOfProceedsSummary>Working capital &amp; investments</useOfProceedsSummary></useOfProceeds>
  </offeringData>
</edgarSubmission>
)";

// A notice in EDGAR's own names: the filer in the header's credentials, the
// securities to be sold in `securitiesInformation`, the past sales in
// `securitiesSoldInPast3Months` with the seller's `name` one level down, and
// `name` elements that belong to nobody of interest.
constexpr std::string_view EDGAR_144 = R"(<?xml version="1.0" encoding="UTF-8"?>
<edgarSubmission xmlns="http://www.sec.gov/edgar/ownership" xmlns:com="http://www.sec.gov/edgar/common">
  <headerData>
    <submissionType>144</submissionType>
    <filerInfo>
      <filer><filerCredentials><cik>0001000003</cik><ccc>XXXXXXXX</ccc></filerCredentials></filer>
      <contact><name>Filing Agent</name><cik>0009999999</cik></contact>
    </filerInfo>
  </headerData>
  <formData>
    <issuerInfo>
      <issuerCik>0000320193</issuerCik>
      <issuerName>Example Devices Inc.</issuerName>
      <issuerAddress><com:street1>1 Example Way</com:street1><com:city>Cupertino</com:city></issuerAddress>
      <nameOfPersonForWhoseAccountTheSecuritiesAreToBeSold>Roe Richard</nameOfPersonForWhoseAccountTheSecuritiesAreToBeSold>
      <relationshipsToIssuer><relationshipToIssuer>Officer</relationshipToIssuer></relationshipsToIssuer>
    </issuerInfo>
    <securitiesInformation>
      <securitiesClassTitle>Common</securitiesClassTitle>
      <brokerOrMarketmakerDetails>
        <name>First Broker &amp; Co.</name>
        <address><com:street1>1 Wall St</com:street1><com:city>New York</com:city></address>
      </brokerOrMarketmakerDetails>
      <noOfUnitsSold>69,996</noOfUnitsSold>
      <aggregateMarketValue>11588537.76</aggregateMarketValue>
      <noOfUnitsOutstanding>15821946000</noOfUnitsOutstanding>
      <approxSaleDate>04/13/2023</approxSaleDate>
    </securitiesInformation>
    <securitiesInformation>
      <securitiesClassTitle>Preferred</securitiesClassTitle>
      <brokerOrMarketmakerDetails>
        <name>Second Broker</name>
        <address>
          <com:street1>200 West Street</com:street1>
          <com:street2> </com:street2>
          <com:city>New York</com:city>
          <com:stateOrCountry>NY</com:stateOrCountry>
          <com:zipCode>10282</com:zipCode>
        </address>
      </brokerOrMarketmakerDetails>
      <noOfUnitsSold>10</noOfUnitsSold>
      <aggregateMarketValue>$1,500.00</aggregateMarketValue>
      <approxSaleDate>04/14/2023</approxSaleDate>
    </securitiesInformation>
    <securitiesToBeSold>
      <securitiesClassTitle>Common Stock</securitiesClassTitle>
      <acquiredDate>03/31/2023</acquiredDate>
      <natureOfAcquisitionTransaction>Restricted stock units</natureOfAcquisitionTransaction>
      <nameOfPersonfromWhomAcquired>The Issuer</nameOfPersonfromWhomAcquired>
      <amountOfSecuritiesAcquired>69996</amountOfSecuritiesAcquired>
      <natureOfPayment>Compensation</natureOfPayment>
    </securitiesToBeSold>
    <securitiesSoldInPast3Months>
      <sellerDetails>
        <name>Roe Trust</name>
        <address><com:street1>1 Example Way</com:street1></address>
      </sellerDetails>
      <securitiesClassTitle>Common</securitiesClassTitle>
      <saleDate>04/06/2023</saleDate>
      <amountOfSecuritiesSold>200</amountOfSecuritiesSold>
      <grossProceeds>32932</grossProceeds>
    </securitiesSoldInPast3Months>
    <securitiesSoldInPast3Months>
      <sellerDetails><name>Roe Richard</name></sellerDetails>
      <saleDate>03/01/2023</saleDate>
      <amountOfSecuritiesSold>50</amountOfSecuritiesSold>
    </securitiesSoldInPast3Months>
    <noticeSignature><name>Signing Agent</name><signature>/s/ Richard Roe</signature></noticeSignature>
  </formData>
</edgarSubmission>
)";

// Every element name that has no prefix yet gets `prefix`, as EDGAR writes
// notices with an `ns2:` prefix instead of a default namespace.
std::string prefixed(std::string_view doc, std::string_view prefix) {
    // Copies the document byte by byte and inserts the prefix after each '<' or '</' whose name
    // starts with a letter and has no colon. "<cusip>" becomes "<ns2:cusip>" and "</cusip>"
    // becomes "</ns2:cusip>", while "<?xml" and "<com:street1>" stay as written. No xmlns
    // declaration is added for the new prefix.
    std::string out;
    for (std::size_t i = 0; i < doc.size(); ++i) {
        out.push_back(doc[i]);
        if (doc[i] != '<') continue;
        // Copies an end tag's slash and steps past it, so the name is read after it.
        if (i + 1 < doc.size() && doc[i + 1] == '/') out.push_back(doc[++i]);
        // The name ends at the first space, slash or '>', which covers tags with attributes,
        // self-closing tags and plain tags.
        std::size_t end = doc.find_first_of(" />", i + 1);
        std::string_view name = doc.substr(i + 1, end - i - 1);
        // isalpha is given an unsigned char because passing it a negative char value is undefined
        // behavior.
        bool is_name = !name.empty() && std::isalpha(static_cast<unsigned char>(name.front()));
        if (is_name && name.find(':') == std::string_view::npos) out += prefix;
    }
    return out;
}

// std::get throws std::bad_variant_access unless the payload holds a Form144Notice, so call this
// only on results whose kind is Form144.
const form144::Form144Notice& notice_of(const XmlFormDocument& r) { return std::get<form144::Form144Notice>(r.payload); }

TEST(Form144, ReadsEdgarNames) {
    // Every check runs on the document as written and again with "ns2:" before each unprefixed
    // element name; SCOPED_TRACE names the prefix in any failure.
    for (std::string_view prefix : {"", "ns2:"}) {
        SCOPED_TRACE(prefix);
        // A null requested set applies no issuer filter, as the Outcomes cases with nullptr show.
        auto r = ownership::parse_ownership_bytes(nullptr, prefixed(EDGAR_144, prefix));
        ASSERT_EQ(r.kind, Kind::Form144);
        const auto& n = notice_of(r);
        EXPECT_EQ(n.filer_cik, "0001000003");  // the header's credentials, not the contact's cik
        // The filer's name comes from the long EDGAR person element under issuerInfo.
        EXPECT_EQ(n.filer_name, "Roe Richard");
        EXPECT_EQ(n.issuer_cik, "0000320193");
        EXPECT_EQ(n.issuer_name, "Example Devices Inc.");
        EXPECT_EQ(n.securities_class_title, "Common Stock");  // securitiesToBeSold is no block
        EXPECT_EQ(n.securities_acquired_date, "03/31/2023");
        EXPECT_EQ(n.nature_of_acquisition, "Restricted stock units");
        EXPECT_EQ(n.nature_of_payment, "Compensation");
        // The later block's broker and value win; the address lines of that broker only.
        EXPECT_EQ(n.broker_name, "Second Broker");
        // The broker's address lines are joined with ", ", and the street2 line holding only a
        // space is left out.
        EXPECT_EQ(n.broker_address, "200 West Street, New York, NY, 10282");
        // "$1,500.00" reads 1500, with the dollar sign and commas dropped.
        EXPECT_EQ(n.aggregate_market_value, 1500);
        EXPECT_EQ(n.approx_sale_date, "");  // inside the blocks only
        // noOfUnitsSold inside securitiesInformation counts for the block, so the notice's own
        // units stay 0.
        EXPECT_EQ(n.units_to_be_sold, 0);

        ASSERT_EQ(n.securities_to_be_sold.size(), 2u);
        EXPECT_EQ(n.securities_to_be_sold[0].securities_class_title, "Common");
        EXPECT_EQ(n.securities_to_be_sold[0].approx_sale_date, "04/13/2023");
        // "69,996" reads 69996.
        EXPECT_EQ(n.securities_to_be_sold[0].units_to_be_sold, 69996);
        EXPECT_EQ(n.securities_to_be_sold[1].securities_class_title, "Preferred");
        EXPECT_EQ(n.securities_to_be_sold[1].units_to_be_sold, 10);
        EXPECT_EQ(n.securities_to_be_sold[0].aggregate_market_value, 11588537.76);
        EXPECT_EQ(n.securities_to_be_sold[1].aggregate_market_value, 1500);
        // Each block names its own broker; one acquisition record for two
        // blocks belongs to neither, so both keep the notice's.
        EXPECT_EQ(n.securities_to_be_sold[0].broker_name, "First Broker & Co.");
        EXPECT_EQ(n.securities_to_be_sold[1].broker_name, "Second Broker");
        for (const auto& block : n.securities_to_be_sold) {
            EXPECT_EQ(block.securities_acquired_date, "");
            EXPECT_EQ(block.nature_of_acquisition, "");
        }

        // The sellerDetails inside each past sale names that sale's seller and
        // does not split it: the amounts after it land on the same record.
        ASSERT_EQ(n.sellers.size(), 2u);
        // Past sales become sellers in document order. The name nested in sellerDetails lands on
        // the same record as the date and amounts that follow it.
        EXPECT_EQ(n.sellers[0].seller_name, "Roe Trust");
        EXPECT_EQ(n.sellers[0].securities_class_title, "Common");
        EXPECT_EQ(n.sellers[0].sale_date, "04/06/2023");
        EXPECT_EQ(n.sellers[0].amount_sold, 200);
        EXPECT_EQ(n.sellers[0].gross_proceeds, 32932);
        EXPECT_EQ(n.sellers[1].seller_name, "Roe Richard");
        EXPECT_EQ(n.sellers[1].sale_date, "03/01/2023");
        EXPECT_EQ(n.sellers[1].amount_sold, 50);
    }
}

// The reader's own names with ns2: prefixes must give the same fields as the plain document, so a
// prefix does not change routing.
TEST(Form144, ReadsItsOwnNamesWithAPrefix) {
    auto plain = ownership::parse_ownership_bytes(nullptr, FORM144);
    auto with_prefix = ownership::parse_ownership_bytes(nullptr, prefixed(FORM144, "ns2:"));
    ASSERT_EQ(with_prefix.kind, Kind::Form144);
    const auto& a = notice_of(plain);
    const auto& b = notice_of(with_prefix);
    EXPECT_EQ(b.filer_cik, a.filer_cik);
    EXPECT_EQ(b.filer_name, a.filer_name);
    EXPECT_EQ(b.issuer_cik, a.issuer_cik);
    EXPECT_EQ(b.broker_name, a.broker_name);
    EXPECT_EQ(b.units_to_be_sold, a.units_to_be_sold);
    ASSERT_EQ(b.securities_to_be_sold.size(), a.securities_to_be_sold.size());
    EXPECT_EQ(b.securities_to_be_sold[0].units_to_be_sold, a.securities_to_be_sold[0].units_to_be_sold);
    ASSERT_EQ(b.sellers.size(), a.sellers.size());
    EXPECT_EQ(b.sellers[1].seller_name, a.sellers[1].seller_name);
}

// With the reader's own names, top-level fields fill the notice, securitiesToBeSoldInfo opens a
// securities block and sellerDetails opens a seller.
TEST(Form144, ReadsANotice) {
    auto r = ownership::parse_ownership_bytes(nullptr, FORM144);
    ASSERT_EQ(r.kind, Kind::Form144);
    const auto& n = std::get<form144::Form144Notice>(r.payload);
    EXPECT_EQ(n.filer_cik, "0001000002");  // as written
    EXPECT_EQ(n.issuer_cik, "0000320193");
    EXPECT_EQ(n.issuer_name, "Example Devices Inc.");
    EXPECT_EQ(n.filer_name, "Roe Trust");  // a seller's personName overwrites the filer's name
    EXPECT_EQ(n.securities_class_title, "Common");  // only the one outside every block
    // The &amp; reference in the broker's name resolves to '&'.
    EXPECT_EQ(n.broker_name, "Broker & Sons LLC");
    // An address written as a single element is kept whole.
    EXPECT_EQ(n.broker_address, "200 West Street, New York");
    // "$25,000.50" reads 25000.5.
    EXPECT_EQ(n.aggregate_market_value, 25000.5);
    // The date and units in saleSummary, outside every block, are the notice's own.
    EXPECT_EQ(n.approx_sale_date, "04/13/2023");
    EXPECT_EQ(n.units_to_be_sold, 150);
    // The acquisition fields written inside the first block also fill the notice's fields.
    EXPECT_EQ(n.securities_acquired_date, "03/31/2023");
    EXPECT_EQ(n.nature_of_acquisition, "Restricted stock units vesting");
    EXPECT_EQ(n.nature_of_payment, "Compensation");

    ASSERT_EQ(n.securities_to_be_sold.size(), 2u);
    EXPECT_EQ(n.securities_to_be_sold[0].securities_class_title, "Common Stock");
    EXPECT_EQ(n.securities_to_be_sold[0].approx_sale_date, "04/14/2023");
    // "1,000" reads 1000; in the second block, amountOfSecuritiesToBeSold fills the same units
    // field.
    EXPECT_EQ(n.securities_to_be_sold[0].units_to_be_sold, 1000);
    EXPECT_EQ(n.securities_to_be_sold[1].units_to_be_sold, 20);
    // The acquisition written inside the first block is that block's; the
    // broker named outside every block is no block's own.
    EXPECT_EQ(n.securities_to_be_sold[0].securities_acquired_date, "03/31/2023");
    EXPECT_EQ(n.securities_to_be_sold[0].nature_of_acquisition, "Restricted stock units vesting");
    EXPECT_EQ(n.securities_to_be_sold[1].securities_acquired_date, "");
    EXPECT_EQ(n.securities_to_be_sold[1].nature_of_acquisition, "");
    EXPECT_EQ(n.securities_to_be_sold[0].broker_name, "");

    ASSERT_EQ(n.sellers.size(), 2u);
    EXPECT_EQ(n.sellers[0].seller_name, "Roe Trust");
    EXPECT_EQ(n.sellers[0].securities_class_title, "Common");
    EXPECT_EQ(n.sellers[0].sale_date, "04/06/2023");
    EXPECT_EQ(n.sellers[0].amount_sold, 200);
    EXPECT_EQ(n.sellers[0].gross_proceeds, 32932);
    EXPECT_EQ(n.sellers[1].seller_name, "Roe Richard");
    EXPECT_EQ(n.sellers[1].amount_sold, 50);
}

// Replaces every occurrence of from, resuming the search after the inserted text. A replacement
// that contains from, such as "<sellerDetails/><securitiesInfo>" for "<securitiesInfo>", is
// therefore not matched again, and the loop ends.
std::string replaced(std::string_view doc, std::string_view from, std::string_view to) {
    std::string out(doc);
    for (std::size_t at = out.find(from); at != std::string::npos; at = out.find(from, at + to.size()))
        out.replace(at, from.size(), to);
    return out;
}

// Each case pairs a document with a requested issuer set; a null set means no issuer filter.
TEST(Form144, Outcomes) {
    struct Case {
        const char* label;
        std::string document;
        const ownership::CikSet* requested;
        Kind expected;
    };
    // Holds the CIK written in FORM144's issuerCik with its leading zeros dropped; other holds one
    // that it does not contain.
    const ownership::CikSet apple = {320193};
    const ownership::CikSet other = {1};
    // Renaming both block elements leaves FORM144 with top-level fields only, so no seller and no
    // securities block ever opens.
    std::string no_blocks = replaced(replaced(FORM144, "sellerDetails", "sellerInfo"), "securitiesToBeSoldInfo",
                                     "securitiesInfo");
    // An issuer outside the set, or a missing filer or issuer CIK, gives NotWanted. No block at
    // all, where sellerDetails appears only as an empty element, or an unknown entity gives
    // Unreadable.
    const std::vector<Case> cases = {
        {"requested issuer", std::string(FORM144), &apple, Kind::Form144},
        {"issuer not requested", std::string(FORM144), &other, Kind::NotWanted},
        {"no filer CIK", replaced(FORM144, "filerCik", "filerId"), nullptr, Kind::NotWanted},
        {"no issuer CIK", replaced(FORM144, "issuerCik", "issuerId"), nullptr, Kind::NotWanted},
        {"top-level fields without any block are no Form 144", no_blocks, nullptr, Kind::Unreadable},
        {"a block written as an empty element opens nothing",
         replaced(no_blocks, "<securitiesInfo>", "<sellerDetails/><securitiesInfo>"), nullptr, Kind::Unreadable},
        {"unknown entity", replaced(FORM144, "&amp;", "&nbsp;"), nullptr, Kind::Unreadable},
    };
    for (const auto& c : cases) EXPECT_EQ(ownership::parse_ownership_bytes(c.requested, c.document).kind, c.expected) << c.label;
}

// Calls the field operation directly; a null securities or seller pointer stands for a block that
// is not open at that point.
TEST(Form144, FieldRouting) {
    form144::Form144Notice notice;
    form144::Form144Securities securities;
    form144::Form144Seller seller;
    // A class title inside a block leaves the notice's empty.
    form144::apply_form144_field("securitiesClassTitle", "Common", notice, &securities, nullptr);
    EXPECT_EQ(securities.securities_class_title, "Common");
    EXPECT_EQ(notice.securities_class_title, "");
    // Both blocks open: both get it.
    form144::apply_form144_field("securitiesClassTitle", "Pref", notice, &securities, &seller);
    EXPECT_EQ(seller.securities_class_title, "Pref");
    EXPECT_EQ(securities.securities_class_title, "Pref");
    // Units go to the open securities block, else to the notice.
    form144::apply_form144_field("amountOfSecuritiesToBeSold", "1,000", notice, nullptr, nullptr);
    EXPECT_EQ(notice.units_to_be_sold, 1000);
    // With a securities block open, the units go only there, and the notice keeps its 1000.
    form144::apply_form144_field("noOfUnitsToBeSold", "7", notice, &securities, nullptr);
    EXPECT_EQ(securities.units_to_be_sold, 7);
    EXPECT_EQ(notice.units_to_be_sold, 1000);
    // Seller fields without an open seller are dropped.
    form144::apply_form144_field("saleDate", "01/01/2024", notice, nullptr, nullptr);
    // personName reaches the notice's filer name even with no seller open.
    form144::apply_form144_field("personName", "Roe", notice, nullptr, nullptr);
    EXPECT_EQ(notice.filer_name, "Roe");
    EXPECT_EQ(seller.sale_date, "");
    // Empty text changes nothing; unparsable amounts read 0.
    form144::apply_form144_field("issuerName", "", notice, nullptr, nullptr);
    EXPECT_EQ(notice.issuer_name, "");
    // "about $5" is no number, so the value reads 0.
    form144::apply_form144_field("aggregateMarketValue", "about $5", notice, nullptr, nullptr);
    EXPECT_EQ(notice.aggregate_market_value, 0);
}

// Checks the same outcomes with EDGAR's names, each document tried with and without an ns2:
// prefix.
TEST(Form144, EdgarOutcomes) {
    struct Case {
        const char* label;
        std::string document;
        const ownership::CikSet* requested;
        Kind expected;
    };
    const ownership::CikSet apple = {320193};
    const ownership::CikSet other = {1};
    // Renaming securitiesInformation leaves only the past sales and the securitiesToBeSold record,
    // which by itself is no block.
    std::string past_sales_only = replaced(EDGAR_144, "securitiesInformation", "securitiesSummary");
    const std::vector<Case> cases = {
        {"requested issuer", std::string(EDGAR_144), &apple, Kind::Form144},
        {"issuer not requested", std::string(EDGAR_144), &other, Kind::NotWanted},
        {"a cik outside the filer's credentials is no filer CIK", replaced(EDGAR_144, "filerCredentials", "filerAccount"),
         nullptr, Kind::NotWanted},
        {"past sales alone make a notice", past_sales_only, nullptr, Kind::Form144},
        {"securities to be sold alone make a notice",
         replaced(EDGAR_144, "securitiesSoldInPast3Months", "securitiesSoldEarlier"), nullptr, Kind::Form144},
        // sellerDetails outside a past sale is a seller block of its own.
        {"bare sellerDetails", replaced(past_sales_only, "securitiesSoldInPast3Months", "securitiesSoldEarlier"),
         nullptr, Kind::Form144},
        {"no block at all",
         replaced(replaced(past_sales_only, "securitiesSoldInPast3Months", "securitiesSoldEarlier"), "sellerDetails",
                  "sellerInfo"),
         nullptr, Kind::Unreadable},
    };
    for (const auto& c : cases) {
        for (std::string_view prefix : {"", "ns2:"}) {
            // The prefix is applied to the already edited document, so the renamed elements get it
            // too.
            EXPECT_EQ(ownership::parse_ownership_bytes(c.requested, prefixed(c.document, prefix)).kind, c.expected)
                << c.label << " " << prefix;
        }
    }
    // A past sale without its sellerDetails is still a sale, only nameless.
    auto lone = ownership::parse_ownership_bytes(
        nullptr, replaced(past_sales_only, "<sellerDetails><name>Roe Richard</name></sellerDetails>", ""));
    ASSERT_EQ(lone.kind, Kind::Form144);
    // Both sellers remain. The second sale still opens its record without a sellerDetails, so it
    // has an empty name and an amount of 50.
    EXPECT_EQ(notice_of(lone).sellers.size(), 2u);
    EXPECT_EQ(notice_of(lone).sellers[1].seller_name, "");
    EXPECT_EQ(notice_of(lone).sellers[1].amount_sold, 50);
}

// Elements EDGAR names after their place: read only in that place.
TEST(Form144, NestedFieldRouting) {
    // One call of the nested-field operation per case: the parent's local name, the element's
    // name, its text, and whether a securities block and a seller block are open.
    struct Case {
        std::string_view parent;
        std::string_view name;
        std::string_view text;
        bool blocks_open;
        std::string_view expected;  // filer_cik|broker_name|securities_acquired_date|units|seller_name
    };
    // A cik counts only under filerCredentials, and only when its text is not empty. A name fills
    // the notice's broker under brokerOrMarketmakerDetails, fills an open seller under
    // sellerDetails, and counts nowhere else. acquiredDate counts only under securitiesToBeSold,
    // and noOfUnitsSold only under securitiesInformation with a block open.
    const std::vector<Case> cases = {
        {"filerCredentials", "cik", "0001000003", true, "0001000003||||"},
        {"contact", "cik", "0001000003", true, "||||"},
        {"brokerOrMarketmakerDetails", "name", "Broker", true, "|Broker|||"},
        {"sellerDetails", "name", "Seller", true, "||||Seller"},
        {"sellerDetails", "name", "Seller", false, "||||"},
        {"noticeSignature", "name", "Signer", true, "||||"},
        {"issuerInfo", "name", "Issuer", true, "||||"},
        {"securitiesToBeSold", "acquiredDate", "03/31/2023", true, "||03/31/2023||"},
        {"securitiesToBeSoldInfo", "acquiredDate", "03/31/2023", true, "||||"},
        {"securitiesInformation", "noOfUnitsSold", "1,000", true, "|||1000|"},
        {"securitiesInformation", "noOfUnitsSold", "1,000", false, "||||"},
        {"securitiesToBeSoldInfo", "noOfUnitsSold", "1,000", true, "||||"},
        {"filerCredentials", "cik", "", true, "||||"},
    };
    for (const auto& c : cases) {
        form144::Form144Notice notice;
        form144::Form144Securities securities;
        form144::Form144Seller seller;
        form144::apply_form144_nested_field(c.parent, c.name, c.text, notice, c.blocks_open ? &securities : nullptr,
                                            c.blocks_open ? &seller : nullptr);
        // Units show as empty when 0 and as the integer otherwise, so "1,000" appears as 1000 in
        // the expected string.
        std::string units = securities.units_to_be_sold == 0 ? "" : std::to_string(int(securities.units_to_be_sold));
        std::string got = notice.filer_cik + "|" + notice.broker_name + "|" + notice.securities_acquired_date + "|" +
                          units + "|" + seller.seller_name;
        EXPECT_EQ(got, c.expected) << c.parent << "/" << c.name;
        EXPECT_EQ(notice.units_to_be_sold, 0);  // never the notice's own units
    }

    // EDGAR's name for the filer fills an empty name only; its amount sold is the seller's.
    form144::Form144Notice notice;
    form144::Form144Seller seller;
    const std::string_view person = "nameOfPersonForWhoseAccountTheSecuritiesAreToBeSold";
    // The EDGAR person element fills filer_name only while it is empty, so the second call keeps
    // the first name.
    form144::apply_form144_field(person, "Roe Richard", notice, nullptr, nullptr);
    form144::apply_form144_field(person, "Someone Else", notice, nullptr, nullptr);
    EXPECT_EQ(notice.filer_name, "Roe Richard");
    // filerName overwrites whatever name the notice holds.
    form144::apply_form144_field("filerName", "Roe R.", notice, nullptr, nullptr);
    EXPECT_EQ(notice.filer_name, "Roe R.");
    // amountOfSecuritiesSold goes to the open seller: "2,500" reads 2500.
    form144::apply_form144_field("amountOfSecuritiesSold", "2,500", notice, nullptr, &seller);
    EXPECT_EQ(seller.amount_sold, 2500);
}

// Reads real EDGAR notices, two Form 144 and two Form D; the test is skipped when the directory is
// absent.
TEST(Form144RealData, Notices) {
    // VORMEL_SOURCE_DIR is a macro the build defines; the data sits beside it in a shared
    // directory.
    std::filesystem::path dir = std::filesystem::path(VORMEL_SOURCE_DIR) / "../shared/realdata/sec/ownership";
    if (!std::filesystem::is_directory(dir)) GTEST_SKIP() << test_support::REALDATA_ABSENT;

    const ownership::CikSet apple_only = {320193};
    // The requested set holds this notice's issuer, so the result must be Form144 rather than
    // NotWanted.
    auto apple_result = ownership::parse_ownership_file(&apple_only, dir / "form144-apple.xml");
    ASSERT_EQ(apple_result.kind, Kind::Form144);
    const auto& apple = notice_of(apple_result);
    EXPECT_EQ(apple.issuer_name, "Apple Inc.");
    EXPECT_EQ(apple.issuer_cik, "0000320193");
    EXPECT_EQ(apple.filer_cik, "0001513362");
    EXPECT_EQ(apple.filer_name, "Luca Maestri");
    EXPECT_EQ(apple.broker_name, "Goldman Sachs & Co. LLC");
    // Four address lines are joined with ", ", as in EDGAR_144.
    EXPECT_EQ(apple.broker_address, "200 West Street, New York, NY, 10282");
    // EXPECT_DOUBLE_EQ accepts a difference of a few units in the last place, which a parsed
    // decimal value may show.
    EXPECT_DOUBLE_EQ(apple.aggregate_market_value, 11588537.76);
    EXPECT_EQ(apple.securities_acquired_date, "03/31/2023");
    EXPECT_EQ(apple.nature_of_acquisition, "Acquired as compensation Restricted Stock Units");
    EXPECT_EQ(apple.nature_of_payment, "Compensation");
    ASSERT_EQ(apple.securities_to_be_sold.size(), 1u);
    EXPECT_EQ(apple.securities_to_be_sold[0].securities_class_title, "Common");
    EXPECT_EQ(apple.securities_to_be_sold[0].approx_sale_date, "04/13/2023");
    EXPECT_EQ(apple.securities_to_be_sold[0].units_to_be_sold, 69996);
    ASSERT_EQ(apple.sellers.size(), 1u);
    EXPECT_EQ(apple.sellers[0].seller_name, "Luca Maestri");
    EXPECT_EQ(apple.sellers[0].securities_class_title, "Common");
    EXPECT_EQ(apple.sellers[0].sale_date, "04/06/2023");
    EXPECT_EQ(apple.sellers[0].amount_sold, 200);
    EXPECT_EQ(apple.sellers[0].gross_proceeds, 32932);

    // No issuer filter is applied here.
    auto sample_result = ownership::parse_ownership_file(nullptr, dir / "form144-sample.xml");
    ASSERT_EQ(sample_result.kind, Kind::Form144);
    const auto& sample = notice_of(sample_result);
    EXPECT_EQ(sample.issuer_name, "RUFUS TEST CO");
    EXPECT_EQ(sample.filer_cik, "0001161286");
    EXPECT_EQ(sample.filer_name, "van der Velden Jan");
    ASSERT_EQ(sample.securities_to_be_sold.size(), 2u);
    EXPECT_EQ(sample.securities_to_be_sold[0].units_to_be_sold, 17087);
    EXPECT_EQ(sample.securities_to_be_sold[1].securities_class_title, "Common stock1");
    EXPECT_EQ(sample.securities_to_be_sold[1].units_to_be_sold, 18000);
    EXPECT_FALSE(sample.broker_name.empty());
    EXPECT_FALSE(sample.securities_acquired_date.empty());
    ASSERT_EQ(sample.sellers.size(), 1u);
    EXPECT_EQ(sample.sellers[0].seller_name, "Virtu Financial");
    EXPECT_EQ(sample.sellers[0].sale_date, "08/27/2022");
    EXPECT_EQ(sample.sellers[0].securities_class_title, "Common Stock");
    // Each block keeps the market value of its own securities.
    EXPECT_EQ(sample.securities_to_be_sold[0].aggregate_market_value, 1282000);
    EXPECT_EQ(sample.securities_to_be_sold[1].aggregate_market_value, 126500000);
    EXPECT_EQ(sample.securities_to_be_sold[0].securities_class_title, "Common stock");
    EXPECT_EQ(sample.securities_to_be_sold[0].approx_sale_date, "08/27/2022");
    // As in EDGAR_144, the notice's broker and acquisition date are those of the later block.
    EXPECT_EQ(sample.broker_name, "Virtu Financial 1");
    EXPECT_EQ(sample.securities_acquired_date, "01/01/1933");
    // Each block its own broker, and the acquisition record of its position.
    EXPECT_EQ(sample.securities_to_be_sold[0].broker_name, "Virtu Financial");
    EXPECT_EQ(sample.securities_to_be_sold[0].securities_acquired_date, "08/27/2022");
    EXPECT_EQ(sample.securities_to_be_sold[0].nature_of_acquisition, "Employee Stock Award");
    EXPECT_EQ(sample.securities_to_be_sold[1].broker_name, "Virtu Financial 1");
    EXPECT_EQ(sample.securities_to_be_sold[1].securities_acquired_date, "01/01/1933");
    EXPECT_EQ(sample.securities_to_be_sold[1].nature_of_acquisition, "Employee Stock Award -1");
    // The single block of the first notice carries the notice's broker, acquisition date and
    // value.
    EXPECT_EQ(apple.securities_to_be_sold[0].broker_name, "Goldman Sachs & Co. LLC");
    EXPECT_EQ(apple.securities_to_be_sold[0].securities_acquired_date, "03/31/2023");
    EXPECT_EQ(apple.securities_to_be_sold[0].aggregate_market_value, 11588537.76);

    // Both Form D notices give the date of their first sale.
    struct FormDCase {
        const char* file;
        const char* first_sale;
        const char* entity;
        double offering;
        std::uint64_t investors;
    };
    // Each filing must read as FormD, with its first sale date, entity name, offering amount and
    // investor count.
    for (const auto& c : {FormDCase{"formd-apfund.xml", "2023-01-20",
                                    "AP Fund IV, a series of Inference Technology Partners, LP", 659752, 27},
                          FormDCase{"formd-1685reit.xml", "2023-01-19", "1685 38th REIT, L.L.C.", 125000, 125}}) {
        auto r = ownership::parse_ownership_file(nullptr, dir / c.file);
        ASSERT_EQ(r.kind, Kind::FormD) << c.file;
        const auto& d = std::get<formd::FormDNotice>(r.payload);
        EXPECT_EQ(d.first_sale, c.first_sale) << c.file;
        EXPECT_EQ(d.entity_name, c.entity) << c.file;
        EXPECT_EQ(d.total_offering_amount, c.offering) << c.file;
        EXPECT_EQ(d.total_already_invested, c.investors) << c.file;
    }

    // The Form D notices beside them are still Form D, not taken for a Form 144.
    for (const char* name : {"formd-1685reit.xml", "formd-apfund.xml"})
        EXPECT_EQ(ownership::parse_ownership_file(nullptr, dir / name).kind, Kind::FormD) << name;
}

TEST(FormD, ReadsANotice) {
    auto r = ownership::parse_ownership_bytes(nullptr, FORM_D);
    ASSERT_EQ(r.kind, Kind::FormD);
    const auto& d = std::get<formd::FormDNotice>(r.payload);
    EXPECT_EQ(d.issuer_cik, "0001958740");  // the first cik; the related issuer's does not replace it
    EXPECT_EQ(d.entity_name, "Example Fund IV, LP");  // the related issuer's name does not replace it
    EXPECT_EQ(d.entity_type, "Limited Partnership");
    EXPECT_EQ(d.jurisdiction_of_inc, "DELAWARE");
    EXPECT_EQ(d.year_of_inc, "");  // written inside a value child: not read
    EXPECT_EQ(d.industry_group_type, "Pooled Investment Fund");
    // The indefinite-amount flag is kept as its text, not as a bool.
    EXPECT_EQ(d.is_indefinite_amount, "false");
    // Only the exact lowercase "true" counts: isDebtType "TRUE" and isOtherType "1" add nothing.
    // The equity and pooled fund flags remain, in document order.
    EXPECT_EQ(d.security_types, (std::vector<std::string>{"equity", "pooled_fund"}));
    EXPECT_EQ(d.first_sale, "2023-02-01");  // EDGAR's dateOfFirstSale holds it in a value child
    EXPECT_EQ(d.use_of_proceeds_summary, "Working capital & investments");
    // "$1,500,000" reads 1500000; the plain amounts below read as written.
    EXPECT_EQ(d.total_offering_amount, 1500000);
    EXPECT_EQ(d.total_amount_sold, 659752);
    EXPECT_EQ(d.total_remaining, 840248);
    // "1,204" reads 1204 as an unsigned count.
    EXPECT_EQ(d.non_accredited_investors, 1204u);
    EXPECT_EQ(d.total_already_invested, 27u);
    EXPECT_EQ(d.total_sales_commission, 12500);
    EXPECT_EQ(d.total_finders_fees, 0);
}

// Prefixed with ns1:, the Form D fields must match the plain reading.
TEST(FormD, ReadsPrefixedNames) {
    auto plain = ownership::parse_ownership_bytes(nullptr, FORM_D);
    auto with_prefix = ownership::parse_ownership_bytes(nullptr, prefixed(FORM_D, "ns1:"));
    ASSERT_EQ(with_prefix.kind, Kind::FormD);
    const auto& a = std::get<formd::FormDNotice>(plain.payload);
    const auto& b = std::get<formd::FormDNotice>(with_prefix.payload);
    EXPECT_EQ(b.issuer_cik, a.issuer_cik);
    EXPECT_EQ(b.entity_name, a.entity_name);
    EXPECT_EQ(b.security_types, a.security_types);
    EXPECT_EQ(b.total_offering_amount, a.total_offering_amount);
    EXPECT_EQ(b.non_accredited_investors, a.non_accredited_investors);
    EXPECT_EQ(b.use_of_proceeds_summary, a.use_of_proceeds_summary);
}

// Builds a minimal Form D. An empty cik leaves primaryIssuer empty and an empty invested omits
// that element. Offering and sold are always written, and extra is placed inside offeringData
// after them.
std::string form_d(std::string_view cik, std::string_view offering, std::string_view sold,
                   std::string_view invested, std::string_view extra = "") {
    std::string doc = "<edgarSubmission><primaryIssuer>";
    if (!cik.empty()) doc += "<cik>" + std::string(cik) + "</cik>";
    doc += "</primaryIssuer><offeringData><totalOfferingAmount>" + std::string(offering) +
           "</totalOfferingAmount><totalAmountSold>" + std::string(sold) + "</totalAmountSold>";
    if (!invested.empty()) doc += "<totalNumberAlreadyInvested>" + std::string(invested) + "</totalNumberAlreadyInvested>";
    return doc + std::string(extra) + "</offeringData></edgarSubmission>";
}

// Pairs each document with an issuer filter. In these cases FormD needs a cik and a nonzero
// offering, amount sold or investor count; an amount held in a value child is not taken.
TEST(FormD, Outcomes) {
    struct Case {
        const char* label;
        std::string document;
        const ownership::CikSet* requested;
        Kind expected;
    };
    // Holds the CIK form_d writes, without its leading zeros; other does not hold it.
    const ownership::CikSet wanted = {1958740};
    const ownership::CikSet other = {5};
    const std::vector<Case> cases = {
        {"indefinite offering, nothing sold, no investors", form_d("0001958740", "Indefinite", "0", ""), nullptr,
         Kind::Unreadable},
        {"the same with investors already invested", form_d("0001958740", "Indefinite", "0", "12"), nullptr,
         Kind::FormD},
        {"only an amount sold", form_d("0001958740", "0", "$5,000", ""), nullptr, Kind::FormD},
        {"no cik", form_d("", "100000", "0", ""), nullptr, Kind::Unreadable},
        {"requested issuer", form_d("0001958740", "100000", "0", ""), &wanted, Kind::FormD},
        {"issuer not requested", form_d("0001958740", "100000", "0", ""), &other, Kind::NotWanted},
        {"amount inside a value child is not read",
         "<edgarSubmission><cik>1</cik><totalOfferingAmount><value>5</value></totalOfferingAmount></edgarSubmission>",
         nullptr, Kind::Unreadable},
    };
    for (const auto& c : cases) EXPECT_EQ(ownership::parse_ownership_bytes(c.requested, c.document).kind, c.expected) << c.label;
}

TEST(FormD, TypeFlagsAndCounts) {
    // Every document here has cik 1 and offering 10, so it reads as FormD and only extra varies.
    auto read = [](std::string_view extra) {
        auto r = ownership::parse_ownership_bytes(nullptr, form_d("1", "10", "0", "", extra));
        EXPECT_EQ(r.kind, Kind::FormD);
        return std::get<formd::FormDNotice>(r.payload);
    };
    // Repeated flags each append, so the list keeps duplicates in order.
    EXPECT_EQ(read("<isEquityType>true</isEquityType><isEquityType>true</isEquityType>").security_types,
              (std::vector<std::string>{"equity", "equity"}));
    // "TRUE" and "1" add no type.
    EXPECT_TRUE(read("<isEquityType>TRUE</isEquityType><isDebtType>1</isDebtType>").security_types.empty());
    // Each flag maps to its short name in document order: option, acquirable, tic, mineral, other.
    EXPECT_EQ(read("<isOptionToAcquireType>true</isOptionToAcquireType><isSecurityToBeAcquiredType>true"
                   "</isSecurityToBeAcquiredType><isTenantInCommonType>true</isTenantInCommonType>"
                   "<isMineralPropertyType>true</isMineralPropertyType><isOtherType>true</isOtherType>")
                  .security_types,
              (std::vector<std::string>{"option", "acquirable", "tic", "mineral", "other"}));
    // Twenty nines exceed the largest unsigned 64-bit value, so the count reads 0.
    EXPECT_EQ(read("<nonAccreditedInvestorsCount>99999999999999999999</nonAccreditedInvestorsCount>")
                  .non_accredited_investors,
              0u);
    EXPECT_EQ(read("<stateOfIncorp>NV</stateOfIncorp><jurisdictionOfInc>DE</jurisdictionOfInc>").jurisdiction_of_inc,
              "DE");  // the later one wins
    // A second cik inside offeringData does not replace the primary issuer's "1".
    EXPECT_EQ(read("<cik>0000000002</cik>").issuer_cik, "1");
}

}  // namespace
