// Status histories of wellbores, facilities and pipelines, and the lists of
// status names in use (the wellbore list in phase order).
#pragma once

#include <array>
#include <expected>
#include <filesystem>
#include <string_view>

#include "sodir/derived/stats.hpp"
#include "sodir/error.hpp"
#include "sodir/table.hpp"

namespace sodir::derived {

inline constexpr std::array<std::string_view, 16> WELL_STATUS_ORDER = {
    "PERMITTED",          "PREDRILLING", "PREDRILLED", "DRILLING",
    "COMPLETED",          "RE-CLASS TO DEV", "RE-CLASS TO TEST", "ONLINE/OPERATIONAL",
    "PRODUCING",          "INJECTING",  "PRODUCING/INJECTING", "SUSPENDED",
    "CLOSED",             "PLUGGED",    "P&A",        "WILL NEVER BE DRILLED"};

// The histories leave out entities without an id: they would all meet on one
// empty key in the graph.
std::expected<SodirTable, SodirError> build_wellbore_status_hst(const std::filesystem::path& csv_dir,
                                                                DerivedStats& stats);
std::expected<SodirTable, SodirError> build_facility_status_hst(const std::filesystem::path& csv_dir,
                                                                DerivedStats& stats);
std::expected<SodirTable, SodirError> build_pipeline_status_hst(const std::filesystem::path& csv_dir,
                                                                DerivedStats& stats);
std::expected<SodirTable, SodirError> build_well_status(const std::filesystem::path& csv_dir, DerivedStats& stats);
std::expected<SodirTable, SodirError> build_facility_status(const std::filesystem::path& csv_dir, DerivedStats& stats);

}  // namespace sodir::derived
