// Whole refreshes against a fake FeatureServer: stem mapping, classification
// and the report lists, cooldowns written into sodir_index.json, job order,
// worker counts giving the same files, pacing across workers, set-up failures,
// the workdir lock and the sweep of dead runs' temporary files.
#include "sodir/refresh.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <expected>
#include <filesystem>
#include <string>
#include <thread>

#include "sodir/clock.hpp"
#include "sodir/index.hpp"
#include "sodir/own_tables.hpp"
#include "tests/cpp/sodir_refresh/fake_feature_server.hpp"
#include "tests/cpp/support/file_size_limit.hpp"
#include "tests/cpp/support/files.hpp"

namespace {

using nlohmann::json;
using sodir::DatasetEntry;
using sodir::SodirIndex;
using sodir_test::FakeFeatureServer;
using sodir_test::numbered_features;
using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;
namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

sodir::RefreshSettings settings_for(const FakeFeatureServer& server) {
    sodir::RefreshSettings s;
    s.urls = server.urls();
    s.client.connect_timeout = std::chrono::milliseconds(2000);
    s.client.timeout = std::chrono::milliseconds(20000);
    s.client.initial_backoff_ms = 1;
    s.client.rate_per_sec = 0;
    return s;
}

std::string ago(double days) {
    return sodir::clock::format_rfc3339(sodir::clock::now() -
                                        std::chrono::seconds(static_cast<std::int64_t>(days * 86400.0)));
}

SodirIndex saved_index(const sodir::Workdir& wd) {
    auto idx = sodir::load_index(wd);
    EXPECT_TRUE(idx);
    return idx ? *idx : SodirIndex{};
}

TEST(SodirRefresh, StemMapping) {
    struct Case {
        Strings given;
        Strings datasets;
        Strings temporal;
        Strings derived;
    };
    const std::vector<Case> cases = {
        {{"wellbore"}, {"wellbore"}, {}, {}},
        {{"_derived_temporal_licence_licensee_hst"}, {"licence_licensee_hst"}, {"licence_licensee_hst"}, {}},
        {{"_derived_wellbore_status_hst"}, {"wellbore"}, {}, {"_derived_wellbore_status_hst"}},
        {{"_derived_temporal_wellbore"}, {"_derived_temporal_wellbore"}, {}, {}},
        {{"_derived_discovery_play"}, {"_derived_discovery_play"}, {}, {}},
        {{"licence_licensee_hst", "_derived_temporal_licence_licensee_hst"},
         {"licence_licensee_hst"},
         {"licence_licensee_hst"},
         {}},
        {{"wellbore", "_derived_wellbore_status_hst", "wellbore", "_derived_wellbore_status_hst"},
         {"wellbore"},
         {},
         {"_derived_wellbore_status_hst", "_derived_wellbore_status_hst"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given.front());
        auto plan = sodir::map_stems(c.given);
        EXPECT_EQ(plan.dataset_stems, c.datasets);
        EXPECT_EQ(plan.temporal_tables, c.temporal);
        EXPECT_EQ(plan.derived_names, c.derived);
    }
}

TEST(SodirRefresh, WorkerCountIsBounded) {
    EXPECT_EQ(sodir::orchestrator::worker_count(0), 1u);
    EXPECT_EQ(sodir::orchestrator::worker_count(1), 1u);
    EXPECT_EQ(sodir::orchestrator::worker_count(10), 10u);
    EXPECT_EQ(sodir::orchestrator::worker_count(64), 64u);
    EXPECT_EQ(sodir::orchestrator::worker_count(1u << 31), 64u);
}

TEST(SodirRefresh, FirstRunClassifiesFetchesAndRecordsEverything) {
    FakeFeatureServer server;
    server.layer("block").features = numbered_features(1200);
    server.layer("licence_licensee_hst").features = numbered_features(3);
    server.layer("field").first_statuses = {404};
    server.start();
    TempDir dir;
    sodir::Workdir wd{dir.path()};
    write_file(dir.file("csv/my_table.csv"), "a,b\n1,2\n3,4\n");
    fs::create_directories(dir.file("csv/a_directory.csv"));
    fs::create_directories(dir.file("secret"));
    write_file(dir.file("secret.csv"), "x\n1\n");  // outside csv/: must never be adopted

    const Strings stems = {"_derived_temporal_licence_licensee_hst", "a_directory", "block", "field", "my_table",
                           "nothing_here", "../secret", "..\\secret"};
    auto report = sodir::refresh_datasets(wd, stems, settings_for(server));
    ASSERT_TRUE(report) << report.error().render();

    Strings fetched = report->fetched;
    std::sort(fetched.begin(), fetched.end());
    EXPECT_EQ(fetched, (Strings{"block", "licence_licensee_hst"}));
    EXPECT_TRUE(report->unchanged.empty());
    EXPECT_EQ(report->user_supplied, Strings{"my_table"});
    EXPECT_TRUE(report->cached.empty());
    EXPECT_EQ(report->unfetchable, (Strings{"../secret", "..\\secret", "a_directory", "nothing_here"}));
    ASSERT_EQ(report->errors.size(), 1u);
    EXPECT_EQ(report->errors[0].first, "field");
    EXPECT_TRUE(report->errors[0].second.starts_with("bad response: 404 for http://127.0.0.1:")) << report->errors[0].second;

    EXPECT_EQ(test_support::read_file(dir.file("csv/block.csv")).substr(0, 21), "id,name,wkt_geometry\n");
    auto idx = saved_index(wd);
    ASSERT_TRUE(idx.last_full_check_iso);
    EXPECT_TRUE(sodir::clock::parse_rfc3339(*idx.last_full_check_iso));
    EXPECT_EQ(idx.datasets.size(), 3u);
    const auto& block = idx.datasets.at("block");
    EXPECT_EQ(block.kind, "layer");
    EXPECT_EQ(block.layer_id, 1001u);
    EXPECT_EQ(block.base_url, server.urls().dataservice);
    EXPECT_EQ(block.csv_path, "csv/block.csv");
    EXPECT_EQ(block.row_count, 1200u);
    EXPECT_EQ(block.fetched_at_iso, block.count_checked_at_iso);
    EXPECT_TRUE(block.fetch_duration_secs);
    EXPECT_EQ(idx.datasets.at("licence_licensee_hst").kind, "table");
    const auto& mine = idx.datasets.at("my_table");
    EXPECT_EQ(mine.kind, "user_supplied");
    EXPECT_EQ(mine.row_count, 2u);
    EXPECT_FALSE(mine.layer_id);
    EXPECT_FALSE(idx.datasets.contains("field"));
    EXPECT_FALSE(idx.datasets.contains("../secret"));
    EXPECT_FALSE(fs::exists(dir.file("sodir_index.json.tmp")));
    EXPECT_TRUE(fs::is_directory(dir.file("graph")));
    // Every dataset stem stands in exactly one list.
    std::size_t listed = report->fetched.size() + report->unchanged.size() + report->user_supplied.size() +
                         report->cached.size() + report->unfetchable.size() + report->errors.size();
    EXPECT_EQ(listed, 8u);

    // A second run inside both cooldowns sends nothing at all.
    const int before = server.requests();
    write_file(dir.file("csv/my_table.csv"), "a,b\n1,2\n3,4\n5,6\n");  // later edits are not counted again
    report = sodir::refresh_datasets(wd, stems, settings_for(server));
    ASSERT_TRUE(report);
    // Only the dataset that failed is tried again (now an empty layer: one page and its description).
    EXPECT_EQ(server.requests(), before + 2);
    EXPECT_EQ(report->cached, (Strings{"block", "licence_licensee_hst"}));
    EXPECT_EQ(report->fetched, Strings{"field"});
    EXPECT_TRUE(report->errors.empty());
    EXPECT_EQ(saved_index(wd).datasets.at("my_table").row_count, 2u);
}

TEST(SodirRefresh, FullCheckCountsThenDownloadsOnlyWhatChanged) {
    FakeFeatureServer server;
    server.layer("block").features = numbered_features(5);
    server.layer("company").features = numbered_features(7);
    server.start();
    TempDir dir;
    sodir::Workdir wd{dir.path()};
    write_file(dir.file("csv/block.csv"), "id\n1\n2\n3\n4\n5\n");
    write_file(dir.file("csv/company.csv"), "id\n1\n");
    SodirIndex idx;
    idx.last_full_check_iso = ago(20);  // older than the index cooldown of 14 days
    const std::string old_time = ago(2);
    idx.datasets["block"] = DatasetEntry::fetched("layer", 1001, "b", "block", 5, old_time, 1.0);
    idx.datasets["company"] = DatasetEntry::fetched("table", 1200, "b", "company", 1, old_time, 1.0);
    ASSERT_TRUE(sodir::save_index(wd, idx));

    auto report = sodir::refresh_datasets(wd, {"block", "company"}, settings_for(server));
    ASSERT_TRUE(report) << report.error().render();
    EXPECT_EQ(report->unchanged, Strings{"block"});
    EXPECT_EQ(report->fetched, Strings{"company"});
    EXPECT_EQ(read_file(dir.file("csv/block.csv")), "id\n1\n2\n3\n4\n5\n");  // untouched
    auto after = saved_index(wd);
    EXPECT_EQ(after.datasets.at("block").fetched_at_iso, old_time);
    EXPECT_NE(after.datasets.at("block").count_checked_at_iso, old_time);
    EXPECT_EQ(after.datasets.at("company").row_count, 7u);
    ASSERT_TRUE(after.last_full_check_iso);
    EXPECT_NE(*after.last_full_check_iso, *idx.last_full_check_iso);
    // block: one count request; company: count, then one page.
    EXPECT_EQ(server.requests(), 3);
}

TEST(SodirRefresh, CooldownsAreUsedAsGiven) {
    FakeFeatureServer server;
    server.layer("block").features = numbered_features(2);
    server.start();
    TempDir dir;
    sodir::Workdir wd{dir.path()};
    auto s = settings_for(server);
    ASSERT_TRUE(sodir::refresh_datasets(wd, {"block"}, s));
    EXPECT_EQ(server.requests(), 1);
    // A negative dataset cooldown makes every cached CSV stale.
    s.dataset_cooldown_days = -1;
    auto report = sodir::refresh_datasets(wd, {"block"}, s);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->fetched, Strings{"block"});
    EXPECT_EQ(server.requests(), 2);
    // A negative index cooldown makes the full check due on every run.
    s.dataset_cooldown_days = 30;
    s.index_cooldown_days = -1;
    report = sodir::refresh_datasets(wd, {"block"}, s);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->unchanged, Strings{"block"});
    EXPECT_EQ(server.requests(), 3);
    // An index cooldown of 0 days is due even right after a check.
    s.index_cooldown_days = 0;
    report = sodir::refresh_datasets(wd, {"block"}, s);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->unchanged, Strings{"block"});
    EXPECT_EQ(server.requests(), 4);
    // With no full check due, the time of the last one stays as it was.
    s.index_cooldown_days = 14;
    const auto checked = saved_index(wd).last_full_check_iso;
    ASSERT_TRUE(checked);
    report = sodir::refresh_datasets(wd, {"block"}, s);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->cached, Strings{"block"});
    EXPECT_EQ(server.requests(), 4);
    EXPECT_EQ(saved_index(wd).last_full_check_iso, checked);
}

// A dataset whose count changed is downloaded with the server's count as the
// bound of its page loop: a server that keeps sending fresh pages is stopped.
TEST(SodirRefresh, CountCheckedDownloadBoundByTheServerCount) {
    FakeFeatureServer server;
    auto& layer = server.layer("field");
    layer.features = numbered_features(20000);
    layer.count_body = json{{"count", 1500}};
    server.start();
    TempDir dir;
    sodir::Workdir wd{dir.path()};
    write_file(dir.file("csv/field.csv"), "id\n1\n");
    SodirIndex idx;
    idx.last_full_check_iso = ago(20);
    idx.datasets["field"] = DatasetEntry::fetched("table", 1, "b", "field", 1, ago(2), 1.0);
    ASSERT_TRUE(sodir::save_index(wd, idx));
    auto report = sodir::refresh_datasets(wd, {"field"}, settings_for(server));
    ASSERT_TRUE(report) << report.error().render();
    ASSERT_EQ(report->errors.size(), 1u);
    EXPECT_NE(report->errors[0].second.find("3000 rows read but the server counts 1500"), std::string::npos)
        << report->errors[0].second;
    EXPECT_EQ(read_file(dir.file("csv/field.csv")), "id\n1\n");
}

// The index is saved after each dataset's result, not only at the end: while
// the second (slow) download is still running, the first one's entry is
// already on disk.
TEST(SodirRefresh, IndexSavedAfterEachResult) {
    FakeFeatureServer server;
    server.layer("block").features = numbered_features(2);
    auto& slow = server.layer("company");
    slow.features = numbered_features(40);
    slow.slow_chunk_ms = 40;
    server.start();
    TempDir dir;
    sodir::Workdir wd{dir.path()};
    auto s = settings_for(server);
    s.concurrency = 1;
    std::atomic<bool> done{false};
    std::thread run([&] {
        auto report = sodir::refresh_datasets(wd, {"block", "company"}, s);
        EXPECT_TRUE(report) << report.error().render();
        done = true;
    });
    bool seen_while_running = false;
    while (!done && !seen_while_running) {
        const auto text = test_support::read_file_if_present(wd.index_path());
        seen_while_running = text && text->find("\"block\"") != std::string::npos && !done;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    run.join();
    EXPECT_TRUE(seen_while_running);
    EXPECT_EQ(saved_index(wd).datasets.size(), 2u);
}

TEST(SodirRefresh, JobsStartLargestFirst) {
    FakeFeatureServer server;
    for (const char* stem : {"block", "company", "field", "wellbore"}) server.layer(stem).features = numbered_features(1);
    server.start();
    TempDir dir;
    sodir::Workdir wd{dir.path()};
    SodirIndex idx;
    idx.last_full_check_iso = ago(0);
    const std::string stale = ago(100);
    idx.datasets["block"] = DatasetEntry::fetched("layer", 1001, "b", "block", 10, stale, 1);
    idx.datasets["company"] = DatasetEntry::fetched("table", 1200, "b", "company", 500, stale, 1);
    idx.datasets["field"] = DatasetEntry::fetched("layer", 7100, "b", "field", 500, stale, 1);
    ASSERT_TRUE(sodir::save_index(wd, idx));
    auto s = settings_for(server);
    s.concurrency = 1;
    auto report = sodir::refresh_datasets(wd, {"wellbore", "field", "company", "block"}, s);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->fetched, (Strings{"company", "field", "block", "wellbore"}));
    auto log = server.log();
    ASSERT_EQ(log.size(), 4u);
    EXPECT_TRUE(log[0].starts_with("/ds/FeatureServer/1200/"));
    EXPECT_TRUE(log[1].starts_with("/ds/FeatureServer/7100/"));
    EXPECT_TRUE(log[2].starts_with("/ds/FeatureServer/1001/"));
    EXPECT_TRUE(log[3].starts_with("/ds/FeatureServer/5000/"));
}

TEST(SodirRefresh, WorkerCountsGiveTheSameFiles) {
    const Strings stems = {"block", "company", "field", "wellbore", "wellbore_all", "play", "licence"};
    std::map<std::string, std::string> first;
    for (std::uint64_t concurrency : {0, 1, 8}) {
        SCOPED_TRACE(concurrency);
        FakeFeatureServer server;
        std::size_t n = 1;
        for (const auto& stem : stems) server.layer(stem).features = numbered_features(n++ * 700);
        server.start();
        TempDir dir;
        sodir::Workdir wd{dir.path()};
        auto s = settings_for(server);
        s.concurrency = concurrency;
        auto report = sodir::refresh_datasets(wd, stems, s);
        ASSERT_TRUE(report) << report.error().render();
        EXPECT_EQ(report->fetched.size(), stems.size());
        for (const auto& stem : stems) {
            std::string text = read_file(wd.dataset_csv_path(stem));
            if (concurrency == 0) {
                first[stem] = text;
            } else {
                EXPECT_EQ(text, first[stem]) << stem;
            }
        }
        EXPECT_EQ(saved_index(wd).datasets.size(), stems.size());
    }
}

TEST(SodirRefresh, PacingHoldsAcrossWorkers) {
    FakeFeatureServer server;
    const Strings stems = {"block", "company", "field", "wellbore", "play", "licence"};
    for (const auto& stem : stems) server.layer(stem).features = numbered_features(2);
    server.start();
    TempDir dir;
    sodir::Workdir wd{dir.path()};
    auto s = settings_for(server);
    s.client.rate_per_sec = 5;
    s.concurrency = 6;
    const auto start = std::chrono::steady_clock::now();
    auto report = sodir::refresh_datasets(wd, stems, s);
    ASSERT_TRUE(report);
    auto arrivals = server.arrivals();
    ASSERT_EQ(arrivals.size(), stems.size());
    // Six request starts at most five per second: the last cannot begin before
    // five intervals of 200 ms have passed since the call began.
    auto last = *std::max_element(arrivals.begin(), arrivals.end());
    EXPECT_GE(last - start, std::chrono::milliseconds(1000) - std::chrono::milliseconds(1));
}

TEST(SodirRefresh, SetUpFailures) {
    FakeFeatureServer server;
    server.layer("block").features = numbered_features(1);
    server.start();
    {
        TempDir dir;
        write_file(dir.file("csv"), "a file");
        auto r = sodir::refresh_datasets(sodir::Workdir{dir.path()}, {"block"}, settings_for(server));
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().kind, sodir::SodirError::Kind::Io);
        EXPECT_FALSE(fs::exists(dir.file("graph")));
    }
    {
        TempDir dir;
        write_file(dir.file("sodir_index.json"), "{\"schema_version\": 1,");
        auto r = sodir::refresh_datasets(sodir::Workdir{dir.path()}, {"block"}, settings_for(server));
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().kind, sodir::SodirError::Kind::Decode);
        EXPECT_EQ(read_file(dir.file("sodir_index.json")), "{\"schema_version\": 1,");
    }
    EXPECT_EQ(server.requests(), 0);
    {
        // The index cannot be saved after the first result (the disk full,
        // here a size limit the small dataset CSV stays under): the run ends
        // with that error, naming the index.
        TempDir dir;
        std::expected<sodir::RefreshReport, sodir::SodirError> r;
        {
            test_support::FileSizeLimit limit(200);
            r = sodir::refresh_datasets(sodir::Workdir{dir.path()}, {"block"}, settings_for(server));
        }
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().kind, sodir::SodirError::Kind::Io);
        EXPECT_EQ(r.error().os_errno, EFBIG);
        EXPECT_EQ(r.error().path, dir.file("sodir_index.json").string());
        EXPECT_EQ(server.requests(), 1);
        EXPECT_TRUE(fs::exists(dir.file("csv/block.csv")));
        EXPECT_FALSE(fs::exists(dir.file("sodir_index.json")));
    }
}

// A second refresh of a workdir another run holds fails at once, naming the
// lock, and touches nothing; once the holder is gone it runs.
TEST(SodirRefresh, SecondRunOnALockedWorkdirFailsAtOnce) {
    FakeFeatureServer server;
    server.layer("block").features = numbered_features(1);
    server.start();
    TempDir dir;
    sodir::Workdir wd{dir.path()};
    {
        auto held = sodir::lock_workdir(wd);
        ASSERT_TRUE(held) << held.error().render();
        auto r = sodir::refresh_datasets(wd, {"block"}, settings_for(server));
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().kind, sodir::SodirError::Kind::Io);
        EXPECT_EQ(r.error().os_errno, EWOULDBLOCK);
        EXPECT_EQ(r.error().path, dir.path().string());
        EXPECT_EQ(r.error().render(), "io error: another refresh holds the lock on this Sodir workdir: " + dir.path().string());
        EXPECT_EQ(server.requests(), 0);
        EXPECT_FALSE(fs::exists(dir.file("sodir_index.json")));
        EXPECT_FALSE(fs::exists(dir.file("csv/block.csv")));
    }
    auto r = sodir::refresh_datasets(wd, {"block"}, settings_for(server));
    ASSERT_TRUE(r) << r.error().render();
    EXPECT_TRUE(fs::exists(dir.file("csv/block.csv")));
}

// What a killed run leaves (its unique temporaries, the fixed-name ones of
// earlier versions, a link planted at such a name) is swept when the next run
// starts, even one with nothing to fetch; the files the link points at, other
// files and the user's files of those forms for other names stay.
TEST(SodirRefresh, StartSweepsTheTemporariesOfDeadRuns) {
    FakeFeatureServer server;
    server.start();
    TempDir dir, outside;
    sodir::Workdir wd{dir.path()};
    write_file(outside.file("precious"), "keep\n");
    write_file(dir.file("csv/block.csv.k3x9q0zz.vxtmp"), "partial");
    write_file(dir.file("csv/block.csv.tmp"), "partial");
    write_file(dir.file("csv/notes.txt"), "mine");
    write_file(dir.file("sodir_index.json.7hq2m4ab.vxtmp"), "{");
    write_file(dir.file("sodir_index.json.tmp"), "{");
    write_file(dir.file("other.csv.tmp"), "not ours");  // beside the index only its own name goes
    fs::create_symlink(outside.file("precious"), dir.file("csv/field.csv.tmp"));
    fs::create_symlink(outside.file("precious"), dir.file("csv/field.csv.a1b2c3d4.vxtmp"));
    // The user's files of those forms, for names that are not the refresh's.
    write_file(dir.file("csv/budget.csv.tmp"), "mine");
    write_file(dir.file("csv/budget.csv.a1b2c3d4.vxtmp"), "mine");
    write_file(dir.file("notes.txt.a1b2c3d4.vxtmp"), "mine");
    auto r = sodir::refresh_datasets(wd, {}, settings_for(server));
    ASSERT_TRUE(r) << r.error().render();
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(dir.path()))
        names.push_back(fs::relative(e.path(), dir.path()).string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (Strings{"csv", "csv/budget.csv.a1b2c3d4.vxtmp", "csv/budget.csv.tmp", "csv/notes.txt", "graph",
                              "notes.txt.a1b2c3d4.vxtmp", "other.csv.tmp", "sodir_index.json"}));
    EXPECT_EQ(read_file(outside.file("precious")), "keep\n");
}

// A preprocessing killed among its renames left its record: the next refresh
// completes it before anything else (its temporaries are not swept), and a
// record naming a file outside csv/ stops the refresh, naming the record,
// with nothing changed.
TEST(SodirRefresh, StartCompletesACommitCutShort) {
    FakeFeatureServer server;
    server.start();
    TempDir dir, outside;
    sodir::Workdir wd{dir.path()};
    write_file(dir.file("csv/_derived_field.csv"), "old\n");
    write_file(dir.file("csv/_derived_well_status.csv"), "stale\n");
    write_file(dir.file("csv/_derived_field.csv.k3x9q0zz.vxtmp"), "new\n");
    write_file(dir.file("csv/.vxcommit"),
               "vxcommit 1\nwrite _derived_field.csv.k3x9q0zz.vxtmp\ndelete _derived_well_status.csv\nend\n");
    auto r = sodir::refresh_datasets(wd, {}, settings_for(server));
    ASSERT_TRUE(r) << r.error().render();
    EXPECT_EQ(read_file(dir.file("csv/_derived_field.csv")), "new\n");
    EXPECT_FALSE(fs::exists(dir.file("csv/_derived_well_status.csv")));
    EXPECT_FALSE(fs::exists(dir.file("csv/.vxcommit")));

    write_file(outside.file("precious.csv"), "keep\n");
    const std::string record = "vxcommit 1\ndelete ../../" + outside.path().filename().string() + "/precious.csv\nend\n";
    write_file(dir.file("csv/.vxcommit"), record);
    r = sodir::refresh_datasets(wd, {}, settings_for(server));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, sodir::SodirError::Kind::Io);
    EXPECT_NE(r.error().render().find(".vxcommit"), std::string::npos) << r.error().render();
    EXPECT_EQ(read_file(outside.file("precious.csv")), "keep\n");
    EXPECT_EQ(read_file(dir.file("csv/.vxcommit")), record);
    EXPECT_EQ(server.requests(), 0);
}

TEST(SodirRefresh, EmptyStemListStillSavesAndPreprocesses) {
    FakeFeatureServer server;
    server.start();
    TempDir dir;
    sodir::Workdir wd{dir.path()};
    auto r = sodir::refresh_datasets(wd, {}, settings_for(server));
    ASSERT_TRUE(r) << r.error().render();
    EXPECT_TRUE(r->fetched.empty() && r->cached.empty() && r->errors.empty());
    EXPECT_TRUE(saved_index(wd).last_full_check_iso);
    EXPECT_FALSE(r->preprocess.petreg_licence_pk);
    EXPECT_EQ(server.requests(), 0);
}

// A record in csv/ that names anything but the refresh's own datasets and
// derived tables, or renames a temporary that is not a regular file of one
// link, stops the refresh before any request, naming the record; the user's
// dataset and the file outside keep their bytes.
TEST(SodirRefresh, HostileRecordsRefusedNamingTheRecord) {
    struct Case {
        const char* name;
        std::string record;
        void (*plant)(const fs::path& csv, const fs::path& outside);
    };
    const auto nothing = [](const fs::path&, const fs::path&) {};
    const std::vector<Case> cases = {
        {"deletes a user's dataset", "vxcommit 1\ndelete my_table.csv\nend\n", nothing},
        {"renames onto a user's dataset", "vxcommit 1\nwrite my_table.csv.0a1b2c3d.vxtmp\nend\n",
         [](const fs::path& c, const fs::path&) { write_file(c / "my_table.csv.0a1b2c3d.vxtmp", "x\n"); }},
        {"deletes a name the catalogue lacks", "vxcommit 1\ndelete Wellbore.csv\nend\n", nothing},
        {"renames a link", "vxcommit 1\nwrite wellbore.csv.0a1b2c3d.vxtmp\nend\n",
         [](const fs::path& c, const fs::path& o) { fs::create_symlink(o, c / "wellbore.csv.0a1b2c3d.vxtmp"); }},
        {"renames a second link", "vxcommit 1\nwrite _derived_field.csv.0a1b2c3d.vxtmp\nend\n",
         [](const fs::path& c, const fs::path& o) { fs::create_hard_link(o, c / "_derived_field.csv.0a1b2c3d.vxtmp"); }},
        {"renames a FIFO", "vxcommit 1\nwrite wellbore.csv.0a1b2c3d.vxtmp\nend\n",
         [](const fs::path& c, const fs::path&) { ::mkfifo((c / "wellbore.csv.0a1b2c3d.vxtmp").c_str(), 0600); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeFeatureServer server;
        server.start();
        TempDir dir, outside;
        sodir::Workdir wd{dir.path()};
        const fs::path csv = dir.file("csv");
        write_file(csv / "my_table.csv", "mine\n");
        write_file(csv / "Wellbore.csv", "mine too\n");
        write_file(outside.file("precious"), "keep\n");
        fs::create_directories(csv);
        c.plant(csv, outside.file("precious"));
        write_file(csv / ".vxcommit", c.record);
        auto r = sodir::refresh_datasets(wd, {}, settings_for(server));
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().kind, sodir::SodirError::Kind::Io);
        EXPECT_EQ(r.error().os_errno, EBADMSG);
        EXPECT_EQ(r.error().path, (csv / ".vxcommit").string());
        EXPECT_TRUE(r.error().text.starts_with("commit record " + (csv / ".vxcommit").string() + " refused: "))
            << r.error().text;
        EXPECT_NE(r.error().text.find("remove it, then refresh again"), std::string::npos) << r.error().text;
        EXPECT_EQ(read_file(csv / "my_table.csv"), "mine\n");
        EXPECT_EQ(read_file(csv / "Wellbore.csv"), "mine too\n");
        EXPECT_EQ(read_file(outside.file("precious")), "keep\n");
        EXPECT_FALSE(fs::exists(csv / "wellbore.csv"));
        EXPECT_FALSE(fs::exists(csv / "_derived_field.csv"));
        EXPECT_EQ(server.requests(), 0);
    }
}

// The refresh's own names: a record may rename and delete exactly these.
TEST(SodirRefresh, OwnTableNames) {
    for (std::string_view name : {"wellbore.csv", "_derived_field.csv", "_derived_temporal_field_owner_hst.csv",
                                  "_derived_temporal_rejects.csv", "_derived_discovery_play.csv",
                                  "_derived_discovery_play_candidate.csv", "_derived_field_play.csv",
                                  "_derived_discovery_volume.csv"})
        EXPECT_TRUE(sodir::is_own_table_file(name)) << name;
    for (std::string_view name : {"my_table.csv", "Wellbore.csv", "wellbore", "wellbore.csv.tmp", "_derived_x.csv",
                                  "_derived_temporal_wellbore.csv", ".vxcommit", "wellbore.csv/"})
        EXPECT_FALSE(sodir::is_own_table_file(name)) << name;
}

// A folder exchange of an earlier version killed beside csv/: the user's
// subfolder goes back into csv/, the old table stays in that folder, and
// both are named on stderr.
TEST(SodirRefresh, StartPutsBackExchangeLeftovers) {
    FakeFeatureServer server;
    server.start();
    TempDir dir;
    sodir::Workdir wd{dir.path()};
    const fs::path left = dir.file("csv.0a1b2c3d.vxtmp");
    write_file(left / "raw" / "wellbore.csv", "my own copy\n");
    write_file(left / "_derived_field.csv", "an old table\n");
    ::testing::internal::CaptureStderr();
    auto r = sodir::refresh_datasets(wd, {}, settings_for(server));
    const std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(r) << r.error().render();
    EXPECT_EQ(read_file(dir.file("csv/raw/wellbore.csv")), "my own copy\n");
    EXPECT_EQ(read_file(left / "_derived_field.csv"), "an old table\n");
    EXPECT_FALSE(fs::exists(dir.file("csv/_derived_field.csv")));
    EXPECT_NE(err.find("moved raw back into "), std::string::npos) << err;
    EXPECT_NE(err.find("still holds _derived_field.csv"), std::string::npos) << err;
}


// Anything but a regular file where one of the run's tables goes in csv/ (a
// dataset it may download, a valid-time copy or its rejects, a derived table,
// a play-link or volume output) stops the refresh before any request,
// naming it and saying what to do: no record, no table, no index is written.
// Once it is moved away, the refresh runs.
TEST(SodirRefresh, WhatIsNotATableWhereOneGoesIsRefusedFirst) {
    struct Case {
        const char* name;
        std::string file;
        bool enhance;
        void (*plant)(const fs::path& at);
        std::string what;
        int code;
    };
    const auto folder = [](const fs::path& at) { fs::create_directories(at / "inner"); };
    const auto fifo = [](const fs::path& at) { ::mkfifo(at.c_str(), 0600); };
    const auto dangling = [](const fs::path& at) { fs::create_symlink("nowhere.csv", at); };
    const std::vector<Case> cases = {
        {"a folder for a derived table", "_derived_wellbore.csv", false, folder, "a folder", EISDIR},
        {"a FIFO for a valid-time copy", "_derived_temporal_field_owner_hst.csv", false, fifo, "a FIFO", EEXIST},
        {"a dangling link for the rejects", "_derived_temporal_rejects.csv", false, dangling,
         "a symbolic link that leads nowhere", EEXIST},
        {"a folder for a dataset", "block.csv", false, folder, "a folder", EISDIR},
        {"a folder for the volumes", "_derived_discovery_volume.csv", true, folder, "a folder", EISDIR},
    };
    const Strings stems = {"_derived_temporal_field_owner_hst", "_derived_wellbore", "block"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeFeatureServer server;
        for (const char* layer : {"wellbore", "field_owner_hst", "block"})
            server.layer(layer).features = numbered_features(2);
        server.start();
        TempDir dir;
        sodir::Workdir wd{dir.path()};
        const fs::path csv = dir.file("csv");
        fs::create_directories(csv);
        const fs::path at = csv / c.file;
        c.plant(at);
        sodir::RefreshSettings s = settings_for(server);
        s.enhance_discovery_play = c.enhance;
        auto r = sodir::refresh_datasets(wd, stems, s);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().kind, sodir::SodirError::Kind::Io);
        EXPECT_EQ(r.error().os_errno, c.code);
        EXPECT_EQ(r.error().path, at.string());
        EXPECT_EQ(r.error().text, at.string() + " is " + c.what +
                                      ", where this run puts one of its tables: nothing was done and no table was "
                                      "changed. Move or remove it, then refresh again");
        EXPECT_EQ(server.requests(), 0);
        EXPECT_FALSE(fs::exists(dir.file("sodir_index.json")));
        Strings left;
        for (const auto& e : fs::directory_iterator(csv)) left.push_back(e.path().filename().string());
        EXPECT_EQ(left, Strings{c.file});

        fs::rename(at, dir.file("moved_away"));
        r = sodir::refresh_datasets(wd, stems, s);
        ASSERT_TRUE(r) << r.error().render();
        EXPECT_TRUE(fs::is_regular_file(csv / "_derived_wellbore.csv"));
    }
}

}  // namespace
