// Reading figures by kind: dollar amounts, percents and per-share amounts.
#include "text/amounts.hpp"

#include "text/decimal_text.hpp"
#include "text/footnote_marks.hpp"
#include "text/numbers.hpp"
#include "text/unicode.hpp"

#include <algorithm>
#include <array>
#include <string>

namespace text::amounts {

// Reads figures from filing text and table cells by kind. read_dollar_amount takes the figure
// after the first '$' and reports where the scanned run ends; read_scaled_dollar_amount looks just
// past that end for a scale word. read_cell_amount and read_cell_figure read a whole cell, with
// parentheses meaning negative. percent_at and find_percent read a figure followed by a percent
// sign or word; per_share_at reads a dollar figure with decimals or a cents figure followed by
// share words, and reports their basis. words_at is the shared phrase matcher: any letter case,
// any white space between words, ending at a word end.
std::optional<DollarAmount> read_dollar_amount(std::string_view text) {
    // Only the first '$' counts: if no digit follows it, the result is nothing even when a later
    // '$' carries a figure.
    std::size_t pos = text.find('$');
    if (pos == std::string_view::npos) return std::nullopt;
    ++pos;
    while (const std::size_t ws = ::text::white_space_length_at(text, pos)) pos += ws;

    const std::size_t start = pos;
    while (pos < text.size() && (::text::is_ascii_digit(text[pos]) || text[pos] == '.' || text[pos] == ',')) ++pos;
    // A period the figure ends with is the sentence's ("was $<figure>."), so
    // a mark glued to the last group before it ("$<d>,<ddd><mark>.") is cut by the
    // grouping rule as it is in a cell.
    std::string_view figure = text.substr(start, pos - start);
    std::string_view whole = figure;
    if (whole.ends_with('.')) whole.remove_suffix(1);
    // The cut applies only when it shortens the figure; otherwise the figure keeps any trailing
    // period as scanned.
    if (const std::string_view kept = ::text::without_glued_group_mark(whole); kept.size() < whole.size()) figure = kept;

    std::string number;
    bool any_digit = false;
    for (const char c : figure) {
        // Commas are dropped wherever they stand, so "1,2,3" reads as 123.
        if (c == ',') continue;
        number.push_back(c);
        any_digit = any_digit || ::text::is_ascii_digit(c);
    }
    // "$." or "$," alone has no digit and gives nothing.
    if (!any_digit) return std::nullopt;
    const std::optional<double> value = ::text::parse_decimal(number);
    if (!value) return std::nullopt;
    return DollarAmount{*value, pos};
}

namespace {

struct ScaleWord {
    std::string_view word;
    double factor;
};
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
    // Example: "$2.5 million in cash" ends after "2.5"; the next 14 characters " million in ca"
    // contain "million", giving 2.5e6.
    const std::size_t look_end = ::text::advance_chars(text, amount->end, SCALE_LOOKAHEAD_CHARS);
    const std::string after = ::text::ascii_lower(text.substr(amount->end, look_end - amount->end));
    // Tried billion, million, thousand in that order; the first contained anywhere in the window
    // wins, also inside a longer word such as "millions", while a word the window cuts off does
    // not match.
    for (const ScaleWord& s : SCALE_WORDS)
        if (after.contains(s.word)) return ::text::decimal_product(amount->value, s.factor);
    return amount->value;
}

std::optional<double> read_cell_amount(std::string_view cell) {
    cell = ::text::trim(cell);
    // A '$' may stand before or after the opening parenthesis: "$(1,234)" and "($1,234)" both give
    // -1234; the closing parenthesis is optional.
    if (cell.starts_with('$')) cell = ::text::trim(cell.substr(1));
    bool negative = false;
    if (cell.starts_with('(')) {
        negative = true;
        cell = ::text::trim(cell.substr(1));
        if (cell.ends_with(')')) cell = ::text::trim(cell.substr(0, cell.size() - 1));
        if (cell.starts_with('$')) cell = ::text::trim(cell.substr(1));
    }
    std::string number;
    bool point = false;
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
    // A negative zero is not produced: "(0)" gives 0.
    return negative && *value != 0 ? -*value : *value;
}

std::optional<double> read_cell_figure(std::string_view cell) {
    // Marks after the figure, a leading '$' and a mark glued to the last group are removed before
    // read_cell_amount reads what remains.
    std::string_view figure = ::text::trim(::text::without_marks_after_figure(cell));
    if (figure.starts_with('$')) figure = ::text::trim(figure.substr(1));
    return read_cell_amount(::text::without_glued_group_mark(figure));
}

namespace {

constexpr std::size_t NPOS = std::string_view::npos;

// Where the words of `phrase` (lower case, one blank between words) stand at
// `pos` in any letter case with any white space between them, the last word
// ending at a word end: the phrase's end, else npos.
std::size_t words_at(std::string_view text, std::size_t pos, std::string_view phrase) {
    // A blank in the phrase needs at least one white space in the text and then swallows any more,
    // so "per\n  share" matches "per share".
    std::size_t p = 0;
    while (p < phrase.size()) {
        if (phrase[p] == ' ') {
            const std::size_t ws = ::text::white_space_length_at(text, pos);
            if (ws == 0) return NPOS;
            pos += ws;
            while (const std::size_t more = ::text::white_space_length_at(text, pos)) pos += more;
            ++p;
            continue;
        }
        if (pos >= text.size() || ::text::ascii_lower(text[pos]) != phrase[p]) return NPOS;
        ++pos;
        ++p;
    }
    // The word-end check makes "per share" fail on "per shares" but match "per share on a diluted
    // basis", which is why longer phrases come first in SHARE_WORDS.
    if (pos < text.size() && ::text::is_ascii_alpha(text[pos])) return NPOS;
    return pos;
}

std::size_t skip_white_space(std::string_view text, std::size_t pos) {
    while (const std::size_t ws = ::text::white_space_length_at(text, pos)) pos += ws;
    return pos;
}

// Blanks on the figure's own line (a percent sign set apart, "5.2 %").
std::size_t skip_blanks(std::string_view text, std::size_t pos) {
    while (const std::size_t ws = ::text::white_space_length_at(text, pos)) {
        // Stops at a line break so a '%' starting the next line is not taken as this figure's
        // sign.
        if (text[pos] == '\n' || text[pos] == '\r') break;
        pos += ws;
    }
    return pos;
}

// The words of a percent after its figure.
constexpr std::array<std::string_view, 2> PERCENT_WORDS = {"percent", "per cent"};

struct ShareWords {
    std::string_view words;
    ShareBasis basis;
};
// Longer phrases before their prefixes: the first that matches wins.
constexpr std::array SHARE_WORDS = {
    ShareWords{"per share on a fully diluted basis", ShareBasis::Diluted},
    ShareWords{"per share on a diluted basis", ShareBasis::Diluted},
    ShareWords{"per share on a basic basis", ShareBasis::Basic},
    ShareWords{"per basic and diluted share", ShareBasis::Both},
    ShareWords{"per diluted common share", ShareBasis::Diluted},
    ShareWords{"per basic common share", ShareBasis::Basic},
    ShareWords{"per fully diluted share", ShareBasis::Diluted},
    ShareWords{"per diluted share", ShareBasis::Diluted},
    ShareWords{"per basic share", ShareBasis::Basic},
    ShareWords{"per common share", ShareBasis::Unstated},
    ShareWords{"per share", ShareBasis::Unstated},
    ShareWords{"a diluted share", ShareBasis::Diluted},
    ShareWords{"a basic share", ShareBasis::Basic},
    ShareWords{"a share", ShareBasis::Unstated},
};

constexpr double PER_SHARE_LIMIT = 1000.0;

}  // namespace

std::optional<Percent> percent_at(std::string_view text, std::size_t pos) {
    if (pos >= text.size()) return std::nullopt;
    const std::string_view figure = ::text::numeric_prefix(text.substr(pos));
    // A lone "." is no figure.
    if (figure.empty() || figure == ".") return std::nullopt;
    std::string digits;
    for (const char c : figure)
        if (c != ',') digits.push_back(c);
    const std::optional<double> value = ::text::parse_decimal(digits);
    if (!value) return std::nullopt;
    const std::size_t after = pos + figure.size();
    // Example: "5.2 %" gives 5.2 ending after the '%'; "5.2\n%" falls through to the word check
    // and fails.
    if (const std::size_t sign = skip_blanks(text, after); sign < text.size() && text[sign] == '%')
        return Percent{*value, pos, sign + 1};
    const std::size_t word = skip_white_space(text, after);
    // A figure glued to its word ("5percent") is no spelling filers use.
    if (word == after) return std::nullopt;
    for (const std::string_view w : PERCENT_WORDS)
        if (const std::size_t end = words_at(text, word, w); end != NPOS) return Percent{*value, pos, end};
    return std::nullopt;
}

std::optional<Percent> find_percent(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        const bool starts = ::text::is_ascii_digit(text[pos]) ||
                            (text[pos] == '.' && pos + 1 < text.size() && ::text::is_ascii_digit(text[pos + 1]));
        if (!starts) continue;
        // Only where a figure starts: the digits inside one are not tried again.
        if (pos > 0 && (::text::is_ascii_digit(text[pos - 1]) || text[pos - 1] == '.' || text[pos - 1] == ',')) continue;
        if (auto p = percent_at(text, pos)) return p;
    }
    return std::nullopt;
}

std::optional<std::pair<ShareBasis, std::size_t>> share_words_at(std::string_view text, std::size_t pos) {
    // White space before the words is skipped; the first entry of SHARE_WORDS that matches wins.
    pos = skip_white_space(text, pos);
    for (const ShareWords& w : SHARE_WORDS)
        if (const std::size_t end = words_at(text, pos, w.words); end != NPOS) return std::pair{w.basis, end};
    return std::nullopt;
}

std::optional<PerShare> per_share_at(std::string_view text, std::size_t pos) {
    const std::size_t begin = pos;
    bool negative = false;
    // Parentheses may open before or after the '$', and either way need a closing one right after
    // the figure.
    if (pos < text.size() && text[pos] == '(') {
        negative = true;
        pos = skip_white_space(text, pos + 1);
    }
    const bool dollar = pos < text.size() && text[pos] == '$';
    if (dollar) {
        pos = skip_white_space(text, pos + 1);
        if (pos < text.size() && text[pos] == '(') {
            negative = true;
            pos = skip_white_space(text, pos + 1);
        }
    }
    const std::string_view figure = ::text::numeric_prefix(text.substr(pos));
    std::string digits;
    for (const char c : figure)
        if (c != ',') digits.push_back(c);
    const std::optional<double> read = ::text::parse_decimal(digits);
    if (!read) return std::nullopt;
    pos += figure.size();
    if (negative) {
        if (pos >= text.size() || text[pos] != ')') return std::nullopt;
        ++pos;
    }
    double value = *read;
    if (dollar) {
        // A whole number ("$1 a share") is a price or a count, not earnings.
        if (figure.find('.') == NPOS || figure.ends_with('.')) return std::nullopt;
    } else {
        // Without a '$' the figure must be followed by "cents": "25 cents per share" gives 0.25.
        const std::size_t cents = words_at(text, skip_white_space(text, pos), "cents");
        if (cents == NPOS) return std::nullopt;
        pos = cents;
        value = ::text::decimal_product(value, 0.01);
    }
    // Checked after the cents conversion: 1000 or more gives nothing.
    if (value >= PER_SHARE_LIMIT) return std::nullopt;
    const auto words = share_words_at(text, pos);
    if (!words) return std::nullopt;
    // The span starts at the '(' , '$' or first digit and ends after the share words; a zero stays
    // unsigned.
    return PerShare{negative && value != 0 ? -value : value, words->first, begin, words->second};
}

}  // namespace text::amounts
