// The batch loop and the workdir check before it.
#include "sec/dispatch/batch.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "core/format.hpp"

namespace sec::dispatch {

namespace {

void report_failed(std::string_view phase, const std::string& item, const SecError& error) {
    const std::string line = core::format("vormel-sec: {}: failed {}: {}\n", phase, item, error.render());
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace

BatchOutcome run_batch(const SecClient& client, const SecWorkdir& workdir, std::string_view phase,
                       const BatchItems& items) {
    BatchOutcome out;
    std::size_t unreachable = 0;                 // items that failed on transport: nothing answered
    std::optional<SecError> last_unreachable;
    std::size_t host_down_run = 0;               // the latest items in a row that found one host unreachable
    for (std::size_t i = 0; i < items.count; ++i) {
        const SecClient item_client = client;  // shares pacing and connections
        const ItemResult result = items.fetch(item_client, workdir, i);
        ++out.attempted;
        if (!result && !(items.stopped && items.stopped())) {
            report_failed(phase, items.name(i), result.error());
            const std::string& host = result.error().unreachable_host;
            if (result.error().kind == SecError::Kind::Http) {
                ++unreachable;
                const bool same = last_unreachable && last_unreachable->unreachable_host == host;
                host_down_run = host.empty() ? 0 : same ? host_down_run + 1 : 1;
                last_unreachable = result.error();
            } else {
                host_down_run = 0;
            }
        } else {
            host_down_run = 0;
        }
        if (items.after_item && !items.after_item(i)) {
            out.ended_by_caller = true;
            return out;  // item i is not counted
        }
        if (!result) ++out.counts.failed;
        else if (*result > 0) out.counts.downloaded += *result;
        else ++out.counts.skipped;
        if (host_down_run >= UNREACHABLE_IN_A_ROW && i + 1 < items.count) {
            SecError e = std::move(*last_unreachable);
            e.text = core::format("{} (batch stopped: {} items in a row could not reach {})", e.text, host_down_run,
                                  e.unreachable_host);
            out.error = std::move(e);
            return out;
        }
    }
    // Counts alone cannot tell "nothing could be reached" from "all was there".
    if (items.count > 0 && unreachable == items.count) out.error = std::move(*last_unreachable);
    return out;
}

std::expected<void, SecError> check_batch_workdir(const SecWorkdir& workdir) {
    const std::filesystem::path& root = workdir.root;
    auto refuse = [&](int error) {
        return std::unexpected(SecError::io_at(std::error_code(error, std::generic_category()), root));
    };
    // The workdir itself, or the nearest folder above it that exists.
    std::filesystem::path at = root.empty() ? std::filesystem::path(".") : root;
    for (;;) {
        struct stat st {};
        if (::stat(at.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) return refuse(ENOTDIR);
            if (::faccessat(AT_FDCWD, at.c_str(), W_OK | X_OK, AT_EACCESS) != 0) return refuse(errno);
            return {};
        }
        if (errno != ENOENT) return refuse(errno);
        std::filesystem::path parent = at.parent_path();
        if (parent.empty()) parent = ".";
        if (parent == at) return {};
        at = std::move(parent);
    }
}

}  // namespace sec::dispatch
