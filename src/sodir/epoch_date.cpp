// Floor divisions down to whole days, then the proleptic Gregorian calendar.
#include "sodir/epoch_date.hpp"


namespace sodir {

namespace {

// C++ division truncates toward zero, so the quotient is stepped down by one when there is a
// remainder and the signs differ: floor_div(-1, 1000) gives 0 remainder -1, then -1, which is how
// -1 ms lands on the day before 1970-01-01.
std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// Days since 1970-01-01 of a proleptic Gregorian date, and back (the civil
// algorithms of H. Hinnant on 64-bit integers; the date library's year stops
// at +-32767).
std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d) {
    // Counts years from March, so that January and February belong to the previous year and any
    // leap day falls at the end of the counted year.
    y -= m <= 2;
    // An era is 400 years of 146097 days; flooring keeps yoe in 0..399 for negative years too.
    const std::int64_t era = floor_div(y, 400);
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // Day of the March-based year: for January, m + 9 = 10 and (153 * 10 + 2) / 5 = 306, so
    // January 1 is day 306.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // The offset makes 1970-01-01 zero: y = 1969, era 4, yoe 369, doy 306, doe 135080, and 4 *
    // 146097 + 135080 = 719468.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct Civil {
    std::int64_t year;
    unsigned month, day;
};

Civil civil_from_days(std::int64_t z) {
    z += 719468;
    const std::int64_t era = floor_div(z, 146097);
    const auto doe = static_cast<unsigned>(z - era * 146097);
    // The three divisions remove the leap days of the era so that dividing by 365 gives the year
    // of era; doe runs 0..146096.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    // Adding (m <= 2) undoes the March-based year, so January and February move to the following
    // calendar year.
    return {static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2), m, d};
}

// Zero-pads to `width` but never cuts longer numbers; callers pass only non-negative values, with
// the sign written before.
void append_padded(std::string& out, std::int64_t v, int width) {
    std::string digits = std::to_string(v);
    for (int i = static_cast<int>(digits.size()); i < width; ++i) out += '0';
    out += digits;
}

}  // namespace

std::optional<std::string> epoch_ms_to_date(std::int64_t ms) {
    // Computed once; days outside this span give no date.
    static const std::int64_t FIRST = days_from_civil(-262143, 1, 1);
    static const std::int64_t LAST = days_from_civil(262142, 12, 31);
    const std::int64_t days = floor_div(floor_div(ms, 1000), 86400);
    if (days < FIRST || days > LAST) return std::nullopt;
    const Civil c = civil_from_days(days);
    std::string out;
    // A negative year is written as its magnitude after '-', e.g. -5 as "-0005"; year 10000
    // becomes "+10000".
    if (c.year < 0) {
        out += '-';
        append_padded(out, -c.year, 4);
    } else if (c.year > 9999) {
        out += '+';
        append_padded(out, c.year, 4);
    } else {
        append_padded(out, c.year, 4);
    }
    out += '-';
    append_padded(out, c.month, 2);
    out += '-';
    append_padded(out, c.day, 2);
    return out;
}

}  // namespace sodir
