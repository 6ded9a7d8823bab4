// Column reading over the tables of the HTML text layer.
#include "text/html_table.hpp"

#include "text/unicode.hpp"

#include <algorithm>
#include <array>
#include <optional>

namespace text::html {

std::vector<std::string_view> cell_lines(const Document& doc, const Cell& cell) {
    std::vector<std::string_view> out;
    const std::string_view text = doc.text;
    if (cell.text.begin >= cell.text.end || cell.text.end > text.size()) return out;
    std::string_view rest = text.substr(cell.text.begin, cell.text.end - cell.text.begin);
    while (!rest.empty()) {
        const std::size_t nl = rest.find('\n');
        const std::string_view line = trim(rest.substr(0, nl));
        if (!line.empty()) out.push_back(line);
        if (nl == std::string_view::npos) break;
        rest.remove_prefix(nl + 1);
    }
    return out;
}

namespace {

// A header row may stand wider than any sane table only through a hostile
// colspan: the grid is cut there. A header is a few rows of short texts:
// the rows read and each column's text are bounded, so a huge header cell
// spread over many columns costs no more than its own bytes.
constexpr std::uint32_t WIDEST_GRID = 4096;
constexpr std::size_t MOST_HEADER_ROWS = 16;
constexpr std::size_t LONGEST_HEADER = 300;

}  // namespace

std::vector<Column> header_columns(const Table& t, std::size_t header_rows) {
    header_rows = std::min({header_rows, t.rows.size(), t.cells.size(), MOST_HEADER_ROWS});
    std::uint32_t width = 0;
    for (std::size_t r = 0; r < header_rows; ++r)
        for (const Cell& c : t.cells[r]) width = std::max(width, std::min(WIDEST_GRID, c.column + c.colspan));
    std::vector<std::string> labels(width);
    for (std::size_t r = 0; r < header_rows; ++r) {
        for (std::size_t i = 0; i < t.cells[r].size() && i < t.rows[r].size(); ++i) {
            const std::string_view text = trim(t.rows[r][i]);
            if (text.empty()) continue;
            const std::string lower = ascii_lower(text.substr(0, LONGEST_HEADER));
            const Cell& c = t.cells[r][i];
            const std::uint32_t end = std::min(width, c.column + c.colspan);
            for (std::uint32_t g = c.column; g < end; ++g) {
                if (labels[g].size() >= LONGEST_HEADER) continue;
                if (!labels[g].empty()) labels[g].push_back(' ');
                labels[g].append(lower);
            }
        }
    }
    std::vector<Column> out;
    for (std::uint32_t g = 0; g < width; ++g) {
        if (labels[g].empty()) continue;
        if (!out.empty() && out.back().end == g && out.back().header == labels[g]) {
            out.back().end = g + 1;
            continue;
        }
        out.push_back(Column{std::move(labels[g]), g, g + 1});
    }
    return out;
}

std::vector<std::string> printed_headers(const Table& t, std::size_t header_rows, std::span<const Column> columns,
                                         bool own_only) {
    header_rows = std::min({header_rows, t.rows.size(), t.cells.size(), MOST_HEADER_ROWS});
    std::vector<std::string> out(columns.size());
    for (std::size_t r = 0; r < header_rows; ++r) {
        for (std::size_t i = 0; i < t.cells[r].size() && i < t.rows[r].size(); ++i) {
            const std::string_view text = trim(t.rows[r][i]);
            if (text.empty()) continue;
            const std::uint32_t b = t.cells[r][i].column;
            const std::uint32_t e = b + t.cells[r][i].colspan;
            // The cells of a row do not overlap: a row costs its cells and columns once.
            auto it = std::partition_point(columns.begin(), columns.end(), [&](const Column& c) { return c.end <= b; });
            for (; it != columns.end() && it->begin < e; ++it) {
                if (own_only && (b < it->begin || e > it->end)) continue;
                std::string& s = out[std::size_t(it - columns.begin())];
                if (s.size() >= LONGEST_HEADER) continue;
                if (!s.empty()) s.push_back(' ');
                s.append(text.substr(0, floor_char_boundary(text, LONGEST_HEADER)));
            }
        }
    }
    return out;
}

std::optional<std::size_t> find_column(std::span<const Column> columns, std::span<const std::string_view> needles,
                                       std::span<const std::string_view> excluded) {
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const std::string_view h = columns[i].header;
        const auto holds = [&](std::string_view n) { return h.find(n) != std::string_view::npos; };
        if (std::any_of(needles.begin(), needles.end(), holds) && std::none_of(excluded.begin(), excluded.end(), holds))
            return i;
    }
    return std::nullopt;
}

std::vector<std::size_t> column_of_cells(const Table& t, std::size_t row, std::span<const Column> columns) {
    std::vector<std::size_t> out;
    if (row >= t.rows.size() || row >= t.cells.size()) return out;
    const std::vector<Cell>& cells = t.cells[row];
    out.assign(cells.size(), std::size_t(-1));
    if (columns.empty()) return out;
    for (std::size_t i = 0; i < cells.size() && i < t.rows[row].size(); ++i) {
        if (trim(t.rows[row][i]).empty()) continue;
        const std::uint32_t b = cells[i].column;
        const std::uint32_t e = b + cells[i].colspan;
        // Columns are ordered left to right: the overlapping ones, else the
        // nearest on either side.
        const auto first = std::partition_point(columns.begin(), columns.end(),
                                                [&](const Column& c) { return c.end <= b; });
        std::size_t best = std::size_t(-1);
        std::uint32_t best_overlap = 0;
        for (auto it = first; it != columns.end() && it->begin < e; ++it) {
            const std::uint32_t overlap = std::min(e, it->end) - std::max(b, it->begin);
            if (overlap > best_overlap) {
                best_overlap = overlap;
                best = std::size_t(it - columns.begin());
            }
        }
        if (best == std::size_t(-1)) {
            // `first` is the first column right of the cell (or the end).
            const std::uint32_t right_gap = first == columns.end() ? UINT32_MAX : first->begin - (e - 1);
            const std::uint32_t left_gap = first == columns.begin() ? UINT32_MAX : b - ((first - 1)->end - 1);
            if (right_gap <= left_gap && first != columns.end()) best = std::size_t(first - columns.begin());
            else if (first != columns.begin()) best = std::size_t(first - 1 - columns.begin());
        }
        out[i] = best;
    }
    return out;
}

namespace {

struct UnitPhrase {
    std::string_view phrase;
    double unit;
};

constexpr std::array UNIT_PHRASES = {
    UnitPhrase{"in thousands", 1000.0}, UnitPhrase{"(000)", 1000.0},   UnitPhrase{"($000)", 1000.0},
    UnitPhrase{"(000s)", 1000.0},       UnitPhrase{"$000s", 1000.0},    UnitPhrase{"(000's)", 1000.0},
    UnitPhrase{"($ 000)", 1000.0},      UnitPhrase{"in millions", 1e6}, UnitPhrase{"($ in millions)", 1e6},
    UnitPhrase{"in billions", 1e9},     UnitPhrase{"thousands of dollars", 1000.0},
    UnitPhrase{"millions of dollars", 1e6}, UnitPhrase{"billions of dollars", 1e9},
};

// A unit phrase inside the exception of a caption ("(In millions, except
// shares, which are in thousands)") is not the table's unit. The caption is
// looked at back to its opening parenthesis or line, within a caption's
// length: unbounded, text without either made each phrase cost a search back
// to the start.
constexpr std::size_t CAPTION_REACH = 400;

bool is_excepted(std::string_view caption, std::size_t at) {
    const std::size_t floor = at > CAPTION_REACH ? at - CAPTION_REACH : 0;
    // From `at` itself: a phrase that opens with its parenthesis ("(000)") is its own caption.
    const std::size_t open = caption.substr(floor, at - floor + 1).find_last_of("(\n");
    const std::size_t from = open == std::string_view::npos ? floor : floor + open;
    return caption.substr(from, at - from).contains("except");
}

// How far above a table its unit may be stated, and how much of the table's
// own text (its header) is looked at by default, in bytes.
constexpr std::size_t UNIT_REACH_ABOVE = 400;
constexpr std::size_t UNIT_REACH_INSIDE = 1500;
// Below the header, the rows this far above a figure: a unit restated for a
// part of a long table. The rows between are not searched, or each figure of
// a long table would cost a search of the table up to it.
constexpr std::size_t UNIT_REACH_BEFORE_FIGURE = 1500;

// Every statement of a unit phrase in `lower` from `from` on that ends by
// `to`, ordered by where it starts (no two phrases start alike).
std::vector<UnitStatement> unit_statements(std::string_view lower, std::size_t from, std::size_t to) {
    std::vector<UnitStatement> out;
    const std::string_view area = lower.substr(0, to);
    for (std::size_t i = 0; i < UNIT_PHRASES.size(); ++i)
        for (std::size_t at = area.find(UNIT_PHRASES[i].phrase, from); at != std::string_view::npos;
             at = area.find(UNIT_PHRASES[i].phrase, at + 1))
            out.push_back(UnitStatement{at, static_cast<std::uint8_t>(i)});
    std::sort(out.begin(), out.end(), [](const UnitStatement& a, const UnitStatement& b) { return a.at < b.at; });
    return out;
}

// The unit stated nearest the end of `lower[from, to)` that is not an
// exception's, of the `statements` found there; an exception's caption may
// start before `from`, not before `floor`.
std::optional<double> last_unit(std::string_view lower, std::size_t floor, std::size_t from, std::size_t to,
                                std::span<const UnitStatement> statements) {
    const std::string_view caption = lower.substr(floor, to - floor);
    auto it = std::lower_bound(statements.begin(), statements.end(), to,
                               [](const UnitStatement& s, std::size_t p) { return s.at < p; });
    while (it != statements.begin()) {
        const UnitStatement& s = *--it;
        if (s.at < from) break;
        const UnitPhrase& u = UNIT_PHRASES[s.phrase];
        if (s.at + u.phrase.size() > to || is_excepted(caption, s.at - floor)) continue;
        return u.unit;
    }
    return std::nullopt;
}

// The areas a figure's unit is looked for in, with table_unit's defaults.
struct UnitAreas {
    std::size_t begin = 0;     // a few hundred bytes above the table
    std::size_t head_end = 0;  // the end of the table's header
    std::size_t near = 0;      // the rows just above the figure: [near, end)
    std::size_t end = 0;
};

UnitAreas unit_areas(std::size_t text_size, const Table& t, std::size_t pos) {
    UnitAreas a;
    a.begin = t.span.begin > UNIT_REACH_ABOVE ? t.span.begin - UNIT_REACH_ABOVE : 0;
    if (pos == std::size_t(-1)) pos = std::min(t.span.end, t.span.begin + UNIT_REACH_INSIDE);
    a.end = std::min(text_size, pos);
    a.head_end = std::min(a.end, t.span.begin + UNIT_REACH_INSIDE);
    a.near = a.end - a.head_end > UNIT_REACH_BEFORE_FIGURE ? a.end - UNIT_REACH_BEFORE_FIGURE : a.head_end;
    return a;
}

double unit_in(std::string_view lower, const UnitAreas& a, std::span<const UnitStatement> statements) {
    if (a.begin >= a.end) return 1.0;
    // The rows just above the figure first, then the header and above.
    if (a.near < a.end)
        if (const std::optional<double> u = last_unit(lower, a.begin, a.near, a.end, statements)) return *u;
    return last_unit(lower, a.begin, a.begin, a.head_end, statements).value_or(1.0);
}

}  // namespace

double table_unit(const Document& doc, const Table& t, std::size_t pos) {
    const UnitAreas a = unit_areas(doc.lower.size(), t, pos);
    if (a.begin >= a.end) return 1.0;
    return unit_in(doc.lower, a, unit_statements(doc.lower, a.begin, a.end));
}

double TableUnits::of(const Table& t, std::size_t pos) const {
    if (!found_) found_ = unit_statements(doc_.lower, 0, doc_.lower.size());
    return unit_in(doc_.lower, unit_areas(doc_.lower.size(), t, pos), *found_);
}

}  // namespace text::html
