// SHA-256 through libcrypto's EVP interface.
#include "sodir/volume/sha256.hpp"

#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

namespace sodir::volume {

// Hashes the bytes with SHA-256 through an OpenSSL digest context that the unique_ptr frees on
// every path, then spells the 32 digest bytes as 64 lower-case hex digits, high nibble first. A
// failure at any step, or a digest length other than 32, throws logic_error.
std::string sha256_hex(std::string_view text) {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1 ||
        EVP_DigestUpdate(ctx.get(), text.data(), text.size()) != 1 ||
        EVP_DigestFinal_ex(ctx.get(), digest, &length) != 1 || length != 32)
        throw std::logic_error("SHA-256 digest failed");  // out of memory only; a broken invariant
    static constexpr char HEX[] = "0123456789abcdef";
    std::string out(64, '0');
    for (unsigned i = 0; i < 32; ++i) {
        out[2 * i] = HEX[digest[i] >> 4];
        out[2 * i + 1] = HEX[digest[i] & 0xF];
    }
    return out;
}

}  // namespace sodir::volume
