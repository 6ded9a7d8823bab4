// zlib in gzip mode, one member at a time; a member boundary resets the stream.
#include "http/gzip.hpp"

#include <zlib.h>

#include <array>
#include <optional>

namespace http {

struct GzipDecoder::Impl {
    z_stream z{};
    bool ready = false;
    bool in_member = false;  // bytes of a member have been fed and its trailer not seen
    bool any_member = false;
    std::string error;
    std::array<char, 64 * 1024> out{};
    std::size_t produced = 0;  // bytes the last step() put out

    std::optional<int> step(const std::function<bool(std::span<const char>)>& sink);

    ~Impl() {
        if (ready) inflateEnd(&z);
    }
};

// One inflate call, its output handed to `sink`. Returns zlib's code (after a
// member's end the stream is already reset for the next member), or nothing
// when decoding must stop: the sink refused, or the data is corrupt (error set).
std::optional<int> GzipDecoder::Impl::step(const std::function<bool(std::span<const char>)>& sink) {
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = inflate(&z, Z_NO_FLUSH);
    produced = out.size() - z.avail_out;
    if (produced > 0 && !sink(std::span<const char>(out.data(), produced))) return std::nullopt;
    if (rc == Z_STREAM_END) {
        in_member = false;
        if (inflateReset(&z) != Z_OK) {
            error = "cannot restart the gzip decoder";
            return std::nullopt;
        }
        return rc;
    }
    if (rc != Z_OK && rc != Z_BUF_ERROR) {
        error = std::string("gzip body: ") + (z.msg != nullptr ? z.msg : "corrupt data");
        return std::nullopt;
    }
    return rc;
}

GzipDecoder::GzipDecoder() : impl_(std::make_unique<Impl>()) {
    // 16 + MAX_WBITS: a gzip wrapper, header and trailer checked.
    if (inflateInit2(&impl_->z, 16 + MAX_WBITS) == Z_OK) impl_->ready = true;
    else impl_->error = "cannot start the gzip decoder";
}

GzipDecoder::~GzipDecoder() = default;

bool GzipDecoder::feed(std::span<const char> in, const std::function<bool(std::span<const char>)>& out) {
    Impl& d = *impl_;
    if (!d.ready || !d.error.empty()) return false;
    d.z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    d.z.avail_in = static_cast<uInt>(in.size());
    while (d.z.avail_in > 0) {
        d.in_member = true;
        d.any_member = true;
        const auto rc = d.step(out);
        if (!rc) return false;
        if (*rc == Z_BUF_ERROR && d.produced == 0) break;  // needs more input than this chunk holds
    }
    // Output may still be pending for input already taken.
    for (;;) {
        const auto rc = d.step(out);
        if (!rc) return false;
        if (*rc == Z_STREAM_END || d.produced == 0) return true;
    }
}

bool GzipDecoder::complete() const { return impl_->any_member && !impl_->in_member && impl_->error.empty(); }

const std::string& GzipDecoder::error() const { return impl_->error; }

}  // namespace http
