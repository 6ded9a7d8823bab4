// Reserves summaries for the volume rows.
#include "sodir/volume/reserves.hpp"

#include <algorithm>
#include <set>
#include <utility>

#include "json/write_string.hpp"
#include "sodir/volume/date_cell.hpp"
#include "sodir/volume/sha256.hpp"

namespace sodir::volume {

namespace {

// The columns one summary reads, each looked up once per file.
struct ReservesColumns {
    // The date column differs between discovery and field reserves, so it is given per summary.
    ColumnRef date;
    ColumnRef resource_class{RESOURCE_CLASS_COLUMN};
    std::array<ColumnRef, 5> values;

    ReservesColumns(std::string_view date_column, bool field_basis)
        : date(date_column),
          values{ColumnRef(value_column(0, field_basis)), ColumnRef(value_column(1, field_basis)),
                 ColumnRef(value_column(2, field_basis)), ColumnRef(value_column(3, field_basis)),
                 ColumnRef(value_column(4, field_basis))} {}

    // Chooses the field or discovery column name of recoverable slot i.
    static std::string_view value_column(std::size_t i, bool field_basis) {
        return field_basis ? RECOVERABLE_COLUMNS[i].field : RECOVERABLE_COLUMNS[i].discovery;
    }

    // An absent cell, or one that parse_recoverable_value refuses, leaves its slot absent.
    RecoverableVolumes volumes(const SodirRow& row) {
        RecoverableVolumes out;
        for (std::size_t i = 0; i < values.size(); ++i)
            if (const auto cell = values[i].present(row)) out[i] = parse_recoverable_value(*cell);
        return out;
    }
};

}  // namespace

RecoverableVolumes row_volumes(const SodirRow& row, bool field_basis) {
    // Only the value columns are read here, so the date column passed is never used.
    return ReservesColumns(DISCOVERY_DATE_COLUMN, field_basis).volumes(row);
}

// Groups the rows by normalised date and works from the latest date down. The first date that has
// no class conflict and has at least one value gives the estimate. Rows without a usable date are
// ignored, and if no date qualifies the result is nothing.
std::optional<VolumeEstimate> aggregate_reserves_group(std::span<const SodirRow* const> rows, std::string_view date_column,
                                                       bool field_basis) {
    ReservesColumns columns(date_column, field_basis);
    // Rows by normalised date, file order kept within a date.
    struct Dated {
        std::string date;
        const SodirRow* row = nullptr;
    };
    std::vector<Dated> dated;
    dated.reserve(rows.size());
    for (const SodirRow* row : rows) {
        const auto cell = columns.date.present(*row);
        if (!cell) continue;
        if (auto date = normalize_date_cell(*cell)) dated.push_back({std::move(*date), row});
    }
    // Normalised dates compare as text in calendar order. The stable sort keeps file order within
    // a date.
    std::stable_sort(dated.begin(), dated.end(), [](const Dated& a, const Dated& b) { return a.date < b.date; });
    // Walk the dates from the latest down.
    for (std::size_t hi = dated.size(); hi > 0;) {
        std::size_t lo = hi - 1;
        while (lo > 0 && dated[lo - 1].date == dated[hi - 1].date) --lo;
        const std::string& date = dated[hi - 1].date;
        const std::size_t begin = lo, end = hi;
        hi = lo;
        struct Keyed {
            std::string json;
            const SodirRow* row = nullptr;
        };
        std::vector<Keyed> at_date;
        at_date.reserve(end - begin);
        // Sorting by each row's JSON makes the record text and digest independent of file order.
        for (std::size_t i = begin; i < end; ++i) at_date.push_back({row_json_sort_key(*dated[i].row), dated[i].row});
        std::stable_sort(at_date.begin(), at_date.end(), [](const Keyed& a, const Keyed& b) { return a.json < b.json; });

        VolumeEstimate estimate;
        estimate.source_record_json.push_back('[');
        for (std::size_t i = 0; i < at_date.size(); ++i) {
            if (i) estimate.source_record_json.push_back(',');
            estimate.source_record_json += at_date[i].json;
        }
        estimate.source_record_json.push_back(']');

        struct Distinct {
            RecoverableVolumes volumes;
            std::string signature;
            std::optional<std::string_view> resource_class;
        };
        // For discovery reserves, the key is the class plus the value signature. Field reserves
        // leave the class out, so equal values under different classes count as one. Three rows of
        // which two match give a duplicate count of 1.
        std::map<std::string, Distinct> distinct;  // by "{class}|{signature}", first row kept
        for (const Keyed& k : at_date) {
            Distinct d{columns.volumes(*k.row), {}, columns.resource_class.present(*k.row)};
            d.signature = value_signature(d.volumes);
            std::string key = field_basis ? std::string() : std::string(d.resource_class.value_or(""));
            key.push_back('|');
            key += d.signature;
            distinct.try_emplace(std::move(key), std::move(d));
        }
        estimate.source_duplicate_count = at_date.size() - distinct.size();

        // Two value sets within one class contradict each other.
        std::map<std::string_view, std::string_view> signature_of_class;
        bool conflict = false;
        for (const auto& [key, d] : distinct) {
            // An absent class counts as "". Two different signatures under one class reject this
            // date, and the loop moves on to the next earlier date.
            auto [slot, fresh] = signature_of_class.try_emplace(d.resource_class.value_or(""), d.signature);
            if (!fresh && slot->second != d.signature) {
                conflict = true;
                break;
            }
        }
        if (conflict) continue;

        bool any = false;
        for (std::size_t i = 0; i < estimate.recoverable.size(); ++i) {
            std::optional<double> sum;
            for (const auto& [key, d] : distinct) {
                if (!d.volumes[i]) continue;
                // The sum starts from -0.0, so a single -0 survives. Distinct entries add up:
                // class A oil 10 plus class B oil 5 gives 15. A slot absent in every entry stays
                // absent.
                sum = (sum ? *sum : -0.0) + *d.volumes[i];
            }
            estimate.recoverable[i] = sum;
            any = any || sum.has_value();
        }
        // A date where every value is absent is skipped in favour of an earlier one.
        if (!any) continue;

        // The set sorts and removes repeated classes, giving a JSON array such as ["A","B"], or
        // "[]" when no row has a class.
        std::set<std::string_view> classes;
        for (const auto& [key, d] : distinct)
            if (d.resource_class) classes.insert(*d.resource_class);
        estimate.resource_class.push_back('[');
        bool first = true;
        for (std::string_view c : classes) {
            if (!first) estimate.resource_class.push_back(',');
            first = false;
            json::append_string(estimate.resource_class, c);
        }
        estimate.resource_class.push_back(']');

        estimate.estimate_date = date;
        // The identity is the digest of the sorted record JSON, so identical row sets give
        // identical identities.
        estimate.source_record_identity = sha256_hex(estimate.source_record_json);
        return estimate;
    }
    return std::nullopt;
}

// Rows with no present key cell are skipped. Groups keep file order, and groups with no qualifying
// date get no entry.
SummaryMap group_reserves_by_key(const std::vector<SodirRow>& rows, std::string_view key_column,
                                 std::string_view date_column, bool field_basis) {
    RowGroups groups;
    ColumnRef key_ref(key_column);
    for (const SodirRow& row : rows)
        if (const auto key = key_ref.present(row)) {
            auto it = groups.find(*key);
            if (it == groups.end()) it = groups.emplace(std::string(*key), std::vector<const SodirRow*>{}).first;
            it->second.push_back(&row);
        }
    SummaryMap out;
    for (const auto& [key, group] : groups)
        if (auto e = aggregate_reserves_group(group, date_column, field_basis)) out.emplace(key, std::move(*e));
    return out;
}

// If a group contains rows of the reporting discovery itself and by_own_id is given, the entry
// already in by_own_id is reused. If by_own_id has no entry, none is emitted. Otherwise the
// group's own rows are summarised, or all of its rows when it has none of its own.
SummaryMap summarize_reporting_groups(const RowGroups& groups, const SummaryMap* by_own_id) {
    SummaryMap out;
    ColumnRef id_ref("dscNpdidDiscovery");
    for (const auto& [id, group] : groups) {
        std::vector<const SodirRow*> own;
        for (const SodirRow* row : group)
            if (id_ref.present(*row) == std::optional<std::string_view>(id)) own.push_back(row);
        if (!own.empty() && by_own_id) {
            // The same rows in the same order as the group of `id` in by_own_id.
            if (const auto it = by_own_id->find(id); it != by_own_id->end()) out.emplace(id, it->second);
            continue;
        }
        auto e = aggregate_reserves_group(own.empty() ? group : own, DISCOVERY_DATE_COLUMN, false);
        if (e) out.emplace(id, std::move(*e));
    }
    return out;
}

}  // namespace sodir::volume
