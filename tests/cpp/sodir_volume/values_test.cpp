// Date texts, number forms and digests of the volume rows.
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "sodir/volume/date_cell.hpp"
#include "sodir/volume/numbers.hpp"
#include "sodir/volume/sha256.hpp"

namespace {

using namespace sodir::volume;

// Numeric cells take at most one leading '+'. Exactly eight digits read as YYYYMMDD and must name
// a real day. More than eight digits read as epoch milliseconds floored to the UTC day: -100000000
// ms is about -1.16 days and floors to 1969-12-30. Fewer than eight digits never count, and
// negative eight-digit values fail.
TEST(NormalizeDateCell, Cases) {
    struct Case {
        std::string cell;
        std::optional<std::string> date;
    };
    // Hyphenated forms allow one- or two-digit month and day and come back zero-padded. Any
    // surrounding space, time part, three-digit month or out-of-range day fails.
    const std::vector<Case> cases = {
        {"2010-01-01", "2010-01-01"},
        {"1262304000000", "2010-01-01"},   // epoch milliseconds of 2010-01-01T00:00Z
        {"+1262304000000", "2010-01-01"},
        {"1262390399999", "2010-01-01"},   // last millisecond of that day
        {"-100000000", "1969-12-30"},      // beyond eight digits: epoch milliseconds, floored
        {"100000000", "1970-01-02"},
        {"20100101", "2010-01-01"},        // YYYYMMDD (was 1970-01-01 as milliseconds)
        {"+20100101", "2010-01-01"},
        {"20230229", std::nullopt},        // no such day
        {"99999999", std::nullopt},
        {"10000000", std::nullopt},        // month 00
        {"9999999", std::nullopt},         // small integers are never dates
        {"0", std::nullopt},
        {"-5", std::nullopt},
        {"-99999999", std::nullopt},
        {"2010-2-1", "2010-02-01"},        // looser form comes back zero-padded
        {"2010-10-1", "2010-10-01"},
        {"2010-02-30", std::nullopt},
        {"2010-13-01", std::nullopt},
        {"2010-01-01T00:00:00", std::nullopt},
        {" 2010-01-01", std::nullopt},
        {"2010-01-01 ", std::nullopt},
        {"2010-001-01", std::nullopt},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"+-20100101", std::nullopt},
        {"null", std::nullopt},
        {"9223372036854775807", std::nullopt},  // a year far beyond four digits
        {"99999999999999999999", std::nullopt},  // beyond 64 bits, not a date either
    };
    for (const auto& c : cases) EXPECT_EQ(normalize_date_cell(c.cell), c.date) << "'" << c.cell << "'";
}

// number_cell prints plain decimals, never exponent form, and keeps the sign of -0. A signature
// joins five values printed with twelve decimals by '|', and an absent value leaves its slot
// empty.
TEST(NumberForms, CellsAndSignatures) {
    struct Case {
        double v;
        const char* cell;
        const char* signature_part;
    };
    const std::vector<Case> cases = {
        {1234.5, "1234.5", "1234.500000000000"},
        {3, "3", "3.000000000000"},
        {1e21, "1000000000000000000000", "1000000000000000000000.000000000000"},
        {1e-7, "0.0000001", "0.000000100000"},
        {-0.0, "-0", "-0.000000000000"},
        {0.1, "0.1", "0.100000000000"},
        {-3, "-3", "-3.000000000000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(number_cell(c.v), c.cell);
        const RecoverableVolumes v{c.v, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
        EXPECT_EQ(value_signature(v), std::string(c.signature_part) + "||||");
    }
    EXPECT_EQ(number_cell(std::nullopt), "");
    EXPECT_EQ(value_signature(RecoverableVolumes{}), "||||");
    // The largest values fit the buffers whole.
    EXPECT_EQ(number_cell(1e308).size(), 309u);
    // Length trace: 309 digits plus ".000000000000" (13), a bar, 310 characters with the minus
    // plus 13, three bars around the two empty slots, then 5e-324 rounded to "0.000000000000"
    // (14).
    EXPECT_EQ(value_signature({std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(), std::nullopt,
                               std::nullopt, 5e-324})
                  .size(),
              309u + 13u + 1u + 310u + 13u + 3u + 14u);
    EXPECT_EQ(number_cell(5e-324).size(), 2u + 323u + 1u);  // "0." then 323 zeros and the digit 5
}

// Surrounding spaces are trimmed and one '+' is allowed. NaN, infinity, out-of-range values, comma
// decimals, hex and trailing text give nothing, unlike date cells, which reject any space.
TEST(NumberForms, ReadingValues) {
    struct Case {
        const char* cell;
        std::optional<double> value;
    };
    const std::vector<Case> cases = {
        {"1.5", 1.5},    {" 12 ", 12.0},    {"+2", 2.0},     {"-0.25", -0.25}, {"1e3", 1000.0}, {"1.50", 1.5},
        {"", std::nullopt}, {"   ", std::nullopt}, {"nan", std::nullopt}, {"NaN", std::nullopt},
        {"inf", std::nullopt}, {"1e400", std::nullopt}, {"1,5", std::nullopt}, {"++1", std::nullopt},
        {"+-1", std::nullopt}, {"0x10", std::nullopt}, {"12abc", std::nullopt}, {"+", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_recoverable_value(c.cell), c.value) << "'" << c.cell << "'";
}

// Pins the 64-character lowercase hex form against fixed digests.
TEST(Sha256Hex, KnownDigests) {
    EXPECT_EQ(sha256_hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(sha256_hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

}  // namespace
