// The raw tier: quarterly EDGAR master indexes, the bulk submissions archive
// and the ticker list, each with its own rule for re-fetching a present file.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "sec/client.hpp"
#include "sec/error.hpp"
#include "sec/workdir.hpp"

namespace sec {

struct MasterIndexCounts {
    std::uint64_t downloaded = 0;
    std::uint64_t cached = 0;  // present and skipped, or answered 404
};

struct QuarterSlot {
    std::uint16_t year = 0;
    std::uint8_t quarter = 0;
    bool refetch = false;  // the current quarter: always fetched again
};

// EDGAR's full index starts with 1993 Q3.
inline constexpr std::uint16_t FIRST_INDEX_YEAR = 1993;

// The quarters from `first` to `last` inclusive, in order (none when first > last).
std::vector<QuarterSlot> master_index_quarters(std::uint16_t first, std::uint16_t last, std::uint16_t current_year,
                                               std::uint8_t current_quarter);

// (first, last) years for a window of `years` ending with `current_year`; none for 0 years.
std::optional<std::pair<std::uint16_t, std::uint16_t>> master_index_window(std::uint16_t years,
                                                                          std::uint16_t current_year);

std::expected<MasterIndexCounts, SecError> fetch_master_indexes(const SecClient& client, const SecWorkdir& workdir,
                                                                std::uint16_t first_year, std::uint16_t last_year,
                                                                std::uint16_t current_year,
                                                                std::uint8_t current_quarter,
                                                                std::string_view www_base = SEC_WWW_BASE);

// True when fetched now; false when the present archive is younger than the limit.
std::expected<bool, SecError> fetch_submissions_bulk(const SecClient& client, const SecWorkdir& workdir,
                                                     std::uint64_t staleness_hours, bool force_refetch,
                                                     std::string_view www_base = SEC_WWW_BASE);

// True when fetched now; false when already present and not forced.
std::expected<bool, SecError> fetch_company_tickers(const SecClient& client, const SecWorkdir& workdir,
                                                    bool force_refetch, std::string_view www_base = SEC_WWW_BASE);

}  // namespace sec
