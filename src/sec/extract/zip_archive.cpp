// libzip and zlib behind the archive adapter.
#include "sec/extract/zip_archive.hpp"

#include <fcntl.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <system_error>
#include <utility>

#include "core/format.hpp"

namespace sec::extract {

namespace {

zip_t* za(void* p) { return static_cast<zip_t*>(p); }

// The first piece of memory for data whose size is only stated; it then
// doubles as the bytes arrive.
constexpr std::size_t FIRST_PIECE = std::size_t{64} << 10;

// The next size of a buffer holding `have` bytes of at most `limit`.
std::size_t grown(std::size_t have, std::size_t limit) {
    return std::min(limit, std::max(FIRST_PIECE, have * 2));
}

// Reads the whole opened entry, which should be `expected` bytes; false on
// a failed read or any other length. Memory follows what is read.
bool read_all(zip_file_t* f, std::string& out, std::uint64_t expected) {
    const std::size_t limit = static_cast<std::size_t>(expected);
    std::size_t got = 0;
    out.clear();
    for (;;) {
        if (got == out.size()) {
            if (got == limit) {
                // All stated bytes are in; one more would be too many.
                char extra = 0;
                const bool more = zip_fread(f, &extra, 1) != 0;
                out.resize(got);
                return !more;
            }
            out.resize(grown(got, limit));
        }
        zip_int64_t n = zip_fread(f, out.data() + got, out.size() - got);
        if (n <= 0) return false;
        got += static_cast<std::size_t>(n);
    }
}

}  // namespace

std::expected<ZipArchive, SecError> ZipArchive::open(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::unexpected(SecError::io_at(std::error_code(errno, std::generic_category()), path));
    int error = 0;
    zip_t* z = zip_fdopen(fd, ZIP_RDONLY, &error);
    if (!z) {
        ::close(fd);
        // The file was opened, so libzip's own words for the other codes (a
        // stated size that needs extensions the entry lacks reads "No such
        // file") would mislead: the archive is named and called unreadable,
        // with libzip's reason only where it speaks of the archive itself.
        std::string text = core::format("{}: not a readable archive", path.string());
        if (error == ZIP_ER_NOZIP || error == ZIP_ER_INCONS || error == ZIP_ER_COMPNOTSUPP) {
            zip_error_t e;
            zip_error_init_with_code(&e, error);
            text += core::format(" ({})", zip_error_strerror(&e));
            zip_error_fini(&e);
        }
        return std::unexpected(SecError::zip(std::move(text)));
    }
    ZipArchive a;
    a.zip_ = z;
    return a;
}

ZipArchive::ZipArchive(ZipArchive&& other) noexcept : zip_(std::exchange(other.zip_, nullptr)) {}

ZipArchive& ZipArchive::operator=(ZipArchive&& other) noexcept {
    if (this != &other) {
        if (zip_) zip_discard(za(zip_));
        zip_ = std::exchange(other.zip_, nullptr);
    }
    return *this;
}

ZipArchive::~ZipArchive() {
    if (zip_) zip_discard(za(zip_));
}

std::uint64_t ZipArchive::size() const {
    zip_int64_t n = zip_get_num_entries(za(zip_), 0);
    return n < 0 ? 0 : static_cast<std::uint64_t>(n);
}

std::optional<std::uint64_t> ZipArchive::find(std::string_view name) const {
    const std::string z(name);
    zip_int64_t i = zip_name_locate(za(zip_), z.c_str(), ZIP_FL_ENC_RAW);
    if (i < 0) return std::nullopt;
    return static_cast<std::uint64_t>(i);
}

std::optional<std::string> ZipArchive::name(std::uint64_t index) const {
    const char* n = zip_get_name(za(zip_), index, ZIP_FL_ENC_RAW);
    if (!n) return std::nullopt;
    return std::string(n);
}

std::optional<ZipEntryData> ZipArchive::read(std::uint64_t index, std::size_t max_bytes) const {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(za(zip_), index, 0, &st) != 0) return std::nullopt;
    constexpr zip_uint64_t need = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC;
    if ((st.valid & need) != need) return std::nullopt;
    // Deflate can store incompressible data a little larger than it is.
    const std::uint64_t max_stored = std::uint64_t{max_bytes} + max_bytes / 64 + 1024;
    if (st.size > max_bytes || st.comp_size > max_stored) return std::nullopt;
    // zlib takes 32-bit lengths; the cap keeps well below that.
    if (st.size > std::numeric_limits<std::uint32_t>::max() || st.comp_size > std::numeric_limits<std::uint32_t>::max())
        return std::nullopt;
    ZipEntryData data;
    data.crc = st.crc;
    data.size = st.size;
    // Deflated and stored entries leave the archive as stored, so the pool
    // inflates them; any other method is decompressed here by libzip.
    const bool raw = st.comp_method == ZIP_CM_DEFLATE || st.comp_method == ZIP_CM_STORE;
    data.deflated = st.comp_method == ZIP_CM_DEFLATE;
    zip_file_t* f = zip_fopen_index(za(zip_), index, raw ? ZIP_FL_COMPRESSED : 0);
    if (!f) return std::nullopt;
    const bool ok = read_all(f, data.bytes, raw ? st.comp_size : st.size);
    zip_fclose(f);
    if (!ok) return std::nullopt;
    return data;
}

std::optional<std::string> entry_content(ZipEntryData data) {
    std::string out;
    if (!data.deflated) {
        out = std::move(data.bytes);
    } else {
        const std::size_t limit = static_cast<std::size_t>(data.size);
        z_stream zs{};
        if (inflateInit2(&zs, -MAX_WBITS) != Z_OK) return std::nullopt;
        zs.next_in = reinterpret_cast<Bytef*>(data.bytes.data());
        zs.avail_in = static_cast<uInt>(data.bytes.size());
        int rc = Z_OK;
        std::size_t produced = 0;
        while (rc == Z_OK) {
            if (produced == out.size()) {
                if (out.size() == limit) {
                    // Content beyond the stated size: inflate into a scrap
                    // byte only to learn whether the stream ends here.
                    unsigned char extra = 0;
                    zs.next_out = &extra;
                    zs.avail_out = 1;
                    rc = inflate(&zs, Z_FINISH);
                    if (zs.avail_out == 0) rc = Z_DATA_ERROR;
                    break;
                }
                out.resize(grown(produced, limit));
            }
            zs.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
            zs.avail_out = static_cast<uInt>(out.size() - produced);
            rc = inflate(&zs, Z_NO_FLUSH);
            produced = out.size() - zs.avail_out;
            if (rc == Z_BUF_ERROR) break;  // the input ran out before the stream's end
        }
        inflateEnd(&zs);
        out.resize(produced);
        if (rc != Z_STREAM_END || produced != data.size) return std::nullopt;
    }
    if (out.size() != data.size) return std::nullopt;
    uLong crc = crc32_z(0L, reinterpret_cast<const Bytef*>(out.data()), out.size());
    if (static_cast<std::uint32_t>(crc) != data.crc) return std::nullopt;
    return out;
}

}  // namespace sec::extract
