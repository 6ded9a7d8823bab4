// Current reports: corporate_event and officer_change rows (with their
// persons) from each document's items, earnings_release rows from the
// releases of results. The items count into the phase's counters; releases
// add rows only. Each document is read and its page built once.
#include "sec/extract/eightk_phase.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "sec/extract/documents.hpp"
#include "sec/extract/row_cells.hpp"
#include "sec/extract/phase.hpp"
#include "sec/parsers/current_report/earnings_release.hpp"
#include "sec/parsers/current_report/eightk.hpp"
#include "sec/parsers/current_report/officer_change.hpp"
#include "text/html.hpp"
#include "text/units.hpp"

namespace sec::extract {

namespace {

constexpr std::array<std::string_view, 2> FORMS = {"8-K", "8-K/A"};
constexpr std::string_view LABEL = "8-K";

struct ItemsRecord {
    std::vector<parsers::eightk::CorporateEvent> events;
    std::vector<parsers::officer_change::OfficerChange> changes;
};

std::optional<ItemsRecord> parse_items_and_changes(const text::html::Document& page) {
    ItemsRecord r;
    r.events = parsers::eightk::items_of(page);
    if (r.events.empty()) return std::nullopt;
    r.changes = parsers::officer_change::officer_changes_of(page);
    return r;
}

std::expected<void, SecError> items_rows(const ItemsRecord& r, RowSink& sink) {
    const std::string& issuer = sink.issuer_cik();
    const std::string& accession = sink.provenance().accession;
    for (const auto& e : r.events) {
        const std::string nid = sink.once_id(accession + "-" + e.item_code);
        const std::array<std::string_view, 5> cells = {nid, issuer, e.item_code, e.description, ""};
        if (auto w = sink.info(Table::CorporateEvent, cells); !w) return w;
    }
    std::size_t i = sink.first_number("oc", r.changes.size());
    for (const auto& c : r.changes) {
        const std::string person = name_person_id("p-", c.person_name);
        const std::array<std::string_view, 3> identity = {person, c.person_name, ""};
        if (auto w = sink.identity(Table::Person, identity); !w) return w;
        const std::string nid = accession + "-oc-" + std::to_string(i++);
        const std::array<std::string_view, 8> cells = {nid,           issuer,           c.person_name,
                                                       person,        c.change_type,    c.position_title,
                                                       c.effective_date, c.reason_summary};
        if (auto w = sink.info(Table::OfficerChange, cells); !w) return w;
    }
    return {};
}

// Whether a report's items announce its results: the item an earnings row binds to.
bool reports_results(const std::vector<parsers::eightk::CorporateEvent>& items) {
    return std::any_of(items.begin(), items.end(), parsers::eightk::announces_results);
}

// One document of a current report, read and its page built once: its items
// with their officer changes, and a release of results it may hold.
struct ReportDocument {
    std::optional<ItemsRecord> items;
    std::optional<parsers::earnings_release::EarningsRelease> release;
    bool body = false;                // a report body: items of today's form or of the old one
    bool results = false;             // ... one of them announces results
    std::string results_period_end;  // a body that reports results: the period end it names
    std::size_t size = 0;             // text bytes: the report body is a filing's short document
};

// The page a report body's results are read from: the text of its other
// items hidden (a pay narrative's figures in Item 5.02, a dividend in Item
// 8.01), the results item, the exhibit list and what stands outside every
// item (an exhibit after the signature) kept.
text::html::Document results_page(const text::html::Document& page,
                                  std::span<const parsers::eightk::ItemSection> sections) {
    // A text headed by the results item together with another is kept.
    const auto kept = [&](const text::html::Span& span) {
        return std::any_of(sections.begin(), sections.end(), [&](const parsers::eightk::ItemSection& s) {
            return s.span.begin == span.begin &&
                   (parsers::eightk::announces_results(s.item) || parsers::eightk::files_exhibits(s.item));
        });
    };
    std::vector<text::html::Span> others;
    for (const auto& s : sections)
        if (!kept(s.span)) others.push_back(s.span);
    return text::units::without(page, others);
}

// Figures make an earnings release only in a report of results (Item 2.02,
// the old form's results item), and only from that item: the figures of a
// pay narrative in a 5.02 report, or the statements of a business acquired
// that an old report files under its Item 7, are none. A document with items
// of its own says so itself.
std::optional<ReportDocument> parse_report_document(const text::html::Document& page, std::size_t size) {
    ReportDocument d;
    d.size = size;
    // The places of the items, read once for the old form's changes and the results page.
    std::optional<std::vector<parsers::eightk::ItemSection>> sections;
    d.items = parse_items_and_changes(page);
    if (d.items) {
        d.body = true;
        d.results = reports_results(d.items->events);
    } else if (const auto old = parsers::eightk::old_form_items_of(page); !old.empty()) {
        d.body = true;
        d.results = reports_results(old);
        // The changes of officers an old report tells under its Item 5 or 6
        // give officer_change rows; its items are no corporate events of
        // today's form.
        sections = parsers::eightk::item_sections(page);
        if (auto changes = parsers::officer_change::old_form_changes_of(page, *sections); !changes.empty())
            d.items = ItemsRecord{{}, std::move(changes)};
    }
    if (d.results) {
        if (!sections) sections = parsers::eightk::item_sections(page);
        const text::html::Document own = results_page(page, *sections);
        d.results_period_end = parsers::earnings_release::period_end_of(own);
        d.release = parsers::earnings_release::earnings_release_of(own);
    } else if (!d.body) {
        d.release = parsers::earnings_release::earnings_release_of(page);
    }
    if (!d.body && !d.release) return std::nullopt;
    return d;
}

// A release with no items of its own (mostly an exhibit) waits for the rest
// of its filing: the report body beside it says what the filing reports, and
// gives the period end a release may leave out ("its earnings for the quarter
// and year ended ..."). A filing whose bodies report other items has no
// release; one with no body whose items can be read keeps it.
struct WaitingRelease {
    std::filesystem::path path;
    DocumentResult<parsers::earnings_release::EarningsRelease> result;
    bool own_items = false;
};
struct FilingBody {
    bool results = false;
    std::string period_end;
    std::size_t size = 0;
};

std::expected<void, SecError> earnings_rows(const parsers::earnings_release::EarningsRelease& e, RowSink& sink) {
    const std::string nid = sink.once_id(sink.provenance().accession + "-earnings");
    const std::array<std::string, 8> amounts = {
        amount_text(e.revenue),          amount_text(e.net_income),           amount_text(e.eps_basic),
        amount_text(e.eps_diluted),      amount_text(e.guidance_revenue_low), amount_text(e.guidance_revenue_high),
        amount_text(e.guidance_eps_low), amount_text(e.guidance_eps_high)};
    const std::array<std::string_view, 12> cells = {nid,        sink.issuer_cik(), e.period_end_date, e.fiscal_period,
                                                    amounts[0], amounts[1],        amounts[2],        amounts[3],
                                                    amounts[4], amounts[5],        amounts[6],        amounts[7]};
    return sink.info(Table::EarningsRelease, cells);
}

}  // namespace

std::expected<FormStats, SecError> extract_8k_events(const PhaseRun& run) {
    const auto docs = phase_documents(run, FORMS, is_form_document_name);
    AccessionNumbering item_numbering(docs), release_numbering(docs);
    FormStats stats, release_stats;
    // The documents of one filing stand together in the listing: its releases
    // wait until the filing's last document is consumed, then go in document order.
    std::filesystem::path filing;
    std::vector<WaitingRelease> waiting;
    std::vector<FilingBody> bodies;
    auto close_filing = [&]() -> std::expected<void, SecError> {
        const FilingBody* results = nullptr;
        for (const FilingBody& b : bodies)
            if (b.results && (!results || b.size < results->size)) results = &b;
        for (WaitingRelease& w : waiting) {
            if (!w.own_items) {
                if (!results && !bodies.empty()) continue;  // the filing reports other items
                auto& release = *w.result.record;
                if (results && release.period_end_date.empty()) release.period_end_date = results->period_end;
            }
            if (auto r = consume_document(w.path, w.result, release_stats, run, LABEL, earnings_rows, &release_numbering);
                !r)
                return r;
        }
        waiting.clear();
        bodies.clear();
        return {};
    };
    auto job = [&](const DocumentFile& d) -> DocumentResult<ReportDocument> {
        auto text = read_document_text(d);
        if (!text) return DocumentResult<ReportDocument>::read_failure();
        const std::size_t size = text->size();
        const text::html::Document page = text::html::parse(*text);
        text.reset();
        auto record = parse_report_document(page, size);
        if (!record) return DocumentResult<ReportDocument>::nothing();
        auto cik = cik_dir_name(d.path);
        if (!cik || !document_cik_passes(run.filter, *cik)) return DocumentResult<ReportDocument>::nothing();
        return DocumentResult<ReportDocument>::found(std::move(*record), std::move(*cik));
    };
    auto consume = [&](const std::filesystem::path& p, DocumentResult<ReportDocument>& r,
                       FormStats&) -> std::expected<void, SecError> {
        if (p.parent_path() != filing) {
            if (auto closed = close_filing(); !closed) return closed;
            filing = p.parent_path();
        }
        using Kind = DocumentResult<ReportDocument>::Kind;
        if (r.kind == Kind::ReadFailure) {
            ++stats.parse_errors;
            return {};
        }
        if (r.kind != Kind::Found) return {};
        ReportDocument& d = *r.record;
        if (d.body) bodies.push_back({d.results, std::move(d.results_period_end), d.size});
        if (d.items) {
            auto items = DocumentResult<ItemsRecord>::found(std::move(*d.items), r.cik_dir);
            if (auto w = consume_document(p, items, stats, run, LABEL, items_rows, &item_numbering); !w) return w;
        }
        if (d.release)
            waiting.push_back({p, DocumentResult<parsers::earnings_release::EarningsRelease>::found(
                                      std::move(*d.release), r.cik_dir),
                               d.body});
        return {};
    };
    auto done = run_chunked<ReportDocument>(docs, run, job, consume);
    if (!done) return std::unexpected(std::move(done.error()));
    if (auto closed = close_filing(); !closed) return std::unexpected(std::move(closed.error()));
    stats.rows_written += release_stats.rows_written;
    return stats;
}

std::expected<void, SecError> eightk_step(const PhaseRun& run, ExtractSummary& summary) {
    auto stats = extract_8k_events(run);
    if (!stats) return std::unexpected(std::move(stats.error()));
    summary.eightk = *stats;
    return {};
}

}  // namespace sec::extract
