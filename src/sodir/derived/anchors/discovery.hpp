// _derived_discovery: discovery.csv with an existence window from the earliest
// of its discovery year (sharpened by its wellbore's completion), operator
// history and field inclusion.
#pragma once

#include <expected>
#include <filesystem>

#include "sodir/derived/stats.hpp"
#include "sodir/error.hpp"
#include "sodir/table.hpp"

namespace sodir::derived::anchors {

// An empty wellbore id never matches a completion date.
std::expected<SodirTable, SodirError> build_discovery(const std::filesystem::path& csv_dir, DerivedStats& stats);

}  // namespace sodir::derived::anchors
