// Geological ages on one 19-step scale: the directorate's free-text age labels
// of wellbores and plays mapped to runs of steps, so two labels compare by
// intersecting their steps.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sodir::enhance {

// One step of the scale, oldest (0) to youngest (18); lists are kept ascending.
using AgeAtom = std::uint8_t;

inline constexpr std::size_t AGE_ATOM_COUNT = 19;
extern const std::array<std::string_view, AGE_ATOM_COUNT> AGE_ATOM_NAMES;

// The run of steps of a known label, matched by exact bytes after trimming
// Unicode white space from both ends (case counts: "JURASSIC" is known,
// "Jurassic" is not). Borrowed from a static table; nothing allocated.
std::optional<std::span<const AgeAtom>> age_atoms(std::string_view label);

// A compact JSON array of the atoms' names in list order: ["Lower Jurassic"].
std::string age_atoms_json(std::span<const AgeAtom> atoms);

// The union of the known runs of a wellbore's three hydrocarbon age slots,
// ascending, each step once; empty when no slot is known.
std::vector<AgeAtom> wellbore_age_atoms(std::string_view slot1, std::string_view slot2, std::string_view slot3);

}  // namespace sodir::enhance
