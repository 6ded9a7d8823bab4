// The annual report phase: 10-K and 10-K/A documents in three passes: the
// beneficial ownership table (holdings and persons), related-party
// transactions, and the subsidiaries of Exhibit 21 attachments.
#pragma once

#include <expected>

#include "sec/extract/phase.hpp"

namespace sec::extract {

std::expected<FormStats, SecError> extract_10k(const PhaseRun& run);

std::expected<void, SecError> ten_k_step(const PhaseRun& run, ExtractSummary& summary);

}  // namespace sec::extract
