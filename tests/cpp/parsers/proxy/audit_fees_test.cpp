// Fee tables checked by their own Total: an "Audit fees" row that labels its
// parts over a subtotal adds up through that subtotal, and a figure the
// readers cannot trust (a decimal point before its groups) gives no fees.
#include "sec/parsers/proxy/audit_fees.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace sec::parsers::proxy_governance {
// Defined with the parser's unit tests: readable failure output.
void PrintTo(const AuditFees& a, std::ostream* os);
}  // namespace sec::parsers::proxy_governance

namespace pg = sec::parsers::proxy_governance;

namespace {

struct FeeCase {
    std::string name;
    std::string html;
    std::optional<pg::AuditFees> expected;
};

void expect_cases(const std::vector<FeeCase>& cases) {
    for (const FeeCase& c : cases) EXPECT_EQ(pg::parse_audit_fees(c.html), c.expected) << c.name;
}

// A table whose "Audit Fees:" row carries no figure and labels the parts
// under it, their unlabelled subtotal, the other kinds and a Total row.
std::string parts_table(std::string_view subtotal_label, std::string_view total_2025) {
    return "<p>Fees billed by Ernst &amp; Young LLP (in thousands):</p><table><tr><td></td><td>2025</td><td>2024"
           "</td></tr><tr><td>Audit Fees:</td><td></td><td></td></tr><tr><td>Consolidated audit and quarterly "
           "reviews</td><td>$</td><td>6,200</td><td>$</td><td>5,900</td></tr><tr><td>Statutory audits</td><td>"
           "</td><td>1,300</td><td></td><td>1,250</td></tr><tr><td>" +
           std::string(subtotal_label) +
           "</td><td></td><td>7,500</td><td></td><td>7,150</td></tr><tr><td>Audit-Related Fees</td><td></td><td>"
           "410</td><td></td><td>380</td></tr><tr><td>Tax Fees</td><td></td><td>90</td><td></td><td>85</td></tr>"
           "<tr><td>Total</td><td>$</td><td>" +
           std::string(total_2025) + "</td><td>$</td><td>7,615</td></tr></table>";
}

TEST(AuditFeeTables, AuditFeesRowLabellingItsPartsAboveATotal) {
    expect_cases({
        {"an unlabelled subtotal under the parts, the parts add up to the Total",
         parts_table("", "8,000"), pg::AuditFees{"2025", "Ernst & Young", 7500000, 410000, 90000, std::nullopt}},
        {"\"Total audit fees\" under the parts, the parts add up to the Total",
         parts_table("Total audit fees", "8,000"),
         pg::AuditFees{"2025", "Ernst & Young", 7500000, 410000, 90000, std::nullopt}},
        // The Total row is the table's own check: a subtotal misread, or
        // parts that do not add up, and no figure of the year is sure.
        {"a Total the parts do not add up to", parts_table("", "8,900"), std::nullopt},
        {"a Total the parts under \"Total audit fees\" do not add up to", parts_table("Total audit fees", "7,900"),
         std::nullopt},
    });
}

// A figure with a decimal point before its groups ("1.234,567") is no
// figure the readers know: the fee it stands for is not read as 1.234567.
TEST(AuditFeeTables, DecimalPointBeforeTheGroups) {
    expect_cases({
        {"the audit fee's cell",
         "<p>Fees of KPMG LLP</p><table><tr><td></td><td>2025</td></tr><tr><td>Audit Fees</td><td>$1.234,567"
         "</td></tr><tr><td>Tax Fees</td><td>45,000</td></tr></table>",
         std::nullopt},
        {"a part's cell: the parts cannot be checked, the part is empty",
         "<p>Fees of KPMG LLP</p><table><tr><td></td><td>2025</td></tr><tr><td>Audit Fees</td><td>$1,234,567"
         "</td></tr><tr><td>Tax Fees</td><td>4.5,000</td></tr></table>",
         pg::AuditFees{"2025", "KPMG", 1234567, std::nullopt, std::nullopt, std::nullopt}},
    });
}

// Prose that gives each kind of fee for two years, each amount followed by
// its year in either order: the fiscal year's amount is the fee, whichever
// comes first.
TEST(AuditFeeProse, AmountWhoseClauseNamesTheFiscalYear) {
    expect_cases({
        {"the earlier year first",
         "<p>Fees Paid to Grant Thornton LLP</p><p>Audit Fees. Audit fees were $612,000 "
         "in 2018 and $655,000 in 2019.</p><p>Tax Fees. Tax fees were $31,500 in 2018 and $28,000 in 2019.</p>",
         pg::AuditFees{"2019", "Grant Thornton", 655000, std::nullopt, 28000, std::nullopt}},
        {"the later year first, amounts in millions",
         "<p>Our auditor is KPMG LLP.</p><p>Audit fees billed by the firm totaled $2.4 million for fiscal 2024 "
         "and $2.1 million for fiscal 2023. Audit-related fees were $0.3 million for fiscal 2023 and $0.2 "
         "million for fiscal 2024.</p>",
         pg::AuditFees{"2024", "KPMG", 2400000, 200000, std::nullopt, std::nullopt}},
        {"one amount per sentence stays as it reads",
         "<p>KPMG LLP billed audit fees of $740,000 for 2025.</p>",
         pg::AuditFees{"2025", "KPMG", 740000, std::nullopt, std::nullopt, std::nullopt}},
    });
}

// The subtotal under a label without figures belongs to that label's parts
// only: the search for it stops at the next kind's label, so a figure after
// it (another kind's, or an unlabelled total) is never the audit fee.
TEST(AuditFeeTables, SubtotalSearchStopsAtTheNextLabel) {
    expect_cases({
        {"the label's fee in a note, the next kinds with figures, an unlabelled total",
         "<p>Fees of Crowe LLP</p><table><tr><td></td><td>2025</td></tr><tr><td>Audit Fees (1)</td><td></td>"
         "</tr><tr><td>Audit-Related Fees</td><td>$</td><td>64,000</td></tr><tr><td>Tax Fees</td><td></td><td>"
         "21,000</td></tr><tr><td></td><td>$</td><td>1,085,000</td></tr></table>",
         std::nullopt},
        {"a label over parts whose subtotal line is missing",
         "<p>Fees of Marcum LLP</p><table><tr><td></td><td>2024</td></tr><tr><td>Audit Fees:</td><td></td></tr>"
         "<tr><td>Annual audit</td><td>410,000</td></tr><tr><td>Quarterly reviews</td><td>95,000</td></tr>"
         "<tr><td>Tax Fees:</td><td></td></tr><tr><td>Returns</td><td>30,000</td></tr><tr><td></td><td>30,000"
         "</td></tr></table>",
         std::nullopt},
    });
}

}  // namespace
