// The volume row of every discovery over small csv/ folders, one rule each,
// and what the step does to files.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "sodir/volume/discovery_volumes.hpp"
#include "sodir/volume/sha256.hpp"
#include "tests/cpp/support/files.hpp"

namespace {

using namespace sodir::volume;
using test_support::TempDir;

using Files = std::map<std::string, std::string>;
using Row = std::map<std::string, std::string>;

// discovery.csv columns: id, the id it is included in, field, date of inclusion in the field,
// wellbore and discovery year. Case rows give cells in this order.
const std::string DSC_HEADER =
    "dscNpdidDiscovery,dscNpdidResInclInDisc,fldNpdidField,dscDateFromInclInField,wlbNpdidWellbore,dscDiscoveryYear\n";
// Reserves rows may stop early; missing volume cells count as no value.
const std::string RES_HEADER =
    "dscNpdidDiscovery,dscReservesRC,dscDateOffResEstDisplay,dscRecoverableOil,dscRecoverableGas,dscRecoverableNGL,"
    "dscRecoverableCondensate,dscRecoverableOe\n";
const std::string FLD_HEADER =
    "fldNpdidField,fldDateOffResEstDisplay,fldRecoverableOil,fldRecoverableGas,fldRecoverableNGL,"
    "fldRecoverableCondensate,fldRecoverableOE\n";

// The step's counters, plus each output row as a column-to-cell map.
struct Run {
    VolumeReport report;
    std::vector<Row> rows;
};

// Writes the files into a fresh folder, runs the step, then reads back
// _derived_discovery_volume.csv; only the copied maps are returned.
Run run(const Files& files) {
    TempDir dir;
    for (const auto& [name, content] : files) test_support::write_file(dir.file(name), content);
    auto r = derive_discovery_volumes(dir.path());
    // EXPECT rather than ASSERT because ASSERT cannot return a Run; on failure an empty Run is
    // returned.
    EXPECT_TRUE(r.has_value()) << r.error().render();
    Run out;
    if (!r) return out;
    out.report = *r;
    auto rows = open_csv_indexed(dir.file("_derived_discovery_volume.csv"));
    EXPECT_TRUE(rows.has_value());
    for (const auto& row : *rows) {
        // Every output row must carry all 42 columns, which lets the next line dereference cell
        // without a check.
        EXPECT_EQ(row.cells.size(), 42u);
        Row m;
        for (const auto& name : row.columns->names) m[name] = std::string(*row.cell(name));
        out.rows.push_back(std::move(m));
    }
    // Each output row is counted by exactly one of the three counters.
    EXPECT_EQ(out.report.discovery_volume_discovery + out.report.discovery_volume_field_fallback +
                  out.report.discovery_volume_null,
              out.rows.size());
    return out;
}

// The cells a case checks; every other cell is left alone.
void expect_cells(const Row& row, const Row& expected, const std::string& what) {
    // An ASSERT here leaves only this helper, so a missing column ends the check of that one row.
    for (const auto& [k, v] : expected) {
        auto it = row.find(k);
        ASSERT_NE(it, row.end()) << what << ": " << k;
        EXPECT_EQ(it->second, v) << what << ": " << k;
    }
}

// Output order as one string, such as "9;10;100;".
std::string ids(const Run& r) {
    std::string s;
    for (const auto& row : r.rows) s += row.at("dscNpdidDiscovery") + ";";
    return s;
}

// One discovery with reserves at two dates. The 2012 row wins over 2011, volumes print as plain
// decimals, discovery year 1990 becomes chronology date 1990-01-01, and the latest_* columns
// repeat the chosen estimate.
TEST(DiscoveryVolumes, OwnReserves) {
    auto r = run({{"discovery.csv", DSC_HEADER + "7,,,,,1990\n"},
                  {"discovery_reserves.csv", RES_HEADER + "7,A,2012-12-31,1234.5,3,,,1e21\n7,B,2011-01-01,1\n"}});
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.report.discovery_volume_discovery, 1u);
    // The digest of "discovery:7:2012-12-31|7".
    expect_cells(r.rows[0], {{"volume_id", "discovery_reserves-bb2df775d97aee5582b0efa9cf0591e74f58f169f01d8406ca0ac6f28f52b99d"},
                             {"source_discovery_id", "7"},
                             {"fldNpdidField", ""},
                             {"generated", "false"},
                             {"usable", "true"},
                             {"method", "discovery_reserves"},
                             {"coverage", "discovery"},
                             {"basis", "latest_structured_discovery_reserves"},
                             {"estimate_date", "2012-12-31"},
                             {"resource_class", "[\"A\"]"},
                             {"recoverable_oil", "1234.5"},
                             {"recoverable_gas", "3"},
                             {"recoverable_ngl", ""},
                             {"recoverable_oe", "1000000000000000000000"},
                             {"raw_redirect_id", ""},
                             {"source_duplicate_count", "0"},
                             {"conflict", "false"},
                             {"unresolved_reason", ""},
                             {"scope", "individual"},
                             {"aggregation_key", "discovery:7:2012-12-31"},
                             {"covered_discovery_ids", "[\"7\"]"},
                             {"covered_discovery_count", "1"},
                             {"chronology_date", "1990-01-01"},
                             {"chronology_basis", "discovery_year"},
                             {"latest_estimate_date", "2012-12-31"},
                             {"latest_recoverable_oil", "1234.5"},
                             {"latest_recoverable_ngl", ""},
                             {"latest_recoverable_oe", "1000000000000000000000"}},
                 "own");
}

// A field's earliest dated discovery takes the field reserves as a generated fallback. Any later
// discovery of that field gets no volume, even with its own reserves, which then show only in its
// latest_* columns. A discovery included in another reports no volume: source_discovery_id gives
// the end of the inclusion chain, and raw_redirect_id gives its direct target.
TEST(DiscoveryVolumes, DecisionRules) {
    // order is the expected ids joined by ';'. expected holds one map of checked cells per output
    // row; an empty map checks nothing but the row's presence.
    struct Case {
        const char* name;
        // Maps a file name in the fresh folder to its whole content; files not listed are not
        // written.
        Files files;
        std::string order;
        std::vector<Row> expected;  // per output row, the cells checked
    };
    // More traces: with A in B and B in C, C has no own rows, so A's 1 and B's 2 meet at
    // 2010-01-01 for 3 with classes X and Y. In the P/Q loop, P reports itself and takes its
    // field's fallback. Within a field, equal dates go to the smaller id (9 before 10), and a
    // dated discovery beats an undated one. Ids sort as numbers: 9, 10, 100.
    const std::vector<Case> cases = {
        {"later field discovery, even with own reserves",
         {{"discovery.csv", DSC_HEADER + "2,,F,,,\n1,,F,2001-05-01,,\n"},
          {"discovery_reserves.csv", RES_HEADER + "2,A,2012-12-31,5\n"},
          {"field_reserves.csv", FLD_HEADER + "F,2012-12-31,100,,,,120\n"}},
         "1;2;",
         {{{"method", "field_reserves_fallback"}, {"generated", "true"}, {"usable", "true"}, {"coverage", "field"},
           {"basis", "earliest_field_discovery_by_discovery_field_inclusion"}, {"aggregation_key", "field:F:2012-12-31"},
           {"volume_id", "field_reserves_fallback-" + sha256_hex("field:F:2012-12-31|1")}, {"recoverable_oil", "100"},
           {"recoverable_oe", "120"}, {"resource_class", "[]"}, {"latest_estimate_date", ""}},
          {{"method", "no_volume"}, {"unresolved_reason", "later_field_discovery"}, {"usable", "false"},
           {"latest_estimate_date", "2012-12-31"}, {"latest_recoverable_oil", "5"}, {"latest_resource_class", "[\"A\"]"}}}},
        {"included in a reporting discovery",
         {{"discovery.csv", DSC_HEADER + "B,A,,,,\nA,,,,,\n"},
          {"discovery_reserves.csv", RES_HEADER + "A,A,2012-12-31,5\nB,A,2013-12-31,6\n"}},
         "A;B;",
         {{{"method", "discovery_reserves"}, {"estimate_date", "2012-12-31"}, {"recoverable_oil", "5"}},
          {{"method", "no_volume"}, {"unresolved_reason", "included_in_reporting_discovery"},
           {"source_discovery_id", "A"}, {"raw_redirect_id", "A"}, {"coverage", "none"}, {"basis", "no_volume_assigned"},
           {"latest_estimate_date", "2013-12-31"}, {"latest_recoverable_oil", "6"}}}},
        {"reserves of included discoveries reach the reporting one",
         {{"discovery.csv", DSC_HEADER + "A,B,,,,\nB,C,,,,\nC,,,,,\n"},
          {"discovery_reserves.csv", RES_HEADER + "A,X,2010-01-01,1\nB,Y,2010-01-01,2\n"}},
         "A;B;C;",
         {{{"method", "no_volume"}, {"unresolved_reason", "included_in_reporting_discovery"},
           {"source_discovery_id", "C"}, {"raw_redirect_id", "B"}},
          {{"method", "no_volume"}, {"source_discovery_id", "C"}},
          {{"method", "discovery_reserves"}, {"recoverable_oil", "3"}, {"resource_class", "[\"X\",\"Y\"]"},
           {"aggregation_key", "discovery:C:2010-01-01"}, {"latest_estimate_date", ""}}}},
        {"a loop reports itself and joins no group",
         {{"discovery.csv", DSC_HEADER + "P,Q,F,,,\nQ,P,,,,\n"},
          {"discovery_reserves.csv", RES_HEADER + "P,A,2010-01-01,1\n"},
          {"field_reserves.csv", FLD_HEADER + "F,2011-01-01,7\n"}},
         "P;Q;",
         {{{"method", "field_reserves_fallback"}, {"source_discovery_id", "P"}, {"raw_redirect_id", "Q"},
           {"basis", "earliest_field_discovery_by_discovery_id"}, {"latest_recoverable_oil", "1"}},
          {{"method", "no_volume"}, {"unresolved_reason", "no_structured_volume"}}}},
        {"field fallback without field reserves: no volume",
         {{"discovery.csv", DSC_HEADER + "1,,F,,,1987\n"}, {"field_reserves.csv", FLD_HEADER + "G,2011-01-01,7\n"}},
         "1;",
         {{{"method", "no_volume"}, {"unresolved_reason", "no_structured_volume"}, {"fldNpdidField", "F"},
           {"chronology_basis", "discovery_year"}}}},
        {"no structured volume",
         {{"discovery.csv", DSC_HEADER + "123,,,,,\n"}},
         "123;",
         {{{"method", "no_volume"}, {"usable", "false"}, {"generated", "false"}, {"unresolved_reason", "no_structured_volume"},
           {"volume_id", "no-volume-" + sha256_hex("123")}, {"aggregation_key", "discovery:123"},
           {"source_duplicate_count", "0"}, {"recoverable_oil", ""}, {"estimate_date", ""}, {"source_record_json", ""},
           {"covered_discovery_ids", "[\"123\"]"}, {"chronology_basis", "discovery_id"}, {"chronology_date", ""}}}},
        {"same date in a field: the smaller id is earliest",
         {{"discovery.csv", DSC_HEADER + "10,,F,2001-01-01,,\n9,,F,2001-01-01,,\n"},
          {"field_reserves.csv", FLD_HEADER + "F,2011-01-01,7\n"}},
         "9;10;",
         {{{"method", "field_reserves_fallback"}}, {{"unresolved_reason", "later_field_discovery"}}}},
        {"a dated discovery beats an undated one",
         {{"discovery.csv", DSC_HEADER + "1,,F,,,\n2,,F,,,1999\n"}, {"field_reserves.csv", FLD_HEADER + "F,2011-01-01,7\n"}},
         "1;2;",
         {{{"unresolved_reason", "later_field_discovery"}}, {{"method", "field_reserves_fallback"}}}},
        {"own reserves that all conflict give no own row",
         {{"discovery.csv", DSC_HEADER + "A,,,,,\nB,A,,,,\n"},
          {"discovery_reserves.csv", RES_HEADER + "A,X,2010-01-01,1\nA,X,2010-01-01,2\nB,X,2011-01-01,5\n"}},
         "A;B;",
         {{{"method", "no_volume"}, {"unresolved_reason", "no_structured_volume"}},
          {{"method", "no_volume"}, {"unresolved_reason", "no_structured_volume"}, {"latest_recoverable_oil", "5"}}}},
        {"identifier order",
         {{"discovery.csv", DSC_HEADER + "10,,,,,\n9,,,,,\n100,,,,,\n"}},
         "9;10;100;",
         {{}, {}, {}}},
        {"repeated id: first row builds it, last row's inclusion counts",
         {{"discovery.csv", DSC_HEADER + "5,,,,,1990\n6,,,,,\n5,6,,,,2000\n"}},
         "5;6;",
         {{{"chronology_date", "1990-01-01"}, {"raw_redirect_id", "6"}, {"source_discovery_id", "6"}}, {}}},
        {"repeated id: the last of two inclusions counts",
         {{"discovery.csv", DSC_HEADER + "5,6,,,,1990\n6,,,,,\n7,,,,,\n5,7,,,,\n"}},
         "5;6;7;",
         {{{"raw_redirect_id", "7"}, {"source_discovery_id", "7"}}, {}, {}}},
        // 2 has reserves but is a later discovery of its field, so it owns no
        // volume and 3, included in it, is not covered by it.
        {"a later field discovery owns no volume",
         {{"discovery.csv", DSC_HEADER + "2,,F,,,\n1,,F,2001-05-01,,\n3,2,,,,\n"},
          {"discovery_reserves.csv", RES_HEADER + "2,A,2012-12-31,5\n"},
          {"field_reserves.csv", FLD_HEADER + "F,2012-12-31,100,,,,120\n"}},
         "1;2;3;",
         {{{"method", "field_reserves_fallback"}},
          {{"unresolved_reason", "later_field_discovery"}},
          {{"method", "no_volume"}, {"source_discovery_id", "2"}, {"unresolved_reason", "no_structured_volume"}}}},
        {"interleaved ids: one row per id text",
         {{"discovery.csv", DSC_HEADER + "7,,,,,1990\n07,,,,,\n7,,,,,2000\n"}},
         "7;07;",
         {{{"chronology_date", "1990-01-01"}}, {{"chronology_date", ""}}}},
        {"blank ids give no row",
         {{"discovery.csv", DSC_HEADER + " ,,,,,\n,,,,,\n1,,,,,\n"}},
         "1;",
         {{}}},
    };
    // Trace of "own reserves that all conflict": A's two rows at 2010-01-01 give 1 and 2 under
    // class X, so A has no usable summary. B's 5 does not reach A and shows only in B's
    // latest_recoverable_oil.
    for (const auto& c : cases) {
        const auto r = run(c.files);
        EXPECT_EQ(ids(r), c.order) << c.name;
        // ASSERT ends the whole test here, so later cases don't run after a row-count mismatch.
        ASSERT_EQ(r.rows.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < r.rows.size(); ++i) expect_cells(r.rows[i], c.expected[i], c.name);
    }
}

// Eleven lines hold seven distinct texts: 1x, 2, 10, 7, 07, +7 and abc. None has reserves, so all
// seven rows are no_volume.
TEST(DiscoveryVolumes, InterleavedIdsKeepOneRowPerText) {
    // Mixed ids make the order cyclic; every id text still gets exactly one row.
    std::string discoveries = DSC_HEADER;
    for (const char* id : {"1x", "2", "10", "7", "07", "1x", "7", "+7", "2", "abc", "10"}) discoveries += std::string(id) + ",,,,,\n";
    const auto r = run({{"discovery.csv", discoveries}});
    std::map<std::string, int> seen;
    for (const auto& row : r.rows) ++seen[row.at("dscNpdidDiscovery")];
    EXPECT_EQ(seen.size(), 7u);
    for (const auto& [id, n] : seen) EXPECT_EQ(n, 1) << id;
    // The counter counts output rows, 7, not input lines, 11.
    EXPECT_EQ(r.report.discovery_volume_null, 7u);
}

// Identical inputs give identical rows. A newer estimate changes the date inside the aggregation
// key and, through it, the volume id.
TEST(DiscoveryVolumes, SameInputsSameIdsNewDateNewId) {
    Files files = {{"discovery.csv", DSC_HEADER + "7,,,,,\n"},
                   {"discovery_reserves.csv", RES_HEADER + "7,A,2012-12-31,1\n"}};
    const auto a = run(files);
    const auto b = run(files);
    ASSERT_EQ(a.rows.size(), 1u);
    EXPECT_EQ(a.rows, b.rows);
    files["discovery_reserves.csv"] += "7,A,2013-12-31,1\n";
    const auto c = run(files);
    EXPECT_NE(c.rows[0].at("volume_id"), a.rows[0].at("volume_id"));
    EXPECT_EQ(c.rows[0].at("aggregation_key"), "discovery:7:2013-12-31");
}

TEST(DiscoveryVolumes, Files) {
    const std::string old = "old output\n";
    {  // No discovery.csv, or a folder of that name: zero counts, the old output untouched.
        // A missing discovery.csv and a folder at that path are both treated as no input rather
        // than an error.
        for (bool as_folder : {false, true}) {
            TempDir dir;
            test_support::write_file(dir.file("_derived_discovery_volume.csv"), old);
            if (as_folder) std::filesystem::create_directory(dir.file("discovery.csv"));
            auto r = derive_discovery_volumes(dir.path());
            ASSERT_TRUE(r);
            // Zero counts and the old output left byte for byte unchanged show that nothing was
            // written.
            EXPECT_EQ(r->discovery_volume_discovery + r->discovery_volume_field_fallback + r->discovery_volume_null, 0u);
            EXPECT_EQ(test_support::read_file(dir.file("_derived_discovery_volume.csv")), old);
        }
    }
    {  // An unreadable wellbore.csv fails the step and writes nothing.
        TempDir dir;
        test_support::write_file(dir.file("_derived_discovery_volume.csv"), old);
        test_support::write_file(dir.file("discovery.csv"), DSC_HEADER + "1,,,,W,\n");
        // W's row reads fine, but V's completion cell holds an invalid byte, so reading
        // wellbore.csv fails.
        test_support::write_file(dir.file("wellbore.csv"), "wlbNpdidWellbore,wlbCompletionDate\nW,2001-01-01\nV,\xFF\n");
        auto r = derive_discovery_volumes(dir.path());
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().render().rfind("csv error: row " + dir.file("wellbore.csv").string() + ": ", 0), 0u)
            << r.error().render();
        EXPECT_EQ(test_support::read_file(dir.file("_derived_discovery_volume.csv")), old);
        // A failed run leaves neither a new output nor its temporary file behind.
        EXPECT_FALSE(std::filesystem::exists(dir.file("_derived_discovery_volume.csv.tmp")));
    }
    {  // Header only, empty file, and a stale temporary file from a failed run
       // (left to the refresh's sweep; the writer neither uses nor follows it).
        for (const std::string& content : {DSC_HEADER, std::string()}) {
            TempDir dir;
            test_support::write_file(dir.file("discovery.csv"), content);
            test_support::write_file(dir.file("_derived_discovery_volume.csv.tmp"), "partial");
            auto r = derive_discovery_volumes(dir.path());
            ASSERT_TRUE(r);
            EXPECT_EQ(r->discovery_volume_null, 0u);
            std::string header;
            // Expected header: VOLUME_COLUMNS joined by commas in order.
            for (auto name : VOLUME_COLUMNS) header += std::string(header.empty() ? "" : ",") + std::string(name);
            EXPECT_EQ(test_support::read_file(dir.file("_derived_discovery_volume.csv")), header + "\n");
            EXPECT_EQ(test_support::read_file(dir.file("_derived_discovery_volume.csv.tmp")), "partial");
        }
    }
    {  // The wellbore completion date dates a discovery; the history file's earliest date per pair wins.
        TempDir dir;
        test_support::write_file(dir.file("discovery.csv"), DSC_HEADER + "1,,,,W,\n2,,F,,W,\n");
        // W has two completion rows. The expected date comes from the second, 20010203 read as
        // 2001-02-03, not from the older 1999-01-01.
        test_support::write_file(dir.file("wellbore.csv"), "wlbNpdidWellbore,wlbCompletionDate\nW,1999-01-01\nW,20010203\n");
        test_support::write_file(dir.file("field_discoveries_incl_hst.csv"),
                                 "fldNpdidField,dscNpdidDiscovery,fldDiscoveryInclFromDate\nF,2,2005-01-01\nF,2,2004-1-1\nF,2,x\n");
        auto r = derive_discovery_volumes(dir.path());
        ASSERT_TRUE(r);
        auto rows = open_csv_indexed(dir.file("_derived_discovery_volume.csv"));
        ASSERT_TRUE(rows);
        ASSERT_EQ(rows->size(), 2u);
        EXPECT_EQ((*rows)[0].cell("chronology_date"), std::optional<std::string_view>("2001-02-03"));
        EXPECT_EQ((*rows)[0].cell("chronology_basis"), std::optional<std::string_view>("designated_well_completion"));
        EXPECT_EQ((*rows)[1].cell("chronology_date"), std::optional<std::string_view>("2004-01-01"));
        EXPECT_EQ((*rows)[1].cell("chronology_basis"), std::optional<std::string_view>("field_inclusion_history"));
    }
}

}  // namespace
