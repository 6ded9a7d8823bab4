// Play candidates: the slot-by-slot age test, distances in metres about the
// wellbore, the containing and tied choices and the row cells.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sodir/enhance/candidates.hpp"
#include "sodir/enhance/projection.hpp"

namespace {

using namespace sodir::enhance;

// Metres of one degree of longitude on the equator in the local projection.
const double METRES_PER_DEGREE = DEGREES_TO_RADIANS * EARTH_RADIUS_M;

// Wraps WKT as a play. If parsing fails it records the failure and uses an empty Geometry.
PlayRecord play(std::string id, std::string age, std::string wkt) {
    auto g = sodir::parse_wkt_geometry(wkt);
    EXPECT_TRUE(g.has_value()) << wkt;
    return PlayRecord{std::move(id), std::move(age), g ? std::move(*g) : sodir::Geometry{}};
}

// A wellbore with the fixed id "900", up to three HC age labels and a position that defaults to (5
// 60).
WellboreOrigin origin(std::string s1, std::string s2 = "", std::string s3 = "", double lon = 5, double lat = 60) {
    WellboreOrigin o;
    o.wlbNpdidWellbore = "900";
    o.wlbAgeWithHc1 = std::move(s1);
    o.wlbAgeWithHc2 = std::move(s2);
    o.wlbAgeWithHc3 = std::move(s3);
    o.longitude = lon;
    o.latitude = lat;
    return o;
}

// A 2 by 2 degree square centred on the default origin, so distances to it are zero.
const std::string AROUND = "POLYGON((4 59,6 59,6 61,4 61,4 59))";  // holds (5, 60)

// A play is a candidate only when both its own age and at least one slot's age resolve to
// overlapping atoms. A wrong-case label on either side or disjoint ages give nothing. Cases one
// and three both match only atom 9, but only case three is full; they differ in slot two, LATE
// JURASSIC, which lies wholly within the play's age.
TEST(PlayCandidates, AgeTest) {
    struct Case {
        std::string s1, s2, s3, play_age;
        bool candidate;
        std::vector<int> atoms;
        std::vector<unsigned> slots;
        bool full;
    };
    const std::vector<Case> cases = {
        {"JURASSIC", "", "", "Upper Jurassic", true, {9}, {1}, false},
        {"LATE JURASSIC", "", "", "JURASSIC", true, {9}, {1}, true},
        {"JURASSIC", "LATE JURASSIC", "", "Upper Jurassic", true, {9}, {1, 2}, true},
        {"EARLY JURASSIC", "", "Upper Jurassic", "JURASSIC", true, {7, 9}, {1, 3}, true},
        {"Pre-Jurassic", "JURASSIC", "", "JURASSIC/TRIASSIC", true, {4, 5, 6, 7, 8, 9}, {1, 2}, true},
        {"", "", "", "JURASSIC", false, {}, {}, false},
        {"Jurassic", "nonsense", "", "JURASSIC", false, {}, {}, false},
        {"JURASSIC", "", "", "Jurassic", false, {}, {}, false},
        {"CRETACEOUS", "", "", "JURASSIC", false, {}, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.s1 + "|" + c.s2 + "|" + c.s3 + " vs " + c.play_age);
        const std::vector<PlayRecord> plays = {play("1", c.play_age, AROUND)};
        const auto got = collect_play_candidates(plays, origin(c.s1, c.s2, c.s3));
        ASSERT_EQ(got.size(), c.candidate ? 1u : 0u);
        if (!c.candidate) continue;
        EXPECT_EQ(std::vector<int>(got[0].matched_atoms.begin(), got[0].matched_atoms.end()), c.atoms);
        // Slots are numbered from 1 and list only the slots that matched.
        EXPECT_EQ(got[0].matched_hc_slots, c.slots);
        EXPECT_EQ(got[0].full, c.full);
        EXPECT_EQ(got[0].distance_m, 0.0);
    }
}

// The wellbore sits at (0 0). A point on the outline counts as containing. A point in the hole is
// one degree from the hole's edge, 111195.080 m. An edge 0.0004 m away still counts as containing,
// while 0.002 m does not. Distances print with three decimals.
TEST(PlayCandidates, DistancesAndContainment) {
    // On the equator the local x axis is the longitude times METRES_PER_DEGREE,
    // so an edge d/METRES_PER_DEGREE degrees east lies d metres away.
    auto east_edge_at = [](double metres) {
        const double x = metres / METRES_PER_DEGREE;
        sodir::Polygon p;
        p.rings.push_back({{x, -1}, {x + 1, -1}, {x + 1, 1}, {x, 1}, {x, -1}});
        return PlayRecord{"7", "JURASSIC", sodir::Geometry{p}};
    };
    struct Case {
        std::string name;
        PlayRecord p;
        std::string cell;
        bool containing;
    };
    const std::vector<Case> cases = {
        {"inside", play("7", "JURASSIC", "POLYGON((-1 -1,1 -1,1 1,-1 1,-1 -1))"), "0.000", true},
        {"on the outline", play("7", "JURASSIC", "POLYGON((0 -1,1 -1,1 1,0 1,0 -1))"), "0.000", true},
        {"in a hole", play("7", "JURASSIC", "POLYGON((-2 -2,2 -2,2 2,-2 2,-2 -2),(-1 -1,1 -1,1 1,-1 1,-1 -1))"),
         "111195.080", false},
        {"0.0004 m outside", east_edge_at(0.0004), "0.000", true},
        {"0.002 m outside", east_edge_at(0.002), "0.002", false},
        {"1234.5678 m outside", east_edge_at(1234.5678), "1234.568", false},
    };
    const WellboreOrigin o = origin("JURASSIC", "", "", 0, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<PlayRecord> plays = {c.p};
        const auto got = collect_play_candidates(plays, o);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(distance_text(got[0].distance_m), c.cell);
        EXPECT_EQ(containing_candidates(got).size(), c.containing ? 1u : 0u);
        const auto rejected = rejected_candidate_row("1", o, got[0], "not_containing");
        // The fifth cell of a rejected row states whether the play contains the wellbore or is
        // only the nearest.
        EXPECT_EQ(rejected[4], c.containing ? "contains" : "nearest");
    }
}

// The third argument marks play indices already known to hold the wellbore. Index 1 gets distance
// 0 even though its square at (10 10) is far from (0 0), while index 0 is measured at over 1000 m.
TEST(PlayCandidates, KnownInsideSkipsMeasuring) {
    const std::vector<PlayRecord> plays = {play("1", "JURASSIC", "POLYGON((10 10,11 10,11 11,10 11,10 10))"),
                                           play("2", "JURASSIC", "POLYGON((10 10,11 10,11 11,10 11,10 10))")};
    const auto got = collect_play_candidates(plays, origin("JURASSIC", "", "", 0, 0), [](std::size_t i) { return i == 1; });
    ASSERT_EQ(got.size(), 2u);
    EXPECT_GT(got[0].distance_m, 1000.0);
    EXPECT_EQ(got[1].distance_m, 0.0);
    // A shape without positions has no finite distance: never a candidate.
    const std::vector<PlayRecord> empty = {PlayRecord{"3", "JURASSIC", sodir::Geometry{sodir::Polygon{}}}};
    EXPECT_TRUE(collect_play_candidates(empty, origin("JURASSIC")).empty());
}

TEST(PlayCandidates, NearestTies) {
    // Only distances are set. Play pointers and atoms stay default.
    std::vector<PlayCandidate> c(3);
    c[0].distance_m = 1500.0000;
    c[1].distance_m = 1500.0009;
    c[2].distance_m = 1500.0020;
    // 1500.0009 counts as tied with 1500.0 but 1500.0020 does not. The result points into c in
    // input order.
    const auto tied = nearest_tied_candidates(c, 1500.0);
    ASSERT_EQ(tied.size(), 2u);
    EXPECT_EQ(tied[0], &c[0]);
    EXPECT_EQ(tied[1], &c[1]);
    // None of these distances is near zero, so none of the candidates contains the wellbore.
    EXPECT_TRUE(containing_candidates(c).empty());
}

TEST(PlayCandidates, RowCells) {
    const PlayRecord p = play("260", "JURASSIC", AROUND);
    const WellboreOrigin o = origin("JURASSIC", "", "LATE JURASSIC");
    PlayCandidate c;
    c.matched_atoms = {7, 8, 9};
    c.matched_hc_slots = {1, 3};
    c.play = &p;
    c.distance_m = 12.3456;
    c.full = true;
    const std::vector<std::string> link = {"44366", "260", "900", "sodir_designated_discovery_wellbore", "nearest",
                                           "12.346", "full",
                                           R"(["Lower Jurassic","Middle Jurassic","Upper Jurassic"])", "[1,3]",
                                           R"(["Lower Jurassic","Middle Jurassic","Upper Jurassic"])",
                                           R"(["Lower Jurassic","Middle Jurassic","Upper Jurassic"])",
                                           "local_equirectangular_polygon_boundary", "true", "2", "true",
                                           "designated_discovery_wellbore", "", ""};
    EXPECT_EQ(accepted_link_row("44366", o, c, "nearest", 2, true), link);
    // A rejected row is twelve cells long. Its fourth cell carries the given reason, and it reuses
    // the link's atom JSON cells.
    const std::vector<std::string> rejected = {"44366", "260", "900", "farther_fallback_candidate", "nearest", "12.346",
                                               "full", link[7], "[1,3]", link[9], link[10],
                                               "local_equirectangular_polygon_boundary"};
    EXPECT_EQ(rejected_candidate_row("44366", o, c, "farther_fallback_candidate"), rejected);
    EXPECT_EQ(distance_text(0.0), "0.000");
    // Large distances print in fixed notation, never with an exponent.
    EXPECT_EQ(distance_text(1e21), "1000000000000000000000.000");
}

}  // namespace
