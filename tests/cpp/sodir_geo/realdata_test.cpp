// The geometry reader, writer and containment on the real 2013 FactPages
// snapshot: discovery, field and licence outlines and wellbore points. Skips
// when the real-data folder is absent.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "sodir/derived/enrich/structural_encloses.hpp"
#include "sodir/geometry.hpp"
#include "sodir/table.hpp"
#include "tests/cpp/support/files.hpp"

namespace {

std::filesystem::path snapshot() { return test_support::realdata_dir() / "sodir" / "factpages-2013"; }

#define SKIP_WITHOUT_REALDATA()                                                        \
    if (!std::filesystem::is_directory(snapshot())) GTEST_SKIP() << "no real data"; \
    static_assert(true)

// The snapshot table with its geometry column renamed to wkt_geometry, as the
// refresh would cache it.
sodir::SodirTable cached(const std::string& file, const std::string& geometry_column) {
    auto t = sodir::SodirTable::read(snapshot() / file);
    EXPECT_TRUE(t) << (t ? "" : t.error().render());
    if (!t) return {};
    auto col = t->column(geometry_column);
    EXPECT_TRUE(col) << geometry_column;
    if (col) t->headers[*col] = "wkt_geometry";
    return std::move(*t);
}

std::vector<sodir::Coord> coords_of(const sodir::Geometry& g) {
    std::vector<sodir::Coord> out;
    sodir::for_each_coord(g, [&](const sodir::Coord& c) { out.push_back(c); });
    return out;
}

TEST(RealGeometry, EveryShapeReadsAndWritesBack) {
    SKIP_WITHOUT_REALDATA();
    struct Case {
        std::string file, column;
        std::size_t rows, unreadable;
    };
    // Five field rows hold "MULTIPOLYGON((x y,...))", one bracket short of a
    // multipolygon: malformed text, no shape.
    const std::vector<Case> cases = {
        {"dscArea.csv", "flddscAreaGeometryWKT_ED50", 392, 0},
        {"fldArea.csv", "flddscAreaGeometryWKT_ED50", 199, 5},
        {"prlArea.csv", "prlAreaGeometryWKT", 1499, 0},
        {"wlbPoint.csv", "wlbPointGeometryWKT", 6276, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const auto t = cached(c.file, c.column);
        const std::size_t col = *t.column("wkt_geometry");
        ASSERT_EQ(t.rows.size(), c.rows);
        std::size_t unreadable = 0;
        for (const auto& row : t.rows) {
            auto g = sodir::parse_wkt_geometry(row[col]);
            if (!g) {
                ++unreadable;
                continue;
            }
            ASSERT_TRUE(sodir::bounding_rect(*g).has_value()) << row[col].substr(0, 80);
            const std::string text = sodir::write_wkt(*g);
            auto back = sodir::parse_wkt_geometry(text);
            ASSERT_TRUE(back.has_value()) << text.substr(0, 80);
            const auto a = coords_of(*g);
            const auto b = coords_of(*back);
            ASSERT_EQ(a.size(), b.size());
            for (std::size_t i = 0; i < a.size(); ++i) {
                ASSERT_EQ(std::bit_cast<std::uint64_t>(a[i].x), std::bit_cast<std::uint64_t>(b[i].x));
                ASSERT_EQ(std::bit_cast<std::uint64_t>(a[i].y), std::bit_cast<std::uint64_t>(b[i].y));
            }
        }
        EXPECT_EQ(unreadable, c.unreadable);
    }

    // Known shapes: wellbore 406 (33/6-1) and the first discovery outline (34/10-52 A).
    const auto wells = cached("wlbPoint.csv", "wlbPointGeometryWKT");
    auto p = sodir::parse_wkt_geometry(wells.rows[0][*wells.column("wkt_geometry")]);
    EXPECT_EQ(wells.rows[0][0], "406");
    EXPECT_EQ(sodir::write_wkt(*p), "POINT(1.865986 61.537453)");
    const auto dsc = cached("dscArea.csv", "flddscAreaGeometryWKT_ED50");
    auto d = sodir::parse_wkt_geometry(dsc.rows[0][*dsc.column("wkt_geometry")]);
    ASSERT_EQ(d->kind(), sodir::GeometryKind::MultiPolygon);
    EXPECT_EQ(sodir::write_wkt(*d).substr(0, 52), "MULTIPOLYGON(((2.193628 61.060219,2.194694 61.060936");
}

TEST(RealContainment, WellboresInsideDiscoveryOutlines) {
    SKIP_WITHOUT_REALDATA();
    const auto discoveries =
        sodir::derived::load_feature_geometries(cached("dscArea.csv", "flddscAreaGeometryWKT_ED50"), "dscNpdidDiscovery");
    const auto wellbores =
        sodir::derived::load_feature_geometries(cached("wlbPoint.csv", "wlbPointGeometryWKT"), "wlbNpdidWellbore");
    ASSERT_EQ(discoveries.size(), 392u);
    ASSERT_EQ(wellbores.size(), 6276u);

    const auto pairs = sodir::derived::enclosing_pairs(discoveries, wellbores);
    EXPECT_EQ(pairs, sodir::derived::enclosing_pairs_all_pairs(discoveries, wellbores));
    EXPECT_EQ(pairs.size(), 4912u);  // outline rows x wellbore points

    std::set<std::pair<std::string, std::string>> found;
    for (const auto& [d, w] : pairs) found.insert({discoveries[d].id, wellbores[w].id});
    // Discovery wellbores inside their own discovery: 1/2-1 BLANE (1382),
    // 1/3-3 TAMBAR (87), 1/9-1 TOMMELITEN ALPHA (243).
    EXPECT_TRUE(found.contains({"43814", "1382"}));
    EXPECT_TRUE(found.contains({"43826", "87"}));
    EXPECT_TRUE(found.contains({"43850", "243"}));

    // Of the 381 discoveries whose discovery wellbore and outline are both in
    // the snapshot, 326 have the wellbore inside the outline.
    const auto table = sodir::SodirTable::read(snapshot() / "discovery.csv");
    ASSERT_TRUE(table);
    const std::size_t dcol = *table->column("dscNpdidDiscovery");
    const std::size_t wcol = *table->column("wlbNpdidWellbore");
    std::set<std::string> with_outline, with_point;
    for (const auto& f : discoveries) with_outline.insert(f.id);
    for (const auto& f : wellbores) with_point.insert(f.id);
    std::size_t both = 0, inside = 0;
    for (const auto& row : table->rows) {
        if (!with_outline.contains(row[dcol]) || !with_point.contains(row[wcol])) continue;
        ++both;
        inside += found.contains({row[dcol], row[wcol]});
    }
    EXPECT_EQ(both, 381u);
    EXPECT_EQ(inside, 326u);
}

// Field outlines as structural elements (one element per field, merged from
// its rows) around the wellbore points, through the registry builder.
TEST(RealContainment, WellboresInsideFieldsThroughTheBuilder) {
    SKIP_WITHOUT_REALDATA();
    test_support::TempDir dir;
    const auto fields = cached("fldArea.csv", "flddscAreaGeometryWKT_ED50");
    sodir::SodirTable elements = sodir::SodirTable::create({"STRUCTID", "KODE", "NAME", "wkt_geometry"});
    const std::size_t id = *fields.column("fldNpdidField"), name = *fields.column("fldName"),
                      wkt = *fields.column("wkt_geometry");
    for (const auto& row : fields.rows) elements.rows.push_back({row[id], "FIELD", row[name], row[wkt]});
    ASSERT_TRUE(elements.write(dir.file("structural_elements.csv")));
    ASSERT_TRUE(cached("wlbPoint.csv", "wlbPointGeometryWKT").write(dir.file("wellbore.csv")));

    sodir::derived::DerivedStats stats;
    auto t = sodir::derived::build_structural_encloses(dir.path(), stats);
    ASSERT_TRUE(t) << t.error().render();
    EXPECT_EQ(stats.counters.at("structural_encloses_wellbore"), 4425);
    std::map<std::string, std::vector<std::string>> by_field;
    for (const auto& row : t->rows) by_field[row[0]].push_back(row[2]);
    EXPECT_EQ(by_field.size(), 97u);  // of the 99 fields with an outline
    // GULLFAKS SØR (43699), merged from 12 rows, holds 87 wellbores, the
    // first in file order 34/10-17 (5); TROLL (46437) 472.
    ASSERT_EQ(by_field["43699"].size(), 87u);
    EXPECT_TRUE(std::find(by_field["43699"].begin(), by_field["43699"].end(), "5") != by_field["43699"].end());
    EXPECT_EQ(by_field["46437"].size(), 472u);

    // The wellbores' own field column agrees for 4,092 of the pairs.
    const auto wells = cached("wlbPoint.csv", "wlbPointGeometryWKT");
    std::map<std::string, std::string> field_of_well, field_name;
    for (const auto& row : wells.rows) field_of_well[row[0]] = row[*wells.column("wlbField")];
    for (const auto& row : fields.rows) field_name[row[id]] = row[name];
    std::size_t agree = 0;
    for (const auto& row : t->rows) agree += field_of_well[row[2]] == field_name[row[0]];
    EXPECT_EQ(agree, 4092u);
}

}  // namespace
