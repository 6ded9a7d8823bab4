// Throughput of the ownership XML reader on a generated corpus of 20,000 Form 4
// files (one thread, then the oneTBB pool; documents/s and MB/s), with Python's
// xml.etree.ElementTree timed on the same files in the same run for comparison.
// The machine may be shared, so the summary gives each side its fastest pass.
#include "sec/parsers/ownership/form13f.hpp"
#include "sec/parsers/ownership/ownership.hpp"
#include "sec/parsers/xml.hpp"

#include "bench/bench_util.hpp"

#include <benchmark/benchmark.h>
#include <oneapi/tbb/parallel_for.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using sec::parsers::ownership::XmlFormDocument;
namespace ownership = sec::parsers::ownership;

// Twenty thousand generated documents. Every timed pass must count each of them as Form 4, or the
// benchmark is skipped with an error, so any new shape in the generator has to stay a valid Form
// 4. File names are zero-padded to five digits, so a larger corpus still gets distinct but wider
// names.
constexpr std::size_t CORPUS_DOCUMENTS = 20000;

std::string money(std::mt19937& rng, double lo, double hi) {
    std::uniform_real_distribution<double> d(lo, hi);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", d(rng));
    return buf;
}

// Builds one transaction element indented as filer software writes it. The derivative flag picks
// the element name, the security title and the transaction code (M or S), and adds a conversion
// price. Each call takes several draws from rng in a fixed order, so the corpus for a given seed
// depends on the order of these calls.
std::string transaction(std::mt19937& rng, bool derivative, bool with_price_note) {
    std::uniform_int_distribution<int> shares(10, 90000);
    std::uniform_int_distribution<int> day(1, 28);
    std::string kind = derivative ? "derivativeTransaction" : "nonDerivativeTransaction";
    std::string t = "        <" + kind + ">\n";
    t += "            <securityTitle>\n                <value>" +
         std::string(derivative ? "Stock Option (right to buy)" : "Common Stock") + "</value>\n            </securityTitle>\n";
    if (derivative)
        t += "            <conversionOrExercisePrice>\n                <value>" + money(rng, 1, 80) +
             "</value>\n            </conversionOrExercisePrice>\n";
    // day is 1 to 28, and 10 + day % 18 keeps the day of month in 10 to 27, so every date is
    // valid. For example, day 20 gives 20 % 18 = 2 and the date "2024-03-12".
    t += "            <transactionDate>\n                <value>2024-03-" + std::to_string(10 + day(rng) % 18) +
         "</value>\n            </transactionDate>\n";
    t += "            <transactionCoding>\n                <transactionFormType>4</transactionFormType>\n"
         "                <transactionCode>" + std::string(derivative ? "M" : "S") +
         "</transactionCode>\n                <equitySwapInvolved>0</equitySwapInvolved>\n"
         "            </transactionCoding>\n";
    t += "            <transactionAmounts>\n                <transactionShares>\n                    <value>" +
         std::to_string(shares(rng)) + "</value>\n                </transactionShares>\n";
    t += "                <transactionPricePerShare>\n                    <value>" + money(rng, 10, 200) + "</value>\n";
    // Only sales pass true here. The F1 footnote they point to is always written in
    // form4_document's footnotes, so the reference always resolves.
    if (with_price_note) t += "                    <footnoteId id=\"F1\"/>\n";
    t += "                </transactionPricePerShare>\n                <transactionAcquiredDisposedCode>\n"
         "                    <value>" + std::string(derivative ? "D" : "D") + "</value>\n"
         "                </transactionAcquiredDisposedCode>\n            </transactionAmounts>\n";
    // A second draw from the shares range. Tripled, it is at most 270,000, which fits comfortably
    // in an int.
    t += "            <postTransactionAmounts>\n                <sharesOwnedFollowingTransaction>\n"
         "                    <value>" + std::to_string(shares(rng) * 3) +
         "</value>\n                </sharesOwnedFollowingTransaction>\n            </postTransactionAmounts>\n";
    t += "            <ownershipNature>\n                <directOrIndirectOwnership>\n                    <value>D</value>\n"
         "                </directOrIndirectOwnership>\n            </ownershipNature>\n";
    return t + "        </" + kind + ">\n";
}

// A Form 4 as filer software writes them: indented, one or more sales with a
// weighted-average price footnote, sometimes an option exercise and a holding.
std::string form4_document(std::mt19937& rng, std::size_t n) {
    // count gives each document 1 to 8 sales; coin decides the director flag, the optional holding
    // and the optional derivative table.
    std::uniform_int_distribution<int> count(1, 8);
    std::uniform_int_distribution<int> coin(0, 1);
    std::string d = "<?xml version=\"1.0\"?>\n<ownershipDocument>\n    <schemaVersion>X0508</schemaVersion>\n"
                    "    <documentType>4</documentType>\n    <periodOfReport>2024-03-15</periodOfReport>\n";
    // The issuer repeats every 5,000 documents, while the owner CIK and name use n itself, so each
    // document has its own owner. The issuer name carries an escaped ampersand, which the reader
    // has to decode.
    d += "    <issuer>\n        <issuerCik>" + std::to_string(1000000 + n % 5000) + "</issuerCik>\n"
         "        <issuerName>Issuer " + std::to_string(n % 5000) + " Holdings &amp; Co</issuerName>\n"
         "        <issuerTradingSymbol>IS" + std::to_string(n % 5000) + "</issuerTradingSymbol>\n    </issuer>\n";
    d += "    <reportingOwner>\n        <reportingOwnerId>\n            <rptOwnerCik>000" +
         std::to_string(1500000 + n) + "</rptOwnerCik>\n            <rptOwnerName>Owner " + std::to_string(n) +
         "</rptOwnerName>\n        </reportingOwnerId>\n        <reportingOwnerAddress>\n"
         "            <rptOwnerStreet1>100 Main Street</rptOwnerStreet1>\n            <rptOwnerCity>SPRINGFIELD</rptOwnerCity>\n"
         "            <rptOwnerState>IL</rptOwnerState>\n            <rptOwnerZipCode>62701</rptOwnerZipCode>\n"
         "        </reportingOwnerAddress>\n        <reportingOwnerRelationship>\n"
         "            <isDirector>" + std::to_string(coin(rng)) + "</isDirector>\n            <isOfficer>true</isOfficer>\n"
         "            <officerTitle>Chief Operating Officer</officerTitle>\n        </reportingOwnerRelationship>\n"
         "    </reportingOwner>\n    <aff10b5One>1</aff10b5One>\n";
    d += "    <nonDerivativeTable>\n";
    // Each sale carries the F1 weighted-average price note, so every document has at least one
    // footnote reference in its non-derivative table.
    int sales = count(rng);
    for (int i = 0; i < sales; ++i) d += transaction(rng, false, true);
    // About half the documents get an indirect holding held by a trust, which points to footnote
    // F2.
    if (coin(rng))
        d += "        <nonDerivativeHolding>\n            <securityTitle>\n                <value>Common Stock</value>\n"
             "            </securityTitle>\n            <postTransactionAmounts>\n                <sharesOwnedFollowingTransaction>\n"
             "                    <value>4200</value>\n                    <footnoteId id=\"F2\"/>\n"
             "                </sharesOwnedFollowingTransaction>\n            </postTransactionAmounts>\n"
             "            <ownershipNature>\n                <directOrIndirectOwnership>\n                    <value>I</value>\n"
             "                </directOrIndirectOwnership>\n                <natureOfOwnership>\n"
             "                    <value>By trust</value>\n                </natureOfOwnership>\n"
             "            </ownershipNature>\n        </nonDerivativeHolding>\n";
    d += "    </nonDerivativeTable>\n";
    // About half get one option exercise in a derivative table. It carries no price note, so only
    // the sales reference F1.
    if (coin(rng)) d += "    <derivativeTable>\n" + transaction(rng, true, false) + "    </derivativeTable>\n";
    // The low price is drawn in its own statement, so its draw always comes before the high one.
    // Low is in [20, 150) and high in [150, 200), so the stated range never runs backwards.
    std::string low = money(rng, 20, 150);
    d += "    <footnotes>\n        <footnote id=\"F1\">The price reported in Column 4 is a weighted average price. "
         "These shares were sold in multiple transactions at prices ranging from $" + low + " to $" +
         money(rng, 150, 200) + ", inclusive. The reporting person undertakes to provide full information "
         "regarding the number of shares sold at each separate price.</footnote>\n"
         "        <footnote id=\"F2\">Held by a family trust of which the reporting person is trustee.</footnote>\n"
         "        <footnote id=\"F3\">The sales reported were effected pursuant to a Rule 10b5-1 trading plan.</footnote>\n"
         "    </footnotes>\n";
    d += "    <remarks/>\n    <ownerSignature>\n        <signatureName>/s/ Attorney-in-fact for Owner " +
         std::to_string(n) + "</signatureName>\n        <signatureDate>2024-03-18</signatureDate>\n    </ownerSignature>\n"
         "</ownershipDocument>\n";
    return d;
}

// Holds the corpus both on disk and in memory. The file benchmarks read the paths, and the bytes
// benchmark parses the strings, so the two see identical content. total_bytes is the sum of all
// document sizes and feeds the MB/s figures.
struct Corpus {
    std::filesystem::path dir;
    std::vector<std::filesystem::path> files;
    std::vector<std::string> bytes;  // the same documents in memory
    std::size_t total_bytes = 0;

    Corpus() {
        // The directory name includes the process id, so two benchmark processes running at once
        // write to separate directories.
        dir = std::filesystem::temp_directory_path() / ("vormel_form4_corpus_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        // A fixed seed, so every run produces the same documents and runs can be compared with
        // each other.
        std::mt19937 rng(4);
        for (std::size_t i = 0; i < CORPUS_DOCUMENTS; ++i) {
            char name[32];
            // Zero-padded names such as "00042.xml", so a sorted listing follows generation order.
            std::snprintf(name, sizeof name, "%05zu.xml", i);
            files.push_back(dir / name);
            bytes.push_back(form4_document(rng, i));
            total_bytes += bytes.back().size();
            // The temporary stream is flushed and closed at the end of this statement, so each
            // file is complete before the next document is generated.
            std::ofstream(files.back(), std::ios::binary) << bytes.back();
        }
    }
    // Removes the whole directory when the static corpus is destroyed at program exit.
    ~Corpus() { std::filesystem::remove_all(dir); }
};

// Built on first use and shared by every benchmark. main calls this before any timing, so
// generating 20,000 files is never counted in a benchmark's first pass.
Corpus& corpus() {
    static Corpus c;
    return c;
}

// The fastest pass over the whole corpus of each benchmark, in seconds.
double g_files_one_thread_s = 0;
// Like the one-thread files time, these stay 0 until their benchmark runs. compare_with_python
// treats 0 as "not run" and prints no row for it.
double g_files_pool_s = 0;
double g_bytes_one_thread_s = 0;

// Scales the per-pass counts by the number of iterations, so the library reports documents/s and
// bytes/s over all passes.
void report(benchmark::State& state, std::size_t docs, std::size_t bytes) {
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * docs));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

// Times each pass of `pass` (which returns how many documents read as Form 4)
// and keeps the fastest in `best`.
template <class Pass>
void timed_passes(benchmark::State& state, double& best, Pass&& pass) {
    // The corpus is fetched once, outside the timed region, and is used only for the check and the
    // rate totals.
    auto& c = corpus();
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        std::size_t form4_count = pass();
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // A best of 0 means no pass recorded yet, so the first pass always sets it; after that
        // only a faster pass replaces it.
        if (best == 0 || seconds < best) best = seconds;
        // A count below the corpus size means some generated document was parsed as another kind
        // or failed to parse. In that case the timing does not measure what it claims.
        if (form4_count != c.files.size()) state.SkipWithError("a generated document did not read as Form 4");
    }
    report(state, c.files.size(), c.total_bytes);
}

void BM_Form4Files_OneThread(benchmark::State& state) {
    // Reads each file in turn on the calling thread. The result is passed to DoNotOptimize so the
    // parse is not dropped as unused.
    timed_passes(state, g_files_one_thread_s, [] {
        std::size_t form4_count = 0;
        for (const auto& f : corpus().files) {
            auto r = ownership::parse_ownership_file(nullptr, f);
            form4_count += r.kind == XmlFormDocument::Kind::Form4;
            benchmark::DoNotOptimize(r);
        }
        return form4_count;
    });
}
BENCHMARK(BM_Form4Files_OneThread)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_Form4Files_TbbPool(benchmark::State& state) {
    timed_passes(state, g_files_pool_s, [] {
        auto& c = corpus();
        std::atomic<std::size_t> read{0};
        // One task per file index on the oneTBB pool. The counter is relaxed because it is read
        // only after parallel_for has joined every task.
        tbb::parallel_for(std::size_t{0}, c.files.size(), [&](std::size_t i) {
            auto r = ownership::parse_ownership_file(nullptr, c.files[i]);
            if (r.kind == XmlFormDocument::Kind::Form4) read.fetch_add(1, std::memory_order_relaxed);
        });
        return read.load();
    });
}
BENCHMARK(BM_Form4Files_TbbPool)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// The same documents already in memory: the parse alone, without file reads.
void BM_Form4Bytes_OneThread(benchmark::State& state) {
    // The same loop over the in-memory strings, so its difference from the one-thread files pass
    // is the cost of opening and reading the files.
    timed_passes(state, g_bytes_one_thread_s, [] {
        std::size_t form4_count = 0;
        for (const auto& b : corpus().bytes) {
            auto r = ownership::parse_ownership_bytes(nullptr, b);
            form4_count += r.kind == XmlFormDocument::Kind::Form4;
            benchmark::DoNotOptimize(r);
        }
        return form4_count;
    });
}
BENCHMARK(BM_Form4Bytes_OneThread)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// The real ownership documents, when the folder is there.
void BM_RealOwnershipDocuments(benchmark::State& state) {
    // Documents read from a real-data folder, if one exists. An empty result skips this benchmark
    // instead of timing nothing.
    const auto docs = bench_util::read_real_documents("ownership");
    if (docs.empty()) {
        state.SkipWithError("no real-data folder");
        for (auto _ : state) {
        }
        return;
    }
    std::size_t bytes = 0;
    // Total size of the real documents, used for the bytes/s rate.
    for (const auto& [name, d] : docs) bytes += d.size();
    for (auto _ : state)
        for (const auto& [name, d] : docs) benchmark::DoNotOptimize(ownership::parse_ownership_bytes(nullptr, d));
    report(state, docs.size(), bytes);
}
BENCHMARK(BM_RealOwnershipDocuments)->Unit(benchmark::kMicrosecond);

// The real 13F information tables read with the element reading loop and the
// field operation, as the extraction's loop does (local names on the path).
struct InfoTableVisitor {
    // The visitor keeps its own path of local names (prefixes stripped): pushed at each start,
    // popped at each end. Field matching then sees the same path whatever namespace prefix a filer
    // used.
    sec::parsers::xml::ElementPath local;
    std::optional<sec::parsers::form13f::InfoTableEntry> open;
    std::size_t entries = 0;
    void start(const sec::parsers::xml_reader::Event& e, const sec::parsers::xml::ElementPath&) {
        const std::string_view name = sec::parsers::xml::local_name(e.name);
        local.push(name);
        // Each infoTable start opens a fresh entry, and every field ended until its close is
        // applied to that entry.
        if (name == "infoTable") open.emplace();
    }
    // Empty elements add no field and no path entry.
    void empty(const sec::parsers::xml_reader::Event&, const sec::parsers::xml::ElementPath&) {}
    void end(std::string_view raw, const sec::parsers::xml::ElementPath&, std::string_view text) {
        const std::string_view name = sec::parsers::xml::local_name(raw);
        // Applied before the pop, so the path still ends with the element that just closed.
        if (open) sec::parsers::form13f::apply_info_table_field(*open, name, local, text);
        // The closing infoTable counts one entry and clears it, so fields outside any table are
        // ignored until the next one opens.
        if (name == "infoTable" && open) {
            ++entries;
            open.reset();
        }
        local.pop();
    }
};

void BM_Real13fTables(benchmark::State& state) {
    const auto docs = bench_util::read_real_documents("13f");
    if (docs.empty()) {
        state.SkipWithError("no real-data folder");
        for (auto _ : state) {
        }
        return;
    }
    std::size_t bytes = 0;
    for (const auto& [name, d] : docs) bytes += d.size();
    for (auto _ : state) {
        for (const auto& [name, d] : docs) {
            InfoTableVisitor visitor;
            // Parses every real 13F document with a new visitor. The entry count is kept alive so
            // the field work is not optimised away.
            benchmark::DoNotOptimize(sec::parsers::xml::read_elements(d, "13F text", visitor));
            benchmark::DoNotOptimize(visitor.entries);
        }
    }
    report(state, docs.size(), bytes);
}
BENCHMARK(BM_Real13fTables)->Unit(benchmark::kMicrosecond);

// Python's ElementTree over the same files, timed by the script itself: from
// the files (ElementTree.parse) and from their bytes in memory (fromstring).
void compare_with_python() {
    auto& c = corpus();
    // VORMEL_SOURCE_DIR is supplied by the build, so the script is found whatever directory the
    // benchmark is run from.
    std::string script = std::string(VORMEL_SOURCE_DIR) + "/bench/form4_xml_etree.py";
    // Both paths are wrapped in single quotes for the shell, so spaces in a path do not split it
    // into several arguments.
    std::string command = "python3 '" + script + "' '" + c.dir.string() + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        std::cerr << "python comparison: cannot start python3\n";
        return;
    }
    // The script's output is read in chunks of up to 255 characters and joined into one string.
    char line[256] = {};
    std::string out;
    while (std::fgets(line, sizeof line, pipe) != nullptr) out += line;
    ::pclose(pipe);
    double py_files_s = 0;
    double py_bytes_s = 0;
    // The script is expected to print two numbers: seconds for parse() over the files, then
    // seconds for fromstring() over their bytes. Missing or non-positive numbers mean the
    // comparison is reported as failed and nothing is printed.
    std::istringstream(out) >> py_files_s >> py_bytes_s;
    if (py_files_s <= 0 || py_bytes_s <= 0) {
        std::cerr << "python comparison: no result (" << out << ")\n";
        return;
    }
    const double docs = static_cast<double>(c.files.size());
    const double mb = static_cast<double>(c.total_bytes) / 1e6;
    // Prints documents/s and MB/s for one timing. A time of 0 means that benchmark was filtered
    // out, so its row is left off.
    auto row = [&](const char* label, double seconds) {
        if (seconds > 0) std::printf("  %-34s %10.0f documents/s  %7.1f MB/s\n", label, docs / seconds, mb / seconds);
    };
    std::printf("\nSame %zu files (%.1f MB), fastest pass of each:\n", c.files.size(), mb);
    row("parse_ownership_file, one thread", g_files_one_thread_s);
    row("parse_ownership_bytes, one thread", g_bytes_one_thread_s);
    row("parse_ownership_file, oneTBB pool", g_files_pool_s);
    row("Python ElementTree.parse", py_files_s);
    row("Python ElementTree.fromstring", py_bytes_s);
    // How many times faster this reader is than ElementTree, as Python seconds over C++ seconds. A
    // value of 2.00x means half the time.
    if (g_files_one_thread_s > 0) std::printf("  files, one thread, over ElementTree.parse  %5.2fx\n", py_files_s / g_files_one_thread_s);
    if (g_bytes_one_thread_s > 0) std::printf("  bytes, one thread, over fromstring         %5.2fx\n", py_bytes_s / g_bytes_one_thread_s);
}

}  // namespace

// Runs the selected benchmarks, then the Python comparison, and only if the one-thread files pass
// ran, since that is the baseline of the comparison.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // An argument the library does not recognise ends the run with status 1 before any corpus is
    // written.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    corpus();  // generate before any timing
    benchmark::RunSpecifiedBenchmarks();
    if (g_files_one_thread_s > 0) compare_with_python();
    benchmark::Shutdown();
    return 0;
}
