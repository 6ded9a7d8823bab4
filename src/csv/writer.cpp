// The CSV writer: records are assembled straight into the buffer, which goes
// to the file in whole writes when full, on flush and when the writer is dropped.
#include "csv/writer.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

#include "core/format.hpp"
#include "core/folder_commit.hpp"
#include "core/temp_file.hpp"

namespace csv {

namespace {

// What a byte asks of its cell: quotes, or (where the writer replaces them) U+FFFD in its place.
constexpr unsigned char QUOTE = 1, CONTROL = 2;
// Built at compile time. The quote-byte loop runs second and overwrites, so comma, quote, LF and
// CR are QUOTE only, even if is_control_character reports them.
constexpr std::array<unsigned char, 256> CELL_CLASS = [] {
    std::array<unsigned char, 256> t{};
    for (unsigned c = 0; c < 256; ++c)
        if (is_control_character(static_cast<unsigned char>(c))) t[c] = CONTROL;
    for (unsigned char c : {',', '"', '\n', '\r'}) t[c] = QUOTE;
    return t;
}();

// The classes of a cell's bytes, in one pass.
unsigned char cell_class(std::string_view field) {
    // ORs the classes of all bytes. For example, "a,\x01" gives QUOTE|CONTROL, so one pass decides
    // both quoting and replacement.
    unsigned char k = 0;
    for (char c : field) k |= CELL_CLASS[static_cast<unsigned char>(c)];
    return k;
}

bool needs_quotes(std::string_view field) { return (cell_class(field) & QUOTE) != 0; }

}  // namespace

// Returns true if any byte is a control character. It takes the slow per-byte path only for words
// that may hold one.
bool has_control_character(std::string_view text) {
    // Eight bytes at a time: a word is looked at byte by byte only when it may
    // hold a byte below 0x20 (every line end of a block of records does) or DEL.
    constexpr std::uint64_t ONES = 0x0101010101010101ull, HIGHS = 0x8080808080808080ull;
    const char* p = text.data();
    const char* const end = p + text.size();
    for (; end - p >= 8; p += 8) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        // A byte below 0x20 borrows in the subtraction while its own top bit is clear, which sets
        // its top bit in `low`. For example, 0x0A qualifies, but 0x85 is masked off by ~w. The XOR
        // turns each DEL byte into zero, and the same borrow test then finds it.
        const std::uint64_t low = (w - 0x20 * ONES) & ~w & HIGHS;
        const std::uint64_t del = w ^ (0x7f * ONES);
        if (((del - ONES) & ~del & HIGHS) == 0 && low == 0) continue;
        for (int i = 0; i < 8; ++i)
            if (is_control_character(static_cast<unsigned char>(p[i]))) return true;
    }
    // The last zero to seven bytes are checked one by one.
    for (; p < end; ++p)
        if (is_control_character(static_cast<unsigned char>(*p))) return true;
    return false;
}

// Each control byte becomes CONTROL_REPLACEMENT; every other byte is copied as it is.
std::string replace_control_characters(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 8);
    for (char c : text) {
        if (is_control_character(static_cast<unsigned char>(c))) out.append(CONTROL_REPLACEMENT);
        else out.push_back(c);
    }
    return out;
}

// For example, "out.csv" becomes "out.csv.tmp", "data" becomes "data.csv.tmp" and "a.txt" becomes
// "a.csv.tmp".
std::filesystem::path temp_sibling(const std::filesystem::path& path) {
    std::filesystem::path p = path;
    p.replace_extension("csv.tmp");
    return p;
}

// Handles three cases. With unique_temp and no temp_path, a new file is created beside `path`, and
// the writer owns it and deletes it if it is never placed. With a temp_path, that file is opened
// and truncated. Otherwise `path` itself is written and temp_path_ stays empty, so finishing
// renames nothing.
std::expected<Writer, Error> Writer::create(const std::filesystem::path& path, const WriteOptions& options) {
    Writer w;
    if (options.unique_temp && options.temp_path.empty()) {
        auto made = core::create_temp_beside(path);
        if (!made) return std::unexpected(Error::io(made.error()));
        w.fd_ = made->fd;
        w.temp_path_ = std::move(made->path);
        w.owns_temp_ = true;
    } else {
        const std::filesystem::path& target = options.temp_path.empty() ? path : options.temp_path;
        int fd;
        do {
            fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0) return std::unexpected(Error::io_errno(errno));
        w.fd_ = fd;
        w.temp_path_ = options.temp_path;
    }
    w.path_ = path;
    w.on_control_character_ = options.on_control_character;
    // A zero buffer size becomes 1, so put and put_byte always have room after a drain.
    w.capacity_ = std::max<std::size_t>(options.buffer_size, 1);
    w.buffer_ = std::make_unique<char[]>(w.capacity_);
    return w;
}

Writer::Writer(Writer&& other) noexcept { *this = std::move(other); }

// The current file is closed first. The moved-from writer ends with no descriptor and no owned
// temp, so its destructor neither writes nor unlinks anything.
Writer& Writer::operator=(Writer&& other) noexcept {
    if (this != &other) {
        close_quietly();
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
        temp_path_ = std::move(other.temp_path_);
        owns_temp_ = std::exchange(other.owns_temp_, false);
        buffer_ = std::move(other.buffer_);
        capacity_ = other.capacity_;
        used_ = std::exchange(other.used_, 0);
        width_ = other.width_;
        have_width_ = other.have_width_;
        pending_errno_ = other.pending_errno_;
        on_control_character_ = std::move(other.on_control_character_);
        header_ = std::move(other.header_);
    }
    return *this;
}

Writer::~Writer() { close_quietly(); }

// Buffered bytes are written out only when writing straight to the destination and no write has
// failed; a temporary file's tail is left unwritten. All failures here are ignored.
void Writer::close_quietly() {
    if (fd_ < 0) return;
    if (temp_path_.empty() && pending_errno_ == 0) (void)drain();
    ::close(fd_);
    fd_ = -1;
    // A temporary file of the writer's own that never reached its place is of no use to anyone.
    if (owns_temp_) ::unlink(temp_path_.c_str());
}

// Repeats the write after partial writes. On failure the buffered bytes are dropped and the errno
// is kept in pending_errno_. From then on put and put_byte store nothing, and every later write or
// flush returns that error.
std::expected<void, Error> Writer::drain() {
    std::size_t off = 0;
    while (off < used_) {
        ssize_t n = ::write(fd_, buffer_.get() + off, used_ - off);
        if (n > 0) {
            off += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // A write that returns 0 for a non-empty request would otherwise loop forever, so it
        // counts as EIO.
        int e = n < 0 ? errno : EIO;  // a write that accepts no bytes is a failure too
        used_ = 0;
        pending_errno_ = e;
        return std::unexpected(Error::io_errno(e));
    }
    used_ = 0;
    return {};
}

// Copies in chunks that fit the free room, draining whenever the buffer is full. For example, with
// capacity 4, used 3 and n 6, it copies 1 byte, drains, copies 4, drains, then copies 1.
void Writer::put(const char* data, std::size_t n) {
    while (n > 0 && pending_errno_ == 0) {
        std::size_t room = capacity_ - used_;
        if (room == 0) {
            if (!drain()) return;
            room = capacity_;
        }
        std::size_t k = std::min(room, n);
        std::memcpy(buffer_.get() + used_, data, k);
        used_ += k;
        data += k;
        n -= k;
    }
}

void Writer::put_byte(char c) {
    // Drains only when the buffer is full. After a failure the byte is silently dropped.
    if (used_ == capacity_ && (pending_errno_ != 0 || !drain())) return;
    buffer_[used_++] = c;
}

// Returns true when control bytes were replaced. The replaced text is quoted by its own bytes,
// which still match the original's quote bytes.
bool Writer::put_cell(std::string_view field) {
    const unsigned char k = cell_class(field);  // one pass tells both
    if (k & CONTROL) {
        put_field(replace_control_characters(field));
        return true;
    }
    if (k & QUOTE) put_quoted(field);
    else put(field.data(), field.size());
    return false;
}

// Names each column by the first record's cell at that index. Otherwise it numbers the column from
// 1, so index 2 becomes "column 3". header_ is filled only by write_fields, so a file begun with
// write_encoded gets numbered names.
void Writer::report_replaced(std::string_view row_key, std::span<const std::size_t> columns) {
    for (std::size_t column : columns) {
        if (column < header_.size()) {
            on_control_character_(ReplacedCell{row_key, header_[column]});
        } else {
            const std::string numbered = core::format("column {}", column + 1);
            on_control_character_(ReplacedCell{row_key, numbered});
        }
    }
}

void Writer::put_field(std::string_view field) {
    if (needs_quotes(field)) put_quoted(field);
    else put(field.data(), field.size());
}

// Each span ends at a quote and the next span starts at that same quote, so the quote is written
// twice. For example, a"b is written as "a""b".
void Writer::put_quoted(std::string_view field) {
    put_byte('"');
    std::size_t start = 0;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '"') {
            put(field.data() + start, i + 1 - start);  // through the quote, which is then doubled
            start = i;
        }
    }
    put(field.data() + start, field.size() - start);
    put_byte('"');
}

// The first record fixes the width. A later record of another width is refused before any of its
// bytes are stored. Writing after close or after a failure is refused as well.
std::expected<void, Error> Writer::check_width(std::size_t width) {
    if (fd_ < 0) return std::unexpected(Error::io_errno(EBADF));
    if (pending_errno_ != 0) return std::unexpected(Error::io_errno(pending_errno_));
    if (!have_width_) {
        width_ = width;
        have_width_ = true;
    } else if (width != width_) {
        return std::unexpected(Error{
            Error::Kind::Width,
            core::format("found record with {} fields, but the first record has {} fields", width, width_),
            {}});
    }
    return {};
}

template <class S>
std::expected<void, Error> Writer::write_fields(std::span<const S> fields) {
    // This is read before check_width sets have_width_.
    const bool first = !have_width_;
    if (auto ok = check_width(fields.size()); !ok) return ok;
    // The header keeps the first record's cells with control characters already replaced, as names
    // for reports.
    if (on_control_character_ && first)
        for (const S& f : fields) header_.push_back(replace_control_characters(f));
    // A record that would be an empty line is written as "" so that it reads back as one empty field.
    if (fields.empty() || (fields.size() == 1 && std::string_view(fields[0]).empty())) {
        // An empty record, or one with a single empty cell, is written as "" and is never reported
        // as replaced.
        put("\"\"\n", 3);
    } else if (on_control_character_) {
        std::vector<std::size_t> replaced;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (i != 0) put_byte(',');
            if (put_cell(fields[i])) replaced.push_back(i);
        }
        put_byte('\n');
        // The key is the record's first cell after replacement. Reports are made only when no
        // write failed, though the bytes may still sit in the buffer.
        if (!replaced.empty() && pending_errno_ == 0) report_replaced(replace_control_characters(fields[0]), replaced);
    } else {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (i != 0) put_byte(',');
            put_field(fields[i]);
        }
        put_byte('\n');
    }
    if (pending_errno_ != 0) return std::unexpected(Error::io_errno(pending_errno_));
    return {};
}

std::expected<void, Error> Writer::write_record(std::span<const std::string_view> fields) {
    return write_fields(fields);
}

std::expected<void, Error> Writer::write_record(std::span<const std::string> fields) { return write_fields(fields); }

// The caller's records are taken as already encoded and of the stated width. They are parsed only
// when a handler exists and a control byte occurs; without a handler, control bytes pass through
// unchanged.
std::expected<void, Error> Writer::write_encoded(std::string_view records, std::size_t width) {
    if (auto ok = check_width(width); !ok) return ok;
    if (on_control_character_ && has_control_character(records)) return write_encoded_replacing(records);
    put(records.data(), records.size());
    if (pending_errno_ != 0) return std::unexpected(Error::io_errno(pending_errno_));
    return {};
}

std::expected<void, Error> Writer::write_encoded_replacing(std::string_view records) {
    // Rare: the records are walked as a reader reads them, to learn which
    // cells change and the first cell of their record. A control character is
    // never part of the quoting, so replacing it changes no cell's quotes.
    std::string out;
    out.reserve(records.size() + 16);
    struct Changed {
        std::string key;
        std::vector<std::size_t> columns;
    };
    std::vector<Changed> changed;
    std::string key;
    std::vector<std::size_t> columns;
    std::size_t field = 0;
    bool quoted = false, cell_changed = false;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const char c = records[i];
        // Inside or outside quotes, a control byte is replaced and marks the current cell as
        // changed.
        if (is_control_character(static_cast<unsigned char>(c))) {
            out.append(CONTROL_REPLACEMENT);
            if (field == 0) key.append(CONTROL_REPLACEMENT);
            cell_changed = true;
            continue;
        }
        out.push_back(c);
        if (quoted) {
            if (c != '"') {
                if (field == 0) key.push_back(c);
            } else if (i + 1 < records.size() && records[i + 1] == '"') {
                out.push_back('"');
                if (field == 0) key.push_back('"');
                ++i;
            } else {
                quoted = false;
            }
            continue;
        }
        if (c == '"') {
            quoted = true;
        } else if (c == ',' || c == '\n') {
            if (cell_changed) columns.push_back(field);
            cell_changed = false;
            ++field;
            if (c == '\n') {
                // Only records with a changed cell are kept for reporting.
                if (!columns.empty()) changed.push_back({std::move(key), std::move(columns)});
                key.clear();
                columns.clear();
                field = 0;
            }
        } else if (field == 0) {
            key.push_back(c);
        }
    }
    put(out.data(), out.size());
    if (pending_errno_ != 0) return std::unexpected(Error::io_errno(pending_errno_));
    // Reports are made after the bytes are buffered and only if no write failed.
    for (const Changed& c : changed) report_replaced(c.key, c.columns);
    return {};
}

// Produces the same bytes as write_fields without a handler. Cells needing quotes get each quote
// doubled.
void append_record(std::string& out, std::span<const std::string_view> fields) {
    // The same bytes as write_fields and put_field: an empty line is written "".
    if (fields.empty() || (fields.size() == 1 && fields[0].empty())) {
        out += "\"\"\n";
        return;
    }
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i != 0) out.push_back(',');
        const std::string_view field = fields[i];
        if (!needs_quotes(field)) {
            out.append(field);
            continue;
        }
        out.push_back('"');
        for (char c : field) {
            if (c == '"') out.push_back('"');
            out.push_back(c);
        }
        out.push_back('"');
    }
    out.push_back('\n');
}

// Writes out the buffer but does not sync it to the device.
std::expected<void, Error> Writer::flush() {
    if (fd_ < 0) return std::unexpected(Error::io_errno(EBADF));
    if (pending_errno_ != 0) return std::unexpected(Error::io_errno(pending_errno_));
    return drain();
}

// Flushes first, so the sync covers every record written so far.
std::expected<void, Error> Writer::sync() {
    auto flushed = flush();
    if (!flushed) return flushed;
    if (auto ec = core::sync_fd(fd_)) return std::unexpected(Error::io(ec));
    return {};
}

std::expected<void, Error> Writer::finish() { return finish_as(path_); }

// Leaves the file where it was written. Clearing owns_temp_ stops the destructor from deleting it.
// A close interrupted by EINTR counts as closed.
std::expected<void, Error> Writer::close_unplaced() {
    auto flushed = flush();
    if (!flushed) return flushed;
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0 && errno != EINTR) {
        const int failed = errno;
        if (owns_temp_) ::unlink(temp_path_.c_str());
        return std::unexpected(Error::io_errno(failed));
    }
    owns_temp_ = false;
    return {};
}

// fd_ is cleared before closing, so later calls return EBADF and the destructor does nothing. If
// the flush fails, the descriptor stays open and the destructor later closes it and deletes an
// owned temp. With no temp path the file is already at path_, and `destination` is not used.
std::expected<void, Error> Writer::finish_as(const std::filesystem::path& destination) {
    auto flushed = flush();
    if (!flushed) return flushed;
    int fd = std::exchange(fd_, -1);
    int failed = 0;
    if (::close(fd) != 0 && errno != EINTR) failed = errno;
    else if (!temp_path_.empty() && std::rename(temp_path_.c_str(), destination.c_str()) != 0) failed = errno;
    if (failed == 0) return {};
    if (owns_temp_) ::unlink(temp_path_.c_str());
    return std::unexpected(Error::io_errno(failed));
}

}  // namespace csv
