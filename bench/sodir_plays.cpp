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
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_util.hpp"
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
// Ten entries drawn with rng() % 10, so each is equally likely, and the empty one gives a wellbore
// an empty age slot; they are upper case and use LATE and EARLY where PLAY_AGES uses Upper and
// Lower, so linking meets both spellings.
const char* const WELL_AGES[] = {"JURASSIC", "MIDDLE JURASSIC", "LATE JURASSIC", "EARLY JURASSIC", "TRIASSIC",
                                 "PALEOCENE", "EOCENE", "CRETACEOUS", "LATE CRETACEOUS", ""};
// Ten entries drawn with rng() % 10; they match the litho units written below only after case and
// suffix differ ("Statfjord" against "STATFJORD FM"), and "nothing" matches no unit at all.
const char* const FORMATIONS[] = {"Brent Gp", "Statfjord", "Cook (Upper)", "Tarbert", "Forties", "Heimdal",
                                  "Ness", "Etive", "Åsgard", "nothing"};

// Formats coordinates with the library's own WKT number writer, so the generated CSV numbers are
// written the same way the library writes them.
std::string num(double v) {
    std::string s;
    sodir::append_wkt_number(s, v);
    return s;
}

// Writes a synthetic csv/ cache into a fresh temporary directory on construction and deletes it on
// destruction; seed 2026 makes every run produce the same files.
struct Cache {
    fs::path dir;
    Cache() {
        // mkdtemp rewrites the XXXXXX in place, so it needs the writable buffer of a non-const
        // string; if no directory can be made, nothing can run, hence the abort.
        std::string pattern = (fs::temp_directory_path() / "vx-bench-plays-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        dir = pattern;
        std::mt19937_64 rng(2026);
        std::uniform_real_distribution<double> lon(1, 8), lat(56, 66), unit(0, 1);

        std::ofstream plays(dir / "play.csv");
        plays << "plyNPDID,plyName,plyAge,wkt_geometry\n";
        // Each play gets 2,000 to 20,000 vertices (rng() % 18001 is 0..18000) around a centre in
        // 1-8 E, 56-66 N with radius 0.3 to 1.5; play 3, for example, gets PLAY_AGES[3],
        // "Lower-Middle Jurassic".
        for (int p = 0; p < 100; ++p) {
            const double cx = lon(rng), cy = lat(rng), r = 0.3 + 1.2 * unit(rng);
            const int n = 2000 + int(rng() % 18001);
            const double a = 6.28 * unit(rng);
            plays << p << ",play-" << p << "," << PLAY_AGES[p % 10] << ",\"POLYGON((";
            std::string first;
            for (int i = 0; i < n; ++i) {
                const double t = 6.283185307179586 * i / n;
                // The three terms keep rr between 0.52 r and 0.98 r, so the outline is star-shaped
                // around the centre and cannot cross itself.
                const double rr = r * (0.75 + 0.15 * std::sin(3 * t + a) + 0.08 * std::sin(11 * t));
                // The north-south offset is halved, so each outline is flattened in degrees.
                const std::string pt = num(cx + rr * std::cos(t)) + " " + num(cy + rr * std::sin(t) * 0.5);
                // Every point is written with a trailing comma, so the ring is closed by repeating
                // the first point without one after the loop.
                if (i == 0) first = pt;
                plays << pt << ",";
            }
            plays << first << "))\"\n";
        }

        std::ofstream wells(dir / "wellbore.csv");
        wells << "wlbNpdidWellbore,wlbWellboreName,wlbAgeWithHc1,wlbAgeWithHc2,wlbAgeWithHc3,"
                 "wlbFormationWithHc1,wlbFormationWithHc2,wlbFormationWithHc3,wkt_geometry\n";
        // Since C++17 the operands of a << chain are evaluated left to right, so the six rng draws
        // and the two coordinate draws happen in a fixed order and the file is the same on every
        // compiler.
        for (int w = 0; w < 20000; ++w)
            wells << w << ",W-" << w << "," << WELL_AGES[rng() % 10] << "," << WELL_AGES[rng() % 10] << ","
                  << WELL_AGES[rng() % 10] << "," << FORMATIONS[rng() % 10] << "," << FORMATIONS[rng() % 10] << ","
                  << FORMATIONS[rng() % 10] << ",POINT(" << num(lon(rng)) << " " << num(lat(rng)) << ")\n";

        std::ofstream discoveries(dir / "discovery.csv");
        discoveries << "dscNpdidDiscovery,dscName,fldNpdidField,fldName,wlbNpdidWellbore,wlbName\n";
        // Discovery d points at wellbore d * 6, so the highest, 2999, uses wellbore 17994, still
        // below 20,000; field ids repeat every 200 discoveries, giving each field 15 discoveries.
        for (int d = 0; d < 3000; ++d)
            discoveries << 40000 + d << ",D-" << d << "," << 43000 + d % 200 << ",F-" << d % 200 << "," << d * 6
                        << ",W-" << d * 6 << "\n";

        std::ofstream litho(dir / "strat_litho.csv");
        litho << "lsuName,lsuNpdidLithoStrat\n";
        const char* units[] = {"BRENT GP", "STATFJORD FM", "COOK FM (UPPER)", "TARBERT FM", "FORTIES FM",
                               "HEIMDAL FM", "NESS FM", "ETIVE FM", "ÅSGARD FM"};
        // Only the first nine units carry real names; the other 1,991 are filler, each with its
        // index as its id.
        for (int u = 0; u < 2000; ++u) litho << (u < 9 ? std::string(units[u]) : "UNIT " + std::to_string(u)) << "," << u << "\n";
    }
    // The error_code overload keeps remove_all from throwing inside the destructor; a failed
    // cleanup is ignored.
    ~Cache() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

// A function-local static is built on first use only, so benchmarks that never call this write no
// files, and C++11 makes that first construction thread-safe.
const Cache& cache() {
    static const Cache c;
    return c;
}

void BM_LinkDiscoveriesToPlays(benchmark::State& state) {
    const auto& c = cache();
    // The arena caps parallel work at the benchmark argument, 1 or 8 threads, and the linker runs
    // inside it through execute.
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

// A csv/ cache made from the 2013 FactPages snapshot, every input repeated
// `copies` times under distinct numeric ids (copy k adds k * 10,000,000 to
// every discovery, wellbore, field and play id): discoveries, exploration
// wellbores with their points, and 120 licence outlines standing in as plays
// with ages from PLAY_AGES. Each copy of a discovery meets every copy of a
// play, so the rows written grow with copies squared. Empty when the
// snapshot is absent.
struct SnapshotCache {
    fs::path dir;
    std::uintmax_t input_bytes = 0;
    explicit SnapshotCache(int copies) {
        // VORMEL_SOURCE_DIR has to be defined when this file is compiled; when the snapshot
        // directory is missing, the constructor returns with dir empty, and both the destructor
        // and BM_LinkSnapshotCopies test for that.
        const fs::path snap = fs::path(VORMEL_SOURCE_DIR) / ".." / "shared" / "realdata" / "sodir" / "factpages-2013";
        if (!fs::is_directory(snap)) return;
        std::string pattern = (fs::temp_directory_path() / "vx-bench-plays-real-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        dir = pattern;
        // Only non-empty all-digit ids are shifted: id "12345" in copy 2 becomes "20012345"; copy
        // 0 keeps its ids, and names or blanks pass through unchanged.
        auto shifted = [](const std::string& id, int k) {
            if (id.empty() || id.find_first_not_of("0123456789") != std::string::npos) return id;
            return std::to_string(std::stoll(id) + 10000000LL * k);
        };
        // Each source row is copied once per copy, padded with empty cells or cut to the header
        // count, with its id columns shifted; each written file's size is added to input_bytes.
        auto repeat = [&](sodir::SodirTable in, std::initializer_list<const char*> id_columns, const fs::path& out) {
            std::vector<std::size_t> ids;
            for (const char* c : id_columns) ids.push_back(*in.column(c));
            auto t = sodir::SodirTable::create(in.headers);
            for (int k = 0; k < copies; ++k)
                for (const auto& r : in.rows) {
                    std::vector<std::string> row(in.headers.size());
                    for (std::size_t i = 0; i < row.size() && i < r.size(); ++i) row[i] = r[i];
                    for (std::size_t i : ids) row[i] = shifted(row[i], k);
                    t.rows.push_back(row);
                }
            if (!t.write(out)) std::abort();
            input_bytes += fs::file_size(out);
        };
        auto discoveries = sodir::SodirTable::read(snap / "discovery.csv");
        auto wells = sodir::SodirTable::read(snap / "wellbore_exploration_all.csv");
        auto points = sodir::SodirTable::read(snap / "wlbPoint.csv");
        auto areas = sodir::SodirTable::read(snap / "prlArea.csv");
        if (!discoveries || !wells || !points || !areas) std::abort();
        repeat(*discoveries, {"dscNpdidDiscovery", "fldNpdidField", "wlbNpdidWellbore"}, dir / "discovery.csv");
        // Maps wellbore id to point WKT so that each exploration wellbore gets a wkt_geometry
        // cell; wellbores without a point get an empty one.
        std::map<std::string, std::string> wkt;
        const std::size_t pid = *points->column("wlbNpdidWellbore"), pwkt = *points->column("wlbPointGeometryWKT");
        for (const auto& r : points->rows) wkt[r[pid]] = r[pwkt];
        const std::size_t wid = *wells->column("wlbNpdidWellbore");
        std::vector<std::string> column;
        for (const auto& r : wells->rows) column.push_back(wkt.contains(r[wid]) ? wkt[r[wid]] : "");
        wells->set_column("wkt_geometry", std::move(column));
        repeat(*wells, {"wlbNpdidWellbore"}, dir / "wellbore.csv");
        auto plays = sodir::SodirTable::create({"plyNPDID", "plyName", "plyAge", "wkt_geometry"});
        const std::size_t awkt = *areas->column("prlAreaGeometryWKT"), aname = *areas->column("prlName");
        // Takes licence areas in order, skipping those without geometry, until 120 are kept; the
        // nth kept gets id 100 + n and the age PLAY_AGES[n % 10], so the 14th (n = 13) is 113 with
        // "Lower-Middle Jurassic".
        for (std::size_t i = 0; i < areas->rows.size() && plays.rows.size() < 120; ++i) {
            const auto& r = areas->rows[i];
            if (r[awkt].empty()) continue;
            const std::size_t n = plays.rows.size();
            plays.rows.push_back({std::to_string(100 + n), r[aname], PLAY_AGES[n % 10], r[awkt]});
        }
        repeat(std::move(plays), {"plyNPDID"}, dir / "play.csv");
    }
    ~SnapshotCache() {
        std::error_code ec;
        if (!dir.empty()) fs::remove_all(dir, ec);
    }
};

// Play linking over the snapshot repeated 1 and 4 times, on all threads: time
// per row written and the growth of resident memory over the run.
void BM_LinkSnapshotCopies(benchmark::State& state) {
    // One cache per copy count, built on the first call for that argument and kept until program
    // exit, so its files outlive the benchmark run.
    static std::map<int, std::unique_ptr<SnapshotCache>> caches;
    auto& c = caches[int(state.range(0))];
    if (!c) c = std::make_unique<SnapshotCache>(int(state.range(0)));
    if (c->dir.empty()) {
        state.SkipWithError("real data not present");
        return;
    }
    long growth = 0;
    sodir::enhance::PlayLinkReport report;
    for (auto _ : state) {
        // The peak window is opened with timing paused, so its cost stays out of the measured
        // time; growth is the largest rise of VmHWM over that window across iterations.
        state.PauseTiming();
        const long before = bench_util::start_peak_window();
        state.ResumeTiming();
        auto r = sodir::enhance::link_discoveries_to_plays(c->dir);
        if (!r) std::abort();
        report = *r;
        growth = std::max(growth, bench_util::status_kib("VmHWM:") - before);
    }
    // Rows come from the last iteration's report; kIsIterationInvariantRate scales the count by
    // the iterations and divides by elapsed time to give rows per second.
    const double rows = double(report.discovery_play_links + report.discovery_play_candidates);
    state.counters["input_MB"] = double(c->input_bytes) / 1e6;
    state.counters["rows"] = rows;
    state.counters["peak_growth_MB"] = double(growth) / 1000.0;
    state.counters["rows_per_s"] = benchmark::Counter(rows, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_LinkSnapshotCopies)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The floor: every age-compatible pair of a discovery's wellbore and a play,
// projected and measured once, on one thread (inputs already in memory).
void BM_Floor_ProjectAndMeasureEveryPair(benchmark::State& state) {
    const auto& c = cache();
    auto plays = sodir::enhance::load_plays(c.dir / "play.csv");
    auto wells = sodir::enhance::read_csv_rows(c.dir / "wellbore.csv");
    std::vector<sodir::enhance::WellboreOrigin> origins;
    for (int d = 0; d < 3000; ++d) {
        // Uses the same d * 6 wellbore that discovery.csv names for discovery d, so the pairs
        // measured here are the ones the linker meets.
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
            // The origin is converted to radians once per wellbore, outside the loop over plays.
            const double l0 = o.longitude * sodir::enhance::DEGREES_TO_RADIANS;
            const double p0 = o.latitude * sodir::enhance::DEGREES_TO_RADIANS;
            for (const auto& p : *plays) {
                const auto pa = sodir::enhance::age_atoms(p.plyAge);
                // A pair counts as compatible when any atom of any of the three wellbore slots
                // equals any atom of the play's age; a slot for which age_atoms yields nothing
                // adds no atoms.
                bool compatible = false;
                for (std::string_view slot : {o.wlbAgeWithHc1, o.wlbAgeWithHc2, o.wlbAgeWithHc3})
                    if (auto sa = sodir::enhance::age_atoms(slot))
                        for (auto a : *sa)
                            for (auto b : *pa) compatible = compatible || a == b;
                if (!compatible) continue;
                ++pairs;
                // Each compatible play is projected to local metres around the wellbore and its
                // distance to the origin is measured; summing the distances gives DoNotOptimize a
                // value that depends on every projection.
                sum += sodir::distance_to(sodir::enhance::project_to_local_metres(p.geometry, l0, p0), {0, 0});
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    // Holds the pair count from the last iteration, which is the same in every iteration.
    state.counters["pairs"] = double(pairs);
}
BENCHMARK(BM_Floor_ProjectAndMeasureEveryPair)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_HcInFormation(benchmark::State& state) {
    const auto& c = cache();
    for (auto _ : state) {
        // Fresh stats on each iteration, so counts never carry over from earlier runs.
        sodir::derived::DerivedStats stats;
        benchmark::DoNotOptimize(sodir::derived::build_hc_in_formation(c.dir, stats));
    }
}
BENCHMARK(BM_HcInFormation)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_PlayHasFormation(benchmark::State& state) {
    const auto& c = cache();
    // The discovery-play link file is made once before timing starts, on a first run that has
    // none; the linker's result is discarded and only the file is wanted.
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
    // Arg(0) reads only the three shared inputs, while Arg(1) also reads the link file that
    // BM_PlayHasFormation prepares.
    const bool with_links = state.range(0) != 0;
    for (auto _ : state) {
        for (const char* f : {"strat_litho.csv", "discovery.csv", "wellbore.csv"})
            benchmark::DoNotOptimize(sodir::SodirTable::read(c.dir / f));
        if (with_links) benchmark::DoNotOptimize(sodir::SodirTable::read(c.dir / "_derived_discovery_play.csv"));
    }
}
BENCHMARK(BM_Floor_ReadFormationInputs)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

// Expands to the main function that runs every benchmark registered above.
BENCHMARK_MAIN();
