// Path operations of the SEC working directory.
#include "sec/workdir.hpp"

#include <array>
#include <string>

#include "core/format.hpp"
#include "disk_graph/commit_marker.hpp"

namespace sec {

namespace fs = std::filesystem;

// Uses the non-throwing overload, so a missing path and a failed status query both give false
// instead of an exception.
bool is_present(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec) && !ec;
}

// Each create_directories call also makes missing parents, so raw/ appears together with
// raw/index. A folder that already exists is not an error, so the call can be repeated on a
// finished layout.
std::expected<void, LayoutError> SecWorkdir::ensure_layout() const {
    static constexpr std::array<std::string_view, 7> FOLDERS = {
        "raw/index", "raw/submissions", "raw/insider", "raw/form13f", "raw/financials", "raw/filings", "processed",
    };
    // The workdir first: a failure there names the workdir, one below it the
    // folder of the layout that could not be made.
    std::error_code ec;
    fs::create_directories(root, ec);
    if (ec) return std::unexpected(LayoutError{ec, root});
    // Stops at the first folder that fails; the folders made before it stay in place.
    for (std::string_view folder : FOLDERS) {
        const fs::path path = root / fs::path(folder);
        fs::create_directories(path, ec);
        if (ec) return std::unexpected(LayoutError{ec, path});
    }
    return {};
}

bool SecWorkdir::graph_exists(core::StorageMode mode) const {
    // A disk graph counts only once a commit marker can be read from its graph_dir, so a directory
    // without one reads as absent. The other modes look for the single sec.vml file.
    if (mode == core::StorageMode::Disk) return disk_graph::commit_marker(graph_dir(mode)).has_value();
    return is_present(graph_file(mode));
}

fs::path SecWorkdir::processed_csv(std::string_view name) const {
    return root / "processed" / core::format("{}.csv", name);
}

fs::path SecWorkdir::master_index_path(std::uint16_t year, std::uint8_t quarter) const {
    // The quarter is widened to unsigned so it prints as a decimal number: quarter 3 gives a name
    // ending in _QTR3.idx.
    return root / "raw" / "index" / core::format("master.{}_QTR{}.idx", year, unsigned(quarter));
}

fs::path SecWorkdir::filings_dir() const { return root / "raw" / "filings"; }
fs::path SecWorkdir::financials_dir() const { return root / "raw" / "financials"; }
fs::path SecWorkdir::submissions_zip() const { return root / "raw" / "submissions" / "submissions.zip"; }
fs::path SecWorkdir::company_tickers() const { return root / "raw" / "company_tickers.json"; }

fs::path SecWorkdir::submissions_json(std::uint64_t cik) const {
    // The file name carries the CIK in the form cik10 gives it, while filing_dir names its folder
    // with the plain decimal CIK.
    return root / "raw" / "submissions" / core::format("CIK{}.json", cik10(cik));
}

fs::path SecWorkdir::company_facts_json(std::uint64_t cik) const {
    return financials_dir() / core::format("companyfacts_CIK{}.json", cik10(cik));
}

// The CIK folder is plain decimal with no padding: CIK 42 gives raw/filings/42/ and then the
// accession folder.
fs::path SecWorkdir::filing_dir(std::uint64_t cik, std::string_view accession) const {
    return filings_dir() / core::format("{}", cik) / accession_without_dashes(accession);
}

fs::path SecWorkdir::graph_dir(core::StorageMode mode) const {
    // Each storage mode gets its own folder under graph/, named by storage_mode_name, so graphs
    // built in different modes do not overwrite each other.
    return root / "graph" / std::string(core::storage_mode_name(mode));
}

fs::path SecWorkdir::graph_file(core::StorageMode mode) const { return graph_dir(mode) / "sec.vml"; }

}  // namespace sec
