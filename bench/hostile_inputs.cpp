// Growth of the readers' time on hostile documents of 1, 4 and 16 MB: many
// distinct company-facts names, very long XML tokens, HTML tags full of quoted
// values, Sodir CSV files of one long line, and filings that push the text
// parsers' section finding (a holder table of distinct rows, a heading phrase
// many times over on one long line, earnings-release statement lines and
// result phrases). Linear readers take about four times as
// long for each fourfold size; compare the rows.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bench_util.hpp"
#include "sec/company_facts.hpp"
#include "sec/parsers/current_report/earnings_release.hpp"
#include "sec/parsers/current_report/eightk.hpp"
#include "sec/parsers/annual_report/exhibit21.hpp"
#include "sec/parsers/offering/offering.hpp"
#include "sec/parsers/current_report/officer_change.hpp"
#include "sec/parsers/proxy/ownership_table.hpp"
#include "sec/parsers/proxy/pay_ratio.hpp"
#include "sec/parsers/proxy/proposals.hpp"
#include "sec/parsers/proxy/audit_fees.hpp"
#include "sec/parsers/proxy/related_party.hpp"
#include "sec/parsers/proxy/summary_compensation.hpp"
#include "sec/parsers/xml_reader.hpp"
#include "sodir/index.hpp"
#include "text/html.hpp"

namespace {

using bench_util::MB;

// Three JSON shapes that each grow one map with ever more distinct keys: units under one concept,
// taxonomies under facts, or concepts under one taxonomy.
enum class Facts { DistinctUnits, DistinctTaxonomies, DistinctConcepts };

// Appends entries, each ending with a comma, until the text reaches the requested size. The last
// comma is then replaced by the brace that closes the innermost map. For distinct units, the
// prefix opens five braces (root, facts, us-gaap, Assets, units): the replaced comma closes units
// and "}}}}" closes the other four.
std::string make_facts(Facts kind, std::size_t bytes) {
    std::string doc = R"({"facts":{)";
    if (kind == Facts::DistinctUnits) doc += R"("us-gaap":{"Assets":{"units":{)";
    if (kind == Facts::DistinctConcepts) doc += R"("t":{)";
    for (std::size_t i = 0; doc.size() < bytes; ++i) {
        const std::string n = std::to_string(i);
        switch (kind) {
            case Facts::DistinctUnits: doc += "\"U" + n + "\":[],"; break;
            case Facts::DistinctTaxonomies: doc += "\"t" + n + "\":{},"; break;
            case Facts::DistinctConcepts: doc += "\"C" + n + "\":{\"units\":{}},"; break;
        }
    }
    // This relies on at least one entry having been appended, which happens whenever the requested
    // size is larger than the prefix.
    doc.back() = '}';
    if (kind == Facts::DistinctUnits) doc += "}}}}";
    else if (kind == Facts::DistinctConcepts) doc += "}}";
    else doc += "}";
    return doc;
}

void BM_CompanyFactsNames(benchmark::State& state, Facts kind) {
    const std::string& doc =
        bench_util::cached_document(kind, static_cast<std::size_t>(state.range(0)), make_facts);
    // The concepts case passes an empty concept list, which the registration below names all_kept.
    // The other two cases pass the financial concept list.
    const bool all = kind == Facts::DistinctConcepts;
    bench_util::parse_throughput(state, doc, [all](const std::string& d) {
        auto r = all ? sec::parse_company_facts(d, {}) : sec::parse_company_facts(d, sec::XBRL_FINANCIAL_CONCEPTS);
        // A failed parse throws instead of returning a count, so a malformed generated document
        // cannot pass as a fast run.
        if (!r) throw std::runtime_error(r.error());
        return r->size();
    });
}

BENCHMARK_CAPTURE(BM_CompanyFactsNames, distinct_units, Facts::DistinctUnits)
    ->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_CompanyFactsNames, distinct_taxonomies, Facts::DistinctTaxonomies)
    ->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_CompanyFactsNames, distinct_concepts_all_kept, Facts::DistinctConcepts)
    ->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(3);

// Four places a single token of megabytes can sit: an attribute value, a comment, text before the
// root, or element text.
enum class Token { AttributeValue, Comment, LeadingJunk, Text };

// Each document is one long run of 'x' of the requested size, wrapped in a few bytes of markup, so
// almost all the size is the one token.
std::string make_xml(Token kind, std::size_t bytes) {
    const std::string filler(bytes, 'x');
    switch (kind) {
        case Token::AttributeValue: return "<a b=\"" + filler + "\"/>";
        case Token::Comment: return "<a><!--" + filler + "--></a>";
        case Token::LeadingJunk: return filler + "<a/>";
        case Token::Text: return "<a>" + filler + "</a>";
    }
    return {};
}

// Reads every event; a document the reader refuses (the junk) counts as read.
std::size_t read_all(std::string_view doc) {
    // Reads from the string in memory, so this measures tokenizing alone, without file I/O.
    auto reader = sec::parsers::xml_reader::Reader::over(doc);
    std::size_t events = 0;
    for (;;) {
        auto e = reader.next();
        // An error and end of input both stop the count. A refused document therefore still
        // returns the events read before the refusal.
        if (!e || e->kind == sec::parsers::xml_reader::EventKind::Eof) return events;
        ++events;
    }
}

// The events count is what parse_throughput gets back from each pass.
void BM_XmlLongToken(benchmark::State& state, Token kind) {
    const std::string& doc = bench_util::cached_document(kind, static_cast<std::size_t>(state.range(0)), make_xml);
    bench_util::parse_throughput(state, doc, [](const std::string& d) { return read_all(d); });
}

BENCHMARK_CAPTURE(BM_XmlLongToken, attribute_value, Token::AttributeValue)
    ->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_XmlLongToken, comment, Token::Comment)
    ->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_XmlLongToken, leading_junk, Token::LeadingJunk)
    ->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_XmlLongToken, text, Token::Text)
    ->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same documents read from a file through the reader's small buffer,
// which grows while a read ends inside the long token.
void BM_XmlLongTokenFile(benchmark::State& state, Token kind) {
    // Each document is written once to a per-process temporary file before timing and removed
    // after the last pass. Only the attribute and comment shapes are registered for this
    // file-based variant.
    const std::string& doc = bench_util::cached_document(kind, static_cast<std::size_t>(state.range(0)), make_xml);
    const auto path = std::filesystem::temp_directory_path() /
                      ("vx-bench-long-token-" + std::to_string(::getpid()) + ".xml");
    {
        std::ofstream out(path, std::ios::binary);
        out.write(doc.data(), static_cast<std::streamsize>(doc.size()));
    }
    for (auto _ : state) {
        // The file is reopened on every pass, so each pass starts with an empty buffer and grows
        // it again through the long token.
        auto reader = sec::parsers::xml_reader::Reader::open(path);
        std::size_t events = 0;
        // If the open fails, no events are read and the pass still counts. The event total is kept
        // only to stop the loop from being optimised away.
        while (reader) {
            auto e = reader->next();
            if (!e || e->kind == sec::parsers::xml_reader::EventKind::Eof) break;
            ++events;
        }
        benchmark::DoNotOptimize(events);
    }
    // The rate counts the whole document once per pass, the same as the in-memory variant, so the
    // two can be compared.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(doc.size()));
    std::filesystem::remove(path);
}

BENCHMARK_CAPTURE(BM_XmlLongTokenFile, attribute_value, Token::AttributeValue)
    ->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_XmlLongTokenFile, comment, Token::Comment)
    ->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(3);

// Whether the empty values use double or single quotes.
enum class Quotes { Double, Single };

// One tag holding nothing but empty quoted values: <a ...>.
std::string make_quoted_tag(Quotes kind, std::size_t bytes) {
    // Pairs of empty quotes, one after another, until the tag reaches the requested size. At 1 MB
    // the single tag holds about half a million empty values.
    const std::string_view pair = kind == Quotes::Double ? "\"\"" : "''";
    std::string doc = "<p>before</p><a ";
    while (doc.size() < bytes) doc += pair;
    return doc + ">after</a>";
}

// Reports the size of the text that came out, which should be just "before" and "after".
void BM_HtmlQuotedValues(benchmark::State& state, Quotes kind) {
    const std::string& doc =
        bench_util::cached_document(kind, static_cast<std::size_t>(state.range(0)), make_quoted_tag);
    bench_util::parse_throughput(state, doc, [](const std::string& d) { return text::html::parse(d).text.size(); });
}

BENCHMARK_CAPTURE(BM_HtmlQuotedValues, double_quotes, Quotes::Double)
    ->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_HtmlQuotedValues, single_quotes, Quotes::Single)
    ->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(3);

// One shape: a head with no end tag, closed only by the body that follows it.
enum class Heads { EachEndedByBody };

// Heads without an end tag, each ended by the body after it.
std::string make_heads(Heads, std::size_t bytes) { return bench_util::repeat_to("<head>h<body><p>a</p>\n", bytes); }

// Each repetition reopens a head after a body, so a document of several MB holds hundreds of
// thousands of unclosed heads.
void BM_HtmlHeadsWithoutEndTag(benchmark::State& state) {
    const std::string& doc = bench_util::cached_document(Heads::EachEndedByBody, static_cast<std::size_t>(state.range(0)),
                                                         make_heads);
    bench_util::parse_throughput(state, doc, [](const std::string& d) { return text::html::parse(d).text.size(); });
}

BENCHMARK(BM_HtmlHeadsWithoutEndTag)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(3);

// Four ways raised footnote marks can fill a document.
enum class Raised { ManyMarks, UnclosedNestedSpans, LongStyle, WidePayRow };

// Footnote marks set raised, as the text layer reads and drops them: many
// marks after figures, a raised span whose nested spans never close, one span
// whose style runs on for megabytes, and a pay table whose one row holds a
// figure and a bare mark in every other cell.
std::string make_raised(Raised kind, std::size_t bytes) {
    // A plain paragraph before and after each shape, so there is ordinary text on both sides of
    // the hostile part.
    std::string doc = "<p>before</p>";
    switch (kind) {
        case Raised::ManyMarks:
            // Each repetition has a figure followed by a small raised span holding a digit, plus a
            // sup mark after a name, so every line carries two marks to drop.
            doc += bench_util::repeat_to(
                "<p>1,204,331<span style=\"font-size:5.85pt;position:relative;top:-3.15pt\">2</span> and "
                "Jane Roe<sup>(1)</sup></p>\n",
                bytes);
            break;
        case Raised::UnclosedNestedSpans:
            // One raised outer span, then nested raised spans that are never closed, each followed
            // by a digit. Nesting depth grows with the size of the document.
            doc += "<p><span style=\"font-size:6pt;vertical-align:super\">" +
                   bench_util::repeat_to("<span style=\"font-size:6pt;top:-3pt;position:relative\">1", bytes);
            break;
        case Raised::LongStyle:
            // A single span whose style attribute is the repeated declarations, so the whole size
            // of the document is one style value.
            doc += "<p>x<span style=\"" + bench_util::repeat_to("top:-3pt;bottom:3pt;", bytes) + "\">1</span></p>";
            break;
        case Raised::WidePayRow:
            // A pay table header of five columns, then one row whose cells keep alternating a
            // figure and a bare "1" until the requested size is reached.
            doc += "<p>Summary Compensation Table</p><table><tr><td>Name</td><td>Year</td><td>Salary</td>"
                   "<td>Bonus</td><td>Total</td></tr><tr><td>Jane Roe</td><td>2024</td>" +
                   bench_util::repeat_to("<td>1,000</td><td>1</td>", bytes) + "</tr></table>";
            break;
    }
    return doc + "<p>after</p>";
}

void BM_HtmlRaisedMarks(benchmark::State& state, Raised kind) {
    const std::string& doc =
        bench_util::cached_document(kind, static_cast<std::size_t>(state.range(0)), make_raised);
    bench_util::parse_throughput(state, doc, [](const std::string& d) {
        // The text layer and the pay table parser both run on each shape. Their sizes are added
        // together, so neither call can be dropped.
        return text::html::parse(d).text.size() + sec::parsers::summary_compensation::parse_summary_compensation(d).size();
    });
}

BENCHMARK_CAPTURE(BM_HtmlRaisedMarks, many_marks, Raised::ManyMarks)
    ->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_HtmlRaisedMarks, unclosed_nested_spans, Raised::UnclosedNestedSpans)
    ->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_HtmlRaisedMarks, long_style, Raised::LongStyle)
    ->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_HtmlRaisedMarks, wide_pay_row, Raised::WidePayRow)
    ->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(3);

// One shape: a CSV whose second line is the whole requested size.
enum class Lines { OneLongLine };

// A header, one line of the requested number of 'x' characters, then a short data line. That gives
// exactly two data rows, which the benchmark checks.
std::string make_long_line(Lines, std::size_t bytes) {
    std::string doc = "a,b\n";
    doc.append(bytes, 'x');
    return doc + "\n1,2\n";
}

// Row count of a user-supplied Sodir table, read from a file in blocks.
void BM_SodirRowCountLongLine(benchmark::State& state) {
    const std::string& doc = bench_util::cached_document(Lines::OneLongLine, static_cast<std::size_t>(state.range(0)),
                                                         make_long_line);
    // Written to a per-process temporary file, because the row count is read from a file in
    // blocks. The file is removed after the last pass.
    const auto path =
        std::filesystem::temp_directory_path() / ("vx-bench-long-line-" + std::to_string(::getpid()) + ".csv");
    {
        std::ofstream out(path, std::ios::binary);
        out.write(doc.data(), static_cast<std::streamsize>(doc.size()));
    }
    for (auto _ : state) {
        const std::uint64_t rows = sodir::count_data_rows(path);
        // The long line and "1,2" make two rows. Any other count means the line was split or lost,
        // and the benchmark is skipped.
        if (rows != 2) state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(rows);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(doc.size()));
    std::filesystem::remove(path);
}

BENCHMARK(BM_SodirRowCountLongLine)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(3);

// Filing shapes for the text parsers. Each one fills the document with a single pattern that makes
// a parser's section finding or row grouping see the same structure over and over.
enum class Filing {
    HolderTable, UnderwritingLine, ProceedsLine, RelatedPartyLine,
    // A cover naming firms as underwriters beside a syndicate table whose
    // rows name them again and again: one entry per firm, not per row.
    SyndicateRows,
    // Proxy shapes: item headings, shareholder-proposal parts, pay-ratio
    // words, run-in fee labels and holder lines per share class, each on
    // every line.
    ItemHeadings, HolderProposalParts, RatioWords, FeeLabels, ShareClassLines,
    // Governance shapes: one summary table of matters with a row per line,
    // verdict sentences listing numbers in words under item headings, pay
    // ratios with dashes beside exchange ratios, and short fee tables with
    // totals, each filling the document.
    VotingMattersRows, VerdictLists, DashRatios, FeeTablesWithTotals,
    // A related-party section under a heading in capitals with a mixed-case
    // sub-heading on every other line (it runs on to a heading in capitals
    // that never comes), and holder lines per class under "Title of
    // Security" whose first class line counts 0.
    CapitalsSubHeadings, ZeroFirstClassLines,
    // A current report that repeats another item's heading before each Item
    // 5.02 and a person after it: many other-item ranges, many people.
    OtherItemMentions,
    // A related-party sentence listing an amount per party for the whole
    // document, and a pay table whose executive's title runs on in the name
    // cell of every year row.
    RespectivelyAmounts, ContinuedTitleRows,
    // A holder header as wide as the document: a class and a percent column
    // per class, a heading over count and units spread over every column;
    // one holder whose name cell wraps onto an address line per class line
    // below; a pay table without a Total column over every line.
    ClassColumnGroups, UnitsHeadingColumns, AddressClassLines, PayRowsWithoutTotal,
};

// A letter name for `n` ("Holder Bcd"): digits in a name would read as
// footnote marks.
std::string letter_name(std::size_t n) {
    // Writes n in base 26, least significant letter first, with 'a' as zero. For example, 0 gives
    // "a", 27 gives "bb" and 26 gives "ab". Each n gets its own word, and the first letter is then
    // made upper case.
    std::string word;
    do {
        word.push_back(char('a' + n % 26));
        n /= 26;
    } while (n > 0);
    // Upper-cases only the first letter, so 27 becomes "Holder Bb".
    word[0] = char(word[0] - 'a' + 'A');
    return "Holder " + word;
}

std::string make_filing(Filing kind, std::size_t bytes) {
    // The same opening paragraph for every shape, placed before any heading the parsers look for.
    std::string doc = "<html><body><p>Prospectus and proxy statement</p>\n";
    switch (kind) {
        case Filing::HolderTable: {
            // Every row a distinct holder, so each is kept.
            doc += "<p>Security Ownership of Certain Beneficial Owners and Management</p>\n<table>"
                   "<tr><td>Name of Beneficial Owner</td><td>Shares Beneficially Owned</td>"
                   "<td>Percent of Class</td></tr>\n";
            // Rows are added until the document reaches the requested size; the shares start at
            // 1000 and rise by one per row.
            for (std::size_t i = 0; doc.size() < bytes; ++i)
                doc += "<tr><td>" + letter_name(i) + "</td><td>" + std::to_string(1000 + i) + "</td><td>1.5%</td></tr>\n";
            doc += "</table>\n";
            break;
        }
        case Filing::UnderwritingLine:
            doc += "<p>" + bench_util::repeat_to("underwriting ", bytes) + "</p>\n";
            break;
        case Filing::SyndicateRows: {
            doc += "<p>Example Securities LLC and Sample Capital Markets, LLC are acting as representatives of the "
                   "underwriters.</p>\n<p>UNDERWRITING</p>\n<table><tr><td>Underwriter</td><td>Number of Shares</td></tr>\n";
            // Only 50 distinct firms (i % 50), repeated for every row, so the underwriter list
            // should stay at one entry per firm however large the document is.
            for (std::size_t i = 0; doc.size() < bytes; ++i)
                doc += "<tr><td>" + letter_name(i % 50) + " Securities LLC</td><td>1,000</td></tr>\n";
            doc += "</table>\n";
            break;
        }
        case Filing::ProceedsLine:
            doc += "<p>" + bench_util::repeat_to("use of proceeds ", bytes) + "</p>\n";
            break;
        case Filing::RelatedPartyLine:
            doc += "<p>" +
                   bench_util::repeat_to("transactions with related persons related person transactions "
                                         "related party transactions certain relationships and related ",
                                         bytes) +
                   "</p>\n";
            break;
        case Filing::ItemHeadings:
            // An item heading followed by a vote sentence on every pair of lines, so every heading
            // starts a new possible section.
            doc += bench_util::repeat_to("<p>Item 1</p>\n<p>The affirmative vote of the holders.</p>\n", bytes);
            break;
        case Filing::HolderProposalParts:
            doc += bench_util::repeat_to("<p>Shareholder Proposals</p>\n<p>Proposal 2: Vote Disclosure by Class</p>\n", bytes);
            break;
        case Filing::RatioWords:
            // One paragraph of ratio words with no figure that forms a ratio, repeated to the full
            // size.
            doc += "<p>Pay Ratio</p>\n<p>" + bench_util::repeat_to("ratio median 5x 1 to x ", bytes) + "</p>\n";
            break;
        case Filing::FeeLabels:
            doc += bench_util::repeat_to("<p>Audit Fees. No figure is given here for the year.</p>\n", bytes);
            break;
        case Filing::ShareClassLines:
            doc += "<p>Security Ownership of Certain Beneficial Owners and Management</p>\n<table>"
                   "<tr><td>Name of Beneficial Owner</td><td>Shares Beneficially Owned</td></tr>\n";
            // Each holder's own row has an empty share cell, followed by one row per share class
            // with a count.
            for (std::size_t i = 0; doc.size() < bytes; ++i)
                doc += "<tr><td>" + letter_name(i) + "</td><td></td></tr>\n<tr><td>Class A</td><td>" +
                       std::to_string(10 + i) + "</td></tr>\n<tr><td>Class B</td><td>7</td></tr>\n";
            doc += "</table>\n";
            break;
        case Filing::VotingMattersRows:
            doc += "<table><tr><td>Proposal</td><td>Board Recommendation</td><td>Page</td></tr>\n";
            // Proposal numbers cycle from 1 to 40, and the page cell keeps rising, so the rows are
            // not all identical.
            for (std::size_t i = 0; doc.size() < bytes; ++i)
                doc += "<tr><td>" + std::to_string(1 + i % 40) + ". Election of Directors</td><td>FOR</td><td>" +
                       std::to_string(i) + "</td></tr>\n";
            doc += "</table>\n";
            break;
        case Filing::VerdictLists:
            doc += bench_util::repeat_to("<p>Item 1</p>\n<p>Nominees</p>\n<p>The Board recommends a vote FOR Proposals "
                                         "One, Two and Three and AGAINST Proposal No. Six.</p>\n",
                                         bytes);
            break;
        case Filing::DashRatios:
            // Dashed figures, a colon ratio and the word "exchange", repeated on one long line
            // after the heading.
            doc += "<p>Pay Ratio</p>\n<p>" + bench_util::repeat_to("ratio median 296-1 10-10 1:25 exchange ", bytes) + "</p>\n";
            break;
        case Filing::FeeTablesWithTotals:
            // Whole small fee tables repeated, each closed by its own Total row of 105, which is
            // 100 plus 5.
            doc += bench_util::repeat_to("<table><tr><td>Audit</td><td>100</td></tr><tr><td>Tax</td><td>5</td></tr>"
                                         "<tr><td>Total</td><td>105</td></tr></table>\n",
                                         bytes);
            break;
        case Filing::CapitalsSubHeadings:
            // A heading in capitals, then a mixed-case sub-heading and an amount sentence
            // repeated. No later heading in capitals ever ends the section.
            doc += "<p>CERTAIN RELATIONSHIPS AND RELATED PERSON TRANSACTIONS</p>\n" +
                   bench_util::repeat_to("<p>Arrangements With Mr. Example</p>\n<p>In 2024 we paid him $250,000.</p>\n",
                                         bytes);
            break;
        case Filing::ZeroFirstClassLines:
            doc += "<p>Security Ownership of Certain Beneficial Owners and Management</p>\n<table>"
                   "<tr><td>Name of Beneficial Owner</td><td>Title of Security</td><td>Number of Shares</td></tr>\n";
            for (std::size_t i = 0; doc.size() < bytes; ++i)
                doc += "<tr><td rowspan=2>" + letter_name(i) + "</td><td>Class A Common</td><td>0</td></tr>\n"
                       "<tr><td>Class B Common</td><td>" + std::to_string(10 + i) + "</td></tr>\n";
            doc += "</table>\n";
            break;
        case Filing::ClassColumnGroups: {
            doc += "<p>Security Ownership of Certain Beneficial Owners and Management</p>\n<table><tr>"
                   "<td>Name of Beneficial Owner</td>";
            // The header and the single holder row grow together, a class and a percent column per
            // step. The loop checks both against the requested size. Class numbers repeat after
            // 10,000 groups, and every holder cell is an em dash entity.
            std::string row = "<tr><td>Holder Abc</td>";
            for (std::size_t i = 0; doc.size() + row.size() < bytes; ++i) {
                doc += "<td>Class " + std::to_string(i % 10000) + " Shares</td><td>% of Class</td>";
                row += "<td>&#8212;</td><td>&#8212;</td>";
            }
            doc += "</tr>\n" + row + "</tr>\n</table>\n";
            break;
        }
        case Filing::UnitsHeadingColumns: {
            // A units heading spanning 4,000 columns sits over a header row that gains one units
            // column per step, matched by a figure cell in the holder row.
            doc += "<p>Security Ownership of Certain Beneficial Owners and Management</p>\n<table><tr><td></td>"
                   "<td colspan=4000>Number of Shares or Units</td></tr><tr><td>Beneficial Owners</td>";
            std::string row = "<tr><td>Holder Abc</td>";
            for (std::size_t i = 0; doc.size() + row.size() < bytes; ++i) {
                doc += "<td>Stock Units</td>";
                row += "<td>1,000</td>";
            }
            doc += "</tr>\n" + row + "</tr>\n</table>\n";
            break;
        }
        case Filing::AddressClassLines:
            doc += "<p>Security Ownership of Certain Beneficial Owners and Management</p>\n<table><tr><td>Name and "
                   "Address of Beneficial Owner</td><td>Title of Class</td><td>Amount and Nature of Beneficial "
                   "Ownership</td><td>Percent of Class</td></tr>\n<tr><td>Example Capital LLC</td><td>Class A</td>"
                   "<td>0</td><td>*</td></tr>\n";
            // One holder row is followed by address rows, each holding a class B line. Street
            // numbers cycle from 100 to 999, and the counts keep rising.
            for (std::size_t i = 0; doc.size() < bytes; ++i)
                doc += "<tr><td>" + std::to_string(100 + i % 900) + " Example Street, Boston, MA 02110</td><td>Class "
                       "B</td><td>" + std::to_string(1000 + i) + "</td><td>2.0%</td></tr>\n";
            doc += "</table>\n";
            break;
        case Filing::PayRowsWithoutTotal:
            doc += "<p>Summary Compensation Table</p>\n<table><tr><td>Name and Principal Position</td><td>Year</td>"
                   "<td>Salary ($)</td><td>Bonus ($)</td><td>All Other Compensation ($)</td></tr>\n";
            // A pay header with no Total column and one year row per executive, each with a dash
            // bonus cell, repeated to the requested size.
            for (std::size_t i = 0; doc.size() < bytes; ++i)
                doc += "<tr><td>" + letter_name(i) + ", Chief Executive Officer</td><td>2024</td><td>100,000</td>"
                       "<td>&#8212;</td><td>1,500</td></tr>\n";
            doc += "</table>\n";
            break;
        case Filing::OtherItemMentions:
            // Every Item 5.02 is preceded by an Item 8.01 heading. substr(7) drops "Holder " from
            // the name, so 27 gives the person "Mr. Bb Example".
            for (std::size_t i = 0; doc.size() < bytes; ++i)
                doc += "<p>Item 8.01 Other Events</p>\n<p>Item 5.02 Departure of Directors</p>\n<p>Mr. " +
                       letter_name(i).substr(7) + " Example resigned as Treasurer.</p>\n";
            break;
        case Filing::RespectivelyAmounts:
            // One sentence listing an amount per party across the whole document, closed by ",
            // respectively" and a following heading.
            doc += "<p>Related Party Transactions</p>\n<p>In 2024 we paid the children of a director " +
                   bench_util::repeat_to("$10,0001 and ", bytes) + "$1, respectively.</p>\n<p>Other Matters</p>\n";
            break;
        case Filing::ContinuedTitleRows:
            // A name row with empty cells, then year rows whose name cell holds only a title that
            // runs on, repeated to the requested size.
            doc += "<p>Summary Compensation Table</p>\n<table><tr><td>Name and Principal Position</td><td>Year</td>"
                   "<td>Salary ($)</td><td>Total ($)</td></tr>\n<tr><td>Jane Roe</td><td></td><td></td><td></td></tr>\n" +
                   bench_util::repeat_to("<tr><td>Executive Vice President,</td><td>2024</td><td>1,000</td><td>2,000</td></tr>\n",
                                         bytes) +
                   "</table>\n";
            break;
    }
    return doc + "</body></html>\n";
}

// Every parser the extraction runs on a document of the filing's family: a
// proxy statement, an annual report, a prospectus. Returns the rows found.
std::size_t proxy_parsers(std::string_view d) {
    namespace p = sec::parsers;
    // Adds up list sizes and optional results (true counts as 1). Every parser's output is then
    // used and none of the calls can be dropped, and the sum gives a rough count of what was
    // found.
    return p::ownership_table::parse_ownership_table(d).size() +
           p::summary_compensation::parse_summary_compensation(d).size() +
           p::proxy_governance::parse_proposals(d).size() + p::proxy_governance::parse_ceo_pay_ratio(d).has_value() +
           p::proxy_governance::parse_audit_fees(d).has_value() + p::related_party::parse_transactions(d).size();
}

// The subset run on an annual report: holder table, related-party transactions and subsidiaries.
std::size_t annual_report_parsers(std::string_view d) {
    namespace p = sec::parsers;
    return p::ownership_table::parse_ownership_table(d).size() + p::related_party::parse_transactions(d).size() +
           p::exhibit21::parse_subsidiaries(d).size();
}

// The offering parsers, where terms and use of proceeds count 1 each when found.
std::size_t offering_parsers(std::string_view d) {
    namespace p = sec::parsers::offering;
    return p::parse_offering_terms(d).has_value() + p::parse_underwriters(d).size() +
           p::parse_use_of_proceeds(d).has_value() + p::parse_selling_stockholders(d).size();
}

// Current-report items plus officer changes.
std::size_t current_report_parsers(std::string_view d) {
    namespace p = sec::parsers;
    return p::eightk::parse_items(d).size() + p::officer_change::parse_officer_changes(d).size();
}

// The parser family and the document shape are chosen at registration, so one shape can be timed
// under several families.
void BM_FilingParsers(benchmark::State& state, std::size_t (*parsers)(std::string_view), Filing kind) {
    const std::string& doc = bench_util::cached_document(kind, static_cast<std::size_t>(state.range(0)), make_filing);
    std::size_t rows = 0;
    bench_util::parse_throughput(state, doc, [&](const std::string& d) { return rows = parsers(d); });
    // rows holds the total from the last pass. A count that stays near zero on a large document
    // shows the shape was not read as a section or table at all.
    state.counters["rows"] = double(rows);
}

// A single pass per size, since some of these shapes take long at 16 MB. The time is compared
// across the 1, 4 and 16 rows.
BENCHMARK_CAPTURE(BM_FilingParsers, proxy_holder_table, proxy_parsers, Filing::HolderTable)
    ->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_FilingParsers, annual_report_holder_table, annual_report_parsers, Filing::HolderTable)
    ->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_FilingParsers, offering_underwriting_line, offering_parsers, Filing::UnderwritingLine)
    ->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_FilingParsers, offering_syndicate_rows, offering_parsers, Filing::SyndicateRows)
    ->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_FilingParsers, offering_proceeds_line, offering_parsers, Filing::ProceedsLine)
    ->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_FilingParsers, proxy_related_party_line, proxy_parsers, Filing::RelatedPartyLine)
    ->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_FilingParsers, annual_report_related_party_line, annual_report_parsers, Filing::RelatedPartyLine)
    ->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_FilingParsers, proxy_item_headings, proxy_parsers, Filing::ItemHeadings)
    ->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_FilingParsers, proxy_holder_proposal_parts, proxy_parsers, Filing::HolderProposalParts)
    ->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_FilingParsers, proxy_ratio_words, proxy_parsers, Filing::RatioWords)
    ->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_FilingParsers, proxy_fee_labels, proxy_parsers, Filing::FeeLabels)
    ->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_FilingParsers, proxy_share_class_lines, proxy_parsers, Filing::ShareClassLines)
    ->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_FilingParsers, proxy_voting_matters_rows, proxy_parsers, Filing::VotingMattersRows)
    ->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_FilingParsers, proxy_verdict_lists, proxy_parsers, Filing::VerdictLists)
    ->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_FilingParsers, proxy_dash_ratios, proxy_parsers, Filing::DashRatios)
    ->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_FilingParsers, proxy_fee_tables_with_totals, proxy_parsers, Filing::FeeTablesWithTotals)
    ->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_FilingParsers, proxy_capitals_sub_headings, proxy_parsers, Filing::CapitalsSubHeadings)
    ->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_FilingParsers, proxy_zero_first_class_lines, proxy_parsers, Filing::ZeroFirstClassLines)
    ->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_FilingParsers, current_report_other_item_mentions, current_report_parsers,
                  Filing::OtherItemMentions)
    ->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_FilingParsers, proxy_respectively_amounts, proxy_parsers, Filing::RespectivelyAmounts)
    ->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_FilingParsers, proxy_continued_title_rows, proxy_parsers, Filing::ContinuedTitleRows)
    ->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_FilingParsers, proxy_class_column_groups, proxy_parsers, Filing::ClassColumnGroups)
    ->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_FilingParsers, proxy_units_heading_columns, proxy_parsers, Filing::UnitsHeadingColumns)
    ->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_FilingParsers, proxy_address_class_lines, proxy_parsers, Filing::AddressClassLines)
    ->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_FilingParsers, proxy_pay_rows_without_total, proxy_parsers, Filing::PayRowsWithoutTotal)
    ->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(1);

// Earnings-release shapes: a plain-text statement of many figure lines with
// wrapped labels, and result phrases ("earnings of $", ", or $", "per diluted
// share", "net loss per share") on every line with no figure they accept.
// A long table of figure rows, each with result labels before amounts
// "from $" that give no figure of the period, under one unit header.
enum class Release { StatementLines, ResultPhrases, FiguresInALongTable };

// All three shapes begin with a results sentence, so the text reads as a release before the
// hostile part begins.
std::string make_release(Release kind, std::size_t bytes) {
    std::string doc = "Example Corp reports fourth quarter results; revenue and net income.\n";
    // Every table row has two "from $" amounts and one plain figure cell, all under a thousands
    // header.
    if (kind == Release::FiguresInALongTable)
        return doc + "<table><tr><td>(in thousands)</td></tr>\n" +
               bench_util::repeat_to("<tr><td>Net loss narrowed from $41.1 and total revenue from $5</td><td>7</td></tr>\n",
                                     bytes) +
               "</table>\n";
    // Labels wrapped onto a second line before the figures, with a parenthesised negative amount,
    // so each label has to be joined to the line below it.
    if (kind == Release::StatementLines)
        return doc + bench_util::repeat_to("Cost of sales, buying and\n occupancy   6,282   6,402   $ (11,903)\n"
                                           "Basic\n  Earnings per share   $ 0.25   $ 1.04\n",
                                           bytes);
    // Result phrases with nothing or a letter after "$", so none of them gives a figure.
    return doc + bench_util::repeat_to("adjusted earnings of $ per diluted share, or $x per share from $( net loss "
                                       "per share compared with $ fourth-quarter ended\n",
                                       bytes);
}

// found is 1 when the last pass returned a result and 0 otherwise. The result phrases shape is
// built to give nothing.
void BM_EarningsRelease(benchmark::State& state, Release kind) {
    const std::string& doc = bench_util::cached_document(kind, static_cast<std::size_t>(state.range(0)), make_release);
    std::size_t found = 0;
    bench_util::parse_throughput(state, doc, [&](const std::string& d) {
        return found = sec::parsers::earnings_release::parse_earnings_release(d).has_value();
    });
    state.counters["found"] = double(found);
}

// One pass per size, the same as the filing parsers.
BENCHMARK_CAPTURE(BM_EarningsRelease, statement_lines, Release::StatementLines)
    ->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_EarningsRelease, result_phrases, Release::ResultPhrases)
    ->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_EarningsRelease, figures_in_a_long_table, Release::FiguresInALongTable)
    ->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

// The library's standard entry point runs every registered benchmark that matches the command-line
// filter.
BENCHMARK_MAIN();
