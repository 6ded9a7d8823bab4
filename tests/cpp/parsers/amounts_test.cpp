// The shared dollar-amount reader: where the number starts and stops, and which
// digit runs are refused.
#include "sec/parsers/amounts.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

namespace am = sec::parsers::amounts;

TEST(ReadDollarAmount, ValueAndEndOfTheScan) {
    struct Case {
        std::string text;
        std::optional<double> value;
        std::size_t end = 0;  // checked only when a value is expected
    };
    const std::vector<Case> cases = {
        {"paid $1,234.50 million", 1234.5, 14},
        {"$ \u00a0\t900 in 2023", 900, 8},          // any white space after the sign, no blank before the scale word
        {"$,5,", 5, 4},                             // commas are dropped wherever they stand
        {"$.5", 0.5, 3},
        {"$7.", 7, 3},
        {"$1.2.3", std::nullopt},                   // two periods do not parse
        {"$.", std::nullopt},
        {"$ million", std::nullopt},
        {"no sign 500", std::nullopt},
        {"$ n/a then $50", std::nullopt},           // only the first '$' is read
        {"$" + std::string(400, '9'), std::nullopt},  // out of range
        {"$12", 12, 3},                             // the number runs to the end
    };
    for (const Case& c : cases) {
        const auto got = am::read_dollar_amount(c.text);
        ASSERT_EQ(got.has_value(), c.value.has_value()) << c.text;
        if (!got) continue;
        EXPECT_DOUBLE_EQ(got->value, *c.value) << c.text;
        EXPECT_EQ(got->end, c.end) << c.text;
    }
}

// A footnote mark glued to the last group of a prose figure is no digit of
// it: the grouping shows where the figure ends. The sentence's period, comma
// or semicolon after the mark ends the scan as usual.
TEST(ReadDollarAmount, MarkGluedToTheLastGroup) {
    const struct {
        std::string text;
        std::optional<double> value;
    } cases[] = {
        {"was $9,601,9581.", 9601958},           // a mark "1" before the period
        {"was $9,601,95811.", 9601958},          // a mark "11"
        {"was $59,2502, and", 59250},            // before the sentence's comma
        {"was $59,2502;", 59250},
        {"was $9,601,958.", 9601958},            // well formed: nothing cut
        {"was $1,234.56.", std::nullopt},        // a fraction and a period: two periods, as before
        {"was $1,2345.6", 12345.6},              // a fraction after the long group: no mark to cut
        {"was $12345.", 12345},                  // no groups: nothing to tell
    };
    for (const auto& c : cases) {
        const auto got = am::read_dollar_amount(c.text);
        ASSERT_EQ(got.has_value(), c.value.has_value()) << c.text;
        if (got) {
            EXPECT_DOUBLE_EQ(got->value, *c.value) << c.text;
        }
    }
    // The scale word after a marked figure still counts.
    EXPECT_EQ(am::read_scaled_dollar_amount("fees of $1,2001 million"), 1.2e9);
}

TEST(ReadCellAmount, FiguresAsFilersPrintThem) {
    const struct {
        std::string cell;
        std::optional<double> amount, figure;  // read_cell_amount, read_cell_figure
    } cases[] = {
        {"2,150,000", 2150000, 2150000},
        {"$ 1,234.5", 1234.5, 1234.5},
        {"(56)", -56, -56},
        {"\u2014", std::nullopt, std::nullopt},
        {"700,000(4)", std::nullopt, 700000},      // a mark after the figure
        {"$4,120*", std::nullopt, 4120},
        {"40,644,7231", 406447231, 40644723},      // a mark glued to the last group
        {"1.234,567", std::nullopt, std::nullopt}, // a comma after the decimal point
        {"4.5,000", std::nullopt, std::nullopt},
        {"1,234.567", 1234.567, 1234.567},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(am::read_cell_amount(c.cell), c.amount) << c.cell;
        EXPECT_EQ(am::read_cell_figure(c.cell), c.figure) << c.cell;
    }
}

}  // namespace
