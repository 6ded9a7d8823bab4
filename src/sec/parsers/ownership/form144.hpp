// Form 144 (notice of proposed sale of restricted securities): its records,
// the operations that store one element's text into them and the reader that
// fills them from one document's elements.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sec/parsers/xml.hpp"

namespace sec::parsers::form144 {

// One block of securities to be sold (`securitiesToBeSoldInfo`, `securitiesInformation`).
struct Form144Securities {
    std::string securities_class_title;
    std::string approx_sale_date;
    double units_to_be_sold = 0;
    double aggregate_market_value = 0;  // of this block's securities
    // The block's own broker and acquisition; empty when the notice states
    // them only once for all its blocks.
    std::string broker_name;
    std::string securities_acquired_date;
    std::string nature_of_acquisition;
};

// One sale of the past three months (`sellerDetails`, `securitiesSoldInPast3Months`).
struct Form144Seller {
    std::string seller_name;
    std::string securities_class_title;
    std::string sale_date;
    double amount_sold = 0;
    double gross_proceeds = 0;
};

// Texts are trimmed and empty when absent; amounts are 0 when absent or unparsable.
struct Form144Notice {
    std::string filer_name;
    std::string filer_cik;  // as written
    std::string issuer_name;
    std::string issuer_cik;  // as written
    std::string securities_class_title;
    std::string broker_name;
    std::string broker_address;
    std::string securities_acquired_date;
    std::string nature_of_acquisition;
    std::string nature_of_payment;
    std::string approx_sale_date;
    double aggregate_market_value = 0;  // the last one written; each block keeps its own
    double units_to_be_sold = 0;
    std::vector<Form144Securities> securities_to_be_sold;
    std::vector<Form144Seller> sellers;
};

// Stores the trimmed `text` of the element `name` into the notice, the open
// securities block and the open seller (either may be null). Empty text does nothing.
void apply_form144_field(std::string_view name, std::string_view text, Form144Notice& notice,
                         Form144Securities* securities, Form144Seller* seller);

// Stores the text of the elements EDGAR notices name after their place rather
// than their meaning (`cik` in `filerCredentials`, `name` in `sellerDetails`,
// ...), given the element's name and that of the element around it, both
// without prefix. Empty text and any other pair do nothing.
void apply_form144_nested_field(std::string_view parent, std::string_view name, std::string_view text,
                                Form144Notice& notice, Form144Securities* securities, Form144Seller* seller);

// Reads a Form 144 from the elements xml::read_elements hands it. Names are
// matched without their namespace prefix: EDGAR writes the same notice as
// `issuerName` under a default namespace or as `ns2:issuerName`.
class Form144Reader {
public:
    void start(const xml_reader::Event& event, const xml::ElementPath& path);
    void empty(const xml_reader::Event&, const xml::ElementPath&) {}
    void end(std::string_view name, const xml::ElementPath& path, std::string_view text);
    Form144Notice finish() &&;

private:
    Form144Notice notice_;
    std::optional<Form144Securities> securities_;
    std::optional<Form144Seller> seller_;
    // Depth of the element that opened the seller; a `securitiesSoldInPast3Months`
    // seller takes in the `sellerDetails` inside it instead of being replaced by it.
    std::size_t seller_depth_ = 0;
    bool seller_is_past_sale_ = false;
    // The broker's address lines, joined when its `address` ends.
    std::string broker_address_;
    // EDGAR states how each block's securities were acquired in a separate
    // `securitiesToBeSold` record, one per block in the same order.
    struct Acquisition {
        std::string date;
        std::string nature;
    };
    std::optional<Acquisition> acquisition_;
    std::vector<Acquisition> acquisitions_;
};

}  // namespace sec::parsers::form144
