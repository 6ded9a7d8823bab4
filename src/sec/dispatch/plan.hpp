// The dispatch plan: which filings of processed/filing_index.csv the batch
// fetchers should download next, grouped by fetch bucket.
#pragma once

#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sec/dispatch/buckets.hpp"
#include "sec/error.hpp"
#include "sec/filing_index.hpp"
#include "sec/ids.hpp"
#include "sec/workdir.hpp"

namespace sec::dispatch {

using ::sec::FilingIndexRow;

struct PlanEntry {
    std::uint64_t cik = 0;
    std::string accession_number;  // with its dashes, as in the file
    std::string primary_document;  // possibly empty
};

// Only buckets with at least one entry are present; each list keeps file order.
using DispatchPlan = std::map<FormKind, std::vector<PlanEntry>>;

// The filters of one plan. An absent or empty company list means every company.
struct PlanFilter {
    std::optional<std::span<const std::uint64_t>> companies;
    std::uint16_t year_lo = 0;
    std::uint16_t year_hi = 0;
};

// No filing_index.csv (or not a regular file) gives an empty plan; a file that
// cannot be opened or read gives SecError::Io. Unreadable rows are skipped.
// A filing the plan would take whose primary document is a name no fetcher
// takes (is_safe_document_name) is left out: fetched, it could only fail, or
// be skipped as one with nothing to fetch. It goes to `refused` instead, in
// file order, for the caller to count and name.
std::expected<DispatchPlan, SecError> prepare_dispatch_plan(const SecWorkdir& workdir, const PlanFilter& filter,
                                                            std::vector<PlanEntry>* refused = nullptr);

using ::sec::parse_cik;

// The year in the first four bytes of a filing date: four ASCII digits, or '+' and three.
std::optional<std::uint16_t> filing_year(std::string_view filed_date);

}  // namespace sec::dispatch
