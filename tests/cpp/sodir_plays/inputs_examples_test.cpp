// Play-linking inputs (play filters, designated wellbore, example id sets)
// and the published examples (name, identifier and play-name match).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sodir/enhance/examples.hpp"
#include "sodir/enhance/inputs.hpp"
#include "tests/cpp/support/files.hpp"

namespace {

using namespace sodir::enhance;
using test_support::TempDir;
using test_support::write_file;

// SQUARE is a closed unit square from 1 1 to 2 2, quoted to stay one csv cell.
const std::string SQUARE = "\"POLYGON((1 1,2 1,2 2,1 2,1 1))\"";

// Only rows with an id, a non-blank age and a finite, complete polygon or multipolygon within
// longitude limits are kept. Input order is preserved and the id text is not trimmed.
TEST(PlayInputs, LoadPlaysKeepsOnlyUsableOutlines) {
    TempDir dir;
    write_file(dir.file("play.csv"),
               "plyNPDID,plyName,plyAge,wkt_geometry\n"
               "1,a,JURASSIC," + SQUARE + "\n"
               "2,b,JURASSIC,POINT(1 1)\n"                                          // not an outline
               "3,c,JURASSIC,\"POLYGON((1 1,181 1,2 2,1 2,1 1))\"\n"                 // longitude 181
               "4,d,   ," + SQUARE + "\n"                                           // blank age
               "5,e,JURASSIC,\n"                                                     // no outline
               " 20,f,JURASSIC,\"MULTIPOLYGON(((1 1,2 1,2 2,1 1)),((3 3,4 3,4 4,3 3)))\"\n"
               ",g,JURASSIC," + SQUARE + "\n"                                       // no id
               "8,h,JURASSIC,\"POLYGON((1 1,2 1,2 2\"\n"                             // cut off
               "9,i,JURASSIC,\"POLYGON((1 1,nan 1,2 2,1 2,1 1))\"\n");                // not finite
    const auto plays = load_plays(dir.file("play.csv"));
    ASSERT_TRUE(plays) << plays.error().render();
    ASSERT_EQ(plays->size(), 2u);
    EXPECT_EQ((*plays)[0].plyNPDID, "1");
    EXPECT_EQ((*plays)[1].plyNPDID, " 20");  // kept with its blank

    write_file(dir.file("empty.csv"), "plyNPDID,plyName,plyAge,wkt_geometry\n");
    const auto none = load_plays(dir.file("empty.csv"));
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());

    // A missing file is an Io error that carries the path. load_plays does not treat it as an
    // empty input.
    const auto missing = load_plays(dir.file("absent.csv"));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind, sodir::SodirError::Kind::Io) << missing.error().render();
    EXPECT_EQ(missing.error().path, dir.file("absent.csv").string());
}

// designated_wellbore_id returns the cell untrimmed when it holds any non-blank text. A blank or
// absent cell gives no value.
TEST(PlayInputs, DesignatedWellboreAndConflictRow) {
    TempDir dir;
    write_file(dir.file("d.csv"), "dscNpdidDiscovery,wlbNpdidWellbore\n1, 7 \n2,   \n3\n");
    const auto rows = read_csv_rows(dir.file("d.csv"));
    ASSERT_TRUE(rows);
    EXPECT_EQ(designated_wellbore_id((*rows)[0]), " 7 ");
    EXPECT_FALSE(designated_wellbore_id((*rows)[1]).has_value());
    EXPECT_FALSE(designated_wellbore_id((*rows)[2]).has_value());
    // This twelve-column row has the same shape as the conflict candidate the driver writes.
    const std::vector<std::string> conflict = {"9", "", "", "conflicting_discovery_rows", "", "", "", "[]", "[]", "[]", "[]", ""};
    EXPECT_EQ(conflicting_rows_candidate("9"), conflict);
}

// The play ids of the given examples come back as texts, de-duplicated and sorted bytewise, so
// "20" precedes "3".
TEST(PlayInputs, SortedIdTexts) {
    const PublishedPlayExample a{"x", "p", "l", "u", "d", 1, 20};
    const PublishedPlayExample b{"x", "p", "l", "u", "d", 1, 3};
    const auto set = sorted_id_texts({&a, &b, &a});
    EXPECT_EQ(std::vector<std::string>(set.begin(), set.end()), (std::vector<std::string>{"20", "3"}));
    EXPECT_TRUE(sorted_id_texts({}).empty());
}

TEST(PublishedExamples, StaticRecords) {
    ASSERT_GE(DISCOVERY_PLAY_EXAMPLES.size(), 1u);
    ASSERT_GE(FIELD_PLAY_EXAMPLES.size(), 2u);
    const auto& d = DISCOVERY_PLAY_EXAMPLES[0];
    EXPECT_EQ(d.name, "30/10-6");
    EXPECT_EQ(d.npdid, 44366);
    EXPECT_EQ(d.play_name, "nru,jm-1");
    EXPECT_EQ(d.play_npdid, 260u);
    EXPECT_TRUE(d.source_url.ends_with("/en/facts/plays/north-sea/upper-triassic-to-middle-jurassic-plays/"));
    EXPECT_EQ(d.accessed_on, "2026-09-08");
    EXPECT_EQ(FIELD_PLAY_EXAMPLES[0].name, "STATFJORD");
    EXPECT_EQ(FIELD_PLAY_EXAMPLES[0].npdid, 43658);
    EXPECT_EQ(FIELD_PLAY_EXAMPLES[1].name, "GULLFAKS");
    EXPECT_EQ(FIELD_PLAY_EXAMPLES[1].npdid, 43686);
    EXPECT_EQ(FIELD_PLAY_EXAMPLES[1].label, "Gullfaks");
}

// A match needs the exact name case and the same field id. The example's play id must also map, in
// play.csv, to exactly the example's play name. When a play id repeats, its last row decides.
TEST(PublishedExamples, MatchNeedsNameIdAndPlayName) {
    struct Case {
        std::string name;
        std::string play_csv;  // rows after the header
        std::string fld_name;
        std::uint64_t npdid;
        std::size_t found;
    };
    const std::vector<Case> cases = {
        {"matching", "260,\"nru,jm-1\"\n", "STATFJORD", 43658, 1},
        {"name case", "260,\"nru,jm-1\"\n", "Statfjord", 43658, 0},
        {"other id", "260,\"nru,jm-1\"\n", "STATFJORD", 43686, 0},
        {"renamed play", "260,nru-1\n", "STATFJORD", 43658, 0},
        {"missing play", "261,\"nru,jm-1\"\n", "STATFJORD", 43658, 0},
        {"last row wins", "260,other\n260,\"nru,jm-1\"\n", "STATFJORD", 43658, 1},
        {"last row loses", "260,\"nru,jm-1\"\n260,other\n", "STATFJORD", 43658, 0},
        {"blank play name", "260,  \n", "STATFJORD", 43658, 0},
        {"no play rows", "", "STATFJORD", 43658, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        write_file(dir.file("play.csv"), "plyNPDID,plyName\n" + c.play_csv);
        auto rows = read_csv_rows(dir.file("play.csv"));
        ASSERT_TRUE(rows);
        // The lookup maps play id text to play name. Later rows with the same id overwrite earlier
        // ones.
        const PlayLookup lookup = play_id_lookup(std::move(*rows));
        ExampleList slot;
        const auto& got = collect_field_examples(slot, c.fld_name, c.npdid, lookup);
        ASSERT_EQ(got.size(), c.found);
        if (c.found) {
            EXPECT_EQ(got[0]->label, "Statfjord");
            EXPECT_EQ(got[0]->play_npdid, 260u);
        }
    }
}

// pos carries the search position between calls. Repeated calls therefore return successive
// matches in table order, then nullptr once the table is exhausted.
TEST(PublishedExamples, MatcherWalksTheTableInOrder) {
    // A field listed twice with two plays gives two records in table order.
    const PublishedPlayExample table[] = {
        {"A", "p1", "A1", "u", "d", 5, 10},
        {"B", "p1", "B1", "u", "d", 6, 10},
        {"A", "p2", "A2", "u", "d", 5, 11},
    };
    const PlayLookup lookup = {{"10", "p1"}, {"11", "p2"}};
    std::size_t pos = 0;
    const auto* first = match_published_example(table, pos, "A", 5, lookup);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->label, "A1");
    const auto* second = match_published_example(table, pos, "A", 5, lookup);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->label, "A2");
    EXPECT_EQ(match_published_example(table, pos, "A", 5, lookup), nullptr);
}

}  // namespace
