// The play-linking driver: inputs, published examples, per-discovery choice of
// plays on the oneTBB pool, order, de-duplication and the three files.
#include "sodir/enhance/play_linking.hpp"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <charconv>
#include <cmath>
#include <compare>
#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "core/format.hpp"
#include "core/stable_merge_sort.hpp"
#include "csv/writer.hpp"
#include "sodir/enhance/candidates.hpp"
#include "sodir/enhance/examples.hpp"
#include "sodir/enhance/inputs.hpp"
#include "sodir/geos_adapter.hpp"
#include "sodir/id_order.hpp"
#include "sodir/table.hpp"
#include "text/utf8.hpp"

namespace sodir::enhance {

namespace {

using Row = std::vector<std::string>;
using volume::SodirRow;

// An identifier usable for the published examples: one optional '+', ASCII
// digits only, fitting 64 unsigned bits. Blanks around it disqualify it.
std::optional<std::uint64_t> numeric_identifier(std::string_view s) {
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    for (char c : s)
        if (c < '0' || c > '9') return std::nullopt;
    std::uint64_t v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
    return v;
}

std::string decimal(std::uint64_t v) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// What one discovery group contributes, joined afterwards in group order.
struct GroupResult {
    std::vector<Row> links;
    std::vector<Row> candidates;
    std::uint64_t contained = 0;
    std::uint64_t nearest = 0;
    std::uint64_t unmatched = 0;
};

struct Group {
    std::string_view id;
    std::vector<const SodirRow*> rows;
    bool conflicting = false;
    const ExampleList* examples = nullptr;
    std::size_t origin = SIZE_MAX;  // index into the origin list, or none
};

std::string_view cell_or_empty(const SodirRow& row, std::string_view name) {
    return row.present(name).value_or(std::string_view());
}

Row published_link_row(std::string_view discovery_id, const PublishedPlayExample& e) {
    return {std::string(discovery_id),
            decimal(e.play_npdid),
            "",
            std::string(e.label),
            "published_discovery_example",
            "",
            "",
            "[]",
            "[]",
            "[]",
            "[]",
            "",
            "false",
            "1",
            "false",
            "discovery_published_example",
            std::string(e.source_url),
            std::string(e.accessed_on)};
}

Row field_row(std::string_view field_id, const PublishedPlayExample& e) {
    return {std::string(field_id), decimal(e.play_npdid), "published_example", "false",
            std::string(e.label), std::string(e.source_url), std::string(e.accessed_on)};
}

// Steps after the consistency check for one group; `inside` answers the
// exact containment of this group's origin in a play.
GroupResult link_group(const Group& g, std::span<const PlayRecord> plays, const WellboreOrigin* origin,
                       const KnownInside& inside) {
    GroupResult out;
    if (g.conflicting) {
        out.candidates.push_back(conflicting_rows_candidate(g.id));
        out.unmatched = 1;
        return out;
    }
    std::set<std::string, std::less<>> published;
    if (g.examples) {
        for (const auto* e : *g.examples) out.links.push_back(published_link_row(g.id, *e));
        published = sorted_id_texts(*g.examples);
    }
    const bool has_published = !out.links.empty();
    if (!origin) {
        if (!has_published) out.unmatched = 1;
        return out;
    }
    auto candidates = collect_play_candidates(plays, *origin, inside);
    if (candidates.empty()) {
        if (!has_published) out.unmatched = 1;
        return out;
    }
    core::stable_merge_sort(candidates, [](const PlayCandidate& a, const PlayCandidate& b) {
        const auto o = std::strong_order(a.distance_m, b.distance_m);
        if (o != 0) return o < 0;
        return compare_ids_numeric(a.play->plyNPDID, b.play->plyNPDID) < 0;
    });
    const auto containing = containing_candidates(candidates);
    if (!containing.empty()) {
        const auto ties = static_cast<unsigned>(containing.size());
        for (const auto* c : containing) {
            if (published.contains(c->play->plyNPDID)) continue;
            out.links.push_back(accepted_link_row(g.id, *origin, *c, "contains", ties, false));
            ++out.contained;
        }
        for (const auto& c : candidates) {
            if (c.distance_m <= CONTAINS_TOLERANCE_M || published.contains(c.play->plyNPDID)) continue;
            out.candidates.push_back(rejected_candidate_row(g.id, *origin, c, "not_containing"));
        }
        return out;
    }
    if (has_published) return out;
    const double best = candidates.front().distance_m;
    const auto tied = nearest_tied_candidates(candidates, best);
    out.nearest = tied.size();
    const auto ties = static_cast<unsigned>(tied.size());
    for (const auto* c : tied) out.links.push_back(accepted_link_row(g.id, *origin, *c, "nearest", ties, ties != 1));
    for (const auto& c : candidates) {
        if (std::fabs(c.distance_m - best) <= CONTAINS_TOLERANCE_M) continue;
        out.candidates.push_back(rejected_candidate_row(g.id, *origin, c, "farther_fallback_candidate"));
    }
    return out;
}

// inside[play * origins + origin]: the origin's point lies in the play's
// interior, by GEOS on the outline in degrees. Each play is prepared once,
// on the thread that tests it, and dropped there.
std::vector<std::uint8_t> containment(std::span<const PlayRecord> plays, std::span<const WellboreOrigin* const> origins) {
    std::vector<std::uint8_t> inside(plays.size() * origins.size(), 0);
    if (origins.empty()) return inside;
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, plays.size(), 1), [&](const tbb::blocked_range<std::size_t>& r) {
        for (std::size_t p = r.begin(); p != r.end(); ++p) {
            const auto box = bounding_rect(plays[p].geometry);
            if (!box) continue;
            std::optional<geos_adapter::PreparedArea> area;
            bool refused = false;
            for (std::size_t o = 0; o < origins.size() && !refused; ++o) {
                const Coord pt{origins[o]->longitude, origins[o]->latitude};
                if (pt.x < box->min_x || pt.x > box->max_x || pt.y < box->min_y || pt.y > box->max_y) continue;
                if (!area) {
                    area = geos_adapter::PreparedArea::make(plays[p].geometry);
                    if (!area) {
                        refused = true;  // measured by our own model instead
                        continue;
                    }
                }
                inside[p * origins.size() + o] = area->interior_contains(pt) ? 1 : 0;
            }
        }
    });
    return inside;
}

// Keeps the first made of each key; the rest of the order is untouched.
template <class Key>
void drop_repeats(std::vector<Row>& rows, Key key) {
    std::set<decltype(key(rows.front()))> seen;
    std::vector<Row> kept;
    kept.reserve(rows.size());
    for (auto& r : rows)
        if (seen.insert(key(r)).second) kept.push_back(std::move(r));
    rows = std::move(kept);
}

std::expected<void, SodirError> empty_own_output(const std::filesystem::path& path, std::string_view prefix,
                                                 std::span<const std::string_view> header) {
    if (!has_own_header(path, prefix)) return {};
    return write_csv_rows(path, header, {});
}

}  // namespace

bool has_own_header(const std::filesystem::path& path, std::string_view prefix) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    char buf[OWN_HEADER_MAX_BYTES + 1];
    in.read(buf, sizeof buf);
    const auto got = static_cast<std::size_t>(in.gcount());
    if (in.bad() || got == 0) return false;
    std::string_view head(buf, got);
    const std::size_t lf = head.find('\n');
    if (lf == std::string_view::npos) {
        if (got > OWN_HEADER_MAX_BYTES) return false;  // no line end within the cap
    } else {
        head = head.substr(0, lf);
    }
    if (!head.empty() && head.back() == '\r') head.remove_suffix(1);
    if (!text::valid_utf8(head)) return false;
    return head.starts_with(prefix);
}

std::expected<void, SodirError> write_csv_rows(const std::filesystem::path& destination,
                                               std::span<const std::string_view> header,
                                               const std::vector<std::vector<std::string>>& rows) {
    csv::WriteOptions options;
    options.buffer_size = csv::DEFAULT_BUFFER;
    options.unique_temp = true;
    auto writer = csv::Writer::create(destination, options);
    if (!writer) return std::unexpected(SodirError::csv_at("open", destination, writer.error()));
    const std::filesystem::path temp = writer->file();
    auto fail = [&](SodirError e) -> std::expected<void, SodirError> {
        writer = std::unexpected(csv::Error{});
        std::error_code ec;
        std::filesystem::remove(temp, ec);
        return std::unexpected(std::move(e));
    };
    if (auto h = writer->write_record(header); !h) return fail(SodirError::csv_at("header", destination, h.error()));
    for (const auto& row : rows)
        if (auto w = writer->write_record(std::span<const std::string>(row)); !w)
            return fail(SodirError::csv_at("row", destination, w.error()));
    if (auto f = writer->finish(); !f)
        return fail(f.error().code ? SodirError::io_at(f.error().code, destination) : SodirError::io(f.error().text));
    return {};
}

std::expected<void, SodirError> write_discovery_play_csv(const std::filesystem::path& destination,
                                                         const std::vector<std::vector<std::string>>& rows) {
    return write_csv_rows(destination, DISCOVERY_PLAY_COLUMNS, rows);
}

std::expected<PlayLinkReport, SodirError> link_discoveries_to_plays(const std::filesystem::path& csv_dir) {
    const auto discovery_csv = csv_dir / "discovery.csv";
    const auto wellbore_csv = csv_dir / "wellbore.csv";
    const auto play_csv = csv_dir / "play.csv";
    const auto links_csv = csv_dir / "_derived_discovery_play.csv";
    const auto candidates_csv = csv_dir / "_derived_discovery_play_candidate.csv";
    const auto fields_csv = csv_dir / "_derived_field_play.csv";

    if (!is_regular_file_at(discovery_csv) || !is_regular_file_at(wellbore_csv) || !is_regular_file_at(play_csv)) {
        // No stale links stay behind once an input is gone; files of others are left alone.
        if (auto w = empty_own_output(links_csv, DISCOVERY_PLAY_PREFIX, DISCOVERY_PLAY_COLUMNS); !w)
            return std::unexpected(std::move(w.error()));
        if (auto w = empty_own_output(candidates_csv, DISCOVERY_PLAY_CANDIDATE_PREFIX, DISCOVERY_PLAY_CANDIDATE_COLUMNS); !w)
            return std::unexpected(std::move(w.error()));
        if (auto w = empty_own_output(fields_csv, FIELD_PLAY_PREFIX, FIELD_PLAY_COLUMNS); !w)
            return std::unexpected(std::move(w.error()));
        return PlayLinkReport{};
    }

    auto discoveries = read_csv_rows(discovery_csv);
    if (!discoveries) return std::unexpected(std::move(discoveries.error()));
    std::map<std::string, WellboreOrigin, std::less<>> wellbores;
    {
        auto rows = read_csv_rows(wellbore_csv);
        if (!rows) return std::unexpected(std::move(rows.error()));
        for (const auto& row : *rows) {
            const auto id = row.present("wlbNpdidWellbore");
            const auto wkt = row.present("wkt_geometry");
            if (!id || !wkt) continue;
            const auto g = parse_wkt_geometry(*wkt);
            if (!g) continue;
            const auto* point = g->as<Point>();
            if (!point) continue;
            const Coord c = point->coord;
            if (!std::isfinite(c.x) || !std::isfinite(c.y) || std::fabs(c.x) > 180 || std::fabs(c.y) > 90) continue;
            WellboreOrigin w;
            w.wlbNpdidWellbore = std::string(*id);
            w.wlbAgeWithHc1 = std::string(cell_or_empty(row, "wlbAgeWithHc1"));
            w.wlbAgeWithHc2 = std::string(cell_or_empty(row, "wlbAgeWithHc2"));
            w.wlbAgeWithHc3 = std::string(cell_or_empty(row, "wlbAgeWithHc3"));
            w.longitude = c.x;
            w.latitude = c.y;
            wellbores.insert_or_assign(std::string(*id), std::move(w));
        }
    }
    std::vector<PlayRecord> plays;
    PlayLookup lookup;
    {
        // One read serves both the outlines and the name lookup.
        auto rows = read_csv_rows(play_csv);
        if (!rows) return std::unexpected(std::move(rows.error()));
        plays = plays_from_rows(*rows);
        lookup = play_id_lookup(std::move(*rows));
    }

    PlayLinkReport report;
    std::map<std::string_view, std::vector<const SodirRow*>> groups;
    for (const auto& row : *discoveries) {
        if (const auto id = row.present("dscNpdidDiscovery"))
            groups[*id].push_back(&row);
        else
            ++report.discovery_play_unmatched;
    }

    // Published examples: the first usable row of a field or discovery decides.
    std::map<std::string, ExampleList, std::less<>> field_examples;
    std::map<std::string, ExampleList, std::less<>> discovery_examples;
    for (const auto& row : *discoveries) {
        const auto id = row.present("fldNpdidField");
        const auto name = row.present("fldName");
        if (!id || !name) continue;
        const auto number = numeric_identifier(*id);
        if (!number || field_examples.contains(*id)) continue;
        collect_field_examples(field_examples[std::string(*id)], *name, *number, lookup);
    }
    std::vector<Row> field_rows;
    for (const auto& [id, list] : field_examples)
        for (const auto* e : list) field_rows.push_back(field_row(id, *e));
    for (const auto& row : *discoveries) {
        const auto id = row.present("dscNpdidDiscovery");
        const auto name = row.present("dscName");
        if (!id || !name) continue;
        const auto number = numeric_identifier(*id);
        if (!number || discovery_examples.contains(*id)) continue;
        collect_discovery_examples(discovery_examples[std::string(*id)], *name, *number, lookup);
    }

    // Per group: consistency, examples and the designated wellbore, decided here
    // so that the parallel part only measures.
    std::vector<Group> work;
    work.reserve(groups.size());
    std::vector<const WellboreOrigin*> origins;
    std::map<const WellboreOrigin*, std::size_t> origin_index;
    for (auto& [id, rows] : groups) {
        Group g;
        g.id = id;
        g.rows = std::move(rows);
        std::set<std::pair<std::string_view, std::string_view>> pairs;
        for (const auto* r : g.rows) pairs.emplace(cell_or_empty(*r, "wlbNpdidWellbore"), cell_or_empty(*r, "fldNpdidField"));
        g.conflicting = pairs.size() > 1;
        if (!g.conflicting) {
            if (const auto it = discovery_examples.find(id); it != discovery_examples.end()) g.examples = &it->second;
            if (const auto wid = designated_wellbore_id(*g.rows.front())) {
                if (const auto it = wellbores.find(*wid); it != wellbores.end()) {
                    const auto [pos, fresh] = origin_index.try_emplace(&it->second, origins.size());
                    if (fresh) origins.push_back(&it->second);
                    g.origin = pos->second;
                }
            }
        }
        work.push_back(std::move(g));
    }

    const auto inside = containment(plays, origins);
    std::vector<GroupResult> results(work.size());
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, work.size(), 8), [&](const tbb::blocked_range<std::size_t>& r) {
        for (std::size_t i = r.begin(); i != r.end(); ++i) {
            const Group& g = work[i];
            const WellboreOrigin* origin = g.origin == SIZE_MAX ? nullptr : origins[g.origin];
            const KnownInside known = [&, o = g.origin](std::size_t p) { return inside[p * origins.size() + o] != 0; };
            results[i] = link_group(g, plays, origin, known);
        }
    });

    std::vector<Row> links;
    std::vector<Row> candidates;
    for (auto& res : results) {
        for (auto& r : res.links) links.push_back(std::move(r));
        for (auto& r : res.candidates) candidates.push_back(std::move(r));
        report.discovery_play_contained += res.contained;
        report.discovery_play_nearest += res.nearest;
        report.discovery_play_unmatched += res.unmatched;
    }
    results.clear();

    // Repeats are dropped by text before sorting, the first made kept: the id
    // order is not transitive on mixed ids (20, 020, 20), so equal texts need
    // not end up next to each other.
    if (!links.empty()) drop_repeats(links, [](const Row& r) { return std::make_pair(r[0], r[1]); });
    if (!candidates.empty()) drop_repeats(candidates, [](const Row& r) { return std::make_tuple(r[0], r[1], r[3]); });
    core::stable_merge_sort(links, [](const Row& a, const Row& b) {
        if (const auto o = compare_ids_numeric(a[0], b[0]); o != 0) return o < 0;
        return compare_ids_numeric(a[1], b[1]) < 0;
    });
    core::stable_merge_sort(candidates, [](const Row& a, const Row& b) {
        if (const auto o = compare_ids_numeric(a[0], b[0]); o != 0) return o < 0;
        if (const auto o = compare_ids_numeric(a[1], b[1]); o != 0) return o < 0;
        return a[3] < b[3];
    });

    if (auto w = write_discovery_play_csv(links_csv, links); !w) return std::unexpected(std::move(w.error()));
    if (auto w = write_csv_rows(candidates_csv, DISCOVERY_PLAY_CANDIDATE_COLUMNS, candidates); !w)
        return std::unexpected(std::move(w.error()));
    if (auto w = write_csv_rows(fields_csv, FIELD_PLAY_COLUMNS, field_rows); !w)
        return std::unexpected(std::move(w.error()));
    report.discovery_play_links = links.size();
    report.discovery_play_candidates = candidates.size();
    report.field_play_links = field_rows.size();
    return report;
}

}  // namespace sodir::enhance
