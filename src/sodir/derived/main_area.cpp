// Upper-casing of the main-area columns.
#include "sodir/derived/main_area.hpp"

#include <algorithm>

#include "text/unicode.hpp"

namespace sodir::derived {

namespace {

bool is_ascii(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

}  // namespace

void uppercase_main_area_columns(SodirTable& table) {
    for (std::size_t i = 0; i < table.headers.size(); ++i) {
        if (std::find(MAIN_AREA_COLUMNS.begin(), MAIN_AREA_COLUMNS.end(), table.headers[i]) == MAIN_AREA_COLUMNS.end())
            continue;
        for (auto& row : table.rows) {
            if (i >= row.size()) continue;
            // Full case mapping changes no ASCII letter but a-z, and those one to one.
            if (is_ascii(row[i])) {
                // Same length: the cell's bytes are changed where they stand.
                for (char& c : row.cell_bytes(i)) c = text::ascii_upper(c);
            } else {
                row.set(i, text::to_upper(row[i]));
            }
        }
    }
}

}  // namespace sodir::derived
