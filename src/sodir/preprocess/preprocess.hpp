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
    // Datasets of the user's in csv/ (a link, or a file the refresh did not
    // download) that a key backfill replaced by a regular file holding the
    // filled table, by file name; each is named on stderr too.
    std::vector<std::string> replaced_user_datasets;
};

// The report key that names one of them: "replaced_user_dataset:{file}".
inline constexpr std::string_view REPLACED_USER_DATASET = "replaced_user_dataset:";

// Runs every step in order over the csv/ folder; the first failure ends the
// run. The tables the run writes or removes are put into place together at
// its end (PendingTables), so a failure, a stop or a kill before that leaves
// csv/ as it was; a kill during it is completed by settle_csv_folder.
// REQUIRES: the caller holds the workdir (lock_workdir) and has settled csv/.
// `temporal_tables`: history-table stems whose valid-time copies are wanted;
// `derived_names`: registry names of the derived tables wanted;
// `downloaded`: the dataset stems the refresh downloaded into csv/ (from its
// index), or nothing when unknown. A dataset a backfill fills in that is a
// link, or (when `downloaded` is given) a file not among them, is the user's:
// it is still replaced by the filled table (a link's target is never
// written), and named in `replaced_user_datasets` and on stderr.
std::expected<PreprocessReport, SodirError> run_preprocess(const std::filesystem::path& csv_dir, bool enhance,
                                                           std::span<const std::string> temporal_tables,
                                                           std::span<const std::string> derived_names,
                                                           const std::vector<std::string>* downloaded = nullptr);

// One entry of the "preprocess" dict: a value or nothing (None).
struct ReportEntry {
    std::string name;
    std::optional<std::int64_t> value;
};

// The sixteen fixed keys in report order (absent backfills as nothing), then
// the derived counters and a key of 1 per replaced user dataset
// (REPLACED_USER_DATASET and the file name), together in name order.
std::vector<ReportEntry> report_entries(const PreprocessReport& report);

}  // namespace sodir::preprocess
