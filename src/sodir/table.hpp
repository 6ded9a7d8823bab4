// A whole CSV file held in memory as header names plus rows of text cells: what
// every preprocessing step and derived builder reads its inputs and writes its
// outputs through.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <expected>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <span>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sodir/error.hpp"

namespace sodir {

// A cell as the row stores it: a view of the row's buffer that also turns
// into a std::string where one is wanted (map keys, string lists).
struct SodirCell : std::string_view {
    using std::string_view::basic_string_view;
    SodirCell(std::string_view v) : std::string_view(v) {}  // NOLINT: a view is a cell
    operator std::string() const { return std::string(data(), size()); }  // NOLINT: as a stored string did
};

// One row of a table in one buffer: its cells' bytes end to end, then the
// end offset of each cell as four bytes, so a row costs one allocation (none
// when it is short) however many cells it has.
// REQUIRES: a row's cells together stay under 4 GiB.
struct SodirCells {
    std::string data;
    std::uint32_t count = 0;

    SodirCells() = default;
    SodirCells(std::initializer_list<std::string_view> cells);
    SodirCells(const std::vector<std::string>& cells);  // NOLINT: rows are built from string lists
    explicit SodirCells(std::span<const std::string_view> cells);

    std::size_t size() const { return count; }
    bool empty() const { return count == 0; }
    // The bytes of all cells, without the offsets.
    std::size_t byte_size() const { return data.size() - 4 * std::size_t(count); }
    std::size_t cell_end(std::size_t i) const {
        std::uint32_t end;
        std::memcpy(&end, data.data() + byte_size() + 4 * i, 4);
        return end;
    }
    std::size_t cell_begin(std::size_t i) const { return i == 0 ? 0 : cell_end(i - 1); }
    SodirCell operator[](std::size_t i) const {
        const std::size_t begin = cell_begin(i);
        return SodirCell(data.data() + begin, cell_end(i) - begin);
    }
    SodirCell at(std::size_t i) const;  // std::out_of_range beyond the last cell, as a vector's at()
    SodirCell front() const { return (*this)[0]; }
    SodirCell back() const { return (*this)[size() - 1]; }
    // The bytes of cell `i`, to change in place.
    std::span<char> cell_bytes(std::size_t i) { return {data.data() + cell_begin(i), cell_end(i) - cell_begin(i)}; }
    void push_back(std::string_view cell);
    // Replaces cell `i` (which must exist) with `value`.
    void set(std::size_t i, std::string_view value);
    // Drops cells beyond `n`, or appends empty cells up to `n`.
    void resize(std::size_t n);
    std::vector<std::string> to_strings() const;
    operator std::vector<std::string>() const { return to_strings(); }  // NOLINT: as a row of strings was

    struct const_iterator {
        using iterator_category = std::random_access_iterator_tag;
        using value_type = SodirCell;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = SodirCell;
        const SodirCells* row = nullptr;
        std::size_t i = 0;
        SodirCell operator*() const { return (*row)[i]; }
        const_iterator& operator++() { ++i; return *this; }
        const_iterator operator++(int) { auto old = *this; ++i; return old; }
        const_iterator& operator--() { --i; return *this; }
        const_iterator& operator+=(difference_type n) { i += std::size_t(n); return *this; }
        const_iterator operator+(difference_type n) const { return {row, i + std::size_t(n)}; }
        difference_type operator-(const_iterator o) const { return difference_type(i) - difference_type(o.i); }
        SodirCell operator[](difference_type n) const { return (*row)[i + std::size_t(n)]; }
        bool operator==(const const_iterator& o) const { return i == o.i; }
        auto operator<=>(const const_iterator& o) const { return i <=> o.i; }
    };
    using iterator = const_iterator;
    using value_type = SodirCell;
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    friend bool operator==(const SodirCells& a, const SodirCells& b) = default;
    friend bool operator==(const SodirCells& a, const std::vector<std::string>& b);
};

// The rows of a table: a vector of rows that also compares with, and is made
// from, lists of string lists.
struct SodirRows : std::vector<SodirCells> {
    using std::vector<SodirCells>::vector;
    SodirRows() = default;
    SodirRows(const std::vector<std::vector<std::string>>& rows);  // NOLINT: tables are built from string lists

    friend bool operator==(const SodirRows& a, const SodirRows& b) {
        return static_cast<const std::vector<SodirCells>&>(a) == static_cast<const std::vector<SodirCells>&>(b);
    }
    friend bool operator==(const SodirRows& a, const std::vector<std::vector<std::string>>& b);
};

struct SodirTable {
    std::vector<std::string> headers;
    // After read(): every row has at least headers.size() cells (short records
    // are padded with empty cells, long ones kept whole). write() needs exactly
    // headers.size() cells in every row.
    SodirRows rows;

    // Reads the whole file (comma separated, double quotes, LF or CRLF ends, a
    // leading byte-order mark skipped, cells checked as UTF-8). Failures are
    // SodirError::Csv with "open {}: {}", "headers {}: {}" or "row {}: {}".
    // While a SharedReads is open on this thread and holds the file unchanged
    // since it was read, a copy of that table (no second parse).
    static std::expected<SodirTable, SodirError> read(const std::filesystem::path& path);

    // read() for a caller that only looks: while a SharedReads is open on this
    // thread, the table is read once and handed to every such caller until the
    // file changes (size or modification time) or the reads drop it.
    static std::expected<std::shared_ptr<const SodirTable>, SodirError> read_shared(const std::filesystem::path& path);

    // read() one row at a time, for a caller that needs no row once it has
    // looked at it: `on_header` sees a table of the header names and no rows,
    // then `on_row` each row as read() would hold it (it may take the row). The
    // same failures as read(); rows before a failing one have been seen.
    static std::expected<void, SodirError> read_each(const std::filesystem::path& path,
                                                     const std::function<void(const SodirTable&)>& on_header,
                                                     const std::function<void(SodirCells&)>& on_row);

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

// Tables read through SodirTable::read_shared on this thread while it is open
// (a builder run: inputs several builders read are parsed once). Opened
// within another, it takes over until it closes.
struct SharedReads {
    struct Entry {
        std::filesystem::path path;
        std::uintmax_t size = 0;
        std::filesystem::file_time_type modified;
        std::shared_ptr<const SodirTable> table;
        unsigned last_step = 0;
    };
    std::vector<Entry> entries;
    unsigned step = 0;
    SharedReads* outer = nullptr;

    SharedReads();
    ~SharedReads();
    SharedReads(const SharedReads&) = delete;
    SharedReads& operator=(const SharedReads&) = delete;

    // Starts the next step: tables that neither this step nor the one before
    // asked for are dropped, so memory holds only what the neighbours share.
    void next_step();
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
