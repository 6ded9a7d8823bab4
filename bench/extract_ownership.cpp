// Ownership and 13F phases end to end (run_all) over a generated raw tier:
// 20,000 Form 4 documents under 200 issuers and 8 information tables of about
// 30 MB each, on 1 and 8 threads: documents/s, MB/s and peak memory growth.
// The tier is generated once under the system's temporary folder and kept.
#include <tbb/global_control.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bench/bench_util.hpp"
#include "sec/extract/form13f_phase.hpp"
#include "sec/extract/ownership_phase.hpp"
#include "sec/extract/run.hpp"
#include "sec/ids.hpp"

namespace fs = std::filesystem;
namespace ex = sec::extract;

namespace {

// Together with DOCS_PER_ISSUER this sets the ownership document count, 200 × 100 = 20,000, which
// run_all's files_read is compared against.
constexpr int ISSUERS = 200;
constexpr int DOCS_PER_ISSUER = 100;  // 20,000 ownership documents
constexpr int MANAGERS = 8;
// Each of the MANAGERS information tables is generated to at least this size.
constexpr std::size_t TABLE_BYTES = 30 * bench_util::MB;

// Each Form 4 holds four sales dated 2024-03-10 to 2024-03-13, with share counts 100 + n + i. The
// issuer CIK is written zero-padded by cik10, while the owner CIK is written in plain decimal.
std::string form4(int issuer, int owner, int n) {
    std::string tx;
    for (int i = 0; i < 4; ++i)
        tx += "<nonDerivativeTransaction><securityTitle><value>Common Stock</value></securityTitle>"
              "<transactionDate><value>2024-03-1" + std::to_string(i) + "</value></transactionDate>"
              "<transactionCoding><transactionFormType>4</transactionFormType><transactionCode>S</transactionCode>"
              "<equitySwapInvolved>0</equitySwapInvolved></transactionCoding><transactionAmounts>"
              "<transactionShares><value>" + std::to_string(100 + n + i) + "</value></transactionShares>"
              "<transactionPricePerShare><value>12.5</value></transactionPricePerShare>"
              "<transactionAcquiredDisposedCode><value>D</value></transactionAcquiredDisposedCode></transactionAmounts>"
              "<postTransactionAmounts><sharesOwnedFollowingTransaction><value>5000</value>"
              "</sharesOwnedFollowingTransaction></postTransactionAmounts><ownershipNature>"
              "<directOrIndirectOwnership><value>D</value></directOrIndirectOwnership></ownershipNature>"
              "</nonDerivativeTransaction>\n";
    return "<?xml version=\"1.0\"?>\n<ownershipDocument><schemaVersion>X0508</schemaVersion>"
           "<documentType>4</documentType><periodOfReport>2024-03-15</periodOfReport><issuer><issuerCik>" +
           sec::cik10(static_cast<std::uint64_t>(issuer)) + "</issuerCik><issuerName>Issuer " + std::to_string(issuer) +
           "</issuerName></issuer><reportingOwner><reportingOwnerId><rptOwnerCik>" +
           std::to_string(owner) + "</rptOwnerCik><rptOwnerName>Owner " + std::to_string(owner) +
           "</rptOwnerName></reportingOwnerId><reportingOwnerRelationship><isOfficer>1</isOfficer>"
           "<officerTitle>Officer</officerTitle></reportingOwnerRelationship></reportingOwner><nonDerivativeTable>\n" +
           tx + "</nonDerivativeTable></ownershipDocument>\n";
}

// Rows are appended until the text reaches `bytes`, then the closing tag is added, so the table is
// slightly larger. The CUSIP is nine digits, 100000000 + i % 50000, so issuers repeat every 50,000
// rows.
std::string info_table(std::size_t bytes) {
    std::string doc = "<?xml version=\"1.0\"?>\n<informationTable xmlns=\"http://www.sec.gov/edgar/document/thirteenf/informationtable\">\n";
    for (std::uint64_t i = 0; doc.size() < bytes; ++i) {
        const std::string cusip = std::to_string(100000000 + i % 50000);
        doc += "<infoTable><nameOfIssuer>ISSUER " + std::to_string(i % 50000) +
               " INC</nameOfIssuer><titleOfClass>COM</titleOfClass><cusip>" + cusip + "</cusip><value>" +
               std::to_string(1000 + i) + "</value><shrsOrPrnAmt><sshPrnamt>" + std::to_string(20 + i % 977) +
               "</sshPrnamt><sshPrnamtType>SH</sshPrnamtType></shrsOrPrnAmt><investmentDiscretion>SOLE"
               "</investmentDiscretion><votingAuthority><Sole>" + std::to_string(20 + i % 977) +
               "</Sole><Shared>0</Shared><None>0</None></votingAuthority></infoTable>\n";
    }
    return doc + "</informationTable>\n";
}

// Builds a submissions JSON whose accessionNumber, form and filingDate arrays have the same length
// and order. Every filing gets the same form and the date 2024-03-15; for example, two accessions
// give forms ["4","4"].
std::string submission(int cik, const std::vector<std::string>& accessions, const char* form) {
    std::string acc = "[", forms = "[", dates = "[";
    for (std::size_t i = 0; i < accessions.size(); ++i) {
        const char* sep = i ? "," : "";
        acc += std::string(sep) + "\"" + accessions[i] + "\"";
        forms += std::string(sep) + "\"" + form + "\"";
        dates += std::string(sep) + "\"2024-03-15\"";
    }
    return "{\"cik\":" + std::to_string(cik) + ",\"name\":\"Company " + std::to_string(cik) +
           "\",\"filings\":{\"recent\":{\"accessionNumber\":" + acc + "],\"form\":" + forms +
           "],\"filingDate\":" + dates + "]}}}";
}

// The generated workdir and the combined size of its information tables, which the 13F rates
// divide by.
struct Tier {
    sec::SecWorkdir wd;
    // The sum of all MANAGERS table sizes, read from disk each time the tier is built, so it is
    // also correct when an existing tier is reused.
    std::uint64_t table_bytes = 0;
};

// Built once per process and before any peak reset, so generating the tier never counts toward a
// benchmark's memory.
const Tier& tier() {
    static const Tier t = [] {
        Tier out{sec::SecWorkdir{fs::temp_directory_path() / "vx-bench-ownership"}, 0};
        (void)out.wd.ensure_layout();
        // The submissions zip serves as the marker that the whole tier exists. It is written last,
        // through a ".part" file and a rename, so an interrupted generation leaves no zip and is
        // generated again next time.
        const bool made = sec::is_present(out.wd.submissions_zip());
        std::vector<std::pair<std::string, std::string>> entries;
        for (int c = 1; c <= ISSUERS; ++c) {
            std::vector<std::string> accs;
            for (int d = 0; d < DOCS_PER_ISSUER; ++d) {
                // Ten-digit CIK, "24", then six digits from to_string(1000000 + d) without its
                // leading 1: c = 3 and d = 7 give "000000000324000007", 18 characters.
                const std::string acc18 = sec::cik10(static_cast<std::uint64_t>(c)) + "24" + std::to_string(1000000 + d).substr(1);
                accs.push_back(sec::dashed_accession(acc18));
                if (!made) {
                    const fs::path dir = out.wd.filings_dir() / std::to_string(c) / acc18;
                    fs::create_directories(dir);
                    // Owner CIKs fall in 5000–7999, so owners repeat across issuers.
                    std::ofstream(dir / "wk-form4.xml", std::ios::binary) << form4(c, 5000 + (c * 7 + d) % 3000, d);
                }
            }
            // The submission entries are built even for an existing tier, but they are only
            // written when the zip is made.
            entries.emplace_back("CIK" + sec::cik10(static_cast<std::uint64_t>(c)) + ".json", submission(c, accs, "4"));
        }
        // One table text is generated and written for all MANAGERS; nothing is generated when the
        // tier already exists.
        const std::string table = made ? std::string() : info_table(TABLE_BYTES);
        for (int m = 1; m <= MANAGERS; ++m) {
            const int cik = 900000 + m;
            // The manager's CIK in ten digits followed by "24000001", again 18 characters.
            const std::string acc18 = sec::cik10(static_cast<std::uint64_t>(cik)) + "24000001";
            const fs::path dir = out.wd.filings_dir() / std::to_string(cik) / acc18;
            if (!made) {
                fs::create_directories(dir);
                std::ofstream(dir / "infotable.xml", std::ios::binary) << table;
            }
            out.table_bytes += fs::file_size(dir / "infotable.xml");
            entries.emplace_back("CIK" + sec::cik10(static_cast<std::uint64_t>(cik)) + ".json",
                                 submission(cik, {sec::dashed_accession(acc18)}, "13F-HR"));
        }
        if (!made) {
            const fs::path part = out.wd.submissions_zip().string() + ".part";
            int error = 0;
            zip_t* z = zip_open(part.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
            for (const auto& [name, bytes] : entries)
                zip_file_add(z, name.c_str(), zip_source_buffer(z, bytes.data(), bytes.size(), 0), ZIP_FL_ENC_UTF_8);
            zip_close(z);
            // The rename makes the zip appear only once it is complete, which is what the `made`
            // check relies on.
            fs::rename(part, out.wd.submissions_zip());
        }
        return out;
    }();
    return t;
}

void BM_OwnershipAnd13F(benchmark::State& state) {
    const Tier& t = tier();
    // Caps TBB at range(0) threads for as long as `threads` lives, meaning this whole benchmark.
    tbb::global_control threads(tbb::global_control::max_allowed_parallelism, static_cast<std::size_t>(state.range(0)));
    // The peak and the baseline are taken after tier() has run, so generation is excluded and the
    // counter measures run_all alone.
    bench_util::reset_peak_rss();
    const long rss0 = bench_util::status_kib("VmRSS:");
    double ownership_ms = 0, f13_ms = 0;
    for (auto _ : state) {
        auto s = ex::run_all(t.wd, {}, true, "2026-01-01T00:00:00Z");
        if (!s) {
            state.SkipWithError(s.error().render().c_str());
            return;
        }
        ownership_ms += static_cast<double>(s->form4.duration_ms);
        f13_ms += static_cast<double>(s->form13f.duration_ms);
        // A run that did not read all 20,000 documents is marked as failed, so its rates are not
        // taken as valid.
        if (s->form4.files_read != ISSUERS * DOCS_PER_ISSUER) state.SkipWithError("ownership documents missing");
    }
    const double n = static_cast<double>(state.iterations());
    // The phase's mean time per iteration converts to documents per second; for example, 4000 ms
    // over 1 iteration gives 20,000 / 4 = 5000 docs/s.
    state.counters["ownership_docs/s"] = ISSUERS * DOCS_PER_ISSUER / (ownership_ms / n / 1000.0);
    // The table bytes in millions over the mean 13F time; for example, 240 MB read in 2 s gives
    // 120 MB/s.
    state.counters["13f_MB/s"] = static_cast<double>(t.table_bytes) / 1e6 / (f13_ms / n / 1000.0);
    state.counters["peak_rss_growth_MiB"] = static_cast<double>(bench_util::status_kib("VmHWM:") - rss0) / 1024.0;
}
// Real time is used because the work runs on several threads, and CPU time of the main thread
// alone would not reflect it.
BENCHMARK(BM_OwnershipAnd13F)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// One phase run per iteration over the tier's filing index `index`, rows
// written into a scratch workdir's tables; the growth of peak memory reported.
template <class Phase>
void time_phase(benchmark::State& state, const Tier& t, const fs::path& index, Phase phase) {
    // Output goes to a separate scratch workdir, while the generated tier serves only as input.
    const sec::SecWorkdir scratch{fs::temp_directory_path() / "vx-bench-ownership-scratch"};
    const ex::ExtractFilter filter;
    bench_util::reset_peak_rss();
    const long rss0 = bench_util::status_kib("VmRSS:");
    for (auto _ : state) {
        // The writers and the identity sets are created anew each iteration, so no iteration
        // starts with another's state.
        auto writers = ex::OutputWriters::open_all(scratch);
        ex::IdentitySets sets;
        // The run reads the tier's filings through `index` and writes through the scratch writers,
        // stamping rows with the fixed timestamp.
        const ex::PhaseRun run{t.wd, filter, *writers, sets, "2026-01-01T00:00:00Z", index};
        auto stats = phase(run);
        if (!stats) state.SkipWithError(stats.error().render().c_str());
    }
    state.counters["peak_rss_growth_MiB"] = static_cast<double>(bench_util::status_kib("VmHWM:") - rss0) / 1024.0;
}

// The ownership phase alone over the tier's filing index, rows written into a
// scratch workdir's tables.
void BM_OwnershipPhase(benchmark::State& state) {
    const Tier& t = tier();
    // The phases need the filing index that run_all produces, so a full run is made once if the
    // index is missing.
    if (!sec::is_present(t.wd.processed_csv("filing_index"))) (void)ex::run_all(t.wd, {}, true, "2026-01-01T00:00:00Z");
    tbb::global_control threads(tbb::global_control::max_allowed_parallelism, static_cast<std::size_t>(state.range(0)));
    time_phase(state, t, t.wd.processed_csv("filing_index"),
               [](const ex::PhaseRun& run) { return ex::extract_ownership_filings(run); });
    // An iteration-invariant rate multiplies 20,000 by the iteration count and divides by the
    // elapsed time, giving documents per second.
    state.counters["docs/s"] = benchmark::Counter(ISSUERS * DOCS_PER_ISSUER, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_OwnershipPhase)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// The ownership phase alone over the first `docs` filings of the tier's index,
// for peak memory against the number of documents: run each size in a process
// of its own (--benchmark_filter) and compare the peaks (/usr/bin/time -v).
void BM_OwnershipPhaseDocs(benchmark::State& state) {
    const Tier& t = tier();
    if (!sec::is_present(t.wd.processed_csv("filing_index"))) (void)ex::run_all(t.wd, {}, true, "2026-01-01T00:00:00Z");
    const auto docs = static_cast<std::size_t>(state.range(0));
    tbb::global_control threads(tbb::global_control::max_allowed_parallelism, static_cast<std::size_t>(state.range(1)));
    const sec::SecWorkdir scratch{fs::temp_directory_path() / "vx-bench-ownership-scratch"};
    (void)scratch.ensure_layout();
    // The shortened index lives in the scratch folder, so the tier's own index stays complete.
    const fs::path index = fs::temp_directory_path() / "vx-bench-ownership-scratch" / "index-part.csv";
    {
        std::ifstream in(t.wd.processed_csv("filing_index"), std::ios::binary);
        std::ofstream out(index, std::ios::binary);
        std::string line;
        // With n running from 0 to docs, docs + 1 lines are copied: the first line of the index
        // and the `docs` lines after it.
        for (std::size_t n = 0; n <= docs && std::getline(in, line); ++n) out << line << '\n';
    }
    time_phase(state, t, index, [](const ex::PhaseRun& run) { return ex::extract_ownership_filings(run); });
    state.counters["docs/s"] = benchmark::Counter(static_cast<double>(docs), benchmark::Counter::kIsIterationInvariantRate);
}
// Each pair is a document count and a thread count, giving 2,000 or 20,000 documents on 1 or 8
// threads.
BENCHMARK(BM_OwnershipPhaseDocs)
    ->Args({2000, 1})->Args({20000, 1})->Args({2000, 8})->Args({20000, 8})
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The 13F phase alone over the tier's filing index: the information tables
// read, rendered and written into a scratch workdir's tables.
void BM_Form13FPhase(benchmark::State& state) {
    const Tier& t = tier();
    if (!sec::is_present(t.wd.processed_csv("filing_index"))) (void)ex::run_all(t.wd, {}, true, "2026-01-01T00:00:00Z");
    tbb::global_control threads(tbb::global_control::max_allowed_parallelism, static_cast<std::size_t>(state.range(0)));
    time_phase(state, t, t.wd.processed_csv("filing_index"),
               [](const ex::PhaseRun& run) { return ex::extract_13f_holdings(run); });
    // Each iteration counts every table byte once, so the rate is the 13F phase's MB/s.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * t.table_bytes));
}
BENCHMARK(BM_Form13FPhase)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// One information table read by the 13F job alone (one thread), in MB/s.
void BM_ReadInfoTable(benchmark::State& state) {
    const Tier& t = tier();
    // Built the same way as in tier(): manager 1 has CIK 900001 and accession suffix "24000001".
    const fs::path table = t.wd.filings_dir() / "900001" / (sec::cik10(900001) + "24000001") / "infotable.xml";
    const auto bytes = fs::file_size(table);
    for (auto _ : state) {
        auto entries = ex::read_info_table(table);
        if (!entries) state.SkipWithError("table not read");
        benchmark::DoNotOptimize(entries);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
// Runs for at least two seconds, because a single 30 MB table parses in a short time.
BENCHMARK(BM_ReadInfoTable)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

// Supplies main, which runs every benchmark registered in this file.
BENCHMARK_MAIN();
