// Form 144 fields: which element fills the notice, the open securities block
// or the open seller, and the blocks EDGAR's notices nest them in.
#include "sec/parsers/ownership/form144.hpp"

#include <array>

namespace sec::parsers::form144 {

namespace {

// Several element names map to one field, so whichever of them comes last in the document is the
// one kept.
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

struct NestedNoticeText { std::string_view parent; std::string_view key; std::string Form144Notice::*field; };

// Names that mean something only under a given parent: a `cik` is the filer's only when its
// enclosing element is filerCredentials.
constexpr std::array NESTED_NOTICE_TEXTS = {
    NestedNoticeText{"filerCredentials", "cik", &Form144Notice::filer_cik},
    NestedNoticeText{"securitiesToBeSold", "acquiredDate", &Form144Notice::securities_acquired_date},
    NestedNoticeText{"brokerOrMarketmakerDetails", "name", &Form144Notice::broker_name},
};

}  // namespace

void apply_form144_field(std::string_view name, std::string_view text, Form144Notice& notice,
                         Form144Securities* securities, Form144Seller* seller) {
    if (text.empty()) return;
    // There is no break: every matching entry is applied, and the same name may also be stored
    // into the open block or seller below, so personName inside a seller sets both filer_name and
    // seller_name.
    for (const auto& f : NOTICE_TEXTS)
        if (f.key == name) notice.*f.field = std::string(text);
    // EDGAR's own name for the filer; a name given as such takes precedence.
    if (name == "nameOfPersonForWhoseAccountTheSecuritiesAreToBeSold" && notice.filer_name.empty())
        notice.filer_name = std::string(text);
    // The notice keeps the last value parsed, and an open securities block also keeps its own
    // copy, so a notice with two blocks still holds both figures.
    if (name == "aggregateMarketValue") {
        notice.aggregate_market_value = xml::amount_field(text);
        if (securities != nullptr) securities->aggregate_market_value = notice.aggregate_market_value;
    }

    // The sale date and the units belong to the open securities block, else to the notice.
    if (name == "approxSaleDate") {
        (securities != nullptr ? securities->approx_sale_date : notice.approx_sale_date) = std::string(text);
    } else if (name == "noOfUnitsToBeSold" || name == "amountOfSecuritiesToBeSold") {
        (securities != nullptr ? securities->units_to_be_sold : notice.units_to_be_sold) = xml::amount_field(text);
    } else if (name == "securitiesClassTitle") {
        // The class title goes into each record open at the time; the notice keeps it only when
        // neither a block nor a seller is open.
        if (securities != nullptr) securities->securities_class_title = std::string(text);
        if (seller != nullptr) seller->securities_class_title = std::string(text);
        if (securities == nullptr && seller == nullptr) notice.securities_class_title = std::string(text);
    }

    // The table above has already stored these names into the notice; an open block also keeps its
    // own copy, so blocks with different brokers or acquisitions stay apart.
    if (securities != nullptr) {
        if (name == "brokerName" || name == "brokerOrDealerName") securities->broker_name = std::string(text);
        else if (name == "securitiesAcquiredDate") securities->securities_acquired_date = std::string(text);
        else if (name == "natureOfAcquisitionTransaction") securities->nature_of_acquisition = std::string(text);
    }

    // The remaining names belong to a seller and are dropped when no seller is open.
    if (seller == nullptr) return;
    if (name == "personName" || name == "sellerName") seller->seller_name = std::string(text);
    else if (name == "saleDate") seller->sale_date = std::string(text);
    else if (name == "amountSold" || name == "noOfUnitsSold" || name == "amountOfSecuritiesSold")
        seller->amount_sold = xml::amount_field(text);
    else if (name == "grossProceeds") seller->gross_proceeds = xml::amount_field(text);
}

void apply_form144_nested_field(std::string_view parent, std::string_view name, std::string_view text,
                                Form144Notice& notice, Form144Securities* securities, Form144Seller* seller) {
    if (text.empty()) return;
    // Matching on the pair keeps a `name` under sellerDetails away from the broker, and the
    // broker's `name` away from the seller.
    for (const auto& f : NESTED_NOTICE_TEXTS)
        if (f.parent == parent && f.key == name) notice.*f.field = std::string(text);
    // In EDGAR's securities block the units "sold" are the units to be sold.
    if (securities != nullptr && parent == "securitiesInformation" && name == "noOfUnitsSold")
        securities->units_to_be_sold = xml::amount_field(text);
    if (securities != nullptr && parent == "brokerOrMarketmakerDetails" && name == "name")
        securities->broker_name = std::string(text);
    if (seller != nullptr && parent == "sellerDetails" && name == "name") seller->seller_name = std::string(text);
}

namespace {

bool is_seller_block(std::string_view name) { return name == "sellerDetails" || name == "securitiesSoldInPast3Months"; }
bool is_securities_block(std::string_view name) {
    return name == "securitiesToBeSoldInfo" || name == "securitiesInformation";
}
// The name of the element `up` levels above the innermost one, without prefix.
std::string_view enclosing(const xml::ElementPath& path, std::size_t up) {
    // For the path a, b, c, up 0 gives c and up 1 gives b; a path that is too short gives an empty
    // name, which matches no block.
    return path.size() > up ? xml::local_name(path[path.size() - 1 - up]) : std::string_view{};
}

}  // namespace

void Form144Reader::start(const xml_reader::Event& event, const xml::ElementPath& path) {
    std::string_view name = xml::local_name(event.name);
    if (is_seller_block(name)) {
        // A sellerDetails nested deeper inside an open past-sale seller adds its fields to that
        // seller. Any other seller block starts a fresh record and records its depth, so that
        // end() can recognise the record's own closing element.
        bool inside_past_sale = seller_ && seller_is_past_sale_ && seller_depth_ < path.size();
        if (name == "sellerDetails" && inside_past_sale) return;
        seller_ = Form144Seller{};
        seller_depth_ = path.size();
        seller_is_past_sale_ = name == "securitiesSoldInPast3Months";
    } else if (is_securities_block(name)) {
        // Starting a block or an acquisition resets its record, so values from the previous one
        // never carry over.
        securities_ = Form144Securities{};
    } else if (name == "securitiesToBeSold") {
        acquisition_ = Acquisition{};
    }
}

void Form144Reader::end(std::string_view raw_name, const xml::ElementPath& path, std::string_view text) {
    std::string_view name = xml::local_name(raw_name);
    std::string_view parent = enclosing(path, 1);
    // A null pointer tells the apply functions that no block or seller of that kind is open.
    auto* open_securities = securities_ ? &*securities_ : nullptr;
    auto* open_seller = seller_ ? &*seller_ : nullptr;
    apply_form144_field(name, text, notice_, open_securities, open_seller);
    apply_form144_nested_field(parent, name, text, notice_, open_securities, open_seller);
    // The broker's address lines are collected one by one: "1 Main St" followed by "Springfield"
    // gives "1 Main St, Springfield".
    if (parent == "address" && enclosing(path, 2) == "brokerOrMarketmakerDetails" && !text.empty()) {
        if (!broker_address_.empty()) broker_address_ += ", ";
        broker_address_ += text;
    } else if (name == "address" && parent == "brokerOrMarketmakerDetails") {
        // An address with no lines leaves the notice's broker_address as it was; the clear returns
        // the moved-from buffer to empty for the next address.
        if (!broker_address_.empty()) notice_.broker_address = std::move(broker_address_);
        broker_address_.clear();
    }
    // The children of securitiesToBeSold fill the acquisition record, which is kept only when its
    // securitiesToBeSold element ends.
    if (acquisition_ && parent == "securitiesToBeSold" && !text.empty()) {
        if (name == "acquiredDate") acquisition_->date = std::string(text);
        else if (name == "natureOfAcquisitionTransaction") acquisition_->nature = std::string(text);
    } else if (acquisition_ && name == "securitiesToBeSold") {
        acquisitions_.push_back(std::move(*acquisition_));
        acquisition_.reset();
    }
    // Only the end at the depth that start() recorded closes the seller, so a sellerDetails nested
    // in a past sale ends without closing it.
    if (is_seller_block(name) && seller_ && seller_depth_ == path.size()) {
        notice_.sellers.push_back(std::move(*seller_));
        seller_.reset();
    } else if (is_securities_block(name) && securities_) {
        notice_.securities_to_be_sold.push_back(std::move(*securities_));
        securities_.reset();
    }
}

// This can be called only on an rvalue reader, for example std::move(reader).finish(), because the
// notice is moved out of the reader.
Form144Notice Form144Reader::finish() && {
    // Paired by position only when there is one record per block; otherwise
    // which record belongs to which block is unknown and the blocks keep the
    // notice's figures.
    auto& blocks = notice_.securities_to_be_sold;
    // With two blocks and two records, block 0 takes record 0 and block 1 takes record 1; with
    // three records for two blocks, nothing is paired.
    if (acquisitions_.size() == blocks.size()) {
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            // A date or nature stored while the block was open takes precedence over the one from
            // its paired record.
            if (blocks[i].securities_acquired_date.empty())
                blocks[i].securities_acquired_date = std::move(acquisitions_[i].date);
            if (blocks[i].nature_of_acquisition.empty())
                blocks[i].nature_of_acquisition = std::move(acquisitions_[i].nature);
        }
    }
    return std::move(notice_);
}

}  // namespace sec::parsers::form144
