// What a table's reader takes from its structure beyond the header's columns:
// which column plays which role, named by the header's words in any order,
// and which rows carry on the line above them.
//
//   const std::string_view name[] = {"name"}, place[] = {"jurisdiction", "state"};
//   const text::html::ColumnRole roles[] = {{name}, {place}};
//   const auto at = text::html::role_columns(cols, roles);  // per role: column index or npos
//   const auto owner = text::html::row_owners(t, first_body_row, cols, at[0]);
//   // owner[r - first_body_row]: the named row row r carries on, npos for none
#pragma once

#include "text/html.hpp"
#include "text/html_table.hpp"

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace text::html {

// One role a reader looks for among a table's columns: any of `words` in a
// column's header (lower-case) names it, unless the header holds one of
// `excluded` too.
struct ColumnRole {
    std::span<const std::string_view> words;
    std::span<const std::string_view> excluded = {};
};

// The column each role stands in, one entry per role: the roles are given
// their columns in the order listed, each the first column its words name
// that no earlier role took; npos when none names it. The header's order
// does not matter ("Jurisdiction | Name" gives the same roles as "Name |
// Jurisdiction"). Only when no header names any role (a table without a
// header, or with words of its own) do the roles go by position: the i-th
// role the i-th column.
std::vector<std::size_t> role_columns(std::span<const Column> columns, std::span<const ColumnRole> roles);

// The column of each role as role_columns gives it, but only where the
// header's words name it: nothing for a role whose words no header holds,
// never a column by position. For readers to which a table whose header
// names none of their roles is no table of theirs.
std::vector<std::optional<std::size_t>> named_role_columns(std::span<const Column> columns,
                                                           std::span<const ColumnRole> roles);

// True when row `row` of `t` is a spacer: it holds cells and every one of
// them is empty (a one-point row set between two lines for room). A spacer
// row parts nothing: the line below it carries on the line above.
bool is_spacer_row(const Table& t, std::size_t row);

// For each row of `t` from `first` on (entry r - first): the row it belongs
// to. A row whose cell under column `name_column` of `columns` holds a name
// (a filled cell with a letter in it) belongs to itself; a nameless row that
// holds anything carries on the nearest named row above it, across spacer
// rows, or belongs to none (npos) when no named row stands above it from
// `first` on; a spacer row belongs to none. With `name_column` npos (no
// header names the names), the name is the row's first filled cell when it
// stands in the table's first grid column.
std::vector<std::size_t> row_owners(const Table& t, std::size_t first, std::span<const Column> columns,
                                    std::size_t name_column);

}  // namespace text::html
