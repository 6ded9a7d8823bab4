// Status history and status list tables from the status periods.
#include "sodir/derived/enrich/status_tables.hpp"

#include <algorithm>
#include <set>
#include <string>

#include "core/format.hpp"
#include "sodir/derived/cells.hpp"
#include "sodir/derived/enrich/status_periods.hpp"

namespace sodir::derived {

namespace {

// Each of the three histories uses this five-column layout; only the name of the key column
// differs.
SodirTable history_table(std::string_view key_column) {
    return SodirTable::create({std::string(key_column), "status", "validFrom", "validTo", "basis"});
}

// validTo is the empty text for the last, still open period.
void append_period(SodirTable& t, const std::string& id, const StatusPeriod& p) {
    t.rows.push_back({id, p.status, temporal::format_date(p.valid_from), format_optional_date(p.valid_to),
                      std::string(p.basis)});
}

// Only looked at: shared with the other builders of the run that read it.
std::expected<std::shared_ptr<const SodirTable>, SodirError> read_input(const std::filesystem::path& csv_dir,
                                                                      std::string_view stem) {
    return SodirTable::read_shared(csv_dir / core::format("{}.csv", stem));
}

// Builds the history of entities with periods; returns its rows.
std::int64_t fill_history(SodirTable& out, const std::vector<EntityPeriods>& entities) {
    // This counts only the periods of entities with an id, exactly the rows the second loop
    // appends.
    std::size_t periods = 0;
    for (const auto& e : entities)
        if (!e.id.empty()) periods += e.periods.size();
    out.rows.reserve(out.rows.size() + periods);  // sized once: no doubling copy at the peak
    for (const auto& e : entities) {
        if (e.id.empty()) continue;
        for (const auto& p : e.periods) append_period(out, e.id, p);
    }
    // out starts with no rows, so its size is the number of periods written.
    return static_cast<std::int64_t>(out.rows.size());
}

}  // namespace

// The wellbore file is read a row at a time: its rows, every row's periods and
// the history never need to be held together. A first pass counts the history
// rows, so that the output is sized once (a doubling copy would land on the peak).
std::expected<SodirTable, SodirError> build_wellbore_status_hst(const std::filesystem::path& csv_dir,
                                                                DerivedStats& stats) {
    const auto path = csv_dir / "wellbore.csv";
    SodirTable out = history_table("wlbNpdidWellbore");
    WellboreColumns columns;
    // read_each takes this for the header on each pass, and each pass finds the columns anew from
    // it.
    auto find_columns = [&](const SodirTable& head) { columns = wellbore_columns(head); };
    std::size_t rows = 0;
    auto count = SodirTable::read_each(path, find_columns, [&](const SodirCells& row) {
        // This uses the same id test as the second pass, so the reserve matches the final row
        // count; each row's periods are computed twice, trading time for peak memory.
        if (!columns.id(row).empty()) rows += wellbore_periods(columns, row).size();
    });
    if (!count) return std::unexpected(std::move(count.error()));
    out.rows.reserve(rows);
    std::int64_t wells = 0;
    auto read = SodirTable::read_each(
        path, find_columns,
        [&](const SodirCells& row) {
            const std::string_view id = columns.id(row);
            if (id.empty()) return;
            const auto periods = wellbore_periods(columns, row);
            if (periods.empty()) return;
            // Counts only the wellbores that have an id and at least one period.
            ++wells;
            const std::string key(id);
            for (const auto& p : periods) append_period(out, key, p);
        });
    if (!read) return std::unexpected(std::move(read.error()));
    stats.add("well_status_periods", static_cast<std::int64_t>(out.rows.size()));
    stats.add("well_status_wells", wells);
    return out;
}

std::expected<SodirTable, SodirError> build_facility_status_hst(const std::filesystem::path& csv_dir,
                                                                DerivedStats& stats) {
    auto facility = read_input(csv_dir, "facility");
    if (!facility) return std::unexpected(std::move(facility.error()));
    SodirTable out = history_table("fclNpdidFacility");
    // The count recorded is fill_history's row count.
    stats.add("facility_status_periods", fill_history(out, facility_phases(**facility)));
    return out;
}

std::expected<SodirTable, SodirError> build_pipeline_status_hst(const std::filesystem::path& csv_dir,
                                                                DerivedStats& stats) {
    auto pipeline = read_input(csv_dir, "pipeline");
    if (!pipeline) return std::unexpected(std::move(pipeline.error()));
    SodirTable out = history_table("pplNpdidPipeline");
    for (const auto& [id, period] : pipeline_current_phases(**pipeline))
        if (!id.empty()) append_period(out, id, period);
    stats.add("pipeline_status_periods", static_cast<std::int64_t>(out.rows.size()));
    return out;
}

std::expected<SodirTable, SodirError> build_well_status(const std::filesystem::path& csv_dir, DerivedStats&) {
    std::set<std::string> others;  // bytewise order, a prefix before its extensions
    WellboreColumns columns;
    auto read = SodirTable::read_each(
        csv_dir / "wellbore.csv", [&](const SodirTable& head) { columns = wellbore_columns(head); },
        [&](const SodirCells& row) {
            for (const auto& p : wellbore_periods(columns, row))
                if (std::find(WELL_STATUS_ORDER.begin(), WELL_STATUS_ORDER.end(), p.status) == WELL_STATUS_ORDER.end())
                    others.insert(p.status);
        });
    if (!read) return std::unexpected(std::move(read.error()));
    SodirTable out = SodirTable::create({"name", "phase_order"});
    for (std::size_t i = 0; i < WELL_STATUS_ORDER.size(); ++i)
        out.rows.push_back({std::string(WELL_STATUS_ORDER[i]), core::format("{}", i + 1)});
    // Statuses outside the fixed order follow in the set's bytewise order, each with an empty
    // phase_order.
    for (const auto& s : others) out.rows.push_back({s, ""});
    return out;
}

std::expected<SodirTable, SodirError> build_facility_status(const std::filesystem::path& csv_dir, DerivedStats&) {
    std::set<std::string> names;
    // Each input is optional: a missing facility.csv or pipeline.csv adds no names, but a present
    // file that fails to read fails the build.
    if (is_regular_file_at(csv_dir / "facility.csv")) {
        auto facility = read_input(csv_dir, "facility");
        if (!facility) return std::unexpected(std::move(facility.error()));
        for (const auto& e : facility_phases(**facility))
            for (const auto& p : e.periods) names.insert(p.status);
    }
    if (is_regular_file_at(csv_dir / "pipeline.csv")) {
        auto pipeline = read_input(csv_dir, "pipeline");
        if (!pipeline) return std::unexpected(std::move(pipeline.error()));
        for (const auto& [id, p] : pipeline_current_phases(**pipeline)) names.insert(p.status);
    }
    SodirTable out = SodirTable::create({"name"});
    // Names from facilities and pipelines are merged with duplicates removed and listed in
    // bytewise order.
    for (const auto& s : names) out.rows.push_back({s});
    return out;
}

}  // namespace sodir::derived
