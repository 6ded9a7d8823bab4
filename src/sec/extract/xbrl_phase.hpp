// The XBRL financial facts phase: every company-facts document of
// raw/financials (companyfacts_CIK{cik}.json) gives one metric_fact row per
// reported value of the wanted concepts. No identity rows.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "sec/company_facts.hpp"
#include "sec/extract/phase.hpp"

namespace sec::extract {

// The CIK text of a company-facts file name ("companyfacts_CIK007.json" ->
// "007"), or nothing when the name is not one (case counts).
std::optional<std::string_view> company_facts_cik(std::string_view file_name);

// 4 for a duration reported for a fiscal year (fp "FY"), 1 for a quarter
// ("Q1".."Q4"), 0 for an instant (no start) and every other fp.
int fact_qtrs(const FlatFact& fact);

// Integral values below 10^15 in magnitude as whole numbers (-0 gives "0");
// everything else in the shortest plain decimal text that reads back the same.
std::string fact_value_text(double value);

// The frame, or fy followed by fp ("2023Q2", "2023", "0" when neither is given).
std::string fact_context(const FlatFact& fact);

std::expected<FormStats, SecError> extract_xbrl_metrics(const PhaseRun& run);

std::expected<void, SecError> xbrl_step(const PhaseRun& run, ExtractSummary& summary);

}  // namespace sec::extract
