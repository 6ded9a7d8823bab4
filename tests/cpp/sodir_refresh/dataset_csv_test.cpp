// The cached dataset CSV: cells of JSON values and the file written through a
// temporary sibling.
#include "sodir/dataset_csv.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <expected>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/cpp/support/file_size_limit.hpp"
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
    // Integers are written verbatim, up to 18446744073709551615, the largest unsigned 64-bit
    // value. Whole floats keep ".0", so 1.5E3 gives "1500.0". Small and large floats switch to
    // exponent form: "0.000001" gives "1e-6" while "0.00001" stays plain. A 23-digit float is cut
    // to the 17 significant digits a double keeps. null gives an empty cell, strings stay
    // untrimmed, and arrays and objects become compact JSON with sorted keys.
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

// Columns follow the header list, not the order within a row. A missing key or a null gives an
// empty cell, and a key given twice takes its later value. Cells holding a comma, quote or newline
// are quoted with inner quotes doubled; the array cell is first rendered as JSON and then quoted.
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
    // After success only the destination remains; the temporary sibling is gone.
    EXPECT_FALSE(fs::exists(dir.file("block.csv.tmp")));
}

TEST(DatasetCsv, HeaderOnlyAndLoneEmptyCell) {
    TempDir dir;
    ASSERT_TRUE(sodir::write_dataset_csv(dir.file("e.csv"), {"OBJECTID", "NAME", "wkt_geometry"}, {}));
    EXPECT_EQ(read_file(dir.file("e.csv")), "OBJECTID,NAME,wkt_geometry\n");
    std::vector<sodir::DatasetRow> rows{{{"wkt_geometry", ""}}};
    // A lone empty cell in a one-column table is written as two quotes, so the record is not an
    // empty line.
    ASSERT_TRUE(sodir::write_dataset_csv(dir.file("g.csv"), {"wkt_geometry"}, rows));
    EXPECT_EQ(read_file(dir.file("g.csv")), "wkt_geometry\n\"\"\n");
}

// The names in a folder, sorted.
std::vector<std::string> names_in(const fs::path& folder) {
    // The names are sorted so that comparisons do not depend on directory iteration order.
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// A write that fails part-way (the disk full, here a file size limit) is an
// I/O failure naming the file; the earlier file stays whole and the
// temporary file goes.
TEST(DatasetCsv, FailedWriteLeavesTheEarlierFile) {
    TempDir dir;
    const fs::path path = dir.file("block.csv");
    write_file(path, "old,content\n1,2\n");
    std::vector<sodir::DatasetRow> rows(100, sodir::DatasetRow{{"a", "a value longer than the limit"}});
    std::expected<void, sodir::SodirError> w;
    {
        // The limit is scoped, so it is lifted again before the checks. 100 rows of about 30 bytes
        // each exceed 64 bytes, so the write fails part-way with EFBIG.
        test_support::FileSizeLimit limit(64);
        w = sodir::write_dataset_csv(path, {"a"}, rows);
    }
    ASSERT_FALSE(w);
    EXPECT_EQ(w.error().kind, sodir::SodirError::Kind::Io);
    EXPECT_EQ(w.error().os_errno, EFBIG);
    EXPECT_EQ(w.error().path, path.string());
    EXPECT_EQ(w.error().render(), "io error: File too large: " + path.string());
    EXPECT_EQ(read_file(path), "old,content\n1,2\n");
    // Only the destination is left; the temporary file was removed after the failure.
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"block.csv"});
}

// A link planted where an earlier version put its temporary file, or at the
// destination, is never written through: the outside file keeps its bytes
// and the table stands as a plain file.
TEST(DatasetCsv, PlantedLinksAreNotFollowed) {
    // One link sits at block.csv.tmp and one at the destination field.csv, both pointing at a file
    // in another folder.
    TempDir dir, outside;
    const fs::path target = outside.file("precious.txt");
    write_file(target, "keep me\n");
    fs::create_symlink(target, dir.file("block.csv.tmp"));
    fs::create_symlink(target, dir.file("field.csv"));
    ASSERT_TRUE(sodir::write_dataset_csv(dir.file("block.csv"), {"a"}, {{{"a", "1"}}}));
    ASSERT_TRUE(sodir::write_dataset_csv(dir.file("field.csv"), {"a"}, {{{"a", "2"}}}));
    EXPECT_EQ(read_file(target), "keep me\n");
    EXPECT_FALSE(fs::is_symlink(dir.file("block.csv")));
    EXPECT_FALSE(fs::is_symlink(dir.file("field.csv")));
    EXPECT_EQ(read_file(dir.file("block.csv")), "a\n1\n");
    EXPECT_EQ(read_file(dir.file("field.csv")), "a\n2\n");
    // The link at block.csv.tmp is still there, so writing block.csv used some other temporary
    // name and left that link alone.
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"block.csv", "block.csv.tmp", "field.csv"}));
}

}  // namespace
