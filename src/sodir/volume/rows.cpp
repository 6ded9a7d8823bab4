// Reading cached Sodir CSVs into rows with a shared column index.
#include "sodir/volume/rows.hpp"

#include <algorithm>
#include <map>
#include <utility>

#include "core/format.hpp"
#include "json/write_string.hpp"
#include "sodir/stop_poll.hpp"
#include "sodir/table_file.hpp"
#include "text/unicode.hpp"

namespace sodir::volume {

// Reads a cached CSV once and lets each row be looked up by column name through one ColumnIndex
// per file, built from the header and shared by every row. from_header keeps the distinct names
// sorted with their positions, slot binary-searches them, and cell_at_slot picks the position the
// row actually reaches. ColumnRef caches a slot per index pointer, so a column named once costs
// one search per file. for_each_indexed_row refills a single row for each record; open_csv_indexed
// copies each into an exact-size row it keeps. append_row_json writes the row's columns in slot
// order, and that text is also its sort key.
ColumnIndex ColumnIndex::from_header(const csv::Record& header) {
    // The map orders names by bytes and gathers a repeated name's positions in header order, e.g.
    // header "a,b,a" gives a→{0,2}, b→{1}.
    std::map<std::string, std::vector<std::size_t>, std::less<>> by_name;
    for (std::size_t i = 0; i < header.size(); ++i) by_name[std::string(header[i])].push_back(i);
    ColumnIndex index;
    index.names.reserve(by_name.size());
    index.positions.reserve(by_name.size());
    // Moving out in map order keeps names ascending, which slot's lower_bound needs, and keeps
    // names[i] paired with positions[i].
    for (auto& [name, positions] : by_name) {
        index.names.push_back(name);
        index.positions.push_back(std::move(positions));
    }
    return index;
}

std::optional<std::size_t> ColumnIndex::slot(std::string_view name) const {
    // Binary search: correct only while names stay in the ascending order from_header left them
    // in.
    auto it = std::lower_bound(names.begin(), names.end(), name,
                               [](const std::string& a, std::string_view b) { return std::string_view(a) < b; });
    if (it == names.end() || *it != name) return std::nullopt;
    return static_cast<std::size_t>(it - names.begin());
}

std::optional<std::string_view> SodirRow::cell_at_slot(std::size_t slot) const {
    const auto& positions = columns->positions[slot];
    // Walking from the last position lets the later duplicate win when the row reaches it: with
    // positions {0,2}, a 3-cell row gives cell 2, a 2-cell row gives cell 0, and a 0-cell row
    // gives nothing.
    for (auto it = positions.rbegin(); it != positions.rend(); ++it)
        if (*it < cells.size()) return cells[*it];
    return std::nullopt;
}

std::optional<std::string_view> SodirRow::cell(std::string_view name) const {
    if (!columns) return std::nullopt;
    const auto s = columns->slot(name);
    if (!s) return std::nullopt;
    return cell_at_slot(*s);
}

bool is_present_text(std::string_view cell) {
    for (char c : cell)
        if (c > ' ' && c < 0x7F) return true;  // a visible ASCII byte: present without decoding
    // Only cells made of blanks, control bytes or non-ASCII bytes reach the Unicode trim.
    return !text::trim(cell).empty();
}

std::optional<std::string_view> ColumnRef::cell(const SodirRow& row) {
    if (!row.columns) return std::nullopt;
    // A row with another index (another file) triggers a new search; rows of one file share the
    // pointer, so the search runs once, and a name missing from the header is remembered as
    // nothing too.
    if (row.columns.get() != index_) {
        index_ = row.columns.get();
        slot_ = index_->slot(name_);
    }
    if (!slot_) return std::nullopt;
    return row.cell_at_slot(*slot_);
}

std::optional<std::string_view> ColumnRef::present(const SodirRow& row) {
    auto c = cell(row);
    if (!c || !is_present_text(*c)) return std::nullopt;
    return c;
}

std::optional<std::string_view> SodirRow::present(std::string_view name) const {
    auto c = cell(name);
    if (!c || !is_present_text(*c)) return std::nullopt;
    return c;
}

std::expected<void, SodirError> for_each_indexed_row(const std::filesystem::path& path,
                                                     const std::function<void(SodirRow&)>& on_row) {
    csv::ReadOptions options;
    options.bare_cr_ends_record = true;
    options.skip_empty_lines = true;
    options.validate_utf8 = true;
    // Rows of any width are taken and short rows are not padded, so trailing columns a record
    // lacks stay absent rather than empty; cell_at_slot tells them apart by cells.size().
    options.strict_width = false;
    options.pad_short = false;
    const auto source = table_source(path);
    if (!source) return std::unexpected(SodirError::csv_at("open", path, csv::Error::io_errno(ENOENT)));
    auto reader = csv::Reader::open(*source, options);
    if (!reader) return std::unexpected(SodirError::csv_at("open", path, reader.error()));
    if (auto h = reader->read_header(); !h) return std::unexpected(SodirError::csv_at("headers", path, h.error()));
    // Built once per file; each row holds a shared reference, so rows kept after the call still
    // resolve names.
    auto columns = std::make_shared<const ColumnIndex>(ColumnIndex::from_header(reader->header()));
    SodirRow row;
    StopPoll poll;
    while (true) {
        // The step reading the table names itself in the message.
        if (poll.stopped())
            return std::unexpected(SodirError::interrupted(core::format("Sodir preprocessing interrupted reading {}", path.string())));
        // Overwrites row.cells in place, reusing its capacity; false means the end of the file.
        auto got = reader->next(row.cells);
        if (!got) return std::unexpected(SodirError::csv_at("row", path, got.error()));
        if (!*got) break;
        // Reassigned only when it differs, so the shared count is not touched on every row, yet a
        // callback that moved or cleared the pointer gets it back.
        if (row.columns != columns) row.columns = columns;
        on_row(row);
    }
    return {};
}

std::expected<std::vector<SodirRow>, SodirError> open_csv_indexed(const std::filesystem::path& path) {
    std::vector<SodirRow> rows;
    auto done = for_each_indexed_row(path, [&](SodirRow& row) {
        // Kept as an exact-size copy: the reader's row keeps its grown buffers
        // for the next record instead of growing new ones cell by cell.
        SodirRow kept;
        kept.columns = row.columns;
        kept.cells.bytes.reserve(row.cells.bytes.size());
        kept.cells.bytes.append(row.cells.bytes);
        kept.cells.ends.assign(row.cells.ends.begin(), row.cells.ends.end());
        rows.push_back(std::move(kept));
    });
    rows.shrink_to_fit();
    // After a failure the rows gathered so far are dropped, so the caller never receives part of a
    // file.
    if (!done) return std::unexpected(std::move(done.error()));
    return rows;
}

void append_row_json(std::string& out, const SodirRow& row) {
    out.push_back('{');
    bool first = true;
    // A row without an index is written as "{}".
    if (row.columns) {
        for (std::size_t s = 0; s < row.columns->names.size(); ++s) {
            const auto cell = row.cell_at_slot(s);
            // Columns the row does not reach are left out, not written as empty strings; keys come
            // out ascending because slots follow the names order.
            if (!cell) continue;
            if (!first) out.push_back(',');
            first = false;
            json::append_string(out, row.columns->names[s]);
            out.push_back(':');
            json::append_string(out, *cell);
        }
    }
    out.push_back('}');
}

std::string row_json_sort_key(const SodirRow& row) {
    // Two rows give equal keys only when they hold the same columns with the same cell bytes.
    std::string out;
    append_row_json(out, row);
    return out;
}

}  // namespace sodir::volume
