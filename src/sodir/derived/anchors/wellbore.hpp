// _derived_wellbore: wellbore.csv with its outcome (BLOWOUT, JUNKED) and an
// existence window from its first status period.
#pragma once

#include <expected>
#include <filesystem>

#include "sodir/derived/stats.hpp"
#include "sodir/error.hpp"
#include "sodir/table.hpp"

namespace sodir::derived::anchors {

// Counts "wellbore_outcomes" and "wellbore_never_active".
std::expected<SodirTable, SodirError> build_wellbore(const std::filesystem::path& csv_dir, DerivedStats& stats);

}  // namespace sodir::derived::anchors
