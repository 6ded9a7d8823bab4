// Fixtures of the derived-table tests: a scratch csv/ folder filled with small
// tables, a builder run over it, and cell lookups by column name.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "sodir/derived/registry.hpp"
#include "sodir/table.hpp"
#include "tests/cpp/support/files.hpp"

namespace derived_test {

using Files = std::map<std::string, std::string>;

struct Built {
    sodir::SodirTable table;
    sodir::derived::DerivedStats stats;

    // The cells of one column, by name.
    std::vector<std::string> col(std::string_view name) const {
        std::vector<std::string> out;
        auto i = table.column(name);
        EXPECT_TRUE(i.has_value()) << "no column " << name;
        if (!i) return out;
        for (const auto& row : table.rows) out.push_back(*i < row.size() ? row[*i] : "<short>");
        return out;
    }
    std::int64_t counter(std::string_view name) const {
        auto it = stats.counters.find(name);
        EXPECT_NE(it, stats.counters.end()) << "no counter " << name;
        return it == stats.counters.end() ? -1 : it->second;
    }
};

inline Built build(sodir::derived::Builder builder, const Files& files) {
    test_support::TempDir dir;
    for (const auto& [name, bytes] : files) test_support::write_file(dir.file(name), bytes);
    Built b;
    auto t = builder(dir.path(), b.stats);
    EXPECT_TRUE(t.has_value()) << (t ? "" : t.error().render());
    if (t) b.table = std::move(*t);
    // Every built table must be writable as it is.
    if (t) {
        EXPECT_TRUE(b.table.write(dir.file("out.csv")).has_value());
    }
    return b;
}

using Col = std::vector<std::string>;

}  // namespace derived_test
