// Throughput of the HTML text layer every text parser reads through: the
// visible text alone and the full reading (text, lower-case copy, tables,
// links) on generated filings of 1, 10 and 100 MB (MB/s on one core; equal
// rates across the sizes show linear growth), and on the real documents.
#include "text/html.hpp"

#include "bench/bench_util.hpp"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace bench_util;

// A 10-K body as filing agents write it: styled blocks, entities, a table.
constexpr std::string_view FILING_BLOCK =
    "<div style=\"margin-top:9pt;text-align:justify\"><span style=\"color:#000000;font-family:'Helvetica',"
    "sans-serif;font-size:9pt;font-weight:400;line-height:120%\">Revenue for fiscal 2023 was $1.2&#160;billion, "
    "an increase of 8% over the prior year. Operating expenses rose to $845.3 million, driven by headcount "
    "and facilities &#8212; the Company&#8217;s leases run through 2031.</span></div>\n"
    "<table style=\"border-collapse:collapse\"><tr><td style=\"padding:2px 1pt\">Net sales</td><td>$</td>"
    "<td style=\"text-align:right\">1,204,331</td></tr><tr><td>Cost of sales</td><td>$</td><td>(705,112)</td></tr>"
    "</table>\n";

// An inline-XBRL statement: nearly all markup, a few visible figures.
constexpr std::string_view INLINE_XBRL_BLOCK =
    "<tr style=\"height:10pt\"><td colspan=\"3\" style=\"padding:0 1pt;vertical-align:bottom\"><div><span "
    "style=\"color:#000000;font-family:'Times New Roman';font-size:9pt\">Net income</span></div></td>"
    "<td style=\"padding:0 1pt;text-align:right;vertical-align:bottom\"><span style=\"font-size:9pt\">"
    "<ix:nonFraction unitRef=\"usd\" contextRef=\"c-1\" decimals=\"-6\" name=\"us-gaap:NetIncomeLoss\" "
    "format=\"ixt:num-dot-decimal\" scale=\"6\" id=\"f-42\">93,736</ix:nonFraction></span></td></tr>\n";

enum class Corpus { Filing, InlineXbrl };

std::string generate(Corpus kind, std::size_t bytes) {
    switch (kind) {
        case Corpus::Filing: return repeat_to(FILING_BLOCK, bytes);
        case Corpus::InlineXbrl: return "<table>" + repeat_to(INLINE_XBRL_BLOCK, bytes) + "</table>";
    }
    return {};
}

template <class F>
void run(benchmark::State& state, Corpus kind, F&& read) {
    parse_throughput(state, cached_document(kind, std::size_t(state.range(0)), generate), read);
}

const auto visible = [](const std::string& d) { return text::html::visible_text(d); };
const auto full = [](const std::string& d) { return text::html::parse(d); };

void BM_visible_text_filing(benchmark::State& s) { run(s, Corpus::Filing, visible); }
void BM_visible_text_inline_xbrl(benchmark::State& s) { run(s, Corpus::InlineXbrl, visible); }
void BM_parse_filing(benchmark::State& s) { run(s, Corpus::Filing, full); }
void BM_parse_inline_xbrl(benchmark::State& s) { run(s, Corpus::InlineXbrl, full); }

#define SIZES ->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_visible_text_filing) SIZES;
BENCHMARK(BM_visible_text_inline_xbrl) SIZES;
BENCHMARK(BM_parse_filing) SIZES;
BENCHMARK(BM_parse_inline_xbrl) SIZES;
#undef SIZES

// Every real HTML document kind, when present.
void BM_real_visible_text(benchmark::State& s, const char* folder) { real_throughput(s, real_corpus(folder), visible); }
void BM_real_parse(benchmark::State& s, const char* folder) { real_throughput(s, real_corpus(folder), full); }
BENCHMARK_CAPTURE(BM_real_visible_text, 8k, "8k")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_real_visible_text, 10k, "10k")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_real_visible_text, def14a, "def14a")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_real_parse, 8k, "8k")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_real_parse, 10k, "10k")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_real_parse, def14a, "def14a")->Unit(benchmark::kMillisecond);

// Each labelled real proxy statement read on its own, as the extraction reads
// it (raised footnote marks, inline-XBRL markup), the rate over their bytes.
void BM_labeled_proxies_parse(benchmark::State& s) {
    static const std::vector<std::string> docs = labelled_html_documents({"labeled/def14a"});
    documents_throughput(s, docs, full);
}
BENCHMARK(BM_labeled_proxies_parse)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
