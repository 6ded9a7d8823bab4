// Main-area names are compared upper-cased across tables: the columns holding
// them are upper-cased (full Unicode mapping) wherever a table is loaded.
#pragma once

#include <array>
#include <string_view>

#include "sodir/table.hpp"

namespace sodir::derived {

inline constexpr std::array<std::string_view, 4> MAIN_AREA_COLUMNS = {"fldMainArea", "prlMainArea", "blcMainArea",
                                                                      "nmaName"};

// Upper-cases every cell of every column named exactly like a main-area column.
void uppercase_main_area_columns(SodirTable& table);

}  // namespace sodir::derived
