// company_tickers.json walk. The JSON reader keeps object members sorted by key,
// which fixes which member wins a duplicate ticker.
#include "sec/tickers.hpp"

#include <nlohmann/json.hpp>

#include "json/nesting.hpp"

namespace sec {

std::expected<TickerMap, std::string> parse_tickers_json(std::string_view json) {
    if (auto deep = ::json::check_nesting(json); !deep) return std::unexpected(std::move(deep.error()));
    nlohmann::json root;
    try {
        root = nlohmann::json::parse(json.begin(), json.end());
    } catch (const nlohmann::json::exception& e) {
        return std::unexpected(std::string(e.what()));
    }
    TickerMap out;
    if (!root.is_object()) return out;
    for (const auto& [key, member] : root.items()) {
        if (!member.is_object()) continue;
        auto ticker_it = member.find("ticker");
        if (ticker_it == member.end() || !ticker_it->is_string()) continue;
        std::string ticker = ticker_it->get<std::string>();
        for (char& c : ticker)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        // Only a plain non-negative integer literal counts; the reader keeps those,
        // and only those, as unsigned.
        auto cik_it = member.find("cik_str");
        if (cik_it == member.end() || !cik_it->is_number_unsigned()) continue;
        if (ticker.empty()) continue;
        out.insert_or_assign(std::move(ticker), cik_it->get<std::uint64_t>());
    }
    return out;
}

}  // namespace sec
