// The derived-table registry: lookups, build order, missing sources deleting
// old outputs, unknown names, and a builder failing after a written table.
#include "sodir/derived/registry.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "http/cancel.hpp"
#include "tests/cpp/support/files.hpp"

namespace {

using namespace sodir::derived;
using sodir::SodirError;
using sodir::SodirTable;
using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;

TEST(DerivedRegistry, Lookups) {
    EXPECT_EQ(DERIVED_TABLES.size(), 20u);
    std::set<std::string_view> names;
    for (const auto& row : DERIVED_TABLES) names.insert(row.name);
    EXPECT_EQ(names.size(), 20u);
    EXPECT_EQ(source_stem_of("_derived_structural_encloses"), "structural_elements");
    EXPECT_EQ(source_stem_of("_derived_play_has_formation"), "discovery");
    for (const char* none : {"_derived_temporal_field_owner_hst", "_derived_discovery_play", "wellbore", "_DERIVED_BLOCK"}) {
        EXPECT_EQ(source_stem_of(none), std::nullopt) << none;
        EXPECT_EQ(registered_name(none), std::nullopt) << none;
    }
    auto name = registered_name(std::string("_derived_block"));
    ASSERT_TRUE(name.has_value());
    EXPECT_EQ(name->data(), DERIVED_TABLES[14].name.data());  // the registry's own copy
}

std::vector<std::string> g_calls;

std::expected<SodirTable, SodirError> build_one(const std::filesystem::path&, DerivedStats& stats) {
    g_calls.push_back("one");
    stats.add("one_rows", 1);
    stats.add("one_rows", 2);
    SodirTable t = SodirTable::create({"id"});
    t.rows = {{"1"}};
    return t;
}

std::expected<SodirTable, SodirError> build_two(const std::filesystem::path& dir, DerivedStats& stats) {
    g_calls.push_back("two");
    stats.add("two_rows", 0);
    auto extra = SodirTable::read(dir / "extra.csv");  // its second input
    if (!extra) return std::unexpected(std::move(extra.error()));
    return *extra;
}

const DerivedTableSpec SPECS[] = {
    {"_derived_one", "src_one", build_one},
    {"_derived_two", "src_two", build_two},
    {"_derived_later", "src_one", nullptr},
};

TEST(DerivedRunner, OrderCountersAndFailures) {
    TempDir dir;
    write_file(dir.file("src_one.csv"), "x\n");
    write_file(dir.file("src_two.csv"), "x\n");
    write_file(dir.file("extra.csv"), "e\n5\n");
    write_file(dir.file("_derived_later.csv"), "untouched\n");

    g_calls.clear();
    const std::vector<std::string> req = {"_derived_two", "unknown", "_derived_one", "_derived_one", "_derived_later"};
    auto stats = run_specs(dir.path(), SPECS, req);
    ASSERT_TRUE(stats.has_value()) << stats.error().render();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(stats->counters, (std::map<std::string, std::int64_t, std::less<>>{{"one_rows", 3}, {"two_rows", 0}}));
    EXPECT_EQ(read_file(dir.file("_derived_one.csv")), "id\n1\n");
    EXPECT_EQ(read_file(dir.file("_derived_two.csv")), "e\n5\n");
    EXPECT_EQ(read_file(dir.file("_derived_later.csv")), "untouched\n");

    // The second builder fails on its second input after the first table was written.
    std::filesystem::remove(dir.file("extra.csv"));
    std::filesystem::remove(dir.file("_derived_one.csv"));
    auto failed = run_specs(dir.path(), SPECS, req);
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(failed.error().kind, sodir::SodirError::Kind::Io) << failed.error().render();
    EXPECT_EQ(failed.error().path, dir.file("extra.csv").string());
    EXPECT_EQ(read_file(dir.file("_derived_one.csv")), "id\n1\n");
    EXPECT_EQ(read_file(dir.file("_derived_two.csv")), "e\n5\n");  // the old output stays as it was
}

std::expected<SodirTable, SodirError> build_then_ctrl_c(const std::filesystem::path& dir, DerivedStats& stats) {
    auto built = build_one(dir, stats);
    http::request_stop();  // as Ctrl-C arriving while this builder ends
    return built;
}

std::expected<SodirTable, SodirError> ctrl_c_then_read(const std::filesystem::path& dir, DerivedStats& stats) {
    http::request_stop();  // as Ctrl-C arriving while this builder reads its input
    return build_two(dir, stats);
}

// A stop request while a builder runs ends it, its reads and the write of its
// table included, with the message naming it and its old output as it was;
// one seen once a builder is done ends the run before the next, naming that.
TEST(DerivedRunner, StopRequestEndsTheBuilderItArrivesIn) {
    struct Case {
        Builder first;
        const char* old_first;  // the first table's file before the run
        const char* message;
    };
    const Case cases[] = {
        // The file already holds the table: nothing to write, the builder is done.
        {build_then_ctrl_c, "id\n1\n", "Sodir preprocessing interrupted before building _derived_two"},
        {build_then_ctrl_c, "old\n", "Sodir preprocessing interrupted while building _derived_one"},
        {ctrl_c_then_read, "old\n", "Sodir preprocessing interrupted while building _derived_one"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const DerivedTableSpec specs[] = {
            {"_derived_one", "src_one", c.first},
            {"_derived_two", "src_one", build_one},
        };
        TempDir dir;
        write_file(dir.file("src_one.csv"), "x\n");
        write_file(dir.file("extra.csv"), "e\n5\n");
        write_file(dir.file("_derived_one.csv"), c.old_first);
        const std::vector<std::string> req = {"_derived_one", "_derived_two"};
        auto r = run_specs(dir.path(), specs, req);
        http::clear_stop();
        ASSERT_FALSE(r.has_value());
        EXPECT_EQ(r.error().kind, SodirError::Kind::Interrupted);
        EXPECT_EQ(r.error().render(), c.message);
        EXPECT_EQ(read_file(dir.file("_derived_one.csv")), c.old_first);
        EXPECT_FALSE(std::filesystem::exists(dir.file("_derived_two.csv")));
        std::size_t files = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++files;
        EXPECT_EQ(files, 3u);  // no temporary left behind
    }
}

TEST(DerivedRunner, MissingSourceDeletesOldOutput) {
    TempDir dir;
    write_file(dir.file("_derived_one.csv"), "old\n");
    write_file(dir.file("_derived_two.csv"), "old two\n");
    std::filesystem::create_directory(dir.file("src_two.csv"));  // a folder is not a source
    g_calls.clear();
    const std::vector<std::string> req = {"_derived_one"};
    auto stats = run_specs(dir.path(), SPECS, req);
    ASSERT_TRUE(stats.has_value());
    EXPECT_TRUE(g_calls.empty());
    EXPECT_TRUE(stats->counters.empty());
    EXPECT_FALSE(std::filesystem::exists(dir.file("_derived_one.csv")));
    EXPECT_EQ(read_file(dir.file("_derived_two.csv")), "old two\n");  // not requested: never touched

    const std::vector<std::string> both = {"_derived_two"};
    ASSERT_TRUE(run_specs(dir.path(), SPECS, both).has_value());
    EXPECT_FALSE(std::filesystem::exists(dir.file("_derived_two.csv")));

    auto empty = run_requested(dir.path(), {});
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->counters.empty());
}

}  // namespace
