// Tests of the offering parsers: dollar amounts, offering terms, underwriters,
// use of proceeds and the selling-stockholder table.
#include "sec/parsers/offering/offering.hpp"
#include "text/html.hpp"
#include "tests/cpp/support/files.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace sec::parsers::offering {
// Readable failure output.
void PrintTo(const SellingStockholderRow& r, std::ostream* os) {
    // These overloads sit in the parser's own namespace so gtest finds them by argument-dependent
    // lookup; an unset count prints as "-".
    auto v = [](const std::optional<double>& d) { return d ? std::to_string(*d) : std::string("-"); };
    *os << "{" << r.holder_name << " | " << v(r.shares_before) << " | " << v(r.shares_offered) << " | "
        << v(r.shares_after) << "}";
}
// Only the name is printed, so two entries that differ only in their count look alike in a failure
// message.
void PrintTo(const UnderwriterEntry& e, std::ostream* os) { *os << e.underwriter_name; }
void PrintTo(const OfferingTerms& t, std::ostream* os) {
    // Fields print in the same order that terms() below builds them: type, shares, price, gross,
    // net.
    auto v = [](const std::optional<double>& d) { return d ? std::to_string(*d) : std::string("-"); };
    *os << "{" << t.offering_type << " | " << v(t.shares_offered) << " | " << v(t.price_per_share) << " | "
        << v(t.gross_proceeds) << " | " << v(t.net_proceeds) << "}";
}
}  // namespace sec::parsers::offering

using test_support::read_file;
using test_support::realdata_dir;

namespace {

namespace of = sec::parsers::offering;
using Amount = std::optional<double>;

// Returns n copies of piece; an n of zero gives an empty string.
std::string repeat(std::string_view piece, std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out.append(piece);
    return out;
}

struct AmountCase {
    std::string name, text;
    // Left empty when no amount is expected.
    Amount amount;
};

TEST(ParseScaledAmount, FirstDollarAmountWithItsScaleWord) {
    // Only the first '$' is read. If no digit follows it, the result is empty even when a later
    // "$9" has one, and a second dot ends the number. The scale word must lie within 12 characters
    // after the number. In "$5" with five blanks, "million" uses exactly 12 characters, and a
    // sixth blank pushes it out, leaving 5. Five two-byte characters are 10 bytes but only 5
    // characters, so window_counts_characters still scales. A partial word such as "mil" does not
    // scale.
    const std::vector<AmountCase> cases = {
        {"billion", "raising $2.5 billion in total", 2.5e9},
        {"million_with_commas", "$1,250 million", 1.25e9},
        {"capitalised_scale", "$10 Million", 1e7},
        {"blank_after_sign", "$ 3.00", 3.0},
        {"unicode_space_after_sign", "$\xC2\xA0" "7", 7.0},
        {"second_dot_ends", "$1.2.3", 1.2},
        {"leading_dot", "$.5", 0.5},
        {"no_digit", "$abc 5", std::nullopt},
        {"no_dollar", "5 million", std::nullopt},
        {"only_first_dollar", "$x then $9", std::nullopt},
        {"scale_within_12_characters", "$5" + std::string(5, ' ') + "million", 5e6},
        {"scale_beyond_12_characters", "$5" + std::string(6, ' ') + "million", 5.0},
        {"window_counts_characters", "$5" + repeat("\xC3\xA9", 5) + "million", 5e6},
        {"partial_scale_word", "$5 mil", 5.0},
    };
    for (const auto& c : cases) EXPECT_EQ(of::parse_scaled_amount(c.text), c.amount) << c.name;
}

TEST(AmountAfterLabel, AmountWithin120BytesOfTheLabel) {
    const auto after = [](const std::string& text, std::string_view label) {
        // Only ASCII capitals are lowered, so lower keeps the byte length and offsets of text, and
        // a label found in one string lines up with the other.
        std::string lower = text;
        for (char& c : lower) c = (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
        return of::amount_after_label(text, lower, label);
    };
    EXPECT_EQ(after("Gross Proceeds of $25.0 million", "gross proceeds"), 2.5e7);
    EXPECT_EQ(after("net proceeds", "gross proceeds"), std::nullopt);
    // "gross proceeds" is 14 bytes and the window covers the next 120, bytes 14 to 133. With 118
    // blanks, "$5" sits at bytes 132 and 133 and is read. With 119 blanks the digit falls on byte
    // 134, outside the window.
    EXPECT_EQ(after("gross proceeds" + std::string(118, ' ') + "$5", "gross proceeds"), 5.0);
    EXPECT_EQ(after("gross proceeds" + std::string(119, ' ') + "$5", "gross proceeds"), std::nullopt);
    // The 120-byte end falls inside a two-byte character: cut before it.
    EXPECT_EQ(after("gross proceeds $4" + repeat("\xC3\xA9", 80), "gross proceeds"), 4.0);
}

struct TermsCase {
    std::string name, document;
    std::optional<of::OfferingTerms> terms;
};

// Builds the expected aggregate in field order: offering type, shares offered, price per share,
// gross proceeds, net proceeds.
of::OfferingTerms terms(std::string type, Amount shares, Amount price, Amount gross, Amount net) {
    return {std::move(type), shares, price, gross, net};
}

TEST(ParseOfferingTerms, GateTypeSharesPriceAndProceeds) {
    // A $1 net proceeds sentence is appended to cases whose share count is refused, so the
    // expected terms still hold one found value.
    const std::string NET = " We estimate that the net proceeds to us will be $1.";
    // A share count is refused below 1000, after an intervening word ("up to ... of our"), and
    // when it is only commas. After "We are offering", 108 x's plus "5,000 shares" fill exactly
    // 120 bytes and the count is read; 109 x's push "shares" past the window. A no-break space,
    // its entity or no blank at all may separate the number from "shares". A price is taken only
    // when a '$' lies within 40 bytes before "per share". Par value, closing prices and
    // filer-status thresholds are refused.
    const std::vector<TermsCase> cases = {
        {"no_gate", "We are offering 10,000,000 shares. Gross proceeds $100 million.", std::nullopt},
        {"price_alone_is_no_offering", "This prospectus: $18.00 per share.", std::nullopt},
        // Only the cover's own words make the offering the initial public one.
        {"mention_of_an_ipo_is_no_ipo",
         "Prospectus. Since our initial public offering we may sell from time to time. We are offering 5,000,000 shares.",
         terms("shelf", 5e6, {}, {}, {})},
        {"cover_says_ipo",
         "Prospectus. This is our initial public offering; we may sell from time to time. We are offering 5,000,000 shares.",
         terms("ipo", 5e6, {}, {}, {})},
        {"from_time_to_time_is_shelf",
         "Prospectus. We may sell from time to time. We estimate the net proceeds from this offering will be $12 million.",
         terms("shelf", {}, {}, {}, 1.2e7)},
        {"shelf_before_selling_stockholder", "Registration Statement (shelf). Selling stockholders.",
         terms("shelf", {}, {}, {}, {})},
        {"secondary", "PROSPECTUS. The selling securityholders named herein.", terms("secondary", {}, {}, {}, {})},
        {"resale_supplement_is_secondary",
         "Prospectus Supplement. The selling stockholders named herein may offer the shares for resale. We will not "
         "receive any proceeds.",
         terms("secondary", {}, {}, {}, {})},
        {"no_type", "Registration statement. We estimate the gross proceeds of this offering will be $5.",
         terms("", {}, {}, 5.0, {})},
        {"shares_under_1000", "Prospectus. We are offering 500 shares." + NET, terms("", {}, {}, {}, 1.0)},
        {"letter_before_shares", "Prospectus. We are offering up to 5,000,000 of our shares." + NET,
         terms("", {}, {}, {}, 1.0)},
        {"shares_beyond_window", "Prospectus. We are offering" + std::string(109, 'x') + "5,000 shares." + NET,
         terms("", {}, {}, {}, 1.0)},
        {"shares_at_window_end", "Prospectus. We are offering" + std::string(108, 'x') + "5,000 shares",
         terms("", 5000.0, {}, {}, {})},
        {"no_break_space_before_shares", "Prospectus. We are offering 2,000,000\xC2\xA0shares",
         terms("", 2e6, {}, {}, {})},
        {"entity_space_before_shares", "<p>Prospectus</p><p>We are offering 2,500,000&nbsp;shares</p>",
         terms("", 2.5e6, {}, {}, {})},
        {"no_blank_before_shares", "Prospectus. We are offering 3,000shares", terms("", 3000.0, {}, {}, {})},
        {"commas_only", "Prospectus. We are offering ,,, shares." + NET, terms("", {}, {}, {}, 1.0)},
        {"price_before_per_share", "Prospectus. We are offering 1,000,000 shares at $18.00 per share.",
         terms("", 1e6, 18.0, {}, {})},
        // No '$' in the 40 bytes before "per share": the offering price is used.
        {"price_falls_back_to_offering_price",
         "Prospectus. We estimate the net proceeds to us will be $2 million in total, or roughly one dollar and ten "
         "cents per share. The offering price is $21.50.",
         terms("", {}, 21.5, {}, 2e6)},
        {"dollar_outside_40_bytes",
         "Prospectus. We estimate the gross proceeds to us will be $9 million." + std::string(40, 'x') + "per share",
         terms("", {}, {}, 9e6, {})},
        // The par value, the market's last price and a dealer's concession are no offering price.
        {"par_value_is_no_price",
         "Prospectus. Common stock, $0.01 par value per share. We estimate the gross proceeds to us will be $1 billion.",
         terms("", {}, {}, 1e9, {})},
        {"closing_price_is_no_price",
         "Prospectus. We are offering 2,000,000 shares. The last reported closing price on May 1 was $17.41 per share.",
         terms("", 2e6, {}, {}, {})},
        // Thresholds of the filer-status text are not the offering's proceeds.
        {"filer_status_thresholds_are_no_proceeds",
         "Prospectus. We are a smaller reporting company: our public float is less than $250 million and our gross "
         "proceeds test uses annual revenues of less than $100 million. We are offering 1,000,000 shares. "
         "We estimate the gross proceeds to us will be $12.5 million.",
         terms("", 1e6, {}, 1.25e7, {})},
        {"threshold_words_skip_an_amount", "Prospectus. Net proceeds in excess of $5 million are held; the net proceeds "
         "to us will be $3.2 million.", terms("", {}, {}, {}, 3.2e6)},
        // Cover share counts without "we are offering".
        {"cover_count_line", "<p>PROSPECTUS</p><p>4,250,000 Shares</p><p>Common Stock</p><p>Net proceeds $1.</p>",
         terms("", 4.25e6, {}, {}, {})},
        {"summary_offered_by_us",
         "<p>Prospectus</p><table><tr><td>Shares of common stock offered by us</td><td>3,100,000 shares</td></tr></table>",
         terms("", 3.1e6, {}, {}, {})},
        {"we_are_selling", "<p>PROSPECTUS</p><p>Common Stock</p><p>We are selling 4,000,000 shares of common stock. The "
         "initial public offering price is $15.00 per share.</p>", terms("", 4e6, 15.0, {}, {})},
    };
    // Whole optionals are compared, so every field must match; the PrintTo overloads above show
    // both sides on failure.
    for (const auto& c : cases) EXPECT_EQ(of::parse_offering_terms(c.document), c.terms) << c.name;
}

struct UnderwriterCase {
    std::string name, document;
    std::vector<std::string> banks;
};

TEST(ParseUnderwriters, BanksInTableOrderWithin6000BytesOfTheHeading) {
    // Matching is case-sensitive. The expected order of table_order_two_spellings differs from the
    // text, and its two spellings of one bank count as two names. An "Underwriting" heading is
    // preferred over an earlier "Underwriter" mention. The heading is 12 bytes, so 5982 filler
    // bytes plus " Cowen" end at byte 6000 and are found, while one more filler byte loses the
    // name. Entities are decoded in names.
    const std::vector<UnderwriterCase> cases = {
        {"none", "Prospectus. Goldman Sachs", {}},
        {"table_order_two_spellings",
         "UNDERWRITING\nJPMorgan Chase; J.P. Morgan Securities LLC; BofA Securities, Inc.; Goldman Sachs & Co. LLC",
         {"Goldman Sachs", "J.P. Morgan", "JPMorgan", "BofA Securities"}},
        {"case_sensitive", "Underwriting: goldman sachs and MORGAN STANLEY", {}},
        {"underwriter_when_no_underwriting", "The underwriter is Jefferies LLC.", {"Jefferies"}},
        {"underwriting_preferred", "Underwriters: Cowen.\n" + std::string(7000, ' ') + "UNDERWRITING Evercore", {"Evercore"}},
        {"name_ending_at_byte_6000", "Underwriting" + std::string(5982, 'x') + " Cowen", {"Cowen"}},
        {"name_past_byte_6000", "Underwriting" + std::string(5983, 'x') + " Cowen", {}},
        {"entity_decoded", "<p>Underwriting</p><p>Allen &amp; Company LLC</p>", {"Allen & Company"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> names;
        // Names matched in running text carry no count, so each entry's shares_underwritten is
        // checked to be empty.
        for (const auto& e : of::parse_underwriters(c.document)) {
            names.push_back(e.underwriter_name);
            EXPECT_EQ(e.shares_underwritten, std::nullopt) << c.name;
        }
        EXPECT_EQ(names, c.banks) << c.name;
    }
}

// Each fault of a reading of real prospectuses, as a few lines of its layout:
// the offering's own terms come from the cover and its pricing table; caps,
// exercise prices, the public float, earlier sales, money raised before and
// other financings are never the terms.
TEST(ParseOfferingTerms, TheOfferingsOwnTerms) {
    // The "$" sits in its own cell before each amount. The per-share $0.65 and the total
    // $3,931,722.00 become price and gross. The "Proceeds, before expenses, to us" total of
    // $3,617,184.24 becomes the net only when no estimate sentence exists: compare
    // table_proceeds_when_no_estimate with registered_direct_pricing_table, where "$3.4 million"
    // wins.
    const std::string pricing_table =
        "<table><tr><td></td><td>Per Share</td><td></td><td>Per Pre-Funded Warrant</td><td></td><td>Total</td></tr>"
        "<tr><td>Public offering price</td><td>$</td><td>0.65</td><td>$</td><td>0.649</td><td>$</td><td>3,931,722.00</td></tr>"
        "<tr><td>Placement agent fees</td><td>$</td><td>0.052</td><td>$</td><td>0.052</td><td>$</td><td>314,537.76</td></tr>"
        "<tr><td>Proceeds, before expenses, to us</td><td>$</td><td>0.598</td><td>$</td><td>0.597</td><td>$</td><td>3,617,184.24</td></tr></table>";
    // The share count comes from "We are offering" or the cover line, never from an over-allotment
    // total such as spac_units' 23,000,000. Warrant exercise prices, dealer concessions, price
    // ranges, last sale prices and aggregate offering prices are not prices. An "up to" total on
    // an at-the-market cover is the gross. Preliminary blanks such as "$    " yield nothing. In
    // the two transposed tables, prices head the columns and the totals row gives gross and net;
    // without a proceeds column there is no net.
    const std::vector<TermsCase> cases = {
        {"at_the_market_up_to",
         "<p>Prospectus Supplement</p><p>Up to $4,000,000,000</p><p>Common Stock</p>"
         "<p>We may sell shares having an aggregate offering price of up to $4,000,000,000 from time to time through "
         "the sales agents. The last reported sale price of our common stock was $80.53 per share.</p>",
         terms("shelf", {}, {}, 4e9, {})},
        {"programme_phrase_and_public_float",
         "<p>Prospectus Supplement</p><p>We may offer shares having an aggregate offering price of up to $3,000,000. The "
         "public float was $9,188,860, based on 3,781,424 shares held by non-affiliates at a price of $2.43 per share. "
         "The net proceeds, if any, will depend on the number of shares sold.</p>",
         terms("shelf", {}, {}, 3e6, {})},
        {"registered_direct_pricing_table",
         "<p>Prospectus Supplement</p><p>3,325,000 Shares of Common Stock</p><p>The per share exercise price of the "
         "pre-funded warrants will be $0.0001 per share. We have agreed to reimburse the placement agent for expenses "
         "in an amount up to $75,000, and the gross proceeds will be used as described.</p>" + pricing_table +
             "<p>We estimate that our net proceeds from this offering will be approximately $3.4 million.</p>",
         terms("shelf", 3325000.0, 0.65, 3931722.0, 3.4e6)},
        // A sum the sentence takes away from the offering price is no price:
        // a pre-funded warrant's price set below the share's, a dealer's price
        // set below the public's.
        {"warrant_price_minus_its_exercise_price",
         "<p>Prospectus</p><p>We are offering 2,400,000 shares of our common stock. The purchase price of each "
         "pre-funded warrant will equal the price per share at which the shares are being sold to the public in "
         "this offering, minus $0.0001 per share, the exercise price of each pre-funded warrant.</p>",
         terms("", 2.4e6, {}, {}, {})},
        {"dealers_price_less_a_concession",
         "<p>Prospectus</p><p>We are offering 900,000 shares of our common stock. The underwriters may offer the "
         "shares to securities dealers at the public offering price less $0.31 per share.</p>",
         terms("", 9e5, {}, {}, {})},
        // An amount beside the proceeds in their sentence is no estimate of them:
        // debt added to them, the part a blank-check company keeps outside its trust.
        {"borrowings_together_with_the_proceeds",
         "<p>Prospectus</p><p>We are offering 40,000,000 shares of our common stock.</p><p>We estimate that the net "
         "proceeds to us from this offering, together with $750.0 million of borrowings under our new term loan "
         "facility, will be approximately $1.1 billion.</p>",
         terms("", 4e7, {}, {}, 1.1e9)},
        {"debt_we_expect_to_incur",
         "<p>Prospectus</p><p>We are offering 8,000,000 shares of our common stock.</p><p>We expect to use the net "
         "proceeds from this offering and $300 million of debt we expect to incur to fund the acquisition.</p>",
         terms("", 8e6, {}, {}, {})},
        {"cash_held_outside_the_trust",
         "<p>Prospectus</p><p>We are offering 20,000,000 units.</p><p>Of the net proceeds of this offering, "
         "$2,000,000 will be held outside the trust account to pay our expenses.</p><p>We estimate that the net "
         "proceeds of this offering will be $201,500,000, of which $200,000,000 will be deposited into the trust "
         "account.</p>",
         terms("", 2e7, {}, {}, 2.015e8)},
        {"proceeds_not_held_in_the_trust",
         "<p>Prospectus</p><p>We are offering 15,000,000 units.</p><p>We expect that the net proceeds of this "
         "offering not held in the trust account will be $1,250,000.</p>",
         terms("", 1.5e7, {}, {}, {})},
        // The option's case stated before the base estimate is not the estimate.        // The option's case stated before the base estimate is not the estimate.
        {"option_case_before_the_estimate",
         "<p>Prospectus</p><p>We are offering 1,000,000 shares of common stock at $10.00 per share.</p><p>If the "
         "underwriters exercise their option to purchase additional shares in full, we estimate that the net proceeds "
         "to us from this offering will be approximately $11.5 million. We estimate that the net proceeds to us from "
         "this offering will be approximately $10.0 million.</p>",
         terms("", 1e6, 10.0, {}, 10e6)},
        // An amount of shares is no price per share.
        {"aggregate_offering_price_is_no_price",
         "<p>Prospectus Supplement</p><p>We have entered into a sales agreement with Example Markets Inc., as sales "
         "agent, relating to shares having an aggregate offering price of $3,000,000.</p>",
         terms("shelf", {}, {}, {}, {})},
        // Prices as columns, without a proceeds column: no net proceeds.
        {"transposed_table_without_proceeds",
         "<p>Prospectus</p><p>We are offering 1,000,000 shares of common stock.</p><table><tr><td></td><td>Price to "
         "Public</td><td>Underwriting Discount</td></tr><tr><td>Per Share</td><td>$10.00</td><td>$0.70</td></tr>"
         "<tr><td>Total</td><td>$10,000,000</td><td>$700,000</td></tr></table>",
         terms("", 1e6, 10.0, 10e6, {})},
        {"table_proceeds_when_no_estimate",
         "<p>Prospectus Supplement</p><p>3,325,000</p><p>Shares of Common Stock</p>" + pricing_table,
         terms("shelf", 3325000.0, 0.65, 3931722.0, 3617184.24)},
        {"earlier_sales_and_money_raised_before",
         "<p>Prospectus Supplement</p><p>We are offering 1,000,000 shares at an offering price of $5.00 per share.</p>"
         "<p>Since our inception, we have raised $250 million. Under the sales agreement we have sold 4,583,084 shares "
         "for gross proceeds of $6.1 million. Concurrently, in our notes offering we expect gross proceeds of $500 million "
         "from this offering of notes.</p><p>We expect the net proceeds from this offering will be approximately $4.6 million, "
         "or approximately $5.3 million if the underwriters exercise their option in full.</p>",
         terms("shelf", 1e6, 5.0, {}, 4.6e6)},
        {"spac_units_and_warrant_price",
         "<p>Prospectus</p><p>$200,000,000</p><p>20,000,000 Units</p><p>This is the initial public offering of Acme "
         "Acquisition Corp. We are offering 20,000,000 units at an offering price of $10.00 per unit. Each whole warrant "
         "entitles the holder to purchase one share at a price of $11.50 per share.</p><p>Units offered by us: 23,000,000 "
         "units, including 3,000,000 units subject to the over-allotment option.</p>",
         terms("ipo", 2e7, 10.0, {}, {})},
        {"pricing_table_the_other_way_round",
         "<p>Prospectus</p><p>6,000,000 Shares</p><table><tr><td></td><td>Price to Public</td><td>Underwriting "
         "Discount</td><td>Proceeds to Company</td></tr><tr><td>Per Share</td><td>$17.00</td><td>$1.19</td>"
         "<td>$15.81</td></tr><tr><td>Total</td><td>$102,000,000</td><td>$7,140,000</td><td>$94,860,000</td></tr></table>",
         terms("", 6e6, 17.0, 1.02e8, 9.486e7)},
        {"preliminary_blanks",
         "<p>Preliminary Prospectus Supplement</p><p>Shares</p><p>We are offering for sale     shares. The last reported "
         "closing price was $17.41 per share.</p><table><tr><td></td><td>Per Share</td><td>Total</td></tr>"
         "<tr><td>Public offering price</td><td>$</td><td></td><td>$</td><td></td></tr></table>"
         "<p>We estimate that the net proceeds from this offering will be approximately $    after deducting the "
         "underwriting discount. We have agreed to reimburse the underwriters up to $150,000.</p>",
         terms("shelf", {}, {}, {}, {})},
        // Layouts of priced and preliminary covers that name what the issuer receives "net proceeds".
        {"priced_ipo_net_proceeds_row",
         "<p>PROSPECTUS</p><p>5,000,000 Shares</p><p>Common Stock</p><p>This is the initial public offering of our common "
         "stock. The initial public offering price is $18.00 per share.</p><table><tr><td></td><td>Per Share</td><td></td>"
         "<td>Total</td></tr><tr><td>Initial public offering price</td><td>$</td><td>18.00</td><td>$</td><td>90,000,000</td>"
         "</tr><tr><td>Underwriting discounts and commissions<sup>(1)</sup></td><td>$</td><td>1.26</td><td>$</td>"
         "<td>6,300,000</td></tr><tr><td>Net proceeds to us, before expenses</td><td>$</td><td>16.74</td><td>$</td>"
         "<td>83,700,000</td></tr></table><p>We have granted the underwriters an option to purchase up to 750,000 "
         "additional shares.</p>",
         terms("ipo", 5e6, 18.0, 9e7, 8.37e7)},
        {"net_proceeds_column_the_other_way_round",
         "<p>PROSPECTUS SUPPLEMENT (To Prospectus dated March 1, 2024)</p><p>8,000,000 Shares</p><table><tr><td></td>"
         "<td>Price to Public</td><td>Underwriting Discounts and Commissions</td><td>Net Proceeds to Company</td></tr>"
         "<tr><td>Per share</td><td>$41.00</td><td>$1.23</td><td>$39.77</td></tr><tr><td>Total</td><td>$328,000,000</td>"
         "<td>$9,840,000</td><td>$318,160,000</td></tr></table>",
         terms("shelf", 8e6, 41.0, 3.28e8, 3.1816e8)},
        {"preliminary_price_range_is_no_price",
         "<p>Preliminary Prospectus</p><p>5,000,000 Shares</p><p>Common Stock</p><p>This is the initial public offering "
         "of our common stock. We currently expect the initial public offering price to be between $14.00 and $16.00 "
         "per share.</p>",
         terms("ipo", 5e6, {}, {}, {})},
        // Counts of a named class of shares, in the text and on the cover.
        {"american_depositary_shares",
         "<p>PROSPECTUS</p><p>Acme Ltd.</p><p>This is the initial public offering of American depositary shares, or ADSs, "
         "of Acme Ltd. We are offering 10,000,000 ADSs. The initial public offering price is $12.00 per ADS.</p>",
         terms("ipo", 1e7, 12.0, {}, {})},
        {"class_words_before_shares", "<p>Prospectus Supplement</p><p>We are offering 8,000,000 Class A common shares "
         "of Acme Mining Corp.</p>", terms("shelf", 8e6, {}, {}, {})},
        {"cover_line_of_ordinary_shares", "<p>PROSPECTUS</p><p>5,000,000 Ordinary Shares</p><p>Acme plc</p><p>This is the "
         "initial public offering of our ordinary shares.</p>", terms("ipo", 5e6, {}, {}, {})},
        {"cover_line_of_depositary_shares", "<p>PROSPECTUS</p><p>10,000,000 American Depositary Shares</p><p>Representing "
         "20,000,000 Class A Ordinary Shares</p><p>This is an initial public offering.</p>", terms("ipo", 1e7, {}, {}, {})},
        {"resale_by_selling_stockholders",
         "<p>PROSPECTUS</p><p>12,500,000 Shares of Common Stock</p><p>Offered by the Selling Stockholders</p><p>This "
         "prospectus relates to the offer and sale by the selling stockholders of up to 12,500,000 shares. We will not "
         "receive any of the proceeds from sales by the selling stockholders.</p>",
         terms("secondary", 1.25e7, {}, {}, {})},
    };
    // Each case again compares the whole optional terms.
    for (const auto& c : cases) EXPECT_EQ(of::parse_offering_terms(c.document), c.terms) << c.name;
}

// The net proceeds are the amount their sentence states as the proceeds: the
// amount its label's own phrase links to them ("... will be approximately",
// "... from this offering of"), or the one the verb states after an aside.
// An amount in an aside (the offering's expenses, other financing) is passed
// over, and so is the price of one security the estimate assumes, run into
// the label's phrase; another sum the label's phrase joins to the proceeds
// (debt beside the offering, another price) ends the reading: the sentence
// then states nothing about the proceeds alone.
TEST(ParseOfferingTerms, NetProceedsBindToTheirOwnPhrase) {
    struct Case {
        std::string name, sentence;
        Amount net;
    };
    // Besides the aside rules in the heading comment, these cases pin some refusals. An "up to"
    // bound is no estimate. A per-share or per-unit amount is never the proceeds. An exercise
    // price or aggregate price inside the label's phrase ends the reading, whereas an assumed
    // offering price there does not. In verb_left_out the net follows "and the net proceeds" with
    // no verb and is still read.
    const std::vector<Case> cases = {
        // The offering's expenses beside the estimate.
        {"expenses_in_an_aside_before_the_verb",
         "We estimate that the net proceeds from this offering, after deducting placement agent fees of $140,000 and "
         "estimated offering expenses of approximately $160,000 payable by us, will be approximately $2.7 million.",
         2.7e6},
        {"expenses_in_parentheses",
         "We expect the net proceeds to us (after deducting underwriting discounts of $0.4 million and offering "
         "expenses of $0.3 million) to be approximately $5.3 million.",
         5.3e6},
        {"expenses_stated_before_the_label",
         "After deducting the placement agent fees and estimated offering expenses of approximately $0.2 million "
         "payable by us, we expect to receive net proceeds from this offering of approximately $0.9 million.",
         0.9e6},
        {"blank_estimate_then_expenses",
         "We estimate that the net proceeds from this offering will be approximately $      million, after deducting "
         "estimated offering expenses of approximately $1.2 million payable by us.",
         {}},
        {"bound_then_expenses",
         "We expect that the net proceeds from this offering will be up to $5.0 million, after deducting offering "
         "expenses of $0.3 million.",
         {}},
        // The verb left out after the gross proceeds, or "amount to".
        {"verb_left_out",
         "We estimate that the gross proceeds to us will be $102.0 million and the net proceeds approximately "
         "$94.1 million.",
         9.41e7},
        {"amount_to", "We expect that the net proceeds to us from this offering will amount to $7.25 million.", 7.25e6},
        // Debt the issuer expects to incur beside the offering.
        {"debt_joined_to_the_proceeds",
         "We expect to use the net proceeds from this offering and $425 million of senior secured notes we intend to "
         "issue to fund the purchase price of $1.2 billion.",
         {}},
        {"proceeds_of_debt_joined_before_the_verb",
         "We estimate that the net proceeds from this offering and the proceeds of approximately $250.0 million of "
         "incremental term loans we expect to borrow will be approximately $610.0 million.",
         {}},
        {"debt_in_an_aside_before_the_verb",
         "We estimate that the net proceeds to us from this offering, which we intend to use together with $300 million "
         "of new senior notes, will be approximately $96.5 million.",
         9.65e7},
        // The price the estimate assumes, set off as an aside: the amount
        // the verb states after it is the proceeds, the price never is.
        {"assumed_price_in_an_aside",
         "We estimate that the net proceeds to us from this offering, at an assumed public offering price of $12.00 "
         "per share, will be $41.6 million.",
         41.6e6},
        {"assumed_price_in_an_aside_with_its_source",
         "The net proceeds to us from this offering, based on an assumed offering price of $8.50 per share (the last "
         "reported sale price of our common stock on May 1, 2025), are estimated to be approximately $18.2 million.",
         18.2e6},
        // An amount per share is a price, whatever verb states it.
        {"per_share_amount_stated_as_the_proceeds",
         "We estimate that the net proceeds to us from this offering, after deducting the underwriting discount, will "
         "be $9.40 per share.",
         {}},
        {"per_unit_amount_after_the_label",
         "We expect the net proceeds from this offering of $9.85 per unit to be deposited in the trust account.",
         {}},
        // The assumed price run into the label's own phrase, no comma
        // setting it off: still a condition of the estimate, the amount the
        // verb (or "of") states after it is the proceeds.
        {"price_in_the_label_phrase",
         "We estimate that the net proceeds from the sale of shares in this offering at an assumed public offering "
         "price of $12.00 per share will be approximately $41.6 million.",
         41.6e6},
        {"price_in_the_label_phrase_then_its_source_in_an_aside",
         "We estimate that the net proceeds to us from this offering based on an assumed initial public offering "
         "price of $15.00 per share, the midpoint of the price range set forth on the cover page of this prospectus, "
         "would be approximately $86.3 million.",
         86.3e6},
        {"price_in_the_label_phrase_then_expenses_in_an_aside",
         "We estimate that the net proceeds to us from this offering at an assumed combined public offering price of "
         "$4.25 per share and accompanying warrant, and after deducting the placement agent fees and estimated "
         "offering expenses payable by us, will be approximately $5.6 million.",
         5.6e6},
        {"price_in_the_label_phrase_then_of",
         "We expect net proceeds to us from this offering at an assumed offering price of $7.00 per share of "
         "approximately $12.9 million.",
         12.9e6},
        // Other amounts in the label's phrase still end the reading: a
        // warrant's exercise price, a total, debt after the price.
        {"exercise_price_in_the_label_phrase",
         "We estimate that the net proceeds to us from the exercise of the warrants in this offering at an exercise "
         "price of $5.00 per share will be approximately $10.0 million.",
         {}},
        {"aggregate_price_in_the_label_phrase",
         "We estimate that the net proceeds from this offering at an aggregate offering price of $40,000,000 will be "
         "approximately $38.5 million.",
         {}},
        {"debt_after_the_assumed_price",
         "We estimate that the net proceeds from this offering at an assumed offering price of $20.00 per share and "
         "$150 million of term loans will be approximately $330 million.",
         {}},
    };
    for (const auto& c : cases) {
        // The wrapper supplies the supplement cover words and an offering sentence, so terms exist
        // whatever the sentence yields. Because ASSERT_TRUE sits in the loop, one case without
        // terms stops every later case.
        const auto t = of::parse_offering_terms("<p>Prospectus Supplement</p><p>We are offering 1,000,000 shares of "
                                                "common stock.</p><p>" + c.sentence + "</p>");
        ASSERT_TRUE(t.has_value()) << c.name;
        EXPECT_EQ(t->net_proceeds, c.net) << c.name;
    }
}

// A syndicate table whose bank column is headed "Name" or not at all counts in
// the distribution section when its rows name firms; a table of people, or one
// outside that section, is no syndicate.
TEST(ParseUnderwriters, SyndicateTableWithoutAnUnderwriterHeading) {
    struct Case {
        std::string name, document;
        std::vector<of::UnderwriterEntry> entries;
    };
    // The rows are shared by the first cases and close with a Total row and the table end; only
    // the header row before them changes.
    const std::string firms =
        "<tr><td>J.P. Morgan Securities LLC</td><td>2,000,000</td></tr><tr><td>Piper Sandler &amp; Co.</td>"
        "<td>1,250,000</td></tr><tr><td>Total</td><td>3,250,000</td></tr></table>";
    // headed_name and unheaded give the same two entries with counts, because both tables follow
    // an UNDERWRITING heading and name firms. A table of people under PLAN OF DISTRIBUTION gives
    // nothing. A firm table placed before the UNDERWRITING heading gives nothing either, although
    // the heading appears later.
    const std::vector<Case> cases = {
        {"headed_name", "<p>UNDERWRITING</p><p>Each underwriter named below has agreed to purchase:</p>"
         "<table><tr><td>Name</td><td>Number of Shares</td></tr>" + firms,
         {{"J.P. Morgan Securities LLC", 2e6}, {"Piper Sandler & Co.", 1.25e6}}},
        {"unheaded", "<p>UNDERWRITING</p><p>The underwriters named below have agreed to purchase:</p>"
         "<table><tr><td></td><td>Number of Shares</td></tr>" + firms,
         {{"J.P. Morgan Securities LLC", 2e6}, {"Piper Sandler & Co.", 1.25e6}}},
        {"people_in_plan_of_distribution",
         "<p>PLAN OF DISTRIBUTION</p><p>The selling stockholders may use an underwriter.</p><table><tr><td>Name</td>"
         "<td>Number of Shares</td></tr><tr><td>Jane Roe</td><td>10,000</td></tr><tr><td>John Doe</td><td>5,000</td></tr>"
         "</table>",
         {}},
        {"outside_the_distribution_section",
         "<p>PRINCIPAL STOCKHOLDERS</p><table><tr><td>Name</td><td>Number of Shares</td></tr>" + firms +
             "<p>UNDERWRITING</p><p>The underwriters will buy the shares.</p>",
         {}},
    };
    for (const auto& c : cases) EXPECT_EQ(of::parse_underwriters(c.document), c.entries) << c.name;
}

// One row per firm named: a firm the cover, the text and the syndicate table
// all name, or a table that names it twice, gives one entry; a second count
// that differs leaves the count unsure. A document repeating its table
// without end still gives each firm once.
TEST(ParseUnderwriters, OneEntryPerFirm) {
    struct Case {
        std::string name, document;
        std::vector<of::UnderwriterEntry> entries;
    };
    // The cover names both firms and opens the UNDERWRITING section, so each case below mentions
    // each firm again in the text or the table.
    const std::string cover =
        "<p>Prospectus</p><p>J.P. Morgan Securities LLC and Piper Sandler &amp; Co. are acting as joint book-running "
        "managers.</p><p>UNDERWRITING</p>";
    // In table_names_a_firm_twice, the second spelling with no-break-space entities and the one
    // with a "(1)" superscript match the first after decoding. The first firm's counts agree at
    // 2,000,000 and are kept. The second firm's 1,250,000 and 1,205,000 disagree, so its count is
    // left empty while its entry stays.
    const std::vector<Case> cases = {
        {"cover_text_and_table",
         cover + "<p>J.P. Morgan Securities LLC is acting as representative of the underwriters.</p><table>"
                 "<tr><td>Underwriter</td><td>Number of Shares</td></tr><tr><td>J.P. Morgan Securities LLC</td>"
                 "<td>2,000,000</td></tr><tr><td>Piper Sandler &amp; Co.</td><td>1,250,000</td></tr>"
                 "<tr><td>Total</td><td>3,250,000</td></tr></table>",
         {{"J.P. Morgan Securities LLC", 2e6}, {"Piper Sandler & Co.", 1.25e6}}},
        // The table continued on the next page repeats its rows under a
        // repeated header; one count differs, so it is left out.
        {"table_names_a_firm_twice",
         cover + "<table><tr><th>Underwriters</th><th></th><th>Number of Shares</th></tr>"
                 "<tr><td>J.P. Morgan Securities LLC</td><td></td><td>2,000,000</td></tr>"
                 "<tr><td>Piper Sandler &amp; Co.</td><td></td><td>1,250,000</td></tr>"
                 "<tr><td>J.P.&nbsp;Morgan Securities&nbsp;LLC</td><td></td><td>2,000,000</td></tr>"
                 "<tr><td>Piper Sandler &amp; Co.<sup>(1)</sup></td><td></td><td>1,205,000</td></tr>"
                 "<tr><td>Total</td><td></td><td>3,250,000</td></tr></table>",
         {{"J.P. Morgan Securities LLC", 2e6}, {"Piper Sandler & Co.", std::nullopt}}},
    };
    for (const auto& c : cases) EXPECT_EQ(of::parse_underwriters(c.document), c.entries) << c.name;

    // The table has 40000 rows and no Total row, yet each firm must still give one entry. Every
    // repeat has the same count, so the counts are kept.
    std::string repeated = cover + "<table><tr><td>Underwriter</td><td>Number of Shares</td></tr>";
    for (int i = 0; i < 20000; ++i)
        repeated += "<tr><td>J.P. Morgan Securities LLC</td><td>2,000,000</td></tr><tr><td>Piper Sandler &amp; Co."
                    "</td><td>1,250,000</td></tr>";
    EXPECT_EQ(of::parse_underwriters(repeated + "</table>"),
              (std::vector<of::UnderwriterEntry>{{"J.P. Morgan Securities LLC", 2e6}, {"Piper Sandler & Co.", 1.25e6}}));
}

// Syndicate tables of other filer agents: a notes offering whose amounts
// follow a "$" cell, an equity table with marks after names and an indented
// total. The counts add up to the printed total; when they do not, a count
// was misread and none is given.
constexpr std::string_view NOTES_SYNDICATE = R"DOC(<p>PROSPECTUS SUPPLEMENT</p><p>$500,000,000 4.750% Senior Notes due 2034</p>
<p>UNDERWRITING</p><p>Subject to the terms and conditions of the underwriting agreement, the underwriters named below, for whom Example Securities LLC and Sample Capital Markets, LLC are acting as representatives, have severally agreed to purchase the principal amount of notes set forth opposite their names.</p>
<table><tr><td><b>Underwriters</b></td><td></td><td><b>Principal Amount of Notes</b></td></tr>
<tr><td>Example Securities LLC</td><td>$</td><td>175,000,000</td></tr>
<tr><td>Sample Capital Markets, LLC</td><td></td><td>175,000,000</td></tr>
<tr><td>Contoso Bank Securities Inc.</td><td></td><td>75,000,000</td></tr>
<tr><td>Fabrikam &amp; Co. Incorporated</td><td></td><td>75,000,000</td></tr>
<tr><td><b>Total</b></td><td>$</td><td>500,000,000</td></tr></table>
)DOC";
// The first name carries a "(1)" superscript, the header cells are wrapped in font tags, and the
// Total row starts with four no-break-space entities. The counts sum to 3,600,000 + 2,400,000 +
// 1,200,000 + 800,000 = 8,000,000, the printed total.
constexpr std::string_view EQUITY_SYNDICATE = R"DOC(<p>PROSPECTUS</p><p>UNDERWRITING</p><p>Example Brothers Inc. and Sample Stanley &amp; Co. Incorporated are acting as joint book-running managers of the offering and as representatives of the underwriters named below.</p>
<table><tr><td><font size="1"><b>Underwriter</b></font></td><td><font size="1"><b>Number of Shares</b></font></td></tr>
<tr><td>Example Brothers Inc.<sup>(1)</sup></td><td>3,600,000</td></tr>
<tr><td>Sample Stanley &amp; Co. Incorporated</td><td>2,400,000</td></tr>
<tr><td>Northwind Securities Corporation</td><td>1,200,000</td></tr>
<tr><td>Contoso &amp; Company, L.P.</td><td>800,000</td></tr>
<tr><td>&nbsp;&nbsp;&nbsp;&nbsp;Total</td><td>8,000,000</td></tr></table>
)DOC";

TEST(ParseUnderwriters, SyndicateTablesAddUpToTheirTotal) {
    using Entries = std::vector<of::UnderwriterEntry>;
    // The 16 bytes replaced are exactly "<td>800,000</td>". The new sum of 8,080,000 no longer
    // meets the 8,000,000 total, so every count is expected empty while every name stays.
    std::string shifted(EQUITY_SYNDICATE);
    shifted.replace(shifted.find("<td>800,000</td>"), 16, "<td>880,000</td>");
    const struct {
        std::string_view name;
        std::string document;
        Entries entries;
    } cases[] = {
        {"notes", std::string(NOTES_SYNDICATE),
         Entries{{"Example Securities LLC", 1.75e8}, {"Sample Capital Markets, LLC", 1.75e8},
                 {"Contoso Bank Securities Inc.", 7.5e7}, {"Fabrikam & Co. Incorporated", 7.5e7}}},
        {"equity", std::string(EQUITY_SYNDICATE),
         Entries{{"Example Brothers Inc.", 3.6e6}, {"Sample Stanley & Co. Incorporated", 2.4e6},
                 {"Northwind Securities Corporation", 1.2e6}, {"Contoso & Company, L.P.", 8e5}}},
        {"counts_off_their_total", shifted,
         Entries{{"Example Brothers Inc.", std::nullopt}, {"Sample Stanley & Co. Incorporated", std::nullopt},
                 {"Northwind Securities Corporation", std::nullopt}, {"Contoso & Company, L.P.", std::nullopt}}},
    };
    // Whole entry vectors are compared: names, order and counts.
    for (const auto& c : cases) EXPECT_EQ(of::parse_underwriters(c.document), c.entries) << c.name;
}

// Firms named in the cover and the distribution section by their full legal
// names; never the rows of a table of people, the issuer, other agents.
TEST(ParseUnderwriters, AgentsAndManagersByTheirFullNames) {
    // A person with a degree suffix and a count, and a row holding only a title, appear before the
    // Underwriting section. Neither may become an entry.
    const std::string people_table =
        "<table><tr><td>Name</td><td>Number of Shares</td></tr><tr><td>Jane Roe, M.D.,</td><td>189,923</td></tr>"
        "<tr><td>Chief Executive Officer</td><td></td></tr></table>";
    // Defined short names in quotes, a bare cover banner and a later mention by the full name each
    // add no second entry, and a misspelt second mention keeps the first spelling. The issuer, a
    // transfer agent and a directed-share administrator are not agents. In the long-line case,
    // 7000 "x " pairs are 14000 bytes and the 13000 pairs after the prose line are 26000 bytes, so
    // only the one-word heading's section holds the firm.
    const std::vector<UnderwriterCase> cases = {
        {"seven_sales_agents_each_once",
         "<p>Prospectus Supplement</p><p>Offered through BNY Mellon Capital Markets, LLC (\xE2\x80\x9c" "BNY\xE2\x80\x9d), "
         "BofA Securities, Inc. (\xE2\x80\x9c" "BofA\xE2\x80\x9d), Capital One Securities, Inc. (\xE2\x80\x9c" "Capital "
         "One\xE2\x80\x9d), Credit Agricole Securities (USA) Inc. (\xE2\x80\x9c" "Credit Agricole\xE2\x80\x9d), J.P. Morgan "
         "Securities LLC (\xE2\x80\x9cJPM\xE2\x80\x9d), Mizuho Securities USA LLC and Wells Fargo Securities, LLC as agents "
         "under an equity distribution agreement.</p><p>J.P. Morgan</p><p>Plan of Distribution</p><p>We will pay J.P. Morgan "
         "Securities LLC and each other sales agent a commission.</p>",
         {"BNY Mellon Capital Markets, LLC", "BofA Securities, Inc.", "Capital One Securities, Inc.",
          "Credit Agricole Securities (USA) Inc.", "J.P. Morgan Securities LLC", "Mizuho Securities USA LLC",
          "Wells Fargo Securities, LLC"}},
        {"placement_agent_full_name",
         "<p>Prospectus Supplement</p><p>We have engaged H.C. Wainwright &amp; Co., LLC (the \xE2\x80\x9cplacement "
         "agent\xE2\x80\x9d), as our exclusive placement agent.</p><p>H.C. Wainwright &amp; Co.</p>",
         {"H.C. Wainwright & Co., LLC"}},
        {"sales_agent_not_cut",
         "<p>Prospectus Supplement</p><p>We have entered into a sales agreement with Robert W. Baird &amp; Co. "
         "Incorporated, as sales agent.</p><p>Baird</p><p>Underwriting</p>",
         {"Robert W. Baird & Co. Incorporated"}},
        {"misspelt_twice_is_one_firm",
         "<p>Prospectus Supplement</p><p>We have engaged Ladenberg Thalmann &amp; Co., Inc., or the placement agent, to act "
         "as our exclusive placement agent.</p><p>Plan of Distribution</p><p>Ladenburg Thalmann &amp; Co. Inc. has agreed "
         "to act as our exclusive placement agent.</p>",
         {"Ladenberg Thalmann & Co., Inc."}},
        {"issuer_and_transfer_agent_are_no_agents",
         "<p>Prospectus Supplement</p><p>Acme Therapeutics, Inc. (the \xE2\x80\x9c" "Company\xE2\x80\x9d) has entered into "
         "a sales agreement with Roth Capital Partners, LLC as sales agent.</p><p>Plan of Distribution</p><p>The transfer "
         "agent is Continental Stock Transfer &amp; Trust Company, LLC.</p><p>Roth Capital Partners, LLC is a member of the "
         "Financial Industry Regulatory Authority, Inc. and acts as agent for sales on the NYSE American LLC.</p>",
         {"Roth Capital Partners, LLC"}},
        {"and_company_and_a_sentence_start",
         "<p>Prospectus Supplement</p><p>Underwriting</p><p>Cowen and Company, LLC is acting as representative of the "
         "underwriters. Pursuant to the Underwriting Agreement, Needham &amp; Company, LLC is also an underwriter.</p>"
         "<p>At our request, the underwriters have reserved shares for a directed share program administered by "
         "Fidelity Brokerage Services LLC.</p>",
         {"Cowen and Company, LLC", "Needham & Company, LLC"}},
        // A firm is an underwriter when named as one: the issuer's own
        // companies and holders beside the banks are not.
        {"issuer_entities_without_a_bank_roster",
         "<p>Prospectus</p><p>We are offering 10,000,000 shares. Example Power Solutions LLC, our operating subsidiary, "
         "and Opco LLC will use the proceeds.</p><p>Example Power Solutions LLC has entered into an underwriting "
         "agreement.</p><p>UNDERWRITING</p><p>Under the underwriting agreement, Opco LLC will be a party, and Example "
         "Holdings LLC will bear the expenses of the underwriters.</p>",
         {}},
        // A legal form before the units of an Up-C structure names no firm,
        // even in the sentence of the underwriters' option.
        {"llc_interests_beside_the_underwriters_option",
         "<p>Prospectus</p><p>We intend to use the net proceeds to purchase 14,555,925 common units "
         "(\xE2\x80\x9cNewco LLC Interests\xE2\x80\x9d) of Example Power LLC (or 16,739,335 Newco LLC Interests if "
         "the underwriters exercise in full their option to purchase additional shares).</p>",
         {}},
        {"lp_units_in_the_underwriting_section",
         "<p>Prospectus Supplement</p><p>Underwriting</p><p>Sample Securities, LLC is acting as representative of the "
         "underwriters.</p><p>On exercise of the option, 1,000,000 Example Holdings L.P. Units, as the underwriters "
         "may elect, will be redeemed under the Example Holdings L.P. Agreement.</p>",
         {"Sample Securities, LLC"}},
        {"roles_beside_subsidiaries_and_holders",
         "<p>Prospectus</p><p>Example Securities LLC is acting as sole book-running manager. Newco LLC, our subsidiary, "
         "will receive the proceeds.</p><p>UNDERWRITING</p><p>We have entered into an underwriting agreement with "
         "Example Securities LLC, as representative of the underwriters. Sample Capital Markets, LLC is acting as "
         "co-manager. Example Biotech Holdings LLC owns 12% of our shares.</p>",
         {"Example Securities LLC", "Sample Capital Markets, LLC"}},
        // A long line that begins with the word is no heading: the section is
        // the one headed by the word alone, beyond the reach of that line.
        {"long_underwriting_line_before_the_section",
         "<p>Prospectus</p><p>" + repeat("x ", 7000) + "</p><p>Underwriting arrangements of this offering are described "
         "in the section below and in the accompanying base prospectus.</p><p>" + repeat("x ", 13000) +
             "</p><p>UNDERWRITING</p><p>Sample Markets LLC is acting as an underwriter.</p>",
         {"Sample Markets LLC"}},
        {"placement_agent_beside_a_subsidiary",
         "<p>Prospectus Supplement</p><p>We are offering 2,500,000 shares of our common stock in a registered direct "
         "offering at a price of $4.00 per share. We have engaged Example Wainwright &amp; Co., LLC to act as our "
         "exclusive placement agent. Example Labs LLC, our wholly owned subsidiary, will receive the net proceeds.</p>",
         {"Example Wainwright & Co., LLC"}},
        {"selling_holder_selling_through_dealers",
         "<p>Prospectus</p><p>This prospectus relates to the resale of up to 3,000,000 shares by the selling "
         "stockholders. Example Partners LLC, a selling stockholder, may sell through broker-dealers acting as agents.</p>",
         {}},
        {"people_table_is_no_syndicate",
         "<p>Prospectus</p>" + people_table +
             "<p>Underwriting</p><p>We will enter into an underwriting agreement with Roth Capital Partners, LLC as "
             "representative of the underwriters.</p><table><tr><td>Underwriters</td><td>Number of Units</td></tr>"
             "<tr><td>Roth Capital Partners, LLC</td><td></td></tr><tr><td>EF Hutton, division of Benchmark Investments, "
             "LLC</td><td></td></tr><tr><td>Total</td><td></td></tr></table>",
         {"Roth Capital Partners, LLC", "EF Hutton, division of Benchmark Investments, LLC"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> names;
        // Only names are compared here; counts are covered by the table tests above.
        for (const auto& e : of::parse_underwriters(c.document)) names.push_back(e.underwriter_name);
        EXPECT_EQ(names, c.banks) << c.name;
    }
}

struct ProceedsCase {
    std::string name, document;
    // Left empty when no use-of-proceeds item is expected.
    std::optional<of::UseOfProceedsItem> item;
};

TEST(ParseUseOfProceeds, CollapsedPassageAfterThePhrase) {
    // 10 two-byte characters then ASCII: 400 characters are 410 bytes.
    const std::string long_text = repeat("\xC3\xA9", 10) + std::string(600, 'x');
    // In under_20_bytes the passage collapses to "general use", 11 bytes, which is under 20, so
    // nothing is returned. The amount is the first dollar figure of the passage, whoever pays it.
    // Line breaks inside the passage collapse to one blank. In the cut case, 10 two-byte
    // characters plus 390 x's make 400 characters, or 410 bytes, followed by the three bytes the
    // expectation appends.
    const std::vector<ProceedsCase> cases = {
        {"absent", "Prospectus. Proceeds are used for growth.", std::nullopt},
        {"under_20_bytes", "Use of Proceeds\n   general    use  ", std::nullopt},
        {"amount_and_narrative",
         "<h2>Use of Proceeds</h2>\n<p>We estimate net proceeds of $45.2 million, which we intend\n to use for working capital.</p>",
         of::UseOfProceedsItem{"", 4.52e7,
                               "We estimate net proceeds of $45.2 million, which we intend to use for working capital."}},
        {"first_dollar_of_any_subject", "USE OF PROCEEDS We receive nothing; the selling stockholders paid $0.5 million in fees.",
         of::UseOfProceedsItem{"", 5e5, "We receive nothing; the selling stockholders paid $0.5 million in fees."}},
        // Mentions on a line of prose are no heading, however many: the
        // heading's own line below them is.
        {"own_line_below_a_long_line_of_mentions",
         "<p>" + repeat("We describe the use of proceeds below. ", 40) + "</p><p>USE OF PROCEEDS</p>"
         "<p>We intend to use the net proceeds of $12 million for research.</p>",
         of::UseOfProceedsItem{"", 1.2e7, "We intend to use the net proceeds of $12 million for research."}},
        {"cut_to_400_characters", "use of proceeds " + long_text,
         of::UseOfProceedsItem{"", std::nullopt, repeat("\xC3\xA9", 10) + std::string(390, 'x') + "\xE2\x80\xA6"}},
    };
    // Each item is compared whole: the empty first field, the amount and the narrative.
    for (const auto& c : cases) EXPECT_EQ(of::parse_use_of_proceeds(c.document), c.item) << c.name;
}

struct HoldersCase {
    std::string name, document;
    std::vector<of::SellingStockholderRow> rows;
};

// Cells are inserted as given, so entities, tags and superscripts inside a cell reach the parser
// as markup. The newline after each row only separates rows in the text.
std::string row(std::initializer_list<std::string_view> cells) {
    std::string out = "<tr>";
    for (auto c : cells) out.append("<td>").append(c).append("</td>");
    return out + "</tr>\n";
}

TEST(ParseSellingStockholders, RowsWithANameCellAndTwoCounts) {
    // The heading gives the section phrase, and the header row's four labels hold no counts, so
    // the header itself yields no row.
    const std::string header =
        "<p>SELLING STOCKHOLDERS</p><table>" +
        row({"Name of Selling Stockholder", "Shares Owned Before", "Shares Offered", "Shares Owned After"});
    std::string many = header;
    // 61 identical rows; the check below expects only 60 back.
    for (int i = 0; i < 61; ++i) many += row({"Holder Number Trust", "1,000", "500"});

    // A row needs a name cell and two counts. A percentage, a single-digit footnote mark and a
    // second name cell are passed over, counts may come before the name, and "1 000" reads as
    // 1000. "Selling Securityholders" opens the section when no "Selling Stockholders" appears. A
    // row after 30000 blank bytes lies outside the window. Footnote marks after a name are
    // removed, but "(Canada)" stays as part of the name.
    const std::vector<HoldersCase> cases = {
        {"no_phrase", "<table>" + row({"Jane A. Smith", "1,000", "500"}), {}},
        {"three_counts", header + row({"Jane A. Smith", "1,000,000", "250,000", "750,000"}),
         {{"Jane A. Smith", 1e6, 2.5e5, 7.5e5}}},
        {"percentage_does_not_count", header + row({"Robert Jones", "1,000,000", "5.2%"}), {}},
        {"footnote_marks_passed_over", header + row({"Maria Garcia", "2", "1,000", "500"}),
         {{"Maria Garcia", 1000.0, 500.0, std::nullopt}}},
        {"counts_before_the_name", header + row({"1,500", "Kappa Holdings LLC", "500"}),
         {{"Kappa Holdings LLC", 1500.0, 500.0, std::nullopt}}},
        {"first_name_cell_only", header + row({"Alpha Beta", "Gamma Delta", "1,000", "2,000"}),
         {{"Alpha Beta", 1000.0, 2000.0, std::nullopt}}},
        // Footnote marks after a name are no part of it and cost it no row.
        {"footnote_marks_after_names",
         header + row({"Elena R. Marsh (1)", "650,000", "500,000", "150,000"}) +
             row({"Harbor Light Partners, L.P.(2)(3)", "1,200,000", "400,000"}) +
             row({"Kevin O\u2019Brien*", "90,000", "30,000"}) + row({"Pine Ridge Trust (a)", "5,000", "5,000"}) +
             row({"Redwood Fund (Canada)", "7,000", "2,000"}),
         {{"Elena R. Marsh", 650000.0, 500000.0, 150000.0},
          {"Harbor Light Partners, L.P.", 1.2e6, 4e5, std::nullopt},
          {"Kevin O\u2019Brien", 9e4, 3e4, std::nullopt},
          {"Pine Ridge Trust", 5000.0, 5000.0, std::nullopt},
          {"Redwood Fund (Canada)", 7000.0, 2000.0, std::nullopt}}},
        {"not_names", header + row({"Vanguard", "Fund 2 LP", "Total shares held", "1,000", "500"}), {}},
        {"blank_separated_digits", header + row({"Lee Family Trust", "1 000", "2 500", "3,000"}),
         {{"Lee Family Trust", 1000.0, 2500.0, 3000.0}}},
        {"securityholder_fallback", "<p>Selling Securityholders</p><table>" + row({"Holder", "Before", "Offered"}) +
                                        row({"Omega Partners LP", "800", "200"}),
         {{"Omega Partners LP", 800.0, 200.0, std::nullopt}}},
        {"beyond_30000_bytes", header + std::string(30000, ' ') + row({"Late Holder LLC", "800", "200"}), {}},
        // One holder under a grouped header ("Number | Percent" before and after),
        // the percent sign in a cell of its own: the percentage is no count.
        {"one_holder_grouped_header_percent_sign_apart",
         "<p>SELLING STOCKHOLDER</p><table>" +
             row({"", "Shares Beneficially Owned Prior to the Offering", "Number of Shares Being Offered",
                  "Shares Beneficially Owned After the Offering"}) +
             row({"Name of Selling Stockholder", "Number", "Percent", "", "Number", "Percent"}) +
             row({"Harbor Light Holdings, L.P.<sup>(1)</sup>", "4,500,000", "100", "%", "4,500,000", "\xE2\x80\x94",
                  "\xE2\x80\x94"}),
         {{"Harbor Light Holdings, L.P.", 4.5e6, 4.5e6, std::nullopt}}},
        {"one_holder_percent_sign_in_spacer_cells",
         "<p>Selling Securityholder</p><table>" +
             row({"Selling Securityholder", "Shares Owned", "%", "Shares Offered", "Shares Owned", "%"}) +
             row({"Pine Ridge Capital Fund LP", "2,400,000", "", "100", "&nbsp;%", "1,200,000", "1,200,000", "",
                  "50", "%"}),
         {{"Pine Ridge Capital Fund LP", 2.4e6, 1.2e6, 1.2e6}}},
    };
    for (const auto& c : cases) EXPECT_EQ(of::parse_selling_stockholders(c.document), c.rows) << c.name;
    // The 61 identical rows come back as 60, so repeated rows are not merged and the list stops at
    // 60.
    EXPECT_EQ(of::parse_selling_stockholders(many).size(), 60u);

    // The window opens at the first mention: a table that began before it (a
    // contents table naming the section) is not read, a later one is.
    const std::string contents = "<table><tr><td>Selling Stockholders</td><td>45</td></tr>" +
                                 row({"Early Holder LLC", "800", "200"}) + "</table><p>x</p><table>" +
                                 row({"Later Holder LLC", "900", "300"}) + "</table>";
    // The contents table opens before the first mention "Selling Stockholders", so its holder row
    // is skipped, while the table after the mention is read.
    EXPECT_EQ(of::parse_selling_stockholders(contents),
              (std::vector<of::SellingStockholderRow>{{"Later Holder LLC", 900.0, 300.0, std::nullopt}}));
    // A row that begins in the window and ends past it is read whole: its
    // last count is 600,000, not the 600 the window's end would leave.
    const std::string last = row({"Cut Holder LLC", "1,000", "600,000"});
    // at is 3, the offset of "SELLING" after "<p>", where the 30000-byte window starts.
    const std::size_t at = header.find("SELLING");
    // The padding puts "600,000" at offset at + 29996. The window's last byte is at + 29999, so it
    // ends right after "600,", and reading only the window would give 600.
    const std::string cut = header + std::string(at + 30000 - header.size() - last.find("600,000") - 4, ' ') + last;
    EXPECT_EQ(of::parse_selling_stockholders(cut),
              (std::vector<of::SellingStockholderRow>{{"Cut Holder LLC", 1000.0, 600000.0, std::nullopt}}));
}

// A prospectus cover and its sections, as a short HTML document.
constexpr std::string_view FIXTURE_PROSPECTUS = R"(<html><body>
<p align="center"><b>PROSPECTUS</b></p>
<p align="center">7,500,000 Shares</p>
<p align="center">Northwind Traders, Inc.</p>
<p>Common Stock</p>
<p>This is the initial public offering of Northwind Traders, Inc. We are offering 6,000,000 shares of our common stock and the selling stockholders identified in this prospectus are offering 1,500,000 shares.</p>
<p>The initial public offering price is $17.00 per share.</p>
<table>
<tr><td></td><td>Per Share</td><td>Total</td></tr>
<tr><td>Initial public offering price</td><td>$17.00</td><td>$127,500,000</td></tr>
</table>
<p>We estimate that the gross proceeds to us will be $102.0 million and the net proceeds to us will be approximately $94.1&nbsp;million.</p>
<h2>USE OF PROCEEDS</h2>
<p>We intend to use the net proceeds of $94.1 million from this offering to repay our term loan and for general corporate purposes.</p>
<h2>SELLING STOCKHOLDERS</h2>
<table>
<tr><th>Name of Selling Stockholder</th><th>Shares Beneficially Owned Before the Offering</th><th>Shares Offered</th><th>Shares Beneficially Owned After the Offering</th></tr>
<tr><td>Harbor Point Capital LP<sup>(1)</sup></td><td>4,200,000</td><td>1,000,000</td><td>3,200,000</td></tr>
<tr><td>Elena R. Marsh</td><td>&nbsp;</td><td>650,000</td><td>500,000</td><td>150,000</td></tr>
<tr><td>All other holders (3 persons)</td><td>120,000</td><td>0</td><td>120,000</td></tr>
</table>
<h2>UNDERWRITING</h2>
<p>Goldman Sachs &amp; Co. LLC and Morgan Stanley &amp; Co. LLC are acting as representatives of the underwriters. Jefferies LLC and Piper Sandler &amp; Co. are also underwriters.</p>
</body></html>
)";

TEST(OfferingParsers, RealisticProspectus) {
    // The 6,000,000 comes from "We are offering", not from the 7,500,000 cover line, which
    // includes the holders' 1,500,000. The gross 1.02e8 comes from the estimate sentence, not the
    // $127,500,000 table total. The net 9.41e7 is read after "&nbsp;" is decoded.
    EXPECT_EQ(of::parse_offering_terms(FIXTURE_PROSPECTUS), terms("ipo", 6e6, 17.0, 1.02e8, 9.41e7));

    std::vector<std::string> banks;
    // Each bank is expected once, by the full legal name the section writes.
    for (const auto& e : of::parse_underwriters(FIXTURE_PROSPECTUS)) banks.push_back(e.underwriter_name);
    // The full legal names the underwriting section writes.
    EXPECT_EQ(banks, (std::vector<std::string>{"Goldman Sachs & Co. LLC", "Morgan Stanley & Co. LLC", "Jefferies LLC",
                                               "Piper Sandler & Co."}));

    const auto proceeds = of::parse_use_of_proceeds(FIXTURE_PROSPECTUS);
    ASSERT_TRUE(proceeds.has_value());
    // The passage's first amount, $94.1 million, becomes the item's amount.
    EXPECT_EQ(proceeds->amount_usd, 9.41e7);
    EXPECT_TRUE(proceeds->narrative.starts_with("We intend to use the net proceeds of $94.1 million")) << proceeds->narrative;

    // The superscript footnote "(1)" is dropped from the name and the holder
    // keeps its row; the blank spacer cell vanishes.
    EXPECT_EQ(of::parse_selling_stockholders(FIXTURE_PROSPECTUS),
              (std::vector<of::SellingStockholderRow>{{"Harbor Point Capital LP", 4.2e6, 1e6, 3.2e6},
                                                      {"Elena R. Marsh", 650000.0, 500000.0, 150000.0}}));
}

// A contents page names every section before the body does; the syndicate
// table lists four banks with their share counts.
constexpr std::string_view FIXTURE_SYNDICATE = R"(<html><body>
<p>PROSPECTUS SUPPLEMENT</p><p>5,000,000 Shares</p><p>Common Stock</p>
<p>The public offering price is $20.00 per share.</p>
<p><b>TABLE OF CONTENTS</b></p>
<table>
<tr><td><a href="#uop">Use of Proceeds</a></td><td>S-8</td></tr>
<tr><td><a href="#uw">Underwriting</a></td><td>S-14</td></tr>
</table>
<p>The underwriters named below have agreed to buy the shares. See &#8220;Underwriting.&#8221;</p>
<h2 id="uop">USE OF PROCEEDS</h2>
<p>We estimate that the net proceeds to us will be approximately $94.3 million, which we will use to repay our revolving credit facility.</p>
<h2 id="uw">UNDERWRITING</h2>
<p>Subject to the terms of the underwriting agreement, each underwriter below has severally agreed to purchase the number of shares set forth opposite its name.</p>
<table>
<tr><td><b>Underwriter</b></td><td></td><td><b>Number of Shares</b></td></tr>
<tr><td>Morgan Stanley &amp; Co. LLC</td><td></td><td>2,000,000</td></tr>
<tr><td>Keefe, Bruyette &amp; Woods, Inc.</td><td></td><td>1,250,000</td></tr>
<tr><td>Piper Sandler &amp; Co.</td><td></td><td>1,000,000</td></tr>
<tr><td>Hovde&nbsp;Group, LLC</td><td></td><td>750,000</td></tr>
<tr><td><b>Total</b></td><td></td><td>5,000,000</td></tr>
</table>
</body></html>
)";

TEST(OfferingParsers, SyndicateTableAndBodySections) {
    // The four counts sum to 2,000,000 + 1,250,000 + 1,000,000 + 750,000 = 5,000,000, matching
    // Total. The table follows its body heading, not the contents links named before it.
    const auto banks = of::parse_underwriters(FIXTURE_SYNDICATE);
    EXPECT_EQ(banks, (std::vector<of::UnderwriterEntry>{
                         {"Morgan Stanley & Co. LLC", 2e6},
                         {"Keefe, Bruyette & Woods, Inc.", 1.25e6},
                         {"Piper Sandler & Co.", 1e6},
                         {"Hovde Group, LLC", 7.5e5},
                     }));
    const auto proceeds = of::parse_use_of_proceeds(FIXTURE_SYNDICATE);
    ASSERT_TRUE(proceeds.has_value());
    // The amount comes from the body section, since the contents link "Use of Proceeds" precedes
    // it and is not taken as the section.
    EXPECT_EQ(proceeds->amount_usd, 9.43e7);
    EXPECT_TRUE(proceeds->narrative.starts_with("We estimate that the net proceeds")) << proceeds->narrative;
    // Gross stays empty: the fixture states a price and a net estimate but no gross sentence.
    EXPECT_EQ(of::parse_offering_terms(FIXTURE_SYNDICATE), terms("shelf", 5e6, 20.0, {}, 9.43e7));

    // One reading of the page shared by the three gives the same answers.
    const text::html::Document page = text::html::parse(FIXTURE_SYNDICATE);
    // Each parser is run again on the document parsed once, and must agree with its string-taking
    // form.
    EXPECT_EQ(of::underwriters_of(page), banks);
    EXPECT_EQ(of::use_of_proceeds_of(page), proceeds);
    EXPECT_EQ(of::offering_terms_of(page), of::parse_offering_terms(FIXTURE_SYNDICATE));
}

// A preliminary prospectus supplement leaves its figures blank: no share
// count, price or proceeds; the three banks of its syndicate table; the use
// of proceeds from the body section, not from the contents or the summary.
TEST(OfferingParsersRealData, PreliminarySupplementAsAReaderSeesIt) {
    const std::filesystem::path path = realdata_dir() / "sec" / "offering" / "flushing-424b4.html";
    // The test is skipped, not failed, when the local data file is absent.
    if (!std::filesystem::exists(path)) GTEST_SKIP() << test_support::REALDATA_ABSENT;
    const std::string doc = read_file(path);
    // A takedown off the shelf whose terms are all left blank.
    EXPECT_EQ(of::parse_offering_terms(doc), terms("shelf", {}, {}, {}, {}));
    // The three banks come back with empty counts, as the syndicate table leaves them blank.
    EXPECT_EQ(of::parse_underwriters(doc), (std::vector<of::UnderwriterEntry>{
                                                {"Keefe, Bruyette & Woods, Inc.", std::nullopt},
                                                {"Piper Sandler & Co.", std::nullopt},
                                                {"Raymond James & Associates, Inc.", std::nullopt},
                                            }));
    const auto proceeds = of::parse_use_of_proceeds(doc);
    ASSERT_TRUE(proceeds.has_value());
    EXPECT_EQ(proceeds->amount_usd, std::nullopt);
    // The blank amount collapses to "$ ", and the narrative starts at the body section's first
    // sentence.
    EXPECT_TRUE(proceeds->narrative.starts_with(
        "We estimate that the net proceeds from this offering will be approximately $ after deducting the "
        "underwriting discount"))
        << proceeds->narrative;
    EXPECT_TRUE(of::parse_selling_stockholders(doc).empty());
}

TEST(OfferingParsersRealData, ProspectusNamesUnderwritersAndProceeds) {
    const std::filesystem::path dir = realdata_dir() / "sec" / "offering";
    // The test is skipped when the data directory is missing; otherwise it must hold at least one
    // file (checked at the end).
    if (!std::filesystem::is_directory(dir)) GTEST_SKIP() << test_support::REALDATA_ABSENT;
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string doc = read_file(entry.path());
        ++files;
        EXPECT_FALSE(of::parse_underwriters(doc).empty()) << entry.path();
        const auto proceeds = of::parse_use_of_proceeds(doc);
        // A missing use-of-proceeds item stops the whole test, because later checks read from it.
        ASSERT_TRUE(proceeds.has_value()) << entry.path();
        EXPECT_GE(proceeds->narrative.size(), 20u);
        for (const auto& r : of::parse_selling_stockholders(doc)) {
            // Each row is dereferenced directly: every expected row in the holder tests above has
            // both counts set.
            EXPECT_GE(*r.shares_before, 100.0);
            EXPECT_GE(*r.shares_offered, 100.0);
        }
        (void)of::parse_offering_terms(doc);
    }
    EXPECT_GT(files, 0u);
}

}  // namespace

namespace {

// Firms stacked in one cell, one per line, beside their counts stacked in the
// next: one underwriter per line with its own count, the total its own line;
// a tagline under a firm's name ("A <Name> Company") is no firm.
TEST(ParseUnderwriters, StackedCellsAndTaglines) {
    struct Case {
        std::string name, document;
        std::vector<of::UnderwriterEntry> entries;
    };
    // In stacked_with_total, 2,000,000 + 1,500,000 + 500,000 = 4,000,000, and the Total line is no
    // firm. Stacks may be made of br, div or p blocks, with the total in its own row below. A
    // tagline line is skipped, so in tagline_inside_a_stack three counts pair with two firms and
    // Total. Names wrapped over two lines join with one blank. In the cover case, the expected
    // order differs from the cells' order.
    const std::vector<Case> cases = {
        {"stacked_with_total",
         "<p>UNDERWRITING</p><table><tr><td>Underwriter</td><td>Number of Shares</td></tr>"
         "<tr><td>Halvorsen Securities LLC<br>Brightwater Capital Markets, Inc.<br>Ostrander &amp; Co.<br>Total</td>"
         "<td>2,000,000<br>1,500,000<br>500,000<br>4,000,000</td></tr></table>",
         {{"Halvorsen Securities LLC", 2e6}, {"Brightwater Capital Markets, Inc.", 1.5e6}, {"Ostrander & Co.", 5e5}}},
        {"stacked_in_blocks_total_below",
         "<p>UNDERWRITING</p><p>Each underwriter has agreed to purchase the units set forth opposite its name:</p>"
         "<table><tr><th>Name</th><th></th><th>Number of Units</th></tr>"
         "<tr><td><div>Calloway Partners LLC</div><div>Dunmore Securities Corp.</div></td><td>&#160;</td>"
         "<td><div>750,000</div><div>250,000</div></td></tr>"
         "<tr><td>Total</td><td></td><td>1,000,000</td></tr></table>",
         {{"Calloway Partners LLC", 7.5e5}, {"Dunmore Securities Corp.", 2.5e5}}},
        {"tagline_under_a_name_in_its_row",
         "<p>UNDERWRITING</p><table><tr><td>Underwriters</td><td>Number of Shares</td></tr>"
         "<tr><td><p>Ridgeway, Lark &amp; Finch, Inc.</p><p>A Tollbridge Company</p></td><td>3,000,000</td></tr>"
         "<tr><td>Marston Brothers LLC</td><td>1,000,000</td></tr>"
         "<tr><td>Total</td><td>4,000,000</td></tr></table>",
         {{"Ridgeway, Lark & Finch, Inc.", 3e6}, {"Marston Brothers LLC", 1e6}}},
        {"tagline_inside_a_stack",
         "<p>UNDERWRITING</p><table><tr><td>Underwriter</td><td>Shares</td></tr>"
         "<tr><td>Ridgeway, Lark &amp; Finch, Inc.<br>A Tollbridge Company<br>Marston Brothers LLC<br>Total</td>"
         "<td>3,000,000<br>1,000,000<br>4,000,000</td></tr></table>",
         {{"Ridgeway, Lark & Finch, Inc.", 3e6}, {"Marston Brothers LLC", 1e6}}},
        {"stacked_names_counts_left_blank",
         "<p>UNDERWRITING</p><table><tr><td>Underwriters</td><td>Number of Shares</td></tr>"
         "<tr><td><p>Ashgrove Capital Partners, LLC</p><p>Northgate, division of Kestrel Markets, LLC</p>"
         "<p>Total</p></td><td>&#160;</td></tr></table>",
         {{"Ashgrove Capital Partners, LLC", std::nullopt}, {"Northgate, division of Kestrel Markets, LLC", std::nullopt}}},
        {"one_name_wrapped_counts_left_blank",
         "<p>UNDERWRITING</p><table><tr><td>Underwriters</td><td>Number of Shares</td></tr>"
         "<tr><td>Ashgrove Capital<br>Partners, LLC</td><td>&#160;</td></tr><tr><td>Total</td><td></td></tr></table>",
         {{"Ashgrove Capital Partners, LLC", std::nullopt}}},
        {"tagline_on_the_cover_names_no_bank",
         "<p>Prospectus Supplement</p><p>The underwriting syndicate is led by:</p><table><tr>"
         "<td><p>Keefe, Bruyette &amp; Woods</p><p>A Stifel Company</p></td><td>Raymond James</td></tr></table>",
         {{"Raymond James", std::nullopt}, {"Keefe, Bruyette & Woods", std::nullopt}}},
    };
    // Whole entry vectors are compared, so the order of entries and their counts must match.
    for (const auto& c : cases) EXPECT_EQ(of::parse_underwriters(c.document), c.entries) << c.name;
}

// Gross proceeds stated once, in the only sentence that carries them, in
// words the estimate's own phrase does not link; the refusals stand: an
// amount after expenses, a price of one security, a sum added to the
// proceeds, a second sentence with an amount.
TEST(ParseOfferingTerms, GrossProceedsStatedOnce) {
    struct Case {
        std::string name, sentences;
        // The gross proceeds expected from the sentences, or empty when they must be refused.
        Amount gross;
    };
    // An amount is read from a relative clause or from "estimated at". It is refused when it is
    // stated before expenses, as a per-share price, next to added debt, or when a second sentence
    // with gross proceeds and an amount follows.
    const std::vector<Case> cases = {
        {"in_a_relative_clause",
         "The gross proceeds from this offering, which we expect to be approximately $6.5 million, will fund our "
         "trials.",
         6.5e6},
        {"estimated_at", "The gross proceeds to us from this offering are estimated at $4,200,000.", 4.2e6},
        {"after_expenses", "The gross proceeds from this offering, before deducting expenses, are estimated at $4,200,000.",
         {}},
        {"price_of_one_share", "We expect the gross proceeds from this offering to come to $5.00 per share.", {}},
        {"sum_added_to_them",
         "We expect the gross proceeds from this offering together with $2.0 million of term loans to reach "
         "$9.0 million.",
         {}},
        {"two_sentences",
         "The gross proceeds from this offering are estimated at $4,200,000. The gross proceeds of our prior private "
         "placement came to $1,000,000.",
         {}},
    };
    for (const auto& c : cases) {
        // Same wrapper as the net proceeds test, so terms exist and only the gross field decides
        // each case.
        const auto t = of::parse_offering_terms("<p>Prospectus Supplement</p><p>We are offering 1,000,000 shares of "
                                                "common stock.</p><p>" + c.sentences + "</p>");
        // ASSERT in the loop stops the remaining cases at the first document that yields no terms.
        ASSERT_TRUE(t.has_value()) << c.name;
        EXPECT_EQ(t->gross_proceeds, c.gross) << c.name;
    }
}

// A one-holder table under a grouped header whose percentage column prints
// its figures without a percent sign: the figure is no count.
TEST(ParseSellingStockholders, PercentColumnsByTheirHeader) {
    // A figure under a Percent or Percent of Class header is not a count, even without a sign. In
    // percent_of_class_columns, 1,800,000 owned before minus 600,000 sold leaves the 1,200,000
    // after, and the trailing 66.7 is dropped. Dashes in the after column leave shares_after
    // empty.
    const std::vector<HoldersCase> cases = {
        {"percent_column_without_signs",
         "<p>SELLING STOCKHOLDER</p><table>" +
             row({"", "Shares Beneficially Owned Before this Offering", "", "Shares Being Offered",
                  "Shares Beneficially Owned After this Offering", ""}) +
             row({"Name", "Number", "Percent", "", "Number", "Percent"}) +
             row({"Wexford Lane Partners, L.P.", "3,150,000", "100", "3,150,000", "\xE2\x80\x94", "\xE2\x80\x94"}),
         {{"Wexford Lane Partners, L.P.", 3.15e6, 3.15e6, std::nullopt}}},
        {"percent_of_class_columns",
         "<p>Selling Stockholder</p><table>" +
             row({"Name of Selling Stockholder", "Shares Owned Prior to Offering", "Percent of Class",
                  "Shares to be Sold", "Shares Owned After Offering", "Percent of Class"}) +
             row({"Ashcombe Growth Fund LLC", "1,800,000", "100", "600,000", "1,200,000", "66.7"}),
         {{"Ashcombe Growth Fund LLC", 1.8e6, 6e5, 1.2e6}}},
    };
    // Each case compares the full list of rows.
    for (const auto& c : cases) EXPECT_EQ(of::parse_selling_stockholders(c.document), c.rows) << c.name;
}

}  // namespace
