// The preprocessing over a csv/ cache made from the 2013 FactPages snapshot
// (files renamed to today's stems in a scratch folder): valid-time copies of
// every history table present, with the snapshot's real inverted periods.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "sodir/preprocess/preprocess.hpp"
#include "sodir/table.hpp"
#include "tests/cpp/support/files.hpp"

namespace {

using test_support::TempDir;

std::filesystem::path snapshot() { return test_support::realdata_dir() / "sodir" / "factpages-2013"; }

// Today's stem of each snapshot file the preprocessing reads.
const std::vector<std::pair<std::string, std::string>> HISTORY_FILES = {
    {"field_licensee_hst", "field_licensee_hst"},     {"field_operator_hst", "field_operator_hst"},
    {"field_owner_hst", "field_owner_hst"},           {"field_activity_status_hst", "field_activity_status_hst"},
    {"licence_licensee_hst", "licence_licensee_hst"}, {"licence_oper_hst", "licence_operator_hst"},
    {"licence_phase_hst", "licence_phase_hst"},       {"tuf_owner_hst", "tuf_owner_hst"},
    {"seis_acquisition", "seismic_acquisition"},
};

TEST(PreprocessRealData, FactPages2013) {
    if (!std::filesystem::is_directory(snapshot())) GTEST_SKIP() << test_support::REALDATA_ABSENT;
    TempDir dir;
    for (const auto& [from, to] : HISTORY_FILES)
        std::filesystem::copy_file(snapshot() / (from + ".csv"), dir.file(to + ".csv"));

    std::vector<std::string> temporal;
    for (const auto& [from, to] : HISTORY_FILES) temporal.push_back(to);
    auto r = sodir::preprocess::run_preprocess(dir.path(), false, temporal, {});
    ASSERT_TRUE(r.has_value()) << r.error().render();

    // Only the seismic parent is present: every backfill lacks a file.
    EXPECT_EQ(r->petreg_licence_pk, std::nullopt);
    EXPECT_EQ(r->seismic_progress_fk, std::nullopt);
    EXPECT_EQ(r->chrono_parent_fk, std::nullopt);
    EXPECT_EQ(r->announced_block_fk, std::nullopt);
    EXPECT_EQ(r->temporal_tables, 8u);
    EXPECT_EQ(r->temporal_empty_kept, 0u);
    // EKOFISK's status period that ends before it starts, and 24 pipeline
    // ownership rows of 1992 with the same fault.
    EXPECT_EQ(r->temporal_inverted_dropped, 25u);

    auto rejects = sodir::SodirTable::read(dir.file("_derived_temporal_rejects.csv"));
    ASSERT_TRUE(rejects.has_value());
    ASSERT_EQ(rejects->rows.size(), 25u);
    EXPECT_EQ(rejects->rows[0],
              (std::vector<std::string>{"field_activity_status_hst", "28", "inverted", "43506", "1972-03-01",
                                        "1971-06-15",
                                        "{\"dateSyncNPD\":\"2013-05-08\",\"fldName\":\"EKOFISK\",\"fldNpdidField\":"
                                        "\"43506\",\"fldStatus\":\"PDO APPROVED\",\"fldStatusDateUpdated\":\"\","
                                        "\"fldStatusFromDate\":\"1972-03-01\",\"fldStatusToDate\":\"1971-06-15\"}"}));
    EXPECT_EQ(rejects->rows[1][0], "tuf_owner_hst");
    EXPECT_EQ(rejects->rows[1][1], "574");
    EXPECT_EQ(rejects->rows[1][4], "1992-12-11");
    EXPECT_EQ(rejects->rows[1][5], "1992-08-14");

    auto operators = sodir::SodirTable::read(dir.file("_derived_temporal_field_operator_hst.csv"));
    ASSERT_TRUE(operators.has_value());
    ASSERT_EQ(operators->rows.size(), 350u);
    EXPECT_EQ(operators->rows[0][0], "ALBUSKJELL");
    EXPECT_EQ(operators->rows[0][2], "1975-04-25");
    EXPECT_EQ(operators->rows[0][3], "2002-10-22");
    auto status = sodir::SodirTable::read(dir.file("_derived_temporal_field_activity_status_hst.csv"));
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->rows.size(), 206u);
    auto owners = sodir::SodirTable::read(dir.file("_derived_temporal_tuf_owner_hst.csv"));
    ASSERT_TRUE(owners.has_value());
    EXPECT_EQ(owners->rows.size(), 6594u - 24u);
    EXPECT_EQ(owners->rows[0][0], "ALVE RØRLEDNING");

    // A second run over the unchanged folder gives the same counts.
    auto again = sodir::preprocess::run_preprocess(dir.path(), false, temporal, {});
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->temporal_inverted_dropped, 25u);
}

}  // namespace
