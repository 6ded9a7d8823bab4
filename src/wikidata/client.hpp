// The Wikidata truthy dump kept current in a workdir (download with resume and a
// cooldown), the Last-Modified probe, and the build/load/rebuild decision for a
// graph cached from the dump.
#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/time.hpp"
#include "http/dataset_client.hpp"
#include "wikidata/error.hpp"

namespace wikidata {

// Times are the system's UTC instants (core/time).
using core::UtcTime;
using core::file_mtime;
using core::format_http_date;
using core::format_rfc3339;
using core::parse_http_date;
using core::parse_rfc3339;

inline constexpr std::string_view DUMP_URL = "https://dumps.wikimedia.org/wikidatawiki/entities/latest-truthy.nt.bz2";
inline constexpr std::string_view DUMP_FILE_NAME = "latest-truthy.nt.bz2";

struct DumpResult {
    std::filesystem::path dump_path;
    std::optional<UtcTime> time;  // the time of the dump now in place, none when the server was unreachable
};

// What a HEAD request for the dump said.
struct RemoteInfo {
    std::optional<UtcTime> last_modified;
    std::optional<std::uint64_t> length;  // Content-Length
};

struct DownloadOptions {
    bool verbose = false;
    std::chrono::milliseconds progress_every{10000};  // least time between progress lines
};

// The client settings of this side: unpaced, no retries, no whole-request timeout.
http::DatasetClientConfig client_config();

// Keeps `workdir`/latest-truthy.nt.bz2 current; decision and progress lines go to
// standard error when `verbose`. `url` is the dump's address (tests point it home).
std::expected<DumpResult, WikidataError> ensure_dump(const std::filesystem::path& workdir, std::int64_t cooldown_days,
                                                     bool verbose, std::string_view url = DUMP_URL);

// The dump's Last-Modified, or none on any failure.
std::optional<UtcTime> remote_last_modified(std::string_view url = DUMP_URL);

// One HEAD request; an absent or unusable header gives none, not an error.
std::expected<RemoteInfo, WikidataError> head_remote(const http::DatasetClient& client, const std::string& url);
std::expected<std::optional<UtcTime>, WikidataError> head_last_modified(const http::DatasetClient& client,
                                                                        const std::string& url);

// Fetches `url` into `partial`, resuming from its end when `remote` dates the dump
// and the server agrees (206); leaves the complete body there (the caller renames).
std::expected<void, WikidataError> download_with_resume(const http::DatasetClient& client, const std::string& url,
                                                        const std::filesystem::path& partial,
                                                        const RemoteInfo& remote, const DownloadOptions& options);

// "?" for unknown, else KB/MB with one decimal, GB/TB with two.
std::string format_bytes(std::optional<std::uint64_t> n);

// Content-Length as an unsigned decimal with an optional '+'; anything else is none.
std::optional<std::uint64_t> parse_content_length(std::string_view text);

enum class CacheAction : std::uint8_t { Build, Load, Rebuild };

// "build", "load", "rebuild".
std::string_view cache_action_name(CacheAction action);

struct CacheQuery {
    bool force_rebuild = false;
    std::filesystem::path graph_meta_path;
    std::filesystem::path source_meta_path;
    std::int64_t cooldown_days = 0;
    std::optional<UtcTime> remote;
};

struct CacheDecision {
    CacheAction action = CacheAction::Build;
    std::string reason;
};

// First matching rule wins; unreadable files only steer the decision.
CacheDecision decide_cache_freshness(const CacheQuery& query);

// "remote_last_modified_iso", else (only when that key is absent) "source_mtime_iso".
std::optional<UtcTime> embedded_remote_mtime(const std::filesystem::path& source_meta_path);

}  // namespace wikidata
