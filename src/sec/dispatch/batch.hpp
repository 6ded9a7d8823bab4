// The loop behind the six SEC batch functions: one fetcher call per item, a
// line on stderr per failed item, the counts, and the two ways a batch ends
// early: the caller asks (Ctrl-C, its progress callable), or the SEC cannot
// be reached at all. The Python layer adds the interpreter lock and progress
// events around it through `after_item`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "sec/client.hpp"
#include "sec/error.hpp"
#include "sec/workdir.hpp"

namespace sec::dispatch {

// Items in a row whose every retry found the same host unreachable (name not
// resolved, connection refused) before the batch gives up: offline, each item
// would otherwise spend its whole back-off for nothing. A status answer (404
// for a missing filing, 500 after the retries) is the host answering: it
// never stops a batch.
inline constexpr std::size_t UNREACHABLE_IN_A_ROW = 3;

struct BatchCounts {
    std::uint64_t downloaded = 0;
    std::uint64_t skipped = 0;  // already present, or nothing to fetch
    std::uint64_t failed = 0;   // each named on stderr
};

// Files fetched by one item: 0 means nothing was fetched (present, or nothing to ask for).
using ItemResult = std::expected<std::uint64_t, SecError>;

struct BatchItems {
    std::size_t count = 0;
    // Fetches item i with the client given (a copy sharing the batch's pacing).
    std::function<ItemResult(const SecClient&, const SecWorkdir&, std::size_t)> fetch;
    // How the failure line names item i ("cik 320 accession 0000320193-24-000001").
    std::function<std::string(std::size_t)> name;
    // Called after item i, before it is counted; false ends the batch with
    // item i uncounted. Absent: always go on.
    std::function<bool(std::size_t)> after_item;
    // True once a stop was requested (Ctrl-C): a failure then is the stop's
    // doing and is not reported. Absent: never.
    std::function<bool()> stopped;
};

struct BatchOutcome {
    BatchCounts counts;
    std::size_t attempted = 0;        // items whose fetcher ran
    bool ended_by_caller = false;     // after_item returned false
    // The batch's own failure, set when it ran to its end with every item
    // unreachable, or stopped once UNREACHABLE_IN_A_ROW items in a row could
    // not reach one host ("... (batch stopped: 3 items in a row could not reach {host})").
    std::optional<SecError> error;
};

// Runs the items in order. Failure lines: "vormel-sec: {phase}: failed {item}: {error}".
BatchOutcome run_batch(const SecClient& client, const SecWorkdir& workdir, std::string_view phase,
                       const BatchItems& items);

// A batch writes below its workdir: one whose workdir, raw/ or the folder its
// files go to (`folder`, relative to the workdir) cannot take files (a plain
// file, a dangling link, a read-only folder or file system) fails every item,
// so the batch is refused before any request with SecError::Io naming that
// path. A folder that does not exist yet is made by the fetchers; then the
// nearest folder above it must take it (a refusal there names the workdir).
// Nothing is created here.
std::expected<void, SecError> check_can_take_files(const SecWorkdir& workdir, std::string_view folder);
std::expected<void, SecError> check_batch_workdir(const SecWorkdir& workdir, std::string_view folder = "raw/filings");

}  // namespace sec::dispatch
