// The fifteen derived tables over a csv/ cache made from the 2013 FactPages
// snapshot: files renamed to today's stems, and the monthly production given
// the period and carrier-kind columns today's profiles carry.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "sodir/derived/registry.hpp"
#include "sodir/table.hpp"
#include "tests/cpp/support/files.hpp"

namespace {

using test_support::TempDir;
using Col = std::vector<std::string>;

// The snapshot lives under the shared real-data folder, and the test skips when that folder is
// absent, so it runs only where the data has been fetched.
std::filesystem::path snapshot() { return test_support::realdata_dir() / "sodir" / "factpages-2013"; }

// Each pair maps a snapshot file stem to the stem the builders read, and the file is copied byte
// for byte under the new name. The monthly production file is not in this list because it is
// rewritten with extra columns before the run.
const std::vector<std::pair<std::string, std::string>> FILES = {
    {"wellbore_exploration_all", "wellbore"},
    {"field", "field"},
    {"field_activity_status_hst", "field_activity_status_hst"},
    {"field_licensee_hst", "field_licensee_hst"},
    {"field_operator_hst", "field_operator_hst"},
    {"field_owner_hst", "field_owner_hst"},
    {"field_reserves", "field_reserves"},
    {"discovery", "discovery"},
    {"discovery_reserves", "discovery_reserves"},
    {"licence", "licence"},
    {"licence_task", "licence_task"},
    {"seis_acquisition", "seismic_acquisition"},
    {"facility_fixed", "facility"},
};

// These are the fifteen names requested in one run. Three of them have no input in the snapshot,
// and they must come out unbuilt rather than make the run fail.
const std::vector<std::string> ALL_FIFTEEN = {
    "_derived_wellbore", "_derived_wellbore_status_hst", "_derived_well_status", "_derived_facility_status_hst",
    "_derived_pipeline_status_hst", "_derived_facility_status", "_derived_field_reserves",
    "_derived_discovery_reserves", "_derived_field_reserves_company", "_derived_field", "_derived_licence",
    "_derived_licence_task", "_derived_discovery", "_derived_seismic_acquisition", "_derived_block"};

// Wraps one derived table, read back from disk, with lookups by column name.
struct Out {
    sodir::SodirTable t;
    // A missing column is recorded as a failure but still returns an empty list, so the rest of
    // the test keeps running.
    Col col(std::string_view name) const {
        Col out;
        auto i = t.column(name);
        EXPECT_TRUE(i.has_value()) << name;
        if (i)
            for (const auto& r : t.rows) out.push_back(r[*i]);
        return out;
    }
    // The cell of `want` in the first row whose `key` column holds `value`.
    std::string at(std::string_view key, std::string_view value, std::string_view want) const {
        auto k = t.column(key);
        auto w = t.column(want);
        // The two sentinel strings never equal a real expected cell, so a failed lookup shows up
        // in the mismatch message as either a missing column or a missing row.
        if (!k || !w) return "<no column>";
        for (const auto& r : t.rows)
            if (r[*k] == value) return r[*w];
        return "<no row>";
    }
};

// A table that fails to read is recorded as a failure and replaced by an empty table, so later
// lookups report mismatches instead of dereferencing an empty optional.
Out read(const TempDir& dir, std::string_view name) {
    auto t = sodir::SodirTable::read(dir.file(std::string(name) + ".csv"));
    EXPECT_TRUE(t.has_value()) << name;
    return Out{t ? std::move(*t) : sodir::SodirTable{}};
}

TEST(DerivedRealData, FactPages2013) {
    if (!std::filesystem::is_directory(snapshot())) GTEST_SKIP() << test_support::REALDATA_ABSENT;
    TempDir dir;
    // std::filesystem::copy_file throws when a listed source file is missing, so a snapshot
    // lacking any of these files stops the test here.
    for (const auto& [from, to] : FILES) std::filesystem::copy_file(snapshot() / (from + ".csv"), dir.file(to + ".csv"));
    {
        // Every monthly row gets the constant period "month" and carrier kind "FIELD", and the
        // table is then written as profiles.csv. The block scope releases the in-memory copy
        // before the run.
        auto monthly = sodir::SodirTable::read(snapshot() / "field_production_monthly.csv");
        ASSERT_TRUE(monthly.has_value());
        const std::size_t n = monthly->rows.size();
        monthly->set_column("prfPeriod", Col(n, "month"));
        monthly->set_column("prfInformationCarrierKind", Col(n, "FIELD"));
        ASSERT_TRUE(monthly->write(dir.file("profiles.csv")).has_value());
    }

    // One run over the scratch folder builds everything requested, and a failure prints its
    // rendered error.
    auto stats = sodir::derived::run_requested(dir.path(), ALL_FIFTEEN);
    ASSERT_TRUE(stats.has_value()) << stats.error().render();
    const auto& c = stats->counters;
    // No pipeline, block or company-reserves file in the snapshot: those three are not built.
    EXPECT_FALSE(std::filesystem::exists(dir.file("_derived_pipeline_status_hst.csv")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("_derived_block.csv")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("_derived_field_reserves_company.csv")));

    // Wellbores: 34 JUNKED and one BLOWOUT; eight never reached a dated phase.
    EXPECT_EQ(c.at("wellbore_outcomes"), 35);
    // Eight wellbores get no status period, which is why the well count further down is 1566 - 8 =
    // 1558.
    EXPECT_EQ(c.at("wellbore_never_active"), 8);
    Out wellbore = read(dir, "_derived_wellbore");
    EXPECT_EQ(wellbore.t.rows.size(), 1566u);
    EXPECT_EQ(wellbore.at("wlbWellboreName", "1/2-1", "existsFrom"), "1989-03-20");
    EXPECT_EQ(wellbore.at("wlbWellboreName", "1/2-1", "existsTo"), "");

    // Column 0 of the history is the wellbore id. Wellbore 1382 starts drilling on the date
    // 1/2-1's window opens, 1989-03-20, and its open P&A period starts on the date BLANE's
    // discovery window opens below, 1989-06-04.
    Out history = read(dir, "_derived_wellbore_status_hst");
    std::vector<Col> blane;
    for (const auto& r : history.t.rows)
        if (r[0] == "1382") blane.push_back(r);
    EXPECT_EQ(blane, (std::vector<Col>{{"1382", "DRILLING", "1989-03-20", "1989-06-04", "reported"},
                                       {"1382", "P&A", "1989-06-04", "", "inferred-start"}}));
    std::set<std::string> statuses;
    for (const auto& s : history.col("status")) statuses.insert(s);
    for (const char* s : {"P&A", "SUSPENDED", "RE-CLASS TO DEV", "DRILLING", "COMPLETED"})
        EXPECT_TRUE(statuses.count(s)) << s;
    // JUNKED is an outcome, not a current status, so it never becomes a period even though 34
    // wellbores carry it.
    EXPECT_FALSE(statuses.count("JUNKED"));
    // The history has one row per period, so the period counter must equal its row count.
    EXPECT_EQ(c.at("well_status_periods"), static_cast<std::int64_t>(history.t.rows.size()));
    EXPECT_EQ(c.at("well_status_wells"), 1566 - 8);
    // Id-less wellbores are left out of the history, so no row has a blank id.
    for (const auto& id : history.col("wlbNpdidWellbore")) EXPECT_FALSE(id.empty());

    Out well_status = read(dir, "_derived_well_status");
    // The list starts with its 16 fixed statuses, so row index 16 holds the first extra status
    // found in the data. Extra statuses carry an empty second column.
    ASSERT_GE(well_status.t.rows.size(), 17u);
    EXPECT_EQ(well_status.t.rows[16], (Col{"SUSP.REENTERED LATER", ""}));

    const Col facility_statuses = read(dir, "_derived_facility_status").col("name");
    for (const char* s : {"IN SERVICE", "REMOVED", "SHUT DOWN"})
        EXPECT_NE(std::find(facility_statuses.begin(), facility_statuses.end(), s), facility_statuses.end()) << s;

    // Every field and licence gets a window.
    Out field = read(dir, "_derived_field");
    // The table has one row per field, and the same 101 fields give the 101 reserve snapshots
    // counted below.
    EXPECT_EQ(field.t.rows.size(), 101u);
    for (const auto& f : field.col("existsFrom")) EXPECT_FALSE(f.empty());
    EXPECT_EQ(field.at("fldName", "EKOFISK", "existsFrom"), "1971-06-15");
    EXPECT_EQ(field.at("fldName", "ALBUSKJELL", "existsFrom"), "1975-04-25");
    EXPECT_EQ(field.at("fldName", "TROLL", "existsFrom"), "1986-12-15");
    EXPECT_EQ(field.at("fldName", "EKOFISK", "fldProducedOE"), "608.9655");
    EXPECT_EQ(field.at("fldName", "TROLL", "fldProducedOE"), "675.4774");
    EXPECT_EQ(field.at("fldName", "ALBUSKJELL", "fldProducedOE"), "24.89471");
    EXPECT_EQ(field.at("fldName", "EKOFISK", "fldRecoverableOil"), "569.20");
    EXPECT_EQ(field.at("fldName", "EKOFISK", "fldReservesDate"), "2012-12-31");
    EXPECT_EQ(c.at("field_reserves_snapshots"), 101);
    // The produced-volume counter stops at 88, below the 101 fields that have a reserve snapshot.
    EXPECT_EQ(c.at("field_produced_oe"), 88);

    Out licence = read(dir, "_derived_licence");
    EXPECT_EQ(licence.t.rows.size(), 910u);
    for (const auto& f : licence.col("existsFrom")) EXPECT_FALSE(f.empty());
    EXPECT_EQ(licence.at("prlName", "001", "existsFrom"), "1965-09-01");
    EXPECT_EQ(licence.at("prlName", "001", "existsTo"), "2030-03-02");
    EXPECT_EQ(licence.at("prlName", "001", "prlMainArea"), "NORTH SEA");
    // Zero means no licence window came out empty in this snapshot.
    EXPECT_EQ(c.at("licence_windows_emptied"), 0);

    Out discovery = read(dir, "_derived_discovery");
    EXPECT_EQ(discovery.t.rows.size(), 429u);
    // BLANE's window opens on the day the P&A period of wellbore 1382 starts in the history
    // checked above.
    EXPECT_EQ(discovery.at("dscName", "1/2-1 BLANE", "existsFrom"), "1989-06-04");

    Out reserves = read(dir, "_derived_field_reserves");
    // EKOFISK's only reserve snapshot opens on the fldReservesDate shown for the field and stays
    // open.
    EXPECT_EQ(reserves.at("fldName", "EKOFISK", "existsFrom"), "2012-12-31");
    EXPECT_EQ(reserves.at("fldName", "EKOFISK", "existsTo"), "");
    EXPECT_EQ(c.at("field_reserves_superseded_same_day"), 0);
    // count is used here instead of at: the discovery counter must exist, but its value is not
    // pinned.
    EXPECT_EQ(c.count("discovery_reserves_superseded_same_day"), 1u);

    Out seismic = read(dir, "_derived_seismic_acquisition");
    EXPECT_EQ(seismic.at("seaName", "DN1302", "existsFrom"), "2013-08-28");
    EXPECT_EQ(read(dir, "_derived_licence_task").t.rows.size(), 2708u);
}

}  // namespace
