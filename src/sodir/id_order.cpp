// Numeric-aware identifier order.
#include "sodir/id_order.hpp"

#include <charconv>
#include <cstdint>
#include <optional>
#include <system_error>

namespace sodir {

namespace {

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

std::weak_ordering compare_ids_numeric(std::string_view a, std::string_view b) {
    const auto x = numeric_id(a);
    if (x) {
        if (const auto y = numeric_id(b)) return *x <=> *y;
    }
    const int c = a.compare(b);  // char_traits<char> compares as unsigned bytes
    return c < 0 ? std::weak_ordering::less : c > 0 ? std::weak_ordering::greater : std::weak_ordering::equivalent;
}

}  // namespace sodir
