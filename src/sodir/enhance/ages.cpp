// The age label table and its lookups.
#include "sodir/enhance/ages.hpp"

#include <algorithm>

#include "text/unicode.hpp"

namespace sodir::enhance {

// Indexed by AgeAtom, so the order must match the step numbers used in AGE_LABELS; for example,
// step 12 prints as "Paleocene".
const std::array<std::string_view, AGE_ATOM_COUNT> AGE_ATOM_NAMES = {
    "Pre-Devonian",     "Devonian",       "Carboniferous",   "Permian",          "Lower Triassic",
    "Middle Triassic",  "Upper Triassic", "Lower Jurassic",  "Middle Jurassic",  "Upper Jurassic",
    "Lower Cretaceous", "Upper Cretaceous", "Paleocene",     "Eocene",           "Oligocene",
    "Miocene",          "Pliocene",       "Pleistocene",     "Holocene",
};

namespace {

// Every run any label maps to: one static array of all steps, runs are views into it.
constexpr std::array<AgeAtom, AGE_ATOM_COUNT> ALL_ATOMS = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};

// An inclusive run of steps; age_atoms turns it into a view of ALL_ATOMS, so each row needs first
// <= last < AGE_ATOM_COUNT.
struct AgeLabel {
    std::string_view label;
    AgeAtom first;
    AgeAtom last;  // inclusive
};

// Exact label texts as the directorate writes them. Title-case "Miocene",
// "Oligocene", "Pliocene", unqualified "Triassic"/"Jurassic" and "Holocene"
// are deliberately absent; the six-letter "Miocen" is a real label.
constexpr AgeLabel AGE_LABELS[] = {
    {"PRE-DEVONIAN", 0, 0},
    {"Pre-Triassic", 0, 3},
    {"Pre-Jurassic", 0, 6},
    {"DEVONIAN", 1, 1},
    {"CARBONIFEROUS", 2, 2},
    {"Carboniferous", 2, 2},
    {"LATE CARBONIFEROUS", 2, 2},
    {"Carboniferous-Permian", 2, 3},
    {"EARLY PERMIAN", 3, 3},
    {"LATE PERMIAN", 3, 3},
    {"PERMIAN", 3, 3},
    {"Permian", 3, 3},
    {"Permian-Palaeocene", 3, 12},
    {"EARLY TRIASSIC", 4, 4},
    {"Triassic, Lower", 4, 4},
    {"Triassic, Lower-Middle", 4, 5},
    {"TRIAS", 4, 6},
    {"TRIASSIC", 4, 6},
    {"Triassic, Lower-Middle Jurassic", 4, 8},
    {"JURASSIC/TRIASSIC", 4, 9},
    {"MIDDLE TRIASSIC", 5, 5},
    {"LATE TRIASSIC", 6, 6},
    {"RHAETIAN", 6, 6},
    {"Triassic, Upper", 6, 6},
    {"EARLY JURASSIC", 7, 7},
    {"EARLY/MID JURASSIC", 7, 8},
    {"Lower-Middle Jurassic", 7, 8},
    {"JURASSIC", 7, 9},
    {"CALLOVIAN", 8, 8},
    {"MIDDLE JURASSIC", 8, 8},
    {"Middle Jurassic", 8, 8},
    {"Middle-Upper Jurassic", 8, 9},
    {"LATE JURASSIC", 9, 9},
    {"OXFORDIAN", 9, 9},
    {"Upper Jurassic", 9, 9},
    {"EARLY CRETACEOUS", 10, 10},
    {"Lower Cretaceous", 10, 10},
    {"CRETACEOUS", 10, 11},
    {"Cretaceous", 10, 11},
    {"CAMPANIAN", 11, 11},
    {"LATE CRETACEOUS", 11, 11},
    {"Upper Cretaceous", 11, 11},
    {"DANIAN", 12, 12},
    {"EARLY PALEOCENE", 12, 12},
    {"LATE PALEOCENE", 12, 12},
    {"PALEOCENE", 12, 12},
    {"Paleocene", 12, 12},
    {"TERTIARY", 12, 16},
    {"EARLY EOCENE", 13, 13},
    {"EOCENE", 13, 13},
    {"Eocene", 13, 13},
    {"Post Palaeocene", 13, 18},
    {"OLIGOCENE", 14, 14},
    {"EARLY MIOCENE", 15, 15},
    {"MIOCENE", 15, 15},
    {"Miocen", 15, 15},
    {"PLIOCENE", 16, 16},
    {"PLEISTOCENE", 17, 17},
    {"Pleistocene", 17, 17},
};
// Adding or removing a label fails to compile until this count is changed too.
static_assert(std::size(AGE_LABELS) == 59);

// The length of the longest label, "Triassic, Lower-Middle Jurassic"; longer input is rejected
// before the table scan.
constexpr std::size_t MAX_LABEL_LENGTH = 31;

}  // namespace

// A linear scan of the table in which the first exact match wins. The result points into the
// static ALL_ATOMS, so callers may keep it without it dangling.
std::optional<std::span<const AgeAtom>> age_atoms(std::string_view label) {
    const std::string_view t = text::trim(label);
    if (t.empty() || t.size() > MAX_LABEL_LENGTH) return std::nullopt;
    for (const auto& row : AGE_LABELS) {
        if (row.label.size() != t.size() || row.label != t) continue;
        // The view starts at `first` and spans last - first + 1 steps. For example, "TRIASSIC" (4,
        // 6) gives ALL_ATOMS[4..6] = {4, 5, 6}.
        return std::span<const AgeAtom>(ALL_ATOMS.data() + row.first, std::size_t(row.last - row.first) + 1);
    }
    return std::nullopt;
}

// Names are not escaped. A step outside the scale writes "", so the array keeps one entry per
// step; for example, {7, 8} gives ["Lower Jurassic","Middle Jurassic"].
std::string age_atoms_json(std::span<const AgeAtom> atoms) {
    std::string out = "[";
    for (std::size_t i = 0; i < atoms.size(); ++i) {
        if (i) out.push_back(',');
        out.push_back('"');
        out.append(atoms[i] < AGE_ATOM_COUNT ? AGE_ATOM_NAMES[atoms[i]] : std::string_view());
        out.push_back('"');
    }
    out.push_back(']');
    return out;
}

// Blank or unknown slots add nothing. For example, "JURASSIC", "LATE JURASSIC" and "" give {7, 8,
// 9} and then {9}, which merge to {7, 8, 9}.
std::vector<AgeAtom> wellbore_age_atoms(std::string_view slot1, std::string_view slot2, std::string_view slot3) {
    std::vector<AgeAtom> out;
    for (std::string_view slot : {slot1, slot2, slot3})
        if (auto run = age_atoms(slot)) out.insert(out.end(), run->begin(), run->end());
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

}  // namespace sodir::enhance
