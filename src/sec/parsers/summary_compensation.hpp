// Summary Compensation Table of a proxy statement: one record per executive and
// fiscal year. The row and cell splitters it reads the table with are declared
// in html_text.hpp, in this same namespace.
#pragma once

#include "sec/parsers/html_text.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sec::parsers::summary_compensation {

// Fields in the column order of the `compensation` table. `salary` and `total`
// are set in every record; the six between them are all set or all absent.
struct CompensationRow {
    std::string person_name;     // never empty
    std::string fiscal_year;     // four digits, as found
    std::string position_title;  // the text after the name cell's first comma; may be empty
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

// The rows of the first "summary compensation table" whose first 6000 bytes
// mention both salary and total, in table order.
std::vector<CompensationRow> parse_summary_compensation(std::string_view document);

// Where that table's title stands: the first "summary compensation table" (any
// letter case) whose 6000 bytes, converted, mention salary and total.
std::optional<std::size_t> find_table(std::string_view document);

}  // namespace sec::parsers::summary_compensation
