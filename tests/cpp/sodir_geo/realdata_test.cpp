// The geometry reader, writer and containment on the real 2013 FactPages
// snapshot: discovery, field and licence outlines and wellbore points. Skips
// when the real-data folder is absent.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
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
    if (!std::filesystem::is_directory(snapshot())) GTEST_SKIP() << test_support::REALDATA_ABSENT; \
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

// Each field outline row as a structural element of kind FIELD; the rows of
// one field share its id, so the builder merges them into one element.
sodir::SodirTable field_elements(const sodir::SodirTable& fields) {
    sodir::SodirTable elements = sodir::SodirTable::create({"STRUCTID", "KODE", "NAME", "wkt_geometry"});
    const std::size_t id = *fields.column("fldNpdidField"), name = *fields.column("fldName"),
                      wkt = *fields.column("wkt_geometry");
    for (const auto& row : fields.rows) elements.rows.push_back({row[id], "FIELD", row[name], row[wkt]});
    return elements;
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
    ASSERT_TRUE(field_elements(fields).write(dir.file("structural_elements.csv")));
    const std::size_t id = *fields.column("fldNpdidField"), name = *fields.column("fldName");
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

// Whether p lies in the closed polygon (interior or outline), by counting
// crossings of a ray and testing every edge for the point: an independent
// rule, sharing nothing with the library the builder uses.
bool on_edge(sodir::Coord p, sodir::Coord a, sodir::Coord b) {
    const double cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    const double eps = 1e-12;
    if (std::fabs(cross) > eps * std::max(1.0, std::fabs(b.x - a.x) + std::fabs(b.y - a.y))) return false;
    return std::min(a.x, b.x) - eps <= p.x && p.x <= std::max(a.x, b.x) + eps && std::min(a.y, b.y) - eps <= p.y &&
           p.y <= std::max(a.y, b.y) + eps;
}

bool ray_inside(sodir::Coord p, const sodir::Ring& r) {
    bool inside = false;
    for (std::size_t i = 0; i + 1 < r.size(); ++i) {
        const auto a = r[i], b = r[i + 1];
        if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y)) inside = !inside;
    }
    return inside;
}

bool in_closed_polygon(sodir::Coord p, const sodir::Polygon& poly) {
    for (const auto& r : poly.rings)
        for (std::size_t i = 0; i + 1 < r.size(); ++i)
            if (on_edge(p, r[i], r[i + 1])) return true;
    if (poly.rings.empty() || !ray_inside(p, poly.rings[0])) return false;
    return std::none_of(poly.rings.begin() + 1, poly.rings.end(), [&](const sodir::Ring& h) { return ray_inside(p, h); });
}

std::vector<sodir::Polygon> polygons_of(const sodir::Geometry& g) {
    if (const auto* p = g.as<sodir::Polygon>()) return {*p};
    if (const auto* m = g.as<sodir::MultiPolygon>()) return m->polygons;
    return {};
}

// A field's outline rows are merged into one element whose members overlap
// (the outline of a field and of the discoveries inside it share edges):
// every discovery inside is found, and the pairs equal a count that tests
// points along each discovery outline against the members one by one.
TEST(RealContainment, DiscoveriesInsideMergedFieldsMatchAnIndependentCount) {
    SKIP_WITHOUT_REALDATA();
    test_support::TempDir dir;
    const auto fields = cached("fldArea.csv", "flddscAreaGeometryWKT_ED50");
    const sodir::SodirTable elements = field_elements(fields);
    const std::size_t id = *fields.column("fldNpdidField"), wkt = *fields.column("wkt_geometry");
    std::map<std::string, std::vector<sodir::Polygon>> members;
    std::vector<std::string> field_order;
    for (const auto& row : fields.rows) {
        auto g = sodir::parse_wkt_geometry(row[wkt]);
        if (!g) continue;
        if (!members.contains(row[id])) field_order.push_back(row[id]);
        for (auto& p : polygons_of(*g)) members[row[id]].push_back(std::move(p));
    }
    const auto discovery_table = cached("dscArea.csv", "flddscAreaGeometryWKT_ED50");
    ASSERT_TRUE(elements.write(dir.file("structural_elements.csv")));
    ASSERT_TRUE(discovery_table.write(dir.file("discovery.csv")));

    sodir::derived::DerivedStats stats;
    auto t = sodir::derived::build_structural_encloses(dir.path(), stats);
    ASSERT_TRUE(t) << t.error().render();
    std::multiset<std::pair<std::string, std::string>> found;
    for (const auto& row : t->rows) found.insert({row[0], row[2]});

    const auto discoveries = sodir::derived::load_feature_geometries(discovery_table, "dscNpdidDiscovery");
    std::multiset<std::pair<std::string, std::string>> expected;
    for (const auto& field : field_order) {
        const auto& parts = members[field];
        sodir::Rect box{INFINITY, INFINITY, -INFINITY, -INFINITY};
        for (const auto& p : parts)
            for (const auto& c : p.rings[0]) box = {std::min(box.min_x, c.x), std::min(box.min_y, c.y),
                                                    std::max(box.max_x, c.x), std::max(box.max_y, c.y)};
        for (const auto& d : discoveries) {
            if (d.bbox.min_x < box.min_x || d.bbox.min_y < box.min_y || d.bbox.max_x > box.max_x || d.bbox.max_y > box.max_y)
                continue;
            bool inside = true;
            for (const auto& poly : polygons_of(d.geometry))
                for (const auto& ring : poly.rings)
                    for (std::size_t i = 0; inside && i + 1 < ring.size(); ++i)
                        for (int k = 0; inside && k < 4; ++k) {
                            const double f = k / 4.0;
                            const sodir::Coord p{ring[i].x + f * (ring[i + 1].x - ring[i].x),
                                                 ring[i].y + f * (ring[i + 1].y - ring[i].y)};
                            inside = std::any_of(parts.begin(), parts.end(),
                                                 [&](const sodir::Polygon& m) { return in_closed_polygon(p, m); });
                        }
            if (inside) expected.insert({field, d.id});
        }
    }
    EXPECT_EQ(found, expected);
    EXPECT_EQ(found.size(), 195u);  // 116 while a failed relate read as "not enclosed"
    EXPECT_EQ(stats.counters.at("structural_encloses_discovery"), 195);
    EXPECT_EQ(stats.counters.count("structural_encloses_discovery_failed"), 0u);
    // GULLFAKS (43686) encloses five of the discoveries it includes, none before.
    EXPECT_EQ(std::count_if(found.begin(), found.end(), [](const auto& p) { return p.first == "43686"; }), 5);
}

}  // namespace
