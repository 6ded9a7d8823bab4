// Benchmark of the Sodir refresh: all 149 catalogue datasets from a loopback
// FeatureServer at real-like sizes (three of 100,000+ polygon rows, the rest
// under 10,000), paced at 5 requests/s, beside the pacing floor (requests / 5 s);
// a second refresh with everything fresh (no request); and the peak memory of
// the largest download.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_util.hpp"
#include "sodir/catalogue.hpp"
#include "sodir/fetch.hpp"
#include "sodir/refresh.hpp"
#include "tests/cpp/support/files.hpp"
#include "tests/cpp/support/http_server.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Layer {
    std::string stem;
    std::uint64_t rows = 0;
    bool polygons = false;
};

// Sizes: the three largest like the wellbore, licence-history and survey
// tables with polygons; the rest spread between 20 and 3,000 rows.
std::vector<Layer> layers() {
    std::vector<Layer> out;
    std::size_t i = 0;
    auto add = [&](const auto& table) {
        for (const auto& row : table) {
            Layer l{std::string(row.stem), 20 + (i * 389) % 2980, false};
            if (i < 3) l = {std::string(row.stem), 100000 + i * 10000, true};
            out.push_back(l);
            ++i;
        }
    };
    add(sodir::catalogue::DATASERVICE_LAYERS);
    add(sodir::catalogue::DATASERVICE_TABLES);
    add(sodir::catalogue::FACTMAPS_LAYERS);
    return out;
}

// One page of `layer` at `offset`, generated on the fly so the server holds no table.
std::string page(const Layer& layer, std::uint64_t offset) {
    std::string body = R"({"type":"FeatureCollection","features":[)";
    // A page holds at most 1,000 features, and an offset at or past the end yields an empty list.
    // For example, 1,187 rows at offset 1,000 give 187 features.
    const std::uint64_t end = std::min<std::uint64_t>(layer.rows, offset + 1000);
    for (std::uint64_t r = offset; r < end; ++r) {
        if (r != offset) body += ',';
        const std::string id = std::to_string(r + 1);
        body += R"({"type":"Feature","properties":{"OBJECTID":)" + id + R"(,"name":"Feature )" + id +
                R"(","status":"ACTIVE","updatedDate":1262304000000,"area":)" + std::to_string(r % 997) +
                R"(.25},"geometry":)";
        if (layer.polygons) {
            body += R"({"type":"Polygon","coordinates":[[)";
            // Each polygon ring has 24 points, which makes the three large layers much heavier per
            // row than the point layers.
            for (int k = 0; k < 24; ++k) {
                if (k) body += ',';
                body += '[';
                body += std::to_string(2 + k * 0.013 + r * 1e-6);
                body += ',';
                body += std::to_string(56 + k * 0.007);
                body += ']';
            }
            body += "]]}}";
        } else {
            body += R"({"type":"Point","coordinates":[2.5,)" + std::to_string(56 + r * 1e-5) + "]}}";
        }
    }
    body += "]}";
    return body;
}

struct FeatureHost {
    test_support::HttpServer srv;
    std::vector<Layer> all = layers();
    // Every handler call, whether a count query or a page request, increments this counter.
    std::atomic<std::uint64_t> requests{0};

    FeatureHost() {
        for (const auto& layer : all) {
            // The endpoint is resolved with empty URLs only to obtain the layer ID. The kind then
            // selects the /fm or /ds prefix.
            auto ep = sodir::catalogue::dataset_endpoint(layer.stem, urls("", ""));
            auto kind = sodir::catalogue::dataset_kind(layer.stem);
            std::string base = std::string(*kind == sodir::catalogue::DatasetKind::Factmaps ? "/fm" : "/ds") +
                               "/FeatureServer/" + std::to_string(ep->layer_id);
            // The layer is captured by value. Count queries return the row count. Any other query
            // is parsed as a page offset from the text after "resultOffset=", which is 13
            // characters long.
            srv.on(base + "/query", [this, layer](const test_support::Request& r, test_support::Response& res) {
                ++requests;
                if (r.query.find("returnCountOnly=true") != std::string::npos) {
                    res.body = "{\"count\":" + std::to_string(layer.rows) + "}";
                    return;
                }
                auto at = r.query.find("resultOffset=");
                res.body = page(layer, std::stoull(r.query.substr(at + 13)));
            });
        }
        srv.start();
    }
    static sodir::catalogue::ServiceUrls urls(std::string ds, std::string fm) {
        sodir::catalogue::ServiceUrls u;
        u.dataservice = std::move(ds);
        u.factmaps = std::move(fm);
        return u;
    }
    sodir::catalogue::ServiceUrls urls() const {
        return urls(srv.url("/ds/FeatureServer"), srv.url("/fm/FeatureServer"));
    }
    std::uint64_t expected_requests() const {
        std::uint64_t n = 0;
        // For example, 1,187 rows need 2 requests, while 100,000 rows need 101: 100 full pages
        // plus one empty page.
        for (const auto& l : all) n += l.rows / 1000 + 1;  // full pages, then the short (or empty) one
        return n;
    }
};

std::vector<std::string> all_stems(const FeatureHost& host) {
    std::vector<std::string> stems;
    for (const auto& l : host.all) stems.push_back(l.stem);
    return stems;
}

void BM_RefreshAll149Paced(benchmark::State& state) {
    FeatureHost host;
    for (auto _ : state) {
        test_support::TempDir dir;
        sodir::RefreshSettings s;
        s.urls = host.urls();
        s.concurrency = 10;
        host.requests = 0;
        auto start = Clock::now();
        auto report = sodir::refresh_datasets(sodir::Workdir{dir.path()}, all_stems(host), s);
        double first = std::chrono::duration<double>(Clock::now() - start).count();
        if (!report || report->fetched.size() != 149) state.SkipWithError("refresh failed");
        // At 5 requests per second, n requests span n − 1 gaps of 0.2 s. For example, 501 requests
        // give a floor of 100 s.
        const double floor = static_cast<double>(host.requests.load() - 1) / 5.0;
        state.counters["requests"] = static_cast<double>(host.requests.load());
        state.counters["expected_requests"] = static_cast<double>(host.expected_requests());
        state.counters["wall_s"] = first;
        state.counters["pacing_floor_s"] = floor;
        state.counters["over_floor_pct"] = (first / floor - 1.0) * 100.0;

        host.requests = 0;
        start = Clock::now();
        // The second refresh reuses the same workdir, so all 149 datasets are expected to come
        // from the cache.
        auto again = sodir::refresh_datasets(sodir::Workdir{dir.path()}, all_stems(host), s);
        state.counters["fresh_rerun_s"] = std::chrono::duration<double>(Clock::now() - start).count();
        state.counters["fresh_rerun_requests"] = static_cast<double>(host.requests.load());
        if (!again || again->cached.size() != 149) state.SkipWithError("second refresh did not use the cache");
    }
}
BENCHMARK(BM_RefreshAll149Paced)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

void BM_LargestDownloadPeakMemory(benchmark::State& state) {
    FeatureHost host;
    // Index 2 is the third generated layer, which has 120,000 polygon rows and so is the largest.
    const Layer& largest = host.all[2];
    for (auto _ : state) {
        test_support::TempDir dir;
        http::DatasetClientConfig c;
        c.user_agent = "vormel-bench/1";
        sodir::ClientHandle handle{http::DatasetClient(c), 3, host.urls()};
        // The kernel updates the peak (VmHWM) lazily, so the resident size is
        // sampled while the download runs.
        const long before = bench_util::status_kib("VmRSS:");
        std::atomic<bool> done{false};
        std::atomic<long> peak{before};
        // Only the sampler thread writes `peak`, so the separate load and store cannot lose a
        // larger reading. Polling every 5 ms bounds how short a spike it can miss.
        std::thread sampler([&] {
            while (!done) {
                long now = bench_util::status_kib("VmRSS:");
                if (now > peak) peak = now;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
        auto rows = sodir::fetch_dataset(handle, largest.stem, dir.file("big.csv"));
        // `done` is set and the thread is joined before `peak` is read, so the final sample is
        // included.
        done = true;
        sampler.join();
        if (!rows || *rows != largest.rows) state.SkipWithError("download failed");
        state.counters["rows"] = static_cast<double>(largest.rows);
        state.counters["csv_MiB"] = static_cast<double>(fs::file_size(dir.file("big.csv"))) / (1 << 20);
        // RSS is read in KiB, so dividing by 1024 gives MiB.
        state.counters["peak_rss_growth_MiB"] = static_cast<double>(peak - before) / 1024.0;
    }
}
BENCHMARK(BM_LargestDownloadPeakMemory)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
