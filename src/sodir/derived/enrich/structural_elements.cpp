// Merging structural-element parts: grouping by (STRUCTID, KODE), new
// identifiers where a STRUCTID is no key, one geometry per element.
#include "sodir/derived/enrich/structural_elements.hpp"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "core/format.hpp"
#include "text/unicode.hpp"

namespace sodir::derived {

namespace {

// Column positions looked up once by header name. Any of them may be absent, and cell_at then
// reads that column as empty in every row.
struct Columns {
    std::optional<std::size_t> structid, kode, level, wkt;
};

// An absent column or a row shorter than the column gives an empty view. So rows lacking both
// STRUCTID and KODE fall into one group under the empty key pair.
std::string_view cell_at(const SodirCells& row, std::optional<std::size_t> col) {
    if (!col || *col >= row.size()) return {};
    return row[*col];
}

// Mixes the first hash into the second rather than XOR-ing them plainly. A plain XOR would give
// ("a", "b") and ("b", "a") the same value.
struct PairHash {
    std::size_t operator()(const std::pair<std::string_view, std::string_view>& p) const {
        const std::size_t a = std::hash<std::string_view>{}(p.first);
        const std::size_t b = std::hash<std::string_view>{}(p.second);
        return a ^ (b + 0x9e3779b97f4a7c15ULL + (a << 6) + (a >> 2));
    }
};

// The views point into the table's cells, so a Group is only usable while that table lives; it
// never leaves merge_structural_parts.
struct Group {
    std::string_view structid;  // trimmed
    std::string_view kode;      // trimmed
    std::vector<std::size_t> parts;  // row numbers, file order
};

// The merged shape of an element's parts (file order), or none.
std::optional<Geometry> merge_geometry(const SodirTable& table, const Group& g, std::optional<std::size_t> wkt) {
    std::vector<Polygon> polygons;
    std::optional<Geometry> other;
    // Counts every part that parsed, of any kind, so a lone polygon can be told apart from a
    // polygon plus a non-polygonal part.
    std::size_t parsed = 0;
    for (std::size_t row : g.parts) {
        auto geom = parse_wkt_geometry(text::trim(cell_at(table.rows[row], wkt)));
        // A part whose wkt_geometry cell is empty or does not parse adds nothing.
        if (!geom) continue;
        ++parsed;
        if (auto* p = geom->as<Polygon>()) {
            polygons.push_back(std::move(*p));
        } else if (auto* mp = geom->as<MultiPolygon>()) {
            // Multipolygon parts are flattened into their members, so three parts never nest
            // multipolygons.
            for (auto& member : mp->polygons) polygons.push_back(std::move(member));
        } else {
            other = std::move(*geom);  // the last non-polygonal part wins
        }
    }
    if (parsed == 0) return std::nullopt;
    // Here every parsed part was non-polygonal, so `other` is set. Once any polygon exists,
    // non-polygonal parts are dropped.
    if (polygons.empty()) return other;
    // Example: one polygon part gives that Polygon. A polygon and a point give a one-member
    // MultiPolygon (parsed is 2). A polygon and a two-member multipolygon give three members.
    if (polygons.size() == 1 && parsed == 1) return Geometry{std::move(polygons.front())};
    return Geometry{MultiPolygon{std::move(polygons)}};
}

}  // namespace

std::vector<MergedStructuralElement> merge_structural_parts(const SodirTable& table, DerivedStats& stats) {
    const Columns col{table.column("STRUCTID"), table.column("KODE"), table.column("LEVEL"), table.column("wkt_geometry")};

    // Grouping by the trimmed key pair, elements in order of first occurrence.
    std::vector<Group> groups;
    // The keys are views into the table's cells, trimmed. The mapped value is the index in
    // `groups`.
    std::unordered_map<std::pair<std::string_view, std::string_view>, std::size_t, PairHash> index;
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        const auto& row = table.rows[r];
        const std::pair key{text::trim(cell_at(row, col.structid)), text::trim(cell_at(row, col.kode))};
        // Only a fresh key takes groups.size() as its index. Example: keys A, B, A give groups A
        // with rows {0, 2} and B with row {1}.
        auto [it, fresh] = index.try_emplace(key, groups.size());
        if (fresh) groups.push_back({key.first, key.second, {}});
        groups[it->second].parts.push_back(r);
    }
    // Rows minus elements: in the example above, 3 - 2 = 1 part merged away.
    stats.add("structural_elements_parts_merged", std::int64_t(table.rows.size()) - std::int64_t(groups.size()));

    // Which elements cannot keep their STRUCTID: empty or "0", or one shared
    // with another element that is not the single lowest-level holder.
    std::vector<std::int64_t> levels(groups.size());
    std::unordered_map<std::string_view, std::vector<std::size_t>> by_structid;
    for (std::size_t e = 0; e < groups.size(); ++e) {
        // LEVEL comes from the first part only and is compared as the integer numeric_sort_key
        // gives.
        levels[e] = numeric_sort_key(text::trim(cell_at(table.rows[groups[e].parts.front()], col.level)));
        // Elements sharing a STRUCTID differ only by KODE.
        by_structid[groups[e].structid].push_back(e);
    }
    std::vector<bool> renumber(groups.size(), false);
    for (std::size_t e = 0; e < groups.size(); ++e) {
        const auto sid = groups[e].structid;
        if (sid.empty() || sid == "0") {
            renumber[e] = true;
            continue;
        }
        const auto& holders = by_structid[sid];
        // A STRUCTID held by a single element is already a key.
        if (holders.size() < 2) continue;
        std::int64_t lowest = levels[holders.front()];
        for (std::size_t h : holders) lowest = std::min(lowest, levels[h]);
        const auto at_lowest = std::count_if(holders.begin(), holders.end(), [&](std::size_t h) { return levels[h] == lowest; });
        // Example: STRUCTID 7 held at levels 2 and 3: the level-2 element keeps "7" and the
        // level-3 one is renumbered. At levels 2, 2 and 3, all three are renumbered because no
        // single holder is lowest.
        renumber[e] = at_lowest > 1 || levels[e] != lowest;
    }

    std::vector<std::size_t> chosen;
    // Texts that stay identifiers. No new identifier may equal one of them.
    std::unordered_set<std::string_view> kept;
    for (std::size_t e = 0; e < groups.size(); ++e) {
        if (renumber[e])
            chosen.push_back(e);
        else
            kept.insert(groups[e].structid);
    }
    // Stable, so elements comparing equal keep first-occurrence order.
    std::stable_sort(chosen.begin(), chosen.end(), [&](std::size_t x, std::size_t y) {
        return compare_numeric_then_bytes({groups[x].structid, groups[x].kode}, {groups[y].structid, groups[y].kode});
    });
    // New identifiers "-1", "-2", ... in that order, passing over any text an
    // element already keeps (a source STRUCTID "-1" stays the only "-1").
    std::vector<std::string> ids(groups.size());
    // Example: with "-2" kept, three chosen elements get "-1", "-3" and "-4". The while loop skips
    // n = 2, and the ++n after each element moves past the number just used.
    std::uint64_t n = 1;
    for (std::size_t e : chosen) {
        std::string id = core::format("-{}", n);
        while (kept.contains(id)) id = core::format("-{}", ++n);
        ids[e] = std::move(id);
        ++n;
    }
    stats.add("structural_elements_ids_reassigned", std::int64_t(chosen.size()));

    std::vector<MergedStructuralElement> out;
    out.reserve(groups.size());
    const std::size_t width = table.headers.size();
    for (std::size_t e = 0; e < groups.size(); ++e) {
        const Group& g = groups[e];
        MergedStructuralElement m;
        m.geometry = merge_geometry(table, g, col.wkt);
        m.id = renumber[e] ? std::move(ids[e]) : std::string(g.structid);
        // Exactly the header-width cells of the first part: a longer record
        // would put STRUCTID_SOURCE under the wrong header and be refused.
        const auto& first = table.rows[g.parts.front()];
        m.cells.reserve(width + 1);
        // Rows shorter than the header get empty cells, and longer ones are cut to the header
        // width.
        for (std::size_t c = 0; c < width; ++c) m.cells.emplace_back(c < first.size() ? first[c] : std::string_view());
        // A single-part element keeps its wkt text exactly as read. Only a real merge is written
        // back.
        if (col.wkt && m.geometry && g.parts.size() >= 2) m.cells[*col.wkt] = write_wkt(*m.geometry);
        // The trailing cell carries the trimmed source STRUCTID, which becomes the STRUCTID_SOURCE
        // column.
        m.cells.emplace_back(g.structid);
        out.push_back(std::move(m));
    }
    return out;
}

std::expected<StructuralElements, SodirError> load_structural_elements(const std::filesystem::path& csv_dir,
                                                                       DerivedStats& stats) {
    auto table = SodirTable::read(csv_dir / "structural_elements.csv");
    if (!table) return std::unexpected(std::move(table.error()));
    // The table moves into the result first, and merging then reads the copy the result holds.
    // Elements own their strings, so nothing points back into it.
    StructuralElements out{std::move(*table), {}};
    out.elements = merge_structural_parts(out.table, stats);
    return out;
}

std::expected<SodirTable, SodirError> build_structural_elements(const std::filesystem::path& csv_dir,
                                                                DerivedStats& stats) {
    auto loaded = load_structural_elements(csv_dir, stats);
    if (!loaded) return std::unexpected(std::move(loaded.error()));
    // Source headers plus one, matching the width + 1 cells of each element.
    std::vector<std::string> headers = loaded->table.headers;
    headers.emplace_back("STRUCTID_SOURCE");
    SodirTable out = SodirTable::create(std::move(headers));
    const auto structid = loaded->table.column("STRUCTID");
    out.rows.reserve(loaded->elements.size());
    for (auto& e : loaded->elements) {
        // The STRUCTID column takes the key identifier, while the source value stays in the last
        // cell. Without a STRUCTID column the cells go out as read.
        if (structid) e.cells[*structid] = e.id;
        out.rows.push_back(std::move(e.cells));
    }
    return out;
}

}  // namespace sodir::derived
