// SEC working directory: layout creation, path forms and the graph probes.
#include <gtest/gtest.h>

#include "sec/workdir.hpp"
#include "tests/cpp/support/files.hpp"

namespace fs = std::filesystem;

using test_support::TempDir;
using test_support::write_file;

// The six raw subfolders and processed are created under the root. A second call over an existing
// layout succeeds and leaves files inside it untouched.
TEST(SecWorkdir, EnsureLayoutCreatesSevenFoldersAndIsIdempotent) {
    TempDir t;
    sec::SecWorkdir wd{t.path() / "w"};
    ASSERT_TRUE(wd.ensure_layout());
    for (const char* f : {"raw/index", "raw/submissions", "raw/insider", "raw/form13f", "raw/financials",
                          "raw/filings", "processed"})
        EXPECT_TRUE(fs::is_directory(wd.root / f)) << f;
    write_file(wd.root / "raw/index/keep.idx", "x");
    ASSERT_TRUE(wd.ensure_layout());
    EXPECT_TRUE(fs::exists(wd.root / "raw/index/keep.idx"));
}

// When a regular file blocks the way, the error carries a non-zero error code and the folder that
// could not be made. That folder is raw/index below a file named raw, or the root itself when its
// parent is a file.
TEST(SecWorkdir, EnsureLayoutFailsBelowARegularFile) {
    TempDir t;
    write_file(t.path() / "w/raw", "x");
    sec::SecWorkdir wd{t.path() / "w"};
    auto r = wd.ensure_layout();
    ASSERT_FALSE(r);
    EXPECT_TRUE(r.error().code);
    EXPECT_EQ(r.error().folder, t.path() / "w/raw/index");
    write_file(t.path() / "file", "x");
    auto below = sec::SecWorkdir{t.path() / "file" / "w"}.ensure_layout();
    ASSERT_FALSE(below);
    EXPECT_EQ(below.error().folder, t.path() / "file" / "w");
}

// Whatever stands at processed/ in place of a folder, the failure names it.
TEST(SecWorkdir, EnsureLayoutNamesProcessed) {
    // Each entry plants one non-folder at processed; a link to a file and a dangling link both
    // fail just like a plain file.
    const std::vector<std::pair<const char*, void (*)(const fs::path&)>> cases = {
        {"plain file", [](const fs::path& p) { write_file(p, "x"); }},
        {"dangling link", [](const fs::path& p) { fs::create_symlink(p.parent_path() / "nowhere", p); }},
        {"link to a file", [](const fs::path& p) {
             write_file(p.parent_path() / "file", "x");
             fs::create_symlink(p.parent_path() / "file", p);
         }},
    };
    for (const auto& [name, plant] : cases) {
        // A fresh directory per case, so earlier plants cannot affect later cases.
        TempDir t;
        sec::SecWorkdir wd{t.path() / "w"};
        fs::create_directories(wd.root);
        plant(wd.root / "processed");
        auto r = wd.ensure_layout();
        ASSERT_FALSE(r) << name;
        EXPECT_TRUE(r.error().code) << name;
        EXPECT_EQ(r.error().folder, wd.root / "processed") << name;
    }
}

// Paths are only joined onto the relative root, without touching the disk, and generic_string
// gives '/' separators on every platform. The company facts name pads the CIK to ten digits (320
// to 0000000320), while the submissions name and the filing folder do not. The filing folder also
// drops the dashes of the accession number.
TEST(SecWorkdir, PathForms) {
    sec::SecWorkdir wd{"rel/work"};
    struct Case { fs::path got; const char* want; };
    const std::vector<Case> cases = {
        {wd.master_index_path(2024, 1), "rel/work/raw/index/master.2024_QTR1.idx"},
        {wd.processed_csv("holding"), "rel/work/processed/holding.csv"},
        {wd.processed_csv("filing_index"), "rel/work/processed/filing_index.csv"},
        {wd.submissions_zip(), "rel/work/raw/submissions/submissions.zip"},
        {wd.company_tickers(), "rel/work/raw/company_tickers.json"},
        {wd.company_facts_json(320), "rel/work/raw/financials/companyfacts_CIK0000000320.json"},
        {wd.submissions_json(1234567890123), "rel/work/raw/submissions/CIK1234567890123.json"},
        {wd.filing_dir(320, "0000320193-24-000123"), "rel/work/raw/filings/320/000032019324000123"},
        {wd.graph_dir(core::StorageMode::Disk), "rel/work/graph/disk"},
        {wd.graph_file(core::StorageMode::Mapped), "rel/work/graph/mapped/sec.vml"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got.generic_string(), c.want);
}

// For memory and mapped modes, a graph exists only when graph/<mode>/sec.vml is a regular file.
// Disk mode is judged on its own, and disk_graph_meta.json in graph/disk is enough for it.
TEST(SecWorkdir, GraphExists) {
    TempDir t;
    sec::SecWorkdir wd{t.path()};
    using core::StorageMode;
    EXPECT_FALSE(wd.graph_exists(StorageMode::Memory));  // no graph folder at all
    fs::create_directories(wd.graph_dir(StorageMode::Memory));
    EXPECT_FALSE(wd.graph_exists(StorageMode::Memory));  // folder without sec.vml
    fs::create_directories(wd.graph_file(StorageMode::Mapped));
    EXPECT_FALSE(wd.graph_exists(StorageMode::Mapped));  // sec.vml is a folder
    write_file(wd.graph_file(StorageMode::Memory), "x");
    EXPECT_TRUE(wd.graph_exists(StorageMode::Memory));
    // The memory graph's file does not count for disk mode.
    EXPECT_FALSE(wd.graph_exists(StorageMode::Disk));
    write_file(wd.graph_dir(StorageMode::Disk) / "disk_graph_meta.json", "{}");
    EXPECT_TRUE(wd.graph_exists(StorageMode::Disk));
}
