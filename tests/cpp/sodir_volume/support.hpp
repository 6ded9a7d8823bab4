// Rows built in memory for the volume tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sodir/volume/rows.hpp"

namespace volume_test {

// Rows of a table with these header names; each row holds the cells given
// (fewer than the header: the trailing columns are absent).
inline std::vector<sodir::volume::SodirRow> make_rows(const std::vector<std::string>& header,
                                                      const std::vector<std::vector<std::string>>& cells) {
    csv::Record h;
    for (const auto& name : header) h.push_back(name);
    auto index = std::make_shared<const sodir::volume::ColumnIndex>(sodir::volume::ColumnIndex::from_header(h));
    std::vector<sodir::volume::SodirRow> rows;
    for (const auto& r : cells) {
        sodir::volume::SodirRow row;
        row.columns = index;
        for (const auto& c : r) row.cells.push_back(c);
        rows.push_back(std::move(row));
    }
    return rows;
}

inline std::vector<const sodir::volume::SodirRow*> refs(const std::vector<sodir::volume::SodirRow>& rows) {
    std::vector<const sodir::volume::SodirRow*> out;
    for (const auto& r : rows) out.push_back(&r);
    return out;
}

}  // namespace volume_test
