// The chronology record of one discovery row.
#include "sodir/volume/chronology.hpp"

#include <algorithm>

#include "sodir/volume/date_cell.hpp"

namespace sodir::volume {

namespace {

// Turns an optional view into an owned string so the record stays valid after the row's cells are
// gone; an absent view stays absent.
std::optional<std::string> copy(std::optional<std::string_view> s) {
    if (!s) return std::nullopt;
    return std::string(*s);
}

}  // namespace

// Tries the date sources in their precedence order: the row's own inclusion date, the earliest
// history date for its (field, discovery) pair, its wellbore's completion date, then 1 January of
// its discovery year. If none gives a date, chronology_date stays empty and the basis stays
// BASIS_DISCOVERY_ID.
std::optional<DiscoveryChronology> discovery_chronology(const SodirRow& row, const RedirectMap& redirects,
                                                        const IdSet& known_ids, const CompletionMap& completions,
                                                        const InclusionMap& inclusions) {
    const auto id = row.present("dscNpdidDiscovery");
    if (!id) return std::nullopt;
    DiscoveryChronology c;
    c.discovery_id = std::string(*id);
    // A chain that cannot be resolved (unknown target or loop) leaves the discovery reporting for
    // itself.
    auto source = resolve_redirect(*id, redirects, known_ids);
    c.source_discovery_id = source ? std::move(*source) : c.discovery_id;
    c.field_id = copy(row.present("fldNpdidField"));

    c.chronology_basis = BASIS_DISCOVERY_ID;
    const auto inclusion_cell = row.present("dscDateFromInclInField");
    auto inclusion_date = inclusion_cell ? normalize_date_cell(*inclusion_cell) : std::nullopt;
    if (inclusion_date) {
        c.chronology_date = std::move(inclusion_date);
        c.chronology_basis = BASIS_DISCOVERY_FIELD_INCLUSION;
    } else if (const auto hist = c.field_id ? inclusions.find(std::make_pair(*c.field_id, c.discovery_id))
                                            : inclusions.end();
               hist != inclusions.end()) {
        // History dates were normalised when the map was built, so they are copied as they are. A
        // row without a field id skips this source, because end() is compared.
        c.chronology_date = hist->second;
        c.chronology_basis = BASIS_FIELD_INCLUSION_HISTORY;
    } else if (auto completion = [&]() -> std::optional<std::string> {
                   const auto wellbore = row.present("wlbNpdidWellbore");
                   if (!wellbore) return std::nullopt;
                   const auto it = completions.find(*wellbore);
                   if (it == completions.end()) return std::nullopt;
                   // A completion date that does not normalise gives nothing, and the year is
                   // tried next.
                   return normalize_date_cell(it->second);
               }()) {
        c.chronology_date = std::move(completion);
        c.chronology_basis = BASIS_DESIGNATED_WELL_COMPLETION;
    } else if (const auto year = row.cell("dscDiscoveryYear");
               year && year->size() == 4 && std::all_of(year->begin(), year->end(), [](char ch) { return ch >= '0' && ch <= '9'; })) {
        // "1979" becomes "1979-01-01". "79", "197a" and " 1979" fail the four-ASCII-digit test and
        // leave no date.
        c.chronology_date = std::string(*year) + "-01-01";
        c.chronology_basis = BASIS_DISCOVERY_YEAR;
    }

    // Stores the single map entry, not the end of the chain, even when the chain did not resolve
    // or the entry names the discovery itself.
    if (const auto it = redirects.find(c.discovery_id); it != redirects.end()) c.raw_redirect_id = it->second;
    return c;
}

}  // namespace sodir::volume
