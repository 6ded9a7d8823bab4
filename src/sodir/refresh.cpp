// The refresh run, step by step; a failing step ends it with its error.
#include "sodir/refresh.hpp"

#include <algorithm>

#include "sodir/derived/registry.hpp"
#include "sodir/index.hpp"
#include "sodir/temporal/copies.hpp"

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

std::expected<RefreshReport, SodirError> refresh_datasets(const Workdir& workdir, const std::vector<std::string>& stems,
                                                          const RefreshSettings& settings) {
    if (auto ec = workdir.ensure_layout()) return std::unexpected(SodirError::io(ec));
    StemPlan plan = map_stems(stems);
    ClientHandle handle{http::DatasetClient(settings.client), settings.client.max_retries, settings.urls};
    auto index = load_index(workdir);
    if (!index) return std::unexpected(std::move(index.error()));
    auto lists = orchestrator::refresh_cache(workdir, handle, plan.dataset_stems, *index, settings.index_cooldown_days,
                                             settings.dataset_cooldown_days, settings.concurrency);
    if (!lists) return std::unexpected(std::move(lists.error()));
    if (auto saved = save_index(workdir, *index); !saved) return std::unexpected(std::move(saved.error()));
    auto pre = preprocess::run_preprocess(workdir.csv_dir(), settings.enhance_discovery_play, plan.temporal_tables,
                                          plan.derived_names);
    if (!pre) return std::unexpected(std::move(pre.error()));
    return RefreshReport{std::move(*lists), std::move(*pre)};
}

}  // namespace sodir
