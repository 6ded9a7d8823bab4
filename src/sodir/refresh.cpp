// The refresh run, step by step; a failing step ends it with its error.
#include "sodir/refresh.hpp"

#include <algorithm>
#include <string_view>

#include "core/exchange_leftovers.hpp"
#include "core/folder_commit.hpp"
#include "core/format.hpp"
#include "core/temp_file.hpp"
#include "http/cancel.hpp"
#include "sodir/catalogue.hpp"
#include "sodir/derived/registry.hpp"
#include "sodir/enhance/play_linking.hpp"
#include "sodir/index.hpp"
#include "sodir/own_tables.hpp"
#include "sodir/table_file.hpp"
#include "sodir/temporal/copies.hpp"
#include "sodir/volume/discovery_volumes.hpp"

namespace sodir {

std::string source_dataset(const std::string& stem) {
    if (auto table = temporal::temporal_source_stem(stem)) return std::string(*table);
    if (auto source = derived::source_stem_of(stem)) return std::string(*source);
    return stem;
}

StemPlan map_stems(const std::vector<std::string>& stems) {
    StemPlan plan;
    for (const auto& stem : stems) {
        if (auto table = temporal::temporal_source_stem(stem)) {
            plan.dataset_stems.emplace_back(*table);
            plan.temporal_tables.emplace_back(*table);
            continue;
        }
        if (auto source = derived::source_stem_of(stem)) plan.dataset_stems.emplace_back(*source);
        else plan.dataset_stems.push_back(stem);
        if (auto name = derived::registered_name(stem)) plan.derived_names.emplace_back(*name);
    }
    std::sort(plan.dataset_stems.begin(), plan.dataset_stems.end());
    plan.dataset_stems.erase(std::unique(plan.dataset_stems.begin(), plan.dataset_stems.end()),
                             plan.dataset_stems.end());
    return plan;
}

http::DatasetClientConfig refresh_client_config() {
    http::DatasetClientConfig c;
    c.user_agent = REFRESH_USER_AGENT;
    c.connect_timeout = std::chrono::seconds(15);
    c.timeout = std::chrono::seconds(60);
    c.max_retries = REFRESH_MAX_RETRIES;
    c.initial_backoff_ms = 500;
    c.rate_per_sec = REFRESH_RATE_PER_SEC;
    return c;
}

namespace {

// The index's temporaries, under the names of this version and the fixed
// one earlier versions wrote; under the lock no writer can be using one.
bool is_index_temp(std::string_view name) {
    return name == "sodir_index.json.tmp" || core::final_name_of(name) == std::string_view("sodir_index.json");
}

// Where the run may put a table in csv/: the catalogue datasets it may
// download, the valid-time copies with their rejects, the derived tables and,
// when asked, the play links and volumes. (The datasets the key backfills
// rewrite are left alone by them unless a regular file stands there.)
std::vector<std::string> run_table_files(const StemPlan& plan, bool enhance) {
    std::vector<std::string> out;
    for (const std::string& stem : plan.dataset_stems)
        if (catalogue::is_catalogue_stem(stem)) out.push_back(stem + ".csv");
    for (const std::string& table : plan.temporal_tables)
        out.push_back(core::format("{}{}.csv", temporal::TEMPORAL_PREFIX, table));
    if (!plan.temporal_tables.empty()) out.push_back(core::format("{}.csv", temporal::TEMPORAL_REJECTS));
    for (const std::string& name : plan.derived_names) out.push_back(name + ".csv");
    if (enhance)
        for (std::string_view file : {enhance::DISCOVERY_PLAY_FILE, enhance::DISCOVERY_PLAY_CANDIDATE_FILE,
                                      enhance::FIELD_PLAY_FILE, volume::VOLUME_FILE})
            out.emplace_back(file);
    return out;
}

}  // namespace

std::expected<void, SodirError> check_run_table_places(const std::filesystem::path& csv_dir, const StemPlan& plan,
                                                       bool enhance) {
    for (const std::string& file : run_table_files(plan, enhance))
        if (auto place = core::check_table_place(csv_dir / file); !place)
            return std::unexpected(commit_failure(place.error()));
    return {};
}

std::expected<core::FolderLock, SodirError> lock_workdir(const Workdir& workdir) {
    auto lock = core::lock_folder(workdir.root);
    if (lock) return std::move(*lock);
    SodirError e = SodirError::io_at(lock.error(), workdir.root.empty() ? std::filesystem::path(".") : workdir.root);
    if (lock.error() == std::errc::resource_unavailable_try_again || lock.error() == std::errc::operation_would_block)
        e.text = "another refresh holds the lock on this Sodir workdir";
    return std::unexpected(std::move(e));
}

std::expected<RefreshReport, SodirError> refresh_datasets(const Workdir& workdir, const std::vector<std::string>& stems,
                                                          const RefreshSettings& settings) {
    if (auto ec = workdir.ensure_layout()) return std::unexpected(SodirError::io_at(ec, workdir.root));
    // The whole run holds the workdir: a second refresh fails at once rather
    // than wait behind one that can take minutes, and every temporary file
    // nobody holds is a dead run's, swept before anything is written.
    auto lock = lock_workdir(workdir);
    if (!lock) return std::unexpected(std::move(lock.error()));
    // A preprocessing killed while putting its tables into place is completed
    // before anything in csv/ is read or written.
    if (auto settled = settle_csv_folder(workdir.csv_dir()); !settled) return std::unexpected(std::move(settled.error()));
    core::return_exchange_leftovers(workdir.csv_dir(), is_own_table_file);
    core::sweep_unheld(lock->path, is_index_temp);
    StemPlan plan = map_stems(stems);
    // Something that is not a table where one goes would stop the run
    // half-way (a download or the commit failing on it): refused first.
    if (auto places = check_run_table_places(workdir.csv_dir(), plan, settings.enhance_discovery_play); !places)
        return std::unexpected(std::move(places.error()));
    ClientHandle handle{http::DatasetClient(settings.client), settings.client.max_retries, settings.urls};
    auto index = load_index(workdir);
    if (!index) return std::unexpected(std::move(index.error()));
    auto lists = orchestrator::refresh_cache(workdir, handle, plan.dataset_stems, *index, settings.index_cooldown_days,
                                             settings.dataset_cooldown_days, settings.concurrency);
    if (!lists) return std::unexpected(std::move(lists.error()));
    // Asked before the index is saved, so a stop that comes later is told
    // as one before the preprocessing. The datasets fetched before a stop
    // stay recorded; nothing is derived from a partial download.
    const bool stopped_downloading = http::stop_requested();
    if (auto saved = save_index(workdir, *index); !saved) return std::unexpected(std::move(saved.error()));
    if (stopped_downloading)
        return std::unexpected(SodirError::interrupted("Sodir refresh interrupted while downloading datasets"));
    // What the index records as downloaded is the refresh's own; any other
    // dataset a backfill fills in is the user's, and named when replaced.
    std::vector<std::string> downloaded;
    for (const auto& [stem, entry] : index->datasets)
        if (entry.kind != "user_supplied") downloaded.push_back(stem);
    auto pre = preprocess::run_preprocess(workdir.csv_dir(), settings.enhance_discovery_play, plan.temporal_tables,
                                          plan.derived_names, &downloaded);
    if (!pre) return std::unexpected(std::move(pre.error()));
    return RefreshReport{std::move(*lists), std::move(*pre)};
}

}  // namespace sodir
