// Play linking and the formation tables over a csv/ cache made from the 2013
// FactPages snapshot (discoveries, exploration wellbores with their points,
// formation names) and a small play table written here. Skips when the
// real-data folder is absent.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "sodir/derived/enrich/formations.hpp"
#include "sodir/enhance/play_linking.hpp"
#include "sodir/table.hpp"
#include "sodir/volume/rows.hpp"
#include "tests/cpp/support/files.hpp"

namespace {

using test_support::TempDir;
using test_support::write_file;

std::filesystem::path snapshot() { return test_support::realdata_dir() / "sodir" / "factpages-2013"; }

// Outlines drawn for the test around real wells: the Tampen area (Statfjord,
// Gullfaks, 30/10-6), a smaller Statfjord box, the southern North Sea
// around 1/2-1, and a Norwegian Sea box.
const char* PLAYS =
    "plyNPDID,plyName,plyAge,wkt_geometry\n"
    "260,\"nru,jm-1\",JURASSIC,\"POLYGON((1.5 60,2.6 60,2.6 61.6,1.5 61.6,1.5 60))\"\n"
    "238,\"njl,jm-1\",Lower-Middle Jurassic,\"POLYGON((1.7 61,2.0 61,2.0 61.4,1.7 61.4,1.7 61))\"\n"
    "251,npc-1,Paleocene,\"POLYGON((1.5 56,3.5 56,3.5 58,1.5 58,1.5 56))\"\n"
    "131,nhku-2,Upper Cretaceous,\"POLYGON((6 64,9 64,9 67,6 67,6 64))\"\n";

// The snapshot under today's stems: wellbore.csv is the exploration wellbore
// table with its point from wlbPoint.csv as wkt_geometry.
void make_cache(const std::filesystem::path& dir) {
    std::filesystem::copy_file(snapshot() / "discovery.csv", dir / "discovery.csv");
    std::filesystem::copy_file(snapshot() / "strat_litho_wellbore.csv", dir / "strat_litho.csv");
    auto wells = sodir::SodirTable::read(snapshot() / "wellbore_exploration_all.csv");
    auto points = sodir::SodirTable::read(snapshot() / "wlbPoint.csv");
    ASSERT_TRUE(wells && points);
    const std::size_t pid = *points->column("wlbNpdidWellbore"), pwkt = *points->column("wlbPointGeometryWKT");
    std::map<std::string, std::string> wkt;
    for (const auto& r : points->rows) wkt[r[pid]] = r[pwkt];
    const std::size_t wid = *wells->column("wlbNpdidWellbore");
    std::vector<std::string> column;
    for (const auto& r : wells->rows) column.push_back(wkt.contains(r[wid]) ? wkt[r[wid]] : "");
    wells->set_column("wkt_geometry", std::move(column));
    ASSERT_TRUE(wells->write(dir / "wellbore.csv"));
    write_file(dir / "play.csv", PLAYS);
}

using Rows = std::vector<std::vector<std::string>>;

Rows read_rows(const std::filesystem::path& p) {
    auto rows = sodir::volume::read_csv_rows(p);
    EXPECT_TRUE(rows) << p;
    Rows out;
    if (rows)
        for (const auto& r : *rows) out.push_back(r.cells.to_strings());
    return out;
}

TEST(PlayLinkingRealData, FactPages2013) {
    if (!std::filesystem::is_directory(snapshot())) GTEST_SKIP() << test_support::REALDATA_ABSENT;
    TempDir dir;
    make_cache(dir.path());
    if (HasFatalFailure()) return;
    const auto report = sodir::enhance::link_discoveries_to_plays(dir.path());
    ASSERT_TRUE(report) << report.error().render();

    EXPECT_EQ(report->discovery_play_links, 375u);
    EXPECT_EQ(report->discovery_play_contained, 86u);
    EXPECT_EQ(report->discovery_play_nearest, 288u);
    EXPECT_EQ(report->discovery_play_unmatched, 60u);
    EXPECT_EQ(report->discovery_play_candidates, 261u);
    EXPECT_EQ(report->field_play_links, 2u);

    const auto links = read_rows(dir.file("_derived_discovery_play.csv"));
    const auto candidates = read_rows(dir.file("_derived_discovery_play_candidate.csv"));
    const auto fields = read_rows(dir.file("_derived_field_play.csv"));
    ASSERT_EQ(links.size(), 375u);
    ASSERT_EQ(candidates.size(), 261u);

    // Every link and candidate names a real discovery, one of the plays and,
    // for geometric rows, the discovery's own wellbore.
    std::map<std::string, std::string> discovery_wellbore;
    for (const auto& r : read_rows(dir.file("discovery.csv"))) discovery_wellbore[r.at(12)] = r.at(14);
    const std::set<std::string> plays = {"260", "238", "251", "131"};
    for (const auto* table : {&links, &candidates})
        for (const auto& r : *table) {
            ASSERT_TRUE(discovery_wellbore.contains(r[0])) << r[0];
            ASSERT_TRUE(plays.contains(r[1])) << r[1];
            if (r[2] != "") {
                ASSERT_EQ(r[2], discovery_wellbore[r[0]]) << r[0];
            }
        }

    auto find = [](const Rows& rows, const std::string& d, const std::string& p) -> const std::vector<std::string>* {
        for (const auto& r : rows)
            if (r[0] == d && r[1] == p) return &r;
        return nullptr;
    };
    const std::string page = "https://www.sodir.no/en/facts/plays/north-sea/upper-triassic-to-middle-jurassic-plays/";
    // 30/10-6: the published example; its well (2.210383 E, 60.153792 N, Middle
    // Jurassic) lies in the Tampen box too, so 260 gives no second row, and the
    // smaller box is about 94.8 km north.
    const auto* published = find(links, "44366", "260");
    ASSERT_NE(published, nullptr);
    EXPECT_EQ(*published, (std::vector<std::string>{"44366", "260", "", "30/10-6", "published_discovery_example", "", "", "[]",
                                                    "[]", "[]", "[]", "", "false", "1", "false",
                                                    "discovery_published_example", page, "2026-09-08"}));
    EXPECT_EQ(find(links, "44366", "238"), nullptr);
    const auto* far = find(candidates, "44366", "238");
    ASSERT_NE(far, nullptr);
    EXPECT_EQ((*far)[2], "1816");
    EXPECT_EQ((*far)[3], "not_containing");
    EXPECT_EQ((*far)[5], "94811.690");
    // 33/12-1 STATFJORD (1.828703 E, 61.204206 N; Middle and Early Jurassic)
    // lies in both Jurassic boxes: two "contains" links, tie count 2.
    for (const char* play : {"238", "260"}) {
        const auto* r = find(links, "44558", play);
        ASSERT_NE(r, nullptr) << play;
        EXPECT_EQ((*r)[2], "417");
        EXPECT_EQ((*r)[4], "contains");
        EXPECT_EQ((*r)[8], "[1,2]");
        EXPECT_EQ((*r)[13], "2");
    }
    // 34/10-1 GULLFAKS (2.212131 E, 61.179678 N) in the Tampen box; the small
    // box's east edge (2.0 E) is 0.212131 degrees of longitude west.
    EXPECT_EQ((*find(links, "44594", "260"))[4], "contains");
    EXPECT_EQ((*find(candidates, "44594", "238"))[5], "11370.900");
    // 1/2-1 BLANE: Paleocene hydrocarbons in the southern box.
    EXPECT_EQ((*find(links, "43814", "251"))[9], "[\"Paleocene\"]");

    EXPECT_EQ(fields, (Rows{{"43658", "260", "published_example", "false", "Statfjord", page, "2026-09-08"},
                            {"43686", "260", "published_example", "false", "Gullfaks", page, "2026-09-08"}}));

    // Formation tables over the same cache (strat_litho from the formation tops).
    sodir::derived::DerivedStats stats;
    const auto hc = sodir::derived::build_hc_in_formation(dir.path(), stats);
    ASSERT_TRUE(hc) << hc.error().render();
    auto has = [](const sodir::SodirTable& t, const std::vector<std::string>& row) {
        for (const auto& r : t.rows)
            if (r == row) return true;
        return false;
    };
    EXPECT_TRUE(has(*hc, {"44594", "16", "1"}));   // GULLFAKS: BRENT GP
    EXPECT_TRUE(has(*hc, {"44366", "162", "1"}));  // 30/10-6: TARBERT FM
    EXPECT_TRUE(has(*hc, {"43814", "44", "1"}));   // BLANE: FORTIES FM
    for (const auto& r : hc->rows) {
        ASSERT_TRUE(discovery_wellbore.contains(r[0])) << r[0];
        ASSERT_FALSE(r[1].empty());
    }
    const auto per_play = sodir::derived::build_play_has_formation(dir.path(), stats);
    ASSERT_TRUE(per_play) << per_play.error().render();
    bool brent = false;
    for (const auto& r : per_play->rows) {
        ASSERT_TRUE(plays.contains(r[0])) << r[0];
        ASSERT_FALSE(r[1].empty());
        brent = brent || (r[0] == "260" && r[1] == "16");
    }
    EXPECT_TRUE(brent);
    EXPECT_EQ(hc->rows.size(), 503u);
    EXPECT_EQ(per_play->rows.size(), 60u);
}

}  // namespace
