// Deeply nested JSON: every reader fails the document with a clear message
// instead of walking it level by level, and nesting a real document could
// have still reads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "json/nesting.hpp"
#include "sec/company_facts.hpp"
#include "sec/dispatch/fetchers.hpp"
#include "sec/submission.hpp"
#include "sec/tickers.hpp"

namespace {

// A depth of 3 gives "[[[]]]".
std::string nested_arrays(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// A depth of 2 gives {"a":{"a":1}}. Each level is one object holding the next.
std::string nested_objects(std::size_t depth) {
    std::string out;
    for (std::size_t i = 0; i < depth; ++i) out += "{\"a\":";
    out += "1";
    out += std::string(depth, '}');
    return out;
}

// Opening brackets only: the reader must fail on depth before it could notice
// the text never closes.
std::string unclosed_arrays(std::size_t depth) { return std::string(depth, '['); }

// Depth 100 is accepted; depths from 10,000 up must be refused.
struct DeepCase {
    const char* name;
    std::string value;  // placed where the reader skips or reads it
    bool accepted;
};

std::vector<DeepCase> deep_cases() {
    return {
        {"arrays_10k", nested_arrays(10'000), false},
        {"arrays_100k", nested_arrays(100'000), false},
        {"objects_10k", nested_objects(10'000), false},
        {"objects_100k", nested_objects(100'000), false},
        {"unclosed_100k", unclosed_arrays(100'000), false},
        {"arrays_100", nested_arrays(100), true},
        {"objects_100", nested_objects(100), true},
    };
}

class DeepSubmission : public ::testing::TestWithParam<DeepCase> {};

// An unknown field (skipped), the cik (checked but mostly ignored) and a
// known list field (read as strings) each see the hostile value.
TEST_P(DeepSubmission, UnknownFieldAndCik) {
    const auto& c = GetParam();
    // The value is tried as a skipped field, as the cik field, and inside a top-level array, which
    // adds one level.
    for (std::string doc : {"{\"name\":\"X\",\"extra\":" + c.value + "}", "{\"cik\":" + c.value + "}",
                            "[" + c.value + "]"}) {
        auto r = sec::parse_submission(doc);
        if (c.accepted) {
            EXPECT_TRUE(r.has_value()) << doc.substr(0, 40) << ": " << r.error().render();
            continue;
        }
        ASSERT_FALSE(r.has_value()) << doc.substr(0, 40);
        EXPECT_EQ(r.error().kind, sec::SecError::Kind::Decode);
        const std::string m = r.error().render();
        EXPECT_TRUE(m.starts_with("decode error: submission JSON: ")) << m;
        // The depth message is required only for values that close. The unclosed value only has to
        // fail with the submission prefix.
        if (c.value.back() == ']' || c.value.back() == '}') {
            EXPECT_NE(m.find("nesting deeper than 512 levels"), std::string::npos) << m;
        }
    }
}

TEST_P(DeepSubmission, TypedListField) {
    const auto& c = GetParam();
    // A list of strings that holds a nested value is refused whatever its depth.
    auto r = sec::parse_submission("{\"tickers\":" + c.value + "}");
    ASSERT_FALSE(r.has_value());
}

// Each test instance is named after its case, for example arrays_10k.
INSTANTIATE_TEST_SUITE_P(Json, DeepSubmission, ::testing::ValuesIn(deep_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

class DeepCompanyFacts : public ::testing::TestWithParam<DeepCase> {};

TEST_P(DeepCompanyFacts, SkippedAndWantedPlaces) {
    const auto& c = GetParam();
    // The value is placed in three spots: a top-level field, a fact inside a concept not in the
    // wanted list, and the label of a wanted concept.
    const std::vector<std::string> docs = {
        "{\"facts\":{},\"entityName\":" + c.value + "}",
        "{\"facts\":{\"us-gaap\":{\"NotWanted\":{\"units\":{\"USD\":[{\"extra\":" + c.value + "}]}}}}}",
        "{\"facts\":{\"us-gaap\":{\"Assets\":{\"label\":" + c.value + ",\"units\":{}}}}}",
    };
    for (const auto& doc : docs) {
        auto r = sec::parse_company_facts(doc, sec::XBRL_FINANCIAL_CONCEPTS);
        if (c.accepted) {
            EXPECT_TRUE(r.has_value()) << doc.substr(0, 60) << ": " << r.error();
            continue;
        }
        ASSERT_FALSE(r.has_value()) << doc.substr(0, 60);
        EXPECT_TRUE(r.error().starts_with("companyfacts JSON: ")) << r.error();
        if (!c.accepted && (c.value.back() == ']' || c.value.back() == '}')) {
            EXPECT_NE(r.error().find("nesting deeper than 512 levels"), std::string::npos) << r.error();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Json, DeepCompanyFacts, ::testing::ValuesIn(deep_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The root object counts as one level. So 500 nested arrays reach depth 501, which is under the
// limit of 512, and 600 reach 601, which is over it.
TEST(JsonNesting, JustBelowAndAboveTheLimitInASkippedField) {
    // The root object is one level, the skipped value starts at the second.
    auto at = [](std::size_t depth) {
        return sec::parse_submission("{\"extra\":" + nested_arrays(depth) + "}");
    };
    EXPECT_TRUE(at(500).has_value());
    auto over = at(600);
    ASSERT_FALSE(over.has_value());
    EXPECT_NE(over.error().render().find("nesting deeper than 512 levels"), std::string::npos);
}

struct ScanCase {
    const char* name;
    std::string text;
    std::size_t max;
    bool ok;
};

// In one_too_deep, the brackets {, [, { and [ reach depth 4, over the maximum of 3. In
// escaped_backslash_closes_string, the string "\\" ends at its second quote, so the outer [ plus
// [[1]] reach 3 against a maximum of 2.
TEST(JsonNesting, PreCheckCountsBracketsOutsideStrings) {
    const std::vector<ScanCase> cases = {
        {"flat", R"({"a":[1,2,{"b":3}]})", 3, true},
        {"one_too_deep", R"({"a":[1,2,{"b":[3]}]})", 3, false},
        {"brackets_in_strings", R"(["[[[[[[[[", "{{{{{{"])", 1, true},
        {"escaped_quote_keeps_string_open", R"(["\"[[[["])", 1, true},
        {"escaped_backslash_closes_string", R"(["\\", [[1]]])", 2, false},
        {"closers_without_openers", "]]]]}}}}[[", 2, true},
        {"empty", "", 1, true},
        {"deep_100k", nested_arrays(100'000), 512, false},
    };
    for (const auto& c : cases) {
        auto r = json::check_nesting(c.text, c.max);
        EXPECT_EQ(r.has_value(), c.ok) << c.name;
        // The message names the limit and the byte offset where it was crossed.
        if (!r) {
            EXPECT_TRUE(r.error().starts_with("nesting deeper than " + std::to_string(c.max) + " levels at byte "))
                << c.name << ": " << r.error();
        }
    }
}

TEST(JsonNesting, TreeReadersRefuseDeepDocuments) {
    const std::string deep = "{\"0\":{\"cik_str\":" + nested_arrays(100'000) + ",\"ticker\":\"A\"}}";
    auto tickers = sec::parse_tickers_json(deep);
    ASSERT_FALSE(tickers.has_value());
    EXPECT_NE(tickers.error().find("nesting deeper than 512 levels"), std::string::npos) << tickers.error();
    // The lower-case ticker "aapl" is looked up as "AAPL", so the reader's keys are upper case.
    auto normal = sec::parse_tickers_json(R"({"0":{"cik_str":320193,"ticker":"aapl","title":"Apple"}})");
    ASSERT_TRUE(normal.has_value()) << normal.error();
    EXPECT_EQ(normal->at("AAPL"), 320193u);

    // The directory listing reader must refuse a deep item list with the same depth message.
    auto listing = sec::dispatch::exhibit21_names("{\"directory\":{\"item\":[" + nested_arrays(100'000) + "]}}");
    ASSERT_FALSE(listing.has_value());
    EXPECT_NE(listing.error().render().find("nesting deeper than 512 levels"), std::string::npos)
        << listing.error().render();
}

}  // namespace
