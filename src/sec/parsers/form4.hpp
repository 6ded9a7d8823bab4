// The ownership XML reader: one filing XML document read as a Form 3/4/5
// ownership report, else a Form 144 notice, else a Form D notice.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include "sec/parsers/form144.hpp"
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
    double shares = 0;
    bool is_derivative = false;
};

// A Form 3, 4 or 5. Texts are trimmed and empty when absent; the CIKs carry no leading zeros.
struct Form4Document {
    std::string document_type;
    std::string period_of_report;
    std::string issuer_cik;
    std::string issuer_name;
    std::string issuer_trading_symbol;
    std::string owner_cik;
    std::string owner_name;
    std::string officer_title;
    std::vector<InsiderTransaction> transactions;  // document order
    std::vector<InsiderHolding> holdings;          // document order
    bool is_director = false;
    bool is_officer = false;
    bool is_ten_percent_owner = false;
    bool is_other = false;
};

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
    std::string first_sale;
    std::string use_of_proceeds_summary;
    double total_offering_amount = 0;
    double total_amount_sold = 0;
    double total_remaining = 0;
    std::uint64_t non_accredited_investors = 0;
    std::uint64_t total_already_invested = 0;
    double total_sales_commission = 0;
    double total_finders_fees = 0;
};

// What one XML document turned out to be.
struct XmlFormDocument {
    enum class Kind : std::uint8_t {
        Form4,       // a Form 3/4/5 of a requested issuer
        Form144,     // a Form 144 of a requested issuer
        FormD,       // a Form D of a requested issuer
        NotWanted,   // recognised, but a needed CIK is missing or the issuer is not requested
        Unreadable,  // not readable, or no form recognised
    };
    Kind kind = Kind::Unreadable;
    // Form4Document for Form4, Form144Notice for Form144, FormDNotice for FormD, else empty.
    std::variant<std::monostate, Form4Document, form144::Form144Notice, FormDNotice> payload;
};

// Issuer CIKs a run asks for; a null set means every issuer.
using CikSet = std::unordered_set<std::uint64_t>;

// Reads the file once and tries the three forms in order. Never fails: an
// unreadable file or a document no form recognises is Unreadable.
XmlFormDocument parse_ownership_file(const CikSet* requested, const std::filesystem::path& path);

// The same over a document already in memory.
XmlFormDocument parse_ownership_bytes(const CikSet* requested, std::string_view document);

// Stores the trimmed `text` of the element `name` (`path` still holding it)
// into the document, the open transaction or the open holding. A `value`
// element stores under the name of the element around it.
void apply_form4_field(std::string_view name, const xml::ElementPath& path, std::string_view text,
                       Form4Document& document, InsiderTransaction* transaction, InsiderHolding* holding);

// Stores the trimmed `text` of the element `name` into a Form D notice.
void apply_form_d_field(std::string_view name, std::string_view text, FormDNotice& notice);

// The trimmed text as a decimal number (sign, digits, fraction, exponent); 0 when it does not parse.
double parse_f64(std::string_view text);

// Trimmed, '$' and ',' removed, then as parse_f64.
double parse_amount(std::string_view text);

// The ASCII digits of the trimmed text read as one number; 0 when none or too large.
std::uint64_t parse_digits(std::string_view text);

// The trimmed text without leading '0's; "0" when nothing else remains.
std::string trim_cik(std::string_view text);

// The raw value of the tag's first attribute named exactly `id`, when it is UTF-8.
std::optional<std::string_view> id_attribute(std::string_view tag);

// (low, high) of a footnote reading "... from $12.10 ... to $12.50 ..."; nothing otherwise.
std::optional<std::pair<double, double>> parse_footnote_price_range(std::string_view text);

// The longest prefix of digits, at most one '.', and ',' followed by three digits.
std::string_view numeric_prefix(std::string_view text);

// A CIK text as an unsigned number: optional '+', then digits only; anything
// else, an empty text or an overflow reads as 0.
std::uint64_t cik_number(std::string_view text);

}  // namespace sec::parsers::form4
