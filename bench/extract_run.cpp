// Extraction run benchmarks on a generated raw tier: the filing-index step
// over a bulk archive of 100,000 companies (about the size of EDGAR's), and a
// phase that only lists and reads 50,000 filing documents, on 1 and 8 threads.
// The tier is generated once under the system's temporary folder and kept.
#include <tbb/global_control.h>
#include <zip.h>

#include <filesystem>
#include <string>

#include "bench/bench_util.hpp"
#include "sec/extract/filing_index_step.hpp"
#include "sec/extract/phase.hpp"
#include "sec/ids.hpp"

namespace fs = std::filesystem;
namespace ex = sec::extract;

namespace {

// Builds two raw workdirs under one temporary root and times a step against each, with TBB capped
// at 1 or 8 threads. archive_workdir holds only a submissions archive of generated company JSON,
// which BM_FilingIndexStep indexes into fresh writers on each iteration, reporting companies per
// second. documents_workdir holds identical 8-K documents plus a filing index CSV, which
// BM_ListAndReadDocuments runs through a text phase whose parser reads each text and finds
// nothing, so only listing and reading are timed. Each workdir is built once per process on first
// use and reused across runs once its final file exists.
constexpr int COMPANIES = 100'000;
constexpr int DOCUMENT_CIKS = 500;
constexpr int DOCUMENTS_PER_CIK = 100;  // 50,000 documents

// Builds one company's submissions JSON with 20 recent filings as parallel arrays; forms cycle
// through eight types, report dates are empty, and primary documents run from doc0.htm to
// doc19.htm.
std::string submission(int cik) {
    std::string acc = "[", form = "[", date = "[", report = "[", doc = "[";
    static const char* FORMS[] = {"4", "10-K", "8-K", "10-Q", "SC 13G", "DEF 14A", "424B4", "13F-HR"};
    for (int i = 0; i < 20; ++i) {
        const char* sep = i ? "," : "";
        acc += std::string(sep) + "\"" + sec::cik10(static_cast<std::uint64_t>(cik)) + "-2" + std::to_string(i % 10) +
               "-" + std::to_string(100000 + i) + "\"";
        form += std::string(sep) + "\"" + FORMS[i % 8] + "\"";
        date += std::string(sep) + "\"20" + std::to_string(10 + i % 10) + "-0" + std::to_string(1 + i % 9) + "-15\"";
        report += std::string(sep) + "\"\"";
        doc += std::string(sep) + "\"doc" + std::to_string(i) + ".htm\"";
    }
    return "{\"cik\":\"" + sec::cik10(static_cast<std::uint64_t>(cik)) + "\",\"entityType\":\"operating\",\"sic\":\"" +
           std::to_string(1000 + cik % 700) + "\",\"sicDescription\":\"Industry " + std::to_string(cik % 700) +
           "\",\"name\":\"Generated Company " + std::to_string(cik) +
           "\",\"tickers\":[\"G" + std::to_string(cik) + "\"],\"exchanges\":[\"Nasdaq\"],\"fiscalYearEnd\":\"1231\","
           "\"stateOfIncorporation\":\"DE\",\"formerNames\":[{\"name\":\"Old Name " + std::to_string(cik) +
           "\",\"from\":\"2001-01-01T00:00:00.000Z\",\"to\":\"2010-01-01T00:00:00.000Z\"}],"
           "\"filings\":{\"recent\":{\"accessionNumber\":" + acc + "],\"filingDate\":" + date + "],\"reportDate\":" +
           report + "],\"form\":" + form + "],\"primaryDocument\":" + doc + "]},\"files\":[]}}";
}

const fs::path& tier_root() {
    static const fs::path root = fs::temp_directory_path() / "vx-bench-extract";
    return root;
}

// Archive-only workdir: the index step walks every archive entry.
const sec::SecWorkdir& archive_workdir() {
    // An immediately invoked lambda initializes the static once per process; the archive is
    // generated only when no finished archive exists, through a .part file renamed after
    // zip_close.
    static const sec::SecWorkdir wd = [] {
        sec::SecWorkdir w{tier_root() / "archive"};
        (void)w.ensure_layout();
        if (!sec::is_present(w.submissions_zip())) {
            const fs::path part = w.submissions_zip().string() + ".part";
            int error = 0;
            zip_t* z = zip_open(part.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
            for (int cik = 1; cik <= COMPANIES; ++cik) {
                std::string* doc = new std::string(submission(cik));
                zip_source_t* src = zip_source_buffer(z, doc->data(), doc->size(), 0);
                const std::string name = "CIK" + sec::cik10(static_cast<std::uint64_t>(cik)) + ".json";
                zip_file_add(z, name.c_str(), src, ZIP_FL_ENC_UTF_8);
                // the buffers must outlive zip_close; released with the process
            }
            zip_close(z);
            fs::rename(part, w.submissions_zip());
        }
        return w;
    }();
    return wd;
}

// Documents workdir: raw/filings with 50,000 documents and their filing index.
const sec::SecWorkdir& documents_workdir() {
    static const sec::SecWorkdir wd = [] {
        sec::SecWorkdir w{tier_root() / "documents"};
        (void)w.ensure_layout();
        // The filing index CSV is written last and renamed into place, so its presence marks the
        // documents as complete; an interrupted build reruns and overwrites any documents already
        // present.
        const fs::path index = w.processed_csv("filing_index");
        if (!sec::is_present(index)) {
            std::string rows = "accession_number,cik,form_type,filed_date,report_date,primary_document\n";
            const std::string body = bench_util::repeat_to(
                "<p>Item 8.01 Other Events. The company announced a generated event of no consequence.</p>\n", 4000);
            for (int c = 1; c <= DOCUMENT_CIKS; ++c) {
                for (int d = 0; d < DOCUMENTS_PER_CIK; ++d) {
                    // Accessions are 24 followed by d padded to six digits, so each of the 500
                    // companies has the same 100 suffixes under its own CIK.
                    const std::string acc18 = sec::cik10(static_cast<std::uint64_t>(c)) + "24" +
                                              std::to_string(1000000 + d).substr(1);
                    const fs::path dir = w.filings_dir() / std::to_string(c) / acc18;
                    fs::create_directories(dir);
                    std::ofstream(dir / "doc.htm", std::ios::binary) << body;
                    // Each row names doc.htm as the primary document and leaves report_date empty.
                    rows += sec::dashed_accession(acc18) + "," + std::to_string(c) + ",8-K,2024-01-01,,doc.htm\n";
                }
            }
            std::ofstream(index.string() + ".part", std::ios::binary) << rows;
            fs::rename(index.string() + ".part", index);
        }
        return w;
    }();
    return wd;
}

void BM_FilingIndexStep(benchmark::State& state) {
    const sec::SecWorkdir& wd = archive_workdir();
    tbb::global_control threads(tbb::global_control::max_allowed_parallelism, static_cast<std::size_t>(state.range(0)));
    bench_util::reset_peak_rss();
    const long rss0 = bench_util::status_kib("VmRSS:");
    std::uint64_t companies = 0;
    for (auto _ : state) {
        // Writers and identity sets are fresh on each iteration, so companies reflects a single
        // pass over the archive rather than a running total.
        auto writers = ex::OutputWriters::open_all(wd);
        ex::IdentitySets sets;
        auto out = ex::build_filing_index(wd, {}, *writers, sets);
        if (!out) state.SkipWithError(out.error().render().c_str());
        companies = sets.companies.size();
    }
    // kIsIterationInvariantRate multiplies the count by iterations and divides by elapsed time,
    // giving companies per second.
    state.counters["companies/s"] =
        benchmark::Counter(static_cast<double>(companies), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak_rss_growth_MiB"] = static_cast<double>(bench_util::status_kib("VmHWM:") - rss0) / 1024.0;
}
BENCHMARK(BM_FilingIndexStep)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Parser for the list-and-read phase: touching the text's data keeps the read from being optimized
// away, and returning no value yields no rows.
std::optional<int> read_only(std::string_view text) {
    benchmark::DoNotOptimize(text.data());
    return std::nullopt;  // nothing found: no rows, nothing counted
}
// Row writer that writes nothing.
std::expected<void, sec::SecError> no_rows(const int&, ex::RowSink&) { return {}; }
constexpr std::array<std::string_view, 1> FORMS = {"8-K"};
constexpr ex::TextPhase<int> LIST_AND_READ{"8-K", FORMS, read_only, no_rows};

void BM_ListAndReadDocuments(benchmark::State& state) {
    const sec::SecWorkdir& wd = documents_workdir();
    tbb::global_control threads(tbb::global_control::max_allowed_parallelism, static_cast<std::size_t>(state.range(0)));
    const ex::ExtractFilter filter;
    bench_util::reset_peak_rss();
    const long rss0 = bench_util::status_kib("VmRSS:");
    // The writers of a run are open while a phase runs; they are opened in a
    // scratch copy of the workdir so the benchmark does not disturb the tier.
    const sec::SecWorkdir scratch{tier_root() / "scratch"};
    auto writers = ex::OutputWriters::open_all(scratch);
    ex::IdentitySets sets;
    for (auto _ : state) {
        // A phase run over the documents workdir with the scratch writers, taking its filing list
        // from the tier's filing index CSV.
        const ex::PhaseRun run{wd, filter, *writers, sets, "2026-01-01T00:00:00Z", wd.processed_csv("filing_index")};
        auto stats = ex::run_text_phase(LIST_AND_READ, run);
        if (!stats) state.SkipWithError(stats.error().render().c_str());
    }
    // All 50,000 documents count once per iteration and are turned into documents per second.
    state.counters["documents/s"] = benchmark::Counter(static_cast<double>(DOCUMENT_CIKS * DOCUMENTS_PER_CIK),
                                                       benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak_rss_growth_MiB"] = static_cast<double>(bench_util::status_kib("VmHWM:") - rss0) / 1024.0;
}
BENCHMARK(BM_ListAndReadDocuments)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
