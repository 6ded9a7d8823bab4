// The compiled-in list of the Sodir datasets the refresh can download: which
// stems exist, what kind each is, and which FeatureServer layer serves it.
#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>

#include "sodir/error.hpp"

namespace sodir::catalogue {

enum class DatasetKind : std::uint8_t { Layer, Table, Factmaps };

// "layer", "table", "factmaps": the kind text kept in the refresh index.
std::string_view kind_text(DatasetKind kind);

struct CatalogueRow {
    std::string_view stem;
    std::uint32_t layer_id;
};

inline constexpr std::string_view SODIR_HOST = "https://factmaps.sodir.no";
inline constexpr std::string_view DATASERVICE_BASE_URL =
    "https://factmaps.sodir.no/api/rest/services/DataService/Data/FeatureServer";
inline constexpr std::string_view FACTMAPS_BASE_URL =
    "https://factmaps.sodir.no/api/rest/services/Factmaps/FactMapsWGS84/FeatureServer";

// The two FeatureServer bases; tests point them at a loopback server.
struct ServiceUrls {
    std::string dataservice{DATASERVICE_BASE_URL};
    std::string factmaps{FACTMAPS_BASE_URL};
};

struct DatasetEndpoint {
    std::string base_url;
    std::uint32_t layer_id = 0;
};

extern const std::array<CatalogueRow, 39> DATASERVICE_LAYERS;
extern const std::array<CatalogueRow, 71> DATASERVICE_TABLES;
extern const std::array<CatalogueRow, 39> FACTMAPS_LAYERS;

// Exact match (same bytes): "Wellbore" or "wellbore.csv" are not catalogue stems.
bool is_catalogue_stem(std::string_view stem);
std::expected<DatasetKind, SodirError> dataset_kind(std::string_view stem);
std::expected<DatasetEndpoint, SodirError> dataset_endpoint(std::string_view stem, const ServiceUrls& urls = {});

}  // namespace sodir::catalogue
