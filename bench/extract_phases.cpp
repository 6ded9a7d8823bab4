// The text-document phases and the XBRL phase end to end (run_all) over
// generated raw tiers, one tier per form family, on 1 and 8 threads: the
// phase's own step time, MB/s of the documents it reads, and peak memory
// growth; beside it the same family's parsers alone on one thread over a
// sample of the tier's documents, so the phase's speed can be read against
// its parsers'. The tiers are generated once under the system's temporary
// folder and kept.
//
// Sizes are scaled down from EDGAR's so a tier fits a work machine: 8-Ks of
// 20-200 KB (every other filing with an EX-99 release), proxies of 1-3 MB,
// Schedule 13D/13G of 20-60 KB, 10-Ks of 2-10 MB each with an Exhibit 21,
// offering documents of 0.1-0.8 MB, company-facts documents of 0.1-20 MB.
#include <tbb/global_control.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "bench/bench_util.hpp"
#include "sec/company_facts.hpp"
#include "sec/extract/run.hpp"
#include "sec/ids.hpp"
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
#include "sec/parsers/schedule13/sc13d.hpp"
#include "sec/parsers/proxy/summary_compensation.hpp"

namespace fs = std::filesystem;
namespace ex = sec::extract;

namespace {

// Generates one raw tier per form family on first use, then times two views of it. BM_Phase runs
// the whole extraction with TBB capped at 1 or 8 threads and reports the family's own phase time,
// throughput over the tier's bytes, row count and peak memory growth. BM_Parsers runs that
// family's parsers on one thread over up to eight documents held in memory. Document builders put
// a fixed head the parsers look for in front of neutral filler, spec sizes each filing by its
// index, and tier caches each generated workdir for the process. KB is decimal, matching the 1e6
// divisor used for MB/s.
constexpr std::size_t KB = 1000;
constexpr std::size_t MB = bench_util::MB;

// Each value selects a generator and size rule in spec, a stats field in entry and a parser set in
// BM_Parsers; Xbrl has no filing generator and is built separately in tier.
enum class Family { EightK, Proxy, Schedule13, TenK, Offering, Xbrl };

// Prose and table rows that fill a document to its size without adding
// anything the parsers look for.
std::string filler(std::size_t bytes, unsigned seed) {
    static const std::string para =
        "<p>The Company operates in a competitive environment and its results may vary from period to period "
        "because of changes in demand, pricing, supply chain conditions and general economic factors. Management "
        "reviews these matters regularly with the audit committee of the board.</p>\n";
    static const std::string table_rows =
        "<table><tr><td>Cost of sales</td><td>$</td><td>1,204</td><td>$</td><td>1,187</td></tr>"
        "<tr><td>Selling and administrative</td><td>$</td><td>402</td><td>$</td><td>388</td></tr>"
        "<tr><td>Interest expense, net</td><td></td><td>37</td><td></td><td>41</td></tr></table>\n";
    std::string out;
    out.reserve(bytes + 512);
    // Every fourth index emits the table block and the rest emit the paragraph, starting from seed
    // so documents differ in where tables fall: seed 3 gives para, table, para, para, para, table.
    // The loop stops once size reaches bytes, so output overshoots by at most one block, which the
    // 512 reserved bytes cover; bytes 0 returns an empty string.
    for (unsigned i = seed; out.size() < bytes; ++i) out += (i % 4 == 0) ? table_rows : para;
    return out;
}

// Builds an 8-K whose head carries Items 2.02, 5.02 and 9.01 with an officer departure, then pads
// with filler toward bytes.
std::string eightk_document(std::size_t bytes, int n) {
    std::string head = "<html><body><p>FORM 8-K</p><p>Registrant " + std::to_string(n) +
                       "</p><p><b>Item 2.02 Results of Operations and Financial Condition.</b></p><p>The Company "
                       "issued a press release announcing its results. A copy is furnished as Exhibit 99.1.</p>"
                       "<p><b>Item 5.02 Departure of Directors or Certain Officers.</b></p><p>On April 30, 2024, "
                       "Mr. Samuel Okafor informed the Board of his decision to resign as Chief Operating Officer, "
                       "effective June 1, 2024.</p><p><b>Item 9.01 Financial Statements and Exhibits.</b></p>\n";
    // Subtracting min(bytes, head size) avoids unsigned wrap: when the head alone is longer than
    // bytes the filler is empty, so the final size is approximate rather than exact.
    return head + filler(bytes - std::min(bytes, head.size()), static_cast<unsigned>(n)) + "</body></html>\n";
}

// Builds the EX-99 press release that goes with every other 8-K, carrying headline revenue, net
// income and per-share figures for the earnings-release parser.
std::string release_document(std::size_t bytes, int n) {
    std::string head = "<html><body><p><b>Registrant " + std::to_string(n) +
                       " Reports First Quarter 2024 Results</b></p><p>The Company today reported results for the "
                       "first quarter ended March 31, 2024.</p><ul><li>Total revenue of $212.5 million</li>"
                       "<li>Net income of $18.25 million, or $0.37 per diluted share</li></ul>\n";
    return head + filler(bytes - std::min(bytes, head.size()), static_cast<unsigned>(n)) + "</body></html>\n";
}

// The head holds one of each section the proxy parsers read: proposals with board recommendations,
// a beneficial ownership table, a summary compensation table, a pay ratio paragraph and an audit
// fees table.
std::string proxy_document(std::size_t bytes, int n) {
    std::string head =
        "<html><body><p>NOTICE OF 2024 ANNUAL MEETING</p><h2>PROPOSAL 1 &#8212; ELECTION OF DIRECTORS</h2>"
        "<p><b>The Board of Directors recommends a vote FOR each nominee.</b></p><hr>"
        "<p><b>SECURITY OWNERSHIP OF CERTAIN BENEFICIAL OWNERS AND MANAGEMENT</b></p><table>"
        "<tr><td>Name of Beneficial Owner</td><td>Number of Shares</td><td>Percent</td></tr>"
        "<tr><td>Meridian Value Partners, L.P.</td><td>2,400,000</td><td>6.25%</td></tr>"
        "<tr><td>Olivia Brandt</td><td>310,000</td><td>*</td></tr>"
        "<tr><td>All directors and executive officers as a group (8 persons)</td><td>401,250</td><td>1.0%</td></tr>"
        "</table><hr><p><b>EXECUTIVE COMPENSATION</b></p><p><b>Summary Compensation Table</b></p><table>"
        "<tr><td>Name and Principal Position</td><td>Year</td><td>Salary ($)</td><td>Bonus ($)</td><td>Stock "
        "Awards ($)</td><td>Option Awards ($)</td><td>Non-Equity Incentive Plan Compensation ($)</td><td>Change "
        "in Pension Value ($)</td><td>All Other Compensation ($)</td><td>Total ($)</td></tr>"
        "<tr><td>Olivia Brandt, Chief Executive Officer</td><td>2023</td><td>750,000</td><td>0</td>"
        "<td>1,800,000</td><td>&#8212;</td><td>600,000</td><td>&#8212;</td><td>21,500</td><td>3,171,500</td></tr>"
        "</table><p><b>Pay Ratio</b></p><p>The annual total compensation of our median employee was $84,300. The "
        "annual total compensation of our Chief Executive Officer was $3,171,500. The ratio for 2023 was 38 to 1."
        "</p><hr><h2>PROPOSAL 2 &#8212; RATIFICATION OF AUDITORS</h2><p><b>The Board recommends a vote FOR this "
        "proposal.</b></p><table><tr><td></td><td>2023</td><td>2022</td></tr><tr><td>Audit Fees</td><td>$</td>"
        "<td>1,420,000</td><td>$</td><td>1,300,000</td></tr><tr><td>Tax Fees</td><td>$</td><td>40,250</td>"
        "<td>$</td><td>38,000</td></tr></table>\n";
    return head + filler(bytes - std::min(bytes, head.size()), static_cast<unsigned>(n)) + "</body></html>\n";
}

// Renders one numbered cover-page table of a Schedule 13D for a reporting person with the given
// name and type code; schedule13_document puts two of them in each filing.
std::string cover(std::string_view name, std::string_view type) {
    return "<table><tr><td>(1)</td><td>NAME OF REPORTING PERSON<br>" + std::string(name) +
           "</td></tr><tr><td>(4)</td><td>SOURCE OF FUNDS<br>WC</td></tr><tr><td>(6)</td><td>CITIZENSHIP OR "
           "PLACE OF ORGANIZATION<br>Delaware</td></tr><tr><td>(7)</td><td>SOLE VOTING POWER<br>2,400,000</td>"
           "</tr><tr><td>(11)</td><td>AGGREGATE AMOUNT BENEFICIALLY OWNED<br>2,400,000</td></tr><tr><td>(13)</td>"
           "<td>PERCENT OF CLASS<br>6.25%</td></tr><tr><td>(14)</td><td>TYPE OF REPORTING PERSON<br>" +
           std::string(type) + "</td></tr></table>\n";
}

std::string schedule13_document(std::size_t bytes, int n) {
    // n % 50 yields 50 distinct partnership names, so reporting persons repeat across the tier's
    // filings.
    std::string head = "<html><body><p>SCHEDULE 13D</p><p>(Amendment No. 2)</p>\n" +
                       cover("Meridian Value Partners " + std::to_string(n % 50) + ", L.P.", "PN") +
                       cover("Mary Corpus", "IN") +
                       "<p>Item 4. Purpose of Transaction</p><p>The Reporting Persons intend to engage with the "
                       "board.</p><p>Item 5. Interest in Securities of the Issuer</p>\n";
    return head + filler(bytes - std::min(bytes, head.size()), static_cast<unsigned>(n)) + "</body></html>\n";
}

// The Item 12, 13 and 14 block sits between two filler halves, so the ownership table and
// related-party text land in the middle of a multi-megabyte document rather than near its start.
std::string ten_k_document(std::size_t bytes, int n) {
    std::string body = filler(bytes / 2, static_cast<unsigned>(n));
    body += "<p><b>Item 12. Security Ownership of Certain Beneficial Owners and Management</b></p><table>"
            "<tr><td>Name of Beneficial Owner</td><td>Shares</td><td>Percent of Class</td></tr>"
            "<tr><td>Ridgeline Capital Management LLC</td><td>3,150,000</td><td>12.5%</td></tr>"
            "<tr><td>Dana Whitfield</td><td>82,000</td><td>*</td></tr></table>"
            "<p><b>Item 13. Certain Relationships and Related Transactions, and Director Independence</b></p>"
            "<p>During 2023 the Company leased its headquarters from an entity controlled by a director and paid "
            "rent of $315,000 under the lease.</p><p><b>Item 14. Principal Accountant Fees and Services</b></p>\n";
    // The second half uses seed n + 1 and fills whatever bytes the first half and the item block
    // left.
    body += filler(bytes - std::min(bytes, body.size()), static_cast<unsigned>(n) + 1);
    return "<html><body><p>ANNUAL REPORT ON FORM 10-K</p>\n" + body + "</body></html>\n";
}

// Exhibit 21 has a fixed size regardless of the 10-K's: 120 subsidiary rows, where i = 0, 3, 6 and
// so on get the non-Delaware jurisdiction and the rest get Delaware.
std::string exhibit21_document(int n) {
    std::string rows;
    for (int i = 0; i < 120; ++i)
        rows += "<tr><td>Subsidiary " + std::to_string(n) + "-" + std::to_string(i) + " LLC</td><td>" +
                (i % 3 ? "Delaware" : "Netherlands") + "</td></tr>";
    return "<html><body><p>EXHIBIT 21</p><p>SUBSIDIARIES OF THE REGISTRANT</p><table><tr><td>Name</td>"
           "<td>Jurisdiction of Organization</td></tr>" + rows + "</table></body></html>\n";
}

std::string offering_document(std::size_t bytes, int n) {
    std::string head =
        "<html><body><p><b>PROSPECTUS</b></p><p>4,000,000 Shares</p><p>This is the initial public offering of "
        "Registrant " + std::to_string(n) + ". We are offering 3,000,000 shares of our common stock.</p><p>The "
        "initial public offering price is $12.50 per share.</p><p>We estimate that the net proceeds to us will be "
        "approximately $34.2&nbsp;million.</p>\n";
    std::string tail_part =
        "<h2>USE OF PROCEEDS</h2><p>We intend to use the net proceeds of $34.2 million from this offering to "
        "expand our manufacturing capacity and for working capital.</p><h2>SELLING STOCKHOLDERS</h2><table><tr>"
        "<th>Name of Selling Stockholder</th><th>Shares Owned Before the Offering</th><th>Shares Offered</th><th>"
        "Shares Owned After the Offering</th></tr><tr><td>Priya N. Raman</td><td>900,000</td><td>600,000</td>"
        "<td>300,000</td></tr></table><h2>UNDERWRITING</h2><table><tr><td><b>Underwriter</b></td><td><b>Number of "
        "Shares</b></td></tr><tr><td>Cowen and Company, LLC</td><td>2,400,000</td></tr><tr><td>Needham &amp; "
        "Company, LLC</td><td>1,600,000</td></tr></table>\n";
    // Filler is sized to leave room for both head and tail, so the use-of-proceeds, selling
    // stockholder and underwriting sections close the document.
    return head + filler(bytes - std::min(bytes, head.size() + tail_part.size()), static_cast<unsigned>(n)) +
           tail_part + "</body></html>\n";
}

// A company-facts document: wanted concepts among three times as many others,
// every fact about 200 bytes.
std::string company_facts_document(std::size_t bytes, int cik) {
    // Each of these gets a 0-3 suffix in the loop below, so four renamed copies of all six follow
    // the wanted concepts.
    static constexpr std::string_view OTHERS[] = {"Goodwill", "InventoryNet", "AccountsPayableCurrent",
                                                  "DeferredRevenueCurrent", "IncomeTaxExpenseBenefit",
                                                  "ShareBasedCompensation"};
    const std::size_t concepts = sec::XBRL_FINANCIAL_CONCEPTS.size() + std::size(OTHERS) * 4;
    // Target bytes are split evenly across all concepts at about 200 bytes per fact, with at least
    // one fact each; e.g. if the wanted list held 8 names, 32 concepts in all, 1 MB gives
    // 1,000,000 / 32 / 200 = 156 facts each.
    const std::size_t facts_each = std::max<std::size_t>(1, bytes / concepts / 200);
    std::string out = "{\"cik\":" + std::to_string(cik) + ",\"entityName\":\"Registrant\",\"facts\":{\"us-gaap\":{";
    // Appends one concept object with its USD fact array; first suppresses the leading comma so
    // the JSON stays well formed.
    auto add_concept = [&](std::string_view name, bool first) {
        out += std::string(first ? "" : ",") + "\"" + std::string(name) + "\":{\"label\":\"" + std::string(name) +
               "\",\"description\":\"A reported amount.\",\"units\":{\"USD\":[";
        for (std::size_t i = 0; i < facts_each; ++i) {
            // Years cycle through 15 values, so larger documents repeat periods and frames with
            // different values.
            const std::size_t year = 2009 + i % 15;
            out += std::string(i ? "," : "") + "{\"start\":\"" + std::to_string(year) + "-01-01\",\"end\":\"" +
                   std::to_string(year) + "-12-31\",\"val\":" + std::to_string(1000000 + i * 37) +
                   ",\"accn\":\"0000" + std::to_string(100000 + cik % 900000) + "-" + std::to_string(10 + i % 14) +
                   "-000" + std::to_string(100 + i % 900) + "\",\"fy\":" + std::to_string(year) +
                   ",\"fp\":\"FY\",\"form\":\"10-K\",\"filed\":\"" + std::to_string(year + 1) +
                   "-02-20\",\"frame\":\"CY" + std::to_string(year) + "\"}";
        }
        out += "]}}";
    };
    bool first = true;
    for (std::string_view c : sec::XBRL_FINANCIAL_CONCEPTS) {
        add_concept(c, first);
        first = false;
    }
    for (int r = 0; r < 4; ++r)
        for (std::string_view c : OTHERS) add_concept(std::string(c) + std::to_string(r), false);
    // Closes the us-gaap, facts and root objects.
    return out + "}}}";
}

// One file of a filing: the name it is written under in the accession folder and its full
// contents.
struct Doc {
    std::string file;
    std::string text;
};

struct FamilySpec {
    const char* name;
    // Number of filings generated for the family; make receives the filing index from 0 to
    // documents - 1 and derives sizes from it.
    int documents;
    // The documents of one filing (the first is the primary one).
    std::function<std::vector<Doc>(int)> make;
    // Form type written into every submissions entry of the tier.
    const char* form;
};

// Sizes cycle with the filing index: an 8-K with n = 7 is (20 + 7) KB = 27 KB with no exhibit,
// while n = 8 is 28 KB plus a (20 + 8) KB = 28 KB release.
FamilySpec spec(Family f) {
    switch (f) {
        case Family::EightK:
            return {"8k", 4000,
                    [](int n) {
                        std::vector<Doc> d{{"report.htm", eightk_document((20 + n % 181) * KB, n)}};
                        if (n % 2 == 0) d.push_back({"ex991.htm", release_document((20 + n % 60) * KB, n)});
                        return d;
                    },
                    "8-K"};
        case Family::Proxy:
            return {"def14a", 150, [](int n) { return std::vector<Doc>{{"proxy.htm", proxy_document((1000 + n % 2001) * KB, n)}}; },
                    "DEF 14A"};
        case Family::Schedule13:
            return {"sc13", 3000, [](int n) { return std::vector<Doc>{{"d13d.htm", schedule13_document((20 + n % 41) * KB, n)}}; },
                    "SC 13D"};
        case Family::TenK:
            return {"10k", 60,
                    [](int n) {
                        // Multiplying by 137 scatters sizes across 2-10 MB instead of rising with
                        // n: n = 1 gives 2,137 KB, and n = 59 gives 8,083 % 8,001 = 82, so 2,082
                        // KB.
                        return std::vector<Doc>{{"annual.htm", ten_k_document((2000 + (n * 137) % 8001) * KB, n)},
                                                {"ex21.htm", exhibit21_document(n)}};
                    },
                    "10-K"};
        case Family::Offering:
            return {"offering", 400, [](int n) { return std::vector<Doc>{{"prospectus.htm", offering_document((100 + n % 701) * KB, n)}}; },
                    "424B4"};
        case Family::Xbrl: break;
    }
    // Xbrl lands here with no generator; tier writes its company-facts files directly and never
    // calls make.
    return {"xbrl", 160, nullptr, ""};
}

// Company-facts sizes cycle through seven steps by index, e.g. n = 9 gives 9 % 7 = 2, so 1 MB.
std::size_t facts_bytes(int n) {
    static constexpr std::size_t SIZES[] = {100 * KB, 500 * KB, 1 * MB, 2 * MB, 4 * MB, 8 * MB, 20 * MB};
    return SIZES[static_cast<std::size_t>(n) % std::size(SIZES)];
}

// A generated tier: its workdir, the total on-disk bytes of the documents the phase reads, and
// paths to a few primary documents for BM_Parsers.
struct Tier {
    sec::SecWorkdir wd;
    std::uint64_t bytes = 0;      // bytes of the documents the phase reads
    std::vector<fs::path> sample;  // a few primary documents, for the parsers alone
};

void write_archive(const sec::SecWorkdir& wd, const std::vector<std::pair<std::string, std::string>>& entries) {
    // Written under a .part name and renamed only after zip_close, so an interrupted run leaves no
    // file at the archive path that tier would take for a finished tier.
    const fs::path part = wd.submissions_zip().string() + ".part";
    int error = 0;
    zip_t* z = zip_open(part.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    // zip_source_buffer with freep 0 neither copies nor frees the bytes; the entries vector
    // outlives zip_close, which is where libzip reads them.
    for (const auto& [name, bytes] : entries)
        zip_file_add(z, name.c_str(), zip_source_buffer(z, bytes.data(), bytes.size(), 0), ZIP_FL_ENC_UTF_8);
    zip_close(z);
    fs::rename(part, wd.submissions_zip());
}

// Builds or finds the family's tier once per process; later calls, including those from the
// family's other benchmark, get the cached entry from the map.
const Tier& tier(Family f) {
    static std::map<Family, Tier> tiers;
    auto it = tiers.find(f);
    if (it != tiers.end()) return it->second;
    const FamilySpec s = spec(f);
    Tier t{sec::SecWorkdir{fs::temp_directory_path() / (std::string("vx-bench-phases-") + s.name)}, 0, {}};
    (void)t.wd.ensure_layout();
    // The archive is written after every document, so its presence means the files are already on
    // disk; generation is then skipped, but byte totals and samples are still recomputed from the
    // files.
    const bool made = sec::is_present(t.wd.submissions_zip());
    constexpr int COMPANIES = 100;
    if (f == Family::Xbrl) {
        for (int n = 0; n < s.documents; ++n) {
            const int cik = 1000 + n;
            // CIKs from 1000 upward, one company-facts file each, named with the ten-digit CIK.
            const fs::path p = t.wd.financials_dir() / ("companyfacts_CIK" + sec::cik10(static_cast<std::uint64_t>(cik)) + ".json");
            if (!made) std::ofstream(p, std::ios::binary) << company_facts_document(facts_bytes(n), cik);
            t.bytes += fs::file_size(p);
            if (t.sample.size() < 7) t.sample.push_back(p);
        }
        // A single placeholder entry gives the Xbrl tier its archive, which also marks the tier as
        // complete.
        if (!made) write_archive(t.wd, {{"unrelated.txt", "x"}});
        return tiers.emplace(f, std::move(t)).first->second;
    }
    std::vector<std::vector<std::string>> accessions(COMPANIES);
    for (int n = 0; n < s.documents; ++n) {
        // Filings are spread round-robin over 100 companies: filing n belongs to CIK 1 + n % 100,
        // so the 4,000 8-Ks give each company 40, while the 60 10-Ks leave CIKs 61-100 with none.
        const int cik = 1 + n % COMPANIES;
        // The 18-digit accession is the ten-digit CIK, then 24, then n padded to six digits by
        // dropping the leading 1 of 1000000 + n: n = 42 ends in 24000042 under CIK 43.
        const std::string acc18 = sec::cik10(static_cast<std::uint64_t>(cik)) + "24" + std::to_string(1000000 + n).substr(1);
        accessions[static_cast<std::size_t>(cik - 1)].push_back(sec::dashed_accession(acc18));
        const fs::path dir = t.wd.filings_dir() / std::to_string(cik) / acc18;
        if (!made) {
            fs::create_directories(dir);
            for (const Doc& d : s.make(n)) std::ofstream(dir / d.file, std::ios::binary) << d.text;
        }
        // Sizes are read from disk so a reused tier reports the same bytes; Exhibit 21 files count
        // toward bytes but stay out of the sample.
        for (const auto& e : fs::directory_iterator(dir)) {
            t.bytes += e.file_size();
            if (t.sample.size() < 8 && e.path().filename() != "ex21.htm") t.sample.push_back(e.path());
        }
    }
    // Each company's submissions JSON lists its accessions in dashed form, each paired with the
    // family's form and one fixed filing date, as parallel arrays under recent.
    if (!made) {
        std::vector<std::pair<std::string, std::string>> entries;
        for (int c = 1; c <= COMPANIES; ++c) {
            std::string acc = "[", forms = "[", dates = "[";
            const auto& list = accessions[static_cast<std::size_t>(c - 1)];
            for (std::size_t i = 0; i < list.size(); ++i) {
                const char* sep = i ? "," : "";
                acc += std::string(sep) + "\"" + list[i] + "\"";
                forms += std::string(sep) + "\"" + s.form + "\"";
                dates += std::string(sep) + "\"2024-03-15\"";
            }
            entries.emplace_back("CIK" + sec::cik10(static_cast<std::uint64_t>(c)) + ".json",
                                 "{\"cik\":" + std::to_string(c) + ",\"name\":\"Company " + std::to_string(c) +
                                     "\",\"filings\":{\"recent\":{\"accessionNumber\":" + acc + "],\"form\":" + forms +
                                     "],\"filingDate\":" + dates + "]}}}");
        }
        write_archive(t.wd, entries);
    }
    return tiers.emplace(f, std::move(t)).first->second;
}

using Entry = ex::FormStats ex::ExtractSummary::*;

// Maps a family to the FormStats member of ExtractSummary that holds its phase's duration and row
// count.
Entry entry(Family f) {
    switch (f) {
        case Family::EightK: return &ex::ExtractSummary::eightk;
        case Family::Proxy: return &ex::ExtractSummary::def14a;
        case Family::Schedule13: return &ex::ExtractSummary::schedule13;
        case Family::TenK: return &ex::ExtractSummary::ten_k;
        case Family::Offering: return &ex::ExtractSummary::prospectus;
        case Family::Xbrl: return &ex::ExtractSummary::xbrl;
    }
    return nullptr;
}

// run_all over the family's tier; the phase's own step time gives its MB/s
// (documents the phase reads, counted once even when a pass reads them twice).
void BM_Phase(benchmark::State& state, Family f) {
    // The tier is fetched before the timing loop, so any generation stays out of the measurement.
    const Tier& t = tier(f);
    // Caps TBB parallelism at the benchmark argument, 1 or 8, until this object is destroyed when
    // the function returns.
    tbb::global_control threads(tbb::global_control::max_allowed_parallelism, static_cast<std::size_t>(state.range(0)));
    // Peak growth is VmHWM after the run minus VmRSS before it, both in KiB, measured after
    // resetting the high-water mark.
    bench_util::reset_peak_rss();
    const long rss0 = bench_util::status_kib("VmRSS:");
    double ms = 0;
    std::uint64_t rows = 0;
    for (auto _ : state) {
        auto s = ex::run_all(t.wd, {}, true, "2026-01-01T00:00:00Z");
        if (!s) {
            state.SkipWithError(s.error().render().c_str());
            return;
        }
        // Only the family's own phase time is summed, not the whole run_all time; rows keeps the
        // last iteration's count.
        ms += static_cast<double>(((*s).*entry(f)).duration_ms);
        rows = ((*s).*entry(f)).rows_written;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["phase_s"] = ms / n / 1000.0;
    // Tier bytes divided by the mean phase seconds: a 400 MB tier whose phase takes 2,000 ms gives
    // 400 / 2 = 200 MB/s.
    state.counters["phase_MB/s"] = static_cast<double>(t.bytes) / 1e6 / (ms / n / 1000.0);
    state.counters["tier_MB"] = static_cast<double>(t.bytes) / 1e6;
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["peak_rss_growth_MiB"] = static_cast<double>(bench_util::status_kib("VmHWM:") - rss0) / 1024.0;
}

// The family's parsers alone, one thread, over sample documents held in memory.
void BM_Parsers(benchmark::State& state, Family f) {
    // Samples are read into memory before the loop so disk reads stay out of the timing.
    const Tier& t = tier(f);
    std::vector<std::string> docs;
    std::uint64_t bytes = 0;
    for (const fs::path& p : t.sample) {
        docs.push_back(bench_util::read_file(p));
        bytes += docs.back().size();
    }
    for (auto _ : state) {
        for (const std::string& d : docs) {
            // Every sample document goes through every parser of its family, so an 8-K release
            // exhibit in the sample is also passed to the item and officer-change parsers.
            switch (f) {
                case Family::EightK:
                    benchmark::DoNotOptimize(sec::parsers::eightk::parse_items(d));
                    benchmark::DoNotOptimize(sec::parsers::officer_change::parse_officer_changes(d));
                    benchmark::DoNotOptimize(sec::parsers::earnings_release::parse_earnings_release(d));
                    break;
                case Family::Proxy:
                    benchmark::DoNotOptimize(sec::parsers::ownership_table::parse_ownership_table(d));
                    benchmark::DoNotOptimize(sec::parsers::summary_compensation::parse_summary_compensation(d));
                    benchmark::DoNotOptimize(sec::parsers::proxy_governance::parse_proposals(d));
                    benchmark::DoNotOptimize(sec::parsers::proxy_governance::parse_ceo_pay_ratio(d));
                    benchmark::DoNotOptimize(sec::parsers::proxy_governance::parse_audit_fees(d));
                    benchmark::DoNotOptimize(sec::parsers::related_party::parse_transactions(d));
                    break;
                case Family::Schedule13: benchmark::DoNotOptimize(sec::parsers::sc13d::parse_cover_pages(d)); break;
                case Family::TenK:
                    benchmark::DoNotOptimize(sec::parsers::ownership_table::parse_ownership_table(d));
                    benchmark::DoNotOptimize(sec::parsers::related_party::parse_transactions(d));
                    break;
                case Family::Offering:
                    benchmark::DoNotOptimize(sec::parsers::offering::parse_offering_terms(d));
                    benchmark::DoNotOptimize(sec::parsers::offering::parse_selling_stockholders(d));
                    benchmark::DoNotOptimize(sec::parsers::offering::parse_underwriters(d));
                    benchmark::DoNotOptimize(sec::parsers::offering::parse_use_of_proceeds(d));
                    break;
                case Family::Xbrl:
                    // Parsed against the same wanted concept list the generator placed in each
                    // document.
                    benchmark::DoNotOptimize(sec::parse_company_facts(d, sec::XBRL_FINANCIAL_CONCEPTS));
                    break;
            }
        }
    }
    // Bytes per iteration times iterations gives the bytes-per-second rate Google Benchmark
    // reports.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

}  // namespace

// Registers, per family, a parser benchmark of two iterations and then a phase benchmark at 1 and
// 8 threads of one iteration each, both in real time; the parser one comes first in registration
// order, so it is usually the one that builds the tier.
#define PHASE_BENCH(F)                                                                                          \
    BENCHMARK_CAPTURE(BM_Parsers, F, Family::F)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);  \
    BENCHMARK_CAPTURE(BM_Phase, F, Family::F)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)

PHASE_BENCH(EightK);
PHASE_BENCH(Proxy);
PHASE_BENCH(Schedule13);
PHASE_BENCH(TenK);
PHASE_BENCH(Offering);
PHASE_BENCH(Xbrl);

BENCHMARK_MAIN();
