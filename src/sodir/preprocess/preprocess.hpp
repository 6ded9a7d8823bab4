// The last step of every Sodir refresh: key backfills, the optional play and
// volume steps, valid-time copies and the requested derived tables, with the
// counters the refresh report shows under "preprocess".
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sodir/derived/stats.hpp"
#include "sodir/error.hpp"

namespace sodir::preprocess {

struct PreprocessReport {
    std::optional<std::uint64_t> petreg_licence_pk;
    std::optional<std::uint64_t> seismic_progress_fk;
    std::optional<std::uint64_t> chrono_parent_fk;
    std::optional<std::uint64_t> announced_block_fk;
    std::uint64_t discovery_play_links = 0;
    std::uint64_t discovery_play_contained = 0;
    std::uint64_t discovery_play_nearest = 0;
    std::uint64_t discovery_play_unmatched = 0;
    std::uint64_t discovery_play_candidates = 0;
    std::uint64_t field_play_links = 0;
    std::uint64_t discovery_volume_discovery = 0;
    std::uint64_t discovery_volume_field_fallback = 0;
    std::uint64_t discovery_volume_null = 0;
    std::uint64_t temporal_tables = 0;
    std::uint64_t temporal_empty_kept = 0;
    std::uint64_t temporal_inverted_dropped = 0;
    derived::DerivedStats derived;
};

// Runs every step in order over the csv/ folder; the first failure ends the
// run. The tables the run writes or removes are put into place together at
// its end (PendingTables), so a failure, a stop or a kill before that leaves
// csv/ as it was; a kill during it is completed by settle_csv_folder.
// REQUIRES: the caller holds the workdir (lock_workdir) and has settled csv/.
// `temporal_tables`: history-table stems whose valid-time copies are wanted;
// `derived_names`: registry names of the derived tables wanted.
std::expected<PreprocessReport, SodirError> run_preprocess(const std::filesystem::path& csv_dir, bool enhance,
                                                           std::span<const std::string> temporal_tables,
                                                           std::span<const std::string> derived_names);

// One entry of the "preprocess" dict: a value or nothing (None).
struct ReportEntry {
    std::string name;
    std::optional<std::int64_t> value;
};

// The sixteen fixed keys in report order (absent backfills as nothing), then
// the derived counters in name order.
std::vector<ReportEntry> report_entries(const PreprocessReport& report);

}  // namespace sodir::preprocess
