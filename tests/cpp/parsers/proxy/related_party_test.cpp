// Tests of the related-party parser: section choice, the voiding phrases and
// the reading of each sentence (amount, scale, relationship, year, description).
#include "sec/parsers/proxy/related_party.hpp"
#include "tests/cpp/support/files.hpp"

#include "text/unicode.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

using test_support::read_file;
using test_support::realdata_dir;

namespace {

namespace rp = sec::parsers::related_party;

struct Expected {
    double amount;
    std::string relationship, year, description;
};

void expect_records(const std::vector<rp::RelatedPartyTransaction>& got, const std::vector<Expected>& want,
                    const std::string& name) {
    ASSERT_EQ(got.size(), want.size()) << name;
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_TRUE(got[i].counterparty_name.empty()) << name;
        ASSERT_TRUE(got[i].amount_usd.has_value()) << name;
        EXPECT_DOUBLE_EQ(*got[i].amount_usd, want[i].amount) << name << " #" << i;
        EXPECT_EQ(got[i].relationship, want[i].relationship) << name << " #" << i;
        EXPECT_EQ(got[i].year, want[i].year) << name << " #" << i;
        if (!want[i].description.empty()) {
            EXPECT_EQ(got[i].description, want[i].description) << name << " #" << i;
        }
    }
}

struct SentenceCase {
    std::string name, sentences;
    std::vector<Expected> records;
};

// Each case is the body of an Item 13 section; the heading is its own sentence,
// and a closing sentence keeps the trimmed section end away from the case's text.
TEST(RelatedPartySentences, AmountScaleRelationshipYear) {
    const std::vector<SentenceCase> cases = {
        {"worked_example",
         "During 2023 we paid $1.2 million to a company controlled by the brother of our Chief Executive Officer. ",
         {{1.2e6, "officer", "2023",
           "During 2023 we paid $1.2 million to a company controlled by the brother of our Chief Executive Officer"}}},
        {"below_smallest_amount", "The director received $999 in fees. ", {}},
        {"exactly_smallest_amount", "The director received $1,000. ", {{1000, "director", "", "The director received $1,000"}}},
        {"thousand_scale", "We paid $500 thousand to an affiliate. ", {{500000, "affiliate", "", ""}}},
        {"billion_any_case", "A loan of $1.5 Billion from an affiliate. ", {{1.5e9, "affiliate", "", ""}}},
        {"scale_beyond_lookahead", "We paid $5,000 as fees, in the millions. ", {{5000, "", "", ""}}},
        {"blank_after_dollar", "Rent was $ 25,000 per year. ", {{25000, "", "", ""}}},
        {"parenthesis_ends_number", "A loss of $(25,000) was recorded. ", {}},
        {"only_first_dollar_read", "Fees were $5,000 and $7,000. ", {{5000, "", "", "Fees were $5,000 and $7,000"}}},
        {"first_dollar_unusable", "Fees were $ and then $7,000. ", {}},
        {"two_periods_do_not_parse", "We paid $1.2.3 million. ", {}},
        {"leading_period", "We paid $.5 million to a director. ", {{500000, "director", "", ""}}},
        {"years_out_of_range", "In 1989 and 2100 we paid $5,000. ", {{5000, "", "", ""}}},
        {"five_digit_run_skipped", "In 20215 and 2021 we paid $5,000. ", {{5000, "", "2021", ""}}},
        // An amount's digits are no year.
        {"amount_read_as_year", "We paid $2005 to a family member. ", {{2005, "family member", "", ""}}},
        {"immediate_family_first", "An immediate family member of an executive officer earned $90,000. ",
         {{90000, "family member", "", ""}}},
        {"director_before_officer", "An officer and director received $50,000. ", {{50000, "director", "", ""}}},
        {"five_percent_holder", "A 5% stockholder was paid $70,000. ", {{70000, "5% holder", "", ""}}},
        {"greater_than_five_percent", "A holder of greater than 5% was paid $70,000. ", {{70000, "5% holder", "", ""}}},
        // Abbreviations and initials end no sentence.
        {"inc_period_keeps_the_sentence", "Smith Holdings Inc. paid $10,000 to a beneficial owner. ",
         {{10000, "beneficial owner", "", "Smith Holdings Inc. paid $10,000 to a beneficial owner"}}},
        {"initial_keeps_the_sentence", "During 2024, Edsel B. Ford II earned $650,000 in fees. Mr. Ford is a director. ",
         {{650000, "", "2024", "During 2024, Edsel B. Ford II earned $650,000 in fees"}}},
        {"white_space_collapsed", "We\n  paid\t$20,000\xC2\xA0 in 2022 to a director. ",
         {{20000, "director", "2022", "We paid $20,000 in 2022 to a director"}}},
        {"trailing_period_parses", "We paid $3,000.", {{3000, "", "", "We paid $3,000.End."}}},
    };
    for (const auto& c : cases) {
        const std::string doc = "Item 13. Related Transactions. " + c.sentences + "End.\nItem 14. Fees";
        expect_records(rp::parse_transactions(doc), c.records, c.name);
    }
}

// Tables of figures in the section: one record per row and year column, in
// the unit the table states; the lead-in before a table is no sentence that
// runs into its figures, and a label quoting an amount is a sentence of its own.
TEST(RelatedPartyTables, UnitsLeadInsAndLabels) {
    const std::string years = "<tr><td></td><td>2024</td><td></td><td>2023</td></tr>";
    const std::vector<SentenceCase> cases = {
        {"thousands_in_the_lead_in",
         "<p>The following table sets forth amounts paid to entities affiliated with our Chairman (in thousands):</p>"
         "<table>" + years + "<tr><td>Aircraft charter services</td><td>$</td><td>1,250</td><td>$</td><td>980</td></tr>"
         "<tr><td>Office lease</td><td>$</td><td>400</td><td>$</td><td>390</td></tr></table>",
         {{1.25e6, "", "2024", "Aircraft charter services"}, {980000, "", "2023", "Aircraft charter services"},
          {400000, "", "2024", "Office lease"}, {390000, "", "2023", "Office lease"}}},
        {"thousands_in_the_header_cell",
         "<p>Amounts paid to related persons were as follows.</p><table><tr><td>(in thousands)</td><td>Year Ended December 31, 2024</td><td>Year Ended December 31, 2023</td></tr>"
         "<tr><td>Payments to Acme Logistics, an affiliate of our CEO</td><td>$</td><td>2,500</td><td>$</td><td>2,100</td>"
         "</tr></table>",
         {{2.5e6, "affiliate", "2024", ""}, {2.1e6, "affiliate", "2023", ""}}},
        {"sentences_around_a_table_in_dollars",
         "<p>We paid $250,000 to a director in 2024. Amounts paid to our landlord, an affiliate, were:</p>"
         "<table>" + years + "<tr><td>Rent</td><td>$</td><td>110,000</td><td>$</td><td>105,000</td></tr></table>"
         "<p>We also paid $40,000 to a director in 2023.</p>",
         {{250000, "director", "2024", ""}, {110000, "", "2024", "Rent"}, {105000, "", "2023", "Rent"},
          {40000, "director", "2023", ""}}},
        {"label_quoting_an_amount",
         "<p>Fees paid to the partner were as follows.</p><table>" + years + "<tr><td>Partnership Interest. The partner holds an interest of $1,000 in the "
         "partnership.</td><td>$</td><td>20,000</td><td>$</td><td>35,000</td></tr></table>",
         {{20000, "", "2024", ""}, {35000, "", "2023", ""}, {1000, "", "", "The partner holds an interest of $1,000 in the partnership."}}},
    };
    for (const auto& c : cases) {
        const std::string doc = "<p>Item 13. Related Transactions</p>" + c.sentences + "<p>Item 14. Fees</p>";
        expect_records(rp::parse_transactions(doc), c.records, c.name);
    }
}

TEST(RelatedPartySentences, DescriptionIsCutAt240Characters) {
    std::string sentence = "A director received $50,000 for";
    while (text::count_chars(sentence) < 300) sentence += " consulting \xC3\xA9";
    const auto got = rp::parse_transactions("Item 13. " + sentence + ". \nItem 14.");
    ASSERT_EQ(got.size(), 1u);
    const std::string& d = got[0].description;
    EXPECT_EQ(text::count_chars(d), 241u);
    EXPECT_TRUE(d.ends_with("\xE2\x80\xA6"));
    EXPECT_EQ(d.substr(0, d.size() - 3), std::string(text::take_chars(sentence, 240)));
}

TEST(RelatedPartySentences, AtMostThirtyRecords) {
    std::string body;
    for (int i = 0; i < 40; ++i) body += "We paid $" + std::to_string(1000 + i) + " to a director. ";
    const auto got = rp::parse_transactions("Item 13. " + body + "\nItem 14.");
    ASSERT_EQ(got.size(), 30u);
    EXPECT_DOUBLE_EQ(*got.front().amount_usd, 1000);
    EXPECT_DOUBLE_EQ(*got.back().amount_usd, 1029);
}

struct SectionCase {
    std::string name, doc;
    std::vector<double> amounts;
};

TEST(RelatedPartySection, ItemThirteenOrTheFirstListedPhrase) {
    const std::string filler(4100, 'x');
    const std::vector<SectionCase> cases = {
        {"incorporated_by_reference",
         "Item 13. Certain Relationships. The information required by this Item is incorporated herein by "
         "reference to our Proxy Statement. We paid $50,000 to a director. \nItem 14.",
         {}},
        {"incorporated_any_case", "ITEM 13. Incorporated By Reference. We paid $50,000. \nITEM 14.", {}},
        // A contents line naming Item 13 is passed over; with no Item 13 in the body the phrase is read.
        {"contents_item_passed_over",
         "Item 13. Certain Relationships 45\nItem 14. Fees 46\n\nRelated party transactions. We paid $50,000 "
         "to a director. ",
         {50000}},
        {"item_section_wins_even_empty",
         "Item 13. Certain Relationships. None.\nItem 14. Fees\n\nRelated party transactions. We paid $50,000 "
         "to a director. ",
         {}},
        {"contents_without_page_numbers",
         "<table><tr><td>Item 13.</td><td>Certain Relationships</td></tr><tr><td>Item 14.</td><td>Fees</td></tr></table>"
         "<p>ITEM 13: CERTAIN RELATIONSHIPS</p><p>We paid $60,000 to a director, as defined in Item 10. We also paid "
         "$70,000 to an affiliate.</p><p>ITEM 14: FEES</p><p>We paid $80,000 to our auditor.</p>",
         {60000, 70000}},
        {"first_phrase_in_table_order",
         "CERTAIN RELATIONSHIPS AND RELATED TRANSACTIONS. We paid $9,000 to a director. Our policy on related "
         "party transactions: we paid $50,000 to an affiliate. ",
         {50000}},
        {"no_section_at_all", "We paid $50,000 to a director. ", {}},
        // The phrases in a long line of prose head nothing; the heading line
        // below them opens the section, which ends at the next heading.
        {"heading_line_below_a_long_line_of_phrases",
         "<p>" + std::string(300, 'x') + " related party transactions, related person transactions. We paid $9,000. </p>"
         "<p>Related Party Transactions</p><p>We paid $50,000 to a director. </p>"
         "<p>Stakeholder Engagement</p><p>We paid $70,000 for meetings. </p>",
         {50000}},
        {"window_ends_after_4000_bytes",
         "Transactions with Related Persons " + filler + " We paid $50,000 to a director. ", {}},
        {"html_section", "<p><b>Item 13.</b></p><p>We paid <b>$50,000</b> to a director in 2021.</p><p>Item 14.</p>",
         {50000}},
        {"item_heading_with_nbsp", "<p>ITEM&nbsp;13. Related Transactions</p><p>We paid $75,000. </p><p>SIGNATURES",
         {75000}},
    };
    for (const auto& c : cases) {
        const auto got = rp::parse_transactions(c.doc);
        std::vector<double> amounts;
        for (const auto& r : got) amounts.push_back(*r.amount_usd);
        EXPECT_EQ(amounts, c.amounts) << c.name;
    }
}

TEST(RelatedPartySection, PhraseWindowNeverSplitsACharacter) {
    // Three-byte characters put the 4000-byte end inside one.
    std::string body;
    while (body.size() < 4100) body += "\xE2\x80\xA6";
    const std::string doc = "related person transactions $5,000 " + body;
    const auto got = rp::parse_transactions(doc);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_DOUBLE_EQ(*got[0].amount_usd, 5000);
    // The description is whole characters followed by the ellipsis.
    EXPECT_EQ(text::count_chars(got[0].description), 241u);
}

// The year a transaction ran, not a date the sentence names for something
// else; a sentence without a year takes its paragraph's; one amount per party
// of a "respectively" sentence; thresholds and fees waived are no transactions.
TEST(RelatedPartySentences, YearThresholdsAndUnpaidFees) {
    const std::vector<SentenceCase> cases = {
        {"agreement_date_is_no_year",
         "During 2024, a director earned $650,000 in fees pursuant to a January 1999 consulting agreement. ",
         {{650000, "director", "2024", ""}}},
        {"period_after_a_date",
         "In February 2002, we acquired naming rights for $50 million, paid by us in 2002. ",
         {{50e6, "", "2002", ""}}},
        {"fiscal_year", "The total compensation for Fiscal 2026 of the son of a director was approximately $265,000. ",
         {{265000, "director", "2026", ""}}},
        {"date_only", "On June 1, 2022, a director repaid a loan of $40,000. ", {{40000, "director", "2022", ""}}},
        {"year_from_the_paragraph",
         "In 2024, Ford charged the dealerships $221.9 million. The dealerships paid Ford Credit about $402.8 million. ",
         {{221.9e6, "", "2024", ""}, {402.8e6, "", "2024", ""}}},
        {"respectively_one_per_party",
         "The total compensation for Fiscal 2026 of the daughter and son of our CEO was approximately $1,232,000 and "
         "$1,320,000, respectively. ",
         {{1232000, "", "2026", ""}, {1320000, "", "2026", ""}}},
        // One amount per year of a listed span; years not in one list
        // (a date and an agreement's year) pair with nothing.
        {"respectively_one_per_year",
         "In 2023 and 2024, the Company leased offices from an entity controlled by a director for annual rent of "
         "$240,000 and $250,000, respectively. ",
         {{240000, "director", "2023", ""}, {250000, "director", "2024", ""}}},
        {"respectively_years_not_listed",
         "In 2024, we paid two directors $10,000 and $20,000, respectively, under agreements of March 2019. ",
         {{10000, "director", "2024", ""}, {20000, "director", "2024", ""}}},
        {"respectively_years_after_amounts",
         "We paid an entity owned by our Chief Executive Officer approximately $1.2 million and $1.1 million for the "
         "years ended December 31, 2024 and 2023, respectively. ",
         {{1.2e6, "officer", "2024", ""}, {1.1e6, "officer", "2023", ""}}},
        {"threshold_is_no_transaction",
         "Our policy covers any transaction in which the amount involved exceeds $120,000 and a director has an "
         "interest. ",
         {}},
        {"policy_threshold_then_payment",
         "Transactions of more than $120,000 are reviewed. In 2023 we paid $75,000 to a director. ",
         {{75000, "director", "2023", ""}}},
        {"waived_fees", "During 2015 and 2014, the General Partner earned but waived approximately $3,000 of fees per year. ",
         {}},
        // A later year that lists nothing (a founding year) leaves the list alone.
        {"respectively_then_a_later_year",
         "In 2023 and 2022 we paid $1.2 million and $1.0 million, respectively, to Example Design LLC, a firm "
         "founded in 2010 by the brother of a director. ",
         {{1.2e6, "director", "2023", ""}, {1.0e6, "director", "2022", ""}}},
        // A note's face amount and its maturity are terms, not a transaction
        // or the year one ran.
        {"note_denomination_and_maturity",
         "Each $1,000 principal amount of notes held by a director is convertible into 12.5 shares, and the notes "
         "mature on July 1, 2029. ",
         {}},
        {"holding_of_notes_maturing_later",
         "In 2024 a director purchased $2,000,000 principal amount of our notes, which mature on July 1, 2029. ",
         {{2e6, "director", "2024", ""}}},
        {"price_per_share_then_proceeds",
         "In June 2024, we sold 2,000,000 shares at $10.00 per share, for aggregate proceeds of $20.0 million, to "
         "entities affiliated with a 5% stockholder. ",
         {{20e6, "5% holder", "2024", ""}}},
        {"maturity_year_is_no_year",
         "A director lent the Company $500,000 under a note due March 2030. ",
         {{500000, "director", "", ""}}},
    };
    for (const auto& c : cases) {
        const std::string doc = "Item 13. Related Transactions. " + c.sentences + "End.\nItem 14. Fees";
        expect_records(rp::parse_transactions(doc), c.records, c.name);
    }
}

// Two amounts and two years after them, "respectively": each amount is of
// its own year, however the list of years is worded.
TEST(RelatedPartySentences, RespectivelyBindsEachAmountToItsYear) {
    const std::vector<SentenceCase> cases = {
        {"years in a plain list, the later first",
         "The brother of our Chief Financial Officer is employed as a sales manager and earned $185,000 and "
         "$176,000 in 2024 and 2023, respectively. ",
         {{185000, "officer", "2024", ""}, {176000, "officer", "2023", ""}}},
        {"each year with its own word, the earlier first",
         "We paid a firm owned by a director's spouse $0.9 million and $1.1 million in fiscal 2023 and fiscal "
         "2024, respectively. ",
         {{0.9e6, "director", "2023", ""}, {1.1e6, "director", "2024", ""}}},
        {"\"in\" before each year, a start date earlier in the sentence",
         "Since March 2019, the son of a director has worked for us as an engineer, for which he received $142,000 "
         "and $131,500 in 2025 and in 2024, respectively. ",
         {{142000, "director", "2025", ""}, {131500, "director", "2024", ""}}},
    };
    for (const auto& c : cases) {
        const std::string doc = "Item 13. Related Transactions. " + c.sentences + "End.\nItem 14. Fees";
        expect_records(rp::parse_transactions(doc), c.records, c.name);
    }
}

// A note's face amount written as the unit the terms are stated in is no
// transaction, with no "each" or "per" before it to say so.
TEST(RelatedPartySentences, PrincipalAmountUnitIsNoTransaction) {
    const std::vector<SentenceCase> cases = {
        {"holders of the unit",
         "Holders of $1,000 principal amount of the notes, a director among them, receive 12.5 shares on "
         "conversion. ",
         {}},
        {"shares for the unit",
         "The notes a director bought in 2024 convert into 40 shares for $1000 principal amount of notes. ", {}},
    };
    for (const auto& c : cases) {
        const std::string doc = "Item 13. Related Transactions. " + c.sentences + "End.\nItem 14. Fees";
        expect_records(rp::parse_transactions(doc), c.records, c.name);
    }
}

// A sentence that lists several people's pay as clauses parted by ';', each
// naming its own person (a relative, a named officer) with its own amount,
// states one transaction per clause, with the clause's own year when it
// names one. Clauses about one person, or one clause without its own
// person, leave the sentence one transaction; a cap, threshold or rate in a
// clause is none.
TEST(RelatedPartySentences, ClausesAboutTheirOwnPersonGiveOneRecordEach) {
    const std::vector<SentenceCase> cases = {
        {"son_and_daughter_of_a_director",
         "In 2024, two adult children of a director were employed by the Company: his son, John Roe, received total "
         "compensation of $185,000; and his daughter, Mary Roe, received total compensation of $142,500. ",
         {{185000, "director", "2024", ""}, {142500, "director", "2024", ""}}},
        {"relatives_of_two_officers_with_their_own_years",
         "Mr. Able's brother-in-law, Sam Cole, is a sales manager whose compensation for 2025 was $210,000; Ms. "
         "Baker's spouse, Lee Baker, is an engineer and earned $158,000 in 2024; and Mr. Able's son, Tom Able, "
         "received $96,500 as an analyst. ",
         {{210000, "", "2025", ""}, {158000, "", "2024", ""}, {96500, "", "2025", ""}}},
        // Each clause's relationship is its own; a clause naming none shares
        // the sentence's only when the sentence names no other.
        {"relatives_of_a_director_and_of_an_officer",
         "In 2024, the son of a director received $120,000 as a project engineer; and the daughter of an executive "
         "officer received $95,000 as an analyst. ",
         {{120000, "director", "2024", ""}, {95000, "officer", "2024", ""}}},
        {"a_holder_a_director_and_a_clause_naming_no_relationship",
         "During 2025, Ann Poe, the spouse of a 5% stockholder, was paid $140,000 for consulting services; Mr. Lee, "
         "a director, received $60,000 for advisory work; and his brother received $75,000 as a contractor. ",
         {{140000, "5% holder", "2025", ""}, {60000, "director", "2025", ""}, {75000, "", "2025", ""}}},
        // One person throughout: the sentence's first amount, as before.
        {"one_person_in_every_clause",
         "In 2024, the son of a director received a salary of $120,000; the son also received a bonus of $30,000. ",
         {{120000, "director", "2024", ""}}},
        {"a_clause_without_a_person",
         "In 2024, the daughter of an executive officer received $130,000; the Company also paid $45,000 for her "
         "relocation. ",
         {{130000, "officer", "2024", ""}}},
        // A rate or a cap in a clause is no amount paid.
        {"a_rate_in_one_clause",
         "In 2024, the spouse of a director provided legal services at an hourly rate of $450; and the brother of the "
         "director received $98,000 as a consultant. ",
         {{98000, "director", "2024", ""}}},
        {"a_cap_in_one_clause",
         "In 2024, the son of an executive officer may receive a bonus of up to $50,000; and his daughter received "
         "$88,000. ",
         {{88000, "officer", "2024", ""}}},
    };
    for (const auto& c : cases) {
        const std::string doc = "Item 13. Related Transactions. " + c.sentences + "End.\nItem 14. Fees";
        expect_records(rp::parse_transactions(doc), c.records, c.name);
    }
}

// A cap, a threshold or a rate an agreement sets is no amount that changed
// hands: the sentence's amount paid, when it states one, is the record.
TEST(RelatedPartySentences, CapsThresholdsAndRatesAreNoTransactions) {
    const std::vector<SentenceCase> cases = {
        {"a cap on contributions",
         "In connection with its 2019 combination, the Company agreed to make charitable contributions of up to $5 "
         "million to the Foundation in each fiscal quarter. ",
         {}},
        {"an investment approved up to a limit, then the amount invested",
         "In April 2016, the Company approved an investment of up to $10 million in a fund managed by a director. As "
         "of January 1, 2025, we have invested approximately $9.99 million. ",
         // The cap's sentence names the matter the amount invested belongs to.
         {{9.99e6, "director", "2025",
           "In April 2016, the Company approved an investment of up to $10 million in a fund managed by a "
           "director. As of January 1, 2025, we have invested approximately $9.99 million"}}},
        {"a reimbursement capped, with the amount paid in the sentence",
         "The Company reimburses a director for personal use of its aircraft, capped at $250,000 a year, and paid "
         "him $180,000 in 2024. ",
         {{180000, "director", "2024", ""}}},
        {"an hourly rate", "A firm owned by the spouse of a director provides legal services at an hourly rate of "
                           "$450 per hour. ",
         {}},
        {"rent per month, then the year's total",
         "An entity controlled by our Chief Executive Officer leases us an office at $12,500 per month; rent paid "
         "in 2024 totaled $150,000. ",
         {{150000, "officer", "2024", ""}}},
        {"a price per share", "In 2024 a director bought 10,000 shares at $15.00 a share. ", {}},
        {"a maximum under the policy",
         "The Audit Committee may approve transactions with a maximum of $1,000,000 per year with any one "
         "affiliate. ",
         {}},
        // An amount per year is one paid.
        {"an amount per year", "In 2024 we paid a director's brother $95,000 per year as a consultant. ",
         {{95000, "director", "2024", ""}}},
    };
    for (const auto& c : cases) {
        const std::string doc = "Item 13. Related Transactions. " + c.sentences + "End.\nItem 14. Fees";
        expect_records(rp::parse_transactions(doc), c.records, c.name);
    }
}

// The section ends at the next heading of another matter, one that names a
// year too ("Fiscal 2026 CEO Pay Ratio"): the pay figures under it are no
// transactions.
TEST(RelatedPartySection, HeadingNamingAYearEndsIt) {
    const std::vector<std::string> next_headings = {"Fiscal 2026 CEO Pay Ratio", "2025 Director Compensation"};
    for (const std::string& next : next_headings) {
        const std::string doc =
            "<p>Related Party Transactions</p><p>In fiscal 2026, an entity owned by a director paid the "
            "Company approximately $450,000 for services.</p><table><tr><td>Summary</td></tr><tr><td>Governance"
            "</td></tr></table><p>" +
            next +
            "</p><p>The fiscal 2026 total compensation of our median employee was $166,753. Our CEO&#8217;s "
            "fiscal 2026 annual total compensation was $49,379,252.</p>";
        const auto got = rp::parse_transactions(doc);
        ASSERT_EQ(got.size(), 1u) << next;
        EXPECT_DOUBLE_EQ(*got[0].amount_usd, 450000) << next;
    }
}

// A proxy's section: its heading on a line of its own, its policy and its
// transactions under sub-headings, every paragraph up to the next heading of
// another matter; page running titles inside tables do not end it.
TEST(RelatedPartySection, ProxySectionRunsToTheNextHeading) {
    std::string filler;
    for (int i = 0; i < 60; ++i) filler += "The committee considers the terms of each transaction with care. ";
    const std::string doc =
        "<p>Certain Relationships and Related Person Transactions</p>"
        "<p>Policy and Procedure for Review of Related Person Transactions</p>"
        "<p>Any transaction in excess of $120,000 is reviewed by the committee. " + filler + "</p>"
        "<p>Related Person Transactions</p>"
        "<p>During 2024, the Company employed the son of a director, who received 2024 compensation of $237,789.</p>"
        "<table><tr><td>Corporate Governance</td><td>21</td></tr></table>"
        "<p>" + filler + "</p>"
        "<p>During 2024, Nicholas Ford, son of a director, received compensation of approximately $138,400.</p>"
        "<p>Stakeholder Engagement</p>"
        "<p>In 2024 we spent $5,000,000 on investor meetings.</p>";
    const auto got = rp::parse_transactions(doc);
    std::vector<double> amounts;
    for (const auto& r : got) amounts.push_back(*r.amount_usd);
    EXPECT_EQ(amounts, (std::vector<double>{237789, 138400}));
}

// A long section under a heading in capitals, its own matters under headings
// in mixed case: the amounts deep inside it are read with their years, up to
// the next heading in capitals (or a proposal's); what follows is no part of it.
TEST(RelatedPartySection, LongSectionUnderAHeadingInCapitals) {
    std::string policy;
    for (int i = 0; i < 40; ++i) policy += "The Audit Committee reviews each related person transaction with care. ";
    struct Case {
        std::string name, doc;
        std::vector<Expected> records;
    };
    const std::vector<Case> cases = {
        {"sub-headings per person, the amounts pages below the heading",
         "<div style=\"font-weight:bold\">CERTAIN RELATIONSHIPS AND RELATED PERSON TRANSACTIONS</div>"
         "<div>Review and Approval or Ratification of Related Person Transactions</div><div>" + policy + "</div>"
         "<div>Relationships Involving Significant Stockholders, Named Executive Officers and Directors</div>"
         "<div>Relationships Involving Mr. Example</div><div>Mr. Example is Chairman of both the Company and "
         "Example Holdings. " + policy + "</div><div>66</div><div>Table of Contents</div>"
         "<div><i>Cost-Sharing Arrangements.</i> The companies share the costs of Mr. Example&#8217;s office. During "
         "2019, Example Holdings billed the Company for costs in the amount of approximately $476,000 pursuant to "
         "these arrangements.</div><div>Relationships Involving Mr. Roe</div><div>Mr. Roe reimbursed the Company "
         "approximately $163,000 for personal use of Company aircraft in 2019.</div>"
         "<div style=\"font-weight:bold\">OTHER MATTERS</div><div>Equity Compensation Plan Information</div>"
         "<div>In 2019 the plans paid $9,000,000 in awards.</div>",
         {{476000, "", "2019", ""}, {163000, "", "2019", ""}}},
        {"bold sub-headings of their own, a price per share, a proposal after",
         "<h2>CERTAIN RELATIONSHIPS AND RELATED TRANSACTIONS</h2><p>" + policy + "</p>"
         "<p><b>Aircraft Arrangements</b></p><p>The Company and Example Air LLC, an entity owned by our Chief "
         "Executive Officer, share a flight crew. In 2024, total payments of approximately $2.7 million for flight "
         "crew compensation were made to this entity by the Company.</p><p><b>Preferred Stock Financing</b></p>"
         "<p>In March 2024, funds affiliated with a director purchased 5,000 shares of Series A Preferred Stock at "
         "$1,000 per share, for an aggregate purchase price of $5.0 million.</p>"
         "<p><b>Proposal 2 &#8212; Ratification of Independent Auditors</b></p><p>Fees billed in 2024 were "
         "$3,100,000.</p>",
         {{2.7e6, "", "2024", ""}, {5e6, "director", "2024", ""}}},
        // The heading of another matter of the proxy ends it in any case.
        {"a mixed-case heading of another matter before the next in capitals",
         "<p><b>CERTAIN RELATIONSHIPS AND RELATED TRANSACTIONS</b></p><p><b>Consulting Arrangement</b></p><p>In "
         "2023, the Company paid $180,000 to a consulting firm owned by the spouse of a director.</p><p><b>"
         "Solicitation of Proxies</b></p><p>We will pay Example Proxy Advisors a fee of $15,000 in 2024 for its "
         "services.</p><p><b>AUDIT COMMITTEE REPORT</b></p>",
         {{180000, "director", "2023", ""}}},
        // No heading in capitals within reach: a mixed-case heading of
        // another matter ends the section as it does under any heading.
        {"no heading in capitals after it",
         "<p>CERTAIN RELATIONSHIPS AND RELATED TRANSACTIONS</p><p>In 2024 we paid $250,000 to a company owned by "
         "a director.</p><p>Audit Committee Report</p><p>Fees billed in 2024 were $3,100,000.</p>",
         {{250000, "director", "2024", ""}}},
    };
    for (const Case& c : cases) expect_records(rp::parse_transactions(c.doc), c.records, c.name);
}

// A footnote mark glued to an amount's last group ("$476,0002") is no digit
// of it, in a sentence or in a table's cell; a well-formed figure stays whole.
TEST(RelatedPartySentences, GluedMarkInTheLastGroup) {
    const struct {
        std::string name, doc;
        std::vector<Expected> records;
    } cases[] = {
        {"in a sentence",
         "<p>Related Party Transactions</p><p>In 2024, the Company paid Example LLP, a firm in which a director is a "
         "partner, $476,000<sup>2</sup> for legal services. In 2024 it also paid $1,234,567 in rent to a 5% "
         "stockholder.</p><p>Other Matters</p>",
         {{476000, "director", "2024", ""}, {1234567, "5% holder", "2024", ""}}},
        {"in a table's cell",
         "<p>Related Party Transactions</p><table><tr><td>Related Person</td><td>2024</td></tr><tr><td>Example "
         "Aviation LLC</td><td>$</td><td>310,0003</td></tr></table><p>Other Matters</p>",
         {{310000, "", "2024", ""}}},
    };
    for (const auto& c : cases) expect_records(rp::parse_transactions(c.doc), c.records, c.name);
}

// A sentence listing many amounts, one per party: each record gets the
// sentence's relationship and description, and each amount its own figure
// (a glued mark cut, a scale word applied), however far into the sentence it
// stands. The sentence is read once for all its amounts, not once per amount.
TEST(RelatedPartySentences, ManyAmountsOfOneSentence) {
    const struct {
        std::string name;
        std::string amount;  // each amount as written, with the party's number
        double first, second;
    } cases[] = {
        {"plain figures", "$10,00@", 10000, 10001},
        {"glued marks", "$10,00@1", 10000, 10001},
        {"scale words", "$1.@ million", 1e6, 1.1e6},
        {"spaced signs", "$ 10,00@", 10000, 10001},
    };
    for (const auto& c : cases) {
        std::string sentence = "In 2024 we paid the children of a director";
        for (int i = 0; i < 40; ++i) {
            std::string amount = c.amount;
            amount.replace(amount.find('@'), 1, std::to_string(i % 10));
            sentence += (i == 0 ? " " : " and ") + amount;
        }
        sentence += ", respectively.";
        const auto got = rp::parse_transactions("<p>Item 13. Related Transactions</p><p>" + sentence + "</p><p>Item 14. Fees</p>");
        ASSERT_EQ(got.size(), 30u) << c.name;
        EXPECT_DOUBLE_EQ(*got[0].amount_usd, c.first) << c.name;
        EXPECT_DOUBLE_EQ(*got[1].amount_usd, c.second) << c.name;
        EXPECT_DOUBLE_EQ(*got[29].amount_usd, c.first + 9 * (c.second - c.first)) << c.name;
        for (const auto& r : got) {
            EXPECT_EQ(r.relationship, "director") << c.name;
            EXPECT_EQ(r.year, "2024") << c.name;
            EXPECT_EQ(r.description, got[0].description) << c.name;
        }
        EXPECT_TRUE(got[0].description.starts_with("In 2024 we paid the children of a director")) << c.name;
    }
}

// An Item 13 excerpt of a 10-K in the shape EDGAR serves.
constexpr std::string_view SAMPLE_10K = R"(<html><body>
<div><b>PART III</b></div>
<div><b>Item 12. Security Ownership of Certain Beneficial Owners and Management</b></div>
<div>The information required by this Item is incorporated herein by reference to the Proxy Statement.</div>
<div><b>Item 13.&nbsp;&nbsp;Certain Relationships and Related Transactions, and Director Independence</b></div>
<div>Review of Related Person Transactions. Our Audit Committee reviews all transactions in excess of $120,000
in which a related person had a direct or indirect material interest.</div>
<div>During fiscal 2023, we paid $1.2&nbsp;million to Smith Logistics LLC, a company controlled by the
brother-in-law of our Chief Executive Officer, for freight services. </div>
<div>We lease our headquarters from an entity in which one of our directors holds a 40% interest; rent paid
under the lease totaled $845,000 in 2022 and $910,000 in 2023. </div>
<div>Ms. Jones, a member of the immediate family of a director, was employed as a sales manager and received
total compensation of $ 215,500 during 2023. </div>
<div>Director Independence. The Board has determined that each director other than our Chief Executive
Officer is independent under the listing standards. </div>
<div><b>Item 14.&nbsp;&nbsp;Principal Accountant Fees and Services</b></div>
<div>Fees billed by our auditor were $2.1 million. </div>
</body></html>
)";

TEST(RelatedPartySample, TenKItemThirteenExcerpt) {
    const auto got = rp::parse_transactions(SAMPLE_10K);
    expect_records(got,
                   {
                       {1.2e6, "officer", "2023", ""},
                       {845000, "director", "2022", ""},
                       {215500, "family member", "2023", ""},
                   },
                   "sample");
}

// Three of the 10-Ks incorporate Item 13 from the proxy statement (their
// contents lines naming it are passed over); the 2016 partnership report has
// its own: a table of fees paid to the General Partner and its affiliates for
// 2015 and 2014, with the waived fees stated in the rows' text.
TEST(RelatedPartyRealData, AnnualReportsAndProxies) {
    const auto root = realdata_dir() / "sec";
    if (!std::filesystem::is_directory(root)) GTEST_SKIP() << test_support::REALDATA_ABSENT;
    for (const char* name : {"10k/aapl-10k-2024.html", "10k/meta-10k-2025.html", "10k/smallcap-10k-1999.html",
                             "def14a/troweprice-def14a.html"})
        EXPECT_TRUE(rp::parse_transactions(read_file(root / name)).empty()) << name;

    const auto got = rp::parse_transactions(read_file(root / "10k" / "smallcap-10k-2016.html"));
    struct Row {
        double amount;
        std::string_view relationship, year, description_start;
    };
    // One row per fee and year column; the waived fees in the rows' text are no transactions.
    const std::vector<Row> expected = {
        {110000, "affiliate", "2015", "The General Partner and its Affiliates Reimbursable Expenses."},
        {114000, "affiliate", "2014", "The General Partner and its Affiliates Reimbursable Expenses."},
        {23000, "", "2015", "The General Partner Equipment Management Fee."},
        {29000, "", "2014", "The General Partner Equipment Management Fee."},
        {20000, "", "2015", "The General Partner Partnership Interest."},
        {35000, "", "2014", "The General Partner Partnership Interest."},
        {1000, "", "", "The General Partner has a present and continuing one percent interest of $1,000"},
    };
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(got[i].amount_usd.value_or(0), expected[i].amount);
        EXPECT_EQ(got[i].relationship, expected[i].relationship);
        EXPECT_EQ(got[i].year, expected[i].year);
        EXPECT_TRUE(got[i].description.starts_with(expected[i].description_start)) << got[i].description;
    }
}

}  // namespace
