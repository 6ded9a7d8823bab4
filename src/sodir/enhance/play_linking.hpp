// Linking discoveries and fields to geological plays (run by the preprocessing
// when the refresh asks for it): published examples first, then the plays
// that contain, or lie nearest to, each discovery's designated wellbore.
// Writes _derived_discovery_play.csv, _derived_discovery_play_candidate.csv
// and _derived_field_play.csv beside its inputs.
#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sodir/error.hpp"

namespace sodir::enhance {

struct PlayLinkReport {
    std::uint64_t discovery_play_links = 0;       // rows written, after de-duplication
    std::uint64_t discovery_play_contained = 0;   // "contains" links made, before de-duplication
    std::uint64_t discovery_play_nearest = 0;     // "nearest" links made, before de-duplication
    std::uint64_t discovery_play_unmatched = 0;   // rows without id, discoveries without link
    std::uint64_t discovery_play_candidates = 0;  // candidate rows written, after de-duplication
    std::uint64_t field_play_links = 0;           // field rows written
};

inline constexpr std::array<std::string_view, 18> DISCOVERY_PLAY_COLUMNS = {
    "dscNpdidDiscovery", "plyNPDID",      "wlbNpdidWellbore",    "source",         "match_method",
    "distance_m",        "age_compatibility", "matched_ages",    "matched_hc_slots", "wellbore_ages",
    "play_ages",         "distance_method", "inferred",          "candidate_tie_count", "ambiguous",
    "evidence_scope",    "source_url",    "source_accessed_on",
};
inline constexpr std::array<std::string_view, 12> DISCOVERY_PLAY_CANDIDATE_COLUMNS = {
    "dscNpdidDiscovery", "plyNPDID",      "wlbNpdidWellbore", "rejection_reason", "match_method",  "distance_m",
    "age_compatibility", "matched_ages",  "matched_hc_slots", "wellbore_ages",    "play_ages",     "distance_method",
};
inline constexpr std::array<std::string_view, 7> FIELD_PLAY_COLUMNS = {
    "fldNpdidField", "plyNPDID", "match_method", "inferred", "source_label", "source_url", "source_accessed_on",
};

// The step's three outputs in the csv/ folder.
inline constexpr std::string_view DISCOVERY_PLAY_FILE = "_derived_discovery_play.csv";
inline constexpr std::string_view DISCOVERY_PLAY_CANDIDATE_FILE = "_derived_discovery_play_candidate.csv";
inline constexpr std::string_view FIELD_PLAY_FILE = "_derived_field_play.csv";

// The start of each output's header line: how a file this step wrote is told
// from a file someone else placed under the same name.
inline constexpr std::string_view DISCOVERY_PLAY_PREFIX =
    "dscNpdidDiscovery,plyNPDID,wlbNpdidWellbore,source,match_method,distance_m,";
inline constexpr std::string_view DISCOVERY_PLAY_CANDIDATE_PREFIX =
    "dscNpdidDiscovery,plyNPDID,wlbNpdidWellbore,rejection_reason,";
inline constexpr std::string_view FIELD_PLAY_PREFIX = "fldNpdidField,plyNPDID,match_method,inferred,";

// A first line longer than this is not one of ours.
inline constexpr std::size_t OWN_HEADER_MAX_BYTES = 4096;

// True when the file's first line (up to the first line feed, a carriage
// return before it dropped) is valid UTF-8 and starts with `prefix`. Reads at
// most OWN_HEADER_MAX_BYTES; a missing, unreadable or empty file gives false.
bool has_own_header(const std::filesystem::path& path, std::string_view prefix);

// Writes the header and rows through a temporary file of its own beside
// `destination` (core::create_temp_beside), then renamed over it; on failure
// the temporary file is removed. Csv errors "header/row {}: {}" and I/O
// failures (SodirError::Io with errno) name the destination.
std::expected<void, SodirError> write_csv_rows(const std::filesystem::path& destination,
                                               std::span<const std::string_view> header,
                                               const std::vector<std::vector<std::string>>& rows);

// write_csv_rows with the 18 columns of _derived_discovery_play.csv.
std::expected<void, SodirError> write_discovery_play_csv(const std::filesystem::path& destination,
                                                         const std::vector<std::vector<std::string>>& rows);

// The whole step over the csv/ folder. A missing input is no error: outputs
// this step wrote earlier are emptied to their header and the counters are 0.
// Discoveries are handled on the oneTBB pool; the files do not depend on the
// number of threads. A stop request (Ctrl-C) ends it as SodirError::Interrupted
// "Sodir preprocessing interrupted during the discovery-play linking", before
// any of its outputs is put into place.
std::expected<PlayLinkReport, SodirError> link_discoveries_to_plays(const std::filesystem::path& csv_dir);

}  // namespace sodir::enhance
