// Tests of the structural-element merge: grouping, levels, new identifiers
// (their order and clashes with kept ones), merged geometry text, missing
// columns and first parts wider than the header.
#include "sodir/derived/enrich/structural_elements.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cpp/support/files.hpp"

namespace {

using sodir::derived::DerivedStats;
using Rows = std::vector<std::vector<std::string>>;

// The merged table and the counters from one build, so each case can check both.
struct Built {
    sodir::SodirTable table;
    DerivedStats stats;
};

// Each call writes the csv into its own temporary folder. On a failed build it records a test
// failure and returns an empty table, so the later row checks fail instead of dereferencing an
// error.
Built build(const std::string& csv) {
    test_support::TempDir dir;
    test_support::write_file(dir.file("structural_elements.csv"), csv);
    Built out;
    auto t = sodir::derived::build_structural_elements(dir.path(), out.stats);
    EXPECT_TRUE(t.has_value()) << (t ? "" : t.error().render());
    if (t) out.table = std::move(*t);
    return out;
}

// An absent counter reads as -999, so it can never match an expected 0.
std::int64_t counter(const DerivedStats& s, const std::string& name) {
    auto it = s.counters.find(name);
    return it == s.counters.end() ? -999 : it->second;
}

// Each expected row is the kept part's cells followed by STRUCTID_SOURCE, the trimmed input id. In
// the first case, the three A rows of id 7 merge (2 parts merged), and A's lowest level 2 beats
// B's 3. A keeps 7 and B becomes -1 (1 reassigned).
TEST(StructuralMerge, GroupsPartsAndChoosesNewIdentifiers) {
    struct Case {
        std::string name;
        std::string csv;
        Rows rows;  // expected output rows
        std::int64_t merged;
        std::int64_t reassigned;
    };
    const std::string H = "STRUCTID,KODE,LEVEL,NAME\n";
    // New ids count down from -1. In "numeric first", "0" is not kept as an id: 0 gets -1, the
    // loser of 5 gets -2, and the empty id gets -3. Where -1 and -3 are already kept, new ids skip
    // them, giving -2 and -4. Without a STRUCTID column, two reassignments are still counted but
    // only an empty STRUCTID_SOURCE is written.
    const std::vector<Case> cases = {
        {"lower level keeps the shared id",
         H + "7,A,2,a1\n7,A,9,a2\n7,A,9,a3\n7,B,3,b\n",
         {{"7", "A", "2", "a1", "7"}, {"-1", "B", "3", "b", "7"}}, 2, 1},
        {"equal levels renumber both",
         H + "7,B,3,b\n7,A,3,a\n",
         {{"-2", "B", "3", "b", "7"}, {"-1", "A", "3", "a", "7"}}, 0, 2},
        {"trimmed ids group, cells kept untrimmed but STRUCTID",
         H + " 12 ,K,1,x\n12,K,1,y\n",
         {{"12", "K", "1", "x", "12"}}, 1, 0},
        {"numeric first, then empty and non-numeric",
         H + "0,X,1,x\n,Y,1,y\n5,Z,9,z\n5,W,1,w\n",
         {{"-1", "X", "1", "x", "0"}, {"-3", "Y", "1", "y", ""}, {"-2", "Z", "9", "z", "5"}, {"5", "W", "1", "w", "5"}},
         0, 3},
        {"non-numeric shared ids sort by KODE",
         H + "A,K2,5,a\nA,K0,1,a0\nB,K1,5,b\nB,K0,1,b0\n",
         {{"-2", "K2", "5", "a", "A"}, {"A", "K0", "1", "a0", "A"}, {"-1", "K1", "5", "b", "B"}, {"B", "K0", "1", "b0", "B"}},
         0, 2},
        {"' 0 ' is renumbered, 00 is an identifier",
         H + " 0 ,A,1,a\n00,B,1,b\n",
         {{"-1", "A", "1", "a", "0"}, {"00", "B", "1", "b", "00"}}, 0, 1},
        {"+4 is a level, 4.0 is not",
         H + "1,A,+4,a\n1,B,5,b\n2,A,4.0,c\n2,B,5,d\n",
         {{"1", "A", "+4", "a", "1"}, {"-1", "B", "5", "b", "1"}, {"-2", "A", "4.0", "c", "2"}, {"2", "B", "5", "d", "2"}},
         0, 2},
        {"unusable levels tie at the top",
         H + "3,A,four,a\n3,B,-,b\n3,C,,c\n",
         {{"-1", "A", "four", "a", "3"}, {"-2", "B", "-", "b", "3"}, {"-3", "C", "", "c", "3"}}, 0, 3},
        {"new numbers pass over ids already kept",
         H + "-1,A,1,a\n0,B,1,b\n,C,1,c\n-3,D,1,d\n",
         {{"-1", "A", "1", "a", "-1"}, {"-2", "B", "1", "b", "0"}, {"-4", "C", "1", "c", ""}, {"-3", "D", "1", "d", "-3"}},
         0, 2},
        {"no KODE column: grouped by STRUCTID alone",
         "STRUCTID,LEVEL\n4,1\n4,2\n0,1\n,1\n",
         {{"4", "1", "4"}, {"-1", "1", "0"}, {"-2", "1", ""}}, 1, 2},
        {"no STRUCTID column: every element renumbered by KODE",
         "KODE,NAME\nb,x\na,y\nb,z\n",
         {{"b", "x", ""}, {"a", "y", ""}}, 1, 2},
        {"first part wider than the header: header-width cells only",
         "STRUCTID,KODE\n9,A,extra,more\n9,A\n",
         {{"9", "A", "9"}}, 1, 0},
    };
    // Every case, even one without a STRUCTID column, must end with the STRUCTID_SOURCE header.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto b = build(c.csv);
        EXPECT_EQ(b.table.headers.back(), "STRUCTID_SOURCE");
        EXPECT_EQ(b.table.rows, c.rows);
        EXPECT_EQ(counter(b.stats, "structural_elements_parts_merged"), c.merged);
        EXPECT_EQ(counter(b.stats, "structural_elements_ids_reassigned"), c.reassigned);
    }
}

// A first part with more cells than the header must still write, cut to header width plus the
// source id.
TEST(StructuralMerge, WiderFirstPartStillWrites) {
    test_support::TempDir dir;
    test_support::write_file(dir.file("structural_elements.csv"), "STRUCTID,KODE\n9,A,extra\n");
    DerivedStats stats;
    auto t = sodir::derived::build_structural_elements(dir.path(), stats);
    ASSERT_TRUE(t);
    ASSERT_TRUE(t->write(dir.file("_derived_structural_elements.csv")));
    EXPECT_EQ(test_support::read_file(dir.file("_derived_structural_elements.csv")), "STRUCTID,KODE,STRUCTID_SOURCE\n9,A,9\n");
}

// With no rows, both counters must still be present with 0 rather than left out.
TEST(StructuralMerge, EmptyTableGivesHeadersAndZeroCounters) {
    auto b = build("STRUCTID,KODE,wkt_geometry\n");
    EXPECT_EQ(b.table.headers, (std::vector<std::string>{"STRUCTID", "KODE", "wkt_geometry", "STRUCTID_SOURCE"}));
    EXPECT_TRUE(b.table.rows.empty());
    EXPECT_EQ(counter(b.stats, "structural_elements_parts_merged"), 0);
    EXPECT_EQ(counter(b.stats, "structural_elements_ids_reassigned"), 0);
}

// Calls the part merge directly. cells[2] is the wkt_geometry cell, and geometry is the parsed
// merged shape, if any.
TEST(StructuralMerge, MergesPartGeometries) {
    struct Case {
        std::string name;
        std::vector<std::string> cells;  // wkt_geometry of each part of element "1"/"A"
        std::string written;             // the element's wkt_geometry cell
        std::optional<sodir::GeometryKind> kind;
    };
    const std::string sq1 = "POLYGON((0 0,1 0,1 1,0 0))";
    const std::string sq2 = "POLYGON((2 2,3 2,3 3,2 2))";
    // A lone one-member MULTIPOLYGON keeps its text, spaces included, yet parses as a Polygon. The
    // unclosed ring comes back closed, in sq1's compact form, once the unparsable part is dropped.
    // Polygons outrank points: a point beside a polygon is dropped. With points only, the last one
    // wins. With nothing parsable, the first cell stays and there is no geometry.
    const std::vector<Case> cases = {
        {"one-member multipolygon part keeps its text", {" MULTIPOLYGON (((0 0, 1 0, 1 1, 0 0))) "},
         " MULTIPOLYGON (((0 0, 1 0, 1 1, 0 0))) ", sodir::GeometryKind::Polygon},
        {"polygon and unparsable part: the polygon written back", {"POLYGON((0 0, 1 0, 1 1))", "garbage"}, sq1,
         sodir::GeometryKind::Polygon},
        {"two parts: a multipolygon in part order", {sq2, "MULTIPOLYGON(((0 0,1 0,1 1,0 0)))"},
         "MULTIPOLYGON(((2 2,3 2,3 3,2 2)),((0 0,1 0,1 1,0 0)))", sodir::GeometryKind::MultiPolygon},
        {"polygon and point: a multipolygon of one", {sq1, "POINT(5 5)"}, "MULTIPOLYGON(((0 0,1 0,1 1,0 0)))",
         sodir::GeometryKind::MultiPolygon},
        {"points only: the last wins", {"POINT(1 1)", "POINT(2.5 -3)"}, "POINT(2.5 -3)", sodir::GeometryKind::Point},
        {"no usable part: first cell kept, no geometry", {"nonsense", ""}, "nonsense", std::nullopt},
    };
    // All parts share id 1 and KODE A, so exactly one element must come out.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sodir::SodirTable t = sodir::SodirTable::create({"STRUCTID", "KODE", "wkt_geometry"});
        for (const auto& cell : c.cells) t.rows.push_back({"1", "A", cell});
        DerivedStats stats;
        auto elements = sodir::derived::merge_structural_parts(t, stats);
        ASSERT_EQ(elements.size(), 1u);
        EXPECT_EQ(elements[0].cells[2], c.written);
        EXPECT_EQ(elements[0].geometry.has_value(), c.kind.has_value());
        // The kind is checked only when both sides have one; the check before this already catches
        // a mismatch in presence.
        if (c.kind && elements[0].geometry) {
            EXPECT_EQ(elements[0].geometry->kind(), *c.kind);
        }
    }
}

}  // namespace
