// Play linking at the directorate's sizes: 3,000 discoveries, 20,000
// wellbores, 100 plays of 2,000-20,000 vertices with overlapping ages, on 1
// and 8 threads, against the floor of projecting and measuring every
// age-compatible discovery-play pair once; and both formation tables against
// reading their inputs.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <tbb/task_arena.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "sodir/derived/enrich/formations.hpp"
#include "sodir/enhance/ages.hpp"
#include "sodir/enhance/inputs.hpp"
#include "sodir/enhance/play_linking.hpp"
#include "sodir/enhance/projection.hpp"
#include "sodir/geometry.hpp"
#include "sodir/table.hpp"

namespace {

namespace fs = std::filesystem;

// Play ages as the directorate writes them, overlapping one another.
const char* const PLAY_AGES[] = {"JURASSIC", "Middle Jurassic", "Upper Jurassic", "Lower-Middle Jurassic",
                                 "TRIASSIC", "Cretaceous", "Upper Cretaceous", "Paleocene", "TERTIARY",
                                 "Pre-Jurassic"};
const char* const WELL_AGES[] = {"JURASSIC", "MIDDLE JURASSIC", "LATE JURASSIC", "EARLY JURASSIC", "TRIASSIC",
                                 "PALEOCENE", "EOCENE", "CRETACEOUS", "LATE CRETACEOUS", ""};
const char* const FORMATIONS[] = {"Brent Gp", "Statfjord", "Cook (Upper)", "Tarbert", "Forties", "Heimdal",
                                  "Ness", "Etive", "Åsgard", "nothing"};

std::string num(double v) {
    std::string s;
    sodir::append_wkt_number(s, v);
    return s;
}

struct Cache {
    fs::path dir;
    Cache() {
        std::string pattern = (fs::temp_directory_path() / "vx-bench-plays-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        dir = pattern;
        std::mt19937_64 rng(2026);
        std::uniform_real_distribution<double> lon(1, 8), lat(56, 66), unit(0, 1);

        std::ofstream plays(dir / "play.csv");
        plays << "plyNPDID,plyName,plyAge,wkt_geometry\n";
        for (int p = 0; p < 100; ++p) {
            const double cx = lon(rng), cy = lat(rng), r = 0.3 + 1.2 * unit(rng);
            const int n = 2000 + int(rng() % 18001);
            const double a = 6.28 * unit(rng);
            plays << p << ",play-" << p << "," << PLAY_AGES[p % 10] << ",\"POLYGON((";
            std::string first;
            for (int i = 0; i < n; ++i) {
                const double t = 6.283185307179586 * i / n;
                const double rr = r * (0.75 + 0.15 * std::sin(3 * t + a) + 0.08 * std::sin(11 * t));
                const std::string pt = num(cx + rr * std::cos(t)) + " " + num(cy + rr * std::sin(t) * 0.5);
                if (i == 0) first = pt;
                plays << pt << ",";
            }
            plays << first << "))\"\n";
        }

        std::ofstream wells(dir / "wellbore.csv");
        wells << "wlbNpdidWellbore,wlbWellboreName,wlbAgeWithHc1,wlbAgeWithHc2,wlbAgeWithHc3,"
                 "wlbFormationWithHc1,wlbFormationWithHc2,wlbFormationWithHc3,wkt_geometry\n";
        for (int w = 0; w < 20000; ++w)
            wells << w << ",W-" << w << "," << WELL_AGES[rng() % 10] << "," << WELL_AGES[rng() % 10] << ","
                  << WELL_AGES[rng() % 10] << "," << FORMATIONS[rng() % 10] << "," << FORMATIONS[rng() % 10] << ","
                  << FORMATIONS[rng() % 10] << ",POINT(" << num(lon(rng)) << " " << num(lat(rng)) << ")\n";

        std::ofstream discoveries(dir / "discovery.csv");
        discoveries << "dscNpdidDiscovery,dscName,fldNpdidField,fldName,wlbNpdidWellbore,wlbName\n";
        for (int d = 0; d < 3000; ++d)
            discoveries << 40000 + d << ",D-" << d << "," << 43000 + d % 200 << ",F-" << d % 200 << "," << d * 6
                        << ",W-" << d * 6 << "\n";

        std::ofstream litho(dir / "strat_litho.csv");
        litho << "lsuName,lsuNpdidLithoStrat\n";
        const char* units[] = {"BRENT GP", "STATFJORD FM", "COOK FM (UPPER)", "TARBERT FM", "FORTIES FM",
                               "HEIMDAL FM", "NESS FM", "ETIVE FM", "ÅSGARD FM"};
        for (int u = 0; u < 2000; ++u) litho << (u < 9 ? std::string(units[u]) : "UNIT " + std::to_string(u)) << "," << u << "\n";
    }
    ~Cache() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

const Cache& cache() {
    static const Cache c;
    return c;
}

void BM_LinkDiscoveriesToPlays(benchmark::State& state) {
    const auto& c = cache();
    tbb::task_arena arena(int(state.range(0)));
    for (auto _ : state) {
        arena.execute([&] {
            auto r = sodir::enhance::link_discoveries_to_plays(c.dir);
            if (!r) state.SkipWithError(r.error().render().c_str());
            benchmark::DoNotOptimize(r);
        });
    }
}
BENCHMARK(BM_LinkDiscoveriesToPlays)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The floor: every age-compatible pair of a discovery's wellbore and a play,
// projected and measured once, on one thread (inputs already in memory).
void BM_Floor_ProjectAndMeasureEveryPair(benchmark::State& state) {
    const auto& c = cache();
    auto plays = sodir::enhance::load_plays(c.dir / "play.csv");
    auto wells = sodir::enhance::read_csv_rows(c.dir / "wellbore.csv");
    std::vector<sodir::enhance::WellboreOrigin> origins;
    for (int d = 0; d < 3000; ++d) {
        const auto& row = (*wells)[std::size_t(d) * 6];
        auto g = sodir::parse_wkt_geometry(*row.cell("wkt_geometry"));
        sodir::enhance::WellboreOrigin o;
        o.wlbAgeWithHc1 = std::string(*row.cell("wlbAgeWithHc1"));
        o.wlbAgeWithHc2 = std::string(*row.cell("wlbAgeWithHc2"));
        o.wlbAgeWithHc3 = std::string(*row.cell("wlbAgeWithHc3"));
        o.longitude = g->as<sodir::Point>()->coord.x;
        o.latitude = g->as<sodir::Point>()->coord.y;
        origins.push_back(std::move(o));
    }
    std::size_t pairs = 0;
    for (auto _ : state) {
        double sum = 0;
        pairs = 0;
        for (const auto& o : origins) {
            const double l0 = o.longitude * sodir::enhance::DEGREES_TO_RADIANS;
            const double p0 = o.latitude * sodir::enhance::DEGREES_TO_RADIANS;
            for (const auto& p : *plays) {
                const auto pa = sodir::enhance::age_atoms(p.plyAge);
                bool compatible = false;
                for (std::string_view slot : {o.wlbAgeWithHc1, o.wlbAgeWithHc2, o.wlbAgeWithHc3})
                    if (auto sa = sodir::enhance::age_atoms(slot))
                        for (auto a : *sa)
                            for (auto b : *pa) compatible = compatible || a == b;
                if (!compatible) continue;
                ++pairs;
                sum += sodir::distance_to(sodir::enhance::project_to_local_metres(p.geometry, l0, p0), {0, 0});
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["pairs"] = double(pairs);
}
BENCHMARK(BM_Floor_ProjectAndMeasureEveryPair)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_HcInFormation(benchmark::State& state) {
    const auto& c = cache();
    for (auto _ : state) {
        sodir::derived::DerivedStats stats;
        benchmark::DoNotOptimize(sodir::derived::build_hc_in_formation(c.dir, stats));
    }
}
BENCHMARK(BM_HcInFormation)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_PlayHasFormation(benchmark::State& state) {
    const auto& c = cache();
    if (!fs::exists(c.dir / "_derived_discovery_play.csv")) (void)sodir::enhance::link_discoveries_to_plays(c.dir);
    for (auto _ : state) {
        sodir::derived::DerivedStats stats;
        benchmark::DoNotOptimize(sodir::derived::build_play_has_formation(c.dir, stats));
    }
}
BENCHMARK(BM_PlayHasFormation)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The floor of both formation tables: reading their inputs once.
void BM_Floor_ReadFormationInputs(benchmark::State& state) {
    const auto& c = cache();
    if (!fs::exists(c.dir / "_derived_discovery_play.csv")) (void)sodir::enhance::link_discoveries_to_plays(c.dir);
    const bool with_links = state.range(0) != 0;
    for (auto _ : state) {
        for (const char* f : {"strat_litho.csv", "discovery.csv", "wellbore.csv"})
            benchmark::DoNotOptimize(sodir::SodirTable::read(c.dir / f));
        if (with_links) benchmark::DoNotOptimize(sodir::SodirTable::read(c.dir / "_derived_discovery_play.csv"));
    }
}
BENCHMARK(BM_Floor_ReadFormationInputs)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
