// Tests of reading tables by their columns: each cell's place (its own lines,
// grid columns under colspan), header columns over several rows, which column
// a body cell stands under, and the unit a table states.
#include "text/html.hpp"
#include "text/html_table.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace h = text::html;

TEST(HtmlTable, CellsKeepTheirLinesAndGridColumns) {
    const h::Document doc = h::parse(
        "<table><tr><td style=\"text-align:center\" valign=top colspan = \"3\">Name</td><td COLSPAN\n=2>Salary<br/>($)"
        "</td><td>Total</td></tr>\n"
        "<tr>\n<td>\nJane Doe<br>Chief Executive Officer\n</td><td></td><td>x</td><td colspan='0'>5</td>"
        "<td>6</td><td colspan=\"99999\">7</td></tr></table>");
    ASSERT_EQ(doc.tables.size(), 1u);
    const h::Table& t = doc.tables[0];
    ASSERT_EQ(t.cells.size(), t.rows.size());
    ASSERT_EQ(t.cells[0].size(), 3u);
    // The row's texts stay one line each; the cell's place keeps its lines.
    EXPECT_EQ(t.rows[0][1], "Salary ($)");
    EXPECT_EQ(h::cell_lines(doc, t.cells[0][1]), (std::vector<std::string_view>{"Salary", "($)"}));
    EXPECT_EQ(t.rows[1][0], "Jane Doe Chief Executive Officer");
    EXPECT_EQ(h::cell_lines(doc, t.cells[1][0]),
              (std::vector<std::string_view>{"Jane Doe", "Chief Executive Officer"}));
    struct Place {
        std::uint32_t column, colspan;
    };
    const std::vector<Place> header = {{0, 3}, {3, 2}, {5, 1}};
    const std::vector<Place> body = {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1000}};  // 0 and huge spans bounded
    for (std::size_t i = 0; i < header.size(); ++i) {
        EXPECT_EQ(t.cells[0][i].column, header[i].column) << i;
        EXPECT_EQ(t.cells[0][i].colspan, header[i].colspan) << i;
    }
    for (std::size_t i = 0; i < body.size(); ++i) {
        EXPECT_EQ(t.cells[1][i].column, body[i].column) << i;
        EXPECT_EQ(t.cells[1][i].colspan, body[i].colspan) << i;
    }
}

// Each table and each of its rows knows where it begins in the markup as
// written: a row at its <tr>, a row without one at its first cell; a nested
// table has its own place, and empty rows take none.
TEST(HtmlTable, RowsKnowWhereTheyBeginInTheMarkup) {
    const std::string html =
        "<p>x</p><TABLE><tr><td>a</td></tr><tr></tr><td>b<table><tr><td>c</td></tr></table></td></table>";
    const h::Document doc = h::parse(html);
    ASSERT_EQ(doc.tables.size(), 2u);
    EXPECT_EQ(doc.tables[0].source_begin, html.find("<TABLE>"));
    EXPECT_EQ(doc.tables[0].row_sources, (std::vector<std::size_t>{html.find("<tr>"), html.find("<td>b")}));
    EXPECT_EQ(doc.tables[1].source_begin, html.find("<table>"));
    EXPECT_EQ(doc.tables[1].row_sources, std::vector<std::size_t>{html.find("<tr><td>c")});
    for (const h::Table& t : doc.tables) EXPECT_EQ(t.row_sources.size(), t.rows.size());
}

TEST(HtmlTable, HeaderColumnsOverSeveralRows) {
    // A group heading spread over two columns with their own headings below,
    // a header split by <br>, and an empty spacer column.
    const h::Document doc = h::parse(
        "<table><tr><td>Name</td><td></td><td colspan=2>Estimated<br>Payouts</td><td>Total<br>($)</td></tr>"
        "<tr><td></td><td></td><td>Threshold</td><td>Target</td><td></td></tr>"
        "<tr><td>Jane Doe</td><td>$</td><td>1</td><td>2</td><td>3</td></tr></table>");
    const h::Table& t = doc.tables[0];
    const std::vector<h::Column> cols = h::header_columns(t, 2);
    ASSERT_EQ(cols.size(), 4u);
    EXPECT_EQ(cols[0].header, "name");
    EXPECT_EQ(cols[1].header, "estimated payouts threshold");
    EXPECT_EQ(cols[2].header, "estimated payouts target");
    EXPECT_EQ(cols[3].header, "total ($)");
    const std::string_view target[] = {"target"};
    const std::string_view payouts[] = {"payouts"};
    const std::string_view threshold[] = {"threshold"};
    EXPECT_EQ(h::find_column(cols, target), 2u);
    EXPECT_EQ(h::find_column(cols, payouts, threshold), 2u);
    EXPECT_FALSE(h::find_column(cols, std::span<const std::string_view>{}));
    // The "$" cell under no header goes to the nearest column; between two
    // as near, to the right one, where the figure it marks stands.
    EXPECT_EQ(h::column_of_cells(t, 2, cols), (std::vector<std::size_t>{0, 1, 1, 2, 3}));
}

// A header cell spanning two rows leaves its columns to it in the row below.
TEST(HtmlTable, RowspanHeaders) {
    const h::Document doc = h::parse(
        "<table><tr><td rowspan=\"2\">Name</td><td colspan=2>Shares Beneficially Owned</td></tr>\n</tr>"
        "<tr><td>Number</td><td>Percent</td></tr>"
        "<tr><td>Jane Doe</td><td>5,000</td><td>1.2%</td></tr></table>");
    const h::Table& t = doc.tables[0];
    ASSERT_EQ(t.cells.size(), 3u);
    EXPECT_EQ(t.cells[1][0].column, 1u);
    EXPECT_EQ(t.cells[1][1].column, 2u);
    EXPECT_EQ(t.cells[2][0].column, 0u);  // the span is used up
    const auto cols = h::header_columns(t, 2);
    ASSERT_EQ(cols.size(), 3u);
    EXPECT_EQ(cols[0].header, "name");
    EXPECT_EQ(cols[1].header, "shares beneficially owned number");
    EXPECT_EQ(cols[2].header, "shares beneficially owned percent");
}

// The header texts of each column as printed: a heading over several columns
// is part of each, except of a column's own heading; letter case kept.
TEST(HtmlTable, PrintedHeaders) {
    const h::Document doc = h::parse(
        "<table><tr><td></td><td colspan=3>Number of Shares or Units</td><td></td></tr>"
        "<tr><td>Beneficial Owners</td><td>Common Stock</td><td>(1)</td><td>Stock Units</td><td>Class B<br>Stock</td>"
        "</tr><tr><td>Ann Roe</td><td>32,457</td><td></td><td>75,132</td><td>10</td></tr></table>");
    const h::Table& t = doc.tables[0];
    const std::vector<h::Column> cols = h::header_columns(t, 2);
    ASSERT_EQ(cols.size(), 5u);
    EXPECT_EQ(h::printed_headers(t, 2, cols),
              (std::vector<std::string>{"Beneficial Owners", "Number of Shares or Units Common Stock",
                                        "Number of Shares or Units (1)", "Number of Shares or Units Stock Units",
                                        "Class B Stock"}));
    EXPECT_EQ(h::printed_headers(t, 2, cols, true),
              (std::vector<std::string>{"Beneficial Owners", "Common Stock", "(1)", "Stock Units", "Class B Stock"}));
    // Columns left out (a spacer dropped) leave the others their texts.
    const std::vector<h::Column> some = {cols[1], cols[3]};
    EXPECT_EQ(h::printed_headers(t, 2, some, true), (std::vector<std::string>{"Common Stock", "Stock Units"}));
    EXPECT_EQ(h::printed_headers(t, 0, cols), std::vector<std::string>(5));
}

TEST(HtmlTable, BodyCellsUnderShiftedHeaders) {
    struct Case {
        std::string name;
        std::string html;
        std::vector<std::size_t> under;  // per body cell
    };
    const std::size_t none = std::size_t(-1);
    const std::vector<Case> cases = {
        {"figures spread by colspan under wider headers",
         "<table><tr><td colspan=3>Name</td><td colspan=6>Salary</td><td colspan=6>Total</td></tr>"
         "<tr><td colspan=3>Jane Doe</td><td></td><td colspan=2>100</td><td colspan=3></td>"
         "<td colspan=2>200</td></tr></table>",
         {0, none, 1, none, 2}},
        // The body's spans run one column short of the header's: each figure
        // still goes to the nearest header.
        {"body spans shifted left",
         "<table><tr><td colspan=3>Name</td><td colspan=3></td><td colspan=6>Stock</td><td colspan=3></td>"
         "<td colspan=6>Incentive</td></tr>"
         "<tr><td colspan=3>Jane Doe</td><td colspan=3></td><td colspan=2>1</td><td colspan=3></td>"
         "<td colspan=3></td><td colspan=2>2</td></tr></table>",
         {0, none, 1, none, none, 2}},
    };
    for (const Case& c : cases) {
        const h::Document doc = h::parse(c.html);
        const auto cols = h::header_columns(doc.tables[0], 1);
        EXPECT_EQ(h::column_of_cells(doc.tables[0], 1, cols), c.under) << c.name;
    }
}

TEST(HtmlTable, TableUnit) {
    struct Case {
        std::string html;
        double unit;
    };
    const std::vector<Case> cases = {
        {"<p>Fees (in thousands)</p><table><tr><td>Audit</td><td>5</td></tr></table>", 1000},
        {"<table><tr><td>Year ended 2024 ($) (000)</td></tr><tr><td>5</td></tr></table>", 1000},
        {"<table><tr><td>Fees ($000)</td></tr></table>", 1000},
        {"<p>(in millions)</p><table><tr><td>5</td></tr></table>", 1e6},
        // The statement nearest the table counts.
        {"<p>in millions</p><p>in thousands</p><table><tr><td>5</td></tr></table>", 1000},
        {"<table><tr><td>Shares 2,000</td></tr></table>", 1},
        {"<p>" + std::string(500, 'x') + " in thousands " + std::string(500, 'x') +
             "</p><table><tr><td>5</td></tr></table>",
         1},  // stated too far above
    };
    for (const Case& c : cases) {
        const h::Document doc = h::parse(c.html);
        ASSERT_FALSE(doc.tables.empty()) << c.html;
        EXPECT_EQ(h::table_unit(doc, doc.tables.back()), c.unit) << c.html;
        EXPECT_EQ(h::TableUnits(doc).of(doc.tables.back()), c.unit) << c.html;
    }
}

// The units of a page found once give, for every table and every place in
// it, what looking around that place gives: captions above, restated units,
// exceptions, units of one table standing within reach of the next.
TEST(HtmlTable, TableUnitsOfAPageAgreeWithEachLookup) {
    std::string html = "<p>(In millions, except per share data, in thousands)</p><table><tr><td>Revenue</td><td>5</td>"
                       "</tr><tr><td>(000s)</td></tr><tr><td>Cost</td><td>3</td></tr></table>"
                       "<p>Amounts in billions of dollars ($000) except as noted</p><table>";
    for (int i = 0; i < 60; ++i) {
        html += "<tr><td>Line " + std::to_string(i) + "</td><td>" + std::to_string(i) + "</td></tr>";
        if (i % 20 == 7) html += "<tr><td>($ in millions)</td></tr>";
        if (i % 20 == 15) html += "<tr><td>(except shares, in thousands)</td></tr>";
    }
    html += "</table><table><tr><td>Fees</td><td>1</td></tr></table>";
    const h::Document doc = h::parse(html);
    ASSERT_EQ(doc.tables.size(), 3u);
    const h::TableUnits units(doc);
    std::size_t stated = 0;
    for (const h::Table& t : doc.tables) {
        for (std::size_t at = t.span.begin; at <= t.span.end; ++at) {
            const double unit = h::table_unit(doc, t, at);
            EXPECT_EQ(units.of(t, at), unit) << "at " << at;
            stated += unit != 1;
        }
        EXPECT_EQ(units.of(t), h::table_unit(doc, t));
    }
    EXPECT_GT(stated, 0u);
}

// The unit of a figure deep in a long table: restated in the rows just above
// it, else the header's; an exception in a caption still excepts. Each figure
// is looked up on its own, the rows far above it not searched again for each.
TEST(HtmlTable, TableUnitOfFiguresDeepInALongTable) {
    struct Case {
        std::string name;
        std::string head;    // the header row's text
        std::string above;   // a row right above each looked-up figure
        double unit;
    };
    const std::vector<Case> cases = {
        {"header unit", "(in thousands)", "Revenue", 1000},
        {"restated above the figure", "(in thousands)", "(in millions)", 1e6},
        {"no unit", "Year ended", "Revenue", 1},
        {"exception in the header", "(In millions, except shares, which are in thousands)", "Revenue", 1e6},
        {"exception restated above the figure", "(in thousands)", "(except per share, in millions)", 1000},
    };
    for (const Case& c : cases) {
        std::string html = "<table><tr><td>" + c.head + "</td></tr>";
        for (int i = 0; i < 3000; ++i) {
            html += "<tr><td>Filler line " + std::to_string(i) + "</td><td>1</td></tr>";
            if (i % 100 == 99) html += "<tr><td>" + c.above + "</td></tr><tr><td>Figure</td><td>7</td></tr>";
        }
        html += "</table>";
        const h::Document doc = h::parse(html);
        ASSERT_EQ(doc.tables.size(), 1u) << c.name;
        std::size_t figures = 0;
        const h::TableUnits units(doc);
        for (std::size_t at = doc.text.find("Figure"); at != std::string::npos; at = doc.text.find("Figure", at + 1)) {
            ++figures;
            EXPECT_EQ(h::table_unit(doc, doc.tables[0], at), c.unit) << c.name << " at " << at;
            EXPECT_EQ(units.of(doc.tables[0], at), c.unit) << c.name << " at " << at;
        }
        EXPECT_EQ(figures, 30u) << c.name;
    }
}

TEST(HtmlTable, HorizontalRulesAreRecorded) {
    const h::Document doc = h::parse("<p>a</p><hr><p>b</p><HR size=1><br><p>c</p>");
    ASSERT_EQ(doc.rules.size(), 2u);
    EXPECT_LT(doc.rules[0], doc.text.find('b'));
    EXPECT_LT(doc.rules[1], doc.text.find('c'));
    EXPECT_GT(doc.rules[1], doc.text.find('b'));
}

// A <br> inside a block is listed as a line break of that block; a line
// end that a block, a row or a cell also makes there is a block's, whatever
// <br> stands beside it, and so is the line end of a <hr>.
TEST(HtmlTable, LineBreaksInsideABlockAreRecorded) {
    const struct {
        const char* name;
        const char* html;
        std::vector<std::string> after;  // the text right after each listed break
    } cases[] = {
        {"inside_paragraphs", "<p>one<br>two<BR/>three</p><p>four<br></p><p>five</p><br><p>six</p>", {"two", "three"}},
        {"runs_and_blocks_beside_them",
         "<div><b>Head</b><br><br>body</div><br><div>next<br></div><table><tr><td>a<br></td><td>b<br>c</td></tr>"
         "</table><p>d</p><hr><p>e</p>",
         {"body", "c"}},
    };
    for (const auto& c : cases) {
        const h::Document doc = h::parse(c.html);
        std::vector<std::string> after;
        for (std::size_t at : doc.breaks) {
            ASSERT_EQ(doc.text[at], '\n') << c.name;
            after.push_back(doc.text.substr(at + 1, doc.text.find_first_of("\n\t", at + 1) - at - 1));
        }
        EXPECT_EQ(after, c.after) << c.name;
    }
}

}  // namespace
