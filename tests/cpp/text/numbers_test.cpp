// Tests of the number readers: both decimal syntaxes (what is left over, signs,
// the double range), ignored bytes, numeric prefixes, digit runs and windows.
#include "text/numbers.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

using text::DecimalSyntax;

TEST(ParseDecimal, BothSyntaxes) {
    constexpr double INF = std::numeric_limits<double>::infinity();
    struct Case {
        std::string text;
        std::optional<double> plain;
        std::optional<double> scientific;
    };
    const std::vector<Case> cases = {
        {"1000", 1000, 1000},
        {"1000.0", 1000, 1000},
        {"12.5", 12.5, 12.5},
        {".5", 0.5, 0.5},
        {"5.", 5, 5},
        {"-3.25", -3.25, -3.25},
        {"+7", std::nullopt, 7},
        {"1e3", std::nullopt, 1000},
        {"2.5E-1", std::nullopt, 0.25},
        {"1e", std::nullopt, std::nullopt},
        {"1,000", std::nullopt, std::nullopt},
        {"$5", std::nullopt, std::nullopt},
        {" 5", std::nullopt, std::nullopt},
        {"5 ", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {".", std::nullopt, std::nullopt},
        {"-", std::nullopt, std::nullopt},
        {"1.2.3", std::nullopt, std::nullopt},
        {"inf", std::nullopt, std::nullopt},
        {"nan", std::nullopt, std::nullopt},
        {"0x10", std::nullopt, std::nullopt},
        // Beyond the double range: no number in plain text, the edge value in scientific.
        {"1e400", std::nullopt, INF},
        {"-1e400", std::nullopt, -INF},
        {"1e-400", std::nullopt, 0.0},
        {"0.000001e-399", std::nullopt, 0.0},
        {"1" + std::string(400, '0'), std::nullopt, INF},
        {"0." + std::string(400, '0') + "1", std::nullopt, 0.0},
        {"1e99999999999999999999", std::nullopt, INF},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text::parse_decimal(c.text, DecimalSyntax::Plain), c.plain) << c.text;
        EXPECT_EQ(text::parse_decimal(c.text, DecimalSyntax::Scientific), c.scientific) << c.text;
    }
    EXPECT_TRUE(std::signbit(*text::parse_decimal("-1e-400", DecimalSyntax::Scientific)));
}

TEST(ParseDecimal, IgnoredBytes) {
    EXPECT_EQ(text::parse_decimal_ignoring("$1,500.25", "$,"), 1500.25);
    EXPECT_EQ(text::parse_decimal_ignoring("1,234,567", ","), 1234567);
    EXPECT_EQ(text::parse_decimal_ignoring("12.5K", ","), std::nullopt);
    EXPECT_EQ(text::parse_decimal_ignoring(",,,", ","), std::nullopt);
    EXPECT_EQ(text::parse_decimal_ignoring("1,5e2", ",", DecimalSyntax::Scientific), 1500);
}

TEST(NumericPrefix, StopsAtTheFirstByteOutsideAFigure) {
    struct Case {
        std::string_view text;
        std::string_view prefix;
    };
    const std::vector<Case> cases = {
        {"12.10 to $12.50", "12.10"},
        {"12,500.75, inclusive", "12,500.75"},
        {"1,25", "1"},        // a comma before fewer than three digits ends it
        {"1,2345", "1,2345"},  // three digits after the comma admit it; digits go on
        {"1.2.3", "1.2"},
        {"$5", ""},
        {"", ""},
        {"1,000,000", "1,000,000"},
    };
    for (const auto& c : cases) EXPECT_EQ(text::numeric_prefix(c.text), c.prefix) << c.text;
}

TEST(DigitRuns, LengthsAndWholeReadings) {
    EXPECT_EQ(text::digit_run_length("ab123c", 2), 3u);
    EXPECT_EQ(text::digit_run_length("ab123c", 0), 0u);
    EXPECT_EQ(text::digit_run_length("123", 3), 0u);
    EXPECT_EQ(text::digit_run_length("123", 9), 0u);

    EXPECT_EQ(text::parse_unsigned("0042"), 42u);
    EXPECT_EQ(text::parse_unsigned("18446744073709551615"), std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(text::parse_unsigned("18446744073709551616"), std::nullopt);
    EXPECT_EQ(text::parse_unsigned("+1"), std::nullopt);
    EXPECT_EQ(text::parse_unsigned(""), std::nullopt);

    EXPECT_EQ(text::parse_scattered_digits(" 1,204 "), 1204u);
    EXPECT_EQ(text::parse_scattered_digits("none"), std::nullopt);
    EXPECT_EQ(text::parse_scattered_digits("99999999999999999999"), std::nullopt);
}

// A group after a comma holds three digits: one or two more at the end are a
// footnote mark glued to the figure, never digits of it.
TEST(GluedGroupMark, CutOnlyFromAWellFormedFigure) {
    const struct {
        std::string_view figure, kept;
    } cases[] = {
        {"40,644,7231", "40,644,723"},   // a mark "1"
        {"329,385,3962", "329,385,396"},
        {"1,234,56712", "1,234,567"},    // a mark "12"
        {"476,0002, and", "476,000"},    // the sentence's comma after a marked figure
        {"476,000, and", "476,000, and"},
        {"12,345", "12,345"},            // well formed
        {"1,234.56", "1,234.56"},
        {"1,2345.6", "1,2345.6"},        // a fraction after the long group: no mark to cut
        {"12345", "12345"},              // no groups: nothing to tell
        {"1,234,567891", "1,234,567891"},  // six digits: no grouped figure
        {"1,23,4567", "1,23,4567"},      // an inner group malformed
        {"1234,5678", "1234,5678"},      // a first group of four
        {"1.2,3456", "1.2,3456"},        // a decimal point before the groups: no grouped figure
        {"12.5,0001", "12.5,0001"},
        {",1234", ",1234"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(text::without_glued_group_mark(c.figure), c.kept) << c.figure;
}

TEST(WindowEnd, NeverSplitsACharacter) {
    const std::string s = "ab\xC3\xA9z";  // a b é z
    EXPECT_EQ(text::window_end(s, 0, 2), 2u);
    EXPECT_EQ(text::window_end(s, 0, 3), 4u);  // inside é: moved past it
    EXPECT_EQ(text::window_end(s, 1, 100), s.size());
    EXPECT_EQ(text::window_end(s, 3, std::numeric_limits<std::size_t>::max()), s.size());
}

}  // namespace
