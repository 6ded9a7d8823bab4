// Throughput of the Schedule 13D/13G, offering and Exhibit 21 parsers on
// generated documents of 1, 10 and 100 MB (MB/s on one core; equal rates across
// the sizes show linear growth), and on the real documents when present. The
// structured Schedule 13D/13G reader runs on 1, 4 and 16 MB and on the real
// submissions.
#include "sec/parsers/annual_report/exhibit21.hpp"
#include "sec/parsers/offering/offering.hpp"
#include "sec/parsers/schedule13/sc13_xml.hpp"
#include "sec/parsers/schedule13/sc13d.hpp"
#include "text/html.hpp"

#include "bench/bench_util.hpp"

#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace bench_util;

// One cover page as filer agents render it: every block is a new reporting
// person, so the heading search and the row readers run once per ~1.5 KB.
constexpr std::string_view COVER_PAGE =
    "<table><tr><td>(1)</td><td>NAMES OF REPORTING PERSONS<br>Harbor Point Capital LP</td></tr>\n"
    "<tr><td>(2)</td><td>CHECK THE APPROPRIATE BOX IF A MEMBER OF A GROUP (a) [ ] (b) [X]</td></tr>\n"
    "<tr><td>(3)</td><td>SEC USE ONLY</td></tr>\n<tr><td>(4)</td><td>WC</td></tr>\n"
    "<tr><td>(6)</td><td>Delaware</td></tr>\n<tr><td>(7)</td><td>1,250,000</td></tr>\n"
    "<tr><td>(8)</td><td>0</td></tr>\n<tr><td>(9)</td><td>1,250,000</td></tr>\n"
    "<tr><td>(10)</td><td>0</td></tr>\n<tr><td>(11)</td><td>1,250,000</td></tr>\n"
    "<tr><td>(13)</td><td>Percent of class represented by amount in Row (11)&nbsp;7.4%</td></tr>\n"
    "<tr><td>(14)</td><td>PN</td></tr></table>\n"
    "<p style=\"margin:0\">The Reporting Persons beneficially own the Shares reported herein as of the date "
    "of this statement; caf\xC3\xA9 holdings of \xE2\x82\xAC 5 million are not included.</p>\n";

// The same page as a filer agent's caption cells set it: the row number in a
// cell of its own, caption and value in paragraphs of the next, some values
// blank, so each row's locator is read back over its number.
constexpr std::string_view CAPTIONED_COVER_PAGE =
    "<table><tr><td>(1)</td><td><p>NAMES OF REPORTING PERSONS</p><p>Harbor Point Capital LP</p></td></tr>\n"
    "<tr><td>(2)</td><td><p>CHECK THE APPROPRIATE BOX IF A MEMBER OF A GROUP</p><p>(a) [ ] (b) [X]</p></td></tr>\n"
    "<tr><td>(4)</td><td><p>SOURCE OF FUNDS (see instructions)</p><p>WC</p></td></tr>\n"
    "<tr><td>(6)</td><td><p>CITIZENSHIP OR PLACE OF ORGANIZATION</p><p>Delaware</p></td></tr>\n"
    "<tr><td rowspan=\"4\">NUMBER OF SHARES BENEFICIALLY OWNED BY EACH REPORTING PERSON WITH</td><td>(7)</td>"
    "<td><p>SOLE VOTING POWER</p><p>1,250,0001 shares</p></td></tr>\n"
    "<tr><td>(8)</td><td><p>SHARED VOTING POWER</p><p>&nbsp;</p></td></tr>\n"
    "<tr><td>(9)</td><td><p>SOLE DISPOSITIVE POWER</p><p>1,250,000 shares</p></td></tr>\n"
    "<tr><td>(10)</td><td><p>SHARED DISPOSITIVE POWER</p><p>None</p></td></tr>\n"
    "<tr><td>(11)</td><td><p>AGGREGATE AMOUNT BENEFICIALLY OWNED BY EACH REPORTING PERSON</p><p>1,250,000</p></td></tr>\n"
    "<tr><td>(12)</td><td><p>CHECK IF THE AGGREGATE AMOUNT IN ROW (11) EXCLUDES CERTAIN SHARES</p></td></tr>\n"
    "<tr><td>(13)</td><td><p>PERCENT OF CLASS REPRESENTED BY AMOUNT IN ROW (11)</p><p>7.4%</p></td></tr>\n"
    "<tr><td>(14)</td><td><p>TYPE OF REPORTING PERSON (see instructions)</p><p>PN</p></td></tr></table>\n";

// Captioned rows whose counts are references or blank and whose percent is
// written in words: each count row looks back for a reference's words, and
// the percent reader tries each figure of its row for a spelled sign.
constexpr std::string_view REFERENCED_COVER_PAGE =
    "<table><tr><td>(1)</td><td><p>NAMES OF REPORTING PERSONS</p><p>Harbor Point Capital LP</p></td></tr>\n"
    "<tr><td>(7)</td><td><p>SOLE VOTING POWER</p><p>See Item 4 and Item 5(a) of this statement</p></td></tr>\n"
    "<tr><td>(8)</td><td><p>SHARED VOTING POWER</p><p>See Row 7</p></td></tr>\n"
    "<tr><td>(9)</td><td><p>SOLE DISPOSITIVE POWER</p><p>See Item 4</p></td></tr>\n"
    "<tr><td>(10)</td><td><p>SHARED DISPOSITIVE POWER</p><p>None</p></td></tr>\n"
    "<tr><td>(11)</td><td><p>AGGREGATE AMOUNT BENEFICIALLY OWNED BY EACH REPORTING PERSON</p><p>&nbsp;</p></td></tr>\n"
    "<tr><td>(13)</td><td><p>PERCENT OF CLASS REPRESENTED BY AMOUNT IN ROW (11)</p><p>based on 12 345 678 shares "
    "outstanding on 3 31 2024 and 2 classes 7.4 per cent</p></td></tr>\n"
    "<tr><td>(14)</td><td><p>TYPE OF REPORTING PERSON (see instructions)</p><p>PN</p></td></tr></table>\n";

constexpr std::string_view SCHEDULE13_HEAD =
    "<p>SCHEDULE 13D</p><p>(Amendment No. 3)*</p><p>Northwind Traders, Inc.</p>\n";
constexpr std::string_view SCHEDULE13_TAIL =
    "<p>Item 4. Purpose of Transaction</p><p>The Reporting Persons acquired the Shares for investment.</p>"
    "<p>Item 5. Interest in Securities of the Issuer</p>\n";

constexpr std::string_view PROSPECTUS_HEAD =
    "<p><b>PROSPECTUS</b></p><p>This is the initial public offering of Northwind Traders, Inc. We are offering "
    "6,000,000 shares of our common stock.</p><p>The initial public offering price is $17.00 per share. The gross "
    "proceeds to us will be $102.0 million and the net proceeds approximately $94.1&nbsp;million.</p>\n"
    "<h2>USE OF PROCEEDS</h2><p>We intend to use the net proceeds to repay our term loan and for general "
    "corporate purposes.</p>\n<h2>UNDERWRITING</h2><p>Goldman Sachs &amp; Co. LLC and Morgan Stanley &amp; Co. "
    "LLC are the representatives.</p>\n<h2>SELLING STOCKHOLDERS</h2><table>\n";

constexpr std::string_view HOLDER_ROW =
    "<tr><td>Elena R. Marsh</td><td>&nbsp;</td><td>650,000</td><td>500,000</td><td>150,000</td></tr>\n";

// The body of a prospectus: prose with amounts and tables, no further phrases.
constexpr std::string_view PROSPECTUS_BODY =
    "<p style=\"margin:0\">Revenue for fiscal 2023 was $1.2&nbsp;billion, an increase of 8% over the prior year. "
    "Operating expenses rose to $845.3 million, driven by headcount and facilities in M\xC3\xBCnchen.</p>\n"
    "<table><tr><td>Net sales</td><td>$</td><td>1,204,331</td></tr><tr><td>Cost of sales</td><td>$</td>"
    "<td>(705,112)</td></tr></table>\n";

std::string prospectus(std::size_t bytes) {
    std::string doc(PROSPECTUS_HEAD);
    for (int i = 0; i < 40; ++i) doc.append(HOLDER_ROW);
    doc.append("</table>\n");
    while (doc.size() < bytes) doc.append(PROSPECTUS_BODY);
    return doc;
}

std::string schedule13(std::size_t bytes, std::string_view page = COVER_PAGE) {
    std::string doc(SCHEDULE13_HEAD);
    while (doc.size() + SCHEDULE13_TAIL.size() < bytes) doc.append(page);
    doc.append(SCHEDULE13_TAIL);
    return doc;
}

constexpr std::array<std::string_view, 5> SUBSIDIARY_PLACES = {"Delaware", "Netherlands", "Cayman Islands", "Bayern",
                                                                 "Ontario"};

std::string subsidiary_name(std::size_t i) {
    return "Northwind Holding " + std::to_string(i) + (i % 3 == 0 ? " GmbH" : ", LLC");
}

// Distinct subsidiaries in the markup filer software writes (a styled table
// row per subsidiary, name and jurisdiction in cells of their own; about
// 450 bytes per entry, as in the real attachments).
std::string exhibit21(std::size_t bytes) {
    constexpr std::string_view CELL =
        "<td colspan=\"3\" style=\"padding:2px 1pt;text-align:left;vertical-align:top\"><font style=\"color:#000000;"
        "font-family:'Times New Roman',serif;font-size:10pt;font-weight:400;line-height:120%\">";
    std::string doc = "<p>EXHIBIT 21</p><p>SUBSIDIARIES OF THE REGISTRANT</p><table>\n";
    for (std::size_t i = 0; doc.size() < bytes; ++i) {
        doc.append("<tr>").append(CELL).append(subsidiary_name(i)).append("</font></td>");
        doc.append(CELL).append(SUBSIDIARY_PLACES[i % SUBSIDIARY_PLACES.size()]).append("</font></td></tr>\n");
    }
    return doc;
}

// The worst case: bare lines, one subsidiary per ~35 bytes, every fifth one
// with its jurisdiction after a double no-break space.
std::string exhibit21_dense(std::size_t bytes) {
    std::string doc = "EXHIBIT 21\n";
    for (std::size_t i = 0; doc.size() < bytes; ++i) {
        doc.append(subsidiary_name(i));
        if (i % 5 == 0) doc.append("&nbsp;&nbsp;").append(SUBSIDIARY_PLACES[i % SUBSIDIARY_PLACES.size()]);
        doc.append("<br>\n");
    }
    return doc;
}

// Subsidiaries grouped under place headings: a header naming the columns,
// then a heading row spread over the table every four names, the names
// under it with an ownership figure and no place.
std::string exhibit21_headings(std::size_t bytes) {
    std::string doc = "<p>EXHIBIT 21</p><p>SUBSIDIARIES OF</p><p>NORTHWIND TRADERS, INC.</p><table>\n"
                      "<tr><td><b>Name of Entity</b></td><td><b>Percent Owned</b></td></tr>\n";
    for (std::size_t i = 0; doc.size() < bytes; ++i) {
        if (i % 4 == 0)
            doc.append("<tr><td colspan=\"2\"><b>").append(SUBSIDIARY_PLACES[(i / 4) % SUBSIDIARY_PLACES.size()])
                .append("</b></td></tr>\n");
        doc.append("<tr><td>").append(subsidiary_name(i)).append("</td><td>100%</td></tr>\n");
    }
    return doc.append("</table>");
}

// Every name stacked in one cell and every place in the next, one per line:
// one row whose two cells grow with the document.
std::string exhibit21_stacked(std::size_t bytes) {
    std::string names, places;
    for (std::size_t i = 0; names.size() + places.size() < bytes; ++i) {
        names.append(subsidiary_name(i)).append("<br>");
        places.append(SUBSIDIARY_PLACES[i % SUBSIDIARY_PLACES.size()]).append("<br>");
    }
    return "<p>Exhibit 21</p><table><tr><td>Name</td><td>Jurisdiction</td></tr><tr><td>" + names + "</td><td>" +
           places + "</td></tr></table>";
}

// A syndicate table whose firms stand stacked in one cell beside their
// counts stacked in the next, the whole list in one row.
std::string stacked_syndicate(std::size_t bytes) {
    std::string names, counts;
    for (std::size_t i = 0; names.size() + counts.size() < bytes; ++i) {
        names.append("Northwind Securities ").append(std::to_string(i)).append(", LLC<br>");
        counts.append(std::to_string(1000 + i % 9000)).append("<br>");
    }
    return "<p>PROSPECTUS</p><p>UNDERWRITING</p><table><tr><td>Underwriter</td><td>Number of Shares</td></tr><tr><td>" +
           names + "Total</td><td>" + counts + "</td></tr></table>";
}

// One reporting person of a structured 13D as filer agents write it (about 900
// bytes with its indentation), so a large submission is many persons.
constexpr std::string_view STRUCTURED_PERSON = R"(
      <reportingPersonInfo>
        <reportingPersonCIK>0001373604</reportingPersonCIK>
        <reportingPersonNoCIK>N</reportingPersonNoCIK>
        <reportingPersonName>Harbor Point Capital Partners, L.P.</reportingPersonName>
        <memberOfGroup>b</memberOfGroup>
        <fundType>WC</fundType>
        <fundType>AF</fundType>
        <legalProceedings>N</legalProceedings>
        <citizenshipOrOrganization>DE</citizenshipOrOrganization>
        <soleVotingPower>0.00</soleVotingPower>
        <sharedVotingPower>6294951.00</sharedVotingPower>
        <soleDispositivePower>0.00</soleDispositivePower>
        <sharedDispositivePower>6294951.00</sharedDispositivePower>
        <aggregateAmountOwned>6294951.00</aggregateAmountOwned>
        <isAggregateExcludeShares>N</isAggregateExcludeShares>
        <percentOfClass>11.9</percentOfClass>
        <typeOfReportingPerson>PN</typeOfReportingPerson>
        <commentContent>Consists of shares held directly by the fund; the general partner may be deemed to share power over them &amp; disclaims ownership.</commentContent>
      </reportingPersonInfo>)";

std::string structured_schedule13(std::size_t bytes) {
    std::string doc =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><edgarSubmission xmlns=\"http://www.sec.gov/edgar/schedule13D\" "
        "xmlns:com=\"http://www.sec.gov/edgar/common\">\n<headerData><submissionType>SCHEDULE 13D</submissionType>"
        "</headerData>\n<formData>\n<reportingPersons>";
    constexpr std::string_view TAIL =
        "\n</reportingPersons>\n<items1To7><item4><transactionPurpose>The Reporting Persons acquired the shares for "
        "investment.</transactionPurpose></item4></items1To7>\n</formData>\n</edgarSubmission>\n";
    while (doc.size() + TAIL.size() < bytes) doc.append(STRUCTURED_PERSON);
    return doc.append(TAIL);
}

enum class Corpus {
    Schedule13, Schedule13Captions, Schedule13References, Prospectus, Exhibit21, Exhibit21Dense, StructuredSchedule13,
    Exhibit21Headings, Exhibit21Stacked, StackedSyndicate,
};

std::string generate(Corpus kind, std::size_t bytes) {
    switch (kind) {
        case Corpus::Schedule13: return schedule13(bytes);
        case Corpus::Schedule13Captions: return schedule13(bytes, CAPTIONED_COVER_PAGE);
        case Corpus::Schedule13References: return schedule13(bytes, REFERENCED_COVER_PAGE);
        case Corpus::Prospectus: return prospectus(bytes);
        case Corpus::Exhibit21: return exhibit21(bytes);
        case Corpus::Exhibit21Dense: return exhibit21_dense(bytes);
        case Corpus::StructuredSchedule13: return structured_schedule13(bytes);
        case Corpus::Exhibit21Headings: return exhibit21_headings(bytes);
        case Corpus::Exhibit21Stacked: return exhibit21_stacked(bytes);
        case Corpus::StackedSyndicate: return stacked_syndicate(bytes);
    }
    return {};
}

template <class F>
void run(benchmark::State& state, Corpus kind, F&& parse) {
    parse_throughput(state, cached_document(kind, std::size_t(state.range(0)), generate), parse);
}

namespace of = sec::parsers::offering;

void BM_sc13d_parse_cover_pages(benchmark::State& s) { run(s, Corpus::Schedule13, sec::parsers::sc13d::parse_cover_pages); }
void BM_sc13d_captioned_cover_pages(benchmark::State& s) {
    run(s, Corpus::Schedule13Captions, sec::parsers::sc13d::parse_cover_pages);
}
void BM_sc13d_referenced_cover_pages(benchmark::State& s) {
    run(s, Corpus::Schedule13References, sec::parsers::sc13d::parse_cover_pages);
}
void BM_offering_terms(benchmark::State& s) { run(s, Corpus::Prospectus, of::parse_offering_terms); }
void BM_offering_underwriters(benchmark::State& s) { run(s, Corpus::Prospectus, of::parse_underwriters); }
void BM_offering_use_of_proceeds(benchmark::State& s) { run(s, Corpus::Prospectus, of::parse_use_of_proceeds); }
void BM_offering_selling_stockholders(benchmark::State& s) {
    run(s, Corpus::Prospectus, of::parse_selling_stockholders);
}
void BM_exhibit21_parse_subsidiaries(benchmark::State& s) {
    run(s, Corpus::Exhibit21, sec::parsers::exhibit21::parse_subsidiaries);
}
void BM_exhibit21_dense_lines(benchmark::State& s) {
    run(s, Corpus::Exhibit21Dense, sec::parsers::exhibit21::parse_subsidiaries);
}

void BM_exhibit21_place_headings(benchmark::State& s) {
    run(s, Corpus::Exhibit21Headings, sec::parsers::exhibit21::parse_subsidiaries);
}
void BM_exhibit21_stacked_cells(benchmark::State& s) {
    run(s, Corpus::Exhibit21Stacked, sec::parsers::exhibit21::parse_subsidiaries);
}
void BM_offering_stacked_syndicate(benchmark::State& s) { run(s, Corpus::StackedSyndicate, of::parse_underwriters); }

// The reading of the page alone, which every parser above starts with: the
// part of each rate no parser's own work can raise.
void BM_page_reading_place_headings(benchmark::State& s) {
    run(s, Corpus::Exhibit21Headings, [](std::string_view doc) { return text::html::parse(doc); });
}
void BM_page_reading_stacked_cells(benchmark::State& s) {
    run(s, Corpus::Exhibit21Stacked, [](std::string_view doc) { return text::html::parse(doc); });
}
void BM_page_reading_dense_lines(benchmark::State& s) {
    run(s, Corpus::Exhibit21Dense, [](std::string_view doc) { return text::html::parse(doc); });
}
void BM_page_reading_stacked_syndicate(benchmark::State& s) {
    run(s, Corpus::StackedSyndicate, [](std::string_view doc) { return text::html::parse(doc); });
}

void BM_sc13_xml_parse(benchmark::State& s) {
    run(s, Corpus::StructuredSchedule13, sec::parsers::sc13_xml::parse_schedule13_xml);
}
BENCHMARK(BM_sc13_xml_parse)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

#define SIZES ->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_sc13d_parse_cover_pages) SIZES;
BENCHMARK(BM_sc13d_captioned_cover_pages) SIZES;
BENCHMARK(BM_sc13d_referenced_cover_pages) SIZES;
BENCHMARK(BM_offering_terms) SIZES;
BENCHMARK(BM_offering_underwriters) SIZES;
BENCHMARK(BM_offering_use_of_proceeds) SIZES;
BENCHMARK(BM_offering_selling_stockholders) SIZES;
BENCHMARK(BM_exhibit21_parse_subsidiaries) SIZES;
BENCHMARK(BM_exhibit21_dense_lines) SIZES;
BENCHMARK(BM_exhibit21_place_headings) SIZES;
BENCHMARK(BM_exhibit21_stacked_cells) SIZES;
BENCHMARK(BM_offering_stacked_syndicate) SIZES;
BENCHMARK(BM_page_reading_place_headings) SIZES;
BENCHMARK(BM_page_reading_stacked_cells) SIZES;
BENCHMARK(BM_page_reading_dense_lines) SIZES;
BENCHMARK(BM_page_reading_stacked_syndicate) SIZES;
#undef SIZES

// The real documents, when present: one pass over every file of a folder.
template <class F>
void run_real(benchmark::State& state, const char* folder, F&& parse) {
    real_throughput(state, real_corpus(folder), parse);
}

void BM_real_sc13d(benchmark::State& s) { run_real(s, "sc13", sec::parsers::sc13d::parse_cover_pages); }
void BM_real_offering_all_four(benchmark::State& s) {
    run_real(s, "offering", [](std::string_view doc) {
        return std::make_tuple(of::parse_offering_terms(doc), of::parse_underwriters(doc),
                               of::parse_use_of_proceeds(doc), of::parse_selling_stockholders(doc));
    });
}
// The same four as the extraction would call them: one reading of the page
// shared by the three that read its text.
void BM_real_offering_shared_reading(benchmark::State& s) {
    run_real(s, "offering", [](std::string_view doc) {
        const text::html::Document page = text::html::parse(doc);
        return std::make_tuple(of::offering_terms_of(page), of::underwriters_of(page),
                               of::use_of_proceeds_of(page), of::parse_selling_stockholders(doc));
    });
}
void BM_real_exhibit21(benchmark::State& s) { run_real(s, "ex21", sec::parsers::exhibit21::parse_subsidiaries); }

// The labelled prospectuses and registration statements (at-the-market
// programmes, registered directs, a preliminary follow-on, a note, an IPO),
// each document read on its own as the extraction reads it.
template <class F>
void run_labelled(benchmark::State& state, F&& parse) {
    static const std::vector<std::string> docs = labelled_html_documents({"labeled/424b", "labeled/s1"});
    documents_throughput(state, docs, std::forward<F>(parse));
}

void BM_labelled_offering_terms(benchmark::State& s) { run_labelled(s, of::parse_offering_terms); }
void BM_labelled_offering_underwriters(benchmark::State& s) { run_labelled(s, of::parse_underwriters); }
void BM_labelled_offering_shared_reading(benchmark::State& s) {
    run_labelled(s, [](std::string_view doc) {
        const text::html::Document page = text::html::parse(doc);
        return std::make_tuple(of::offering_terms_of(page), of::underwriters_of(page),
                               of::use_of_proceeds_of(page), of::parse_selling_stockholders(doc));
    });
}

// The labelled Schedule 13D/13G documents (caption cells, number cells, a
// preformatted cover), each read on its own as the phase reads it.
void BM_labelled_sc13d(benchmark::State& s) {
    static const std::vector<std::string> docs = labelled_html_documents({"labeled/sc13d", "labeled/sc13g"});
    documents_throughput(s, docs, sec::parsers::sc13d::parse_cover_pages);
}

// The labelled structured submissions, each read on its own as the phase reads it.
void BM_real_sc13_xml(benchmark::State& s) {
    static const std::vector<std::string> docs = [] {
        std::vector<std::string> out;
        std::error_code ec;
        for (const auto& filing : std::filesystem::directory_iterator(real_sec_dir("labeled/sc13-xml"), ec))
            if (std::filesystem::is_regular_file(filing.path() / "primary_doc.xml"))
                out.push_back(read_file(filing.path() / "primary_doc.xml"));
        return out;
    }();
    documents_throughput(s, docs, sec::parsers::sc13_xml::parse_schedule13_xml);
}

BENCHMARK(BM_real_sc13d)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_labelled_sc13d)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_real_sc13_xml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_real_offering_all_four)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_real_offering_shared_reading)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_real_exhibit21)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_labelled_offering_terms)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_labelled_offering_underwriters)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_labelled_offering_shared_reading)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
