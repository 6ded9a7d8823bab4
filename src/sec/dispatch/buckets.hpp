// The ten fetch buckets: the families of EDGAR form types that are downloaded
// together, and the classification of a form-type string into one of them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sec::dispatch {

// Position of a bucket in FETCH_BUCKETS (0 to 9), or NO_BUCKET.
using FormKind = std::uint8_t;
inline constexpr FormKind NO_BUCKET = 255;

struct FetchBucket {
    std::string_view name;
    std::span<const std::string_view> forms;
};

namespace detail {
inline constexpr std::string_view FORM3[] = {"3", "3/A"};
inline constexpr std::string_view FORM4[] = {"4", "4/A"};
inline constexpr std::string_view FORM5[] = {"5", "5/A"};
inline constexpr std::string_view FORM144[] = {"144", "144/A"};
inline constexpr std::string_view FORM13F[] = {"13F-HR", "13F-HR/A"};
inline constexpr std::string_view FORM8K[] = {"8-K", "8-K/A"};
inline constexpr std::string_view SC13D[] = {"SC 13D", "SC 13D/A", "SCHEDULE 13D", "SCHEDULE 13D/A"};
inline constexpr std::string_view SC13G[] = {"SC 13G", "SC 13G/A", "SCHEDULE 13G", "SCHEDULE 13G/A"};
inline constexpr std::string_view DEF14A[] = {"DEF 14A", "DEFA14A", "PRE 14A"};
inline constexpr std::string_view FORM10K[] = {"10-K", "10-K/A"};
}  // namespace detail

// The order is the FormKind numbering; no form string belongs to two buckets.
inline constexpr std::array<FetchBucket, 10> FETCH_BUCKETS = {{
    {"form3", detail::FORM3},
    {"form4", detail::FORM4},
    {"form5", detail::FORM5},
    {"form144", detail::FORM144},
    {"form13f", detail::FORM13F},
    {"form8k", detail::FORM8K},
    {"sc13d", detail::SC13D},
    {"sc13g", detail::SC13G},
    {"def14a", detail::DEF14A},
    {"form10k", detail::FORM10K},
}};

// Exact, case-sensitive match of the whole string; anything else is NO_BUCKET.
FormKind classify_form(std::string_view form);

// The bucket's name; empty for NO_BUCKET or any other value above 9.
std::string_view bucket_name(FormKind kind);

// The whole table, in table order.
std::span<const FetchBucket> all_buckets();

struct ResolvedBuckets {
    std::vector<FormKind> matched;       // each bucket once, in table order
    std::vector<std::string> unmatched;  // inputs without a bucket, in input order, repeats kept
};

// No list: the default buckets form3, form4, form5, form8k.
ResolvedBuckets resolve_fetch_buckets(std::optional<std::span<const std::string>> forms);

}  // namespace sec::dispatch
