// Throughput of the shared CSV reader (a 200 MB generated file with quoted
// fields, the dispatch-plan settings) and of parse_company_facts (a 50 MB
// generated document, one core), with the peak resident memory of a parse.
// The files are written into $VORMEL_BENCH_DIR (default: the temp folder) and
// kept, so bench/csv_json_vs_python.py can time Python on the same bytes.
#include <benchmark/benchmark.h>

#include "core/format.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "bench/bench_util.hpp"
#include "csv/reader.hpp"
#include "csv/writer.hpp"
#include "sec/company_facts.hpp"

namespace {

namespace fs = std::filesystem;
using bench_util::MB;
using bench_util::read_file;
// Size the generated CSV and JSON files aim for; each generator stops at its first check that
// finds the size reached, so the written file is slightly larger.
constexpr std::size_t CSV_BYTES = 200 * MB;
constexpr std::size_t FACTS_BYTES = 50 * MB;

// Uses $VORMEL_BENCH_DIR when it is set and not empty, otherwise a "vormel-bench" folder under the
// system temp folder, and creates it if needed so the writers below can open files in it.
fs::path bench_dir() {
    const char* d = std::getenv("VORMEL_BENCH_DIR");
    fs::path p = d && *d ? fs::path(d) : fs::temp_directory_path() / "vormel-bench";
    fs::create_directories(p);
    return p;
}

// Filing-index-like rows with a free-text column: about a third of the cells
// are quoted (commas, doubled quotes, line breaks inside).
const fs::path& csv_file() {
    // The static lambda runs at most once per process, so the generation below happens on the
    // first call only and later calls return the stored path.
    static const fs::path path = [] {
        fs::path p = bench_dir() / "readers_200mb.csv";
        // A file left by an earlier run is reused when it is at least CSV_BYTES long; a shorter
        // one, such as a partial write, is generated again.
        if (fs::exists(p) && fs::file_size(p) >= CSV_BYTES) return p;
        // A fixed seed makes every generation produce the same rows, so a regenerated file holds
        // the same bytes that the Python comparison times.
        std::mt19937_64 rng(7);
        static const char* FORMS[] = {"4", "8-K", "SC 13D/A", "DEF 14A", "10-K", "13F-HR", "3", "144"};
        static const char* NOTES[] = {"Annual report, with exhibits",
                                      "Statement of \"beneficial\" ownership",
                                      "plain note without specials",
                                      "Amendment No. 2\nfiled late, see cover",
                                      "Caf\xC3\xA9 \xE2\x82\xAC holdings, Inc."};
        csv::WriteOptions o;
        o.buffer_size = csv::SEC_TABLE_BUFFER;
        auto w = csv::Writer::create(p, o);
        // A writer that cannot be created leaves nothing to benchmark, so the process stops here.
        if (!w) std::abort();
        (void)w->write_record({"accession_number", "cik", "form_type", "filed_date", "report_date",
                               "primary_document", "description", "amount"});
        std::size_t written = 0;
        // The loop ends once the running count reaches CSV_BYTES; `i` also drives the patterns
        // that depend on the row number.
        for (std::uint64_t i = 0; written < CSV_BYTES; ++i) {
            // Ten digits from 1000000000 to 1899999999, then "-24-" and six digits from 100000 + i
            // % 900000; for example, row 5 ends in "-24-100005".
            std::string acc = std::to_string(1000000000 + rng() % 900000000) + "-24-" + std::to_string(100000 + i % 900000);
            std::string cik = std::to_string(rng() % 2000000);
            // Builds "20YY-0M-1D" with YY 10–24, month 01–09 and day 10–19, for example
            // "2017-03-15", so every date is valid and ten characters long.
            std::string date = "20" + std::to_string(10 + rng() % 15) + "-0" + std::to_string(1 + rng() % 9) + "-1" +
                               std::to_string(rng() % 10);
            // Rows whose index is a multiple of 3 get ",v2.htm"; its comma forces that cell to be
            // quoted.
            std::string doc = core::format("d{}{}", rng() % 100000, i % 3 ? ".htm" : ",v2.htm");
            std::string amount = std::to_string(rng() % 100000000) + "." + std::to_string(rng() % 100);
            const char* form = FORMS[rng() % 8];
            const char* note = NOTES[rng() % 5];
            // Every fourth row (i % 4 == 0) has an empty report_date cell, so the reader also
            // meets empty fields.
            std::string_view row[] = {acc, cik, form, date, i % 4 ? date : "", doc, note, amount};
            (void)w->write_record(std::span<const std::string_view>(row));
            // A running estimate made from the generated field lengths plus a fixed 40 per row,
            // not a measurement of the file; the exists check at the top reads the real size.
            written += acc.size() + cik.size() + date.size() * 2 + doc.size() + amount.size() + 40;
        }
        // finish must succeed for the file to be complete, so a failure aborts instead of leaving
        // a short file to be reused.
        if (!w->finish()) std::abort();
        return p;
    }();
    return path;
}

// A company-facts document shaped like EDGAR's, written without white space
// (the densest form, so the most tokens per byte): many concepts with labels
// and descriptions, the 24 wanted ones among them, facts with every field.
const fs::path& facts_file() {
    // Generated once per process, like csv_file; an existing file of at least FACTS_BYTES is
    // reused.
    static const fs::path path = [] {
        fs::path p = bench_dir() / "companyfacts_50mb.json";
        if (fs::exists(p) && fs::file_size(p) >= FACTS_BYTES) return p;
        std::mt19937_64 rng(11);
        std::string out;
        // The extra megabyte leaves room for the overshoot, since the loops check the size only
        // before each concept is added.
        out.reserve(FACTS_BYTES + MB);
        out += R"({"cik":1640147,"entityName":"GENERATED CORP","facts":{)";
        auto fact = [&](int k) {
            // The fiscal year cycles over 14 values: k = 0 gives 2010, k = 13 gives 2023 and k =
            // 14 starts again at 2010.
            const int fy = 2010 + k % 14;
            const std::string y = std::to_string(fy);
            // Every fourth fact (k % 4 == 0) is an "FY" 10-K and the rest are Q1–Q3 10-Qs; "frame"
            // is left out when k % 3 == 0. For k = 5 the accession is "0001640147-15-000015".
            out += R"({"start":")" + std::to_string(fy - 1) + R"(-02-01","end":")" + y + R"(-01-31","val":)" +
                   std::to_string(rng() % 10000000000ULL) + R"(,"accn":"0001640147-)" + std::to_string(10 + k % 14) +
                   "-0000" + std::to_string(10 + k % 90) + R"(","fy":)" + y + R"(,"fp":")" +
                   (k % 4 ? core::format("Q{}", k % 4) : std::string("FY")) + R"(","form":")" +
                   (k % 4 ? "10-Q" : "10-K") + R"(","filed":")" + y + "-03-0" + std::to_string(1 + k % 9) + "\"" +
                   (k % 3 ? R"(,"frame":"CY)" + y + "\"" : std::string()) + "}";
        };
        const char* taxonomies[] = {"dei", "us-gaap", "srt"};
        for (int t = 0; t < 3; ++t) {
            out += std::string(t ? "," : "") + "\"" + taxonomies[t] + "\":{";
            // Each taxonomy fills up to the next third of FACTS_BYTES: about 16.7 MB in total
            // after dei, 33.3 MB after us-gaap and 50 MB after srt.
            const std::size_t stop = FACTS_BYTES * static_cast<std::size_t>(t + 1) / 3;
            for (int c = 0; out.size() < stop; ++c) {
                // Only us-gaap (t == 1) takes its first 24 concept names from
                // XBRL_FINANCIAL_CONCEPTS, so the wanted concepts sit among generated ones.
                std::string name = c < 24 && t == 1 ? std::string(sec::XBRL_FINANCIAL_CONCEPTS[c])
                                                    : "GeneratedConcept" + std::to_string(c);
                out += std::string(c ? "," : "") + "\"" + name + R"(":{"label":")" + name +
                       R"( label","description":"The amount of )" + name +
                       R"( as reported; see \"notes\" \u00e9.","units":{"USD":[)";
                // Each concept gets between 20 and 59 facts.
                const int n = 20 + static_cast<int>(rng() % 40);
                for (int k = 0; k < n; ++k) {
                    if (k) out += ",";
                    fact(k);
                }
                out += "]}}";
            }
            out += "}";
        }
        // Closes the "facts" object and then the root object.
        out += "}}";
        std::ofstream f(p, std::ios::binary);
        f.write(out.data(), static_cast<std::streamsize>(out.size()));
        return p;
    }();
    return path;
}

// Each iteration reads the whole file from the start with a new reader. The range argument sets
// the buffer size, so the runs for 8 KiB and 64 KiB can be compared on the same bytes.
void BM_CsvRead(benchmark::State& state) {
    const fs::path& path = csv_file();
    const auto bytes = fs::file_size(path);
    std::uint64_t records = 0;
    for (auto _ : state) {
        csv::ReadOptions o;
        o.buffer_size = static_cast<std::size_t>(state.range(0));
        o.strict_width = true;
        auto r = csv::Reader::open(path, o);
        if (!r || !r->read_header()) state.SkipWithError("open failed");
        csv::Record rec;
        // Reset every pass, so the "records" counter reports the rows in one pass and not a total
        // over all iterations.
        records = 0;
        while (true) {
            // The call returns an error, or true when a record was read into `rec`, or false at
            // the end of the file. The header was already read, so only data rows are counted.
            auto n = r->next(rec);
            if (!n) {
                state.SkipWithError(n.error().render().c_str());
                break;
            }
            if (!*n) break;
            ++records;
            benchmark::DoNotOptimize(rec.bytes.data());
        }
    }
    // The rate counts the file's bytes once per iteration, header included.
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes * state.iterations()));
    state.counters["records"] = static_cast<double>(records);
}
BENCHMARK(BM_CsvRead)->Arg(8 * 1024)->Arg(64 * 1024)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CsvWrite(benchmark::State& state) {
    const fs::path out = bench_dir() / "writer_out.csv";
    // One million rows; every row has a note with doubled quotes and every second row a document
    // name with a comma, so the writer's quoting path runs often.
    const std::size_t rows = 1000000;
    std::size_t bytes = 0;
    for (auto _ : state) {
        csv::WriteOptions o;
        o.buffer_size = csv::SEC_TABLE_BUFFER;
        auto w = csv::Writer::create(out, o);
        for (std::size_t i = 0; i < rows; ++i)
            (void)w->write_record({"0000320193-24-000010", "320193", "SC 13D/A", "2024-03-04", "",
                                   i % 2 ? "doc.htm" : "a,b.htm", "Statement of \"beneficial\" ownership"});
        (void)w->finish();
        // The size is read from disk after finish, so the rate counts the bytes that were actually
        // written.
        bytes = fs::file_size(out);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes * state.iterations()));
    // Removes the output so repeated benchmark runs do not leave a large file behind.
    fs::remove(out);
}
BENCHMARK(BM_CsvWrite)->Unit(benchmark::kMillisecond)->Iterations(3);

// Turns the KiB of a /proc/self/status line into bytes; an absent line gives 0.
std::size_t status_bytes(std::string_view key) { return static_cast<std::size_t>(bench_util::status_kib(key)) * 1024; }

void BM_CompanyFacts(benchmark::State& state) {
    const std::string text = read_file(facts_file());
    std::size_t facts = 0;
    double peak_ratio = 0;
    for (auto _ : state) {
        // The peak is reset before every parse, so VmHWM below reflects this parse alone and not
        // the file load or earlier iterations.
        bench_util::reset_peak_rss();
        // The document is already resident at this point, so `before` includes it and `extra`
        // counts only what the parse added.
        const std::size_t before = status_bytes("VmRSS:");
        auto r = sec::parse_company_facts(text, sec::XBRL_FINANCIAL_CONCEPTS);
        if (!r) {
            state.SkipWithError(r.error().c_str());
            break;
        }
        facts = r->size();
        // The document plus everything the parse added at its peak, over the document size.
        const std::size_t extra = status_bytes("VmHWM:") - before;
        // For example, a 50 MB document whose parse adds 25 MB at its peak gives (50 + 25) / 50 =
        // 1.5. Only the last iteration's value is reported.
        peak_ratio = static_cast<double>(text.size() + extra) / static_cast<double>(text.size());
    }
    // Rate in document bytes per second over all iterations.
    state.SetBytesProcessed(static_cast<std::int64_t>(text.size() * state.iterations()));
    state.counters["facts"] = static_cast<double>(facts);
    state.counters["peak_mem_over_doc"] = peak_ratio;
}
BENCHMARK(BM_CompanyFacts)->Unit(benchmark::kMillisecond)->Iterations(5);

// Every concept kept: the result is then larger than the document.
void BM_CompanyFactsAllConcepts(benchmark::State& state) {
    const std::string text = read_file(facts_file());
    for (auto _ : state) {
        // An empty concept list is passed where the other benchmarks pass XBRL_FINANCIAL_CONCEPTS.
        auto r = sec::parse_company_facts(text, {});
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(text.size() * state.iterations()));
}
BENCHMARK(BM_CompanyFactsAllConcepts)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CompanyFactsReal(benchmark::State& state) {
    // A single real company-facts file from the shared data folder; the benchmark is skipped when
    // it is missing.
    const fs::path p = bench_util::real_sec_dir("json") / "companyfacts-snow.json";
    if (!fs::exists(p)) {
        state.SkipWithError("real data absent");
        return;
    }
    const std::string text = read_file(p);
    for (auto _ : state) {
        auto r = sec::parse_company_facts(text, sec::XBRL_FINANCIAL_CONCEPTS);
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(text.size() * state.iterations()));
}
// No fixed iteration count, so the library chooses how many runs it needs.
BENCHMARK(BM_CompanyFactsReal)->Unit(benchmark::kMillisecond);

}  // namespace

// Supplies main, which runs every benchmark registered in this file.
BENCHMARK_MAIN();
