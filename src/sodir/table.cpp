// Reading and writing whole CSV tables through the one CSV module.
#include "sodir/table.hpp"

#include <charconv>
#include <cstdio>
#include <limits>
#include <system_error>
#include <utility>

#include "core/format.hpp"
#include "csv/reader.hpp"
#include "csv/writer.hpp"

namespace sodir {

namespace {

void remove_quietly(const std::filesystem::path& p) {
    std::error_code ec;
    std::filesystem::remove(p, ec);
}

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
    auto reader = csv::Reader::open(path, options);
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

std::expected<SodirTable, SodirError> SodirTable::read(const std::filesystem::path& path) {
    csv::ReadOptions options;
    options.pad_short = true;
    options.validate_utf8 = true;
    options.bare_cr_ends_record = false;
    auto reader = csv::Reader::open(path, options);
    if (!reader) return std::unexpected(SodirError::csv_at("open", path, reader.error()));
    if (auto h = reader->read_header(); !h) return std::unexpected(SodirError::csv_at("headers", path, h.error()));

    SodirTable table;
    const csv::Record& header = reader->header();
    table.headers.reserve(header.size());
    for (std::size_t i = 0; i < header.size(); ++i) table.headers.emplace_back(header[i]);

    csv::Record record;
    for (;;) {
        auto more = reader->next(record);
        if (!more) return std::unexpected(SodirError::csv_at("row", path, more.error()));
        if (!*more) break;
        std::vector<std::string> row;
        row.reserve(record.size());
        for (std::size_t i = 0; i < record.size(); ++i) row.emplace_back(record[i]);
        table.rows.push_back(std::move(row));
    }
    return table;
}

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

    // A temporary file of its own beside the destination (created exclusively,
    // never through a link), moved into place once complete.
    csv::WriteOptions options;
    options.buffer_size = csv::DEFAULT_BUFFER;
    options.unique_temp = true;
    auto writer = csv::Writer::create(path, options);
    if (!writer) return std::unexpected(SodirError::csv_at("open", path, writer.error()));
    const std::filesystem::path temp = writer->file();

    // Drops the writer (closing its temporary file) and the temporary file itself.
    auto abandon = [&] {
        writer = std::unexpected(csv::Error{});
        remove_quietly(temp);
    };

    if (auto r = writer->write_record(std::span<const std::string>(headers)); !r) {
        auto e = SodirError::csv_at("header", path, r.error());
        abandon();
        return std::unexpected(std::move(e));
    }
    for (const auto& row : rows) {
        if (auto r = writer->write_record(std::span<const std::string>(row)); !r) {
            auto e = SodirError::csv_at("row", path, r.error());
            abandon();
            return std::unexpected(std::move(e));
        }
    }
    if (auto r = writer->finish(); !r) {
        std::error_code ec = r.error().code ? r.error().code : std::make_error_code(std::errc::io_error);
        abandon();
        return std::unexpected(SodirError::io_at(ec, path));
    }
    return {};
}

bool is_regular_file_at(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

std::optional<std::size_t> SodirTable::column(std::string_view name) const {
    for (std::size_t i = 0; i < headers.size(); ++i)
        if (headers[i] == name) return i;
    return std::nullopt;
}

void SodirTable::set_column(std::string_view name, std::vector<std::string> values) {
    const std::size_t n = std::min(rows.size(), values.size());
    if (auto i = column(name)) {
        for (std::size_t r = 0; r < n; ++r)
            if (*i < rows[r].size()) rows[r][*i] = std::move(values[r]);
        return;
    }
    headers.emplace_back(name);
    for (std::size_t r = 0; r < n; ++r) rows[r].push_back(std::move(values[r]));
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
