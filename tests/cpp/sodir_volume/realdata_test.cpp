// Discovery volumes over a csv/ cache made from the 2013 FactPages snapshot
// (files copied under today's stems in a scratch folder).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "sodir/volume/discovery_volumes.hpp"
#include "tests/cpp/support/files.hpp"

namespace {

using namespace sodir::volume;
using test_support::TempDir;

// The snapshot lives under realdata_dir, and the test is skipped when that folder is absent.
std::filesystem::path snapshot() { return test_support::realdata_dir() / "sodir" / "factpages-2013"; }

TEST(DiscoveryVolumesRealData, FactPages2013) {
    if (!std::filesystem::is_directory(snapshot())) GTEST_SKIP() << test_support::REALDATA_ABSENT;
    TempDir dir;
    // The discovery wellbores are exploration wellbores; the snapshot has no
    // inclusion history, and its discovery table states no inclusions.
    const std::vector<std::pair<std::string, std::string>> files = {
        {"discovery", "discovery"},
        {"discovery_reserves", "discovery_reserves"},
        {"field_reserves", "field_reserves"},
        {"wellbore_exploration_all", "wellbore"},
    };
    // Each file is copied under the stem the derivation reads, so wellbore_exploration_all becomes
    // wellbore.csv.
    for (const auto& [from, to] : files) std::filesystem::copy_file(snapshot() / (from + ".csv"), dir.file(to + ".csv"));

    // derive_discovery_volumes works on the csv files in the folder and, on failure, carries an
    // error whose render() text becomes the assertion message.
    auto report = derive_discovery_volumes(dir.path());
    ASSERT_TRUE(report) << report.error().render();
    // The three counts add up to 89 + 101 + 239 = 429, matching the 429 rows written below, one
    // per discovery.
    EXPECT_EQ(report->discovery_volume_discovery, 89u);
    EXPECT_EQ(report->discovery_volume_field_fallback, 101u);
    EXPECT_EQ(report->discovery_volume_null, 239u);

    // The result is written back into the same folder as _derived_discovery_volume.csv, 42 cells
    // per row.
    auto rows = open_csv_indexed(dir.file("_derived_discovery_volume.csv"));
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 429u);  // every discovery of the snapshot, once
    std::map<std::string, const SodirRow*> by_id;
    for (const auto& r : *rows) {
        ASSERT_EQ(r.cells.size(), 42u);
        by_id[std::string(*r.cell("dscNpdidDiscovery"))] = &r;
    }
    // The map holding as many entries as there are rows shows that no discovery id repeats.
    EXPECT_EQ(by_id.size(), 429u);
    // Rows run in numeric id order: as plain strings, 23296579 would sort before 43814.
    EXPECT_EQ(*rows->front().cell("dscNpdidDiscovery"), "43814");
    EXPECT_EQ(*rows->back().cell("dscNpdidDiscovery"), "23296579");

    using Cells = std::map<std::string, std::string>;
    // A failed ASSERT ends only this lambda call, and by_id[id] is read after contains confirms
    // the id, so operator[] never inserts an empty entry here.
    auto expect = [&](const std::string& id, const Cells& cells) {
        ASSERT_TRUE(by_id.contains(id)) << id;
        // Resource classes come out as a JSON array of strings, empty for the field fallback,
        // whose aggregation_key reads field:<field id>:<date>, and unset values such as
        // recoverable_oe are empty strings.
        for (const auto& [k, v] : cells) EXPECT_EQ(*by_id[id]->cell(k), v) << id << " " << k;
    };
    // 1/5-2 FLYNDRE: its own 2012 estimate, dated by its wellbore's completion.
    expect("43838", {{"method", "discovery_reserves"},
                     {"estimate_date", "2012-12-31"},
                     {"resource_class", "[\"4F\"]"},
                     {"recoverable_oil", "0.41"},
                     {"recoverable_gas", "0.07"},
                     {"recoverable_ngl", "0"},
                     {"recoverable_oe", ""},
                     {"source_record_identity", "1b42167f77d5c0a0d4346f1b874a04fb1f73d51e3bf812deefbb66e0f6f09090"},
                     {"chronology_date", "1974-04-15"},
                     {"chronology_basis", "designated_well_completion"},
                     {"latest_recoverable_oil", "0.41"}});
    // 1/2-1 BLANE: the field's reserves, dated by its inclusion in the field.
    expect("43814", {{"method", "field_reserves_fallback"},
                     {"fldNpdidField", "3437650"},
                     {"basis", "earliest_field_discovery_by_discovery_field_inclusion"},
                     {"aggregation_key", "field:3437650:2012-12-31"},
                     {"recoverable_oil", "0.8"},
                     {"recoverable_oe", "0.8"},
                     {"resource_class", "[]"},
                     {"source_record_identity", "4b91245b72b349c5d56f937a7d2e25472ee8d194e07386f0c072106b4cf39095"},
                     {"chronology_date", "2005-07-01"},
                     {"latest_estimate_date", ""}});
    // Two resource classes at one date, summed.
    expect("43892", {{"method", "discovery_reserves"},
                     {"resource_class", "[\"3F\",\"5A\"]"},
                     {"recoverable_oil", "16.84"},
                     {"recoverable_gas", "12.53"},
                     {"recoverable_ngl", "3.3"},
                     {"recoverable_condensate", "1.6"},
                     {"source_record_identity", "4ff9450f9ac74e38b58ab88eca79aabc83b62e4728420100ee5065d1f5322d6e"}});
}

}  // namespace
