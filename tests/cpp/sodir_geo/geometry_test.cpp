// Tests of the geometry model: WKT reading (kinds, tags, ring closing,
// failures, nesting cap), writing (templates, number forms, bit-exact round
// trip), bounding rectangles, coordinate walks, distance and the projection.
#include "sodir/geometry.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "sodir/enhance/projection.hpp"

namespace {

using sodir::Coord;
using sodir::Geometry;
using sodir::GeometryKind;
using sodir::parse_wkt_geometry;
using sodir::write_wkt;

// Collects positions in the order for_each_coord visits them, including the closing position of
// each ring.
std::vector<Coord> coords_of(const Geometry& g) {
    std::vector<Coord> out;
    sodir::for_each_coord(g, [&](const Coord& c) { out.push_back(c); });
    return out;
}

TEST(WktReader, AcceptsEveryKindAndWritesItBackInOneForm) {
    struct Case {
        std::string text;
        GeometryKind kind;
        std::string written;  // after write_wkt
    };
    // Keywords match in any case, spacing is free, and Z, M and ZM tags may be joined to the
    // keyword or spaced from it; extra ordinates are read and then dropped. The written form is
    // upper case, has no space after commas, closes rings, puts each multipoint member in
    // parentheses and writes numbers without an exponent, so 1e21 prints in full and -0 keeps its
    // sign.
    const std::vector<Case> cases = {
        {"POINT(5 60)", GeometryKind::Point, "POINT(5 60)"},
        {"  point ( 5.5   -60 ) ", GeometryKind::Point, "POINT(5.5 -60)"},
        {"PoInT(+1 .5)", GeometryKind::Point, "POINT(1 0.5)"},
        {"POINT Z(5 60 100)", GeometryKind::Point, "POINT(5 60)"},
        {"POINTZ(5 60 100)", GeometryKind::Point, "POINT(5 60)"},
        {"POINT M (5 60 7)", GeometryKind::Point, "POINT(5 60)"},
        {"POINTZM(5 60 1 2)", GeometryKind::Point, "POINT(5 60)"},
        {"point zm (5 60 1 2)", GeometryKind::Point, "POINT(5 60)"},
        {"POINT(5 60 100)", GeometryKind::Point, "POINT(5 60)"},  // untagged third ordinate
        {"LINESTRING(0 0, 1 1,2 0)", GeometryKind::LineString, "LINESTRING(0 0,1 1,2 0)"},
        {"polygon((0 0, 1 0, 1 1))", GeometryKind::Polygon, "POLYGON((0 0,1 0,1 1,0 0))"},
        {"POLYGON((0 0,4 0,4 4,0 4,0 0),(1 1,2 1,2 2,1 1))", GeometryKind::Polygon,
         "POLYGON((0 0,4 0,4 4,0 4,0 0),(1 1,2 1,2 2,1 1))"},
        {"MULTIPOINT((1 2),(3 4))", GeometryKind::MultiPoint, "MULTIPOINT((1 2),(3 4))"},
        {"MULTIPOINT(1 2, 3 4)", GeometryKind::MultiPoint, "MULTIPOINT((1 2),(3 4))"},
        {"MULTILINESTRING((0 0,1 1),(2 2,3 3))", GeometryKind::MultiLineString, "MULTILINESTRING((0 0,1 1),(2 2,3 3))"},
        {"MULTIPOLYGON(((0 0,1 0,1 1,0 0)),((5 5,6 5,6 6,5 5),(5.1 5.1,5.2 5.1,5.2 5.2,5.1 5.1)))",
         GeometryKind::MultiPolygon,
         "MULTIPOLYGON(((0 0,1 0,1 1,0 0)),((5 5,6 5,6 6,5 5),(5.1 5.1,5.2 5.1,5.2 5.2,5.1 5.1)))"},
        {"MULTIPOLYGON Z (((0 0 1,1 0 1,1 1 1)))", GeometryKind::MultiPolygon, "MULTIPOLYGON(((0 0,1 0,1 1,0 0)))"},
        {"GEOMETRYCOLLECTIONZM(POINT ZM(1 2 3 4),LINESTRING ZM(0 0 0 0,1 1 1 1))", GeometryKind::GeometryCollection,
         "GEOMETRYCOLLECTION(POINT(1 2),LINESTRING(0 0,1 1))"},
        {"GEOMETRYCOLLECTION(GEOMETRYCOLLECTION(POINT(1 2)),POINT(3 4))", GeometryKind::GeometryCollection,
         "GEOMETRYCOLLECTION(GEOMETRYCOLLECTION(POINT(1 2)),POINT(3 4))"},
        {"MULTIPOLYGON EMPTY", GeometryKind::MultiPolygon, "MULTIPOLYGON EMPTY"},
        {"geometrycollection empty", GeometryKind::GeometryCollection, "GEOMETRYCOLLECTION EMPTY"},
        {"POINT(1e21 1e-7)", GeometryKind::Point, "POINT(1000000000000000000000 0.0000001)"},
        {"POINT(-0 3.0)", GeometryKind::Point, "POINT(-0 3)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto g = parse_wkt_geometry(c.text);
        ASSERT_TRUE(g.has_value());
        EXPECT_EQ(g->kind(), c.kind);
        EXPECT_EQ(write_wkt(*g), c.written);
    }
}

TEST(WktWriter, WritesTheLargestDoubleInFullWithoutExponent) {
    std::string out;
    // The largest double has 309 integer digits, the first 17 of them significant, and is written
    // with no dot and no exponent.
    sodir::append_wkt_number(out, std::numeric_limits<double>::max());
    EXPECT_EQ(out.size(), 309u);
    EXPECT_EQ(out.substr(0, 17), "17976931348623157");
    EXPECT_EQ(out.find_first_not_of("0123456789"), std::string::npos);
    out.clear();
    // The smallest negative subnormal still comes out in positional form, as "-0.0" followed by
    // more digits, and ends on a 5.
    sodir::append_wkt_number(out, -std::numeric_limits<double>::denorm_min());
    EXPECT_EQ(out.substr(0, 4), "-0.0");
    EXPECT_EQ(out.back(), '5');
}

TEST(WktReader, ClosesRingsAndDropsExtraOrdinates) {
    // A ring of three positions is closed by repeating its first position, which gives four.
    auto g = parse_wkt_geometry("polygon((0 0, 1 0, 1 1))");
    ASSERT_TRUE(g);
    const auto& ring = g->as<sodir::Polygon>()->rings.at(0);
    ASSERT_EQ(ring.size(), 4u);
    EXPECT_EQ(ring.back().x, 0);
    EXPECT_EQ(ring.back().y, 0);

    // The Z value is read and discarded, and x and y stay as written.
    auto z = parse_wkt_geometry("POINT Z(5 60 100)");
    ASSERT_TRUE(z);
    EXPECT_EQ(z->as<sodir::Point>()->coord.x, 5);
    EXPECT_EQ(z->as<sodir::Point>()->coord.y, 60);
}

TEST(WktReader, GivesNoneOnMalformedText) {
    // Among the refusals: a tag whose ordinate count does not match, "POINT EMPTY" even though
    // MULTIPOLYGON EMPTY is accepted, a number that overflows a double, a line with one position,
    // a ring still under four positions after closing, and any trailing text.
    const std::vector<std::string> bad = {
        "",
        "   ",
        "CIRCLE(1 2)",
        "POINT(a b)",
        "POLYGON((0 0, 1 0",
        "(1 2)",
        "12 POINT",
        "\xC3\x9CPOINT(1 2)",   // non-ASCII word
        "POINT(1)",
        "POINT(1 2,3 4)",
        "POINT(1-2)",
        "POINT(1 2 3 4 5)",
        "POINT Z(1 2)",         // tag asks for three ordinates
        "POINT Z(1 2 3 4)",
        "POINTZ Z(1 2 3)",
        "POINT EMPTY",
        "POINT(1 2) x",
        "POINT(1 2))",
        "POINT(1e400 2)",
        "LINESTRING(1 2)",      // one position
        "POLYGON((0 0,1 1))",   // ring of three once closed
        "POLYGON(0 0,1 0,1 1,0 0)",
        "POLYGON((0 0,1 0,,1 1,0 0))",
        "MULTIPOLYGON((0 0,1 0,1 1,0 0))",
        "GEOMETRYCOLLECTION()",
        "GEOMETRYCOLLECTION(POINT(1 2)",
        "GEOMETRYCOLLECTION(POINT(1 2),)",
        "POINT(1 2) EMPTY",
        "POINT FOO(1 2)",
    };
    for (const auto& t : bad) EXPECT_FALSE(parse_wkt_geometry(t).has_value()) << t;
}

// Wraps a point in depth GEOMETRYCOLLECTION layers; a depth of 0 gives a bare point.
std::string nested_collection(int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += "GEOMETRYCOLLECTION(";
    s += "POINT(1 2)";
    for (int i = 0; i < depth; ++i) s += ")";
    return s;
}

TEST(WktReader, CapsCollectionNestingWithoutRecursion) {
    // The cap counts collection layers: exactly MAX_WKT_NESTING layers are read, and one more is
    // refused.
    EXPECT_TRUE(parse_wkt_geometry(nested_collection(sodir::MAX_WKT_NESTING)).has_value());
    EXPECT_FALSE(parse_wkt_geometry(nested_collection(sodir::MAX_WKT_NESTING + 1)).has_value());
    // Deep enough to overflow any stack a recursive reader would use.
    EXPECT_FALSE(parse_wkt_geometry(nested_collection(200000)).has_value());
    // A shallow nest reads and writes back to the same text.
    auto g = parse_wkt_geometry(nested_collection(3));
    ASSERT_TRUE(g);
    EXPECT_EQ(write_wkt(*g), nested_collection(3));
}

// Random doubles of every magnitude (finite), written and read back.
TEST(WktWriter, RoundTripIsBitExactOnSeededRandomShapes) {
    // A fixed seed makes any failure reproducible.
    std::mt19937_64 rng(20261212);
    auto any_double = [&] {
        // Random 64-bit patterns reinterpreted as doubles cover every exponent, subnormals
        // included. NaN and infinity are drawn again, so only finite values are used.
        for (;;) {
            double d = std::bit_cast<double>(rng());
            if (std::isfinite(d)) return d;
        }
    };
    std::uniform_real_distribution<double> deg(-180, 180);
    // Even iterations use arbitrary doubles, and odd iterations use degree-like values in [-180,
    // 180).
    auto coord = [&](int mode) { return mode == 0 ? Coord{any_double(), any_double()} : Coord{deg(rng), deg(rng)}; };
    for (int iter = 0; iter < 400; ++iter) {
        const int mode = iter % 2;
        sodir::MultiPolygon mp;
        const int polys = 1 + int(rng() % 3);
        for (int p = 0; p < polys; ++p) {
            sodir::Polygon poly;
            const int rings = 1 + int(rng() % 2);
            for (int r = 0; r < rings; ++r) {
                sodir::Ring ring;
                // Each ring gets 3 to 10 random positions and is closed here, so the reader's own
                // ring closing adds nothing and the position counts match.
                const int n = 3 + int(rng() % 8);
                for (int i = 0; i < n; ++i) ring.push_back(coord(mode));
                ring.push_back(ring.front());
                poly.rings.push_back(std::move(ring));
            }
            mp.polygons.push_back(std::move(poly));
        }
        sodir::GeometryCollection gc;
        gc.members.push_back(Geometry{sodir::Point{coord(mode)}});
        gc.members.push_back(Geometry{sodir::LineString{{coord(mode), coord(mode)}}});
        gc.members.push_back(Geometry{sodir::MultiPoint{{sodir::Point{coord(mode)}, sodir::Point{coord(mode)}}}});
        gc.members.push_back(Geometry{std::move(mp)});
        const Geometry g{std::move(gc)};

        const std::string text = write_wkt(g);
        // No 'e' may appear anywhere, because the writer spells every number out positionally.
        ASSERT_EQ(text.find('e'), std::string::npos) << "exponent in " << text;
        auto back = parse_wkt_geometry(text);
        ASSERT_TRUE(back.has_value()) << text;
        const auto a = coords_of(g);
        const auto b = coords_of(*back);
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t i = 0; i < a.size(); ++i) {
            // Comparing bit patterns also tells 0 from -0, which == would not.
            ASSERT_EQ(std::bit_cast<std::uint64_t>(a[i].x), std::bit_cast<std::uint64_t>(b[i].x)) << text;
            ASSERT_EQ(std::bit_cast<std::uint64_t>(a[i].y), std::bit_cast<std::uint64_t>(b[i].y)) << text;
        }
        // Writing the read-back shape reproduces the text exactly.
        EXPECT_EQ(write_wkt(*back), text);
    }
}

TEST(BoundingRect, CoversAllPositionsAndRefusesNonFiniteOnes) {
    // The box spans both polygons: x from -1 to 4, and y from 0 to 6.
    auto box = sodir::bounding_rect(*parse_wkt_geometry("MULTIPOLYGON(((0 0,4 0,4 3,0 0)),((-1 5,2 5,2 6,-1 5)))"));
    ASSERT_TRUE(box);
    EXPECT_EQ(box->min_x, -1);
    EXPECT_EQ(box->min_y, 0);
    EXPECT_EQ(box->max_x, 4);
    EXPECT_EQ(box->max_y, 6);

    // NaN first, last or in between: no box, whatever the argument order of a min/max would keep.
    for (const char* t : {"POLYGON((nan 0,4 0,4 4,0 4))", "POLYGON((0 0,4 0,4 nan,0 4))", "POINT(1 inf)",
                          "LINESTRING(0 0,-inf 1)", "MULTIPOINT((1 1),(nan nan))"}) {
        // The reader accepts nan and inf tokens, so these shapes parse and only the box is
        // refused.
        auto g = parse_wkt_geometry(t);
        ASSERT_TRUE(g) << t;
        EXPECT_FALSE(sodir::bounding_rect(*g).has_value()) << t;
    }
    // A shape with no positions has no box.
    EXPECT_FALSE(sodir::bounding_rect(*parse_wkt_geometry("GEOMETRYCOLLECTION EMPTY")).has_value());
}

TEST(CoordinateWalk, VisitsEveryPositionInTextOrder) {
    auto g = parse_wkt_geometry("GEOMETRYCOLLECTION(POINT(1 2),POLYGON((0 0,1 0,1 1)),MULTIPOINT(7 8))");
    ASSERT_TRUE(g);
    // The polygon's three positions become four after closing, hence 1 + 4 + 1.
    EXPECT_EQ(sodir::coordinate_count(*g), 1u + 4u + 1u);
    const auto cs = coords_of(*g);
    EXPECT_EQ(cs.front().x, 1);
    EXPECT_EQ(cs.back().y, 8);
    // Index 0 is the point and indexes 1 to 4 are the ring, so index 4 is the added closing
    // position.
    EXPECT_EQ(cs[4].x, 0);  // the ring closing
}

TEST(Distance, MeasuresToTheNearestPartAndIsZeroInsideAreas) {
    struct Case {
        std::string wkt;
        Coord p;
        double expected;
    };
    // The point (3,4) seen from the origin forms a 3-4-5 triangle. (13,5) lies past the line's end
    // at (10,1), again 5 away. (5,5) inside the hole is 3 from the hole's edges at x=2 and x=8.
    // (17,0.5) is 3 short of the second square at x=20.
    const std::vector<Case> cases = {
        {"POINT(3 4)", {0, 0}, 5},
        {"LINESTRING(0 1,10 1)", {5, 4}, 3},
        {"LINESTRING(0 1,10 1)", {13, 5}, 5},
        {"POLYGON((0 0,10 0,10 10,0 10,0 0))", {5, 5}, 0},
        {"POLYGON((0 0,10 0,10 10,0 10,0 0))", {13, 5}, 3},
        {"POLYGON((0 0,10 0,10 10,0 10,0 0),(2 2,8 2,8 8,2 8,2 2))", {5, 5}, 3},  // in the hole
        {"POLYGON((0 0,10 0,10 10,0 10,0 0))", {10, 5}, 0},                         // on the outline
        {"MULTIPOLYGON(((0 0,1 0,1 1,0 1,0 0)),((20 0,21 0,21 1,20 1,20 0)))", {17, 0.5}, 3},
        {"GEOMETRYCOLLECTION(POINT(100 100),LINESTRING(0 -2,1 -2))", {0, 0}, 2},
        // The ray to the right passes exactly through a vertex: inside, then outside.
        {"POLYGON((0 -5,5 0,0 5,-5 0,0 -5))", {0, 0}, 0},
        {"POLYGON((0 -5,5 0,0 5,-5 0,0 -5))", {-10, 0}, 5},
        {"POLYGON((0 0,20 0,20 10,0 10,0 0),(2 2,8 2,8 8,2 8,2 2),(12 2,18 2,18 8,12 8,12 2))", {15, 5},
         3},  // in the second hole
        {"MULTIPOINT((10 0),(3 4),(0 -6))", {0, 0}, 5},
        {"GEOMETRYCOLLECTION(POINT(100 100),POINT(0 1),MULTIPOINT((50 50)))", {0, 0}, 1},
    };
    for (const auto& c : cases) {
        auto g = parse_wkt_geometry(c.wkt);
        ASSERT_TRUE(g) << c.wkt;
        // EXPECT_DOUBLE_EQ tolerates a difference of a few units in the last place.
        EXPECT_DOUBLE_EQ(sodir::distance_to(*g, c.p), c.expected) << c.wkt;
    }
    // An empty shape has no nearest part, so the distance is infinite.
    EXPECT_TRUE(std::isinf(sodir::distance_to(*parse_wkt_geometry("MULTIPOINT EMPTY"), {0, 0})));
}

TEST(Projection, MapsDegreesToLocalMetresExactly) {
    using sodir::enhance::DEGREES_TO_RADIANS;
    // The origin longitude and latitude, 5° E and 60° N, converted to radians.
    const double l0 = 5 * DEGREES_TO_RADIANS;
    const double p0 = 60 * DEGREES_TO_RADIANS;

    auto origin = sodir::enhance::project_to_local_metres(*parse_wkt_geometry("POINT(5 60)"), l0, p0);
    // The origin itself maps exactly to (0, 0).
    EXPECT_EQ(origin.as<sodir::Point>()->coord.x, 0);
    EXPECT_EQ(origin.as<sodir::Point>()->coord.y, 0);

    const Geometry in = *parse_wkt_geometry("POINT(6 61)");
    auto p = sodir::enhance::project_to_local_metres(in, l0, p0);
    // y is one degree of latitude in metres, and x is close to half of it, because a degree of
    // longitude at 60° N spans about half that distance. Exact equality pins the arithmetic bit
    // for bit.
    EXPECT_EQ(p.as<sodir::Point>()->coord.x, 55597.540116766504);
    EXPECT_EQ(p.as<sodir::Point>()->coord.y, 111195.08023353307);
    EXPECT_EQ(in.as<sodir::Point>()->coord.x, 6);  // input untouched
}

TEST(Projection, KeepsKindAndMembersAndClosesRings) {
    using sodir::enhance::DEGREES_TO_RADIANS;
    auto g = parse_wkt_geometry("MULTIPOLYGON(((5 60,6 60,6 61,5 61,5 60)),((7 60,8 60,8 61,7 61,7 60)))");
    ASSERT_TRUE(g);
    auto p = sodir::enhance::project_to_local_metres(*g, 5 * DEGREES_TO_RADIANS, 60 * DEGREES_TO_RADIANS);
    const auto* mp = p.as<sodir::MultiPolygon>();
    ASSERT_NE(mp, nullptr);
    ASSERT_EQ(mp->polygons.size(), 2u);
    EXPECT_EQ(mp->polygons[0].rings[0].size(), 5u);
    EXPECT_EQ(mp->polygons[0].rings[0][0].x, 0);
    // The second polygon lies further east, so its first x exceeds the first polygon's second x,
    // which shows member order is kept.
    EXPECT_GT(mp->polygons[1].rings[0][0].x, mp->polygons[0].rings[0][1].x);  // order kept

    // A NaN position at a ring's end: the ring gets its first position again.
    sodir::Polygon poly{{{{5, 60}, {6, 60}, {6, 61}, {std::nan(""), 60}}}};
    // NaN compares unequal to everything, so the NaN end never matches the start: four positions
    // go in and five come out.
    auto q = sodir::enhance::project_to_local_metres(Geometry{poly}, 0, 0);
    EXPECT_EQ(q.as<sodir::Polygon>()->rings[0].size(), 5u);

    auto empty = sodir::enhance::project_to_local_metres(*parse_wkt_geometry("POLYGON EMPTY"), 0, 0);
    // An empty polygon stays a polygon with no rings.
    EXPECT_TRUE(empty.as<sodir::Polygon>()->rings.empty());
}

}  // namespace
