// The four key backfills: absent files, exact key matching, already-filled and
// all-empty columns, a second run rewriting nothing, and children numbered
// again whenever the parent licence table is numbered.
#include "sodir/preprocess/backfill.hpp"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/cpp/support/files.hpp"

namespace {

using namespace sodir::preprocess;
using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;
using Files = std::map<std::string, std::string>;
using Backfill = std::expected<std::optional<std::uint64_t>, sodir::SodirError> (*)(const std::filesystem::path&);

// One table-driven case: the backfill to run, the files written before it, the count it must
// return (nullopt when a file it needs is absent, otherwise the number of child rows left without
// a key), and the files whose bytes must differ afterwards.
struct Case {
    const char* name;
    Backfill run;
    Files files;
    std::optional<std::uint64_t> want;
    Files after;  // files whose bytes must be exactly these afterwards (others unchanged)
};

// Each case gets a fresh folder. After the first run, every input file is compared with its
// `after` bytes or with its original bytes. The files are then read back and a second run must
// change none of them, so a backfill that finds its keys already filled writes nothing.
void run_cases(const std::vector<Case>& cases) {
    for (const auto& c : cases) {
        TempDir dir;
        for (const auto& [name, bytes] : c.files) write_file(dir.file(name), bytes);
        auto r = c.run(dir.path());
        // An ASSERT inside this void helper returns from run_cases, so a case that errors also
        // stops every case after it.
        ASSERT_TRUE(r.has_value()) << c.name << ": " << r.error().render();
        EXPECT_EQ(*r, c.want) << c.name;
        for (const auto& [name, bytes] : c.files) {
            auto it = c.after.find(name);
            // The expected bytes are the case's `after` entry when it names the file, otherwise
            // the bytes the case wrote.
            EXPECT_EQ(read_file(dir.file(name)), it == c.after.end() ? bytes : it->second) << c.name << ": " << name;
        }
        // A second run over the result changes no byte.
        Files before;
        // The snapshot is taken from disk rather than from c.after, so files the case left
        // unchanged are checked on the second run too.
        for (const auto& [name, bytes] : c.files) before[name] = read_file(dir.file(name));
        auto again = c.run(dir.path());
        ASSERT_TRUE(again.has_value()) << c.name;
        for (const auto& [name, bytes] : before)
            EXPECT_EQ(read_file(dir.file(name)), bytes) << c.name << " second run: " << name;
    }
}

TEST(Backfills, SeismicProgress) {
    // S2 appears twice, and the key map keeps the later 202. S3 has an empty survey id, so it
    // yields no key and its child rows count as misses.
    const std::string parent = "seaName,seaNpdidSurvey\nS1,101\nS2,102\nS2,202\nS3,\n";
    // In the counted case the three misses are S3 (empty id), "S1 " (the trailing space defeats
    // the exact match) and the empty name. A parent lacking its columns still rewrites the child,
    // with every key empty.
    run_cases({
        {"parent missing", backfill_seismic_progress, {{"seismic_acquisition_progress.csv", "seaSurveyName\nS1\n"}},
         std::nullopt, {}},
        {"child missing", backfill_seismic_progress, {{"seismic_acquisition.csv", parent}}, std::nullopt, {}},
        {"appended, last parent wins, misses counted", backfill_seismic_progress,
         {{"seismic_acquisition.csv", parent},
          {"seismic_acquisition_progress.csv", "seaSurveyName,x\nS1,a\nS2,b\nS3,c\nS1 ,d\n,e\n"}},
         3,
         {{"seismic_acquisition_progress.csv",
           "seaSurveyName,x,seaNpdidSurvey\nS1,a,101\nS2,b,202\nS3,c,\nS1 ,d,\n,e,\n"}}},
        {"all-empty column filled in place", backfill_seismic_progress,
         {{"seismic_acquisition.csv", parent},
          {"seismic_acquisition_progress.csv", "seaNpdidSurvey,seaSurveyName\n,S1\n,S2\n"}},
         0,
         {{"seismic_acquisition_progress.csv", "seaNpdidSurvey,seaSurveyName\n101,S1\n202,S2\n"}}},
        {"one filled cell: left alone", backfill_seismic_progress,
         {{"seismic_acquisition.csv", parent},
          {"seismic_acquisition_progress.csv", "seaNpdidSurvey,seaSurveyName\n,S1\n9,S2\n"}},
         0,
         {}},
        {"parent without its columns: all unmatched, still written", backfill_seismic_progress,
         {{"seismic_acquisition.csv", "name\nS1\n"}, {"seismic_acquisition_progress.csv", "seaSurveyName\nS1\nS2\n"}},
         2,
         {{"seismic_acquisition_progress.csv", "seaSurveyName,seaNpdidSurvey\nS1,\nS2,\n"}}},
    });
}

// strat_chrono is its own parent table. Jurassic has an empty parent name, so it is the one
// unmatched row. Without the name columns the step returns 0 and leaves the file alone. In
// block.csv, "1/3 " with its trailing space does not match "1/3".
TEST(Backfills, ChronoParentAndAnnouncedBlock) {
    run_cases({
        {"strat_chrono missing", backfill_chrono_parent, {}, std::nullopt, {}},
        {"self reference, top unit unmatched", backfill_chrono_parent,
         {{"strat_chrono.csv",
           "NPDID_strat_chrono,strat_chrono_name,strat_chrono_parent_name\n1,Jurassic,\n2,Upper Jurassic,Jurassic\n3,Late,Upper Jurassic\n"}},
         1,
         {{"strat_chrono.csv",
           "NPDID_strat_chrono,strat_chrono_name,strat_chrono_parent_name,strat_chrono_parent_npdid\n1,Jurassic,,\n"
           "2,Upper Jurassic,Jurassic,1\n3,Late,Upper Jurassic,2\n"}}},
        {"without its name columns: 0, nothing written", backfill_chrono_parent,
         {{"strat_chrono.csv", "NPDID_strat_chrono,strat_chrono_name\n1,Jurassic\n"}}, 0, {}},
        {"announced history without block.csv", backfill_announced_block,
         {{"announced_history.csv", "block\n1/2\n"}}, std::nullopt, {}},
        {"block names matched exactly", backfill_announced_block,
         {{"block.csv", "blcName,blcNpdidBlock\n1/2,11\n1/3 ,13\n"},
          {"announced_history.csv", "block,year\n1/2,1990\n1/3,1991\n"}},
         1,
         {{"announced_history.csv", "block,year,blcNpdidBlock\n1/2,1990,11\n1/3,1991,\n"}}},
    });
}

TEST(Backfills, PetregLicence) {
    const std::string parent = "ptlPetregLicenceID,ptlName\nA,first\nB,second\nC,third\n";
    // The numbered parent gains ptl_id as the 1-based position of each row: A is 1, B is 2, C is
    // 3.
    const std::string numbered = "ptlPetregLicenceID,ptlName,ptl_id\nA,first,1\nB,second,2\nC,third,3\n";
    // Z finds no licence, giving the count of 1. Every child file present is filled. A parent that
    // already has ptl_id leaves its children as they are, even a child with an empty ptl_id cell.
    run_cases({
        {"no parent", backfill_petreg_licence, {{"petreg_licence_message.csv", "ptlPetregLicenceID\nA\n"}}, std::nullopt, {}},
        {"parent numbered, children filled", backfill_petreg_licence,
         {{"petreg_licence.csv", parent},
          {"petreg_licence_message.csv", "ptlPetregLicenceID,msg\nC,hi\nZ,lost\n"},
          {"petreg_licence_operator.csv", "ptlPetregLicenceID\nA\n"}},
         1,
         {{"petreg_licence.csv", numbered},
          {"petreg_licence_message.csv", "ptlPetregLicenceID,msg,ptl_id\nC,hi,3\nZ,lost,\n"},
          {"petreg_licence_operator.csv", "ptlPetregLicenceID,ptl_id\nA,1\n"}}},
        {"empty parent gains the header only", backfill_petreg_licence,
         {{"petreg_licence.csv", "ptlPetregLicenceID\n"}}, 0, {{"petreg_licence.csv", "ptlPetregLicenceID,ptl_id\n"}}},
        {"numbered parent: child with ptl_id kept as it is", backfill_petreg_licence,
         {{"petreg_licence.csv", numbered}, {"petreg_licence_licensee.csv", "ptlPetregLicenceID,ptl_id\nB,\n"}}, 0, {}},
    });
}

TEST(Backfills, PetregChildrenRenumberedWhenParentIsRefetched) {
    TempDir dir;
    // A first run numbered the parent and its child.
    write_file(dir.file("petreg_licence.csv"), "ptlPetregLicenceID\nA\nB\n");
    write_file(dir.file("petreg_licence_licensee.csv"), "ptlPetregLicenceID\nB\n");
    // 0 because every licensee row matched. The first run adds ptl_id to the parent and sets B to
    // 2 in the child.
    ASSERT_EQ(*backfill_petreg_licence(dir.path()), std::optional<std::uint64_t>(0));
    EXPECT_EQ(read_file(dir.file("petreg_licence_licensee.csv")), "ptlPetregLicenceID,ptl_id\nB,2\n");
    // The parent alone is downloaded again, now with a new licence first: B is row 3.
    write_file(dir.file("petreg_licence.csv"), "ptlPetregLicenceID\nN\nA\nB\n");
    // The rewritten parent has no ptl_id, so it is numbered again, and every child is renumbered
    // from it even though the child already has ptl_id.
    ASSERT_EQ(*backfill_petreg_licence(dir.path()), std::optional<std::uint64_t>(0));
    // Skipping the child (it has ptl_id) would leave 2, which now names A.
    EXPECT_EQ(read_file(dir.file("petreg_licence_licensee.csv")), "ptlPetregLicenceID,ptl_id\nB,3\n");
}

TEST(Backfills, KeyMapAndLookup) {
    sodir::SodirTable parent = sodir::SodirTable::create({"k", "v"});
    parent.rows = {{"a", "1"}, {"a", "2"}, {"", "3"}, {"b", ""}, {"c", "4"}};
    // Rows with an empty key or an empty value are left out, and a repeated key keeps its last
    // value: "a" ends as 2, while "" and "b" drop out.
    KeyMap map = build_key_map(parent, "k", "v");
    EXPECT_EQ(map, (KeyMap{{"a", "2"}, {"c", "4"}}));
    // A value column that does not exist gives an empty map rather than an error.
    EXPECT_TRUE(build_key_map(parent, "k", "missing").empty());

    sodir::SodirTable child = sodir::SodirTable::create({"x"});
    child.rows = {{"1"}, {"2"}};
    auto r = lookup_column(child, "k", map);  // no key column: every row a miss
    // One value per child row, in row order, so the result lines up with the child table.
    EXPECT_EQ(r.values, (std::vector<std::string>{"", ""}));
    EXPECT_EQ(r.unmatched, 2u);
}

}  // namespace
