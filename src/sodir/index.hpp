// The refresh index, sodir_index.json at the workdir root: per dataset stem
// what the CSV cache holds and when it was fetched and last confirmed, and
// when the last full count check ran. Also the per-dataset cache decision.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "sodir/error.hpp"
#include "sodir/workdir.hpp"

namespace sodir {

inline constexpr std::string_view DEFAULT_INDEX_ENDPOINT = "https://factmaps.sodir.no/api/rest/services/DataService";

struct DatasetEntry {
    std::string kind;  // "layer", "table", "factmaps" or "user_supplied"
    std::optional<std::uint32_t> layer_id;
    std::optional<std::string> base_url;
    std::string csv_path;  // "csv/<stem>.csv"
    std::uint64_t row_count = 0;
    std::string fetched_at_iso;
    std::string count_checked_at_iso;
    std::optional<double> fetch_duration_secs;

    static DatasetEntry user_supplied(std::string_view stem, std::uint64_t row_count, const std::string& now);
    // The duration is kept in hundredths of a second, halves rounded away from zero.
    static DatasetEntry fetched(std::string_view kind, std::uint32_t layer_id, std::string base_url,
                                std::string_view stem, std::uint64_t row_count, const std::string& now,
                                double duration_secs);

    bool operator==(const DatasetEntry&) const = default;
};

struct SodirIndex {
    std::uint32_t schema_version = 1;
    std::string endpoint{DEFAULT_INDEX_ENDPOINT};
    std::optional<std::string> last_full_check_iso;
    std::map<std::string, DatasetEntry> datasets;  // byte order of the stem

    bool operator==(const SodirIndex&) const = default;
};

// A missing index (or one that is not a regular file) is the default index;
// an unreadable one is Io, a malformed one Decode ("sodir_index.json: ...").
std::expected<SodirIndex, SodirError> load_index(const Workdir& workdir);
// Parses index text under the reading rules; the failure is the reader's message.
std::expected<SodirIndex, std::string> parse_index(std::string_view text);
// Two-space indented JSON, written to a temporary sibling and renamed over the
// index, so a crash mid-save leaves the previous index whole.
std::expected<void, SodirError> save_index(const Workdir& workdir, const SodirIndex& index);
std::string serialize_index(const SodirIndex& index);

enum class CacheDecision : std::uint8_t { Cached, CountCheck, Fetch };

// `fresh` is what a fresh cache gets (CountCheck when a full check is due).
CacheDecision decide_dataset_cache(const DatasetEntry* entry, const std::filesystem::path& csv_path,
                                   CacheDecision fresh, std::int64_t dataset_cooldown_days);

// Lines after the header (a final line feed starts no line); 0 when the file
// cannot be read or is not UTF-8. Never fails.
std::uint64_t count_data_rows(const std::filesystem::path& path);

}  // namespace sodir
