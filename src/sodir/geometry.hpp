// The planar geometry model of the Sodir side: the seven WKT kinds in
// longitude/latitude degrees (or local metres after projection), their WKT
// text both ways, bounding rectangles, coordinate walks and point distance.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace sodir {

struct Coord {
    double x = 0;  // longitude, or metres east
    double y = 0;  // latitude, or metres north
};

using Ring = std::vector<Coord>;  // closed: the last position equals the first

struct Point {
    Coord coord;
};
struct LineString {
    std::vector<Coord> coords;
};
struct Polygon {
    std::vector<Ring> rings;  // exterior first, then the holes
};
struct MultiPoint {
    std::vector<Point> points;
};
struct MultiLineString {
    std::vector<LineString> lines;
};
struct MultiPolygon {
    std::vector<Polygon> polygons;
};

struct Geometry;
struct GeometryCollection {
    std::vector<Geometry> members;
};

enum class GeometryKind { Point, LineString, Polygon, MultiPoint, MultiLineString, MultiPolygon, GeometryCollection };

struct Geometry {
    std::variant<Point, LineString, Polygon, MultiPoint, MultiLineString, MultiPolygon, GeometryCollection> value;

    GeometryKind kind() const { return static_cast<GeometryKind>(value.index()); }
    template <class T>
    const T* as() const {
        return std::get_if<T>(&value);
    }
    template <class T>
    T* as() {
        return std::get_if<T>(&value);
    }
};

// Collections nest at most this deep in parsed text; deeper text gives none,
// so every walk over a parsed geometry is bounded.
inline constexpr int MAX_WKT_NESTING = 64;

// WKT text as the Sodir caches hold it (and any of the seven kinds, Z/M/ZM
// tagged or not, kind words in any case). Z and M values are dropped, polygon
// rings closed. None on any malformed text, a ring of fewer than four
// positions once closed, a line string of one position, or nesting deeper
// than MAX_WKT_NESTING. "EMPTY" is accepted for every kind but the point.
std::optional<Geometry> parse_wkt_geometry(std::string_view text);

// The geometry as WKT: capital keyword directly followed by brackets, no blank
// after commas, each number the shortest text that reads back to the same
// double, never with an exponent ("3", "0.0000001", "-0"). Empty kinds are
// written "KIND EMPTY".
std::string write_wkt(const Geometry& g);

// Appends one number in the form write_wkt uses.
void append_wkt_number(std::string& out, double v);

struct Rect {
    double min_x, min_y, max_x, max_y;
};

// The bounding rectangle; none for a geometry without coordinates or with a
// NaN or infinite coordinate (such a shape cannot be placed).
std::optional<Rect> bounding_rect(const Geometry& g);

// Calls f(const Coord&) for every position in text order (ring closings
// included).
template <class F>
void for_each_coord(const Geometry& g, F&& f);

// Same, with the positions writable.
template <class F>
void for_each_coord_mut(Geometry& g, F&& f);

std::size_t coordinate_count(const Geometry& g);

// Euclidean distance from `p` to the nearest point of the geometry; 0 when
// the point lies inside a polygon (holes excepted) or on the shape. Infinity
// for a geometry without coordinates.
double distance_to(const Geometry& g, Coord p);

// ---- template bodies ---------------------------------------------------------

namespace detail {
template <class G, class F>
void walk_coords(G& g, F& f) {
    std::visit(
        [&](auto& v) {
            using T = std::remove_cvref_t<decltype(v)>;
            if constexpr (std::is_same_v<T, Point>) {
                f(v.coord);
            } else if constexpr (std::is_same_v<T, LineString>) {
                for (auto& c : v.coords) f(c);
            } else if constexpr (std::is_same_v<T, Polygon>) {
                for (auto& r : v.rings)
                    for (auto& c : r) f(c);
            } else if constexpr (std::is_same_v<T, MultiPoint>) {
                for (auto& p : v.points) f(p.coord);
            } else if constexpr (std::is_same_v<T, MultiLineString>) {
                for (auto& l : v.lines)
                    for (auto& c : l.coords) f(c);
            } else if constexpr (std::is_same_v<T, MultiPolygon>) {
                for (auto& poly : v.polygons)
                    for (auto& r : poly.rings)
                        for (auto& c : r) f(c);
            } else {
                // Depth is bounded by MAX_WKT_NESTING for parsed shapes.
                for (auto& m : v.members) walk_coords(m, f);
            }
        },
        g.value);
}
}  // namespace detail

template <class F>
void for_each_coord(const Geometry& g, F&& f) {
    detail::walk_coords(g, f);
}

template <class F>
void for_each_coord_mut(Geometry& g, F&& f) {
    detail::walk_coords(g, f);
}

}  // namespace sodir
