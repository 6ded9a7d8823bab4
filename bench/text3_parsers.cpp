// Throughput of the ownership-table, proxy-governance and summary-compensation
// parsers on generated proxy statements of 1, 10 and 100 MB (MB/s on one core;
// equal rates across the sizes show linear growth), and on the real documents.
#include "sec/parsers/ownership_table.hpp"
#include "sec/parsers/proxy_governance.hpp"
#include "sec/parsers/summary_compensation.hpp"

#include "tests/cpp/parsers/proxy_excerpt_fixture.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

constexpr std::size_t MB = 1000 * 1000;

// One block of proxy prose: markup, entities, page breaks, amounts, non-ASCII
// text, "ratio" inside words and "proposal " followed by no number, so every
// parser's scanners have work on every block and none finds its target here.
constexpr std::string_view PROXY_BLOCK =
    "<p style=\"margin:0;text-indent:24pt\">Northwind Example Corporation&#8217;s Compensation Committee "
    "reviewed this proposal in light of market data from its peer group; the Committee&nbsp;retained an "
    "independent consultant whose fees were $85,000 in the year.</p>\n<table style=\"width:100%\"><tr>"
    "<td>Director fees</td><td>$</td><td>125,000</td><td>&#8212;</td></tr><tr><td>Stock awards&nbsp;(1)</td>"
    "<td>$</td><td>(45,112)</td></tr></table>\n<hr style=\"page-break-after:always\">\n<p>Registration "
    "statements and reports are available free of charge at our website. Stockholders of record at the close "
    "of business may vote \u2014 in person or by proxy \u2014 at the Caf\u00e9 Hall.</p>\n";

// Worst case for the table search: the title in every block, with no salary
// and total in the 6000 bytes after it, so each occurrence is converted and
// refused.
constexpr std::string_view TITLE_BLOCK =
    "<p>Amounts shown in the Summary Compensation Table reflect awards granted under the plan.</p>\n";

std::string repeat_to(std::string_view block, std::size_t bytes, std::string_view tail) {
    std::string doc;
    doc.reserve(bytes + block.size() + tail.size());
    while (doc.size() + tail.size() < bytes) doc.append(block);
    doc.append(tail);
    return doc;
}

enum class Corpus { ProxyTail, TitleRescans };

// Every section the parsers look for sits at the very end, so each search
// crosses the whole text before it finds anything.
const std::string& corpus(Corpus kind, std::size_t megabytes) {
    static std::map<std::pair<Corpus, std::size_t>, std::string> cache;
    auto& doc = cache[{kind, megabytes}];
    if (doc.empty()) {
        const std::string_view block = kind == Corpus::ProxyTail ? PROXY_BLOCK : TITLE_BLOCK;
        doc = repeat_to(block, megabytes * MB, test_fixtures::PROXY_EXCERPT);
    }
    return doc;
}

template <class F>
void run(benchmark::State& state, Corpus kind, F&& parse) {
    const std::string& doc = corpus(kind, std::size_t(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(parse(doc));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(doc.size()));
}

namespace ot = sec::parsers::ownership_table;
namespace pg = sec::parsers::proxy_governance;
namespace sc = sec::parsers::summary_compensation;

void BM_ownership_table(benchmark::State& s) { run(s, Corpus::ProxyTail, ot::parse_ownership_table); }
void BM_ceo_pay_ratio(benchmark::State& s) { run(s, Corpus::ProxyTail, pg::parse_ceo_pay_ratio); }
void BM_proposals(benchmark::State& s) { run(s, Corpus::ProxyTail, pg::parse_proposals); }
void BM_audit_fees(benchmark::State& s) { run(s, Corpus::ProxyTail, pg::parse_audit_fees); }
void BM_summary_compensation(benchmark::State& s) { run(s, Corpus::ProxyTail, sc::parse_summary_compensation); }
void BM_summary_compensation_title_rescans(benchmark::State& s) {
    run(s, Corpus::TitleRescans, sc::parse_summary_compensation);
}

#define SIZES ->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_ownership_table) SIZES;
BENCHMARK(BM_ceo_pay_ratio) SIZES;
BENCHMARK(BM_proposals) SIZES;
BENCHMARK(BM_audit_fees) SIZES;
BENCHMARK(BM_summary_compensation) SIZES;
BENCHMARK(BM_summary_compensation_title_rescans) SIZES;
#undef SIZES

// The real proxy and annual-report documents, when present, one pass each.
std::string read_all(const char* folder) {
    const auto dir = std::filesystem::path(VORMEL_SOURCE_DIR) / ".." / "shared" / "realdata" / "sec" / folder;
    std::string all;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream ss;
        ss << in.rdbuf();
        all += ss.str();
    }
    return all;
}

template <class F>
void run_real(benchmark::State& state, F&& parse) {
    static const std::string doc = read_all("def14a") + read_all("10k");
    if (doc.empty()) {
        state.SkipWithError("real documents not present");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(parse(doc));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(doc.size()));
}

void BM_real_ownership_table(benchmark::State& s) { run_real(s, ot::parse_ownership_table); }
void BM_real_proxy_governance(benchmark::State& s) {
    run_real(s, [](const std::string& d) {
        return std::make_tuple(pg::parse_ceo_pay_ratio(d), pg::parse_proposals(d), pg::parse_audit_fees(d));
    });
}
void BM_real_summary_compensation(benchmark::State& s) { run_real(s, sc::parse_summary_compensation); }
BENCHMARK(BM_real_ownership_table)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_real_proxy_governance)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_real_summary_compensation)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
