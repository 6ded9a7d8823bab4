// Lookup of an output table by name.
#include "sec/extract/tables.hpp"

namespace sec::extract {

// A linear scan whose index is cast straight to Table, which holds while the enum and
// OUTPUT_TABLES keep one order.
std::optional<Table> find_table(std::string_view name) {
    for (std::size_t i = 0; i < OUTPUT_TABLES.size(); ++i)
        if (OUTPUT_TABLES[i].name == name) return static_cast<Table>(i);
    return std::nullopt;
}

// 20 own columns plus 8 provenance give 28.
static_assert(table_width(OUTPUT_TABLES[static_cast<std::size_t>(Table::ActivistFiling)]) == 28);
// 4 own columns plus 8 provenance give 12.
static_assert(table_width(OUTPUT_TABLES[static_cast<std::size_t>(Table::HolderGroup)]) == 12);

}  // namespace sec::extract
