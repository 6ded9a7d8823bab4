// Cell texts and name-based identifiers.
#include "sec/extract/row_cells.hpp"

#include <openssl/evp.h>

#include <array>

#include "sec/extract/ownership_rows.hpp"
#include "sec/extract/slug.hpp"
#include "text/decimal_text.hpp"

namespace sec::extract {

// A present value goes to the double overload.
std::string amount_text(const std::optional<double>& value) { return value ? amount_text(*value) : std::string(); }

// Zero is written as "0" directly; every other value goes through decimal_text.
std::string percent_text(double value) { return value == 0 ? std::string("0") : text::decimal_text(value); }

std::string percent_text(const std::optional<double>& value) { return value ? percent_text(*value) : std::string(); }

std::string count_text(std::uint64_t value) { return std::to_string(value); }

namespace {

// The first 16 hex digits of the SHA-256 of the bytes.
std::string digest16(std::string_view bytes) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> md{};
    unsigned int len = 0;
    // The result is empty if hashing fails or returns fewer than 8 bytes. Otherwise each of the
    // first 8 bytes becomes two hex digits, high nibble first, so byte 0x3c gives "3c" and the
    // whole result is 16 characters.
    if (EVP_Digest(bytes.data(), bytes.size(), md.data(), &len, EVP_sha256(), nullptr) != 1 || len < 8) return {};
    constexpr char HEX[] = "0123456789abcdef";
    std::string out;
    out.reserve(16);
    for (std::size_t i = 0; i < 8; ++i) {
        out.push_back(HEX[md[i] >> 4]);
        out.push_back(HEX[md[i] & 0xF]);
    }
    return out;
}

}  // namespace

std::string name_person_id(std::string_view prefix, std::string_view name) {
    std::string slug = slugify(name);
    // The hash fallback keeps names without a usable slug distinct. If the digest is empty as
    // well, the id is the prefix alone.
    if (slug.empty()) slug = digest16(name);
    std::string id(prefix);
    id += slug;
    return id;
}

}  // namespace sec::extract
