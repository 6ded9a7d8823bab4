// Small helpers the proxy governance readers share (pay ratio, proposals,
// audit fees): byte windows that never split a character and the latest
// year a stretch of text names.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace sec::parsers::proxy_governance::shared {

std::size_t saturating_add(std::size_t a, std::size_t b);

// The window `length` bytes from `start` (cut at the text's end), or nothing
// when either edge splits a character.
std::optional<std::string_view> exact_window(std::string_view s, std::size_t start, std::size_t length);

// The latest year (`lowest` to 2099) a text names as four digits standing
// alone, or 0. A prose window counts from 2010; a table's header naming its
// years' columns from LOWEST_HEADER_YEAR.
inline constexpr int LOWEST_HEADER_YEAR = 2000;
int latest_year(std::string_view area, int lowest = 2010);


}  // namespace sec::parsers::proxy_governance::shared
