// Age labels: exact lookup after trimming, the wellbore union and JSON.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sodir/enhance/ages.hpp"

namespace {

using namespace sodir::enhance;

// Converts each atom to int so that results compare against plain integer lists.
std::vector<int> ints(std::span<const AgeAtom> atoms) { return {atoms.begin(), atoms.end()}; }

// Matching is exact once leading and trailing whitespace is trimmed, including the no-break and em
// spaces in the TRIAS case. Case matters ("JURASSIC" matches, "Jurassic" does not), inner spacing
// matters, and an empty or blank label gives no value.
TEST(AgeAtoms, LabelLookup) {
    struct Case {
        std::string label;
        std::vector<int> atoms;  // empty: no match
    };
    const std::vector<Case> cases = {
        {"  JURASSIC\n", {7, 8, 9}},
        {"JURASSIC", {7, 8, 9}},
        {"Jurassic", {}},
        {"jurassic", {}},
        {"Miocen", {15}},
        {"Miocene", {}},
        {"MIOCENE", {15}},
        {"Triassic, Lower-Middle Jurassic", {4, 5, 6, 7, 8}},
        {"Triassic,  Lower-Middle Jurassic", {}},
        {"PRE-DEVONIAN", {0}},
        {"Post Palaeocene", {13, 14, 15, 16, 17, 18}},
        {"Permian-Palaeocene", {3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {"\u00a0TRIAS\u2003", {4, 5, 6}},
        {"Holocene", {}},
        {"", {}},
        {"   ", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const auto got = age_atoms(c.label);
        // An empty expected list stands for no match.
        if (c.atoms.empty()) {
            EXPECT_FALSE(got.has_value());
        } else {
            ASSERT_TRUE(got.has_value());
            EXPECT_EQ(ints(*got), c.atoms);
        }
    }
}

// The three labels' atoms are joined in ascending order without repeats: LATE JURASSIC's 9 is
// absorbed by JURASSIC's 7, 8, 9. Unknown or empty labels add nothing. The JSON lists display
// names in atom order, and "[]" when there are none.
TEST(AgeAtoms, WellboreUnionAndJson) {
    struct Case {
        std::string s1, s2, s3;
        std::vector<int> atoms;
        std::string json;
    };
    const std::vector<Case> cases = {
        {"LATE JURASSIC", "JURASSIC", "", {7, 8, 9}, R"(["Lower Jurassic","Middle Jurassic","Upper Jurassic"])"},
        {"", "nonsense", "Jurassic", {}, "[]"},
        {"PLIOCENE", "", "PRE-DEVONIAN", {0, 16}, R"(["Pre-Devonian","Pliocene"])"},
    };
    for (const auto& c : cases) {
        const auto atoms = wellbore_age_atoms(c.s1, c.s2, c.s3);
        EXPECT_EQ(ints(atoms), c.atoms);
        EXPECT_EQ(age_atoms_json(atoms), c.json);
    }
}

}  // namespace
