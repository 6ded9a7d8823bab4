// Tests of the earnings-release reader: the gate, labelled amounts with their
// scales, per-share figures and their signs, the period end date and the period.
#include "sec/parsers/current_report/earnings_release.hpp"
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
    // The result is a leading blank plus thirty copies of "lorem ", so 1 + 30 × 6 = 181
    // characters. That is more than the 140-character reach after a label, and more than enough to
    // cover the 60 before one.
    std::string out = " ";
    for (int i = 0; i < 30; ++i) out += "lorem ";
    return out;
}
// Built once during static initialisation and shared, read-only, by every case table below. TAIL
// is defined from it on the next lines, so PAD must stay above TAIL in this file for its value to
// be ready.
const std::string PAD = pad();
// Gate words with no amount in reach, for cases about a single figure.
const std::string TAIL = PAD + "revenue; net income" + PAD;

// The expected reading of one case. An empty optional asserts that the parser leaves that figure
// empty; it does not mean the figure goes unchecked. The two strings are compared exactly, so ""
// asserts that no date or period was found.
struct Figures {
    // Amounts are expected in plain dollars after scaling, so "$1.2 billion" becomes 1.2e9. Losses
    // are expected negative. Per-share values are in dollars, so "25 cents a share" is expected as
    // 0.25.
    std::optional<double> revenue, net_income, eps_basic, eps_diluted;
    // period_end_date keeps the document's own spelling, as in "Dec. 31, 2024" or "June 30th,
    // 2025". fiscal_period is expected in lower case ("third quarter", "full year") whatever
    // casing the source uses.
    std::string period_end_date, fiscal_period;
};

// One named input and its expected reading. An empty release asserts that parse_earnings_release
// returns no value at all, which is how the gate cases are written.
struct ReleaseCase {
    // label goes into every assertion message so that a failure names its case. document is handed
    // to the parser as it stands, either raw text or HTML.
    std::string label, document;
    // Present only when the gate is expected to accept the document; each comparison loop checks
    // this presence before it reads any field.
    std::optional<Figures> release;
};

// Presence is compared first. ASSERT_EQ inside a void helper returns only from the helper, so a
// presence mismatch skips the value check, but the caller's later field comparisons still run.
void expect_same(const std::optional<double>& got, const std::optional<double>& want, const std::string& what) {
    ASSERT_EQ(got.has_value(), want.has_value()) << what;
    // Both optionals hold a value here, because the presence check above returned otherwise.
    // EXPECT_DOUBLE_EQ allows a few units in the last place, so a value built from "1,234.5" and
    // "million" need not equal 1.2345e9 bit for bit.
    if (got) {
        EXPECT_DOUBLE_EQ(*got, *want) << what;
    }
}

// Gate refusals and single-figure cases in one table. PAD and TAIL push every other amount out of
// reach, so only the figure under test can bind to its label, while TAIL's bare words keep the
// document past the gate.
TEST(EarningsRelease, ReadsFiguresPeriodAndDate) {
    // none is a std::nullopt_t. It converts to an empty optional<double> inside Figures and to an
    // empty optional<Figures> inside ReleaseCase, so the same name serves for gate refusals and
    // for absent figures.
    const auto none = std::nullopt;
    const std::vector<ReleaseCase> cases = {
        {"empty", "", none},
        {"basic_alone_is_no_release", "Revenue rose." + PAD + "basic earnings per share of $0.52", none},
        // Results stated per diluted share alone are results: the release gives its row.
        {"per_diluted_share_alone_is_a_result", "Revenue was $5 million; $0.10 per diluted share",
         Figures{5e6, none, none, 0.10, "", ""}},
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
        // Among one group's dates the latest wins, whatever the spelling of its month.
        {"latest_with_abbreviated_month",
         "Revenue of $1 for the quarter ended Dec. 31, 2024, against the quarter ended September 30, 2024" + TAIL,
         Figures{1, none, none, none, "Dec. 31, 2024", ""}},
        {"latest_with_ordinal_day",
         "Revenue of $1 for the quarter ended June 30th, 2025 and the quarter ended March 31, 2025" + TAIL,
         Figures{1, none, none, none, "June 30th, 2025", ""}},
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
    // Cases run in table order. ASSERT_EQ sits in the test body here, so the first case whose gate
    // result differs ends the whole test, and later cases are not reported.
    for (const auto& c : cases) {
        // Worked per-share choices from the table. With a current figure and a comparison figure
        // in one sentence, 0.45 is taken because it is nearest the label. With two amounts at
        // equal distance, the leftmost (1.5) wins. "$2" and "$1,250.00" are refused as basic
        // figures: the first is a whole number, the second is not below 1000.
        const auto got = er::parse_earnings_release(c.document);
        ASSERT_EQ(got.has_value(), c.release.has_value()) << c.label;
        // When a refusal was expected and happened there is nothing more to compare. c.release is
        // dereferenced below only after both sides are known to hold a value.
        if (!got) continue;
        expect_same(got->revenue, c.release->revenue, c.label + " revenue");
        expect_same(got->net_income, c.release->net_income, c.label + " net_income");
        expect_same(got->eps_basic, c.release->eps_basic, c.label + " eps_basic");
        expect_same(got->eps_diluted, c.release->eps_diluted, c.label + " eps_diluted");
        // The date string must match character for character. For example, "ended May 31, 2024,
        // compared" must give "May 31, 2024", without the trailing comma or the words after it.
        EXPECT_EQ(got->period_end_date, c.release->period_end_date) << c.label;
        EXPECT_EQ(got->fiscal_period, c.release->fiscal_period) << c.label;
        // No document in this table states a forecast range, so every guidance bound must stay
        // empty. Only this loop checks guidance; the later loops and expect_release do not.
        EXPECT_FALSE(got->guidance_revenue_low || got->guidance_revenue_high || got->guidance_eps_low ||
                     got->guidance_eps_high)
            << c.label;
    }
}

// Calls the two search helpers directly. find_labeled_amount takes the original text, a lower-case
// copy and an ordered label list. The expectations below show that the first label in the list
// that finds an amount wins, not the label that comes first in the text.
TEST(EarningsRelease, SearchOperationsTryLabelsInOrder) {
    // "Net sales" is capitalised here and lower-case in the copy below, so the label search works
    // on the lowered copy while the text carries the original casing.
    const std::string text = "Net sales $3. Revenue $4.";
    // The caller builds the lower-case copy itself. Here it is the text lowered character for
    // character, and the labels are given in lower case to match it.
    const std::string lower = "net sales $3. revenue $4.";
    // The string_views point at string literals, which live for the whole program, so the vectors
    // never refer to freed storage.
    const std::vector<std::string_view> sales_first = {"net sales", "revenue"};
    const std::vector<std::string_view> revenue_first = {"revenue", "net sales"};
    // With "net sales" first, its amount $3 is returned even though "revenue" also has an amount
    // later in the text.
    EXPECT_EQ(er::find_labeled_amount(text, lower, sales_first), 3.0);
    // Reversing the list is the only change and it turns the result into 4. List order decides,
    // not position in the text.
    EXPECT_EQ(er::find_labeled_amount(text, lower, revenue_first), 4.0);
    // No label occurs, so the result is an empty optional rather than zero.
    EXPECT_EQ(er::find_labeled_amount(text, lower, std::vector<std::string_view>{"missing"}), std::nullopt);
    // Per-share windows reach 60 bytes back, so "revenue" sees both and takes the nearer one.
    EXPECT_EQ(er::find_per_share("$1.50 per basic share", "$1.50 per basic share", sales_first), std::nullopt);
    // The only dollar figure sits two bytes after "x" and two bytes before "y", inside the reach
    // of either label. The result is 0.25 although the text has no per-share wording.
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

// A whole release through the public entry point. The table cells carry no unit, and the expected
// 412.7e6 and 38.4e6 are the prose amounts scaled by "million", not the table's 412,718 and
// 38,412.
TEST(EarningsRelease, RealisticPressRelease) {
    const auto release = er::parse_earnings_release(PRESS_RELEASE);
    // ASSERT_TRUE stops the test here, so the dereferences below run only on an accepted document.
    ASSERT_TRUE(release.has_value());
    EXPECT_DOUBLE_EQ(*release->revenue, 412.7e6);
    // Taken from the bullet "Net income of $38.4 million", which is worded as net income and
    // carries its own unit.
    EXPECT_DOUBLE_EQ(*release->net_income, 38.4e6);
    // The bullet holds 0.94 for the quarter and 0.81 for a year ago. The expected value is the
    // current 0.94, which the table's diluted row also states.
    EXPECT_DOUBLE_EQ(*release->eps_diluted, 0.94);
    EXPECT_DOUBLE_EQ(*release->eps_basic, 0.95);  // from the table's "Earnings per share - basic" row
    // The source writes "September&nbsp;28, 2024", and the expectation has a plain space, so
    // entities are decoded before the date is read. The dividend date in December, later in the
    // document, is not taken.
    EXPECT_EQ(release->period_end_date, "September 28, 2024");
    // The headline spells "Third Quarter". The value is expected in lower case, as every
    // fiscal_period expectation in this file is.
    EXPECT_EQ(release->fiscal_period, "third quarter");
}

// Reads stored filings whose expected figures are fixed here, so the test has meaning only when
// that directory is present.
TEST(EarningsRelease, RealEightKDocuments) {
    // The directory is realdata_dir() followed by sec/8k; the filenames used below are relative to
    // it.
    const auto dir = realdata_dir() / "sec" / "8k";
    // GTEST_SKIP marks the test as skipped, neither passed nor failed, and returns from it when
    // the data is not available.
    if (!std::filesystem::is_directory(dir)) GTEST_SKIP() << test_support::REALDATA_ABSENT;
    // The press-release exhibit must pass the gate. The report files checked at the end must not,
    // which the loop after these checks asserts.
    const auto release = er::parse_earnings_release(read_file(dir / "buckle-8k-ex99-earnings.html"));
    ASSERT_TRUE(release.has_value());
    // The revenue sentence: net sales for the quarter ended <date> moved by a percent "to $<X> million".
    EXPECT_DOUBLE_EQ(release->revenue.value_or(0), 293.6e6);
    // The headline naming the quarter's net income has no figure; the next
    // paragraph's sentence "net income for the <period> ended <date> was $<X> million" has.
    EXPECT_DOUBLE_EQ(release->net_income.value_or(0), 44.2e6);
    // "$<X> per share ($<Y> per share on a diluted basis)"; the statement's
    // Basic and Diluted rows agree.
    EXPECT_DOUBLE_EQ(release->eps_basic.value_or(0), 0.89);
    // The diluted figure stands inside parentheses yet is expected positive. A parenthetical aside
    // is not read as a negative sign, as the synthetic case parenthetical_aside_not_negative also
    // shows.
    EXPECT_DOUBLE_EQ(release->eps_diluted.value_or(0), 0.88);
    EXPECT_EQ(release->fiscal_period, "third quarter");
    // The quarter's end date, expected exactly as the document prints it.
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

// Every figure here is in the statement table. The unit must come from the caption paragraph above
// it, and the rows labelled only "Basic" and "Diluted" take their meaning from the per-share
// heading row before them.
TEST(EarningsRelease, StatementTablesGiveUnitsAndPerShareRows) {
    const auto release = er::parse_earnings_release(TABLE_ONLY_RELEASE);
    ASSERT_TRUE(release.has_value());
    // 1,234 in thousands is 1,234 × 1,000 = 1,234,000, written 1234e3. value_or(0) turns an absent
    // figure into a plain mismatch against the expected number.
    EXPECT_DOUBLE_EQ(release->revenue.value_or(0), 1234e3);
    // The cell "(0.12" opens a parenthesis and the next cell ")" closes it. The pair reads as
    // -0.12, and the "except per share amounts" caption leaves it unscaled.
    EXPECT_DOUBLE_EQ(release->eps_basic.value_or(0), -0.12);
    EXPECT_DOUBLE_EQ(release->eps_diluted.value_or(0), -0.11);
    // The prose gives "December&nbsp;31, 2024". The table header also names December 31, 2023, and
    // the expected value is the 2024 date.
    EXPECT_EQ(release->period_end_date, "December 31, 2024");
    // Taken from the upper-case headline and expected in lower case.
    EXPECT_EQ(release->fiscal_period, "fourth quarter");
}

// The statement of operations as releases print it, with the faults of
// narrower readings: each case is one layout of the family.
TEST(EarningsRelease, StatementAndProseReadTheReportedPeriod) {
    // An empty optional<double>, not nullopt_t. That is enough here because every case in this
    // test expects the document to be accepted, so no ReleaseCase needs an empty release.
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
    // A loss in prose, with its per-share figure given only "per diluted share". net_income is
    // expected as -1.5e6 and eps_diluted as -0.12, although both amounts print with no minus sign
    // or parentheses, and eps_basic stays empty.
    const std::string loss_prose = "<p>Revenue was $3.0 million; net loss was $1.5 million, or a net loss of $0.12 "
                                   "per diluted share.</p>";
    // The table gives net revenues and net earnings in thousands: 8,100 becomes 8.1e6 and 1,200
    // becomes 1.2e6. The trailing paragraph names "net income" with no amount, so the net income
    // figure must come from the "Net earnings" row.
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
    // The label and "basic and diluted" are joined by an en-dash entity. The single figure $(0.42)
    // fills both per-share fields, and $(8,400) in thousands gives -8.4e6.
    const std::string loss_per_share_dash =
        "<p>Example Bio Reports First Quarter 2025 Financial Results</p><p>Quarter ended March 31, 2025.</p>"
        "<p>(in thousands, except per share data)</p><table><tr><td></td><td>Three Months Ended</td></tr>"
        "<tr><td>Total revenue</td><td>$1,200</td></tr><tr><td>Net loss</td><td>$(8,400)</td></tr>"
        "<tr><td>Net loss per share &#8211; basic and diluted</td><td>$(0.42)</td></tr></table>";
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
    // Every case in this table expects a release, so c.release is dereferenced without a presence
    // check. An ASSERT failure at the gate stops the test at that case.
    for (const auto& c : cases) {
        const auto got = er::parse_earnings_release(c.document);
        ASSERT_TRUE(got.has_value()) << c.label;
        expect_same(got->revenue, c.release->revenue, c.label + " revenue");
        expect_same(got->net_income, c.release->net_income, c.label + " net_income");
        expect_same(got->eps_basic, c.release->eps_basic, c.label + " eps_basic");
        expect_same(got->eps_diluted, c.release->eps_diluted, c.label + " eps_diluted");
        // An empty expected date means none was printed or none qualifies. In the dates case, the
        // footnote's May 31, 2013 must lose to May 31, 2014.
        EXPECT_EQ(got->period_end_date, c.release->period_end_date) << c.label;
        EXPECT_EQ(got->fiscal_period, c.release->fiscal_period) << c.label;
    }
}

}  // namespace

namespace {

// The same comparisons as the loops above, moved into a helper. ASSERT_EQ on the gate then returns
// from this call only, so the next case in a loop still runs. Guidance fields are not checked
// here.
void expect_release(const ReleaseCase& c) {
    const auto got = er::parse_earnings_release(c.document);
    ASSERT_EQ(got.has_value(), c.release.has_value()) << c.label;
    // A case expected to be refused ends here once the refusal matches, because there are no
    // figures to compare.
    if (!got) return;
    expect_same(got->revenue, c.release->revenue, c.label + " revenue");
    expect_same(got->net_income, c.release->net_income, c.label + " net_income");
    expect_same(got->eps_basic, c.release->eps_basic, c.label + " eps_basic");
    expect_same(got->eps_diluted, c.release->eps_diluted, c.label + " eps_diluted");
    EXPECT_EQ(got->period_end_date, c.release->period_end_date) << c.label;
    EXPECT_EQ(got->fiscal_period, c.release->fiscal_period) << c.label;
}

// A plain-text release of 2004: the prose gives a segment's revenue and one
// per-share figure for the result; the fixed-width statement gives the total,
// with wrapped labels and per-share rows under "Basic" and "Diluted" headings.
constexpr std::string_view PLAIN_TEXT_SEGMENTS = R"(
                  Example Stores Reports Second Quarter 2004 Results

    CHICAGO, July 22 -- Example Stores, Inc. today reported net income of
$53 million, or $0.24 per share, for the second quarter ended July 3, 2004.

    Domestic

    Merchandise sales and services revenues for the 2004 second quarter were
$7.7 billion, compared with $7.9 billion in the prior year period.

    EXAMPLE STORES, INC.
    CONSOLIDATED INCOME
                                          For the 13         For the 26
                                          Weeks Ended        Weeks Ended
    (millions, except earnings per
     common share)                       2004     2003      2004      2003

    REVENUES
     Merchandise sales and services     $8,700  $ 8,851   $16,403   $16,325
     Credit and financial products
      revenues                              81    1,345       172     2,751
              Total revenues             8,781   10,196    16,575    19,076

    Income before cumulative effect of
     change in accounting principle         53      309        33       501

    NET INCOME/ (LOSS)                   $  53   $  309   $  (806)  $   501

    EARNINGS/ (LOSS) PER COMMON SHARE

    Basic
      Earnings per share before
       cumulative effect of change in
       accounting principle             $ 0.25   $ 1.04   $  0.15   $  1.63

      Earnings/ (loss) per share        $ 0.25   $ 1.04   $ (3.71)  $  1.63

    Diluted
      Earnings per share before
       cumulative effect of change in
       accounting principle             $ 0.24   $ 1.04   $  0.15   $  1.63

      Earnings/ (loss) per share        $ 0.24   $ 1.04   $ (3.71)  $  1.63

    Average common equivalent shares
     outstanding                         216.5    298.0     217.1     307.9
)";

// The same family in a <pre> block of an HTML filing, in thousands, with
// the per-share rows labelled "- basic" / "- diluted" and a segment sentence.
constexpr std::string_view PRE_STATEMENT = R"(<html><body><pre>
                     EXAMPLE INDUSTRIES REPORTS FIRST QUARTER 2005 RESULTS

     Example Industries today reported net earnings of $4.5 million for the
first quarter ended March 31, 2005. Industrial segment revenues were
$40.1 million.

                         EXAMPLE INDUSTRIES, INC.
              CONDENSED CONSOLIDATED STATEMENTS OF EARNINGS
              (Dollars in thousands, except per share data)
                                                    Three Months Ended
                                                         March 31,
                                                    2005          2004
Net sales                                       $  61,482     $  55,310
Cost of sales                                      44,113        40,022
Net earnings                                    $   4,502     $   3,871
Net earnings per share - basic                  $     .46     $     .40
Net earnings per share - diluted                $     .45     $     .39
</pre></body></html>)";

}  // namespace

// Each family of a reading that gave a wrong number, with at least two
// layouts that differ in wording or markup.
TEST(EarningsRelease, ReadsTheGaapResultOfTheReportedPeriod) {
    // An empty optional<double>, used for figures the reader must leave unset. No case in this
    // test expects a refusal.
    constexpr std::optional<double> none;
    // Cases come in pairs per family. Per-share figures must be the GAAP ones, a comparison's
    // "from" value belongs to the earlier period, dividend and distribution amounts per share must
    // not bind, and the quarter named must be the reported one rather than one a later sentence
    // looks ahead to.
    const std::vector<ReleaseCase> cases = {
        // The GAAP per-share figure, not the adjusted one printed first.
        {"gaap_after_adjusted_bullets",
         "<p>Example Devices Reports Third Quarter 2023 Results</p><ul><li>Revenue of $1.02 billion</li><li>Adjusted "
         "earnings of $1.45 per diluted share, up 12%</li><li>GAAP net income of $88.0 million, or $1.12 per diluted "
         "share</li></ul>",
         Figures{1.02e9, 88e6, none, 1.12, "", "third quarter"}},
        {"gaap_diluted_eps_before_non_gaap",
         "<p>Example Semiconductor Reports Fiscal Second Quarter Results</p><ul><li>Revenue of $612 million</li><li>"
         "GAAP diluted EPS of $1.23; non-GAAP diluted EPS of $1.51</li></ul><p>Net income was $140.2 million.</p>",
         Figures{612e6, 140.2e6, none, 1.23, "", "second quarter"}},
        {"statement_rows_over_non_gaap_prose",
         "<p>Example Cloud Announces Fourth Quarter Results</p><p>Non-GAAP net income per diluted share was $0.67."
         "</p><p>(In thousands, except per share data)</p><table><tr><td>Revenues</td><td>$</td><td>90,400</td></tr>"
         "<tr><td>Net income</td><td>$</td><td>21,050</td></tr><tr><td>Net income per share:</td></tr><tr><td>Basic"
         "</td><td>$</td><td>0.46</td></tr><tr><td>Diluted</td><td>$</td><td>0.45</td></tr></table>",
         Figures{90.4e6, 21.05e6, 0.46, 0.45, "", "fourth quarter"}},
        {"excluding_special_items_first",
         "Example Airlines reported fourth quarter net income of $1.3 billion, or $2.15 per diluted share, and "
         "excluding special items, net income of $0.9 billion, or $1.50 per diluted share.\nExcluding special items, "
         "earnings were $1.50 per diluted share in the prior quarter. Total operating revenues were $5.3 billion.",
         Figures{5.3e9, 1.3e9, none, 2.15, "", "fourth quarter"}},
        {"adjusted_net_income_beside_a_loss",
         "<p>EXAMPLE HEALTH REPORTS SECOND QUARTER 2022 RESULTS</p><p>Second quarter revenue of $3.8 billion; net "
         "loss of $95 million, or $(0.33) per share; adjusted net income of $120 million, or $0.41 per share.</p>",
         Figures{3.8e9, -95e6, -0.33, -0.33, "", "second quarter"}},
        // A comparison's "from" figure is the prior period's.
        {"loss_per_share_from_to",
         "<p>Example Therapeutics Reports Fourth Quarter 2023 Results</p><p>Revenue was $12.4 million for the quarter. "
         "Net loss per share improved from $(1.80) in the fourth quarter of 2022 to $(0.42). Net loss was $25.0 "
         "million compared with $60.5 million. Cash of $2.14 per share remained.</p>",
         Figures{12.4e6, -25e6, -0.42, -0.42, "", "fourth quarter"}},
        {"loss_per_share_to_from",
         "<p>Example Bio Announces Third Quarter 2024 Financial Results</p><p>Collaboration revenue totaled $3.1 "
         "million. Basic and diluted net loss per share decreased to $(0.42) from $(1.80) in the prior-year period. "
         "Net loss for the quarter was $18.2 million.</p>",
         Figures{3.1e6, -18.2e6, -0.42, -0.42, "", "third quarter"}},
        // A dividend's or distribution's amount per share is no result.
        {"distribution_per_share_on",
         "<p>Example Trust Reports Second Quarter Results</p><p>Total revenues were $20.5 million and net income was "
         "$6.2 million. Distributions paid in the quarter totaled $4.1 million, or $0.25 per share on 16.4 million "
         "shares outstanding.</p>",
         Figures{20.5e6, 6.2e6, none, none, "", "second quarter"}},
        {"dividend_or_per_share",
         "<p>Example Bancorp Reports First Quarter Earnings</p><p>Net income was $8.4 million and total revenue was "
         "$41.0 million. The Board of Directors declared a quarterly cash dividend of $3.2 million, or $0.08 per "
         "share, payable May 15, 2024.</p>",
         Figures{41e6, 8.4e6, none, none, "", "first quarter"}},
        {"dividend_near_diluted_label",
         "Net income was $9.9 million. The Board raised the dividend to $0.30 per share; diluted earnings per share "
         "were $0.52. Revenue of $75.0 million.",
         Figures{75e6, 9.9e6, none, 0.52, "", ""}},
        // The quarter that ended, not the one a later sentence looks ahead to.
        {"quarter_reported_not_the_next",
         "<p>Example Chips Announces Financial Results for Fourth Quarter and Fiscal 2026</p><p>Example Chips today "
         "reported revenue for the fourth quarter ended January 25, 2026, of $68.1 billion.</p><p>Net income was "
         "$42.9 billion.</p><p>Beginning in the first quarter of fiscal 2027, Example Chips will include stock-based "
         "compensation in its non-GAAP measures.</p>",
         Figures{68.1e9, 42.9e9, none, none, "January 25, 2026", "fourth quarter"}},
        {"quarter_reported_plain_text",
         "EXAMPLE CORP REPORTS THIRD QUARTER RESULTS\nIn the first quarter of 2006 the Company will adopt the new\n"
         "standard on share-based payment. Revenue was $45.1 million for the third quarter ended September 30, 2005,\n"
         "and net income was $5.2 million.\n",
         Figures{45.1e6, 5.2e6, none, none, "September 30, 2005", "third quarter"}},
        {"quarter_reported_wrapped_over_lines",
         "EXAMPLE STEEL REPORTS RESULTS\nThe mill restarted in the first quarter of 2005 after the outage.\nNet sales "
         "were $210.4 million and net income was $9.8 million for the third\nquarter ended October 1, 2005.\n",
         Figures{210.4e6, 9.8e6, none, none, "October 1, 2005", "third quarter"}},
        {"hyphenated_quarter",
         "<p>Example Pharma Inc. Reports Fourth-Quarter and Full-Year 2022 Results</p><p>Fourth-quarter 2022 revenues "
         "of $24.3 billion. Reported diluted EPS of $0.87 and Adjusted diluted EPS of $1.14.</p><p>Net income "
         "attributable to Example Pharma Inc. common shareholders was $5.0 billion.</p>",
         Figures{24.3e9, 5e9, none, 0.87, "", "fourth quarter"}},
        // The statement's total and per-share rows over a segment's prose.
        {"plain_text_statement_total", std::string(PLAIN_TEXT_SEGMENTS),
         Figures{8781e6, 53e6, 0.25, 0.24, "July 3, 2004", "second quarter"}},
        {"pre_statement_total", std::string(PRE_STATEMENT),
         Figures{61.482e6, 4.502e6, 0.46, 0.45, "March 31, 2005", "first quarter"}},
        // A release that says "earnings", never "net income".
        {"earnings_of_a_share",
         "<p>2006 Example Utility earnings bolstered by customer growth</p><p>ATLANTA &#8211; Example Utility today "
         "reported full-year 2006 earnings of $1.57 billion, or $2.12 a share. Reported earnings for 2005 were $1.59 "
         "billion, or $2.14 per share.</p><p>Fourth quarter revenues were $3.15 billion.</p>",
         Figures{3.15e9, 1.57e9, 2.12, 2.12, "", "fourth quarter"}},
        // The reported quarter's result and its per-share figure in cents.
        {"earnings_of_the_quarter_in_cents",
         "<p>Example Utility today reported full-year 2006 earnings of $1.57 billion, or $2.12 a share.</p><p>"
         "Example Utility also reported solid fourth quarter earnings of $188.4 million, or 25 cents a share. This "
         "compared with reported earnings of $158.9 million, or 21 cents per share, in the fourth quarter of 2005."
         "</p><p>Fourth quarter revenues were $3.15 billion.</p>",
         Figures{3.15e9, 188.4e6, 0.25, 0.25, "", "fourth quarter"}},
        {"earnings_of_cents_a_share",
         "Example Railroad posted second-quarter earnings of $45.3 million, or 61 cents a share, compared with "
         "earnings of $40.1 million, or 55 cents per share, a year earlier. Operating revenue rose to $410.0 million. Adjusted earnings of "
         "$50.0 million excluded a gain.",
         Figures{410e6, 45.3e6, 0.61, 0.61, "", "second quarter"}},
        {"earnings_of_per_share_is_no_total",
         "Example Mills reported earnings of $0.45 per share for the quarter. Net sales were $212.0 million.",
         Figures{212e6, none, none, none, "", ""}},
    };
    // Worked totals. plain_text_statement_total expects Total revenues 8,781 in millions from the
    // first (13-week) column, not the prose's $7.7 billion for one segment. pre_statement_total
    // reads 61,482 in thousands as 61.482e6, and ".46", which has no leading zero, as 0.46.
    for (const auto& c : cases) expect_release(c);
}

// A release that never labels its net income states its result as a total
// with its own per-share figure, in whatever words: the figure is read from
// the sentence that states it, the reported period's sentence first, and
// never from a sentence about a change, an outlook or another period.
TEST(EarningsRelease, ResultStatedWithItsPerShareFigure) {
    // An empty optional<double> for figures that must stay unset. Each case below still passes the
    // gate because it has a revenue sentence.
    constexpr std::optional<double> none;
    // In profit_of the full-year $1.57 billion comes first, yet the fourth quarter's 188.4e6 and
    // 0.25 are expected. In verb_lost the verb alone gives the sign: $12.5 million becomes -12.5e6
    // and 9 cents becomes -0.09.
    const std::vector<ReleaseCase> cases = {
        {"profit_of",
         "<p>Example Power today reported a full-year 2006 profit of $1.57 billion, or $2.12 a share. Its 2005 "
         "profit was $1.59 billion, or $2.14 per share.</p><p>Example Power also reported a fourth quarter profit of "
         "$188.4 million, or 25 cents a share.</p><p>Fourth quarter revenues were $3.15 billion.</p>",
         Figures{3.15e9, 188.4e6, 0.25, 0.25, "", "fourth quarter"}},
        // The period stands after the figure, in the sentence that states it.
        {"verb_earned_period_after",
         "<p>Example Gas earned $1.57 billion, or $2.12 a share, in full-year 2006.</p><p>Example Gas also earned "
         "$188.4 million, or 25 cents a share, in the fourth quarter, against $158.9 million, or 21 cents per share, a "
         "year before.</p><p>"
         "Fourth quarter revenues were $3.15 billion.</p>",
         Figures{3.15e9, 188.4e6, 0.25, 0.25, "", "fourth quarter"}},
        {"verb_lost",
         "<p>Example Freight lost $12.5 million, or 9 cents a share, in the second quarter as volumes fell, after a "
         "loss of 4 cents per share a year earlier.</p><p>Second quarter revenues were $640.2 million.</p>",
         Figures{640.2e6, -12.5e6, -0.09, -0.09, "", "second quarter"}},
        // Plain text wraps the sentence over lines, between any two words.
        {"plain_text_wrapped",
         "ATLANTA - For the full year, Example Electric reported earnings of $1.53\nbillion, or $2.07 per share. "
         "Example Electric earned $204.5 million, or 27\ncents a share, in the fourth\nquarter, compared with $125.0 "
         "million, or 17 cents a share, a year\nearlier. One-time items raised fourth quarter earnings by $24 "
         "million,\nor 3 cents per share. Fourth quarter revenues were $2.72 billion.\n",
         Figures{2.72e9, 204.5e6, 0.27, 0.27, "", "fourth quarter"}},
        // Without its per-share figure, only the total right after "earnings".
        {"earnings_total_without_per_share",
         "<p>Example Rail reported fourth quarter earnings of $45.0 million. Fourth quarter revenue was $300.0 "
         "million, and earnings per share rose.</p>",
         Figures{300e6, 45e6, none, none, "", "fourth quarter"}},
        {"loss_or_profit_on_a_sale_is_no_result",
         "<p>Example Mills booked a loss of $3.0 million on the sale of a plant and a profit of $12.0 million on "
         "the sale of its stake in a venture. Third quarter revenues were $80.0 million; earnings per share fell.</p>",
         Figures{80e6, none, none, none, "", "third quarter"}},
        // Not the result: a change "by", an outlook, a gross or operating figure.
        {"change_by_is_no_result",
         "<p>Example Utility said tax items raised its earnings by $24 million, or 3 cents per share, in the third "
         "quarter. Third quarter revenues were $1.1 billion.</p>",
         Figures{1.1e9, none, none, none, "", "third quarter"}},
        {"outlook_is_no_result",
         "<p>Example Foods expects full-year earnings of $410 million, or $2.05 per share. Fourth quarter revenues "
         "were $900.0 million, and its operating profit was $80.0 million, or 40 cents a share.</p>",
         Figures{900e6, none, none, none, "", "fourth quarter"}},
    };
    // change_by_is_no_result and outlook_is_no_result expect net income and both per-share fields
    // empty, though each sentence holds a total and a per-share figure.
    // earnings_total_without_per_share shows that a bare total straight after "earnings" still
    // counts.
    for (const auto& c : cases) expect_release(c);
}

// A release states its result in any per-share wording: in cents, "a share"
// or "per diluted share" with no "per share" anywhere, gives its row. A
// parenthesis about an earlier period before the current figures is that
// period's; a comparison "from $(X) to $(Y)" ends on the period's own figure.
TEST(EarningsRelease, PerShareWordingsAndEarlierPeriodAsides) {
    // An empty optional<double>. The shareholder case instead passes std::nullopt, since it
    // expects a refusal.
    constexpr std::optional<double> none;
    // shareholder_is_no_per_share_wording is expected to be refused outright although
    // "shareholder" contains "share" and a revenue figure is present.
    // earlier_year_aside_before_the_figures expects 405.5e6 and 1.56, not the parenthesised 2023
    // figures that stand between the label and them.
    const std::vector<ReleaseCase> cases = {
        {"cents_a_share_only",
         "<p>Example Pipeline earned $61.0 million, or 48 cents a share, in the third quarter. Third quarter revenues "
         "were $702.5 million.</p>",
         Figures{702.5e6, 61e6, 0.48, 0.48, "", "third quarter"}},
        {"cents_per_diluted_share_only",
         "<p>Example Retail reported second quarter revenue of $1.10 billion and earnings of $22.4 million, or 14 "
         "cents per diluted share.</p>",
         Figures{1.1e9, 22.4e6, none, 0.14, "", "second quarter"}},
        {"dollars_per_diluted_share_only",
         "<p>Total revenue for the quarter ended March 31, 2024 was $88.0 million. The company earned $0.31 per "
         "diluted share.</p>",
         Figures{88e6, none, none, 0.31, "March 31, 2024", ""}},
        {"shareholder_is_no_per_share_wording",
         "<p>Example Holdings sent a shareholder letter. Revenue was $5.0 million.</p>", std::nullopt},
        // The aside about the year before stands between the label and the figures.
        {"earlier_year_aside_before_the_figures",
         "<p>For the year, Example Mining reported net earnings (2023: $310.0 million, or $1.20 per share) of $405.5 "
         "million, or $1.56 per share. Full year revenue (2023: $2.90 billion) was $3.35 billion.</p>",
         Figures{3.35e9, 405.5e6, 1.56, 1.56, "", "full year"}},
        {"prior_year_aside_in_words",
         "<p>Fourth quarter net income (prior year: $18.0 million) was $21.7 million, or 42 cents a share, on "
         "revenues (prior year: $150.2 million) of $171.9 million.</p>",
         Figures{171.9e6, 21.7e6, 0.42, 0.42, "", "fourth quarter"}},
        // The aside broken over two lines: the words before it still lead to the current figures.
        {"earlier_year_aside_broken_over_lines",
         "<p>Example Co. reported third quarter earnings (2023: $12.0 million,<br>or 9 cents a share) of $15.5 "
         "million, or 11 cents a share.</p><p>Third quarter revenues were $300.0 million.</p>",
         Figures{300e6, 15.5e6, 0.11, 0.11, "", "third quarter"}},
        // Each lead-in label on its line binds to the figure after it.
        {"lead_in_labels",
         "<p>Third quarter highlights:</p><p>Revenues: $412.3 million, up 6%</p><p>Net income: $38.9 million</p>"
         "<p>Diluted earnings per share: $0.72</p>",
         Figures{412.3e6, 38.9e6, none, 0.72, "", "third quarter"}},
        {"lead_in_label_with_a_linking_word",
         "<p>Fourth quarter results:</p><p>Net sales: up 4% to $96.1 million</p><p>Net income: GAAP $7.7 million, "
         "or $0.21 per diluted share</p>",
         Figures{96.1e6, 7.7e6, none, 0.21, "", "fourth quarter"}},
        // The figures after the lead-in's parts are the parts', not the lead-in's.
        {"lead_in_label_over_its_parts",
         "<p>Revenues: product $301.0 million, services $88.5 million.</p><p>Revenue for the quarter was $389.5 "
         "million and net income was $20.2 million.</p>",
         Figures{389.5e6, 20.2e6, none, none, "", ""}},
        {"eps_improved_from_to_past_the_reach",
         "<p>Revenue was $52.0 million. Net loss was $4.0 million. Diluted EPS improved from $(0.95) in the "
         "comparable three months of the year before to $(0.31).</p>",
         Figures{52e6, -4e6, none, -0.31, "", ""}},
        {"eps_improved_from_to_nearby",
         "<p>Revenue was $52.0 million. Net loss was $4.0 million. Diluted EPS improved from $(0.95) to $(0.31).</p>",
         Figures{52e6, -4e6, none, -0.31, "", ""}},
    };
    // eps_improved_from_to_past_the_reach and eps_improved_from_to_nearby differ only in the words
    // between the two figures. Both expect the "to" figure, -0.31, and never the "from" figure,
    // -0.95.
    for (const auto& c : cases) expect_release(c);
}

// The checks the figures carry: a diluted figure further from zero than the
// basic one, or a per-share figure of the other sign than the result, was
// read from another column or sentence and is left out.
TEST(EarningsRelease, ChecksLeaveConflictingFiguresEmpty) {
    // An empty optional<double>, used for the per-share fields the checks must clear.
    constexpr std::optional<double> none;
    // In diluted_above_basic, 1.14 is further from zero than 0.14, so both per-share fields are
    // expected empty, not just the diluted one. In profit_with_a_loss_per_share, net income of
    // +1.1e6 against $(0.05) drops eps_diluted while the net income figure is kept.
    const std::vector<ReleaseCase> cases = {
        {"diluted_above_basic",
         "<p>(In thousands)</p><table><tr><td>Total revenues</td><td>$</td><td>5,000</td></tr><tr><td>Net income</td>"
         "<td>$</td><td>700</td></tr><tr><td>Basic earnings per share</td><td>$</td><td>0.14</td></tr><tr><td>Dilute"
         "d earnings per share</td><td>$</td><td>1.14</td></tr></table>",
         Figures{5e6, 0.7e6, none, none, "", ""}},
        {"profit_with_a_loss_per_share",
         "Revenue was $8.0 million. Net income was $1.1 million. Net loss per diluted share of $(0.05) in the prior "
         "year.",
         Figures{8e6, 1.1e6, none, none, "", ""}},
        {"agreeing_figures_kept",
         "Revenue was $8.0 million. Net loss was $1.1 million, or $(0.05) per diluted share.",
         Figures{8e6, -1.1e6, none, -0.05, "", ""}},
    };
    // agreeing_figures_kept is the control: a loss with a negative per-share figure keeps both.
    for (const auto& c : cases) expect_release(c);
}

// Releases of other filer agents and years, one layout each.
TEST(EarningsRelease, CommonLayouts) {
    // An empty optional<double> for figures these layouts do not give.
    constexpr std::optional<double> none;
    // One layout each. The cases cover "per diluted common share", "per share diluted", "per share
    // (diluted)", "EPS (diluted)", a highlights table with a Change column of percentages,
    // whole-dollar amounts with no scale word, and outlook or dividend sentences after the
    // results.
    const std::vector<ReleaseCase> cases = {
        {"bank_per_diluted_common_share",
         "<p>First Example Corp. Reports Record Third Quarter 2019 Earnings</p><p>Net income available to common "
         "shareholders was $12.3 million, or $0.85 per diluted common share, for the quarter ended September 30, "
         "2019. Total revenue was $48.2 million.</p>",
         Figures{48.2e6, 12.3e6, none, 0.85, "September 30, 2019", "third quarter"}},
        {"highlights_table_diluted_eps",
         "<p>Example Foods Announces Fourth Quarter Results</p><p>(Dollars in millions, except per share amounts)</p>"
         "<table><tr><td></td><td>Q4 2024</td><td>Q4 2023</td><td>Change</td></tr><tr><td>Net sales</td><td>$ "
         "1,234.5</td><td>$ 1,190.2</td><td>4%</td></tr><tr><td>Net earnings attributable to Example Foods</td><td>"
         "101.3</td><td>95.0</td><td>7%</td></tr><tr><td>Diluted EPS</td><td>$ 0.56</td><td>$ 0.52</td><td>8%</td>"
         "</tr></table>",
         Figures{1234.5e6, 101.3e6, none, 0.56, "", "fourth quarter"}},
        {"loss_per_share_cell_basic_and_diluted",
         "<div>EXAMPLE MEDICAL REPORTS SECOND QUARTER 2016 FINANCIAL RESULTS</div><div>(In thousands, except per "
         "share data)</div><table><tr><td></td><td colspan=\"2\">Three months ended June 30,</td></tr><tr><td></td>"
         "<td>2016</td><td>2015</td></tr><tr><td>Revenue</td><td>$</td><td>14,210</td><td>$</td><td>11,905</td></tr>"
         "<tr><td>Net loss</td><td>$</td><td>(6,120</td><td>)</td><td>$</td><td>(7,890</td><td>)</td></tr><tr><td>"
         "Net loss per share, basic and diluted</td><td>$</td><td>(0.21</td><td>)</td><td>$</td><td>(0.30</td><td>)"
         "</td></tr></table>",
         Figures{14.21e6, -6.12e6, -0.21, -0.21, "June 30, 2016", "second quarter"}},
        {"per_share_diluted_after",
         "<p>Example Holdings Reports 2010 Second Quarter Results</p><p>Revenues were $1.2 billion. Net earnings "
         "were $125 million, or $1.10 per share diluted, compared with $98 million, or $0.86 per share diluted, a "
         "year ago.</p>",
         Figures{1.2e9, 125e6, none, 1.1, "", "second quarter"}},
        {"per_share_diluted_in_parentheses",
         "<p>Example Energy Reports Third Quarter 2013 Results</p><p>Example Energy reported third quarter 2013 net "
         "income of $210 million, or $0.95 per share (diluted). Revenues were $3.2 billion.</p>",
         Figures{3.2e9, 210e6, none, 0.95, "", "third quarter"}},
        {"fourth_quarter_and_full_year",
         "<p>Example Retail Corp. Reports 2008 Fourth Quarter and Full Year Results</p><p>For the fourth quarter, "
         "net income was $45.0 million, or $0.62 per diluted share. For the full year ended January 31, 2009, net "
         "income was $150.2 million, or $2.05 per diluted share. Net sales for the fourth quarter ended January 31, "
         "2009 were $1.1 billion.</p>",
         Figures{1.1e9, 45e6, none, 0.62, "January 31, 2009", "fourth quarter"}},
        {"reit_ffo_beside_eps",
         "<p>EXAMPLE REIT ANNOUNCES FIRST QUARTER 2021 RESULTS</p><p>Net income attributable to common shareholders "
         "was $22.1 million, or $0.18 per diluted share. Total revenues were $150.3 million. Funds from operations "
         "(FFO) was $0.61 per diluted share.</p>",
         Figures{150.3e6, 22.1e6, none, 0.18, "", "first quarter"}},
        {"fiscal_quarter_loss_both",
         "<p>Example Software Inc. Reports Results for the Fourth Quarter of Fiscal 2012</p><p>Total revenues for the "
         "fourth quarter ended June 30, 2012 were $88.1 million. Net loss was $(4.2) million, or $(0.11) per share."
         "</p><table><tr><td>Net loss per share (basic and diluted)</td><td>$</td><td>(0.11</td><td>)</td></tr>"
         "</table>",
         Figures{88.1e6, -4.2e6, -0.11, -0.11, "June 30, 2012", "fourth quarter"}},
        {"diluted_net_income_per_share_prose",
         "<p>Example Networks Reports Q3 Fiscal 2024 Results</p><p>Revenue was $150.2 million. GAAP net income was "
         "$10.4 million. Diluted net income per share was $0.21, compared with $0.18 in the third quarter of fiscal "
         "2023.</p>",
         Figures{150.2e6, 10.4e6, none, 0.21, "", "third quarter"}},
        {"highlights_table_eps_diluted_in_parentheses",
         "<p>Example Tools Reports Third Quarter 2015 Results</p><table><tr><td>($ in millions, except per share)"
         "</td><td>Q3 2015</td><td>Q3 2014</td></tr><tr><td>Revenues</td><td>$ 512.3</td><td>$ 498.0</td></tr><tr>"
         "<td>Net income</td><td>$ 40.2</td><td>$ 35.1</td></tr><tr><td>EPS (diluted)</td><td>$ 0.88</td><td>$ 0.77"
         "</td></tr></table>",
         Figures{512.3e6, 40.2e6, none, 0.88, "", "third quarter"}},
        {"plain_text_bank_whole_dollars",
         "EXAMPLE BANCSHARES REPORTS EARNINGS FOR THE QUARTER ENDED JUNE 30, 2006\n\nExample Bancshares, Inc. "
         "reported net income of $3,412,000 for the quarter\nended June 30, 2006, or $.58 per diluted share, compared "
         "to $3,101,000, or\n$.53 per diluted share, for the same quarter of 2005. Total revenue was\n$14,250,000.\n",
         Figures{14.25e6, 3.412e6, none, 0.58, "June 30, 2006", ""}},
        {"outlook_range_after_results",
         "<p>Example Motors Reports Fiscal 2019 Fourth Quarter Results</p><p>Net sales for the fourth quarter of "
         "fiscal 2019 were $2.05 billion. Net earnings were $98.6 million, or $1.71 per diluted share. The Company "
         "expects first quarter fiscal 2020 net sales of $1.9 billion to $2.0 billion and diluted earnings per share "
         "of $1.20 to $1.30.</p>",
         Figures{2.05e9, 98.6e6, none, 1.71, "", "fourth quarter"}},
        {"dividend_payable_after_results",
         "<p>Example Restaurants Announces First Quarter 2012 Results</p><p>Total revenues increased 6.1% to $310.4 "
         "million. Net income was $12.0 million, or $0.50 per diluted share, compared to net income of $9.4 million, "
         "or $0.39 per diluted share, in the first quarter of 2011. The Board declared a quarterly dividend of $0.18 "
         "per share payable on May 1, 2012.</p>",
         Figures{310.4e6, 12e6, none, 0.5, "", "first quarter"}},
    };
    // In plain_text_bank_whole_dollars, "$3,412,000" with no scale word is read as 3,412,000
    // dollars and "$.58" as 0.58. The headline spells the month in capitals, which the reader does
    // not match (see month_upper_case_not_found), so the date comes from the prose.
    for (const auto& c : cases) expect_release(c);
}

// Releases of the labelled filings, read where the real documents are: the
// quarter reported over the outlook's, a plain-text statement's total over a
// segment's prose, and a release that says "earnings" and "a share".
TEST(EarningsRelease, LabelledRealReleases) {
    // Labelled filings stored under sec/labeled/8k. Like RealEightKDocuments, the test is skipped
    // when that directory is absent.
    const auto dir = realdata_dir() / "sec" / "labeled" / "8k";
    if (!std::filesystem::is_directory(dir)) GTEST_SKIP() << test_support::REALDATA_ABSENT;
    // Each entry pairs a path relative to dir, including its subdirectory, with the full expected
    // reading. The first expects basic 1.77 and diluted 1.76, consistent with the rule that the
    // diluted figure is not further from zero than the basic one.
    const std::vector<std::pair<std::string, Figures>> cases = {
        {"nvda-2026-q4-earnings/q4fy26pr.htm",
         Figures{68127e6, 42960e6, 1.77, 1.76, "January 25, 2026", "fourth quarter"}},
        {"sears-2004-q2-earnings/e18506ex_99.txt", Figures{8781e6, 53e6, 0.25, 0.24, "July 3, 2004", "second quarter"}},
        // The period end is printed only in the report body (the phase reads it there).
        // The fourth quarter's result, "earnings of $<X> million, or <n> cents a share", over the year's.
        {"southern-2007-q4-earnings/x9901.htm", Figures{3.15e9, 188.4e6, 0.25, 0.25, "", "fourth quarter"}},
    };
    // There is no ReleaseCase here and every file must be accepted, so the fields are compared
    // with expect_same directly and the file path serves as the failure label.
    for (const auto& [file, want] : cases) {
        const auto got = er::parse_earnings_release(read_file(dir / file));
        // This ASSERT is in the test body, so one refused file stops the files after it from being
        // checked.
        ASSERT_TRUE(got.has_value()) << file;
        expect_same(got->revenue, want.revenue, file + " revenue");
        expect_same(got->net_income, want.net_income, file + " net_income");
        expect_same(got->eps_basic, want.eps_basic, file + " eps_basic");
        expect_same(got->eps_diluted, want.eps_diluted, file + " eps_diluted");
        // The expected date is empty for one file, because its release text does not print the
        // period's end date.
        EXPECT_EQ(got->period_end_date, want.period_end_date) << file;
        EXPECT_EQ(got->fiscal_period, want.fiscal_period) << file;
    }
}
