// The three tables of the catalogue, searched in a fixed order.
#include "sodir/catalogue.hpp"

#include <optional>

namespace sodir::catalogue {

// DataService FeatureServer rows that find reports as DatasetKind::Layer. Each stem maps to the
// layer id that dataset_endpoint returns.
const std::array<CatalogueRow, 39> DATASERVICE_LAYERS = {{
    {"block", 1001}, {"quadrant", 1002}, {"sub_area", 1003},
    {"sbm_block", 1004}, {"sbm_quadrant", 1005}, {"areastatus", 1100},
    {"structural_elements", 2000}, {"domes", 2001}, {"faults_boundaries", 2002},
    {"sediment_boundaries", 2004}, {"licence", 3000}, {"licence_area_poly_hst", 3002},
    {"licence_document_area", 3006}, {"licence_area_count", 3011}, {"apa_gross", 3102},
    {"apa_open", 3103}, {"announced_blocks_history", 3104}, {"announced_history", 3106},
    {"apa_gross_history", 3107}, {"afex_area", 3200}, {"afex_area_history", 3201},
    {"business_arrangement_area", 3300}, {"business_arrangement_history", 3301}, {"seismic_acquisition", 4000},
    {"seismic_acquisition_poly", 4008}, {"sbm_sample_point", 4501}, {"sbm_survey_area", 4502},
    {"sbm_survey_line", 4503}, {"sbm_survey_sub_area", 4504}, {"wellbore", 5000},
    {"facility", 6000}, {"pipeline", 6100}, {"discovery", 7000},
    {"discovery_map_reference", 7004}, {"discovery_poly_hst", 7005}, {"field", 7100},
    {"play", 7800}, {"sbm_occurrence", 8001}, {"sbm_play_resource_estimate", 8002},
}};

// Rows on the same DataService FeatureServer, reported as DatasetKind::Table. They share the
// dataservice base URL with the layers and differ from them only in the kind.
const std::array<CatalogueRow, 71> DATASERVICE_TABLES = {{
    {"company", 1200}, {"strat_litho", 2100}, {"strat_litho_wellbore", 2101},
    {"strat_litho_wellbore_core", 2102}, {"strat_chrono", 2200}, {"licence_additional_area", 3001},
    {"licence_transfer_hst", 3003}, {"licence_document", 3005}, {"licence_licensee_hst", 3007},
    {"licence_operator_hst", 3008}, {"licence_phase_hst", 3009}, {"licence_task", 3010},
    {"licensing_activity", 3100}, {"business_arrangement_operator", 3302}, {"business_arrangement_licensee_hst", 3304},
    {"business_arrangement_transfer_hst", 3305}, {"petreg_licence", 3400}, {"petreg_licence_licensee", 3401},
    {"petreg_licence_message", 3402}, {"petreg_licence_operator", 3403}, {"seismic_acquisition_company", 4001},
    {"seismic_acquisition_format", 4002}, {"seismic_acquisition_fishery", 4003}, {"seismic_acquisition_for_company", 4004},
    {"seismic_acquisition_licence", 4005}, {"seismic_acquisition_licences", 4006}, {"seismic_acquisition_polygon", 4009},
    {"seismic_acquisition_progress", 4011}, {"seismic_acquisition_scientific", 4012}, {"seismic_acquisition_vessel", 4013},
    {"seismic_acquisition_weekly_done", 4014}, {"seismic_acquisition_weekly_plan", 4015}, {"wellbore_casing", 5001},
    {"wellbore_co2", 5002}, {"wellbore_core", 5003}, {"wellbore_core_photo", 5004},
    {"wellbore_core_photo_aggr", 5005}, {"wellbore_cutting", 5006}, {"wellbore_document", 5007},
    {"wellbore_dst", 5008}, {"wellbore_formation_top", 5009}, {"wellbore_log", 5011},
    {"wellbore_mud", 5012}, {"wellbore_oil_sample", 5013}, {"wellbore_paly_slide", 5014},
    {"wellbore_thin_section", 5015}, {"wellbore_history", 5050}, {"facility_function", 6001},
    {"tuf", 6200}, {"tuf_operator_hst", 6201}, {"tuf_owner_hst", 6202},
    {"discovery_description", 7001}, {"discovery_extends_into", 7002}, {"discovery_licensee_hst", 7003},
    {"discovery_operator_hst", 7006}, {"discovery_owner_hst", 7007}, {"discovery_reserves", 7008},
    {"field_activity_status_hst", 7101}, {"field_description", 7102}, {"field_discoveries_incl_hst", 7103},
    {"field_extends_into", 7104}, {"field_image", 7106}, {"field_investment_expected", 7107},
    {"field_licensee_hst", 7108}, {"field_operator_hst", 7110}, {"field_owner_hst", 7111},
    {"field_pdo_hst", 7112}, {"field_reserves", 7113}, {"field_reserves_company", 7114},
    {"profiles", 7300}, {"csd_injection", 9001},
}};

// Rows served by the Factmaps FeatureServer, searched last by find. A stem here is reached only
// after both DataService tables miss.
const std::array<CatalogueRow, 39> FACTMAPS_LAYERS = {{
    {"wellbore_all", 201}, {"wellbore_exploration_active", 203}, {"wellbore_exploration", 204},
    {"wellbore_development", 205}, {"wellbore_other", 206}, {"wellbore_co2_factmaps", 207},
    {"facility_in_place", 304}, {"facility_not_in_place", 306}, {"facility_all", 307},
    {"pipeline_factmaps", 311}, {"seismic_pending", 403}, {"seismic_planned", 404},
    {"seismic_ongoing", 405}, {"seismic_paused", 406}, {"seismic_cancelled", 407},
    {"seismic_finished", 421}, {"em_pending", 409}, {"em_planned", 410},
    {"em_ongoing", 411}, {"em_paused", 412}, {"em_cancelled", 413},
    {"em_finished", 422}, {"survey_all", 420}, {"other_survey_pending", 415},
    {"other_survey_planned", 416}, {"other_survey_ongoing", 417}, {"other_survey_paused", 418},
    {"other_survey_cancelled", 419}, {"other_survey_finished", 423}, {"field_by_status", 502},
    {"discovery_active", 503}, {"discovery_all", 504}, {"discovery_history", 505},
    {"play_factmaps", 540}, {"apa_gross_factmaps", 603}, {"apa_open_factmaps", 604},
    {"blocks_factmaps", 802}, {"quadrants_factmaps", 803}, {"sub_areas_factmaps", 804},
}};

namespace {

// The result of a lookup: the kind, chosen by which table matched, and that row's layer id.
struct Found {
    DatasetKind kind;
    std::uint32_t layer_id;
};

// Linear scan of all 149 rows in table order, comparing exact bytes. The first match wins, so the
// order of the three loops would decide the kind of a stem listed in more than one table.
std::optional<Found> find(std::string_view stem) {
    for (const auto& row : DATASERVICE_LAYERS)
        if (row.stem == stem) return Found{DatasetKind::Layer, row.layer_id};
    for (const auto& row : DATASERVICE_TABLES)
        if (row.stem == stem) return Found{DatasetKind::Table, row.layer_id};
    for (const auto& row : FACTMAPS_LAYERS)
        if (row.stem == stem) return Found{DatasetKind::Factmaps, row.layer_id};
    // No match gives nullopt, which the public functions below turn into false or
    // unknown_dataset_stem.
    return std::nullopt;
}

}  // namespace

// Returns views of string literals, so the result stays valid for the life of the program.
std::string_view kind_text(DatasetKind kind) {
    switch (kind) {
    case DatasetKind::Layer: return "layer";
    case DatasetKind::Table: return "table";
    case DatasetKind::Factmaps: return "factmaps";
    }
    // Reached only for a value outside the three enumerators, such as one made by casting another
    // number; it falls back to the layer text.
    return "layer";
}

// Discards the kind and the id; it costs the same scan as dataset_kind.
bool is_catalogue_stem(std::string_view stem) { return find(stem).has_value(); }

std::expected<DatasetKind, SodirError> dataset_kind(std::string_view stem) {
    auto found = find(stem);
    // The stem is copied into an owning string for the error, since the view may not outlive the
    // call.
    if (!found) return std::unexpected(SodirError::unknown_dataset_stem(std::string(stem)));
    return found->kind;
}

// urls defaults to the public bases in ServiceUrls. Only the base URL depends on it; the layer id
// always comes from the table.
std::expected<DatasetEndpoint, SodirError> dataset_endpoint(std::string_view stem, const ServiceUrls& urls) {
    auto found = find(stem);
    if (!found) return std::unexpected(SodirError::unknown_dataset_stem(std::string(stem)));
    // Layer and Table rows go to the dataservice base, Factmaps rows to the factmaps base:
    // "wellbore" gives {urls.dataservice, 5000}, and "wellbore_all" gives {urls.factmaps, 201}.
    return DatasetEndpoint{found->kind == DatasetKind::Factmaps ? urls.factmaps : urls.dataservice, found->layer_id};
}

}  // namespace sodir::catalogue
