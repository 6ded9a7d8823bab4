// zlib in gzip mode, one member at a time; a member boundary resets the stream.
#include "http/gzip.hpp"

#include <zlib.h>

#include <array>

namespace http {

struct GzipDecoder::Impl {
    z_stream z{};
    bool ready = false;
    bool in_member = false;  // bytes of a member have been fed and its trailer not seen
    bool any_member = false;
    std::string error;
    std::array<char, 64 * 1024> out{};

    ~Impl() {
        if (ready) inflateEnd(&z);
    }
};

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
        d.z.next_out = reinterpret_cast<Bytef*>(d.out.data());
        d.z.avail_out = static_cast<uInt>(d.out.size());
        int rc = inflate(&d.z, Z_NO_FLUSH);
        const std::size_t produced = d.out.size() - d.z.avail_out;
        if (produced > 0 && !out(std::span<const char>(d.out.data(), produced))) return false;
        if (rc == Z_STREAM_END) {
            d.in_member = false;
            if (inflateReset(&d.z) != Z_OK) {
                d.error = "cannot restart the gzip decoder";
                return false;
            }
            continue;
        }
        if (rc == Z_BUF_ERROR && produced == 0) break;  // needs more input than this chunk holds
        if (rc != Z_OK && rc != Z_BUF_ERROR) {
            d.error = std::string("gzip body: ") + (d.z.msg != nullptr ? d.z.msg : "corrupt data");
            return false;
        }
    }
    // Output may still be pending for input already taken.
    for (;;) {
        d.z.next_out = reinterpret_cast<Bytef*>(d.out.data());
        d.z.avail_out = static_cast<uInt>(d.out.size());
        int rc = inflate(&d.z, Z_NO_FLUSH);
        const std::size_t produced = d.out.size() - d.z.avail_out;
        if (produced > 0 && !out(std::span<const char>(d.out.data(), produced))) return false;
        if (rc == Z_STREAM_END) {
            d.in_member = false;
            if (inflateReset(&d.z) != Z_OK) {
                d.error = "cannot restart the gzip decoder";
                return false;
            }
            return true;
        }
        if (rc != Z_OK && rc != Z_BUF_ERROR) {
            d.error = std::string("gzip body: ") + (d.z.msg != nullptr ? d.z.msg : "corrupt data");
            return false;
        }
        if (produced == 0) return true;
    }
}

bool GzipDecoder::complete() const { return impl_->any_member && !impl_->in_member && impl_->error.empty(); }

const std::string& GzipDecoder::error() const { return impl_->error; }

}  // namespace http
