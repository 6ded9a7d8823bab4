// Ticker list reader: member shapes, upper-casing, duplicate resolution, failures.
#include <gtest/gtest.h>

#include "sec/tickers.hpp"
#include "tests/cpp/support/files.hpp"

// Every case must parse; only the resulting map differs. A member is kept only when it is an
// object with a non-empty string ticker and a cik_str that is a non-negative integer JSON number
// within 64 bits. Other members are skipped, not treated as errors, and a top level that is not an
// object gives an empty map. Only ASCII letters are upper-cased, so "brk.b" becomes "BRK.B".
TEST(Tickers, MemberShapes) {
    struct Case {
        const char* json;
        sec::TickerMap want;
    };
    const std::vector<Case> cases = {
        {R"({"0":{"cik_str":320,"ticker":"aapl","title":"x"}})", {{"AAPL", 320}}},
        {R"({"0":{"cik_str":"320","ticker":"A"}})", {}},       // quoted number
        {R"({"0":{"cik_str":-320,"ticker":"A"}})", {}},        // negative
        {R"({"0":{"cik_str":320.5,"ticker":"A"}})", {}},       // fraction
        {R"({"0":{"cik_str":3e2,"ticker":"A"}})", {}},         // exponent
        {R"({"0":{"cik_str":18446744073709551616,"ticker":"A"}})", {}},  // beyond 64 bits
        {R"({"0":{"cik_str":18446744073709551615,"ticker":"a"}})", {{"A", 18446744073709551615ull}}},
        {R"({"0":{"cik_str":320}})", {}},                      // no ticker
        {R"({"0":{"cik_str":320,"ticker":""}})", {}},          // empty ticker
        {R"({"0":{"cik_str":320,"ticker":7}})", {}},           // numeric ticker
        {R"({"0":[1,2],"1":"x","2":{"cik_str":5,"ticker":"brk.b"}})", {{"BRK.B", 5}}},
        {R"({"0":{"cik_str":1,"ticker":"é-x"}})", {{"é-X", 1}}},  // only ASCII letters change
        // keys visited in byte order: "10" before "2", so "2" wins
        {R"({"2":{"cik_str":2,"ticker":"abc"},"10":{"cik_str":10,"ticker":"ABC"}})", {{"ABC", 2}}},
        {R"([{"cik_str":1,"ticker":"A"}])", {}},
        {R"("text")", {}},
        {"42", {}},
        {"null", {}},
        {"{} \n\t", {}},
    };
    for (const Case& c : cases) {
        auto r = sec::parse_tickers_json(c.json);
        ASSERT_TRUE(r) << c.json;
        EXPECT_EQ(*r, c.want) << c.json;
    }
}

// Failure is reserved for text that is not exactly one JSON value: empty text, garbage, trailing
// text, a second value or a truncated object. Each failure carries a non-empty message.
TEST(Tickers, NotOneJsonValueFails) {
    for (const char* bad : {"", "not json", "{} x", R"({"0":{}} {})", "{"}) {
        auto r = sec::parse_tickers_json(bad);
        ASSERT_FALSE(r) << bad;
        EXPECT_FALSE(r.error().empty());
    }
}

// Skipped when the list is absent. Otherwise every entry must have a non-empty ticker without
// lower-case ASCII letters and a positive CIK.
TEST(Tickers, RealTickerList) {
    const auto list = test_support::read_file_if_present(test_support::realdata_dir() / "sec" / "json" /
                                                         "company_tickers.json");
    if (!list) GTEST_SKIP() << test_support::REALDATA_ABSENT;
    auto r = sec::parse_tickers_json(*list);
    ASSERT_TRUE(r);
    EXPECT_GT(r->size(), 5000u);
    ASSERT_TRUE(r->contains("AAPL"));
    EXPECT_EQ(r->at("AAPL"), 320193u);
    for (const auto& [ticker, cik] : *r) {
        EXPECT_FALSE(ticker.empty());
        for (char c : ticker) EXPECT_FALSE(c >= 'a' && c <= 'z') << ticker;
        EXPECT_GT(cik, 0u);
    }
}
