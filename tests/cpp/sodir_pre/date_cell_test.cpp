// Date cells: ISO prefixes, YYYYMMDD numbers (also as float text), epoch
// milliseconds, saturation of huge values, the cut-off, and independence from
// the process's numeric locale.
#include "sodir/temporal/date_cell.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

namespace {

using namespace std::chrono;
using sodir::temporal::format_date;
using sodir::temporal::parse_date_cell;

struct Case {
    std::string cell;
    std::string want;  // "%Y-%m-%d", or empty for no date
};

const std::vector<Case>& cases() {
    static const std::vector<Case> c = {
        {"", ""},
        {"   ", ""},
        {"-", ""},
        {"+", ""},
        {"null", ""},
        {" 2021-03-04 ", "2021-03-04"},
        {"2019-06-30T00:00:00", "2019-06-30"},
        {"2019-06-30 12:00", "2019-06-30"},
        {"2021-13-01", ""},
        {"2021-02-30", ""},
        {"2021-3-4xy", ""},
        {"2021-3-4", ""},
        {"2024-02-29", "2024-02-29"},
        {"20210304", "2021-03-04"},
        {"20210304.0", "2021-03-04"},
        {"2.0210304e7", "2021-03-04"},
        {"+20210304", "2021-03-04"},
        {"20230229", ""},
        {"99999999", ""},
        {"10000000", ""},
        {"100000000", "1970-01-02"},
        {"1600000000000", "2020-09-13"},
        {"1600000000000.9", "2020-09-13"},
        {"-100000000", "1969-12-30"},
        {"-1e9", "1969-12-20"},
        {"1e300", ""},
        {"-1e300", ""},
        {"1e400", ""},
        {"nan", ""},
        {"NaN", ""},
        {"inf", ""},
        {"-inf", ""},
        {"0", ""},
        {"1234", ""},
        {"-5", ""},
        {"9999999", ""},
        {"-99999999", ""},
        {"1,5", ""},
        {"+-20210304", ""},
        {"99999999999999999999", ""},          // beyond int64 as an integer: the float path saturates
        {"253402300799999", "9999-12-31"},     // last millisecond of year 9999
        {"253402300800000", ""},               // year 10000
        {"-62135596800000", "0001-01-01"},
        {"-62135596800001", ""},
        // The ten-byte cut falls inside a two-byte character: no date, no reading past it.
        {"2021-03-0\xC3\xA5", ""},
        {"2021-\xC3\xA5" "3-04", ""},
    };
    return c;
}

void check_all(const char* label) {
    for (const auto& c : cases()) {
        auto d = parse_date_cell(c.cell);
        std::string got = d ? format_date(*d) : std::string();
        EXPECT_EQ(got, c.want) << label << ": cell '" << c.cell << "'";
    }
}

TEST(ParseDateCell, Cases) { check_all("C locale"); }

TEST(ParseDateCell, SameUnderDecimalCommaLocale) {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    std::string saved = previous ? previous : "C";
    const char* got = nullptr;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "nb_NO.UTF-8", "fr_FR.UTF-8", "de_DE"})
        if ((got = std::setlocale(LC_NUMERIC, name)) != nullptr) break;
    if (got == nullptr) GTEST_SKIP() << "no decimal-comma locale installed";
    check_all(got);
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(ParseDateCell, Cutoff) {
    using sodir::temporal::apply_cutoff;
    EXPECT_EQ(apply_cutoff(parse_date_cell("1960-01-01")), sys_days{year{1960} / 1 / 1});
    EXPECT_EQ(apply_cutoff(parse_date_cell("1959-12-31")), std::nullopt);
    EXPECT_EQ(apply_cutoff(std::nullopt), std::nullopt);
}

}  // namespace
