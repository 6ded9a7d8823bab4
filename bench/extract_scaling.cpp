// How the extraction run scales with threads, against what the machine gives
// a pure CPU loop in the same rounds: each round times the CPU loop and the
// whole run (run_all) on 1 and on 8 threads, in turn, so a load that drifts
// over the minutes falls on both alike. The counters are medians over the
// rounds: the speed-up of the loop, of the run and of its heavy steps, and the
// run's speed-up as a share of the loop's.
//
// A second benchmark times a one-thread run with the tier's files dropped from
// the page cache against one right after it with them cached: the closer to 1,
// the more of the reading is hidden behind the parsing.
//
// The tier is one made by bench/make_sec_tier.py (copies of the real documents
// under distinct accessions), named by VORMEL_BENCH_SEC_TIER; the benchmark is
// skipped without it. Its processed/ is rewritten by every run.
#include <fcntl.h>
#include <unistd.h>
#include <tbb/blocked_range.h>
#include <tbb/global_control.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_util.hpp"
#include "sec/extract/run.hpp"

namespace ex = sec::extract;

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Work items of equal size and no memory traffic, many more than threads.
constexpr std::size_t LOOP_ITEMS = 512;
constexpr std::uint64_t LOOP_STEPS = 2'000'000;

double cpu_loop_seconds(std::size_t threads) {
    tbb::global_control limit(tbb::global_control::max_allowed_parallelism, threads);
    std::vector<std::uint64_t> out(LOOP_ITEMS);
    const Clock::time_point start = Clock::now();
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, LOOP_ITEMS, 1), [&](const tbb::blocked_range<std::size_t>& r) {
        for (std::size_t i = r.begin(); i != r.end(); ++i) {
            std::uint64_t x = i + 1;
            for (std::uint64_t k = 0; k < LOOP_STEPS; ++k) {
                x ^= x << 13;
                x ^= x >> 7;
                x ^= x << 17;
            }
            out[i] = x;
        }
    });
    benchmark::DoNotOptimize(out.data());
    return seconds_since(start);
}

struct RunTimes {
    double total = 0;
    double heavy = 0;  // the steps that parse text documents
    std::vector<double> steps;
};

constexpr ex::FormStats ex::ExtractSummary::*HEAVY[] = {
    &ex::ExtractSummary::form4,  &ex::ExtractSummary::form13f, &ex::ExtractSummary::schedule13,
    &ex::ExtractSummary::def14a, &ex::ExtractSummary::eightk,  &ex::ExtractSummary::ten_k,
    &ex::ExtractSummary::s1,     &ex::ExtractSummary::prospectus,
};
constexpr const char* HEAVY_NAMES[] = {"ownership", "13f", "schedule13", "def14a", "eightk", "ten_k", "s1",
                                       "prospectus"};

std::optional<RunTimes> run_seconds(const sec::SecWorkdir& wd, std::size_t threads, std::string& error) {
    tbb::global_control limit(tbb::global_control::max_allowed_parallelism, threads);
    const Clock::time_point start = Clock::now();
    auto summary = ex::run_all(wd, {}, true, "2026-01-01T00:00:00Z");
    RunTimes t;
    t.total = seconds_since(start);
    if (!summary) {
        error = summary.error().render();
        return std::nullopt;
    }
    for (auto step : HEAVY) {
        const double s = static_cast<double>(((*summary).*step).duration_ms) / 1000.0;
        t.steps.push_back(s);
        t.heavy += s;
    }
    return t;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void BM_RunScalingAgainstCpuLoop(benchmark::State& state) {
    const char* tier = std::getenv("VORMEL_BENCH_SEC_TIER");
    if (!tier || !sec::is_present(std::filesystem::path(tier) / "raw" / "submissions" / "submissions.zip")) {
        state.SkipWithError("set VORMEL_BENCH_SEC_TIER to a tier made by bench/make_sec_tier.py");
        return;
    }
    const sec::SecWorkdir wd{tier};
    const std::size_t many = static_cast<std::size_t>(state.range(0));
    std::vector<double> loop_gain, run_gain, heavy_gain, share, run1, run_many;
    std::vector<std::vector<double>> step_gain(std::size(HEAVY));
    std::string error;
    for (auto _ : state) {
        const double loop_one = cpu_loop_seconds(1);
        auto one = run_seconds(wd, 1, error);
        const double loop_many = cpu_loop_seconds(many);
        auto more = run_seconds(wd, many, error);
        if (!one || !more) {
            state.SkipWithError(error.c_str());
            return;
        }
        loop_gain.push_back(loop_one / loop_many);
        run_gain.push_back(one->total / more->total);
        heavy_gain.push_back(one->heavy / more->heavy);
        share.push_back(run_gain.back() / loop_gain.back());
        run1.push_back(one->total);
        run_many.push_back(more->total);
        for (std::size_t i = 0; i < std::size(HEAVY); ++i)
            if (more->steps[i] > 0) step_gain[i].push_back(one->steps[i] / more->steps[i]);
    }
    state.counters["loop_speedup"] = median(loop_gain);
    state.counters["run_speedup"] = median(run_gain);
    state.counters["heavy_steps_speedup"] = median(heavy_gain);
    state.counters["run_share_of_loop"] = median(share);
    state.counters["run_1_thread_s"] = median(run1);
    state.counters["run_n_threads_s"] = median(run_many);
    for (std::size_t i = 0; i < std::size(HEAVY); ++i)
        state.counters[std::string("speedup_") + HEAVY_NAMES[i]] = median(step_gain[i]);
}
BENCHMARK(BM_RunScalingAgainstCpuLoop)->Arg(8)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);

// Drops the files of raw/filings from the page cache (written back first).
void evict_filings(const sec::SecWorkdir& wd) {
    std::error_code ec;
    for (std::filesystem::recursive_directory_iterator it(wd.filings_dir(), ec), end; !ec && it != end;
         it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const int fd = ::open(it->path().c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        ::fdatasync(fd);
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
    }
}

void BM_OneThreadColdAgainstWarm(benchmark::State& state) {
    const char* tier = std::getenv("VORMEL_BENCH_SEC_TIER");
    if (!tier || !sec::is_present(std::filesystem::path(tier) / "raw" / "submissions" / "submissions.zip")) {
        state.SkipWithError("set VORMEL_BENCH_SEC_TIER to a tier made by bench/make_sec_tier.py");
        return;
    }
    const sec::SecWorkdir wd{tier};
    std::vector<double> ratio, cold_s, warm_s;
    std::string error;
    for (auto _ : state) {
        evict_filings(wd);
        auto cold = run_seconds(wd, 1, error);
        auto warm = run_seconds(wd, 1, error);
        if (!cold || !warm) {
            state.SkipWithError(error.c_str());
            return;
        }
        ratio.push_back(cold->total / warm->total);
        cold_s.push_back(cold->total);
        warm_s.push_back(warm->total);
    }
    state.counters["cold_over_warm"] = median(ratio);
    state.counters["cold_s"] = median(cold_s);
    state.counters["warm_s"] = median(warm_s);
}
BENCHMARK(BM_OneThreadColdAgainstWarm)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
