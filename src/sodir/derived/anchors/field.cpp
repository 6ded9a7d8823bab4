// The field table. Rows without a key are passed over on every side: an empty
// field id names no field, so it must not collect a stray snapshot or the
// production of every profile row without a carrier.
#include "sodir/derived/anchors/field.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <vector>

#include "sodir/derived/anchors/loaders.hpp"
#include "sodir/derived/cells.hpp"

namespace sodir::derived::anchors {

namespace {

struct Snapshot {
    Date date;
    std::int64_t version;
    std::size_t row;  // the source row supplying the version text and values
};

}  // namespace

std::optional<std::string> format_produced_oe(double sum) {
    if (!(sum > 0)) return std::nullopt;  // also NaN
    const double scaled = sum * 1000000.0;
    if (!std::isfinite(scaled)) return std::nullopt;
    const double rounded = std::round(scaled) / 1000000.0;  // halves away from zero
    if (!std::isfinite(rounded)) return std::nullopt;
    // Fixed notation of the shortest round-trip digits; the largest double has
    // 309 integral digits.
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, rounded, std::chars_format::fixed);
    if (r.ec != std::errc()) return std::nullopt;
    return std::string(buf, r.ptr);
}

std::expected<SodirTable, SodirError> build_field(const std::filesystem::path& csv_dir, DerivedStats& stats) {
    auto read = load_main_area_table(csv_dir, "field");
    if (!read) return std::unexpected(std::move(read.error()));
    SodirTable& table = *read;

    EarliestStarts starts;
    for (const auto& h : FIELD_HISTORY_TABLES) {
        auto one = earliest_start_by_key(csv_dir, h.stem, "fldNpdidField", h.from_column, h.to_column);
        if (!one) return std::unexpected(std::move(one.error()));
        for (auto& [k, d] : *one) {
            auto it = starts.find(k);
            if (it == starts.end())
                starts.emplace(k, d);
            else if (d < it->second)
                it->second = d;
        }
    }

    const Column field_id = column(table, "fldNpdidField");
    std::vector<std::string> ids;
    ids.reserve(table.rows.size());
    for (const auto& row : table.rows) ids.emplace_back(field_id(row));

    // Latest snapshot per field: later date, or same date and greater version.
    auto reserves = load_optional_table(csv_dir, "field_reserves");
    if (!reserves) return std::unexpected(std::move(reserves.error()));
    std::map<std::string_view, Snapshot, std::less<>> snapshots;
    Column res_version, res_key;
    std::array<Column, FIELD_RESERVE_COLUMNS.size()> res_values{};
    if (*reserves) {
        const SodirTable& res = **reserves;
        res_key = column(res, "fldNpdidField");
        res_version = column(res, "fldVersion");
        const Column res_date = column(res, "fldDateOffResEstDisplay");
        for (std::size_t i = 0; i < res_values.size(); ++i) res_values[i] = column(res, FIELD_RESERVE_COLUMNS[i]);
        for (std::size_t r = 0; r < res.rows.size(); ++r) {
            const auto& row = res.rows[r];
            auto d = res_date.date(row, Cutoff::Keep);
            if (!d) continue;
            std::string_view key = res_key(row);
            if (key.empty()) continue;
            auto v = read_number(res_version(row));
            const std::int64_t version = v ? saturate_to_i64(*v) : std::numeric_limits<std::int64_t>::min();
            auto [it, inserted] = snapshots.try_emplace(key, Snapshot{*d, version, r});
            if (inserted) continue;
            if (*d > it->second.date || (*d == it->second.date && version > it->second.version))
                it->second = Snapshot{*d, version, r};
        }
    }

    std::int64_t with_snapshot = 0;
    std::vector<std::vector<std::string>> values(FIELD_RESERVE_COLUMNS.size());
    std::vector<std::string> reserves_date, reserves_version;
    for (auto& v : values) v.reserve(ids.size());
    for (const auto& id : ids) {
        const Snapshot* s = nullptr;
        if (!id.empty()) {
            auto it = snapshots.find(id);
            if (it != snapshots.end()) s = &it->second;
        }
        if (s == nullptr) {
            for (auto& v : values) v.emplace_back();
            reserves_date.emplace_back();
            reserves_version.emplace_back();
            continue;
        }
        ++with_snapshot;
        const auto& row = (**reserves).rows[s->row];
        for (std::size_t i = 0; i < values.size(); ++i) values[i].emplace_back(res_values[i](row));
        reserves_date.push_back(temporal::format_date(s->date));
        reserves_version.emplace_back(res_version(row));
    }
    stats.add("field_reserves_snapshots", with_snapshot);
    snapshots.clear();
    reserves->reset();  // its cells are copied out: not held while the profiles are read
    for (std::size_t i = 0; i < values.size(); ++i) table.set_column(FIELD_RESERVE_COLUMNS[i], std::move(values[i]));
    table.set_column("fldReservesDate", std::move(reserves_date));
    table.set_column("fldReservesVersion", std::move(reserves_version));

    // Monthly produced oil equivalents per field carrier, read a row at a time:
    // the profiles are the largest input and only these sums are kept of them.
    std::map<std::string, double, std::less<>> sums;
    if (const auto profiles_path = csv_dir / "profiles.csv"; is_regular_file_at(profiles_path)) {
        bool has_period = false;
        Column period, kind, carrier, oe;
        auto read_profiles = SodirTable::read_each(
            profiles_path,
            [&](const SodirTable& prf) {
                has_period = prf.column("prfPeriod").has_value();
                period = column(prf, "prfPeriod");
                kind = column(prf, "prfInformationCarrierKind");
                carrier = column(prf, "prfNpdidInformationCarrier");
                oe = column(prf, "prfPrdOeNetMillSm3");
            },
            [&](const SodirCells& row) {
                if (!has_period) return;
                if (period(row) != "month" || kind(row) != "FIELD") return;
                auto v = read_number(oe(row));
                // A NaN or an infinity would turn the whole sum into one and empty the cell.
                if (!v || !std::isfinite(*v)) return;
                std::string_view key = carrier(row);
                if (key.empty()) return;
                auto it = sums.find(key);
                if (it == sums.end()) it = sums.emplace(std::string(key), 0.0).first;
                it->second += *v;
            });
        if (!read_profiles) return std::unexpected(std::move(read_profiles.error()));
    }
    std::vector<std::string> produced;
    produced.reserve(ids.size());
    std::int64_t with_produced = 0;
    for (const auto& id : ids) {
        std::optional<std::string> cell;
        if (!id.empty())
            if (auto it = sums.find(id); it != sums.end()) cell = format_produced_oe(it->second);
        if (cell) ++with_produced;
        produced.push_back(cell.value_or(std::string()));
    }
    stats.add("field_produced_oe", with_produced);
    table.set_column("fldProducedOE", std::move(produced));

    // The history start wins whenever present; else 1 January of the discovery year.
    const Column year = column(table, "fldDiscoveryYear");
    std::vector<std::optional<Date>> from(ids.size());
    for (std::size_t r = 0; r < ids.size(); ++r) {
        if (!ids[r].empty())
            if (auto it = starts.find(ids[r]); it != starts.end()) {
                from[r] = it->second;
                continue;
            }
        from[r] = year_start(year(table.rows[r]));
    }
    table.set_column("existsFrom", format_dates(from));
    table.set_column("existsTo", std::vector<std::string>(ids.size()));
    return std::move(table);
}

}  // namespace sodir::derived::anchors
