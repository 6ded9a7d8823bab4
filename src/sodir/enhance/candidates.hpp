// The plays that could hold one discovery: those whose age overlaps a
// hydrocarbon age slot of its designated wellbore, each with its distance in
// metres from the wellbore point; and the rows that accept or reject them.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sodir/enhance/ages.hpp"
#include "sodir/enhance/inputs.hpp"

namespace sodir::enhance {

// Distances within this many metres count as inside, or as tied.
inline constexpr double CONTAINS_TOLERANCE_M = 0.001;

struct PlayCandidate {
    std::vector<AgeAtom> matched_atoms;      // ascending, each once
    std::vector<unsigned> matched_hc_slots;  // ascending slot numbers 1-3
    const PlayRecord* play = nullptr;        // borrowed from the play list
    double distance_m = 0;                   // 0 in or on the outline
    bool full = false;                       // some matching slot lies wholly in the play's age
};

// Optional answer of an exact test made beforehand: whether the origin lies
// inside the play at this index of the list. A play it answers true for is at
// distance 0 without being projected; otherwise the distance is measured.
using KnownInside = std::function<bool(std::size_t play_index)>;

// Advances `next` over the plays and returns the next one that passes the age
// test with a finite distance, or nothing at the end.
// REQUIRES: finite play and origin coordinates (load_plays and the wellbore
// index screen them): the nearest-edge search passes over a NaN position
// rather than answering NaN, so it cannot flag such a shape itself.
std::optional<PlayCandidate> match_play_candidate(std::span<const PlayRecord> plays, std::size_t& next,
                                                  const WellboreOrigin& origin, const KnownInside& inside = {});

// Every candidate, in play order (unsorted).
std::vector<PlayCandidate> collect_play_candidates(std::span<const PlayRecord> plays, const WellboreOrigin& origin,
                                                   const KnownInside& inside = {});

// Candidates at most CONTAINS_TOLERANCE_M away, in list order.
std::vector<const PlayCandidate*> containing_candidates(std::span<const PlayCandidate> candidates);

// Candidates within CONTAINS_TOLERANCE_M of `best`, in list order.
std::vector<const PlayCandidate*> nearest_tied_candidates(std::span<const PlayCandidate> candidates, double best);

// The distance cell: three decimals, never an exponent.
std::string distance_text(double metres);

// The 18 cells of a _derived_discovery_play.csv row for a geometric link.
std::vector<std::string> accepted_link_row(std::string_view discovery_id, const WellboreOrigin& origin,
                                           const PlayCandidate& candidate, std::string_view match_method,
                                           unsigned candidate_tie_count, bool ambiguous);

// The 12 cells of a _derived_discovery_play_candidate.csv row.
std::vector<std::string> rejected_candidate_row(std::string_view discovery_id, const WellboreOrigin& origin,
                                                const PlayCandidate& candidate, std::string_view rejection_reason);

}  // namespace sodir::enhance
