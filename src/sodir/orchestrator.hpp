// The middle of a refresh: classify each dataset stem (cached, user supplied,
// unfetchable, or a job), run the count checks and downloads on worker threads
// sharing one paced client, and apply every result to the index, saving it each time.
#pragma once

#include <atomic>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sodir/error.hpp"
#include "sodir/fetch.hpp"
#include "sodir/index.hpp"
#include "sodir/workdir.hpp"

namespace sodir::orchestrator {

// More threads only wait on the client's pacing (5 requests/s in all).
inline constexpr std::uint64_t MAX_WORKERS = 64;

struct FetchJob {
    std::string stem;
    bool check_count_first = false;
    std::optional<std::uint64_t> previous_row_count;
};

struct CacheLists {
    std::vector<std::string> fetched;
    std::vector<std::string> unchanged;
    std::vector<std::string> user_supplied;
    std::vector<std::string> cached;
    std::vector<std::string> unfetchable;
    std::vector<std::pair<std::string, std::string>> errors;
};

// The larger previous row count first (0 without an index entry).
bool compare_jobs(const FetchJob& a, const FetchJob& b, const SodirIndex& index);

// Workers actually started for a requested concurrency: at least 1, at most MAX_WORKERS.
std::uint64_t worker_count(std::uint64_t concurrency);

// A failed index save ends the run with its error once every worker has ended.
// A worker that cannot be started or that throws is a broken invariant: the
// exception is rethrown after the other workers have ended.
std::expected<CacheLists, SodirError> refresh_cache(const Workdir& workdir, const ClientHandle& handle,
                                                    const std::vector<std::string>& stems, SodirIndex& index,
                                                    std::int64_t index_cooldown_days,
                                                    std::int64_t dataset_cooldown_days, std::uint64_t concurrency);

}  // namespace sodir::orchestrator
