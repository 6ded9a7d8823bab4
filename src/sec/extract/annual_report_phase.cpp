// Annual report rows. Only the Exhibit 21 pass counts documents (read and
// unreadable); the first two passes add rows only. The three passes write to
// tables of their own (holdings with their persons, related parties,
// subsidiaries), so running them together writes what running them one after
// the other would.
#include "sec/extract/annual_report_phase.hpp"

#include <array>
#include <vector>

#include "sec/extract/documents.hpp"
#include "sec/extract/row_cells.hpp"
#include "sec/extract/text_pass.hpp"
#include "sec/parsers/annual_report/exhibit21.hpp"
#include "sec/parsers/proxy/ownership_table.hpp"
#include "sec/parsers/proxy/related_party.hpp"
#include "text/html.hpp"
#include "text/utf8.hpp"

namespace sec::extract {

namespace fs = std::filesystem;

namespace {

namespace own = parsers::ownership_table;
namespace rp = parsers::related_party;
namespace ex21 = parsers::exhibit21;

constexpr std::array<std::string_view, 2> FORMS = {"10-K", "10-K/A"};
constexpr std::string_view LABEL = "10-K";

template <class T>
std::optional<std::vector<T>> non_empty(std::vector<T> v) {
    if (v.empty()) return std::nullopt;
    return v;
}

std::optional<std::vector<own::BeneficialOwnerRow>> parse_owners(const text::html::Document& page) {
    return non_empty(own::ownership_table_of(page));
}

std::optional<std::vector<rp::RelatedPartyTransaction>> parse_related(const text::html::Document& page) {
    return non_empty(rp::transactions_of(page));
}

std::optional<std::vector<ex21::SubsidiaryEntry>> parse_subsidiaries(const text::html::Document& page) {
    return non_empty(ex21::subsidiaries_of(page));
}

std::expected<void, SecError> owner_rows(const std::vector<own::BeneficialOwnerRow>& rows, RowSink& sink) {
    const std::string& issuer = sink.issuer_cik();
    const std::string& acc = sink.provenance().accession;
    const std::size_t first = sink.first_number("it12", rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const own::BeneficialOwnerRow& o = rows[i];
        const std::string person = name_person_id("p-", o.holder_name);
        const std::array<std::string_view, 3> identity = {person, o.holder_name, ""};
        if (auto w = sink.identity(Table::Person, identity); !w) return w;
        Provenance p = sink.provenance();
        p.page = o.page;
        p.paragraph = o.line_offset;
        const std::string nid = acc + "-it12-" + std::to_string(first + i);
        const std::string shares = o.shares ? count_text(*o.shares) : std::string();
        const std::string percent = percent_text(o.percent_of_class);
        const std::array<std::string_view, 9> cells = {nid,     person, issuer, o.security_title, "", shares,
                                                       percent, "",     "0"};
        if (auto w = sink.info(Table::Holding, cells, p); !w) return w;
    }
    return {};
}

std::expected<void, SecError> related_rows(const std::vector<rp::RelatedPartyTransaction>& rows, RowSink& sink) {
    const std::string& issuer = sink.issuer_cik();
    const std::string& acc = sink.provenance().accession;
    const std::size_t first = sink.first_number("rpt", rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const rp::RelatedPartyTransaction& t = rows[i];
        const std::string nid = acc + "-rpt-" + std::to_string(first + i);
        const std::string amount = amount_text(t.amount_usd);
        const std::array<std::string_view, 7> cells = {nid,    issuer,       t.counterparty_name, t.relationship,
                                                       t.year, amount,       t.description};
        if (auto w = sink.info(Table::RelatedPartyTransaction, cells); !w) return w;
    }
    return {};
}

std::expected<void, SecError> subsidiary_rows(const std::vector<ex21::SubsidiaryEntry>& rows, RowSink& sink) {
    const std::string& cik = sink.issuer_cik();
    const std::string& acc = sink.provenance().accession;
    const std::size_t first = sink.first_number("sub", rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string nid = cik + "-" + acc + "-" + std::to_string(first + i);
        const std::array<std::string_view, 4> cells = {nid, cik, rows[i].name, rows[i].jurisdiction};
        if (auto w = sink.info(Table::Subsidiary, cells); !w) return w;
    }
    return {};
}

bool exhibit21_file_name(std::string_view name) { return text::valid_utf8(name) && is_exhibit21_name(name); }

}  // namespace

std::expected<FormStats, SecError> extract_10k(const PhaseRun& run) {
    const std::vector<fs::path> reports = phase_documents(run, FORMS, is_form_document_name);
    // Exhibit 21 attachments of every indexed filing: registration statements
    // (S-1, Form 10) list subsidiaries too. A file so named that is no
    // subsidiary list (Exhibit 2.1, a merger agreement, "d123456dex21.htm")
    // is told apart by what it is, which the parser reads.
    const std::vector<fs::path> exhibits = phase_files(run, exhibit21_file_name);
    // One reading of each document serves the three passes; the reports'
    // list leaves the attachments to the subsidiary pass.
    using Owners = std::vector<own::BeneficialOwnerRow>;
    using Related = std::vector<rp::RelatedPartyTransaction>;
    using Subsidiaries = std::vector<ex21::SubsidiaryEntry>;
    auto passes = run_page_passes(run, LABEL, PagePass<Owners>{reports, parse_owners, owner_rows},
                                  PagePass<Related>{reports, parse_related, related_rows},
                                  PagePass<Subsidiaries>{exhibits, parse_subsidiaries, subsidiary_rows});
    if (!passes) return std::unexpected(std::move(passes.error()));
    const auto& [owners, related, subsidiaries] = *passes;
    FormStats stats = subsidiaries;
    stats.rows_written += owners.rows_written + related.rows_written;
    return stats;
}

std::expected<void, SecError> ten_k_step(const PhaseRun& run, ExtractSummary& summary) {
    auto stats = extract_10k(run);
    if (!stats) return std::unexpected(std::move(stats.error()));
    summary.ten_k = *stats;
    return {};
}

}  // namespace sec::extract
