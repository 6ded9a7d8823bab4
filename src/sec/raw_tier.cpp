// Raw-tier downloads and their skip rules.
#include "sec/raw_tier.hpp"

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <limits>

#include "core/format.hpp"
#include "core/time.hpp"

namespace sec {

namespace fs = std::filesystem;

// Builds the slot list that fetch_master_indexes walks, in year then quarter order. Example: first
// 1993, last 1994 gives 1993 Q3, Q4 and 1994 Q1 to Q4, six slots. When first > last the outer loop
// never runs and the vector is empty.
std::vector<QuarterSlot> master_index_quarters(std::uint16_t first, std::uint16_t last, std::uint16_t current_year,
                                               std::uint8_t current_quarter) {
    std::vector<QuarterSlot> out;
    // 32-bit counter: a last year of 65535 must still end the loop.
    for (std::uint32_t y = first; y <= last; ++y) {
        // Only FIRST_INDEX_YEAR starts at Q3; every other year, earlier ones included, starts at
        // Q1.
        const std::uint8_t from = y == FIRST_INDEX_YEAR ? 3 : 1;
        for (std::uint8_t q = from; q <= 4; ++q) {
            const auto year = static_cast<std::uint16_t>(y);
            // Only the slot equal to (current_year, current_quarter) is marked for refetch.
            out.push_back({year, q, year == current_year && q == current_quarter});
        }
    }
    return out;
}

std::optional<std::pair<std::uint16_t, std::uint16_t>> master_index_window(std::uint16_t years,
                                                                          std::uint16_t current_year) {
    if (years == 0) return std::nullopt;
    // The subtraction runs in int after promotion, so it cannot wrap. Example: 5 years ending 2024
    // gives 2020; 40 years ending 2024 gives 1985, raised to 1993 below. A current_year before
    // 1993 gives first > last, so the quarter list comes out empty.
    std::uint16_t first = years - 1 > current_year ? 0 : static_cast<std::uint16_t>(current_year - (years - 1));
    if (first < FIRST_INDEX_YEAR) first = FIRST_INDEX_YEAR;
    return std::pair{first, current_year};
}

std::expected<MasterIndexCounts, SecError> fetch_master_indexes(const SecClient& client, const SecWorkdir& workdir,
                                                                std::uint16_t first_year, std::uint16_t last_year,
                                                                std::uint16_t current_year,
                                                                std::uint8_t current_quarter,
                                                                std::string_view www_base) {
    // The layout is made before any fetch so the destination folders exist; the failing folder is
    // carried into the error.
    if (auto r = workdir.ensure_layout(); !r) return std::unexpected(SecError::io_at(r.error().code, r.error().folder));
    MasterIndexCounts counts;
    for (const QuarterSlot& slot : master_index_quarters(first_year, last_year, current_year, current_quarter)) {
        std::string url = core::format("{}Archives/edgar/full-index/{}/QTR{}/master.idx", www_base, slot.year,
                                       unsigned(slot.quarter));
        // Past quarters pass true and a present file stands as cached; only the current quarter
        // passes false and is fetched again.
        auto r = client.fetch_to_file(url, workdir.master_index_path(slot.year, slot.quarter), !slot.refetch);
        if (r) {
            // Any outcome other than Downloaded is counted as cached.
            if (*r == http::FetchOutcome::Downloaded) ++counts.downloaded;
            else ++counts.cached;
            continue;
        }
        // A quarter the server does not have yet (or never had) is not an error.
        if (r.error().kind == SecError::Kind::BadResponse && r.error().number == 404) {
            // A 404 is counted with the cached files, and the loop goes on to the next quarter.
            ++counts.cached;
            continue;
        }
        // Any other failure stops the loop at this quarter, and the counts gathered so far are not
        // returned.
        return std::unexpected(std::move(r.error()));
    }
    return counts;
}

std::expected<bool, SecError> fetch_submissions_bulk(const SecClient& client, const SecWorkdir& workdir,
                                                     std::uint64_t staleness_hours, bool force_refetch,
                                                     std::string_view www_base) {
    if (auto r = workdir.ensure_layout(); !r) return std::unexpected(SecError::io_at(r.error().code, r.error().folder));
    const fs::path dest = workdir.submissions_zip();
    // The age check runs only when not forced and the archive is present; forcing or absence goes
    // straight to the download.
    if (!force_refetch && is_present(dest)) {
        const auto modified = core::file_mtime(dest);
        // A present file whose modification time cannot be read fails as an I/O error built from
        // errno.
        if (!modified) return std::unexpected(SecError::io(std::error_code(errno, std::generic_category())));
        const auto now = core::now_utc();
        // A modification time in the future skips the age check, so the archive is downloaded
        // again.
        if (*modified <= now) {
            const auto age_s = std::chrono::duration_cast<std::chrono::seconds>(now - *modified).count();
            // Saturate: a huge staleness_hours means "never stale", not a wrapped small limit.
            constexpr std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
            // Example: 24 hours gives 86400 s, and an archive 3600 s old returns false without a
            // download.
            const std::uint64_t limit_s = staleness_hours > max / 3600 ? max : staleness_hours * 3600;
            if (static_cast<std::uint64_t>(age_s) < limit_s) return false;
        }
    }
    std::string url = core::format("{}Archives/edgar/daily-index/bulkdata/submissions.zip", www_base);
    // The staleness decision is already made, so false is passed and this call downloads.
    auto r = client.fetch_to_file(url, dest, false);
    if (!r) return std::unexpected(std::move(r.error()));
    return true;
}

std::expected<bool, SecError> fetch_company_tickers(const SecClient& client, const SecWorkdir& workdir,
                                                    bool force_refetch, std::string_view www_base) {
    if (auto r = workdir.ensure_layout(); !r) return std::unexpected(SecError::io_at(r.error().code, r.error().folder));
    std::string url = core::format("{}files/company_tickers.json", www_base);
    auto r = client.fetch_to_file(url, workdir.company_tickers(), !force_refetch);
    if (!r) return std::unexpected(std::move(r.error()));
    // True only for Downloaded; any other outcome means the present file was kept.
    return *r == http::FetchOutcome::Downloaded;
}

}  // namespace sec
