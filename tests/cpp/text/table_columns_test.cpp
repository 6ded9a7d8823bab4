// Tests of reading a table as its reader does: each column's role from its
// header's words whatever their order, and nameless rows carrying on the
// named row above them across spacer rows.
#include "text/html.hpp"
#include "text/html_table.hpp"
#include "text/table_columns.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

namespace h = text::html;

constexpr std::size_t NONE = std::size_t(-1);
constexpr std::string_view NAME[] = {"name"};
constexpr std::string_view PLACE[] = {"jurisdiction", "state", "organiz"};
constexpr std::string_view OWNED[] = {"percent", "ownership"};
constexpr std::string_view NOT_NAME[] = {"parent"};

// The same three roles in headers of every shape: the words decide, not the
// order, the row they stand on or a group heading spread over two columns.
TEST(TableColumns, RolesFromHeaderWordsInAnyOrder) {
    struct Case {
        std::string name;
        std::string table;
        std::size_t header_rows;
        std::vector<std::size_t> expected;  // name, place, ownership
        bool by_position = false;           // no header word names them: named_role_columns gives none
    };
    const h::ColumnRole roles[] = {{NAME, NOT_NAME}, {PLACE}, {OWNED}};
    const std::vector<Case> cases = {
        {"name first", "<tr><td>Name of Subsidiary</td><td>Jurisdiction</td><td>Percent Owned</td></tr>", 1, {0, 1, 2}},
        {"place first", "<tr><td>State of Organization</td><td>Name</td><td>Ownership</td></tr>"
                        "<tr><td>Delaware</td><td>Alpha Example LLC</td><td>100%</td></tr>",
         1, {1, 0, 2}},
        {"over two rows, a group heading spread over two columns",
         "<tr><td rowspan=2>Entity Name</td><td colspan=2>Where and How Held</td></tr>"
         "<tr><td>Percent of Voting Securities</td><td>Jurisdiction of Formation</td></tr>"
         "<tr><td>Beta Example Ltd.</td><td>60</td><td>Ontario</td></tr>",
         2, {0, 2, 1}},
        {"a word kept from a role: the parent's name is no name column",
         "<tr><td>Parent Name</td><td>Place Organized</td><td>Name</td></tr>", 1, {2, 1, NONE}},
        {"no header names any role: by position",
         "<tr><td>Gamma Example Inc.</td><td>Nevada</td><td>100%</td></tr>", 1, {0, 1, 2}, true},
        {"an empty header: nothing to read", "<tr><td></td></tr>", 0, {NONE, NONE, NONE}},
    };
    for (const Case& c : cases) {
        const h::Document doc = h::parse("<table>" + c.table + "</table>");
        ASSERT_EQ(doc.tables.size(), 1u) << c.name;
        const std::vector<h::Column> cols = h::header_columns(doc.tables[0], c.header_rows);
        EXPECT_EQ(h::role_columns(cols, roles), c.expected) << c.name;
        std::vector<std::optional<std::size_t>> named(c.expected.size());
        for (std::size_t k = 0; k < named.size(); ++k)
            if (!c.by_position && c.expected[k] != NONE) named[k] = c.expected[k];
        EXPECT_EQ(h::named_role_columns(cols, roles), named) << c.name;
    }
}

// A nameless row carries on the named row above it; spacer rows (one-point
// rows of empty cells) between them part nothing, and belong to no one.
TEST(TableColumns, NamelessRowsCarryOnAcrossSpacerRows) {
    struct Case {
        std::string name;
        std::string rows;  // the body rows, after a one-row header "Name | Class | Shares"
        bool by_header;    // read the name column from the header, else by position
        std::vector<std::size_t> expected;  // per body row, counted from the table's first row
    };
    const std::string spacer = "<tr style=\"height:1pt\"><td>&#8194;</td><td>&#160;</td><td></td></tr>";
    const std::vector<Case> cases = {
        {"class lines under a name, spacers between",
         "<tr><td>Ann Example</td><td>Class A</td><td>0</td></tr>" + spacer + spacer +
             "<tr><td></td><td>Class B</td><td>7,500</td></tr><tr><td>Bo Example</td><td>Class A</td><td>10</td></tr>"
             "<tr><td></td><td>Class B</td><td>20</td></tr>",
         true, {1, NONE, NONE, 1, 5, 5}},
        {"the name cell spanning the class lines",
         "<tr><td rowspan=3>Cy Example</td><td>Class A</td><td>5</td></tr>" + spacer.substr(0, spacer.find("<td></td>")) +
             "</tr><tr><td>Class B</td><td>6</td></tr>",
         true, {1, NONE, 1}},
        {"a nameless line with nothing named above it", "<tr><td></td><td>Class B</td><td>9</td></tr>" + spacer +
                                                            "<tr><td>Di Example</td><td>Class A</td><td>3</td></tr>",
         true, {NONE, NONE, 3}},
        {"a figure under the name column names no one",
         "<tr><td>Ed Example</td><td>Class A</td><td>1</td></tr><tr><td>4,000</td><td>Class B</td><td>2</td></tr>",
         true, {1, 1}},
        {"by position: the first grid column", "<tr><td>Fay Example</td><td>Class A</td><td>1</td></tr>" + spacer +
                                                  "<tr><td></td><td>Class B</td><td>2</td></tr>",
         false, {1, NONE, 1}},
    };
    for (const Case& c : cases) {
        const h::Document doc =
            h::parse("<table><tr><td>Name</td><td>Class</td><td>Shares</td></tr>" + c.rows + "</table>");
        ASSERT_EQ(doc.tables.size(), 1u) << c.name;
        const h::Table& t = doc.tables[0];
        const std::vector<h::Column> cols = h::header_columns(t, 1);
        const std::vector<std::size_t> owners = h::row_owners(t, 1, cols, c.by_header ? 0 : NONE);
        EXPECT_EQ(owners, c.expected) << c.name;
        for (std::size_t r = 1; r < t.rows.size(); ++r)
            EXPECT_EQ(h::is_spacer_row(t, r), t.rows[r][0].empty() && t.rows[r].back().empty()) << c.name << " " << r;
    }
    // A row past the table, or a table read from past its end, gives nothing.
    const h::Document doc = h::parse("<table><tr><td>a</td></tr></table>");
    EXPECT_FALSE(h::is_spacer_row(doc.tables[0], 5));
    EXPECT_TRUE(h::row_owners(doc.tables[0], 3, {}, NONE).empty());
}

}  // namespace
