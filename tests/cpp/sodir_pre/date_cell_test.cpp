// Date cells: ISO prefixes, YYYYMMDD numbers (also as float text), epoch
// milliseconds, saturation of huge values, the cut-off, and independence from
// the process's numeric locale.
#include "sodir/temporal/date_cell.hpp"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/cpp/support/files.hpp"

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

// A decimal-comma numeric locale: an installed one, else one compiled into a
// scratch folder with localedef (skipped when neither is possible).
const char* set_decimal_comma_locale(const test_support::TempDir& dir) {
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "nb_NO.UTF-8", "fr_FR.UTF-8"})
        if (const char* got = std::setlocale(LC_NUMERIC, name)) return got;
    const std::string target = (dir.path() / "de_DE.UTF-8").string();
    const std::string command = "localedef -i de_DE -f UTF-8 '" + target + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0 && !std::filesystem::exists(target)) return nullptr;
    ::setenv("LOCPATH", dir.path().c_str(), 1);
    const char* got = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    ::unsetenv("LOCPATH");
    return got;
}

TEST(ParseDateCell, SameUnderDecimalCommaLocale) {
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    test_support::TempDir dir;
    const char* got = set_decimal_comma_locale(dir);
    if (got == nullptr) GTEST_SKIP() << "no decimal-comma locale available";
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");  // the C library now reads "1,5" as a number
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
