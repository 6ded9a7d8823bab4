// Tests of containment: the pairwise rule by kinds, invalid shapes that make
// GEOS fail, features without box or identifier, the two builders with their
// counters, and the indexed parallel search against the plain loop.
#include "sodir/derived/enrich/structural_encloses.hpp"

#include <gtest/gtest.h>
#include <tbb/global_control.h>

#include <array>
#include <cmath>
#include <span>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/format.hpp"
#include "sodir/geos_adapter.hpp"
#include "tests/cpp/support/files.hpp"

namespace {

using sodir::derived::DerivedStats;
using sodir::derived::SpatialFeature;
using Rows = std::vector<std::vector<std::string>>;

// Builds a SpatialFeature from WKT text: the parsed geometry plus its bounding rectangle. Each
// EXPECT names the offending WKT when parsing or boxing fails.
SpatialFeature feature(const std::string& id, const std::string& wkt) {
    auto g = sodir::parse_wkt_geometry(wkt);
    EXPECT_TRUE(g) << wkt;
    auto box = sodir::bounding_rect(*g);
    EXPECT_TRUE(box) << wkt;
    return {id, std::move(*g), *box};
}

// The 10 by 10 square at the origin. Most cases use it as the container.
const std::string SQUARE = "POLYGON((0 0,10 0,10 10,0 10,0 0))";
// The same square with a 6 by 6 hole from 2 to 8, so (5 5) lies in the hole and (1 1) lies between
// the outline and the hole.
const std::string HOLED = "POLYGON((0 0,10 0,10 10,0 10,0 0),(2 2,8 2,8 8,2 8,2 2))";
// An L shape. The notch from (4 4) to (10 10) lies outside it, although it is inside the L's
// bounding box.
const std::string ELL = "POLYGON((0 0,10 0,10 4,4 4,4 10,0 10,0 0))";
// Two disjoint 4 by 4 squares with a gap where 4 < x < 6.
const std::string TWO_SQUARES = "MULTIPOLYGON(((0 0,4 0,4 4,0 4,0 0)),((6 0,10 0,10 4,6 4,6 0)))";
// Two 6 by 6 squares that overlap in [4,6]x[4,6]. A multipolygon whose parts overlap is invalid,
// which GeosFailureIsNotYes confirms with is_valid.
const std::string OVERLAPPING = "MULTIPOLYGON(((0 0,6 0,6 6,0 6,0 0)),((4 4,10 4,10 10,4 10,4 4)))";

// In every case the pairwise rule, the indexed builder and the all-pairs builder must agree.
// Points on an outline or a hole's outline are not enclosed, while a polygon touching the outline
// from inside is. No point or line container, and no line, multipoint or collection candidate,
// ever gives a pair.
TEST(GeometryContains, FollowsTheRuleOfEachPairOfKinds) {
    struct Case {
        std::string name;
        std::string container;
        std::string candidate;
        bool encloses;
    };
    const std::vector<Case> cases = {
        {"point inside", SQUARE, "POINT(5 5)", true},
        {"point on the outline", SQUARE, "POINT(10 5)", false},
        {"point on a corner", SQUARE, "POINT(0 0)", false},
        {"point in a hole", HOLED, "POINT(5 5)", false},
        {"point on a hole's outline", HOLED, "POINT(2 5)", false},
        {"point between outline and hole", HOLED, "POINT(1 1)", true},
        {"point outside", SQUARE, "POINT(11 5)", false},
        {"polygon equal", SQUARE, SQUARE, true},
        {"polygon touching the outline from inside", SQUARE, "POLYGON((0 0,5 0,5 5,0 5,0 0))", true},
        {"polygon crossing the outline", SQUARE, "POLYGON((5 5,15 5,15 6,5 6,5 5))", false},
        {"polygon crossing inside the box", ELL, "POLYGON((1 1,9 1,9 9,1 9,1 1))", false},
        {"polygon over a hole", HOLED, "POLYGON((1 1,9 1,9 9,1 9,1 1))", false},
        {"multipolygon candidate all inside", SQUARE, "MULTIPOLYGON(((1 1,2 1,2 2,1 1)),((5 5,6 5,6 6,5 5)))", true},
        {"multipolygon candidate one member in the notch", ELL, "MULTIPOLYGON(((1 1,2 1,2 2,1 1)),((6 6,7 6,7 7,6 6)))", false},
        {"multipolygon container: point in first part", TWO_SQUARES, "POINT(2 2)", true},
        {"multipolygon container: point in second part", TWO_SQUARES, "POINT(8 2)", true},
        {"multipolygon container: point between parts", TWO_SQUARES, "POINT(5 2)", false},
        {"multipolygon container: polygon in one part", TWO_SQUARES, "POLYGON((7 1,9 1,9 3,7 1))", true},
        {"multipolygon container: polygon spanning the gap", TWO_SQUARES, "POLYGON((1 1,9 1,9 3,1 1))", false},
        {"multipolygon container and candidate", TWO_SQUARES, "MULTIPOLYGON(((1 1,2 1,2 2,1 1)),((7 1,8 1,8 2,7 1)))", true},
        {"multipolygon container equal to candidate", TWO_SQUARES, TWO_SQUARES, true},
        {"overlapping parts: point in the overlap", OVERLAPPING, "POINT(5 5)", true},
        {"overlapping parts: point in one part only", OVERLAPPING, "POINT(1 1)", true},
        // GEOS cannot relate the invalid shape as given; it is related in its valid form.
        {"overlapping parts: polygon in the overlap", OVERLAPPING, "POLYGON((4.5 4.5,5.5 4.5,5.5 5.5,4.5 5.5,4.5 4.5))", true},
        {"overlapping parts: polygon in one part", OVERLAPPING, "POLYGON((1 1,2 1,2 2,1 2,1 1))", true},
        {"overlapping parts: polygon equal to one part", OVERLAPPING, "POLYGON((4 4,10 4,10 10,4 10,4 4))", true},
        {"overlapping parts: polygon across both parts", OVERLAPPING,
         "POLYGON((1 1,5 1,5 5,9 5,9 9,5 9,5 5.5,1 5.5,1 1))", true},
        {"overlapping parts: polygon leaving both parts", OVERLAPPING, "POLYGON((1 1,9 1,9 3,1 3,1 1))", false},
        {"overlapping parts: multipolygon, a member in each part", OVERLAPPING,
         "MULTIPOLYGON(((1 1,2 1,2 2,1 1)),((8 8,9 8,9 9,8 8)))", true},
        {"overlapping parts: multipolygon, one member outside", OVERLAPPING,
         "MULTIPOLYGON(((1 1,2 1,2 2,1 1)),((8 1,9 1,9 2,8 1)))", false},
        {"bow-tie container: polygon in one lobe", "POLYGON((0 0,10 10,10 0,0 10,0 0))", "POLYGON((1 4,2 4,2 6,1 6,1 4))", true},
        {"bow-tie container: polygon across the waist", "POLYGON((0 0,10 10,10 0,0 10,0 0))",
         "POLYGON((1 4,9 4,9 6,1 6,1 4))", false},
        {"line container", "LINESTRING(0 0,10 10)", "POINT(5 5)", false},
        {"point container", "POINT(5 5)", "POINT(5 5)", false},
        {"line candidate", SQUARE, "LINESTRING(1 1,2 2)", false},
        {"multipoint candidate", SQUARE, "MULTIPOINT((1 1),(2 2))", false},
        {"collection candidate", SQUARE, "GEOMETRYCOLLECTION(POINT(1 1))", false},
    };
    // Each case puts one feature on each side, so both builders return exactly one pair when the
    // rule says yes and none otherwise.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<SpatialFeature> a{feature("a", c.container)};
        const std::vector<SpatialFeature> b{feature("b", c.candidate)};
        // The direct pairwise answer, checked first so that a builder mismatch can be told apart
        // from a rule mismatch.
        EXPECT_EQ(sodir::derived::geometry_contains(a[0], b[0]), c.encloses);
        EXPECT_EQ(sodir::derived::enclosing_pairs(a, b).size(), c.encloses ? 1u : 0u);
        EXPECT_EQ(sodir::derived::enclosing_pairs_all_pairs(a, b).size(), c.encloses ? 1u : 0u);
    }
}

// OVERLAPPING is invalid, so GEOS cannot relate it to the small square. "T*****FF*" is the DE-9IM
// contains pattern and "T*F**F***" the within pattern; both must come back false.
TEST(GeometryContains, GeosFailureIsNotYes) {
    auto a = *sodir::parse_wkt_geometry(OVERLAPPING);
    auto b = *sodir::parse_wkt_geometry("POLYGON((4.5 4.5,5.5 4.5,5.5 5.5,4.5 5.5,4.5 4.5))");
    // Either order, either pattern: the failure never reads as a match.
    EXPECT_FALSE(sodir::geos_adapter::relate_pattern(b, a, "T*F**F***"));
    EXPECT_FALSE(sodir::geos_adapter::relate_pattern(a, b, "T*****FF*"));
    // The failure comes from the container: a is invalid while b is valid.
    EXPECT_FALSE(sodir::geos_adapter::is_valid(a));
    EXPECT_TRUE(sodir::geos_adapter::is_valid(b));
}

// Shapes GEOS refuses (an open ring, a NaN closing) give no area and no
// answer, and leak nothing (checked under the sanitizer build).
TEST(GeosAdapter, RefusedShapesGiveNoArea) {
    // The ring does not repeat its first point at the end, so GEOS refuses it.
    const sodir::Polygon open{{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}}};
    // A NaN coordinate in an otherwise closed ring.
    const sodir::Polygon nan_ring{{{{0, 0}, {1, 0}, {1, 1}, {std::nan(""), 0}, {0, 0}}}};
    // The second ring, a triangle between 5 and 6, lies outside the 0..4 shell. This makes the
    // polygon invalid, but it is still a closed shape.
    const sodir::Polygon ok{{sodir::Ring{{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}}, sodir::Ring{{5, 5}, {6, 5}, {6, 6}, {5, 5}}}};
    // A refused shape yields no prepared area.
    EXPECT_FALSE(sodir::geos_adapter::PreparedArea::make(sodir::Geometry{open}).has_value());
    // One open member spoils the whole multipolygon: make gives no value even though the other
    // member is fine.
    EXPECT_FALSE(sodir::geos_adapter::PreparedArea::make(sodir::Geometry{sodir::MultiPolygon{{ok, open}}}).has_value());
    // Point location on a refused shape answers false.
    EXPECT_FALSE(sodir::geos_adapter::polygon_interior_contains(open, {0.5, 0.5}));
    // Relating against a refused shape also answers false.
    EXPECT_FALSE(sodir::geos_adapter::relate_pattern(sodir::Geometry{ok}, sodir::Geometry{open}, "T*****FF*"));
    EXPECT_FALSE(sodir::geos_adapter::is_valid(sodir::Geometry{open}));
    EXPECT_FALSE(sodir::geos_adapter::is_valid(sodir::Geometry{nan_ring}));
    // A hole outside its shell: invalid, so points are located the unprepared way.
    auto area = sodir::geos_adapter::PreparedArea::make(sodir::Geometry{ok});
    ASSERT_TRUE(area);
    // (1 1) is inside the 0..4 shell.
    EXPECT_TRUE(area->interior_contains({1, 1}));
    // (5.8 5.2) lies inside the stray triangle (y 5.2 <= x 5.8), outside the shell, so it is not
    // interior.
    EXPECT_FALSE(area->interior_contains({5.8, 5.2}));
    // (4 2) lies on the shell's right edge x = 4: boundary, not interior.
    EXPECT_FALSE(area->interior_contains({4, 2}));
}

// Only rows 1 and 8 survive. Row 1 has spaces trimmed from both its identifier and its WKT. Rows
// with an empty or blank identifier, a NaN or infinite coordinate, unparsable or empty text, or an
// EMPTY shape are dropped.
TEST(FeatureLoading, LeavesOutRowsWithoutIdentifierShapeOrFiniteBox) {
    sodir::SodirTable t = sodir::SodirTable::create({"id", "other", "wkt_geometry"});
    t.rows = {
        {" 1 ", "", " POINT(1 2) "},
        {"", "", "POINT(1 2)"},         // no identifier
        {"  ", "", "POINT(1 2)"},       // blank identifier
        {"3", "", "POINT(nan 2)"},      // NaN
        {"4", "", "POLYGON((0 0,inf 0,1 1,0 0))"},
        {"5", "", "not wkt"},
        {"6", "", ""},
        {"7", "", "MULTIPOLYGON EMPTY"},  // no coordinates
        {"8", "", "POLYGON((0 0,1 0,1 1,0 0))"},
    };
    // The second argument names the identifier column; the "other" column is ignored.
    const auto f = sodir::derived::load_feature_geometries(t, "id");
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[0].id, "1");
    EXPECT_EQ(f[1].id, "8");
    // The kept triangle's box reaches x = 1.
    EXPECT_EQ(f[1].bbox.max_x, 1);
    // A column name the table lacks gives an empty list, not an error.
    EXPECT_TRUE(sodir::derived::load_feature_geometries(t, "missing").empty());
}

// A csv folder with the given files.
struct Folder {
    test_support::TempDir dir;
    void put(const std::string& name, const std::string& csv) { test_support::write_file(dir.file(name), csv); }
};

// The STRUCTID 0 row is reported as -1, as the input notes. The two 20/B rows become one element
// whose parts are both squares, so w2 at (45 5) and d2, spanning both parts, are enclosed. The
// shapeless 30/C row and the wellbores with an empty id or NaN are left out. w3 lies on the
// outline and is not enclosed.
TEST(StructuralEncloses, ListsWellboresThenDiscoveriesWithCounters) {
    Folder f;
    f.put("structural_elements.csv",
          "STRUCTID,KODE,LEVEL,wkt_geometry\n"
          "0,A,1,\"" + SQUARE + "\"\n"                       // renumbered -1
          "20,B,1,\"POLYGON((20 0,30 0,30 10,20 10,20 0))\"\n"
          "20,B,1,\"POLYGON((40 0,50 0,50 10,40 10,40 0))\"\n"  // second part of 20/B
          "30,C,1,\n");                                      // no shape
    f.put("wellbore.csv",
          "wlbNpdidWellbore,wkt_geometry\n"
          "w1,POINT(5 5)\n"
          "w2,POINT(45 5)\n"
          "w1,POINT(6 6)\n"        // same id again: not de-duplicated
          ",POINT(5 5)\n"          // empty id: left out
          "w3,POINT(10 5)\n"       // on the outline
          "w4,POINT(nan 5)\n");
    f.put("discovery.csv",
          "dscNpdidDiscovery,wkt_geometry\n"
          "d1,\"POLYGON((21 1,29 1,29 9,21 1))\"\n"
          "d2,\"MULTIPOLYGON(((21 1,22 1,22 2,21 1)),((41 1,42 1,42 2,41 1)))\"\n"
          "d3,\"" + SQUARE + "\"\n");
    DerivedStats stats;
    auto t = sodir::derived::build_structural_encloses(f.dir.path(), stats);
    ASSERT_TRUE(t) << t.error().render();
    EXPECT_EQ(t->headers, (std::vector<std::string>{"STRUCTID", "target_type", "target_id"}));
    // Wellbore rows come before discovery rows. Within each kind the rows go element by element,
    // and within an element in candidate file order. The duplicate w1 appears twice.
    EXPECT_EQ(t->rows, (Rows{{"-1", "Wellbore", "w1"},
                             {"-1", "Wellbore", "w1"},
                             {"20", "Wellbore", "w2"},
                             {"-1", "Discovery", "d3"},
                             {"20", "Discovery", "d1"},
                             {"20", "Discovery", "d2"}}));
    // Each counter equals its row count, three and three. No other counter is recorded.
    EXPECT_EQ(stats.counters, (std::map<std::string, std::int64_t, std::less<>>{
                                  {"structural_encloses_discovery", 3}, {"structural_encloses_wellbore", 3}}));
}

// wellbore.csv is absent at first. The build still succeeds, with no wellbore rows and no wellbore
// counter.
TEST(StructuralEncloses, SkipsMissingTargetsAndReturnsReadErrors) {
    Folder f;
    f.put("structural_elements.csv", "STRUCTID,wkt_geometry\n1,\"" + SQUARE + "\"\n");
    f.put("discovery.csv", "dscNpdidDiscovery,wkt_geometry\nd,POINT(1 1)\n");
    DerivedStats stats;
    auto t = sodir::derived::build_structural_encloses(f.dir.path(), stats);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->rows, (Rows{{"1", "Discovery", "d"}}));
    EXPECT_EQ(stats.counters.count("structural_encloses_wellbore"), 0u);
    EXPECT_EQ(stats.counters.count("structural_elements_parts_merged"), 0u);  // merge counters stay private

    // Once wellbore.csv exists but holds an unterminated quote, the whole build fails with a Csv
    // error rather than skipping that file.
    f.put("wellbore.csv", "wlbNpdidWellbore,wkt_geometry\nw,\"POINT(1 1)\n");  // unterminated quote
    DerivedStats again;
    auto bad = sodir::derived::build_structural_encloses(f.dir.path(), again);
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().kind, sodir::SodirError::Kind::Csv);
}

// Two overlapping member squares merged into one element: a point and a
// polygon inside each square, and one in the overlap, all enclosed.
TEST(StructuralEncloses, OverlappingMembersEncloseWhatLiesInEither) {
    // Two rows sharing 7/A/1 merge into one element whose members overlap. This is the same
    // invalid shape as OVERLAPPING, yet targets in either square or in the overlap are enclosed.
    // w4 at (9 1) and d4, which reaches x = 9 at y 1..3, lie outside both squares.
    Folder f;
    f.put("structural_elements.csv",
          "STRUCTID,KODE,LEVEL,wkt_geometry\n"
          "7,A,1,\"POLYGON((0 0,6 0,6 6,0 6,0 0))\"\n"
          "7,A,1,\"POLYGON((4 4,10 4,10 10,4 10,4 4))\"\n");
    f.put("wellbore.csv",
          "wlbNpdidWellbore,wkt_geometry\n"
          "w1,POINT(1 1)\n"
          "w2,POINT(9 9)\n"
          "w3,POINT(5 5)\n"
          "w4,POINT(9 1)\n");  // outside both
    f.put("discovery.csv",
          "dscNpdidDiscovery,wkt_geometry\n"
          "d1,\"POLYGON((1 1,2 1,2 2,1 2,1 1))\"\n"
          "d2,\"POLYGON((8 8,9 8,9 9,8 9,8 8))\"\n"
          "d3,\"POLYGON((4.5 4.5,5.5 4.5,5.5 5.5,4.5 5.5,4.5 4.5))\"\n"
          "d4,\"POLYGON((1 1,9 1,9 3,1 3,1 1))\"\n");  // leaves both squares
    DerivedStats stats;
    auto t = sodir::derived::build_structural_encloses(f.dir.path(), stats);
    ASSERT_TRUE(t) << t.error().render();
    EXPECT_EQ(t->rows, (Rows{{"7", "Wellbore", "w1"},
                             {"7", "Wellbore", "w2"},
                             {"7", "Wellbore", "w3"},
                             {"7", "Discovery", "d1"},
                             {"7", "Discovery", "d2"},
                             {"7", "Discovery", "d3"}}));
    EXPECT_EQ(stats.counters, (std::map<std::string, std::int64_t, std::less<>>{
                                  {"structural_encloses_discovery", 3}, {"structural_encloses_wellbore", 3}}));
}

// A pair GEOS cannot decide, even on valid forms, gives no pair and is
// counted apart, by the plain loop and the indexed search alike. The reader
// closes every ring it accepts, so the refused shapes are built by hand: an
// open ring GEOS will not take.
TEST(EnclosingPairs, CountsPairsGeosCannotDecide) {
    // Four corners with no closing point. Built directly so that the reader's ring closing does
    // not repair it.
    const sodir::Ring open_ring{{1, 1}, {2, 1}, {2, 2}, {1, 2}};
    const sodir::Geometry open_polygon{sodir::Polygon{{open_ring}}};
    // The box is taken from the same open shape, so the candidate passes box filters and reaches
    // GEOS.
    const SpatialFeature open{"open", open_polygon, *sodir::bounding_rect(open_polygon)};
    const sodir::Geometry open_multi{sodir::MultiPolygon{{sodir::Polygon{{open_ring}}, sodir::Polygon{{open_ring}}}}};
    const SpatialFeature open_area{"open area", open_multi, *sodir::bounding_rect(open_multi)};
    using sodir::geos_adapter::Answer;
    // enclosure reports Failed, which is distinct from No, when GEOS refuses the candidate.
    EXPECT_EQ(sodir::derived::enclosure(feature("a", SQUARE), open), Answer::Failed);
    EXPECT_EQ(sodir::derived::enclosure(feature("a", OVERLAPPING), open), Answer::Failed);
    // A container made only of open members fails against a plain point.
    EXPECT_EQ(sodir::derived::enclosure(open_area, feature("p", "POINT(1.5 1.5)")), Answer::Failed);
    // An ordinary miss is No, not Failed.
    EXPECT_EQ(sodir::derived::enclosure(feature("a", SQUARE), feature("p", "POINT(11 11)")), Answer::No);
    // The boolean wrapper turns Failed into false.
    EXPECT_FALSE(sodir::derived::geometry_contains(feature("a", SQUARE), open));

    // Pairs are (container index, candidate index): c at (1.5 1.5) lies in both a and b. d at (20
    // 20) is outside every box, so it is never tried and never counted as failed.
    const std::vector<SpatialFeature> containers{feature("a", SQUARE), feature("b", OVERLAPPING), open_area};
    const std::vector<SpatialFeature> candidates{open, feature("c", "POINT(1.5 1.5)"), feature("d", "POINT(20 20)")};
    // The four failures are the open candidate against a, b and open_area, plus c against
    // open_area.
    const auto plain = sodir::derived::enclosing_pairs_all_pairs_counted(containers, candidates);
    EXPECT_EQ(plain.pairs, (sodir::derived::EnclosePairs{{0, 1}, {1, 1}}));
    EXPECT_EQ(plain.failed, 4);  // the open ring in a and b, a and c in the open area
    // One search call handles two candidate lists: the full list and a list holding only its first
    // element, the open shape.
    const std::array<std::span<const SpatialFeature>, 2> lists{std::span<const SpatialFeature>(candidates),
                                                              std::span<const SpatialFeature>(candidates).first(1)};
    const auto indexed = sodir::derived::enclosing_search(containers, lists);
    // For the full list, the indexed search matches the plain loop in both its pairs and its
    // failure count.
    EXPECT_EQ(indexed[0].pairs, plain.pairs);
    EXPECT_EQ(indexed[0].failed, plain.failed);
    EXPECT_TRUE(indexed[1].pairs.empty());
    // The one-element list fails against all three containers and finds no pair.
    EXPECT_EQ(indexed[1].failed, 3);
}

// p1's identifier is trimmed, the line p2 encloses nothing and the play without an id is left out.
// Without structural_elements.csv the build succeeds with no rows, and its counter is still
// present at zero.
TEST(PlayEncloses, ListsElementsInsidePlays) {
    Folder f;
    f.put("play.csv",
          "plyNPDID,wkt_geometry\n"
          " p1 ,\"" + SQUARE + "\"\n"
          "p2,LINESTRING(0 0,100 100)\n"      // a line encloses nothing
          ",\"POLYGON((-1 -1,200 -1,200 200,-1 -1))\"\n"  // no id: left out
          "p3,\"POLYGON((-100 -100,100 -100,100 100,-100 100,-100 -100))\"\n");
    DerivedStats stats;
    auto none = sodir::derived::build_play_encloses(f.dir.path(), stats);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->rows.empty());
    EXPECT_EQ(stats.counters.at("play_encloses_structural"), 0);

    // The file has no LEVEL column. 6/A and 6/B share STRUCTID 6 and are reported as -1 and -2,
    // while the point element 5 keeps its number.
    f.put("structural_elements.csv",
          "STRUCTID,KODE,wkt_geometry\n"
          "5,A,POINT(1 1)\n"                                   // a point element can be enclosed
          "6,A,\"POLYGON((1 1,2 1,2 2,1 1))\"\n"
          "6,B,\"POLYGON((50 50,60 50,60 60,50 50))\"\n");   // shares 6 at equal level: -1 and -2
    DerivedStats stats2;
    auto t = sodir::derived::build_play_encloses(f.dir.path(), stats2);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->headers, (std::vector<std::string>{"plyNPDID", "STRUCTID"}));
    // 6/A, the triangle near (1 1), lies in p1 and p3; 6/B, near (50 50), lies only in p3. Element
    // 5, a point, lies in both.
    EXPECT_EQ(t->rows, (Rows{{"p1", "5"}, {"p1", "-1"}, {"p3", "5"}, {"p3", "-1"}, {"p3", "-2"}}));
    // The counter equals the five rows and is the only counter recorded.
    EXPECT_EQ(stats2.counters.at("play_encloses_structural"), 5);
    EXPECT_EQ(stats2.counters.size(), 1u);
}

// A random polygon around (cx, cy): a star of n corners, radius in [r/2, r].
sodir::Polygon star(std::mt19937_64& rng, double cx, double cy, double r, int n) {
    std::uniform_real_distribution<double> u(0.5, 1.0);
    sodir::Ring ring;
    for (int i = 0; i < n; ++i) {
        const double t = 2 * M_PI * i / n;
        const double rr = r * u(rng);
        ring.push_back({cx + rr * std::cos(t), cy + rr * std::sin(t)});
    }
    // Repeats the first corner so that the ring is closed.
    ring.push_back(ring.front());
    return {{std::move(ring)}};
}

// The fixed seed makes the fixture the same on every run. The plain loop serves as the reference
// for the indexed search.
TEST(EnclosingPairs, IndexedParallelSearchGivesThePlainLoopsRowsInOrder) {
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> pos(0, 100);
    std::vector<SpatialFeature> containers;
    for (int i = 0; i < 120; ++i) {
        sodir::Geometry g;
        const double cx = pos(rng), cy = pos(rng);
        // Branches are tried in order, so for example i = 36 takes the multipolygon branch and not
        // the i % 9 branch. The parts sit 20 apart with radius at most 6, so they never touch.
        if (i % 4 == 0) {  // disjoint parts: a multipolygon
            g.value = sodir::MultiPolygon{{star(rng, cx, cy, 6, 12), star(rng, cx + 20, cy, 6, 12)}};
        } else if (i % 9 == 0) {  // overlapping parts: invalid, answered unprepared both ways
            // Parts 4 apart with a radius of at least 4 always overlap.
            g.value = sodir::MultiPolygon{{star(rng, cx, cy, 8, 10), star(rng, cx + 4, cy, 8, 10)}};
        } else if (i % 11 == 0) {
            g.value = sodir::LineString{{{cx, cy}, {cx + 10, cy + 10}}};
        } else if (i % 13 == 0) {  // a self-crossing ring
            // A bow-tie whose ring crosses itself at the centre of its box.
            g.value = sodir::Polygon{{{{cx, cy}, {cx + 10, cy + 10}, {cx + 10, cy}, {cx, cy + 10}, {cx, cy}}}};
        } else if (i % 7 == 0) {  // a hole, valid
            // A hole of radius at most 3 inside a shell of radius at least 4.5, so it stays within
            // the shell.
            auto p = star(rng, cx, cy, 9, 24);
            p.rings.push_back(star(rng, cx, cy, 3, 8).rings[0]);
            g.value = std::move(p);
        } else if (i % 17 == 0) {  // a hole outside the shell, invalid
            // The hole sits 30 away from a shell of radius at most 6, so it lies outside the
            // shell.
            auto p = star(rng, cx, cy, 6, 24);
            p.rings.push_back(star(rng, cx + 30, cy, 3, 8).rings[0]);
            g.value = std::move(p);
        } else {
            // Radius 4 to 16.5 and 8 to 47 corners.
            g.value = star(rng, cx, cy, 4 + pos(rng) / 8, 8 + int(rng() % 40));
        }
        containers.push_back({core::format("c{}", i), g, *sodir::bounding_rect(g)});
    }
    std::vector<SpatialFeature> candidates;
    for (int i = 0; i < 1500; ++i) {
        sodir::Geometry g;
        const double cx = pos(rng), cy = pos(rng);
        // Every third candidate is a small star of radius 0.5 to 3. The bow-tie branch fires only
        // when i % 50 == 1 and i is not a multiple of 3.
        if (i % 3 == 0)
            g.value = star(rng, cx, cy, 0.5 + pos(rng) / 40, 6);
        else if (i % 50 == 1)  // a self-crossing candidate
            g.value = sodir::Polygon{{{{cx, cy}, {cx + 1, cy + 1}, {cx + 1, cy}, {cx, cy + 1}, {cx, cy}}}};
        else if (i % 7 == 0)
            g.value = sodir::MultiPolygon{{star(rng, cx, cy, 0.5, 5), star(rng, cx + 1.5, cy, 0.5, 5)}};
        else
            g.value = sodir::Point{{cx, cy}};
        candidates.push_back({core::format("k{}", i), g, *sodir::bounding_rect(g)});
    }
    const auto plain = sodir::derived::enclosing_pairs_all_pairs(containers, candidates);
    // Without real pairs the comparison below would pass trivially.
    ASSERT_GT(plain.size(), 100u);  // the fixture finds real pairs
    // Both one thread and four threads must reproduce the plain loop's rows in the same order, so
    // parallelism must not change or reorder the rows.
    for (std::size_t threads : {1, 4}) {
        // The parallelism limit holds only for this iteration's scope.
        tbb::global_control limit(tbb::global_control::max_allowed_parallelism, threads);
        EXPECT_EQ(sodir::derived::enclosing_pairs(containers, candidates), plain) << threads << " threads";
    }
}

}  // namespace
