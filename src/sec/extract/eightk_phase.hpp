// The current report phase: 8-K and 8-K/A documents in two passes, items (with
// the officer changes of documents that have items) and earnings releases.
#pragma once

#include <expected>

#include "sec/extract/phase.hpp"

namespace sec::extract {

std::expected<FormStats, SecError> extract_8k_events(const PhaseRun& run);

std::expected<void, SecError> eightk_step(const PhaseRun& run, ExtractSummary& summary);

}  // namespace sec::extract
