// The Form 144 and Form D attempts of the ownership XML reader: which element
// fills which field, the blocks, and the tests that decide the result.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sec/parsers/form144.hpp"
#include "sec/parsers/form4.hpp"

namespace {

using namespace sec::parsers;
using form4::XmlFormDocument;
using Kind = XmlFormDocument::Kind;

// Two securitiesToBeSoldInfo blocks and two sellerDetails blocks sit beside top-level
// securitiesInformation fields. Several element names (securitiesClassTitle, approxSaleDate,
// noOfUnitsToBeSold) appear both inside and outside blocks, so the notice's own values must stay
// apart from each block's values. Amounts carry dollar signs, thousands separators and an &amp;
// entity, and the two blocks of each kind spell their unit and name fields differently.
constexpr std::string_view FORM144 = R"(<?xml version="1.0" encoding="UTF-8"?>
<edgarSubmission>
  <headerData>
    <submissionType>144</submissionType>
    <filerInfo><filer><filerCredentials><cik>0001000002</cik><ccc>XXXXXXXX</ccc></filerCredentials></filer></filerInfo>
  </headerData>
  <formData>
    <issuerInfo>
      <issuerCik>0000320193</issuerCik>
      <issuerName>Example Devices Inc.</issuerName>
      <filerName>Roe Richard</filerName>
      <filerCik>0001000002</filerCik>
    </issuerInfo>
    <securitiesInformation>
      <securitiesClassTitle>Common</securitiesClassTitle>
      <brokerOrDealerName>Broker &amp; Sons LLC</brokerOrDealerName>
      <brokerOrDealerAddress>200 West Street, New York</brokerOrDealerAddress>
      <aggregateMarketValue>$25,000.50</aggregateMarketValue>
      <approxSaleDate>04/13/2023</approxSaleDate>
      <noOfUnitsToBeSold>150</noOfUnitsToBeSold>
    </securitiesInformation>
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

// The primary issuer's cik and entityName are followed by a related issuer's. yearOfInc and
// dateOfFirstSale keep their text inside value children. The security-type flags are written as
// true, TRUE and 1, so ReadsANotice can pin down which of these the reader keeps. Amounts mix a
// dollar-and-comma form with bare digits.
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

TEST(Form144, ReadsANotice) {
    // A null requested set puts no issuer filter on the result. The Outcomes table shows that a
    // document lacking its CIKs is still NotWanted without one.
    auto r = form4::parse_ownership_bytes(nullptr, FORM144);
    // ASSERT rather than EXPECT: std::get below throws std::bad_variant_access if the payload
    // holds another alternative, so the test must stop when the kind differs.
    ASSERT_EQ(r.kind, Kind::Form144);
    const auto& n = std::get<form144::Form144Notice>(r.payload);
    EXPECT_EQ(n.filer_cik, "0001000002");  // as written
    EXPECT_EQ(n.issuer_cik, "0000320193");
    EXPECT_EQ(n.issuer_name, "Example Devices Inc.");
    // Of the two seller blocks only the first writes personName. The second writes sellerName,
    // which leaves the filer name as the first seller set it.
    EXPECT_EQ(n.filer_name, "Roe Trust");  // a seller's personName overwrites the filer's name
    EXPECT_EQ(n.securities_class_title, "Common");  // only the one outside every block
    EXPECT_EQ(n.broker_name, "Broker & Sons LLC");
    EXPECT_EQ(n.broker_address, "200 West Street, New York");
    // The text $25,000.50 loses its dollar sign and comma and reads 25000.5. A double holds that
    // value exactly, so exact equality is fine here.
    EXPECT_EQ(n.aggregate_market_value, 25000.5);
    // The date and the 150 units come from securitiesInformation; the first block's 04/14/2023 and
    // 1,000 go to that block's record instead.
    EXPECT_EQ(n.approx_sale_date, "04/13/2023");
    EXPECT_EQ(n.units_to_be_sold, 150);
    // These three elements appear only inside the first securitiesToBeSoldInfo block, yet the test
    // reads them from the notice.
    EXPECT_EQ(n.securities_acquired_date, "03/31/2023");
    EXPECT_EQ(n.nature_of_acquisition, "Restricted stock units vesting");
    EXPECT_EQ(n.nature_of_payment, "Compensation");

    // One record per securitiesToBeSoldInfo block, in document order.
    ASSERT_EQ(n.securities_to_be_sold.size(), 2u);
    EXPECT_EQ(n.securities_to_be_sold[0].securities_class_title, "Common Stock");
    EXPECT_EQ(n.securities_to_be_sold[0].approx_sale_date, "04/14/2023");
    // The block's 1,000 reads as 1000 once the separator is dropped.
    EXPECT_EQ(n.securities_to_be_sold[0].units_to_be_sold, 1000);
    // The second block writes amountOfSecuritiesToBeSold instead of noOfUnitsToBeSold and still
    // fills units_to_be_sold, with 20.
    EXPECT_EQ(n.securities_to_be_sold[1].units_to_be_sold, 20);

    ASSERT_EQ(n.sellers.size(), 2u);
    // personName in a seller block fills seller_name, and the block's own securitiesClassTitle
    // stays with that seller.
    EXPECT_EQ(n.sellers[0].seller_name, "Roe Trust");
    EXPECT_EQ(n.sellers[0].securities_class_title, "Common");
    EXPECT_EQ(n.sellers[0].sale_date, "04/06/2023");
    EXPECT_EQ(n.sellers[0].amount_sold, 200);
    // $32,932.00 reads as 32932.
    EXPECT_EQ(n.sellers[0].gross_proceeds, 32932);
    // sellerName fills the same field as personName, and noOfUnitsSold feeds amount_sold just as
    // amountSold does.
    EXPECT_EQ(n.sellers[1].seller_name, "Roe Richard");
    EXPECT_EQ(n.sellers[1].amount_sold, 50);
}

// Replaces every occurrence of from with to. The next search starts just past the inserted text,
// so a replacement that itself contains from is not rescanned: replaced("ab", "a", "aa") gives
// "aab". A tag name matches in both its start and end tag, so renaming an element keeps the
// document well formed.
std::string replaced(std::string_view doc, std::string_view from, std::string_view to) {
    std::string out(doc);
    for (std::size_t at = out.find(from); at != std::string::npos; at = out.find(from, at + to.size()))
        out.replace(at, from.size(), to);
    return out;
}

// Each row runs one document through parse_ownership_bytes with an optional requested-issuer set
// and checks only the kind of the result.
TEST(Form144, Outcomes) {
    struct Case {
        const char* label;
        std::string document;
        const form4::CikSet* requested;
        Kind expected;
    };
    // The document writes its issuer CIK as 0000320193 with leading zeros, and the row using this
    // set expects Form144, so the match is by number rather than by text.
    const form4::CikSet apple = {320193};
    // A set that holds neither CIK turns an otherwise readable notice into NotWanted.
    const form4::CikSet other = {1};
    // Renaming both block elements keeps the top-level fields but leaves no block. Start and end
    // tags are renamed alike, so the text stays well formed.
    std::string no_blocks = replaced(replaced(FORM144, "sellerDetails", "sellerInfo"), "securitiesToBeSoldInfo",
                                     "securitiesInfo");
    // Losing either filerCik or issuerCik gives NotWanted even with no set requested; the header's
    // filerCredentials cik does not stand in for a missing filerCik. Without blocks the document
    // is Unreadable, and a self-closing sellerDetails does not count as a block. &nbsp; is not one
    // of XML's predefined entities, and its row expects Unreadable.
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
    // The label streamed after EXPECT_EQ names the failing row, and EXPECT lets the loop go on so
    // every row is checked.
    for (const auto& c : cases) EXPECT_EQ(form4::parse_ownership_bytes(c.requested, c.document).kind, c.expected) << c.label;
}

// Calls the field router directly. A null securities or seller pointer means that block is not
// open, and each call shows where one element's text lands.
TEST(Form144, FieldRouting) {
    form144::Form144Notice notice;
    form144::Form144Securities securities;
    // All three records start default-constructed, so any field a call does not touch stays empty
    // or zero.
    form144::Form144Seller seller;
    // A class title inside a block leaves the notice's empty.
    form144::apply_form144_field("securitiesClassTitle", "Common", notice, &securities, nullptr);
    EXPECT_EQ(securities.securities_class_title, "Common");
    EXPECT_EQ(notice.securities_class_title, "");
    // Both blocks open: both get it.
    form144::apply_form144_field("securitiesClassTitle", "Pref", notice, &securities, &seller);
    // The second call overwrites the securities title from Common to Pref: a later value replaces
    // an earlier one.
    EXPECT_EQ(seller.securities_class_title, "Pref");
    EXPECT_EQ(securities.securities_class_title, "Pref");
    // Units go to the open securities block, else to the notice.
    form144::apply_form144_field("amountOfSecuritiesToBeSold", "1,000", notice, nullptr, nullptr);
    // With no securities block open, the units go to the notice, and 1,000 reads as 1000.
    EXPECT_EQ(notice.units_to_be_sold, 1000);
    form144::apply_form144_field("noOfUnitsToBeSold", "7", notice, &securities, nullptr);
    EXPECT_EQ(securities.units_to_be_sold, 7);
    // The notice keeps 1000 because the call with an open securities block wrote only to that
    // block.
    EXPECT_EQ(notice.units_to_be_sold, 1000);
    // Seller fields without an open seller are dropped.
    form144::apply_form144_field("saleDate", "01/01/2024", notice, nullptr, nullptr);
    form144::apply_form144_field("personName", "Roe", notice, nullptr, nullptr);
    // personName sets the notice's filer name even with no seller block open.
    EXPECT_EQ(notice.filer_name, "Roe");
    // The saleDate call had no seller to write to, so the seller record stays at its default.
    EXPECT_EQ(seller.sale_date, "");
    // Empty text changes nothing; unparsable amounts read 0.
    form144::apply_form144_field("issuerName", "", notice, nullptr, nullptr);
    EXPECT_EQ(notice.issuer_name, "");
    form144::apply_form144_field("aggregateMarketValue", "about $5", notice, nullptr, nullptr);
    // Text that starts with a word reads as 0 rather than picking out the 5 after the dollar sign.
    EXPECT_EQ(notice.aggregate_market_value, 0);
}

TEST(FormD, ReadsANotice) {
    auto r = form4::parse_ownership_bytes(nullptr, FORM_D);
    ASSERT_EQ(r.kind, Kind::FormD);
    const auto& d = std::get<form4::FormDNotice>(r.payload);
    EXPECT_EQ(d.issuer_cik, "0001958740");  // the first cik; the related issuer's does not replace it
    // Unlike the cik, the related issuer's entityName in issuerList replaces the primary issuer's,
    // so the later name is the one kept.
    EXPECT_EQ(d.entity_name, "Example Fund IV AL Vehicle");
    EXPECT_EQ(d.entity_type, "Limited Partnership");
    EXPECT_EQ(d.jurisdiction_of_inc, "DELAWARE");
    EXPECT_EQ(d.year_of_inc, "");  // written inside a value child: not read
    EXPECT_EQ(d.industry_group_type, "Pooled Investment Fund");
    // The indefinite-amount flag is kept as its text, false, not turned into a bool.
    EXPECT_EQ(d.is_indefinite_amount, "false");
    // Only flags whose text is exactly true count: isDebtType written TRUE and isOtherType written
    // 1 are left out. The names follow document order.
    EXPECT_EQ(d.security_types, (std::vector<std::string>{"equity", "pooled_fund"}));
    // dateOfFirstSale holds its date inside a value child, which is not read, so the field stays
    // empty.
    EXPECT_EQ(d.first_sale, "");
    EXPECT_EQ(d.use_of_proceeds_summary, "Working capital & investments");
    // $1,500,000 reads as 1500000; the bare digits of the next two amounts read as written.
    EXPECT_EQ(d.total_offering_amount, 1500000);
    EXPECT_EQ(d.total_amount_sold, 659752);
    EXPECT_EQ(d.total_remaining, 840248);
    // 1,204 reads as 1204 even though hasNonAccreditedInvestors says false; the count is taken as
    // written.
    EXPECT_EQ(d.non_accredited_investors, 1204u);
    EXPECT_EQ(d.total_already_invested, 27u);
    EXPECT_EQ(d.total_sales_commission, 12500);
    EXPECT_EQ(d.total_finders_fees, 0);
}

// Builds a minimal Form D with no XML declaration and no submissionType. An empty cik or invested
// text leaves that element out. Offering and sold are always written, even when empty. Extra is
// appended inside offeringData after them.
std::string form_d(std::string_view cik, std::string_view offering, std::string_view sold,
                   std::string_view invested, std::string_view extra = "") {
    std::string doc = "<edgarSubmission><primaryIssuer>";
    if (!cik.empty()) doc += "<cik>" + std::string(cik) + "</cik>";
    doc += "</primaryIssuer><offeringData><totalOfferingAmount>" + std::string(offering) +
           "</totalOfferingAmount><totalAmountSold>" + std::string(sold) + "</totalAmountSold>";
    if (!invested.empty()) doc += "<totalNumberAlreadyInvested>" + std::string(invested) + "</totalNumberAlreadyInvested>";
    return doc + std::string(extra) + "</offeringData></edgarSubmission>";
}

TEST(FormD, Outcomes) {
    struct Case {
        const char* label;
        std::string document;
        const form4::CikSet* requested;
        Kind expected;
    };
    // Matches the built documents' 0001958740 by number, leading zeros aside.
    const form4::CikSet wanted = {1958740};
    const form4::CikSet other = {5};
    // The first three rows show that a document needs at least one nonzero figure. Indefinite and
    // 0 with no investors is Unreadable, while 12 investors or $5,000 sold makes it FormD. Without
    // a cik the document is Unreadable here, whereas a Form 144 missing a CIK is NotWanted. The
    // last row has a cik, but its amount sits in a value child and is not read.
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
    // Each row is checked on its kind alone, with its label printed on failure.
    for (const auto& c : cases) EXPECT_EQ(form4::parse_ownership_bytes(c.requested, c.document).kind, c.expected) << c.label;
}

TEST(FormD, TypeFlagsAndCounts) {
    // Wraps the extra elements in a document with cik 1 and offering 10, which is enough for
    // FormD. If the kind check fails, std::get throws, and googletest reports the exception as a
    // failure.
    auto read = [](std::string_view extra) {
        auto r = form4::parse_ownership_bytes(nullptr, form_d("1", "10", "0", "", extra));
        EXPECT_EQ(r.kind, Kind::FormD);
        return std::get<form4::FormDNotice>(r.payload);
    };
    // A repeated flag adds its name twice: the list is not deduplicated.
    EXPECT_EQ(read("<isEquityType>true</isEquityType><isEquityType>true</isEquityType>").security_types,
              (std::vector<std::string>{"equity", "equity"}));
    // TRUE and 1 do not count as true, so neither flag adds a name.
    EXPECT_TRUE(read("<isEquityType>TRUE</isEquityType><isDebtType>1</isDebtType>").security_types.empty());
    // Each remaining flag element and the name it adds, in the order written.
    EXPECT_EQ(read("<isOptionToAcquireType>true</isOptionToAcquireType><isSecurityToBeAcquiredType>true"
                   "</isSecurityToBeAcquiredType><isTenantInCommonType>true</isTenantInCommonType>"
                   "<isMineralPropertyType>true</isMineralPropertyType><isOtherType>true</isOtherType>")
                  .security_types,
              (std::vector<std::string>{"option", "acquirable", "tic", "mineral", "other"}));
    // Twenty nines overflow the unsigned count, which then reads 0 rather than a clamped maximum.
    EXPECT_EQ(read("<nonAccreditedInvestorsCount>99999999999999999999</nonAccreditedInvestorsCount>")
                  .non_accredited_investors,
              0u);
    // stateOfIncorp fills the same field as jurisdictionOfInc, so whichever comes last is kept.
    EXPECT_EQ(read("<stateOfIncorp>NV</stateOfIncorp><jurisdictionOfInc>DE</jurisdictionOfInc>").jurisdiction_of_inc,
              "DE");  // the later one wins
    // A second cik after the first does not replace it: the issuer CIK stays the text the builder
    // wrote, 1.
    EXPECT_EQ(read("<cik>0000000002</cik>").issuer_cik, "1");
}

}  // namespace
