// Valid-time copies: dropped, empty-kept and kept rows, the rejects file and its
// JSON records, upper-cased main areas, stale copies deleted, and an empty
// request touching nothing.
#include "sodir/temporal/copies.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sodir/derived/main_area.hpp"
#include "tests/cpp/support/files.hpp"

namespace {

using namespace sodir::temporal;
using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;

// The columns are the source table, the 1-based data row, the reason, the key cell as the entity,
// the from and to cells, and the whole source row as JSON.
const std::string REJECTS_HEADER = "table,row,reason,entity,from,to,record\n";

// A stem is returned only when the rest after the prefix is a listed history table, matched
// exactly in case and spacing. The bare prefix and the rejects file give none.
TEST(TemporalSourceStem, Lookups) {
    EXPECT_EQ(temporal_source_stem("_derived_temporal_field_operator_hst"), "field_operator_hst");
    EXPECT_EQ(temporal_source_stem("_derived_temporal_seismic_acquisition_fishery"), "seismic_acquisition_fishery");
    for (const char* none : {"_derived_temporal_", "_derived_temporal_FIELD_OPERATOR_HST", "_derived_temporal_rejects",
                             "field_operator_hst", "_derived_field", "_derived_temporal_field_operator_hst "})
        EXPECT_EQ(temporal_source_stem(none), std::nullopt) << none;
    EXPECT_EQ(TEMPORAL_TABLES.front().table, "field_licensee_hst");
    EXPECT_EQ(TEMPORAL_TABLES.back().key_column, "seaNpdidSurvey");
}

// Row 1 ends one day before it starts and counts as empty but is kept. Rows 2 and 6 end earlier
// than that and are dropped as inverted. A same-day, open or unparseable end keeps the row. Epoch
// milliseconds compare like dates.
TEST(TemporalCopies, RowsKeptDroppedAndCounted) {
    TempDir dir;
    write_file(dir.file("field_operator_hst.csv"),
               "fldNpdidField,fldOperatorFrom,fldOperatorTo,fldMainArea,note\n"
               "1,2020-01-02,2020-01-01,north sea,empty kept\n"
               "2,2020-01-02,2019-12-31,Barents sea,dropped\n"
               "3,2020-01-02,2020-01-02,,same day\n"
               "4,2020-01-02,,x,open end\n"
               "5,2020-01-02,soon,x,not a date\n"
               "6,1600000000000,1500000000000,x,epoch millis\n");
    // The second table has no to column: copied whole, no rejects.
    write_file(dir.file("licence_phase_hst.csv"), "prlNpdidLicence,prlDatePhaseValidFrom,prlMainArea\n9,2020-01-02,Straße\n");
    // The request has an unknown name and a repeated one, yet temporal_tables is 2. The unknown
    // name is ignored and the repeat is counted once.
    const std::vector<std::string> req = {"licence_phase_hst", "field_operator_hst", "not_a_history_table",
                                          "field_operator_hst"};
    auto r = build_temporal_copies(dir.path(), req);
    ASSERT_TRUE(r.has_value()) << r.error().render();
    EXPECT_EQ(r->temporal_tables, 2u);
    EXPECT_EQ(r->temporal_empty_kept, 1u);
    EXPECT_EQ(r->temporal_inverted_dropped, 2u);
    EXPECT_EQ(read_file(dir.file("_derived_temporal_field_operator_hst.csv")),
              "fldNpdidField,fldOperatorFrom,fldOperatorTo,fldMainArea,note\n"
              "1,2020-01-02,2020-01-01,NORTH SEA,empty kept\n"
              "3,2020-01-02,2020-01-02,,same day\n"
              "4,2020-01-02,,X,open end\n"
              "5,2020-01-02,soon,X,not a date\n");
    // A table without a to column is copied whole. Its main area is upper-cased with a full case
    // mapping, so ß becomes SS.
    EXPECT_EQ(read_file(dir.file("_derived_temporal_licence_phase_hst.csv")),
              "prlNpdidLicence,prlDatePhaseValidFrom,prlMainArea\n9,2020-01-02,STRASSE\n");
    // The JSON record keeps the original, not upper-cased, main area and sorts its keys. As a CSV
    // cell it is quoted, with its inner quotes doubled.
    EXPECT_EQ(read_file(dir.file("_derived_temporal_rejects.csv")),
              REJECTS_HEADER +
                  "field_operator_hst,2,inverted,2,2020-01-02,2019-12-31,"
                  "\"{\"\"fldMainArea\"\":\"\"Barents sea\"\",\"\"fldNpdidField\"\":\"\"2\"\",\"\"fldOperatorFrom\"\":"
                  "\"\"2020-01-02\"\",\"\"fldOperatorTo\"\":\"\"2019-12-31\"\",\"\"note\"\":\"\"dropped\"\"}\"\n"
                  "field_operator_hst,6,inverted,6,1600000000000,1500000000000,"
                  "\"{\"\"fldMainArea\"\":\"\"x\"\",\"\"fldNpdidField\"\":\"\"6\"\",\"\"fldOperatorFrom\"\":"
                  "\"\"1600000000000\"\",\"\"fldOperatorTo\"\":\"\"1500000000000\"\",\"\"note\"\":\"\"epoch millis\"\"}\"\n");
}

TEST(TemporalCopies, RejectRecordJson) {
    TempDir dir;
    // Geometry left out, a later duplicate name wins, escapes, no key column: empty entity.
    write_file(dir.file("tuf.csv"),
               "tufDateValidFrom,tufDateValidTo,SHAPE,_geometry,wkt_geometry,b,a,b\n"
               "2020-02-01,2020-01-01,s,g,POINT (1 2),first,\"q\"\"\\\ttab\x01\",second\n");
    const std::vector<std::string> req = {"tuf"};
    auto r = build_temporal_copies(dir.path(), req);
    ASSERT_TRUE(r.has_value()) << r.error().render();
    auto rejects = sodir::SodirTable::read(dir.file("_derived_temporal_rejects.csv"));
    ASSERT_TRUE(rejects.has_value());
    ASSERT_EQ(rejects->rows.size(), 1u);
    const auto& row = rejects->rows[0];
    EXPECT_EQ(row[0], "tuf");
    EXPECT_EQ(row[1], "1");
    EXPECT_EQ(row[3], "");
    // SHAPE, _geometry and wkt_geometry are absent from the record. Of the two b columns the later
    // one wins. The quote, backslash, tab and the 0x01 control byte are JSON-escaped.
    EXPECT_EQ(row[6],
              "{\"a\":\"q\\\"\\\\\\ttab\\u0001\",\"b\":\"second\",\"tufDateValidFrom\":\"2020-02-01\","
              "\"tufDateValidTo\":\"2020-01-01\"}");
    // The copy keeps the full header, duplicate included, but no rows, since its only row was
    // rejected.
    EXPECT_EQ(read_file(dir.file("_derived_temporal_tuf.csv")),
              "tufDateValidFrom,tufDateValidTo,SHAPE,_geometry,wkt_geometry,b,a,b\n");
}

TEST(TemporalCopies, StaleCopyDeletedAndEmptyRequestTouchesNothing) {
    TempDir dir;
    write_file(dir.file("_derived_temporal_tuf_owner_hst.csv"), "old\n");
    write_file(dir.file("_derived_temporal_rejects.csv"), "old rejects\n");
    // An empty request returns at once and leaves the old copy and the old rejects file as they
    // were.
    auto none = build_temporal_copies(dir.path(), {});
    ASSERT_TRUE(none.has_value());
    EXPECT_EQ(none->temporal_tables, 0u);
    EXPECT_EQ(read_file(dir.file("_derived_temporal_tuf_owner_hst.csv")), "old\n");
    EXPECT_EQ(read_file(dir.file("_derived_temporal_rejects.csv")), "old rejects\n");

    const std::vector<std::string> req = {"tuf_owner_hst"};
    // A requested table whose source file is absent counts for nothing. Its stale copy is deleted,
    // and the rejects file is rewritten with only its header.
    auto r = build_temporal_copies(dir.path(), req);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->temporal_tables, 0u);
    EXPECT_FALSE(std::filesystem::exists(dir.file("_derived_temporal_tuf_owner_hst.csv")));
    EXPECT_EQ(read_file(dir.file("_derived_temporal_rejects.csv")), REJECTS_HEADER);
}

TEST(TemporalCopies, UnreadableSourceFailsAndKeepsOlderRejects) {
    TempDir dir;
    // The unterminated quote makes the source unreadable. The run fails with a Csv error before
    // the rejects file is replaced.
    write_file(dir.file("field_owner_hst.csv"), "fldOwnershipFromDate,fldOwnershipToDate\n\"bad,1\n");
    write_file(dir.file("_derived_temporal_rejects.csv"), "old rejects\n");
    const std::vector<std::string> req = {"field_owner_hst"};
    auto r = build_temporal_copies(dir.path(), req);
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().kind, sodir::SodirError::Kind::Csv);
    EXPECT_EQ(read_file(dir.file("_derived_temporal_rejects.csv")), "old rejects\n");
}

TEST(MainAreaColumns, UpperCased) {
    // Only prlMainArea, its duplicate and nmaName change. PRLMAINAREA and MainArea, which differ
    // in case or prefix, keep their values.
    sodir::SodirTable t = sodir::SodirTable::create({"prlMainArea", "PRLMAINAREA", "MainArea", "nmaName", "prlMainArea"});
    t.rows = {{"north sea", "north sea", "north sea", "Barents Sea", "ß"}, {"", "", "", "", ""}, {"øst"}};
    sodir::derived::uppercase_main_area_columns(t);
    EXPECT_EQ(t.rows[0], (std::vector<std::string>{"NORTH SEA", "north sea", "north sea", "BARENTS SEA", "SS"}));
    EXPECT_EQ(t.rows[1], (std::vector<std::string>{"", "", "", "", ""}));
    // A row shorter than the header is upper-cased in the cells it has.
    EXPECT_EQ(t.rows[2], (std::vector<std::string>{"ØST"}));
    EXPECT_EQ(t.headers[0], "prlMainArea");
}

}  // namespace
