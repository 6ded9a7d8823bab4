// The Sodir preprocessing and derived tables over generated csv/ folders at
// Sodir's sizes, each beside its floor: reading and writing the same files once
// through the CSV module. Peak resident memory is reported against the largest
// input file.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_util.hpp"
#include "core/format.hpp"
#include "csv/reader.hpp"
#include "csv/writer.hpp"
#include "sodir/derived/registry.hpp"
#include "sodir/preprocess/preprocess.hpp"
#include "sodir/temporal/copies.hpp"

namespace {

namespace fs = std::filesystem;

// mkdtemp fills in the six X's in place inside the string's buffer and creates the directory, so
// afterwards `pattern` holds the real path. A failure aborts the process, so no benchmark ever
// runs against a folder that is missing.
fs::path make_dir(const char* tag) {
    std::string pattern = (fs::temp_directory_path() / (std::string("vx-bench-") + tag + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) std::abort();
    return pattern;
}

// Each part cycles with i: the year is 1965 + i % 55, the month is (i / 55) % 12 + 1 and the day
// is i % 28 + 1, so every date is valid. For example, i = 60 gives year 1970, month 2 and day 5,
// formatted as "1970-02-05".
std::string date(std::size_t i) {
    return core::format("{}-{}{}-{}{}", 1965 + i % 55, (i / 55) % 12 + 1 < 10 ? "0" : "", (i / 55) % 12 + 1,
                        i % 28 + 1 < 10 ? "0" : "", i % 28 + 1);
}

// A table of `rows` rows: the named columns first (cells from `cell`), then
// filler columns up to `width`.
template <class Cell>
void write_table(const fs::path& p, std::size_t rows, const std::vector<std::string>& names, std::size_t width,
                 Cell&& cell) {
    // The header row and each data row are built in one reused buffer. Cells are written as they
    // are, with no quoting, so `cell` must return text without commas, quotes or newlines.
    std::ofstream out(p, std::ios::binary);
    std::string line;
    for (std::size_t c = 0; c < width; ++c) {
        if (c) line += ',';
        line += c < names.size() ? names[c] : core::format("col{}", c);
    }
    out << line << '\n';
    for (std::size_t r = 0; r < rows; ++r) {
        line.clear();
        for (std::size_t c = 0; c < width; ++c) {
            if (c) line += ',';
            if (c < names.size())
                line += cell(r, c);
            else
                line += core::format("v{}x{}", r % 977, c);
        }
        out << line << '\n';
    }
}

// The stems come out in the same order as `sodir::temporal::TEMPORAL_TABLES`.
std::vector<std::string> all_temporal() {
    std::vector<std::string> t;
    for (const auto& s : sodir::temporal::TEMPORAL_TABLES) t.emplace_back(s.table);
    return t;
}

// The folder the preprocessing reads: wellbore 20,000 x 100, the 22 history
// tables at 5,000 to 60,000 rows, the nine backfill datasets.
void make_preprocess_folder(const fs::path& dir) {
    // Wellbore IDs run from 1 to 20,000, followed by 99 filler columns.
    write_table(dir / "wellbore.csv", 20000, {"wlbNpdidWellbore"}, 100, [](std::size_t r, std::size_t) {
        return std::to_string(r + 1);
    });
    std::size_t i = 0;
    for (const auto& spec : sodir::temporal::TEMPORAL_TABLES) {
        // The sizes are spread linearly with integer division: i = 0 gives 5,000 rows, i = 1 gives
        // 7,619 and i = 21 gives 60,000.
        const std::size_t rows = 5000 + (i * 55000) / 21;
        ++i;
        // Each history table has its key, from, to and fldMainArea columns, then 8 filler columns.
        // Keys are r % 500, so each key has many rows.
        write_table(dir / core::format("{}.csv", spec.table), rows,
                    {std::string(spec.key_column), std::string(spec.from_column), std::string(spec.to_column),
                     "fldMainArea"},
                    12, [](std::size_t r, std::size_t c) -> std::string {
                        if (c == 0) return std::to_string(r % 500);
                        if (c == 1) return date(r);
                        // Every 97th row, including row 0, ends 400 days on. Other rows with r % 5
                        // nonzero end three steps on, and the rest are left open. For example, r =
                        // 5 gives an empty to-date, and r = 97 gives date(497).
                        if (c == 2) return r % 97 == 0 ? date(r + 400) : (r % 5 ? date(r + 3) : "");
                        return "north sea";
                    });
    }

    // Licence IDs are P0 to P2999. The three child tables use P{r % 3100}, so P3000 to P3099
    // appear in children but in no licence row.
    write_table(dir / "petreg_licence.csv", 3000, {"ptlPetregLicenceID", "ptlName"}, 8,
                [](std::size_t r, std::size_t c) { return c ? core::format("L{}", r) : core::format("P{}", r); });
    for (const char* child : {"petreg_licence_message", "petreg_licence_licensee", "petreg_licence_operator"})
        write_table(dir / core::format("{}.csv", child), 10000, {"ptlPetregLicenceID"}, 8,
                    [](std::size_t r, std::size_t) { return core::format("P{}", r % 3100); });
    // In the same way, progress rows name S0 to S4099, while the surveys stop at S3999.
    write_table(dir / "seismic_acquisition.csv", 4000, {"seaName", "seaNpdidSurvey"}, 12,
                [](std::size_t r, std::size_t c) { return c ? std::to_string(r + 1) : core::format("S{}", r); });
    write_table(dir / "seismic_acquisition_progress.csv", 20000, {"seaSurveyName"}, 10,
                [](std::size_t r, std::size_t) { return core::format("S{}", r % 4100); });
    // The parent of U{r} is U{r / 2}, and U0 has no parent, which forms a binary tree rooted at
    // U0.
    write_table(dir / "strat_chrono.csv", 500, {"NPDID_strat_chrono", "strat_chrono_name", "strat_chrono_parent_name"},
                6, [](std::size_t r, std::size_t c) {
                    if (c == 0) return std::to_string(r + 1);
                    if (c == 1) return core::format("U{}", r);
                    return r ? core::format("U{}", r / 2) : std::string();
                });
    // Block names run from "0/0" to "299/9". The announced history uses r % 310 / 10, so its names
    // stay within "0/0" to "30/9" and every one of them exists in block.csv.
    write_table(dir / "block.csv", 3000, {"blcName", "blcNpdidBlock"}, 8,
                [](std::size_t r, std::size_t c) { return c ? std::to_string(r + 1) : core::format("{}/{}", r / 10, r % 10); });
    write_table(dir / "announced_history.csv", 8000, {"block"}, 8,
                [](std::size_t r, std::size_t) { return core::format("{}/{}", r % 310 / 10, r % 10); });
}

// These are the nine non-temporal files that make_preprocess_folder writes beside wellbore.csv.
const char* const BACKFILL_FILES[] = {"petreg_licence", "petreg_licence_message", "petreg_licence_licensee",
                                      "petreg_licence_operator", "seismic_acquisition", "seismic_acquisition_progress",
                                      "strat_chrono", "block", "announced_history"};

// Reads every named file once and writes it once, through the CSV module.
void copy_through_csv(const fs::path& dir, const std::vector<std::string>& stems, const fs::path& out_dir) {
    // `rec` is reused across rows and files. Each call to put rebuilds the field views from the
    // record and writes them before the next read refills `rec`. A failure to open, to read the
    // header, to create the writer or to finish aborts. A failed or false `next` simply ends that
    // file. Results of write_record are discarded.
    csv::Record rec;
    for (const auto& stem : stems) {
        auto r = csv::Reader::open(dir / (stem + ".csv"));
        if (!r || !r->read_header()) std::abort();
        auto w = csv::Writer::create(out_dir / (stem + ".csv"));
        if (!w) std::abort();
        std::vector<std::string_view> fields;
        auto put = [&](const csv::Record& x) {
            fields.clear();
            for (std::size_t i = 0; i < x.size(); ++i) fields.push_back(x[i]);
            (void)w->write_record(std::span<const std::string_view>(fields));
        };
        put(r->header());
        while (true) {
            auto more = r->next(rec);
            if (!more || !*more) break;
            put(rec);
        }
        if (!w->finish()) std::abort();
    }
}

// Only the top level of the folder is scanned. An empty folder gives 0.
std::uintmax_t largest_file(const fs::path& dir) {
    std::uintmax_t m = 0;
    for (const auto& e : fs::directory_iterator(dir)) m = std::max(m, e.file_size());
    return m;
}

// `pristine` receives the generated inputs once. `dir` is the working copy that preprocessing
// changes. `scratch` receives the floor's copies. Member initialisers run before the constructor
// body, so all three directories exist before generation and restore.
struct PreprocessFolder {
    fs::path dir = make_dir("pre");
    fs::path pristine = make_dir("pre-src");
    fs::path scratch = make_dir("pre-floor");
    PreprocessFolder() {
        make_preprocess_folder(pristine);
        restore();
    }
    // The generated inputs only: earlier copies and rejects are removed.
    void restore() const {
        // Removing and recreating the folder, rather than only overwriting files, also drops any
        // files that an earlier run added.
        fs::remove_all(dir);
        fs::create_directory(dir);
        for (const auto& e : fs::directory_iterator(pristine))
            fs::copy_file(e.path(), dir / e.path().filename(), fs::copy_options::overwrite_existing);
    }
};

// The function-local static is built on first use, and every preprocessing benchmark then shares
// it, so the inputs are generated only once per process.
const PreprocessFolder& preprocess_folder() {
    static PreprocessFolder f;
    return f;
}

// The stems are the temporal tables followed by the backfill files. wellbore.csv is not among
// them, so the floors neither copy nor read it.
std::vector<std::string> preprocess_stems() {
    std::vector<std::string> stems = all_temporal();
    for (const char* b : BACKFILL_FILES) stems.emplace_back(b);
    return stems;
}

void BM_PreprocessFloor(benchmark::State& state) {
    const auto& f = preprocess_folder();
    const auto stems = preprocess_stems();
    // The floor reads from `pristine`, which is never modified, and writes into `scratch`, so no
    // restore is needed between iterations.
    for (auto _ : state) copy_through_csv(f.pristine, stems, f.scratch);
}
BENCHMARK(BM_PreprocessFloor)->Unit(benchmark::kMillisecond)->Iterations(5);

// Each iteration first restores the untouched inputs with timing paused, so every timed run starts
// from the same folder. The peak is the largest VmHWM reading in KiB over all iterations, while
// `before` keeps the value from the last iteration.
void BM_PreprocessAllDue(benchmark::State& state) {
    const auto& f = preprocess_folder();
    const auto temporal = all_temporal();
    long peak = 0;
    long before = 0;
    for (auto _ : state) {
        state.PauseTiming();
        f.restore();
        before = bench_util::start_peak_window();
        state.ResumeTiming();
        auto r = sodir::preprocess::run_preprocess(f.dir, false, temporal, {});
        if (!r) std::abort();
        peak = std::max(peak, bench_util::status_kib("VmHWM:"));
    }
    // KiB are divided by 1000 to report MB, and the input size in bytes is divided by 1e6.
    state.counters["peak_rss_MB"] = double(peak) / 1000.0;
    state.counters["rss_before_MB"] = double(before) / 1000.0;
    state.counters["largest_input_MB"] = double(largest_file(f.pristine)) / 1e6;
}
BENCHMARK(BM_PreprocessAllDue)->Unit(benchmark::kMillisecond)->Iterations(5);

// One untimed run on a freshly restored folder comes first. The timed runs then start from the
// folder that the previous run left, with no restore between them.
void BM_PreprocessSecondRun(benchmark::State& state) {
    const auto& f = preprocess_folder();
    const auto temporal = all_temporal();
    f.restore();
    if (!sodir::preprocess::run_preprocess(f.dir, false, temporal, {})) std::abort();
    for (auto _ : state) {
        auto r = sodir::preprocess::run_preprocess(f.dir, false, temporal, {});
        if (!r) std::abort();
    }
}
BENCHMARK(BM_PreprocessSecondRun)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PreprocessReadOnly(benchmark::State& state) {
    // Reading the same inputs once, as whole tables: what a second run cannot go below.
    const auto& f = preprocess_folder();
    const auto stems = preprocess_stems();
    // DoNotOptimize keeps each table read, so the compiler cannot drop it.
    for (auto _ : state)
        for (const auto& s : stems) benchmark::DoNotOptimize(sodir::SodirTable::read(f.pristine / (s + ".csv")));
}
BENCHMARK(BM_PreprocessReadOnly)->Unit(benchmark::kMillisecond)->Iterations(5);

// ---- derived tables --------------------------------------------------------

const std::vector<std::string> FIFTEEN = {
    "_derived_wellbore", "_derived_wellbore_status_hst", "_derived_well_status", "_derived_facility_status_hst",
    "_derived_pipeline_status_hst", "_derived_facility_status", "_derived_field_reserves",
    "_derived_discovery_reserves", "_derived_field_reserves_company", "_derived_field", "_derived_licence",
    "_derived_licence_task", "_derived_discovery", "_derived_seismic_acquisition", "_derived_block"};

// Sodir's sizes times `k`.
void make_derived_folder(const fs::path& dir, std::size_t k) {
    // Wellbore IDs run from 1 to 20,000·k. Column 9 is "PRODUCING" on every seventh row and "P&A"
    // otherwise. Date columns 1 to 8 are empty when (r + c) % 3 == 0. For example, r = 0 leaves
    // column 3 empty and fills column 1 with date(30).
    write_table(dir / "wellbore.csv", 20000 * k,
                {"wlbNpdidWellbore", "wlbDrillPerApprovedPermitDate", "wlbEntryPreDrillDate", "wlbCompPreDrillDate",
                 "wlbEntryDate", "wlbCompletionDate", "wlbDateReclass", "wlbPluggedDate", "wlbPluggedAbandonDate",
                 "wlbStatus", "wlbDateUpdated"},
                60, [](std::size_t r, std::size_t c) -> std::string {
                    if (c == 0) return std::to_string(r + 1);
                    if (c == 9) return r % 7 ? "P&A" : "PRODUCING";
                    if (c >= 1 && c <= 8) return (r + c) % 3 ? date(r + c * 30) : "";
                    return date(r);
                });
    // Facility and pipeline share one column list, which carries both the fcl and the ppl names.
    // Columns 0 and 5 hold IDs, and columns 1 and 6 hold phases, with every fourth row "SHUT
    // DOWN". The remaining dates are empty on rows where r % 3 == 0.
    for (const char* stem : {"facility", "pipeline"})
        write_table(dir / core::format("{}.csv", stem), 2000 * k,
                    {"fclNpdidFacility", "fclPhase", "fclStartupDate", "fclDateShutdown", "fclDateRemoved",
                     "pplNpdidPipeline", "pplCurrentPhase", "pplCurrentPhaseFromDate"},
                    20, [](std::size_t r, std::size_t c) -> std::string {
                        if (c == 0 || c == 5) return std::to_string(r + 1);
                        if (c == 1 || c == 6) return r % 4 ? "IN SERVICE" : "SHUT DOWN";
                        return r % 3 ? date(r + c) : "";
                    });
    write_table(dir / "field.csv", 150 * k, {"fldNpdidField", "fldDiscoveryYear", "fldMainArea"}, 20,
                [](std::size_t r, std::size_t c) -> std::string {
                    if (c == 0) return std::to_string(r + 1);
                    if (c == 1) return std::to_string(1965 + r % 50);
                    return "north sea";
                });
    // Field keys are r % (150·k) + 1, so each history refers to every field. Discovery keys are r
    // % (3000·k) + 1, which stays within discovery.csv.
    for (const auto& h : std::initializer_list<std::array<const char*, 3>>{
             {"field_activity_status_hst", "fldStatusFromDate", "fldStatusToDate"},
             {"field_licensee_hst", "fldLicenseeFrom", "fldLicenseeTo"},
             {"field_operator_hst", "fldOperatorFrom", "fldOperatorTo"},
             {"field_owner_hst", "fldOwnershipFromDate", "fldOwnershipToDate"},
             {"field_discoveries_incl_hst", "fldDiscoveryInclFromDate", "fldDiscoveryInclToDate"}})
        write_table(dir / core::format("{}.csv", h[0]), 5000 * k, {"fldNpdidField", h[1], h[2], "dscNpdidDiscovery"},
                    10, [k](std::size_t r, std::size_t c) -> std::string {
                        if (c == 0) return std::to_string(r % (150 * k) + 1);
                        if (c == 3) return std::to_string(r % (3000 * k) + 1);
                        return date(r + c);
                    });
    write_table(dir / "field_reserves.csv", 10000 * k,
                {"fldNpdidField", "fldDateOffResEstDisplay", "fldVersion", "fldRecoverableOil", "fldRemainingOE"}, 24,
                [k](std::size_t r, std::size_t c) -> std::string {
                    if (c == 0) return std::to_string(r % (150 * k) + 1);
                    // Three consecutive rows share one date, and their versions are 1 to 3. For
                    // example, rows 0, 1 and 2 all have date(0), with versions 1, 2 and 3.
                    if (c == 1) return date(r / 3);
                    if (c == 2) return std::to_string(r % 3 + 1);
                    return core::format("{}.{}", r % 1000, r % 7);
                });
    // This is the largest input at 100,000·k rows. Every row is a monthly FIELD entry, and the
    // carrier IDs cycle through the fields.
    write_table(dir / "profiles.csv", 100000 * k,
                {"prfPeriod", "prfInformationCarrierKind", "prfNpdidInformationCarrier", "prfPrdOeNetMillSm3"}, 12,
                [k](std::size_t r, std::size_t c) -> std::string {
                    if (c == 0) return "month";
                    if (c == 1) return "FIELD";
                    if (c == 2) return std::to_string(r % (150 * k) + 1);
                    return core::format("0.{}", r % 99991);
                });
    write_table(dir / "discovery.csv", 3000 * k, {"dscNpdidDiscovery", "dscDiscoveryYear", "wlbNpdidWellbore", "nmaName"},
                20, [](std::size_t r, std::size_t c) -> std::string {
                    if (c == 0) return std::to_string(r + 1);
                    if (c == 1) return std::to_string(1965 + r % 50);
                    // The wellbore ID r·5 + 1 stays inside the wellbore range. At k = 1 the
                    // largest is 14,996 out of 20,000, and at k = 2 it is 29,996 out of 40,000.
                    if (c == 2) return std::to_string(r * 5 + 1);
                    return "north sea";
                });
    write_table(dir / "discovery_operator_hst.csv", 5000 * k, {"dscNpdidDiscovery", "dscOperatorFrom", "dscOperatorTo"},
                8, [k](std::size_t r, std::size_t c) -> std::string {
                    if (c == 0) return std::to_string(r % (3000 * k) + 1);
                    return date(r + c);
                });
    write_table(dir / "licence.csv", 1500 * k, {"prlNpdidLicence", "prlDateGranted", "prlDateValidTo", "prlMainArea"},
                20, [](std::size_t r, std::size_t c) -> std::string {
                    if (c == 0) return std::to_string(r + 1);
                    if (c == 3) return "north sea";
                    // For each row, the valid-to date (c = 2, date(r + 1800)) is 900 steps after
                    // the granted date (c = 1, date(r + 900)).
                    return date(r + c * 900);
                });
}

// Every entry is returned, including any _derived_ outputs that earlier runs wrote into the
// folder, so callers must filter those themselves.
std::vector<std::string> derived_inputs(const fs::path& dir) {
    std::vector<std::string> stems;
    for (const auto& e : fs::directory_iterator(dir)) stems.push_back(e.path().stem().string());
    return stems;
}

struct DerivedFolder {
    fs::path dir;
    fs::path scratch = make_dir("derived-floor");
    explicit DerivedFolder(std::size_t k) : dir(make_dir("derived")) { make_derived_folder(dir, k); }
};

const DerivedFolder& derived_folder(std::size_t k) {
    // Both folders are generated on the first call, whichever k is asked for. Any k other than 1
    // returns the k = 2 folder.
    static DerivedFolder one(1), two(2);
    return k == 1 ? one : two;
}

void BM_DerivedFloor(benchmark::State& state) {
    // Every input read once and written once (the outputs are about as many
    // rows as their main inputs).
    const auto& f = derived_folder(std::size_t(state.range(0)));
    std::vector<std::string> stems;
    // Derived outputs are written into the same folder, so they are excluded here to keep the
    // floor limited to inputs.
    for (const auto& s : derived_inputs(f.dir))
        if (!s.starts_with("_derived_")) stems.push_back(s);
    for (auto _ : state) copy_through_csv(f.dir, stems, f.scratch);
}
BENCHMARK(BM_DerivedFloor)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(5);

// The inputs each derived table reads (its source first), as its builder does.
const std::vector<std::vector<std::string>> INPUTS_PER_TABLE = {
    {"wellbore"}, {"wellbore"}, {"wellbore"}, {"facility"}, {"pipeline"}, {"facility", "pipeline"},
    {"field_reserves"}, {"discovery_reserves"}, {"field_reserves_company"},
    {"field", "field_activity_status_hst", "field_licensee_hst", "field_operator_hst", "field_owner_hst",
     "field_discoveries_incl_hst", "field_reserves", "profiles"},
    {"licence"}, {"licence_task"},
    {"discovery", "wellbore", "discovery_operator_hst", "field_discoveries_incl_hst"},
    {"seismic_acquisition"}, {"block"}};

void BM_DerivedFloorPerTable(benchmark::State& state) {
    // Per requested table: every input it reads read once, and its source
    // written once as a stand-in for its output (same rows, similar width).
    const auto& f = derived_folder(std::size_t(state.range(0)));
    for (auto _ : state) {
        for (const auto& inputs : INPUTS_PER_TABLE) {
            // A table whose source CSV is not in this folder is skipped, and so is any extra input
            // that is absent. The source is copied in full, while the other inputs are only read.
            if (!fs::is_regular_file(f.dir / (inputs[0] + ".csv"))) continue;
            copy_through_csv(f.dir, {inputs[0]}, f.scratch);
            csv::Record rec;
            for (std::size_t i = 1; i < inputs.size(); ++i) {
                if (!fs::is_regular_file(f.dir / (inputs[i] + ".csv"))) continue;
                auto r = csv::Reader::open(f.dir / (inputs[i] + ".csv"));
                if (!r || !r->read_header()) std::abort();
                while (true) {
                    auto more = r->next(rec);
                    if (!more || !*more) break;
                }
            }
        }
    }
}
BENCHMARK(BM_DerivedFloorPerTable)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_DerivedAllFifteen(benchmark::State& state) {
    const auto& f = derived_folder(std::size_t(state.range(0)));
    long peak = 0;
    long before = 0;
    // Outputs stay in `f.dir` between iterations, so only the first run finds no earlier derived
    // files.
    for (auto _ : state) {
        state.PauseTiming();
        before = bench_util::start_peak_window();
        state.ResumeTiming();
        auto stats = sodir::derived::run_requested(f.dir, FIFTEEN);
        if (!stats) std::abort();
        peak = std::max(peak, bench_util::status_kib("VmHWM:"));
    }
    std::uintmax_t largest = 0;
    // Files named _derived_ are left out, so the largest size reflects generated inputs only.
    for (const auto& e : fs::directory_iterator(f.dir))
        if (!e.path().filename().string().starts_with("_derived_")) largest = std::max(largest, e.file_size());
    state.counters["peak_rss_MB"] = double(peak) / 1000.0;
    state.counters["rss_before_MB"] = double(before) / 1000.0;
    state.counters["largest_input_MB"] = double(largest) / 1e6;
}
BENCHMARK(BM_DerivedAllFifteen)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_DerivedEach(benchmark::State& state) {
    // One registry row at a time, to see where the time of the fifteen goes.
    const auto& f = derived_folder(1);
    // The range argument, from 0 to 14, indexes FIFTEEN, and the table name becomes the benchmark
    // label.
    const std::vector<std::string> one = {FIFTEEN[std::size_t(state.range(0))]};
    state.SetLabel(one[0]);
    for (auto _ : state)
        if (!sodir::derived::run_requested(f.dir, one)) std::abort();
}
BENCHMARK(BM_DerivedEach)->DenseRange(0, 14)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
