// One whole extraction run (run_all with force) on the tier named by
// VORMEL_BENCH_SEC_TIER, on the number of threads given as the argument, once
// per process: for whole-process comparisons of two builds (time, peak memory
// and system calls are taken by the caller around the process), run as
//
//   bench_extract_whole_run --benchmark_filter=WholeRun/1/
//
// and paired with the other build in alternating rounds on a loaded machine.
// The counters give the run's own clock, the DEF 14A step's rate over the
// bytes of its documents, every step's duration in seconds, and the summary's
// counts (count_*), which bench/compare_extract_outputs.py compares.
#include <tbb/global_control.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/bench_util.hpp"
#include "sec/extract/documents.hpp"
#include "sec/extract/run.hpp"
#include "sec/extract/summary.hpp"
#include "sec/ids.hpp"

namespace ex = sec::extract;
namespace fs = std::filesystem;

namespace {

// Bytes of the documents the proxy step reads: its forms' text documents.
double proxy_bytes(const sec::SecWorkdir& wd) {
    const ex::RawListing listing = ex::list_raw_filings(wd.filings_dir(),
                                                        ex::load_filing_index(wd.processed_csv("filing_index")));
    const std::string_view forms[] = {"DEF 14A", "DEFA14A", "PRE 14A"};
    double bytes = 0;
    for (const fs::path& p : ex::indexed_documents(listing, forms)) {
        std::error_code ec;
        const auto n = fs::file_size(p, ec);
        if (!ec) bytes += static_cast<double>(n);
    }
    return bytes;
}

void BM_WholeRun(benchmark::State& state) {
    const char* tier = std::getenv("VORMEL_BENCH_SEC_TIER");
    if (!tier || !sec::is_present(fs::path(tier) / "raw" / "submissions" / "submissions.zip")) {
        state.SkipWithError("set VORMEL_BENCH_SEC_TIER to a tier made by bench/make_sec_tier.py");
        return;
    }
    const sec::SecWorkdir wd{tier};
    tbb::global_control limit(tbb::global_control::max_allowed_parallelism, static_cast<std::size_t>(state.range(0)));
    std::optional<ex::ExtractSummary> last;
    for (auto _ : state) {
        auto summary = ex::run_all(wd, {}, true, "2026-01-01T00:00:00Z");
        if (!summary) {
            state.SkipWithError(summary.error().render().c_str());
            return;
        }
        last = std::move(*summary);
    }
    auto seconds = [](const ex::FormStats& s) { return static_cast<double>(s.duration_ms) / 1000.0; };
    state.counters["total_s"] = static_cast<double>(last->total_ms) / 1000.0;
    for (const ex::RunStep& step : ex::run_steps())
        if (step.run) state.counters[std::string(step.name) + "_s"] = seconds((*last).*step.timed);
    // The counters of every summary entry, for comparing two builds' runs.
    for (const ex::FormEntry& e : ex::FORM_ENTRIES) {
        const ex::FormStats& s = (*last).*e.stats;
        state.counters[std::string("count_") + e.key + "_files"] = static_cast<double>(s.files_read);
        state.counters[std::string("count_") + e.key + "_errors"] = static_cast<double>(s.parse_errors);
        state.counters[std::string("count_") + e.key + "_rows"] = static_cast<double>(s.rows_written);
    }
    state.counters["count_companies"] = static_cast<double>(last->companies);
    state.counters["count_people"] = static_cast<double>(last->people);
    state.counters["count_securities"] = static_cast<double>(last->securities);
    state.counters["count_managers"] = static_cast<double>(last->managers);
    const double def14a = seconds(last->def14a);
    if (def14a > 0) state.counters["def14a_MB_per_s"] = proxy_bytes(wd) / bench_util::MB / def14a;
}
BENCHMARK(BM_WholeRun)->Arg(1)->Arg(8)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
