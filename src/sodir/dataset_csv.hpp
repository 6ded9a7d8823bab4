// The cached dataset CSV: one file per stem in csv/, header first, one row per
// feature, geometry as WKT in the last column; replaced only by a complete
// new file (written to a temporary sibling, then renamed over it).
#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "sodir/error.hpp"

namespace sodir {

// One feature: (column name, value) pairs; when a name occurs twice the later pair wins.
using DatasetRow = std::vector<std::pair<std::string, nlohmann::json>>;

// A double as the cache writes it: plain with at least one digit after the
// point for magnitudes in [1e-5, 1e16), otherwise mantissa "e" exponent
// (1e16, 1.5e-7); zero is 0.0.
std::string cell_double(double v);

// The cell of a JSON value: empty for null, true/false, integers in decimal,
// doubles by `cell_double`, strings unchanged, arrays and objects as compact
// JSON (keys in byte order, numbers as above).
std::string cell_text(const nlohmann::json& value);

// REQUIRES: the value nests no deeper than the page reader allows (it is
// written recursively).
void append_compact_json(std::string& out, const nlohmann::json& value);

std::expected<void, SodirError> write_dataset_csv(const std::filesystem::path& path,
                                                  const std::vector<std::string>& columns,
                                                  const std::vector<DatasetRow>& rows);

}  // namespace sodir
