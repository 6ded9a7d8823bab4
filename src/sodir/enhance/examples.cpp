// The published play examples and their matching.
#include "sodir/enhance/examples.hpp"

#include <array>
#include <charconv>

namespace sodir::enhance {

namespace {

// A shared cell value for every record below.
constexpr std::string_view ACCESSED = "2026-09-08";
// The source page shared by all three records.
constexpr std::string_view NORTH_SEA_TRIASSIC_JURASSIC =
    "https://www.sodir.no/en/facts/plays/north-sea/upper-triassic-to-middle-jurassic-plays/";

// Only the records read so far; further records are data-only additions in
// the same layout, kept in page order.
constexpr std::array DISCOVERY_RECORDS = {
    PublishedPlayExample{"30/10-6", "nru,jm-1", "30/10-6", NORTH_SEA_TRIASSIC_JURASSIC, ACCESSED, 44366, 260},
};

// Records are matched by name, which is upper-case here, and by id; the play name must also agree
// with the play list's name for that id.
constexpr std::array FIELD_RECORDS = {
    PublishedPlayExample{"STATFJORD", "nru,jm-1", "Statfjord", NORTH_SEA_TRIASSIC_JURASSIC, ACCESSED, 43658, 260},
    PublishedPlayExample{"GULLFAKS", "nru,jm-1", "Gullfaks", NORTH_SEA_TRIASSIC_JURASSIC, ACCESSED, 43686, 260},
};

// Appends every match from the start of `table` to `slot`. `slot` is not cleared, so calling twice
// on one list duplicates entries.
const ExampleList& collect(std::span<const PublishedPlayExample> table, ExampleList& slot, std::string_view name,
                           std::uint64_t npdid, const PlayLookup& lookup) {
    std::size_t pos = 0;
    while (const auto* e = match_published_example(table, pos, name, npdid, lookup)) slot.push_back(e);
    return slot;
}

}  // namespace

// Views of arrays with static storage, so they never dangle.
const std::span<const PublishedPlayExample> DISCOVERY_PLAY_EXAMPLES(DISCOVERY_RECORDS);
const std::span<const PublishedPlayExample> FIELD_PLAY_EXAMPLES(FIELD_RECORDS);

// Rows lacking an id or a name are skipped, and a repeated id keeps the later row's name. The rows
// are cleared afterwards, which consumes the caller's input.
PlayLookup play_id_lookup(std::vector<volume::SodirRow>&& rows) {
    PlayLookup lookup;
    for (const auto& row : rows) {
        const auto id = row.present("plyNPDID");
        if (!id) continue;
        const auto name = row.present("plyName");
        if (!name) continue;
        lookup.insert_or_assign(std::string(*id), std::string(*name));
    }
    rows.clear();
    return lookup;
}

// A resumable scan like match_play_candidate: `pos` moves past each record before it is tested. A
// negative npdid never matches the unsigned query.
const PublishedPlayExample* match_published_example(std::span<const PublishedPlayExample> table, std::size_t& pos,
                                                    std::string_view name, std::uint64_t npdid,
                                                    const PlayLookup& lookup) {
    while (pos < table.size()) {
        const PublishedPlayExample& e = table[pos++];
        if (e.name != name || e.npdid < 0 || static_cast<std::uint64_t>(e.npdid) != npdid) continue;
        char buf[24];
        // The play id is written as decimal text, the form in which play_id_lookup stored it, so
        // it can be looked up.
        const auto r = std::to_chars(buf, buf + sizeof buf, e.play_npdid);
        const auto it = lookup.find(std::string_view(buf, std::size_t(r.ptr - buf)));
        // The record counts only when its play id is present and maps to exactly its play_name;
        // otherwise scanning continues.
        if (it != lookup.end() && it->second == e.play_name) return &e;
    }
    return nullptr;
}

// These wrappers differ only in which table they scan.
const ExampleList& collect_field_examples(ExampleList& slot, std::string_view name, std::uint64_t npdid,
                                          const PlayLookup& lookup) {
    return collect(FIELD_PLAY_EXAMPLES, slot, name, npdid, lookup);
}

const ExampleList& collect_discovery_examples(ExampleList& slot, std::string_view name, std::uint64_t npdid,
                                              const PlayLookup& lookup) {
    return collect(DISCOVERY_PLAY_EXAMPLES, slot, name, npdid, lookup);
}

}  // namespace sodir::enhance
