// The window readers the proxy governance readers (pay_ratio.hpp,
// proposals.hpp, audit_fees.hpp) share: a byte window of the converted text
// read for its first dollar amount or its latest year.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace sec::parsers::proxy_governance {

// The window is `length` bytes
// from `start` (cut at the text's end); one that would split a character gives
// nothing rather than being moved.

// The number after the window's first '$' (commas skipped, no scale words).
std::optional<double> first_dollar_amount(std::string_view text, std::size_t start, std::size_t length);

// The largest stand-alone four-digit year from 2010 to 2099 in the window.
std::optional<std::string> find_year_in_window(std::string_view text, std::size_t start, std::size_t length);

}  // namespace sec::parsers::proxy_governance
