// The CEO pay ratio disclosure as large filers print it: a figure with a
// footnote mark glued to it in prose, a table whose "$" signs and marks stand
// in cells of their own, a ratio stated as an item of a list whose lead-in
// names the year, and figures that disagree with the printed ratio. Each
// family has at least two fragments that differ in wording or markup.
#include "sec/parsers/proxy/pay_ratio.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace sec::parsers::proxy_governance {
// Defined with the parser's unit tests: readable failure output.
void PrintTo(const CeoPayRatio& r, std::ostream* os);
}  // namespace sec::parsers::proxy_governance

namespace pg = sec::parsers::proxy_governance;

namespace {

struct RatioCase {
    std::string name;
    std::string html;
    std::optional<pg::CeoPayRatio> expected;
};

void expect_cases(const std::vector<RatioCase>& cases) {
    for (const RatioCase& c : cases) EXPECT_EQ(pg::parse_ceo_pay_ratio(c.html), c.expected) << c.name;
}

// A digit mark glued to a prose figure ("was $9,601,9581.") is no digit of
// it: the figure's grouping shows where it ends. Both figures would grow
// tenfold together, so the ratio's check alone never catches it.
TEST(PayRatioLayouts, MarkGluedToAProseFigure) {
    expect_cases({
        {"one-digit marks before the periods",
         "<p>CEO Pay Ratio</p><p>Our median employee&#8217;s annual total compensation for 2025 was $61,4202. "
         "Our CEO&#8217;s annual total compensation, as reported in the Summary Compensation Table, was "
         "$8,354,8001. Therefore, our CEO pay ratio for 2025 was approximately 136:1.</p>",
         pg::CeoPayRatio{"2025", 8354800, 61420, 136}},
        {"two-digit marks before a semicolon and a comma",
         "<p>Pay Ratio Disclosure</p><p>For fiscal 2024, the annual total compensation of our median employee "
         "was $48,75012; the annual total compensation of our Chief Executive Officer was $12,187,50034, and "
         "the ratio of the two was 250 to 1.</p>",
         pg::CeoPayRatio{"2024", 12187500, 48750, 250}},
    });
}

// A table of the disclosure: each figure bound to its own row, the "$" and
// the footnote marks in cells of their own.
TEST(PayRatioLayouts, DisclosureTableWithSignsAndMarksInTheirOwnCells) {
    expect_cases({
        {"the CEO by name, a lone \"$\" cell and marks in cells, the ratio in a row",
         "<p>CEO PAY RATIO</p><p>The 2025 annual total compensation for Ms. Roe was 197 times the annual total "
         "compensation of the median-paid employee as follows:</p><table><tr><td colspan=\"6\">Annual Total "
         "Compensation</td></tr><tr><td colspan=\"3\"><div>Jane Roe</div></td><td>$</td><td>18,250,000&#160;</td>"
         "<td></td><td><div>(1)</div></td></tr><tr><td colspan=\"3\">Median-Paid Employee</td><td colspan=\"2\">"
         "$92,500&#160;</td><td></td><td><div>(2)</div></td></tr><tr><td colspan=\"3\">Ratio</td><td colspan=\"3\">"
         "197:1</td></tr></table><p>(1) As reported in the Total column of the Summary Compensation Table.</p>",
         pg::CeoPayRatio{"2025", 18250000, 92500, 197}},
        {"labels naming the CEO, raised marks, the ratio in prose after the table",
         "<p>Pay Ratio</p><p>The following table shows our fiscal 2024 figures.</p><table><tr><th>Employee</th>"
         "<th></th><th>Annual Total Compensation</th></tr><tr><td>Chief Executive Officer</td><td>$</td><td>"
         "7,040,000<sup>(a)</sup></td></tr><tr><td>Median of all employees (excluding our CEO)</td><td>$</td>"
         "<td>64,000<sup>(b)</sup></td></tr></table><p>Our pay ratio is 110 to 1.</p>",
         pg::CeoPayRatio{"2024", 7040000, 64000, 110}},
        // Two years' columns: the latest year's figures from its own column.
        {"a table of two years' figures gives the latest year's column",
         "<p>CEO Pay Ratio</p><p>The table below shows the ratio for fiscal 2025 and fiscal 2024.</p><table><tr>"
         "<td></td><td>2025</td><td>2024</td></tr><tr><td>Median</td><td>$70,000</td><td>$66,000</td></tr><tr>"
         "<td>PEO</td><td>$14,000,000</td><td>$12,540,000</td></tr><tr><td>Ratio</td><td>200:1</td><td>190:1</td>"
         "</tr></table>",
         pg::CeoPayRatio{"2025", 14000000, 70000, 200}},
    });
}

// A table of several fiscal years: the latest year's CEO total, median pay
// and ratio each from that year's own column or row, whichever way round the
// years stand; a neighbouring year's figure never fills a blank one.
TEST(PayRatioLayouts, TableOfSeveralYearsReadForTheLatestYearOnly) {
    expect_cases({
        {"years as columns, latest first, signs and marks in cells of their own",
         "<p>CEO Pay Ratio</p><p>The table below compares the pay of our CEO with that of our median employee "
         "over the last three years.</p><table><tr><td></td><td colspan=\"3\">2025</td><td colspan=\"3\">2024"
         "</td><td colspan=\"3\">2023</td></tr><tr><td>Annual total compensation of our CEO</td><td>$</td><td>"
         "15,235,000</td><td>(1)</td><td>$</td><td>13,750,000</td><td>(1)</td><td>$</td><td>12,100,000</td><td>"
         "</td></tr><tr><td>Median employee annual total compensation</td><td>$</td><td>55,000</td><td>(2)</td>"
         "<td>$</td><td>55,000</td><td></td><td>$</td><td>50,000</td><td></td></tr><tr><td>Ratio</td><td></td>"
         "<td>277:1</td><td></td><td></td><td>250:1</td><td></td><td></td><td>242:1</td><td></td></tr></table>",
         pg::CeoPayRatio{"2025", 15235000, 55000, 277}},
        {"years as columns, oldest first, the CEO by name and the ratio in words",
         "<p>Pay Ratio Disclosure</p><table><tr><td></td><td>Fiscal 2023</td><td>Fiscal 2024</td><td>Fiscal 2025"
         "</td></tr><tr><td>Jane Roe</td><td>$9,000,000</td><td>$9,600,000</td><td>$10,450,000</td></tr><tr><td>"
         "Median of all other employees</td><td>$60,000</td><td>$60,000</td><td>$55,000</td></tr><tr><td>CEO to "
         "median pay ratio</td><td>150 to 1</td><td>160 to 1</td><td>190 to 1</td></tr></table>",
         pg::CeoPayRatio{"2025", 10450000, 55000, 190}},
        {"years as rows, the CEO by name, signs and marks in cells of their own under spread headers",
         "<p>CEO PAY RATIO</p><p>Our ratio for each of the last two fiscal years:</p><table><tr><th>Year</th>"
         "<th colspan=\"3\">Ms. Roe</th><th colspan=\"3\">Median Employee Total Compensation"
         "</th><th>Pay Ratio</th></tr><tr><td>2025</td><td>$</td><td>18,000,000</td><td>(1)</td><td>$</td><td>"
         "72,000</td><td>(2)</td><td>250:1</td></tr><tr><td>2024</td><td>$</td><td>16,800,000</td><td></td><td>$"
         "</td><td>70,000</td><td></td><td>240:1</td></tr></table>",
         pg::CeoPayRatio{"2025", 18000000, 72000, 250}},
        {"years as rows, oldest first, a header over two rows, the ratio as a multiple",
         "<p>Pay Ratio</p><table><tr><td></td><td colspan=\"2\">Annual Total Compensation</td><td></td></tr>"
         "<tr><td>Fiscal Year</td><td>Principal Executive Officer</td><td>Median Employee</td><td>Ratio</td></tr>"
         "<tr><td>2023</td><td>$8,400,000</td><td>$60,000</td><td>140x</td></tr><tr><td>2024</td><td>$9,100,000"
         "</td><td>$65,000</td><td>140x</td></tr><tr><td>2025</td><td>$11,700,000</td><td>$65,000</td><td>180x"
         "</td></tr></table>",
         pg::CeoPayRatio{"2025", 11700000, 65000, 180}},
        {"the latest column blank: nothing from the year before",
         "<p>CEO Pay Ratio</p><table><tr><td></td><td>2025</td><td>2024</td></tr><tr><td>CEO</td><td>&#8212;</td>"
         "<td>$12,540,000</td></tr><tr><td>Median employee</td><td></td><td>$66,000</td></tr><tr><td>Ratio</td>"
         "<td></td><td>190:1</td></tr></table>",
         std::nullopt},
        {"the latest row states only the median's pay",
         "<p>Pay Ratio</p><table><tr><th>Fiscal Year</th><th>Median Employee Pay</th><th>CEO Pay</th><th>Ratio"
         "</th></tr><tr><td>2025</td><td>$71,500</td><td>&#8212;</td><td></td></tr><tr><td>2024</td><td>$70,000"
         "</td><td>$13,300,000</td><td>190:1</td></tr></table>",
         pg::CeoPayRatio{"2025", std::nullopt, 71500, std::nullopt}},
    });
}

// A ratio stated as one item of a list speaks of the period the list's
// lead-in names; a line above that is no lead-in gives no year.
TEST(PayRatioLayouts, YearFromTheListsLeadIn) {
    expect_cases({
        {"bullets glued to their items under \"For the year ended ...:\"",
         "<p>CEO pay ratio disclosure</p><p>We are providing the following information about the relationship "
         "of the annual total compensation of our median employee and that of Ms. Roe, our CEO.</p><p>CEO pay "
         "ratio</p><p>For the year ended December 31, 2025:</p><p>&#8226;The annual total compensation of Ms. "
         "Roe was $36,300,000, including company-paid benefits</p><p>&#8226;The annual total compensation of our "
         "median employee was $100,000, including company-paid benefits</p><p>&#8226;This represents a ratio of "
         "363 to 1</p><p>Identifying our median employee</p><p>We used the same median employee as in our 2023 "
         "and 2024 Proxy Statements.</p>",
         pg::CeoPayRatio{"2025", 36300000, 100000, 363}},
        {"bullets on lines of their own, a fiscal-year lead-in",
         "<p>Pay Ratio</p><p>In fiscal 2024:</p><div>&#8226;</div><div>the median of the annual total "
         "compensation of all our employees, other than our CEO, was $52,000;</div><div>&#8226;</div><div>our "
         "CEO&#8217;s annual total compensation was $9,360,000; and</div><div>&#8226;</div><div>the ratio of "
         "the two amounts was 180 to 1.</div>",
         pg::CeoPayRatio{"2024", 9360000, 52000, 180}},
    });
    // A ratio on a line under a heading that ends in no colon has no lead-in.
    EXPECT_EQ(pg::parse_ceo_pay_ratio("<p>Pay ratio for the year</p><p>&#8226;This represents a ratio of 363 to 1</p>"),
              (pg::CeoPayRatio{"", std::nullopt, std::nullopt, 363}));
}

// A figure binds to the sentence that states it for its subject, or to the
// line under a label standing alone: an amount in the next sentence is none
// of the CEO's.
TEST(PayRatioLayouts, FiguresOfTheSubjectsOwnSentence) {
    expect_cases({
        {"the sentence naming the CEO states no pay; the next sentence's amount is another matter",
         "<p>Pay Ratio</p><p>The annual total compensation of our median employee was $50,000. Ms. Roe has "
         "served as our CEO since 2015. Dividends of $4,000,000 were paid to holders in 2025.</p>",
         pg::CeoPayRatio{"2025", std::nullopt, 50000, std::nullopt}},
        {"labels on lines of their own over their figures",
         "<p>CEO Pay Ratio for 2025</p><p>Median Employee</p><p>$59,250</p><p>Chief Executive Officer</p>"
         "<p>$9,601,958</p><p>Ratio</p><p>162:1</p>",
         pg::CeoPayRatio{"2025", 9601958, 59250, 162}},
    });
}

// The printed ratio is the document's own check of its two figures: a CEO
// total a few percent off the ratio times the median's pay is a misreading
// of one of them, and the ratio and that total are left empty; within the
// ratio's rounding, all three stand.
TEST(PayRatioLayouts, FiguresThatDisagreeWithThePrintedRatio) {
    const auto disclosure = [](std::string ceo, std::string ratio) {
        return "<p>CEO Pay Ratio</p><p>The annual total compensation of our median employee for 2025 was "
               "$50,000. The annual total compensation of our CEO for 2025 was $" +
               ceo + ". The ratio of our CEO&#8217;s pay to the median employee&#8217;s was " + ratio + ".</p>";
    };
    expect_cases({
        {"six percent off", disclosure("15,900,000", "300 to 1"), pg::CeoPayRatio{"2025", std::nullopt, 50000, std::nullopt}},
        {"three percent off", disclosure("15,450,000", "300:1"), pg::CeoPayRatio{"2025", std::nullopt, 50000, std::nullopt}},
        {"within the ratio's rounding", disclosure("15,020,000", "300 to 1"), pg::CeoPayRatio{"2025", 15020000, 50000, 300}},
        {"a ratio printed to one decimal", disclosure("8,665,000", "173.3 to 1"), pg::CeoPayRatio{"2025", 8665000, 50000, 173.3}},
    });
}

// A mention of the CEO that leaves the CEO out of the median's pool is no
// statement of the CEO's pay: with no ratio to check the figures by, the
// amount after it is the median's, never the CEO's.
TEST(PayRatioLayouts, CeoLeftOutOfTheMedianIsNoCeoMention) {
    expect_cases({
        {"\"other than our CEO\" before the median's amount",
         "<p>Pay Ratio</p><p>The median of the annual total compensation of all our employees other than our CEO "
         "was $61,200 for 2025. The annual total compensation of our CEO for 2025 was $7,450,000.</p>",
         pg::CeoPayRatio{"2025", 7450000, 61200, std::nullopt}},
        {"\"excluding our Chief Executive Officer\" between commas",
         "<p>CEO Pay Ratio</p><p>For fiscal 2024, the annual total compensation of the median of all employees, "
         "excluding our Chief Executive Officer, was $48,900. Our Chief Executive Officer&#8217;s annual total "
         "compensation for fiscal 2024 was $3,120,000.</p>",
         pg::CeoPayRatio{"2024", 3120000, 48900, std::nullopt}},
    });
}

// A ';' ends the unit a figure binds to: the clause after it states another
// subject's figure.
TEST(PayRatioLayouts, SemicolonEndsTheFiguresUnit) {
    expect_cases({
        {"the median's clause states no figure, the CEO's clause after the ';' does",
         "<p>Pay Ratio</p><p>For 2025, the annual total compensation of our median employee was determined as "
         "described below; the annual total compensation of our CEO was $6,240,000.</p><p>The median "
         "employee&#8217;s annual total compensation for 2025 was $48,000.</p>",
         pg::CeoPayRatio{"2025", 6240000, 48000, std::nullopt}},
        {"a clause on who the median employee is, the CEO's figure after the ';'",
         "<p>CEO Pay Ratio</p><p>In fiscal 2024, the median employee was a full-time hourly worker in our "
         "distribution business; the annual total compensation of our Chief Executive Officer was "
         "$3,900,000.</p><p>The median employee&#8217;s annual total compensation was $52,300.</p>",
         pg::CeoPayRatio{"2024", 3900000, 52300, std::nullopt}},
    });
}

// The year of a ratio stated as an item of a list is the one the list's
// lead-in names, even where the section names another fiscal year first.
TEST(PayRatioLayouts, LeadInYearOverAnEarlierYearOfTheSection) {
    expect_cases({
        {"a payroll change of an earlier fiscal year, then the list",
         "<p>Pay Ratio</p><p>In fiscal 2023 we moved all employees to one payroll system.</p><p>For the year "
         "ended December 31, 2025:</p><p>&#8226; the median employee&#8217;s annual total compensation was "
         "$70,000;</p><p>&#8226; our CEO&#8217;s annual total compensation was $14,000,000; and</p><p>&#8226; "
         "the ratio of these amounts was 200 to 1.</p>",
         pg::CeoPayRatio{"2025", 14000000, 70000, 200}},
        {"an acquisition of an earlier fiscal year, items lettered under the lead-in",
         "<p>CEO Pay Ratio</p><p>Employees who joined us in the fiscal 2022 acquisition of a parts maker are "
         "included.</p><p>For the year ended December 31, 2024:</p><div>(a) our median employee earned "
         "$55,000;</div><div>(b) our CEO earned $8,250,000; and</div><div>(c) the ratio was 150:1.</div>",
         pg::CeoPayRatio{"2024", 8250000, 55000, 150}},
    });
}

}  // namespace
