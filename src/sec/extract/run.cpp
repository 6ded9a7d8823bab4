// run_all: layout, skip rule, writer set, filing index and SIC table, the
// thirteen timed steps, and the commit that puts the run's files into place.
#include "sec/extract/run.hpp"

#include <array>
#include <chrono>

#include "core/exchange_leftovers.hpp"
#include "core/folder_commit.hpp"
#include "core/temp_file.hpp"
#include "sec/extract/annual_report_phase.hpp"
#include "sec/extract/eightk_phase.hpp"
#include "sec/extract/filing_index_step.hpp"
#include "sec/extract/form13f_phase.hpp"
#include "sec/extract/offering_phase.hpp"
#include "sec/extract/ownership_phase.hpp"
#include "sec/extract/proxy_phase.hpp"
#include "sec/extract/schedule13_phase.hpp"
#include "sec/extract/writers.hpp"
#include "sec/extract/xbrl_phase.hpp"

namespace sec::extract {

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

Millis millis_since(Clock::time_point start) {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count();
    const auto whole = static_cast<unsigned long long>(ns < 0 ? 0 : ns);
    return static_cast<Millis>(whole / 1'000'000'000ull) * 1000 + (whole % 1'000'000'000ull) / 1'000'000ull;
}

// The four steps without a phase (ten_q, s3, s4, npx) run nothing; they keep
// their place so durations stay in order. The 13F step reads before the
// ownership step, so that the information tables it has read by their root
// are not opened again there; the two write to tables and identity sets of
// their own, so their order changes nothing they write.
constexpr std::array<RunStep, 13> STEPS = {{
    {"form13f", &ExtractSummary::form13f, form13f_step},
    {"ownership", &ExtractSummary::form4, ownership_step},
    {"schedule13", &ExtractSummary::schedule13, schedule13_step},
    {"def14a", &ExtractSummary::def14a, proxy_step},
    {"eightk", &ExtractSummary::eightk, eightk_step},
    {"ten_k", &ExtractSummary::ten_k, ten_k_step},
    {"ten_q", &ExtractSummary::ten_q, nullptr},
    {"s1", &ExtractSummary::s1, s1_step},
    {"s3", &ExtractSummary::s3, nullptr},
    {"s4", &ExtractSummary::s4, nullptr},
    {"prospectus", &ExtractSummary::prospectus, prospectus_step},
    {"npx", &ExtractSummary::npx, nullptr},
    {"xbrl", &ExtractSummary::xbrl, xbrl_step},
}};

// A file a run writes into processed/.
bool is_run_file(std::string_view name) {
    if (!name.ends_with(".csv")) return false;
    name.remove_suffix(4);
    return name == "filing_index" || name == "sic" || find_table(name).has_value();
}

constexpr core::RunNames PROCESSED_NAMES{is_run_file};

// Once every file of a failed run is closed, its temporaries are no writer's:
// they go while the run still holds processed/, unless its commit record
// stands (the next call completes it with them).
struct SweepUnlessCommitted {
    fs::path processed;
    bool committed = false;
    ~SweepUnlessCommitted() {
        if (!committed) core::discard_uncommitted(processed, PROCESSED_NAMES);
    }
};

}  // namespace

std::expected<core::FolderLock, SecError> lock_processed(const SecWorkdir& workdir) {
    const fs::path processed = workdir.root / "processed";
    auto lock = core::lock_folder(processed);
    if (lock) return std::move(*lock);
    const fs::path& file = processed;
    if (lock.error() == std::errc::resource_unavailable_try_again || lock.error() == std::errc::operation_would_block) {
        SecError e = SecError::io_at(lock.error(), file);
        e.text = "another extraction holds the lock on this workdir's processed folder";
        return std::unexpected(std::move(e));
    }
    return std::unexpected(SecError::io_at(lock.error(), file));
}

std::expected<void, SecError> settle_processed(const fs::path& processed) {
    auto settled = core::settle_folder(processed, PROCESSED_NAMES);
    if (!settled) {
        SecError e = SecError::io_at(settled.error().code, settled.error().path);
        if (std::string text = core::explain(settled.error(), "run extract_all_py(force=True)"); !text.empty())
            e.text = std::move(text);
        return std::unexpected(std::move(e));
    }
    return {};
}

std::expected<void, SecError> settle_processed_if_free(const SecWorkdir& workdir) {
    // Locked only when there is a record to complete or a dead run's
    // temporary to remove, so a reader seldom makes an extraction starting at
    // the same moment fail on the lock.
    if (!core::needs_settling(workdir.root / "processed", PROCESSED_NAMES)) return {};
    auto lock = core::lock_folder(workdir.root / "processed");
    if (!lock) return {};  // no folder yet, or an extraction holds it and completes its own commit
    return settle_processed(lock->path);
}

std::span<const RunStep> run_steps() { return STEPS; }

std::expected<ExtractSummary, SecError> run_all(const SecWorkdir& workdir, const ExtractFilter& filter, bool force,
                                                std::string_view extracted_at, const StopCheck* stop) {
    const Clock::time_point start = Clock::now();
    if (auto made = workdir.ensure_layout(); !made) return std::unexpected(SecError::io_at(made.error().code, made.error().folder));

    // The whole run, skipped or not, holds processed/: no other run writes
    // there meanwhile, so every temporary nobody holds is a dead run's.
    auto lock = lock_processed(workdir);
    if (!lock) return std::unexpected(std::move(lock.error()));
    const fs::path processed = lock->path;
    if (auto settled = settle_processed(processed); !settled) return std::unexpected(std::move(settled.error()));
    core::return_exchange_leftovers(processed, is_run_file);

    ExtractSummary summary;
    summary.extracted_at = extracted_at;
    if (!force && is_present(workdir.processed_csv("holding"))) return summary;

    SweepUnlessCommitted sweep{processed};
    auto writers = OutputWriters::open_all(workdir);
    if (!writers) return std::unexpected(std::move(writers.error()));
    IdentitySets sets;

    const Clock::time_point identity_start = Clock::now();
    auto index = build_filing_index(workdir, filter, *writers, sets, stop);
    if (!index) return std::unexpected(std::move(index.error()));
    summary.submission_parse_errors = index->submission_parse_errors;
    summary.distinct_sic_codes = index->distinct_sic_codes;
    summary.companies_without_submissions = index->companies_without_submissions;
    summary.refused_document_names = index->refused_document_names;
    auto sic = write_sic_table(workdir, index->sic, *writers);
    if (!sic) return std::unexpected(std::move(sic.error()));
    index->sic.clear();
    summary.identity_ms = millis_since(identity_start);

    // raw/filings is walked once; every step takes its documents from this listing.
    const RawListing listing = list_run_filings(workdir, index->index.file());
    XmlRoutes routes;
    const PhaseRun run{workdir, filter, *writers, sets, extracted_at, index->index.file(), stop, &listing, &routes};
    for (const RunStep& step : STEPS) {
        if (run.should_stop()) return std::unexpected(interrupted_error());
        const Clock::time_point step_start = Clock::now();
        if (step.run)
            if (auto r = step.run(run, summary); !r) return std::unexpected(std::move(r.error()));
        (summary.*step.timed).duration_ms = millis_since(step_start);
    }

    // The last look before the commit: a stop that comes after the last
    // document still keeps the previous tables. From here on the commit runs
    // to its end, and the caller tells a stop as coming after it.
    if (run.should_stop()) return std::unexpected(interrupted_error());
    const std::array<csv::Writer*, 2> first = {&index->index, &*sic};
    if (auto r = writers->commit(first); !r) return std::unexpected(std::move(r.error()));
    sweep.committed = true;
    summary.tables_committed = true;

    summary.cells_with_control_characters = writers->cells_with_control_characters();
    summary.companies = sets.companies.size();
    summary.people = sets.people.size();
    summary.securities = sets.securities.size();
    summary.managers = sets.managers.size();
    summary.total_ms = millis_since(start);
    return summary;
}

}  // namespace sec::extract
