// Throughput of the officer-change and earnings-release parsers on generated
// 8-K filings of 1, 10 and 100 MB (MB/s on one core; equal rates across the
// sizes show linear growth), and on the real 8-K documents.
#include "sec/parsers/current_report/earnings_release.hpp"
#include "sec/parsers/current_report/officer_change.hpp"

#include "bench/bench_util.hpp"

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace {

using namespace bench_util;

// An Item 5.02 notice naming four people. Repeated, the names come back again
// and again, so every honorific goes through name, window, stem and duplicate
// check: the parser's steady state, with no early stop at 25 records.
constexpr std::string_view NOTICE_BLOCK =
    "<p><b>Item&nbsp;5.02 Departure of Directors or Certain Officers; Election of Directors; Appointment of "
    "Certain Officers.</b></p>\n<p>On February&nbsp;9, 2024, Ms.&nbsp;Jane Q. Doe notified the board of "
    "directors (the &#8220;Board&#8221;) of Example Widgets, Inc. of her decision to resign as Chief Financial "
    "Officer, effective March&nbsp;15, 2024. Ms. Doe&#8217;s decision was not the result of any disagreement "
    "with the Company.</p>\n<p>The Board appointed Dr.&nbsp;Rahul Mehta, age 51, to serve as interim Chief "
    "Financial Officer. Mr. Alan Park will succeed Mr. Tom Reyes as Treasurer, effective April&nbsp;1, 2024.</p>\n"
    "<table><tr><td>Name</td><td>Base salary</td></tr><tr><td>Rahul Mehta</td><td>$450,000</td></tr></table>\n";

// A current report without any honorific: the common case, where the parser
// converts, folds and searches once.
constexpr std::string_view PLAIN_8K_BLOCK =
    "<div style=\"font-weight:700\">Item&#160;8.01 Other Events.</div>\n<div>On November&nbsp;22, 2024, the "
    "Company announced that its board of directors approved the determination of net asset value per share at "
    "$5.22 per share. The information in this report shall not be deemed &#8220;filed&#8221; for purposes of "
    "Section 18 of the Exchange Act.</div>\n<table><tr><td>99.1</td><td>Press release</td></tr></table>\n";

// A quarterly press release with its headline figures and a results table.
constexpr std::string_view RELEASE_BLOCK =
    "<p>SPRINGFIELD, Ill., October&nbsp;29, 2024 &#8212; Example Widgets, Inc. today reported results for the "
    "third quarter ended September&nbsp;28, 2024.</p>\n<ul><li>Net sales of $412.7 million, up 6%</li><li>Net "
    "income of $38.4 million, or $0.94 per diluted share, compared with $0.81 per diluted share</li></ul>\n"
    "<table><tr><td>Net sales</td><td>$</td><td>412,718</td></tr><tr><td>Net income</td><td>$</td>"
    "<td>38,412</td></tr><tr><td>Earnings per share &#8212; basic</td><td>$</td><td>0.95</td></tr></table>\n";

// Filler without labels, months or "ended": with the labels only at the very
// end, every search crosses the whole text.
constexpr std::string_view FILLER_BLOCK =
    "<p style=\"margin:0\">The Company designs and sells widgets through its own stores and online. Operating "
    "expenses rose, driven by headcount and facilities; we lease office space from third parties.</p>\n"
    "<table><tr><td>Stores</td><td>412</td></tr><tr><td>Employees</td><td>8,112</td></tr></table>\n";

// One earnings table whose every row compares with the prior period, "label
// ... from $x", and names no figure of its own: each row's figure asks for the
// table's unit, which a search per figure would make cost a window of the
// table for every row.
constexpr std::string_view FROM_ROWS_HEAD =
    "<p>Example Widgets, Inc. reported results for the quarter ended September 28, 2024; net income and "
    "diluted earnings per share are shown below.</p>\n<table><tr><td>(In thousands, except per share data)"
    "</td></tr>\n";
constexpr std::string_view FROM_ROW =
    "<tr><td>Net sales</td><td>increased 6% from $</td><td>388,112</td></tr><tr><td>Net income</td>"
    "<td>rose 3% from $</td><td>31,004</td></tr><tr><td>Revenue</td><td>grew from $</td><td>402,118</td></tr>\n";

// The same rows in a plain-text release: each line opens with its label, the
// unit stated once above them all.
constexpr std::string_view FROM_LINES_HEAD =
    "Example Widgets, Inc. reported results for the quarter ended September 28, 2024.\n"
    "                        (In thousands, except per share data)\n";
constexpr std::string_view FROM_LINE =
    "Net sales               increased 6% from $   388,112\nNet income              rose 3% from $     31,004\n"
    "Revenue                 grew from $           402,118\n";

constexpr std::string_view LATE_RELEASE_TAIL =
    "<p>For the fourth quarter ended December 31, 2024, net sales were $1.2 billion and net income was "
    "$88.1 million, or $1.02 per diluted share and $1.04 per basic share.</p>";

// Per-share figures in cents inside asides about the prior year and beside
// dividends, none of them the result: every "cents" and "$" is read and
// refused by the words of its own clause.
constexpr std::string_view CENTS_ASIDES_BLOCK =
    "<p>Revenue (2023: $401.2 million, or 97 cents a share) rose; the board declared a dividend of 12 cents a "
    "share (prior year: 11 cents a share) and expects earnings of 40 cents per diluted share.</p>\n";


// The other shapes of a notice: sentences opened by a pronoun, a successor
// named after "will be succeeded by", people listed with their titles after
// one verb (by commas and by semicolons), a possessive in another's clause,
// dates in abbreviated and ordinal spellings. Repeated, every pronoun looks
// back to the sentence before it and every list is grouped again.
constexpr std::string_view SHAPES_BLOCK =
    "<p>On Feb. 3, 2026, the Board appointed Jane Okafor as Chief Operating Officer. She was also elected to the "
    "Board, effective the 9th day of March, 2026. He will be succeeded by Ms. Nora Field. John Lawler has served "
    "as Controller since 2021. He will be succeeded by Ms. Sherry House, effective May 1st, 2026.</p>\n<p>The "
    "Board established an Office of the Chief Executive Officer, consisting of Dana Price, President; Eli Novak, "
    "Chief Operating Officer; and Farah Quinn, Chief Financial Officer. The Company extended the employment "
    "agreements with each of Ann Vale, Treasurer, Ben Ross, Controller and Cora Lind, General Counsel. Sam Kerr "
    "was appointed Treasurer, effective Sept. 2, 2026, following Ms. Dana Roe's retirement.</p>\n";

enum class Corpus { Notice, Plain8K, Release, LateRelease, FromRows, FromLines, CentsAsides, Shapes };

std::string headed(std::string_view head, const std::string& body) {
    std::string doc;
    doc.reserve(head.size() + body.size());
    doc.append(head);
    doc.append(body);
    return doc;
}

std::string generate(Corpus kind, std::size_t bytes) {
    switch (kind) {
        case Corpus::Notice: return repeat_to(NOTICE_BLOCK, bytes);
        case Corpus::Shapes: return headed("<p><b>Item 5.02 Departure of Directors</b></p>\n", repeat_to(SHAPES_BLOCK, bytes));
        case Corpus::Plain8K: return repeat_to(PLAIN_8K_BLOCK, bytes, "<p>Item 5.02</p>");
        case Corpus::Release: return repeat_to(RELEASE_BLOCK, bytes);
        case Corpus::LateRelease: return repeat_to(FILLER_BLOCK, bytes, LATE_RELEASE_TAIL);
        case Corpus::FromRows: return headed(FROM_ROWS_HEAD, repeat_to(FROM_ROW, bytes, "</table>"));
        case Corpus::FromLines: return headed(FROM_LINES_HEAD, repeat_to(FROM_LINE, bytes));
        case Corpus::CentsAsides: return repeat_to(CENTS_ASIDES_BLOCK, bytes);
    }
    return {};
}

template <class F>
void run(benchmark::State& state, Corpus kind, F&& parse) {
    parse_throughput(state, cached_document(kind, std::size_t(state.range(0)), generate), parse);
}

const auto officer_changes = [](const std::string& d) { return sec::parsers::officer_change::parse_officer_changes(d); };
const auto earnings = [](const std::string& d) { return sec::parsers::earnings_release::parse_earnings_release(d); };

void BM_officer_change_notice(benchmark::State& s) { run(s, Corpus::Notice, officer_changes); }
void BM_officer_change_plain_8k(benchmark::State& s) { run(s, Corpus::Plain8K, officer_changes); }
void BM_officer_change_new_shapes(benchmark::State& s) { run(s, Corpus::Shapes, officer_changes); }
void BM_earnings_release(benchmark::State& s) { run(s, Corpus::Release, earnings); }
void BM_earnings_release_late_labels(benchmark::State& s) { run(s, Corpus::LateRelease, earnings); }
void BM_earnings_release_from_rows(benchmark::State& s) { run(s, Corpus::FromRows, earnings); }
void BM_earnings_release_from_lines(benchmark::State& s) { run(s, Corpus::FromLines, earnings); }
void BM_earnings_release_cents_asides(benchmark::State& s) { run(s, Corpus::CentsAsides, earnings); }

#define SIZES ->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_officer_change_notice) SIZES;
BENCHMARK(BM_officer_change_plain_8k) SIZES;
BENCHMARK(BM_officer_change_new_shapes) SIZES;
BENCHMARK(BM_earnings_release) SIZES;
BENCHMARK(BM_earnings_release_late_labels) SIZES;
BENCHMARK(BM_earnings_release_from_rows) SIZES;
BENCHMARK(BM_earnings_release_from_lines) SIZES;
BENCHMARK(BM_earnings_release_cents_asides) SIZES;
#undef SIZES

// The real 8-K documents, when present, one parse per document.
const std::map<std::string, std::string>& real_eightks() {
    static const std::map<std::string, std::string> docs = read_real_documents("8k");
    return docs;
}

template <class F>
void run_real(benchmark::State& state, F&& parse) {
    const auto& docs = real_eightks();
    if (docs.empty()) {
        state.SkipWithError("real documents not present");
        return;
    }
    std::int64_t bytes = 0;
    for (const auto& [name, doc] : docs) bytes += std::int64_t(doc.size());
    for (auto _ : state)
        for (const auto& [name, doc] : docs) benchmark::DoNotOptimize(parse(doc));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * bytes);
}

void BM_real_officer_change(benchmark::State& s) { run_real(s, officer_changes); }
void BM_real_earnings_release(benchmark::State& s) { run_real(s, earnings); }
BENCHMARK(BM_real_officer_change)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_real_earnings_release)->Unit(benchmark::kMicrosecond);

// The labelled current reports (their Item 5.02 notices, releases and
// exhibits), each parsed on its own as the extraction reads it.
void BM_labelled_officer_change(benchmark::State& s) {
    static const std::vector<std::string> docs = labelled_html_documents({"labeled/8k"});
    documents_throughput(s, docs, officer_changes);
}
BENCHMARK(BM_labelled_officer_change)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
