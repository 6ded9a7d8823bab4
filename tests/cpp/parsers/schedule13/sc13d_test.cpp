// Tests of the Schedule 13D/13G cover-page parser: blocks between headings, the
// row readers, the Item 4 purpose and the amendment number.
#include "sec/parsers/schedule13/sc13d.hpp"
#include "tests/cpp/support/files.hpp"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace sec::parsers::sc13d {
// Readable failure output.
void PrintTo(const CoverPage& p, std::ostream* os) {
    *os << "{" << p.filer_name << " | agg " << p.aggregate_amount << " | pct " << p.percent_of_class << " | votes "
        << p.sole_voting_power << "/" << p.shared_voting_power << " | disp " << p.sole_dispositive_power << "/"
        << p.shared_dispositive_power << " | type " << p.type_of_reporting_person << " | cit " << p.citizenship
        << " | src " << p.source_of_funds << " | unsure " << int(p.unsure_counts) << "}";
}
}  // namespace sec::parsers::sc13d

using test_support::read_file;
using test_support::realdata_dir;

namespace {

namespace sc = sec::parsers::sc13d;
using sc::CoverPage;

std::string repeat(std::string_view piece, std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out.append(piece);
    return out;
}

CoverPage named(std::string name) {
    CoverPage page;
    page.filer_name = std::move(name);
    return page;
}

struct PagesCase {
    std::string name;
    std::string document;
    std::vector<CoverPage> pages;
};

TEST(ParseCoverPages, BlocksBetweenHeadingsGiveOnePagePerPerson) {
    CoverPage counts = named("Theta Partners");
    counts.sole_voting_power = 1234567;
    counts.shared_voting_power = 12;
    counts.aggregate_amount = 0;  // overflow reads as no count
    // Powers without an aggregate: the aggregate is not known (and no "0").
    counts.unsure_counts = sc::UNSURE_AGGREGATE;

    CoverPage second_only = named("Iota Capital");
    second_only.sole_voting_power = 500;
    second_only.unsure_counts = sc::UNSURE_AGGREGATE;

    CoverPage epsilon = named("Epsilon Partners (4) OO");
    // Row (4) ends where row (2) begins, even on one line: its text is its own.
    epsilon.source_of_funds = "OO";

    CoverPage nbsp = named("Kappa Capital LLC");
    nbsp.sole_voting_power = 2500;
    nbsp.unsure_counts = sc::UNSURE_AGGREGATE;

    const std::string zeta_tail = repeat("\xC3\xA9", 150);  // 2-byte characters across the 200-byte window

    const std::vector<PagesCase> cases = {
        {"no_heading", "SCHEDULE 13D\n(7) 100\n", {}},
        // The first heading lacks the final S: the S is not taken as (part of) the name.
        {"final_s_name_on_next_line", "(1) NAMES OF REPORTING PERSONS\nJohn Q. Investor\n(2) GROUP", {named("John Q. Investor")}},
        {"final_s_name_on_same_line", "(1) NAMES OF REPORTING PERSONS Jane Doe\n(2) GROUP", {named("Jane Doe")}},
        {"short_name_dropped_next_page_read",
         "(1) NAME OF REPORTING PERSON\nAB\n(2) x\n(1) NAME OF REPORTING PERSON\nCarol Lee\n(2) x",
         {named("Carol Lee")}},
        {"window_ends_at_3_without_2", "1. NAME OF REPORTING PERSON\nDelta Fund\n(3) SEC USE ONLY", {named("Delta Fund")}},
        // "(2)" is looked for first even when "(4)" stands earlier.
        {"label_order_not_position", "NAMES OF REPORTING PERSONS Epsilon Partners (4) OO (2) x",
         {epsilon}},
        {"leading_punctuation_and_digits_dropped", "(1) NAME OF REPORTING PERSON: -- 123 Omega Trust\n(2)",
         {named("Omega Trust")}},
        // The inner "NAMES OF REPORTING PERSONS" lies before the block start: one page only.
        {"longer_heading_at_same_end", "1. NAMES OF REPORTING PERSONS\nLambda LP\n(2) x", {named("Lambda LP")}},
        {"counts_commas_blanks_overflow",
         "NAMES OF REPORTING PERSONS\nTheta Partners\n(2) x\n(7) 1,234,567\n(8) 12 345\n(9) Sole Dispositive Power " +
             std::string(130, 'x') + " 5\n(11) 99999999999999999999999\n",
         {counts}},
        {"second_page_rows_not_read_for_first",
         "NAMES OF REPORTING PERSONS\nEta Partners\n(2) x\nNAMES OF REPORTING PERSONS\nIota Capital\n(2) x\n(7) 500",
         {named("Eta Partners"), second_only}},
        {"last_block_ends_6000_bytes_after_heading",
         "NAMES OF REPORTING PERSONS\nMu Holdings\n(2) x " + repeat("word ", 1200) + "(7) 777", {named("Mu Holdings")}},
        {"no_break_space_references_are_blanks",
         "<tr><td>(1) NAME OF REPORTING PERSON</td><td>&nbsp;&nbsp;Kappa Capital LLC</td></tr>\n"
         "<tr><td>(2)</td></tr>\n<tr><td>(7) Sole Voting Power&#160;&#160;2,500</td></tr>",
         {nbsp}},
    };
    for (const auto& c : cases) EXPECT_EQ(sc::parse_cover_pages(c.document).cover_pages, c.pages) << c.name;

    // Block "\nZeta" + 2-byte characters: byte 200 falls inside a character, the
    // window stops before it (5 + 97 * 2 = 199 bytes).
    const auto zeta = sc::parse_cover_pages("NAMES OF REPORTING PERSONS\nZeta" + zeta_tail).cover_pages;
    ASSERT_EQ(zeta.size(), 1u);
    EXPECT_EQ(zeta[0].filer_name, "Zeta" + repeat("\xC3\xA9", 97));
}

struct PercentCase {
    std::string name, row;
    double percent;
    bool unknown = false;  // the row states a figure in a form not read: an empty cell, never 0
};

TEST(ParseCoverPages, PercentIsTheFirstNumberDirectlyBeforePercentSign) {
    const std::vector<PercentCase> cases = {
        {"plain", "(13) 5.2%", 5.2},
        {"caption_row_reference_ignored", "(13) Percent of class represented by amount in Row (11)\n 9.8%", 9.8},
        // Plain-text covers set the sign apart.
        {"blank_before_sign", "(13) 5.2 %", 5.2},
        {"blank_before_sign_then_another", "(13) 5.2 % or 6.1%", 5.2},
        {"sign_alone_is_no_percent", "(13) see note % 6.1%", 6.1},
        {"on_the_next_line_after_the_caption", "(13) PERCENT OF CLASS REPRESENTED BY AMOUNT IN ROW 9\n    7.9 %", 7.9},
        {"two_dots_do_not_parse", "(13) 1.2.3%", 0.0, true},
        {"lone_dot", "(13) .%", 0.0},
        {"beyond_120_characters", "(13) " + std::string(120, 'x') + "4%", 0.0},
        {"absent", "(12) 4%", 0.0},
        // The word for the sign, in any letter case, set apart by any white space.
        {"word_percent", "(13) 5.2 percent", 5.2},
        {"word_per_cent", "(13) 12.75 per cent", 12.75},
        {"word_capitalised_on_the_next_line", "(13) PERCENT OF CLASS REPRESENTED BY AMOUNT IN ROW (11)\n 9 Percent", 9.0},
        {"word_wrapped", "(13) 6.1\npercent of the class", 6.1},
        {"percentage_is_no_percent_sign", "(13) 3 percentage points 4.4%", 4.4},
        {"word_glued_to_the_figure", "(13) 5.2percent", 0.0, true},
        // A line or cell holding only a figure is the row's percent.
        {"bare_figure", "(13) 12.6", 12.6},
        {"bare_figure_under_the_caption", "(13) PERCENT OF CLASS REPRESENTED BY AMOUNT IN ROW (11)\n 0.4\n", 0.4},
        {"figure_in_other_words", "(13) see the note 3 below", 0.0, true},
        {"no_figure", "(13) N/A", 0.0},
    };
    for (const auto& c : cases) {
        const auto pages = sc::parse_cover_pages("NAMES OF REPORTING PERSONS\nNu Fund\n(2) x\n" + c.row).cover_pages;
        ASSERT_EQ(pages.size(), 1u) << c.name;
        EXPECT_DOUBLE_EQ(pages[0].percent_of_class, c.percent) << c.name;
        EXPECT_EQ((pages[0].unsure_counts & sc::UNSURE_PERCENT) != 0, c.unknown) << c.name;
    }
}

struct NumberCase {
    std::string name, text, label;
    std::uint64_t value;
};

TEST(NumberAfterLabel, ReadsTheFirstDigitRunWithin120Characters) {
    const std::vector<NumberCase> cases = {
        {"thousands_commas", "(7) 1,234,567 shares", "(7)", 1234567},
        {"blank_ends_number", "(7) 12 345", "(7)", 12},
        {"dashed_zero", "(7) -0-", "(7)", 0},
        {"no_digit", "(7) none", "(7)", 0},
        {"absent_label", "(8) 100", "(7)", 0},
        // Only the first label counts, and the digit of a later label is a number.
        {"first_occurrence_only", "(7) x (7) 5", "(7)", 7},
        {"last_examined_character", "(7)" + std::string(119, 'x') + "5", "(7)", 5},
        {"one_past_the_limit", "(7)" + std::string(120, 'x') + "5", "(7)", 0},
        {"limit_counts_characters", "(7)" + repeat("\xC3\xA9", 119) + "5", "(7)", 5},
        {"u64_max", "(7) 18446744073709551615", "(7)", 18446744073709551615ull},
        {"u64_overflow", "(7) 18446744073709551616", "(7)", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(sc::number_after_label(c.text, c.label), c.value) << c.name;
}

struct LineCase {
    std::string name, text, label, line;
};

TEST(LineAfterLabel, RestOfTheLabelLineCleaned) {
    const std::vector<LineCase> cases = {
        {"value_on_line", "(14) PN\nnext", "(14)", "PN"},
        {"caption_wins_over_next_line", "(4) SOURCE OF FUNDS\nWC", "(4)", "SOURCE OF FUNDS"},
        {"punctuation_and_crlf", "(6) -- Delaware \r\n(7)", "(6)", "Delaware"},
        {"unicode_letter_starts", "(6) \xC2\xA1\xC3\x91" "and\xC3\xBA S.A.", "(6)", "\xC3\x91" "and\xC3\xBA S.A."},
        {"digit_starts", "(4) 00 - funds", "(4)", "00 - funds"},
        {"cut_at_120_characters", "(6) " + repeat("\xC3\xA9", 130), "(6)", repeat("\xC3\xA9", 120)},
        {"absent", "(5) x", "(6)", ""},
        {"nothing_after", "(6)", "(6)", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(sc::line_after_label(c.text, c.label), c.line) << c.name;
}

TEST(ParseCoverPages, PurposeIsItemFourCutTo1000Characters) {
    const std::string exact = "P" + repeat("\xC3\xA9", 999);
    const std::string longer = "P" + repeat("\xC3\xA9", 1000);
    EXPECT_EQ(sc::parse_cover_pages("Item 4. " + exact + "\nItem 5. Interest").purpose_text, exact);
    EXPECT_EQ(sc::parse_cover_pages("Item 4. " + longer + "\nItem 5. Interest").purpose_text,
              "P" + repeat("\xC3\xA9", 999) + "\xE2\x80\xA6");
    EXPECT_EQ(sc::parse_cover_pages("Item 3. Source\nItem 5. x").purpose_text, "");
    // Purpose and amendment are read even when no cover page is found.
    const auto doc = sc::parse_cover_pages("Amendment No. 4\nItem&nbsp;4. Control of the issuer.\nItem 5.");
    EXPECT_TRUE(doc.cover_pages.empty());
    EXPECT_EQ(doc.purpose_text, "Control of the issuer.");
    EXPECT_EQ(doc.amendment_number, 4u);
}

struct PurposeCase {
    std::string name, text, purpose;
};

// Where the Item 4 section starts and ends in the visible text.
TEST(ParseCoverPages, PurposeSectionBounds) {
    std::string two_byte_tail;
    for (int i = 0; i < 1500; ++i) two_byte_tail += "\xC3\xA9";
    const std::vector<PurposeCase> cases = {
        {"ends_at_next_item", "Item 4. Purpose of Transaction\nmore words\nItem 5. Interest",
         "Purpose of Transaction\nmore words"},
        {"case_insensitive", "PART II\nitem 4 \xE2\x80\x94 Control\nITEM 5", "Control"},
        {"empty_section", "Item 4.Item 5. Interest", ""},
        {"only_punctuation", "Item 4. -- : \n", ""},
        {"signature_when_no_item", "Item 4. Purpose of Transaction: investment\nSIGNATURES\nJohn",
         "Purpose of Transaction: investment"},
        {"item_wins_over_earlier_signature", "Item 4 A\nSIGNATURE B Item 5", "A\nSIGNATURE B"},
        // "Item 40" is another item.
        {"no_word_boundary", "Item 40 stuff Item 4 real", "real"},
        // Cross-references inside the cover rows name the item without opening it.
        {"cross_reference_in_cover_row", "(6) SHARED VOTING POWER 2,500 (See Item 4(a) below)\n"
                                         "Item 4. Ownership\nAmount beneficially owned: 2,500\nItem 5. x",
         "Ownership\nAmount beneficially owned: 2,500"},
        {"see_item_of_cover_page", "Item 2(a) Name: See Item 4 of Cover Page\nItem 3. n/a\nItem 4. Ownership\n"
                                   "(a) see Item 9 of the cover\nItem 5. x",
         "Ownership\n(a) see Item 9 of the cover"},
        {"heading_opens_a_line_after_a_mention", "as in Item 4 of the cover\nItem 4. Purpose\nItem 5.", "Purpose"},
        {"leading_dollar_is_punctuation", "Item 4 $5 paid\nSIGNATURE", "5 paid"},
        {"unicode_letter_starts_section", "Item 4 \xE2\x80\x94 \xCE\x94" "elta\nItem 5", "\xCE\x94" "elta"},
        // Two-byte characters from an odd offset: the 2000-byte end lands
        // mid-character and is moved before it (999 characters, 1998 bytes).
        {"fallback_end_never_splits_a_character", "Item 4 " + two_byte_tail, repeat("\xC3\xA9", 999)},
    };
    for (const auto& c : cases) EXPECT_EQ(sc::parse_cover_pages(c.text).purpose_text, c.purpose) << c.name;
}

struct AmendmentCase {
    std::string name, text;
    std::optional<std::uint32_t> number;
};

TEST(ParseCoverPages, AmendmentNumberFollowsTheWords) {
    const std::vector<AmendmentCase> cases = {
        {"plain", "SCHEDULE 13D (Amendment No. 3)", 3},
        {"colon", "(Amendment No: 12)*", 12},
        {"lower_case", "amendment no. 7", 7},
        {"raw_no_break_space", "Amendment No.\xC2\xA0" "8", 8},
        {"entity_no_break_space", "Amendment No.&nbsp;9", 9},
        {"hash", "Amendment No. #2", 2},
        // A first filing prints the words with an empty blank: the CUSIP or a
        // date further on is not its number.
        {"blank_then_cusip", "(Amendment No.    )*\nACME CORP\nCUSIP 123456789", std::nullopt},
        {"blank_then_date", "Amendment No. ___\nDecember 31, 2023", std::nullopt},
        {"overflow", "Amendment No. 99999999999", std::nullopt},
        {"first_occurrence_decides", "Amendment No. 5 and Amendment No. 6", 5},
        {"absent", "Schedule 13G 2023", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(sc::parse_cover_pages(c.text).amendment_number, c.number) << c.name;
}

// A short Schedule 13D as a filer agent would render it: two reporting persons
// in table rows, then the items.
constexpr std::string_view FIXTURE_13D = R"(<html><body>
<p>SECURITIES AND EXCHANGE COMMISSION</p>
<p>SCHEDULE 13D</p>
<p>Under the Securities Exchange Act of 1934</p>
<p>(Amendment No. 2)*</p>
<p>Northwind Traders, Inc.</p><p>(Name of Issuer)</p>
<p>66987V109</p><p>(CUSIP Number)</p>
<table>
<tr><td>(1)</td><td>NAMES OF REPORTING PERSONS<br>Harbor Point Capital LP</td></tr>
<tr><td>(2)</td><td>CHECK THE APPROPRIATE BOX IF A MEMBER OF A GROUP (a) [ ] (b) [X]</td></tr>
<tr><td>(3)</td><td>SEC USE ONLY</td></tr>
<tr><td>(4)</td><td>WC</td></tr>
<tr><td>(5)</td><td>CHECK BOX IF DISCLOSURE OF LEGAL PROCEEDINGS [ ]</td></tr>
<tr><td>(6)</td><td>Delaware</td></tr>
<tr><td>(7)</td><td>1,250,000</td></tr>
<tr><td>(8)</td><td>0</td></tr>
<tr><td>(9)</td><td>1,250,000</td></tr>
<tr><td>(10)</td><td>0</td></tr>
<tr><td>(11)</td><td>1,250,000</td></tr>
<tr><td>(12)</td><td>[ ]</td></tr>
<tr><td>(13)</td><td>7.4%</td></tr>
<tr><td>(14)</td><td>PN</td></tr>
</table>
<table>
<tr><td>(1)</td><td>NAMES OF REPORTING PERSONS<br>Harbor Point GP LLC</td></tr>
<tr><td>(2)</td><td>CHECK THE APPROPRIATE BOX IF A MEMBER OF A GROUP (a) [ ] (b) [X]</td></tr>
<tr><td>(4)</td><td>AF</td></tr>
<tr><td>(6)</td><td>Delaware</td></tr>
<tr><td>(7)</td><td>0</td></tr>
<tr><td>(8)</td><td>1,250,000</td></tr>
<tr><td>(9)</td><td>0</td></tr>
<tr><td>(10)</td><td>1,250,000</td></tr>
<tr><td>(11)</td><td>1,250,000</td></tr>
<tr><td>(13)</td><td>7.4%</td></tr>
<tr><td>(14)</td><td>OO</td></tr>
</table>
<p>Item 4. Purpose of Transaction</p>
<p>The Reporting Persons acquired the Shares for investment and intend to discuss board composition with management.</p>
<p>Item 5. Interest in Securities of the Issuer</p>
</body></html>
)";

TEST(ParseCoverPages, RealisticScheduleThirteenD) {
    const auto doc = sc::parse_cover_pages(FIXTURE_13D);
    CoverPage fund = named("Harbor Point Capital LP");
    fund.aggregate_amount = 1250000;
    fund.percent_of_class = 7.4;
    fund.sole_voting_power = 1250000;
    fund.sole_dispositive_power = 1250000;
    fund.type_of_reporting_person = "PN";
    fund.citizenship = "Delaware";
    fund.source_of_funds = "WC";
    CoverPage gp = named("Harbor Point GP LLC");
    gp.aggregate_amount = 1250000;
    gp.percent_of_class = 7.4;
    gp.shared_voting_power = 1250000;
    gp.shared_dispositive_power = 1250000;
    gp.type_of_reporting_person = "OO";
    gp.citizenship = "Delaware";
    gp.source_of_funds = "AF";
    EXPECT_EQ(doc.cover_pages, (std::vector<CoverPage>{fund, gp}));
    EXPECT_EQ(doc.amendment_number, 2u);
    EXPECT_EQ(doc.purpose_text,
              "Purpose of Transaction\nThe Reporting Persons acquired the Shares for investment and intend to "
              "discuss board composition with management.");
}

// A Schedule 13G numbers its rows (5)-(9), (11), (12); each amount comes from
// its own row's text, never from the number of the next row.
TEST(ParseCoverPages, ScheduleThirteenGRows) {
    constexpr std::string_view G = "SCHEDULE 13G\n(Amendment No. _4_)\n"
        "(1) Names of reporting persons. Example Capital, Inc.\n(2) Check the appropriate box if a member of a group\n"
        "(3) SEC use only\n(4) Citizenship or place of organization\nDelaware\n"
        "Number of shares beneficially owned by each reporting person with:\n"
        "(5) Sole voting power\n 1,767,282\n(6) Shared voting power\n\n(7) Sole dispositive power\n 1,967,335\n"
        "(8) Shared dispositive power\n -0-\n(9) Aggregate amount beneficially owned by each reporting person\n"
        " 1,967,335\n(10) Check if the aggregate amount in Row (9) excludes certain shares\n"
        "(11) Percent of class represented by amount in Row 9\n 17.1%\n(12) Type of reporting person\nHC\nItem 1.";
    const auto doc = sc::parse_cover_pages(G);
    CoverPage page = named("Example Capital, Inc.");
    page.citizenship = "Delaware";
    page.sole_voting_power = 1767282;
    page.sole_dispositive_power = 1967335;
    page.aggregate_amount = 1967335;
    page.percent_of_class = 17.1;
    page.type_of_reporting_person = "HC";
    EXPECT_EQ(doc.cover_pages, (std::vector<CoverPage>{page}));
    EXPECT_EQ(doc.amendment_number, 4u);

    // The same rows as a table whose row numbers stand in cells of their own:
    // an empty row does not take the next row's number.
    constexpr std::string_view TABLE = "<p>SCHEDULE 13G</p><table>"
        "<tr><td>1</td><td>NAMES OF REPORTING PERSONS</td></tr><tr><td></td><td>Example Fund LP</td></tr>"
        "<tr><td>4</td><td>CITIZENSHIP OR PLACE OF<br>ORGANIZATION Cayman Islands</td></tr>"
        "<tr><td>5</td><td>SOLE VOTING POWER</td></tr>"
        "<tr><td>6</td><td>SHARED VOTING POWER 2,500 (See Item 4)</td></tr>"
        "<tr><td>7</td><td>SOLE DISPOSITIVE POWER -0-</td></tr>"
        "<tr><td>8</td><td>SHARED DISPOSITIVE POWER 2,500</td></tr>"
        "<tr><td>9</td><td>AGGREGATE AMOUNT BENEFICIALLY OWNED BY EACH REPORTING PERSON 2,500</td></tr>"
        "<tr><td>10</td><td>CHECK BOX IF THE AGGREGATE AMOUNT IN ROW (9) EXCLUDES CERTAIN SHARES</td></tr>"
        "<tr><td>11</td><td>PERCENT OF CLASS REPRESENTED BY AMOUNT IN ROW (9) 0.4%</td></tr>"
        "<tr><td>12</td><td>TYPE OF REPORTING PERSON PN</td></tr></table>";
    CoverPage fund = named("Example Fund LP");
    fund.citizenship = "Cayman Islands";
    fund.shared_voting_power = 2500;
    fund.shared_dispositive_power = 2500;
    fund.aggregate_amount = 2500;
    fund.percent_of_class = 0.4;
    fund.type_of_reporting_person = "PN";
    EXPECT_EQ(sc::parse_cover_pages(TABLE).cover_pages, (std::vector<CoverPage>{fund}));
}

struct LayoutCase {
    std::string name;
    std::string document;
    std::vector<CoverPage> pages;
};

// Every numbering layout of a cover page, singular and plural captions, captions
// that wrap with their notes: each gives the same values.
TEST(ParseCoverPages, CoverPageLayouts) {
    CoverPage holdings = named("Example Holdings LP");
    holdings.aggregate_amount = 6570593;

    CoverPage person = named("Jane Q. Example");
    person.source_of_funds = "PF & OO";
    person.citizenship = "United States";
    person.sole_voting_power = 1000;
    person.aggregate_amount = 1000;
    person.percent_of_class = 2.5;
    person.type_of_reporting_person = "IN";

    CoverPage fund = named("Example Fund LP");
    fund.type_of_reporting_person = "PN";
    fund.citizenship = "Delaware";

    // Plain-text 13G pages, one per person, the row numbers beside the
    // "Number of shares" side caption and the percent sign set apart.
    const auto text_page = [](std::string_view name, std::string_view sole, std::string_view shared,
                              std::string_view pct, std::string_view type) {
        return "1.  NAMES OF REPORTING PERSONS\n    " + std::string(name) +
               "\n2.  CHECK THE APPROPRIATE BOX IF A MEMBER OF A GROUP\n    (a) [ ]\n    (b) [X]\n3.  SEC USE ONLY\n"
               "4.  CITIZENSHIP OR PLACE OF ORGANIZATION\n    Delaware\nNUMBER OF      5.  SOLE VOTING POWER\n"
               "SHARES             " + std::string(sole) + "\nBENEFICIALLY   6.  SHARED VOTING POWER\nOWNED BY           " +
               std::string(shared) + "\nEACH           7.  SOLE DISPOSITIVE POWER\nREPORTING          " + std::string(sole) +
               "\nPERSON WITH    8.  SHARED DISPOSITIVE POWER\n                   " + std::string(shared) +
               "\n9.  AGGREGATE AMOUNT BENEFICIALLY OWNED BY EACH REPORTING PERSON\n    " + std::string(shared) +
               "\n10. CHECK BOX IF THE AGGREGATE AMOUNT IN ROW (9) EXCLUDES CERTAIN SHARES\n    [ ]\n"
               "11. PERCENT OF CLASS REPRESENTED BY AMOUNT IN ROW 9\n    " + std::string(pct) +
               "\n12. TYPE OF REPORTING PERSON\n    " + std::string(type) + "\n\n";
    };
    CoverPage fund_i = named("Example Fund I, L.P.");
    fund_i.citizenship = "Delaware";
    fund_i.shared_voting_power = fund_i.shared_dispositive_power = fund_i.aggregate_amount = 512300;
    fund_i.percent_of_class = 5.2;
    fund_i.type_of_reporting_person = "PN";
    CoverPage investor = fund_i;
    investor.filer_name = "Jane A. Investor";
    investor.sole_voting_power = investor.sole_dispositive_power = 10000;
    investor.percent_of_class = 5.3;
    investor.type_of_reporting_person = "IN";

    // A holder with shared powers only, as the layouts below print one.
    const auto shared_holder = [](std::string name, std::string source, std::string citizenship, std::uint64_t shares,
                                  double percent, std::string type) {
        CoverPage p = named(std::move(name));
        p.source_of_funds = std::move(source);
        p.citizenship = std::move(citizenship);
        p.shared_voting_power = p.shared_dispositive_power = p.aggregate_amount = shares;
        p.percent_of_class = percent;
        p.type_of_reporting_person = std::move(type);
        return p;
    };
    // Rows 7, 9 and 11 left blank (`<td>&nbsp;</td>`); the row numbers in
    // cells of their own, written "(12)", "12." or "12", and row 12's caption
    // worded without "THE".
    const auto blank_cells = [](std::string_view number_form) {
        const auto n = [&](int k) {
            const std::string d = std::to_string(k);
            return number_form == "(n)" ? "(" + d + ")" : number_form == "n." ? d + "." : d;
        };
        const auto row = [&](int k, std::string_view caption, std::string_view value) {
            return "<tr><td>" + n(k) + "</td><td>" + std::string(caption) + "</td><td>" + std::string(value) +
                   "</td></tr>";
        };
        return "<p>SCHEDULE 13D</p><table>" + row(1, "NAMES OF REPORTING PERSONS", "John Q. Investor") +
               row(7, "SOLE VOTING POWER", "&nbsp;") + row(8, "SHARED VOTING POWER", "500,000") +
               row(9, "SOLE DISPOSITIVE POWER", "&nbsp;") + row(10, "SHARED DISPOSITIVE POWER", "500,000") +
               row(11, "AGGREGATE AMOUNT BENEFICIALLY OWNED BY EACH REPORTING PERSON", "&nbsp;") +
               row(12, "CHECK BOX IF AGGREGATE AMOUNT IN ROW (11) EXCLUDES CERTAIN SHARES", "&nbsp;") +
               row(13, "PERCENT OF CLASS REPRESENTED BY AMOUNT IN ROW (11)", "5.5%") +
               row(14, "TYPE OF REPORTING PERSON", "IN") + "</table>";
    };
    CoverPage blanks = named("John Q. Investor");
    blanks.shared_voting_power = blanks.shared_dispositive_power = 500000;
    blanks.percent_of_class = 5.5;
    blanks.type_of_reporting_person = "IN";
    blanks.unsure_counts = sc::UNSURE_AGGREGATE;  // its cell left blank beside shared powers

    const std::vector<LayoutCase> cases = {
        {"blank_cells_numbers_in_parentheses", blank_cells("(n)"), {blanks}},
        {"blank_cells_numbers_with_period", blank_cells("n."), {blanks}},
        {"blank_cells_bare_numbers", blank_cells("n"), {blanks}},
        // A count of ten shares with its noun is a count.
        {"small_count_with_its_noun",
         "SCHEDULE 13D\n(1) NAMES OF REPORTING PERSONS\nJohn Q. Investor\n(11) AGGREGATE AMOUNT BENEFICIALLY OWNED BY "
         "EACH REPORTING PERSON\n10 SHARES\n",
         {[] {
             CoverPage p = named("John Q. Investor");
             p.aggregate_amount = 10;
             return p;
         }()}},
        // Older plain text with rules between rows and side captions, "-0-" counts.
        {"plain_text_rules_and_side_captions",
         "                                  SCHEDULE 13D\n"
         "                               (Amendment No. 2)\n"
         "CUSIP No. 123456789\n"
         "-------------------------------------------------------------------------------\n"
         "  1   NAME OF REPORTING PERSON\n"
         "      Example Value Partners, L.P.\n"
         "-------------------------------------------------------------------------------\n"
         "  4   SOURCE OF FUNDS\n"
         "      WC\n"
         "-------------------------------------------------------------------------------\n"
         "  6   CITIZENSHIP OR PLACE OF ORGANIZATION\n"
         "      Delaware\n"
         "-------------------------------------------------------------------------------\n"
         "                7   SOLE VOTING POWER\n"
         " NUMBER OF          -0-\n"
         "  SHARES      -----------------------------------------------------------------\n"
         "BENEFICIALLY    8   SHARED VOTING POWER\n"
         " OWNED BY           2,345,678\n"
         "   EACH       -----------------------------------------------------------------\n"
         " REPORTING      9   SOLE DISPOSITIVE POWER\n"
         "  PERSON            -0-\n"
         "   WITH       -----------------------------------------------------------------\n"
         "               10   SHARED DISPOSITIVE POWER\n"
         "                    2,345,678\n"
         "-------------------------------------------------------------------------------\n"
         " 11   AGGREGATE AMOUNT BENEFICIALLY OWNED BY EACH REPORTING PERSON\n"
         "      2,345,678\n"
         "-------------------------------------------------------------------------------\n"
         " 12   CHECK BOX IF THE AGGREGATE AMOUNT IN ROW (11) EXCLUDES CERTAIN SHARES [ ]\n"
         "-------------------------------------------------------------------------------\n"
         " 13   PERCENT OF CLASS REPRESENTED BY AMOUNT IN ROW (11)\n"
         "      7.8%\n"
         "-------------------------------------------------------------------------------\n"
         " 14   TYPE OF REPORTING PERSON\n"
         "      PN\n"
         "-------------------------------------------------------------------------------\n"
         "\n",
         {shared_holder("Example Value Partners, L.P.", "WC", "Delaware", 2345678, 7.8, "PN")}},
        // Caption and value in one cell, after a colon.
        {"caption_and_value_in_one_cell",
         "<p>SCHEDULE 13G</p><table>\n"
         "<tr><td>1.</td><td>Names of Reporting Persons. Example Asset Management LLC</td></tr>\n"
         "<tr><td>4.</td><td>Citizenship or Place of Organization: Delaware</td></tr>\n"
         "<tr><td>5.</td><td>Sole Voting Power: 0</td></tr>\n"
         "<tr><td>6.</td><td>Shared Voting Power: 3,000,000</td></tr>\n"
         "<tr><td>7.</td><td>Sole Dispositive Power: 0</td></tr>\n"
         "<tr><td>8.</td><td>Shared Dispositive Power: 3,000,000</td></tr>\n"
         "<tr><td>9.</td><td>Aggregate Amount Beneficially Owned by Each Reporting Person: 3,000,000</td></tr>\n"
         "<tr><td>11.</td><td>Percent of Class Represented by Amount in Row (9): 9.9%</td></tr>\n"
         "<tr><td>12.</td><td>Type of Reporting Person (See Instructions): IA</td></tr></table>\n"
         "\n",
         {shared_holder("Example Asset Management LLC", "", "Delaware", 3000000, 9.9, "IA")}},
        // A 13G whose blank cells stand beside a side caption spanning four rows.
        {"blank_cells_beside_a_spanning_caption",
         "<html><body><p>SCHEDULE 13G</p>\n"
         "<table>\n"
         "<tr><td>1</td><td>NAMES OF REPORTING PERSONS</td></tr>\n"
         "<tr><td></td><td>Example Partners Fund</td></tr>\n"
         "<tr><td>2</td><td>CHECK THE APPROPRIATE BOX IF A MEMBER OF A GROUP</td></tr>\n"
         "<tr><td>3</td><td>SEC USE ONLY</td></tr>\n"
         "<tr><td>4</td><td>CITIZENSHIP OR PLACE OF ORGANIZATION</td><td>Delaware</td></tr>\n"
         "<tr><td rowspan=\"4\">NUMBER OF SHARES BENEFICIALLY OWNED BY EACH REPORTING PERSON WITH</td><td>5</td><td>SOLE VOTING POWER</td><td>&nbsp;</td></tr>\n"
         "<tr><td>6</td><td>SHARED VOTING POWER</td><td>1,250,000</td></tr>\n"
         "<tr><td>7</td><td>SOLE DISPOSITIVE POWER</td><td>&nbsp;</td></tr>\n"
         "<tr><td>8</td><td>SHARED DISPOSITIVE POWER</td><td>1,250,000</td></tr>\n"
         "<tr><td>9</td><td>AGGREGATE AMOUNT BENEFICIALLY OWNED BY EACH REPORTING PERSON</td><td>1,250,000</td></tr>\n"
         "<tr><td>10</td><td>CHECK BOX IF THE AGGREGATE AMOUNT IN ROW (9) EXCLUDES CERTAIN SHARES</td><td>&nbsp;</td></tr>\n"
         "<tr><td>11</td><td>PERCENT OF CLASS REPRESENTED BY AMOUNT IN ROW 9</td><td>6.1%</td></tr>\n"
         "<tr><td>12</td><td>TYPE OF REPORTING PERSON</td><td>PN</td></tr>\n"
         "</table></body></html>\n"
         "\n",
         {shared_holder("Example Partners Fund", "", "Delaware", 1250000, 6.1, "PN")}},
        {"plain_text_pages_with_the_sign_set_apart",
         "<pre>\nSCHEDULE 13G\n(Amendment No. 1)*\n" + text_page("Example Fund I, L.P.", "-0-", "512,300", "5.2 %", "PN") +
             text_page("Jane A. Investor", "10,000", "512,300", "5.3%", "IN") + "</pre>",
         {fund_i, investor}},
        {"number_in_own_cell_value_in_next_row",
         "<p>SCHEDULE 13D</p><table><tr><td>1</td><td>NAME OF REPORTING PERSON</td></tr>"
         "<tr><td></td><td>Example Holdings LP</td></tr><tr><td>11</td><td>AGGREGATE AMOUNT BENEFICIALLY OWNED BY "
         "EACH REPORTING PERSON</td></tr><tr><td></td><td>6,570,593</td></tr></table>",
         {holdings}},
        {"number_in_own_cell_value_in_same_row",
         "<p>SCHEDULE 13D</p><table><tr><td>1</td><td>NAME OF REPORTING PERSON</td><td>Example Holdings LP</td></tr>"
         "<tr><td>11</td><td>AGGREGATE AMOUNT BENEFICIALLY OWNED BY EACH REPORTING PERSON</td><td>6,570,593</td>"
         "</tr><tr><td>12</td><td>CHECK BOX IF THE AGGREGATE AMOUNT IN ROW (11) EXCLUDES</td><td></td></tr></table>",
         {holdings}},
        // Notes of a caption wrap onto the value's line; the value is what follows them.
        {"wrapped_caption_notes_plain_text",
         "SCHEDULE 13D\n(1) NAMES OF REPORTING PERSONS\nJane Q. Example\n(4) SOURCE OF FUNDS (see\n"
         "instructions) PF &amp; OO\n(6) CITIZENSHIP OR PLACE OF ORGANIZATION\nUnited States\n(7) SOLE VOTING POWER\n"
         "1,000\n(11) AGGREGATE AMOUNT BENEFICIALLY OWNED BY EACH REPORTING PERSON\n1,000\n"
         "(13) PERCENT OF CLASS REPRESENTED BY AMOUNT IN ROW (11)\n2.5%\n(14) TYPE OF REPORTING PERSON (see\n"
         "instructions) IN\n",
         {person}},
        {"caption_note_on_its_own_line",
         "SCHEDULE 13G\n1. Names of Reporting Persons\nExample Fund LP\n4. Citizenship or Place of Organization\n"
         "Delaware\n12. Type of Reporting Person (See Instructions)\nPN\n",
         {fund}},
        // The identification-number caption under the heading is no name.
        {"identification_caption_before_name",
         "SCHEDULE 13G\n1. NAMES OF REPORTING PERSONS\nI.R.S. IDENTIFICATION NOS. OF ABOVE PERSONS (ENTITIES ONLY)\n"
         "Example Fund LP\n4. CITIZENSHIP OR PLACE OF ORGANIZATION Delaware\n12. TYPE OF REPORTING PERSON PN\n",
         {fund}},
        {"identification_caption_wrapped",
         "SCHEDULE 13G\nNAME OF REPORTING PERSON\nS.S. OR I.R.S. IDENTIFICATION NO. OF ABOVE PERSON\n"
         "(ENTITIES ONLY) Example Fund LP\n4. CITIZENSHIP OR PLACE OF ORGANIZATION Delaware\n"
         "12. TYPE OF REPORTING PERSON PN\n",
         {fund}},
        // The statement's own item that repeats the caption opens no page.
        {"item_two_caption_is_no_cover_page",
         "SCHEDULE 13G\n1. Names of Reporting Persons\nExample Fund LP\n4. Citizenship or Place of Organization\n"
         "Delaware\n12. Type of Reporting Person\nPN\nItem 2(a). Name of Reporting Person: Example Fund LP\n"
         "Item 2(b). Address: 1 Example Way\n",
         {fund}},
    };
    for (const auto& c : cases) EXPECT_EQ(sc::parse_cover_pages(c.document).cover_pages, c.pages) << c.name;
}

// A value left blank in the caption's own cell (`<td>Caption<br><br>&nbsp;</td>`)
// is empty: the next row's number and the words before its distinctive
// caption ("Check if the ...") are no value. The aggregate is what a person
// owns in all: an aggregate read below a power conflicts with it and both are
// unsure; a blank aggregate beside powers is unknown alone.
TEST(ParseCoverPages, BlanksInTheCaptionsCellAndTheAggregateCheck) {
    // Sentence-case captions with the row numbers in cells of their own.
    const auto numbered_cells = [](std::string_view aggregate) {
        const auto row = [](int n, std::string_view caption, std::string_view value) {
            return "<tr><td>" + std::to_string(n) + "</td><td>" + std::string(caption) + "<br><br>" +
                   std::string(value) + "</td></tr>\n";
        };
        return "<p>SCHEDULE 13D</p><table>" + row(1, "Names of Reporting Persons", "Example Capital LP") +
               row(7, "Sole Voting Power", "&nbsp;") + row(8, "Shared Voting Power*", "2,000,000") +
               row(9, "Sole Dispositive Power", "&nbsp;") + row(10, "Shared Dispositive Power*", "2,000,000") +
               row(11, "Aggregate Amount Beneficially Owned by Each Reporting Person", aggregate) +
               row(12, "Check if the Aggregate Amount in Row (11) Excludes Certain Shares", "&#9744;") +
               row(13, "Percent of Class Represented by Amount in Row (11)", "5.5%") +
               row(14, "Type of Reporting Person", "PN") + "</table>";
    };
    // Upper-case captions, the numbers in parentheses inside the caption's cell, paragraphs for lines.
    const auto inline_numbers = [](std::string_view sole) {
        const auto row = [](std::string_view caption, std::string_view value) {
            return "<tr><td><p>" + std::string(caption) + "</p><p>" + std::string(value) + "</p></td></tr>\n";
        };
        return "<p>SCHEDULE 13G</p><table>" + row("(1) NAMES OF REPORTING PERSONS", "Example Advisors LLC") +
               row("(5) SOLE VOTING POWER", sole) + row("(6) SHARED VOTING POWER", "&nbsp;") +
               row("(7) SOLE DISPOSITIVE POWER", "750,000") + row("(8) SHARED DISPOSITIVE POWER", "&nbsp;") +
               row("(9) AGGREGATE AMOUNT BENEFICIALLY OWNED BY EACH REPORTING PERSON", "750,000") +
               row("(10) CHECK BOX IF THE AGGREGATE AMOUNT IN ROW (9) EXCLUDES CERTAIN SHARES", "&nbsp;") +
               row("(11) PERCENT OF CLASS REPRESENTED BY AMOUNT IN ROW (9)", "6.0%") +
               row("(12) TYPE OF REPORTING PERSON", "IA") + "</table>";
    };
    CoverPage capital = named("Example Capital LP");
    capital.shared_voting_power = capital.shared_dispositive_power = capital.aggregate_amount = 2000000;
    capital.percent_of_class = 5.5;
    capital.type_of_reporting_person = "PN";
    CoverPage capital_blank = capital;
    capital_blank.aggregate_amount = 0;
    capital_blank.unsure_counts = sc::UNSURE_AGGREGATE;
    // An aggregate read below both shared powers: none of the three is trusted.
    CoverPage capital_conflict = capital;
    capital_conflict.aggregate_amount = 5;
    capital_conflict.unsure_counts =
        sc::UNSURE_AGGREGATE | sc::UNSURE_SHARED_VOTING | sc::UNSURE_SHARED_DISPOSITIVE;
    CoverPage advisors = named("Example Advisors LLC");
    advisors.sole_voting_power = advisors.sole_dispositive_power = advisors.aggregate_amount = 750000;
    advisors.percent_of_class = 6.0;
    advisors.type_of_reporting_person = "IA";
    CoverPage advisors_blank = advisors;
    advisors_blank.sole_voting_power = 0;

    const std::vector<LayoutCase> cases = {
        {"numbered_cells_all_read", numbered_cells("2,000,000"), {capital}},
        {"numbered_cells_blank_aggregate", numbered_cells("&nbsp;"), {capital_blank}},
        // A cell holding only a reference states no count: empty, never the number referred to.
        {"numbered_cells_aggregate_a_reference", numbered_cells("See Item 5"), {capital_blank}},
        {"numbered_cells_aggregate_below_the_powers", numbered_cells("5"), {capital_conflict}},
        {"inline_numbers_all_read", inline_numbers("750,000"), {advisors}},
        {"inline_numbers_blank_sole_voting", inline_numbers("&nbsp;"), {advisors_blank}},
    };
    for (const auto& c : cases) EXPECT_EQ(sc::parse_cover_pages(c.document).cover_pages, c.pages) << c.name;
}

// Cover rows in two filer agents' layouts. `number_cell`: the number in a
// cell of its own, caption and value as paragraphs of the next cell (an empty
// paragraph between). `three_cells`: number, caption and value each in a cell.
std::string number_cell(std::string_view number, std::string_view caption, std::string_view value) {
    return "<tr><td><font>&nbsp;&nbsp;" + std::string(number) + "</font></td><td><font>&nbsp;</font></td><td><p><font>" +
           std::string(caption) + "</font></p>\n<p>&nbsp;</p> <p><font>" + std::string(value) + "</font></p></td></tr>\n";
}

std::string three_cells(std::string_view number, std::string_view caption, std::string_view value) {
    return "<tr><td>" + std::string(number) + "</td><td>" + std::string(caption) + "</td><td>" + std::string(value) +
           "</td></tr>\n";
}

// A page whose powers and aggregate are given as {sole voting, shared voting,
// sole dispositive, shared dispositive, aggregate}.
CoverPage holding(std::string name, std::array<std::uint64_t, 5> counts, double percent, std::string type) {
    CoverPage page = named(std::move(name));
    page.sole_voting_power = counts[0];
    page.shared_voting_power = counts[1];
    page.sole_dispositive_power = counts[2];
    page.shared_dispositive_power = counts[3];
    page.aggregate_amount = counts[4];
    page.percent_of_class = percent;
    page.type_of_reporting_person = std::move(type);
    return page;
}

// Each row of a cover is the unit its value binds to: the row's number,
// printed before its caption in a cell, paragraph or line of its own, opens
// that row, so a blank value above it (an empty cell or paragraph, "&nbsp;",
// "None") reads as empty, never as that number. A Schedule 13D's cover speaks
// of "Schedule 13G" in its front matter; its rows keep their 13D numbers.
TEST(ParseCoverPages, ABlankRowNeverReadsTheNextRowsNumber) {
    const auto caption_cells = [](std::string_view shared_voting, std::string_view sole_dispositive,
                                  std::string_view aggregate) {
        return "<p>SCHEDULE 13D</p><p>If the filing person has previously filed a statement on Schedule 13G to report "
               "the acquisition that is the subject of this Schedule 13D, check the following box.</p><table>" +
               number_cell("(1)", "NAMES OF REPORTING PERSONS", "Example Holdings Trust") +
               number_cell("(4)", "SOURCE OF FUNDS (see instructions)", "OO") +
               number_cell("(6)", "CITIZENSHIP OR PLACE OF ORGANIZATION", "Delaware") +
               number_cell("(7)", "SOLE VOTING POWER", "1,200,000 shares") +
               number_cell("(8)", "SHARED VOTING POWER", shared_voting) +
               number_cell("(9)", "SOLE DISPOSITIVE POWER", sole_dispositive) +
               number_cell("(10)", "SHARED DISPOSITIVE POWER", "0 shares") +
               number_cell("(11)", "AGGREGATE AMOUNT BENEFICIALLY OWNED BY EACH REPORTING PERSON", aggregate) +
               number_cell("(12)", "CHECK IF THE AGGREGATE AMOUNT IN ROW (11) EXCLUDES CERTAIN SHARES", "&#168;") +
               number_cell("(13)", "PERCENT OF CLASS REPRESENTED BY AMOUNT IN ROW (11)", "8.4%") +
               number_cell("(14)", "TYPE OF REPORTING PERSON", "OO") + "</table>";
    };
    // A Schedule 13G with numbers written "5." and the side caption beside the counts.
    const auto separate_cells = [](std::string_view citizenship, std::string_view shared_voting,
                                   std::string_view shared_dispositive) {
        return "<p>SCHEDULE 13G</p><table>" + three_cells("1.", "Names of Reporting Persons", "Example Growth Fund II, L.P.") +
               three_cells("4.", "Citizenship or Place of Organization", citizenship) +
               "<tr><td rowspan=\"4\">Number of Shares Beneficially Owned by Each Reporting Person With:</td>"
               "<td>5.</td><td>Sole Voting Power</td><td>640,000</td></tr>\n" +
               three_cells("6.", "Shared Voting Power", shared_voting) +
               three_cells("7.", "Sole Dispositive Power", "640,000") +
               three_cells("8.", "Shared Dispositive Power", shared_dispositive) +
               three_cells("9.", "Aggregate Amount Beneficially Owned by Each Reporting Person", "640,000") +
               three_cells("10.", "Check if the Aggregate Amount in Row (9) Excludes Certain Shares", "") +
               three_cells("11.", "Percent of Class Represented by Amount in Row (9)", "5.1%") +
               three_cells("12.", "Type of Reporting Person", "PN") + "</table>";
    };
    // A plain-text 13D of the 1990s: each number opens its caption's line, the
    // value on the line below or none at all.
    const auto text_cover = [](std::string_view sole_voting, std::string_view sole_dispositive) {
        return "                                  SCHEDULE 13D\n"
               "If the filing person has previously filed a statement on Schedule 13G to report the\n"
               "acquisition which is the subject of this Schedule 13D, check the following box [ ].\n\n"
               " (1)  NAME OF REPORTING PERSON\n      Example Partners Ltd.\n"
               " (4)  SOURCE OF FUNDS\n      WC\n"
               " (7)  SOLE VOTING POWER\n      " + std::string(sole_voting) + "\n"
               " (8)  SHARED VOTING POWER\n      850,000\n"
               " (9)  SOLE DISPOSITIVE POWER\n      " + std::string(sole_dispositive) + "\n"
               " (10) SHARED DISPOSITIVE POWER\n      850,000\n"
               " (11) AGGREGATE AMOUNT BENEFICIALLY OWNED BY EACH REPORTING PERSON\n      850,000\n"
               " (12) CHECK BOX IF THE AGGREGATE AMOUNT IN ROW (11) EXCLUDES CERTAIN SHARES  [ ]\n"
               " (13) PERCENT OF CLASS REPRESENTED BY AMOUNT IN ROW (11)\n      7.1%\n"
               " (14) TYPE OF REPORTING PERSON\n      CO\n";
    };

    CoverPage trust = holding("Example Holdings Trust", {1200000, 0, 1200000, 0, 1200000}, 8.4, "OO");
    trust.source_of_funds = "OO";
    trust.citizenship = "Delaware";
    CoverPage trust_no_dispositive = trust;
    trust_no_dispositive.sole_dispositive_power = 0;
    // A blank aggregate beside its powers is not known; the powers stay.
    CoverPage trust_no_aggregate = trust;
    trust_no_aggregate.aggregate_amount = 0;
    trust_no_aggregate.unsure_counts = sc::UNSURE_AGGREGATE;
    CoverPage fund = holding("Example Growth Fund II, L.P.", {640000, 0, 640000, 0, 640000}, 5.1, "PN");
    CoverPage fund_no_citizenship = fund;
    fund.citizenship = "Cayman Islands";
    CoverPage partners = holding("Example Partners Ltd.", {0, 850000, 0, 850000, 850000}, 7.1, "CO");
    partners.source_of_funds = "WC";

    const std::string_view all = "1,200,000 shares";
    const std::vector<LayoutCase> cases = {
        {"caption_cells_all_read", caption_cells("0 shares", all, all), {trust}},
        {"caption_cells_nbsp_before_9", caption_cells("&nbsp;", all, all), {trust}},
        {"caption_cells_empty_paragraph_before_9", caption_cells("", all, all), {trust}},
        {"caption_cells_none_before_9", caption_cells("None", all, all), {trust}},
        {"caption_cells_dash_zero", caption_cells("-0-", all, all), {trust}},
        {"caption_cells_blank_before_10", caption_cells("0 shares", "&nbsp;", all), {trust_no_dispositive}},
        {"caption_cells_blank_before_12", caption_cells("0 shares", all, "&nbsp;"), {trust_no_aggregate}},
        {"separate_cells_all_read", separate_cells("Cayman Islands", "0", "0"), {fund}},
        {"separate_cells_blank_before_7", separate_cells("Cayman Islands", "&nbsp;", "0"), {fund}},
        {"separate_cells_none_before_9", separate_cells("Cayman Islands", "0", "None"), {fund}},
        // The side caption is the form's, no citizenship.
        {"separate_cells_blank_before_the_side_caption", separate_cells("&nbsp;", "0", "0"), {fund_no_citizenship}},
        {"text_cover_all_read", text_cover("0", "0"), {partners}},
        {"text_cover_blank_line_before_8", text_cover("", "0"), {partners}},
        {"text_cover_none_before_10", text_cover("0", "None"), {partners}},
    };
    for (const auto& c : cases) EXPECT_EQ(sc::parse_cover_pages(c.document).cover_pages, c.pages) << c.name;
}

// A cover that prints no row numbers: a count standing alone in its cell or
// paragraph is the row's value even when it equals the number the next row
// bears in either form's numbering (a 13D's 8, 10 and 12; a 13G's 6, 8 and
// 10). Numbers are row numbers only where the cover's layout prints them.
TEST(ParseCoverPages, ABareCountIsAValueWhereTheCoverPrintsNoRowNumbers) {
    // A 13D set as caption and value cells, no number column.
    const auto caption_value_cells = [](std::string_view sole_voting, std::string_view sole_dispositive,
                                        std::string_view aggregate) {
        const auto row = [](std::string_view caption, std::string_view value) {
            return "<tr><td style=\"width:60%\">" + std::string(caption) + "</td><td>" + std::string(value) +
                   "</td></tr>\n";
        };
        return "<p>SCHEDULE 13D</p><table>" + row("NAME OF REPORTING PERSON", "Example Family Trust") +
               row("SOURCE OF FUNDS", "PF") + row("CITIZENSHIP OR PLACE OF ORGANIZATION", "Nevada") +
               row("SOLE VOTING POWER", sole_voting) + row("SHARED VOTING POWER", "0") +
               row("SOLE DISPOSITIVE POWER", sole_dispositive) + row("SHARED DISPOSITIVE POWER", "0") +
               row("AGGREGATE AMOUNT BENEFICIALLY OWNED BY EACH REPORTING PERSON", aggregate) +
               row("CHECK IF THE AGGREGATE AMOUNT IN ROW (11) EXCLUDES CERTAIN SHARES", "&#9744;") +
               row("PERCENT OF CLASS REPRESENTED BY AMOUNT IN ROW (11)", "0.1%") +
               row("TYPE OF REPORTING PERSON", "OO") + "</table>";
    };
    // A 13G set as paragraphs: each caption, then its value under it.
    const auto paragraphs = [](std::string_view sole_voting, std::string_view sole_dispositive,
                               std::string_view aggregate) {
        const auto row = [](std::string_view caption, std::string_view value) {
            return "<p style=\"margin:0\"><b>" + std::string(caption) + "</b></p>\n<p style=\"margin:0 0 6pt 12pt\">" +
                   std::string(value) + "</p>\n";
        };
        return "<p>SCHEDULE 13G</p>" + row("Names of Reporting Persons", "Example Seed Fund, L.P.") +
               row("Citizenship or Place of Organization", "Delaware") + row("Sole Voting Power", sole_voting) +
               row("Shared Voting Power", "0") + row("Sole Dispositive Power", sole_dispositive) +
               row("Shared Dispositive Power", "0") +
               row("Aggregate Amount Beneficially Owned by Each Reporting Person", aggregate) +
               row("Check if the Aggregate Amount in Row (9) Excludes Certain Shares", "&nbsp;") +
               row("Percent of Class Represented by Amount in Row (9)", "0.1%") +
               row("Type of Reporting Person", "PN");
    };
    const auto trust = [](std::uint64_t voting, std::uint64_t dispositive, std::uint64_t aggregate) {
        CoverPage p = holding("Example Family Trust", {voting, 0, dispositive, 0, aggregate}, 0.1, "OO");
        p.source_of_funds = "PF";
        p.citizenship = "Nevada";
        return p;
    };
    const auto fund = [](std::uint64_t voting, std::uint64_t dispositive, std::uint64_t aggregate) {
        CoverPage p = holding("Example Seed Fund, L.P.", {voting, 0, dispositive, 0, aggregate}, 0.1, "PN");
        p.citizenship = "Delaware";
        return p;
    };
    const std::vector<LayoutCase> cases = {
        // Each count equals the next row's 13D number.
        {"caption_value_cells_counts_equal_to_row_numbers", caption_value_cells("8", "10", "12"), {trust(8, 10, 12)}},
        {"caption_value_cells_other_counts", caption_value_cells("5,000", "5,000", "5,000"), {trust(5000, 5000, 5000)}},
        // Each count equals the next row's 13G number.
        {"paragraphs_counts_equal_to_row_numbers", paragraphs("6", "8", "10"), {fund(6, 8, 10)}},
        {"paragraphs_other_counts", paragraphs("1,500", "1,500", "1,500"), {fund(1500, 1500, 1500)}},
    };
    for (const auto& c : cases) EXPECT_EQ(sc::parse_cover_pages(c.document).cover_pages, c.pages) << c.name;
}

// Where a cover prints its rows' numbers, each count row ends at the next
// row's number. The cover is numbered when a number stands before a caption
// that follows no count (the first count row, the percent, the type), or
// before most captions; the tests below each hold one of the two alone.
TEST(ParseCoverPages, NumberedCoverDecidedByEitherSign) {
    // `citizenship` empty: the cover prints no such row.
    const auto cover = [](std::array<std::string_view, 7> numbers, std::string_view citizenship,
                          std::string_view sole_voting, std::string_view sole_dispositive) {
        return "<p>SCHEDULE 13D</p><table>" + three_cells("", "NAME OF REPORTING PERSON", "Example Ridge Partners LP") +
               (citizenship.empty() ? std::string()
                                    : three_cells("", "CITIZENSHIP OR PLACE OF ORGANIZATION", citizenship)) +
               three_cells(numbers[0], "SOLE VOTING POWER", sole_voting) +
               three_cells(numbers[1], "SHARED VOTING POWER", "410,000") +
               three_cells(numbers[2], "SOLE DISPOSITIVE POWER", sole_dispositive) +
               three_cells(numbers[3], "SHARED DISPOSITIVE POWER", "410,000") +
               three_cells(numbers[4], "AGGREGATE AMOUNT BENEFICIALLY OWNED BY EACH REPORTING PERSON", "410,000") +
               three_cells(numbers[5], "PERCENT OF CLASS REPRESENTED BY AMOUNT IN ROW (11)", "6.3%") +
               three_cells(numbers[6], "TYPE OF REPORTING PERSON", "PN") + "</table>";
    };
    CoverPage ridge = holding("Example Ridge Partners LP", {0, 410000, 0, 410000, 410000}, 6.3, "PN");
    CoverPage ridge_sole = holding("Example Ridge Partners LP", {410000, 410000, 410000, 410000, 410000}, 6.3, "PN");
    const std::vector<LayoutCase> cases = {
        // Numbers only beside the later count rows, four of seven captions:
        // a majority, though each follows a count.
        {"majority_of_captions_numbered", cover({"", "8", "9", "10", "11", "", ""}, "", "&nbsp;", "&nbsp;"),
         {ridge}},
        // One number, before the first count row: it can only be that row's,
        // so the blank citizenship above it stays empty.
        {"one_number_after_a_row_without_a_count", cover({"7", "", "", "", "", "", ""}, "&nbsp;", "410,000",
                                                         "410,000"),
         {ridge_sole}},
    };
    for (const auto& c : cases) EXPECT_EQ(sc::parse_cover_pages(c.document).cover_pages, c.pages) << c.name;
}

// A bare number before a caption is the row's own only in a cell or line of
// its own or opening a line: a count left at the end of the row above, on the
// caption's line, is that row's value even when it equals the next row's
// number. On a cover that prints no numbers, a small count opening its line
// before words in capitals is a count, not a row number.
TEST(ParseCoverPages, CountsBesideTheNextCaption) {
    // Plain text whose lines lost a row's number: the count of row 8 and the
    // caption of row 9 share a line.
    const auto run_on = [](std::string_view count) {
        const std::string n(count);
        return "SCHEDULE 13D\n(1) NAME OF REPORTING PERSON\n    Example Orchard Trust\n"
               "(7) SOLE VOTING POWER  " + n + "\n(8) SHARED VOTING POWER  " + n + "   SOLE DISPOSITIVE POWER  " + n +
               "\n(10) SHARED DISPOSITIVE POWER  " + n + "\n(11) AGGREGATE AMOUNT BENEFICIALLY OWNED BY EACH REPORTING "
               "PERSON  " + n + "\n(13) PERCENT OF CLASS REPRESENTED BY AMOUNT IN ROW (11)  0.1%\n"
               "(14) TYPE OF REPORTING PERSON  OO\n";
    };
    // Caption and value cells, no number column; the counts name their class.
    const auto unnumbered = [](std::string_view sole) {
        const auto row = [](std::string_view caption, std::string_view value) {
            return "<tr><td>" + std::string(caption) + "</td><td>" + std::string(value) + "</td></tr>\n";
        };
        return "<p>SCHEDULE 13G</p><table>" + row("Names of Reporting Persons", "Example Lane Holdings Ltd.") +
               row("Sole Voting Power", sole) + row("Shared Voting Power", "0") + row("Sole Dispositive Power", sole) +
               row("Shared Dispositive Power", "0") +
               row("Aggregate Amount Beneficially Owned by Each Reporting Person", sole) +
               row("Percent of Class Represented by Amount in Row (9)", "0.1%") +
               row("Type of Reporting Person", "CO") + "</table>";
    };
    const auto orchard = [](std::uint64_t n) { return holding("Example Orchard Trust", {n, n, n, n, n}, 0.1, "OO"); };
    const auto lane = [](std::uint64_t n) { return holding("Example Lane Holdings Ltd.", {n, 0, n, 0, n}, 0.1, "CO"); };
    const std::vector<LayoutCase> cases = {
        {"run_on_count_equal_to_the_next_row", run_on("9"), {orchard(9)}},
        {"run_on_other_count", run_on("2,500"), {orchard(2500)}},
        {"unnumbered_small_count_before_capitals", unnumbered("12 ORDINARY SHARES"), {lane(12)}},
        {"unnumbered_count_before_capitals", unnumbered("3,000 ORDINARY SHARES"), {lane(3000)}},
    };
    for (const auto& c : cases) EXPECT_EQ(sc::parse_cover_pages(c.document).cover_pages, c.pages) << c.name;
}

// A count cell holding only a reference to another part of the filing states
// no count: it is not known (an empty cell), never the number referred to. A
// blank aggregate beside a percent above 0 is not known either, never 0.
TEST(ParseCoverPages, ReferencesAndBlankAggregatesStayEmpty) {
    const auto cover = [](std::string_view sole_voting, std::string_view aggregate, std::string_view percent) {
        return "<p>SCHEDULE 13G</p><table>" + number_cell("1.", "NAMES OF REPORTING PERSONS", "Example Vale Fund") +
               number_cell("5.", "SOLE VOTING POWER", sole_voting) + number_cell("6.", "SHARED VOTING POWER", "0") +
               number_cell("7.", "SOLE DISPOSITIVE POWER", "See Row 5") +
               number_cell("8.", "SHARED DISPOSITIVE POWER", "0") +
               number_cell("9.", "AGGREGATE AMOUNT BENEFICIALLY OWNED BY EACH REPORTING PERSON", aggregate) +
               number_cell("11.", "PERCENT OF CLASS REPRESENTED BY AMOUNT IN ROW 9", percent) +
               number_cell("12.", "TYPE OF REPORTING PERSON", "PN") + "</table>";
    };
    const auto vale = [](std::uint64_t sole, std::uint64_t aggregate, double percent, std::uint8_t unsure) {
        CoverPage p = holding("Example Vale Fund", {sole, 0, 0, 0, aggregate}, percent, "PN");
        p.unsure_counts = unsure;
        return p;
    };
    const std::uint8_t disp = sc::UNSURE_SOLE_DISPOSITIVE;
    const std::vector<LayoutCase> cases = {
        {"counts_stated", cover("880,000", "880,000", "7.5%"), {vale(880000, 880000, 7.5, disp)}},
        {"power_a_reference_to_an_item", cover("See Item 4", "880,000", "7.5%"),
         {vale(0, 880000, 7.5, disp | sc::UNSURE_SOLE_VOTING)}},
        {"power_a_reference_in_a_sentence", cover("Please see Item 4 of this statement.", "880,000", "7.5%"),
         {vale(0, 880000, 7.5, disp | sc::UNSURE_SOLE_VOTING)}},
        {"blank_aggregate_beside_a_percent", cover("880,000", "&nbsp;", "7.5%"),
         {vale(880000, 0, 7.5, disp | sc::UNSURE_AGGREGATE)}},
        // No power read above it either: the percent alone shows something is owned.
        {"blank_aggregate_beside_a_percent_and_no_powers", cover("0", "&nbsp;", "7.5%"),
         {vale(0, 0, 7.5, disp | sc::UNSURE_AGGREGATE)}},
        {"aggregate_a_reference", cover("880,000", "See Item 4", "7.5 percent"),
         {vale(880000, 0, 7.5, disp | sc::UNSURE_AGGREGATE)}},
        {"power_a_reference_to_a_note", cover("See Note #2", "880,000", "7.5%"),
         {vale(0, 880000, 7.5, disp | sc::UNSURE_SOLE_VOTING)}},
        // Nothing owned: a zero beside a zero percent is a count.
        {"nothing_owned", cover("0", "0", "0%"), {vale(0, 0, 0.0, disp)}},
    };
    for (const auto& c : cases) EXPECT_EQ(sc::parse_cover_pages(c.document).cover_pages, c.pages) << c.name;
}

// A footnote mark glued to a count's last group ("<d>,<ddd>,<ddd><mark>"): a group
// after a comma holds three digits, so the grouping proves the mark, which
// is cut; the aggregate, which no power may exceed, then reads as printed.
// A figure whose groups are well formed is read whole.
TEST(ParseCoverPages, AMarkGluedToACountIsCut) {
    const auto caption_cells = [](std::string_view sole_voting, std::string_view aggregate) {
        return "<p>SCHEDULE 13D</p><table>" + number_cell("(1)", "NAMES OF REPORTING PERSONS", "Example Founder") +
               number_cell("(7)", "SOLE VOTING POWER", sole_voting) +
               number_cell("(8)", "SHARED VOTING POWER", "0 shares") +
               number_cell("(9)", "SOLE DISPOSITIVE POWER", "20,724,991 shares") +
               number_cell("(10)", "SHARED DISPOSITIVE POWER", "0") +
               number_cell("(11)", "AGGREGATE AMOUNT BENEFICIALLY OWNED BY EACH REPORTING PERSON", aggregate) +
               number_cell("(13)", "PERCENT OF CLASS REPRESENTED BY AMOUNT IN ROW (11)", "28.3%") +
               number_cell("(14)", "TYPE OF REPORTING PERSON", "IN") + "</table>";
    };
    const auto separate_cells = [](std::string_view shared_dispositive) {
        return "<p>SCHEDULE 13G</p><table>" + three_cells("1", "Names of Reporting Persons", "Example Index Advisors LLC") +
               three_cells("5", "Sole Voting Power", "0") + three_cells("6", "Shared Voting Power", "3,104,892") +
               three_cells("7", "Sole Dispositive Power", "0") +
               three_cells("8", "Shared Dispositive Power", shared_dispositive) +
               three_cells("9", "Aggregate Amount Beneficially Owned by Each Reporting Person", "3,104,892") +
               three_cells("11", "Percent of Class Represented by Amount in Row (9)", "6.2%") +
               three_cells("12", "Type of Reporting Person", "IA") + "</table>";
    };
    const CoverPage founder = holding("Example Founder", {20724991, 0, 20724991, 0, 20724991}, 28.3, "IN");
    const CoverPage advisors = holding("Example Index Advisors LLC", {0, 3104892, 0, 3104892, 3104892}, 6.2, "IA");
    // No grouping proves a mark on an ungrouped figure: read as printed, it
    // exceeds the aggregate and neither is trusted.
    CoverPage advisors_ungrouped = advisors;
    advisors_ungrouped.shared_dispositive_power = 31048922;
    advisors_ungrouped.unsure_counts = sc::UNSURE_AGGREGATE | sc::UNSURE_SHARED_DISPOSITIVE;

    const std::string_view printed = "20,724,991 shares";
    const std::vector<LayoutCase> cases = {
        {"caption_cells_as_printed", caption_cells(printed, printed), {founder}},
        {"caption_cells_mark_on_a_power", caption_cells("20,724,9911 shares", printed), {founder}},
        {"caption_cells_two_digit_mark_on_the_aggregate", caption_cells(printed, "20,724,99112 shares"), {founder}},
        {"separate_cells_mark_on_a_power", separate_cells("3,104,8922"), {advisors}},
        {"separate_cells_ungrouped_figure", separate_cells("31048922"), {advisors_ungrouped}},
    };
    for (const auto& c : cases) EXPECT_EQ(sc::parse_cover_pages(c.document).cover_pages, c.pages) << c.name;
}

// Covers as other filer agents set them, 2005 to 2026.
constexpr std::string_view PLAIN_TEXT_2005 = R"DOC(                                  SCHEDULE 13G
                                 (Rule 13d-102)
                               (Amendment No. 4)*

CUSIP No. 000123104                    13G                   Page 2 of 6 Pages

(1)  Names of Reporting Persons.
     I.R.S. Identification Nos. of Above Persons (entities only)

     Example Investment Partners, L.P.
(2)  Check the Appropriate Box if a Member of a Group (See Instructions)
     (a) [ ]
     (b) [X]
(3)  SEC Use Only
(4)  Citizenship or Place of Organization    Delaware
Number of          (5)  Sole Voting Power            1,234,567
Shares Bene-       (6)  Shared Voting Power          -0-
ficially Owned     (7)  Sole Dispositive Power       1,234,567
by Each Reporting  (8)  Shared Dispositive Power     -0-
Person With
(9)  Aggregate Amount Beneficially Owned by Each Reporting Person
     1,234,567
(10) Check if the Aggregate Amount in Row (9) Excludes Certain Shares
     (See Instructions) [ ]
(11) Percent of Class Represented by Amount in Row (9)
     6.8%
(12) Type of Reporting Person (See Instructions)
     PN
)DOC";
constexpr std::string_view ACTIVIST_TABLE_2020S = R"DOC(<html><body><p style="text-align:center">SCHEDULE 13D/A</p><p style="text-align:center">(Amendment No. 12)</p>
<table style="border-collapse:collapse">
<tr><td style="border:1px solid" valign="top">1</td><td colspan="3" style="border:1px solid"><p>NAMES OF REPORTING PERSONS</p><p><b>Example Activist Master Fund Ltd.</b></p></td></tr>
<tr><td>2</td><td colspan="3"><p>CHECK THE APPROPRIATE BOX IF A MEMBER OF A GROUP</p><p>(a) &#9744;&nbsp;&nbsp;(b) &#9746;</p></td></tr>
<tr><td>3</td><td colspan="3"><p>SEC USE ONLY</p></td></tr>
<tr><td>4</td><td colspan="3"><p>SOURCE OF FUNDS (SEE INSTRUCTIONS)</p><p>WC</p></td></tr>
<tr><td>5</td><td colspan="3"><p>CHECK IF DISCLOSURE OF LEGAL PROCEEDINGS IS REQUIRED PURSUANT TO ITEM 2(d) OR 2(e)</p><p>&#9744;</p></td></tr>
<tr><td>6</td><td colspan="3"><p>CITIZENSHIP OR PLACE OF ORGANIZATION</p><p>Cayman Islands</p></td></tr>
<tr><td rowspan="4"><p>NUMBER OF SHARES BENEFICIALLY OWNED BY EACH REPORTING PERSON WITH</p></td><td>7</td><td><p>SOLE VOTING POWER</p><p>0</p></td></tr>
<tr><td>8</td><td><p>SHARED VOTING POWER</p><p>4,250,000 (1)</p></td></tr>
<tr><td>9</td><td><p>SOLE DISPOSITIVE POWER</p><p>0</p></td></tr>
<tr><td>10</td><td><p>SHARED DISPOSITIVE POWER</p><p>4,250,000 (1)</p></td></tr>
<tr><td>11</td><td colspan="3"><p>AGGREGATE AMOUNT BENEFICIALLY OWNED BY EACH REPORTING PERSON</p><p>4,250,000 (1)</p></td></tr>
<tr><td>12</td><td colspan="3"><p>CHECK IF THE AGGREGATE AMOUNT IN ROW (11) EXCLUDES CERTAIN SHARES</p><p>&#9744;</p></td></tr>
<tr><td>13</td><td colspan="3"><p>PERCENT OF CLASS REPRESENTED BY AMOUNT IN ROW (11)</p><p>9.8% (2)</p></td></tr>
<tr><td>14</td><td colspan="3"><p>TYPE OF REPORTING PERSON</p><p>CO</p></td></tr>
</table></body></html>
)DOC";
constexpr std::string_view BANK_13G_DECIMALS = R"DOC(<p>SCHEDULE 13G</p><p>Under the Securities Exchange Act of 1934</p><p>(Amendment No.&nbsp;&nbsp;)*</p>
<table>
<tr><td>1.</td><td>Names of Reporting Persons</td><td>Example Global Advisors Trust Company</td></tr>
<tr><td>2.</td><td>Check the Appropriate Box if a Member of a Group (See Instructions)</td><td>(a)&nbsp;&#9744; (b)&nbsp;&#9744;</td></tr>
<tr><td>3.</td><td>SEC Use Only</td><td></td></tr>
<tr><td>4.</td><td>Citizenship or Place of Organization</td><td>Massachusetts</td></tr>
<tr><td rowspan="4">Number of Shares Beneficially Owned by Each Reporting Person With:</td><td>5.</td><td>Sole Voting Power</td><td>0.00</td></tr>
<tr><td>6.</td><td>Shared Voting Power</td><td>2,961,538.00</td></tr>
<tr><td>7.</td><td>Sole Dispositive Power</td><td>0.00</td></tr>
<tr><td>8.</td><td>Shared Dispositive Power</td><td>3,104,892.00</td></tr>
<tr><td>9.</td><td>Aggregate Amount Beneficially Owned by Each Reporting Person</td><td>3,104,892.00</td></tr>
<tr><td>10.</td><td>Check if the Aggregate Amount in Row (9) Excludes Certain Shares (See Instructions)</td><td>&#9744;</td></tr>
<tr><td>11.</td><td>Percent of Class Represented by Amount in Row (9)</td><td>5.4%</td></tr>
<tr><td>12.</td><td>Type of Reporting Person (See Instructions)</td><td>BK</td></tr>
</table>
)DOC";

// `text` with the first `from` replaced by `to`.
std::string replaced(std::string text, std::string_view from, std::string_view to) {
    return text.replace(text.find(from), from.size(), to);
}

TEST(ParseCoverPages, FilerAgentLayouts) {
    // Values on the caption's line, a side caption hyphenating its words, "-0-".
    CoverPage partners = named("Example Investment Partners, L.P.");
    partners.citizenship = "Delaware";
    partners.sole_voting_power = partners.sole_dispositive_power = partners.aggregate_amount = 1234567;
    partners.percent_of_class = 6.8;
    partners.type_of_reporting_person = "PN";
    // Footnote marks after the counts and the percent, check-box glyphs, paragraphs in cells.
    CoverPage fund = named("Example Activist Master Fund Ltd.");
    fund.source_of_funds = "WC";
    fund.citizenship = "Cayman Islands";
    fund.shared_voting_power = fund.shared_dispositive_power = fund.aggregate_amount = 4250000;
    fund.percent_of_class = 9.8;
    fund.type_of_reporting_person = "CO";
    // Counts with two decimals; shared voting below shared dispositive power.
    CoverPage bank = named("Example Global Advisors Trust Company");
    bank.citizenship = "Massachusetts";
    bank.shared_voting_power = 2961538;
    bank.shared_dispositive_power = bank.aggregate_amount = 3104892;
    bank.percent_of_class = 5.4;
    bank.type_of_reporting_person = "BK";
    // A percent given as a bound is no figure.
    CoverPage bank_bound = bank;
    bank_bound.percent_of_class = 0.0;
    bank_bound.unsure_counts = sc::UNSURE_PERCENT;

    const std::vector<LayoutCase> cases = {
        {"plain_text_2005", std::string(PLAIN_TEXT_2005), {partners}},
        {"activist_table_2020s", std::string(ACTIVIST_TABLE_2020S), {fund}},
        {"bank_13g_decimals", std::string(BANK_13G_DECIMALS), {bank}},
        {"percent_less_than", replaced(std::string(BANK_13G_DECIMALS), "<td>5.4%</td>", "<td>Less than 1%</td>"),
         {bank_bound}},
        {"percent_below_sign", replaced(std::string(BANK_13G_DECIMALS), "<td>5.4%</td>", "<td>&lt;0.1%</td>"),
         {bank_bound}},
    };
    for (const auto& c : cases) EXPECT_EQ(sc::parse_cover_pages(c.document).cover_pages, c.pages) << c.name;
    EXPECT_EQ(sc::parse_cover_pages(PLAIN_TEXT_2005).amendment_number, 4u);
    EXPECT_EQ(sc::parse_cover_pages(ACTIVIST_TABLE_2020S).amendment_number, 12u);
    EXPECT_EQ(sc::parse_cover_pages(BANK_13G_DECIMALS).amendment_number, std::nullopt);
}

// A group filing gives one page per reporting person, however many there are.
TEST(ParseCoverPages, SevenReportingPersonsGiveSevenPages) {
    std::string doc = "<p>SCHEDULE 13D</p>";
    std::vector<CoverPage> expected;
    for (int i = 1; i <= 7; ++i) {
        const std::string name = "Example Partner " + std::string(1, char('A' + i - 1)) + " LLC";
        doc += "<table><tr><td>1</td><td>NAME OF REPORTING PERSON</td></tr><tr><td></td><td>" + name +
               "</td></tr><tr><td>7</td><td>SOLE VOTING POWER</td></tr><tr><td></td><td>" + std::to_string(i * 100) +
               "</td></tr><tr><td>14</td><td>TYPE OF REPORTING PERSON (SEE INSTRUCTIONS)</td></tr>"
               "<tr><td></td><td>OO</td></tr></table><p>Page " + std::to_string(i + 1) + " of 12</p>";
        CoverPage page = named(name);
        page.sole_voting_power = std::uint64_t(i) * 100;
        page.type_of_reporting_person = "OO";
        page.unsure_counts = sc::UNSURE_AGGREGATE;  // no aggregate row
        expected.push_back(page);
    }
    doc += "<p>Item 4. Purpose of Transaction</p><p>Investment.</p><p>Item 5. Interest</p>";
    const auto parsed = sc::parse_cover_pages(doc);
    EXPECT_EQ(parsed.cover_pages, expected);
    EXPECT_EQ(parsed.purpose_text, "Purpose of Transaction\nInvestment.");
}

TEST(ParseCoverPagesRealData, ScheduleThirteenGValues) {
    const std::filesystem::path dir = realdata_dir() / "sec" / "sc13";
    if (!std::filesystem::is_directory(dir)) GTEST_SKIP() << test_support::REALDATA_ABSENT;
    const auto blackrock = sc::parse_cover_pages(read_file(dir / "sc13g-with-text.html"));
    CoverPage page = named("BlackRock, Inc.");
    page.citizenship = "Delaware";
    page.sole_voting_power = 13767282;
    page.sole_dispositive_power = 13967335;
    page.aggregate_amount = 13967335;
    page.percent_of_class = 17.1;
    page.type_of_reporting_person = "HC";
    EXPECT_EQ(blackrock.cover_pages, (std::vector<CoverPage>{page}));
    EXPECT_EQ(blackrock.amendment_number, 3u);

    // Four reporting persons, each holding nothing on the date of the event.
    const auto livent = sc::parse_cover_pages(read_file(dir / "sc13g-document.html"));
    struct Person {
        const char* name;
        const char* citizenship;
        const char* type;
    };
    const std::vector<Person> persons = {{"ICS Opportunities, Ltd.", "Cayman Islands", "CO"},
                                         {"Millennium Management LLC", "Delaware", "OO"},
                                         {"Millennium Group Management LLC", "Delaware", "OO"},
                                         {"Israel A. Englander", "United States", "IN"}};
    std::vector<CoverPage> expected;
    for (const auto& p : persons) {
        CoverPage c = named(p.name);
        c.citizenship = p.citizenship;
        c.type_of_reporting_person = p.type;
        expected.push_back(c);
    }
    EXPECT_EQ(livent.cover_pages, expected);
    EXPECT_EQ(livent.amendment_number, std::nullopt);
}

TEST(ParseCoverPagesRealData, EveryScheduleThirteenDocumentHasNamedPages) {
    const std::filesystem::path dir = realdata_dir() / "sec" / "sc13";
    if (!std::filesystem::is_directory(dir)) GTEST_SKIP() << test_support::REALDATA_ABSENT;
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const auto doc = sc::parse_cover_pages(read_file(entry.path()));
        ++files;
        ASSERT_FALSE(doc.cover_pages.empty()) << entry.path();
        for (const auto& page : doc.cover_pages) {
            EXPECT_GE(page.filer_name.size(), 3u) << entry.path();
            EXPECT_EQ(page.filer_name.find("nbsp"), std::string::npos) << entry.path();
            EXPECT_GE(page.percent_of_class, 0.0);
            EXPECT_LE(page.percent_of_class, 100.0);
        }
    }
    EXPECT_GT(files, 0u);
}

}  // namespace
