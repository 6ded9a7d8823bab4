// Reading the dollar amount a filing sentence or window states.
#include "sec/parsers/amounts.hpp"

#include "text/decimal_text.hpp"
#include "text/footnote_marks.hpp"
#include "text/numbers.hpp"
#include "text/unicode.hpp"

#include <algorithm>
#include <array>
#include <string>

namespace sec::parsers::amounts {

std::optional<DollarAmount> read_dollar_amount(std::string_view text) {
    // Only the first '$' is read; a later amount in the same text is never reached.
    std::size_t pos = text.find('$');
    if (pos == std::string_view::npos) return std::nullopt;
    ++pos;
    while (const std::size_t ws = ::text::white_space_length_at(text, pos)) pos += ws;

    // The scan stops at the first byte that is not a digit, '.' or ','; `pos` then marks the end
    // reported in the result.
    const std::size_t start = pos;
    while (pos < text.size() && (::text::is_ascii_digit(text[pos]) || text[pos] == '.' || text[pos] == ',')) ++pos;
    // A period the figure ends with is the sentence's ("was $9,601,958."), so
    // a mark glued to the last group before it ("$9,601,9581.") is cut by the
    // grouping rule as it is in a cell.
    std::string_view figure = text.substr(start, pos - start);
    std::string_view whole = figure;
    // The sentence's period is dropped only for the glued-mark test; when nothing is cut, `figure`
    // keeps that period for the number below.
    if (whole.ends_with('.')) whole.remove_suffix(1);
    if (const std::string_view kept = ::text::without_glued_group_mark(whole); kept.size() < whole.size()) figure = kept;

    std::string number;
    bool any_digit = false;
    // Commas are dropped wherever they stand, without checking group widths: "1,2,3" reads 123.
    for (const char c : figure) {
        if (c == ',') continue;
        number.push_back(c);
        any_digit = any_digit || ::text::is_ascii_digit(c);
    }
    // A run of only dots and commas ("$.,") holds no digit and gives nothing.
    if (!any_digit) return std::nullopt;
    const std::optional<double> value = ::text::parse_decimal(number);
    if (!value) return std::nullopt;
    // `end` is the end of the scan, past any trailing period or cut mark, not the end of the kept
    // figure.
    return DollarAmount{*value, pos};
}

namespace {

struct ScaleWord {
    std::string_view word;
    double factor;
};
// Scale words are tried in this order and the first one found wins.
constexpr std::array SCALE_WORDS = {
    ScaleWord{"billion", 1e9},
    ScaleWord{"million", 1e6},
    ScaleWord{"thousand", 1e3},
};
constexpr std::size_t SCALE_LOOKAHEAD_CHARS = 14;

}  // namespace

std::optional<double> read_scaled_dollar_amount(std::string_view text) {
    const std::optional<DollarAmount> amount = read_dollar_amount(text);
    if (!amount) return std::nullopt;
    const std::size_t look_end = ::text::advance_chars(text, amount->end, SCALE_LOOKAHEAD_CHARS);
    // Lower-casing lets "Million" match, and `contains` is a substring test, so "millions" matches
    // as well.
    const std::string after = ::text::ascii_lower(text.substr(amount->end, look_end - amount->end));
    for (const ScaleWord& s : SCALE_WORDS)
        if (after.contains(s.word)) return ::text::decimal_product(amount->value, s.factor);
    return amount->value;
}

std::optional<double> read_cell_amount(std::string_view cell) {
    cell = ::text::trim(cell);
    if (cell.starts_with('$')) cell = ::text::trim(cell.substr(1));
    bool negative = false;
    if (cell.starts_with('(')) {
        negative = true;
        cell = ::text::trim(cell.substr(1));
        // The closing parenthesis is optional: "(56" still reads as negative.
        if (cell.ends_with(')')) cell = ::text::trim(cell.substr(0, cell.size() - 1));
        if (cell.starts_with('$')) cell = ::text::trim(cell.substr(1));
    }
    std::string number;
    bool point = false;
    // Any byte other than a digit, '.' or ',' refuses the cell, so a dash, '%' or a letter gives
    // nothing.
    for (const char c : cell) {
        if (::text::is_ascii_digit(c)) number.push_back(c);
        else if (c == '.') {
            number.push_back(c);
            point = true;
        } else if (c != ',') return std::nullopt;
        // A comma after the decimal point ("1.234,567") groups no figure this
        // reader knows: the figure is malformed, not 1.234567.
        else if (point) return std::nullopt;
    }
    if (number.empty()) return std::nullopt;
    const std::optional<double> value = ::text::parse_decimal(number);
    if (!value) return std::nullopt;
    // "(0)" gives 0 rather than a negative zero.
    return negative && *value != 0 ? -*value : *value;
}

std::optional<double> read_cell_figure(std::string_view cell) {
    // Marks after the figure go first, then a '$', then a mark glued to the last group;
    // `read_cell_amount` then handles parentheses and grouping.
    std::string_view figure = ::text::trim(::text::without_marks_after_figure(cell));
    if (figure.starts_with('$')) figure = ::text::trim(figure.substr(1));
    return read_cell_amount(::text::without_glued_group_mark(figure));
}

}  // namespace sec::parsers::amounts
