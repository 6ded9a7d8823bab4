// Hydrocarbon formations of discoveries and the two formation link tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sodir/derived/enrich/formations.hpp"
#include "tests/cpp/support/files.hpp"

namespace {

using namespace sodir::derived;
using test_support::TempDir;
using test_support::write_file;

using Rows = std::vector<std::vector<std::string>>;

// Lookup upper-cases and trims the text, including non-ASCII letters, then tries three keys in
// order. The first is the text itself, the second the text plus " FM", and the third the text with
// its first " (" rewritten as " FM (". For example, "Cook (Upper)" becomes "COOK FM (UPPER)".
// "Cook" fails because "COOK FM" is not a key.
TEST(Formations, ResolveFormationKeys) {
    const LithoNames names = {{"BRENT GP", "1"},  {"STATFJORD FM", "2"},      {"COOK FM (UPPER)", "3"},
                              {"ÅSGARD FM", "4"}, {"NESS FM (A (B))", "5"}, {"TARBERT", "6"}};
    struct Case {
        std::string text;
        std::string unit;  // empty: unresolved
    };
    const std::vector<Case> cases = {
        {"Brent Gp", "1"},         // first key, mixed case
        {"  STATFJORD ", "2"},     // second key
        {"Cook (Upper)", "3"},     // third key
        {"åsgard", "4"},           // non-ASCII letters upper-cased too
        {"NESS (A (B))", "5"},     // the first " (" rewritten: NESS FM (A (B))
        {"Tarbert", "6"},
        {"Cook", ""},
        {"", ""},
        {"   ", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto got = resolve_formation(c.text, names);
        if (c.unit.empty())
            EXPECT_FALSE(got.has_value());
        else
            EXPECT_EQ(got.value_or("-"), c.unit);
    }
    // A text holding " (" twice: the second is left alone.
    const LithoNames second = {{"X FM (Y) (Z)", "7"}, {"X (Y) FM (Z)", "8"}};
    // Only the first " (" is rewritten, giving "X FM (Y) (Z)". So "X (Y) FM (Z)" is never tried.
    EXPECT_EQ(resolve_formation("x (y) (z)", second).value_or("-"), "7");
}

// Names are upper-cased and ids trimmed. A later row with the same name replaces an earlier one,
// so BRENT GP maps to 2. Rows with an empty name or an empty id are dropped. A missing file gives
// an empty map rather than an error.
TEST(Formations, LithoNamesCaseAndEmptyKeys) {
    TempDir dir;
    write_file(dir.file("strat_litho.csv"),
               "lsuName,lsuNpdidLithoStrat\nBrent Gp,1\nBRENT GP, 2 \n,9\nEmpty Id,\nøseberg fm,3\n");
    const auto names = load_litho_names(dir.path());
    ASSERT_TRUE(names);
    EXPECT_EQ(*names, (LithoNames{{"BRENT GP", "2"}, {"ØSEBERG FM", "3"}}));
    TempDir none;
    EXPECT_TRUE(load_litho_names(none.path())->empty());
}

// Every folder gets the same four litho units, 100 to 400, so tests can predict resolved ids. A
// discovery refers to its wellbore by id and by name, and each wellbore has three formation slots
// whose position gives hc_rank.
struct FormationFolder {
    TempDir dir;
    FormationFolder(const std::string& discovery_rows, const std::string& wellbore_rows) {
        write_file(dir.file("strat_litho.csv"),
                   "lsuName,lsuNpdidLithoStrat\nBRENT GP,100\nSTATFJORD FM,200\nCOOK FM,300\nÆRØ FM,400\n");
        write_file(dir.file("discovery.csv"), "dscNpdidDiscovery,wlbNpdidWellbore,wlbName\n" + discovery_rows);
        write_file(dir.file("wellbore.csv"),
                   "wlbNpdidWellbore,wlbWellboreName,wlbFormationWithHc1,wlbFormationWithHc2,wlbFormationWithHc3\n" +
                       wellbore_rows);
    }
};

// A repeated unit keeps its lowest rank. Discovery 4's wellbore id is unknown, but its wellbore
// name finds row 20. Discovery 6 is present with an empty list because its wellbore exists.
TEST(Formations, DiscoveryFormations) {
    FormationFolder f(
        "1,10,\n"        // ranks 1 and 3
        "2,11,\n"        // slot 1 empty, slot 2 matched: rank 2
        "3,12,\n"        // slots 1 and 3 the same unit: once, rank 1
        "4,99,15/9-A\n"  // unknown id, found by name
        "5,,\n"          // no wellbore id or name: no match (an empty-named wellbore exists)
        ",10,\n"         // no discovery id: skipped
        "6,13,\n"        // wellbore found, nothing resolves: empty list
        "7,14,\n",       // å/æ/ø across case
        "10,A,Brent Gp,xx,cook\n"
        "11,B,,statfjord,\n"
        "12,C,BRENT GP,,Brent gp\n"
        "20,15/9-A,Statfjord,,\n"
        ",,Cook,,\n"
        "13,D,nothing,,\n"
        "14,E,ærø,,\n");
    const auto names = load_litho_names(f.dir.path());
    ASSERT_TRUE(names);
    const auto got = discovery_hc_formations(f.dir.path(), *names);
    ASSERT_TRUE(got) << got.error().render();
    auto flat = [&](const std::string& id) {
        std::vector<std::string> out;
        for (const auto& h : got->at(id)) out.push_back(std::to_string(h.hc_rank) + ":" + h.lsuNpdidLithoStrat);
        return out;
    };
    // The six entries are discoveries 1, 2, 3, 4, 6 and 7. Discovery 5 and the id-less row are
    // absent.
    EXPECT_EQ(got->size(), 6u);
    EXPECT_EQ(flat("1"), (std::vector<std::string>{"1:100", "3:300"}));
    EXPECT_EQ(flat("2"), (std::vector<std::string>{"2:200"}));
    EXPECT_EQ(flat("3"), (std::vector<std::string>{"1:100"}));
    EXPECT_EQ(flat("4"), (std::vector<std::string>{"1:200"}));
    EXPECT_TRUE(flat("6").empty());
    EXPECT_EQ(flat("7"), (std::vector<std::string>{"1:400"}));
    EXPECT_FALSE(got->contains("5"));
    EXPECT_FALSE(got->contains(""));

    // Without wellbore.csv the result is an empty map, not an error.
    std::filesystem::remove(f.dir.file("wellbore.csv"));
    EXPECT_TRUE(discovery_hc_formations(f.dir.path(), *names)->empty());
}

// A valid list is bracketed and comma-separated, with optional blanks around items and brackets.
// Items must be digits without a leading zero. A number too large for 64 bits saturates to
// UINT64_MAX instead of failing.
TEST(Formations, SlotLists) {
    struct Case {
        std::string cell;
        bool valid;
        std::vector<std::uint64_t> numbers;
    };
    const std::vector<Case> cases = {
        {"[1,3]", true, {1, 3}},   {" [ 2 , 3 ] ", true, {2, 3}}, {"[]", true, {}},      {"[ ]", true, {}},
        {"", false, {}},           {"3", false, {}},              {"[1,]", false, {}},   {"[1] x", false, {}},
        {"[-1]", false, {}},       {"[1.0]", false, {}},          {"[01]", false, {}},   {"[\"1\"]", false, {}},
        {"[1", false, {}},         {"[99999999999999999999]", true, {UINT64_MAX}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        const auto got = parse_slot_list(c.cell);
        ASSERT_EQ(got.has_value(), c.valid);
        if (got) {
            EXPECT_EQ(*got, c.numbers);
        }
    }
}

TEST(Formations, HcInFormationTable) {
    FormationFolder f("99,10,\n100,12,\n", "10,A,Brent Gp,,cook\n12,C,statfjord,,\n");
    DerivedStats stats;
    const auto t = build_hc_in_formation(f.dir.path(), stats);
    ASSERT_TRUE(t) << t.error().render();
    EXPECT_EQ(t->headers, (std::vector<std::string>{"dscNpdidDiscovery", "lsuNpdidLithoStrat", "hc_rank"}));
    // Rows are ordered by discovery id as text, so "100" comes before "99". The counter equals the
    // row count.
    EXPECT_EQ(t->rows, (Rows{{"100", "200", "1"}, {"99", "100", "1"}, {"99", "300", "3"}}));
    EXPECT_EQ(stats.counters.at("hc_in_formation"), 3);
}

TEST(Formations, PlayHasFormationTable) {
    // Discovery 1: ranks 1 (100) and 3 (300); discovery 2: rank 1 (100).
    FormationFolder f("1,10,\n2,11,\n", "10,A,Brent Gp,,cook\n11,B,BRENT GP,,\n");
    DerivedStats none;
    // With no links file the table is empty and the counter is not set at all.
    auto empty = build_play_has_formation(f.dir.path(), none);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->rows.empty());
    EXPECT_FALSE(none.counters.contains("play_has_formation"));

    // matched_hc_slots limits which hc ranks of the discovery count. An empty or malformed cell
    // means all ranks.
    write_file(f.dir.file("_derived_discovery_play.csv"),
               "dscNpdidDiscovery,plyNPDID,matched_hc_slots\n"
               "1,9,[3]\n"        // rank 3 only
               "1,10,\n"          // empty: all
               "1,10,[]\n"        // same discovery and play again
               "2,10,\" [1] \"\n"
               "2,11,[2]\n"       // no rank 2: nothing
               "1,12,[1] junk\n"  // malformed: all
               "1, ,[1]\n"        // no play id: skipped
               " ,9,[1]\n"        // no discovery id: skipped
               "3,9,[1]\n");      // unknown discovery
    DerivedStats stats;
    const auto t = build_play_has_formation(f.dir.path(), stats);
    ASSERT_TRUE(t) << t.error().render();
    EXPECT_EQ(t->headers, (std::vector<std::string>{"plyNPDID", "lsuNpdidLithoStrat", "discovery_count"}));
    // For play 10, unit 100 counts discoveries 1 and 2 once each, despite discovery 1's repeated
    // row. Play 9 gets only rank 3 (unit 300), and play 11 gets nothing. Rows are ordered by play
    // id as text: 10, 12, 9.
    EXPECT_EQ(t->rows, (Rows{{"10", "100", "2"}, {"10", "300", "1"}, {"12", "100", "1"}, {"12", "300", "1"}, {"9", "300", "1"}}));
    EXPECT_EQ(stats.counters.at("play_has_formation"), 5);

    // A discovery file that is not valid UTF-8 makes the build fail with a csv row error.
    write_file(f.dir.file("discovery.csv"), "dscNpdidDiscovery\n\xff\n");
    const auto bad = build_play_has_formation(f.dir.path(), stats);
    ASSERT_FALSE(bad);
    EXPECT_TRUE(bad.error().render().starts_with("csv error: row ")) << bad.error().render();
}

}  // namespace
