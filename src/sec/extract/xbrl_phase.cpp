// Listing raw/financials, reading company-facts documents on the pool and
// writing their metric_fact rows in order.
#include "sec/extract/xbrl_phase.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "sec/ids.hpp"
#include "text/decimal_text.hpp"

namespace sec::extract {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view PREFIX = "companyfacts_CIK";
constexpr std::string_view SUFFIX = ".json";
constexpr std::string_view DEFAULT_FORM = "10-K";

struct CompanyFactsRecord {
    std::vector<FlatFact> facts;
};

DocumentResult<CompanyFactsRecord> read_company_facts(const fs::path& path, const ExtractFilter& filter) {
    using Result = DocumentResult<CompanyFactsRecord>;
    const std::string name = document_name(path);  // empty when not UTF-8
    auto cik = company_facts_cik(name);
    if (!cik) return Result::nothing();
    if (!filter.cik_matches(*cik)) return Result::nothing();
    auto text = read_document_text(path);
    if (!text) return Result::read_failure();
    auto facts = parse_company_facts(*text, XBRL_FINANCIAL_CONCEPTS);
    if (!facts) return Result::read_failure();
    text->clear();
    text->shrink_to_fit();
    // A fact that gives no value is no reported value: it writes no row
    // (reading it as 0 would put a wrong number into a financial table).
    std::erase_if(*facts, [](const FlatFact& f) { return !f.val_given; });
    if (facts->empty()) return Result::nothing();
    return Result::found(CompanyFactsRecord{std::move(*facts)}, std::string(*cik));
}

std::expected<void, SecError> write_facts(const CompanyFactsRecord& record, const std::string& cik_text,
                                          const PhaseRun& run, FormStats& stats) {
    const std::string issuer = cik_without_zeros(cik_text);
    csv::Writer& w = run.writers[Table::MetricFact];
    std::uint64_t index = 0;
    for (const FlatFact& f : record.facts) {
        const std::string_view form = f.form.empty() ? DEFAULT_FORM : std::string_view(f.form);
        const Provenance p = Provenance::make(form, f.accn, issuer, "", run.extracted_at);
        const std::string nid = f.accn + "-" + std::to_string(index) + "-" + f.tag;
        const std::string qtrs = std::to_string(fact_qtrs(f));
        const std::string value = fact_value_text(f.val);
        const std::string context = fact_context(f);
        const std::array<std::string_view, 8> cells = {nid, issuer, f.tag, f.end, qtrs, f.unit, value, context};
        if (auto r = write_info_row(w, cells, p); !r) return r;
        ++index;
    }
    stats.rows_written += record.facts.size();
    ++stats.files_read;
    return {};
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
    return run_chunked<CompanyFactsRecord>(
        docs, run, [&](const fs::path& p) { return read_company_facts(p, run.filter); },
        [&](const fs::path&, DocumentResult<CompanyFactsRecord>& r,
            FormStats& stats) -> std::expected<void, SecError> {
            using Kind = DocumentResult<CompanyFactsRecord>::Kind;
            if (r.kind == Kind::ReadFailure) {
                ++stats.parse_errors;
                return {};
            }
            if (r.kind != Kind::Found) return {};
            auto written = write_facts(*r.record, r.cik_dir, run, stats);
            r.record.reset();
            return written;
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
