// A stable bottom-up merge sort that stays inside its array whatever the
// comparator answers: safe with orders that are not strict weak orders (the
// numeric-aware identifier order), where std::sort may run past the end.
#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace core {

// Sorts `items` so that no element is placed after one it compares greater
// than within a merge step; elements for which `less` answers false both ways
// keep their input order. Every index is bounded by run lengths, never by the
// comparator's answers, so any comparator terminates in O(n log n) calls.
// REQUIRES: T is default-constructible and movable.
template <class T, class Less>
void stable_merge_sort(std::vector<T>& items, Less less) {
    const std::size_t n = items.size();
    if (n < 2) return;
    std::vector<T> other(n);
    std::vector<T>* from = &items;
    std::vector<T>* to = &other;
    for (std::size_t width = 1; width < n; width *= 2) {
        for (std::size_t lo = 0; lo < n; lo += 2 * width) {
            const std::size_t mid = std::min(lo + width, n);
            const std::size_t hi = std::min(lo + 2 * width, n);
            std::size_t i = lo, j = mid, k = lo;
            while (i < mid && j < hi) {
                // Take from the right run only when strictly less: keeps stability.
                if (less((*from)[j], (*from)[i])) (*to)[k++] = std::move((*from)[j++]);
                else (*to)[k++] = std::move((*from)[i++]);
            }
            while (i < mid) (*to)[k++] = std::move((*from)[i++]);
            while (j < hi) (*to)[k++] = std::move((*from)[j++]);
        }
        std::swap(from, to);
        if (width > n / 2) break;  // width * 2 would reach n: done, and no overflow
    }
    if (from != &items) items = std::move(*from);
}

}  // namespace core
