// Blueprint deep merge and the listing of the CSV stems a blueprint references.
#include "sodir/blueprint.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

using nlohmann::json;
namespace bp = sodir::blueprint;

// Each case merges the complement into the base and compares the compact result. With the flag off
// the base wins every leaf collision, and with it on the complement wins; in both modes objects
// meet key by key, and keys found only in the complement are added. In the first case "a" keeps 1,
// "b" becomes {"x":1,"y":2}, and "c":3 is added.
TEST(Blueprint, DeepMerge) {
    struct Case {
        const char* base;
        const char* complement;
        bool overrides;
        const char* expected;
    };
    const Case cases[] = {
        {R"({"a":1,"b":{"x":1}})", R"({"a":2,"b":{"y":2},"c":3})", false, R"({"a":1,"b":{"x":1,"y":2},"c":3})"},
        {R"({"a":1,"b":{"x":1}})", R"({"a":2,"b":{"y":2},"c":3})", true, R"({"a":2,"b":{"x":1,"y":2},"c":3})"},
        // Arrays are leaves.
        {R"({"k":[1,2]})", R"({"k":[3]})", false, R"({"k":[1,2]})"},
        {R"({"k":[1,2]})", R"({"k":[3]})", true, R"({"k":[3]})"},
        // A string against an object is a leaf collision, decided by the flag.
        {R"({"k":"s"})", R"({"k":{"o":1}})", false, R"({"k":"s"})"},
        {R"({"k":"s"})", R"({"k":{"o":1}})", true, R"({"k":{"o":1}})"},
        // A root that is not an object: the base, whatever the flag.
        {R"([1,2])", R"({"a":1})", true, R"([1,2])"},
        {R"({"a":1})", R"("text")", true, R"({"a":1})"},
        // Nested objects merge at every level.
        {R"({"n":{"m":{"p":1}}})", R"({"n":{"m":{"q":2,"p":9}}})", false, R"({"n":{"m":{"p":1,"q":2}}})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.base) + " + " + c.complement);
        // Wrapping the complement in std::string makes it a present value; std::nullopt is the
        // separate no-complement path tested below.
        auto merged = bp::merge_blueprint_json(c.base, std::string(c.complement), c.overrides);
        ASSERT_TRUE(merged) << merged.error();
        EXPECT_EQ(*merged, c.expected);
    }
}

TEST(Blueprint, MergeWithoutComplementNormalises) {
    // With no complement the base is only parsed and dumped again: whitespace goes, keys come out
    // sorted ("b","a" becomes "a","b"), and array order is kept.
    auto merged = bp::merge_blueprint_json("{ \"b\" : 1,\n \"a\" : [ 1 , 2 ] }", std::nullopt, false);
    ASSERT_TRUE(merged);
    EXPECT_EQ(*merged, R"({"a":[1,2],"b":1})");
}

TEST(Blueprint, MergeFailures) {
    auto base = bp::merge_blueprint_json("{", std::nullopt, false);
    ASSERT_FALSE(base);
    EXPECT_TRUE(base.error().starts_with("parse base blueprint: ")) << base.error();
    // An empty but present complement is not treated as absent: it fails to parse, and the prefix
    // names which document failed.
    auto empty = bp::merge_blueprint_json("{}", std::string(), false);
    ASSERT_FALSE(empty);
    EXPECT_TRUE(empty.error().starts_with("parse complement blueprint: ")) << empty.error();
    // Text after a complete value is refused rather than ignored.
    auto trailing = bp::merge_blueprint_json("{} x", std::nullopt, false);
    ASSERT_FALSE(trailing);
    EXPECT_TRUE(trailing.error().starts_with("parse base blueprint: "));
}

// The test finishing at all shows that 200000 levels are refused by a check and not by running out
// of stack. The 100-level document below passes, so the limit lies between the two depths.
TEST(Blueprint, DeepNestingIsRefusedWithoutExhaustingTheStack) {
    const std::size_t depth = 200000;
    std::string deep(depth, '[');
    deep.append(depth, ']');
    auto parsed = bp::parse_json(deep);
    ASSERT_FALSE(parsed);
    EXPECT_NE(parsed.error().find("nesting deeper than"), std::string::npos) << parsed.error();
    std::string deep_object;
    for (std::size_t i = 0; i < depth; ++i) deep_object += "{\"a\":";
    deep_object += "1";
    deep_object.append(depth, '}');
    auto merged = bp::merge_blueprint_json("{}", deep_object, true);
    ASSERT_FALSE(merged);
    EXPECT_TRUE(merged.error().starts_with("parse complement blueprint: nesting deeper than")) << merged.error();
    // A document within the limit merges and is written back whole.
    std::string ok(100, '[');
    ok.append(100, ']');
    auto fine = bp::merge_blueprint_json(ok, std::nullopt, false);
    ASSERT_TRUE(fine);
    EXPECT_EQ(*fine, ok);
}

// The last path component is taken, splitting on both slash and backslash, and one lowercase
// ".csv" is removed. "WELLBORE.CSV" keeps its whole name because the suffix match is
// case-sensitive, "data/" yields an empty stem, and a name without the suffix is kept as it is.
// Values that are not strings add nothing.
TEST(Blueprint, CsvStems) {
    struct Case {
        json value;
        std::vector<std::string> stems;
    };
    const std::vector<Case> cases = {
        {"data/wellbore.csv", {"wellbore"}},
        {"data\\wellbore.csv", {"wellbore"}},
        {"wellbore.csv", {"wellbore"}},
        {"WELLBORE.CSV", {"WELLBORE.CSV"}},
        {"well.csv.csv", {"well.csv"}},
        {"data/", {""}},
        {"a/b\\c/field", {"field"}},
        {5, {}},
        {nullptr, {}},
        {json::array({"x.csv"}), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.dump());
        std::set<std::string> stems;
        bp::insert_csv_stem(&c.value, stems);
        EXPECT_EQ(std::vector<std::string>(stems.begin(), stems.end()), c.stems);
    }
    std::set<std::string> none;
    bp::insert_csv_stem(nullptr, none);
    EXPECT_TRUE(none.empty());
}

// Only the "nodes" object is walked: each node's csv, the csv of each junction edge under
// connections, and the csv of its direct sub_nodes. "deep" is absent, so sub-nodes of sub-nodes
// are not reached. Non-object nodes and edges and non-string csv values are skipped, and both
// wellbore paths collapse into one stem.
TEST(Blueprint, DatasetStemsWalkNodesEdgesAndSubNodes) {
    const json blueprint = json::parse(R"({
        "nodes": {
            "Wellbore": {"csv": "data/wellbore.csv",
                         "connections": {"junction_edges": {
                             "drilled_in": {"csv": "licence_licensee_hst.csv"},
                             "bad": "not an object",
                             "numeric": {"csv": 7}}},
                         "sub_nodes": {"Core": {"csv": "wellbore_core.csv"}, "Deep": {"sub_nodes": {"X": {"csv": "deep.csv"}}}}},
            "Field": {"csv": "field.csv"},
            "Again": {"csv": "other/wellbore.csv"},
            "Broken": 3,
            "Derived": {"csv": "_derived_temporal_licence_licensee_hst.csv"}
        },
        "other": {"csv": "ignored.csv"}
    })");
    // The result is sorted by bytes, so the "_derived" stem comes first because '_' sorts before
    // lowercase letters.
    EXPECT_EQ(bp::dataset_stems(blueprint),
              (std::vector<std::string>{"_derived_temporal_licence_licensee_hst", "field", "licence_licensee_hst",
                                        "wellbore", "wellbore_core"}));
    // Nodes given as an array, a blueprint without "nodes", and a root that is not an object each
    // give no stems.
    EXPECT_TRUE(bp::dataset_stems(json::parse(R"({"nodes": [{"csv": "a.csv"}]})")).empty());
    EXPECT_TRUE(bp::dataset_stems(json::parse(R"({"edges": {}})")).empty());
    EXPECT_TRUE(bp::dataset_stems(json::parse("[1]")).empty());
}

}  // namespace
