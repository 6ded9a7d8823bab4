// The order of identifiers in every Sodir volume and play-linking output:
// decimal identifiers by value, anything else bytewise.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string_view>

namespace sodir {

// Both texts unsigned decimal integers (one optional leading '+', ASCII digits
// only, value at most 2^64-1): by value, so 7, 07 and +7 are equivalent.
// Otherwise bytewise, a prefix first. Allocates nothing.
// Not transitive on mixed input (1x < 2 < 10 < 1x): sort with
// core::stable_merge_sort, never std::sort.
std::weak_ordering compare_ids_numeric(std::string_view a, std::string_view b);

// An identifier read once for many comparisons: its text and, when it is an
// unsigned decimal integer as compare_ids_numeric reads one, its value.
struct IdKey {
    std::string_view text;
    std::optional<std::uint64_t> value;
};

IdKey id_key(std::string_view text);

// The same answer as compare_ids_numeric(a.text, b.text), without reading
// the texts again.
std::weak_ordering compare_id_keys(const IdKey& a, const IdKey& b);

// compare_ids_numeric(a, b) < 0, for use as a sort predicate.
inline bool id_less(std::string_view a, std::string_view b) { return compare_ids_numeric(a, b) < 0; }

}  // namespace sodir
