// Tests of the string table: texts found by their bytes across the table's
// growth, the first value of a text kept, texts that are prefixes of others.
#include "core/string_table.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(StringTable, FindsEveryTextAcrossGrowthAndKeepsTheFirstValue) {
    core::StringTable<std::size_t> table;
    EXPECT_TRUE(table.empty());
    EXPECT_EQ(table.find("anything"), nullptr);
    // Enough texts to grow the slots many times; some are prefixes of others.
    constexpr std::size_t N = 5000;
    for (std::size_t i = 0; i < N; ++i) EXPECT_TRUE(table.insert("Harbor " + std::to_string(i), i));
    EXPECT_TRUE(table.insert("", N));
    EXPECT_TRUE(table.insert("Harbor", N + 1));
    // Again with other values: refused, the first value stays.
    EXPECT_FALSE(table.insert("Harbor 17", 99));
    EXPECT_FALSE(table.insert("", 99));
    EXPECT_EQ(table.size(), N + 2);
    for (std::size_t i = 0; i < N; ++i) {
        const std::size_t* v = table.find("Harbor " + std::to_string(i));
        ASSERT_NE(v, nullptr) << i;
        EXPECT_EQ(*v, i);
    }
    ASSERT_NE(table.find(""), nullptr);
    EXPECT_EQ(*table.find(""), N);
    EXPECT_EQ(*table.find("Harbor"), N + 1);
    // Texts alike but for their last byte or their case are other texts.
    EXPECT_EQ(table.find("Harbor 5000"), nullptr);
    EXPECT_EQ(table.find("harbor 1"), nullptr);
    EXPECT_EQ(table.find("Harbor 1 "), nullptr);
}

}  // namespace
