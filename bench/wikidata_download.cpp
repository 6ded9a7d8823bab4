// Benchmark of the Wikidata dump download: a 2 GiB body from a loopback server
// through ensure_dump, beside `curl -o` of the same URL, and the peak RSS it costs.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/bench_util.hpp"
#include "tests/cpp/support/http_server.hpp"
#include "wikidata/client.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// 2 << 30 is 2^31 bytes, which is 2 GiB.
constexpr std::uint64_t TOTAL = 2ull << 30;

// Serves /dump: TOTAL bytes from one reused 1 MiB chunk, with a Last-Modified.
struct DumpHost {
    test_support::HttpServer srv;
    // A single 1 MiB buffer is written repeatedly, so the server side holds only this chunk
    // however large the body is.
    std::string chunk = std::string(1 << 20, 'd');
    DumpHost() {
        srv.on("/dump", [this](const test_support::Request&, test_support::Response& res) {
            res.set("Content-Type", "application/octet-stream");
            res.set("Last-Modified", "Wed, 01 May 2024 12:00:00 GMT");
            res.length = TOTAL;
            res.stream = [this](test_support::BodyWriter& w) {
                // TOTAL is an exact multiple of the chunk size, so 2048 writes send exactly the
                // Content-Length declared above.
                for (std::uint64_t sent = 0; sent < TOTAL; sent += chunk.size()) {
                    // A failed write ends the stream early, for example when the client
                    // disconnects.
                    if (!w.write(chunk)) return false;
                }
                return true;
            };
        });
        srv.start();
    }
};

void BM_EnsureDump2GiB(benchmark::State& state) {
    DumpHost host;
    const fs::path dir = fs::temp_directory_path() / "vx_bench_wikidata";
    long growth_kib = 0;
    double seconds = 0;
    for (auto _ : state) {
        // Removing the directory first makes every iteration download the full body instead of
        // finding an existing dump.
        fs::remove_all(dir);
        // Resetting the peak makes VmHWM reflect only this iteration, with the VmRSS taken just
        // after as its baseline.
        bench_util::reset_peak_rss();
        const long before = bench_util::status_kib("VmRSS:");
        auto t0 = Clock::now();
        auto r = wikidata::ensure_dump(dir, 31, false, host.srv.url("/dump"));
        // Only the ensure_dump call is summed into seconds, so the size check and the cleanup stay
        // out of the throughput.
        seconds += std::chrono::duration<double>(Clock::now() - t0).count();
        if (!r) state.SkipWithError(r.error().render().c_str());
        else if (fs::file_size(r->dump_path) != TOTAL) state.SkipWithError("size mismatch");
        growth_kib = std::max(growth_kib, bench_util::status_kib("VmHWM:") - before);
    }
    fs::remove_all(dir);
    // Total bytes over all iterations, converted to MiB, divided by the summed call time; two
    // iterations move 4 GiB in total.
    state.counters["MiB_per_s"] = static_cast<double>(TOTAL * state.iterations()) / (1 << 20) / seconds;
    state.counters["peak_rss_growth_MiB"] = static_cast<double>(growth_kib) / 1024.0;
}
BENCHMARK(BM_EnsureDump2GiB)->Iterations(2)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_CurlOutput2GiB(benchmark::State& state) {
    DumpHost host;
    const fs::path out = fs::temp_directory_path() / "vx_bench_curl.bin";
    const std::string cmd = "curl -s -o '" + out.string() + "' '" + host.srv.url("/dump") + "'";
    double seconds = 0;
    for (auto _ : state) {
        fs::remove(out);
        auto t0 = Clock::now();
        // The timing includes starting the curl process, so the comparison is end to end.
        if (std::system(cmd.c_str()) != 0) state.SkipWithError("curl failed");
        seconds += std::chrono::duration<double>(Clock::now() - t0).count();
        if (fs::file_size(out) != TOTAL) state.SkipWithError("size mismatch");
    }
    fs::remove(out);
    state.counters["MiB_per_s"] = static_cast<double>(TOTAL * state.iterations()) / (1 << 20) / seconds;
}
BENCHMARK(BM_CurlOutput2GiB)->Iterations(2)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
