// Products and sums of amounts are taken on the decimals the amounts stand
// for: no binary noise in the table cell.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "text/decimal_text.hpp"

namespace {

struct Pair {
    double a, b;
    std::string product;  // decimal_text of the product
};

// Shares x price per share as transactions state them: whole and fractional
// share counts, prices in cents and finer, signs and scale factors.
TEST(DecimalProduct, SharesTimesPrice) {
    const std::vector<Pair> cases = {
        {200000, 8.88, "1776000"},
        {9476609.415, 1.2, "11371931.298"},
        {6769006.725, 1.68, "11371931.298"},
        {25, 33827.22048, "845680.512"},
        {100, 8456.80512, "845680.512"},
        {1337.5, 8502.379, "11371931.9125"},
        {1500, 0.07, "105"},
        {3, 0.1, "0.3"},
        {0.3, 3, "0.9"},
        {100.25, 12.34, "1237.085"},
        {0.5, 0.1, "0.05"},
        {123456.789, 0.01, "1234.56789"},
        {-3, 0.1, "-0.3"},
        {-2.5, -0.2, "0.5"},
        {1.1, 1e6, "1100000"},
        {12.34, 1e9, "12340000000"},
        {7, 1e-7, "0.0000007"},
        {2.5, 1e20, "250000000000000000000"},
        {0, 8.88, "0"},
        // 34 exact digits: the one rounding to the nearest double.
        {1234567.8901234567, 9876543.2109876543, text::decimal_text(1234567.8901234567 * 9876543.2109876543)},
    };
    for (const Pair& c : cases) {
        EXPECT_EQ(text::decimal_text(text::decimal_product(c.a, c.b)), c.product) << c.a << " x " << c.b;
        EXPECT_EQ(text::decimal_text(text::decimal_product(c.b, c.a)), c.product) << c.b << " x " << c.a;
    }
}

TEST(DecimalSum, Cases) {
    const std::vector<Pair> cases = {
        {0.1, 0.2, "0.3"},
        {8.87, 8.89, "17.76"},
        {-2.5, 2.4, "-0.1"},
        {2.4, -2.5, "-0.1"},
        {1.5, -1.5, "0"},
        {1e20, 1.5, "100000000000000000000"},  // the exact sum has no double of its own
        {1e30, 1e-5, text::decimal_text(1e30 + 1e-5)},
        {0, 0.7, "0.7"},
    };
    for (const Pair& c : cases) {
        EXPECT_EQ(text::decimal_text(text::decimal_sum(c.a, c.b)), c.product) << c.a << " + " << c.b;
        EXPECT_EQ(text::decimal_text(text::decimal_sum(c.b, c.a)), c.product) << c.b << " + " << c.a;
    }
    // The midpoint of a price range, as a footnote gives it.
    EXPECT_EQ(text::decimal_text(text::decimal_product(text::decimal_sum(8.87, 8.89), 0.5)), "8.88");
}

TEST(DecimalProduct, NonFiniteOperandsGiveTheBinaryResult) {
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_TRUE(std::isnan(text::decimal_product(std::nan(""), 2)));
    EXPECT_EQ(text::decimal_product(inf, 2), inf);
    EXPECT_TRUE(std::isnan(text::decimal_product(inf, 0)));
    EXPECT_EQ(text::decimal_sum(-inf, 1), -inf);
}

}  // namespace
