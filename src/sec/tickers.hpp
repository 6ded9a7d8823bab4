// Reader of SEC's company_tickers.json: ticker symbol to CIK.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <unordered_map>

namespace sec {

using TickerMap = std::unordered_map<std::string, std::uint64_t>;

// Tickers are ASCII upper-cased; members of the wrong shape are skipped; when two
// members give one ticker, the later in byte order of the member keys wins.
// Fails only when the text is not one JSON value (the reader's message).
std::expected<TickerMap, std::string> parse_tickers_json(std::string_view json);

}  // namespace sec
