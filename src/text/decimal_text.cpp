// Shortest round-trip decimal text in fixed notation, and exact arithmetic on
// the decimals such texts stand for.
#include "text/decimal_text.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace text {

namespace {

__extension__ typedef unsigned __int128 Wide;

// digits x 10^exponent, with the sign apart.
struct Decimal {
    bool negative = false;
    Wide digits = 0;
    int exponent = 0;
};

// The shortest decimal that reads back to `value` (at most 17 digits); value is finite.
Decimal decimal_of(double value) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    Decimal d;
    const char* p = buf;
    if (*p == '-') {
        d.negative = true;
        ++p;
    }
    int fraction_digits = 0;
    bool after_point = false;
    for (; p < r.ptr && *p != 'e'; ++p) {
        if (*p == '.') {
            after_point = true;
            continue;
        }
        d.digits = d.digits * 10 + static_cast<unsigned>(*p - '0');
        if (after_point) ++fraction_digits;
    }
    int exp10 = 0;
    if (p < r.ptr) {
        ++p;  // 'e'
        if (*p == '+') ++p;
        std::from_chars(p, r.ptr, exp10);
    }
    d.exponent = exp10 - fraction_digits;
    return d;
}

// The double nearest to the decimal (from_chars rounds correctly).
double to_double(const Decimal& d) {
    char buf[80];
    char* p = buf;
    if (d.negative) *p++ = '-';
    char digits[48];
    int n = 0;
    Wide v = d.digits;
    do {
        digits[n++] = static_cast<char>('0' + static_cast<int>(v % 10));
        v /= 10;
    } while (v != 0);
    while (n > 0) *p++ = digits[--n];
    *p++ = 'e';
    p = std::to_chars(p, buf + sizeof buf, d.exponent).ptr;
    double out = 0;
    std::from_chars(buf, p, out);
    return out;
}

Wide power_of_ten(int n) {
    Wide w = 1;
    while (n-- > 0) w *= 10;
    return w;
}

}  // namespace

std::string decimal_text(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    if (value == 0) return "0";  // -0 too
    // Fixed notation of the largest double has 309 digits.
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    return std::string(buf, r.ptr);
}

double decimal_product(double a, double b) {
    if (!std::isfinite(a) || !std::isfinite(b) || a == 0 || b == 0) return a * b;
    const Decimal x = decimal_of(a), y = decimal_of(b);
    // Each has at most 17 digits, so the product has at most 34: it fits.
    return to_double({x.negative != y.negative, x.digits * y.digits, x.exponent + y.exponent});
}

double decimal_sum(double a, double b) {
    if (!std::isfinite(a) || !std::isfinite(b) || a == 0 || b == 0) return a + b;
    Decimal x = decimal_of(a), y = decimal_of(b);
    if (x.exponent < y.exponent) std::swap(x, y);
    // Aligning 17 digits by up to 20 places stays below 10^38; a wider gap
    // puts the smaller operand far below what the double of the sum can show.
    const int shift = x.exponent - y.exponent;
    if (shift > 20) return a + b;
    x.digits *= power_of_ten(shift);
    x.exponent = y.exponent;
    Decimal s{x.negative, 0, y.exponent};
    if (x.negative == y.negative) {
        s.digits = x.digits + y.digits;
    } else if (x.digits >= y.digits) {
        s.digits = x.digits - y.digits;
    } else {
        s.digits = y.digits - x.digits;
        s.negative = y.negative;
    }
    if (s.digits == 0) return 0;
    return to_double(s);
}

}  // namespace text
