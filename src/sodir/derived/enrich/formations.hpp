// Which lithostratigraphic units hold each discovery's hydrocarbons (the
// formation texts of its wellbore resolved against strat_litho.csv), and the
// two derived tables built on that: units per discovery, units per play.
#pragma once

#include <expected>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sodir/derived/stats.hpp"
#include "sodir/error.hpp"
#include "sodir/table.hpp"

namespace sodir::derived {

// Upper-cased trimmed lsuName -> trimmed lsuNpdidLithoStrat; the later row of
// a name wins. Rows with an empty name or id are left out.
using LithoNames = std::map<std::string, std::string, std::less<>>;

struct HcFormation {
    unsigned hc_rank = 0;            // the wellbore slot (1-3) the text came from
    std::string lsuNpdidLithoStrat;  // the unit id
};

// Trimmed dscNpdidDiscovery -> its units in the order found, each unit once.
using DiscoveryFormations = std::map<std::string, std::vector<HcFormation>, std::less<>>;

// Empty when strat_litho.csv is not a regular file.
std::expected<LithoNames, SodirError> load_litho_names(const std::filesystem::path& csv_dir);

// The unit id a formation text resolves to: the upper-cased text itself, then
// "{} FM", then the text with its first " (" turned into " FM (".
std::optional<std::string_view> resolve_formation(std::string_view formation_text, const LithoNames& names);

// The units of every discovery whose wellbore is found (by id, else by name;
// empty keys never match). Empty when wellbore.csv is not a regular file.
std::expected<DiscoveryFormations, SodirError> discovery_hc_formations(const std::filesystem::path& csv_dir,
                                                                       const LithoNames& names);

// The numbers of a JSON array of non-negative integers ("[1, 3]"); nothing
// for anything else (an empty cell, another value, text after the array).
std::optional<std::vector<std::uint64_t>> parse_slot_list(std::string_view cell);

// _derived_hc_in_formation: dscNpdidDiscovery, lsuNpdidLithoStrat, hc_rank.
std::expected<SodirTable, SodirError> build_hc_in_formation(const std::filesystem::path& csv_dir, DerivedStats& stats);

// _derived_play_has_formation: plyNPDID, lsuNpdidLithoStrat, discovery_count,
// from the discovery-to-play links found in the folder.
std::expected<SodirTable, SodirError> build_play_has_formation(const std::filesystem::path& csv_dir,
                                                               DerivedStats& stats);

}  // namespace sodir::derived
