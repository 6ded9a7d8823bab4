// GeoJSON geometries as WKT text, and the plain number form of the coordinates.
#include "sodir/geojson_wkt.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {

using nlohmann::json;

// Each value is checked three ways: no exponent, an exact read-back with from_chars, and the
// expected text where one is given. 1e21 is written in full, -0.0 keeps its sign, and 1/3 gets the
// 16 digits needed to read back exactly.
TEST(GeojsonWkt, PlainNumbers) {
    struct Case {
        double v;
        const char* text;
    };
    const Case cases[] = {
        {5.0, "5"},
        {59.75, "59.75"},
        {1e-7, "0.0000001"},
        {0.0000001, "0.0000001"},
        {1e21, "1000000000000000000000"},
        {-0.0, "-0"},
        {0.0, "0"},
        {-12.5, "-12.5"},
        {0.1, "0.1"},
        {1.0 / 3.0, "0.3333333333333333"},
        {123456789012345.6, "123456789012345.6"},
        {5e-324, nullptr},  // checked below: no exponent, reads back
    };
    for (const auto& c : cases) {
        std::string t = sodir::plain_number(c.v);
        SCOPED_TRACE(t);
        EXPECT_EQ(t.find_first_of("eE"), std::string::npos);
        // Starting at 1 makes a parse that stores nothing fail the equality, even for the zero
        // cases.
        double back = 1;
        auto r = std::from_chars(t.data(), t.data() + t.size(), back);
        EXPECT_EQ(r.ptr, t.data() + t.size());
        EXPECT_EQ(back, c.v);
        if (c.text) {
            EXPECT_EQ(t, c.text);
        }
    }
}

// Coordinates past the second are dropped. Positions that are short or not numbers are skipped
// inside lines and rings. A line left with one point, or an outer ring with fewer than three,
// yields nothing. A short hole is dropped, and so is a multipolygon member whose outer ring is
// short. Type names are case-sensitive.
TEST(GeojsonWkt, Geometries) {
    struct Case {
        const char* geometry;
        const char* wkt;  // nullptr: nothing
    };
    const Case cases[] = {
        {R"({"type":"Point","coordinates":[10.5,59]})", "POINT(10.5 59)"},
        {R"({"type":"Point","coordinates":[10.5,59,100]})", "POINT(10.5 59)"},
        {R"({"type":"Point","coordinates":[10.5]})", nullptr},
        {R"({"type":"Point","coordinates":["10.5",59]})", nullptr},
        {R"({"type":"Point","coordinates":[-0.0,1e-7]})", "POINT(-0 0.0000001)"},
        {R"({"type":"LineString","coordinates":[[0,0],[1],[2,2]]})", "LINESTRING(0 0, 2 2)"},
        {R"({"type":"LineString","coordinates":[[0,0],[1]]})", nullptr},
        {R"({"type":"MultiPoint","coordinates":[[1,2],[3,4]]})", "MULTIPOINT(1 2, 3 4)"},
        {R"({"type":"MultiPoint","coordinates":[[1],"x"]})", nullptr},
        {R"({"type":"Polygon","coordinates":[[[0,0],[1,0],[1,1]]]})", "POLYGON((0 0, 1 0, 1 1))"},
        {R"({"type":"Polygon","coordinates":[[[0,0],[1,0]]]})", nullptr},
        {R"({"type":"Polygon","coordinates":[[[0,0],[4,0],[4,4],[0,0]],[[1,1],[2,2]]]})", "POLYGON((0 0, 4 0, 4 4, 0 0))"},
        {R"({"type":"Polygon","coordinates":[[[0,0],[4,0],[4,4],[0,0]],[[1,1],[2,1],[2,2],[1,1]]]})",
         "POLYGON((0 0, 4 0, 4 4, 0 0), (1 1, 2 1, 2 2, 1 1))"},
        {R"({"type":"MultiPolygon","coordinates":[[[[0,0],[1,0],[1,1]]],[[[5,5],[6,6]]]]})",
         "MULTIPOLYGON(((0 0, 1 0, 1 1)))"},
        {R"({"type":"MultiPolygon","coordinates":[[[[0,0],[1,0],[1,1]]],[[[5,5],[6,5],[6,6]],[[5.5,5.5],[5.6,5.5],[5.6,5.6]]]]})",
         "MULTIPOLYGON(((0 0, 1 0, 1 1)), ((5 5, 6 5, 6 6), (5.5 5.5, 5.6 5.5, 5.6 5.6)))"},
        {R"({"type":"MultiLineString","coordinates":[[[0,0],[1,1]],[[2,2]],[[3,3],[4.25,-4]]]})",
         "MULTILINESTRING((0 0, 1 1), (3 3, 4.25 -4))"},
        {R"({"type":"MultiLineString","coordinates":[[[0,0]]]})", nullptr},
        {R"({"type":"point","coordinates":[1,2]})", nullptr},
        {R"({"type":"GeometryCollection","coordinates":[[1,2]]})", nullptr},
        {R"({"type":"Point","coordinates":null})", nullptr},
        {R"({"type":"Point","coordinates":[]})", nullptr},
        {R"({"coordinates":[1,2]})", nullptr},
        {R"([1,2])", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.geometry);
        auto wkt = sodir::geojson_to_wkt(json::parse(c.geometry));
        if (!c.wkt) {
            // The streamed message dereferences wkt. gtest evaluates it only when the expectation
            // fails, which is exactly when a value exists.
            EXPECT_FALSE(wkt) << *wkt;
        } else {
            ASSERT_TRUE(wkt);
            EXPECT_EQ(*wkt, c.wkt);
        }
    }
}

TEST(GeojsonWkt, LargeIntegerCoordinatesWriteWithoutExponent) {
    // 18446744073709551615 is the largest unsigned 64-bit value. As a double it rounds to 2^64,
    // and that is written out in full.
    auto wkt = sodir::geojson_to_wkt(json::parse(R"({"type":"Point","coordinates":[1e21, 18446744073709551615]})"));
    ASSERT_TRUE(wkt);
    EXPECT_EQ(*wkt, "POINT(1000000000000000000000 18446744073709551616)");
}

}  // namespace
