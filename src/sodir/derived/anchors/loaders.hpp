// Loading the inputs of the window builders: optional tables, tables with
// upper-cased main areas, and the earliest usable start per key of a history table.
#pragma once

#include <expected>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "sodir/error.hpp"
#include "sodir/table.hpp"
#include "sodir/temporal/date_cell.hpp"

namespace sodir::derived::anchors {

// Key (trimmed, never empty) -> the earliest usable start met for it.
using EarliestStarts = std::map<std::string, temporal::Date, std::less<>>;

// "{stem}.csv" of the folder when it is a regular file; nothing otherwise.
std::expected<std::optional<SodirTable>, SodirError> load_optional_table(const std::filesystem::path& csv_dir,
                                                                         std::string_view stem);

// "{stem}.csv" read with its main-area columns upper-cased.
std::expected<SodirTable, SodirError> load_main_area_table(const std::filesystem::path& csv_dir,
                                                           std::string_view stem);

// Per key, the earliest from date on or after the cut-off of the rows whose to
// date is not before the day before their from date. An absent table is empty.
std::expected<EarliestStarts, SodirError> earliest_start_by_key(const std::filesystem::path& csv_dir,
                                                                std::string_view stem, std::string_view key_column,
                                                                std::string_view from_column,
                                                                std::string_view to_column);

}  // namespace sodir::derived::anchors
