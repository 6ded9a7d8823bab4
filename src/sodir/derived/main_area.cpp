// Upper-casing of the main-area columns.
#include "sodir/derived/main_area.hpp"

#include <algorithm>

#include "text/unicode.hpp"

namespace sodir::derived {

namespace {

bool has_non_lower_ascii_only(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80 || (c >= 'a' && c <= 'z')) return false;
    return true;
}

}  // namespace

void uppercase_main_area_columns(SodirTable& table) {
    for (std::size_t i = 0; i < table.headers.size(); ++i) {
        if (std::find(MAIN_AREA_COLUMNS.begin(), MAIN_AREA_COLUMNS.end(), table.headers[i]) == MAIN_AREA_COLUMNS.end())
            continue;
        for (auto& row : table.rows) {
            if (i >= row.size()) continue;
            // Most cells are already upper-case ASCII; they need no case mapping.
            if (has_non_lower_ascii_only(row[i])) continue;
            row[i] = text::to_upper(row[i]);
        }
    }
}

}  // namespace sodir::derived
