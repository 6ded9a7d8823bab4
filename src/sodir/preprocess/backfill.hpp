// The four foreign-key backfills of the cached datasets: a key column looked up
// in a parent table and stored in the child.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sodir/error.hpp"
#include "sodir/table.hpp"

namespace sodir::preprocess {

using KeyMap = std::map<std::string, std::string, std::less<>>;

// Key cell -> value cell over rows where both are non-empty, cells exactly as
// stored, a later row winning; empty when either column is missing.
KeyMap build_key_map(const SodirTable& parent, std::string_view key_column, std::string_view value_column);

struct LookupResult {
    std::vector<std::string> values;  // one per child row, empty on a miss
    std::uint64_t unmatched = 0;
};

// Each child row's `key_column` cell (empty when the column is missing) looked up in `map`.
LookupResult lookup_column(const SodirTable& child, std::string_view key_column, const KeyMap& map);

// Each backfill: nothing when one of its files is not a regular file, else the
// unmatched rows (0 when the column was already filled).
std::expected<std::optional<std::uint64_t>, SodirError> backfill_petreg_licence(const std::filesystem::path& csv_dir);
std::expected<std::optional<std::uint64_t>, SodirError> backfill_seismic_progress(const std::filesystem::path& csv_dir);
std::expected<std::optional<std::uint64_t>, SodirError> backfill_chrono_parent(const std::filesystem::path& csv_dir);
std::expected<std::optional<std::uint64_t>, SodirError> backfill_announced_block(const std::filesystem::path& csv_dir);

}  // namespace sodir::preprocess
