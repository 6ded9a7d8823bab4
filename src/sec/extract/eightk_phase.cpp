// Current reports: corporate_event and officer_change rows (with their
// persons) from the items pass, earnings_release rows from the earnings pass.
// Both passes count into one set of counters; the earnings pass adds rows only.
// The two passes read each document and build its page once.
#include "sec/extract/eightk_phase.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "sec/extract/documents.hpp"
#include "sec/extract/row_cells.hpp"
#include "sec/extract/text_pass.hpp"
#include "sec/parsers/earnings_release.hpp"
#include "sec/parsers/eightk.hpp"
#include "sec/parsers/officer_change.hpp"
#include "text/html.hpp"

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

// The item under which a current report furnishes its results.
bool reports_results(const std::vector<parsers::eightk::CorporateEvent>& items) {
    return std::any_of(items.begin(), items.end(), [](const auto& e) { return e.item_code == "2.02"; });
}

// Figures make an earnings release only in a report of results (Item 2.02):
// the figures of a pay narrative in a 5.02 report are none. A release is
// mostly an exhibit with no items of its own; the report body beside it in
// the filing's folder says what the filing reports, and gives the period end
// a release may leave out ("its earnings for the quarter and year ended ...").
// An exhibit whose filing has no body with items (an old report's item
// numbers) is read as it stands.
std::optional<parsers::earnings_release::EarningsRelease> parse_earnings(const text::html::Document& page,
                                                                        const std::filesystem::path& path) {
    auto release = parsers::earnings_release::earnings_release_of(page);
    if (!release) return release;
    if (const auto own = parsers::eightk::items_of(page); !own.empty()) {
        if (!reports_results(own)) return std::nullopt;
        return release;
    }
    // The body is a filing's short document: the smallest are read first, and
    // only a few, so a filing of many exhibits costs no more than a few reads each.
    constexpr std::size_t MAX_SIBLINGS = 8;
    std::vector<std::pair<std::uintmax_t, std::filesystem::path>> siblings;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(path.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::filesystem::path& p = it->path();
        if (p.filename() == path.filename() || !is_text_document_name(p.filename().native())) continue;
        std::error_code size_ec;
        const std::uintmax_t size = it->file_size(size_ec);
        if (!size_ec && it->is_regular_file(size_ec) && size <= MAX_DOCUMENT_FILE_BYTES) siblings.emplace_back(size, p);
    }
    std::sort(siblings.begin(), siblings.end());
    if (siblings.size() > MAX_SIBLINGS) siblings.resize(MAX_SIBLINGS);
    bool other_report = false;
    for (const auto& [size, p] : siblings) {
        const auto text = read_document_text(p);
        if (!text) continue;
        const text::html::Document body = text::html::parse(*text);
        const auto items = parsers::eightk::items_of(body);
        if (items.empty()) continue;
        if (!reports_results(items)) {
            other_report = true;
            continue;
        }
        if (release->period_end_date.empty()) release->period_end_date = parsers::earnings_release::period_end_of(body);
        return release;
    }
    if (other_report) return std::nullopt;
    return release;
}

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
    auto passes = run_page_passes(run, LABEL, PagePass<ItemsRecord>{docs, parse_items_and_changes, items_rows},
                                  PagePass<parsers::earnings_release::EarningsRelease>{docs, nullptr, earnings_rows,
                                                                                       parse_earnings});
    if (!passes) return std::unexpected(std::move(passes.error()));
    FormStats stats = (*passes)[0];
    stats.rows_written += (*passes)[1].rows_written;
    return stats;
}

std::expected<void, SecError> eightk_step(const PhaseRun& run, ExtractSummary& summary) {
    auto stats = extract_8k_events(run);
    if (!stats) return std::unexpected(std::move(stats.error()));
    summary.eightk = *stats;
    return {};
}

}  // namespace sec::extract
