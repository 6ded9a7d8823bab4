// The fees paid to the independent auditor: from the fee table's rows, a
// table with the years as rows, or the fee section's prose.
#include "sec/parsers/proxy/audit_fees.hpp"
#include "sec/parsers/proxy/proxy_governance.hpp"
#include "sec/parsers/proxy/proxy_governance_shared.hpp"

#include "text/amounts.hpp"
#include "text/decimal_text.hpp"
#include "text/footnote_marks.hpp"
#include "text/html.hpp"
#include "text/html_table.hpp"
#include "text/numbers.hpp"
#include "text/table_columns.hpp"
#include "text/unicode.hpp"
#include "text/units.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace sec::parsers::proxy_governance {

using shared::exact_window;
using shared::latest_year;
using shared::LOWEST_HEADER_YEAR;

namespace {

constexpr std::size_t FEE_WINDOW = 160;
constexpr std::size_t AUDIT_YEAR_BACK = 300;
constexpr std::size_t AUDIT_YEAR_WINDOW = 360;

// The first '$' amount of the window times its scale word: fees in prose are
// often so written ("$3.2 million").
std::optional<double> dollar_amount(std::string_view text, std::size_t start, std::size_t length) {
    const std::optional<std::string_view> window = exact_window(text, start, length);
    if (!window) return std::nullopt;
    return text::amounts::read_scaled_dollar_amount(*window);
}


// The amounts of a window that states one amount per year, each followed
// by the year it is for ("$X in <year> and $Y in <year>", either year
// first): each amount with the year its clause, up to the next amount,
// names. Empty unless the window's sentence states two or more amounts and
// each clause names a year.
struct YearAmount {
    double amount;
    int year;
};

std::vector<YearAmount> amounts_by_year(std::string_view text, std::size_t start, std::size_t length) {
    const std::optional<std::string_view> window = exact_window(text, start, length);
    if (!window) return {};
    // The window's own sentence: a later sentence's amounts are another matter's.
    std::string_view w = *window;
    for (std::size_t dot = w.find(". "); dot != std::string_view::npos; dot = w.find(". ", dot + 1))
        if (text::units::ends_sentence(text, start + dot) && w.find('$') < dot) {
            w = w.substr(0, dot + 1);
            break;
        }
    std::vector<std::size_t> signs;
    for (std::size_t p = w.find('$'); p != std::string_view::npos; p = w.find('$', p + 1)) signs.push_back(p);
    if (signs.size() < 2) return {};
    std::vector<YearAmount> out;
    for (std::size_t i = 0; i < signs.size(); ++i) {
        const std::size_t end = i + 1 < signs.size() ? signs[i + 1] : w.size();
        const std::string_view clause = w.substr(signs[i], end - signs[i]);
        const std::optional<text::amounts::DollarAmount> figure = text::amounts::read_dollar_amount(clause);
        const std::optional<double> amount = text::amounts::read_scaled_dollar_amount(clause);
        if (!figure || !amount) return {};
        const int year = latest_year(clause.substr(std::min(figure->end, clause.size())), LOWEST_HEADER_YEAR);
        if (year == 0) return {};
        out.push_back({*amount, year});
    }
    return out;
}

// Of amounts stated per year, the one of `year`; else, when `year` is none
// of theirs, the latest year's, and `year` becomes that year.
std::optional<double> amount_of_year(const std::vector<YearAmount>& amounts, int& year) {
    if (amounts.empty()) return std::nullopt;
    const YearAmount* latest = &amounts.front();
    for (const YearAmount& a : amounts) {
        if (a.year == year) return a.amount;
        if (a.year > latest->year) latest = &a;
    }
    year = latest->year;
    return latest->amount;
}

// The kinds of rows of a fee table.
enum class FeeKind : std::uint8_t { Audit, Related, Tax, Other, Total };

// The kind a row's label names: "Audit Fees", "Audit", "Audit services",
// "Audit-Related Fees", "Tax", "All Other Fees", "Total"; a subtotal of some
// kinds ("Total audit and audit-related fees") is none.
std::optional<FeeKind> fee_kind(std::string_view cell) {
    std::string lower = text::ascii_lower(text::without_footnote_marks(cell));
    while (!lower.empty() && (lower.back() == ':' || lower.back() == ' ' || text::is_ascii_digit(lower.back())))
        lower.pop_back();
    const auto is = [&](std::initializer_list<std::string_view> starts) {
        return std::any_of(starts.begin(), starts.end(), [&](std::string_view w) { return lower.starts_with(w); });
    };
    if (is({"audit-related", "audit related"})) return FeeKind::Related;
    if (is({"audit fees", "audit services", "audit fee"}) || lower == "audit") return FeeKind::Audit;
    if (is({"tax fees", "tax services", "tax-related", "tax related"}) || lower == "tax") return FeeKind::Tax;
    if (is({"all other", "other fees", "other services"}) || lower == "other") return FeeKind::Other;
    if (lower.starts_with("total") && !lower.contains("audit") && !lower.contains("tax") && !lower.contains("other"))
        return FeeKind::Total;
    return std::nullopt;
}

// How a fee table is read: the rows above the first fee row are its header;
// the figures come from the column of the latest year its header names
// (wherever it stands), else from each row's first figure.
struct FeeTable {
    const text::html::Table* table = nullptr;
    std::vector<text::html::Column> columns;
    std::size_t year_column = std::size_t(-1);
    std::size_t year_rank = 0;    // the year column's place among the columns naming a year
    std::size_t year_columns = 0;
    std::string year;
    double unit = 1;
};

FeeTable read_fee_table(const text::html::Document& doc, const text::html::Table& table, std::size_t first_fee_row) {
    FeeTable f;
    f.table = &table;
    f.columns = text::html::header_columns(table, first_fee_row);
    int best = 0;
    for (std::size_t i = 0; i < f.columns.size(); ++i) {
        const int y = latest_year(f.columns[i].header, LOWEST_HEADER_YEAR);
        if (y == 0) continue;
        if (y > best) {
            best = y;
            f.year_column = i;
            f.year_rank = f.year_columns;
        }
        ++f.year_columns;
    }
    if (best > 0) f.year = std::to_string(best);
    f.unit = text::html::table_unit(doc, table);
    return f;
}

// The first row of the fee table whose label (its first non-empty cell) names `kind`.
std::optional<std::size_t> fee_row(const text::html::Table& table, FeeKind kind, std::size_t from = 0) {
    for (std::size_t r = from; r < table.rows.size(); ++r) {
        const text::html::Row& row = table.rows[r];
        const auto first = text::html::first_filled(row);
        if (first == row.end()) continue;
        if (fee_kind(*first) == kind) return r;
    }
    return std::nullopt;
}

// Whether a row's first cell names a kind of fee or the total.
bool is_fee_label(std::string_view cell) {
    const std::string lower = text::ascii_lower(text::trim(cell));
    constexpr std::array<std::string_view, 8> LABELS = {"audit fees", "audit-related", "audit related", "tax fees",
                                                        "all other",  "other fees",    "total",         "fees"};
    return std::any_of(LABELS.begin(), LABELS.end(), [&](std::string_view l) { return lower.starts_with(l); });
}

// The figure of the first row under `label_row`, before the next fee label,
// that has no label of its own: the subtotal of the parts listed under a
// label that carries no figure.
std::optional<double> subtotal_under(const FeeTable& f, std::size_t label_row, std::size_t* subtotal_row = nullptr) {
    const text::html::Table& table = *f.table;
    for (std::size_t r = label_row + 1; r < table.rows.size(); ++r) {
        const text::html::Row& row = table.rows[r];
        const auto first = text::html::first_filled(row);
        if (first == row.end()) continue;
        const std::string_view t = text::without_marks_after_figure(*first);
        const bool unlabelled = text::amounts::read_cell_amount(t) || text::trim(*first) == "$";
        // "Total audit fees" under the parts is their subtotal too.
        const std::string label = text::ascii_lower(text::trim(*first));
        const bool audit_total = label.starts_with("total") && label.contains("audit") && !label.contains("related");
        if (!unlabelled && !audit_total) {
            if (is_fee_label(*first)) return std::nullopt;
            continue;  // one of the parts
        }
        std::vector<double> figures;
        for (auto c = first; c != row.end(); ++c)
            if (auto v = text::amounts::read_cell_figure(*c)) figures.push_back(text::decimal_product(*v, f.unit));
        if (figures.empty()) continue;
        const std::size_t k = f.year_columns == figures.size() ? f.year_rank : 0;
        if (subtotal_row) *subtotal_row = r;
        return figures[k];
    }
    return std::nullopt;
}

std::optional<double> fee_row_value(const FeeTable& f, FeeKind kind, std::size_t from = 0) {
    const text::html::Table& table = *f.table;
    const std::optional<std::size_t> r = fee_row(table, kind, from);
    if (!r) return std::nullopt;
    const text::html::Row& row = table.rows[*r];
    const auto is_dash = [](std::string_view t) { return t == "-" || t == "\u2014" || t == "\u2013"; };
    if (f.year_column != std::size_t(-1)) {
        // As many figures (or dashes) as year columns: the year's by its place,
        // whatever "$" and spacer cells the row holds.
        std::vector<std::optional<double>> figures;
        for (std::size_t i = 1; i < row.size(); ++i) {
            const std::string_view t = text::without_marks_after_figure(row[i]);
            if (auto v = text::amounts::read_cell_figure(row[i])) figures.push_back(text::decimal_product(*v, f.unit));
            else if (is_dash(t)) figures.push_back(std::nullopt);  // a dash holds a place, no fee
        }
        if (figures.size() == f.year_columns) return figures[f.year_rank];
    }
    const std::vector<std::size_t> under = f.year_column == std::size_t(-1)
                                               ? std::vector<std::size_t>{}
                                               : text::html::column_of_cells(table, *r, f.columns);
    bool label_passed = false;
    bool any = false;
    for (std::size_t i = 0; i < row.size(); ++i) {
        if (text::trim(row[i]).empty()) continue;
        if (!label_passed) {
            label_passed = true;  // the label cell
            continue;
        }
        any = true;
        if (!under.empty() && under[i] != f.year_column) continue;
        const std::string_view t = text::without_marks_after_figure(row[i]);
        if (auto v = text::amounts::read_cell_figure(row[i])) return text::decimal_product(*v, f.unit);
        // A dash under the year's column: no fee of that kind.
        if (!under.empty() && is_dash(t)) return std::nullopt;
    }
    // A label over its parts ("Audit Fees:" / "Audit of annual statements" /
    // ...): the fee is the unlabelled subtotal line under the parts.
    if (!any) return subtotal_under(f, *r);
    return std::nullopt;
}

// The total the parts of a fee table add up to: the figure of the first
// "Total" row after the audit fee's, when every row between them that has a
// figure is one of the four kinds read (a row of another kind, such as "Tax
// compliance" beside "Tax planning", leaves nothing to check against). An
// audit fee row that labels its parts ("Audit fees:" / "Annual audit" /
// "Statutory audits" / subtotal) counts as its subtotal, the parts passed.
std::optional<double> checkable_total(const FeeTable& f, std::size_t audit_row) {
    const text::html::Table& table = *f.table;
    const std::optional<std::size_t> total_row = fee_row(table, FeeKind::Total, audit_row + 1);
    if (!total_row) return std::nullopt;
    const auto has_figures = [](auto from, auto to) {
        return std::any_of(from, to, [](const std::string& c) { return text::amounts::read_cell_figure(c).has_value(); });
    };
    std::size_t from = audit_row + 1;
    const text::html::Row& audit = table.rows[audit_row];
    if (const auto first = text::html::first_filled(audit); first != audit.end() && !has_figures(std::next(first), audit.end())) {
        std::size_t subtotal = 0;
        if (!subtotal_under(f, audit_row, &subtotal) || subtotal >= *total_row) return std::nullopt;
        from = subtotal + 1;
    }
    for (std::size_t r = from; r < *total_row; ++r) {
        const text::html::Row& row = table.rows[r];
        const auto first = text::html::first_filled(row);
        if (first == row.end()) continue;
        if ((has_figures(std::next(first), row.end()) || text::amounts::read_cell_figure(*first)) && !fee_kind(*first))
            return std::nullopt;
    }
    return fee_row_value(f, FeeKind::Total, *total_row);
}

// A fee table with the years as rows and one column per kind of fee
// ("Fiscal Year | Audit Fees | Audit-Related Fees | Tax Fees | ..."): the
// fees of the latest year's row, each from its own column.
bool read_fees_by_year_rows(const text::html::Document& doc, AuditFees& out, std::size_t& anchor) {
    constexpr std::string_view AUDIT[] = {"audit fees"};
    constexpr std::string_view NOT_AUDIT[] = {"related", "non-audit", "non audit"};
    constexpr std::string_view RELATED[] = {"audit-related", "audit related"};
    constexpr std::string_view TAX[] = {"tax"};
    constexpr std::string_view OTHER[] = {"other"};
    for (const text::html::Table& table : doc.tables) {
        // The header row: one cell naming the audit fees, another a second kind.
        std::size_t header = table.rows.size();
        for (std::size_t r = 0; r < table.rows.size() && r < 4 && header == table.rows.size(); ++r) {
            bool audit = false, other_kind = false;
            for (const std::string& cell : table.rows[r]) {
                const std::string c = text::ascii_lower(cell);
                if (c.starts_with("audit fees")) audit = true;
                else if (c.starts_with("audit-related") || c.starts_with("audit related") || c.starts_with("tax fees") ||
                         c.starts_with("all other"))
                    other_kind = true;
            }
            if (audit && other_kind) header = r;
        }
        if (header == table.rows.size()) continue;
        const std::vector<text::html::Column> columns = text::html::header_columns(table, header + 1);
        // Each kind's column by its header's words, each column one kind's.
        const text::html::ColumnRole roles[] = {{AUDIT, NOT_AUDIT}, {RELATED}, {TAX}, {OTHER}};
        const std::vector<std::optional<std::size_t>> kind_column = text::html::named_role_columns(columns, roles);
        const std::optional<std::size_t> audit = kind_column[0];
        if (!audit) continue;
        // The latest year's row.
        std::size_t year_row = table.rows.size();
        int best = 0;
        for (std::size_t r = header + 1; r < table.rows.size(); ++r) {
            const text::html::Row& row = table.rows[r];
            const auto first = text::html::first_filled(row);
            if (first == row.end()) continue;
            if (const int y = latest_year(*first, LOWEST_HEADER_YEAR); y > best) {
                best = y;
                year_row = r;
            }
        }
        if (year_row == table.rows.size()) continue;
        const double unit = text::html::table_unit(doc, table);
        const std::vector<std::size_t> under = text::html::column_of_cells(table, year_row, columns);
        const auto value_in = [&](std::optional<std::size_t> column) -> std::optional<double> {
            if (!column) return std::nullopt;
            const text::html::Row& row = table.rows[year_row];
            for (std::size_t i = 0; i < row.size() && i < under.size(); ++i)
                if (under[i] == *column)
                    if (auto v = text::amounts::read_cell_figure(row[i])) return text::decimal_product(*v, unit);
            return std::nullopt;
        };
        const std::optional<double> fees = value_in(audit);
        if (!fees || *fees < MIN_AUDIT_FEES) continue;
        out.audit_fees = *fees;
        out.audit_related_fees = value_in(kind_column[1]);
        out.tax_fees = value_in(kind_column[2]);
        out.other_fees = value_in(kind_column[3]);
        out.fiscal_year = std::to_string(best);
        anchor = table.span.begin;
        return true;
    }
    return false;
}

// Words naming a kind of fee other than the audit fee.
constexpr std::array<std::string_view, 4> OTHER_KINDS = {"audit-related", "audit related", "tax", "other fees"};

// For each byte, the firms of AUDIT_FIRMS whose name begins with it, one bit
// per firm in table order: one scan of the page tests at each byte only the
// firms that can start there.
constexpr std::array<std::uint16_t, 256> FIRMS_BY_FIRST_BYTE = [] {
    static_assert(AUDIT_FIRMS.size() <= 16);
    std::array<std::uint16_t, 256> out{};
    for (std::size_t k = 0; k < AUDIT_FIRMS.size(); ++k)
        out[static_cast<unsigned char>(AUDIT_FIRMS[k][0])] |= std::uint16_t(1u << k);
    return out;
}();

// The auditor: the firm named nearest the fees (the fee section names the
// firm that billed them; a director's biography elsewhere may name another),
// else the firm named most often; a firm's full name ("Deloitte & Touche")
// over its short one when both are written. Ties go to the firm first in
// AUDIT_FIRMS. One pass over the page finds every firm's mentions.
std::string auditor_near(std::string_view text, std::size_t anchor) {
    constexpr std::size_t FIRM_REACH = 8000;
    constexpr std::size_t NONE = std::string_view::npos;
    std::array<std::size_t, AUDIT_FIRMS.size()> count{};
    std::size_t best = NONE, best_distance = NONE;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    for (std::size_t p = 0; p < text.size(); ++p) {
        const unsigned firms = FIRMS_BY_FIRST_BYTE[bytes[p]];
        if (firms == 0) continue;
        const std::string_view rest = text.substr(p);
        const std::size_t distance = p > anchor ? p - anchor : anchor - p;
        for (std::size_t k = 0; k < AUDIT_FIRMS.size(); ++k) {
            if (!(firms & (1u << k)) || !rest.starts_with(AUDIT_FIRMS[k])) continue;
            ++count[k];
            if (distance <= FIRM_REACH && (distance < best_distance || (distance == best_distance && k < best))) {
                best = k;
                best_distance = distance;
            }
        }
    }
    std::size_t most = NONE;
    for (std::size_t k = 0; k < AUDIT_FIRMS.size(); ++k)
        if (count[k] > 0 && (most == NONE || count[k] > count[most])) most = k;
    const std::size_t chosen = best != NONE ? best : most;
    if (chosen == NONE) return "";
    for (std::size_t k = 0; k < AUDIT_FIRMS.size(); ++k)
        if (AUDIT_FIRMS[k].size() > AUDIT_FIRMS[chosen].size() && AUDIT_FIRMS[k].starts_with(AUDIT_FIRMS[chosen]) &&
            count[k] > 0)
            return std::string(AUDIT_FIRMS[k]);
    return std::string(AUDIT_FIRMS[chosen]);
}

// The labels of the kinds of fees in prose.
constexpr std::array<std::string_view, 5> FEE_LABELS = {"audit fees", "audit-related fees", "audit related fees",
                                                        "tax fees", "other fees"};

// The audit fee of a sentence too long for the fee window ("Audit Fees.
// The aggregate fees billed by ... for the audit of our annual financial
// statements for fiscal 2024 were $1,234,000."): the first amount up to the
// end of the sentence after the label, unless another kind of fee is named
// before it.
std::optional<double> fee_in_long_sentence(std::string_view text, std::string_view lower, std::size_t at) {
    constexpr std::size_t REACH = 400;
    constexpr std::size_t LABEL_REACH = 16;
    // Only a label that heads its paragraph ("Audit Fees." / "Audit Fees:").
    const std::string_view label_end = lower.substr(at + 10, LABEL_REACH);
    if (!label_end.starts_with(". ") && !label_end.starts_with(": ") && !label_end.starts_with(".\n") &&
        !label_end.starts_with("\n"))
        return std::nullopt;
    const std::size_t end = text::window_end(text, at, REACH);
    const std::string_view reach = lower.substr(0, end);
    std::size_t stop = end;
    for (std::size_t dot = reach.find(". ", at + 10); dot != std::string_view::npos; dot = reach.find(". ", dot + 1))
        if (text::units::ends_sentence(text, dot)) {
            // The label's own sentence ("Audit Fees.") is followed by the one stating the fee.
            if (dot - at > 20) {
                stop = dot;
                break;
            }
        }
    const std::size_t dollar = text.substr(0, stop).find('$', at);
    if (dollar == std::string_view::npos) return std::nullopt;
    const std::string_view between = lower.substr(at + 10, dollar - at - 10);
    if (text::contains_any(between, OTHER_KINDS)) return std::nullopt;
    return dollar_amount(text, dollar, stop - dollar);
}


}  // namespace

std::optional<AuditFees> parse_audit_fees(std::string_view document) { return audit_fees_of(text::html::parse(document)); }

std::optional<AuditFees> audit_fees_of(const text::html::Document& doc) {
    const std::string_view text = doc.text;
    const std::string_view lower = doc.lower;
    const std::size_t first_at = lower.find("audit fees");
    if (first_at == std::string_view::npos) return std::nullopt;

    AuditFees out;
    bool found = false;
    // The fee table: a row labelled "Audit Fees" (or "Audit" beside rows of
    // other kinds) with its figure in the row.
    std::size_t anchor = first_at;
    for (const text::html::Table& table : doc.tables) {
        const std::optional<std::size_t> audit_row = fee_row(table, FeeKind::Audit);
        if (!audit_row) continue;
        const std::string label = text::ascii_lower(text::html::non_empty(table.rows[*audit_row]).front());
        if (!label.starts_with("audit fees") && !fee_row(table, FeeKind::Related) && !fee_row(table, FeeKind::Tax))
            continue;
        const FeeTable f = read_fee_table(doc, table, *audit_row);
        const std::optional<double> fees = fee_row_value(f, FeeKind::Audit);
        if (!fees || *fees < MIN_AUDIT_FEES) continue;
        out.audit_fees = *fees;
        out.audit_related_fees = fee_row_value(f, FeeKind::Related);
        out.tax_fees = fee_row_value(f, FeeKind::Tax);
        out.other_fees = fee_row_value(f, FeeKind::Other);
        out.fiscal_year = f.year;
        // The parts of the year add up to its printed total; when they do
        // not, a figure was misread (a shifted column, a mark read as a
        // digit) and none of them is sure.
        if (const std::optional<double> total = checkable_total(f, *audit_row); total && *total > 0) {
            double sum = out.audit_fees;
            for (const std::optional<double>& part : {out.audit_related_fees, out.tax_fees, out.other_fees})
                if (part) sum += *part;
            if (std::abs(sum - *total) > std::max(f.unit, *total * 0.002)) return std::nullopt;
        }
        anchor = table.span.begin;
        found = true;
        break;
    }
    if (!found) found = read_fees_by_year_rows(doc, out, anchor);
    if (!found) {
        // The fees in prose: the first "audit fees" with a figure in reach that
        // is no contents entry; the other fees after it.
        std::size_t at = std::string_view::npos;
        for (std::size_t c = first_at; c != std::string_view::npos; c = lower.find("audit fees", c + 1)) {
            if (text::html::is_contents_entry(doc, {c, c + 10})) continue;
            std::optional<double> fees = dollar_amount(text, c, FEE_WINDOW);
            // An amount after a sentence naming another kind of fee ("tax
            // services, for which it billed $85,000") is that kind's.
            if (const std::size_t dollar = text.substr(0, text::window_end(text, c, FEE_WINDOW)).find('$', c);
                fees && dollar != std::string_view::npos && text::contains_any(lower.substr(c + 10, dollar - c - 10), OTHER_KINDS))
                continue;
            if (!fees) fees = fee_in_long_sentence(text, lower, c);
            if (!fees || *fees < MIN_AUDIT_FEES) continue;
            out.audit_fees = *fees;
            at = c;
            break;
        }
        if (at == std::string_view::npos) return std::nullopt;
        anchor = at;
        const std::size_t from = text::floor_char_boundary(text, at < AUDIT_YEAR_BACK ? 0 : at - AUDIT_YEAR_BACK);
        const std::size_t length = text::ceil_char_boundary(text, from + AUDIT_YEAR_WINDOW) - from;
        out.fiscal_year = find_year_in_window(text, from, length).value_or("");
        int fiscal_year = 0;
        std::from_chars(out.fiscal_year.data(), out.fiscal_year.data() + out.fiscal_year.size(), fiscal_year);
        // The fee of the fiscal year where the sentence gives one per year;
        // the year then is the one its clause names.
        if (int year = fiscal_year; const std::optional<double> own = amount_of_year(amounts_by_year(text, at, FEE_WINDOW), year))
            if (*own >= MIN_AUDIT_FEES) {
                out.audit_fees = *own;
                fiscal_year = year;
                out.fiscal_year = std::to_string(year);
            }
        // Each kind's figure stands before the next kind's label: "There were
        // no audit-related fees. Tax Fees. $56,000" gives no audit-related fee.
        const auto kind_fee = [&](std::string_view phrase) -> std::optional<double> {
            for (const std::size_t from : {at, std::size_t(0)}) {
                for (std::size_t p = lower.find(phrase, from); p != std::string_view::npos; p = lower.find(phrase, p + 1)) {
                    if (text::html::is_contents_entry(doc, {p, p + phrase.size()})) continue;
                    std::size_t window = FEE_WINDOW;
                    const std::string_view reach = lower.substr(p + phrase.size(), FEE_WINDOW);
                    for (const std::string_view other : FEE_LABELS)
                        if (other.find(phrase) == std::string_view::npos && phrase.find(other) == std::string_view::npos)
                            if (const std::size_t o = reach.find(other); o != std::string_view::npos)
                                window = std::min(window, phrase.size() + o);
                    // One amount per year: the fiscal year's, or none.
                    if (const std::vector<YearAmount> per_year = amounts_by_year(text, p, window); !per_year.empty()) {
                        int year = fiscal_year;
                        const std::optional<double> v = amount_of_year(per_year, year);
                        return year == fiscal_year ? v : std::nullopt;
                    }
                    if (auto v = dollar_amount(text, p, window)) return v;
                }
                if (at == 0) break;
            }
            return std::nullopt;
        };
        out.audit_related_fees = kind_fee("audit-related fees");
        if (!out.audit_related_fees) out.audit_related_fees = kind_fee("audit related fees");
        out.tax_fees = kind_fee("tax fees");
        out.other_fees = kind_fee("all other fees");
        if (!out.other_fees) out.other_fees = kind_fee("other fees");
    }
    out.auditor_name = auditor_near(text, anchor);
    return out;
}

}  // namespace sec::parsers::proxy_governance
