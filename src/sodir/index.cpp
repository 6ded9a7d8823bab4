// Loading, saving and reading the refresh index, and the freshness rule.
#include "sodir/index.hpp"

#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include "core/format.hpp"
#include "core/temp_file.hpp"
#include "core/whole_file.hpp"
#include "json/strict.hpp"
#include "json/write_string.hpp"
#include "sodir/clock.hpp"
#include "sodir/dataset_csv.hpp"
#include "text/utf8.hpp"

namespace sodir {

namespace fs = std::filesystem;
namespace st = json::strict;
namespace od = simdjson::ondemand;
using st::Status;

// A user-supplied entry has no layer id, base URL or fetch duration, and both its timestamps are
// the same `now`.
DatasetEntry DatasetEntry::user_supplied(std::string_view stem, std::uint64_t row_count, const std::string& now) {
    DatasetEntry e;
    e.kind = "user_supplied";
    e.csv_path = core::format("csv/{}.csv", stem);
    e.row_count = row_count;
    e.fetched_at_iso = now;
    e.count_checked_at_iso = now;
    return e;
}

DatasetEntry DatasetEntry::fetched(std::string_view kind, std::uint32_t layer_id, std::string base_url,
                                   std::string_view stem, std::uint64_t row_count, const std::string& now,
                                   double duration_secs) {
    DatasetEntry e;
    e.kind = std::string(kind);
    e.layer_id = layer_id;
    e.base_url = std::move(base_url);
    e.csv_path = core::format("csv/{}.csv", stem);
    e.row_count = row_count;
    e.fetched_at_iso = now;
    e.count_checked_at_iso = now;
    // Rounds to hundredths with std::round, which rounds halves away from zero: 0.125 becomes
    // 12.5, then 13, then 0.13.
    e.fetch_duration_secs = std::round(duration_secs * 100.0) / 100.0;
    return e;
}

namespace {

// True only when the null check succeeds and finds null; if the check itself fails, this answers
// false, so the caller's typed reader runs and reports the error.
bool is_null(od::value& v) {
    bool n = false;
    return !v.is_null().get(n) && n;
}

// Integers only. A token holding '.', 'e' or 'E' is rejected as floating point even when its value
// is whole, like 1.0 or 1e3. A negative or over-large token fails get_uint64, and `max` bounds the
// rest: 4294967296 fails for u32.
Status read_unsigned(od::value v, std::uint64_t max, std::string_view expected, std::uint64_t& out) {
    od::json_type t;
    if (auto e = v.type().get(t)) return st::fail(e);
    if (t != od::json_type::number) return st::invalid_type(v, expected);
    std::string_view token = st::scalar_token(v);
    if (token.find_first_of(".eE") != std::string_view::npos)
        return st::fail(core::format("invalid type: floating point `{}`, expected {}", token, expected));
    if (v.get_uint64().get(out) || out > max)
        return st::fail(core::format("invalid value: integer `{}`, expected {}", token, expected));
    return {};
}

Status read_double(od::value v, double& out) {
    od::json_type t;
    if (auto e = v.type().get(t)) return st::fail(e);
    if (t != od::json_type::number) return st::invalid_type(v, "f64");
    if (auto e = v.get_double().get(out)) return st::fail(e);
    return {};
}

// A value whose type cannot be read counts as not an array, so the record is read with no
// positional requirement.
bool is_array(od::value& v) {
    od::json_type t;
    return !v.type().get(t) && t == od::json_type::array;
}

// A field's position here is both its case number in read_entry's switch and its place in the
// array form of a record.
constexpr std::array<std::string_view, 8> ENTRY_FIELDS = {"kind",       "layer_id",       "base_url",
                                                          "csv_path",   "row_count",      "fetched_at_iso",
                                                          "count_checked_at_iso", "fetch_duration_secs"};
constexpr std::array<std::string_view, 4> INDEX_FIELDS = {"schema_version", "endpoint", "last_full_check_iso",
                                                          "datasets"};

Status read_entry(od::value v, DatasetEntry& out) {
    std::array<bool, 8> seen{};
    // The array form needs every value up to the last required one.
    const std::size_t required = is_array(v) ? 7 : 0;
    VX_JSON_TRY(st::read_record(v, "struct DatasetEntry", ENTRY_FIELDS, required,
                                [&](std::size_t i, od::value f) -> Status {
                                    // Marked as seen even when the value is null, so a null
                                    // required field passes the presence check below and fails in
                                    // its own string or number reader instead.
                                    seen[i] = true;
                                    switch (i) {
                                    case 0: return st::read_string(f, out.kind);
                                    case 1: {
                                        if (is_null(f)) return {};
                                        std::uint64_t id = 0;
                                        VX_JSON_TRY(read_unsigned(f, UINT32_MAX, "u32", id));
                                        out.layer_id = static_cast<std::uint32_t>(id);
                                        return {};
                                    }
                                    case 2: {
                                        if (is_null(f)) return {};
                                        out.base_url.emplace();
                                        return st::read_string(f, *out.base_url);
                                    }
                                    case 3: return st::read_string(f, out.csv_path);
                                    case 4: return read_unsigned(f, UINT64_MAX, "u64", out.row_count);
                                    case 5: return st::read_string(f, out.fetched_at_iso);
                                    case 6: return st::read_string(f, out.count_checked_at_iso);
                                    default: {
                                        if (is_null(f)) return {};
                                        double d = 0;
                                        VX_JSON_TRY(read_double(f, d));
                                        out.fetch_duration_secs = d;
                                        return {};
                                    }
                                    }
                                }));
    // In object form, layer_id, base_url and fetch_duration_secs may be absent; the other five
    // must appear.
    for (std::size_t i : {0, 3, 4, 5, 6})
        if (!seen[i]) return st::fail(core::format("missing field `{}`", ENTRY_FIELDS[i]));
    return {};
}

Status read_index(od::value v, SodirIndex& out) {
    std::array<bool, 4> seen{};
    // The array form needs all four fields; the object form is checked after reading, where
    // last_full_check_iso may be missing or null.
    const std::size_t required = is_array(v) ? 4 : 0;
    VX_JSON_TRY(st::read_record(v, "struct SodirIndex", INDEX_FIELDS, required,
                                [&](std::size_t i, od::value f) -> Status {
                                    seen[i] = true;
                                    switch (i) {
                                    case 0: {
                                        std::uint64_t n = 0;
                                        VX_JSON_TRY(read_unsigned(f, UINT32_MAX, "u32", n));
                                        out.schema_version = static_cast<std::uint32_t>(n);
                                        return {};
                                    }
                                    case 1: return st::read_string(f, out.endpoint);
                                    case 2: {
                                        if (is_null(f)) return {};
                                        out.last_full_check_iso.emplace();
                                        return st::read_string(f, *out.last_full_check_iso);
                                    }
                                    default:
                                        return st::read_map(f, [&](std::string_view stem, od::value e) -> Status {
                                            DatasetEntry entry;
                                            VX_JSON_TRY(read_entry(e, entry));
                                            // A stem that appears twice keeps its last entry, and
                                            // an entry that fails to read fails the whole index.
                                            out.datasets[std::string(stem)] = std::move(entry);  // later wins
                                            return {};
                                        });
                                    }
                                }));
    for (std::size_t i : {0, 1, 3})
        if (!seen[i]) return st::fail(core::format("missing field `{}`", INDEX_FIELDS[i]));
    return {};
}

// Only regular files, and none past any real table: a bounded read.
constexpr std::size_t MAX_WHOLE_FILE_BYTES = std::size_t{4} << 30;

// Reads with a 4 GiB cap (4 << 30 bytes), then shrinks `out` to the length of the bytes actually
// read.
bool read_whole(const fs::path& p, std::string& out) {
    auto bytes = core::read_whole_file(p, out, MAX_WHOLE_FILE_BYTES);
    if (!bytes) return false;
    out.resize(bytes->size());
    return true;
}

std::string end_position(std::string_view text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\n' || text.back() == '\r' || text.back() == '\t'))
        text.remove_suffix(1);
    std::uint64_t line = 1, column = 0;
    for (char c : text) {
        if (c == '\n') {
            ++line;
            column = 0;
        } else {
            ++column;
        }
    }
    return core::format(" at line {} column {}", line, column);
}

// Two spaces per nesting level, matching the layout serialize_index writes.
void indent(std::string& out, int level) { out.append(static_cast<std::size_t>(level) * 2, ' '); }

// Writes the indented key as an escaped JSON string followed by ": ".
void key(std::string& out, int level, std::string_view k) {
    indent(out, level);
    json::append_string(out, k);
    out += ": ";
}

}  // namespace

std::expected<SodirIndex, std::string> parse_index(std::string_view text) {
    SodirIndex index;
    // The endpoint starts empty instead of holding the default, so only text from the document can
    // fill it.
    index.endpoint.clear();
    st::Document doc;
    auto r = doc.read(text, "struct SodirIndex", [&](od::value root) { return read_index(root, index); });
    if (!r) {
        // A field found missing once the whole document was read has no
        // reader position left: it lies at the document's end.
        if (r.error().find(" at line ") == std::string::npos) r.error() += end_position(text);
        return std::unexpected(std::move(r.error()));
    }
    return index;
}

std::expected<SodirIndex, SodirError> load_index(const Workdir& workdir) {
    const fs::path path = workdir.index_path();
    struct stat s {};
    // A stat failure or a path that is not a regular file, such as a directory, yields the default
    // index rather than an error.
    if (::stat(path.c_str(), &s) != 0 || !S_ISREG(s.st_mode)) return SodirIndex{};
    std::string text;
    if (!read_whole(path, text)) return std::unexpected(SodirError::io(core::format("read {}", path.string())));
    // UTF-8 is checked before parsing, so invalid bytes are reported as Io, not Decode.
    if (!text::valid_utf8(text)) return std::unexpected(SodirError::io("stream did not contain valid UTF-8"));
    auto parsed = parse_index(text);
    if (!parsed) return std::unexpected(SodirError::decode("sodir_index.json: " + parsed.error()));
    return std::move(*parsed);
}

// Fields are written in a fixed order, and datasets follow the map's byte order of stems. Absent
// layer_id, base_url and fetch_duration_secs are left out, while an absent last_full_check_iso is
// written as null. An empty map is written as {}, and the text ends at the closing brace without a
// line feed.
std::string serialize_index(const SodirIndex& index) {
    std::string out = "{\n";
    key(out, 1, "schema_version");
    out += core::format("{},\n", index.schema_version);
    key(out, 1, "endpoint");
    json::append_string(out, index.endpoint);
    out += ",\n";
    key(out, 1, "last_full_check_iso");
    if (index.last_full_check_iso) json::append_string(out, *index.last_full_check_iso);
    else out += "null";
    out += ",\n";
    key(out, 1, "datasets");
    if (index.datasets.empty()) {
        out += "{}\n}";
        return out;
    }
    out += "{\n";
    std::size_t n = 0;
    for (const auto& [stem, e] : index.datasets) {
        key(out, 2, stem);
        out += "{\n";
        key(out, 3, "kind");
        json::append_string(out, e.kind);
        if (e.layer_id) {
            out += ",\n";
            key(out, 3, "layer_id");
            out += core::format("{}", *e.layer_id);
        }
        if (e.base_url) {
            out += ",\n";
            key(out, 3, "base_url");
            json::append_string(out, *e.base_url);
        }
        out += ",\n";
        key(out, 3, "csv_path");
        json::append_string(out, e.csv_path);
        out += ",\n";
        key(out, 3, "row_count");
        out += core::format("{}", e.row_count);
        out += ",\n";
        key(out, 3, "fetched_at_iso");
        json::append_string(out, e.fetched_at_iso);
        out += ",\n";
        key(out, 3, "count_checked_at_iso");
        json::append_string(out, e.count_checked_at_iso);
        if (e.fetch_duration_secs) {
            out += ",\n";
            key(out, 3, "fetch_duration_secs");
            // A non-finite duration is written as null; parse_index reads null as absent, so such
            // a duration comes back as no duration.
            out += std::isfinite(*e.fetch_duration_secs) ? cell_double(*e.fetch_duration_secs) : "null";
        }
        out += '\n';
        indent(out, 2);
        // `n` counts entries written, so every entry but the last is followed by a comma.
        out += ++n == index.datasets.size() ? "}\n" : "},\n";
    }
    indent(out, 1);
    out += "}\n}";
    return out;
}

std::expected<void, SodirError> save_index(const Workdir& workdir, const SodirIndex& index) {
    const std::string text = serialize_index(index);
    const fs::path path = workdir.index_path();
    // A temporary file of its own beside the index (created exclusively, never
    // through a link), moved over it once complete; removed on failure.
    auto temp = core::create_temp_beside(path);
    if (!temp) return std::unexpected(SodirError::io_at(temp.error(), path));
    // Closes the descriptor only while it is still open, because it is set to -1 before the
    // explicit close, then removes the temporary file so a failed save leaves nothing beside the
    // index.
    auto fail = [&](int err) -> std::expected<void, SodirError> {
        if (temp->fd >= 0) ::close(temp->fd);
        ::unlink(temp->path.c_str());
        return std::unexpected(SodirError::io_at(std::error_code(err, std::generic_category()), path));
    };
    std::size_t off = 0;
    // Loops over short writes and retries on EINTR until every byte is written.
    while (off < text.size()) {
        const ssize_t n = ::write(temp->fd, text.data() + off, text.size() - off);
        if (n > 0) {
            off += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        return fail(n < 0 ? errno : EIO);  // a write that accepts no bytes is a failure too
    }
    const int fd = std::exchange(temp->fd, -1);
    // An EINTR from close is not treated as a failure.
    if (::close(fd) != 0 && errno != EINTR) return fail(errno);
    // The temporary file sits beside the index in the same directory, so rename replaces the old
    // index in one step; if the rename fails, the old index stays and the temporary file is
    // removed.
    if (std::rename(temp->path.c_str(), path.c_str()) != 0) return fail(errno);
    return {};
}

// Returns Fetch unless all of these hold: there is an entry, its CSV is a regular file of at least
// 5 bytes, fetched_at_iso parses as RFC 3339, and the age is strictly under the cooldown. With a
// 7-day cooldown, 6.9 days yields `fresh` and 7.0 days yields Fetch.
CacheDecision decide_dataset_cache(const DatasetEntry* entry, const fs::path& csv_path, CacheDecision fresh,
                                   std::int64_t dataset_cooldown_days) {
    if (!entry) return CacheDecision::Fetch;
    struct stat s {};
    if (::stat(csv_path.c_str(), &s) != 0 || !S_ISREG(s.st_mode)) return CacheDecision::Fetch;
    if (s.st_size < 5) return CacheDecision::Fetch;
    auto fetched = clock::parse_rfc3339(entry->fetched_at_iso);
    if (!fetched) return CacheDecision::Fetch;
    double age = clock::age_days_whole_seconds(*fetched, clock::now());
    return age < static_cast<double>(dataset_cooldown_days) ? fresh : CacheDecision::Fetch;
}

std::uint64_t count_data_rows(const fs::path& path) {
    // Read in blocks so a large user file costs little memory; a line feed never
    // occurs inside a UTF-8 sequence, so each block is checked up to its last
    // line feed and the rest carried into the next.
    std::ifstream in(path, std::ios::binary);
    if (!in) return 0;
    std::string pending;
    std::vector<char> block(1 << 16);
    std::uint64_t line_feeds = 0;
    bool any = false;
    // Starts as a line feed, but it is overwritten by each block's final byte; the `any` check
    // keeps an empty file from reaching the arithmetic below.
    char last = '\n';
    for (;;) {
        in.read(block.data(), static_cast<std::streamsize>(block.size()));
        const auto n = static_cast<std::size_t>(in.gcount());
        if (n == 0) break;
        any = true;
        last = block[n - 1];
        // Only the new block can hold a new line feed: searching the carried
        // part again would make one long line cost its length per block.
        const void* nl = ::memrchr(block.data(), '\n', n);
        pending.append(block.data(), n);
        if (!nl) continue;
        // Converts the offset of the new block's last line feed into an offset in `pending`. For
        // example, with 10 bytes carried over and a 100-byte block whose last line feed is at 40:
        // 110 - 100 + 40 = 50. The 51 bytes up to and including it are checked and counted, and 59
        // are carried on.
        const std::size_t cut = pending.size() - n + std::size_t(static_cast<const char*>(nl) - block.data());
        std::string_view checked(pending.data(), cut + 1);
        if (!text::valid_utf8(checked)) return 0;
        for (char c : checked) line_feeds += c == '\n';
        pending.erase(0, cut + 1);
    }
    // A read error, or invalid UTF-8 in the tail after the last line feed, yields 0 like any other
    // failure.
    if (in.bad() || !text::valid_utf8(pending)) return 0;
    if (!any) return 0;
    // "h\na\nb" has 2 line feeds and ends in 'b', so 3 lines and 2 data rows. "h\n" and "h" both
    // give 1 line and 0 rows.
    const std::uint64_t lines = line_feeds + (last != '\n' ? 1 : 0);  // the last line may lack its line feed
    return lines - 1;
}

}  // namespace sodir
