// The Sodir workdir layout and its graph probes, the stem safety rule, and the
// date helpers of the download.
#include "sodir/workdir.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <chrono>
#include <ctime>
#include <filesystem>

#include "sodir/epoch_date.hpp"
#include "sodir/fetch.hpp"
#include "tests/cpp/support/files.hpp"

namespace {

using test_support::TempDir;
using test_support::write_file;
namespace fs = std::filesystem;

// Sets both the access and the modification time of p to t; a failed ASSERT ends only this helper,
// not the test.
void set_mtime(const fs::path& p, std::time_t t) {
    struct utimbuf times {t, t};
    ASSERT_EQ(::utime(p.c_str(), &times), 0);
}

TEST(SodirWorkdir, LayoutAndPaths) {
    TempDir dir;
    // dataset_csv_path is path arithmetic only, root/csv/<stem>.csv, so it works before any
    // directory exists.
    sodir::Workdir wd{dir.path() / "new" / "root"};
    EXPECT_EQ(wd.dataset_csv_path("wellbore"), dir.path() / "new" / "root" / "csv" / "wellbore.csv");
    // ensure_layout answers false both when it creates root, csv and graph, as here, and when they
    // already exist, as on the repeat call.
    EXPECT_FALSE(wd.ensure_layout());
    EXPECT_TRUE(fs::is_directory(wd.root / "csv"));
    EXPECT_TRUE(fs::is_directory(wd.root / "graph"));
    EXPECT_FALSE(wd.ensure_layout());

    sodir::Workdir blocked{dir.path() / "blocked"};
    // A regular file named csv makes ensure_layout answer true, and graph is then never created.
    write_file(blocked.root / "csv", "a file");
    EXPECT_TRUE(blocked.ensure_layout());
    EXPECT_FALSE(fs::exists(blocked.root / "graph"));
}

TEST(SodirWorkdir, GraphProbes) {
    TempDir dir;
    sodir::Workdir wd{dir.path()};
    EXPECT_FALSE(wd.graph_exists());
    EXPECT_FALSE(wd.disk_graph_age_days());
    write_file(dir.path() / "graph" / "disk_graph_meta.json", "{}");
    // Dating the file 36 hours back gives an age of 36 / 24 = 1.5 days.
    set_mtime(dir.path() / "graph" / "disk_graph_meta.json", std::time(nullptr) - 36 * 3600);
    EXPECT_TRUE(wd.graph_exists());
    auto age = wd.disk_graph_age_days();
    ASSERT_TRUE(age);
    EXPECT_NEAR(*age, 1.5, 0.01);
    // A modification time an hour ahead gives no age rather than a negative one.
    set_mtime(dir.path() / "graph" / "disk_graph_meta.json", std::time(nullptr) + 3600);
    EXPECT_FALSE(wd.disk_graph_age_days());
    EXPECT_FALSE(sodir::file_age_days(dir.file("missing")));
}

TEST(SodirWorkdir, SafeStems) {
    struct Case {
        std::string stem;
        bool safe;
    };
    const std::vector<Case> cases = {
        {"wellbore", true},          {"_derived_wellbore", true}, {"", true},        {"my.table", true},
        {"../etc/passwd", false},    {"..", false},               {"a/b", false},    {"a\\b", false},
        {std::string("a\0b", 3), false}, {"x..y", false},          {"/abs", false},
    };
    // Any ".." is refused, even inside x..y, as are slashes, backslashes and a NUL kept by the
    // explicit length 3; a single dot and the empty stem pass.
    for (const auto& c : cases) EXPECT_EQ(sodir::is_safe_stem(c.stem), c.safe) << c.stem;
}

// Days are floored toward the past, so -1 ms and -86400000 ms both fall on 1969-12-31 and one
// millisecond more on 1969-12-30; years past 9999 carry a plus sign, years before 0 a minus, and
// outside years -262143 to +262142 there is no date.
TEST(SodirDates, EpochMillisecondsToDate) {
    struct Case {
        std::int64_t ms;
        const char* date;  // nullptr: nothing
    };
    const Case cases[] = {
        {0, "1970-01-01"},
        {-1, "1969-12-31"},
        {1262304000000, "2010-01-01"},
        {946684800000, "2000-01-01"},
        {-86400000, "1969-12-31"},
        {-86400001, "1969-12-30"},
        {253402300799999, "9999-12-31"},
        {253402300800000, "+10000-01-01"},
        {-62167219200000, "0000-01-01"},
        {-62167219200001, "-0001-12-31"},
        {8210266876799999, "+262142-12-31"},
        {8210266876800000, nullptr},
        {-8334601228800000, "-262143-01-01"},
        {-8334601228800001, nullptr},
        {INT64_MAX, nullptr},
        {INT64_MIN, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ms);
        auto d = sodir::epoch_ms_to_date(c.ms);
        if (!c.date) {
            // The message is streamed only when the check fails, that is when d holds a value, so
            // *d is valid there.
            EXPECT_FALSE(d) << *d;
        } else {
            ASSERT_TRUE(d);
            EXPECT_EQ(*d, c.date);
        }
    }
}

TEST(SodirDates, DateColumnNames) {
    struct Case {
        const char* name;
        bool date;
    };
    const Case cases[] = {
        {"wlbCompletionDate", true}, {"afxDateValidTo", true}, {"DATEUPDATED", true}, {"validFrom", true},
        {"date", true},              {"to", true},             {"fldName", false},    {"o", false},
        {"", false},                 {"toponym", false},       {"Updated", true},     {"dateOfBirth", false},
    };
    // Matching ignores case, as DATEUPDATED shows, yet dateOfBirth and toponym are refused, so a
    // leading date or to alone does not qualify.
    for (const auto& c : cases) EXPECT_EQ(sodir::is_date_column(c.name), c.date) << c.name;
}

}  // namespace
