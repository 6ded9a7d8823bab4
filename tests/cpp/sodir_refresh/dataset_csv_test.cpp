// The cached dataset CSV: cells of JSON values and the file written through a
// temporary sibling.
#include "sodir/dataset_csv.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "tests/cpp/support/files.hpp"

namespace {

using nlohmann::json;
using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;
namespace fs = std::filesystem;

TEST(DatasetCsv, Cells) {
    struct Case {
        const char* value;
        const char* cell;
    };
    const Case cases[] = {
        {"12", "12"},
        {"-7", "-7"},
        {"18446744073709551615", "18446744073709551615"},
        {"12.0", "12.0"},
        {"1.5E3", "1500.0"},
        {"0.000001", "1e-6"},
        {"0.00001", "0.00001"},
        {"0.5", "0.5"},
        {"3.0", "3.0"},
        {"1e16", "1e16"},
        {"1.5e-7", "1.5e-7"},
        {"12345678901234567890123.0", "1.2345678901234568e22"},
        {"0.0", "0.0"},
        {"true", "true"},
        {"false", "false"},
        {"null", ""},
        {R"("  text ")", "  text "},
        {R"([1,"a"])", R"([1,"a"])"},
        {R"({"b":1.0,"a":[true,null],"c":"q\"\n"})", R"({"a":[true,null],"b":1.0,"c":"q\"\n"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(sodir::cell_text(json::parse(c.value)), c.cell);
    }
}

TEST(DatasetCsv, FileLayout) {
    TempDir dir;
    const fs::path path = dir.file("block.csv");
    std::vector<sodir::DatasetRow> rows;
    rows.push_back({{"NAME", "a,b"}, {"OBJECTID", 1}, {"wkt_geometry", "POINT(1 2)"}});
    rows.push_back({{"NAME", "say \"hi\""}, {"OBJECTID", 2}, {"wkt_geometry", ""}});
    rows.push_back({{"NAME", "two\nlines"}, {"wkt_geometry", "X"}, {"wkt_geometry", "POINT(3 4)"}});  // later wins
    rows.push_back({{"NAME", json::array({1, "a"})}, {"OBJECTID", nullptr}});
    auto w = sodir::write_dataset_csv(path, {"NAME", "OBJECTID", "wkt_geometry"}, rows);
    ASSERT_TRUE(w) << w.error().render();
    EXPECT_EQ(read_file(path),
              "NAME,OBJECTID,wkt_geometry\n"
              "\"a,b\",1,POINT(1 2)\n"
              "\"say \"\"hi\"\"\",2,\n"
              "\"two\nlines\",,POINT(3 4)\n"
              "\"[1,\"\"a\"\"]\",,\n");
    EXPECT_FALSE(fs::exists(dir.file("block.csv.tmp")));
}

TEST(DatasetCsv, HeaderOnlyAndLoneEmptyCell) {
    TempDir dir;
    ASSERT_TRUE(sodir::write_dataset_csv(dir.file("e.csv"), {"OBJECTID", "NAME", "wkt_geometry"}, {}));
    EXPECT_EQ(read_file(dir.file("e.csv")), "OBJECTID,NAME,wkt_geometry\n");
    std::vector<sodir::DatasetRow> rows{{{"wkt_geometry", ""}}};
    ASSERT_TRUE(sodir::write_dataset_csv(dir.file("g.csv"), {"wkt_geometry"}, rows));
    EXPECT_EQ(read_file(dir.file("g.csv")), "wkt_geometry\n\"\"\n");
}

TEST(DatasetCsv, FailedWriteLeavesTheEarlierFile) {
    TempDir dir;
    const fs::path path = dir.file("block.csv");
    write_file(path, "old,content\n1,2\n");
    fs::create_directory(dir.file("block.csv.tmp"));  // the temporary sibling cannot be created
    auto w = sodir::write_dataset_csv(path, {"a"}, {});
    ASSERT_FALSE(w);
    EXPECT_EQ(w.error().kind, sodir::SodirError::Kind::Csv);
    EXPECT_TRUE(w.error().render().starts_with("csv error: open " + (dir.path() / "block.csv.tmp").string() + ": "))
        << w.error().render();
    EXPECT_EQ(read_file(path), "old,content\n1,2\n");
}

}  // namespace
