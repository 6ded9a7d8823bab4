// Sodir shapes at the directorate's sizes: WKT reading and writing in bytes
// per second, and both containment tables (wellbores and discoveries in
// structural elements, elements in plays) by the plain pairwise loop against
// the indexed, prepared search on 1 and 8 threads.
#include <benchmark/benchmark.h>
#include <tbb/task_arena.h>

#include <array>
#include <cmath>
#include <span>
#include <random>
#include <string>
#include <vector>

#include "sodir/derived/enrich/structural_encloses.hpp"
#include "sodir/geometry.hpp"

namespace {

using sodir::derived::SpatialFeature;

// A smooth outline of n corners around (cx, cy), radius between about 0.45 r
// and r: star-shaped, so simple, and wavy like a digitised area.
sodir::Ring outline(std::mt19937_64& rng, double cx, double cy, double r, int n) {
    std::uniform_real_distribution<double> phase(0, 2 * M_PI);
    const double a = phase(rng), b = phase(rng), c = phase(rng);
    sodir::Ring ring;
    ring.reserve(std::size_t(n) + 1);
    for (int i = 0; i < n; ++i) {
        const double t = 2 * M_PI * i / n;
        const double rr = r * (0.72 + 0.15 * std::sin(3 * t + a) + 0.1 * std::sin(7 * t + b) + 0.03 * std::sin(31 * t + c));
        ring.push_back({cx + rr * std::cos(t), cy + rr * std::sin(t)});
    }
    ring.push_back(ring.front());
    return ring;
}

SpatialFeature make_feature(std::string id, sodir::Geometry g) {
    auto box = *sodir::bounding_rect(g);
    return {std::move(id), std::move(g), box};
}

struct Fixture {
    std::vector<SpatialFeature> elements, wellbores, discoveries, plays;
    std::string elements_wkt;  // every element's WKT, one per line
};

// The Norwegian shelf in degrees, 0-20 E, 56-72 N. Wellbores and discoveries
// cluster as in the 2013 snapshot (four in five of its wellbores lie in the
// North Sea, 1-4 E, 56-62 N); half of the structural elements lie there too.
const Fixture& fixture() {
    static const Fixture f = [] {
        Fixture f;
        std::mt19937_64 rng(2026);
        std::uniform_real_distribution<double> lon(0, 20), lat(56, 72), unit(0, 1);
        std::uniform_real_distribution<double> sea_lon(1, 4), sea_lat(56, 62);
        auto place = [&](double share_in_sea) {
            return unit(rng) < share_in_sea ? sodir::Coord{sea_lon(rng), sea_lat(rng)} : sodir::Coord{lon(rng), lat(rng)};
        };
        for (int i = 0; i < 2000; ++i) {
            const auto [cx, cy] = place(0.5);
            const double r = 0.1 + 0.4 * unit(rng);
            const int vertices = 200 + int(rng() % 1801);
            sodir::Geometry g;
            if (i % 5 == 0) {  // several disjoint parts
                sodir::MultiPolygon mp;
                const int parts = 2 + int(rng() % 2);
                for (int p = 0; p < parts; ++p)
                    mp.polygons.push_back({{outline(rng, cx + 2.5 * r * p, cy, r, vertices / parts)}});
                g.value = std::move(mp);
            } else {
                g.value = sodir::Polygon{{outline(rng, cx, cy, r, vertices)}};
            }
            f.elements_wkt += sodir::write_wkt(g);
            f.elements_wkt += '\n';
            f.elements.push_back(make_feature(std::to_string(i), std::move(g)));
        }
        for (int i = 0; i < 20000; ++i)
            f.wellbores.push_back(make_feature(std::to_string(i), sodir::Geometry{sodir::Point{place(0.8)}}));
        for (int i = 0; i < 3000; ++i) {
            const int vertices = 20 + int(rng() % 181);
            const auto [x, y] = place(0.8);
            f.discoveries.push_back(make_feature(
                std::to_string(i),
                sodir::Geometry{sodir::Polygon{{outline(rng, x, y, 0.02 + 0.08 * unit(rng), vertices)}}}));
        }
        for (int i = 0; i < 100; ++i)
            f.plays.push_back(make_feature(
                std::to_string(i),
                sodir::Geometry{sodir::Polygon{{outline(rng, lon(rng), lat(rng), 1 + 2 * unit(rng), 300 + int(rng() % 700))}}}));
        return f;
    }();
    return f;
}

// Wellbores and discoveries in elements, as the table's builder searches them.
std::size_t structural_encloses(bool indexed) {
    const auto& f = fixture();
    if (!indexed)
        return sodir::derived::enclosing_pairs_all_pairs(f.elements, f.wellbores).size() +
               sodir::derived::enclosing_pairs_all_pairs(f.elements, f.discoveries).size();
    const std::array<std::span<const SpatialFeature>, 2> lists{f.wellbores, f.discoveries};
    const auto pairs = sodir::derived::enclosing_pairs_each(f.elements, lists);
    return pairs[0].size() + pairs[1].size();
}

std::size_t play_encloses(bool indexed) {
    const auto& f = fixture();
    auto run = indexed ? sodir::derived::enclosing_pairs : sodir::derived::enclosing_pairs_all_pairs;
    return run(f.plays, f.elements).size();
}

void BM_StructuralEncloses_AllPairs(benchmark::State& state) {
    fixture();
    std::size_t rows = 0;
    for (auto _ : state) rows = structural_encloses(false);
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_StructuralEncloses_AllPairs)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_StructuralEncloses_Indexed(benchmark::State& state) {
    fixture();
    tbb::task_arena arena(int(state.range(0)));
    std::size_t rows = 0;
    for (auto _ : state) arena.execute([&] { rows = structural_encloses(true); });
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_StructuralEncloses_Indexed)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_PlayEncloses_AllPairs(benchmark::State& state) {
    fixture();
    std::size_t rows = 0;
    for (auto _ : state) rows = play_encloses(false);
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_PlayEncloses_AllPairs)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_PlayEncloses_Indexed(benchmark::State& state) {
    fixture();
    tbb::task_arena arena(int(state.range(0)));
    std::size_t rows = 0;
    for (auto _ : state) arena.execute([&] { rows = play_encloses(true); });
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_PlayEncloses_Indexed)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// One element's WKT per line, as the cache cells hold them.
void BM_WktRead(benchmark::State& state) {
    const std::string& text = fixture().elements_wkt;
    for (auto _ : state) {
        std::size_t start = 0, parsed = 0;
        while (start < text.size()) {
            const std::size_t end = text.find('\n', start);
            parsed += sodir::parse_wkt_geometry(std::string_view(text).substr(start, end - start)).has_value();
            start = end + 1;
        }
        benchmark::DoNotOptimize(parsed);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}
BENCHMARK(BM_WktRead)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_WktWrite(benchmark::State& state) {
    const auto& f = fixture();
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (const auto& e : f.elements) bytes += sodir::write_wkt(e.geometry).size() + 1;
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(f.elements_wkt.size()));
}
BENCHMARK(BM_WktWrite)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
