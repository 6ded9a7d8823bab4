// Column roles by header words, spacer rows and rows that carry on a named row.
#include "text/table_columns.hpp"

#include "text/unicode.hpp"

#include <algorithm>

namespace text::html {

// Roles are matched greedily in the order listed. Each role takes the leftmost untaken column
// whose header contains any of its words, as a plain substring, and none of its excluded words.
// Example: for headers "jurisdiction", "name" with roles {name} and {jurisdiction, state}, role 0
// skips column 0 and takes column 1, and role 1 then takes column 0, giving {1, 0}.
std::vector<std::size_t> role_columns(std::span<const Column> columns, std::span<const ColumnRole> roles) {
    std::vector<std::size_t> out(roles.size(), std::size_t(-1));
    // A column is marked when a role takes it, so two roles never share one, and the
    // earlier-listed role wins a column that both name.
    std::vector<bool> taken(columns.size(), false);
    bool any = false;
    for (std::size_t k = 0; k < roles.size(); ++k) {
        const ColumnRole& role = roles[k];
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (taken[i]) continue;
            const std::string_view h = columns[i].header;
            const auto holds = [&](std::string_view w) { return h.find(w) != std::string_view::npos; };
            // A role with no words is never named by a header, because none_of over an empty range
            // is true.
            if (std::none_of(role.words.begin(), role.words.end(), holds) ||
                std::any_of(role.excluded.begin(), role.excluded.end(), holds))
                continue;
            out[k] = i;
            taken[i] = true;
            any = true;
            break;
        }
    }
    // The positional fallback runs only when no role matched any header. Roles beyond the column
    // count stay npos: three roles over two columns give {0, 1, npos}.
    if (!any)
        for (std::size_t k = 0; k < roles.size() && k < columns.size(); ++k) out[k] = k;
    return out;
}

// A row with no cells, or an index past the rows, is no spacer. A cell counts as empty when trim
// leaves nothing, so cells of non-ASCII white space count as empty too.
bool is_spacer_row(const Table& t, std::size_t row) {
    if (row >= t.rows.size() || t.rows[row].empty()) return false;
    return std::all_of(t.rows[row].begin(), t.rows[row].end(),
                       [](const std::string& c) { return trim(c).empty(); });
}

// Entries that role_columns placed only by position are dropped here. A kept column must still
// have a header that holds one of the role's words.
std::vector<std::optional<std::size_t>> named_role_columns(std::span<const Column> columns,
                                                           std::span<const ColumnRole> roles) {
    const std::vector<std::size_t> at = role_columns(columns, roles);
    std::vector<std::optional<std::size_t>> out(roles.size());
    for (std::size_t k = 0; k < roles.size(); ++k)
        if (at[k] < columns.size() && text::contains_any(columns[at[k]].header, roles[k].words)) out[k] = at[k];
    return out;
}

namespace {

// Any byte of 0x80 or above counts, so every non-ASCII character passes, including dashes. Digits
// and ASCII punctuation alone do not.
bool holds_letter(std::string_view s) {
    return std::any_of(s.begin(), s.end(), [](char c) { return is_ascii_alpha(c) || static_cast<unsigned char>(c) >= 0x80; });
}

}  // namespace

std::vector<std::size_t> row_owners(const Table& t, std::size_t first, std::span<const Column> columns,
                                    std::size_t name_column) {
    std::vector<std::size_t> out;
    // Both rows and cells are indexed by row, so only rows present in both are read.
    const std::size_t rows = std::min(t.rows.size(), t.cells.size());
    if (first >= rows) return out;
    out.assign(rows - first, std::size_t(-1));
    const bool by_header = name_column < columns.size();
    // The owner carries over spacer rows and empty rows, because those rows `continue` before
    // touching it. Their own entries keep the npos set by assign. Example from row 0: "Alice|1",
    // "|2", a spacer, "|3", "Bob|4" give {0, 0, npos, 0, 4}.
    std::size_t owner = std::size_t(-1);
    for (std::size_t r = first; r < rows; ++r) {
        const Row& row = t.rows[r];
        if (is_spacer_row(t, r) || row.empty()) continue;
        bool named = false;
        if (by_header) {
            // column_of_cells places each cell under a header column. The row is named when any
            // cell placed under name_column holds a letter.
            const std::vector<std::size_t> under = column_of_cells(t, r, columns);
            for (std::size_t i = 0; i < under.size() && !named; ++i)
                named = under[i] == name_column && holds_letter(row[i]);
        } else {
            const auto cell = first_filled(row);
            // The cell must sit in grid column 0. rows[r] and cells[r] are matched by index, and
            // the i bound keeps the lookup inside cells[r].
            const std::size_t i = std::size_t(cell - row.begin());
            named = cell != row.end() && i < t.cells[r].size() && t.cells[r][i].column == 0 && holds_letter(*cell);
        }
        if (named) owner = r;
        out[r - first] = owner;
    }
    return out;
}

}  // namespace text::html
