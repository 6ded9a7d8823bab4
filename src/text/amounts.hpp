// Reading figures by their kind as filings spell them: dollar amounts in a
// sentence, window or table cell; percents; per-share amounts in dollars or
// cents. One home for each spelling, so every reader knows all of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

namespace text::amounts {

struct DollarAmount {
    double value = 0;
    std::size_t end = 0;  // offset just past the last byte of the number's scan
};

// The number after the first '$' of `text`: white space after the sign is
// skipped, then digits, '.' and ',' are read (commas dropped) up to the first
// other byte. A footnote mark glued to the last group of a grouped figure
// ("$<d>,<ddd>,<ddd><mark>." reads the grouped figure; see
// text::without_glued_group_mark) is no
// digit of it. Nothing when there is no '$', no digit, or the digits and dots
// do not form one decimal number ("1.2.3"). No scale word is applied.
std::optional<DollarAmount> read_dollar_amount(std::string_view text);

// read_dollar_amount's number times a scale word ("billion", "million",
// "thousand") written within the 14 characters after it ("$3.2 million").
std::optional<double> read_scaled_dollar_amount(std::string_view text);

// The amount a table cell holds: "2,150,000", "$ 1,234.5", "(56)" (negative);
// nothing for a dash, a blank, a lone "$", a comma after the decimal point
// ("1.234,567") or any other text.
std::optional<double> read_cell_amount(std::string_view cell);

// The amount of a table cell as filers print figures: read_cell_amount of the
// cell without the footnote marks after its figure ("<figure>(<n>)", "$<figure>*")
// and without a mark glued to its last group (a last group of four digits).
std::optional<double> read_cell_figure(std::string_view cell);

// A percent: a figure (digits, thousands commas, one '.') followed by "%",
// blanks then "%", or the word "percent" / "per cent" (any letter case, any
// white space between). [begin, end) covers the figure and its sign or word.
struct Percent {
    double value = 0;
    std::size_t begin = 0;
    std::size_t end = 0;
};

// The percent whose figure starts at `pos`; nothing when the figure there is
// not followed by one of the spellings above.
std::optional<Percent> percent_at(std::string_view text, std::size_t pos);

// The first percent of `text`, in any of its spellings.
std::optional<Percent> find_percent(std::string_view text);

// Which per-share figure a phrase names; Both: one figure stated for basic
// and diluted alike ("per basic and diluted share").
enum class ShareBasis : std::uint8_t { Unstated, Basic, Diluted, Both };

// A per-share amount: "$0.45 per share", "$0.45 a share", "$(0.12) per
// diluted share", "$1.02 per basic share", "45 cents a share", "3 cents per
// diluted share". Dollars always (cents read as hundredths); negative when the
// figure is printed in parentheses. [begin, end) runs from the '$' (or the
// figure before "cents") to the end of the share words.
struct PerShare {
    double value = 0;
    ShareBasis basis = ShareBasis::Unstated;
    std::size_t begin = 0;
    std::size_t end = 0;
};

// The per-share amount whose figure starts at `pos` (its '$', a '(' before
// it, or the digits of a figure in cents). Text is matched in ASCII any case.
// A dollar figure needs a decimal point ("$1 a share" is no such figure) and
// is below 1000; "per share on a diluted basis" and the like read as diluted
// or basic by the words after "per share".
std::optional<PerShare> per_share_at(std::string_view text, std::size_t pos);

// The words that make a figure a per-share one, as they follow the figure
// ("per share", "a share", "per diluted share", ...), at `pos` after white
// space: the basis they name and where they end; nothing when none stands there.
std::optional<std::pair<ShareBasis, std::size_t>> share_words_at(std::string_view text, std::size_t pos);

}  // namespace text::amounts
