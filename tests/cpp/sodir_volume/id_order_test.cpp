// Identifier order and the safe stable sort that every sort with it uses.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/stable_merge_sort.hpp"
#include "sodir/id_order.hpp"

namespace {

using sodir::compare_ids_numeric;

TEST(CompareIdsNumeric, Pairs) {
    struct Case {
        const char* a;
        const char* b;
        int expected;  // sign of a against b
    };
    const std::vector<Case> cases = {
        {"9", "10", -1},
        {"007", "7", 0},
        {"+7", "7", 0},
        {"10a", "9", -1},
        {"", "1", -1},
        {"-1", "1", -1},
        {"18446744073709551615", "2", 1},
        {"18446744073709551616", "2", -1},
        {"00000000000000000000000018446744073709551615", "18446744073709551615", 0},
        {"+", "1", -1},
        {"++1", "1", -1},
        {" 12", "12", -1},
        {"12 ", "12", 1},
        {"abc", "abd", -1},
        {"ab", "abc", -1},
        {"\xC3\xA6", "z", 1},  // bytes compare unsigned
        {"x", "x", 0},
    };
    for (const auto& c : cases) {
        const auto r = compare_ids_numeric(c.a, c.b);
        const int sign = r < 0 ? -1 : r > 0 ? 1 : 0;
        EXPECT_EQ(sign, c.expected) << c.a << " vs " << c.b;
        const auto back = compare_ids_numeric(c.b, c.a);
        EXPECT_EQ(back < 0 ? -1 : back > 0 ? 1 : 0, -c.expected) << c.b << " vs " << c.a;
        // Ids read once into keys compare the same way.
        const auto keyed = sodir::compare_id_keys(sodir::id_key(c.a), sodir::id_key(c.b));
        EXPECT_EQ(keyed < 0 ? -1 : keyed > 0 ? 1 : 0, c.expected) << c.a << " vs " << c.b << " as keys";
    }
}

TEST(StableMergeSort, OrdersIdsAndKeepsEquivalentsInInputOrder) {
    std::vector<std::string> ids = {"100", "07", "9", "+7", "10", "7", "abc", ""};
    core::stable_merge_sort(ids, sodir::id_less);
    EXPECT_EQ(ids, (std::vector<std::string>{"", "07", "+7", "7", "9", "10", "100", "abc"}));
}

// Mixed ids make the order cyclic (1x < 2 < 10 < 1x): the sort must stay in
// bounds, keep every element, and give the same answer every time.
TEST(StableMergeSort, MixedIdsSortDeterministicallyInBounds) {
    std::vector<std::string> base;
    for (int i = 0; i < 300; ++i) {
        base.push_back(std::to_string(i * 7 % 101));
        base.push_back(std::to_string(i % 13) + "x");
        base.push_back("0" + std::to_string(i % 5));
    }
    auto a = base;
    core::stable_merge_sort(a, sodir::id_less);
    auto b = base;
    core::stable_merge_sort(b, sodir::id_less);
    EXPECT_EQ(a, b);
    auto sorted_a = a, sorted_base = base;
    std::sort(sorted_a.begin(), sorted_a.end());
    std::sort(sorted_base.begin(), sorted_base.end());
    EXPECT_EQ(sorted_a, sorted_base);  // a permutation: nothing lost or duplicated

    // A comparator that answers at random-looking still terminates in bounds.
    std::vector<int> v(1000);
    for (int i = 0; i < 1000; ++i) v[i] = i;
    unsigned state = 12345;
    core::stable_merge_sort(v, [&](int, int) { state = state * 1103515245u + 12345u; return (state >> 16) & 1; });
    std::sort(v.begin(), v.end());
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(v[i], i);
}

TEST(StableMergeSort, SizesAroundPowersOfTwo) {
    for (std::size_t n : {0u, 1u, 2u, 3u, 4u, 5u, 7u, 8u, 9u, 16u, 17u, 33u}) {
        std::vector<std::pair<int, int>> v;
        for (std::size_t i = 0; i < n; ++i) v.push_back({static_cast<int>((n - i) % 3), static_cast<int>(i)});
        core::stable_merge_sort(v, [](const auto& x, const auto& y) { return x.first < y.first; });
        for (std::size_t i = 1; i < n; ++i) {
            ASSERT_LE(v[i - 1].first, v[i].first);
            if (v[i - 1].first == v[i].first) {
                ASSERT_LT(v[i - 1].second, v[i].second);
            }
        }
    }
}

}  // namespace
