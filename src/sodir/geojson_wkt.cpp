// Builders of the WKT text, one per level of GeoJSON nesting.
#include "sodir/geojson_wkt.hpp"

#include <charconv>

#include <nlohmann/json.hpp>

namespace sodir {

using nlohmann::json;

// Never uses an exponent: 5.5 gives "5.5", 0.0 gives "0" and 1e21 gives all its digits.
std::string plain_number(double v) {
    // Fixed notation without a precision is the shortest round-trip text in
    // that notation; 1e-320 needs a little over 320 characters.
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    return std::string(buf, r.ptr);
}

namespace {

// Parts are separated by ", "; an empty list gives an empty string.
std::string join(const std::vector<std::string>& parts) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i != 0) out += ", ";
        out += parts[i];
    }
    return out;
}

// With an empty keyword this gives a bare parenthesised group, the form used for rings, lines and
// polygons inside a larger WKT.
std::string wrap(std::string_view keyword, const std::string& inner) {
    std::string out(keyword);
    out += '(';
    out += inner;
    out += ')';
    return out;
}

}  // namespace

// Only the first two members are used, so a height is dropped: [5.5, 60, 12] gives "5.5 60"; a
// non-numeric member gives no text.
std::optional<std::string> point_text(const json& position) {
    if (!position.is_array() || position.size() < 2) return std::nullopt;
    const json& x = position[0];
    const json& y = position[1];
    if (!x.is_number() || !y.is_number()) return std::nullopt;
    return plain_number(x.get<double>()) + " " + plain_number(y.get<double>());
}

// Invalid positions are skipped, not reported, so the list may be shorter than the input.
std::vector<std::string> positions_text(const json& positions) {
    std::vector<std::string> out;
    if (!positions.is_array()) return out;
    for (const auto& p : positions)
        if (auto t = point_text(p)) out.push_back(std::move(*t));
    return out;
}

// A ring keeps only when at least three positions survive; closure of the ring is not checked
// here.
std::optional<std::string> ring_text(const json& ring) {
    if (!ring.is_array()) return std::nullopt;
    auto points = positions_text(ring);
    if (points.size() < 3) return std::nullopt;
    return wrap("", join(points));
}

std::vector<std::string> rings_text(const json& rings) {
    std::vector<std::string> out;
    if (!rings.is_array()) return out;
    for (const auto& r : rings)
        if (auto t = ring_text(r)) out.push_back(std::move(*t));
    return out;
}

// A polygon survives only with at least one usable ring; dropped rings simply vanish from it.
std::optional<std::string> polygon_text(const json& polygon) {
    if (!polygon.is_array()) return std::nullopt;
    auto rings = rings_text(polygon);
    if (rings.empty()) return std::nullopt;
    return wrap("", join(rings));
}

std::vector<std::string> polygons_text(const json& polygons) {
    std::vector<std::string> out;
    if (!polygons.is_array()) return out;
    for (const auto& p : polygons)
        if (auto t = polygon_text(p)) out.push_back(std::move(*t));
    return out;
}

// A line needs at least two usable positions.
std::optional<std::string> line_text(const json& line) {
    if (!line.is_array()) return std::nullopt;
    auto points = positions_text(line);
    if (points.size() < 2) return std::nullopt;
    return wrap("", join(points));
}

std::vector<std::string> lines_text(const json& lines) {
    std::vector<std::string> out;
    if (!lines.is_array()) return out;
    for (const auto& l : lines)
        if (auto t = line_text(l)) out.push_back(std::move(*t));
    return out;
}

std::string wkt_point(const std::string& coordinate) { return wrap("POINT", coordinate); }
std::string wkt_linestring(const std::vector<std::string>& c) { return wrap("LINESTRING", join(c)); }
std::string wkt_polygon(const std::vector<std::string>& rings) { return wrap("POLYGON", join(rings)); }
std::string wkt_multipoint(const std::vector<std::string>& c) { return wrap("MULTIPOINT", join(c)); }
std::string wkt_multipolygon(const std::vector<std::string>& p) { return wrap("MULTIPOLYGON", join(p)); }
std::string wkt_multilinestring(const std::vector<std::string>& l) { return wrap("MULTILINESTRING", join(l)); }

// Dispatches on "type"; a missing or empty coordinates array, an unsupported type such as
// GeometryCollection, or coordinates that leave nothing usable give no text.
std::optional<std::string> geojson_to_wkt(const json& geometry) {
    if (!geometry.is_object()) return std::nullopt;
    auto type_it = geometry.find("type");
    auto coords_it = geometry.find("coordinates");
    if (type_it == geometry.end() || !type_it->is_string()) return std::nullopt;
    if (coords_it == geometry.end() || !coords_it->is_array() || coords_it->empty()) return std::nullopt;
    const std::string& type = type_it->get_ref<const std::string&>();
    const json& coords = *coords_it;
    if (type == "Point") {
        if (auto t = point_text(coords)) return wkt_point(*t);
        return std::nullopt;
    }
    if (type == "LineString") {
        auto points = positions_text(coords);
        if (points.size() < 2) return std::nullopt;
        return wkt_linestring(points);
    }
    // Multipoint positions are written without inner parentheses, e.g. "MULTIPOINT(1 2, 3 4)".
    if (type == "MultiPoint") {
        auto points = positions_text(coords);
        if (points.empty()) return std::nullopt;
        return wkt_multipoint(points);
    }
    if (type == "Polygon") {
        // For [[[0,0],[1,0],[1,1],[0,0]]] this yields "POLYGON((0 0, 1 0, 1 1, 0 0))".
        auto rings = rings_text(coords);
        if (rings.empty()) return std::nullopt;
        return wkt_polygon(rings);
    }
    if (type == "MultiLineString") {
        // Pipelines and survey lines; the readers of the cache parse this too.
        auto lines = lines_text(coords);
        if (lines.empty()) return std::nullopt;
        return wkt_multilinestring(lines);
    }
    if (type == "MultiPolygon") {
        auto polygons = polygons_text(coords);
        if (polygons.empty()) return std::nullopt;
        return wkt_multipolygon(polygons);
    }
    return std::nullopt;
}

}  // namespace sodir
