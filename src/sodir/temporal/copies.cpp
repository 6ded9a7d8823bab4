// Valid-time copies of the history tables and the rejects file of the rows
// whose period ends before it starts.
#include "sodir/temporal/copies.hpp"

#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>

#include "core/format.hpp"
#include "json/write_string.hpp"
#include "sodir/derived/main_area.hpp"
#include "sodir/stop_poll.hpp"
#include "sodir/table.hpp"
#include "sodir/table_file.hpp"
#include "sodir/temporal/date_cell.hpp"

namespace sodir::temporal {

// Each entry gives a table, its valid-from and valid-to columns and its key column. build walks
// this array in order, so copies and rejects follow this order, not the request's.
const std::array<TemporalTableSpec, 22> TEMPORAL_TABLES = {{
    {"field_licensee_hst", "fldLicenseeFrom", "fldLicenseeTo", "fldNpdidField"},
    {"field_operator_hst", "fldOperatorFrom", "fldOperatorTo", "fldNpdidField"},
    {"field_discoveries_incl_hst", "fldDiscoveryInclFromDate", "fldDiscoveryInclToDate", "fldNpdidField"},
    {"field_activity_status_hst", "fldStatusFromDate", "fldStatusToDate", "fldNpdidField"},
    {"field_owner_hst", "fldOwnershipFromDate", "fldOwnershipToDate", "fldNpdidField"},
    {"discovery_operator_hst", "dscOperatorFrom", "dscOperatorTo", "dscNpdidDiscovery"},
    {"discovery_poly_hst", "dscDateValidFrom", "dscDateValidTo", "dscNpdidDiscovery"},
    {"licence_licensee_hst", "prlLicenseeDateValidFrom", "prlLicenseeDateValidTo", "prlNpdidLicence"},
    {"licence_operator_hst", "prlOperDateValidFrom", "prlOperDateValidTo", "prlNpdidLicence"},
    {"licence_phase_hst", "prlDatePhaseValidFrom", "prlDatePhaseValidTo", "prlNpdidLicence"},
    {"licence_area_poly_hst", "prlAreaPolyDateValidFrom", "prlAreaPolyDateValidTo", "prlNpdidLicence"},
    {"tuf", "tufDateValidFrom", "tufDateValidTo", "tufNpdidTuf"},
    {"tuf_operator_hst", "tufOperDateValidFrom", "tufOperDateValidTo", "tufNpdidTuf"},
    {"tuf_owner_hst", "tufOwnerDateValidFrom", "tufOwnerDateValidTo", "tufNpdidTuf"},
    {"business_arrangement_area", "baaDateValidFrom", "baaDateValidTo", "baaNpdidBsnsArrArea"},
    {"business_arrangement_history", "baaAreaPolyDateValidFrom", "baaAreaPolyDateValidTo", "baaNpdidBsnsArrArea"},
    {"business_arrangement_licensee_hst", "baaLicenseeDateValidFrom", "baaLicenseeDateValidTo", "baaNpdidBsnsArrArea"},
    {"business_arrangement_operator", "baaOperatorDateValidFrom", "baaOperatorDateValidTo", "baaNpdidBsnsArrArea"},
    {"afex_area", "afxDateValidFrom", "afxDateValidTo", "afxNpdidAfexArea"},
    {"afex_area_history", "afxAreaPolyDateValidFrom", "afxAreaPolyDateValidTo", "afxNpdidAfexArea"},
    {"petreg_licence", "ptlDateValidFrom", "ptlDateValidTo", "ptlPetregLicenceID"},
    {"seismic_acquisition_fishery", "seaFisheryExpertFromDate", "seaFisheryExpertToDate", "seaNpdidSurvey"},
}};

namespace {

// Geometry is left out of a reject's record: it is large and says nothing
// about why the row was dropped.
bool is_geometry_column(std::string_view name) {
    // Exact, case-sensitive matches only.
    return name == "SHAPE" || name == "_geometry" || name == "wkt_geometry";
}

// The row as one compact JSON object, keys sorted bytewise, the later of two
// equal names winning.
std::string record_json(const std::vector<std::string>& headers, const SodirCells& row) {
    // Only columns present in both header and row are used. Headers past a short row's end are
    // skipped, and a long row's extra cells are dropped.
    const std::size_t n = std::min(headers.size(), row.size());
    std::vector<std::size_t> order;
    order.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        if (!is_geometry_column(headers[i])) order.push_back(i);
    // stable_sort keeps equal names in column order, so the last of a run is the rightmost column.
    // Example: headers a,b,a give order 0,2,1. Index 0 is skipped, then "a":row[2] and "b":row[1]
    // are written.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t x, std::size_t y) { return headers[x] < headers[y]; });
    std::string out = "{";
    bool first = true;
    for (std::size_t k = 0; k < order.size(); ++k) {
        // Of a run of equal names only the last (the latest column) is written.
        if (k + 1 < order.size() && headers[order[k + 1]] == headers[order[k]]) continue;
        if (!first) out.push_back(',');
        first = false;
        json::append_string(out, headers[order[k]]);
        out.push_back(':');
        json::append_string(out, row[order[k]]);
    }
    out.push_back('}');
    return out;
}

// A missing key column or a short row yields an empty cell instead of an out-of-range read.
std::string cell_or_empty(const SodirCells& row, std::optional<std::size_t> i) {
    if (!i || *i >= row.size()) return {};
    return std::string(row[*i]);
}

// Used in both interrupted_during and naming_step messages.
constexpr std::string_view STEP = "the valid-time copies";

}  // namespace

// Only exact names listed in TEMPORAL_TABLES match after the prefix. "_derived_temporal_tuf" gives
// "tuf"; "_derived_temporal_rejects" gives nothing. The returned view points into TEMPORAL_TABLES,
// not into stem.
std::optional<std::string_view> temporal_source_stem(std::string_view stem) {
    if (!stem.starts_with(TEMPORAL_PREFIX)) return std::nullopt;
    std::string_view rest = stem.substr(TEMPORAL_PREFIX.size());
    for (const auto& spec : TEMPORAL_TABLES)
        if (spec.table == rest) return spec.table;
    return std::nullopt;
}

namespace {

// Looks for a stop per table and every few thousand rows (table reads and
// writes too); copies made before a stop stay, but the run puts none of them
// into place.
std::expected<TemporalCounts, SodirError> build(const std::filesystem::path& csv_dir,
                                                std::span<const std::string> requested) {
    TemporalCounts counts;
    // Returning here means an empty request writes no rejects file either.
    if (requested.empty()) return counts;

    // One rejects table gathers rows from every processed table and is written once at the end, so
    // a stop loses all of them.
    SodirTable rejects = SodirTable::create({"table", "row", "reason", "entity", "from", "to", "record"});
    for (const auto& spec : TEMPORAL_TABLES) {
        // A requested name absent from TEMPORAL_TABLES is ignored without error.
        if (std::find(requested.begin(), requested.end(), spec.table) == requested.end()) continue;
        if (http::stop_requested()) return std::unexpected(interrupted_during(STEP));
        const auto source = csv_dir / core::format("{}.csv", spec.table);
        const auto copy = csv_dir / core::format("{}{}.csv", TEMPORAL_PREFIX, spec.table);

        if (!is_regular_file_at(source)) {
            // A copy never outlives its source.
            if (is_regular_file_at(copy))
                if (auto removed = remove_table_file(copy); !removed) return std::unexpected(std::move(removed.error()));
            continue;
        }

        auto table = SodirTable::read(source);
        if (!table) return std::unexpected(std::move(table.error()));
        const auto from = table->column(spec.from_column);
        const auto to = table->column(spec.to_column);
        const auto key = table->column(spec.key_column);

        // Without both period columns the table is copied unfiltered, though still uppercased
        // below.
        if (from && to) {
            SodirRows kept;
            kept.reserve(table->rows.size());
            // Counts data rows from 1 in source order, including dropped ones. A reject's row
            // number is thus its position in the source.
            std::uint64_t number = 0;
            StopPoll poll;
            for (auto& row : table->rows) {
                if (poll.stopped()) return std::unexpected(interrupted_during(STEP));
                ++number;
                const auto f = parse_date_cell(row[*from]);
                const auto t = parse_date_cell(row[*to]);
                // A period ending more than a day before it starts is dropped. Ending exactly one
                // day before is an empty period, counted but kept. A row with either date
                // unreadable is always kept. Example: from 2020-01-10 with to 2020-01-09 is kept
                // as empty; with to 2020-01-08 it is dropped.
                if (f && t && *t < *f - std::chrono::days{1}) {
                    // The original from/to cells are recorded as text, not the parsed dates.
                    rejects.rows.push_back({std::string(spec.table), core::format("{}", number), "inverted",
                                            cell_or_empty(row, key), row[*from], row[*to],
                                            record_json(table->headers, row)});
                    ++counts.temporal_inverted_dropped;
                    continue;
                }
                if (f && t && *t == *f - std::chrono::days{1}) ++counts.temporal_empty_kept;
                kept.push_back(std::move(row));
            }
            // Rows are replaced only after the full pass; a stop mid-table returns before anything
            // of this table is written.
            table->rows = std::move(kept);
        }
        // The uppercasing applies to the copy only; the source file is left as read.
        derived::uppercase_main_area_columns(*table);
        if (auto w = table->write(copy); !w) return std::unexpected(std::move(w.error()));
        // Only written copies count; tables with no source do not.
        ++counts.temporal_tables;
    }
    // Written whenever the request was non-empty, even with no rejected row and no source present.
    if (auto w = rejects.write(csv_dir / core::format("{}.csv", TEMPORAL_REJECTS)); !w)
        return std::unexpected(std::move(w.error()));
    return counts;
}

}  // namespace

std::expected<TemporalCounts, SodirError> build_temporal_copies(const std::filesystem::path& csv_dir,
                                                                std::span<const std::string> requested) {
    auto counts = build(csv_dir, requested);
    // Every error from build, including a stop, leaves through naming_step with STEP.
    if (!counts) return std::unexpected(naming_step(std::move(counts.error()), STEP));
    return counts;
}

}  // namespace sodir::temporal
