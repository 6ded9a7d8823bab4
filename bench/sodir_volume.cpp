// Discovery volumes over generated csv/ folders at Sodir's sizes (5,000
// discoveries in 200 fields with inclusion chains, 60,000 discovery and 20,000
// field reserves rows with several classes and duplicates per date, 20,000
// wellbores of 100 columns), at scale 1 and 2, beside the floor of reading the
// five inputs once through the CSV module. Peak resident memory growth is
// reported against the input bytes.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/bench_util.hpp"
#include "core/format.hpp"
#include "csv/reader.hpp"
#include "sodir/volume/discovery_volumes.hpp"

namespace {

namespace fs = std::filesystem;

const std::vector<std::string> INPUTS = {"discovery", "discovery_reserves", "field_reserves",
                                         "field_discoveries_incl_hst", "wellbore"};

// Turns i into an ISO date whose year, month and day cycle independently; the day is capped at 28
// so every result is a valid date. For example, i = 13 gives month 13 % 12 + 1 = 2, day 13 % 28 +
// 1 = 14 and year 1983, so the result is "1983-02-14".
std::string date(std::size_t i) {
    const std::size_t m = i % 12 + 1, d = i % 28 + 1;
    return core::format("{}-{}{}-{}{}", 1970 + i % 50, m < 10 ? "0" : "", m, d < 10 ? "0" : "", d);
}

// Writes in binary mode, so the generated "\n" record ends reach the file unchanged.
void write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

struct Folder {
    fs::path dir;
    std::uintmax_t input_bytes = 0;
};

// Builds the csv folder for a scale on first request and returns the cached entry afterwards. An
// empty dir marks a scale that has not been generated yet, so both benchmarks and all their
// iterations share one folder per scale.
const Folder& folder(int scale) {
    static std::map<int, Folder> cache;
    Folder& f = cache[scale];
    if (!f.dir.empty()) return f;
    // mkdtemp replaces the trailing XXXXXX in the buffer in place, which is why the string's own
    // data is passed; any failure aborts the run.
    std::string pattern = (fs::temp_directory_path() / "vx-bench-volume-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    f.dir = pattern;
    const std::size_t s = static_cast<std::size_t>(scale);
    // Every count grows linearly with the scale; at scale 2 this gives 10,000 discoveries, 400
    // fields and 40,000 wellbores.
    const std::size_t discoveries = 5000 * s, fields = 200 * s, wellbores = 20000 * s;

    std::string t = "dscName,dscNpdidDiscovery,dscNpdidResInclInDisc,fldNpdidField,dscDateFromInclInField,"
                    "wlbNpdidWellbore,dscDiscoveryYear,dscCurrentActivityStatus\n";
    for (std::size_t i = 0; i < discoveries; ++i) {
        // Every fifth discovery is included in the one before it (chains of two),
        // a third of them have no field, a quarter a field inclusion date.
        const std::string incl = i % 5 == 4 ? std::to_string(100000 + i - 1) : "";
        // Discovery ids are 100000 + i and field ids are 4000000 + (i % fields), so these rows
        // join to the reserve and inclusion tables generated below.
        const std::string field = i % 3 == 0 ? "" : std::to_string(4000000 + i % fields);
        t += core::format("D {},{},{},{},{},{},{},PRODUCING\n", i, 100000 + i, incl, field, i % 4 == 0 ? date(i) : "",
                          i * 4 % wellbores, 1970 + i % 50);
    }
    write(f.dir / "discovery.csv", t);

    t = "dscName,dscReservesRC,dscRecoverableOil,dscRecoverableGas,dscRecoverableNGL,dscRecoverableCondensate,"
        "dscRecoverableOe,dscDateOffResEstDisplay,dscNpdidDiscovery,dscReservesDateUpdated\n";
    for (std::size_t i = 0; i < 12 * discoveries; ++i) {
        // Per discovery 12 rows: 3 dates x (2 classes + a duplicate + one more class).
        const std::size_t d = i / 12, k = i % 12, when = k / 4, cls = k % 4 == 2 ? 0 : k % 4;
        t += core::format("D {},{}F,{}.{},{}.5,0.{},0,{},{},{},2013-02-26\n", d, cls + 3, d % 90, cls, d % 40, cls,
                          d % 70 + cls, date(d + when * 400), 100000 + d);
    }
    write(f.dir / "discovery_reserves.csv", t);

    t = "fldName,fldRecoverableOil,fldRecoverableGas,fldRecoverableNGL,fldRecoverableCondensate,fldRecoverableOE,"
        "fldDateOffResEstDisplay,fldNpdidField\n";
    for (std::size_t i = 0; i < 20000 * static_cast<std::size_t>(scale); ++i) {
        // With 200 fields and 20,000 rows, each field gets when = 0..99, but the dates use only
        // when % 40. Rows 40 apart therefore share a date, which produces the several rows per
        // field and date.
        const std::size_t fld = i % fields, when = i / fields;
        t += core::format("F {},{}.25,{},{},0,{},{},{}\n", fld, fld % 50, when % 40 % 9, fld % 3, fld % 60 + 1,
                          date(fld + (when % 40) * 31), 4000000 + fld);
    }
    write(f.dir / "field_reserves.csv", t);

    t = "fldNpdidField,dscNpdidDiscovery,fldDiscoveryInclFromDate\n";
    // Only every second discovery gets an inclusion-history row.
    for (std::size_t i = 0; i < discoveries; i += 2)
        t += core::format("{},{},{}\n", 4000000 + i % fields, 100000 + i, date(i * 7));
    write(f.dir / "field_discoveries_incl_hst.csv", t);

    t.clear();
    // The wellbore header has 100 columns; only the first two carry real names, and the rest are
    // col2..col99.
    for (std::size_t c = 0; c < 100; ++c) {
        if (c) t += ',';
        t += c == 0 ? "wlbNpdidWellbore" : c == 1 ? "wlbCompletionDate" : core::format("col{}", c);
    }
    t += '\n';
    for (std::size_t r = 0; r < wellbores; ++r) {
        t += std::to_string(r);
        t += ',';
        t += date(r * 3);
        // The values repeat every 977 rows, so the 98 filler columns add width without any unique
        // content.
        for (std::size_t c = 2; c < 100; ++c) t += core::format(",v{}x{}", r % 977, c);
        t += '\n';
    }
    write(f.dir / "wellbore.csv", t);

    // The input size is summed over the five files in INPUTS, which is what input_MB and
    // peak_over_input are measured against.
    for (const auto& name : INPUTS) f.input_bytes += fs::file_size(f.dir / (name + ".csv"));
    return f;
}

// Reads every record of the five files through csv::Reader and only counts cells, so its time is
// the floor any derivation over the same files must pay.
void BM_VolumeFloor(benchmark::State& state) {
    const Folder& f = folder(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::size_t cells = 0;
        for (const auto& name : INPUTS) {
            csv::ReadOptions options;
            options.bare_cr_ends_record = true;
            auto reader = csv::Reader::open(f.dir / (name + ".csv"), options);
            if (!reader || !reader->read_header()) std::abort();
            csv::Record record;
            while (true) {
                // An empty outer result is a read error, and an inner false marks the end of the
                // file.
                auto got = reader->next(record);
                if (!got) std::abort();
                if (!*got) break;
                cells += record.size();
            }
        }
        // Keeps the cell count observable so the read loop is not optimised away.
        benchmark::DoNotOptimize(cells);
    }
    state.counters["input_MB"] = double(f.input_bytes) / 1e6;
}
BENCHMARK(BM_VolumeFloor)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_DiscoveryVolumes(benchmark::State& state) {
    const Folder& f = folder(static_cast<int>(state.range(0)));
    long growth = 0;
    sodir::volume::VolumeReport report;
    for (auto _ : state) {
        // Opening the peak window is excluded from the timing; its returned baseline is subtracted
        // from VmHWM below.
        state.PauseTiming();
        const long before = bench_util::start_peak_window();
        state.ResumeTiming();
        auto r = sodir::volume::derive_discovery_volumes(f.dir);
        if (!r) std::abort();
        report = *r;
        // Keeps the largest growth across the iterations, in KiB.
        growth = std::max(growth, bench_util::status_kib("VmHWM:") - before);
    }
    state.counters["input_MB"] = double(f.input_bytes) / 1e6;
    state.counters["peak_growth_MB"] = double(growth) / 1000.0;
    // Growth in KiB times 1000 divided by the input bytes; a result of 1.0 means the peak grew by
    // about the size of the inputs.
    state.counters["peak_over_input"] = double(growth) * 1000.0 / double(f.input_bytes);
    // These counters come from the last iteration's report and show how many discoveries took each
    // source of volume.
    state.counters["own"] = double(report.discovery_volume_discovery);
    state.counters["fallback"] = double(report.discovery_volume_field_fallback);
    state.counters["none"] = double(report.discovery_volume_null);
}
BENCHMARK(BM_DiscoveryVolumes)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
