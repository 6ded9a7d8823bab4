// The window readers the proxy governance parsers share; the parsers
// themselves live beside this file: pay_ratio.cpp, proposals.cpp and
// audit_fees.cpp.
#include "sec/parsers/proxy/proxy_governance.hpp"
#include "sec/parsers/proxy/proxy_governance_shared.hpp"

#include "text/amounts.hpp"
#include "text/numbers.hpp"
#include "text/unicode.hpp"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>

namespace sec::parsers::proxy_governance {

namespace shared {

// Returns the largest size_t instead of wrapping when a + b overflows, so a length such as npos
// still clips to the text's end: a = 10 with b = max gives max.
std::size_t saturating_add(std::size_t a, std::size_t b) {
    return b > std::numeric_limits<std::size_t>::max() - a ? std::numeric_limits<std::size_t>::max() : a + b;
}


// The window for the two readers, or nothing when either edge splits a character.
std::optional<std::string_view> exact_window(std::string_view s, std::size_t start, std::size_t length) {
    // A start past the end gives an empty window rather than nothing, so only a split character
    // makes the readers fail here.
    if (start > s.size()) return std::string_view{};
    // For example, with a 50-byte text, start 40 and length 20, the window ends at byte 50.
    const std::size_t end = std::min(s.size(), saturating_add(start, length));
    // Both edges are checked: the window is refused, not moved, when either edge falls inside a
    // multi-byte character.
    if (!text::is_char_boundary(s, start) || !text::is_char_boundary(s, end)) return std::nullopt;
    return s.substr(start, end - start);
}

int latest_year(std::string_view area, int lowest) {
    int best = 0;
    for (std::size_t p = 0; p + 4 <= area.size(); ++p) {
        // Only a run of exactly four digits counts. In "12025", p = 0 is rejected because byte 4
        // is a digit, and p = 1 because byte 0 is.
        if (!text::is_ascii_digit(area[p]) || (p > 0 && text::is_ascii_digit(area[p - 1]))) continue;
        if (p + 4 < area.size() && text::is_ascii_digit(area[p + 4])) continue;
        if (!std::all_of(area.begin() + std::ptrdiff_t(p), area.begin() + std::ptrdiff_t(p + 4),
                         [](char c) { return text::is_ascii_digit(c); }))
            continue;
        int year = 0;
        // Four ASCII digits always parse, so the result of from_chars needs no check.
        std::from_chars(area.data() + p, area.data() + p + 4, year);
        // The best year starts at 0, so 0 means no year from lowest to 2099 was found.
        if (year >= lowest && year <= 2099) best = std::max(best, year);
    }
    return best;
}


}  // namespace shared

using shared::exact_window;
using shared::latest_year;

std::optional<double> first_dollar_amount(std::string_view text, std::size_t start, std::size_t length) {
    const std::optional<std::string_view> window = exact_window(text, start, length);
    if (!window) return std::nullopt;
    const std::optional<text::amounts::DollarAmount> amount = text::amounts::read_dollar_amount(*window);
    if (!amount) return std::nullopt;
    return amount->value;
}

std::optional<std::string> find_year_in_window(std::string_view text, std::size_t start, std::size_t length) {
    const std::optional<std::string_view> window = exact_window(text, start, length);
    if (!window) return std::nullopt;
    // The default lowest of 2010 applies here, and a result of 0 becomes nothing.
    const int year = latest_year(*window);
    if (year == 0) return std::nullopt;
    return std::to_string(year);
}

}  // namespace sec::parsers::proxy_governance
