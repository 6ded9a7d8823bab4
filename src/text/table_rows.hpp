// A table's body read row by row the way its reader reads it:
// - a group heading (a row whose only text is one cell, spread over the
//   columns or named a heading by the caller, above rows of data) is no row:
//   its text goes to every row under it until the next heading;
// - a row whose cells hold several lines each, as many in each cell that has
//   more than one ("A\nB\nTotal" beside "100\n200\n300"), is that many rows,
//   line by line, so "Total" is a row of its own, never part of a name;
// - titles and captions over the body (one cell alone spread over the
//   columns before the first row of data, when the caller starts the body
//   at the table's first row; a caller that starts it under the header has
//   the title above) and texts the
//   caller names as no rows (the registrant's own name, a page header) are
//   passed over.
//
//   text::html::BodyReading reading;
//   reading.first_row = header_row + 1;
//   reading.is_heading = [](std::string_view cell) { return is_place(cell); };
//   for (const text::html::BodyRow& r : text::html::body_rows(doc, table, reading)) {
//       // r.cells: the cell texts (one line each of a stacked row), in the
//       //          positions of table.rows[r.row], so column_of_cells(table,
//       //          r.row, columns) places them;
//       // r.group: the heading above, empty when none.
//   }
#pragma once

#include "text/html.hpp"

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace text::html {

struct BodyRow {
    Row cells;             // as many cells as table.rows[row], each one line of text
    std::size_t row = 0;   // the table row it comes from
    std::size_t line = 0;  // which line of a stacked row (0 for a row of one line)
    std::string group;     // the group heading over it, empty when none
};

struct BodyReading {
    // Rows before this one (the header, a title above it) are not read.
    std::size_t first_row = 0;
    // Whether one cell alone in its row heads a group even when it is not
    // spread over the columns (a state above the names organised there).
    std::function<bool(std::string_view cell)> is_heading;
    // Texts that are never rows (compared after trimming, ASCII case ignored):
    // a row whose only text, or whose first filled cell, is one of them is
    // passed over.
    std::span<const std::string> not_rows;
    // Whether the lines row_lines reads in a row of stacked cells are rows
    // (a caller may know that text wrapped over two lines in two cells is
    // one row); when it says no, the row is read whole. None: they are.
    std::function<bool(const std::vector<Row>& lines)> lines_are_rows;
    // Lines of a stacked cell that are no line of the stack (a firm's
    // tagline under its name): dropped before the lines are counted.
    std::function<bool(std::string_view line)> skip_line;
};

// The cells of `row` that hold text (as non_empty gives them), as views into
// it, in `out` (cleared first): a reader that only looks at a row's cells
// needs no copy of them.
void non_empty_views(const Row& row, std::vector<std::string_view>& out);

// The index of the one filled cell of `row`, or npos when none or several.
std::size_t only_filled_cell(const Row& row);

// Row `r` of `t` line by line: when the cells holding more than one line all
// hold the same number n of them (and at least two cells do), n rows, each
// with line i of those cells; cells of one line that hold only signs ("$",
// "%", a dash) stand in no line; any other cell of one line stands in the
// first. Otherwise the row as it is.
// With `most_lines`, only the first that many rows of a stack are built (a
// reader that keeps no more needs no more).
std::vector<Row> row_lines(const Document& doc, const Table& t, std::size_t r,
                           const std::function<bool(std::string_view line)>& skip_line = {},
                           std::size_t most_lines = std::size_t(-1));

// The body of `t` from reading.first_row on, read by the rules above.
// Linear in the table's size.
std::vector<BodyRow> body_rows(const Document& doc, const Table& t, const BodyReading& reading);

// The same rows handed to `visit` one by one as they are read, none kept: for
// a reader of long tables that needs each row only once. `cells` and `group`
// live until `visit` returns.
void for_each_body_row(const Document& doc, const Table& t, const BodyReading& reading,
                       const std::function<void(const Row& cells, std::size_t row, std::size_t line,
                                                std::string_view group)>& visit);

}  // namespace text::html
