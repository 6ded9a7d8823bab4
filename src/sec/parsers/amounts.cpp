// Reading the dollar amount a filing sentence or window states.
#include "sec/parsers/amounts.hpp"

#include "text/unicode.hpp"

#include <charconv>
#include <string>

namespace sec::parsers::amounts {

std::optional<DollarAmount> read_dollar_amount(std::string_view text) {
    std::size_t pos = text.find('$');
    if (pos == std::string_view::npos) return std::nullopt;
    ++pos;
    while (const std::size_t ws = ::text::white_space_length_at(text, pos)) pos += ws;

    std::string number;
    bool any_digit = false;
    for (; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (::text::is_ascii_digit(c)) {
            number.push_back(c);
            any_digit = true;
        } else if (c == '.') {
            number.push_back(c);
        } else if (c != ',') {
            break;
        }
    }
    if (!any_digit) return std::nullopt;
    double value = 0;
    const auto r = std::from_chars(number.data(), number.data() + number.size(), value, std::chars_format::fixed);
    if (r.ec != std::errc{} || r.ptr != number.data() + number.size()) return std::nullopt;
    return DollarAmount{value, pos};
}

}  // namespace sec::parsers::amounts
