// Valid-time copies of the history tables: "_derived_temporal_{table}.csv"
// beside each requested table, inverted periods dropped into
// "_derived_temporal_rejects.csv".
#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "sodir/error.hpp"

namespace sodir::temporal {

inline constexpr std::string_view TEMPORAL_PREFIX = "_derived_temporal_";
inline constexpr std::string_view TEMPORAL_REJECTS = "_derived_temporal_rejects";

struct TemporalTableSpec {
    std::string_view table;
    std::string_view from_column;
    std::string_view to_column;
    std::string_view key_column;
};

extern const std::array<TemporalTableSpec, 22> TEMPORAL_TABLES;

// The history table a "_derived_temporal_{table}" stem asks for, or nothing.
std::optional<std::string_view> temporal_source_stem(std::string_view stem);

struct TemporalCounts {
    std::uint64_t temporal_tables = 0;
    std::uint64_t temporal_empty_kept = 0;
    std::uint64_t temporal_inverted_dropped = 0;
};

// Writes the copies of the requested tables (in TEMPORAL_TABLES order) and the
// rejects file; an empty request touches nothing. A stop request (Ctrl-C),
// looked for per table and every few thousand rows, ends it as
// SodirError::Interrupted "Sodir preprocessing interrupted during the
// valid-time copies", before the rejects file and the table at hand are written.
std::expected<TemporalCounts, SodirError> build_temporal_copies(const std::filesystem::path& csv_dir,
                                                                std::span<const std::string> requested);

}  // namespace sodir::temporal
