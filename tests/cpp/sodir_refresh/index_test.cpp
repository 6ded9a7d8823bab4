// The refresh index file (reading rules, writing form, temporary sibling), the
// cache decision, the row count of a user CSV, and the times the index keeps.
#include "sodir/index.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <cerrno>
#include <chrono>
#include <expected>
#include <iterator>
#include <filesystem>
#include <limits>
#include <string>

#include "sodir/clock.hpp"
#include "tests/cpp/support/file_size_limit.hpp"
#include "tests/cpp/support/files.hpp"

namespace {

using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;
namespace fs = std::filesystem;
using sodir::CacheDecision;
using sodir::DatasetEntry;
using sodir::SodirIndex;

// The offset is truncated to whole seconds, so ago(1) is 86400 seconds before now.
std::string ago(double days) {
    auto t = sodir::clock::now() - std::chrono::seconds(static_cast<std::int64_t>(days * 86400.0));
    return sodir::clock::format_rfc3339(t);
}

// A missing index file and a directory at the index path both read as the default index rather
// than as an error.
TEST(RefreshIndex, MissingOrDirectoryGivesTheDefault) {
    TempDir dir;
    sodir::Workdir wd{dir.path()};
    auto idx = sodir::load_index(wd);
    ASSERT_TRUE(idx);
    EXPECT_EQ(*idx, SodirIndex{});
    EXPECT_EQ(idx->endpoint, "https://factmaps.sodir.no/api/rest/services/DataService");
    fs::create_directory(dir.file("sodir_index.json"));
    idx = sodir::load_index(wd);
    ASSERT_TRUE(idx);
    EXPECT_EQ(*idx, SodirIndex{});
}

// The four keys come in fixed order with two-space indentation. An unset check time is written as
// null, and no line feed follows the closing brace.
TEST(RefreshIndex, EmptyIndexIsWrittenWithFourKeys) {
    EXPECT_EQ(sodir::serialize_index(SodirIndex{}),
              "{\n  \"schema_version\": 1,\n  \"endpoint\": \"https://factmaps.sodir.no/api/rest/services/DataService\",\n"
              "  \"last_full_check_iso\": null,\n  \"datasets\": {}\n}");
}

// Datasets are written in key order, so my_table comes before wellbore. A user_supplied entry
// omits layer_id, base_url and duration. Both kinds derive csv_path as "csv/<stem>.csv" and start
// with count_checked_at_iso equal to fetched_at_iso. Reading the text back must give an equal
// index.
TEST(RefreshIndex, EntriesWrittenInFieldOrderAndReadBack) {
    SodirIndex idx;
    idx.schema_version = 2;
    idx.last_full_check_iso = "2026-01-02T03:04:05+00:00";
    idx.datasets["wellbore"] = DatasetEntry::fetched("layer", 5000, "https://x/FeatureServer", "wellbore", 6300,
                                                     "2026-01-01T00:00:00.5+00:00", 2.0);
    idx.datasets["my_table"] = DatasetEntry::user_supplied("my_table", 3, "2026-01-01T00:00:00+00:00");
    const std::string text = sodir::serialize_index(idx);
    EXPECT_EQ(text,
              "{\n"
              "  \"schema_version\": 2,\n"
              "  \"endpoint\": \"https://factmaps.sodir.no/api/rest/services/DataService\",\n"
              "  \"last_full_check_iso\": \"2026-01-02T03:04:05+00:00\",\n"
              "  \"datasets\": {\n"
              "    \"my_table\": {\n"
              "      \"kind\": \"user_supplied\",\n"
              "      \"csv_path\": \"csv/my_table.csv\",\n"
              "      \"row_count\": 3,\n"
              "      \"fetched_at_iso\": \"2026-01-01T00:00:00+00:00\",\n"
              "      \"count_checked_at_iso\": \"2026-01-01T00:00:00+00:00\"\n"
              "    },\n"
              "    \"wellbore\": {\n"
              "      \"kind\": \"layer\",\n"
              "      \"layer_id\": 5000,\n"
              "      \"base_url\": \"https://x/FeatureServer\",\n"
              "      \"csv_path\": \"csv/wellbore.csv\",\n"
              "      \"row_count\": 6300,\n"
              "      \"fetched_at_iso\": \"2026-01-01T00:00:00.5+00:00\",\n"
              "      \"count_checked_at_iso\": \"2026-01-01T00:00:00.5+00:00\",\n"
              "      \"fetch_duration_secs\": 2.0\n"
              "    }\n"
              "  }\n"
              "}");
    auto back = sodir::parse_index(text);
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(*back, idx);
}

// Durations are stored rounded to hundredths: 0.125 becomes 0.13 and 12.499 becomes 12.5. A whole
// value keeps ".0", as in 2.0.
TEST(RefreshIndex, DurationsInHundredths) {
    struct Case {
        double secs;
        double stored;
        const char* text;
    };
    const Case cases[] = {{1.234, 1.23, "1.23"}, {0.125, 0.13, "0.13"}, {2.0, 2.0, "2.0"}, {0.35, 0.35, "0.35"},
                          {12.499, 12.5, "12.5"}};
    for (const auto& c : cases) {
        auto e = DatasetEntry::fetched("table", 1, "b", "s", 0, "t", c.secs);
        ASSERT_TRUE(e.fetch_duration_secs);
        EXPECT_DOUBLE_EQ(*e.fetch_duration_secs, c.stored);
        SodirIndex idx;
        idx.datasets["s"] = e;
        EXPECT_NE(sodir::serialize_index(idx).find(std::string("\"fetch_duration_secs\": ") + c.text + "\n"),
                  std::string::npos);
    }
    // A duration that is no number is written as null; layer 0 is a layer like any other.
    for (double odd : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                       std::numeric_limits<double>::quiet_NaN()}) {
        auto e = DatasetEntry::fetched("layer", 0, "b", "s", 0, "t", 1.0);
        e.fetch_duration_secs = odd;
        SodirIndex idx;
        idx.datasets["s"] = e;
        const std::string text = sodir::serialize_index(idx);
        EXPECT_NE(text.find("\"fetch_duration_secs\": null\n"), std::string::npos) << odd << text;
        EXPECT_NE(text.find("\"layer_id\": 0,\n"), std::string::npos) << text;
    }
}

TEST(RefreshIndex, ReadingRules) {
    const std::string entry_ok =
        R"({"kind":"layer","csv_path":"csv/a.csv","row_count":1,"fetched_at_iso":"t","count_checked_at_iso":"t")";
    struct Case {
        std::string text;
        const char* error;  // nullptr: reads; else a part of the message
    };
    // Field faults are named in the message. 4294967296 is one past the largest u32, while
    // 4294967295 reads. A whole number written as 1.0 is refused as floating point. Unknown keys
    // are ignored at any depth. Both structs also read from arrays in field order: seven entry
    // elements read, six do not. An empty expected text matches any message, so empty or blank
    // input only has to fail.
    const std::vector<Case> cases = {
        {R"({"schema_version":1,"endpoint":"e","datasets":{}})", nullptr},
        {R"({"schema_version":1,"endpoint":"e","last_full_check_iso":null,"datasets":{},"extra":[1,{"x":2}]})", nullptr},
        {R"({"schema_version":1,"datasets":{}})", "missing field `endpoint` at line 1 column"},
        {R"({"schema_version":1,"endpoint":"e","endpoint":"f","datasets":{}})", "duplicate field `endpoint`"},
        {R"({"schema_version":-1,"endpoint":"e","datasets":{}})", "expected u32"},
        {R"({"schema_version":4294967296,"endpoint":"e","datasets":{}})", "expected u32"},
        {R"({"schema_version":1,"endpoint":"e","datasets":[]})", "expected a map"},
        {R"({"schema_version":1,"endpoint":"e","datasets":{"a":5}})", "expected struct DatasetEntry"},
        {R"({"schema_version":1,"endpoint":"e","datasets":{"a":{"row_count":1,"fetched_at_iso":"t","count_checked_at_iso":"t"}}})",
         "missing field `kind`"},
        {R"({"schema_version":1,"endpoint":"e","datasets":{"a":)" + entry_ok + R"(,"row_count":1.0}}})",
         "duplicate field `row_count`"},
        {R"({"schema_version":1,"endpoint":"e","datasets":{"a":{"kind":"layer","csv_path":"c","row_count":1.0,"fetched_at_iso":"t","count_checked_at_iso":"t"}}})",
         "floating point"},
        {R"({"schema_version":1,"endpoint":"e","datasets":{"a":)" + entry_ok + R"(,"layer_id":null,"extra":1}}})", nullptr},
        {R"([1,"e",null,{}])", nullptr},
        {R"([1,"e",null])", "invalid length 3, expected struct SodirIndex with 4 elements"},
        {R"([1,"e",null,{},5])", "invalid length"},
        {R"({"schema_version":1,"endpoint":"e","datasets":{"a":["layer",null,null,"c",1,"t","t"]}})", nullptr},
        {R"({"schema_version":1,"endpoint":"e","datasets":{"a":["layer",null,null,"c",1,"t"]}})",
         "expected struct DatasetEntry with 8 elements"},
        {R"({"schema_version":1,"endpoint":"e","datasets":{}} x)", "trailing characters"},
        {R"({"schema_version":1,"endpoint":"e","datasets":{"a":{"kind":"layer","csv_path":"c","row_count":1,"fetched_at_iso":"t"}}})",
         "missing field `count_checked_at_iso` at line 1 column 118"},
        {R"({"schema_version":1,"endpoint":"e","datasets":{"a":)" + entry_ok + R"(,"layer_id":4294967295}}})", nullptr},
        {R"({"schema_version":1,"endpoint":"e","datasets":{"a":)" + entry_ok + R"(,"layer_id":4294967296}}})",
         "expected u32"},
        // The position is where the fault was seen, not moved by a final line feed.
        {"{\"schema_version\":1,\"datasets\":{}}\n", "missing field `endpoint` at line 1 column 34"},
        {"", ""},
        {"   ", ""},
        // An unknown key's value is skipped, but never by recursion: deep nesting is refused.
        {R"({"schema_version":1,"endpoint":"e","datasets":{},"x":)" + std::string(100000, '[') +
             std::string(100000, ']') + "}",
         "nesting deeper than"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto r = sodir::parse_index(c.text);
        if (!c.error) {
            EXPECT_TRUE(r) << r.error();
        } else {
            ASSERT_FALSE(r);
            EXPECT_NE(r.error().find(c.error), std::string::npos) << r.error();
        }
    }
}

// A repeated stem inside "datasets" is not an error; the later entry replaces the earlier one.
// Unknown keys such as "x" are not kept, so saving drops them.
TEST(RefreshIndex, LaterDuplicateStemWinsAndUnknownKeysVanishOnSave) {
    auto r = sodir::parse_index(
        R"({"schema_version":1,"endpoint":"e","x":1,"datasets":{"a":{"kind":"layer","csv_path":"c","row_count":1,"fetched_at_iso":"t","count_checked_at_iso":"t","fetch_duration_secs":null,"z":[]},"a":{"kind":"table","csv_path":"c","row_count":2,"fetched_at_iso":"t","count_checked_at_iso":"t"}}})");
    ASSERT_TRUE(r) << r.error();
    ASSERT_EQ(r->datasets.size(), 1u);
    EXPECT_EQ(r->datasets.at("a").kind, "table");
    EXPECT_EQ(r->datasets.at("a").row_count, 2u);
    EXPECT_EQ(sodir::serialize_index(*r).find("\"x\""), std::string::npos);
}

// A truncated file and an empty file are both Decode errors, unlike a missing file, which gives
// the default. A byte that is not UTF-8 is reported as Io.
TEST(RefreshIndex, LoadFailures) {
    TempDir dir;
    sodir::Workdir wd{dir.path()};
    write_file(wd.index_path(), "{\"schema_version\": 1, \"endpoint\": \"e\", \"datas");  // cut short by a crash
    auto r = sodir::load_index(wd);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, sodir::SodirError::Kind::Decode);
    EXPECT_TRUE(r.error().render().starts_with("decode error: sodir_index.json: ")) << r.error().render();
    write_file(wd.index_path(), "");
    r = sodir::load_index(wd);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, sodir::SodirError::Kind::Decode);
    write_file(wd.index_path(), "{\"endpoint\": \"\xff\"}");
    r = sodir::load_index(wd);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, sodir::SodirError::Kind::Io);
}

TEST(RefreshIndex, SaveGoesThroughATemporarySiblingAndReplaces) {
    TempDir dir;
    sodir::Workdir wd{dir.path()};
    SodirIndex idx;
    idx.datasets["a"] = DatasetEntry::user_supplied("a", 1, "t");
    ASSERT_TRUE(sodir::save_index(wd, idx));
    auto back = sodir::load_index(wd);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, idx);
    // A successful save leaves no "sodir_index.json.tmp" behind.
    EXPECT_FALSE(fs::exists(dir.file("sodir_index.json.tmp")));
    // A failed save (the disk full, here a file size limit) leaves the
    // previous index whole and no temporary file.
    {
        SodirIndex other;
        for (int i = 0; i < 50; ++i) other.datasets["s" + std::to_string(i)] = DatasetEntry::user_supplied("s", 1, "t");
        std::expected<void, sodir::SodirError> saved;
        {
            // The limit applies only inside this block, so the reads after it are not limited.
            // Fifty entries exceed 64 bytes, so the write fails with EFBIG. The error names the
            // index path, and afterwards the directory holds only the index file.
            test_support::FileSizeLimit limit(64);
            saved = sodir::save_index(wd, other);
        }
        ASSERT_FALSE(saved);
        EXPECT_EQ(saved.error().kind, sodir::SodirError::Kind::Io);
        EXPECT_EQ(saved.error().os_errno, EFBIG);
        EXPECT_EQ(saved.error().path, wd.index_path().string());
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
        back = sodir::load_index(wd);
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, idx);
    }
}

// The third argument is the answer given when the cache holds, as the last check with Cached
// shows. A missing entry or file, a directory, a 4-byte file, an unparsable time, or an age of at
// least the cooldown all give Fetch. A negative cooldown gives Fetch even for an entry fetched
// just now. A future time counts as young.
TEST(RefreshIndex, CacheDecision) {
    TempDir dir;
    const fs::path csv = dir.file("a.csv");
    write_file(csv, "a,b\n1");  // 5 bytes
    write_file(dir.file("short.csv"), "a,b\n");  // 4 bytes
    fs::create_directory(dir.file("dir.csv"));
    auto entry = [](std::string fetched_at) {
        return DatasetEntry::fetched("layer", 1, "b", "a", 1, std::move(fetched_at), 0);
    };
    struct Case {
        const char* what;
        std::optional<DatasetEntry> entry;
        fs::path path;
        std::int64_t cooldown;
        CacheDecision expected;
    };
    const std::vector<Case> cases = {
        {"no entry", std::nullopt, csv, 30, CacheDecision::Fetch},
        {"young", entry(ago(1)), csv, 30, CacheDecision::CountCheck},
        {"no file", entry(ago(1)), dir.file("missing.csv"), 30, CacheDecision::Fetch},
        {"directory", entry(ago(1)), dir.file("dir.csv"), 30, CacheDecision::Fetch},
        {"four bytes", entry(ago(1)), dir.file("short.csv"), 30, CacheDecision::Fetch},
        {"exactly the cooldown", entry(ago(30)), csv, 30, CacheDecision::Fetch},
        {"a little younger", entry(sodir::clock::format_rfc3339(sodir::clock::now() - std::chrono::hours(24 * 30) +
                                                                std::chrono::minutes(5))),
         csv, 30, CacheDecision::CountCheck},
        {"future", entry("2999-01-01T00:00:00Z"), csv, 1, CacheDecision::CountCheck},
        {"unparsable", entry("yesterday"), csv, 30, CacheDecision::Fetch},
        {"blank separator and offset", entry("2999-01-01 02:00:00+02:00"), csv, 1, CacheDecision::CountCheck},
        {"negative cooldown", entry(ago(0)), csv, -1, CacheDecision::Fetch},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(sodir::decide_dataset_cache(c.entry ? &*c.entry : nullptr, c.path, CacheDecision::CountCheck,
                                              c.cooldown),
                  c.expected);
    }
    auto young = entry(ago(1));
    EXPECT_EQ(sodir::decide_dataset_cache(&young, csv, CacheDecision::Cached, 30), CacheDecision::Cached);
}

TEST(RefreshIndex, CountDataRows) {
    TempDir dir;
    struct Case {
        const char* bytes;
        std::uint64_t rows;
    };
    // Data rows are line feeds after the header, plus a last line with no line feed. A blank line
    // counts, and a quoted line feed still splits a row, so "h\n\"a\nb\"\n" gives 2. Input that is
    // not UTF-8 gives 0.
    const Case cases[] = {
        {"", 0}, {"h\n", 0}, {"h", 0}, {"h\n1\n2\n", 2}, {"h\n1\n2", 2}, {"h\n\n", 1},
        {"h\r\n1\r\n", 1}, {"h\n\"a\nb\"\n", 2}, {"h\n\xff\n", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        write_file(dir.file("x.csv"), c.bytes);
        EXPECT_EQ(sodir::count_data_rows(dir.file("x.csv")), c.rows);
    }
    EXPECT_EQ(sodir::count_data_rows(dir.file("missing.csv")), 0u);
    // Larger than one read block, with two-byte characters across the block edges.
    std::string big = "h\n";
    // 70000 lines of two 2-byte characters each, so characters straddle the read-block edges and
    // must still be judged whole.
    for (int i = 0; i < 70000; ++i) big += "\xc3\xb8\xc3\xa6\n";
    write_file(dir.file("big.csv"), big);
    EXPECT_EQ(sodir::count_data_rows(dir.file("big.csv")), 70000u);
    write_file(dir.file("big.csv"), big + "tail without line feed");
    EXPECT_EQ(sodir::count_data_rows(dir.file("big.csv")), 70001u);
    // A lead byte with nothing after it at the very end makes the file invalid, so the count is 0.
    write_file(dir.file("big.csv"), big + "\xc3");  // cut inside a character at the very end
    EXPECT_EQ(sodir::count_data_rows(dir.file("big.csv")), 0u);
    // Lines longer than a read block, a character split at a block edge inside them.
    std::string wide = "h\n" + std::string(65535, 'x') + "\xc3\xb8" + std::string(140000, 'y') + "\na\n";
    wide += std::string(70000, 'z') + "\nlast";
    write_file(dir.file("wide.csv"), wide);
    EXPECT_EQ(sodir::count_data_rows(dir.file("wide.csv")), 4u);
    // A lone lead byte in the middle of a long line is invalid, so the count is 0.
    write_file(dir.file("wide.csv"), "h\n" + std::string(100000, 'x') + "\xc3" + std::string(100000, 'y') + "\n");
    EXPECT_EQ(sodir::count_data_rows(dir.file("wide.csv")), 0u);
}

// The fraction is written only when it is nonzero, as 3, 6 or 9 digits by the precision needed,
// and the offset is always +00:00. Parsing accepts lowercase t and z, a space separator, a numeric
// offset and a fraction. Every accepted case names the same instant as base.
TEST(RefreshClock, Rfc3339) {
    using namespace std::chrono;
    auto base = sys_days(2026y / 1 / 2) + hours(3) + minutes(4) + seconds(5);
    EXPECT_EQ(sodir::clock::format_rfc3339(base), "2026-01-02T03:04:05+00:00");
    EXPECT_EQ(sodir::clock::format_rfc3339(base + milliseconds(500)), "2026-01-02T03:04:05.500+00:00");
    EXPECT_EQ(sodir::clock::format_rfc3339(base + microseconds(1)), "2026-01-02T03:04:05.000001+00:00");
    EXPECT_EQ(sodir::clock::format_rfc3339(base + nanoseconds(7)), "2026-01-02T03:04:05.000000007+00:00");
    struct Case {
        const char* text;
        bool ok;
    };
    const Case cases[] = {{"2026-01-02T03:04:05Z", true},      {"2026-01-02t03:04:05z", true},
                          {"2026-01-02 03:04:05+00:00", true}, {"2026-01-02T05:04:05+02:00", true},
                          {"2026-01-02T03:04:05.000Z", true},  {"2026-01-02T03:04:05", false},
                          {"2026-1-02T03:04:05Z", false},      {"2026-02-30T03:04:05Z", false},
                          {"2026-01-02T03:04:05Zx", false},    {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto t = sodir::clock::parse_rfc3339(c.text);
        EXPECT_EQ(t.has_value(), c.ok);
        if (c.ok) {
            EXPECT_EQ(t->seconds, base);
        }
    }
}

}  // namespace
