// The derived-table registry and its runner.
#include "sodir/derived/registry.hpp"

#include <algorithm>

#include "core/format.hpp"
#include "http/cancel.hpp"
#include "sodir/table_file.hpp"
#include "sodir/derived/anchors/discovery.hpp"
#include "sodir/derived/anchors/field.hpp"
#include "sodir/derived/anchors/licence.hpp"
#include "sodir/derived/anchors/wellbore.hpp"
#include "sodir/derived/enrich/status_tables.hpp"
#include "sodir/derived/reserves/validity.hpp"
#include "sodir/derived/enrich/structural_elements.hpp"
#include "sodir/derived/enrich/structural_encloses.hpp"
#include "sodir/derived/enrich/formations.hpp"

namespace sodir::derived {

// The array order is the build order in run_specs. Each spec gives the output name, the source
// stem whose csv must exist, and the builder; the encloses tables depend on
// structural_elements.csv and play.csv this way.
const std::array<DerivedTableSpec, DERIVED_TABLE_COUNT> DERIVED_TABLES = {{
    {"_derived_wellbore", "wellbore", anchors::build_wellbore},
    {"_derived_wellbore_status_hst", "wellbore", build_wellbore_status_hst},
    {"_derived_well_status", "wellbore", build_well_status},
    {"_derived_facility_status_hst", "facility", build_facility_status_hst},
    {"_derived_pipeline_status_hst", "pipeline", build_pipeline_status_hst},
    {"_derived_facility_status", "facility", build_facility_status},
    {"_derived_field_reserves", "field_reserves", reserves::build_field_reserves},
    {"_derived_discovery_reserves", "discovery_reserves", reserves::build_discovery_reserves},
    {"_derived_field_reserves_company", "field_reserves_company", reserves::build_field_reserves_company},
    {"_derived_field", "field", anchors::build_field},
    {"_derived_licence", "licence", anchors::build_licence},
    {"_derived_licence_task", "licence_task", anchors::build_licence_task},
    {"_derived_discovery", "discovery", anchors::build_discovery},
    {"_derived_seismic_acquisition", "seismic_acquisition", anchors::build_seismic_acquisition},
    {"_derived_block", "block", anchors::build_block},
    {"_derived_structural_elements", "structural_elements", build_structural_elements},
    {"_derived_structural_encloses", "structural_elements", build_structural_encloses},
    {"_derived_play_encloses", "play", build_play_encloses},
    {"_derived_hc_in_formation", "discovery", build_hc_in_formation},
    {"_derived_play_has_formation", "discovery", build_play_has_formation},
}};

namespace {

// Exact-name linear search; an unknown name gives null, and both lookups below then give nullopt.
const DerivedTableSpec* find_row(std::string_view stem) {
    for (const auto& spec : DERIVED_TABLES)
        if (spec.name == stem) return &spec;
    return nullptr;
}

}  // namespace

std::optional<std::string_view> source_stem_of(std::string_view stem) {
    if (const auto* spec = find_row(stem)) return spec->source;
    return std::nullopt;
}

std::optional<std::string_view> registered_name(std::string_view stem) {
    if (const auto* spec = find_row(stem)) return spec->name;
    return std::nullopt;
}

std::expected<DerivedStats, SodirError> run_requested(const std::filesystem::path& csv_dir,
                                                      std::span<const std::string> requested) {
    return run_specs(csv_dir, DERIVED_TABLES, requested);
}

std::expected<DerivedStats, SodirError> run_specs(const std::filesystem::path& csv_dir,
                                                  std::span<const DerivedTableSpec> specs,
                                                  std::span<const std::string> requested) {
    DerivedStats stats;
    // Inputs that neighbouring builders both read (wellbore, facility,
    // discovery) are parsed once for them.
    SharedReads shared;
    for (const auto& spec : specs) {
        // `requested` only filters: builders run in registry order, whatever order the names were
        // requested in.
        if (std::find(requested.begin(), requested.end(), spec.name) == requested.end()) continue;
        // A table whose builder does not exist yet is passed over, its file untouched.
        if (spec.build == nullptr) continue;
        // Ctrl-C is looked at between builders: none after it writes.
        if (http::stop_requested())
            return std::unexpected(
                SodirError::interrupted(core::format("Sodir preprocessing interrupted before building {}", spec.name)));
        shared.next_step();
        const auto output = csv_dir / core::format("{}.csv", spec.name);
        const auto input = csv_dir / core::format("{}.csv", spec.source);
        // The source file's presence decides between building this table and removing a stale one.
        if (is_regular_file_at(input)) {
            // A stop seen inside a builder (its reads, its loops, its write) ends it.
            const auto stopped_while_building = [&](SodirError e) {
                // Errors other than an interrupt pass through unchanged. An interrupt is renamed
                // with the table being built.
                if (e.kind != SodirError::Kind::Interrupted) return e;
                return SodirError::interrupted(core::format("Sodir preprocessing interrupted while building {}", spec.name));
            };
            // One stats object is shared by every builder, so the counters of all built tables
            // accumulate in what is returned.
            auto table = spec.build(csv_dir, stats);
            if (!table) return std::unexpected(stopped_while_building(std::move(table.error())));
            // A failed write ends the run the same way as a failed build. Tables written earlier
            // stay on disk.
            if (auto w = table->write(output); !w) return std::unexpected(stopped_while_building(std::move(w.error())));
        } else if (is_regular_file_at(output)) {
            // No derived table outlives its source.
            if (auto removed = remove_table_file(output); !removed) return std::unexpected(std::move(removed.error()));
        }
    }
    // Reached only when every requested table was built, removed or passed over.
    return stats;
}

}  // namespace sodir::derived
