// The order of identifiers in every Sodir volume and play-linking output:
// decimal identifiers by value, anything else bytewise.
#pragma once

#include <compare>
#include <string_view>

namespace sodir {

// Both texts unsigned decimal integers (one optional leading '+', ASCII digits
// only, value at most 2^64-1): by value, so 7, 07 and +7 are equivalent.
// Otherwise bytewise, a prefix first. Allocates nothing.
// Not transitive on mixed input (1x < 2 < 10 < 1x): sort with
// core::stable_merge_sort, never std::sort.
std::weak_ordering compare_ids_numeric(std::string_view a, std::string_view b);

// compare_ids_numeric(a, b) < 0, for use as a sort predicate.
inline bool id_less(std::string_view a, std::string_view b) { return compare_ids_numeric(a, b) < 0; }

}  // namespace sodir
