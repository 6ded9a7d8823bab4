// A whole CSV file held in memory as header names plus rows of text cells: what
// every preprocessing step and derived builder reads its inputs and writes its
// outputs through.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sodir/error.hpp"

namespace sodir {

struct SodirTable {
    std::vector<std::string> headers;
    // After read(): every row has at least headers.size() cells (short records
    // are padded with empty cells, long ones kept whole). write() needs exactly
    // headers.size() cells in every row.
    std::vector<std::vector<std::string>> rows;

    // Reads the whole file (comma separated, double quotes, LF or CRLF ends, a
    // leading byte-order mark skipped, cells checked as UTF-8). Failures are
    // SodirError::Csv with "open {}: {}", "headers {}: {}" or "row {}: {}".
    static std::expected<SodirTable, SodirError> read(const std::filesystem::path& path);

    // A table with these header names and no rows.
    static SodirTable create(std::vector<std::string> names);

    // Writes the table through a temporary sibling that is then renamed over
    // `path`. Every row's width is checked before anything is created, so a
    // refused write leaves an earlier file whole; a file that already holds
    // exactly this header and these rows is not rewritten. Csv errors "open {}: {}",
    // "header {}: {}", "row {}: {}"; a failed flush or rename is SodirError::Io.
    std::expected<void, SodirError> write(const std::filesystem::path& path) const;

    // The first column named exactly `name`.
    std::optional<std::size_t> column(std::string_view name) const;

    // Replaces the cells of the first column named `name` with `values`
    // (pairwise from the first row; extra values are dropped, rows beyond the
    // values keep their cell), or appends `name` as the last column. A row too
    // short to hold the column is left alone.
    void set_column(std::string_view name, std::vector<std::string> values);
};

// The path exists and is a regular file (symbolic links followed): the test
// that tells a missing input, which is never an error, from one to read.
bool is_regular_file_at(const std::filesystem::path& path);

}  // namespace sodir

namespace sodir::derived {

// A record carrying two texts, ordered by the first read as a signed 64-bit
// integer (anything else counts as the largest value) and then by the second
// bytewise.
struct NumericTextPair {
    std::string_view a;
    std::string_view b;
};

// The sort key of a first text: its signed 64-bit value (one optional sign,
// ASCII digits only), INT64_MAX for anything else.
std::int64_t numeric_sort_key(std::string_view a);

// True when x sorts before y. A strict weak order.
bool compare_numeric_then_bytes(const NumericTextPair& x, const NumericTextPair& y);

}  // namespace sodir::derived
