// Shortest round-trip decimal text in fixed notation.
#include "text/decimal_text.hpp"

#include <charconv>
#include <cmath>

namespace text {

std::string decimal_text(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    if (value == 0) return "0";  // -0 too
    // Fixed notation of the largest double has 309 digits.
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    return std::string(buf, r.ptr);
}

}  // namespace text
