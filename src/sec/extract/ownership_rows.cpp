// Row mapping of Forms 3/4/5, 144 and D.
#include "sec/extract/ownership_rows.hpp"

#include <array>
#include <vector>

#include "sec/extract/documents.hpp"
#include "sec/extract/provenance.hpp"
#include "sec/ids.hpp"
#include "text/decimal_text.hpp"

namespace sec::extract {

namespace {

namespace form4 = parsers::form4;
namespace form144 = parsers::form144;
namespace formd = parsers::formd;

// Row numbers enter ids as plain decimal text, so with no earlier document in the accession the
// third transaction's id ends in "-2".
std::string index_text(std::size_t i) { return std::to_string(i); }

// The derivative flag becomes a "1" or "0" cell, written the same way in transaction and holding
// rows.
const char* derivative_text(bool d) { return d ? "1" : "0"; }

// Only "A" and "D" name a direction; any other code, including an empty one, gives an empty view,
// and emit_report then writes that transaction's holding row but no transaction row.
std::string_view direction_of(std::string_view code) {
    if (code == "A") return "purchase";
    if (code == "D") return "sale";
    return {};
}

// Counts one info row after it has been written.
struct Rows {
    OutputWriters& writers;
    // Bumped only after a write succeeds, so a failed write leaves rows_written unchanged while
    // the failure is returned to the caller.
    FormStats& block;

    // Taking any array width lets each caller build cells to fit its table: 6 for roles, 9 for
    // holdings, 11 for planned sales, 14 for transactions.
    template <std::size_t N>
    std::expected<void, SecError> info(Table t, const std::array<std::string, N>& cells, const Provenance& p) {
        auto r = write_info_row_owned(writers[t], cells, p);
        if (r) ++block.rows_written;
        return r;
    }
};

// Works on a copy, so base keeps its own lot for the rows written without one, while each
// transaction, holding or sale row records its place in the document.
Provenance with_lot(const Provenance& base, std::size_t lot) {
    Provenance p = base;
    p.lot = lot;
    return p;
}

// The reporting owners of a report; a document that lists none by block is
// taken as the one owner its flat fields describe.
std::vector<form4::ReportingOwner> owners_of(const form4::Form4Document& d) {
    if (!d.owners.empty()) return d.owners;
    // Because the fallback always yields one owner, the vector is never empty and owners.front()
    // in emit_report is always valid.
    return {form4::ReportingOwner{d.owner_cik, d.owner_name, d.officer_title, d.is_director, d.is_officer,
                                  d.is_ten_percent_owner, d.is_other}};
}

// Identity rows go through write_identity and the shared sets, not through Rows, so they never add
// to a form's rows_written; for CIK 320193 the cells are cik-320193, the name and 320193.
std::expected<void, SecError> person_row(OutputWriters& writers, IdentitySets& sets, const std::string& owner_cik,
                                         std::string_view name) {
    const std::string nid = "cik-" + owner_cik;
    const std::array<std::string_view, 3> cells = {nid, name, owner_cik};
    return write_identity(writers, sets, Table::Person, cells);
}

// The counter block follows the document type: "3" or "3/A" counts as Form 3, "5" or "5/A" as Form
// 5, and any other type, such as "4/A", as Form 4. Rows are written as person rows for every
// owner, then role rows, then transactions with their holdings (not Form 3), then stated holdings
// (Forms 3 and 5). The first failing write ends the call, and rows already written stay written.
std::expected<void, SecError> emit_report(const form4::Form4Document& d, const std::filesystem::path& path,
                                          OutputWriters& writers, IdentitySets& sets, std::string_view extracted_at,
                                          OwnershipStats& stats, AccessionNumbering* numbering) {
    const std::string_view type = d.document_type;
    const bool form3 = type == "3" || type == "3/A";
    const bool form5 = type == "5" || type == "5/A";
    FormStats& block = form3 ? stats.form3 : form5 ? stats.form5 : stats.form4;
    // Counted before any write, so a document whose writes later fail is still counted as read.
    ++block.files_read;
    Rows rows{writers, block};

    const std::string issuer = cik_without_zeros(d.issuer_cik);
    const std::vector<form4::ReportingOwner> owners = owners_of(d);
    // Transactions and holdings are the first owner's (the filer's); joint
    // filers share them and are named through their person and role rows.
    const std::string owner = cik_without_zeros(owners.front().cik);
    const std::string person = "cik-" + owner;
    const std::string accession = document_accession(path);
    // The document type itself is the provenance's source form, so a Form 4/A's rows carry "4/A".
    const Provenance base = Provenance::make(type, accession, owner, document_name(path), extracted_at);

    for (const form4::ReportingOwner& o : owners)
        if (auto r = person_row(writers, sets, cik_without_zeros(o.cik), o.name); !r) return r;

    for (const form4::ReportingOwner& o : owners) {
        const std::string o_cik = cik_without_zeros(o.cik);
        // One role row per flag that is set; an officer who is also a director gets two rows. For
        // owner 111 and issuer 222, a Form 3 officer's id is "111-222-initial-officer", while on a
        // Form 4 it is "111-222-officer".
        const std::pair<bool, std::string_view> roles[] = {
            {o.is_director, "director"}, {o.is_officer, "officer"},
            {o.is_ten_percent_owner, "ten_pct_owner"}, {o.is_other, "other"}};
        for (const auto& [set, role] : roles) {
            if (!set) continue;
            const std::string nid = o_cik + "-" + issuer + (form3 ? "-initial-" : "-") + std::string(role);
            const std::array<std::string, 6> cells = {
                nid, "cik-" + o_cik, issuer, std::string(role), role == "officer" ? o.officer_title : std::string(),
                form3 ? d.period_of_report : std::string()};
            if (auto r = rows.info(Table::Role, cells, base); !r) return r;
        }
    }

    if (!form3) {
        // Continues the accession's "tx" numbering: if an earlier document of the same accession
        // took 3 transactions, this one's ids start at accession-3.
        const std::size_t first = first_number(numbering, accession, "tx", d.transactions.size());
        for (std::size_t i = 0; i < d.transactions.size(); ++i) {
            const form4::InsiderTransaction& t = d.transactions[i];
            // The lot is the index within this document, not the accession-wide number used in the
            // id.
            const Provenance p = with_lot(base, i);
            const std::string id = accession + "-" + index_text(first + i);
            const double product = text::decimal_product(t.shares, t.price_per_share);
            // A total is written only when shares and price are both positive and their product is
            // nonzero. For example, 100 shares at 12.5 give "1250"; a missing price leaves the
            // cell empty.
            const std::string total =
                t.shares > 0 && t.price_per_share > 0 && product != 0 ? amount_text(product) : std::string();
            const std::string_view direction = direction_of(t.acquired_disposed_code);
            if (!direction.empty()) {
                // The id is "{accession}-{n}-purchase" or "{accession}-{n}-sale", so the direction
                // keeps it apart from the "-h" holding row of the same transaction.
                const std::array<std::string, 14> cells = {
                    id + "-" + std::string(direction), person, issuer, std::string(direction), t.security_title,
                    t.transaction_date, t.transaction_code, amount_text(t.shares), amount_text(t.price_per_share),
                    total, t.direct_indirect, derivative_text(t.is_derivative), "", ""};
                if (auto r = rows.info(Table::InsiderTransaction, cells, p); !r) return r;
            }
            // Every transaction, whatever its direction, yields a holding row with the shares
            // owned after it, dated by the transaction.
            const std::array<std::string, 9> holding = {
                id + "-h", person, issuer, t.security_title, t.transaction_date,
                amount_text(t.shares_owned_following), "", t.direct_indirect, derivative_text(t.is_derivative)};
            if (auto r = rows.info(Table::Holding, holding, p); !r) return r;
        }
    }

    if (form3 || form5) {
        // On a Form 5, holding lots continue after the transactions so lots stay unique within the
        // document. With 2 transactions and 3 holdings, the holdings get lots 2, 3 and 4; on a
        // Form 3 they start at 0.
        const std::size_t first_lot = form5 ? d.transactions.size() : 0;
        // The two families keep Form 3 holdings ("-h-"), Form 5 holdings ("-sh-") and
        // post-transaction holdings ("-h" suffix) from sharing ids. Each family is also numbered
        // separately.
        const std::string_view family = form5 ? "-sh-" : "-h-";
        const std::size_t first = first_number(numbering, accession, family, d.holdings.size());
        for (std::size_t j = 0; j < d.holdings.size(); ++j) {
            const form4::InsiderHolding& h = d.holdings[j];
            const std::array<std::string, 9> cells = {
                accession + std::string(family) + index_text(first + j), person, issuer, h.security_title,
                d.period_of_report, amount_text(h.shares), "", h.direct_indirect, derivative_text(h.is_derivative)};
            if (auto r = rows.info(Table::Holding, cells, with_lot(base, first_lot + j)); !r) return r;
        }
    }
    return {};
}

// A block's own text, else the one the notice states for all its blocks.
const std::string& own_or(const std::string& block, const std::string& notice) {
    return block.empty() ? notice : block;
}

// Writes the filer's person row, then one PlannedSale row per block of securities to be sold, then
// each past sale as an InsiderTransaction row.
std::expected<void, SecError> emit_notice_144(const form144::Form144Notice& n, const std::filesystem::path& path,
                                              OutputWriters& writers, IdentitySets& sets,
                                              std::string_view extracted_at, OwnershipStats& stats,
                                              AccessionNumbering* numbering) {
    ++stats.form144.files_read;
    Rows rows{writers, stats.form144};
    const std::string issuer = cik_without_zeros(n.issuer_cik);
    const std::string owner = cik_without_zeros(n.filer_cik);
    const std::string person = "cik-" + owner;
    const std::string accession = document_accession(path);
    const Provenance base = Provenance::make("144", accession, owner, document_name(path), extracted_at);

    if (auto r = person_row(writers, sets, owner, n.filer_name); !r) return r;

    const std::size_t planned = n.securities_to_be_sold.size();
    // Planned and past sales are numbered in separate families, so each continues on its own
    // across documents of the accession.
    const std::size_t first_plan = first_number(numbering, accession, "plan", planned);
    const std::size_t first_hist = first_number(numbering, accession, "hist", n.sellers.size());
    for (std::size_t i = 0; i < planned; ++i) {
        const form144::Form144Securities& s = n.securities_to_be_sold[i];
        // Each block states the market value of its own securities; a notice
        // whose blocks state none falls back to the notice's figure.
        const double market = s.aggregate_market_value != 0 ? s.aggregate_market_value : n.aggregate_market_value;
        const std::array<std::string, 11> cells = {
            accession + "-plan-" + index_text(first_plan + i), person, issuer, s.securities_class_title,
            amount_text(s.units_to_be_sold), s.approx_sale_date, own_or(s.broker_name, n.broker_name),
            amount_text(market), "", own_or(s.securities_acquired_date, n.securities_acquired_date),
            own_or(s.nature_of_acquisition, n.nature_of_acquisition)};
        if (auto r = rows.info(Table::PlannedSale, cells, with_lot(base, i)); !r) return r;
    }
    for (std::size_t j = 0; j < n.sellers.size(); ++j) {
        const form144::Form144Seller& s = n.sellers[j];
        // A past sale always gets direction "sale" and code "S"; the price cell stays empty and
        // the gross proceeds fill the total, with derivative "0".
        const std::array<std::string, 14> cells = {
            accession + "-hist-" + index_text(first_hist + j), person, issuer, "sale", s.securities_class_title, s.sale_date, "S",
            amount_text(s.amount_sold), "", amount_text(s.gross_proceeds), "", "0", "", ""};
        // Past-sale lots follow the planned ones: with 2 planned sales, the first seller has lot
        // 2.
        if (auto r = rows.info(Table::InsiderTransaction, cells, with_lot(base, planned + j)); !r) return r;
    }
    return {};
}

// No person row is written here, and the provenance's owner is the issuer's CIK. A Form D gives at
// most two rows.
std::expected<void, SecError> emit_notice_d(const formd::FormDNotice& n, const std::filesystem::path& path,
                                            OutputWriters& writers, std::string_view extracted_at,
                                            OwnershipStats& stats, AccessionNumbering* numbering) {
    ++stats.formd.files_read;
    Rows rows{writers, stats.formd};
    const std::string issuer = cik_without_zeros(n.issuer_cik);
    const std::string accession = document_accession(path);
    const Provenance base = Provenance::make("D", accession, issuer, document_name(path), extracted_at);
    const std::array<std::string, 9> offering = {
        once_id(numbering, accession, accession + "-d"), issuer, "private_placement", "", "", amount_text(n.total_offering_amount),
        amount_text(n.total_amount_sold), "USD", "0"};
    if (auto r = rows.info(Table::Offering, offering, base); !r) return r;
    // Without a summary no use-of-proceeds row is written, so the call succeeds after the offering
    // row alone.
    if (n.use_of_proceeds_summary.empty()) return {};
    const std::array<std::string, 5> uop = {once_id(numbering, accession, accession + "-uop"), issuer, "general", "", n.use_of_proceeds_summary};
    return rows.info(Table::UseOfProceeds, uop, base);
}

}  // namespace

std::string amount_text(double value) {
    // A zero and an absent figure both give an empty cell, so the two cannot be told apart in the
    // output.
    if (value == 0) return {};
    return text::decimal_text(value);
}

std::expected<void, SecError> emit_ownership_document(const parsers::ownership::XmlFormDocument& document,
                                                      const std::filesystem::path& path, OutputWriters& writers,
                                                      IdentitySets& sets, std::string_view extracted_at,
                                                      OwnershipStats& stats, AccessionNumbering* numbering) {
    using Kind = parsers::ownership::XmlFormDocument::Kind;
    // Relies on kind matching the payload's alternative; otherwise std::get throws
    // std::bad_variant_access.
    switch (document.kind) {
        case Kind::Form4:
            return emit_report(std::get<form4::Form4Document>(document.payload), path, writers, sets, extracted_at,
                               stats, numbering);
        case Kind::Form144:
            return emit_notice_144(std::get<form144::Form144Notice>(document.payload), path, writers, sets,
                                   extracted_at, stats, numbering);
        case Kind::FormD:
            return emit_notice_d(std::get<formd::FormDNotice>(document.payload), path, writers, extracted_at, stats,
                                 numbering);
        // Other kinds succeed without writing a row or moving any counter.
        default: return {};
    }
}

}  // namespace sec::extract
