// Registration statements and prospectuses (S-1, 424B): offering terms, the
// underwriting banks named, the use of proceeds and the selling stockholders.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/html.hpp"

namespace sec::parsers::offering {

// Fields in the column order of the `offering` table.
struct OfferingTerms {
    std::string offering_type;  // "ipo", "shelf", "secondary" or empty
    std::optional<double> shares_offered;  // at least 1000 when present
    std::optional<double> price_per_share;
    std::optional<double> gross_proceeds;
    std::optional<double> net_proceeds;

    friend bool operator==(const OfferingTerms&, const OfferingTerms&) = default;
};

// Fields in the column order of the `underwriter` table.
struct UnderwriterEntry {
    // As the syndicate table or the text writes it ("Ridgeway, Lark & Finch,
    // Inc.", "A.B. Halvorsen & Co., LLC"); a row of UNDERWRITER_BANKS as spelt
    // there when the document names no firm in full.
    std::string underwriter_name;
    std::optional<double> shares_underwritten;  // the table's count, when it gives one

    friend bool operator==(const UnderwriterEntry&, const UnderwriterEntry&) = default;
};

// Fields in the column order of the `use_of_proceeds` table.
struct UseOfProceedsItem {
    std::string category;  // never read from the document
    std::optional<double> amount_usd;
    std::string narrative;  // at least 20 bytes, at most 400 characters plus U+2026

    friend bool operator==(const UseOfProceedsItem&, const UseOfProceedsItem&) = default;
};

// Fields in the column order of the `selling_stockholder` table. The first two
// counts are always present (at least 100); the writer treats all three alike.
struct SellingStockholderRow {
    std::string holder_name;  // 1 to 70 bytes, two to eight words
    std::optional<double> shares_before;
    std::optional<double> shares_offered;
    std::optional<double> shares_after;  // at least 100 when present

    friend bool operator==(const SellingStockholderRow&, const SellingStockholderRow&) = default;
};

// The banks looked for after the underwriting heading when the document has
// no syndicate table and names no underwriter or agent in full, in this
// order; the two spellings of one bank are separate rows.
inline constexpr std::array<std::string_view, 36> UNDERWRITER_BANKS = {
    "Goldman Sachs",          "Morgan Stanley",       "J.P. Morgan",          "JPMorgan",
    "BofA Securities",        "Merrill Lynch",        "Citigroup",            "Barclays",
    "Credit Suisse",          "Deutsche Bank",        "Wells Fargo Securities", "Jefferies",
    "Cowen",                  "Evercore",             "RBC Capital Markets",  "UBS Securities",
    "Piper Sandler",          "Raymond James",        "Allen & Company",      "Keefe, Bruyette & Woods",
    "Stifel",                 "William Blair",        "Truist Securities",    "Oppenheimer",
    "B. Riley",               "Needham",              "BMO Capital Markets",  "Mizuho",
    "TD Securities",          "KeyBanc Capital Markets", "Baird",             "Canaccord Genuity",
    "Guggenheim Securities",  "Cantor Fitzgerald",    "Leerink Partners",     "H.C. Wainwright",
};

// All parsers take the whole document (HTML or plain text, UTF-8, any length)
// and never fail: what they cannot find is absent or an empty list. They read
// the text a reader of the rendered page sees, and sections past the table of
// contents.
//
// The terms are this offering's own: the cover's pricing table read by its
// column names ("Per Share", "Total"), the estimate of this offering's
// proceeds, else the "up to $X" of a programme without a fixed count; a table
// left blank leaves the price and gross proceeds blank. The type is "ipo" only
// when the cover says the offering is the initial public one, "secondary" for
// a resale by selling holders, "shelf" for a supplement, programme or
// registered direct. Absent when neither a count, an amount nor a type is found.
std::optional<OfferingTerms> parse_offering_terms(std::string_view document);
// The syndicate table's rows with their counts, then every firm the cover and
// the underwriting or plan of distribution section name by their full legal
// names in paragraphs on underwriters and agents (one row per firm, the
// document's own name, other agents' and lenders' paragraphs passed over).
std::vector<UnderwriterEntry> parse_underwriters(std::string_view document);
std::optional<UseOfProceedsItem> parse_use_of_proceeds(std::string_view document);
std::vector<SellingStockholderRow> parse_selling_stockholders(std::string_view document);  // at most 60

// The first three over a page the HTML text layer has already read, so the
// parsers of one prospectus share one reading of it (named apart, so the
// parse_ functions stay single functions one can point to).
std::optional<OfferingTerms> offering_terms_of(const text::html::Document& doc);
std::vector<UnderwriterEntry> underwriters_of(const text::html::Document& doc);
std::optional<UseOfProceedsItem> use_of_proceeds_of(const text::html::Document& doc);
// The selling stockholders over the page of `document` (the text it was read
// from, where the window of the table is measured).
std::vector<SellingStockholderRow> selling_stockholders_of(const text::html::Document& doc,
                                                           std::string_view document);

// The first dollar amount of the text ('$', optional white space, digits with
// thousands commas and one '.'), times a "billion" or "million" written within
// the 12 characters after the number.
std::optional<double> parse_scaled_amount(std::string_view text);

// parse_scaled_amount of the 120 bytes of `text` after the first occurrence of
// `label` in `lower`, the ASCII lower-case copy of `text`.
std::optional<double> amount_after_label(std::string_view text, std::string_view lower, std::string_view label);

}  // namespace sec::parsers::offering
