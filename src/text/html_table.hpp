// Reading a table of the HTML text layer by its columns: the columns its
// header rows name (a header may span several rows, break its text with <br>,
// or be spread over several grid columns by colspan), which column each cell
// of a body row stands under, and the unit the table states for its figures.
//
//   const text::html::Table& t = ...;
//   const auto cols = text::html::header_columns(t, first_body_row);
//   const std::string_view salary[] = {"salary"};
//   if (auto c = text::html::find_column(cols, salary)) {
//       const auto under = text::html::column_of_cells(t, row, cols);  // per cell: column index or npos
//       ...
//   }
//   const double unit = text::html::table_unit(doc, t);  // 1, 1e3, 1e6 or 1e9
//   const text::html::TableUnits units(doc);               // many figures of one page
//   const double row_unit = units.of(t, figure_offset);
#pragma once

#include "text/html.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace text::html {

// The lines of a cell as its source broke them (<br>, paragraphs), each
// trimmed, empty ones dropped.
std::vector<std::string_view> cell_lines(const Document& doc, const Cell& cell);

// One column a table's header names.
struct Column {
    // The texts of the header cells over these grid columns, top row first,
    // joined by one blank, ASCII letters lower-cased.
    std::string header;
    std::uint32_t begin = 0;  // grid columns [begin, end)
    std::uint32_t end = 0;
};

// The columns named by the header rows [0, header_rows) of `t` (at most 16
// rows, each column's text cut near 600 bytes), left to right: neighbouring
// grid columns under the same header texts form one column; grid columns
// under no header text are none.
std::vector<Column> header_columns(const Table& t, std::size_t header_rows);

// The header texts over each of `columns` as printed (letter case and footnote
// marks kept), top row first, joined by one blank, under the same bounds as
// header_columns. With `own_only`, only the header cells that lie within the
// column: not a heading spread over it and its neighbours (one naming shares
// or units over a shares column and a units column).
std::vector<std::string> printed_headers(const Table& t, std::size_t header_rows, std::span<const Column> columns,
                                         bool own_only = false);

// The first column whose header holds one of `needles` (lower-case) and none
// of `excluded`.
std::optional<std::size_t> find_column(std::span<const Column> columns, std::span<const std::string_view> needles,
                                       std::span<const std::string_view> excluded = {});

// For each cell of row `row` of `t`: the index of the column it stands under
// (the one its grid columns overlap most; a cell under no header, as when a
// body row's spans are shifted against the header's, takes the nearest
// column), or npos for an empty cell or when there are no columns.
std::vector<std::size_t> column_of_cells(const Table& t, std::size_t row, std::span<const Column> columns);

// The multiplier the table states for its figures: 1000 for "in thousands",
// "(000)", "($000)" or "000s", 1000000 for "in millions", 1e9 for "in
// billions" (also "... of dollars"), 1 when none is stated. Looked for from a
// few hundred characters above the table up to `pos` (by default the end of
// the table's first 1500 bytes, its header); the statement nearest `pos`
// counts, leaving out units named in an exception ("except per share data,
// in thousands").
double table_unit(const Document& doc, const Table& t, std::size_t pos = std::size_t(-1));

// Where a unit phrase is stated in a page's text: its offset and which phrase.
struct UnitStatement {
    std::size_t at = 0;
    std::uint8_t phrase = 0;
};

// table_unit for many figures of one page: the page's unit statements are
// found once, on first use, and each figure's unit is then looked up among
// them, so a table whose every row asks for its unit costs no search per row.
// Gives what table_unit gives. Keeps a reference to `doc`; one thread at a time.
class TableUnits {
public:
    explicit TableUnits(const Document& doc) : doc_(doc) {}
    double of(const Table& t, std::size_t pos = std::size_t(-1)) const;
    const Document& document() const { return doc_; }

private:
    const Document& doc_;
    mutable std::optional<std::vector<UnitStatement>> found_;
};

}  // namespace text::html
