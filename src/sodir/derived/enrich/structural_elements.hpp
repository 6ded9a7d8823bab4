// Structural elements arrive as several rows (parts) each; this merges them
// into one element per (STRUCTID, KODE), with one geometry and an identifier
// that is a key, and builds _derived_structural_elements from them.
#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "sodir/derived/stats.hpp"
#include "sodir/error.hpp"
#include "sodir/geometry.hpp"
#include "sodir/table.hpp"

namespace sodir::derived {

struct MergedStructuralElement {
    std::optional<Geometry> geometry;  // none when no part had a usable shape
    std::string id;                    // trimmed STRUCTID, or a new "-1", "-2", ...
    // The first part's cells (exactly one per header), the wkt_geometry cell
    // rewritten for a merged shape, then the trimmed STRUCTID.
    std::vector<std::string> cells;
};

// Element order is the order of first occurrence; counts into
// "structural_elements_parts_merged" and "structural_elements_ids_reassigned".
std::vector<MergedStructuralElement> merge_structural_parts(const SodirTable& table, DerivedStats& stats);

struct StructuralElements {
    SodirTable table;  // structural_elements.csv as read
    std::vector<MergedStructuralElement> elements;
};

// Reads structural_elements.csv of the folder and merges it.
std::expected<StructuralElements, SodirError> load_structural_elements(const std::filesystem::path& csv_dir,
                                                                       DerivedStats& stats);

// The registry builder of _derived_structural_elements: the source headers
// plus STRUCTID_SOURCE, one row per element.
std::expected<SodirTable, SodirError> build_structural_elements(const std::filesystem::path& csv_dir,
                                                                DerivedStats& stats);

}  // namespace sodir::derived
