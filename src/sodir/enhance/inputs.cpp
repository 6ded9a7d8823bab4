// Play-linking inputs and row helpers.
#include "sodir/enhance/inputs.hpp"

#include <charconv>
#include <cmath>

namespace sodir::enhance {

namespace {

// One coordinate out of range or not finite clears ok for good, so the whole outline is refused,
// not just that position.
bool usable_degrees(const Geometry& g) {
    bool ok = true;
    for_each_coord(g, [&](const Coord& c) {
        if (!std::isfinite(c.x) || !std::isfinite(c.y) || std::fabs(c.x) > 180 || std::fabs(c.y) > 90) ok = false;
    });
    return ok;
}

}  // namespace

std::vector<PlayRecord> plays_from_rows(const std::vector<volume::SodirRow>& rows) {
    std::vector<PlayRecord> plays;
    for (const auto& row : rows) {
        const auto id = row.present("plyNPDID");
        const auto age = row.present("plyAge");
        const auto wkt = row.present("wkt_geometry");
        if (!id || !age || !wkt) continue;
        auto g = parse_wkt_geometry(*wkt);
        if (!g) continue;
        if (g->kind() != GeometryKind::Polygon && g->kind() != GeometryKind::MultiPolygon) continue;
        if (!usable_degrees(*g) || coordinate_count(*g) < 4) continue;
        // The parsed geometry is moved into the record; rows failing any check above are skipped
        // without an error.
        plays.push_back(PlayRecord{std::string(*id), std::string(*age), std::move(*g)});
    }
    return plays;
}

std::expected<std::vector<PlayRecord>, SodirError> load_plays(const std::filesystem::path& play_csv) {
    auto rows = read_csv_rows(play_csv);
    // A read failure is passed on as it is; bad rows never fail the load.
    if (!rows) return std::unexpected(std::move(rows.error()));
    return plays_from_rows(*rows);
}

std::optional<std::string_view> designated_wellbore_id(const volume::SodirRow& discovery_row) {
    return discovery_row.present("wlbNpdidWellbore");
}

std::vector<std::string> conflicting_rows_candidate(std::string_view discovery_id) {
    // The fourth cell is the reason and the second, the play, is blank, as out_row in the driver
    // reads them.
    return {std::string(discovery_id), "", "", "conflicting_discovery_rows", "", "", "", "[]", "[]", "[]", "[]", ""};
}

std::set<std::string, std::less<>> sorted_id_texts(const ExampleList& examples) {
    std::set<std::string, std::less<>> out;
    for (const auto* e : examples) {
        // 24 bytes hold any 64-bit value (at most 20 digits), so to_chars cannot run out of room.
        char buf[24];
        const auto r = std::to_chars(buf, buf + sizeof buf, e->play_npdid);
        // The set drops a play listed twice and orders bytewise, e.g. "12" before "9".
        out.emplace(buf, std::size_t(r.ptr - buf));
    }
    return out;
}

}  // namespace sodir::enhance
