// The derived tables a blueprint can ask for: each one's name, the dataset it is
// built from and its builder, in build order; and the runner that builds the
// requested ones into the csv/ folder.
#pragma once

#include <array>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "sodir/derived/stats.hpp"
#include "sodir/error.hpp"
#include "sodir/table.hpp"

namespace sodir::derived {

// Reads what it needs from the csv folder and returns the finished table (the
// runner writes it); may add counters.
using Builder = std::expected<SodirTable, SodirError> (*)(const std::filesystem::path& csv_dir, DerivedStats& stats);

struct DerivedTableSpec {
    std::string_view name;    // output "{name}.csv"
    std::string_view source;  // its CSV must be a regular file for the builder to run
    Builder build;            // null while the builder does not exist yet: the row is passed over
};

inline constexpr std::size_t DERIVED_TABLE_COUNT = 20;
extern const std::array<DerivedTableSpec, DERIVED_TABLE_COUNT> DERIVED_TABLES;

// The source stem of the registry row named exactly `stem`.
std::optional<std::string_view> source_stem_of(std::string_view stem);

// The registry's own copy of the name equal to `stem`.
std::optional<std::string_view> registered_name(std::string_view stem);

// Builds the requested tables in registry order (unknown names ignored, each
// row at most once). A row whose source is not a regular file has its old
// output deleted instead. The first failure ends the run; tables written
// before it stay. A stop request (Ctrl-C) seen between builders ends the run
// "... before building {name}"; one seen inside a builder (its reads, loops
// or write) ends it "... while building {name}", its old output untouched.
std::expected<DerivedStats, SodirError> run_requested(const std::filesystem::path& csv_dir,
                                                      std::span<const std::string> requested);

// The same over any table of rows (run_requested passes DERIVED_TABLES).
std::expected<DerivedStats, SodirError> run_specs(const std::filesystem::path& csv_dir,
                                                  std::span<const DerivedTableSpec> specs,
                                                  std::span<const std::string> requested);

}  // namespace sodir::derived
