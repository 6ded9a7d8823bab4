// Form D (notice of exempt offering of securities): its record, the operations
// that store one element's text into it and the reader that fills it from one
// document's elements.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sec/parsers/xml.hpp"

namespace sec::parsers::formd {

// A Form D. Amounts are 0 when absent or unparsable, counts 0 when absent.
struct FormDNotice {
    std::string issuer_cik;  // the first non-empty `cik`, as written
    std::string entity_name;
    std::string entity_type;
    std::string jurisdiction_of_inc;
    std::string year_of_inc;
    std::string industry_group_type;
    std::string is_indefinite_amount;  // as written
    std::vector<std::string> security_types;
    std::string first_sale;  // `firstSale`, or the date in `dateOfFirstSale`
    std::string use_of_proceeds_summary;
    double total_offering_amount = 0;
    double total_amount_sold = 0;
    double total_remaining = 0;
    std::uint64_t non_accredited_investors = 0;
    std::uint64_t total_already_invested = 0;
    double total_sales_commission = 0;
    double total_finders_fees = 0;
};

// Stores the trimmed `text` of the element `name` into a Form D notice.
void apply_form_d_field(std::string_view name, std::string_view text, FormDNotice& notice);

// Stores the text of the elements EDGAR names after their place (`value` in
// `dateOfFirstSale`), given the element's name and that of the element around
// it, both without prefix. Empty text and any other pair do nothing.
void apply_form_d_nested_field(std::string_view parent, std::string_view name, std::string_view text,
                               FormDNotice& notice);

// Reads a Form D from the elements xml::read_elements hands it; names are
// matched without their namespace prefix. The related issuers of `issuerList`
// are not the notice's issuer: their names, types and places are passed over.
class FormDReader {
public:
    void start(const xml_reader::Event& event, const xml::ElementPath&) {
        if (xml::local_name(event.name) == "issuerList") ++issuer_lists_open_;
    }
    void empty(const xml_reader::Event&, const xml::ElementPath&) {}
    void end(std::string_view name, const xml::ElementPath& path, std::string_view text) {
        std::string_view local = xml::local_name(name);
        if (local == "issuerList" && issuer_lists_open_ > 0) --issuer_lists_open_;
        if (issuer_lists_open_ > 0) return;
        apply_form_d_field(local, text, notice_);
        if (path.size() >= 2) apply_form_d_nested_field(xml::local_name(path.parent()), local, text, notice_);
    }
    FormDNotice finish() && { return std::move(notice_); }

private:
    FormDNotice notice_;
    std::size_t issuer_lists_open_ = 0;
};

}  // namespace sec::parsers::formd
