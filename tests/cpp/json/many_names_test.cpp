// Company-facts documents with very many distinct unit, concept and taxonomy
// names: every name is kept, in document order, and a repeated name still
// replaces the earlier one and stands where the repeat stands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sec/company_facts.hpp"

namespace {

constexpr int N = 100'000;

std::string fact(int i) { return "[{\"val\":" + std::to_string(i) + "}]"; }

TEST(CompanyFactsManyNames, DistinctUnitsInDocumentOrder) {
    std::string doc = R"({"facts":{"us-gaap":{"Assets":{"units":{)";
    for (int i = 0; i < N; ++i) doc += "\"U" + std::to_string(i) + "\":" + fact(i) + ",";
    doc += "\"U0\":" + fact(-1) + "}}}}}";  // repeats the first unit
    auto r = sec::parse_company_facts(doc, sec::XBRL_FINANCIAL_CONCEPTS);
    ASSERT_TRUE(r.has_value()) << r.error();
    ASSERT_EQ(r->size(), std::size_t(N));
    EXPECT_EQ((*r)[0].unit, "U1");
    EXPECT_EQ((*r)[0].val, 1.0);
    EXPECT_EQ((*r)[N - 2].unit, "U" + std::to_string(N - 1));
    EXPECT_EQ((*r)[N - 1].unit, "U0");
    EXPECT_EQ((*r)[N - 1].val, -1.0);
    for (const auto& f : *r) ASSERT_EQ(f.tag, "us-gaap:Assets");
}

TEST(CompanyFactsManyNames, DistinctTaxonomiesAndConcepts) {
    struct Case {
        const char* name;
        bool taxonomies;  // else concepts under one taxonomy, all kept
    };
    for (Case c : {Case{"taxonomies", true}, Case{"concepts", false}}) {
        std::string doc = R"({"facts":{)";
        if (!c.taxonomies) doc += "\"t\":{";
        for (int i = 0; i < N; ++i) {
            const std::string n = std::to_string(i);
            if (c.taxonomies) doc += "\"t" + n + "\":{\"Assets\":{\"units\":{\"USD\":" + fact(i) + "}}},";
            else doc += "\"C" + n + "\":{\"units\":{\"USD\":" + fact(i) + "}},";
        }
        if (c.taxonomies) doc += "\"t5\":{\"Assets\":{\"units\":{\"USD\":" + fact(-5) + "}}}}}";
        else doc += "\"C5\":{\"units\":{\"USD\":" + fact(-5) + "}}}}}";
        auto r = c.taxonomies ? sec::parse_company_facts(doc, sec::XBRL_FINANCIAL_CONCEPTS)
                              : sec::parse_company_facts(doc, {});
        ASSERT_TRUE(r.has_value()) << c.name << ": " << r.error();
        ASSERT_EQ(r->size(), std::size_t(N)) << c.name;
        EXPECT_EQ((*r)[4].val, 4.0) << c.name;
        EXPECT_EQ((*r)[5].val, 6.0) << c.name;
        EXPECT_EQ((*r)[N - 1].val, -5.0) << c.name;
        EXPECT_EQ((*r)[N - 1].tag, c.taxonomies ? "t5:Assets" : "t:C5") << c.name;
    }
}

}  // namespace
