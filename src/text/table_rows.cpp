// A table's body read the way its reader reads it: group headings, stacked
// lines, titles. See table_rows.hpp.
#include "text/table_rows.hpp"

#include "text/html_table.hpp"
#include "text/unicode.hpp"

#include <algorithm>
#include <cstdint>

namespace text::html {

namespace {

constexpr std::size_t NPOS = std::size_t(-1);

// A cell of signs only: a currency sign, a percent sign, a dash or a
// parenthesis that stands beside a figure in a column of its own.
bool signs_only(std::string_view cell) {
    cell = trim(cell);
    if (cell.empty()) return true;
    for (std::size_t i = 0; i < cell.size();) {
        const unsigned char c = static_cast<unsigned char>(cell[i]);
        if (c == '$' || c == '%' || c == '-' || c == '(' || c == ')' || c == ' ') {
            ++i;
            continue;
        }
        // En and em dashes.
        if (cell.substr(i).starts_with("\xE2\x80\x93") || cell.substr(i).starts_with("\xE2\x80\x94")) {
            i += 3;
            continue;
        }
        return false;
    }
    return true;
}

bool is_not_row(std::string_view cell, std::span<const std::string> not_rows) {
    cell = trim(cell);
    for (const std::string& n : not_rows)
        if (!n.empty() && ascii_iequals(cell, trim(n))) return true;
    return false;
}

std::size_t filled_cells(const Row& row) {
    return std::size_t(std::count_if(row.begin(), row.end(), [](const std::string& c) { return !trim(c).empty(); }));
}

// The grid columns the table's rows reach (at most a sane width).
std::uint32_t grid_width(const Table& t) {
    constexpr std::uint32_t WIDEST = 4096;
    std::uint32_t width = 0;
    for (const std::vector<Cell>& row : t.cells)
        for (const Cell& c : row) width = std::max(width, std::min(WIDEST, c.column + c.colspan));
    return width;
}

// One cell spread over most of a table of several columns: a title, a
// caption or a group's heading, never a row of data.
bool spread(const Table& t, std::size_t r, std::size_t cell, std::uint32_t width) {
    if (width < 2 || r >= t.cells.size() || cell >= t.cells[r].size()) return false;
    const std::uint32_t span = t.cells[r][cell].colspan;
    return span >= 2 && span * 3 >= width * 2;
}

}  // namespace

void non_empty_views(const Row& row, std::vector<std::string_view>& out) {
    out.clear();
    for (const std::string& cell : row)
        if (!cell.empty()) out.emplace_back(cell);
}

std::size_t only_filled_cell(const Row& row) {
    std::size_t found = NPOS;
    for (std::size_t i = 0; i < row.size(); ++i) {
        if (trim(row[i]).empty()) continue;
        if (found != NPOS) return NPOS;
        found = i;
    }
    return found;
}

namespace {

// Row `r` line by line into `out` (see row_lines); false, with `out` left
// empty, when the row is read as it is, so a caller can use the row itself
// without a copy.
bool stacked_lines(const Document& doc, const Table& t, std::size_t r,
                   const std::function<bool(std::string_view line)>& skip_line, std::size_t most_lines,
                   std::vector<Row>& out) {
    out.clear();
    const Row& row = t.rows[r];
    if (r >= t.cells.size() || t.cells[r].size() != row.size()) return false;
    // Only a cell whose text holds a line break can stack lines: a row with
    // fewer than two such cells is itself, read without splitting any cell.
    std::size_t broken = 0;
    for (std::size_t i = 0; i < row.size() && broken < 2; ++i) {
        const Span span = t.cells[r][i].text;
        if (span.begin < span.end && span.end <= doc.text.size() &&
            std::string_view(doc.text).substr(span.begin, span.end - span.begin).find('\n') != std::string_view::npos &&
            !trim(row[i]).empty())
            ++broken;
    }
    if (broken < 2) return false;
    std::vector<std::vector<std::string_view>> lines(row.size());
    std::size_t n = 0, stacked = 0;
    bool agree = true;
    for (std::size_t i = 0; i < row.size(); ++i) {
        if (trim(row[i]).empty()) continue;
        lines[i] = cell_lines(doc, t.cells[r][i]);
        if (skip_line) std::erase_if(lines[i], [&](std::string_view line) { return skip_line(line); });
        if (lines[i].size() < 2) continue;
        ++stacked;
        if (n == 0) n = lines[i].size();
        else if (lines[i].size() != n) agree = false;
    }
    if (stacked < 2 || !agree) return false;
    const std::size_t built = std::min(n, std::max<std::size_t>(most_lines, 1));
    out.assign(built, Row(row.size()));
    for (std::size_t i = 0; i < row.size(); ++i) {
        if (lines[i].size() == n) {
            for (std::size_t l = 0; l < built; ++l) out[l][i] = std::string(lines[i][l]);
        } else if (!lines[i].empty() && !signs_only(row[i])) {
            out[0][i] = row[i];
        }
    }
    return true;
}

}  // namespace

std::vector<Row> row_lines(const Document& doc, const Table& t, std::size_t r,
                           const std::function<bool(std::string_view line)>& skip_line, std::size_t most_lines) {
    std::vector<Row> out;
    if (r >= t.rows.size()) return out;
    if (!stacked_lines(doc, t, r, skip_line, most_lines, out)) out.assign(1, t.rows[r]);
    return out;
}

void for_each_body_row(const Document& doc, const Table& t, const BodyReading& reading,
                       const std::function<void(const Row& cells, std::size_t row, std::size_t line,
                                                std::string_view group)>& visit) {
    const std::uint32_t width = grid_width(t);
    // Where the first and the last row of data stand: a cell spread over the
    // columns between them heads the rows under it; one above the first is a
    // title or a caption, one below the last a note.
    std::size_t first_data = t.rows.size();
    for (std::size_t r = reading.first_row; r < t.rows.size(); ++r) {
        if (filled_cells(t.rows[r]) >= 2) {
            first_data = r;
            break;
        }
    }
    std::size_t last_data = 0;
    bool any_data = false;
    for (std::size_t r = t.rows.size(); r-- > reading.first_row;) {
        if (filled_cells(t.rows[r]) >= 2) {
            last_data = r;
            any_data = true;
            break;
        }
    }
    std::string group;
    std::vector<Row> lines;  // reused for each stacked row
    for (std::size_t r = reading.first_row; r < t.rows.size(); ++r) {
        const Row& row = t.rows[r];
        const std::size_t only = only_filled_cell(row);
        if (only == NPOS && filled_cells(row) == 0) continue;
        if (only != NPOS) {
            const std::string_view cell = trim(row[only]);
            if (is_not_row(cell, reading.not_rows)) continue;
            const bool named = reading.is_heading && reading.is_heading(cell);
            const bool wide = spread(t, r, only, width);
            if (named || (wide && any_data && r < last_data && (first_data < r || reading.first_row > 0))) {
                group = std::string(cell);
                continue;
            }
            // A title or caption over the rows of data, or a note under them.
            if (wide) continue;
        } else if (const auto first = first_filled(row); first != row.end() && is_not_row(*first, reading.not_rows)) {
            continue;
        }
        if (!stacked_lines(doc, t, r, reading.skip_line, NPOS, lines) || lines.size() < 2 ||
            (reading.lines_are_rows && !reading.lines_are_rows(lines))) {
            visit(row, r, 0, group);
            continue;
        }
        for (std::size_t l = 0; l < lines.size(); ++l) {
            const auto first = first_filled(lines[l]);
            if (first == lines[l].end() || is_not_row(*first, reading.not_rows)) continue;
            visit(lines[l], r, l, group);
        }
    }
}

std::vector<BodyRow> body_rows(const Document& doc, const Table& t, const BodyReading& reading) {
    std::vector<BodyRow> out;
    for_each_body_row(doc, t, reading, [&](const Row& cells, std::size_t row, std::size_t line, std::string_view group) {
        out.push_back({cells, row, line, std::string(group)});
    });
    return out;
}

}  // namespace text::html
