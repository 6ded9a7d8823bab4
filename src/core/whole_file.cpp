// Opens without blocking (a FIFO where a file should be cannot hang the read),
// sizes the buffer from the file's own size and keeps counting, since a file
// may grow while it is read.
#include "core/whole_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "core/fd.hpp"
#include "core/format.hpp"

namespace core {

namespace {

// Grows `buffer` to at least `size` bytes; false when memory runs out.
bool grow(std::string& buffer, std::size_t size) {
    if (buffer.size() >= size) return true;
    try {
        buffer.resize(size);
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    return true;
}

}  // namespace

std::expected<std::string_view, std::string> read_whole_file(const std::filesystem::path& path, std::string& buffer,
                                                             std::size_t max_bytes) {
    const std::string& native = path.native();
    // A NUL would silently shorten the name the system sees.
    if (native.find('\0') != std::string::npos) return std::unexpected("open: path contains a NUL byte");
    Fd f(-1);
    do {
        f.fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    } while (f.fd < 0 && errno == EINTR);
    if (f.fd < 0) return std::unexpected(core::format("open {}: {}", native, std::strerror(errno)));
    return read_whole_open_file(f.fd, native, buffer, max_bytes);
}

std::expected<std::string_view, std::string> read_whole_open_file(int fd, std::string_view native, std::string& buffer,
                                                                  std::size_t max_bytes) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return std::unexpected(core::format("stat {}: {}", native, std::strerror(errno)));
    if (!S_ISREG(st.st_mode)) return std::unexpected(core::format("{}: not a regular file", native));
    const auto size = static_cast<std::uint64_t>(st.st_size);
    if (size > max_bytes) return std::unexpected(core::format("{}: larger than {} bytes", native, max_bytes));
    // One byte more than the file, so the read that sees the end needs no growth.
    if (!grow(buffer, static_cast<std::size_t>(size) + 1)) return std::unexpected(core::format("{}: out of memory", native));
    std::size_t used = 0;
    for (;;) {
        if (used == buffer.size()) {
            if (used > max_bytes) return std::unexpected(core::format("{}: larger than {} bytes", native, max_bytes));
            if (!grow(buffer, used + used / 2 + 4096)) return std::unexpected(core::format("{}: out of memory", native));
        }
        ssize_t n = ::pread(fd, buffer.data() + used, buffer.size() - used, static_cast<off_t>(used));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::unexpected(core::format("read {}: {}", native, std::strerror(errno)));
        if (n == 0) break;
        used += static_cast<std::size_t>(n);
    }
    if (used > max_bytes) return std::unexpected(core::format("{}: larger than {} bytes", native, max_bytes));
    return std::string_view(buffer.data(), used);
}

}  // namespace core
