// Reading the dollar amount a filing sentence or window states, shared by the
// parsers that pick amounts out of converted filing text.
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
// other byte. Nothing when there is no '$', no digit, or the digits and dots do
// not form one decimal number ("1.2.3"). No scale word is applied.
std::optional<DollarAmount> read_dollar_amount(std::string_view text);

}  // namespace sec::parsers::amounts
