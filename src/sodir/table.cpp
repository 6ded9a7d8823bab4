// Reading and writing whole CSV tables through the one CSV module.
#include "sodir/table.hpp"
#include "sodir/table_file.hpp"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "core/format.hpp"
#include "csv/reader.hpp"
#include "csv/writer.hpp"
#include "sodir/stop_poll.hpp"

namespace sodir {

namespace {

template <class Cells>
bool same_fields(const csv::Record& record, const Cells& cells) {
    if (record.size() != cells.size()) return false;
    for (std::size_t i = 0; i < cells.size(); ++i)
        if (record[i] != cells[i]) return false;
    return true;
}

// True when the file at `path` already holds exactly this header and these
// rows, cell for cell and row for row (no padding). Any failure reads as "no".
bool file_holds(const std::filesystem::path& path, const SodirTable& table) {
    if (!is_regular_file_at(path)) return false;
    csv::ReadOptions options;
    options.validate_utf8 = false;  // compared byte for byte with valid cells anyway
    auto reader = csv::Reader::open(*table_source(path), options);
    if (!reader || !reader->read_header()) return false;
    if (!same_fields(reader->header(), table.headers)) return false;
    csv::Record record;
    for (const auto& row : table.rows) {
        auto more = reader->next(record);
        if (!more || !*more || !same_fields(record, row)) return false;
    }
    auto more = reader->next(record);
    return more && !*more;
}

}  // namespace

namespace {

thread_local SharedReads* open_reads = nullptr;

// The entry of `path` when its file is unchanged since it was read; a changed
// one is dropped.
const SharedReads::Entry* shared_entry(SharedReads& reads, const std::filesystem::path& path, std::uintmax_t size,
                                       std::filesystem::file_time_type modified) {
    for (auto it = reads.entries.begin(); it != reads.entries.end(); ++it) {
        if (it->path != path) continue;
        if (it->size == size && it->modified == modified) {
            it->last_step = reads.step;
            return &*it;
        }
        reads.entries.erase(it);
        return nullptr;
    }
    return nullptr;
}

struct FileStamp {
    std::uintmax_t size = 0;
    std::filesystem::file_time_type modified;
};

std::optional<FileStamp> stamp_of(const std::filesystem::path& path) {
    std::error_code ec;
    FileStamp s;
    s.size = std::filesystem::file_size(path, ec);
    if (ec) return std::nullopt;
    s.modified = std::filesystem::last_write_time(path, ec);
    if (ec) return std::nullopt;
    return s;
}

std::expected<SodirTable, SodirError> read_file(const std::filesystem::path& path);

}  // namespace

SharedReads::SharedReads() : outer(open_reads) { open_reads = this; }

SharedReads::~SharedReads() { open_reads = outer; }

void SharedReads::next_step() {
    ++step;
    std::erase_if(entries, [&](const Entry& e) { return e.last_step + 1 < step; });
}

std::expected<SodirTable, SodirError> SodirTable::read(const std::filesystem::path& path) {
    if (open_reads) {
        if (const auto source = table_source(path))
            if (const auto stamp = stamp_of(*source))
                if (const auto* e = shared_entry(*open_reads, *source, stamp->size, stamp->modified)) return *e->table;
    }
    return read_file(path);
}

std::expected<std::shared_ptr<const SodirTable>, SodirError> SodirTable::read_shared(const std::filesystem::path& path) {
    if (!open_reads) {
        auto table = read_file(path);
        if (!table) return std::unexpected(std::move(table.error()));
        return std::make_shared<const SodirTable>(std::move(*table));
    }
    // Kept by the file actually read (a run's own version of a table is
    // another file), stamped before reading: a file changed while being read
    // is read again next time.
    const auto source = table_source(path);
    const auto stamp = source ? stamp_of(*source) : std::nullopt;
    if (stamp)
        if (const auto* e = shared_entry(*open_reads, *source, stamp->size, stamp->modified)) return e->table;
    auto table = read_file(path);
    if (!table) return std::unexpected(std::move(table.error()));
    auto shared = std::make_shared<const SodirTable>(std::move(*table));
    if (stamp) open_reads->entries.push_back({*source, stamp->size, stamp->modified, shared, open_reads->step});
    return shared;
}

std::expected<void, SodirError> SodirTable::read_each(const std::filesystem::path& path,
                                                      const std::function<void(const SodirTable&)>& on_header,
                                                      const std::function<void(SodirCells&)>& on_row) {
    csv::ReadOptions options;
    options.pad_short = true;
    options.validate_utf8 = true;
    options.bare_cr_ends_record = false;
    const auto source = table_source(path);
    if (!source) return std::unexpected(SodirError::csv_at("open", path, csv::Error::io_errno(ENOENT)));
    auto reader = csv::Reader::open(*source, options);
    if (!reader) return std::unexpected(SodirError::csv_at("open", path, reader.error()));
    if (auto h = reader->read_header(); !h) return std::unexpected(SodirError::csv_at("headers", path, h.error()));

    SodirTable head;
    const csv::Record& header = reader->header();
    head.headers.reserve(header.size());
    for (std::size_t i = 0; i < header.size(); ++i) head.headers.emplace_back(header[i]);
    on_header(head);

    csv::Record record;
    StopPoll poll;
    for (;;) {
        // The step reading the table names itself in the message.
        if (poll.stopped())
            return std::unexpected(SodirError::interrupted(core::format("Sodir preprocessing interrupted reading {}", path.string())));
        auto more = reader->next(record);
        if (!more) return std::unexpected(SodirError::csv_at("row", path, more.error()));
        if (!*more) break;
        if (record.bytes.size() >= std::numeric_limits<std::uint32_t>::max())
            return std::unexpected(SodirError::csv(core::format("row {}: record of 4 GiB or more", path.string())));
        // The record's cells without their separators, then their ends: one
        // buffer sized exactly.
        SodirCells row;
        row.count = static_cast<std::uint32_t>(record.size());
        const std::size_t cell_bytes = record.bytes.size() + (record.empty() ? 0 : 1) - record.size();
        row.data.resize(cell_bytes + 4 * record.size());
        std::size_t at = 0;
        for (std::size_t i = 0; i < record.size(); ++i) {
            const std::string_view cell = record[i];
            if (!cell.empty()) std::memcpy(row.data.data() + at, cell.data(), cell.size());  // an empty view may hold no pointer
            at += cell.size();
            const auto end = static_cast<std::uint32_t>(at);
            std::memcpy(row.data.data() + cell_bytes + 4 * i, &end, 4);
        }
        on_row(row);
    }
    return {};
}

namespace {

std::expected<SodirTable, SodirError> read_file(const std::filesystem::path& path) {
    SodirTable table;
    auto read = SodirTable::read_each(
        path, [&](const SodirTable& head) { table.headers = head.headers; },
        [&](SodirCells& row) { table.rows.push_back(std::move(row)); });
    if (!read) return std::unexpected(std::move(read.error()));
    table.rows.shrink_to_fit();
    return table;
}

}  // namespace

SodirTable SodirTable::create(std::vector<std::string> names) {
    SodirTable table;
    table.headers = std::move(names);
    return table;
}

std::expected<void, SodirError> SodirTable::write(const std::filesystem::path& path) const {
    // Checked before anything is created: a refused table must not cost the
    // file it would have replaced.
    for (const auto& row : rows) {
        if (row.size() != headers.size())
            return std::unexpected(SodirError::csv(
                core::format("row {}: found record with {} fields, but the first record has {} fields", path.string(),
                             row.size(), headers.size())));
    }

    // A file that already holds this table is left alone: reruns over an
    // unchanged folder rewrite nothing.
    if (file_holds(path, *this)) return {};

    auto writer = open_table_file(path, std::span<const std::string>(headers));
    if (!writer) return std::unexpected(std::move(writer.error()));
    std::vector<std::string_view> cells;
    StopPoll poll;
    for (const auto& row : rows) {
        // Dropped unfinished, the writer removes its temporary: the earlier file stays.
        if (poll.stopped())
            return std::unexpected(SodirError::interrupted(core::format("Sodir preprocessing interrupted writing {}", path.string())));
        cells.assign(row.begin(), row.end());
        if (auto r = writer->write_record(std::span<const std::string_view>(cells)); !r)
            return std::unexpected(SodirError::csv_at("row", path, r.error()));
    }
    return finish_table_file(*writer, path);
}

bool is_regular_file_at(const std::filesystem::path& path) {
    const auto source = table_source(path);
    std::error_code ec;
    return source && std::filesystem::is_regular_file(*source, ec);
}

std::optional<std::size_t> SodirTable::column(std::string_view name) const {
    for (std::size_t i = 0; i < headers.size(); ++i)
        if (headers[i] == name) return i;
    return std::nullopt;
}

namespace {

// A row of these cells, its buffer sized exactly.
template <class Cells>
SodirCells make_cells(const Cells& cells) {
    SodirCells row;
    std::size_t total = 0;
    for (const auto& c : cells) total += std::string_view(c).size();
    row.data.resize(total + 4 * cells.size());
    std::size_t at = 0, i = 0;
    for (const auto& c : cells) {
        const std::string_view cell(c);
        if (!cell.empty()) std::memcpy(row.data.data() + at, cell.data(), cell.size());  // an empty view may hold no pointer
        at += cell.size();
        const auto end = static_cast<std::uint32_t>(at);
        std::memcpy(row.data.data() + total + 4 * i++, &end, 4);
    }
    row.count = static_cast<std::uint32_t>(cells.size());
    return row;
}

}  // namespace

void SodirTable::set_column(std::string_view name, std::vector<std::string> values) {
    const std::size_t n = std::min(rows.size(), values.size());
    if (auto i = column(name)) {
        for (std::size_t r = 0; r < n; ++r)
            if (*i < rows[r].size()) rows[r].set(*i, values[r]);
        return;
    }
    headers.emplace_back(name);
    for (std::size_t r = 0; r < n; ++r) {
        // Remade at its exact size: grown in place, every row's buffer would double.
        std::vector<std::string_view> cells(rows[r].begin(), rows[r].end());
        cells.push_back(values[r]);
        rows[r] = make_cells(cells);
    }
}


SodirCells::SodirCells(std::initializer_list<std::string_view> cells) { *this = make_cells(cells); }

SodirCells::SodirCells(const std::vector<std::string>& cells) { *this = make_cells(cells); }

SodirCells::SodirCells(std::span<const std::string_view> cells) { *this = make_cells(cells); }

SodirCell SodirCells::at(std::size_t i) const {
    if (i >= size()) throw std::out_of_range("SodirCells::at");
    return (*this)[i];
}

void SodirCells::push_back(std::string_view cell) {
    const std::string copy(cell);  // `cell` may view this row's own buffer
    const std::size_t at = byte_size();
    data.insert(at, copy);
    const auto end = static_cast<std::uint32_t>(at + copy.size());
    char bytes[4];
    std::memcpy(bytes, &end, 4);
    data.append(bytes, 4);
    ++count;
}

void SodirCells::set(std::size_t i, std::string_view value) {
    const std::size_t begin = cell_begin(i), old = cell_end(i) - begin;
    if (value.size() == old) {
        // Equal length: the bytes change where they stand (replace copes with a view of itself).
        data.replace(begin, old, value);
        return;
    }
    std::vector<std::string_view> cells(this->begin(), end());
    cells[i] = value;
    *this = make_cells(cells);
}

void SodirCells::resize(std::size_t n) {
    std::vector<std::string_view> cells(begin(), end());
    cells.resize(n);
    *this = make_cells(cells);
}

std::vector<std::string> SodirCells::to_strings() const {
    std::vector<std::string> out;
    out.reserve(size());
    for (std::size_t i = 0; i < size(); ++i) out.emplace_back((*this)[i]);
    return out;
}

bool operator==(const SodirCells& a, const std::vector<std::string>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < b.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

SodirRows::SodirRows(const std::vector<std::vector<std::string>>& rows) {
    reserve(rows.size());
    for (const auto& r : rows) emplace_back(r);
}

bool operator==(const SodirRows& a, const std::vector<std::vector<std::string>>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < b.size(); ++i)
        if (!(a[i] == b[i])) return false;
    return true;
}

}  // namespace sodir

namespace sodir::derived {

std::int64_t numeric_sort_key(std::string_view a) {
    constexpr std::int64_t NOT_A_NUMBER = std::numeric_limits<std::int64_t>::max();
    // from_chars takes a '-' itself but never a '+', so a '+' is stripped here
    // and must not be followed by another sign.
    std::string_view digits = a;
    bool plus = !digits.empty() && digits.front() == '+';
    if (plus) digits.remove_prefix(1);
    std::string_view body = digits;
    if (!plus && !body.empty() && body.front() == '-') body.remove_prefix(1);
    if (body.empty() || body.front() < '0' || body.front() > '9') return NOT_A_NUMBER;
    std::int64_t v = 0;
    auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    if (ec != std::errc() || ptr != digits.data() + digits.size()) return NOT_A_NUMBER;
    return v;
}

bool compare_numeric_then_bytes(const NumericTextPair& x, const NumericTextPair& y) {
    const std::int64_t kx = numeric_sort_key(x.a);
    const std::int64_t ky = numeric_sort_key(y.a);
    if (kx != ky) return kx < ky;
    return x.b < y.b;  // string_view compares as unsigned bytes (char_traits<char>::compare)
}

}  // namespace sodir::derived
