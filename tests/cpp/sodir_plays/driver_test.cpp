// The play-linking driver over small csv/ folders, one folder per rule.
#include <gtest/gtest.h>

#include <tbb/task_arena.h>

#include <random>
#include <string>
#include <vector>

#include "sodir/enhance/play_linking.hpp"
#include "sodir/volume/rows.hpp"
#include "tests/cpp/support/files.hpp"

namespace {

using namespace sodir::enhance;
using test_support::read_file;
using test_support::read_file_if_present;
using test_support::TempDir;
using test_support::write_file;

using Rows = std::vector<std::vector<std::string>>;

// These headers fix the column positions that every test relies on. Discovery columns are id,
// name, field id, field name and designated wellbore. Wellbore columns are id, three hydrocarbon
// ages and geometry. Play columns are id, name, age and geometry.
const std::string DISCOVERY_HEADER = "dscNpdidDiscovery,dscName,fldNpdidField,fldName,wlbNpdidWellbore\n";
const std::string WELLBORE_HEADER = "wlbNpdidWellbore,wlbAgeWithHc1,wlbAgeWithHc2,wlbAgeWithHc3,wkt_geometry\n";
const std::string PLAY_HEADER = "plyNPDID,plyName,plyAge,wkt_geometry\n";

// Unit squares east of the origin: square(0) holds POINT(0.5 0.5).
std::string square(int east) {
    // For example, square(2) yields the ring 2 0, 3 0, 3 1, 2 1, 2 0. The quotes keep its commas
    // inside one csv cell.
    const std::string a = std::to_string(east), b = std::to_string(east + 1);
    return "\"POLYGON((" + a + " 0," + b + " 0," + b + " 1," + a + " 1," + a + " 0))\"";
}

// Each Folder owns a fresh temporary directory, so no test sees another test's outputs. Use put to
// write an input, run to link the folder, and rows to read a written table back as plain strings.
struct Folder {
    TempDir dir;
    void put(const std::string& name, const std::string& body) { write_file(dir.file(name), body); }
    // A failed run is reported with its rendered error and then yields a zeroed report. Later
    // assertions then fail on counts instead of dereferencing an error value.
    PlayLinkReport run() {
        auto r = link_discoveries_to_plays(dir.path());
        EXPECT_TRUE(r) << (r ? "" : r.error().render());
        return r ? *r : PlayLinkReport{};
    }
    // Rows are read with the library's own csv reader, so quoted cells come back unquoted. A
    // missing or unreadable file gives an empty table plus a failed expectation that names the
    // file.
    Rows rows(const std::string& name) {
        auto rows = sodir::volume::read_csv_rows(dir.file(name));
        EXPECT_TRUE(rows) << name;
        Rows out;
        if (!rows) return out;
        for (const auto& r : *rows) out.push_back(r.cells.to_strings());
        return out;
    }
    Rows links() { return rows("_derived_discovery_play.csv"); }
    Rows candidates() { return rows("_derived_discovery_play_candidate.csv"); }
    Rows fields() { return rows("_derived_field_play.csv"); }
};

// at() throws on a row shorter than i, so a wrong column index fails the test instead of reading
// past the row.
std::vector<std::string> column(const Rows& rows, std::size_t i) {
    std::vector<std::string> out;
    for (const auto& r : rows) out.push_back(r.at(i));
    return out;
}

using S = std::vector<std::string>;

// With play.csv missing, the links file (recognised by its own header) is reset to that header
// alone. The candidate file, whose header belongs to something else, is left byte for byte. No
// field table is created.
TEST(PlayLinkingDriver, MissingInputEmptiesOnlyOwnOutputs) {
    const std::string own_links =
        "dscNpdidDiscovery,plyNPDID,wlbNpdidWellbore,source,match_method,distance_m,age\r\n1,2,3,4,5,6,7\r\n";
    const std::string foreign_candidates = "dscNpdidDiscovery,plyNPDID,something_else\n1,2,3\n";
    Folder f;
    f.put("discovery.csv", DISCOVERY_HEADER);
    f.put("wellbore.csv", WELLBORE_HEADER);  // play.csv missing
    f.put("_derived_discovery_play.csv", own_links);
    f.put("_derived_discovery_play_candidate.csv", foreign_candidates);
    const auto r = f.run();
    EXPECT_EQ(r.discovery_play_links + r.discovery_play_contained + r.discovery_play_nearest +
                  r.discovery_play_unmatched + r.discovery_play_candidates + r.field_play_links,
              0u);
    std::string header;
    // The expected header is built by joining DISCOVERY_PLAY_COLUMNS with commas, so it follows
    // the column list itself.
    for (auto c : DISCOVERY_PLAY_COLUMNS) header += (header.empty() ? "" : ",") + std::string(c);
    EXPECT_EQ(read_file(f.dir.file("_derived_discovery_play.csv")), header + "\n");
    EXPECT_EQ(read_file(f.dir.file("_derived_discovery_play_candidate.csv")), foreign_candidates);
    EXPECT_FALSE(read_file_if_present(f.dir.file("_derived_field_play.csv")).has_value());

    // A play.csv that is a folder is no input either.
    std::filesystem::create_directory(f.dir.file("play.csv"));
    // This stale field table starts with the own prefix, so the next run rewrites it to the full
    // header with no rows.
    f.put("_derived_field_play.csv", "fldNpdidField,plyNPDID,match_method,inferred,x\nstale\n");
    f.run();
    EXPECT_EQ(read_file(f.dir.file("_derived_field_play.csv")),
              "fldNpdidField,plyNPDID,match_method,inferred,source_label,source_url,source_accessed_on\n");
}

// has_own_header reads only the first line and needs the prefix there, ending in LF, CRLF or
// nothing. Invalid UTF-8 or more than OWN_HEADER_MAX_BYTES in that line makes the file foreign.
// Bytes after the first line are never inspected. In the cap cases, a first line of exactly
// OWN_HEADER_MAX_BYTES bytes, line end excluded, is still accepted.
TEST(PlayLinkingDriver, OwnHeaderReadsTheFirstLineOnly) {
    TempDir dir;
    struct Case {
        std::string name, bytes;
        bool own;
    };
    const std::string prefix = "fldNpdidField,plyNPDID,match_method,inferred,";
    const std::vector<Case> cases = {
        {"lf", prefix + "x\nrest\n", true},
        {"crlf", prefix + "x\r\n", true},
        {"no line end", prefix, true},
        {"other header", "fldNpdidField,plyNPDID\n", false},
        {"empty", "", false},
        {"invalid utf-8 in the first line", prefix + "\xff\n", false},
        {"invalid utf-8 later", prefix + "\n\xff\n", true},
        {"first line beyond the cap", prefix + std::string(OWN_HEADER_MAX_BYTES, 'x') + "\n", false},
        {"first line of exactly the cap", prefix + std::string(OWN_HEADER_MAX_BYTES - prefix.size(), 'x') + "\n", true},
        {"exactly the cap without a line end", prefix + std::string(OWN_HEADER_MAX_BYTES - prefix.size(), 'x'), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(dir.file("f.csv"), c.bytes);
        EXPECT_EQ(has_own_header(dir.file("f.csv"), prefix), c.own);
    }
    // An absent file is never treated as own.
    EXPECT_FALSE(has_own_header(dir.file("absent.csv"), prefix));
}

// Two rows of discovery 44366 name different wellbores, so it gets one conflicting_discovery_rows
// candidate and no link. Discovery 5's two identical rows count as one consistent discovery. The
// id-less row adds to the unmatched count but writes no candidate.
TEST(PlayLinkingDriver, ConflictingRowsGiveOneCandidateAndNoLink) {
    Folder f;
    f.put("discovery.csv", DISCOVERY_HEADER +
                               "44366,30/10-6,,,900\n44366,30/10-6,,,901\n"   // disagree on the wellbore
                               "5,a,,,900\n5,a,,,900\n"                       // identical: consistent
                               ",nameless,,,900\n");
    f.put("wellbore.csv", WELLBORE_HEADER + "900,JURASSIC,,,POINT(0.5 0.5)\n");
    f.put("play.csv", PLAY_HEADER + "260,\"nru,jm-1\",JURASSIC," + square(0) + "\n");
    const auto r = f.run();
    EXPECT_EQ(r.discovery_play_unmatched, 2u);  // the conflict and the row without id
    EXPECT_EQ(f.candidates(), (Rows{{"44366", "", "", "conflicting_discovery_rows", "", "", "", "[]", "[]", "[]", "[]", ""}}));
    EXPECT_EQ(column(f.links(), 0), S{"5"});
    EXPECT_EQ(r.discovery_play_contained, 1u);
}

// The published example links first and carries its fixed source columns. Each play of a matching
// age whose outline contains the wellbore point links next. Play 400 has the right age but lies
// farther away, so it becomes a candidate. The CRETACEOUS play matches neither.
TEST(PlayLinkingDriver, PublishedThenContainsThenNotContaining) {
    Folder f;
    f.put("discovery.csv", DISCOVERY_HEADER + "44366,30/10-6,,,900\n");
    f.put("wellbore.csv", WELLBORE_HEADER + "900,JURASSIC,,,POINT(0.5 0.5)\n");
    f.put("play.csv", PLAY_HEADER + "260,\"nru,jm-1\",JURASSIC," + square(0) + "\n" +
                          "300,x,Upper Jurassic," + square(0) + "\n" +  // contains too
                          "400,y,JURASSIC," + square(3) + "\n" +        // farther
                          "500,z,CRETACEOUS," + square(0) + "\n");      // another age
    const auto r = f.run();
    const auto links = f.links();
    ASSERT_EQ(links.size(), 2u);
    // Published links leave the method-specific fields empty. Their tail holds the example's
    // label, link and access date rather than geometry results.
    EXPECT_EQ(links[0], (S{"44366", "260", "", "30/10-6", "published_discovery_example", "", "", "[]", "[]", "[]", "[]",
                           "", "false", "1", "false", "discovery_published_example",
                           "https://www.sodir.no/en/facts/plays/north-sea/upper-triassic-to-middle-jurassic-plays/",
                           "2026-09-08"}));
    EXPECT_EQ(links[1][1], "300");
    EXPECT_EQ(links[1][4], "contains");
    EXPECT_EQ(links[1][5], "0.000");
    // The play age "Upper Jurassic" against the wellbore age JURASSIC is reported as a partial age
    // match.
    EXPECT_EQ(links[1][6], "partial");
    EXPECT_EQ(links[1][13], "2");  // both containing plays, the published one included
    EXPECT_EQ(links[1][14], "false");
    const auto cands = f.candidates();
    ASSERT_EQ(cands.size(), 1u);
    EXPECT_EQ(cands[0][1], "400");
    EXPECT_EQ(cands[0][3], "not_containing");
    // discovery_play_contained counts only geometric matches. The published link adds to
    // discovery_play_links but not to discovery_play_contained.
    EXPECT_EQ(r.discovery_play_contained, 1u);
    EXPECT_EQ(r.discovery_play_links, 2u);
    EXPECT_EQ(r.discovery_play_candidates, 1u);
    EXPECT_EQ(r.discovery_play_unmatched, 0u);
}

// No play contains the point here. The published link is then the only link: no nearest fallback
// is tried and no candidate is written, even though play 400 is at the same age.
TEST(PlayLinkingDriver, PublishedOnlyWhenNoPlayContains) {
    Folder f;
    f.put("discovery.csv", DISCOVERY_HEADER + "44366,30/10-6,,,900\n");
    f.put("wellbore.csv", WELLBORE_HEADER + "900,JURASSIC,,,POINT(0.5 0.5)\n");
    f.put("play.csv", PLAY_HEADER + "260,\"nru,jm-1\",JURASSIC," + square(2) + "\n" + "400,y,JURASSIC," + square(3) + "\n");
    const auto r = f.run();
    EXPECT_EQ(column(f.links(), 4), S{"published_discovery_example"});
    EXPECT_TRUE(f.candidates().empty());
    EXPECT_EQ(r.discovery_play_unmatched, 0u);
    EXPECT_EQ(r.discovery_play_nearest, 0u);
}

// Discovery 1's point lies in no play. The nearest same-age play, 40, one unit east, is linked
// with method nearest. The next one, 30, is kept only as a farther_fallback_candidate.
TEST(PlayLinkingDriver, NearestAndFartherFallback) {
    Folder f;
    f.put("discovery.csv", DISCOVERY_HEADER + "1,a,,,900\n2,b,,,901\n3,c,,,\n");
    f.put("wellbore.csv", WELLBORE_HEADER + "900,LATE JURASSIC,,,POINT(0.5 0.5)\n" +
                              "901,JURASSIC,,,\"POLYGON((0 0,1 0,1 1,0 0))\"\n");  // no usable point
    f.put("play.csv", PLAY_HEADER + "40,x,JURASSIC," + square(2) + "\n" + "30,y,JURASSIC," + square(4) + "\n");
    const auto r = f.run();
    const auto links = f.links();
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0][1], "40");
    EXPECT_EQ(links[0][4], "nearest");
    // A LATE JURASSIC wellbore against a JURASSIC play is reported as a full age match.
    EXPECT_EQ(links[0][6], "full");
    EXPECT_EQ(links[0][13], "1");
    EXPECT_EQ(links[0][14], "false");
    const auto cands = f.candidates();
    ASSERT_EQ(cands.size(), 1u);
    EXPECT_EQ(cands[0][1], "30");
    EXPECT_EQ(cands[0][3], "farther_fallback_candidate");
    EXPECT_EQ(cands[0][4], "nearest");
    EXPECT_EQ(r.discovery_play_nearest, 1u);
    EXPECT_EQ(r.discovery_play_unmatched, 2u);  // 2 has no usable point, 3 no wellbore
}

// One rule per folder: links as "discovery/play/method/ties/tie flag" (the
// published ones as "discovery/play/published"), candidates as
// "discovery/play/reason", and the unmatched count.
TEST(PlayLinkingDriver, SmallRules) {
    // unmatched is compared with PlayLinkReport::discovery_play_unmatched. links and candidates
    // use the compact forms built in the loop below.
    struct Case {
        const char* name;
        std::string discoveries, wellbores, plays;
        S links, candidates;
        std::uint64_t unmatched;
    };
    // published_play is the play that the first published example names. at_origin is a wellbore
    // point inside square(0).
    const std::string published_play = "260,\"nru,jm-1\",JURASSIC," + square(0) + "\n";
    const std::string at_origin = "900,JURASSIC,,,POINT(0.5 0.5)\n";
    // Rules pinned by these cases: a "+" prefix stays in the id text, and the published link needs
    // no wellbore. A latitude above 90 makes the point unusable. When a wellbore id repeats, its
    // last row supplies the point.
    const std::vector<Case> cases = {
        {"plus_prefixed_id", "+44366,30/10-6,,,\n", "", published_play, {"+44366/260/published"}, {}, 0},
        {"published_without_origin", "44366,30/10-6,,,\n", "", published_play, {"44366/260/published"}, {}, 0},
        // The first row's name decides, and it names no published example.
        {"later_row_does_not_redecide_examples", "44366,other,,,\n44366,30/10-6,,,\n", "", published_play, {}, {}, 1},
        {"two_tied_plays", "1,a,,,900\n", at_origin, "40,x,JURASSIC," + square(2) + "\n41,y,JURASSIC," + square(2) + "\n",
         {"1/40/nearest/2/true", "1/41/nearest/2/true"}, {}, 0},
        // Play 41 lies about 0.1 mm farther than play 40: tied, so no fallback candidate.
        {"tied_within_a_millimetre", "1,a,,,900\n", at_origin,
         "40,x,JURASSIC," + square(2) + "\n41,y,JURASSIC,\"POLYGON((2.000000001 0,3 0,3 1,2.000000001 1,2.000000001 0))\"\n",
         {"1/40/nearest/2/true", "1/41/nearest/2/true"}, {}, 0},
        {"latitude_beyond_90", "1,a,,,900\n", "900,JURASSIC,,,POINT(0.5 91)\n", "40,x,JURASSIC," + square(0) + "\n", {},
         {}, 1},
        {"last_row_of_a_wellbore_wins", "1,a,,,900\n", "900,JURASSIC,,,POINT(10.5 0.5)\n" + at_origin,
         "40,x,JURASSIC," + square(0) + "\n", {"1/40/contains/1/false"}, {}, 0},
        // 07 and 7 are equal ids rejecting the same play for different reasons: the reason orders them.
        {"candidates_ordered_by_reason", "07,a,,,900\n7,b,,,901\n", at_origin + "901,JURASSIC,,,POINT(1.5 0.5)\n",
         "20,x,JURASSIC," + square(0) + "\n8,y,JURASSIC," + square(3) + "\n",
         {"07/20/contains/1/false", "7/20/nearest/1/false"},
         {"7/8/farther_fallback_candidate", "07/8/not_containing"}, 0},
    };
    // Each case runs in its own folder, so outputs from one case cannot leak into the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Folder f;
        f.put("discovery.csv", DISCOVERY_HEADER + c.discoveries);
        f.put("wellbore.csv", WELLBORE_HEADER + c.wellbores);
        f.put("play.csv", PLAY_HEADER + c.plays);
        const auto r = f.run();
        S links, candidates;
        // Each link is collapsed to discovery/play/method/ties/tie-flag (columns 0, 1, 4, 13, 14).
        // Published links keep only discovery and play.
        for (const auto& l : f.links())
            links.push_back(l[4] == "published_discovery_example" ? l[0] + "/" + l[1] + "/published"
                                                                  : l[0] + "/" + l[1] + "/" + l[4] + "/" + l[13] + "/" + l[14]);
        for (const auto& k : f.candidates()) candidates.push_back(k[0] + "/" + k[1] + "/" + k[3]);
        EXPECT_EQ(links, c.links);
        EXPECT_EQ(candidates, c.candidates);
        EXPECT_EQ(r.discovery_play_unmatched, c.unmatched);
    }
}

// Every discovery shares wellbore 900 inside square(0). So plays 20, 3, 9, 9, 5, 05 and 5 all
// contain it, and plays 8, 08 and 8 lie farther away.
TEST(PlayLinkingDriver, OrderAndDeDuplication) {
    Folder f;
    f.put("discovery.csv", DISCOVERY_HEADER + "7,a,,,900\n07,b,,,900\n20,c,,,900\n");
    f.put("wellbore.csv", WELLBORE_HEADER + "900,JURASSIC,,,POINT(0.5 0.5)\n");
    // Play 9 twice; plays 5, 05, 5 compare equal and interleave their texts.
    f.put("play.csv", PLAY_HEADER + "20,a,JURASSIC," + square(0) + "\n" + "3,b,JURASSIC," + square(0) + "\n" +
                          "9,c,JURASSIC," + square(0) + "\n" + "9,d,JURASSIC," + square(0) + "\n" +
                          "5,e,JURASSIC," + square(0) + "\n" + "05,f,JURASSIC," + square(0) + "\n" +
                          "5,g,JURASSIC," + square(0) + "\n" +
                          // Farther plays 8, 08, 8: rejected once per text.
                          "8,h,JURASSIC," + square(3) + "\n" + "08,i,JURASSIC," + square(3) + "\n" +
                          "8,j,JURASSIC," + square(3) + "\n");
    const auto r = f.run();
    const auto links = f.links();
    // 7 and 07 are equal ids, so their rows interleave by play (group 07 made
    // first); 5 and 05 are equal plays and keep play order; each discovery's
    // repeated 5 is dropped although its 05 stands between, 9 is kept once.
    EXPECT_EQ(column(links, 0), (S{"07", "7", "07", "07", "7", "7", "07", "7", "07", "7", "20", "20", "20", "20", "20"}));
    EXPECT_EQ(column(links, 1), (S{"3", "3", "5", "05", "5", "05", "9", "9", "20", "20", "3", "5", "05", "9", "20"}));
    // The tie count in column 13 is 7 on every row. It counts all containing play rows, including
    // the duplicates later dropped.
    EXPECT_EQ(column(links, 13), S(15, "7"));
    EXPECT_EQ(r.discovery_play_contained, 21u);  // counted before de-duplication
    EXPECT_EQ(r.discovery_play_links, 15u);
    const auto cands = f.candidates();
    // Candidates follow the same discovery grouping as links, with 07's group first. Within a
    // group, 8 precedes 08 in play order.
    EXPECT_EQ(column(cands, 0), (S{"07", "07", "7", "7", "20", "20"}));
    EXPECT_EQ(column(cands, 1), (S{"8", "08", "8", "08", "8", "08"}));
    EXPECT_EQ(column(cands, 3), S(6, "not_containing"));
    EXPECT_EQ(r.discovery_play_candidates, 6u);
}

// Discovery ids of every kind: numbers (by value, equal values in text
// order), texts (bytewise), and a mix, where the order is not transitive
// (1x < 2 < 10 < 1x) and the rows come out as one stable sort of them all.
TEST(PlayLinkingDriver, DiscoveryIdOrders) {
    // ids is the input row order and expected is the output order. Each discovery gets exactly one
    // link (play 3 contains the point) and one candidate (play 4 is farther). So both tables must
    // show the same order.
    struct Case {
        S ids;
        S expected;
    };
    const Case cases[] = {
        {{"10", "+9", "9", "2"}, {"2", "+9", "9", "10"}},
        {{"b", "a", "B"}, {"B", "a", "b"}},
        {{"10", "1x", "2"}, {"2", "10", "1x"}},
        {{"x10", "10", "9", "x9", "1x"}, {"9", "10", "1x", "x10", "x9"}},
        {{"1x", "10", "2", "x", "20", "3"}, {"2", "3", "10", "1x", "20", "x"}},
    };
    for (const auto& c : cases) {
        Folder f;
        std::string discoveries = DISCOVERY_HEADER;
        for (const auto& id : c.ids) discoveries += id + ",n,,,900\n";
        f.put("discovery.csv", discoveries);
        f.put("wellbore.csv", WELLBORE_HEADER + "900,JURASSIC,,,POINT(0.5 0.5)\n");
        f.put("play.csv", PLAY_HEADER + "3,a,JURASSIC," + square(0) + "\n4,b,JURASSIC," + square(3) + "\n");
        const auto r = f.run();
        EXPECT_EQ(column(f.links(), 0), c.expected) << c.ids[0];
        EXPECT_EQ(column(f.candidates(), 0), c.expected) << c.ids[0];
        // One link per input row confirms that no id was merged or dropped while sorting.
        EXPECT_EQ(r.discovery_play_links, c.ids.size());
    }
}

TEST(PlayLinkingDriver, FieldRowsInTextOrderOfIds) {
    Folder f;
    // 043686 sorts before 43658 as text (and after it by value).
    f.put("discovery.csv", DISCOVERY_HEADER + "1,a,43658,STATFJORD,\n" + "2,b,043686,GULLFAKS,\n" +
                               "3,c,43658,Statfjord,\n" +          // later name of a decided field
                               "4,d, 43686,GULLFAKS,\n");          // blanks: not an identifier
    f.put("wellbore.csv", WELLBORE_HEADER);
    f.put("play.csv", PLAY_HEADER + "260,\"nru,jm-1\",JURASSIC," + square(0) + "\n");
    const auto r = f.run();
    const auto fields = f.fields();
    // Each published field example gives one row whose label comes from the example record, not
    // from the csv's fldName. Field 43658 takes its first row's name. Row 4's blank-padded id is
    // not an identifier.
    EXPECT_EQ(fields, (Rows{{"043686", "260", "published_example", "false", "Gullfaks",
                             "https://www.sodir.no/en/facts/plays/north-sea/upper-triassic-to-middle-jurassic-plays/",
                             "2026-09-08"},
                            {"43658", "260", "published_example", "false", "Statfjord",
                             "https://www.sodir.no/en/facts/plays/north-sea/upper-triassic-to-middle-jurassic-plays/",
                             "2026-09-08"}}));
    EXPECT_EQ(r.field_play_links, 2u);
    // All four discoveries lack a designated wellbore, so all are unmatched. The field rows are
    // still written because they depend only on name and id.
    EXPECT_EQ(r.discovery_play_unmatched, 4u);
}

// A read error aborts before any output is written. The old links file keeps "old", and no field
// table appears.
TEST(PlayLinkingDriver, ReadErrorWritesNothing) {
    Folder f;
    f.put("discovery.csv", DISCOVERY_HEADER);
    // The second wellbore row contains a byte that is not valid UTF-8.
    f.put("wellbore.csv", WELLBORE_HEADER + "1,a,b,c,d\n2,\xff,,,\n");
    f.put("play.csv", PLAY_HEADER);
    f.put("_derived_discovery_play.csv", "old\n");
    const auto r = link_discoveries_to_plays(f.dir.path());
    ASSERT_FALSE(r);
    EXPECT_TRUE(r.error().render().starts_with("csv error: row ")) << r.error().render();
    EXPECT_EQ(read_file(f.dir.file("_derived_discovery_play.csv")), "old\n");
    EXPECT_FALSE(read_file_if_present(f.dir.file("_derived_field_play.csv")).has_value());
}

// The same generated inputs, run once in a one-thread arena and once in an eight-thread arena,
// must give byte-identical files and equal counts. The fixed seed keeps the inputs reproducible
// between runs.
TEST(PlayLinkingDriver, OneAndEightThreadsWriteTheSameFiles) {
    std::mt19937 rng(20261212);
    std::uniform_real_distribution<double> coord(0, 10);
    const char* ages[] = {"JURASSIC", "LATE JURASSIC", "CRETACEOUS", "TRIASSIC", "Upper Jurassic", ""};
    std::string discoveries = DISCOVERY_HEADER, wellbores = WELLBORE_HEADER, plays = PLAY_HEADER;
    for (int i = 0; i < 400; ++i) {
        // i % 350 repeats discovery ids for i of 350 and above, with a different wellbore. For
        // example, i = 10 gives discovery 10 with wellbore 1010, while i = 360 gives discovery 10
        // with wellbore 1360. Such repeats exercise the conflict path.
        discoveries += std::to_string(i % 350) + ",d,,," + std::to_string(1000 + i % 380) + "\n";
        // rng() % 6 can pick the empty age, so some wellbores have blank age slots.
        wellbores += std::to_string(1000 + i) + "," + ages[rng() % 6] + "," + ages[rng() % 6] + ",," + "POINT(" +
                     std::to_string(coord(rng)) + " " + std::to_string(coord(rng)) + ")\n";
    }
    for (int p = 0; p < 30; ++p) {
        // w ranges from 0.5 to 2.5, so outlines overlap each other and many wellbore points.
        const double x = coord(rng), y = coord(rng), w = 0.5 + coord(rng) / 5;
        auto n = [](double v) { return std::to_string(v); };
        // p % 25 repeats play ids 0 to 4. rng() % 5 never picks the empty age, so every play keeps
        // a usable age.
        plays += std::to_string(p % 25) + ",p," + ages[rng() % 5] + ",\"POLYGON((" + n(x) + " " + n(y) + "," + n(x + w) +
                 " " + n(y) + "," + n(x + w) + " " + n(y + w) + "," + n(x) + " " + n(y) + "))\"\n";
    }
    std::vector<std::string> outputs[2];
    PlayLinkReport reports[2];
    const int threads[2] = {1, 8};
    for (int t = 0; t < 2; ++t) {
        Folder f;
        f.put("discovery.csv", discoveries);
        f.put("wellbore.csv", wellbores);
        f.put("play.csv", plays);
        // Work started inside arena.execute runs with at most threads[t] threads, so the two runs
        // differ only in parallelism.
        tbb::task_arena arena(threads[t]);
        arena.execute([&] { reports[t] = f.run(); });
        for (auto name : {"_derived_discovery_play.csv", "_derived_discovery_play_candidate.csv", "_derived_field_play.csv"})
            outputs[t].push_back(read_file(f.dir.file(name)));
    }
    EXPECT_EQ(outputs[0], outputs[1]);
    // Requiring over 100 links and candidates makes the equality check cover substantial outputs
    // rather than empty files.
    EXPECT_GT(reports[0].discovery_play_links, 100u);
    EXPECT_GT(reports[0].discovery_play_candidates, 100u);
    EXPECT_EQ(reports[0].discovery_play_links, reports[1].discovery_play_links);
    EXPECT_EQ(reports[0].discovery_play_unmatched, reports[1].discovery_play_unmatched);
}

}  // namespace
