// Offering rows per document: the offering, its selling stockholders, its
// underwriters, its use of proceeds. The four parsers read one page the HTML
// text layer built once.
#include "sec/extract/offering_phase.hpp"

#include <vector>

#include "sec/extract/documents.hpp"
#include "sec/extract/row_cells.hpp"
#include "sec/extract/text_pass.hpp"
#include "sec/parsers/offering/offering.hpp"
#include "text/html.hpp"

namespace sec::extract {

namespace {

namespace off = parsers::offering;

// One document's parse result, carried from parse_offering to offering_rows; each of the four
// parts may be found or missing on its own.
struct OfferingRecord {
    std::optional<off::OfferingTerms> terms;
    std::vector<off::SellingStockholderRow> sellers;
    std::vector<off::UnderwriterEntry> underwriters;
    std::optional<off::UseOfProceedsItem> use_of_proceeds;
};

// The four offering parsers all read the same page, and only the selling-stockholder parser also
// gets the plain text. A document where none of them finds anything gives nothing, so it writes no
// rows.
std::optional<OfferingRecord> parse_offering(const text::html::Document& page, std::string_view text) {
    OfferingRecord r;
    r.terms = off::offering_terms_of(page);
    r.underwriters = off::underwriters_of(page);
    r.use_of_proceeds = off::use_of_proceeds_of(page);
    r.sellers = off::selling_stockholders_of(page, text);
    if (!r.terms && r.sellers.empty() && r.underwriters.empty() && !r.use_of_proceeds) return std::nullopt;
    return r;
}

// Rows are written in a fixed order: offering, sellers, underwriters, then use of proceeds. The
// first failed write is returned at once, which leaves any later rows of the document unwritten.
std::expected<void, SecError> offering_rows(const OfferingRecord& r, RowSink& sink) {
    const std::string& issuer = sink.issuer_cik();
    const std::string& acc = sink.provenance().accession;
    if (r.terms) {
        const off::OfferingTerms& t = *r.terms;
        const std::string nid = sink.once_id(acc + "-offering");
        const std::string shares = amount_text(t.shares_offered), price = amount_text(t.price_per_share),
                          gross = amount_text(t.gross_proceeds), net = amount_text(t.net_proceeds);
        // The currency cell is always "USD"; the last cell is left empty.
        const std::array<std::string_view, 9> cells = {nid, issuer, t.offering_type, shares, price, gross, net,
                                                       "USD", ""};
        if (auto w = sink.info(Table::Offering, cells); !w) return w;
    }
    // Seller ids are the number first_number returns for "ss" plus the seller's index. If it
    // returns 3 and there are two sellers, the ids are acc-ss-3 and acc-ss-4.
    const std::size_t first_seller = sink.first_number("ss", r.sellers.size());
    for (std::size_t i = 0; i < r.sellers.size(); ++i) {
        const off::SellingStockholderRow& s = r.sellers[i];
        // The person's id comes from the holder's name. Its identity row is written before the
        // seller row that refers to it.
        const std::string person = name_person_id("p-", s.holder_name);
        const std::array<std::string_view, 3> identity = {person, s.holder_name, ""};
        if (auto w = sink.identity(Table::Person, identity); !w) return w;
        const std::string nid = acc + "-ss-" + std::to_string(first_seller + i);
        const std::string before = amount_text(s.shares_before), offered = amount_text(s.shares_offered),
                          after = amount_text(s.shares_after);
        const std::array<std::string_view, 9> cells = {nid, person, s.holder_name, issuer, before, offered, after,
                                                       "",  ""};
        if (auto w = sink.info(Table::SellingStockholder, cells); !w) return w;
    }
    // Underwriter ids are numbered like the sellers' ids, from the number first_number returns for
    // "uw".
    const std::size_t first_uw = sink.first_number("uw", r.underwriters.size());
    for (std::size_t j = 0; j < r.underwriters.size(); ++j) {
        const off::UnderwriterEntry& u = r.underwriters[j];
        const std::string nid = acc + "-uw-" + std::to_string(first_uw + j);
        const std::string shares = amount_text(u.shares_underwritten);
        const std::array<std::string_view, 6> cells = {nid, u.underwriter_name, issuer, "", shares, ""};
        if (auto w = sink.info(Table::Underwriter, cells); !w) return w;
    }
    if (r.use_of_proceeds) {
        const off::UseOfProceedsItem& u = *r.use_of_proceeds;
        const std::string nid = sink.once_id(acc + "-uop");
        const std::string amount = amount_text(u.amount_usd);
        const std::array<std::string_view, 5> cells = {nid, issuer, u.category, amount, u.narrative};
        if (auto w = sink.info(Table::UseOfProceeds, cells); !w) return w;
    }
    return {};
}

}  // namespace

std::expected<FormStats, SecError> extract_offerings(const PhaseRun& run, std::span<const std::string_view> forms,
                                                     std::string_view label) {
    // Only documents of the given form types whose names pass is_form_document_name are read.
    const auto docs = phase_documents(run, forms, is_form_document_name);
    auto pass =
        run_page_passes(run, label, PagePass<OfferingRecord>{docs, nullptr, offering_rows, parse_offering});
    if (!pass) return std::unexpected(std::move(pass.error()));
    // The run gives one set of stats per pass; this step runs a single pass, so the first entry
    // holds its stats.
    return (*pass)[0];
}

std::expected<void, SecError> s1_step(const PhaseRun& run, ExtractSummary& summary) {
    // Each step fills only its own summary field, and only on success; on failure the error is
    // moved out and the summary is left unchanged.
    auto stats = extract_offerings(run, S1_FORMS, S1_LABEL);
    if (!stats) return std::unexpected(std::move(stats.error()));
    summary.s1 = *stats;
    return {};
}

std::expected<void, SecError> prospectus_step(const PhaseRun& run, ExtractSummary& summary) {
    auto stats = extract_offerings(run, PROSPECTUS_FORMS, PROSPECTUS_LABEL);
    if (!stats) return std::unexpected(std::move(stats.error()));
    summary.prospectus = *stats;
    return {};
}

}  // namespace sec::extract
