// A double as plain decimal text for byte-exact table cells: the fewest digits
// that read back to the same value, never an exponent, no decimal point when
// the value is integral.
#pragma once

#include <string>

namespace text {

// 2500.0 -> "2500", -3.0 -> "-3", 12.75 -> "12.75", 0.0001 -> "0.0001",
// 1e21 -> "1000000000000000000000"; NaN -> "NaN", infinities "inf" and "-inf".
std::string decimal_text(double value);

}  // namespace text
