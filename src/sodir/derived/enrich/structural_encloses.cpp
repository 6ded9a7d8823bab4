// Containment of wellbores, discoveries and structural elements: the plain
// pairwise rule, and the indexed, prepared, parallel search that gives the
// same rows in the same order.
#include "sodir/derived/enrich/structural_encloses.hpp"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <functional>
#include <optional>

#include "core/format.hpp"
#include "http/cancel.hpp"
#include "sodir/geos_adapter.hpp"
#include "text/unicode.hpp"

namespace sodir::derived {

namespace {

using geos_adapter::Answer;

// The DE-9IM pattern for contains. The interiors meet, and neither the candidate's interior nor
// its boundary meets the container's exterior.
constexpr std::string_view CONTAINS = "T*****FF*";

// Inclusive; any comparison with a NaN fails (features never hold one).
bool rect_within(const Rect& inner, const Rect& outer) {
    return outer.min_x <= inner.min_x && outer.min_y <= inner.min_y && inner.max_x <= outer.max_x &&
           inner.max_y <= outer.max_y;
}

// Only areal shapes can enclose anything. Points and lines as containers always answer no.
bool can_contain(const Geometry& g) {
    return g.kind() == GeometryKind::Polygon || g.kind() == GeometryKind::MultiPolygon;
}

// The first member answering `decisive` decides; otherwise a failure leaves it
// undecided, and without one the answer is `otherwise`. An empty list: no.
template <class Test>
Answer over_members(const std::vector<Polygon>& members, Answer decisive, Answer otherwise, Test test) {
    if (members.empty()) return Answer::No;
    bool failed = false;
    for (const auto& m : members) {
        const Answer a = test(m);
        if (a == decisive) return a;
        // A failure is remembered but the loop goes on, since a later decisive member still
        // decides. Example: every_member over Yes, Failed, No gives No; over Yes, Failed, Yes it
        // gives Failed.
        failed = failed || a == Answer::Failed;
    }
    return failed ? Answer::Failed : otherwise;
}

// Every member yes: yes; any member no: no. An empty list encloses nothing.
template <class Test>
Answer every_member(const std::vector<Polygon>& members, Test test) {
    return over_members(members, Answer::No, Answer::Yes, test);
}

// Any member yes: yes.
template <class Test>
Answer any_member(const std::vector<Polygon>& members, Test test) {
    return over_members(members, Answer::Yes, Answer::No, test);
}

// Lines are never candidates; enclosure answers No for them too, so both paths agree.
bool can_be_contained(const Geometry& g) {
    return g.kind() == GeometryKind::Point || g.kind() == GeometryKind::Polygon || g.kind() == GeometryKind::MultiPolygon;
}

// The exact test with the container prepared; the same rule as enclosure.
Answer prepared_encloses(const geos_adapter::PreparedArea& area, const Geometry& container, const Geometry& candidate,
                         const std::function<bool()>& candidate_valid) {
    // Points are judged against the interior, as in enclosure, so a point on the boundary is not
    // enclosed.
    if (const auto* pt = candidate.as<Point>()) return area.interior_answer(pt->coord);
    if (container.kind() == GeometryKind::Polygon) {
        if (const auto* poly = candidate.as<Polygon>()) return area.contains(*poly, candidate_valid);
        // A valid multipolygon has valid members; otherwise each member is tested unprepared.
        const auto& members = candidate.as<MultiPolygon>()->polygons;
        return every_member(members, [&](const Polygon& m) { return area.contains(m, candidate_valid); });
    }
    // A multipolygon container tests the whole candidate at once, as enclosure does through
    // within_area.
    return area.contains(candidate, candidate_valid);
}

// Whether each candidate is valid, asked of GEOS at most about once per
// candidate and only for those an answer depends on; shared by the workers.
class ValidityCache {
public:
    explicit ValidityCache(std::span<const SpatialFeature> candidates)
        : candidates_(candidates), state_(candidates.size()) {}
    bool operator()(std::size_t c) const {
        // Relaxed loads and stores are enough here. Two workers may both ask GEOS about the same
        // candidate, but both store the same answer.
        signed char s = state_[c].load(std::memory_order_relaxed);
        if (s == 0) {
            s = geos_adapter::is_valid(candidates_[c].geometry) ? 1 : 2;
            state_[c].store(s, std::memory_order_relaxed);
        }
        return s == 1;
    }

private:
    std::span<const SpatialFeature> candidates_;
    // Atomic because workers fill it concurrently; mutable so the const call operator can record
    // answers.
    mutable std::vector<std::atomic<signed char>> state_;  // 0 unknown, 1 valid, 2 invalid
};

// Candidate positions sorted by their rectangle's minimum x.
struct RectIndex {
    std::vector<std::size_t> order;
    std::vector<double> min_x;  // in `order`

    explicit RectIndex(std::span<const SpatialFeature> candidates) {
        order.reserve(candidates.size());
        for (std::size_t i = 0; i < candidates.size(); ++i)
            if (can_be_contained(candidates[i].geometry)) order.push_back(i);
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return candidates[a].bbox.min_x < candidates[b].bbox.min_x; });
        min_x.reserve(order.size());
        for (std::size_t i : order) min_x.push_back(candidates[i].bbox.min_x);
    }

    // Candidates whose rectangle lies within `outer`, in list order.
    void within(const Rect& outer, std::span<const SpatialFeature> candidates, std::vector<std::size_t>& out) const {
        out.clear();
        // A candidate starting left of outer.min_x cannot lie within it, nor can one starting
        // right of outer.max_x. Only the slice between is checked with the full rectangle test.
        auto lo = std::lower_bound(min_x.begin(), min_x.end(), outer.min_x);
        auto hi = std::upper_bound(lo, min_x.end(), outer.max_x);
        for (auto it = lo; it != hi; ++it) {
            const std::size_t c = order[std::size_t(it - min_x.begin())];
            if (rect_within(candidates[c].bbox, outer)) out.push_back(c);
        }
        // Back to candidate-list order, so each container's pairs come out as in the plain
        // all-pairs loop.
        std::sort(out.begin(), out.end());
    }
};

std::string cell_or_empty(const SodirCells& row, std::optional<std::size_t> col) {
    if (!col || *col >= row.size()) return {};
    return std::string(text::trim(row[*col]));
}

}  // namespace

std::vector<SpatialFeature> load_feature_geometries(const SodirTable& table, std::string_view id_column) {
    const auto id_col = table.column(id_column);
    const auto wkt_col = table.column("wkt_geometry");
    std::vector<SpatialFeature> out;
    for (const auto& row : table.rows) {
        std::string id = cell_or_empty(row, id_col);
        // A feature without an identifier would give a row pointing nowhere.
        if (id.empty()) continue;
        const std::string_view wkt = wkt_col && *wkt_col < row.size() ? text::trim(row[*wkt_col]) : std::string_view();
        auto geometry = parse_wkt_geometry(wkt);
        if (!geometry) continue;
        auto box = bounding_rect(*geometry);
        // A shape with no finite bounding rectangle cannot be placed and is dropped.
        if (!box) continue;
        out.push_back({std::move(id), std::move(*geometry), *box});
    }
    return out;
}

// Elements without a shape are skipped, so positions in the result are not element positions. Rows
// are later read back through this vector.
std::vector<SpatialFeature> element_features(std::vector<MergedStructuralElement> elements) {
    std::vector<SpatialFeature> out;
    out.reserve(elements.size());
    for (auto& e : elements) {
        if (!e.geometry) continue;
        auto box = bounding_rect(*e.geometry);
        if (!box) continue;
        out.push_back({std::move(e.id), std::move(*e.geometry), *box});
    }
    return out;
}

Answer enclosure(const SpatialFeature& container, const SpatialFeature& candidate) {
    // The cheap rectangle test first. A candidate whose rectangle sticks out is never tested
    // exactly.
    if (!rect_within(candidate.bbox, container.bbox)) return Answer::No;
    const Geometry& a = container.geometry;
    const Geometry& b = candidate.geometry;
    if (const auto* poly = a.as<Polygon>()) {
        if (const auto* pt = b.as<Point>()) return geos_adapter::polygon_interior_answer(*poly, pt->coord);
        // relate_valid relates the shapes in their valid forms when GEOS finds them invalid.
        if (b.kind() == GeometryKind::Polygon) return geos_adapter::relate_valid(a, b, CONTAINS);
        if (const auto* mp = b.as<MultiPolygon>())
            return every_member(mp->polygons, [&](const Polygon& m) { return geos_adapter::relate_valid(a, Geometry{m}, CONTAINS); });
        return Answer::No;
    }
    if (const auto* mp = a.as<MultiPolygon>()) {
        if (const auto* pt = b.as<Point>())
            return any_member(mp->polygons, [&](const Polygon& m) { return geos_adapter::polygon_interior_answer(m, pt->coord); });
        if (b.kind() == GeometryKind::Polygon || b.kind() == GeometryKind::MultiPolygon)
            return geos_adapter::within_area(b, *mp);
        return Answer::No;
    }
    return Answer::No;
}

bool geometry_contains(const SpatialFeature& container, const SpatialFeature& candidate) {
    return enclosure(container, candidate) == Answer::Yes;
}

EncloseResult enclosing_pairs_all_pairs_counted(std::span<const SpatialFeature> containers,
                                                std::span<const SpatialFeature> candidates) {
    EncloseResult out;
    for (std::size_t a = 0; a < containers.size(); ++a) {
        for (std::size_t b = 0; b < candidates.size(); ++b) {
            const Answer answer = enclosure(containers[a], candidates[b]);
            if (answer == Answer::Yes) out.pairs.emplace_back(a, b);
            // Adds 1 only for an undecided pair. Yes and No add nothing.
            out.failed += answer == Answer::Failed;
        }
    }
    return out;
}

EnclosePairs enclosing_pairs_all_pairs(std::span<const SpatialFeature> containers,
                                       std::span<const SpatialFeature> candidates) {
    return std::move(enclosing_pairs_all_pairs_counted(containers, candidates).pairs);
}

std::vector<EncloseResult> enclosing_search(std::span<const SpatialFeature> containers,
                                            std::span<const std::span<const SpatialFeature>> candidate_lists) {
    std::vector<RectIndex> indexes;
    std::vector<ValidityCache> valid;
    indexes.reserve(candidate_lists.size());
    valid.reserve(candidate_lists.size());
    for (const auto& list : candidate_lists) {
        // One index and one validity cache per list, built before the parallel loop and only read
        // inside it.
        indexes.emplace_back(list);
        valid.emplace_back(list);
    }
    // found[list][container]: candidate positions in list order.
    std::vector<std::vector<std::vector<std::size_t>>> found(
        candidate_lists.size(), std::vector<std::vector<std::size_t>>(containers.size()));
    std::vector<std::atomic<std::int64_t>> failed(candidate_lists.size());
    // A grain of 1 lets the scheduler split the range down to single containers.
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, containers.size(), 1), [&](const tbb::blocked_range<std::size_t>& r) {
        std::vector<std::size_t> near;
        for (std::size_t a = r.begin(); a != r.end(); ++a) {
            // A stop ends this chunk, and others end as they reach the check. The partial results
            // are left for the caller to discard.
            if (http::stop_requested()) return;  // the builder tells the stop
            const SpatialFeature& container = containers[a];
            if (!can_contain(container.geometry)) continue;
            // Prepared at most once, on this thread, and dropped before the task ends.
            std::optional<geos_adapter::PreparedArea> area;
            bool refused = false;
            for (std::size_t l = 0; l < candidate_lists.size(); ++l) {
                const auto& candidates = candidate_lists[l];
                indexes[l].within(container.bbox, candidates, near);
                if (near.empty()) continue;
                if (!area && !refused) {
                    area = geos_adapter::PreparedArea::make(container.geometry);
                    // A refusal is final for this container: later lists count as failed without
                    // asking GEOS again.
                    refused = !area;
                }
                // A container GEOS refuses decides none of its candidates.
                if (refused) {
                    // Every candidate in the container's rectangle counts as one failed test.
                    failed[l].fetch_add(std::int64_t(near.size()), std::memory_order_relaxed);
                    continue;
                }
                for (std::size_t c : near) {
                    const std::function<bool()> candidate_valid = [&v = valid[l], c] { return v(c); };
                    const Answer answer = prepared_encloses(*area, container.geometry, candidates[c].geometry, candidate_valid);
                    if (answer == Answer::Yes) found[l][a].push_back(c);
                    if (answer == Answer::Failed) failed[l].fetch_add(1, std::memory_order_relaxed);
                }
            }
        }
    });
    std::vector<EncloseResult> out(candidate_lists.size());
    for (std::size_t l = 0; l < candidate_lists.size(); ++l) {
        for (std::size_t a = 0; a < containers.size(); ++a)
            for (std::size_t c : found[l][a]) out[l].pairs.emplace_back(a, c);
        // Read after parallel_for returns, so every worker's additions are included.
        out[l].failed = failed[l].load();
    }
    return out;
}

std::vector<EnclosePairs> enclosing_pairs_each(std::span<const SpatialFeature> containers,
                                               std::span<const std::span<const SpatialFeature>> candidate_lists) {
    auto results = enclosing_search(containers, candidate_lists);
    std::vector<EnclosePairs> out;
    out.reserve(results.size());
    for (auto& r : results) out.push_back(std::move(r.pairs));
    return out;
}

EnclosePairs enclosing_pairs(std::span<const SpatialFeature> containers, std::span<const SpatialFeature> candidates) {
    // A single list goes through the multi-list search.
    const std::array<std::span<const SpatialFeature>, 1> one{candidates};
    return std::move(enclosing_pairs_each(containers, one).front());
}

std::expected<SodirTable, SodirError> build_structural_encloses(const std::filesystem::path& csv_dir,
                                                                DerivedStats& stats) {
    DerivedStats merge_counters;  // counted only by _derived_structural_elements
    auto loaded = load_structural_elements(csv_dir, merge_counters);
    if (!loaded) return std::unexpected(std::move(loaded.error()));
    // Pairs index into this vector, not into the merged element list.
    const auto elements = element_features(std::move(loaded->elements));

    // Every present target is read first, so each element is prepared once for all of them.
    std::vector<const EncloseTarget*> present;
    std::vector<std::vector<SpatialFeature>> features;
    for (const auto& target : STRUCTURAL_ENCLOSE_TARGETS) {
        const auto path = csv_dir / core::format("{}.csv", target.stem);
        // A target with no csv file adds no rows and no counter.
        if (!is_regular_file_at(path)) continue;
        auto table = SodirTable::read(path);
        if (!table) return std::unexpected(std::move(table.error()));
        present.push_back(&target);
        // `present` and `features` grow together, so results[t] belongs to present[t] and
        // features[t].
        features.push_back(load_feature_geometries(*table, target.id_column));
    }
    // The spans view `features`, which must stay unchanged until the rows below are written.
    const std::vector<std::span<const SpatialFeature>> lists(features.begin(), features.end());
    const auto results = enclosing_search(elements, lists);
    // The search returns early on a stop with partial pairs, so the stop is checked before any row
    // is built from them.
    if (http::stop_requested()) return std::unexpected(SodirError::interrupted("Sodir preprocessing interrupted"));  // the runner names the table

    SodirTable out = SodirTable::create({"STRUCTID", "target_type", "target_id"});
    for (std::size_t t = 0; t < present.size(); ++t) {
        // e indexes `elements` and f indexes features[t], both as returned by the search.
        for (const auto& [e, f] : results[t].pairs)
            out.rows.push_back({elements[e].id, std::string(present[t]->target_type), features[t][f].id});
        // Added even when zero, so every target read has its count.
        stats.add(core::format("structural_encloses_{}", present[t]->stem), std::int64_t(results[t].pairs.size()));
        if (results[t].failed > 0)
            stats.add(core::format("structural_encloses_{}_failed", present[t]->stem), results[t].failed);
    }
    return out;
}

std::expected<SodirTable, SodirError> build_play_encloses(const std::filesystem::path& csv_dir, DerivedStats& stats) {
    auto plays_table = SodirTable::read(csv_dir / "play.csv");
    if (!plays_table) return std::unexpected(std::move(plays_table.error()));
    const auto plays = load_feature_geometries(*plays_table, "plyNPDID");

    SodirTable out = SodirTable::create({"plyNPDID", "STRUCTID"});
    std::int64_t failed = 0;
    // Without structural elements the table is written empty, and the count is 0.
    if (is_regular_file_at(csv_dir / "structural_elements.csv")) {
        DerivedStats merge_counters;  // counted only by _derived_structural_elements
        auto loaded = load_structural_elements(csv_dir, merge_counters);
        if (!loaded) return std::unexpected(std::move(loaded.error()));
        const auto elements = element_features(std::move(loaded->elements));
        const std::array<std::span<const SpatialFeature>, 1> one{elements};
        // Plays are the containers and elements the candidates, so each pair is (play, element).
        auto result = std::move(enclosing_search(plays, one).front());
        if (http::stop_requested()) return std::unexpected(SodirError::interrupted("Sodir preprocessing interrupted"));  // the runner names the table
        for (const auto& [p, e] : result.pairs) out.rows.push_back({plays[p].id, elements[e].id});
        failed = result.failed;
    }
    stats.add("play_encloses_structural", std::int64_t(out.rows.size()));
    if (failed > 0) stats.add("play_encloses_structural_failed", failed);
    return out;
}

}  // namespace sodir::derived
