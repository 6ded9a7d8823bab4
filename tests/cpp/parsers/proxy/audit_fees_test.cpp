// Fee tables checked by their own Total: an "Audit fees" row that labels its
// parts over a subtotal adds up through that subtotal, and a figure the
// readers cannot trust (a decimal point before its groups) gives no fees.
#include "sec/parsers/proxy/proxy_governance.hpp"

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

}  // namespace
