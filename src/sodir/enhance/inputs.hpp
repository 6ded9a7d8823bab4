// What the play linking reads: the plays with usable outlines, a discovery's
// designated wellbore, the wellbore records it is measured from, and the
// small row helpers the linking driver uses per discovery.
#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "sodir/enhance/examples.hpp"
#include "sodir/error.hpp"
#include "sodir/geometry.hpp"
#include "sodir/volume/rows.hpp"

namespace sodir::enhance {

// The cached datasets are read by the volume side's row reader.
using volume::read_csv_rows;

// One play whose outline can be measured against.
struct PlayRecord {
    std::string plyNPDID;  // as stored
    std::string plyAge;    // as stored
    Geometry geometry;     // POLYGON or MULTIPOLYGON, longitude/latitude degrees
};

// A discovery's designated wellbore: its id and hydrocarbon age slots as
// stored (empty when blank) and its point in degrees.
struct WellboreOrigin {
    std::string wlbNpdidWellbore;
    std::string wlbAgeWithHc1;
    std::string wlbAgeWithHc2;
    std::string wlbAgeWithHc3;
    double longitude = 0;
    double latitude = 0;
};

// The usable plays of play.csv in file order: non-blank id and age, a polygon
// or multipolygon outline of at least four positions, every coordinate finite
// and within +-180 / +-90. Other rows are dropped silently.
std::expected<std::vector<PlayRecord>, SodirError> load_plays(const std::filesystem::path& play_csv);

// The same selection over rows already read.
std::vector<PlayRecord> plays_from_rows(const std::vector<volume::SodirRow>& rows);

// The row's wlbNpdidWellbore as stored when it is not blank.
std::optional<std::string_view> designated_wellbore_id(const volume::SodirRow& discovery_row);

// The candidate row of a discovery whose rows disagree on wellbore or field.
std::vector<std::string> conflicting_rows_candidate(std::string_view discovery_id);

// The examples' play numbers as decimal texts, each once, ordered bytewise.
std::set<std::string, std::less<>> sorted_id_texts(const ExampleList& examples);

}  // namespace sodir::enhance
