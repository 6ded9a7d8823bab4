// Discoveries and fields that the directorate's play pages name as typical of
// a play: compiled-in records that link an object to a play without geometry,
// applied only while the cached data agree on the name, the identifier and
// the play's name under its identifier.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sodir/volume/rows.hpp"

namespace sodir::enhance {

struct PublishedPlayExample {
    std::string_view name;         // dscName / fldName exactly as the dataset spells it
    std::string_view play_name;    // plyName in the directorate's code form
    std::string_view label;        // the label the page shows
    std::string_view source_url;   // the play page
    std::string_view accessed_on;  // YYYY-MM-DD the page was read
    std::int64_t npdid;            // dscNpdidDiscovery / fldNpdidField
    std::uint64_t play_npdid;      // plyNPDID
};

// In page order; an object listed with two plays has two records.
extern const std::span<const PublishedPlayExample> DISCOVERY_PLAY_EXAMPLES;
extern const std::span<const PublishedPlayExample> FIELD_PLAY_EXAMPLES;

// plyNPDID text -> plyName text, both as stored; the last row of an id wins.
using PlayLookup = std::map<std::string, std::string, std::less<>>;

// Rows whose plyNPDID or plyName is blank are left out.
PlayLookup play_id_lookup(std::vector<volume::SodirRow>&& rows);

using ExampleList = std::vector<const PublishedPlayExample*>;

// Advances `pos` through `table` and returns the next record that applies to
// (name, npdid) under the lookup, or null at the end.
const PublishedPlayExample* match_published_example(std::span<const PublishedPlayExample> table, std::size_t& pos,
                                                    std::string_view name, std::uint64_t npdid,
                                                    const PlayLookup& lookup);

// Fills the (empty) slot with every applying record of the table, in table
// order, and returns it.
const ExampleList& collect_field_examples(ExampleList& slot, std::string_view name, std::uint64_t npdid,
                                          const PlayLookup& lookup);
const ExampleList& collect_discovery_examples(ExampleList& slot, std::string_view name, std::uint64_t npdid,
                                              const PlayLookup& lookup);

}  // namespace sodir::enhance
