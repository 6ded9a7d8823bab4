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

}  // namespace
