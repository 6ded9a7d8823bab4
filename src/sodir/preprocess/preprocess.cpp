// The preprocessing driver: every step in order, the first failure ending the run.
#include "sodir/preprocess/preprocess.hpp"

#include <optional>
#include <string_view>

#include "core/format.hpp"
#include "core/staged_folder.hpp"
#include "http/cancel.hpp"
#include "sodir/derived/registry.hpp"
#include "sodir/enhance/play_linking.hpp"
#include "sodir/preprocess/backfill.hpp"
#include "sodir/stop_poll.hpp"
#include "sodir/temporal/copies.hpp"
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

// An error of a step names its file under csv/, where the caller knows it,
// not under the staging folder the step worked in.
SodirError named_under(SodirError e, const std::filesystem::path& staged, const std::filesystem::path& csv_dir) {
    const std::string from = staged.string();
    const std::string to = csv_dir.empty() ? std::string(".") : csv_dir.string();
    for (std::string* s : {&e.text, &e.path}) {
        for (std::size_t at = s->find(from); at != std::string::npos; at = s->find(from, at + to.size())) {
            const bool slash_next = at + from.size() < s->size() && (*s)[at + from.size()] == '/';
            const bool drop_one = slash_next && !to.empty() && to.back() == '/';
            s->replace(at, from.size() + (drop_one ? 1 : 0), to);
        }
    }
    return e;
}

}  // namespace

bool is_preprocess_output(std::string_view filename) { return filename.starts_with("_derived_"); }

std::expected<PreprocessReport, SodirError> run_preprocess(const std::filesystem::path& csv_dir, bool enhance,
                                                           std::span<const std::string> temporal_tables,
                                                           std::span<const std::string> derived_names) {
    // The steps work on a copy of csv/ made of hard links, each rewritten
    // table a new file there; the copy then takes csv/'s place in one step.
    // So the tables of one run appear together, and a failure, a stop or a
    // kill leaves csv/ as the previous run left it.
    auto staged = core::StagedFolder::create(csv_dir);
    if (!staged) return std::unexpected(SodirError::io_at(staged.error(), csv_dir));
    if (auto carried = staged->carry_over(); !carried) return std::unexpected(SodirError::io_at(carried.error(), csv_dir));
    auto report = run_steps(staged->path(), enhance, temporal_tables, derived_names);
    if (!report) return std::unexpected(named_under(std::move(report.error()), staged->path(), csv_dir));
    if (auto stop = stopped_before("putting the tables into place")) return std::unexpected(std::move(*stop));
    if (auto done = staged->commit(); !done) return std::unexpected(SodirError::io_at(done.error(), csv_dir));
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
    for (const auto& [name, value] : r.derived.counters) out.push_back({name, value});
    return out;
}

}  // namespace sodir::preprocess
