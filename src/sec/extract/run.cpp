// run_all: layout, skip rule, writer set, filing index and SIC table, the
// thirteen timed steps, and the commit that puts the run's files into place.
#include "sec/extract/run.hpp"

#include <array>
#include <chrono>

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
// their place so durations stay in order.
constexpr std::array<RunStep, 13> STEPS = {{
    {"ownership", &ExtractSummary::form4, ownership_step},
    {"form13f", &ExtractSummary::form13f, form13f_step},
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

// Removes the run's own temporary index files unless the run put them into place.
struct TempFiles {
    std::array<fs::path, 2> paths;
    bool keep = false;
    ~TempFiles() {
        if (keep) return;
        for (const fs::path& p : paths) {
            std::error_code ec;
            fs::remove(p, ec);
        }
    }
};

fs::path temp_of(fs::path p) {
    p += ".tmp";
    return p;
}

}  // namespace

std::span<const RunStep> run_steps() { return STEPS; }

std::expected<ExtractSummary, SecError> run_all(const SecWorkdir& workdir, const ExtractFilter& filter, bool force,
                                                std::string_view extracted_at, const StopCheck* stop) {
    const Clock::time_point start = Clock::now();
    if (auto made = workdir.ensure_layout(); !made) return std::unexpected(SecError::io(made.error()));

    ExtractSummary summary;
    summary.extracted_at = extracted_at;
    if (!force && is_present(workdir.processed_csv("holding"))) return summary;

    auto writers = OutputWriters::open_all(workdir);
    if (!writers) return std::unexpected(std::move(writers.error()));
    IdentitySets sets;
    TempFiles temps{{temp_of(workdir.processed_csv("filing_index")), temp_of(workdir.processed_csv("sic"))}};

    const Clock::time_point identity_start = Clock::now();
    auto index = build_filing_index(workdir, filter, *writers, sets, stop);
    if (!index) return std::unexpected(std::move(index.error()));
    summary.submission_parse_errors = index->submission_parse_errors;
    summary.distinct_sic_codes = index->distinct_sic_codes;
    auto sic = write_sic_table(workdir, index->sic);
    if (!sic) return std::unexpected(std::move(sic.error()));
    index->sic.clear();
    summary.identity_ms = millis_since(identity_start);

    // raw/filings is walked once; every step takes its documents from this listing.
    const RawListing listing = list_run_filings(workdir, temps.paths[0]);
    const PhaseRun run{workdir, filter, *writers, sets, extracted_at, temps.paths[0], stop, &listing};
    for (const RunStep& step : STEPS) {
        if (run.should_stop()) return std::unexpected(interrupted_error());
        const Clock::time_point step_start = Clock::now();
        if (step.run)
            if (auto r = step.run(run, summary); !r) return std::unexpected(std::move(r.error()));
        (summary.*step.timed).duration_ms = millis_since(step_start);
    }

    const std::array<csv::Writer*, 2> first = {&index->index, &*sic};
    if (auto r = writers->commit(first); !r) return std::unexpected(std::move(r.error()));
    temps.keep = true;

    summary.companies = sets.companies.size();
    summary.people = sets.people.size();
    summary.securities = sets.securities.size();
    summary.managers = sets.managers.size();
    summary.total_ms = millis_since(start);
    return summary;
}

}  // namespace sec::extract
