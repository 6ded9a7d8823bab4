// Listing raw/financials, reading company-facts documents on the pool and
// writing their metric_fact rows in order.
#include "sec/extract/xbrl_phase.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "csv/writer.hpp"
#include "sec/ids.hpp"
#include "text/decimal_text.hpp"

namespace sec::extract {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view PREFIX = "companyfacts_CIK";
constexpr std::string_view SUFFIX = ".json";
constexpr std::string_view DEFAULT_FORM = "10-K";

// A document's metric_fact rows, encoded on the pool thread that read it, so
// the calling thread only hands bytes to the writer.
struct EncodedFacts {
    std::string rows;
    std::uint64_t count = 0;
    std::vector<std::string> accessions;  // the distinct accessions of the rows, in first-use order
};

// Accessions whose facts an earlier company's document already wrote (a
// filing of several co-registrants appears in each one's facts), with how many
// companies did: their ids take "-{n}", so no two rows share one.
using NumberedAccessions = std::unordered_map<std::string, unsigned>;

// An accession as a map key: its 18 digits when it has the usual form, else a
// hash of its text with the top bit set (no 18-digit number has it).
std::uint64_t accession_key(std::string_view accn) {
    std::uint64_t key = 0;
    unsigned digits = 0;
    for (char c : accn) {
        if (c == '-') continue;
        if (c < '0' || c > '9' || ++digits > 18) return std::hash<std::string_view>{}(accn) | (std::uint64_t{1} << 63);
        key = key * 10 + static_cast<unsigned>(c - '0');
    }
    if (digits != 18) return std::hash<std::string_view>{}(accn) | (std::uint64_t{1} << 63);
    return key;
}

constexpr std::size_t METRIC_FACT_WIDTH = columns::METRIC_FACT.size() + PROVENANCE_COLUMNS.size();

EncodedFacts encode_facts(const std::vector<FlatFact>& facts, std::string_view cik_text,
                          std::string_view extracted_at, const NumberedAccessions* numbered) {
    const std::string issuer = cik_without_zeros(cik_text);
    EncodedFacts out;
    std::unordered_set<std::string_view> accessions;
    std::string nid, qtrs, value, context, url;
    for (const FlatFact& f : facts) {
        // A fact that gives no value is no reported value: it writes no row
        // (reading it as 0 would put a wrong number into a financial table).
        if (!f.val_given) continue;
        const std::string_view form = f.form.empty() ? DEFAULT_FORM : std::string_view(f.form);
        nid = f.accn;
        nid += '-';
        nid += std::to_string(out.count);
        nid += '-';
        nid += f.tag;
        if (numbered) {
            if (auto it = numbered->find(f.accn); it != numbered->end()) {
                nid += '-';
                nid += std::to_string(it->second);
            }
        }
        if (accessions.insert(f.accn).second) out.accessions.push_back(f.accn);
        qtrs = std::to_string(fact_qtrs(f));
        value = fact_value_text(f.val);
        context = fact_context(f);
        url = filing_url_path(issuer, f.accn, "");
        const std::array<std::string_view, METRIC_FACT_WIDTH> cells = {
            nid, issuer, f.tag, f.end, qtrs, f.unit, value, context,
            form, f.accn, "", url, "", "", "", extracted_at};
        csv::append_record(out.rows, cells);
        ++out.count;
    }
    return out;
}

DocumentResult<EncodedFacts> read_company_facts(const DocumentFile& doc, const ExtractFilter& filter,
                                                std::string_view extracted_at,
                                                const NumberedAccessions* numbered = nullptr) {
    using Result = DocumentResult<EncodedFacts>;
    const fs::path& path = doc.path;
    const std::string name = document_name(path);  // empty when not UTF-8
    auto cik = company_facts_cik(name);
    if (!cik) return Result::nothing();
    if (!filter.cik_matches(*cik)) return Result::nothing();
    auto text = read_document_text(doc);
    if (!text) return Result::read_failure();
    auto facts = parse_company_facts(*text, XBRL_FINANCIAL_CONCEPTS);
    if (!facts) return Result::read_failure();
    std::string().swap(*text);
    EncodedFacts encoded = encode_facts(*facts, *cik, extracted_at, numbered);
    if (encoded.count == 0) return Result::nothing();
    return Result::found(std::move(encoded), std::string(*cik));
}

}  // namespace

std::optional<std::string_view> company_facts_cik(std::string_view name) {
    if (name.size() < PREFIX.size() + SUFFIX.size() || !name.starts_with(PREFIX) || !name.ends_with(SUFFIX))
        return std::nullopt;
    return name.substr(PREFIX.size(), name.size() - PREFIX.size() - SUFFIX.size());
}

int fact_qtrs(const FlatFact& f) {
    if (f.start.empty()) return 0;
    if (f.fp == "FY") return 4;
    if (f.fp == "Q1" || f.fp == "Q2" || f.fp == "Q3" || f.fp == "Q4") return 1;
    return 0;
}

std::string fact_value_text(double v) {
    if (std::fabs(v) < 1e15 && v - std::trunc(v) == 0) return std::to_string(static_cast<std::int64_t>(v));
    return text::decimal_text(v);
}

std::string fact_context(const FlatFact& f) {
    if (!f.frame.empty()) return f.frame;
    return std::to_string(f.fy) + f.fp;
}

std::expected<FormStats, SecError> extract_xbrl_metrics(const PhaseRun& run) {
    const fs::path dir = run.workdir.financials_dir();
    std::error_code ec;
    if (!fs::is_directory(dir, ec) || ec) return FormStats{};
    std::vector<fs::path> docs = list_financials_dir(dir);
    if (docs.empty()) return FormStats{};
    // Sorted by name so the fact rows do not depend on the folder's listing order.
    std::sort(docs.begin(), docs.end(),
              [](const fs::path& a, const fs::path& b) { return a.filename().native() < b.filename().native(); });
    // File sizes bound a chunk's bytes, so a chunk of large documents holds a
    // bounded amount of facts.
    std::vector<std::uint64_t> sizes(docs.size(), 0);
    for (std::size_t i = 0; i < docs.size(); ++i) {
        std::error_code size_ec;
        const auto n = fs::file_size(docs[i], size_ec);
        if (!size_ec) sizes[i] = n;
    }
    csv::Writer& w = run.writers[Table::MetricFact];
    // How many companies, in document order, wrote facts of each accession.
    std::unordered_map<std::uint64_t, unsigned> companies_per_accession;
    return run_chunked<EncodedFacts>(
        docs, run, [&](const DocumentFile& d) { return read_company_facts(d, run.filter, run.extracted_at); },
        [&](const fs::path& p, DocumentResult<EncodedFacts>& r, FormStats& stats) -> std::expected<void, SecError> {
            using Kind = DocumentResult<EncodedFacts>::Kind;
            if (r.kind == Kind::ReadFailure) {
                ++stats.parse_errors;
                return {};
            }
            if (r.kind != Kind::Found) return {};
            NumberedAccessions numbered;
            for (const std::string& accn : r.record->accessions) {
                unsigned& before = companies_per_accession[accession_key(accn)];
                if (before > 0) numbered.emplace(accn, before);
                ++before;
            }
            // Rare (co-registrants): the document is read again here with the
            // repeated accessions' ids told apart.
            if (!numbered.empty()) {
                auto again = read_company_facts(p, run.filter, run.extracted_at, &numbered);
                if (again.kind != Kind::Found) {
                    ++stats.parse_errors;
                    return {};
                }
                r = std::move(again);
            }
            if (auto written = w.write_encoded(r.record->rows, METRIC_FACT_WIDTH); !written)
                return std::unexpected(write_error("write info row", written.error(), w.file()));
            stats.rows_written += r.record->count;
            ++stats.files_read;
            r.record.reset();
            return {};
        },
        sizes);
}

std::expected<void, SecError> xbrl_step(const PhaseRun& run, ExtractSummary& summary) {
    auto stats = extract_xbrl_metrics(run);
    if (!stats) return std::unexpected(std::move(stats.error()));
    summary.xbrl = *stats;
    return {};
}

}  // namespace sec::extract
