// One whole refresh: layout, stem mapping, client, index, cache refresh on
// worker threads, index save, preprocessing; returns the report.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <utility>
#include <vector>

#include "core/temp_file.hpp"
#include "sodir/catalogue.hpp"
#include "sodir/error.hpp"
#include "sodir/orchestrator.hpp"
#include "sodir/preprocess/preprocess.hpp"
#include "sodir/workdir.hpp"

namespace sodir {

inline constexpr const char* REFRESH_USER_AGENT = "vormel-datasets-sodir/1";
inline constexpr std::uint64_t REFRESH_MAX_RETRIES = 3;
inline constexpr std::uint32_t REFRESH_RATE_PER_SEC = 5;

// The cache refresh's lists of stems, then what the preprocessing did.
struct RefreshReport : orchestrator::CacheLists {
    preprocess::PreprocessReport preprocess;
};

// What the given stems ask for: the datasets to bring up to date (sorted,
// unique), the valid-time tables and the derived tables to build (given order).
struct StemPlan {
    std::vector<std::string> dataset_stems;
    std::vector<std::string> temporal_tables;
    std::vector<std::string> derived_names;
};
StemPlan map_stems(const std::vector<std::string>& stems);

// The dataset a stem is built from: a valid-time copy's history table, a
// derived table's source, otherwise the stem itself.
std::string source_dataset(const std::string& stem);

// The refresh's client settings: 15 s connect, 60 s per request, 3 retries
// from 500 ms, 5 request starts per second across all workers.
http::DatasetClientConfig refresh_client_config();

struct RefreshSettings {
    std::int64_t index_cooldown_days = 14;
    std::int64_t dataset_cooldown_days = 30;
    std::uint64_t concurrency = 10;
    bool enhance_discovery_play = false;
    catalogue::ServiceUrls urls;                              // tests point these at a loopback server
    http::DatasetClientConfig client = refresh_client_config();  // likewise unpaced/faster in tests
};

// An exclusive lock on the workdir, held while the value lives (no waiting):
// a holder elsewhere gives SodirError::Io naming the workdir with the text
// "another refresh holds the lock on this Sodir workdir".
std::expected<core::FolderLock, SodirError> lock_workdir(const Workdir& workdir);

// Refuses, before any work, anything but a regular file (a folder, a FIFO,
// a link leading nowhere, ...) where the run puts one of its tables in
// csv/: SodirError::Io naming the first one met, with a text that says what
// to do (core::check_table_place).
std::expected<void, SodirError> check_run_table_places(const std::filesystem::path& csv_dir, const StemPlan& plan,
                                                       bool enhance);

// The run holds lock_workdir's lock throughout. It first settles csv/
// (settle_csv_folder), puts back what an earlier version's folder exchange
// left beside it (core::return_exchange_leftovers) and removes the index's
// temporaries that dead runs left in the workdir.
std::expected<RefreshReport, SodirError> refresh_datasets(const Workdir& workdir, const std::vector<std::string>& stems,
                                                          const RefreshSettings& settings);

}  // namespace sodir
