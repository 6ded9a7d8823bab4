// Tests of the Summary Compensation Table reader: rows of cells to records
// (years, names carried over, amounts), finding the table, and a proxy excerpt.
#include "sec/parsers/proxy/summary_compensation.hpp"
#include "tests/cpp/support/files.hpp"

#include "proxy_excerpt_fixture.hpp"

#include "text/unicode.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace sec::parsers::summary_compensation {
// Readable failure output.
void PrintTo(const CompensationRow& r, std::ostream* os) {
    auto opt = [](const std::optional<double>& v) { return v ? std::to_string(*v) : std::string("-"); };
    *os << "{" << r.person_name << " | " << r.fiscal_year << " | " << r.position_title << " | " << opt(r.salary)
        << " " << opt(r.bonus) << " " << opt(r.stock_awards) << " " << opt(r.option_awards) << " "
        << opt(r.non_equity_incentive) << " " << opt(r.pension_change) << " " << opt(r.other_compensation) << " "
        << opt(r.total) << "}";
}
}  // namespace sec::parsers::summary_compensation

namespace sc = sec::parsers::summary_compensation;

using test_support::read_file;
using test_support::realdata_dir;

namespace {

using Cells = std::vector<std::string>;

std::string html_row(const Cells& cells) {
    std::string out = "<tr>";
    for (const std::string& c : cells) out += "<td>" + c + "</td>";
    return out + "</tr>\n";
}

std::string table_doc(const std::vector<Cells>& rows) {
    std::string doc = "<p><b>Summary Compensation Table</b></p>\n<table>\n";
    doc += html_row({"Name and Principal Position", "Year", "Salary ($)", "Bonus ($)", "Total ($)"});
    for (const Cells& r : rows) doc += html_row(r);
    return doc + "</table>\n";
}

sc::CompensationRow full(std::string name, std::string year, std::string title, std::vector<double> a) {
    return {std::move(name), std::move(year), std::move(title), a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]};
}

sc::CompensationRow partial(std::string name, std::string year, std::string title, double salary, double total) {
    sc::CompensationRow r;
    r.person_name = std::move(name);
    r.fiscal_year = std::move(year);
    r.position_title = std::move(title);
    r.salary = salary;
    r.total = total;
    return r;
}

TEST(SummaryCompensation, RowsToRecords) {
    struct Case {
        std::string name;
        std::vector<Cells> rows;
        std::vector<sc::CompensationRow> expected;
    };
    const Cells jane_2024 = {"Jane Doe, Chief Executive Officer", "2024", "$", "900,000", "\u2014", "2,500,000",
                             "\u2014", "1,200,000", "\u2014", "45,000", "$", "4,645,000"};
    const sc::CompensationRow jane_2024_record = full("Jane Doe", "2024", "Chief Executive Officer",
                                                      {900000, 0, 2500000, 0, 1200000, 0, 45000, 4645000});
    const std::vector<Case> cases = {
        {"eight amounts, lone '$' cells passed over", {jane_2024}, {jane_2024_record}},
        {"year-only rows carry the name and title over",
         {jane_2024,
          {"", "2023", "850,000", "&#8212;", "2,000,000", "&#8211;", "1,000,000", "\u2013", "40,000", "3,890,000"}},
         {jane_2024_record, full("Jane Doe", "2023", "Chief Executive Officer",
                                 {850000, 0, 2000000, 0, 1000000, 0, 40000, 3890000})}},
        {"a year row before any named row is skipped",
         {{"", "2023", "100,000", "200,000"}, {"John Roe", "2023", "100,000", "200,000"}},
         {partial("John Roe", "2023", "", 100000, 200000)}},
        // ... when the figures before the last add up to it; a row whose
        // figures do not add up under any reading is left out.
        {"seven or nine amounts keep only the first and the last",
         {{"John Roe, CFO", "2023", "100", "7", "3", "4", "5", "6", "125"},
          {"", "2022", "100", "7", "3", "4", "5", "6", "7", "8", "140"},
          {"", "2021", "100", "7", "3", "4", "5", "6", "7"}},
         {partial("John Roe", "2023", "CFO", 100, 125), partial("John Roe", "2022", "CFO", 100, 140)}},
        {"one amount is salary and total", {{"John Roe", "2023", "$ 5,000"}}, {partial("John Roe", "2023", "", 5000, 5000)}},
        {"year cells: FY2024 and 1994 are none",
         {{"John Roe", "FY2024", "100"}, {"John Roe", "1994", "100"}, {"John Roe", "2099 ", "100"}},
         {partial("John Roe", "2099", "", 100, 100)}},
        {"footnote marks passed over, other parentheses read without sign; one figure per header column",
         {{"John Roe", "2023", "(2)", "()", "(123)", "(1,234)", "1,357*\u2020\u2021"}},
         {[] {
             auto r = partial("John Roe", "2023", "", 123, 1357);
             r.bonus = 1234;
             return r;
         }()}},
        {"cells that are no amount",
         {{"John Roe", "2023", "N/A", "5%", "1.2.3", "$", "700", "12 k"}}, {partial("John Roe", "2023", "", 700, 700)}},
        {"name cells",
         {{"Jane Doe (1)", "2023", "10"},
          {"Jane Doe 2024", "2022", "20"},     // two digits or more: not a name, Jane Doe carried over
          {"Ms. Doe", "2021", "30"},
          {"Doe", "2020", "40"},               // one word: Ms. Doe carried over
          {"Doe, Jane", "2019", "50"},         // one word before the comma
          {"A B C D E F G", "2018", "60"},     // seven words
          {"Al Bo", "2017", "70"}},            // four letters are enough
         // The footnote mark "(1)" is no part of the name.
         {partial("Jane Doe", "2023", "", 10, 10), partial("Jane Doe", "2022", "", 20, 20),
          partial("Ms. Doe", "2021", "", 30, 30), partial("Ms. Doe", "2020", "", 40, 40),
          partial("Ms. Doe", "2019", "", 50, 50), partial("Ms. Doe", "2018", "", 60, 60),
          partial("Al Bo", "2017", "", 70, 70)}},
        {"the name is the first qualifying cell before the year",
         {{"Executive Officers", "Jane Doe, CEO, Director", "2023", "10"}, {"x", "Bob Li", "2023", "20", "Jo Ann"}},
         {partial("Executive Officers", "2023", "", 10, 10), partial("Bob Li", "2023", "", 20, 20)}},
        {"rows too short or without amounts are skipped",
         {{"Jane Doe", "2023"}, {"Jane Doe", "2023", "n/a"}, {"Jane Doe", "2023", "1"}},
         {partial("Jane Doe", "2023", "", 1, 1)}},
    };
    for (const Case& c : cases) EXPECT_EQ(sc::parse_summary_compensation(table_doc(c.rows)), c.expected) << c.name;
}

// Columns by their headers: each case a few rows of one layout.
TEST(SummaryCompensation, ColumnsByHeader) {
    struct Case {
        std::string name;
        std::string table;  // the rows inside <table>
        std::vector<sc::CompensationRow> expected;
    };
    const auto rec = [](std::string name, std::string year, std::string title, double salary, double total) {
        return partial(std::move(name), std::move(year), std::move(title), salary, total);
    };
    // Headers split by <br/>, no Bonus and no Option Awards column, spans
    // wider than the figures', a footnote mark in a cell of its own, and the
    // title in the row under the name.
    sc::CompensationRow huang_2026 = rec("Jen Example", "2026", "President and CEO", 1497627, 36343830);
    huang_2026.stock_awards = 24800511;
    huang_2026.non_equity_incentive = 6000000;
    huang_2026.other_compensation = 4045691;
    sc::CompensationRow huang_2025 = rec("Jen Example", "2025", "President and CEO", 1486199, 49866251);
    huang_2025.stock_awards = 38811306;
    huang_2025.non_equity_incentive = 6000000;
    huang_2025.other_compensation = 3568746;
    sc::CompensationRow kress_2026 = rec("Colette Q. Example", "2026", "EVP and CFO", 898577, 14340850);
    kress_2026.stock_awards = 12825872;
    kress_2026.non_equity_incentive = 600000;
    kress_2026.other_compensation = 16402;
    // Name and title on their own lines, a suffix after a comma, a mark glued
    // to the name; a bonus figure missing from one row.
    sc::CompensationRow farley = rec("James Q. Example, Jr.", "2024", "President and Chief Executive Officer",
                                     1700000, 22345446);
    farley.bonus = 0;
    farley.stock_awards = 20645446;
    sc::CompensationRow stern = rec("Peter Q. Example", "2024", "President, Integrated Services", 800000, 900000);
    stern.stock_awards = 100000;
    const auto with = [](sc::CompensationRow r, double bonus, double pension) {
        r.bonus = bonus;
        r.pension_change = pension;
        return r;
    };
    const sc::CompensationRow footnoted_2024_coo =
        with(rec("Chris Example", "2024", "Chief Operating Officer", 300000, 400000), 100000, 0);
    const sc::CompensationRow footnoted_2024_cfo =
        with(rec("Dana Example", "2024", "Chief Financial Officer", 450000, 469345), 7000, 12345);
    const sc::CompensationRow footnoted_2023_cfo =
        with(rec("Dana Example", "2023", "Chief Financial Officer", 440000, 449000), 0, 9000);
    const std::vector<Case> cases = {
        {"split headers, missing columns, title below the name",
         "<tr><td colspan=3>Name and Principal Position</td><td colspan=3></td><td colspan=3>Fiscal<br/>Year</td>"
         "<td colspan=6>Salary<br/>($)</td><td colspan=6>Stock<br/>Awards ($) (1)</td>"
         "<td colspan=6>Non-Equity Incentive Plan Compensation($) (2)</td><td colspan=6>All Other<br/>Compensation"
         "<br/>($)</td><td colspan=6>Total($)</td></tr>"
         "<tr><td colspan=3>Jen Example</td><td colspan=3></td><td colspan=3>2026</td><td colspan=2>1,497,627</td>"
         "<td colspan=3></td><td colspan=2>24,800,511</td><td colspan=3></td><td colspan=2>6,000,000</td>"
         "<td colspan=3></td><td colspan=2>4,045,691</td><td colspan=3>(4)</td><td colspan=2>36,343,830</td></tr>"
         "<tr><td colspan=3>President and CEO</td><td colspan=3></td><td colspan=3>2025</td><td colspan=2>1,486,199"
         "</td><td colspan=3></td><td colspan=2>38,811,306</td><td colspan=3></td><td colspan=2>6,000,000</td>"
         "<td colspan=3></td><td colspan=2>3,568,746</td><td colspan=3></td><td colspan=2>49,866,251</td></tr>"
         "<tr><td colspan=3>Colette Q. Example</td><td colspan=3></td><td colspan=3>2026</td><td colspan=2>898,577"
         "</td><td colspan=3></td><td colspan=2>12,825,872</td><td colspan=3></td><td colspan=2>600,000</td>"
         "<td colspan=3></td><td colspan=2>16,402</td><td colspan=3>(5)</td><td colspan=2>14,340,850</td></tr>"
         "<tr><td colspan=3>EVP and CFO</td><td colspan=3></td><td colspan=3>2025</td><td colspan=2>893,739</td>"
         "<td colspan=24></td><td colspan=2>21,362,532</td></tr>",
         {huang_2026, huang_2025, kress_2026, rec("Colette Q. Example", "2025", "EVP and CFO", 893739, 21362532)}},
        {"name and title by the cell's lines, a figure missing",
         "<tr><td>Name and Principal Position</td><td colspan=2>Year</td><td colspan=2>Salary<br>($)</td>"
         "<td colspan=2>Bonus<br>($)</td><td colspan=2>Stock<br>Awards ($)</td><td colspan=2>Total<br>($)</td></tr>"
         "<tr><td>James Q. Example, Jr.<br>President and Chief<br>Executive Officer</td><td></td><td>2024</td>"
         "<td></td><td>1,700,000</td><td></td><td>0</td><td></td><td>20,645,446</td><td></td><td>22,345,446</td></tr>"
         "<tr><td>Peter Q. Example1<br>President, Integrated Services</td><td></td><td>2024</td><td></td>"
         "<td>800,000</td><td></td><td></td><td></td><td>100,000</td><td></td><td>900,000</td></tr>",
         {farley, stern}},
        // "Jane Example Senior Vice President" in one line: the title opener
        // parts them, and no comma splits a suffix off the name.
        {"title glued in one line",
         "<tr><td>Name</td><td>Year</td><td>Salary</td><td>Total</td></tr>"
         "<tr><td>Jane Example Senior Vice President</td><td>2024</td><td>10</td><td>20</td></tr>"
         "<tr><td>John Roe, Sr., Chief Financial Officer</td><td>2024</td><td>30</td><td>40</td></tr>",
         {rec("Jane Example", "2024", "Senior Vice President", 10, 20),
          rec("John Roe, Sr.", "2024", "Chief Financial Officer", 30, 40)}},
        // Footnote marks after a year (an executive who joined that year) and
        // after figures, glued as <sup> or apart; a dash before its mark; a
        // figure in parentheses stays the figure.
        {"footnote marks after years and figures",
         "<tr><td>Name and Principal Position</td><td>Year</td><td>Salary ($)</td><td>Bonus ($)</td>"
         "<td>Change in Pension Value and Nonqualified Deferred Compensation Earnings ($)</td><td>Total ($)</td></tr>"
         "<tr><td>Chris Example<br>Chief Operating Officer</td><td>2024<sup>(1)</sup></td><td>300,000</td>"
         "<td>100,000<sup>(2)</sup></td><td>&#8212;(3)</td><td>400,000</td></tr>"
         "<tr><td>Dana Example, Chief Financial Officer</td><td>2024</td><td>450,000</td><td>7,000 (4)</td>"
         "<td>(12,345)</td><td>469,345*</td></tr>"
         "<tr><td></td><td>2023 (5)</td><td>440,000</td><td>&#8212;</td><td>9,000</td><td>449,000</td></tr>",
         {footnoted_2024_coo, footnoted_2024_cfo, footnoted_2023_cfo}},
        // The position in a column of its own; a mark between it and the year.
        {"position column apart from the name",
         "<tr><td>Name</td><td>Principal Position</td><td>Year</td><td>Salary ($)</td><td>Total ($)</td></tr>"
         "<tr><td>JANE A. EXAMPLE</td><td>Chief Executive Officer</td><td>(1)</td><td>2024</td><td>900,000</td>"
         "<td>4,900,000</td></tr><tr><td></td><td></td><td>2023</td><td>850,000</td><td>4,450,000</td></tr>",
         {rec("JANE A. EXAMPLE", "2024", "Chief Executive Officer", 900000, 4900000),
          rec("JANE A. EXAMPLE", "2023", "Chief Executive Officer", 850000, 4450000)}},
        // The title under the name over two lines of one cell: no person
        // "Chairman and" taking the executive's other years.
        {"title over lines of its own under the name",
         "<tr><td>Name and Principal Position</td><td>Year</td><td>Salary ($)</td><td>Total ($)</td></tr>"
         "<tr><td>Jane Roe</td><td>2024</td><td>900,000</td><td>1,000,000</td></tr>"
         "<tr><td>Chairman and<br>Senior Executive</td><td>2023</td><td>850,000</td><td>950,000</td></tr>"
         "<tr><td></td><td>2022</td><td>800,000</td><td>900,000</td></tr>",
         {rec("Jane Roe", "2024", "Chairman and Senior Executive", 900000, 1000000),
          rec("Jane Roe", "2023", "Chairman and Senior Executive", 850000, 950000),
          rec("Jane Roe", "2022", "Chairman and Senior Executive", 800000, 900000)}},
        // The name in a row without figures, the title in the name cells of
        // the year rows below, one line each.
        {"name in a row without figures, title in the rows below",
         "<tr><td>Name and Principal Position</td><td>Year</td><td>Salary ($)</td><td>Total ($)</td></tr>"
         "<tr><td>John Example</td><td></td><td></td><td></td></tr>"
         "<tr><td>Chairman and</td><td>2024</td><td>700,000</td><td>2,000,000</td></tr>"
         "<tr><td>Senior Executive</td><td>2023</td><td>650,000</td><td>1,800,000</td></tr>"
         "<tr><td></td><td>2022</td><td>600,000</td><td>1,500,000</td></tr>"
         "<tr><td>Mary Major<br>Chief Financial Officer</td><td>2024</td><td>400,000</td><td>900,000</td></tr>",
         {rec("John Example", "2024", "Chairman and Senior Executive", 700000, 2000000),
          rec("John Example", "2023", "Chairman and Senior Executive", 650000, 1800000),
          rec("John Example", "2022", "Chairman and Senior Executive", 600000, 1500000),
          rec("Mary Major", "2024", "Chief Financial Officer", 400000, 900000)}},
    };
    for (const Case& c : cases) {
        const std::string doc = "<p>Summary Compensation Table</p><table>" + c.table + "</table>";
        EXPECT_EQ(sc::parse_summary_compensation(doc), c.expected) << c.name;
    }
}

// A title continued over the name cells of the rows below stays a title's
// size, however many rows continue it, and every row of the executive gets
// it; a row left out (its figures do not add up) lets no title reach back
// into the rows of the executive above.
TEST(SummaryCompensation, TitleContinuationsStayWithTheirExecutive) {
    const std::string header = "<tr><td>Name and Principal Position</td><td>Year</td><td>Salary ($)</td><td>Total ($)</td></tr>";
    const struct {
        std::string name;
        std::string line;  // the name cell of each continued row
        std::size_t rows;
    } continued[] = {
        {"a short title line", "Executive Vice President,", 2000},
        {"a title row per year", "Chief Executive Officer and", 500},
    };
    for (const auto& c : continued) {
        std::string table = header + "<tr><td>Jane Roe</td><td></td><td></td><td></td></tr>";
        for (std::size_t i = 0; i < c.rows; ++i)
            table += "<tr><td>" + c.line + "</td><td>2024</td><td>1,000</td><td>2,000</td></tr>";
        const auto got = sc::parse_summary_compensation("<p>Summary Compensation Table</p><table>" + table + "</table>");
        ASSERT_EQ(got.size(), c.rows) << c.name;
        EXPECT_TRUE(got.front().position_title.starts_with(c.line + " " + c.line)) << c.name;
        EXPECT_LE(got.front().position_title.size(), 300u) << c.name;
        for (const auto& r : got) {
            EXPECT_EQ(r.person_name, "Jane Roe") << c.name;
            EXPECT_EQ(r.position_title, got.front().position_title) << c.name;
        }
    }
    const auto got = sc::parse_summary_compensation(
        "<p>Summary Compensation Table</p><table>" + header +
        "<tr><td>Mary Major<br>Chief Financial Officer</td><td>2024</td><td>400,000</td><td>900,000</td></tr>"
        "<tr><td>John Example</td><td></td><td></td><td></td></tr>"
        "<tr><td></td><td>2024</td><td>900,000</td><td>100,000</td></tr>"
        "<tr><td>Chairman</td><td>2023</td><td>700,000</td><td>2,000,000</td></tr></table>");
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].person_name, "Mary Major");
    EXPECT_EQ(got[0].position_title, "Chief Financial Officer");
    EXPECT_EQ(got[1].person_name, "John Example");
    EXPECT_EQ(got[1].position_title, "Chairman");
}

// The table's name in a sentence above some other pay table is passed over
// for the title heading its own line.
TEST(SummaryCompensation, TitleLineOverMentionInProse) {
    const std::string doc =
        "<p>These values differ from those reported in the Summary Compensation Table below.</p>"
        "<table><tr><td>Name</td><td>Year</td><td>Salary</td><td>Total target</td></tr>"
        "<tr><td>Jane Doe</td><td>2024</td><td>1</td><td>2</td></tr></table>"
        "<p>Summary Compensation Table</p><table><tr><td>Name</td><td>Year</td><td>Salary</td><td>Total</td></tr>"
        "<tr><td>Jane Doe</td><td>2024</td><td>100</td><td>200</td></tr></table>";
    EXPECT_EQ(sc::parse_summary_compensation(doc), (std::vector<sc::CompensationRow>{partial("Jane Doe", "2024", "", 100, 200)}));
}

TEST(SummaryCompensation, FindsTheTable) {
    const std::string real_table = table_doc({{"Jane Doe", "2023", "100", "200"}});
    std::string filler;
    while (filler.size() < 7000) filler += "<p>Compensation discussion and analysis continues here.</p>\n";
    std::string far_filler;
    while (far_filler.size() < 41000) far_filler += "<p>Further discussion of plans and awards.</p>\n";
    struct Case {
        std::string name;
        std::string doc;
        std::size_t records;
    };
    const std::vector<Case> cases = {
        {"table of contents entry passed over",
         "<table><tr><td>Summary Compensation Table</td><td>22</td></tr></table>" + filler + real_table, 1},
        {"only the first accepted table is read", real_table + far_filler + table_doc({{"John Roe", "2023", "1"}}), 1},
        {"rows beyond 40000 bytes are not read",
         "<p>Summary Compensation Table: Salary, Total</p><table>" + far_filler + html_row({"Jane Doe", "2023", "1"}),
         0},
        {"no title", "<table>" + html_row({"Jane Doe", "2023", "100"}) + "</table>", 0},
        {"title without salary and total", "<p>Summary Compensation Table</p>" + html_row({"Jane Doe", "2023", "1"}), 0},
        {"title found in any case", "SUMMARY COMPENSATION TABLE" + real_table.substr(3), 1},
        {"empty document", "", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(sc::parse_summary_compensation(c.doc).size(), c.records) << c.name;

}

// The title set over some columns of another table of pay (target or
// realized pay beside the amounts "Summary Compensation Table" reports), a
// table with no row per year: the table the title heads below is read. There
// the name and title are blocks of one cell spanning the executive's years,
// each header word a block of its own, "—" for none.
TEST(SummaryCompensation, TitleOverAnotherTablesColumns) {
    struct Case {
        std::string name;
        std::string doc;
        std::vector<sc::CompensationRow> expected;
    };
    const auto blocks = [](std::initializer_list<std::string_view> words) {
        std::string out;
        for (std::string_view w : words) out += "<div><span>" + std::string(w) + "</span></div>";
        return out;
    };
    const std::string fig = "<td colspan=\"2\"><span>";
    const std::string end_fig = "&#160;</span></td><td/>";
    std::string pay_year_header = "<tr><td colspan=\"3\"/><td colspan=\"12\"><span>Performance-Year Pay</span></td>"
                                  "<td colspan=\"6\"><span>Summary Compensation Table</span></td></tr>"
                                  "<tr><td colspan=\"3\"><span>Name</span></td>";
    for (const char* h : {"Year-End Salary (A)", "Annual Incentive (B)", "Long-Term Award (C)", "Total (A+B+C)",
                          "Total Direct Compensation (D)", "Total (E)"})
        pay_year_header += "<td colspan=\"3\">" + blocks({h, "($)"}) + "</td>";
    const std::string pay_year_table =
        "<div><span>Summary Compensation Table</span></div><table>" + pay_year_header +
        "</tr><tr><td colspan=\"3\"><span>R. Example</span></td>" + fig + "1,500,000" + end_fig + fig + "3,000,000" +
        end_fig + fig + "9,000,000" + end_fig + fig + "13,500,000" + end_fig + fig + "12,250,000" + end_fig + fig +
        "13,010,000" + end_fig + "</tr></table>";
    std::string sct_header = "<tr>";
    sct_header += "<td colspan=\"3\"><span>Name and<br/>Principal Position</span></td>";
    sct_header += "<td colspan=\"3\"><span>Year</span></td><td colspan=\"3\"><span>Salary<br/>($)</span></td>";
    sct_header += "<td colspan=\"3\">" + blocks({"Bonus", "($)"}) + "</td>";
    sct_header += "<td colspan=\"3\">" + blocks({"Stock", "Awards", "($)"}) + "</td>";
    sct_header += "<td colspan=\"3\">" + blocks({"Option", "Awards", "($)"}) + "</td>";
    sct_header += "<td colspan=\"3\">" + blocks({"Non-Equity", "Incentive Plan", "Compensation", "($)"}) + "</td>";
    sct_header += "<td colspan=\"3\">" + blocks({"Change In Pension", "Value and Non-Qualified Deferred",
                                                 "Compensation", "Earnings", "($)"}) + "</td>";
    sct_header += "<td colspan=\"3\">" + blocks({"All Other", "Compensation", "($)"}) + "</td>";
    sct_header += "<td colspan=\"3\"><span>Total<br/>($)</span></td></tr>";
    const auto year_row = [&](std::string_view lead, std::string_view year, std::initializer_list<std::string_view> a) {
        std::string row = "<tr>" + std::string(lead) + "<td colspan=\"3\"><div><span>" + std::string(year) +
                          "</span></div></td>";
        for (std::string_view v : a) row += fig + std::string(v) + end_fig;
        return row + "</tr>";
    };
    const std::string dash = "&#8212;";
    const std::string spacer = "<tr><td colspan=\"3\"/><td colspan=\"3\"/><td colspan=\"3\"/></tr>";
    const std::string sct =
        "<div><span>SUMMARY COMPENSATION TABLE </span></div><table>" + sct_header +
        year_row("<td colspan=\"3\" rowspan=\"2\">" + blocks({"R. Example", "Chairman and Chief Executive Officer"}) +
                     "</td>",
                 "2025", {"1,500,000", dash, "4,500,000", "4,500,000", "3,000,000", "10,000", "1,000,000", "14,510,000"}) +
        year_row("", "2024", {"1,500,000", dash, "4,000,000", "4,000,000", "0", dash, "900,000", "10,400,000"}) +
        year_row("<td colspan=\"3\" rowspan=\"3\">" + blocks({"S. Sample", "Chief Financial ", "Officer, EVP"}) + "</td>",
                 "2025", {"1,000,000", dash, "1,200,000", "1,300,000", "1,500,000", dash, "300,000", "5,300,000"}) +
        spacer +
        year_row("", "2024", {"950,000", dash, "1,000,000", "1,100,000", "1,400,000", dash, "250,000", "4,700,000"}) +
        "</table>";
    const std::vector<sc::CompensationRow> divs_expected = {
        full("R. Example", "2025", "Chairman and Chief Executive Officer",
             {1500000, 0, 4500000, 4500000, 3000000, 10000, 1000000, 14510000}),
        full("R. Example", "2024", "Chairman and Chief Executive Officer",
             {1500000, 0, 4000000, 4000000, 0, 0, 900000, 10400000}),
        full("S. Sample", "2025", "Chief Financial Officer, EVP",
             {1000000, 0, 1200000, 1300000, 1500000, 0, 300000, 5300000}),
        full("S. Sample", "2024", "Chief Financial Officer, EVP", {950000, 0, 1000000, 1100000, 1400000, 0, 250000, 4700000}),
    };
    // The same family from another agent: the other table's caption row
    // names the title, paragraphs for blocks, an en dash for none, the title
    // under the name by a line break, the executive's cell spanning two years.
    const std::string realized =
        "<p>Our executives' realized pay differs from the amounts reported in the tables below.</p>"
        "<table><tr><td colspan=\"4\"><p>Summary Compensation Table Total vs. Realized Pay</p></td></tr>"
        "<tr><td><p>Name</p></td><td><p>Salary</p></td><td><p>Total as Reported</p></td><td><p>Realized Total</p>"
        "</td></tr><tr><td><p>Ann Example</p></td><td><p>$800,000</p></td><td><p>$3,200,000</p></td><td><p>$2,100,000"
        "</p></td></tr></table><p>Realized pay is not a substitute for the reported amounts.</p>";
    const std::string p_sct =
        "<p><b>Summary Compensation Table</b></p><table><tr><td><p>Name and</p><p>Principal Position</p></td><td><p>"
        "Year</p></td><td><p>Salary</p><p>($)</p></td><td><p>Stock</p><p>Awards</p><p>($)</p></td><td><p>All Other</p>"
        "<p>Compensation</p><p>($)</p></td><td><p>Total</p><p>($)</p></td></tr>"
        "<tr><td rowspan=\"2\"><p>Ann Example<br>President and Chief Executive Officer</p></td><td><p>2025</p></td><td>"
        "<p>800,000</p></td><td><p>2,350,000</p></td><td><p>50,000</p></td><td><p>3,200,000</p></td></tr>"
        "<tr><td><p>2024</p></td><td><p>780,000</p></td><td><p>&#8211;</p></td><td><p>20,000</p></td><td><p>800,000"
        "</p></td></tr></table>";
    const auto rec = [](std::string name, std::string year, double salary, double stock, double other, double total) {
        sc::CompensationRow r = partial(std::move(name), std::move(year), "President and Chief Executive Officer",
                                        salary, total);
        r.stock_awards = stock;
        r.other_compensation = other;
        return r;
    };
    const std::vector<Case> cases = {
        {"a pay-year table under the title, divs in the real one", pay_year_table + sct, divs_expected},
        {"a realized-pay table captioned with the title, paragraphs in the real one", realized + p_sct,
         {rec("Ann Example", "2025", 800000, 2350000, 50000, 3200000),
          rec("Ann Example", "2024", 780000, 0, 20000, 800000)}},
    };
    for (const Case& c : cases) EXPECT_EQ(sc::parse_summary_compensation(c.doc), c.expected) << c.name;
}

// A table without a Total column carries no sum to check a row against: it is
// read by its columns only when every year row fills each amount column once
// (a dash for none); a row that leaves one out or holds one more leaves the
// whole table unread, since its figures may stand a column off.
TEST(SummaryCompensation, TableWithoutTotalColumn) {
    struct Case {
        std::string name;
        std::string table;  // the rows inside <table>
        std::vector<sc::CompensationRow> expected;
    };
    // No total: none is printed.
    const auto rec = [](std::string name, std::string year, std::string title, double salary,
                        std::optional<double> bonus, std::optional<double> other) {
        sc::CompensationRow r = partial(std::move(name), std::move(year), std::move(title), salary, 0);
        r.total.reset();
        r.bonus = bonus;
        r.other_compensation = other;
        return r;
    };
    const std::string three = "<tr><td>Name and Principal Position</td><td>Year</td><td>Salary ($)</td>"
                              "<td>Bonus ($)</td><td>All Other Compensation ($)</td></tr>";
    sc::CompensationRow stock_2024 = rec("Bea Example", "2024", "Chief Executive Officer", 410000, {}, {});
    stock_2024.stock_awards = 150000;
    stock_2024.option_awards = 0;
    sc::CompensationRow stock_2023 = rec("Bea Example", "2023", "Chief Executive Officer", 395000, {}, {});
    stock_2023.stock_awards = 120000;
    stock_2023.option_awards = 64500;
    const std::vector<Case> cases = {
        {"every row under the same columns",
         three + "<tr><td>Abe Example, Chief Executive Officer</td><td>2024</td><td>350,000</td><td>&#8212;</td>"
                 "<td>12,000</td></tr><tr><td></td><td>2023</td><td>340,000</td><td>25,000</td><td>11,500</td></tr>"
                 "<tr><td>Cy Example, Chief Financial Officer</td><td>2024</td><td>240,000</td><td>10,000</td>"
                 "<td>8,000</td></tr>",
         {rec("Abe Example", "2024", "Chief Executive Officer", 350000, 0, 12000),
          rec("Abe Example", "2023", "Chief Executive Officer", 340000, 25000, 11500),
          rec("Cy Example", "2024", "Chief Financial Officer", 240000, 10000, 8000)}},
        {"\"$\" cells and spacers, the title below the name, a mark apart",
         "<tr><td colspan=2>Name and<br>Principal Position</td><td>Year</td><td colspan=2>Salary<br>($)</td>"
         "<td colspan=2>Stock<br>Awards<br>($)(1)</td><td colspan=2>Option<br>Awards<br>($)</td></tr>"
         "<tr><td colspan=2>Bea Example<br>Chief Executive Officer</td><td>2024</td><td>$</td><td>410,000</td>"
         "<td>$</td><td>150,000</td><td>$</td><td>&#8212;</td></tr>"
         "<tr><td colspan=2></td><td>2023</td><td>$</td><td>395,000</td><td>$</td><td>120,000</td><td>$</td>"
         "<td>64,500</td><td>(2)</td></tr>",
         {stock_2024, stock_2023}},
        {"a row leaving a column out",
         three + "<tr><td>Abe Example, Chief Executive Officer</td><td>2024</td><td>350,000</td><td>&#8212;</td>"
                 "<td>12,000</td></tr><tr><td>Cy Example, Chief Financial Officer</td><td>2024</td><td>240,000</td>"
                 "<td></td><td>8,000</td></tr>",
         {}},
        {"a row with a figure more than the columns",
         three + "<tr><td>Abe Example, Chief Executive Officer</td><td>2024</td><td>350,000</td><td>5,000</td>"
                 "<td>12,000</td><td>367,000</td></tr>",
         {}},
        // Two figures would have read as a salary and a total beside it.
        {"salary and bonus alone",
         "<tr><td>Name</td><td>Year</td><td>Salary</td><td>Bonus</td></tr><tr><td>Dee Example</td><td>2024</td>"
         "<td>500,000</td><td>600,000</td></tr>",
         {rec("Dee Example", "2024", "", 500000, 600000, {})}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sc::parse_summary_compensation("<p>Summary Compensation Table</p><table>" + c.table + "</table>"),
                  c.expected)
            << c.name;
}

// A salary cell printing two amounts (an amount, a footnote mark, a second
// amount, the mark plain or raised): their digits never run together into
// one figure. With a Total column the row's sum tells which is the column's;
// without one the reader takes the first, the figure at the column's place
// before the mark, and the rows beside it are read as usual. A figure in
// another currency beside the dollar one is no amount.
TEST(SummaryCompensation, SalaryCellWithTwoAmounts) {
    struct Case {
        std::string name;
        std::string table;  // the rows inside <table>
        std::vector<sc::CompensationRow> expected;
    };
    const auto rec = [](std::string name, std::string year, std::string title, double salary, double bonus,
                        std::optional<double> total) {
        sc::CompensationRow r = partial(std::move(name), std::move(year), std::move(title), salary, 0);
        r.total = total;
        r.bonus = bonus;
        return r;
    };
    const std::string no_total = "<tr><td>Name and Principal Position</td><td>Year</td><td>Salary ($)</td>"
                                 "<td>Bonus ($)</td></tr>";
    const std::string with_total = "<tr><td>Name and Principal Position</td><td>Year</td><td>Salary ($)</td>"
                                   "<td>Bonus ($)</td><td>Total ($)</td></tr>";
    const std::vector<Case> cases = {
        {"no total, the mark in parentheses between the amounts",
         no_total + "<tr><td>Gil Example, Chief Executive Officer</td><td>2024</td><td>$ 240,000 (1) $ 60,000</td>"
                    "<td>15,000</td></tr><tr><td></td><td>2023</td><td>$ 225,000</td><td>&#8212;</td></tr>",
         {rec("Gil Example", "2024", "Chief Executive Officer", 240000, 15000, std::nullopt),
          rec("Gil Example", "2023", "Chief Executive Officer", 225000, 0, std::nullopt)}},
        {"no total, a raised mark and a line break between the amounts",
         "<tr><td colspan=2>Name and<br>Principal Position</td><td>Year</td><td colspan=2>Salary<br>($)</td>"
         "<td colspan=2>Bonus<br>($)</td></tr><tr><td colspan=2>Hal Example<br>President</td><td>2024</td><td>$</td>"
         "<td>180,500<sup>(2)</sup><br>45,125</td><td>$</td><td>9,000</td></tr>",
         {rec("Hal Example", "2024", "President", 180500, 9000, std::nullopt)}},
        {"with a total, the sum picks the second amount",
         with_total + "<tr><td>Ivy Example, Chief Financial Officer</td><td>2024</td><td>300,000* 275,000</td>"
                      "<td>25,000</td><td>300,000</td></tr>",
         {rec("Ivy Example", "2024", "Chief Financial Officer", 275000, 25000, 300000)}},
        {"marks after one amount are no second amount; a figure in parentheses is one",
         no_total + "<tr><td>Lyn Example, Chief Executive Officer</td><td>2024</td><td>$ 310,000 (2)(3)</td>"
                    "<td>(1,500)</td></tr>",
         {rec("Lyn Example", "2024", "Chief Executive Officer", 310000, 1500, std::nullopt)}},
        {"another currency beside the dollar amount",
         no_total + "<tr><td>Joy Example, Managing Director</td><td>2024</td><td>&#8364;400,000 (3) $432,000</td>"
                    "<td>&#8212;</td></tr>",
         {rec("Joy Example", "2024", "Managing Director", 432000, 0, std::nullopt)}},
        {"three amounts in a cell: no figure to take, the table unread",
         no_total + "<tr><td>Kim Example, Chief Executive Officer</td><td>2024</td><td>100,000 (1) 20,000 (2) 5,000"
                    "</td><td>1,000</td></tr>",
         {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sc::parse_summary_compensation("<p>Summary Compensation Table</p><table>" + c.table + "</table>"),
                  c.expected)
            << c.name;
}

// An investment company's directors' pay: a row per director under columns
// named by their words in any order (aggregate compensation from the
// company, pension or retirement benefits, total from the fund complex),
// no summary compensation table. The company's pay is the salary and the
// complex's total the total; benefits are none of the six components, and
// the year is the one the caption states.
TEST(SummaryCompensation, FundDirectorsAggregateCompensation) {
    struct Case {
        std::string name;
        std::string doc;
        std::vector<sc::CompensationRow> expected;
    };
    const auto rec = [](std::string name, std::string year, double company, double complex) {
        return partial(std::move(name), std::move(year), "", company, complex);
    };
    const std::string caption =
        "<p>The fees were last changed in 2022 and reviewed in 2023.</p><p>Director Compensation</p>"
        "<p>The table below shows the compensation paid to each director for the fiscal "
        "year ended October 31, 2024.</p>";
    const std::vector<Case> cases = {
        {"name | aggregate | pension | estimated | total, a group heading row",
         caption + "<table><tr><td>Name of Director</td><td>Aggregate Compensation from the Company</td>"
                   "<td>Pension or Retirement Benefits Accrued as Part of Fund Expenses</td><td>Estimated Annual "
                   "Benefits Upon Retirement</td><td>Total Compensation from Fund Complex Paid to Directors<sup>(1)"
                   "</sup></td></tr><tr><td>Independent Directors</td><td></td><td></td><td></td><td></td></tr>"
                   "<tr><td>Lia Example</td><td>$41,250</td><td>None</td><td>None</td><td>$182,000</td></tr>"
                   "<tr><td>Max Example</td><td>$38,500</td><td>None</td><td>None</td><td>$170,500</td></tr>"
                   "<tr><td>Interested Director</td><td></td><td></td><td></td><td></td></tr>"
                   "<tr><td>Ned Example</td><td>None</td><td>None</td><td>None</td><td>None</td></tr></table>",
         {rec("Lia Example", "2024", 41250, 182000), rec("Max Example", "2024", 38500, 170500),
          rec("Ned Example", "2024", 0, 0)}},
        {"total before aggregate, a header over two rows, the name a line above its figures",
         "<p>Compensation Table</p><table><tr><td rowspan=2>Trustee</td><td colspan=2>Compensation</td></tr>"
         "<tr><td>Total Compensation from the Trust and Fund Complex ($)</td><td>Aggregate Compensation from the "
         "Trust ($)</td></tr><tr><td>Oda Example</td><td></td><td></td></tr><tr><td></td><td>95,000</td>"
         "<td>12,400</td></tr><tr><td>Pia Example</td><td>88,000</td><td>11,000</td></tr>"
         "<tr><td>Quy Example</td><td>5,000</td><td>9,000</td></tr></table>",
         // The complex's total below the company's own part is a misread row.
         {rec("Oda Example", "", 12400, 95000), rec("Pia Example", "", 11000, 88000)}},
        {"a summary compensation table wins", std::string(test_fixtures::PROXY_EXCERPT) + caption +
                                                  "<table><tr><td>Name</td><td>Aggregate Compensation from the Fund"
                                                  "</td><td>Total Compensation from Fund Complex</td></tr><tr><td>Lia "
                                                  "Example</td><td>1,000</td><td>2,000</td></tr></table>",
         sc::parse_summary_compensation(test_fixtures::PROXY_EXCERPT)},
        {"a director fee table of an operating company is none",
         "<p>Director Compensation</p><table><tr><td>Name</td><td>Fees Earned or Paid in Cash ($)</td><td>Stock "
         "Awards ($)</td><td>Total ($)</td></tr><tr><td>Lia Example</td><td>90,000</td><td>150,000</td><td>240,000"
         "</td></tr></table>",
         {}},
    };
    for (const Case& c : cases) EXPECT_EQ(sc::parse_summary_compensation(c.doc), c.expected) << c.name;
}

// An inline-XBRL proxy: every figure wrapped in its own tagged element, so the
// table's header lies far beyond any byte window after the title; and a
// contents page naming the table first.
std::string inline_xbrl_doc() {
    const auto fact = [](std::string_view name, std::string_view value) {
        return "<td style=\"padding:0 1pt;text-align:right;vertical-align:bottom\"><span style=\"font-family:Arial;"
               "font-size:9pt;color:#000000\"><ix:nonFraction unitRef=\"usd\" contextRef=\"c-2024-ceo\" decimals=\"0\" "
               "name=\"ecd:" + std::string(name) + "\" format=\"ixt:num-dot-decimal\" scale=\"0\">" +
               std::string(value) + "</ix:nonFraction></span></td>";
    };
    std::string doc = "<html><body><div style=\"display:none\"><ix:header><ix:hidden>Summary Compensation Table "
                      "Salary Total 2024</ix:hidden></ix:header></div>"
                      "<table><tr><td><a href=\"#sct\">Summary Compensation Table</a></td><td>52</td></tr>"
                      "<tr><td><a href=\"#pr\">Pay Ratio</a></td><td>60</td></tr></table>";
    for (int i = 0; i < 40; ++i) doc += "<p style=\"margin:0\"><span style=\"font-size:10pt\">Discussion.</span></p>";
    doc += "<p id=\"sct\"><b>SUMMARY COMPENSATION TABLE</b></p><table>";
    std::string header = "<tr>";
    for (const char* h : {"Name and Principal Position", "Year", "Salary<br>($)", "Bonus<br>($)", "Stock Awards<br>($)",
                          "Option Awards<br>($)", "Non-Equity Incentive Plan Compensation<br>($)",
                          "Change in Pension Value<br>($)", "All Other Compensation<br>($)", "Total<br>($)"})
        header += "<td style=\"padding:0 1pt;border-bottom:1px solid #000000;vertical-align:bottom\"><span "
                  "style=\"font-family:Arial;font-size:7pt;font-weight:700\">" + std::string(h) + "</span></td>";
    // Padding markup between the title and the header, as filing agents emit it.
    for (int i = 0; i < 150; ++i) doc += "<tr style=\"height:1pt\"><td colspan=\"10\" style=\"padding:0\"></td></tr>";
    doc += header + "</tr><tr><td>Jane&#160;Doe<br>Chief&#160;Executive&#160;Officer<sup>(1)</sup></td><td>2024</td>";
    doc += fact("Salary", "1,000,000") + fact("Bonus", "&#8212;") + fact("Stock", "5,000,000") +
           fact("Option", "&#8212;") + fact("Nonequity", "2,000,000") + fact("Pension", "&#8212;") +
           fact("Other", "50,000") + fact("Total", "8,050,000");
    doc += "</tr></table></body></html>";
    return doc;
}

TEST(SummaryCompensation, InlineXbrlTableAfterContents) {
    const std::string doc = inline_xbrl_doc();
    ASSERT_GT(doc.find("Name and Principal"), doc.find("SUMMARY COMPENSATION TABLE") + 6000);
    const std::vector<sc::CompensationRow> expected = {
        // "Jane Doe<br>Chief Executive Officer<sup>(1)</sup>": name and title apart, the mark dropped.
        full("Jane Doe", "2024", "Chief Executive Officer", {1000000, 0, 5000000, 0, 2000000, 0, 50000, 8050000}),
    };
    EXPECT_EQ(sc::parse_summary_compensation(doc), expected);
}

TEST(SummaryCompensation, ProxyExcerpt) {
    const std::vector<sc::CompensationRow> expected = {
        full("Jane Doe", "2023", "Chief Executive Officer", {900000, 0, 2500000, 0, 1200000, 0, 45000, 4645000}),
        full("Jane Doe", "2022", "Chief Executive Officer", {850000, 100000, 2000000, 0, 1000000, 0, 40000, 3990000}),
        // "Chief Financial Officer<sup>(3)</sup>": the footnote mark is no part of the title.
        full("John Roe", "2023", "Chief Financial Officer", {520000, 0, 800000, 0, 400000, 12500, 18000, 1750500}),
    };
    EXPECT_EQ(sc::parse_summary_compensation(test_fixtures::PROXY_EXCERPT), expected);
}

// None of the real documents carries a summary compensation table (the proxy
// at hand is the filing's index page): nothing may come out of any of them.
TEST(SummaryCompensationRealData, NoTableNoRows) {
    const std::filesystem::path root = realdata_dir() / "sec";
    if (!std::filesystem::is_directory(root)) GTEST_SKIP() << test_support::REALDATA_ABSENT;
    for (const auto& dir : {"10k", "def14a", "8k"}) {
        if (!std::filesystem::is_directory(root / dir)) continue;
        for (const auto& entry : std::filesystem::directory_iterator(root / dir)) {
            SCOPED_TRACE(entry.path().string());
            EXPECT_TRUE(sc::parse_summary_compensation(read_file(entry.path())).empty());
        }
    }
}

// Every labelled real proxy statement: the records of its pay table add up to
// their totals, and the table of each one that prints it is read.
TEST(SummaryCompensationRealData, LabelledProxyRowsAddUp) {
    const std::filesystem::path root = realdata_dir() / "sec" / "labeled" / "def14a";
    if (!std::filesystem::is_directory(root)) GTEST_SKIP() << test_support::REALDATA_ABSENT;
    std::size_t proxies_with_rows = 0;
    for (const auto& folder : std::filesystem::directory_iterator(root)) {
        for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
            if (entry.path().filename() == "expect.json") continue;
            SCOPED_TRACE(entry.path().string());
            const std::vector<sc::CompensationRow> rows = sc::parse_summary_compensation(read_file(entry.path()));
            if (!rows.empty()) ++proxies_with_rows;
            for (const sc::CompensationRow& r : rows) {
                ASSERT_TRUE(r.salary && r.total) << r.person_name;
                double sum = 0;
                for (const auto& part : {r.salary, r.bonus, r.stock_awards, r.option_awards, r.non_equity_incentive,
                                         r.pension_change, r.other_compensation})
                    sum += part.value_or(0);
                EXPECT_NEAR(sum, *r.total, 8.0) << r.person_name << " " << r.fiscal_year;
            }
        }
    }
    // All but the fund's filing index page print a pay table.
    EXPECT_GE(proxies_with_rows, 11u);
}

}  // namespace
