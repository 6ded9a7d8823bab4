// Tests of the earnings-release reader: the gate, labelled amounts with their
// scales, per-share figures and their signs, the period end date and the period.
#include "sec/parsers/earnings_release.hpp"
#include "tests/cpp/support/files.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

using test_support::read_file;
using test_support::realdata_dir;

namespace {

namespace er = sec::parsers::earnings_release;

// Farther than any amount window reaches (140 characters of visible text after
// a label, 60 before); words, because blanks fold to one.
std::string pad() {
    // The leading blank keeps PAD from joining the word before it. Thirty copies of the six
    // characters "lorem " give 180 characters, 181 with that blank. That is more than the 140
    // characters an amount window reaches after a label.
    std::string out = " ";
    // Each piece ends in a blank, so text appended after PAD always starts a new word. Because the
    // filler is words and not a run of blanks, folding blanks to one cannot shorten it back into a
    // window's reach.
    for (int i = 0; i < 30; ++i) out += "lorem ";
    return out;
}
// PAD is built once, before any test runs. Every case that must keep a label away from an amount
// uses this same string, so the distances do not vary from case to case.
const std::string PAD = pad();
// Gate words with no amount in reach, for cases about a single figure.
const std::string TAIL = PAD + "revenue; net income" + PAD;

// Holds the expected result of one release. An empty optional means the parser must report no
// value for that field, and an empty string means no date or period was found. Cases fill it by
// position: revenue, net_income, eps_basic, eps_diluted, period_end_date, fiscal_period. So
// Figures{1.2e9, none, none, none, "", ""} expects revenue alone.
struct Figures {
    std::optional<double> revenue, net_income, eps_basic, eps_diluted;
    std::string period_end_date, fiscal_period;
};

// The label tags every failure message. An empty release means parse_earnings_release must return
// nothing at all for the document, because the gate refuses it.
struct ReleaseCase {
    std::string label, document;
    std::optional<Figures> release;
};

// A fatal assertion inside a void helper returns only from the helper, not from the test. So a
// presence mismatch here skips the value check for this field, while the caller still goes on to
// check the remaining fields.
void expect_same(const std::optional<double>& got, const std::optional<double>& want, const std::string& what) {
    ASSERT_EQ(got.has_value(), want.has_value()) << what;
    // Presence was asserted equal just above, so when got holds a value, want does too, and
    // dereferencing want is valid.
    if (got) {
        // EXPECT_DOUBLE_EQ accepts a difference of a few units in the last place. A figure scaled
        // at run time, such as 1.2 times one billion, can therefore equal the literal 1.2e9.
        EXPECT_DOUBLE_EQ(*got, *want) << what;
    }
}

// Table-driven: each row pairs a document with the figures expected from it, or with none when the
// gate should refuse it. Documents meant to pass the gate mostly end in TAIL, so the only amounts
// in them are the ones the case is about.
TEST(EarningsRelease, ReadsFiguresPeriodAndDate) {
    // std::nullopt converts both to an empty optional<double> inside Figures and to an empty
    // optional<Figures> for a refused document.
    const auto none = std::nullopt;
    // Worked cases include the following. In "table_cells", 1,234.5 in one cell and "million" in a
    // later cell give 1.2345e9. In "scale_beyond_twelve_chars_ignored", "million" ends 18
    // characters after the 7, past the twelve the label allows, so the amount stays 7. In
    // "equal_distance_leftmost", $1.50 and $2.50 sit one blank from the label on either side, and
    // the left one wins. "basic_whole_number_refused" and "basic_not_below_1000_refused" show that
    // a basic figure needs a decimal point and a value under 1000.
    const std::vector<ReleaseCase> cases = {
        {"empty", "", none},
        {"basic_alone_is_no_release", "Revenue rose." + PAD + "basic earnings per share of $0.52", none},
        {"per_diluted_share_is_not_per_share", "Revenue was $5 million; $0.10 per diluted share", none},
        {"billion", "Total revenue was $1.2 billion." + TAIL, Figures{1.2e9, none, none, none, "", ""}},
        {"blank_after_dollar_and_commas", "Revenue of $ 1,234,567 for the year" + TAIL,
         Figures{1234567, none, none, none, "", ""}},
        {"scale_any_case", "Revenue of $1.5 Billion" + TAIL, Figures{1.5e9, none, none, none, "", ""}},
        {"thousand_not_scaled", "Revenue of $500 thousand" + TAIL, Figures{500, none, none, none, "", ""}},
        {"scale_beyond_twelve_chars_ignored", "Revenue of $7 in total, million" + TAIL,
         Figures{7, none, none, none, "", ""}},
        {"next_label_when_no_dollar", "Total revenue" + PAD + "Net sales were $5.5 million" + TAIL,
         Figures{5.5e6, none, none, none, "", ""}},
        {"malformed_number_next_label", "Total revenue of $1.2.3 then" + PAD + "net sales of $4" + TAIL,
         Figures{4, none, none, none, "", ""}},
        {"table_cells", "<tr><td>Total revenue</td><td>$</td><td>1,234.5</td><td>million</td></tr>" + TAIL,
         Figures{1.2345e9, none, none, none, "", ""}},
        {"amount_window_ends_inside_character", "Revenue" + std::string(133, ' ') + "$5 mil\u20aclion" + TAIL,
         Figures{5, none, none, none, "", ""}},
        {"per_share_window_starts_inside_character",
         std::string(60, 'x') + "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"
             "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9 $0.25 per basic share" +
             PAD + "$0.10 per diluted share" + TAIL,
         Figures{none, none, 0.25, 0.10, "", ""}},
        {"net_income", "Net income was $2,000,000" + TAIL, Figures{none, 2e6, none, none, "", ""}},
        {"net_loss_negative", "Revenue of $10 million." + PAD + "Net loss of $3.1 million" + PAD,
         Figures{1e7, -3.1e6, none, none, "", ""}},
        {"net_loss_parenthesised", "Revenue of $10 million." + PAD + "Net loss of $(3.1) million" + PAD,
         Figures{1e7, -3.1e6, none, none, "", ""}},
        {"net_income_loss_parenthesised", "Revenue of $10 million." + PAD + "Net income (loss) was $(3.1) million" + PAD,
         Figures{1e7, -3.1e6, none, none, "", ""}},
        {"net_income_per_share_is_no_net_income", "Revenue of $10 million." + PAD + "Net income per diluted share $0.45" + PAD,
         Figures{1e7, none, none, 0.45, "", ""}},
        {"total_with_scale_is_no_per_share",
         "Revenue of $1.2 billion, up 8%; diluted earnings per share of $0.45" + TAIL,
         Figures{1.2e9, none, none, 0.45, "", ""}},
        {"one_figure_for_basic_and_diluted",
         "Revenue was $45.6 million. Net loss was $12.3 million, or $0.15 per basic and diluted share." + TAIL,
         Figures{4.56e7, -1.23e7, -0.15, -0.15, "", ""}},
        {"diluted_parenthesis_after_dollar", "Net loss per diluted share $(0.12)" + TAIL,
         Figures{none, none, none, -0.12, "", ""}},
        {"diluted_parenthesis_before_dollar", "( $0.12) per diluted share" + TAIL,
         Figures{none, none, none, -0.12, "", ""}},
        {"nearest_to_label", "$0.45 per diluted share compared with $0.40 per diluted share" + TAIL,
         Figures{none, none, none, 0.45, "", ""}},
        {"equal_distance_leftmost", "$1.50 per diluted share $2.50" + TAIL, Figures{none, none, none, 1.5, "", ""}},
        {"basic_whole_number_refused", "$2 per basic share" + PAD + "$0.10 per diluted share" + TAIL,
         Figures{none, none, none, 0.10, "", ""}},
        {"basic_not_below_1000_refused", "$1,250.00 per basic share" + PAD + "$0.10 per diluted share" + TAIL,
         Figures{none, none, none, 0.10, "", ""}},
        {"basic_and_diluted", "$0.52 per basic share" + PAD + "$0.51 per diluted share" + TAIL,
         Figures{none, none, 0.52, 0.51, "", ""}},
        {"period_date_after_ended", "Revenue of $1 for the three months ended September 30, 2024" + TAIL,
         Figures{1, none, none, none, "September 30, 2024", ""}},
        {"period_date_ends_with_year", "Revenue of $1 ended May 31, 2024, compared" + TAIL,
         Figures{1, none, none, none, "May 31, 2024", ""}},
        // The date the period ended, not the first month name met after it.
        {"period_date_of_the_year_ended",
         "Revenue of $1 for the year ended December 31, 2024; payable on March 15, 2025, to holders" + TAIL,
         Figures{1, none, none, none, "December 31, 2024", ""}},
        {"quarter_before_year",
         "Revenue of $1 for the year ended December 31, 2024 and the quarter ended October 31, 2024" + TAIL,
         Figures{1, none, none, none, "October 31, 2024", ""}},
        {"ended_any_case_month_exact", "Revenue of $1 ENDED March 31, 2024" + TAIL,
         Figures{1, none, none, none, "March 31, 2024", ""}},
        {"date_needs_its_year", "Revenue of $1 ended March 31" + TAIL, Figures{1, none, none, none, "", ""}},
        {"parenthetical_aside_not_negative", "$0.89 per share ($0.88 per share on a diluted basis)" + TAIL,
         Figures{none, none, none, 0.88, "", ""}},
        {"month_upper_case_not_found", "Revenue of $1 ended MARCH 31" + TAIL, Figures{1, none, none, none, "", ""}},
        {"month_without_digit_passed_over", "Revenue of $1 ended in June as planned; July 4th" + TAIL,
         Figures{1, none, none, none, "", ""}},
        {"months_before_ended_ignored", "In January revenue of $1 ended" + TAIL, Figures{1, none, none, none, "", ""}},
        {"fiscal_period_list_order", "Full year and fourth quarter revenue of $1" + TAIL,
         Figures{1, none, none, none, "", "fourth quarter"}},
        // The quarter reported, not the one an outlook speaks of.
        {"fiscal_period_not_from_the_outlook",
         "Second Quarter 2025 Results. Revenue of $1. For the first quarter of 2026 we expect growth." + TAIL,
         Figures{1, none, none, none, "", "second quarter"}},
        // A segment's revenue in the prose is not the company's.
        {"segment_revenue_is_not_the_total",
         "Our Software segment revenue was $30.2 million. Revenue for the quarter reached $88.5 million." + TAIL,
         Figures{88.5e6, none, none, none, "", ""}},
        {"eps_a_share", "Net earnings were $12.4 million, or $0.31 a share. Revenue of $1" + TAIL,
         Figures{1, 12.4e6, 0.31, 0.31, "", ""}},
    };
    // Each case runs through the full parser, gate included, exactly as a caller would use it.
    for (const auto& c : cases) {
        const auto got = er::parse_earnings_release(c.document);
        // A fatal assertion here ends the whole test at the first case whose presence is wrong.
        // The cases after it are not run.
        ASSERT_EQ(got.has_value(), c.release.has_value()) << c.label;
        // When the gate refuses the document, c.release is empty as well, so going on would
        // dereference an empty optional.
        if (!got) continue;
        // Each field is compared on its own, with its own label, so one wrong figure still reports
        // the state of the other figures.
        expect_same(got->revenue, c.release->revenue, c.label + " revenue");
        expect_same(got->net_income, c.release->net_income, c.label + " net_income");
        expect_same(got->eps_basic, c.release->eps_basic, c.label + " eps_basic");
        expect_same(got->eps_diluted, c.release->eps_diluted, c.label + " eps_diluted");
        // Both strings are compared exactly. A date or period found where the case expects ""
        // fails, and so does a difference in case or spacing.
        EXPECT_EQ(got->period_end_date, c.release->period_end_date) << c.label;
        EXPECT_EQ(got->fiscal_period, c.release->fiscal_period) << c.label;
        // None of these documents has an outlook range. All four guidance fields must therefore
        // stay empty, whatever amounts and labels the text contains.
        EXPECT_FALSE(got->guidance_revenue_low || got->guidance_revenue_high || got->guidance_eps_low ||
                     got->guidance_eps_high)
            << c.label;
    }
}

// Calls the lower-level search helpers directly. Each takes the original text, its lowercase form
// and a list of labels, and returns the first amount found or nullopt.
TEST(EarningsRelease, SearchOperationsTryLabelsInOrder) {
    const std::string text = "Net sales $3. Revenue $4.";
    // Written out by hand as the lowercase of text, with the same length, so every offset means
    // the same place in both strings.
    const std::string lower = "net sales $3. revenue $4.";
    const std::vector<std::string_view> sales_first = {"net sales", "revenue"};
    const std::vector<std::string_view> revenue_first = {"revenue", "net sales"};
    // Both labels occur in the text, yet the result depends only on list order. The first label
    // that yields an amount wins: sales_first gives 3, revenue_first gives 4.
    EXPECT_EQ(er::find_labeled_amount(text, lower, sales_first), 3.0);
    EXPECT_EQ(er::find_labeled_amount(text, lower, revenue_first), 4.0);
    // A label that occurs nowhere yields nothing. The search does not fall back to an unlabeled
    // dollar amount.
    EXPECT_EQ(er::find_labeled_amount(text, lower, std::vector<std::string_view>{"missing"}), std::nullopt);
    // Per-share windows reach 60 bytes back, so "revenue" sees both and takes the nearer one.
    EXPECT_EQ(er::find_per_share("$1.50 per basic share", "$1.50 per basic share", sales_first), std::nullopt);
    // "y" is tried first and sits at offset 8, while "$0.25" spans offsets 2 to 6. The figure is
    // found only because the per-share search also looks back before the label.
    EXPECT_EQ(er::find_per_share("x $0.25 y", "x $0.25 y", std::vector<std::string_view>{"y", "x"}), 0.25);
}

// A quarterly release as companies write it: headline paragraph and a table.
constexpr std::string_view PRESS_RELEASE = R"(<html><body>
<p align="center"><b>Example Widgets Reports Third Quarter Fiscal 2024 Results</b></p>
<p>SPRINGFIELD, Ill., October&nbsp;29, 2024 &#8212; Example Widgets, Inc. (NASDAQ: EXWD) today reported
results for the third quarter ended September&nbsp;28, 2024.</p>
<ul><li>Net sales of $412.7 million, up 6% from the prior-year quarter</li>
<li>Net income of $38.4 million, or $0.94 per diluted share, compared with $0.81 per diluted share a year ago</li></ul>
<p>&#8220;Our teams delivered another strong quarter,&#8221; said the Chief Executive Officer.</p>
<table>
<tr><td></td><td>Three Months Ended</td></tr>
<tr><td>Net sales</td><td>$</td><td>412,718</td><td>$</td><td>389,204</td></tr>
<tr><td>Net income</td><td>$</td><td>38,412</td><td>$</td><td>33,017</td></tr>
<tr><td>Earnings per share &#8212; basic</td><td>$</td><td>0.95</td></tr>
<tr><td>Earnings per share &#8212; diluted</td><td>$</td><td>0.94</td></tr>
</table>
<p>Full year guidance is unchanged. The dividend is payable on December&nbsp;16, 2024.</p>
</body></html>
)";

// A full HTML release in which the same figures appear both in the prose and in a table without
// any unit caption. The expectations show which source wins and that entities such as &nbsp; are
// read as blanks.
TEST(EarningsRelease, RealisticPressRelease) {
    const auto release = er::parse_earnings_release(PRESS_RELEASE);
    ASSERT_TRUE(release.has_value());
    // 412.7e6 comes from the bullet "Net sales of $412.7 million". The table row's 412,718, which
    // has no caption to scale it, would have given a different number.
    EXPECT_DOUBLE_EQ(*release->revenue, 412.7e6);
    // Taken from the bullet, where "million" scales 38.4. It is not the table's 38,412.
    EXPECT_DOUBLE_EQ(*release->net_income, 38.4e6);
    // $0.94 is the figure nearest the first "per diluted share". The prior-year $0.81 sits beside
    // a later occurrence of the same label.
    EXPECT_DOUBLE_EQ(*release->eps_diluted, 0.94);
    EXPECT_DOUBLE_EQ(*release->eps_basic, 0.95);  // from the table's "Earnings per share - basic" row
    // Needs the &nbsp; between month and day decoded. It must also pick the date after "quarter
    // ended" over the October dateline and the December dividend date.
    EXPECT_EQ(release->period_end_date, "September 28, 2024");
    // The period is reported in lowercase although the headline writes "Third Quarter".
    EXPECT_EQ(release->fiscal_period, "third quarter");
}

// Reads filings from realdata_dir() and skips, rather than fails, when the directory is absent, so
// the suite still runs without the data.
TEST(EarningsRelease, RealEightKDocuments) {
    const auto dir = realdata_dir() / "sec" / "8k";
    if (!std::filesystem::is_directory(dir)) GTEST_SKIP() << "no real data at " << dir;
    // The exhibit holding the release text. The 8-K cover documents are checked at the end of this
    // test.
    const auto release = er::parse_earnings_release(read_file(dir / "buckle-8k-ex99-earnings.html"));
    ASSERT_TRUE(release.has_value());
    // "Net sales for the 13-week fiscal quarter ended November 2, 2024 decreased 3.2 percent to $293.6 million"
    EXPECT_DOUBLE_EQ(release->revenue.value_or(0), 293.6e6);
    // The headline "THIRD QUARTER NET INCOME" has no figure; the next paragraph's
    // "net income for the fiscal quarter ended November 2, 2024 was $44.2 million" has.
    EXPECT_DOUBLE_EQ(release->net_income.value_or(0), 44.2e6);
    // "$0.89 per share ($0.88 per share on a diluted basis)"; the statement's
    // "Basic $ 0.89" and "Diluted $ 0.88" rows agree.
    EXPECT_DOUBLE_EQ(release->eps_basic.value_or(0), 0.89);
    // 0.88 comes from "per share on a diluted basis" inside the parentheses. The parentheses here
    // are an aside, not a negative sign.
    EXPECT_DOUBLE_EQ(release->eps_diluted.value_or(0), 0.88);
    // The period is taken from the release's own quarter wording and given in lowercase.
    EXPECT_EQ(release->fiscal_period, "third quarter");
    // The day is reported as written, with one digit and no padding.
    EXPECT_EQ(release->period_end_date, "November 2, 2024");
    // The reports themselves carry no figures.
    for (const char* name : {"buckle-8k.html", "1800flowers-8k.html", "nextpoint-8k.html", "nordstrom-8k.html"})
        EXPECT_FALSE(er::parse_earnings_release(read_file(dir / name)).has_value()) << name;
}

// A release whose statement tables give the figures only in thousands and the
// per-share rows only as "Basic" and "Diluted" under their heading.
constexpr std::string_view TABLE_ONLY_RELEASE = R"(<html><body>
<p>ACME REPORTS FOURTH QUARTER RESULTS</p>
<p>Revenue and net income grew in the fourth quarter ended December&nbsp;31, 2024.</p>
<p>CONSOLIDATED STATEMENTS OF OPERATIONS<br>(In thousands, except per share amounts)</p>
<table>
<tr><td></td><td>Three Months Ended<br>December 31, 2024</td><td></td><td>Three Months Ended<br>December 31, 2023</td></tr>
<tr><td>Total revenue</td><td>$</td><td>1,234</td><td>$</td><td>1,100</td></tr>
<tr><td>Net income</td><td>$</td><td>(56</td><td>)</td></tr>
<tr><td>Net income per share:</td><td></td></tr>
<tr><td>Basic</td><td>$</td><td>(0.12</td><td>)</td></tr>
<tr><td>Diluted</td><td>$</td><td>(0.11</td><td>)</td></tr>
</table></body></html>)";

// Only the statement table carries the amounts. Its caption sets the unit, and the per-share rows
// name only "Basic" and "Diluted", so their meaning comes from the heading row above them.
TEST(EarningsRelease, StatementTablesGiveUnitsAndPerShareRows) {
    const auto release = er::parse_earnings_release(TABLE_ONLY_RELEASE);
    ASSERT_TRUE(release.has_value());
    // 1,234 times one thousand from the "(In thousands...)" caption gives 1,234,000. Prose "$500
    // thousand" stays 500 in the first table, so the two behave differently.
    EXPECT_DOUBLE_EQ(release->revenue.value_or(0), 1234e3);
    // "(0.12" in one cell and ")" in the next give -0.12. The "Basic" row counts as earnings per
    // share only because the "Net income per share:" row heads it.
    EXPECT_DOUBLE_EQ(release->eps_basic.value_or(0), -0.12);
    EXPECT_DOUBLE_EQ(release->eps_diluted.value_or(0), -0.11);
    // Taken from "fourth quarter ended December&nbsp;31, 2024" in the prose, not from the table's
    // column headings.
    EXPECT_EQ(release->period_end_date, "December 31, 2024");
    // Comes from "FOURTH QUARTER" and "fourth quarter" in the prose, reported in lowercase.
    EXPECT_EQ(release->fiscal_period, "fourth quarter");
}

// The statement of operations as releases print it, with the faults of
// narrower readings: each case is one layout of the family.
TEST(EarningsRelease, StatementAndProseReadTheReportedPeriod) {
    // Typed as optional<double>, so it can go straight into Figures's double fields.
    constexpr std::optional<double> none;
    // A statement in millions whose caption names shares in thousands; the
    // first sales line is a product line, the total comes later.
    const std::string millions =
        "<p>Example Devices reports first quarter results for the quarter ended December 30, 2023.</p>"
        "<p>(In millions, except number of shares, which are reflected in thousands, and per-share amounts)</p>"
        "<table><tr><td></td><td>Three Months Ended</td></tr>"
        "<tr><td>Net sales:</td></tr><tr><td>Products</td><td>$</td><td>96,458</td><td>$</td><td>96,388</td></tr>"
        "<tr><td>Services</td><td>23,117</td><td>20,766</td></tr>"
        "<tr><td>Total net sales (1)</td><td>119,575</td><td>117,154</td></tr>"
        "<tr><td>Net income</td><td>$</td><td>33,916</td><td>$</td><td>29,998</td></tr>"
        "<tr><td>Earnings per share:</td></tr><tr><td>Basic</td><td>$</td><td>2.19</td></tr>"
        "<tr><td>Diluted</td><td>$</td><td>2.18</td></tr></table>";
    // "Profit" for net income, "Sales and revenues" for revenue, a headline
    // table in billions and a segment table whose first column is last year.
    const std::string profit =
        "<p>First-quarter 2022 profit per share of $2.86.</p><table><tr><td>($ in billions except profit per share)"
        "</td><td>2022</td><td>2021</td></tr><tr><td>Sales and Revenues</td><td>$13.6</td><td>$11.9</td></tr></table>"
        "<table><tr><td>(Millions of dollars)</td><td>First Quarter 2021</td><td>First Quarter 2022</td></tr>"
        "<tr><td>Consolidated Sales and Revenues</td><td>$</td><td>11,887</td><td>$</td><td>13,589</td></tr></table>"
        "<p>Statement of Results of Operations (Dollars in millions except per share data)</p>"
        "<p>Three Months Ended March 31, 2022</p><table>"
        "<tr><td>Total sales and revenues</td><td>13,589</td><td>11,887</td></tr>"
        "<tr><td>Operating profit</td><td>1,855</td><td>1,814</td></tr>"
        "<tr><td>Profit 1</td><td>$</td><td>1,537</td><td>$</td><td>1,530</td></tr>"
        "<tr><td>Profit per common share</td><td>$</td><td>2.88</td><td>$</td><td>2.80</td></tr>"
        "<tr><td>Profit per common share \u2014 diluted 2</td><td>$</td><td>2.86</td><td>$</td><td>2.77</td></tr>"
        "</table>";
    // A loss year: the statement's own words and parentheses give the sign.
    const std::string loss =
        "<p>Results for the year ended June 30, 2024 (in thousands).</p><table>"
        "<tr><td>Total revenues</td><td>52,000</td><td>48,000</td></tr>"
        "<tr><td>Net loss</td><td>(7,250)</td><td>(9,100)</td></tr>"
        "<tr><td>Net loss per share, basic and diluted</td><td>$</td><td>(0.31)</td></tr></table>";
    // Loss lines print their per-share figures without sign.
    const std::string loss_unsigned =
        "<p>(In thousands)</p><table><tr><td>Revenue</td><td>9,000</td></tr><tr><td>Net loss</td><td>$</td>"
        "<td>2,000</td></tr><tr><td>Net loss per share:</td></tr><tr><td>Basic</td><td>$</td><td>0.20</td></tr>"
        "<tr><td>Diluted</td><td>$</td><td>0.20</td></tr></table>";
    // Prose with no table. "a net loss of $0.12 per diluted share" must give -0.12 for diluted
    // only and leave basic empty.
    const std::string loss_prose = "<p>Revenue was $3.0 million; net loss was $1.5 million, or a net loss of $0.12 "
                                   "per diluted share.</p>";
    // The "Net earnings" row gives net income: 1,200 thousand is 1.2e6, and "Net revenues" 8,100
    // becomes 8.1e6. The closing "net income" words have no amount near them.
    const std::string net_earnings =
        "<p>(In thousands)</p><table><tr><td>Net revenues</td><td>$</td><td>8,100</td></tr>"
        "<tr><td>Net earnings</td><td>$</td><td>1,200</td></tr></table><p>net income</p>";
    // Prose only: an outlook range is no result, and "from $X to $Y" is a change.
    const std::string prose =
        "<p>Outlook for the second quarter: Total revenue $1.2 billion to $1.3 billion.</p>"
        "<p>Total revenue for the first quarter was $1.1 billion. The net loss narrowed from $45.0 million in the "
        "prior year to $12.5 million.</p>";
    // The period the release reports, not a footnote's prior-year quarter or
    // the date of exchange rates.
    const std::string dates =
        "<p>Revenue of $5 million for the three months ended May 31, 2014; net income of $1 million.</p>"
        "<p>(2) Costs for the quarter ended May 31, 2013 included a benefit. Rates in effect on May 31, 2013.</p>";

    // An older filing's plain-text statement: fixed-width columns, the unit
    // on a line above, per-share rows under their heading; the outlook's
    // quarter and a sentence saying "revenue" above the statement.
    const std::string plain_text =
        "EXAMPLE CORP REPORTS THIRD QUARTER RESULTS\n"
        "Example Corp today reported results for the quarter ended September 30, 1999.\n"
        "For the fourth quarter, the Company expects revenue growth.\n\n"
        "                       CONSOLIDATED STATEMENTS OF INCOME\n"
        "                    (In thousands, except per share amounts)\n"
        "                                          Three Months Ended September 30,\n"
        "                                              1999            1998\n"
        "Revenues                                  $  45,120        $  40,010\n"
        "Cost of revenues                             20,000           18,000\n"
        "Net income                                $   5,230        $   4,100\n"
        "Earnings per share:\n"
        "   Basic                                  $    0.52        $    0.41\n"
        "   Diluted                                $    0.50        $    0.40\n";
    // An en dash entity separates "per share" from "basic and diluted". $(0.42) gives -0.42 for
    // both, and $(8,400) in thousands gives -8.4e6.
    const std::string loss_per_share_dash =
        "<p>Example Bio Reports First Quarter 2025 Financial Results</p><p>Quarter ended March 31, 2025.</p>"
        "<p>(in thousands, except per share data)</p><table><tr><td></td><td>Three Months Ended</td></tr>"
        "<tr><td>Total revenue</td><td>$1,200</td></tr><tr><td>Net loss</td><td>$(8,400)</td></tr>"
        "<tr><td>Net loss per share &#8211; basic and diluted</td><td>$(0.42)</td></tr></table>";
    // Every case here must pass the gate. Some checks: "millions" takes Total net sales, 119,575
    // in millions, not the Products line, and the shares-in-thousands wording does not change the
    // unit. "profit" takes the statement's 13,589 millions, not the $13.6 billion headline or the
    // segment table's first column, 11,887. "plain_text" turns 45,120 thousand into 45.12e6.
    // "prose" skips the outlook range and takes the $12.5 million at the end of "from ... to",
    // giving -12.5e6. "dates" keeps May 31, 2014 over the 2013 footnote dates.
    const std::vector<ReleaseCase> cases = {
        {"plain_text_statement", plain_text, Figures{45.12e6, 5.23e6, 0.52, 0.50, "September 30, 1999", "third quarter"}},
        {"loss_per_share_basic_and_diluted_dash", loss_per_share_dash,
         Figures{1.2e6, -8.4e6, -0.42, -0.42, "March 31, 2025", "first quarter"}},
        // Releases of other issuers, sizes and years, prose and tables.
        {"fiscal_quarter_net_earnings_billion",
         "<p>Example Retail Reports Fourth Quarter and Fiscal 2024 Results</p><p>For the fourth quarter ended "
         "February 1, 2025, net sales were $2.1 billion and net earnings were $85 million, or $1.02 per dilute"
         "d share.</p>",
         Figures{2100e6, 85e6, none, 1.02, "February 1, 2025", "fourth quarter"}},
        {"gaap_before_non_gaap",
         "<p>Example Tech Announces Results for the Three Months Ended June 30, 2024</p><p>Revenue of $412.7 m"
         "illion, up 12%. GAAP net income of $40.1 million, or $0.45 per diluted share. Non-GAAP net income of"
         " $60.2 million, or $0.67 per diluted share.</p>",
         Figures{412.7e6, 40.1e6, none, 0.45, "June 30, 2024", ""}},
        {"prior_year_quarter_after",
         "<p>Example Bank reports first quarter 2024 earnings</p><p>Net income for the quarter ended March 31,"
         " 2024 was $21.3 million, or $1.12 per diluted share, compared to $19.8 million, or $1.04 per diluted"
         " share, for the quarter ended March 31, 2023. Total revenue was $98.4 million.</p>",
         Figures{98.4e6, 21.3e6, none, 1.12, "March 31, 2024", "first quarter"}},
        {"net_loss_or_per_share",
         "<p>Example Pharma Reports Third Quarter 2024 Financial Results</p><p>Net loss for the third quarter "
         "of 2024 was $45.2 million, or $0.88 per share, compared to $38.1 million for the third quarter of 20"
         "23. Collaboration revenue was $5.0 million.</p>",
         Figures{5e6, -45.2e6, -0.88, -0.88, "", "third quarter"}},
        {"table_in_millions_diluted_row",
         "<table><tr><td>(in millions, except per share data)</td><td>Q2 2025</td><td>Q2 2024</td></tr><tr><td"
         ">Revenues</td><td>$</td><td>1,234</td><td>$</td><td>1,100</td></tr><tr><td>Net income</td><td>$</td>"
         "<td>150</td><td>$</td><td>120</td></tr><tr><td>Diluted earnings per share</td><td>$</td><td>1.50</td"
         "><td>$</td><td>1.20</td></tr></table><p>Second quarter results for the quarter ended June 30, 2025.<"
         "/p>",
         Figures{1234e6, 150e6, none, 1.5, "June 30, 2025", "second quarter"}},
        {"full_year_attributable",
         "<p>Example Energy Reports 2024 Full Year Results</p><p>For the year ended December 31, 2024, revenue"
         " was $3.4 billion and net income attributable to Example Energy was $512 million, or $2.05 per dilut"
         "ed share.</p>",
         Figures{3400e6, 512e6, none, 2.05, "December 31, 2024", "full year"}},
        {"basic_and_diluted_prose_with_outlook",
         "<p>EXAMPLE CORP. ANNOUNCES FIRST QUARTER FISCAL 2025 RESULTS</p><p>Net revenue was $250.3 million. N"
         "et income was $12.0 million, or $0.20 per basic share and $0.19 per diluted share.</p><p>Fiscal 2025"
         " Outlook: full year revenue of $1.0 billion to $1.1 billion.</p>",
         Figures{250.3e6, 12e6, 0.2, 0.19, "", "first quarter"}},
        {"loss_in_parentheses_prose",
         "<p>Example REIT Reports Second Quarter Results</p><p>Total revenues increased to $75.6 million. Net "
         "loss attributable to common stockholders was $(3.2) million, or $(0.05) per diluted share.</p>",
         Figures{75.6e6, -3.2e6, none, -0.05, "", "second quarter"}},
        {"net_loss_income_rows_basic_diluted",
         "<p>Quarter ended September 30, 2023.</p><p>(In thousands, except per share amounts)</p><table><tr><t"
         "d></td><td>2023</td><td>2022</td></tr><tr><td>Net revenues</td><td>$ 52,310</td><td>$ 48,200</td></t"
         "r><tr><td>Net (loss) income</td><td>(1,250)</td><td>2,300</td></tr><tr><td>Net (loss) income per sha"
         "re:</td></tr><tr><td>Basic</td><td>$ (0.04)</td><td>$ 0.08</td></tr><tr><td>Diluted</td><td>$ (0.04)"
         "</td><td>$ 0.07</td></tr></table>",
         Figures{52310000.0, -1250000.0, -0.04, -0.04, "September 30, 2023", ""}},
        {"per_share_on_a_diluted_basis",
         "<p>Example Software third quarter revenue of $88.0 million. Subscription revenue was $70.1 million. "
         "Net income was $5.5 million, or $0.11 per share on a diluted basis.</p>",
         Figures{88e6, 5.5e6, none, 0.11, "", "third quarter"}},
        {"thirteen_weeks_semicolon_list",
         "<p>Example Foods reports results for the 13 weeks ended April 27, 2024: net sales of $1.5 billion; n"
         "et earnings of $110 million; diluted earnings per share of $0.85.</p>",
         Figures{1500e6, 110e6, none, 0.85, "April 27, 2024", ""}},
        {"segment_revenue_after_total",
         "<p>For the second quarter, Example Co. reported revenues of $2.5 billion. The Industrial segment rep"
         "orted revenues of $900 million. Net income was $300 million, or $3.10 per diluted share.</p>",
         Figures{2500e6, 300e6, none, 3.1, "", "second quarter"}},
        {"segment_before_total_and_outlook_quarter",
         "<p>Example Inc. Reports Second Quarter 2025 Results</p><p>For the quarter ended June 30, 2025, net e"
         "arnings were $12.4 million, or $0.31 a share, compared with $10.1 million a year ago. Our Software s"
         "egment revenue was $30.2 million. Total revenues were $88.5 million.</p><p>Outlook: for the first qu"
         "arter of 2026 we expect revenue of $90 million to $95 million.</p>",
         Figures{88.5e6, 12.4e6, 0.31, 0.31, "June 30, 2025", "second quarter"}},
        {"millions_total_net_sales", millions, Figures{119575e6, 33916e6, 2.19, 2.18, "December 30, 2023", "first quarter"}},
        {"profit_sales_and_revenues", profit, Figures{13589e6, 1537e6, 2.88, 2.86, "March 31, 2022", "first quarter"}},
        {"net_loss_row_and_parentheses", loss, Figures{52e6, -7.25e6, -0.31, -0.31, "June 30, 2024", ""}},
        {"loss_per_share_rows_unsigned", loss_unsigned, Figures{9e6, -2e6, -0.20, -0.20, "", ""}},
        {"loss_per_share_in_prose", loss_prose, Figures{3e6, -1.5e6, none, -0.12, "", ""}},
        {"net_earnings_row", net_earnings, Figures{8.1e6, 1.2e6, none, none, "", ""}},
        {"outlook_range_and_narrowed_loss", prose, Figures{1.1e9, -12.5e6, none, none, "", "first quarter"}},
        {"latest_quarter_end", dates, Figures{5e6, 1e6, none, none, "May 31, 2014", ""}},
    };
    // Unlike the first table, no row here expects a refusal, so c.release is always set. The
    // assertion stops the test at the first document the gate refuses.
    for (const auto& c : cases) {
        const auto got = er::parse_earnings_release(c.document);
        ASSERT_TRUE(got.has_value()) << c.label;
        // Each figure is checked separately, so a wrong scale or sign names the field and the case
        // in the message.
        expect_same(got->revenue, c.release->revenue, c.label + " revenue");
        expect_same(got->net_income, c.release->net_income, c.label + " net_income");
        expect_same(got->eps_basic, c.release->eps_basic, c.label + " eps_basic");
        expect_same(got->eps_diluted, c.release->eps_diluted, c.label + " eps_diluted");
        // Cases whose text names no ended date or no quarter wording expect "". A value picked up
        // from elsewhere fails the check.
        EXPECT_EQ(got->period_end_date, c.release->period_end_date) << c.label;
        // An outlook quarter or a prior-year phrase that outranks the reported period shows up
        // here as the wrong string.
        EXPECT_EQ(got->fiscal_period, c.release->fiscal_period) << c.label;
    }
}

}  // namespace
