// Valid-time windows of reserves snapshots: each dated row exists from its own
// date until the next snapshot of its field or discovery.
#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string_view>

#include "sodir/derived/stats.hpp"
#include "sodir/error.hpp"
#include "sodir/table.hpp"

namespace sodir::derived::reserves {

struct ReservesSpec {
    std::string_view table;           // source stem, also the stem of the counter name
    std::string_view key_column;      // the field or discovery
    std::string_view date_column;     // the snapshot's date
    std::optional<std::string_view> version_column;
};

inline constexpr ReservesSpec FIELD_RESERVES = {"field_reserves", "fldNpdidField", "fldDateOffResEstDisplay",
                                                "fldVersion"};
inline constexpr ReservesSpec DISCOVERY_RESERVES = {"discovery_reserves", "dscNpdidDiscovery",
                                                    "dscDateOffResEstDisplay", std::nullopt};
inline constexpr ReservesSpec FIELD_RESERVES_COMPANY = {"field_reserves_company", "fldNpdidField",
                                                        "cmpDateOffResEstDisplay", std::nullopt};

// The source with existsFrom/existsTo set; counts "{table}_superseded_same_day".
// A row with a blank key has no group: it keeps its own existsFrom, gets an
// empty existsTo and is never counted.
std::expected<SodirTable, SodirError> build_reserves_validity(const std::filesystem::path& csv_dir,
                                                              const ReservesSpec& spec, DerivedStats& stats);

std::expected<SodirTable, SodirError> build_field_reserves(const std::filesystem::path& csv_dir, DerivedStats& stats);
std::expected<SodirTable, SodirError> build_discovery_reserves(const std::filesystem::path& csv_dir,
                                                               DerivedStats& stats);
std::expected<SodirTable, SodirError> build_field_reserves_company(const std::filesystem::path& csv_dir,
                                                                   DerivedStats& stats);

}  // namespace sodir::derived::reserves
