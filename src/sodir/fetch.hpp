// Network work of one catalogue dataset: the paged GeoJSON download into its
// cached CSV (dates converted, geometry as WKT) and the server's row count.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "http/dataset_client.hpp"
#include "sodir/catalogue.hpp"
#include "sodir/dataset_csv.hpp"
#include "sodir/error.hpp"

namespace sodir {

inline constexpr std::uint64_t PAGE_SIZE = 1000;
// Far beyond any real dataset (the largest has a few hundred thousand rows):
// a server that keeps answering full pages is stopped here.
inline constexpr std::uint64_t MAX_PAGES = 10000;
// 2000-01-01T00:00:00Z: a date column's first value must be at least this.
inline constexpr std::int64_t EPOCH_MS_2000 = 946684800000;

// The client every request goes through (a copy shares its pacing), the retry
// count it was built with (named in the rate-limit error) and the FeatureServer bases.
struct ClientHandle {
    http::DatasetClient client;
    std::uint64_t retries = 0;
    catalogue::ServiceUrls urls;
};

std::string page_url(const catalogue::DatasetEndpoint& endpoint, std::uint64_t offset);
std::string layer_url(const catalogue::DatasetEndpoint& endpoint);
std::string count_url(const catalogue::DatasetEndpoint& endpoint);

// Downloads the whole dataset and replaces its CSV; the number of rows written.
// `server_count`, when the caller knows it, bounds the page loop more tightly.
// A page that is not an object with a "features" array fails the download and
// leaves the cached CSV as it was.
std::expected<std::uint64_t, SodirError> fetch_dataset(const ClientHandle& handle, std::string_view stem,
                                                       const std::filesystem::path& csv_path,
                                                       std::optional<std::uint64_t> server_count = std::nullopt);

// The layer's row count; a reply without a non-negative integer "count" is an error.
std::expected<std::uint64_t, SodirError> query_row_count(const ClientHandle& handle, std::string_view stem);

// The (key, value) pairs of an object in key order; empty for anything else.
DatasetRow feature_properties(const nlohmann::json& value);

// Lower-cased (ASCII) name ends in "date", "from", "to" or "updated"; never for names under two bytes.
bool is_date_column(std::string_view name);

// Converts the epoch-millisecond date columns of a table in place.
void convert_date_columns(const std::vector<std::string>& columns, std::vector<DatasetRow>& rows);

}  // namespace sodir
