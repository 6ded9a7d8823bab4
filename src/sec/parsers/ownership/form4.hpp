// Form 3/4/5 insider ownership reports: the records, the reader that fills
// them from one document's elements, and its footnote price check.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "sec/parsers/xml.hpp"

namespace sec::parsers::form4 {

// One derivative or non-derivative transaction. Numbers are 0 when absent or unparsable.
struct InsiderTransaction {
    std::string security_title;
    std::string transaction_date;
    std::string transaction_code;
    std::string acquired_disposed_code;
    double shares = 0;
    double price_per_share = 0;  // may be replaced by the footnote price check
    std::string direct_indirect;
    double shares_owned_following = 0;
    bool is_derivative = false;
};

// One derivative or non-derivative holding.
struct InsiderHolding {
    std::string security_title;
    std::string direct_indirect;
    // The shares owned; a holding that states none (a Form 3 derivative
    // holding) takes the shares of its underlying security.
    double shares = 0;
    bool is_derivative = false;
    double underlying_shares = 0;  // `underlyingSecurityShares`, 0 when absent
};

// One `reportingOwner` block: who files, and in what role.
struct ReportingOwner {
    std::string cik;  // leading zeros removed
    std::string name;
    std::string officer_title;
    bool is_director = false;
    bool is_officer = false;
    bool is_ten_percent_owner = false;
    bool is_other = false;
};

// A Form 3, 4 or 5. Texts are trimmed and empty when absent; the CIKs carry no leading zeros.
struct Form4Document {
    std::string document_type;
    std::string period_of_report;
    std::string issuer_cik;
    std::string issuer_name;
    std::string issuer_trading_symbol;
    // The owner fields below hold the last value written in the document; with
    // several reporting owners, `owners` holds each one whole.
    std::string owner_cik;
    std::string owner_name;
    std::string officer_title;
    std::vector<InsiderTransaction> transactions;  // document order
    std::vector<InsiderHolding> holdings;          // document order
    bool is_director = false;
    bool is_officer = false;
    bool is_ten_percent_owner = false;
    bool is_other = false;
    std::vector<ReportingOwner> owners;  // document order, one per `reportingOwner`
};

// Reads a Form 3/4/5 from the elements xml::read_elements hands it; finish()
// then runs the price check and gives the document.
class Form4Reader {
public:
    void start(const xml_reader::Event& event, const xml::ElementPath& path);
    void empty(const xml_reader::Event& event, const xml::ElementPath& path);
    void end(std::string_view name, const xml::ElementPath& path, std::string_view text);
    void text(std::string_view piece) {
        if (footnote_id_) footnote_text_.append(piece);
    }
    Form4Document finish() &&;

private:
    Form4Document document_;
    std::optional<InsiderTransaction> transaction_;
    std::optional<InsiderHolding> holding_;
    bool holding_has_following_ = false;
    std::optional<ReportingOwner> owner_;
    // The footnote being read, the depth of its element and all of its text,
    // children's included: a footnote nested in it, with or without an id,
    // neither takes nor replaces its id or cuts its text.
    std::optional<std::string> footnote_id_;
    std::size_t footnote_depth_ = 0;
    std::string footnote_text_;
    std::unordered_map<std::string, std::string> footnotes_;
    // (index the transaction will have once completed, footnote id), document order.
    std::vector<std::pair<std::size_t, std::string>> price_footnotes_;
};

// True for the document types of a Form 3, 4 or 5, amended or not.
bool is_ownership_document_type(std::string_view document_type);

// Stores the trimmed `text` of the element `name` (`path` still holding it)
// into the document, the open transaction or the open holding. A `value`
// element stores under the name of the element around it.
void apply_form4_field(std::string_view name, const xml::ElementPath& path, std::string_view text,
                       Form4Document& document, InsiderTransaction* transaction, InsiderHolding* holding);

// Stores an owner field (`rptOwnerCik`, `rptOwnerName`, `officerTitle`, the
// role flags) into `owner`; other names and empty texts change nothing.
void apply_owner_field(std::string_view name, std::string_view text, ReportingOwner& owner);

// The trimmed text without leading '0's; "0" when nothing else remains.
std::string trim_cik(std::string_view text);

// The raw value of the tag's first attribute named exactly `id`, when it is UTF-8.
std::optional<std::string_view> id_attribute(std::string_view tag);

// (low, high) of a footnote reading "... from $12.10 ... to $12.50 ..."; nothing otherwise.
std::optional<std::pair<double, double>> parse_footnote_price_range(std::string_view text);

}  // namespace sec::parsers::form4
