// SHA-256 digests as lower-case hexadecimal: the identity of a volume's source
// rows and the stable part of every volume id.
#pragma once

#include <string>
#include <string_view>

namespace sodir::volume {

// The SHA-256 digest of the bytes of `text`, 64 lower-case hexadecimal digits.
std::string sha256_hex(std::string_view text);

}  // namespace sodir::volume
