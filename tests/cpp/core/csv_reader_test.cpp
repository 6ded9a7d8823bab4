// The shared CSV reader: dialect, line ends, widths, UTF-8 and recovery after
// a refused record, each case read through buffers of several sizes so that
// every refill path is crossed.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "csv/reader.hpp"
#include "tests/cpp/support/files.hpp"
#include "text/utf8.hpp"

namespace {

using Row = std::vector<std::string>;
// What one call of next() gave: a record, or the kind of error it reported.
using Outcome = std::variant<Row, csv::Error::Kind>;

// One table row: the file's bytes, the options, whether read_header() runs first, the header it
// must give, and the outcomes of successive next() calls in order. A refused record stands as its
// error kind among the rows, so {K::Width, Row{"1", "2"}} expects an error and then a record.
struct ReadCase {
    const char* name;
    std::string input;
    csv::ReadOptions options;
    bool header;
    Row expected_header;
    std::vector<Outcome> expected;
};

// Each builder starts from default options and turns exactly one switch, so a case that uses it
// differs from the default dialect only there.
csv::ReadOptions strict() {
    csv::ReadOptions o;
    o.strict_width = true;
    return o;
}
csv::ReadOptions ragged_padded() {
    csv::ReadOptions o;
    o.pad_short = true;
    return o;
}
csv::ReadOptions bare_cr() {
    csv::ReadOptions o;
    o.bare_cr_ends_record = true;
    return o;
}
csv::ReadOptions keep_empty_lines() {
    csv::ReadOptions o;
    o.skip_empty_lines = false;
    return o;
}
csv::ReadOptions no_utf8_check() {
    csv::ReadOptions o;
    o.validate_utf8 = false;
    return o;
}

using K = csv::Error::Kind;

// Worked case "strict_width_refuses_and_goes_on": the header a,b sets width 2; "1" has 1 cell and
// gives Width, "1,2" is delivered, "1,2,3" gives Width, "5,6" is delivered. The refusals do not
// end reading. In "unterminated_quote", nothing follows K::Quote, so the text after the open quote
// yields no further record.
std::vector<ReadCase> read_cases() {
    return {
        {"lf", "a,b\n1,2\n3,4\n", {}, true, {"a", "b"}, {Row{"1", "2"}, Row{"3", "4"}}},
        {"crlf", "a,b\r\n1,2\r\n", {}, true, {"a", "b"}, {Row{"1", "2"}}},
        {"no_final_line_end", "a,b\n1,2", {}, true, {"a", "b"}, {Row{"1", "2"}}},
        {"quoted_specials", "h\n\"x,y\"\n\"say \"\"hi\"\"\"\n\"two\r\nlines\"\n\"\"\n", {}, true, {"h"},
         {Row{"x,y"}, Row{"say \"hi\""}, Row{"two\r\nlines"}, Row{""}}},
        {"empty_fields", "a,b,c\n,,\n1,,\n", {}, true, {"a", "b", "c"}, {Row{"", "", ""}, Row{"1", "", ""}}},
        {"trailing_comma_at_eof", "a,b\n1,", {}, true, {"a", "b"}, {Row{"1", ""}}},
        {"bom_skipped", "\xEF\xBB\xBFid,name\n1,x\n", {}, true, {"id", "name"}, {Row{"1", "x"}}},
        {"bom_only_at_start", "h\n\xEF\xBB\xBFx\n", {}, true, {"h"}, {Row{"\xEF\xBB\xBFx"}}},
        {"no_trimming", "h,i\n  a , b \n", {}, true, {"h", "i"}, {Row{"  a ", " b "}}},
        {"quote_inside_unquoted_is_text", "h\nab\"c\n", {}, true, {"h"}, {Row{"ab\"c"}}},
        {"text_after_closing_quote", "h,i\n\"ab\"cd,e\n", {}, true, {"h", "i"}, {Row{"abcd", "e"}}},
        {"empty_lines_skipped", "a\n\n1\r\n\r\n2\n\n", {}, true, {"a"}, {Row{"1"}, Row{"2"}}},
        {"empty_lines_kept", "a\n\n1\n", keep_empty_lines(), true, {"a"}, {Row{""}, Row{"1"}}},
        {"lone_cr_is_data", "a,b\n1\r2,3\n", {}, true, {"a", "b"}, {Row{"1\r2", "3"}}},
        {"lone_cr_at_record_start_is_data", "a\n\rx\n", {}, true, {"a"}, {Row{"\rx"}}},
        {"bare_cr_ends_record", "a,b\r1,2\r3,4", bare_cr(), true, {"a", "b"}, {Row{"1", "2"}, Row{"3", "4"}}},
        {"bare_cr_mixed_ends", "a\r\n1\r2\n\r3\r", bare_cr(), true, {"a"}, {Row{"1"}, Row{"2"}, Row{"3"}}},
        {"ragged_delivered_as_is", "a,b,c\n1,2\n1,2,3,4\n", {}, true, {"a", "b", "c"},
         {Row{"1", "2"}, Row{"1", "2", "3", "4"}}},
        {"ragged_padded", "a,b,c\n1,2\n1,2,3,4\n", ragged_padded(), true, {"a", "b", "c"},
         {Row{"1", "2", ""}, Row{"1", "2", "3", "4"}}},
        {"strict_width_refuses_and_goes_on", "a,b\n1\n1,2\n1,2,3\n5,6\n", strict(), true, {"a", "b"},
         {K::Width, Row{"1", "2"}, K::Width, Row{"5", "6"}}},
        {"invalid_utf8_refused_and_reading_goes_on", "a,b\nok,\xFF\n\xC3\xA9,x\n", {}, true, {"a", "b"},
         {K::Utf8, Row{"\xC3\xA9", "x"}}},
        {"character_split_by_a_comma", "a,b\n\xC3,\xA9\n", {}, true, {"a", "b"}, {K::Utf8}},
        {"character_split_by_quotes", "a\n\"\xC3\"\"\xA9\"\n", {}, true, {"a"}, {K::Utf8}},
        {"utf8_unchecked_when_asked", "a\n\xFF\n", no_utf8_check(), true, {"a"}, {Row{"\xFF"}}},
        {"unterminated_quote", "a\n1\n\"open,\n2\n", {}, true, {"a"}, {Row{"1"}, K::Quote}},
        {"header_only", "a,b\n", {}, true, {"a", "b"}, {}},
        {"empty_file", "", {}, true, {}, {}},
        {"ends_right_after_closing_quote", "a,b\n1,\"x,y\"", {}, true, {"a", "b"}, {Row{"1", "x,y"}}},
        {"quoted_only_field_at_eof", "h\n\"\"", {}, true, {"h"}, {Row{""}}},
        {"one_byte_file", "a", {}, true, {"a"}, {}},
        {"one_byte_file_headerless", "7", {}, false, {}, {Row{"7"}}},
        {"record_starting_with_nul", std::string("h,i\n\0x,y\n\0\n", 11), {}, true, {"h", "i"},
         {Row{std::string("\0x", 2), "y"}, Row{std::string(1, '\0')}}},
        {"bom_only_file", "\xEF\xBB\xBF", {}, true, {}, {}},
        {"headerless", "1,2\n3\n", {}, false, {}, {Row{"1", "2"}, Row{"3"}}},
        {"multibyte_everywhere", "n\n\"\xE2\x82\xAC,\xF0\x9F\x98\x80\"\n\xE6\x97\xA5\xE6\x9C\xAC\n", {}, true, {"n"},
         {Row{"\xE2\x82\xAC,\xF0\x9F\x98\x80"}, Row{"\xE6\x97\xA5\xE6\x9C\xAC"}}},
    };
}

class ReaderCases : public ::testing::TestWithParam<ReadCase> {};

// Every case must give the same outcomes at each buffer size. A size of 1 forces a refill between
// the CR and LF of a CRLF, inside the BOM and inside each multi-byte character.
TEST_P(ReaderCases, ReadsThroughAnyBufferSize) {
    const ReadCase& c = GetParam();
    test_support::TempDir dir;
    auto path = dir.file("in.csv");
    test_support::write_file(path, c.input);
    // The buffer size is taken from the options at open(), so each size gets a fresh reader over
    // the same file.
    for (std::size_t buffer : {1u, 2u, 3u, 5u, 64u, 8192u}) {
        SCOPED_TRACE(buffer);
        csv::ReadOptions opts = c.options;
        opts.buffer_size = buffer;
        auto reader = csv::Reader::open(path, opts);
        ASSERT_TRUE(reader.has_value());
        if (c.header) {
            ASSERT_TRUE(reader->read_header().has_value());
            EXPECT_EQ(reader->header().to_strings(), c.expected_header);
        }
        std::vector<Outcome> got;
        csv::Record rec;
        // The cap of 100 calls stops a reader that never reports the end. Such a reader fails on
        // the comparison instead of hanging, since the longest expected list has only four
        // outcomes.
        for (int guard = 0; guard < 100; ++guard) {
            auto r = reader->next(rec);
            // An error is recorded as its kind. Only an error that ends_reading() stops the loop;
            // any other refused record is skipped and the next call reads on.
            if (!r) {
                got.emplace_back(r.error().kind);
                if (r.error().ends_reading()) break;
                continue;
            }
            // A successful call that returns false means the input is exhausted and nothing was
            // placed in rec.
            if (!*r) break;
            got.emplace_back(rec.to_strings());
        }
        EXPECT_EQ(got, c.expected);
    }
}

// Test names come from the case names, so each name must be unique and made only of letters,
// digits and underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P(Csv, ReaderCases, ::testing::ValuesIn(read_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CsvReader, OpenFailureIsIo) {
    test_support::TempDir dir;
    auto r = csv::Reader::open(dir.file("missing.csv"));
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().kind, csv::Error::Kind::Io);
    EXPECT_FALSE(r.error().render().empty());
}

// Opening a folder may already fail with Io. If it opens, the failure must surface as Io on
// read_header(), and a later next() must report a plain end of input rather than a second error.
TEST(CsvReader, ReadingAFolderEndsWithIo) {
    test_support::TempDir dir;
    auto r = csv::Reader::open(dir.path());
    if (!r) {
        EXPECT_EQ(r.error().kind, csv::Error::Kind::Io);
        return;
    }
    auto h = r->read_header();
    ASSERT_FALSE(h.has_value());
    EXPECT_EQ(h.error().kind, csv::Error::Kind::Io);
    csv::Record rec;
    auto n = r->next(rec);
    ASSERT_TRUE(n.has_value());
    EXPECT_FALSE(*n);
}

TEST(CsvReader, ErrorsNameTheLineOfTheRecord) {
    test_support::TempDir dir;
    auto path = dir.file("in.csv");
    test_support::write_file(path, "a,b\n\"multi\nline\",2\n3\n");
    csv::ReadOptions o;
    o.strict_width = true;
    auto reader = csv::Reader::open(path, o);
    ASSERT_TRUE(reader && reader->read_header());
    csv::Record rec;
    ASSERT_TRUE(reader->next(rec).value());
    EXPECT_EQ(reader->record_line(), 2u);
    auto bad = reader->next(rec);
    ASSERT_FALSE(bad.has_value());
    EXPECT_EQ(reader->record_line(), 4u);
    EXPECT_NE(bad.error().render().find("line 4"), std::string::npos);
}

// The lookup is case-sensitive, so "FORM_TYPE" finds nothing. The repeated "cik" resolves to its
// first position, 0, while count_column reports both copies.
TEST(CsvReader, ColumnsByName) {
    csv::Record h;
    for (std::string_view s : {"cik", "form_type", "cik", "Form_Type"}) h.push_back(s);
    EXPECT_EQ(h.to_strings(), (std::vector<std::string>{"cik", "form_type", "cik", "Form_Type"}));
    EXPECT_EQ(csv::find_column(h, "cik"), 0u);
    EXPECT_EQ(csv::find_column(h, "form_type"), 1u);
    EXPECT_EQ(csv::find_column(h, "FORM_TYPE"), std::nullopt);
    EXPECT_EQ(csv::count_column(h, "cik"), 2u);
    EXPECT_EQ(csv::count_column(h, "report_date"), 0u);
}

// The two cases longer than eight bytes carry the check past an eight-byte stretch: one stays
// clean, the other ends in a lead byte with no continuation.
TEST(CsvUtf8, AcceptsWellFormedAndRefusesTheRest) {
    struct Case {
        std::string bytes;
        bool valid;
    };
    std::vector<Case> cases = {
        {"", true},
        {"plain ascii text longer than eight bytes", true},
        {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", true},
        {"\xF4\x8F\xBF\xBF", true},           // U+10FFFF
        {"\xC0\xAF", false},                   // overlong
        {"\xE0\x80\xAF", false},               // overlong
        {"\xED\xA0\x80", false},               // surrogate
        {"\xF4\x90\x80\x80", false},           // above U+10FFFF
        {"abcdefgh\xC3", false},               // truncated at the end
        {"\x80", false},                       // lone continuation
        {"\xE2\x82" "a", false},               // bad continuation
        {"\xFE", false},
    };
    // PrintToString puts the bytes in the failure message escaped, so a failing case can be
    // identified.
    for (const auto& c : cases) EXPECT_EQ(text::valid_utf8(c.bytes), c.valid) << ::testing::PrintToString(c.bytes);
}

}  // namespace
