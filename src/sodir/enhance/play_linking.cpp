// The play-linking driver: inputs, published examples, per-discovery choice of
// plays on the oneTBB pool, order, de-duplication and the three files.
#include "sodir/enhance/play_linking.hpp"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/parallel_pipeline.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <compare>
#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <utility>

#include "core/format.hpp"
#include "core/stable_merge_sort.hpp"
#include "csv/writer.hpp"
#include "http/cancel.hpp"
#include "sodir/enhance/candidates.hpp"
#include "sodir/enhance/examples.hpp"
#include "sodir/enhance/inputs.hpp"
#include "sodir/stop_poll.hpp"
#include "sodir/geos_adapter.hpp"
#include "sodir/id_order.hpp"
#include "sodir/table.hpp"
#include "sodir/table_file.hpp"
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

// One output row, encoded as its CSV record when made, with the cells it is
// ordered and de-duplicated by (the first, its group's id, is known).
struct OutRow {
    std::string play;
    std::string reason;  // candidates only
    std::string record;
};

OutRow out_row(const Row& cells, bool with_reason) {
    OutRow out{cells[1], with_reason ? cells[3] : std::string(), {}};
    std::vector<std::string_view> views(cells.begin(), cells.end());
    csv::append_record(out.record, views);
    return out;
}

// What one discovery group contributes, joined afterwards in group order.
struct GroupResult {
    std::vector<OutRow> links;
    std::vector<OutRow> candidates;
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
GroupResult link_group(const Group& g, std::span<const PlayRecord> plays, std::span<const IdKey> play_keys,
                       const WellboreOrigin* origin, const KnownInside& inside) {
    GroupResult out;
    if (g.conflicting) {
        out.candidates.push_back(out_row(conflicting_rows_candidate(g.id), true));
        out.unmatched = 1;
        return out;
    }
    std::set<std::string, std::less<>> published;
    if (g.examples) {
        for (const auto* e : *g.examples) out.links.push_back(out_row(published_link_row(g.id, *e), false));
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
    core::stable_merge_sort(candidates, [&](const PlayCandidate& a, const PlayCandidate& b) {
        const auto o = std::strong_order(a.distance_m, b.distance_m);
        if (o != 0) return o < 0;
        return compare_id_keys(play_keys[std::size_t(a.play - plays.data())],
                               play_keys[std::size_t(b.play - plays.data())]) < 0;
    });
    const auto containing = containing_candidates(candidates);
    if (!containing.empty()) {
        const auto ties = static_cast<unsigned>(containing.size());
        for (const auto* c : containing) {
            if (published.contains(c->play->plyNPDID)) continue;
            out.links.push_back(out_row(accepted_link_row(g.id, *origin, *c, "contains", ties, false), false));
            ++out.contained;
        }
        for (const auto& c : candidates) {
            if (c.distance_m <= CONTAINS_TOLERANCE_M || published.contains(c.play->plyNPDID)) continue;
            out.candidates.push_back(out_row(rejected_candidate_row(g.id, *origin, c, "not_containing"), true));
        }
        return out;
    }
    if (has_published) return out;
    const double best = candidates.front().distance_m;
    const auto tied = nearest_tied_candidates(candidates, best);
    out.nearest = tied.size();
    const auto ties = static_cast<unsigned>(tied.size());
    for (const auto* c : tied) out.links.push_back(out_row(accepted_link_row(g.id, *origin, *c, "nearest", ties, ties != 1), false));
    for (const auto& c : candidates) {
        if (std::fabs(c.distance_m - best) <= CONTAINS_TOLERANCE_M) continue;
        out.candidates.push_back(out_row(rejected_candidate_row(g.id, *origin, c, "farther_fallback_candidate"), true));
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
            if (http::stop_requested()) return;  // the caller tells the stop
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

// What a run of groups contributes to the two files: their records encoded in
// final order, and the counters.
struct EncodedRows {
    std::string links;
    std::string candidates;
    std::uint64_t link_rows = 0;
    std::uint64_t candidate_rows = 0;
    std::uint64_t contained = 0;
    std::uint64_t nearest = 0;
    std::uint64_t unmatched = 0;
};

// One row of a group's output with its ids read once: the discovery id of
// its group, its play id and its position among the gathered rows.
struct SortEntry {
    IdKey discovery;
    IdKey play;
    std::size_t row = 0;
};

// Drops the rows whose group, play and reason repeat an earlier row's (the
// first made is kept), orders the rest by discovery id, play id and reason,
// and appends their records. Every row's ids are read once; `rows` holds
// each row's group id beside it.
void sort_and_encode(std::vector<std::pair<std::string_view, OutRow>>& rows, std::string& out,
                     std::uint64_t& written) {
    std::vector<SortEntry> entries;
    entries.reserve(rows.size());
    {
        std::set<std::tuple<std::string_view, std::string_view, std::string_view>> seen;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const auto& [group, row] = rows[i];
            // A row's first cell is its group's id, so equal keys come from one group.
            if (!seen.emplace(group, row.play, row.reason).second) continue;
            entries.push_back(SortEntry{id_key(group), id_key(row.play), i});
        }
    }
    core::stable_merge_sort(entries, [&](const SortEntry& a, const SortEntry& b) {
        if (const auto o = compare_id_keys(a.discovery, b.discovery); o != 0) return o < 0;
        if (const auto o = compare_id_keys(a.play, b.play); o != 0) return o < 0;
        return rows[a.row].second.reason < rows[b.row].second.reason;
    });
    for (const auto& e : entries) out += rows[e.row].second.record;
    written += entries.size();
}

// The groups' results joined in the given order, repeats dropped, sorted and encoded.
EncodedRows encode_groups(std::span<const std::size_t> order, const std::vector<Group>& work,
                          std::vector<GroupResult>& results) {
    EncodedRows out;
    std::vector<std::pair<std::string_view, OutRow>> links;
    std::vector<std::pair<std::string_view, OutRow>> candidates;
    for (std::size_t i : order) {
        auto& res = results[i];
        for (auto& r : res.links) links.emplace_back(work[i].id, std::move(r));
        for (auto& r : res.candidates) candidates.emplace_back(work[i].id, std::move(r));
        out.contained += res.contained;
        out.nearest += res.nearest;
        out.unmatched += res.unmatched;
        res = GroupResult{};
    }
    sort_and_encode(links, out.links, out.link_rows);
    sort_and_encode(candidates, out.candidates, out.candidate_rows);
    return out;
}

constexpr std::string_view STEP = "the discovery-play linking";

// Ctrl-C is looked at per play and per discovery, on every thread of the step,
// and every few thousand rows of the tables it reads and writes.
SodirError interrupted() { return interrupted_during(STEP); }

std::expected<void, SodirError> empty_own_output(const std::filesystem::path& path, std::string_view prefix,
                                                 std::span<const std::string_view> header) {
    if (!has_own_header(path, prefix)) return {};
    return write_csv_rows(path, header, {});
}

}  // namespace

bool has_own_header(const std::filesystem::path& path, std::string_view prefix) {
    const auto source = table_source(path);
    if (!source) return false;
    std::ifstream in(*source, std::ios::binary);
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
    auto writer = open_table_file(destination, header);
    if (!writer) return std::unexpected(std::move(writer.error()));
    for (const auto& row : rows)
        if (auto w = writer->write_record(std::span<const std::string>(row)); !w)
            return std::unexpected(SodirError::csv_at("row", destination, w.error()));
    return finish_table_file(*writer, destination);
}

std::expected<void, SodirError> write_discovery_play_csv(const std::filesystem::path& destination,
                                                         const std::vector<std::vector<std::string>>& rows) {
    return write_csv_rows(destination, DISCOVERY_PLAY_COLUMNS, rows);
}

namespace {

std::expected<PlayLinkReport, SodirError> link(const std::filesystem::path& csv_dir) {
    const auto discovery_csv = csv_dir / "discovery.csv";
    const auto wellbore_csv = csv_dir / "wellbore.csv";
    const auto play_csv = csv_dir / "play.csv";
    const auto links_csv = csv_dir / DISCOVERY_PLAY_FILE;
    const auto candidates_csv = csv_dir / DISCOVERY_PLAY_CANDIDATE_FILE;
    const auto fields_csv = csv_dir / FIELD_PLAY_FILE;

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
        // Streamed: only the wellbores with a usable point are kept, not the table.
        auto read = volume::for_each_indexed_row(wellbore_csv, [&](volume::SodirRow& row) {
            const auto id = row.present("wlbNpdidWellbore");
            const auto wkt = row.present("wkt_geometry");
            if (!id || !wkt) return;
            const auto g = parse_wkt_geometry(*wkt);
            if (!g) return;
            const auto* point = g->as<Point>();
            if (!point) return;
            const Coord c = point->coord;
            if (!std::isfinite(c.x) || !std::isfinite(c.y) || std::fabs(c.x) > 180 || std::fabs(c.y) > 90) return;
            WellboreOrigin w;
            w.wlbNpdidWellbore = std::string(*id);
            w.wlbAgeWithHc1 = std::string(cell_or_empty(row, "wlbAgeWithHc1"));
            w.wlbAgeWithHc2 = std::string(cell_or_empty(row, "wlbAgeWithHc2"));
            w.wlbAgeWithHc3 = std::string(cell_or_empty(row, "wlbAgeWithHc3"));
            w.longitude = c.x;
            w.latitude = c.y;
            wellbores.insert_or_assign(std::string(*id), std::move(w));
        });
        if (!read) return std::unexpected(std::move(read.error()));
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
    if (http::stop_requested()) return std::unexpected(interrupted());
    std::vector<IdKey> play_keys;
    play_keys.reserve(plays.size());
    for (const auto& p : plays) play_keys.push_back(id_key(p.plyNPDID));

    // Rows are ordered by discovery id, then play id (then the rejection
    // reason), ties kept in the order made. When every discovery id reads as
    // a number, or none does, and every play id is a number, that order is a
    // true order: the groups are put in discovery-id order, groups with equal
    // ids (7, 07) are taken together, and each such run is sorted and written
    // as soon as it is done, so nothing grows with the rows. Otherwise (mixed
    // ids, where the order is not transitive) every row is gathered and sorted
    // at once, as only that gives the same files.
    std::vector<IdKey> group_keys;
    group_keys.reserve(work.size());
    for (const auto& g : work) group_keys.push_back(id_key(g.id));
    const auto numeric = [](const IdKey& k) { return k.value.has_value(); };
    const bool total_order =
        (std::all_of(group_keys.begin(), group_keys.end(), numeric) ||
         std::none_of(group_keys.begin(), group_keys.end(), numeric)) &&
        std::all_of(play_keys.begin(), play_keys.end(), numeric);
    std::vector<std::size_t> order(work.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Runs of `order` written as one piece: [run_starts[k], run_starts[k + 1]).
    std::vector<std::size_t> run_starts{0};
    if (total_order) {
        core::stable_merge_sort(order, [&](std::size_t a, std::size_t b) {
            return compare_id_keys(group_keys[a], group_keys[b]) < 0;
        });
        for (std::size_t i = 1; i < order.size(); ++i)
            if (compare_id_keys(group_keys[order[i - 1]], group_keys[order[i]]) != 0) run_starts.push_back(i);
    }
    run_starts.push_back(order.size());

    auto links_out = open_table_file(links_csv, DISCOVERY_PLAY_COLUMNS);
    if (!links_out) return std::unexpected(std::move(links_out.error()));
    auto candidates_out = open_table_file(candidates_csv, DISCOVERY_PLAY_CANDIDATE_COLUMNS);
    if (!candidates_out) return std::unexpected(std::move(candidates_out.error()));

    // Two runs per thread in flight at most; each is written in order once done.
    constexpr std::size_t RUNS_PER_PIECE = 1;
    const std::size_t runs = run_starts.size() - 1;
    std::vector<GroupResult> results(work.size());
    std::size_t next_run = 0;
    std::atomic<bool> failed = false;
    std::optional<SodirError> failure;
    using Piece = std::pair<std::size_t, std::size_t>;  // [first, last) of `order`
    const auto next_piece = [&](tbb::flow_control& fc) -> Piece {
        if (next_run == runs || failed.load() || http::stop_requested()) {
            fc.stop();
            return {};
        }
        const std::size_t first = next_run;
        next_run = std::min(runs, next_run + RUNS_PER_PIECE);
        return {run_starts[first], run_starts[next_run]};
    };
    const auto link_piece = [&](Piece piece) {
        const std::span<const std::size_t> part(order.data() + piece.first, piece.second - piece.first);
        tbb::parallel_for(tbb::blocked_range<std::size_t>(0, part.size(), 8), [&](const tbb::blocked_range<std::size_t>& r) {
            for (std::size_t k = r.begin(); k != r.end(); ++k) {
                if (http::stop_requested()) return;  // told once the pipeline is done
                const Group& g = work[part[k]];
                const WellboreOrigin* origin = g.origin == SIZE_MAX ? nullptr : origins[g.origin];
                const KnownInside known = [&, o = g.origin](std::size_t p) { return inside[p * origins.size() + o] != 0; };
                results[part[k]] = link_group(g, plays, play_keys, origin, known);
            }
        });
        return encode_groups(part, work, results);
    };
    const auto write_piece = [&](EncodedRows piece) {
        if (failed.load()) return;
        report.discovery_play_contained += piece.contained;
        report.discovery_play_nearest += piece.nearest;
        report.discovery_play_unmatched += piece.unmatched;
        report.discovery_play_links += piece.link_rows;
        report.discovery_play_candidates += piece.candidate_rows;
        if (auto w = links_out->write_encoded(piece.links, DISCOVERY_PLAY_COLUMNS.size()); !w)
            failure = SodirError::csv_at("row", links_csv, w.error());
        else if (auto c = candidates_out->write_encoded(piece.candidates, DISCOVERY_PLAY_CANDIDATE_COLUMNS.size()); !c)
            failure = SodirError::csv_at("row", candidates_csv, c.error());
        if (failure) failed = true;
    };
    const auto tokens = std::size_t(std::max(1, tbb::this_task_arena::max_concurrency())) * 2;
    tbb::parallel_pipeline(tokens, tbb::make_filter<void, Piece>(tbb::filter_mode::serial_in_order, next_piece) &
                                       tbb::make_filter<Piece, EncodedRows>(tbb::filter_mode::parallel, link_piece) &
                                       tbb::make_filter<EncodedRows, void>(tbb::filter_mode::serial_in_order, write_piece));
    if (failure) return std::unexpected(std::move(*failure));
    // Asked before anything is put into place: the earlier outputs stay whole.
    if (http::stop_requested()) return std::unexpected(interrupted());

    if (auto f = finish_table_file(*links_out, links_csv); !f) return std::unexpected(std::move(f.error()));
    if (auto f = finish_table_file(*candidates_out, candidates_csv); !f) return std::unexpected(std::move(f.error()));
    if (auto w = write_csv_rows(fields_csv, FIELD_PLAY_COLUMNS, field_rows); !w)
        return std::unexpected(std::move(w.error()));
    report.field_play_links = field_rows.size();
    return report;
}

}  // namespace

std::expected<PlayLinkReport, SodirError> link_discoveries_to_plays(const std::filesystem::path& csv_dir) {
    auto report = link(csv_dir);
    if (!report) return std::unexpected(naming_step(std::move(report.error()), STEP));
    return report;
}

}  // namespace sodir::enhance
