// The preprocessing driver: an empty folder, the report's entries in order,
// a failing step ending the run, a stop request ending it between steps, and
// a second run writing nothing.
#include "sodir/preprocess/preprocess.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <iostream>
#include <optional>

#include <string>
#include <vector>

#include <csignal>
#include <functional>
#include <map>

#include "core/folder_commit.hpp"
#include "core/temp_file.hpp"
#include "http/cancel.hpp"
#include "sodir/enhance/play_linking.hpp"
#include "sodir/table_file.hpp"
#include "sodir/temporal/copies.hpp"
#include "sodir/volume/discovery_volumes.hpp"
#include "tests/cpp/support/child_process.hpp"
#include "tests/cpp/support/files.hpp"
#include "tests/cpp/support/mount_point.hpp"

namespace {

using namespace sodir::preprocess;
using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;

const std::vector<std::string> FIXED_KEYS = {
    "petreg_licence_pk", "seismic_progress_fk", "chrono_parent_fk", "announced_block_fk",
    "discovery_play_links", "discovery_play_contained", "discovery_play_nearest", "discovery_play_unmatched",
    "discovery_play_candidates", "field_play_links", "discovery_volume_discovery",
    "discovery_volume_field_fallback", "discovery_volume_null", "temporal_tables", "temporal_empty_kept",
    "temporal_inverted_dropped"};

TEST(Preprocess, EmptyFolder) {
    TempDir dir;
    for (bool enhance : {false, true}) {
        auto r = run_preprocess(dir.path(), enhance, {}, {});
        ASSERT_TRUE(r.has_value()) << r.error().render();
        auto entries = report_entries(*r);
        ASSERT_EQ(entries.size(), FIXED_KEYS.size());
        for (std::size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries[i].name, FIXED_KEYS[i]);
            if (i < 4)
                EXPECT_EQ(entries[i].value, std::nullopt) << entries[i].name;
            else
                EXPECT_EQ(entries[i].value, std::optional<std::int64_t>(0)) << entries[i].name;
        }
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(Preprocess, ReportEntriesCarryDerivedCountersByName) {
    PreprocessReport r;
    r.seismic_progress_fk = 0;
    r.chrono_parent_fk = 7;
    r.temporal_tables = 2;
    r.derived.add("b_counter", 0);
    r.derived.add("a_counter", -3);
    auto entries = report_entries(r);
    ASSERT_EQ(entries.size(), 18u);
    EXPECT_EQ(entries[0].value, std::nullopt);
    EXPECT_EQ(entries[1].value, std::optional<std::int64_t>(0));
    EXPECT_EQ(entries[2].value, std::optional<std::int64_t>(7));
    EXPECT_EQ(entries[13].value, std::optional<std::int64_t>(2));
    EXPECT_EQ(entries[16].name, "a_counter");
    EXPECT_EQ(entries[16].value, std::optional<std::int64_t>(-3));
    EXPECT_EQ(entries[17].name, "b_counter");
}

TEST(Preprocess, StepsInOrderAndSecondRunWritesNothing) {
    TempDir dir;
    write_file(dir.file("strat_chrono.csv"),
               "NPDID_strat_chrono,strat_chrono_name,strat_chrono_parent_name\n1,Jurassic,\n2,Upper,Jurassic\n");
    write_file(dir.file("block.csv"), "blcName,blcNpdidBlock\n1/2,11\n");
    write_file(dir.file("field_owner_hst.csv"),
               "fldNpdidField,fldOwnershipFromDate,fldOwnershipToDate\n1,2001-01-01,2000-01-01\n2,2001-01-01,\n");
    const std::vector<std::string> temporal = {"field_owner_hst"};
    auto r = run_preprocess(dir.path(), false, temporal, {});
    ASSERT_TRUE(r.has_value()) << r.error().render();
    EXPECT_EQ(r->chrono_parent_fk, std::optional<std::uint64_t>(1));
    EXPECT_EQ(r->announced_block_fk, std::nullopt);
    EXPECT_EQ(r->temporal_tables, 1u);
    EXPECT_EQ(r->temporal_inverted_dropped, 1u);

    const auto chrono_time = std::filesystem::last_write_time(dir.file("strat_chrono.csv"));
    const std::string chrono = read_file(dir.file("strat_chrono.csv"));
    auto again = run_preprocess(dir.path(), false, temporal, {});
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->chrono_parent_fk, std::optional<std::uint64_t>(0));
    EXPECT_EQ(read_file(dir.file("strat_chrono.csv")), chrono);
    EXPECT_EQ(std::filesystem::last_write_time(dir.file("strat_chrono.csv")), chrono_time);
}

// Each counter of the report comes from its own step: the back-fills, the
// play links (contained, nearest, unmatched and field links apart) and only
// the valid-time copies asked for.
TEST(Preprocess, ReportCountersFromTheirSteps) {
    TempDir dir;
    write_file(dir.file("seismic_acquisition.csv"), "seaName,seaNpdidSurvey\nS1,101\n");
    write_file(dir.file("seismic_acquisition_progress.csv"), "seaSurveyName\nS1\nS2\nS3\n");
    write_file(dir.file("discovery.csv"), "dscNpdidDiscovery,dscName,fldNpdidField,fldName,wlbNpdidWellbore\n"
                                          "1,a,,,900\n2,b,,,901\n3,c,,,\n4,d,43658,STATFJORD,\n5,e,,,900\n");
    write_file(dir.file("wellbore.csv"), "wlbNpdidWellbore,wlbAgeWithHc1,wlbAgeWithHc2,wlbAgeWithHc3,wkt_geometry\n"
                                         "900,JURASSIC,,,POINT(0.5 0.5)\n901,JURASSIC,,,POINT(5.5 0.5)\n");
    write_file(dir.file("play.csv"), "plyNPDID,plyName,plyAge,wkt_geometry\n"
                                     "260,\"nru,jm-1\",JURASSIC,\"POLYGON((0 0,1 0,1 1,0 1,0 0))\"\n"
                                     "400,far,JURASSIC,\"POLYGON((9 0,10 0,10 1,9 1,9 0))\"\n");
    const std::string history = "fldNpdidField,fldOwnershipFromDate,fldOwnershipToDate\n1,2001-01-01,\n";
    write_file(dir.file("field_owner_hst.csv"), history);
    write_file(dir.file("field_operator_hst.csv"), "fldNpdidField,fldOperatorFrom,fldOperatorTo\n1,2001-01-01,\n");
    const std::vector<std::string> temporal = {"field_owner_hst"};
    auto r = run_preprocess(dir.path(), true, temporal, {});
    ASSERT_TRUE(r.has_value()) << r.error().render();
    EXPECT_EQ(r->seismic_progress_fk, std::optional<std::uint64_t>(2));  // S2 and S3 found no survey
    EXPECT_EQ(r->petreg_licence_pk, std::nullopt);
    EXPECT_EQ(r->discovery_play_contained, 2u);   // 1 and 5
    EXPECT_EQ(r->discovery_play_nearest, 1u);     // 2
    EXPECT_EQ(r->discovery_play_unmatched, 2u);   // 3 has no wellbore; 4 only a field example
    EXPECT_EQ(r->discovery_play_candidates, 3u);  // 400: not containing for 1 and 5, farther for 2
    EXPECT_EQ(r->discovery_play_links, 3u);
    EXPECT_EQ(r->field_play_links, 1u);
    EXPECT_EQ(r->temporal_tables, 1u);
    EXPECT_TRUE(std::filesystem::exists(dir.file("_derived_temporal_field_owner_hst.csv")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("_derived_temporal_field_operator_hst.csv")));
}

TEST(Preprocess, FailingBackfillEndsRun) {
    TempDir dir;
    write_file(dir.file("block.csv"), "blcName,blcNpdidBlock\n\"1/2,11\n");
    write_file(dir.file("announced_history.csv"), "block\n1/2\n");
    write_file(dir.file("field_owner_hst.csv"), "fldOwnershipFromDate,fldOwnershipToDate\n");
    const std::vector<std::string> temporal = {"field_owner_hst"};
    auto r = run_preprocess(dir.path(), false, temporal, {});
    ASSERT_FALSE(r.has_value());
    EXPECT_TRUE(r.error().render().starts_with("csv error: row " + dir.file("block.csv").string() + ": "));
    EXPECT_FALSE(std::filesystem::exists(dir.file("_derived_temporal_field_owner_hst.csv")));
    EXPECT_EQ(read_file(dir.file("announced_history.csv")), "block\n1/2\n");
}

// A stop request (Ctrl-C) seen between steps ends the run before the next
// step, saying which, with nothing written; cleared, the same run goes through.
TEST(Preprocess, StopRequestEndsTheRunBetweenSteps) {
    TempDir dir;
    write_file(dir.file("field_owner_hst.csv"), "fldOwnershipFromDate,fldOwnershipToDate\n");
    const std::vector<std::string> temporal = {"field_owner_hst"};
    http::request_stop();
    auto r = run_preprocess(dir.path(), true, temporal, {});
    http::clear_stop();
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().kind, sodir::SodirError::Kind::Interrupted);
    EXPECT_EQ(r.error().render(), "Sodir preprocessing interrupted before the petreg licence key backfill");
    EXPECT_FALSE(std::filesystem::exists(dir.file("_derived_temporal_field_owner_hst.csv")));
    ASSERT_TRUE(run_preprocess(dir.path(), true, temporal, {}).has_value());
    EXPECT_TRUE(std::filesystem::exists(dir.file("_derived_temporal_field_owner_hst.csv")));
}

// Inputs for the backfill, play-linking and valid-time steps.
void lay_out_inputs(const TempDir& dir, std::string_view play_far_x) {
    write_file(dir.file("seismic_acquisition.csv"), "seaName,seaNpdidSurvey\nS1,101\n");
    write_file(dir.file("seismic_acquisition_progress.csv"), "seaSurveyName\nS1\nS2\n");
    write_file(dir.file("discovery.csv"), "dscNpdidDiscovery,dscName,fldNpdidField,fldName,wlbNpdidWellbore\n"
                                          "1,a,,,900\n2,b,,,901\n");
    write_file(dir.file("wellbore.csv"), "wlbNpdidWellbore,wlbAgeWithHc1,wlbAgeWithHc2,wlbAgeWithHc3,wkt_geometry\n"
                                         "900,JURASSIC,,,POINT(0.5 0.5)\n901,JURASSIC,,,POINT(5.5 0.5)\n");
    write_file(dir.file("play.csv"), "plyNPDID,plyName,plyAge,wkt_geometry\n"
                                     "260,near,JURASSIC,\"POLYGON((0 0,1 0,1 1,0 1,0 0))\"\n"
                                     "400,far,JURASSIC,\"POLYGON((" + std::string(play_far_x) + " 0,10 0,10 1," +
                                         std::string(play_far_x) + " 1," + std::string(play_far_x) + " 0))\"\n");
    write_file(dir.file("field_owner_hst.csv"), "fldNpdidField,fldOwnershipFromDate,fldOwnershipToDate\n1,2001-01-01,\n");
}

// The tables of the folder: its regular files but temporaries, by name with their bytes.
std::map<std::string, std::string> csv_files(const std::filesystem::path& folder) {
    std::map<std::string, std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.is_regular_file() && !e.is_symlink() && !core::is_temp_name(e.path().filename().string()))
            out.emplace(e.path().filename().string(), read_file(e.path()));
    return out;
}

// The user's own entries of a folder: links ("-> target"), subfolders ("/")
// and what is in them, and the files named in `also`.
std::map<std::string, std::string> user_entries(const std::filesystem::path& folder,
                                                const std::vector<std::string>& also = {"notes.txt"}) {
    namespace fs = std::filesystem;
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        const std::string rel = e.path().lexically_relative(folder).string();
        if (e.is_symlink()) out[rel] = "-> " + fs::read_symlink(e.path()).string();
        else if (e.is_directory()) out[rel] = "/";
        else if (rel.find('/') != std::string::npos || std::find(also.begin(), also.end(), rel) != also.end())
            out[rel] = read_file(e.path());
    }
    return out;
}

// A kill at any file step of a preprocessing run, then the settle every
// refresh starts with, leaves csv/ as the previous run left it or as the new
// run leaves it, never a mix (a kill among the renames is completed); the
// user's file, subfolder and the link into it stay, and so does the folder's
// mode. The same without the folder exchange or hard links, and with csv/ a
// mount point.
TEST(Preprocess, KillAtAnyFileStepLeavesOneWholeSet) {
    namespace fs = std::filesystem;
    TempDir scratch;
    const fs::path pristine = scratch.path() / "pristine" / "csv";
    fs::create_directories(pristine);
    TempDir first;
    lay_out_inputs(first, "9");
    const std::vector<std::string> temporal = {"field_owner_hst"};
    ASSERT_TRUE(run_preprocess(first.path(), true, temporal, {}));
    lay_out_inputs(first, "6");  // the far play moves: other distances, other links
    write_file(first.file("field_owner_hst.csv"), "fldNpdidField,fldOwnershipFromDate,fldOwnershipToDate\n2,2002-01-01,\n");
    write_file(first.file("notes.txt"), "mine\n");
    fs::create_directories(first.file("raw"));
    fs::rename(first.file("wellbore.csv"), first.file("raw/wellbore.csv"));
    fs::create_symlink("raw/wellbore.csv", first.file("wellbore.csv"));
    fs::copy(first.path(), pristine, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    const auto old_set = csv_files(pristine);
    const auto user_files = user_entries(pristine);
    ASSERT_EQ(user_files.size(), 4u) << ::testing::PrintToString(user_files);
    const std::vector<std::string> args = {"1", "field_owner_hst", "-"};
    const fs::path full = scratch.path() / "full" / "csv";
    test_support::replace_contents(full, pristine);
    std::vector<std::string> call = {"preprocess", full.string()};
    call.insert(call.end(), args.begin(), args.end());
    const auto done = test_support::run_child(call, scratch.path());
    ASSERT_TRUE(done.exited && done.code == 0) << done.err;
    const auto new_set = csv_files(full);
    ASSERT_NE(new_set, old_set);
    ASSERT_TRUE(new_set.contains("_derived_discovery_play.csv"));  // built through the link

    for (const test_support::CommitFolderCase& c : test_support::COMMIT_FOLDER_CASES) {
        SCOPED_TRACE(c.name);
        const fs::path csv = scratch.path() / "wd" / "csv";
        fs::remove_all(csv.parent_path());
        auto folder = test_support::make_commit_folder(c, csv);
        if (!folder) {
            std::cout << "[  SKIPPED ] " << c.name << ": " << folder.error() << "\n";
            continue;
        }
        call = {"preprocess", csv.string()};
        call.insert(call.end(), args.begin(), args.end());
        call.insert(call.end(), c.child_args.begin(), c.child_args.end());
        const auto tally = test_support::run_killed_at_each_step(
            call, scratch.path(), [&] { test_support::replace_contents(csv, pristine); },
            [&] { return csv_files(csv); }, [&] { return core::commit_pending(csv); }, old_set, new_set,
            [&](long n) {
                auto settled = sodir::settle_csv_folder(csv);
                ASSERT_TRUE(settled) << settled.error().render();
                EXPECT_EQ(user_entries(csv), user_files) << "kill at step " << n;
                test_support::expect_folder_kept(csv, folder->owned, n);
                for (const auto& e : fs::directory_iterator(csv.parent_path()))
                    EXPECT_EQ(e.path().filename(), "csv") << "kill at step " << n;
            });
        EXPECT_GT(tally.killed, 0);
        EXPECT_GT(tally.mixed, 0);
        EXPECT_GT(tally.saw_old, 0);
        EXPECT_GT(tally.saw_new, 0);
    }
}

// The run reads through a relative link into a subfolder, builds the tables
// of that source, and leaves the link, the subfolder, the user's file, a FIFO
// it has no reason to open, and the folder's mode as they were. With the
// source gone, the next run removes the tables derived from it.
TEST(Preprocess, LeavesTheUsersEntriesAloneAndRemovesTablesWithoutSource) {
    namespace fs = std::filesystem;
    TempDir dir;
    const fs::path csv = dir.path() / "csv";
    fs::create_directories(csv / "raw");
    ::chmod(csv.c_str(), 02750);
    write_file(csv / "raw" / "wellbore.csv",
               "wlbNpdidWellbore,wlbWellboreName,wlbStatus,wlbCompletionDate\n1,A-1,DRILLING,1990-01-02\n");
    fs::create_symlink("raw/wellbore.csv", csv / "wellbore.csv");
    write_file(csv / "notes.txt", "mine\n");
    ASSERT_EQ(::mkfifo((csv / "feed.csv").c_str(), 0600), 0);
    const std::vector<std::string> derived = {"_derived_wellbore", "_derived_wellbore_status_hst",
                                              "_derived_well_status"};
    const auto before = user_entries(csv);
    auto r = run_preprocess(csv, false, {}, derived);
    ASSERT_TRUE(r) << r.error().render();
    for (const auto& name : derived) EXPECT_TRUE(fs::is_regular_file(csv / (name + ".csv"))) << name;
    EXPECT_EQ(user_entries(csv), before);
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(csv / "feed.csv")));
    struct stat st {};
    ASSERT_EQ(::stat(csv.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 02750u);

    fs::remove(csv / "wellbore.csv");
    r = run_preprocess(csv, false, {}, derived);
    ASSERT_TRUE(r) << r.error().render();
    for (const auto& name : derived) EXPECT_FALSE(fs::exists(csv / (name + ".csv"))) << name;
    EXPECT_EQ(read_file(csv / "raw" / "wellbore.csv").substr(0, 16), "wlbNpdidWellbore");
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(csv / "feed.csv")));
    EXPECT_FALSE(core::commit_pending(csv));
}

// Ctrl-C during the play linking ends that step with a message naming it,
// and its earlier outputs stay as they were.
TEST(Preprocess, StopRequestEndsThePlayLinking) {
    TempDir dir;
    lay_out_inputs(dir, "9");
    ASSERT_TRUE(sodir::enhance::link_discoveries_to_plays(dir.path()));
    const auto before = csv_files(dir.path());
    lay_out_inputs(dir, "6");
    http::request_stop();
    auto r = sodir::enhance::link_discoveries_to_plays(dir.path());
    http::clear_stop();
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().kind, sodir::SodirError::Kind::Interrupted);
    EXPECT_EQ(r.error().render(), "Sodir preprocessing interrupted during the discovery-play linking");
    for (const char* out : {"_derived_discovery_play.csv", "_derived_discovery_play_candidate.csv"})
        EXPECT_EQ(read_file(dir.file(out)), before.at(out)) << out;
}

}  // namespace

namespace {

// Ctrl-C while the discovery volumes or the valid-time copies run ends the
// step inside its loops (neither looks before it starts), with a message
// naming it, and every file stays as the previous run left it; cleared, the
// same step does change them.
TEST(Preprocess, StopRequestEndsALongStepInsideIt) {
    using Outcome = std::expected<void, sodir::SodirError>;
    const auto outcome = [](auto r) -> Outcome {
        if (!r) return std::unexpected(std::move(r.error()));
        return {};
    };
    const std::vector<std::string> temporal = {"field_owner_hst"};
    struct Case {
        const char* name;
        std::function<Outcome(const std::filesystem::path&)> run;
    };
    const Case cases[] = {
        {"the discovery volumes", [&](const auto& dir) { return outcome(sodir::volume::derive_discovery_volumes(dir)); }},
        {"the valid-time copies",
         [&](const auto& dir) { return outcome(sodir::temporal::build_temporal_copies(dir, temporal)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        lay_out_inputs(dir, "9");
        ASSERT_TRUE(c.run(dir.path()));
        // New inputs: another discovery and another owner period.
        write_file(dir.file("discovery.csv"), "dscNpdidDiscovery,dscName,fldNpdidField,fldName,wlbNpdidWellbore\n"
                                              "1,a,,,900\n2,b,,,901\n3,c,,,\n");
        write_file(dir.file("field_owner_hst.csv"),
                   "fldNpdidField,fldOwnershipFromDate,fldOwnershipToDate\n1,2001-01-01,\n2,2002-01-01,2001-01-01\n");
        const auto before = csv_files(dir.path());

        http::request_stop();
        const auto stopped = c.run(dir.path());
        http::clear_stop();
        ASSERT_FALSE(stopped.has_value());
        EXPECT_EQ(stopped.error().kind, sodir::SodirError::Kind::Interrupted);
        EXPECT_EQ(stopped.error().render(), "Sodir preprocessing interrupted during " + std::string(c.name));
        EXPECT_EQ(csv_files(dir.path()), before);
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            EXPECT_FALSE(core::is_temp_name(e.path().filename().string())) << e.path();

        ASSERT_TRUE(c.run(dir.path()));
        EXPECT_NE(csv_files(dir.path()), before);
    }
}


// A dataset of the user's that a key backfill fills in (a link, a file the
// refresh did not download) is replaced by the filled table and named on
// stderr and in the report; what a link led to keeps its bytes. The
// refresh's own downloads are filled silently, and a second run, finding the
// keys filled, replaces and names nothing.
TEST(Preprocess, UsersDatasetsFilledInAreNamed) {
    namespace fs = std::filesystem;
    TempDir dir, outside;
    write_file(dir.file("seismic_acquisition.csv"), "seaName,seaNpdidSurvey\nS1,101\n");
    write_file(outside.file("progress.csv"), "seaSurveyName\nS1\nS2\n");
    fs::create_symlink(outside.file("progress.csv"), dir.file("seismic_acquisition_progress.csv"));
    write_file(dir.file("strat_chrono.csv"),
               "strat_chrono_name,NPDID_strat_chrono,strat_chrono_parent_name\nA,1,\nB,2,A\n");
    write_file(dir.file("block.csv"), "blcName,blcNpdidBlock\n1/2,3\n");
    write_file(dir.file("announced_history.csv"), "block\n1/2\n");
    const std::vector<std::string> downloaded = {"announced_history", "block", "seismic_acquisition",
                                                 "seismic_acquisition_progress"};
    ::testing::internal::CaptureStderr();
    auto r = run_preprocess(dir.path(), false, {}, {}, &downloaded);
    std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(r) << r.error().render();
    EXPECT_EQ(read_file(outside.file("progress.csv")), "seaSurveyName\nS1\nS2\n");
    EXPECT_FALSE(fs::is_symlink(dir.file("seismic_acquisition_progress.csv")));
    EXPECT_EQ(read_file(dir.file("seismic_acquisition_progress.csv")), "seaSurveyName,seaNpdidSurvey\nS1,101\nS2,\n");
    EXPECT_EQ(read_file(dir.file("strat_chrono.csv")),
              "strat_chrono_name,NPDID_strat_chrono,strat_chrono_parent_name,strat_chrono_parent_npdid\nA,1,,\nB,2,A,1\n");
    EXPECT_EQ(read_file(dir.file("announced_history.csv")), "block,blcNpdidBlock\n1/2,3\n");
    EXPECT_EQ(r->replaced_user_datasets, (std::vector<std::string>{"seismic_acquisition_progress.csv", "strat_chrono.csv"}));
    EXPECT_NE(err.find(dir.file("seismic_acquisition_progress.csv").string() + " was a link to " +
                       outside.file("progress.csv").string() + "; the preprocessing filled in a key column"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find(dir.file("strat_chrono.csv").string() + " was not downloaded by the refresh; the "
                                                              "preprocessing filled in a key column"),
              std::string::npos)
        << err;
    EXPECT_EQ(err.find("announced_history"), std::string::npos) << err;
    const auto entries = report_entries(*r);
    ASSERT_EQ(entries.size(), FIXED_KEYS.size() + 2);
    EXPECT_EQ(entries[FIXED_KEYS.size()].name, "replaced_user_dataset:seismic_acquisition_progress.csv");
    EXPECT_EQ(entries[FIXED_KEYS.size() + 1].name, "replaced_user_dataset:strat_chrono.csv");
    EXPECT_EQ(entries[FIXED_KEYS.size() + 1].value, 1);

    ::testing::internal::CaptureStderr();
    r = run_preprocess(dir.path(), false, {}, {}, &downloaded);
    err = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(r) << r.error().render();
    EXPECT_TRUE(r->replaced_user_datasets.empty());
    EXPECT_EQ(err, "");

    // Without the refresh's downloads known, only a link is told as the user's.
    TempDir plain;
    write_file(plain.file("strat_chrono.csv"),
               "strat_chrono_name,NPDID_strat_chrono,strat_chrono_parent_name\nA,1,\nB,2,A\n");
    r = run_preprocess(plain.path(), false, {}, {});
    ASSERT_TRUE(r) << r.error().render();
    EXPECT_TRUE(r->replaced_user_datasets.empty());
}

// A commit that fails at any of its file steps with a full disk or an I/O
// error: before its record stands, the folder keeps the previous set and the
// error names the file; once the record stands, the error names the record,
// what failed and that the next call completes the set, and the next settle
// puts this run's set in place.
TEST(Preprocess, FailureAtAnyFileStepIsToldAndTheNextCallCompletes) {
    namespace fs = std::filesystem;
    TempDir scratch;
    const fs::path pristine = scratch.path() / "pristine" / "csv";
    fs::create_directories(pristine);
    TempDir first;
    lay_out_inputs(first, "9");
    const std::vector<std::string> temporal = {"field_owner_hst"};
    ASSERT_TRUE(run_preprocess(first.path(), true, temporal, {}));
    lay_out_inputs(first, "6");
    write_file(first.file("field_owner_hst.csv"), "fldNpdidField,fldOwnershipFromDate,fldOwnershipToDate\n2,2002-01-01,\n");
    fs::copy(first.path(), pristine, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    const auto old_set = csv_files(pristine);
    const fs::path csv = scratch.path() / "wd" / "csv";
    test_support::replace_contents(csv, pristine);
    const auto done = test_support::run_child({"preprocess", csv.string(), "1", "field_owner_hst", "-"}, scratch.path());
    ASSERT_TRUE(done.exited && done.code == 0) << done.err;
    const auto new_set = csv_files(csv);
    ASSERT_NE(new_set, old_set);
    const std::string record = (csv / std::string(core::COMMIT_RECORD)).string();

    for (int code : {ENOSPC, EIO}) {
        const std::string message = std::error_code(code, std::generic_category()).message();
        SCOPED_TRACE(message);
        int before_record = 0, after_record = 0;
        for (long n = 1; n < 5000; ++n) {
            test_support::replace_contents(csv, pristine);
            const auto r = test_support::run_child({"preprocess", csv.string(), "1", "field_owner_hst", "-",
                                                    "--fail-at", std::to_string(n), std::to_string(code)},
                                                   scratch.path());
            ASSERT_TRUE(r.exited) << "step " << n;
            if (r.code == 0) {
                EXPECT_EQ(csv_files(csv), new_set);
                break;
            }
            ASSERT_EQ(r.code, 1) << "step " << n << ": " << r.err;
            if (core::commit_pending(csv)) {
                ++after_record;
                EXPECT_TRUE(r.err.starts_with("io error: commit record " + record +
                                              " stands: putting this run's tables into place failed (" + message +
                                              " on "))
                    << "step " << n << ": " << r.err;
                EXPECT_NE(r.err.find("the next call that can write there completes the set with this run's tables "
                                     "(or refresh again): " + record),
                          std::string::npos)
                    << "step " << n << ": " << r.err;
                auto settled = sodir::settle_csv_folder(csv);
                ASSERT_TRUE(settled) << settled.error().render();
                EXPECT_EQ(csv_files(csv), new_set) << "step " << n;
            } else {
                ++before_record;
                EXPECT_EQ(csv_files(csv), old_set) << "step " << n;
                EXPECT_TRUE(r.err.starts_with("io error: " + message + ": " + csv.string())) << "step " << n << ": " << r.err;
            }
            EXPECT_FALSE(core::commit_pending(csv));
        }
        EXPECT_GT(before_record, 0);
        EXPECT_GT(after_record, 2);
    }
}

}  // namespace
