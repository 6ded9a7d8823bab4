// One lookup per kind of table, each in the table that defines its names.
#include "sodir/own_tables.hpp"

#include <array>

#include "sodir/catalogue.hpp"
#include "sodir/derived/registry.hpp"
#include "sodir/enhance/play_linking.hpp"
#include "sodir/temporal/copies.hpp"
#include "sodir/volume/discovery_volumes.hpp"

namespace sodir {

// Exact step-output names match first. Any other name needs a .csv suffix whose stem is a
// catalogue dataset, a registered derived table, a valid-time copy source or the rejects table.
// For example, "wellbore.csv" is checked as "wellbore".
bool is_own_table_file(std::string_view filename) {
    constexpr std::array<std::string_view, 4> STEP_OUTPUTS = {
        enhance::DISCOVERY_PLAY_FILE, enhance::DISCOVERY_PLAY_CANDIDATE_FILE, enhance::FIELD_PLAY_FILE,
        volume::VOLUME_FILE};
    for (std::string_view output : STEP_OUTPUTS)
        if (filename == output) return true;
    if (!filename.ends_with(".csv")) return false;
    // Drops the four characters of ".csv" checked above.
    const std::string_view stem = filename.substr(0, filename.size() - 4);
    return catalogue::is_catalogue_stem(stem) || derived::registered_name(stem) ||
           temporal::temporal_source_stem(stem) || stem == temporal::TEMPORAL_REJECTS;
}

}  // namespace sodir
