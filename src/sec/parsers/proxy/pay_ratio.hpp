// The CEO pay ratio disclosure of a proxy statement: the ratio, the CEO's and
// the median employee's pay and the fiscal year they are of.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "text/html.hpp"

namespace sec::parsers::proxy_governance {

// Fields in the column order of the `ceo_pay_ratio` table.
struct CeoPayRatio {
    std::string fiscal_year;  // four digits, or empty
    std::optional<double> ceo_total_comp;
    std::optional<double> median_employee_comp;
    std::optional<double> ratio;

    friend bool operator==(const CeoPayRatio&, const CeoPayRatio&) = default;
};

// What may follow the ratio's number; tried in this order within one window.
inline constexpr std::array<std::string_view, 5> PAY_RATIO_SEPARATORS = {" to 1", "-to-1", ": 1", ":1", " to one"};

// The ratio, the median employee's and the CEO's pay and the year, read in
// the disclosure's own section (past any contents entry), else anywhere; a
// ratio written only as a multiple ("<n> times that of our median
// employee") is read in the section, one printed the other way round
// ("1-to-<n>", "1:<n>") near the word "ratio". The CEO's pay is the one the
// ratio is computed from: the amount of the section that is the ratio times
// the median's pay (the summary compensation total or an annualised one);
// else the amount after a mention that states it, not one leaving the CEO
// out of the median's ("other than our CEO") nor the median's amount that
// follows. The year is the fiscal year whose pay the ratio compares: the
// latest year the ratio's sentence names that it does not compare with ("as
// compared with 2024"); else a fiscal year named in the sentence stating the
// median's pay, else the first the section names outside the sentences on
// how the median employee was identified; else the latest year around the
// section's start that is no proxy statement's or meeting's own; a ratio
// stated as an item of a list (a bulleted line stating "a ratio of <n> to 1")
// takes the year of the list's lead-in (a line ending in a colon that
// names the period). The median's pay comes from the section's sentence on the
// median's compensation, else from the row of a disclosure table its label
// names (label | "$" | figure | note mark), where the CEO's is the row
// naming the CEO or the one whose figure over the median's is the ratio. A
// figure's glued mark (a note digit after the last group) is no digit of it. An
// exchange or split ratio ("an exchange ratio of 1:<n>") is no pay ratio;
// "approximately <n>-1" is one. Where the CEO's total and the median's pay
// are both printed and their quotient is not the ratio (give or take its
// rounding), the ratio and the CEO's total are left empty.
std::optional<CeoPayRatio> parse_ceo_pay_ratio(std::string_view document);
// The same over a page the HTML text layer has already read.
std::optional<CeoPayRatio> ceo_pay_ratio_of(const text::html::Document& doc);

}  // namespace sec::parsers::proxy_governance
