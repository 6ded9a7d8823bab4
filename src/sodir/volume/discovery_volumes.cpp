// Deciding and writing the volume row of every discovery.
#include "sodir/volume/discovery_volumes.hpp"

#include <unordered_set>
#include <utility>
#include <vector>

#include "core/format.hpp"
#include "core/stable_merge_sort.hpp"
#include "csv/writer.hpp"
#include "sodir/id_order.hpp"
#include "sodir/table.hpp"
#include "sodir/volume/date_cell.hpp"
#include "sodir/volume/sha256.hpp"
#include "sodir/volume/volume_row.hpp"
#include "sodir/stop_poll.hpp"
#include "sodir/table_file.hpp"

namespace sodir::volume {

std::optional<std::string_view> row_discovery_id(const SodirRow& row) { return row.present("dscNpdidDiscovery"); }

// Needs both cells present. If either is absent, the row contributes nothing.
std::optional<std::pair<std::string_view, std::string_view>> row_key_pair(const SodirRow& row, std::string_view key_column,
                                                                          std::string_view value_column) {
    const auto key = row.present(key_column);
    if (!key) return std::nullopt;
    const auto value = row.present(value_column);
    if (!value) return std::nullopt;
    return std::pair{*key, *value};
}

// The one-step inclusion a discovery row states: its own id mapped to the discovery that holds its
// resources.
std::optional<std::pair<std::string_view, std::string_view>> redirect_entry(const SodirRow& row) {
    return row_key_pair(row, "dscNpdidDiscovery", "dscNpdidResInclInDisc");
}

// A discovery without a field passes the earliest-discovery test. The ids returned become the
// owners whose included discoveries are marked "included_in_reporting_discovery".
std::optional<std::string> volume_owner_id(const DiscoveryChronology& entry, const SummaryMap& reporting_estimates,
                                           const EarliestByField& earliest) {
    if (entry.source_discovery_id != entry.discovery_id) return std::nullopt;
    if (!reporting_estimates.contains(entry.discovery_id)) return std::nullopt;
    if (entry.field_id) {
        const auto it = earliest.find(*entry.field_id);
        if (it == earliest.end() || it->second != entry.discovery_id) return std::nullopt;
    }
    return entry.discovery_id;
}

namespace {

// An optional input: no rows when it is not a regular file.
std::expected<void, SodirError> read_optional(const std::filesystem::path& path,
                                              const std::function<void(SodirRow&)>& on_row) {
    // A missing path or a directory counts as success with no rows.
    if (!is_regular_file_at(path)) return {};
    return for_each_indexed_row(path, on_row);
}

std::expected<std::vector<SodirRow>, SodirError> read_optional_rows(const std::filesystem::path& path) {
    if (!is_regular_file_at(path)) return std::vector<SodirRow>{};
    return open_csv_indexed(path);
}

// Both present cells of two columns.
struct PairReader {
    ColumnRef key, value;

    std::optional<std::pair<std::string_view, std::string_view>> operator()(const SodirRow& row) {
        const auto k = key.present(row);
        if (!k) return std::nullopt;
        const auto v = value.present(row);
        if (!v) return std::nullopt;
        return std::pair{*k, *v};
    }
};

// Names this step in interruption errors, and derive_discovery_volumes also adds it to every
// failure.
constexpr std::string_view STEP = "the discovery volumes";

// True when `a` places its discovery before the field's current candidate `b`.
bool earlier(const DiscoveryChronology& a, const DiscoveryChronology& b) {
    // A dated record comes before an undated one. Dates are normalised "%Y-%m-%d", so comparing
    // the text is calendar order: "1971-06-01" comes before "1974-01-01". Records with equal or
    // missing dates fall back to the numeric id comparison.
    if (a.chronology_date.has_value() != b.chronology_date.has_value()) return a.chronology_date.has_value();
    if (a.chronology_date && *a.chronology_date != *b.chronology_date) return *a.chronology_date < *b.chronology_date;
    return compare_ids_numeric(a.discovery_id, b.discovery_id) < 0;
}

using OutputRow = std::array<std::string, VOLUME_COLUMNS.size()>;

// Fills the prefix cells, then seven latest-estimate cells: date, class and five recoverable
// values. The row needs room for prefix.size() + 7 cells. All seven are empty when the discovery
// has no estimate of its own.
void append_latest(OutputRow& row, const VolumeRowPrefix& prefix, const VolumeEstimate* latest) {
    for (std::size_t i = 0; i < prefix.size(); ++i) row[i] = prefix[i];
    std::size_t at = prefix.size();
    row[at++] = latest ? latest->estimate_date : std::string();
    row[at++] = latest ? latest->resource_class : std::string();
    for (std::size_t i = 0; i < 5; ++i) row[at++] = latest ? number_cell(latest->recoverable[i]) : std::string();
}

// Every loop over rows looks for a stop now and then; a stop found in one
// (or in a table read) leaves before the output is put into place.
std::expected<VolumeReport, SodirError> derive(const std::filesystem::path& csv_dir) {
    const auto discovery_path = csv_dir / "discovery.csv";
    // Without discovery.csv, zero counts are returned and nothing is read or written.
    if (!is_regular_file_at(discovery_path)) return VolumeReport{};

    auto discoveries = open_csv_indexed(discovery_path);
    if (!discoveries) return std::unexpected(std::move(discoveries.error()));
    auto discovery_reserves = read_optional_rows(csv_dir / "discovery_reserves.csv");
    if (!discovery_reserves) return std::unexpected(std::move(discovery_reserves.error()));
    auto field_reserves = read_optional_rows(csv_dir / "field_reserves.csv");
    if (!field_reserves) return std::unexpected(std::move(field_reserves.error()));

    // Known ids and inclusions from the discovery rows (the last row of an id wins).
    IdSet known_ids;
    RedirectMap redirects;
    for (const SodirRow& row : *discoveries) {
        if (const auto id = row_discovery_id(row)) known_ids.emplace(*id);
        // insert_or_assign lets the last row of an id decide its redirect.
        if (const auto entry = redirect_entry(row)) redirects.insert_or_assign(std::string(entry->first), std::string(entry->second));
    }

    // The inclusion history and the wellbores are only needed for the chronology:
    // read them row by row into the two maps, not whole.
    InclusionMap inclusions;
    {
        PairReader field_date{ColumnRef("fldNpdidField"), ColumnRef("fldDiscoveryInclFromDate")};
        ColumnRef discovery_ref("dscNpdidDiscovery");
        // Keeps the earliest date of each (field, discovery) pair. Rows missing a cell, or with a
        // date that does not normalise, are skipped. Normalised text compares in calendar order.
        auto done = read_optional(csv_dir / "field_discoveries_incl_hst.csv", [&](SodirRow& row) {
            const auto fd = field_date(row);
            if (!fd) return;
            const auto discovery = discovery_ref.present(row);
            if (!discovery) return;
            auto date = normalize_date_cell(fd->second);
            if (!date) return;
            auto key = std::make_pair(std::string(fd->first), std::string(*discovery));
            auto it = inclusions.find(key);
            if (it == inclusions.end()) inclusions.emplace(std::move(key), std::move(*date));
            else if (*date < it->second) it->second = std::move(*date);
        });
        if (!done) return std::unexpected(std::move(done.error()));
    }
    CompletionMap completions;
    {
        PairReader completion{ColumnRef("wlbNpdidWellbore"), ColumnRef("wlbCompletionDate")};
        // Completion dates are stored raw, with the last row of a wellbore winning.
        // discovery_chronology normalises them when it uses them.
        auto done = read_optional(csv_dir / "wellbore.csv", [&](SodirRow& row) {
            if (const auto p = completion(row)) completions.insert_or_assign(std::string(p->first), std::string(p->second));
        });
        if (!done) return std::unexpected(std::move(done.error()));
    }

    // Chronology list: id order, the first record of each id text kept
    // wherever the (not transitive) order put its repeats.
    std::vector<DiscoveryChronology> entries;
    StopPoll poll;
    for (const SodirRow& row : *discoveries) {
        if (poll.stopped()) return std::unexpected(interrupted_during(STEP));
        // A row without a present discovery id gives no record.
        if (auto c = discovery_chronology(row, redirects, known_ids, completions, inclusions)) entries.push_back(std::move(*c));
    }
    // The maps are only read by discovery_chronology, so they are emptied once every record is
    // built.
    completions.clear();
    inclusions.clear();
    // The sort is stable. The block below then keeps the first record it meets for each exact id
    // text and drops the others.
    core::stable_merge_sort(entries, [](const DiscoveryChronology& a, const DiscoveryChronology& b) {
        return compare_ids_numeric(a.discovery_id, b.discovery_id) < 0;
    });
    {
        std::unordered_set<std::string> kept;
        std::vector<DiscoveryChronology> unique;
        unique.reserve(entries.size());
        for (auto& e : entries)
            if (kept.insert(e.discovery_id).second) unique.push_back(std::move(e));
        entries = std::move(unique);
    }

    // Reserves summaries.
    RowGroups reporting_groups;
    {
        ColumnRef id_ref("dscNpdidDiscovery");
        // Reserves rows repeat their discovery: each chain is followed once.
        std::map<std::string_view, std::vector<const SodirRow*>*, std::less<>> group_of;
        for (const SodirRow& row : *discovery_reserves) {
            const auto id = id_ref.present(row);
            if (!id) continue;
            auto it = group_of.find(*id);
            if (it == group_of.end()) {
                auto reporting = resolve_redirect(*id, redirects, known_ids);
                // Pointers to std::map values stay valid across later inserts, so the cached group
                // pointer can be reused.
                it = group_of.emplace(*id, reporting ? &reporting_groups[std::move(*reporting)] : nullptr).first;
            }
            if (it->second) it->second->push_back(&row);
        }
    }
    // Each discovery's own rows, keyed by its own id. These feed the latest-estimate columns and
    // are reused for reporting groups that contain the reporting discovery's own rows.
    const SummaryMap discovery_estimates =
        group_reserves_by_key(*discovery_reserves, "dscNpdidDiscovery", DISCOVERY_DATE_COLUMN, false);
    // Estimates keyed by reporting discovery. They cover the rows of every discovery whose chain
    // ends there.
    const SummaryMap reporting_estimates = summarize_reporting_groups(reporting_groups, &discovery_estimates);
    // Field reserves use the field column names; in the distinct key, the class is left out for
    // this basis.
    const SummaryMap field_estimates =
        group_reserves_by_key(*field_reserves, "fldNpdidField", FIELD_DATE_COLUMN, true);

    // The earliest discovery of each field.
    std::map<std::string_view, const DiscoveryChronology*, std::less<>> earliest_entry;
    // The keys point into the field_id strings of entries, which are not changed afterwards. The
    // first record of a field is taken, then replaced by any record earlier() places before it.
    for (const auto& e : entries) {
        if (!e.field_id) continue;
        auto [it, fresh] = earliest_entry.try_emplace(*e.field_id, &e);
        if (!fresh && earlier(e, *it->second)) it->second = &e;
    }
    EarliestByField earliest;
    for (const auto& [field, e] : earliest_entry) earliest.emplace(std::string(field), e->discovery_id);

    IdSet owners;
    // Owners are only discoveries that both report their own volume and are eligible to hold it. A
    // redirected discovery is marked included only when its target is in this set.
    for (const auto& e : entries)
        if (auto id = volume_owner_id(e, reporting_estimates, earliest)) owners.insert(std::move(*id));

    // Write the rows as they are decided.
    const auto final_path = csv_dir / VOLUME_FILE;
    auto writer = open_table_file(final_path, std::span<const std::string_view>(VOLUME_COLUMNS));
    if (!writer) return std::unexpected(std::move(writer.error()));

    VolumeReport report;
    OutputRow out;
    // Each record writes exactly one row, and the branch chosen is counted in the report.
    for (const auto& e : entries) {
        if (poll.stopped()) return std::unexpected(interrupted_during(STEP));
        const std::string_view date = e.chronology_date ? std::string_view(*e.chronology_date) : std::string_view();
        const VolumeEstimate* own = nullptr;
        const VolumeEstimate* field = nullptr;
        std::string_view reason;
        bool later = false;
        // A record is later when it has a field whose earliest discovery is another id. This
        // outranks everything, its own reserves included.
        if (e.field_id) {
            const auto it = earliest.find(*e.field_id);
            later = it != earliest.end() && it->second != e.discovery_id;
        }
        if (later) {
            reason = "later_field_discovery";
        } else if (e.source_discovery_id == e.discovery_id) {
            if (const auto it = reporting_estimates.find(e.discovery_id); it != reporting_estimates.end()) own = &it->second;
        } else if (owners.contains(e.source_discovery_id)) {
            reason = "included_in_reporting_discovery";
        }
        // The field fallback covers records that are not later, have no volume of their own, and
        // are not included elsewhere. If the field has no estimate, or the record has no field,
        // the reason becomes "no_structured_volume".
        if (!later && !own && reason.empty()) {
            if (e.field_id) {
                if (const auto it = field_estimates.find(*e.field_id); it != field_estimates.end()) field = &it->second;
            }
            if (!field) reason = "no_structured_volume";
        }

        VolumeRowPrefix prefix;
        if (own) {
            prefix = build_volume_row(e, *own, false, "discovery_reserves", "discovery", "latest_structured_discovery_reserves", date);
            ++report.discovery_volume_discovery;
        } else if (field) {
            // For example, a date taken from the discovery year gives
            // "earliest_field_discovery_by_discovery_year".
            const std::string basis = "earliest_field_discovery_by_" + std::string(e.chronology_basis);
            prefix = build_volume_row(e, *field, true, "field_reserves_fallback", "field", basis, date);
            ++report.discovery_volume_field_fallback;
        } else {
            // The id is built from a digest of the discovery id, so the same discovery always gets
            // the same volume id.
            const std::string volume_id = "no-volume-" + sha256_hex(e.discovery_id);
            const std::string key = "discovery:" + e.discovery_id;
            VolumeRowFields f;
            f.volume_id = volume_id;
            f.method = "no_volume";
            f.coverage = "none";
            f.basis = "no_volume_assigned";
            f.unresolved_reason = reason;
            f.chronology_date = date;
            f.aggregation_key = key;
            prefix = volume_row_cells(e, f);
            ++report.discovery_volume_null;
        }
        // The latest columns always come from the discovery's own reserves rows, whichever branch
        // supplied the volume.
        const auto latest = discovery_estimates.find(e.discovery_id);
        append_latest(out, prefix, latest == discovery_estimates.end() ? nullptr : &latest->second);
        if (auto w = writer->write_record(std::span<const std::string>(out)); !w)
            return std::unexpected(SodirError::csv_at("row", final_path, w.error()));
    }
    // One last stop check before finish_table_file, so an interruption after the loop still leaves
    // the final file as it was.
    if (http::stop_requested()) return std::unexpected(interrupted_during(STEP));
    if (auto f = finish_table_file(*writer, final_path); !f) return std::unexpected(std::move(f.error()));
    return report;
}

}  // namespace

// Prefixes every failure with the step name, so errors report which step failed.
std::expected<VolumeReport, SodirError> derive_discovery_volumes(const std::filesystem::path& csv_dir) {
    auto report = derive(csv_dir);
    if (!report) return std::unexpected(naming_step(std::move(report.error()), STEP));
    return report;
}

}  // namespace sodir::volume
