// Play candidates of a discovery: the age test, the distance and the rows.
#include "sodir/enhance/candidates.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "sodir/enhance/projection.hpp"

namespace sodir::enhance {

namespace {

void sort_unique(std::vector<AgeAtom>& atoms) {
    std::sort(atoms.begin(), atoms.end());
    atoms.erase(std::unique(atoms.begin(), atoms.end()), atoms.end());
}

// The age half of the test; false when no slot matches.
bool age_match(const PlayRecord& play, const WellboreOrigin& origin, PlayCandidate& out) {
    // A play whose label is unknown never matches, whatever the wellbore's slots hold.
    const auto play_atoms = age_atoms(play.plyAge);
    if (!play_atoms) return false;
    // Slots are tried in order; each one that shares a step is recorded as s + 1, so the slot
    // numbers come out ascending.
    const std::string_view slots[3] = {origin.wlbAgeWithHc1, origin.wlbAgeWithHc2, origin.wlbAgeWithHc3};
    bool any = false;
    for (unsigned s = 0; s < 3; ++s) {
        const auto slot_atoms = age_atoms(slots[s]);
        if (!slot_atoms) continue;
        std::size_t shared = 0;
        // Shared steps of this slot are appended in the slot's own ascending order.
        for (AgeAtom a : *slot_atoms) {
            if (std::find(play_atoms->begin(), play_atoms->end(), a) == play_atoms->end()) continue;
            out.matched_atoms.push_back(a);
            ++shared;
        }
        if (shared == 0) continue;
        // A slot matches fully when all of its steps lie in the play's run. For example, with play
        // "JURASSIC" {7, 8, 9}, slot "Lower-Middle Jurassic" {7, 8} is full, while
        // "JURASSIC/TRIASSIC" {4..9} is partial.
        const bool full = shared == slot_atoms->size();
        // A single matching slot already leaves matched_atoms ascending. A later slot can repeat
        // or precede earlier steps, so the list is re-sorted and deduplicated, and `full` becomes
        // true if any matching slot is full.
        if (!any) {
            out.full = full;
        } else {
            sort_unique(out.matched_atoms);
            out.full = out.full || full;
        }
        any = true;
        out.matched_hc_slots.push_back(s + 1);
    }
    return any;
}

// Slot numbers are 1-3 here, so the 12-byte buffer is ample.
void append_slots_json(std::string& out, const std::vector<unsigned>& slots) {
    out.push_back('[');
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (i) out.push_back(',');
        char buf[12];
        const auto r = std::to_chars(buf, buf + sizeof buf, slots[i]);
        out.append(buf, r.ptr);
    }
    out.push_back(']');
}

std::string play_ages_json(const PlayRecord& play) {
    const auto atoms = age_atoms(play.plyAge);
    return atoms ? age_atoms_json(*atoms) : std::string("[]");
}

std::string slots_json(const std::vector<unsigned>& slots) {
    std::string s;
    append_slots_json(s, slots);
    return s;
}

// Lists the steps of every known slot, not only the matching ones.
std::string wellbore_ages_json(const WellboreOrigin& origin) {
    return age_atoms_json(wellbore_age_atoms(origin.wlbAgeWithHc1, origin.wlbAgeWithHc2, origin.wlbAgeWithHc3));
}

}  // namespace

// A resumable scan: `next` is advanced before any test, so a rejected play is never revisited and
// the caller can keep calling until nothing is returned.
std::optional<PlayCandidate> match_play_candidate(std::span<const PlayRecord> plays, std::size_t& next,
                                                  const WellboreOrigin& origin, const KnownInside& inside) {
    while (next < plays.size()) {
        const std::size_t index = next++;
        const PlayRecord& play = plays[index];
        PlayCandidate c;
        if (!age_match(play, origin, c)) continue;
        c.play = &play;
        // An empty KnownInside counts as false, and so does a false answer; either way the
        // distance is measured.
        if (inside && inside(index)) {
            c.distance_m = 0;
        } else {
            // The play outline is projected into metres around the wellbore, which becomes the
            // origin, so the distance is measured from the point (0, 0).
            const double lambda0 = origin.longitude * DEGREES_TO_RADIANS;
            const double phi0 = origin.latitude * DEGREES_TO_RADIANS;
            const Geometry local = project_to_local_metres(play.geometry, lambda0, phi0);
            c.distance_m = distance_to(local, Coord{0, 0});
        }
        // Non-finite distances are dropped without notice, and the scan moves on to the next play.
        if (!std::isfinite(c.distance_m)) continue;
        return c;
    }
    return std::nullopt;
}

std::vector<PlayCandidate> collect_play_candidates(std::span<const PlayRecord> plays, const WellboreOrigin& origin,
                                                   const KnownInside& inside) {
    std::vector<PlayCandidate> out;
    std::size_t next = 0;
    while (auto c = match_play_candidate(plays, next, origin, inside)) out.push_back(std::move(*c));
    return out;
}

// The pointers point into the caller's span and stay valid only while it lives.
std::vector<const PlayCandidate*> containing_candidates(std::span<const PlayCandidate> candidates) {
    std::vector<const PlayCandidate*> out;
    for (const auto& c : candidates)
        if (c.distance_m <= CONTAINS_TOLERANCE_M) out.push_back(&c);
    return out;
}

// For example, with best = 1500.0, candidates at 1500.0005 and 1500.002 give only the first, since
// the tolerance is 0.001 m.
std::vector<const PlayCandidate*> nearest_tied_candidates(std::span<const PlayCandidate> candidates, double best) {
    std::vector<const PlayCandidate*> out;
    for (const auto& c : candidates)
        if (std::fabs(c.distance_m - best) <= CONTAINS_TOLERANCE_M) out.push_back(&c);
    return out;
}

// Fixed notation with three decimals; for example, 1234.5678 gives "1234.568".
std::string distance_text(double metres) {
    // Wide enough for the largest double in fixed notation.
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, metres, std::chars_format::fixed, 3);
    return std::string(buf, r.ptr);
}

std::vector<std::string> accepted_link_row(std::string_view discovery_id, const WellboreOrigin& origin,
                                           const PlayCandidate& candidate, std::string_view match_method,
                                           unsigned candidate_tie_count, bool ambiguous) {
    char tie[12];
    const auto r = std::to_chars(tie, tie + sizeof tie, candidate_tie_count);
    // Cells follow the CSV's column order. All cells after the matched ages are fixed text except
    // the tie count and the ambiguity flag, and the last two are always empty.
    return {std::string(discovery_id),
            candidate.play->plyNPDID,
            origin.wlbNpdidWellbore,
            "sodir_designated_discovery_wellbore",
            std::string(match_method),
            distance_text(candidate.distance_m),
            candidate.full ? "full" : "partial",
            age_atoms_json(candidate.matched_atoms),
            slots_json(candidate.matched_hc_slots),
            wellbore_ages_json(origin),
            play_ages_json(*candidate.play),
            "local_equirectangular_polygon_boundary",
            "true",
            std::string(tie, r.ptr),
            ambiguous ? "true" : "false",
            "designated_discovery_wellbore",
            "",
            ""};
}

std::vector<std::string> rejected_candidate_row(std::string_view discovery_id, const WellboreOrigin& origin,
                                                const PlayCandidate& candidate, std::string_view rejection_reason) {
    // The method cell is derived from the distance here: "contains" within the tolerance,
    // otherwise "nearest".
    return {std::string(discovery_id),
            candidate.play->plyNPDID,
            origin.wlbNpdidWellbore,
            std::string(rejection_reason),
            candidate.distance_m <= CONTAINS_TOLERANCE_M ? "contains" : "nearest",
            distance_text(candidate.distance_m),
            candidate.full ? "full" : "partial",
            age_atoms_json(candidate.matched_atoms),
            slots_json(candidate.matched_hc_slots),
            wellbore_ages_json(origin),
            play_ages_json(*candidate.play),
            "local_equirectangular_polygon_boundary"};
}

}  // namespace sodir::enhance
