// Numeric-aware identifier order.
#include "sodir/id_order.hpp"

#include <charconv>
#include <cstdint>
#include <optional>
#include <system_error>

namespace sodir {

namespace {

// Accepts one optional leading '+' and then only ASCII digits, so "+" alone, "-1" and " 7" have no
// value, while leading zeros are allowed: "007" reads as 7.
std::optional<std::uint64_t> numeric_id(std::string_view s) {
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    for (char c : s)
        if (c < '0' || c > '9') return std::nullopt;
    std::uint64_t value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc{} || end != s.data() + s.size()) return std::nullopt;  // beyond 64 bits
    return value;
}

}  // namespace

IdKey id_key(std::string_view text) { return IdKey{text, numeric_id(text)}; }

std::weak_ordering compare_id_keys(const IdKey& a, const IdKey& b) {
    // Two values compare by value alone, so "7" and "07" are equivalent although their texts
    // differ; if either lacks a value the texts compare bytewise, so "10" comes before "9x".
    if (a.value && b.value) return *a.value <=> *b.value;
    const int c = a.text.compare(b.text);  // char_traits<char> compares as unsigned bytes
    return c < 0 ? std::weak_ordering::less : c > 0 ? std::weak_ordering::greater : std::weak_ordering::equivalent;
}

std::weak_ordering compare_ids_numeric(std::string_view a, std::string_view b) {
    // `b` is parsed only when `a` has a value; the keys built below carry no values, which sends
    // compare_id_keys straight to the bytewise branch.
    const auto x = numeric_id(a);
    if (x) {
        if (const auto y = numeric_id(b)) return *x <=> *y;
    }
    return compare_id_keys(IdKey{a, std::nullopt}, IdKey{b, std::nullopt});
}

}  // namespace sodir
