// A double as plain decimal text for byte-exact table cells: the fewest digits
// that read back to the same value, never an exponent, no decimal point when
// the value is integral.
#pragma once

#include <string>

namespace text {

// 2500.0 -> "2500", -3.0 -> "-3", 12.75 -> "12.75", 0.0001 -> "0.0001",
// 1e21 -> "1000000000000000000000"; NaN -> "NaN", infinities "inf" and "-inf".
std::string decimal_text(double value);

// Arithmetic on the decimals the operands stand for (their shortest texts
// above), not on their binary values, with the exact result rounded once to
// the nearest double: decimal_product(200000, 8.88) is 1776000 where the
// binary product is 1776000.0000000002, decimal_sum(0.1, 0.2) is 0.3. A NaN
// or infinite operand gives the binary result.
double decimal_product(double a, double b);
double decimal_sum(double a, double b);

}  // namespace text
