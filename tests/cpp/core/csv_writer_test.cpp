// The shared CSV writer: minimal quoting, the width rule, buffering, and
// replacing a file through a temporary sibling.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "csv/writer.hpp"
#include "tests/cpp/support/files.hpp"

namespace {

using Rows = std::vector<std::vector<std::string>>;

std::string write_rows(const Rows& rows) {
    test_support::TempDir dir;
    auto path = dir.file("out.csv");
    {
        auto w = csv::Writer::create(path);
        EXPECT_TRUE(w.has_value());
        for (const auto& r : rows) EXPECT_TRUE(w->write_record(std::span<const std::string>(r)).has_value());
        EXPECT_TRUE(w->finish().has_value());
    }
    return test_support::read_file(path);
}

TEST(CsvWriter, QuotesOnlyWhereACellNeedsIt) {
    struct Case {
        const char* name;
        Rows rows;
        std::string expected;
    };
    std::vector<Case> cases = {
        {"plain", {{"a", "b"}, {"1", "2"}}, "a,b\n1,2\n"},
        {"comma", {{"h"}, {"x,y"}}, "h\n\"x,y\"\n"},
        {"quote_doubled", {{"h"}, {"say \"hi\""}}, "h\n\"say \"\"hi\"\"\"\n"},
        {"line_feed_kept", {{"h"}, {"a\nb"}}, "h\n\"a\nb\"\n"},
        {"carriage_return", {{"h"}, {"a\rb"}}, "h\n\"a\rb\"\n"},
        {"blanks_and_other_text_unquoted", {{"h", "i"}, {" a ", "x;y'z\t"}}, "h,i\n a ,x;y'z\t\n"},
        {"empty_cells", {{"a", "b"}, {"", ""}}, "a,b\n,\n"},
        {"single_empty_cell_is_two_quotes", {{"wkt_geometry"}, {""}}, "wkt_geometry\n\"\"\n"},
        {"header_only", {{"OBJECTID", "NAME", "wkt_geometry"}}, "OBJECTID,NAME,wkt_geometry\n"},
        {"utf8_untouched", {{"n"}, {"\xC3\xA9t\xC3\xA9"}}, "n\n\xC3\xA9t\xC3\xA9\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(write_rows(c.rows), c.expected) << c.name;
        // Encoded apart from a writer, the records are the same bytes.
        std::string encoded;
        for (const auto& r : c.rows) {
            const std::vector<std::string_view> cells(r.begin(), r.end());
            csv::append_record(encoded, cells);
        }
        EXPECT_EQ(encoded, c.expected) << c.name;
    }
}

TEST(CsvWriter, EncodedRecordsKeepTheWidthRule) {
    test_support::TempDir dir;
    auto path = dir.file("out.csv");
    auto w = csv::Writer::create(path);
    ASSERT_TRUE(w.has_value());
    ASSERT_TRUE(w->write_record({"a", "b"}));
    std::string rows;
    for (std::string_view cell : {"1", "x,y"}) {
        const std::array<std::string_view, 2> cells = {cell, "z"};
        csv::append_record(rows, cells);
    }
    auto wrong = w->write_encoded(rows, 3);
    ASSERT_FALSE(wrong.has_value());
    EXPECT_EQ(wrong.error().kind, csv::Error::Kind::Width);
    ASSERT_TRUE(w->write_encoded(rows, 2));
    ASSERT_TRUE(w->write_record({"3", "4"}));
    ASSERT_TRUE(w->finish());
    EXPECT_EQ(test_support::read_file(path), "a,b\n1,z\n\"x,y\",z\n3,4\n");
}

TEST(CsvWriter, RefusesARowOfAnotherWidthAndKeepsGoing) {
    test_support::TempDir dir;
    auto path = dir.file("out.csv");
    auto w = csv::Writer::create(path);
    ASSERT_TRUE(w.has_value());
    ASSERT_TRUE(w->write_record({"a", "b", "c"}));
    for (auto row : {std::vector<std::string_view>{"1", "2"}, std::vector<std::string_view>{"1", "2", "3", "4"}}) {
        auto r = w->write_record(std::span<const std::string_view>(row));
        ASSERT_FALSE(r.has_value());
        EXPECT_EQ(r.error().kind, csv::Error::Kind::Width);
    }
    ASSERT_TRUE(w->write_record({"1", "2", "3"}));
    ASSERT_TRUE(w->finish());
    EXPECT_EQ(test_support::read_file(path), "a,b,c\n1,2,3\n");
}

TEST(CsvWriter, BufferReachesTheFileWhenFullFlushedOrDropped) {
    test_support::TempDir dir;
    auto path = dir.file("out.csv");
    {
        csv::WriteOptions o;
        o.buffer_size = 16;
        auto w = csv::Writer::create(path, o);
        ASSERT_TRUE(w.has_value());
        ASSERT_TRUE(w->write_record({"abcdef", "ghijkl"}));  // 14 bytes: still buffered
        EXPECT_EQ(test_support::read_file(path), "");
        ASSERT_TRUE(w->write_record({"mnopqr", "stuvwx"}));  // overflows: the first 16 bytes go out
        EXPECT_EQ(test_support::read_file(path).size(), 16u);
        ASSERT_TRUE(w->flush());
        EXPECT_EQ(test_support::read_file(path), "abcdef,ghijkl\nmnopqr,stuvwx\n");
        ASSERT_TRUE(w->write_record({"last", "row"}));
    }  // dropped without finish: an in-place writer still hands over its buffer
    EXPECT_EQ(test_support::read_file(path), "abcdef,ghijkl\nmnopqr,stuvwx\nlast,row\n");
}

TEST(CsvWriter, CellsLargerThanTheBuffer) {
    test_support::TempDir dir;
    auto path = dir.file("out.csv");
    std::string big(100, 'x');
    big[50] = '"';
    csv::WriteOptions o;
    o.buffer_size = 7;
    auto w = csv::Writer::create(path, o);
    ASSERT_TRUE(w.has_value());
    ASSERT_TRUE(w->write_record({std::string_view(big)}));
    ASSERT_TRUE(w->finish());
    EXPECT_EQ(test_support::read_file(path), "\"" + big.substr(0, 51) + "\"" + big.substr(51) + "\"\n");
}

TEST(CsvWriter, TemporarySiblingReplacesTheFileOnlyWhenFinished) {
    test_support::TempDir dir;
    auto path = dir.file("block.csv");
    auto tmp = csv::temp_sibling(path);
    EXPECT_EQ(tmp.filename(), "block.csv.tmp");
    test_support::write_file(path, "old\n");

    csv::WriteOptions o;
    o.temp_path = tmp;
    {
        auto w = csv::Writer::create(path, o);
        ASSERT_TRUE(w.has_value());
        ASSERT_TRUE(w->write_record({"new"}));
        ASSERT_TRUE(w->flush());
    }  // dropped unfinished: the old file stays, the temporary one is left behind
    EXPECT_EQ(test_support::read_file(path), "old\n");
    EXPECT_TRUE(std::filesystem::exists(tmp));

    auto w = csv::Writer::create(path, o);
    ASSERT_TRUE(w.has_value());
    ASSERT_TRUE(w->write_record({"new"}));
    EXPECT_EQ(test_support::read_file(path), "old\n");
    ASSERT_TRUE(w->finish());
    EXPECT_EQ(test_support::read_file(path), "new\n");
    EXPECT_FALSE(std::filesystem::exists(tmp));
}

// A temporary file the writer made under a name of its own is its alone: it
// never outlives the writer unless finish() moved it into place, also when the
// move fails or the writer is moved from one owner to another.
TEST(CsvWriter, OwnTemporaryFileNeverOutlivesAnUnfinishedWriter) {
    test_support::TempDir dir;
    auto path = dir.file("block.csv");
    test_support::write_file(path, "old\n");
    csv::WriteOptions o;
    o.unique_temp = true;
    const auto temps = [&] {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            if (e.path().filename() != "block.csv" && e.path().filename() != "blocked.csv")
                out.push_back(e.path().filename().string());
        return out;
    };
    {
        auto w = csv::Writer::create(path, o);
        ASSERT_TRUE(w.has_value());
        ASSERT_TRUE(w->write_record({"new"}));
        ASSERT_TRUE(w->flush());
        EXPECT_EQ(temps().size(), 1u);
        csv::Writer moved = std::move(*w);  // the moved-from writer owns nothing
        w = std::unexpected(csv::Error{});
        EXPECT_EQ(temps().size(), 1u);
    }
    EXPECT_EQ(test_support::read_file(path), "old\n");
    EXPECT_TRUE(temps().empty());

    // The rename fails: a folder stands at the destination's name.
    auto blocked = dir.file("blocked.csv");
    std::filesystem::create_directories(blocked / "inside");
    auto w = csv::Writer::create(blocked, o);
    ASSERT_TRUE(w.has_value());
    ASSERT_TRUE(w->write_record({"new"}));
    auto r = w->finish();
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().kind, csv::Error::Kind::Io);
    EXPECT_TRUE(temps().empty());

    auto done = csv::Writer::create(path, o);
    ASSERT_TRUE(done.has_value());
    ASSERT_TRUE(done->write_record({"new"}));
    ASSERT_TRUE(done->finish());
    done = std::unexpected(csv::Error{});
    EXPECT_EQ(test_support::read_file(path), "new\n");
    EXPECT_TRUE(temps().empty());
}

TEST(CsvWriter, CreateFailureIsIo) {
    test_support::TempDir dir;
    auto w = csv::Writer::create(dir.file("no/such/folder.csv"));
    ASSERT_FALSE(w.has_value());
    EXPECT_EQ(w.error().kind, csv::Error::Kind::Io);
}

TEST(CsvWriter, WriteFailureIsReportedAsIo) {
    // /dev/full accepts the open and fails every write.
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP();
    csv::WriteOptions o;
    o.buffer_size = 4;
    auto w = csv::Writer::create("/dev/full", o);
    ASSERT_TRUE(w.has_value());
    auto r = w->write_record({"more than four bytes"});
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().kind, csv::Error::Kind::Io);
    EXPECT_FALSE(w->flush().has_value());
}

}  // namespace

// The control-character rule: one byte test for every cell, the bytes of a
// writer that replaces them (records written whole or encoded alike), each
// changed cell reported by its row's first cell and its column, and a writer
// without the rule writing every byte as it is.
TEST(CsvWriter, ControlCharactersReplacedCountedAndNamed) {
    const std::string FFFD = "\xEF\xBF\xBD";
    struct Case {
        const char* name;
        std::vector<std::string> cells;  // one record under the header k,a,b
        std::string written;             // the record as written
        std::vector<std::string> reports;  // "row_key/column"
    };
    const std::vector<Case> cases = {
        {"none", {"1", "plain", "x"}, "1,plain,x\n", {}},
        {"nul", {"1", std::string("AC\0ME", 5), "x"}, "1,AC" + FFFD + "ME,x\n", {"1/a"}},
        {"escape_and_del", {"1", "a\x1b[2Jb", "c\x7f"}, "1,a" + FFFD + "[2Jb,c" + FFFD + "\n", {"1/a", "1/b"}},
        {"each_control_replaced", {"1", "\x01\x02", ""}, "1," + FFFD + FFFD + ",\n", {"1/a"}},
        {"tab_and_line_ends_are_text", {"1", "a\tb", "c\r\nd"}, "1,a\tb,\"c\r\nd\"\n", {}},
        {"quoted_cell", {"1", "x,\x0c\"y\"", "z"}, "1,\"x," + FFFD + "\"\"y\"\"\",z\n", {"1/a"}},
        {"in_the_key", {"k\x05", "a", "b"}, "k" + FFFD + ",a,b\n", {"k" + FFFD + "/k"}},
        {"utf8_and_high_bytes_kept", {"1", "\xC2\x9F\xC3\xA9", "\xff"}, "1,\xC2\x9F\xC3\xA9,\xff\n", {}},
    };
    for (const Case& c : cases) {
        const std::vector<std::string_view> cells(c.cells.begin(), c.cells.end());
        std::string encoded;
        csv::append_record(encoded, cells);
        for (bool whole : {true, false}) {
            test_support::TempDir dir;
            const auto path = dir.file("out.csv");
            std::vector<std::string> reports;
            csv::WriteOptions options;
            options.on_control_character = [&](const csv::ReplacedCell& cell) {
                reports.push_back(std::string(cell.row_key) + "/" + std::string(cell.column));
            };
            auto w = csv::Writer::create(path, options);
            ASSERT_TRUE(w);
            ASSERT_TRUE(w->write_record({"k", "a", "b"}));
            // Two records, so that the second record's key and columns are told apart from the first's.
            if (whole) {
                ASSERT_TRUE(w->write_record(cells));
                ASSERT_TRUE(w->write_record(cells));
            } else {
                ASSERT_TRUE(w->write_encoded(encoded + encoded, 3));
            }
            ASSERT_TRUE(w->finish());
            EXPECT_EQ(test_support::read_file(path), "k,a,b\n" + c.written + c.written) << c.name << whole;
            std::vector<std::string> twice = c.reports;
            twice.insert(twice.end(), c.reports.begin(), c.reports.end());
            EXPECT_EQ(reports, twice) << c.name << whole;
        }
        // Without the rule, the bytes as they are.
        EXPECT_EQ(write_rows({{"k", "a", "b"}, c.cells}), "k,a,b\n" + encoded) << c.name;
        bool expected_control = !c.reports.empty();
        EXPECT_EQ(csv::has_control_character(encoded), expected_control) << c.name;
    }
}

// The eight-bytes-at-a-time test finds a control byte at every position of a
// word and of the tail, and only there.
TEST(CsvWriter, ControlCharacterTestAtEveryPosition) {
    for (std::size_t length : {1u, 7u, 8u, 9u, 16u, 23u}) {
        for (std::size_t at = 0; at < length; ++at) {
            for (unsigned char bad : {0x00, 0x01, 0x1f, 0x7f}) {
                std::string text(length, 'a');
                text[at] = static_cast<char>(bad);
                EXPECT_TRUE(csv::has_control_character(text)) << length << " " << at << " " << int(bad);
                EXPECT_EQ(csv::replace_control_characters(text).find("\xEF\xBF\xBD"), at);
            }
            for (unsigned char fine : {0x09, 0x0a, 0x0d, 0x20, 0x7e, 0x80, 0x9f, 0xff}) {
                std::string text(length, '\n');  // line ends everywhere: every word is looked at byte by byte
                text[at] = static_cast<char>(fine);
                EXPECT_FALSE(csv::has_control_character(text)) << length << " " << at << " " << int(fine);
                std::string plain(length, 'b');
                plain[at] = static_cast<char>(fine);
                EXPECT_FALSE(csv::has_control_character(plain)) << length << " " << at << " " << int(fine);
            }
        }
    }
}
