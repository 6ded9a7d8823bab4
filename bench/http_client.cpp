// Benchmarks of the shared HTTP client against a loopback server: pacing accuracy
// under threads, unpaced request rate beside the curl tool, and the memory a large
// streamed download costs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_util.hpp"
#include "http/dataset_client.hpp"
#include "tests/cpp/support/http_server.hpp"

namespace {

using Clock = std::chrono::steady_clock;

http::DatasetClientConfig config(std::uint32_t rate) {
    http::DatasetClientConfig c;
    c.user_agent = "vormel-bench/1";
    c.connect_timeout = std::chrono::milliseconds(5000);
    c.rate_per_sec = rate;
    return c;
}

// 200 requests at 10/s from 4 threads sharing one client.
void BM_PacingAccuracy(benchmark::State& state) {
    test_support::HttpServer srv;
    std::mutex m;
    std::vector<Clock::time_point> arrivals;
    srv.on("/p", [&](const test_support::Request&, test_support::Response& res) {
        std::lock_guard lock(m);
        arrivals.push_back(Clock::now());
        res.body = "ok";
    });
    srv.start();
    for (auto _ : state) {
        arrivals.clear();
        // One client is shared by all four threads, so they all draw on the same 10/s rate rather
        // than 10/s each.
        http::DatasetClient client(config(10));
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([&] {
                // 4 threads × 50 requests gives 200 arrivals, which at an even 10/s span about
                // 19.9 s.
                for (int i = 0; i < 50; ++i) {
                    if (!client.get_with_retry(srv.url("/p"))) state.SkipWithError("request failed");
                }
            });
        }
        for (auto& t : threads) t.join();
    }
    // Sorting makes adjacent entries consecutive arrivals, so each difference below is a real gap
    // between two requests.
    std::sort(arrivals.begin(), arrivals.end());
    double span = std::chrono::duration<double>(arrivals.back() - arrivals.front()).count();
    auto min_gap = Clock::duration::max();
    // The smallest gap exposes bursts: evenly paced at 10/s, every gap would be near 100 ms.
    for (std::size_t i = 1; i < arrivals.size(); ++i) min_gap = std::min(min_gap, arrivals[i] - arrivals[i - 1]);
    state.counters["requests"] = static_cast<double>(arrivals.size());
    // n arrivals bound n−1 intervals, so 200 arrivals over 19.9 s give 199 / 19.9 = 10 requests
    // per second.
    state.counters["achieved_rate_per_s"] = static_cast<double>(arrivals.size() - 1) / span;
    state.counters["min_gap_ms"] = std::chrono::duration<double, std::milli>(min_gap).count();
}
// A single iteration is enough because one run already takes about 20 s, and real time is used
// because the threads spend most of it blocked.
BENCHMARK(BM_PacingAccuracy)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_UnpacedGet(benchmark::State& state) {
    test_support::HttpServer srv;
    // A small 512-byte body keeps the measurement on per-request cost rather than transfer time.
    srv.on("/small", [](const test_support::Request&, test_support::Response& res) { res.body = std::string(512, 'x'); });
    srv.start();
    http::DatasetClient client(config(0));
    const std::string url = srv.url("/small");
    for (auto _ : state) {
        auto r = client.get_with_retry(url);
        if (!r) state.SkipWithError("request failed");
        benchmark::DoNotOptimize(r);
    }
    // kIsRate divides the iteration count by elapsed time, giving requests per second.
    state.counters["requests_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_UnpacedGet)->UseRealTime()->MinTime(2.0);

// The curl tool fetching the same URL in a shell loop, one process per request.
void BM_CurlShellLoop(benchmark::State& state) {
    test_support::HttpServer srv;
    srv.on("/small", [](const test_support::Request&, test_support::Response& res) { res.body = std::string(512, 'x'); });
    srv.start();
    const int n = 200;
    // The loop exits on the first failing curl, so std::system returns nonzero and the run is
    // marked as skipped.
    const std::string cmd = "for i in $(seq 1 " + std::to_string(n) + "); do curl -s -o /dev/null '" +
                            srv.url("/small") + "' || exit 1; done";
    double seconds = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        if (std::system(cmd.c_str()) != 0) state.SkipWithError("curl loop failed");
        seconds += std::chrono::duration<double>(Clock::now() - t0).count();
    }
    // Only time spent inside std::system is counted; for example, 200 requests in 4 s give 50 per
    // second.
    state.counters["requests_per_s"] = static_cast<double>(n * state.iterations()) / seconds;
}
BENCHMARK(BM_CurlShellLoop)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// fetch_to_file of a 1 GiB body: peak RSS must not grow with the body.
void BM_FetchToFile1GiB(benchmark::State& state) {
    constexpr std::uint64_t TOTAL = 1ull << 30;
    // A 1 MiB chunk repeated up to 1 GiB means 1024 writes per download.
    const std::string chunk(1 << 20, 'z');
    test_support::HttpServer srv;
    srv.on("/big", [&](const test_support::Request&, test_support::Response& res) {
        res.set("Content-Type", "application/octet-stream");
        res.length = TOTAL;
        res.stream = [&](test_support::BodyWriter& w) {
            for (std::uint64_t sent = 0; sent < TOTAL; sent += chunk.size()) {
                // A failed write returns false, which ends the stream early.
                if (!w.write(chunk)) return false;
            }
            return true;
        };
    });
    srv.start();
    const auto dir = std::filesystem::temp_directory_path() / "vx_bench_fetch";
    std::filesystem::create_directories(dir);
    http::DatasetClient client(config(0));
    long growth_kib = 0;
    for (auto _ : state) {
        // The peak is reset first, so VmHWM minus the VmRSS taken just before measures only this
        // download's growth.
        bench_util::reset_peak_rss();
        long before = bench_util::status_kib("VmRSS:");
        auto r = client.fetch_to_file(srv.url("/big"), dir / "big.bin", false);
        if (!r) state.SkipWithError(r.error().render().c_str());
        growth_kib = std::max(growth_kib, bench_util::status_kib("VmHWM:") - before);
        // The file size is checked against the full 1 GiB, so a truncated download is reported
        // even when the call itself succeeds.
        if (std::filesystem::file_size(dir / "big.bin") != TOTAL) state.SkipWithError("size mismatch");
    }
    // The temporary directory is removed after the loop so the 1 GiB file does not remain on disk.
    std::filesystem::remove_all(dir);
    state.SetBytesProcessed(static_cast<std::int64_t>(TOTAL * state.iterations()));
    state.counters["peak_rss_growth_MiB"] = static_cast<double>(growth_kib) / 1024.0;
}
BENCHMARK(BM_FetchToFile1GiB)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
