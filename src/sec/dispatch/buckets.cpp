// Classification of EDGAR form types into fetch buckets.
#include "sec/dispatch/buckets.hpp"

namespace sec::dispatch {

// Scans the buckets in table order and returns the index of the first whose list holds the exact
// string. Since no form belongs to two buckets, the order never changes the answer: "SC 13G/A" is
// found only in bucket 7.
FormKind classify_form(std::string_view form) {
    for (std::size_t k = 0; k < FETCH_BUCKETS.size(); ++k) {
        for (std::string_view f : FETCH_BUCKETS[k].forms) {
            if (f == form) return static_cast<FormKind>(k);
        }
    }
    return NO_BUCKET;
}

std::string_view bucket_name(FormKind kind) {
    return kind < FETCH_BUCKETS.size() ? FETCH_BUCKETS[kind].name : std::string_view{};
}

std::span<const FetchBucket> all_buckets() { return FETCH_BUCKETS; }

// Without a list the default is kinds 0, 1, 2 and 5. With a list, `seen` drops repeats and the
// second loop gives table order. For example, ["8-K", "4", "8-K", "X"] gives matched {1, 5} and
// unmatched {"X"}.
ResolvedBuckets resolve_fetch_buckets(std::optional<std::span<const std::string>> forms) {
    ResolvedBuckets out;
    if (!forms) {
        out.matched = {0, 1, 2, 5};
        return out;
    }
    std::array<bool, FETCH_BUCKETS.size()> seen{};
    for (const std::string& form : *forms) {
        FormKind kind = classify_form(form);
        if (kind == NO_BUCKET) out.unmatched.push_back(form);
        else seen[kind] = true;
    }
    for (std::size_t k = 0; k < seen.size(); ++k) {
        if (seen[k]) out.matched.push_back(static_cast<FormKind>(k));
    }
    return out;
}

}  // namespace sec::dispatch
