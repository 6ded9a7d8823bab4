// Form 144 (notice of proposed sale of restricted securities): its records and
// the operation that stores one element's text into them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sec::parsers::form144 {

// One block of securities to be sold (`securitiesToBeSoldInfo`, `securitiesInformation`).
struct Form144Securities {
    std::string securities_class_title;
    std::string approx_sale_date;
    double units_to_be_sold = 0;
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
    double aggregate_market_value = 0;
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

}  // namespace sec::parsers::form144
