// Reading the dollar amounts a filing sentence, window or table cell states,
// shared by the parsers that pick amounts out of filing text.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace sec::parsers::amounts {

struct DollarAmount {
    double value = 0;
    std::size_t end = 0;  // offset just past the last byte of the number's scan
};

// The number after the first '$' of `text`: white space after the sign is
// skipped, then digits, '.' and ',' are read (commas dropped) up to the first
// other byte. A footnote mark glued to the last group of a grouped figure
// ("$9,601,9581." reads 9,601,958; see text::without_glued_group_mark) is no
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
// cell without the footnote marks after its figure ("700,000(4)", "$4,120*")
// and without a mark glued to its last group ("40,644,7231").
std::optional<double> read_cell_figure(std::string_view cell);

}  // namespace sec::parsers::amounts
