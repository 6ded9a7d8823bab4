// Form 144 fields: which element fills the notice, the open securities block
// or the open seller.
#include "sec/parsers/form144.hpp"

#include <array>

#include "sec/parsers/form4.hpp"

namespace sec::parsers::form144 {

namespace {

// Pairs an element name with the notice member it fills. Several names lead to the same member,
// for example filerName and personName, so whichever of them ends last in the document decides the
// value.
struct NoticeText { std::string_view key; std::string Form144Notice::*field; };

// Stored in the notice whatever block is open.
constexpr std::array NOTICE_TEXTS = {
    NoticeText{"filerName", &Form144Notice::filer_name},
    NoticeText{"personName", &Form144Notice::filer_name},
    NoticeText{"filerCik", &Form144Notice::filer_cik},
    NoticeText{"personCik", &Form144Notice::filer_cik},
    NoticeText{"issuerName", &Form144Notice::issuer_name},
    NoticeText{"issuerCik", &Form144Notice::issuer_cik},
    NoticeText{"securitiesAcquiredDate", &Form144Notice::securities_acquired_date},
    NoticeText{"natureOfPayment", &Form144Notice::nature_of_payment},
    NoticeText{"natureOfAcquisitionTransaction", &Form144Notice::nature_of_acquisition},
    NoticeText{"brokerName", &Form144Notice::broker_name},
    NoticeText{"brokerOrDealerName", &Form144Notice::broker_name},
    NoticeText{"brokerAddress", &Form144Notice::broker_address},
    NoticeText{"brokerOrDealerAddress", &Form144Notice::broker_address},
};

// Matched on the enclosing element's name as well as the element's own, so a bare cik or name
// under any other parent stores nothing through this table.
struct NestedNoticeText { std::string_view parent; std::string_view key; std::string Form144Notice::*field; };

constexpr std::array NESTED_NOTICE_TEXTS = {
    NestedNoticeText{"filerCredentials", "cik", &Form144Notice::filer_cik},
    NestedNoticeText{"securitiesToBeSold", "acquiredDate", &Form144Notice::securities_acquired_date},
    NestedNoticeText{"brokerOrMarketmakerDetails", "name", &Form144Notice::broker_name},
};

}  // namespace

// Called once for each end tag. Each rule below is tested on its own, so a single element can fill
// the notice, the open securities block and the open seller all in one call.
void apply_form144_field(std::string_view name, std::string_view text, Form144Notice& notice,
                         Form144Securities* securities, Form144Seller* seller) {
    // Returning here means an empty element never clears a value that an earlier element already
    // set.
    if (text.empty()) return;
    // No break after a match. Every row is checked, and a later element with the same key
    // overwrites the earlier value.
    for (const auto& f : NOTICE_TEXTS)
        if (f.key == name) notice.*f.field = std::string(text);
    // EDGAR's own name for the filer; a name given as such takes precedence.
    if (name == "nameOfPersonForWhoseAccountTheSecuritiesAreToBeSold" && notice.filer_name.empty())
        notice.filer_name = std::string(text);
    // Goes through parse_amount, so "$1,234.50" becomes 1234.5, and text it cannot parse stores 0.
    if (name == "aggregateMarketValue") notice.aggregate_market_value = form4::parse_amount(text);

    // The sale date and the units belong to the open securities block, else to the notice.
    if (name == "approxSaleDate") {
        (securities != nullptr ? securities->approx_sale_date : notice.approx_sale_date) = std::string(text);
    } else if (name == "noOfUnitsToBeSold" || name == "amountOfSecuritiesToBeSold") {
        (securities != nullptr ? securities->units_to_be_sold : notice.units_to_be_sold) = form4::parse_amount(text);
    } else if (name == "securitiesClassTitle") {
        // When a securities block and a seller are both open, the class title is written to both.
        if (securities != nullptr) securities->securities_class_title = std::string(text);
        if (seller != nullptr) seller->securities_class_title = std::string(text);
        // The notice's own class title is filled only when no block is open at all.
        if (securities == nullptr && seller == nullptr) notice.securities_class_title = std::string(text);
    }

    // Only seller fields remain below this point, and each one needs an open seller.
    if (seller == nullptr) return;
    // When a seller is open, personName lands here and also in notice.filer_name through
    // NOTICE_TEXTS.
    if (name == "personName" || name == "sellerName") seller->seller_name = std::string(text);
    else if (name == "saleDate") seller->sale_date = std::string(text);
    else if (name == "amountSold" || name == "noOfUnitsSold" || name == "amountOfSecuritiesSold")
        seller->amount_sold = form4::parse_amount(text);
    else if (name == "grossProceeds") seller->gross_proceeds = form4::parse_amount(text);
}

// Called for every end tag with the name of its parent element. As in apply_form144_field, every
// matching row stores its value.
void apply_form144_nested_field(std::string_view parent, std::string_view name, std::string_view text,
                                Form144Notice& notice, Form144Securities* securities, Form144Seller* seller) {
    // Empty text keeps any value already stored, the same as in apply_form144_field.
    if (text.empty()) return;
    for (const auto& f : NESTED_NOTICE_TEXTS)
        if (f.parent == parent && f.key == name) notice.*f.field = std::string(text);
    // In EDGAR's securities block the units "sold" are the units to be sold.
    if (securities != nullptr && parent == "securitiesInformation" && name == "noOfUnitsSold")
        securities->units_to_be_sold = form4::parse_amount(text);
    // The name inside sellerDetails becomes the open seller's name. A later personName or
    // sellerName element overwrites it.
    if (seller != nullptr && parent == "sellerDetails" && name == "name") seller->seller_name = std::string(text);
}

}  // namespace sec::parsers::form144
