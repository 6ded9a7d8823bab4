// Rows of a cached Sodir CSV looked up by column name: each row keeps its
// cells as read, and one column index per file maps names to positions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "csv/reader.hpp"
#include "sodir/error.hpp"

namespace sodir::volume {

// The header of one file: its distinct column names in ascending byte order,
// each with the positions it occupies (ascending). Shared by all rows of the file.
struct ColumnIndex {
    std::vector<std::string> names;
    std::vector<std::vector<std::size_t>> positions;

    static ColumnIndex from_header(const csv::Record& header);
    // The slot of `name` in `names`, or nothing when no column has that name.
    std::optional<std::size_t> slot(std::string_view name) const;
};

// One data record. A column the record does not reach is absent; of two
// columns with one name, the later one the record reaches wins; cells beyond
// the header are never looked at.
struct SodirRow {
    std::shared_ptr<const ColumnIndex> columns;
    csv::Record cells;

    // The cell of the column in `slot` of the index, as stored.
    std::optional<std::string_view> cell_at_slot(std::size_t slot) const;
    // The cell of the column `name`, as stored; nothing when absent.
    std::optional<std::string_view> cell(std::string_view name) const;
    // The cell as stored when it holds more than Unicode white space; nothing otherwise.
    std::optional<std::string_view> present(std::string_view name) const;
};

// The text is not empty once Unicode white space is trimmed from both ends.
bool is_present_text(std::string_view cell);

// One column looked up by name once per file rather than once per row: the
// slot is kept while the rows handed in share one column index.
class ColumnRef {
public:
    explicit ColumnRef(std::string_view name) : name_(name) {}
    std::optional<std::string_view> cell(const SodirRow& row);
    std::optional<std::string_view> present(const SodirRow& row);

private:
    std::string_view name_;
    const ColumnIndex* index_ = nullptr;
    std::optional<std::size_t> slot_;
};

// Reads the CSV at `path` (comma, double quotes, records ended by LF, CRLF or
// a bare CR, empty lines skipped, a leading byte-order mark skipped, any record
// width, UTF-8 checked) and hands every data row to `on_row` in file order;
// a row the callback leaves in place has its buffers reused for the next.
// Failures are SodirError::Csv: "open {}: {}", "headers {}: {}", "row {}: {}"
// with the path; after a failure the caller must drop what it gathered.
std::expected<void, SodirError> for_each_indexed_row(const std::filesystem::path& path,
                                                     const std::function<void(SodirRow&)>& on_row);

// All data rows of the CSV at `path`, in file order, or the first failure
// (no rows then). Same reading rules as for_each_indexed_row.
std::expected<std::vector<SodirRow>, SodirError> open_csv_indexed(const std::filesystem::path& path);

// The play linking reads its inputs the same way.
inline std::expected<std::vector<SodirRow>, SodirError> read_csv_rows(const std::filesystem::path& path) {
    return open_csv_indexed(path);
}

// The row as a compact JSON object: every column it holds, names ascending by
// bytes, values as JSON strings. Rows of reserves are ordered by this text.
std::string row_json_sort_key(const SodirRow& row);
// The same text appended to `out`.
void append_row_json(std::string& out, const SodirRow& row);

}  // namespace sodir::volume
