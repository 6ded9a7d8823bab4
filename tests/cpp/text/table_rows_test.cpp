// Tests of reading a table's body as its reader does: group headings give
// their text to the rows under them and are no rows, stacked cells are one row
// per line with the total a row of its own, titles and named texts are no rows.
#include "text/table_rows.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace th = text::html;

// Reduces a body row to what the group tests check; the defaulted == lets EXPECT_EQ compare whole
// vectors of them.
struct Seen {
    std::string first;  // the row's first filled cell
    std::string group;
    friend bool operator==(const Seen&, const Seen&) = default;
};

// Lets gtest print a Seen in a failure message as {first @ group} instead of as raw bytes.
void PrintTo(const Seen& s, std::ostream* os) { *os << "{" << s.first << " @ " << s.group << "}"; }

// Runs body_rows with the given reading and keeps each row's first filled cell and its group; a
// row with no filled cell gets an empty first, because first_filled then returns cells.end().
std::vector<Seen> seen(const th::Document& doc, const th::Table& t, const th::BodyReading& reading) {
    std::vector<Seen> out;
    for (const th::BodyRow& r : th::body_rows(doc, t, reading)) {
        const auto first = th::first_filled(r.cells);
        out.push_back({first == r.cells.end() ? std::string() : *first, r.group});
    }
    return out;
}

// The header row "Holder" stands before any heading, so its group is empty; each row spread over
// all columns becomes the group of the rows below it until the next one, and a note spread under
// the last row is dropped.
TEST(BodyRows, GroupHeadingsGiveTheirTextAndAreNoRows) {
    struct Case {
        std::string name, html;
        bool named_headings;  // the caller names headings by their text
        std::vector<Seen> expected;
    };
    const std::vector<Case> cases = {
        {"headings spread over the columns",
         "<table><tr><td>Holder</td><td>Place</td></tr>"
         "<tr><td colspan=\"2\">North Region</td></tr>"
         "<tr><td>Alder Works</td><td>Ohio</td></tr><tr><td>Birch Mills</td><td>Iowa</td></tr>"
         "<tr><td colspan=\"2\">South Region</td></tr>"
         "<tr><td>Cedar Yards</td><td>Texas</td></tr></table>",
         false,
         {{"Holder", ""}, {"Alder Works", "North Region"}, {"Birch Mills", "North Region"}, {"Cedar Yards", "South Region"}}},
        {"headings in the first cell named by the caller, blank cells beside",
         "<table><tr><td>Kappa</td><td></td><td></td></tr>"
         "<tr><td>Delta One</td><td>1</td><td>x</td></tr>"
         "<tr><td>Lambda</td><td></td><td></td></tr>"
         "<tr><td>Delta Two</td><td>2</td><td>y</td></tr></table>",
         true,
         {{"Delta One", "Kappa"}, {"Delta Two", "Lambda"}}},
        {"a note spread under the rows is no row",
         "<table><tr><td>Alder Works</td><td>Ohio</td></tr>"
         "<tr><td colspan=\"2\">(1) Held through a trust.</td></tr></table>",
         false,
         {{"Alder Works", ""}}},
    };
    for (const Case& c : cases) {
        const th::Document doc = th::parse(c.html);
        ASSERT_FALSE(doc.tables.empty()) << c.name;
        th::BodyReading reading;
        // Only cells equal to "Kappa" or "Lambda" count as headings, so those rows are dropped
        // even though their blank neighbours would not make them spread rows; "Delta One" and
        // "Delta Two" take their text.
        if (c.named_headings) reading.is_heading = [](std::string_view cell) { return cell == "Kappa" || cell == "Lambda"; };
        EXPECT_EQ(seen(doc, doc.tables[0], reading), c.expected) << c.name;
    }
}

// Cells split on <br> or <p> become one row per line when the line counts agree; a cell with a
// single line ("$", "note") goes only to the first line and is empty below. With 2 names and 3
// counts, each cell's lines are joined by a space into one row.
TEST(BodyRows, StackedCellsAreOneRowPerLine) {
    struct Case {
        std::string name, html;
        std::vector<std::vector<std::string>> rows;
    };
    const std::vector<Case> cases = {
        {"names and counts stacked, the total its own row",
         "<table><tr><td>Firm</td><td>Units</td></tr>"
         "<tr><td>Oak Partners LLC<br>Pine Street Capital, Inc.<br>Total</td><td>$</td>"
         "<td>600<br>400<br>1,000</td></tr></table>",
         {{"Firm", "Units"}, {"Oak Partners LLC", "", "600"}, {"Pine Street Capital, Inc.", "", "400"}, {"Total", "", "1,000"}}},
        {"stacked in paragraphs, a single cell of text stands in the first line",
         "<table><tr><td><p>North Ltd.</p><p>South Ltd.</p></td><td>note</td><td><p>Kent</p><p>Essex</p></td></tr></table>",
         {{"North Ltd.", "note", "Kent"}, {"South Ltd.", "", "Essex"}}},
        {"line counts that differ: one row as printed",
         "<table><tr><td>Long Name<br>Wrapped Over</td><td>10<br>20<br>30</td></tr></table>",
         {{"Long Name Wrapped Over", "10 20 30"}}},
    };
    for (const Case& c : cases) {
        const th::Document doc = th::parse(c.html);
        ASSERT_FALSE(doc.tables.empty()) << c.name;
        std::vector<std::vector<std::string>> rows;
        // {} is the default reading: no heading test, no skipped lines, no refused stacks.
        for (const th::BodyRow& r : th::body_rows(doc, doc.tables[0], {})) rows.push_back(r.cells);
        EXPECT_EQ(rows, c.rows) << c.name;
    }
}

// Two hooks: skip_line drops a line before lines are paired, and lines_are_rows can refuse to
// split a row and keep it joined as printed.
TEST(BodyRows, SkippedLinesAndRefusedStacks) {
    const th::Document doc = th::parse(
        "<table><tr><td>Oak Partners LLC<br>A Maple Company<br>Pine Capital Inc.</td><td>600<br>400</td></tr>"
        "<tr><td>Wide Name<br>Goes On</td><td>Ohio<br>River</td></tr></table>");
    ASSERT_EQ(doc.tables.size(), 1u);
    th::BodyReading reading;
    // Dropping "A Maple Company" leaves two names against two counts, so the first row splits into
    // two rows.
    reading.skip_line = [](std::string_view line) { return line.starts_with("A "); };
    // lines.back().back() is the last cell of the last line; it is "River" only for the second
    // row, which therefore stays one row, joined by spaces.
    reading.lines_are_rows = [](const std::vector<th::Row>& lines) { return lines.back().back() != "River"; };
    std::vector<std::vector<std::string>> rows;
    for (const th::BodyRow& r : th::body_rows(doc, doc.tables[0], reading)) rows.push_back(r.cells);
    EXPECT_EQ(rows, (std::vector<std::vector<std::string>>{
                        {"Oak Partners LLC", "600"}, {"Pine Capital Inc.", "400"}, {"Wide Name Goes On", "Ohio River"}}));
}

// The last argument caps how many lines row_lines returns: 3 lines capped at 2 gives the first
// two.
TEST(RowLines, AReaderKeepingFewLinesGetsNoMore) {
    const th::Document doc = th::parse("<table><tr><td>A1<br>A2<br>A3</td><td>1<br>2<br>3</td></tr></table>");
    ASSERT_EQ(doc.tables.size(), 1u);
    EXPECT_EQ(th::row_lines(doc, doc.tables[0], 0).size(), 3u);
    EXPECT_EQ(th::row_lines(doc, doc.tables[0], 0, {}, 2), (std::vector<th::Row>{{"A1", "1"}, {"A2", "2"}}));
}

// The title spread over both columns is dropped, and so is each row whose first cell matches a
// not_rows text, in either case; only "Alder Works" remains.
TEST(BodyRows, TitlesAndNamedTextsAreNoRows) {
    const th::Document doc = th::parse(
        "<table><tr><td colspan=\"2\">Holdings of the Group</td></tr>"
        "<tr><td>Example Parent Corp.</td><td></td></tr>"
        "<tr><td>Alder Works</td><td>Ohio</td></tr>"
        "<tr><td>EXAMPLE PARENT CORP.</td><td>Delaware</td></tr></table>");
    ASSERT_EQ(doc.tables.size(), 1u);
    const std::vector<std::string> registrant = {"Example Parent Corp."};
    th::BodyReading reading;
    reading.not_rows = registrant;
    EXPECT_EQ(seen(doc, doc.tables[0], reading), (std::vector<Seen>{{"Alder Works", ""}}));
}

// Gives the index of the one cell that is not blank after trimming, or size_t(-1) when two cells
// are filled or none is; " " counts as blank.
TEST(OnlyFilledCell, OneCellOfTextOrNone) {
    EXPECT_EQ(th::only_filled_cell({"", " Ohio ", ""}), 1u);
    EXPECT_EQ(th::only_filled_cell({"a", "b"}), std::size_t(-1));
    EXPECT_EQ(th::only_filled_cell({"", " "}), std::size_t(-1));
}

}  // namespace
