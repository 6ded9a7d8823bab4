// GeoJSON geometry objects of the FeatureServer pages as WKT text, in the
// number form the cached CSVs keep (plain decimals, no exponent). Lenient:
// malformed positions, rings and parts are left out one by one.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace sodir {

// Shortest decimal that reads back as the same double, never with an
// exponent and without ".0" for whole values; -0.0 is "-0".
std::string plain_number(double v);

std::optional<std::string> point_text(const nlohmann::json& position);
std::vector<std::string> positions_text(const nlohmann::json& positions);
std::optional<std::string> ring_text(const nlohmann::json& ring);
std::vector<std::string> rings_text(const nlohmann::json& rings);
std::optional<std::string> polygon_text(const nlohmann::json& polygon);
std::vector<std::string> polygons_text(const nlohmann::json& polygons);
// "(" + the positions + ")" of a line with at least two positions.
std::optional<std::string> line_text(const nlohmann::json& line);
std::vector<std::string> lines_text(const nlohmann::json& lines);

std::string wkt_point(const std::string& coordinate);
std::string wkt_linestring(const std::vector<std::string>& coordinates);
std::string wkt_polygon(const std::vector<std::string>& rings);
std::string wkt_multipoint(const std::vector<std::string>& coordinates);
std::string wkt_multipolygon(const std::vector<std::string>& polygons);
std::string wkt_multilinestring(const std::vector<std::string>& lines);

// Point, LineString, Polygon, MultiPoint, MultiLineString, MultiPolygon; nothing
// for any other type or when nothing usable is left.
std::optional<std::string> geojson_to_wkt(const nlohmann::json& geometry);

}  // namespace sodir
