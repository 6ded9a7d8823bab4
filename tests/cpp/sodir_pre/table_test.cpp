// Whole-CSV tables: reading (padding, long rows, quoting, BOM, line ends, UTF-8
// and quoting failures), writing (quoting, "" for an empty one-cell record, a
// refused write leaving the old file whole), set_column and the numeric order.
#include "sodir/table.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <expected>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/temp_file.hpp"
#include "sodir/table_file.hpp"
#include "tests/cpp/support/file_size_limit.hpp"
#include "tests/cpp/support/files.hpp"

namespace {

using sodir::SodirError;
using sodir::SodirTable;
using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;
using Rows = std::vector<std::vector<std::string>>;

TEST(SodirTableRead, Cases) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> headers;
        Rows rows;
    };
    const std::vector<Case> cases = {
        {"short row padded", "a,b,c\n1,2\n", {"a", "b", "c"}, {{"1", "2", ""}}},
        {"long row kept whole", "a,b,c\n1,2,3,4\n", {"a", "b", "c"}, {{"1", "2", "3", "4"}}},
        {"quoted cells", "a,b\n\"x,y\",\"say \"\"hi\"\"\"\n\"l1\nl2\",\n", {"a", "b"},
         {{"x,y", "say \"hi\""}, {"l1\nl2", ""}}},
        {"one column, empty cell as two quotes", "a\n\"\"\nz\n", {"a"}, {{""}, {"z"}}},
        {"header only", "a,b\n", {"a", "b"}, {}},
        {"empty file", "", {}, {}},
        {"byte-order mark skipped", "\xEF\xBB\xBF" "a,b\n1,2\n", {"a", "b"}, {{"1", "2"}}},
        {"CRLF ends", "a,b\r\n1,2\r\n3,4", {"a", "b"}, {{"1", "2"}, {"3", "4"}}},
        {"bare CR stays in the cell", "a,b\n1\r2,3\n", {"a", "b"}, {{"1\r2", "3"}}},
        {"cells kept untrimmed", "a,b\n  x , y\n", {"a", "b"}, {{"  x ", " y"}}},
        {"UTF-8 names", "prlName\nNordsjøen\n", {"prlName"}, {{"Nordsjøen"}}},
    };
    for (const auto& c : cases) {
        TempDir dir;
        write_file(dir.file("t.csv"), c.bytes);
        auto t = SodirTable::read(dir.file("t.csv"));
        ASSERT_TRUE(t.has_value()) << c.name << ": " << t.error().render();
        EXPECT_EQ(t->headers, c.headers) << c.name;
        EXPECT_EQ(t->rows, c.rows) << c.name;
        // Row by row, the same header and the same rows in order.
        std::vector<std::string> headers;
        std::size_t header_rows = 1;
        sodir::SodirRows seen;
        auto each = SodirTable::read_each(
            dir.file("t.csv"),
            [&](const SodirTable& head) {
                headers = head.headers;
                header_rows = head.rows.size();
            },
            [&](sodir::SodirCells& row) { seen.push_back(std::move(row)); });
        ASSERT_TRUE(each.has_value()) << c.name << ": " << each.error().render();
        EXPECT_EQ(headers, c.headers) << c.name;
        EXPECT_EQ(header_rows, 0u) << c.name;
        EXPECT_EQ(seen, c.rows) << c.name;
    }
}

TEST(SodirTableRead, Failures) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string prefix;  // of the rendered error, after the path is put in
        std::size_t rows_before;  // good rows ahead of the failing one
    };
    TempDir dir;
    const std::string path = dir.file("t.csv").string();
    const std::vector<Case> cases = {
        {"invalid UTF-8 in a row", "a,b\n1,\xFF\n", "csv error: row " + path + ": ", 0},
        {"unterminated quote in a row", "a,b\n1,2\n\"x,2\n", "csv error: row " + path + ": ", 1},
        {"invalid UTF-8 in the header", "a\xC3,b\n", "csv error: headers " + path + ": ", 0},
    };
    for (const auto& c : cases) {
        write_file(dir.file("t.csv"), c.bytes);
        auto t = SodirTable::read(dir.file("t.csv"));
        ASSERT_FALSE(t.has_value()) << c.name;
        EXPECT_EQ(t.error().kind, SodirError::Kind::Csv) << c.name;
        EXPECT_TRUE(t.error().render().starts_with(c.prefix)) << c.name << ": " << t.error().render();
        EXPECT_GT(t.error().render().size(), c.prefix.size()) << c.name;
        // Row by row, the same failure, after the rows before it.
        std::size_t rows_seen = 0;
        auto each = SodirTable::read_each(
            dir.file("t.csv"), [](const SodirTable&) {}, [&](sodir::SodirCells&) { ++rows_seen; });
        ASSERT_FALSE(each.has_value()) << c.name;
        EXPECT_EQ(each.error().render(), t.error().render()) << c.name;
        EXPECT_EQ(rows_seen, c.rows_before) << c.name;
    }
    auto missing = SodirTable::read(dir.file("absent.csv"));
    ASSERT_FALSE(missing.has_value());
    // A file that cannot be opened is an I/O failure naming it.
    EXPECT_EQ(missing.error().kind, SodirError::Kind::Io);
    EXPECT_EQ(missing.error().os_errno, ENOENT);
    EXPECT_EQ(missing.error().path, dir.file("absent.csv").string());
    EXPECT_EQ(missing.error().render(), "io error: No such file or directory: " + dir.file("absent.csv").string());
    auto missing_each = SodirTable::read_each(
        dir.file("absent.csv"), [](const SodirTable&) {}, [](sodir::SodirCells&) {});
    ASSERT_FALSE(missing_each.has_value());
    EXPECT_EQ(missing_each.error().render(), missing.error().render());
}

TEST(SodirTableWrite, Bytes) {
    struct Case {
        const char* name;
        SodirTable table;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"quoting only where needed", {{"a", "b"}, {{"x,y", "say \"hi\""}, {"l1\nl2", "r\r"}, {"plain", ""}}},
         "a,b\n\"x,y\",\"say \"\"hi\"\"\"\n\"l1\nl2\",\"r\r\"\nplain,\n"},
        {"one empty cell as two quotes", {{"a"}, {{""}, {"z"}}}, "a\n\"\"\nz\n"},
        {"header only", {{"a", "b"}, {}}, "a,b\n"},
        {"padded row written full width", {{"a", "b", "c"}, {{"1", "2", ""}}}, "a,b,c\n1,2,\n"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        auto w = c.table.write(dir.file("t.csv"));
        ASSERT_TRUE(w.has_value()) << c.name << ": " << w.error().render();
        EXPECT_EQ(read_file(dir.file("t.csv")), c.bytes) << c.name;
        EXPECT_FALSE(std::filesystem::exists(dir.file("t.csv.tmp"))) << c.name;
        auto back = SodirTable::read(dir.file("t.csv"));
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->headers, c.table.headers) << c.name;
        EXPECT_EQ(back->rows, c.table.rows) << c.name;
    }
}

TEST(SodirTableWrite, RefusedWriteLeavesOldFileWhole) {
    TempDir dir;
    const std::string old = "a,b,c\nold,file,here\n";
    write_file(dir.file("t.csv"), old);
    // A cached row longer than its header reads whole and cannot be written back.
    write_file(dir.file("src.csv"), "a,b,c\n1,2,3,4\n");
    auto t = SodirTable::read(dir.file("src.csv"));
    ASSERT_TRUE(t.has_value());
    auto w = t->write(dir.file("t.csv"));
    ASSERT_FALSE(w.has_value());
    EXPECT_EQ(w.error().render(), "csv error: row " + dir.file("t.csv").string() +
                                      ": found record with 4 fields, but the first record has 3 fields");
    EXPECT_EQ(read_file(dir.file("t.csv")), old);
    EXPECT_FALSE(std::filesystem::exists(dir.file("t.csv.tmp")));

    // An output that cannot be created is an I/O failure naming it and leaves no file.
    auto blocked = SodirTable::create({"a"}).write(dir.file("no_such_dir") / "t.csv");
    ASSERT_FALSE(blocked.has_value());
    EXPECT_EQ(blocked.error().kind, SodirError::Kind::Io);
    EXPECT_EQ(blocked.error().os_errno, ENOENT);
    EXPECT_EQ(blocked.error().path, (dir.file("no_such_dir") / "t.csv").string());

    // A write that fails part-way (the disk full, here a file size limit)
    // keeps the old file and leaves no temporary one.
    SodirTable big = SodirTable::create({"a", "b", "c"});
    big.rows.assign(2000, {"x", "y", "z"});
    std::expected<void, SodirError> full;
    {
        test_support::FileSizeLimit limit(1024);
        full = big.write(dir.file("t.csv"));
    }
    ASSERT_FALSE(full.has_value());
    EXPECT_EQ(full.error().kind, SodirError::Kind::Io);
    EXPECT_EQ(full.error().os_errno, EFBIG);
    EXPECT_EQ(full.error().path, dir.file("t.csv").string());
    EXPECT_EQ(read_file(dir.file("t.csv")), old);
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"src.csv", "t.csv"}));

    // A link planted at the destination or at the fixed temporary name of
    // earlier versions is replaced, never written through.
    TempDir outside;
    write_file(outside.file("precious"), "keep\n");
    std::filesystem::create_symlink(outside.file("precious"), dir.file("t.csv.tmp"));
    std::filesystem::create_symlink(outside.file("precious"), dir.file("u.csv"));
    ASSERT_TRUE(SodirTable::create({"a"}).write(dir.file("t.csv")));
    ASSERT_TRUE(SodirTable::create({"b"}).write(dir.file("u.csv")));
    EXPECT_EQ(read_file(outside.file("precious")), "keep\n");
    EXPECT_FALSE(std::filesystem::is_symlink(dir.file("u.csv")));
    EXPECT_EQ(read_file(dir.file("t.csv")), "a\n");
    EXPECT_EQ(read_file(dir.file("u.csv")), "b\n");
}

TEST(SodirTableSetColumn, ReplaceAndAppend) {
    SodirTable t = SodirTable::create({"a", "b", "a"});
    t.rows = {{"1", "2", "3"}, {"4", "5", "6"}, {"7", "8", "9"}};
    t.set_column("a", {"x", "y"});  // first occurrence, fewer values than rows
    EXPECT_EQ(t.rows, (Rows{{"x", "2", "3"}, {"y", "5", "6"}, {"7", "8", "9"}}));
    t.set_column("c", {"p", "q", "r", "dropped"});
    EXPECT_EQ(t.headers, (std::vector<std::string>{"a", "b", "a", "c"}));
    EXPECT_EQ(t.rows, (Rows{{"x", "2", "3", "p"}, {"y", "5", "6", "q"}, {"7", "8", "9", "r"}}));
    // A hand-built row too short for the column is left alone.
    t.rows.push_back({"only"});
    t.set_column("b", {"1", "2", "3", "4"});
    EXPECT_EQ(t.rows.back(), (std::vector<std::string>{"only"}));
}

// A row keeps its cells end to end in one buffer: replacing a cell by a
// longer, shorter, equal-length or empty text, or by a view of the row's own
// bytes, moves the later cells with it; resizing pads with empty cells or drops.
TEST(SodirCells, SetAndResize) {
    using sodir::SodirCells;
    struct Case {
        const char* name;
        std::size_t at;
        std::string value;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"longer first", 0, "alpha", {"alpha", "bc", "", "def"}},
        {"shorter middle", 1, "b", {"a", "b", "", "def"}},
        {"same length", 3, "xyz", {"a", "bc", "", "xyz"}},
        {"fill the empty", 2, "new", {"a", "bc", "new", "def"}},
        {"empty the last", 3, "", {"a", "bc", "", ""}},
    };
    for (const auto& c : cases) {
        SodirCells row{"a", "bc", "", "def"};
        row.set(c.at, c.value);
        EXPECT_EQ(row, c.expected) << c.name;
        EXPECT_EQ(row.byte_size(), row.cell_end(3)) << c.name;
    }
    SodirCells row{"a", "bc", "def"};
    row.set(0, row[2]);  // a view of the row's own buffer
    EXPECT_EQ(row, (std::vector<std::string>{"def", "bc", "def"}));
    row.resize(5);
    EXPECT_EQ(row, (std::vector<std::string>{"def", "bc", "def", "", ""}));
    row.resize(2);
    EXPECT_EQ(row, (std::vector<std::string>{"def", "bc"}));
    row.push_back("z");
    EXPECT_EQ(row.to_strings(), (std::vector<std::string>{"def", "bc", "z"}));
    EXPECT_THROW((void)row.at(3), std::out_of_range);
}

// Shared reads: one parse per file while open and unchanged; a changed file
// is read again; a table no step asked for in two steps is dropped; outside
// an open scope every read parses.
TEST(SodirTableReadShared, OncePerUnchangedFile) {
    TempDir dir;
    write_file(dir.file("t.csv"), "a,b\n1,2\n");
    write_file(dir.file("u.csv"), "c\n3\n");
    auto read = [&](const char* name) {
        auto t = SodirTable::read_shared(dir.file(name));
        EXPECT_TRUE(t.has_value()) << name;
        return t ? *t : nullptr;
    };
    const auto outside = read("t.csv");
    EXPECT_NE(read("t.csv"), outside);
    {
        sodir::SharedReads shared;
        shared.next_step();
        const auto first = read("t.csv");
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->rows, (Rows{{"1", "2"}}));
        EXPECT_EQ(read("t.csv"), first);
        // A plain read hands out a copy of the same table.
        auto copy = SodirTable::read(dir.file("t.csv"));
        ASSERT_TRUE(copy.has_value());
        EXPECT_EQ(copy->rows, first->rows);
        shared.next_step();  // the step after: still held
        EXPECT_EQ(read("t.csv"), first);
        shared.next_step();
        (void)read("u.csv");
        shared.next_step();
        shared.next_step();  // t.csv not asked for in two steps: dropped
        const auto again = read("t.csv");
        EXPECT_NE(again, first);
        EXPECT_EQ(again->rows, first->rows);
        write_file(dir.file("t.csv"), "a,b\n1,2\n3,4\n");  // changed: read anew
        const auto changed = read("t.csv");
        EXPECT_EQ(changed->rows, (Rows{{"1", "2"}, {"3", "4"}}));
        EXPECT_EQ(first->rows, (Rows{{"1", "2"}}));  // holders keep what they got
    }
    EXPECT_NE(read("t.csv"), read("t.csv"));
}

TEST(CompareNumericThenBytes, Order) {
    using sodir::derived::NumericTextPair;
    std::vector<NumericTextPair> v = {{"10", "a"}, {"9", "a"}, {"x", "b"}, {"", "c"}, {"-1", "a"},
                                      {"+7", "b"}, {"007", "a"}, {"9223372036854775808", "a"}, {"+-1", "0"}};
    std::stable_sort(v.begin(), v.end(), sodir::derived::compare_numeric_then_bytes);
    std::vector<std::pair<std::string, std::string>> got;
    for (const auto& p : v) got.emplace_back(p.a, p.b);
    const std::vector<std::pair<std::string, std::string>> want = {
        {"-1", "a"}, {"007", "a"}, {"+7", "b"}, {"9", "a"}, {"10", "a"},
        {"+-1", "0"}, {"9223372036854775808", "a"}, {"x", "b"}, {"", "c"}};
    EXPECT_EQ(got, want);
    EXPECT_EQ(sodir::derived::numeric_sort_key("-9223372036854775808"), INT64_MIN);
    EXPECT_EQ(sodir::derived::numeric_sort_key(" 1"), INT64_MAX);
    EXPECT_EQ(sodir::derived::numeric_sort_key("1.0"), INT64_MAX);
    EXPECT_EQ(sodir::derived::numeric_sort_key("-"), INT64_MAX);
    // Bytes compare unsigned: a non-ASCII second text sorts after ASCII.
    EXPECT_TRUE(sodir::derived::compare_numeric_then_bytes({"x", "z"}, {"x", "\xC3\xA5"}));
}

}  // namespace

namespace {

TEST(SodirTableWrite, FileHoldingTheSameTableIsNotRewritten) {
    using namespace std::chrono_literals;
    TempDir dir;
    SodirTable t = SodirTable::create({"a", "b"});
    t.rows = {{"1", "x,y"}, {"2", ""}};
    ASSERT_TRUE(t.write(dir.file("t.csv")).has_value());
    const auto old_time = std::filesystem::file_time_type::clock::now() - 24h;
    std::filesystem::last_write_time(dir.file("t.csv"), old_time);
    ASSERT_TRUE(t.write(dir.file("t.csv")).has_value());
    EXPECT_EQ(std::filesystem::last_write_time(dir.file("t.csv")), old_time);

    struct Case {
        const char* name;
        Rows rows;
    };
    const std::vector<Case> changed = {
        {"one cell differs", {{"1", "x,y"}, {"2", "z"}}},
        {"a row fewer", {{"1", "x,y"}}},
        {"a row more", {{"1", "x,y"}, {"2", ""}, {"3", ""}}},
    };
    for (const auto& c : changed) {
        SodirTable u = t;
        u.rows = c.rows;
        std::filesystem::last_write_time(dir.file("t.csv"), old_time);
        ASSERT_TRUE(u.write(dir.file("t.csv")).has_value());
        EXPECT_NE(std::filesystem::last_write_time(dir.file("t.csv")), old_time) << c.name;
        ASSERT_TRUE(t.write(dir.file("t.csv")).has_value());
    }
    // Short rows in the file are not the padded rows of the table.
    write_file(dir.file("short.csv"), "a,b\n1\n");
    SodirTable padded = SodirTable::create({"a", "b"});
    padded.rows = {{"1", ""}};
    ASSERT_TRUE(padded.write(dir.file("short.csv")).has_value());
    EXPECT_EQ(read_file(dir.file("short.csv")), "a,b\n1,\n");
}

// While a run holds its tables back, reads on its thread see what it wrote and
// removed, the folder changes only when it commits, and a run dropped
// uncommitted leaves the folder and no temporary behind.
TEST(PendingTables, ReadsSeeTheRunsVersionAndOnlyCommitChangesTheFolder) {
    TempDir dir;
    write_file(dir.file("a.csv"), "x\n1\n");
    write_file(dir.file("b.csv"), "x\n2\n");
    auto files = [&] {
        std::map<std::string, std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            out[e.path().filename().string()] = read_file(e.path());
        return out;
    };
    const auto before = files();
    SodirTable nine = SodirTable::create({"x"});
    nine.rows.push_back({"9"});
    {
        sodir::PendingTables pending(dir.path());
        ASSERT_TRUE(nine.write(dir.file("a.csv")));
        ASSERT_TRUE(sodir::remove_table_file(dir.file("b.csv")));
        ASSERT_TRUE(nine.write(dir.file("c.csv")));
        ASSERT_TRUE(sodir::remove_table_file(dir.file("c.csv")));
        auto a = SodirTable::read(dir.file("a.csv"));
        ASSERT_TRUE(a) << a.error().render();
        EXPECT_EQ(a->rows, (Rows{{"9"}}));
        EXPECT_FALSE(sodir::is_regular_file_at(dir.file("b.csv")));
        EXPECT_FALSE(SodirTable::read(dir.file("b.csv")));
        EXPECT_FALSE(sodir::is_regular_file_at(dir.file("c.csv")));
        ASSERT_TRUE(nine.write(dir.file("a.csv")));  // the run's own version already holds it: nothing new
        auto now = files();
        std::erase_if(now, [](const auto& f) { return core::is_temp_name(f.first); });
        EXPECT_EQ(now, before);
        ASSERT_TRUE(pending.commit());
    }
    EXPECT_EQ(files(), (std::map<std::string, std::string>{{".vxgeneration", "1\n"}, {"a.csv", "x\n9\n"}}));
    {
        sodir::PendingTables pending(dir.path() / "");  // the same folder, named with a trailing separator
        SodirTable seven = SodirTable::create({"x"});
        seven.rows.push_back({"7"});
        ASSERT_TRUE(seven.write(dir.file("a.csv")));
        ASSERT_TRUE(seven.write(dir.file("d.csv")));
    }
    EXPECT_EQ(files(), (std::map<std::string, std::string>{{".vxgeneration", "1\n"}, {"a.csv", "x\n9\n"}}));
}

}  // namespace
