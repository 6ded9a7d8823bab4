// Reserves snapshot windows. Snapshots of one group are ordered by date, then
// version number (absent first), then version text; a row's window ends at the
// first snapshot of its group after its own.
#include "sodir/derived/reserves/validity.hpp"

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "core/format.hpp"
#include "sodir/derived/cells.hpp"

namespace sodir::derived::reserves {

namespace {

struct Snapshot {
    Date date;
    std::optional<std::int64_t> version;  // nullopt sorts before every number
    std::string_view version_text;

    // Tuple order compares date first, then version, where an empty optional sorts below any
    // number, then the text. For example, (D, empty, "a") < (D, 1, "1") < (D, 2, "2") < (D+1,
    // ...).
    auto key() const { return std::tie(date, version, version_text); }
    bool operator<(const Snapshot& o) const { return key() < o.key(); }
    bool operator==(const Snapshot& o) const { return key() == o.key(); }
};

}  // namespace

// Gives one snapshot to each row with a readable date and collects keyed snapshots into sorted
// groups. Each row's window then ends at the first group snapshot strictly after its own. A failed
// read is returned as is.
std::expected<SodirTable, SodirError> build_reserves_validity(const std::filesystem::path& csv_dir,
                                                              const ReservesSpec& spec, DerivedStats& stats) {
    auto read = SodirTable::read(csv_dir / core::format("{}.csv", spec.table));
    if (!read) return std::unexpected(std::move(read.error()));
    SodirTable& table = *read;
    const Column key = column(table, spec.key_column);
    const Column date = column(table, spec.date_column);
    const Column version = spec.version_column ? column(table, *spec.version_column) : Column{};

    const std::size_t n = table.rows.size();
    // Indexed by row; a row without a readable date stays empty here and later gets neither
    // existsFrom nor existsTo.
    std::vector<std::optional<Snapshot>> snaps(n);
    // The keys borrow text from the table's rows, so the map must not outlive `table`.
    std::map<std::string_view, std::vector<Snapshot>, std::less<>> groups;
    for (std::size_t r = 0; r < n; ++r) {
        const auto& row = table.rows[r];
        auto d = date.date(row, Cutoff::Keep);
        if (!d) continue;
        Snapshot s{*d, std::nullopt, version(row)};
        // A numeric version text is parsed and saturated into 64 bits; text that does not parse
        // leaves the version empty, so the row sorts before numbered snapshots of its date.
        if (auto v = read_number(s.version_text)) s.version = saturate_to_i64(*v);
        snaps[r] = s;
        // A blank key names no field or discovery: such rows are not chained
        // into one group across unrelated records.
        if (!key(row).empty()) groups[key(row)].push_back(s);
    }
    // Sorting is what upper_bound needs. Exact duplicates are dropped, and upper_bound would pass
    // over them anyway, so identical rows share one end date rather than ending each other.
    for (auto& [k, list] : groups) {
        std::sort(list.begin(), list.end());
        list.erase(std::unique(list.begin(), list.end()), list.end());
    }

    std::vector<std::optional<Date>> from(n), to(n);
    std::int64_t same_day = 0;
    for (std::size_t r = 0; r < n; ++r) {
        if (!snaps[r]) continue;
        from[r] = snaps[r]->date;
        const std::string_view k = key(table.rows[r]);
        if (k.empty()) continue;
        // The lookup cannot miss: every dated row with a non-empty key was pushed under this same
        // key in the first loop.
        const auto& list = groups.find(k)->second;
        // For example, a group holds (2020-01-01, v1), (2020-01-01, v2) and (2021-06-30, v3). Row
        // v1 ends 2020-01-01 and is counted as same-day, v2 ends 2021-06-30, and v3 has no end.
        auto next = std::upper_bound(list.begin(), list.end(), *snaps[r]);
        if (next != list.end()) {
            to[r] = next->date;
            if (next->date == snaps[r]->date) ++same_day;
        }
    }
    // A zero count still creates the counter, so each table built here reports it.
    stats.add(core::format("{}_superseded_same_day", spec.table), same_day);
    table.set_column("existsFrom", format_dates(from));
    table.set_column("existsTo", format_dates(to));
    return std::move(table);
}

// Each of these thin wrappers binds one spec to the Builder signature; only FIELD_RESERVES names a
// version column.
std::expected<SodirTable, SodirError> build_field_reserves(const std::filesystem::path& csv_dir, DerivedStats& stats) {
    return build_reserves_validity(csv_dir, FIELD_RESERVES, stats);
}

std::expected<SodirTable, SodirError> build_discovery_reserves(const std::filesystem::path& csv_dir,
                                                               DerivedStats& stats) {
    return build_reserves_validity(csv_dir, DISCOVERY_RESERVES, stats);
}

std::expected<SodirTable, SodirError> build_field_reserves_company(const std::filesystem::path& csv_dir,
                                                                   DerivedStats& stats) {
    return build_reserves_validity(csv_dir, FIELD_RESERVES_COMPANY, stats);
}

}  // namespace sodir::derived::reserves
