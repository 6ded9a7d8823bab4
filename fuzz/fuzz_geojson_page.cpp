// One FeatureServer page as the download reads it: the JSON tree, each
// feature's properties and geometry as WKT, then the date columns converted.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "fuzz/fuzz_util.hpp"
#include "sodir/blueprint.hpp"
#include "sodir/fetch.hpp"
#include "sodir/geojson_wkt.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The same bounded tree reader (nesting checked first) the client uses.
    auto page = sodir::blueprint::parse_json(fuzz::text(data, size));
    if (!page || !page->is_object()) return 0;
    auto features = page->find("features");
    if (features == page->end() || !features->is_array()) return 0;
    std::vector<sodir::DatasetRow> rows;
    std::set<std::string> names;
    for (const auto& feature : *features) {
        sodir::DatasetRow row;
        if (feature.is_object()) {
            if (auto props = feature.find("properties"); props != feature.end()) row = sodir::feature_properties(*props);
            if (auto geometry = feature.find("geometry"); geometry != feature.end() && !geometry->is_null())
                row.emplace_back("wkt_geometry", sodir::geojson_to_wkt(*geometry).value_or(std::string()));
        }
        for (const auto& cell : row) names.insert(cell.first);
        rows.push_back(std::move(row));
    }
    sodir::convert_date_columns(std::vector<std::string>(names.begin(), names.end()), rows);
    return 0;
}
