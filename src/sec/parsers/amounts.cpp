// Reading the dollar amount a filing sentence or window states.
#include "sec/parsers/amounts.hpp"

#include "text/html.hpp"
#include "text/numbers.hpp"
#include "text/unicode.hpp"

#include <algorithm>
#include <array>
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
    const std::optional<double> value = ::text::parse_decimal(number);
    if (!value) return std::nullopt;
    return DollarAmount{*value, pos};
}

std::optional<double> read_cell_amount(std::string_view cell) {
    cell = ::text::trim(cell);
    if (cell.starts_with('$')) cell = ::text::trim(cell.substr(1));
    bool negative = false;
    if (cell.starts_with('(')) {
        negative = true;
        cell = ::text::trim(cell.substr(1));
        if (cell.ends_with(')')) cell = ::text::trim(cell.substr(0, cell.size() - 1));
        if (cell.starts_with('$')) cell = ::text::trim(cell.substr(1));
    }
    std::string number;
    for (const char c : cell) {
        if (::text::is_ascii_digit(c) || c == '.') number.push_back(c);
        else if (c != ',') return std::nullopt;
    }
    if (number.empty()) return std::nullopt;
    const std::optional<double> value = ::text::parse_decimal(number);
    if (!value) return std::nullopt;
    return negative && *value != 0 ? -*value : *value;
}

namespace {

// A unit phrase inside the exception of a caption ("(In millions, except
// shares, which are in thousands)") is not the table's unit.
bool is_excepted(std::string_view caption, std::size_t at) {
    const std::size_t open = caption.find_last_of("(\n", at);
    const std::size_t from = open == std::string_view::npos ? 0 : open;
    return caption.substr(from, at - from).contains("except");
}

}  // namespace

double table_unit(const ::text::html::Document& doc, const ::text::html::Table& table, std::size_t pos) {
    constexpr std::size_t CAPTION_REACH = 400;
    struct Unit {
        std::string_view phrase;
        double factor;
    };
    static constexpr std::array<Unit, 6> UNITS = {{
        {"in thousands", 1e3},
        {"in millions", 1e6},
        {"in billions", 1e9},
        {"thousands of dollars", 1e3},
        {"millions of dollars", 1e6},
        {"billions of dollars", 1e9},
    }};
    const std::size_t from = table.span.begin > CAPTION_REACH ? table.span.begin - CAPTION_REACH : 0;
    const std::size_t to = std::min(pos, doc.lower.size());
    if (to <= from) return 1;
    const std::string_view caption = std::string_view(doc.lower).substr(from, to - from);
    // The unit stated last before the figures, leaving out those of exceptions.
    double factor = 1;
    std::size_t best = std::string_view::npos;
    for (const Unit& unit : UNITS) {
        for (std::size_t at = caption.rfind(unit.phrase); at != std::string_view::npos;
             at = at == 0 ? std::string_view::npos : caption.rfind(unit.phrase, at - 1)) {
            if (is_excepted(caption, at)) continue;
            if (best == std::string_view::npos || at > best) {
                best = at;
                factor = unit.factor;
            }
            break;
        }
    }
    return factor;
}

}  // namespace sec::parsers::amounts
