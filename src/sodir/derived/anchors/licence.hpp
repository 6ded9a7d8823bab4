// The licence, seismic-acquisition, licence-task and block tables: each a
// cached table with upper-cased main areas, the first two with a window read
// from their own date columns.
#pragma once

#include <expected>
#include <filesystem>

#include "sodir/derived/stats.hpp"
#include "sodir/error.hpp"
#include "sodir/table.hpp"

namespace sodir::derived::anchors {

// Window from the grant to the day after validity ends; counts "licence_windows_emptied".
std::expected<SodirTable, SodirError> build_licence(const std::filesystem::path& csv_dir, DerivedStats& stats);
// Window from the earlier of the start and the planned start, open-ended.
std::expected<SodirTable, SodirError> build_seismic_acquisition(const std::filesystem::path& csv_dir,
                                                                DerivedStats& stats);
std::expected<SodirTable, SodirError> build_licence_task(const std::filesystem::path& csv_dir, DerivedStats& stats);
std::expected<SodirTable, SodirError> build_block(const std::filesystem::path& csv_dir, DerivedStats& stats);

}  // namespace sodir::derived::anchors
