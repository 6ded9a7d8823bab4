// Throughput of the ownership-table, proxy-governance and summary-compensation
// parsers on generated proxy statements of 1, 10 and 100 MB and on tables of
// 1, 10 and 100 copies of a spaced block (MB/s on one core; equal rates across
// the sizes show linear growth), and on the real documents.
#include "sec/parsers/proxy/ownership_table.hpp"
#include "sec/parsers/proxy/pay_ratio.hpp"
#include "sec/parsers/proxy/proposals.hpp"
#include "sec/parsers/proxy/audit_fees.hpp"
#include "sec/parsers/proxy/related_party.hpp"
#include "sec/parsers/proxy/summary_compensation.hpp"
#include "text/html.hpp"

#include "tests/cpp/parsers/proxy/proxy_excerpt_fixture.hpp"

#include "bench/bench_util.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <utility>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace bench_util;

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

enum class Corpus { ProxyTail, TitleRescans };

// Every section the parsers look for sits at the very end, so each search
// crosses the whole text before it finds anything.
std::string generate(Corpus kind, std::size_t bytes) {
    const std::string_view block = kind == Corpus::ProxyTail ? PROXY_BLOCK : TITLE_BLOCK;
    return repeat_to(block, bytes, test_fixtures::PROXY_EXCERPT);
}

template <class F>
void run(benchmark::State& state, Corpus kind, F&& parse) {
    parse_throughput(state, cached_document(kind, std::size_t(state.range(0)), generate), parse);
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

// Tables whose lines are parted by spacer rows (one-point rows of empty
// cells), 1, 10 and 100 copies of one block in a single table: a holder table
// whose holders print a name line, spacer rows and a nameless class line; a
// summary compensation table without a Total column, a year row and spacers
// per executive, its salary cells printing two amounts; a fund's directors'
// pay table. Equal rates across the copies show linear growth.
constexpr std::string_view SPACER_ROW =
    "<tr style=\"height:1pt\"><td><div>&#8194;</div></td><td><div>&#8194;</div></td><td><div>&#8194;</div></td>"
    "<td><div>&#8194;</div></td><td><div>&#8194;</div></td></tr>";

std::string spaced_block(std::string_view line, std::string_view second, int spacers) {
    std::string out(line);
    for (int i = 0; i < spacers; ++i) out += SPACER_ROW;
    out += second;
    for (int i = 0; i < spacers; ++i) out += SPACER_ROW;
    return out;
}

enum class Spaced { Holders, Compensation, FundPay };

std::string spaced_table(Spaced kind, std::size_t copies) {
    std::string head, block;
    constexpr int SPACERS = 6;
    constexpr int LINES_PER_COPY = 50;
    switch (kind) {
        case Spaced::Holders:
            head = "<p>Security Ownership of Certain Beneficial Owners and Management</p><table><tr><td>Name of "
                   "Beneficial Owner</td><td>Title of Security</td><td>Number of Shares</td><td>Percent of Class</td>"
                   "<td></td></tr>";
            for (int i = 0; i < LINES_PER_COPY; ++i)
                block += spaced_block("<tr><td>Holder Example " + std::to_string(i) + "</td><td>Class A Common</td>"
                                      "<td>0</td><td>0</td><td></td></tr>",
                                      "<tr><td></td><td>Class B Common</td><td>12,500</td><td>*</td><td></td></tr>",
                                      SPACERS);
            break;
        case Spaced::Compensation:
            head = "<p>Summary Compensation Table</p><table><tr><td>Name and Principal Position</td><td>Year</td>"
                   "<td>Salary ($)</td><td>Bonus ($)</td><td>All Other Compensation ($)</td></tr>";
            for (int i = 0; i < LINES_PER_COPY; ++i)
                block += spaced_block("<tr><td>Officer Example, President</td><td>2024</td><td>$ 240,000 (1) $ 60,000"
                                      "</td><td>15,000</td><td>2,000</td></tr>",
                                      "<tr><td></td><td>2023</td><td>225,000</td><td>&#8212;</td><td>1,000</td></tr>",
                                      SPACERS);
            break;
        case Spaced::FundPay:
            head = "<p>For the fiscal year ended June 30, 2024:</p><table><tr><td>Name of Director</td><td>Aggregate "
                   "Compensation from the Company</td><td>Pension or Retirement Benefits</td><td>Estimated Annual "
                   "Benefits</td><td>Total Compensation from Fund Complex</td></tr>";
            for (int i = 0; i < LINES_PER_COPY; ++i)
                block += spaced_block("<tr><td>Director Example</td><td></td><td></td><td></td><td></td></tr>",
                                      "<tr><td></td><td>$41,250</td><td>None</td><td>None</td><td>$182,000</td></tr>",
                                      SPACERS);
            break;
    }
    std::string doc = head;
    doc.reserve(head.size() + block.size() * copies + 16);
    for (std::size_t c = 0; c < copies; ++c) doc += block;
    return doc + "</table>";
}

template <class F>
void run_spaced(benchmark::State& state, Spaced kind, F&& parse) {
    static std::map<std::pair<Spaced, std::int64_t>, std::string> cache;
    auto& doc = cache[{kind, state.range(0)}];
    if (doc.empty()) doc = spaced_table(kind, std::size_t(state.range(0)));
    parse_throughput(state, doc, parse);
}

void BM_spaced_holder_table(benchmark::State& s) { run_spaced(s, Spaced::Holders, ot::parse_ownership_table); }
void BM_spaced_compensation_table(benchmark::State& s) {
    run_spaced(s, Spaced::Compensation, sc::parse_summary_compensation);
}
void BM_spaced_fund_pay_table(benchmark::State& s) { run_spaced(s, Spaced::FundPay, sc::parse_summary_compensation); }
BENCHMARK(BM_spaced_holder_table)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_spaced_compensation_table)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_spaced_fund_pay_table)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

#define SIZES ->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_ownership_table) SIZES;
BENCHMARK(BM_ceo_pay_ratio) SIZES;
BENCHMARK(BM_proposals) SIZES;
BENCHMARK(BM_audit_fees) SIZES;
BENCHMARK(BM_summary_compensation) SIZES;
BENCHMARK(BM_summary_compensation_title_rescans) SIZES;
#undef SIZES

// The real proxy and annual-report documents, when present, one pass each.
template <class F>
void run_real(benchmark::State& state, F&& parse) {
    static const std::string doc = real_corpus("def14a") + real_corpus("10k");
    real_throughput(state, doc, parse);
}

void BM_real_ownership_table(benchmark::State& s) { run_real(s, ot::parse_ownership_table); }
void BM_real_proxy_governance(benchmark::State& s) {
    run_real(s, [](const std::string& d) {
        return std::make_tuple(pg::parse_ceo_pay_ratio(d), pg::parse_proposals(d), pg::parse_audit_fees(d));
    });
}
void BM_real_summary_compensation(benchmark::State& s) { run_real(s, sc::parse_summary_compensation); }
// Each proxy-governance parser reads the document on its own.
void BM_real_ceo_pay_ratio(benchmark::State& s) { run_real(s, pg::parse_ceo_pay_ratio); }
void BM_real_proposals(benchmark::State& s) { run_real(s, pg::parse_proposals); }
void BM_real_audit_fees(benchmark::State& s) { run_real(s, pg::parse_audit_fees); }
BENCHMARK(BM_real_ownership_table)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_real_proxy_governance)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_real_ceo_pay_ratio)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_real_proposals)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_real_audit_fees)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_real_summary_compensation)->Unit(benchmark::kMillisecond);

// Each labelled real proxy statement parsed on its own (its primary
// document), the rate over their bytes together.
template <class F>
void run_labeled(benchmark::State& state, F&& parse) {
    static const std::vector<std::string> docs = labelled_html_documents({"labeled/def14a"});
    documents_throughput(state, docs, std::forward<F>(parse));
}

void BM_labeled_ownership_table(benchmark::State& s) { run_labeled(s, ot::parse_ownership_table); }
void BM_labeled_summary_compensation(benchmark::State& s) { run_labeled(s, sc::parse_summary_compensation); }
void BM_labeled_ceo_pay_ratio(benchmark::State& s) { run_labeled(s, pg::parse_ceo_pay_ratio); }
void BM_labeled_proposals(benchmark::State& s) { run_labeled(s, pg::parse_proposals); }
void BM_labeled_audit_fees(benchmark::State& s) { run_labeled(s, pg::parse_audit_fees); }
void BM_labeled_related_party(benchmark::State& s) { run_labeled(s, sec::parsers::related_party::parse_transactions); }
// The audit-fee reader alone over pages the text layer has read: the firm
// search over the whole page is its own cost, not the page's reading.
void BM_labeled_audit_fees_of_page(benchmark::State& s) {
    static const std::vector<std::string> docs = labelled_html_documents({"labeled/def14a"});
    static const std::vector<text::html::Document> pages = [] {
        std::vector<text::html::Document> out;
        for (const std::string& d : docs) out.push_back(text::html::parse(d));
        return out;
    }();
    std::int64_t bytes = 0;
    for (const std::string& d : docs) bytes += std::int64_t(d.size());
    for (auto _ : s)
        for (const text::html::Document& page : pages) benchmark::DoNotOptimize(pg::audit_fees_of(page));
    s.SetBytesProcessed(std::int64_t(s.iterations()) * bytes);
}
BENCHMARK(BM_labeled_audit_fees_of_page)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_labeled_ownership_table)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_labeled_related_party)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_labeled_summary_compensation)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_labeled_ceo_pay_ratio)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_labeled_proposals)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_labeled_audit_fees)->Unit(benchmark::kMillisecond);

// What the proxy step does with a document: its six parsers over one page the
// HTML text layer built once, against each parser reading the text itself.
void BM_labeled_proxy_step_one_page(benchmark::State& s) {
    run_labeled(s, [](const std::string& d) {
        const text::html::Document page = text::html::parse(d);
        return std::make_tuple(ot::ownership_table_of(page), sc::summary_compensation_of(page), pg::proposals_of(page),
                               pg::ceo_pay_ratio_of(page), pg::audit_fees_of(page),
                               sec::parsers::related_party::transactions_of(page));
    });
}
void BM_labeled_proxy_step_each_parser_reading(benchmark::State& s) {
    run_labeled(s, [](const std::string& d) {
        return std::make_tuple(ot::parse_ownership_table(d), sc::parse_summary_compensation(d), pg::parse_proposals(d),
                               pg::parse_ceo_pay_ratio(d), pg::parse_audit_fees(d),
                               sec::parsers::related_party::parse_transactions(d));
    });
}
BENCHMARK(BM_labeled_proxy_step_one_page)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_labeled_proxy_step_each_parser_reading)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
