// The CSV writer: records are assembled straight into the buffer, which goes
// to the file in whole writes when full, on flush and when the writer is dropped.
#include "csv/writer.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "core/format.hpp"
#include "core/folder_commit.hpp"
#include "core/temp_file.hpp"

namespace csv {

namespace {

// The bytes that make a cell need quotes.
constexpr std::array<bool, 256> NEEDS_QUOTES = [] {
    std::array<bool, 256> t{};
    t[static_cast<unsigned char>(',')] = true;
    t[static_cast<unsigned char>('"')] = true;
    t[static_cast<unsigned char>('\n')] = true;
    t[static_cast<unsigned char>('\r')] = true;
    return t;
}();

bool needs_quotes(std::string_view field) {
    for (char c : field)
        if (NEEDS_QUOTES[static_cast<unsigned char>(c)]) return true;
    return false;
}

}  // namespace

std::filesystem::path temp_sibling(const std::filesystem::path& path) {
    std::filesystem::path p = path;
    p.replace_extension("csv.tmp");
    return p;
}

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
    w.capacity_ = std::max<std::size_t>(options.buffer_size, 1);
    w.buffer_ = std::make_unique<char[]>(w.capacity_);
    return w;
}

Writer::Writer(Writer&& other) noexcept { *this = std::move(other); }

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
    }
    return *this;
}

Writer::~Writer() { close_quietly(); }

void Writer::close_quietly() {
    if (fd_ < 0) return;
    if (temp_path_.empty() && pending_errno_ == 0) (void)drain();
    ::close(fd_);
    fd_ = -1;
    // A temporary file of the writer's own that never reached its place is of no use to anyone.
    if (owns_temp_) ::unlink(temp_path_.c_str());
}

std::expected<void, Error> Writer::drain() {
    std::size_t off = 0;
    while (off < used_) {
        ssize_t n = ::write(fd_, buffer_.get() + off, used_ - off);
        if (n > 0) {
            off += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        int e = n < 0 ? errno : EIO;  // a write that accepts no bytes is a failure too
        used_ = 0;
        pending_errno_ = e;
        return std::unexpected(Error::io_errno(e));
    }
    used_ = 0;
    return {};
}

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
    if (used_ == capacity_ && (pending_errno_ != 0 || !drain())) return;
    buffer_[used_++] = c;
}

void Writer::put_field(std::string_view field) {
    if (!needs_quotes(field)) {
        put(field.data(), field.size());
        return;
    }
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
    if (auto ok = check_width(fields.size()); !ok) return ok;
    // A record that would be an empty line is written as "" so that it reads back as one empty field.
    if (fields.empty() || (fields.size() == 1 && std::string_view(fields[0]).empty())) {
        put("\"\"\n", 3);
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

std::expected<void, Error> Writer::write_encoded(std::string_view records, std::size_t width) {
    if (auto ok = check_width(width); !ok) return ok;
    put(records.data(), records.size());
    if (pending_errno_ != 0) return std::unexpected(Error::io_errno(pending_errno_));
    return {};
}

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

std::expected<void, Error> Writer::flush() {
    if (fd_ < 0) return std::unexpected(Error::io_errno(EBADF));
    if (pending_errno_ != 0) return std::unexpected(Error::io_errno(pending_errno_));
    return drain();
}

std::expected<void, Error> Writer::sync() {
    auto flushed = flush();
    if (!flushed) return flushed;
    if (auto ec = core::sync_fd(fd_)) return std::unexpected(Error::io(ec));
    return {};
}

std::expected<void, Error> Writer::finish() { return finish_as(path_); }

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
