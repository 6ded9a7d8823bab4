// The derived-table registry and its runner.
#include "sodir/derived/registry.hpp"

#include <algorithm>

#include "core/format.hpp"

namespace sodir::derived {

const std::array<DerivedTableSpec, DERIVED_TABLE_COUNT> DERIVED_TABLES = {{
    {"_derived_wellbore", "wellbore", nullptr},
    {"_derived_wellbore_status_hst", "wellbore", nullptr},
    {"_derived_well_status", "wellbore", nullptr},
    {"_derived_facility_status_hst", "facility", nullptr},
    {"_derived_pipeline_status_hst", "pipeline", nullptr},
    {"_derived_facility_status", "facility", nullptr},
    {"_derived_field_reserves", "field_reserves", nullptr},
    {"_derived_discovery_reserves", "discovery_reserves", nullptr},
    {"_derived_field_reserves_company", "field_reserves_company", nullptr},
    {"_derived_field", "field", nullptr},
    {"_derived_licence", "licence", nullptr},
    {"_derived_licence_task", "licence_task", nullptr},
    {"_derived_discovery", "discovery", nullptr},
    {"_derived_seismic_acquisition", "seismic_acquisition", nullptr},
    {"_derived_block", "block", nullptr},
    {"_derived_structural_elements", "structural_elements", nullptr},
    {"_derived_structural_encloses", "structural_elements", nullptr},
    {"_derived_play_encloses", "play", nullptr},
    {"_derived_hc_in_formation", "discovery", nullptr},
    {"_derived_play_has_formation", "discovery", nullptr},
}};

namespace {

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
    for (const auto& spec : specs) {
        if (std::find(requested.begin(), requested.end(), spec.name) == requested.end()) continue;
        // A table whose builder does not exist yet is passed over, its file untouched.
        if (spec.build == nullptr) continue;
        const auto output = csv_dir / core::format("{}.csv", spec.name);
        const auto input = csv_dir / core::format("{}.csv", spec.source);
        if (is_regular_file_at(input)) {
            auto table = spec.build(csv_dir, stats);
            if (!table) return std::unexpected(std::move(table.error()));
            if (auto w = table->write(output); !w) return std::unexpected(std::move(w.error()));
        } else if (is_regular_file_at(output)) {
            // No derived table outlives its source.
            std::error_code ec;
            if (!std::filesystem::remove(output, ec) && ec) return std::unexpected(SodirError::io(ec));
        }
    }
    return stats;
}

}  // namespace sodir::derived
