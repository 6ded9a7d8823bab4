// When each discovery happened, as far as the datasets say, and which
// discovery reports its resources: what orders the discoveries of a field.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "sodir/volume/redirect.hpp"
#include "sodir/volume/rows.hpp"

namespace sodir::volume {

struct DiscoveryChronology {
    std::string discovery_id;
    std::string source_discovery_id;  // the reporting discovery, or discovery_id itself
    std::optional<std::string> field_id;
    std::optional<std::string> chronology_date;  // "%Y-%m-%d"
    std::string_view chronology_basis;           // one of the CHRONOLOGY_BASES texts
    std::optional<std::string> raw_redirect_id;  // one step, as the discovery dataset states it
};

// Where a chronology date came from, in order of precedence.
inline constexpr std::string_view BASIS_DISCOVERY_FIELD_INCLUSION = "discovery_field_inclusion";
inline constexpr std::string_view BASIS_FIELD_INCLUSION_HISTORY = "field_inclusion_history";
inline constexpr std::string_view BASIS_DESIGNATED_WELL_COMPLETION = "designated_well_completion";
inline constexpr std::string_view BASIS_DISCOVERY_YEAR = "discovery_year";
inline constexpr std::string_view BASIS_DISCOVERY_ID = "discovery_id";

// Wellbore id -> completion date text as stored.
using CompletionMap = std::map<std::string, std::string, std::less<>>;
// (field id, discovery id) -> earliest normalised inclusion date.
using InclusionMap = std::map<std::pair<std::string, std::string>, std::string, std::less<>>;

// The record of one discovery row; nothing when its dscNpdidDiscovery is not present.
std::optional<DiscoveryChronology> discovery_chronology(const SodirRow& row, const RedirectMap& redirects,
                                                        const IdSet& known_ids, const CompletionMap& completions,
                                                        const InclusionMap& inclusions);

}  // namespace sodir::volume
