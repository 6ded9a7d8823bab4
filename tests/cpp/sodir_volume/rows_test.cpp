// Row reader, column lookup and the row's JSON text.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "sodir/volume/rows.hpp"
#include "tests/cpp/support/files.hpp"

namespace {

using sodir::volume::open_csv_indexed;
using sodir::volume::SodirRow;
using test_support::TempDir;

// Every column a row holds, with its cell (what a map per row would hold).
std::map<std::string, std::string> as_map(const SodirRow& row) {
    std::map<std::string, std::string> m;
    for (const auto& name : row.columns->names)
        if (auto c = row.cell(name)) m[name] = std::string(*c);
    return m;
}

using Rows = std::vector<std::map<std::string, std::string>>;

struct ReadCase {
    const char* name;
    std::string content;
    Rows rows;
};

// Traces: a short record lacks its trailing keys, and extra cells are ignored. For a repeated
// header name, the later column is used when the record reaches it, else the earlier one. A
// leading byte-order mark is dropped from the first name. CR, CRLF and LF all end a record, and
// empty lines give no row.
TEST(OpenCsvIndexed, ReadsRecordsAsColumnMaps) {
    // Doubled quotes inside a quoted cell stand for one quote, and a quoted newline stays in the
    // cell. A file with no records, even an empty one, still succeeds with no rows.
    const std::vector<ReadCase> cases = {
        {"short and long records", "a,b,c\n1,2\n1,2,3,4\n", {{{"a", "1"}, {"b", "2"}}, {{"a", "1"}, {"b", "2"}, {"c", "3"}}}},
        {"repeated name reached", "id,x,id\n1,2,3\n", {{{"id", "3"}, {"x", "2"}}}},
        {"repeated name not reached", "id,x,id\n1,2\n", {{{"id", "1"}, {"x", "2"}}}},
        {"byte-order mark", "\xEF\xBB\xBFid,v\n7,a\n", {{{"id", "7"}, {"v", "a"}}}},
        {"blank cells kept", "a,b\n,  \n", {{{"a", ""}, {"b", "  "}}}},
        {"bare CR, CRLF, empty lines", "a\r1\r\n\n2\r\r3", {{{"a", "1"}}, {{"a", "2"}}, {{"a", "3"}}}},
        {"quotes", "a,b\n\"x,\"\"y\"\"\",\"l1\nl2\"\n", {{{"a", "x,\"y\""}, {"b", "l1\nl2"}}}},
        {"header only", "a,b,c\n", {}},
        {"empty file", "", {}},
    };
    for (const auto& c : cases) {
        TempDir dir;
        test_support::write_file(dir.file("t.csv"), c.content);
        auto rows = open_csv_indexed(dir.file("t.csv"));
        ASSERT_TRUE(rows) << c.name << ": " << rows.error().render();
        Rows got;
        for (const auto& r : *rows) got.push_back(as_map(r));
        EXPECT_EQ(got, c.rows) << c.name;
    }
}

// present returns a cell, untrimmed, only when it holds something other than blanks, and a
// no-break space counts as blank. cell returns any cell the record reaches, blank or not.
TEST(OpenCsvIndexed, PresentCellsAreUsedUntrimmed) {
    TempDir dir;
    test_support::write_file(dir.file("t.csv"), "a,b,c\n 12 ,\xC2\xA0 \t,x\n");
    auto rows = open_csv_indexed(dir.file("t.csv"));
    ASSERT_TRUE(rows);
    const auto& r = (*rows)[0];
    EXPECT_EQ(r.present("a"), std::optional<std::string_view>(" 12 "));
    EXPECT_FALSE(r.present("b"));  // no-break space, blank and tab only
    EXPECT_TRUE(r.cell("b"));
    EXPECT_FALSE(r.present("d"));
    EXPECT_FALSE(r.cell("d"));
}

// A bad byte anywhere fails the whole read with no rows. rfind at 0 equal to 0 is a prefix check;
// the message names whether the header or a data row failed, and the path.
TEST(OpenCsvIndexed, FailuresNameThePathAndReturnNoRows) {
    TempDir dir;
    const auto bad = dir.file("bad.csv");
    test_support::write_file(bad, "a,b\n1,2\n3,4\n5,\xFF\n7,8\n");
    auto rows = open_csv_indexed(bad);
    ASSERT_FALSE(rows);
    EXPECT_EQ(rows.error().kind, sodir::SodirError::Kind::Csv);
    EXPECT_EQ(rows.error().render().rfind("csv error: row " + bad.string() + ": ", 0), 0u) << rows.error().render();

    const auto bad_header = dir.file("bad_header.csv");
    test_support::write_file(bad_header, "a,\xC3\n1,2\n");
    auto h = open_csv_indexed(bad_header);
    ASSERT_FALSE(h);
    EXPECT_EQ(h.error().render().rfind("csv error: headers " + bad_header.string() + ": ", 0), 0u) << h.error().render();

    // A missing file is an Io error whose exact text ends with the path.
    auto missing = open_csv_indexed(dir.file("missing.csv"));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind, sodir::SodirError::Kind::Io);
    EXPECT_EQ(missing.error().render(), "io error: No such file or directory: " + dir.file("missing.csv").string());
}

TEST(RowJsonSortKey, EscapesPinnedBytes) {
    TempDir dir;
    // Keys ascend by bytes (B before a), the later "a" wins, the unreached "z" is left out.
    test_support::write_file(dir.file("t.csv"),
                             "a,B,a,\xC3\xA6,q,z\n"
                             "1,\"say \"\"hi\"\"\nback\\slash\",2,\xC3\xA5,\"\b\f\r\t\x01\x1f\"\n");
    // Quote, backslash and newline get backslash forms. Backspace, form feed, CR and tab get their
    // short escapes, other control bytes get a six-character u-escape with lowercase hex, and
    // non-ASCII bytes pass unchanged.
    auto rows = open_csv_indexed(dir.file("t.csv"));
    ASSERT_TRUE(rows);
    EXPECT_EQ(sodir::volume::row_json_sort_key((*rows)[0]),
              "{\"B\":\"say \\\"hi\\\"\\nback\\\\slash\",\"a\":\"2\",\"q\":\"\\b\\f\\r\\t\\u0001\\u001f\","
              "\"\xC3\xA6\":\"\xC3\xA5\"}");
}

}  // namespace
