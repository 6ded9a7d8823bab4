// Fetch-bucket classification and resolution of caller form lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sec/dispatch/buckets.hpp"

namespace sd = sec::dispatch;

// Each listed spelling must map to its bucket index, from 0 for form3 up to 9 for form10k, and an
// amendment ending in "/A" stays in its base form's bucket. Matching is on exact bytes, so a
// lower-case letter, a leading or trailing blank, or a longer form sharing a prefix such as
// "8-K12B" gives NO_BUCKET.
TEST(Buckets, ClassifyForm) {
    struct Case { const char* form; sd::FormKind kind; };
    const std::vector<Case> cases = {
        {"3", 0},        {"3/A", 0},          {"4", 1},        {"4/A", 1},           {"5/A", 2},
        {"144", 3},      {"13F-HR", 4},       {"13F-HR/A", 4}, {"8-K", 5},           {"8-K/A", 5},
        {"SC 13D", 6},   {"SC 13D/A", 6},     {"SCHEDULE 13D", 6}, {"SCHEDULE 13D/A", 6},
        {"SC 13G", 7},   {"SCHEDULE 13G/A", 7}, {"DEF 14A", 8}, {"DEFA14A", 8},      {"PRE 14A", 8},
        {"10-K", 9},     {"10-K/A", 9},
        // exact bytes only: no trimming, folding or prefixes
        {"10-Q", sd::NO_BUCKET}, {"S-1", sd::NO_BUCKET}, {"424B4", sd::NO_BUCKET}, {"DEF 14C", sd::NO_BUCKET},
        {"3/a", sd::NO_BUCKET},  {"", sd::NO_BUCKET},    {"8-k", sd::NO_BUCKET},   {" 8-K", sd::NO_BUCKET},
        {"8-K ", sd::NO_BUCKET}, {"8-K12B", sd::NO_BUCKET}, {"13F-NT", sd::NO_BUCKET},
    };
    for (const Case& c : cases) EXPECT_EQ(sd::classify_form(c.form), c.kind) << c.form;
}

TEST(Buckets, TableHasTwentyFiveDistinctForms) {
    std::size_t n = 0;
    // Classifying every table form back to its own index shows the table and classify_form agree.
    // The checks below fix 25 forms in 10 buckets, with all_buckets in index order from form3 to
    // form10k.
    for (std::size_t k = 0; k < sd::FETCH_BUCKETS.size(); ++k) {
        for (auto f : sd::FETCH_BUCKETS[k].forms) {
            ++n;
            EXPECT_EQ(sd::classify_form(f), k) << f;  // a form in two buckets would classify to the first
        }
    }
    EXPECT_EQ(n, 25u);
    auto all = sd::all_buckets();
    ASSERT_EQ(all.size(), 10u);
    EXPECT_EQ(all.front().name, "form3");
    EXPECT_EQ(all.back().name, "form10k");
    EXPECT_EQ(sd::bucket_name(4), "form13f");
    EXPECT_EQ(sd::bucket_name(sd::NO_BUCKET), "");
}

// Without a list the resolver falls back to buckets 0, 1, 2 and 5, while an empty list resolves to
// nothing. Matched buckets come back in index order with repeats dropped: "8-K", "4", "8-K/A", "4"
// give {1, 5}. Unmatched names keep their input order and their repeats.
TEST(Buckets, Resolve) {
    using Forms = std::vector<std::string>;
    struct Case {
        std::optional<Forms> input;
        std::vector<sd::FormKind> matched;
        Forms unmatched;
    };
    const std::vector<Case> cases = {
        {std::nullopt, {0, 1, 2, 5}, {}},
        {Forms{}, {}, {}},
        {Forms{"8-K", "4", "8-K/A", "10-Q", "4"}, {1, 5}, {"10-Q"}},
        {Forms{"X", "X"}, {}, {"X", "X"}},
        {Forms{"SCHEDULE 13G/A", "3"}, {0, 7}, {}},
    };
    for (const Case& c : cases) {
        // The owned vector becomes the optional span the resolver takes, and nullopt stays empty
        // so the default case is really exercised.
        std::optional<std::span<const std::string>> in;
        if (c.input) in = std::span<const std::string>(*c.input);
        auto r = sd::resolve_fetch_buckets(in);
        EXPECT_EQ(r.matched, c.matched);
        EXPECT_EQ(r.unmatched, c.unmatched);
    }
}
