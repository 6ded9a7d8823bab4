// The three shape tables run through the derived-table runner: built in
// registry order, written into the csv folder, counters collected once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sodir/derived/registry.hpp"
#include "tests/cpp/support/files.hpp"

namespace {

// The two structural rows share STRUCTID 1 and KODE A, so they become one element whose written
// geometry is a two-member MULTIPOLYGON in row order. The well at (25 5) lies only in the second
// square, and the play box from (-1 -1) to (31 11) covers both squares, so each enclosure table
// gets exactly one row.
TEST(ShapeTablesInRegistry, RunnerBuildsAndWritesThem) {
    test_support::TempDir dir;
    test_support::write_file(dir.file("structural_elements.csv"),
                             "STRUCTID,KODE,wkt_geometry\n"
                             "1,A,\"POLYGON((0 0,10 0,10 10,0 10,0 0))\"\n"
                             "1,A,\"POLYGON((20 0,30 0,30 10,20 10,20 0))\"\n");
    test_support::write_file(dir.file("wellbore.csv"), "wlbNpdidWellbore,wkt_geometry\n7,POINT(25 5)\n");
    test_support::write_file(dir.file("play.csv"),
                             "plyNPDID,wkt_geometry\nP,\"POLYGON((-1 -1,31 -1,31 11,-1 11,-1 -1))\"\n");
    // The request lists the tables in an order that differs from the one they depend on, and all
    // three outputs still appear, so the runner does not build them in request order.
    const std::vector<std::string> requested = {"_derived_play_encloses", "_derived_structural_encloses",
                                                "_derived_structural_elements"};
    auto stats = sodir::derived::run_requested(dir.path(), requested);
    ASSERT_TRUE(stats) << stats.error().render();
    EXPECT_EQ(test_support::read_file(dir.file("_derived_structural_elements.csv")),
              "STRUCTID,KODE,wkt_geometry,STRUCTID_SOURCE\n"
              "1,A,\"MULTIPOLYGON(((0 0,10 0,10 10,0 10,0 0)),((20 0,30 0,30 10,20 10,20 0)))\",1\n");
    EXPECT_EQ(test_support::read_file(dir.file("_derived_structural_encloses.csv")),
              "STRUCTID,target_type,target_id\n1,Wellbore,7\n");
    EXPECT_EQ(test_support::read_file(dir.file("_derived_play_encloses.csv")), "plyNPDID,STRUCTID\nP,1\n");
    // The counters come from all three builds in one map: one part merged into the element, no id
    // reassigned, and one enclosure of each kind.
    EXPECT_EQ(stats->counters, (std::map<std::string, std::int64_t, std::less<>>{
                                   {"play_encloses_structural", 1},
                                   {"structural_elements_ids_reassigned", 0},
                                   {"structural_elements_parts_merged", 1},
                                   {"structural_encloses_wellbore", 1}}));
}

}  // namespace
