// The proxy statement phase: DEF 14A, DEFA14A and PRE 14A documents read once
// each by six parsers; holdings with director and officer roles, compensation,
// proposals, CEO pay ratios, audit fees and related-party transactions.
#pragma once

#include <expected>

#include "sec/extract/phase.hpp"

namespace sec::extract {

std::expected<FormStats, SecError> extract_proxy_statements(const PhaseRun& run);

std::expected<void, SecError> proxy_step(const PhaseRun& run, ExtractSummary& summary);

}  // namespace sec::extract
