// One company's XBRL company-facts document, read strictly and flattened into
// one record per reported value of the wanted concepts.
#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sec {

struct FlatFact {
    std::string tag;   // "{taxonomy}:{concept}"
    std::string unit;  // the unit of measure the fact stands under
    std::string start;
    std::string end;
    std::string fp;  // empty when absent or null
    std::string form;
    std::string accn;
    std::string frame;
    double val = 0.0;
    std::int64_t fy = 0;  // 0 when absent or null
    bool val_given = false;  // the fact has a `val` (an absent one reads as 0 above)
};

// The concepts the XBRL financials phase asks for, matched under any taxonomy.
inline constexpr std::array<std::string_view, 24> XBRL_FINANCIAL_CONCEPTS = {
    "Revenues",
    "RevenueFromContractWithCustomerExcludingAssessedTax",
    "CostOfRevenue",
    "GrossProfit",
    "OperatingIncomeLoss",
    "NetIncomeLoss",
    "EarningsPerShareBasic",
    "EarningsPerShareDiluted",
    "ResearchAndDevelopmentExpense",
    "SellingGeneralAndAdministrativeExpense",
    "Assets",
    "AssetsCurrent",
    "Liabilities",
    "LiabilitiesCurrent",
    "StockholdersEquity",
    "CashAndCashEquivalentsAtCarryingValue",
    "LongTermDebtNoncurrent",
    "RetainedEarningsAccumulatedDeficit",
    "NetCashProvidedByUsedInOperatingActivities",
    "NetCashProvidedByUsedInInvestingActivities",
    "NetCashProvidedByUsedInFinancingActivities",
    "CommonStockSharesOutstanding",
    "WeightedAverageNumberOfSharesOutstandingBasic",
    "WeightedAverageNumberOfDilutedSharesOutstanding",
};

// The whole document is checked, concepts that are not wanted included; an
// empty `wanted` list keeps every concept. Taxonomies, concepts and units come
// out in document order (where a name repeats in one object, the later entry
// replaces the earlier and takes its place in the order); facts keep document
// order. The failure text is "companyfacts JSON: {}".
std::expected<std::vector<FlatFact>, std::string> parse_company_facts(std::string_view text,
                                                                      std::span<const std::string_view> wanted);

}  // namespace sec
