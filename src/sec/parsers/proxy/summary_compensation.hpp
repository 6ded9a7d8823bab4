// Summary Compensation Table of a proxy statement: one record per executive and
// fiscal year.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/html.hpp"

namespace sec::parsers::summary_compensation {

// Fields in the column order of the `compensation` table. `salary` is set in
// every record, `total` in every record of a table that prints a total; each
// of the six between them is set when the table has its column (found by
// header), or, in a table whose header names no columns, all six when the
// row holds eight figures.
struct CompensationRow {
    std::string person_name;     // never empty
    std::string fiscal_year;     // four digits, as found
    std::string position_title;  // the name cell's lines after the first, else the text after its first comma, else a position column's cell; may be empty
    std::optional<double> salary;
    std::optional<double> bonus;
    std::optional<double> stock_awards;
    std::optional<double> option_awards;
    std::optional<double> non_equity_incentive;
    std::optional<double> pension_change;
    std::optional<double> other_compensation;
    std::optional<double> total;

    friend bool operator==(const CompensationRow&, const CompensationRow&) = default;
};

// The rows of the table the first "summary compensation table" title (any
// letter case, not a contents entry) announces: the table holding it, or the
// first after it within 3000 visible characters, whose text names salary and
// total. In table order; footnote marks dropped from names and titles. A
// row without a year names the executive of the year rows below it; a title
// printed under the name (its own row or lines, "Chairman and" / "Senior
// Executive") is that executive's title, never another person. A table of
// pay without a row per year (one whose header sets "Summary Compensation
// Table" over some of its columns) is not the table. A table without a Total
// column carries no sum to check a row by: it is read only when every year
// row holds one figure under each amount column, and then gives no total;
// otherwise it gives no rows.
std::vector<CompensationRow> parse_summary_compensation(std::string_view document);
// The same over a page the HTML text layer has already read.
std::vector<CompensationRow> summary_compensation_of(const text::html::Document& doc);

}  // namespace sec::parsers::summary_compensation
