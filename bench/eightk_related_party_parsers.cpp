// Throughput of the 8-K item and related-party parsers on generated filings of
// 1, 10 and 100 MB (MB/s on one core; equal rates across the sizes show linear
// growth), and on the real documents.
#include "sec/parsers/current_report/eightk.hpp"
#include "sec/parsers/proxy/related_party.hpp"

#include "bench/bench_util.hpp"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace bench_util;

// One block of an 8-K body: headings in both letter cases, entities, a table.
constexpr std::string_view EIGHTK_BLOCK =
    "<div style=\"font-weight:700\">Item&#160;5.02 Departure of Directors or Certain Officers; Election of "
    "Directors.</div>\n<div>On February&nbsp;27, 2024, Mr. John A. Smith notified the Board that he will resign "
    "as Chief Financial Officer, effective March&nbsp;31, 2024. The Board thanks him for his service.</div>\n"
    "<div><b>ITEM 9.01. &#160;Financial Statements and Exhibits</b></div><table><tr><td>99.1</td>"
    "<td>Press release dated March 1, 2024 &#8212; Acme Widgets, Inc.</td></tr></table>\n";

// One block of a 10-K body with dollar amounts and sentence breaks everywhere.
constexpr std::string_view TENK_BLOCK =
    "<p style=\"margin:0\">Revenue for fiscal 2023 was $1.2&nbsp;billion, an increase of 8% over the prior year. "
    "Operating expenses rose to $845.3 million, driven by headcount and facilities. We lease office space "
    "from third parties under agreements expiring through 2031.</p>\n<table><tr><td>Net sales</td><td>$</td>"
    "<td>1,204,331</td></tr><tr><td>Cost of sales</td><td>$</td><td>(705,112)</td></tr></table>\n";

constexpr std::string_view ITEM13_TAIL =
    "<p><b>Item 13. Certain Relationships and Related Transactions, and Director Independence</b></p>\n"
    "<p>During 2023 we paid $1.2 million to a company controlled by the brother of our Chief Executive Officer. "
    "Rent paid to an affiliate totaled $845,000 in 2022. </p><p><b>Item 14. Principal Accountant Fees</b></p>\n";

// Headings whose cell gives the code without "Item", beside codes that head
// nothing (a figure in a table, a code under another item's title): every
// cell start is looked at.
constexpr std::string_view CODE_CELL_BLOCK =
    "<table><tr><td><b>5.02</b></td><td><b>Departure of Directors or Certain Officers</b></td></tr></table>\n"
    "<div>Mr. John A. Smith resigned as Treasurer, effective Feb. 3, 2026.</div><table><tr><td>Revenue</td>"
    "<td>5.02</td></tr><tr><td>1.01</td><td>Earnings per share</td></tr><tr><td>8.01</td><td>Departure</td>"
    "</tr></table>\n<div>9.01</div><div>Financial Statements and Exhibits</div>\n";

enum class Corpus { EightK, TenKWithItem13, TenKPhraseSearch, CodeCells };

std::string generate(Corpus kind, std::size_t bytes) {
    switch (kind) {
        case Corpus::EightK: return repeat_to(EIGHTK_BLOCK, bytes);
        case Corpus::CodeCells: return repeat_to(CODE_CELL_BLOCK, bytes);
        // Item 13 at the very end: every search crosses the whole text.
        case Corpus::TenKWithItem13: return repeat_to(TENK_BLOCK, bytes, ITEM13_TAIL);
        // No Item 13: the four section phrases are searched over the whole text.
        case Corpus::TenKPhraseSearch:
            return repeat_to(TENK_BLOCK, bytes, "<p>Related party transactions. We paid $50,000 to a director.</p>");
    }
    return {};
}

template <class F>
void run(benchmark::State& state, Corpus kind, F&& parse) {
    parse_throughput(state, cached_document(kind, std::size_t(state.range(0)), generate), parse);
}

void BM_eightk_parse_items(benchmark::State& s) { run(s, Corpus::EightK, sec::parsers::eightk::parse_items); }
void BM_eightk_code_cells(benchmark::State& s) { run(s, Corpus::CodeCells, sec::parsers::eightk::parse_items); }
void BM_related_party_item13(benchmark::State& s) {
    run(s, Corpus::TenKWithItem13, sec::parsers::related_party::parse_transactions);
}
void BM_related_party_phrase_search(benchmark::State& s) {
    run(s, Corpus::TenKPhraseSearch, sec::parsers::related_party::parse_transactions);
}

#define SIZES ->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_eightk_parse_items) SIZES;
BENCHMARK(BM_eightk_code_cells) SIZES;
BENCHMARK(BM_related_party_item13) SIZES;
BENCHMARK(BM_related_party_phrase_search) SIZES;
#undef SIZES

// The real documents, when present: one pass over every 8-K and 10-K.
void BM_real_eightk(benchmark::State& s) { real_throughput(s, real_corpus("8k"), sec::parsers::eightk::parse_items); }
void BM_real_related_party_10k(benchmark::State& s) {
    real_throughput(s, real_corpus("10k"), sec::parsers::related_party::parse_transactions);
}
BENCHMARK(BM_real_eightk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_real_related_party_10k)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
