// The preprocessing driver: every step in order, the first failure ending the run.
#include "sodir/preprocess/preprocess.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <string_view>

#include "core/format.hpp"
#include "http/cancel.hpp"
#include "sodir/catalogue.hpp"
#include "sodir/derived/registry.hpp"
#include "sodir/enhance/play_linking.hpp"
#include "sodir/preprocess/backfill.hpp"
#include "sodir/stop_poll.hpp"
#include "sodir/table_file.hpp"
#include "sodir/temporal/copies.hpp"
#include "text/printable.hpp"
#include "sodir/volume/discovery_volumes.hpp"

namespace sodir::preprocess {

namespace {

// Ctrl-C is looked at between the steps: the run ends before the next one,
// saying which, and no later step writes anything.
std::optional<SodirError> stopped_before(std::string_view step) {
    if (!http::stop_requested()) return std::nullopt;
    return SodirError::interrupted(core::format("Sodir preprocessing interrupted before {}", step));
}

// Every step in order over one folder.
std::expected<PreprocessReport, SodirError> run_steps(const std::filesystem::path& csv_dir, bool enhance,
                                                      std::span<const std::string> temporal_tables,
                                                      std::span<const std::string> derived_names) {
    PreprocessReport report;
    using Backfill = std::expected<std::optional<std::uint64_t>, SodirError> (*)(const std::filesystem::path&);
    struct BackfillStep {
        Backfill run;
        std::optional<std::uint64_t> PreprocessReport::*field;
        std::string_view step;
    };
    const BackfillStep backfills[] = {
        {backfill_petreg_licence, &PreprocessReport::petreg_licence_pk, "the petreg licence key backfill"},
        {backfill_seismic_progress, &PreprocessReport::seismic_progress_fk, "the seismic progress key backfill"},
        {backfill_chrono_parent, &PreprocessReport::chrono_parent_fk, "the chronostratigraphy parent key backfill"},
        {backfill_announced_block, &PreprocessReport::announced_block_fk, "the announced block key backfill"},
    };
    for (const auto& [run, field, step] : backfills) {
        if (auto stop = stopped_before(step)) return std::unexpected(std::move(*stop));
        auto r = run(csv_dir);
        if (!r) return std::unexpected(naming_step(std::move(r.error()), step));
        report.*field = *r;
    }

    if (enhance) {
        if (auto stop = stopped_before("the discovery-play linking")) return std::unexpected(std::move(*stop));
        auto links = enhance::link_discoveries_to_plays(csv_dir);
        if (!links) return std::unexpected(std::move(links.error()));
        report.discovery_play_links = links->discovery_play_links;
        report.discovery_play_contained = links->discovery_play_contained;
        report.discovery_play_nearest = links->discovery_play_nearest;
        report.discovery_play_unmatched = links->discovery_play_unmatched;
        report.discovery_play_candidates = links->discovery_play_candidates;
        report.field_play_links = links->field_play_links;

        if (auto stop = stopped_before("the discovery volumes")) return std::unexpected(std::move(*stop));
        auto volumes = volume::derive_discovery_volumes(csv_dir);
        if (!volumes) return std::unexpected(std::move(volumes.error()));
        report.discovery_volume_discovery = volumes->discovery_volume_discovery;
        report.discovery_volume_field_fallback = volumes->discovery_volume_field_fallback;
        report.discovery_volume_null = volumes->discovery_volume_null;
    }

    if (auto stop = stopped_before("the valid-time copies")) return std::unexpected(std::move(*stop));
    auto copies = temporal::build_temporal_copies(csv_dir, temporal_tables);
    if (!copies) return std::unexpected(std::move(copies.error()));
    report.temporal_tables = copies->temporal_tables;
    report.temporal_empty_kept = copies->temporal_empty_kept;
    report.temporal_inverted_dropped = copies->temporal_inverted_dropped;

    if (auto stop = stopped_before("the derived tables")) return std::unexpected(std::move(*stop));
    auto stats = derived::run_requested(csv_dir, derived_names);
    if (!stats) return std::unexpected(std::move(stats.error()));
    report.derived = std::move(*stats);
    return report;
}

// A dataset of the user's that the run is about to replace: its file name
// and what stands there now.
struct UserDataset {
    std::string file;
    std::optional<std::string> link_target;  // nothing: a file the refresh did not download
};

// Of the tables the run wrote, the datasets (catalogue names: the files the
// key backfills fill in) that are the user's: a link, or a file the refresh
// did not download. Derived tables and copies are the run's own by name.
std::vector<UserDataset> users_datasets(const std::filesystem::path& csv_dir, const std::vector<std::string>& written,
                                        const std::vector<std::string>* downloaded) {
    std::vector<UserDataset> out;
    for (const std::string& file : written) {
        if (!file.ends_with(".csv")) continue;
        const std::string stem = file.substr(0, file.size() - 4);
        if (!catalogue::is_catalogue_stem(stem)) continue;
        const std::filesystem::path path = csv_dir / file;
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) continue;
        if (S_ISLNK(st.st_mode)) {
            std::error_code ec;
            out.push_back({file, std::filesystem::read_symlink(path, ec).string()});
        } else if (downloaded && std::find(downloaded->begin(), downloaded->end(), stem) == downloaded->end()) {
            out.push_back({file, std::nullopt});
        }
    }
    return out;
}

void say_replaced(const std::filesystem::path& csv_dir, const UserDataset& d) {
    const std::string path = (csv_dir / d.file).string();
    const std::string line =
        d.link_target
            ? core::format("vormel-datasets: {} was a link to {}; the preprocessing filled in a key column of that "
                           "dataset and put the filled table in the link's place as a regular file (what the link "
                           "led to was not changed)\n",
                           text::printable(path), text::printable(*d.link_target))
            : core::format("vormel-datasets: {} was not downloaded by the refresh; the preprocessing filled in a key "
                           "column of that dataset and replaced the file with the filled table\n",
                           text::printable(path));
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace

std::expected<PreprocessReport, SodirError> run_preprocess(const std::filesystem::path& csv_dir, bool enhance,
                                                           std::span<const std::string> temporal_tables,
                                                           std::span<const std::string> derived_names,
                                                           const std::vector<std::string>* downloaded) {
    // Every table a step writes or removes is held back (each later step
    // reading the run's own version) and put into place with the others at
    // the end. So the tables of one run appear together, a failure, a stop or
    // a kill before the commit leaves csv/ as the previous run left it, and
    // nothing of csv/ that the run does not read or write is touched.
    PendingTables pending(csv_dir);
    auto report = run_steps(csv_dir, enhance, temporal_tables, derived_names);
    if (!report) return std::unexpected(std::move(report.error()));
    if (auto stop = stopped_before("putting the tables into place")) return std::unexpected(std::move(*stop));
    // Looked at before the commit, which replaces them.
    const std::vector<UserDataset> users = users_datasets(csv_dir, pending.written_names(), downloaded);
    if (auto done = pending.commit(); !done) return std::unexpected(std::move(done.error()));
    for (const UserDataset& d : users) {
        say_replaced(csv_dir, d);
        report->replaced_user_datasets.push_back(d.file);
    }
    return report;
}

std::vector<ReportEntry> report_entries(const PreprocessReport& r) {
    auto count = [](std::uint64_t v) { return std::optional<std::int64_t>(static_cast<std::int64_t>(v)); };
    auto maybe = [](std::optional<std::uint64_t> v) {
        return v ? std::optional<std::int64_t>(static_cast<std::int64_t>(*v)) : std::nullopt;
    };
    std::vector<ReportEntry> out = {
        {"petreg_licence_pk", maybe(r.petreg_licence_pk)},
        {"seismic_progress_fk", maybe(r.seismic_progress_fk)},
        {"chrono_parent_fk", maybe(r.chrono_parent_fk)},
        {"announced_block_fk", maybe(r.announced_block_fk)},
        {"discovery_play_links", count(r.discovery_play_links)},
        {"discovery_play_contained", count(r.discovery_play_contained)},
        {"discovery_play_nearest", count(r.discovery_play_nearest)},
        {"discovery_play_unmatched", count(r.discovery_play_unmatched)},
        {"discovery_play_candidates", count(r.discovery_play_candidates)},
        {"field_play_links", count(r.field_play_links)},
        {"discovery_volume_discovery", count(r.discovery_volume_discovery)},
        {"discovery_volume_field_fallback", count(r.discovery_volume_field_fallback)},
        {"discovery_volume_null", count(r.discovery_volume_null)},
        {"temporal_tables", count(r.temporal_tables)},
        {"temporal_empty_kept", count(r.temporal_empty_kept)},
        {"temporal_inverted_dropped", count(r.temporal_inverted_dropped)},
    };
    std::map<std::string, std::int64_t> tail(r.derived.counters.begin(), r.derived.counters.end());
    for (const std::string& file : r.replaced_user_datasets) tail.insert_or_assign(core::format("{}{}", REPLACED_USER_DATASET, file), 1);
    for (const auto& [name, value] : tail) out.push_back({name, value});
    return out;
}

}  // namespace sodir::preprocess
