// Proxy statement rows in their fixed order per document: holdings (and
// roles), compensation, proposals, pay ratio, audit fees, related parties.
// The six parsers read one page the HTML text layer built once.
#include "sec/extract/proxy_phase.hpp"

#include <array>
#include <vector>

#include "sec/extract/documents.hpp"
#include "sec/extract/row_cells.hpp"
#include "sec/extract/text_pass.hpp"
#include "sec/parsers/proxy/ownership_table.hpp"
#include "sec/parsers/proxy/pay_ratio.hpp"
#include "sec/parsers/proxy/proposals.hpp"
#include "sec/parsers/proxy/audit_fees.hpp"
#include "sec/parsers/proxy/related_party.hpp"
#include "sec/parsers/proxy/summary_compensation.hpp"
#include "text/html.hpp"

namespace sec::extract {

namespace {

namespace own = parsers::ownership_table;
namespace gov = parsers::proxy_governance;

// Documents of all three forms pass through run_page_passes under the one LABEL.
constexpr std::array<std::string_view, 3> FORMS = {"DEF 14A", "DEFA14A", "PRE 14A"};
constexpr std::string_view LABEL = "DEF 14A";

// Holds what the six parsers returned for one page. The vectors may be empty and the two optionals
// may be absent independently.
struct ProxyRecord {
    std::vector<own::BeneficialOwnerRow> owners;
    std::vector<parsers::summary_compensation::CompensationRow> compensation;
    std::vector<gov::ProxyProposal> proposals;
    std::optional<gov::CeoPayRatio> pay_ratio;
    std::optional<gov::AuditFees> audit_fees;
    std::vector<parsers::related_party::RelatedPartyTransaction> related;
};

// All six parsers read the same page. The result is nullopt only when every one of them found
// nothing. A document with, say, only an audit fee table still yields a record.
std::optional<ProxyRecord> parse_proxy(const text::html::Document& page) {
    ProxyRecord r;
    r.owners = own::ownership_table_of(page);
    r.compensation = parsers::summary_compensation::summary_compensation_of(page);
    r.proposals = gov::proposals_of(page);
    r.pay_ratio = gov::ceo_pay_ratio_of(page);
    r.audit_fees = gov::audit_fees_of(page);
    r.related = parsers::related_party::transactions_of(page);
    if (r.owners.empty() && r.compensation.empty() && r.proposals.empty() && !r.pay_ratio && !r.audit_fees &&
        r.related.empty())
        return std::nullopt;
    return r;
}

// Writes a Person identity row for a name-derived id. The third cell is always empty.
std::expected<void, SecError> person_row(RowSink& sink, const std::string& id, std::string_view name) {
    const std::array<std::string_view, 3> cells = {id, name, ""};
    return sink.identity(Table::Person, cells);
}

// Tables are written in a fixed order: holdings with roles, compensation, proposals, pay ratio,
// audit fees, then related parties. The first failing sink call ends the method with its error,
// and nothing after it is written.
std::expected<void, SecError> proxy_rows(const ProxyRecord& r, RowSink& sink) {
    const std::string& issuer = sink.issuer_cik();
    const std::string& acc = sink.provenance().accession;
    // Owners of this document are numbered from the value first_number returns for "own". For
    // example, a start of 3 with two owners gives ids "acc-3" and "acc-4".
    const std::size_t first_owner = sink.first_number("own", r.owners.size());
    for (std::size_t i = 0; i < r.owners.size(); ++i) {
        const own::BeneficialOwnerRow& o = r.owners[i];
        const std::string person = name_person_id("p-", o.holder_name);
        if (auto w = person_row(sink, person, o.holder_name); !w) return w;
        // Only holdings and roles get a copy of the provenance carrying the owner's page and line
        // offset. The other tables call sink.info without a provenance.
        Provenance p = sink.provenance();
        p.page = o.page;
        p.paragraph = o.line_offset;
        const std::string index = std::to_string(first_owner + i);
        const std::string nid = acc + "-" + index;
        const std::string shares = o.shares ? count_text(*o.shares) : std::string();
        const std::string percent = percent_text(o.percent_of_class);
        const std::array<std::string_view, 9> holding = {nid,     person, issuer, o.security_title, "", shares,
                                                         percent, "",     "0"};
        if (auto w = sink.info(Table::Holding, holding, p); !w) return w;
        // A role row is added only for the director/officer holder kind. Its id extends the
        // holding id with the person id, e.g. "acc-3-p-jane-doe-role".
        if (o.holder_kind == own::HOLDER_DIRECTOR_OFFICER) {
            const std::string role_nid = acc + "-" + index + "-" + person + "-role";
            const std::array<std::string_view, 6> role = {role_nid, person, issuer, "director_or_officer", "", ""};
            if (auto w = sink.info(Table::Role, role, p); !w) return w;
        }
    }
    // Each table uses its own tag and number sequence ("comp", "prop", "rpt"). This keeps the ids
    // of different tables apart even when their numbers coincide.
    const std::size_t first_comp = sink.first_number("comp", r.compensation.size());
    for (std::size_t i = 0; i < r.compensation.size(); ++i) {
        const auto& c = r.compensation[i];
        const std::string person = name_person_id("p-", c.person_name);
        if (auto w = person_row(sink, person, c.person_name); !w) return w;
        const std::string nid = acc + "-comp-" + std::to_string(first_comp + i);
        // The amount texts live in this array so that the string_views in cells point at storage
        // that outlives the info call. An absent or zero amount becomes an empty cell.
        const std::array<std::string, 8> amounts = {
            amount_text(c.salary),         amount_text(c.bonus),          amount_text(c.stock_awards),
            amount_text(c.option_awards),  amount_text(c.non_equity_incentive), amount_text(c.pension_change),
            amount_text(c.other_compensation), amount_text(c.total)};
        const std::array<std::string_view, 14> cells = {nid,        c.person_name, person,     issuer,
                                                        c.fiscal_year, c.position_title, amounts[0], amounts[1],
                                                        amounts[2], amounts[3],    amounts[4], amounts[5],
                                                        amounts[6], amounts[7]};
        if (auto w = sink.info(Table::Compensation, cells); !w) return w;
    }
    const std::size_t first_prop = sink.first_number("prop", r.proposals.size());
    for (std::size_t i = 0; i < r.proposals.size(); ++i) {
        const auto& p = r.proposals[i];
        const std::string nid = acc + "-prop-" + std::to_string(first_prop + i);
        const std::array<std::string_view, 7> cells = {nid, issuer, "", p.proposal_number, p.description,
                                                       p.board_recommendation, p.proposal_type};
        if (auto w = sink.info(Table::Proposal, cells); !w) return w;
    }
    if (r.pay_ratio) {
        const auto& q = *r.pay_ratio;
        const std::string nid = sink.once_id(acc + "-payratio");
        const std::string ceo = amount_text(q.ceo_total_comp), median = amount_text(q.median_employee_comp),
                          ratio = amount_text(q.ratio);
        const std::array<std::string_view, 6> cells = {nid, issuer, q.fiscal_year, ceo, median, ratio};
        if (auto w = sink.info(Table::CeoPayRatio, cells); !w) return w;
    }
    if (r.audit_fees) {
        const auto& a = *r.audit_fees;
        const std::string nid = sink.once_id(acc + "-auditfees");
        // audit_fees is a plain value here. Wrapping it sends it through the same optional
        // overload as the other three fees, so zero is written as an empty cell.
        const std::string audit = amount_text(std::optional<double>(a.audit_fees)),
                          related = amount_text(a.audit_related_fees), tax = amount_text(a.tax_fees),
                          other = amount_text(a.other_fees);
        const std::array<std::string_view, 8> cells = {nid, issuer, a.fiscal_year, a.auditor_name,
                                                       audit, related, tax,           other};
        if (auto w = sink.info(Table::AuditFees, cells); !w) return w;
    }
    const std::size_t first_rpt = sink.first_number("rpt", r.related.size());
    for (std::size_t i = 0; i < r.related.size(); ++i) {
        const auto& t = r.related[i];
        const std::string nid = acc + "-rpt-" + std::to_string(first_rpt + i);
        const std::string amount = amount_text(t.amount_usd);
        const std::array<std::string_view, 7> cells = {nid, issuer, t.counterparty_name, t.relationship, t.year,
                                                       amount, t.description};
        if (auto w = sink.info(Table::RelatedPartyTransaction, cells); !w) return w;
    }
    return {};
}

}  // namespace

std::expected<FormStats, SecError> extract_proxy_statements(const PhaseRun& run) {
    // The documents are those of the three forms whose names pass is_form_document_name.
    const auto docs = phase_documents(run, FORMS, is_form_document_name);
    auto pass = run_page_passes(run, LABEL, PagePass<ProxyRecord>{docs, parse_proxy, proxy_rows});
    if (!pass) return std::unexpected(std::move(pass.error()));
    // Only one PagePass is given, so the first entry of the result is this phase's statistics.
    return (*pass)[0];
}

std::expected<void, SecError> proxy_step(const PhaseRun& run, ExtractSummary& summary) {
    auto stats = extract_proxy_statements(run);
    if (!stats) return std::unexpected(std::move(stats.error()));
    // The proxy counts are stored in the def14a entry of the summary.
    summary.def14a = *stats;
    return {};
}

}  // namespace sec::extract
