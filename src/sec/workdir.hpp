// The SEC working directory: every path below raw/, processed/ and graph/ is
// formed here, so the layout lives in one place.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "core/storage_mode.hpp"
#include "sec/ids.hpp"

namespace sec {

// A folder of the layout that could not be made, with the reason.
struct LayoutError {
    std::error_code code;
    std::filesystem::path folder;
};

struct SecWorkdir {
    std::filesystem::path root;  // as the caller passed it; neither normalised nor made absolute

    // Creates raw/{index,submissions,insider,form13f,financials,filings} and
    // processed/; a failure names the folder that could not be made (a plain
    // file or a dangling link at processed/ names processed/).
    std::expected<void, LayoutError> ensure_layout() const;

    // memory/mapped: graph/{mode}/sec.vml is a regular file; disk: a committed disk graph.
    bool graph_exists(core::StorageMode mode) const;

    std::filesystem::path processed_csv(std::string_view name) const;
    std::filesystem::path master_index_path(std::uint16_t year, std::uint8_t quarter) const;
    std::filesystem::path filings_dir() const;
    std::filesystem::path financials_dir() const;
    std::filesystem::path submissions_zip() const;
    std::filesystem::path company_tickers() const;
    std::filesystem::path submissions_json(std::uint64_t cik) const;   // raw/submissions/CIK{cik:010}.json
    std::filesystem::path company_facts_json(std::uint64_t cik) const;  // raw/financials/companyfacts_CIK{cik:010}.json
    // raw/filings/{cik}/{accession without dashes}
    std::filesystem::path filing_dir(std::uint64_t cik, std::string_view accession) const;
    std::filesystem::path graph_dir(core::StorageMode mode) const;
    std::filesystem::path graph_file(core::StorageMode mode) const;
};

// The metadata of `p`, following symbolic links, shows a regular file.
bool is_present(const std::filesystem::path& p);

}  // namespace sec
