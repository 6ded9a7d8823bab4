// The fees paid to the independent auditor and the firm that billed them.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "text/html.hpp"

namespace sec::parsers::proxy_governance {

// Fields in the column order of the `audit_fees` table.
struct AuditFees {
    std::string fiscal_year;   // four digits, or empty
    std::string auditor_name;  // an entry of AUDIT_FIRMS, or empty
    double audit_fees = 0;     // at least MIN_AUDIT_FEES
    std::optional<double> audit_related_fees;
    std::optional<double> tax_fees;
    std::optional<double> other_fees;

    friend bool operator==(const AuditFees&, const AuditFees&) = default;
};

// Searched in this order with the case as written; the first one present wins,
// so "Deloitte & Touche" must come before "Deloitte".
inline constexpr std::array<std::string_view, 10> AUDIT_FIRMS = {
    "PricewaterhouseCoopers", "Ernst & Young", "Deloitte & Touche", "Deloitte", "KPMG",
    "Grant Thornton",         "BDO USA",       "RSM US",            "Marcum",   "Crowe",
};

inline constexpr double MIN_AUDIT_FEES = 50000;

// The fees from the fee table's rows ("Audit Fees", "Audit-Related Fees",
// "Tax Fees", "All Other Fees", in the table's stated unit, "(000)"
// included; footnote marks after a figure dropped; a label without figures
// takes the unlabelled subtotal line under its parts), from the column of
// the latest year its header names wherever it stands; or from a table with
// the years as rows and a column per kind of fee, the latest year's row;
// else from the prose past any contents entry ("$3.2 million" scaled by its
// word), never an amount after a sentence naming another kind of fee. Rows
// may name the kind alone ("Audit", "Tax services"); "Total audit fees" under
// the parts is the audit fee; a figure's glued mark ("7,5001") is cut; a
// figure with a comma after its decimal point ("1.234,567") is none. When
// the parts of the year (an audit fee labelling its parts counted by their
// subtotal) do not add up to its "Total" row, no fees are given.
// Prose that gives a kind of fee for two years, each amount followed by its
// year, gives the fiscal year's amount, in either order. The auditor is the
// firm named nearest the fees, else the one named most; one pass over the
// page finds every firm.
std::optional<AuditFees> parse_audit_fees(std::string_view document);
// The same over a page the HTML text layer has already read.
std::optional<AuditFees> audit_fees_of(const text::html::Document& doc);

}  // namespace sec::parsers::proxy_governance
