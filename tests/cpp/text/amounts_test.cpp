// The shared figure readers by kind: dollar amounts (where the number starts
// and stops, which digit runs are refused), percents and per-share amounts in
// each spelling filers use.
#include "text/amounts.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace am = text::amounts;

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

TEST(Percent, EverySpellingOfTheSign) {
    const struct {
        std::string text;
        std::optional<double> value;
        std::string_view span;  // the text [begin, end) covers, when read
    } cases[] = {
        {"owns 5.2% of the class", 5.2, "5.2%"},
        {"owns 5.2 % of the class", 5.2, "5.2 %"},
        {"owns 5.2\u00a0% of the class", 5.2, "5.2\u00a0%"},
        {"owns 5.2 percent of the class", 5.2, "5.2 percent"},
        {"owns 5.2 Percent", 5.2, "5.2 Percent"},
        {"owns 5.2 per cent of it", 5.2, "5.2 per cent"},
        {"owns 5.2\npercent", 5.2, "5.2\npercent"},
        {"owns .5%", 0.5, ".5%"},
        {"owns 1,250.5 percent", 1250.5, "1,250.5 percent"},
        {"in Row (11) then 9.9%", 9.9, "9.9%"},      // "11)" is no percent
        {"3 percentage points, then 4.4%", 4.4, "4.4%"},
        {"5.2\n% on the next line", std::nullopt, ""},  // the sign belongs to its figure's line
        {"5.2percent", std::nullopt, ""},
        {"5.2 perceived", std::nullopt, ""},
        {"no figure %", std::nullopt, ""},
        {"", std::nullopt, ""},
    };
    for (const auto& c : cases) {
        const auto got = am::find_percent(c.text);
        ASSERT_EQ(got.has_value(), c.value.has_value()) << c.text;
        if (!got) continue;
        EXPECT_DOUBLE_EQ(got->value, *c.value) << c.text;
        EXPECT_EQ(std::string_view(c.text).substr(got->begin, got->end - got->begin), c.span) << c.text;
    }
}

TEST(PerShare, DollarsAndCentsWithTheirBasis) {
    using B = am::ShareBasis;
    const struct {
        std::string text;
        std::optional<double> value;
        B basis = B::Unstated;
        std::size_t end = 0;  // checked when read
    } cases[] = {
        {"$0.45 per share.", 0.45, B::Unstated, 15},
        {"$2.12 a share,", 2.12, B::Unstated, 13},
        {"$(0.12) per diluted share", -0.12, B::Diluted, 25},
        {"($0.12) per basic share", -0.12, B::Basic, 23},
        {"$1.02 per share on a diluted basis", 1.02, B::Diluted, 34},
        {"$0.30 per basic and diluted share", 0.30, B::Both, 33},
        {"$0.85 per diluted common share", 0.85, B::Diluted, 30},
        {"45 cents a share", 0.45, B::Unstated, 16},
        {"3 cents per diluted share", 0.03, B::Diluted, 25},
        {"27\ncents a\nshare", 0.27, B::Unstated, 16},  // a wrapped line
        {"2.5 cents per share", 0.025, B::Unstated, 19},
        {"$1 a share", std::nullopt},                 // a whole dollar is a price, not earnings
        {"$1,250.00 per share", std::nullopt},       // not below 1000
        {"$0.45 a shareholder", std::nullopt},
        {"45 cents", std::nullopt},
        {"45 per share", std::nullopt},              // neither a dollar sign nor cents
        {"$(0.12 per share", std::nullopt},          // the parenthesis never closes
        {"$0.45 in dividends per share", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto got = am::per_share_at(c.text, 0);
        ASSERT_EQ(got.has_value(), c.value.has_value()) << c.text;
        if (!got) continue;
        EXPECT_DOUBLE_EQ(got->value, *c.value) << c.text;
        EXPECT_EQ(got->basis, c.basis) << c.text;
        EXPECT_EQ(got->begin, 0u) << c.text;
        EXPECT_EQ(got->end, c.end) << c.text;
    }
}

}  // namespace
