// The batch loop and the workdir check before it.
#include "sec/dispatch/batch.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "core/format.hpp"
#include "text/printable.hpp"

namespace sec::dispatch {

namespace {

void report_failed(std::string_view phase, const std::string& item, const SecError& error) {
    // The item's name and the error's paths come from outside: escaped, so
    // that neither drives the terminal nor breaks the line.
    const std::string line = core::format("vormel-sec: {}: failed {}: {}\n", text::printable(phase),
                                          text::printable(item), text::printable(error.render()));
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

namespace {

enum class Stand : unsigned char { Usable, Missing };

SecError refusal(int error, const std::filesystem::path& at) {
    return SecError::io_at(std::error_code(error, std::generic_category()), at);
}

// Whether the folder `at` can take files: it is one (through links) that this
// process may create entries in, or it does not exist yet. The access check
// asks the kernel, which also answers for root on a read-only mount or an
// immutable folder, where permission bits alone would say yes.
std::expected<Stand, SecError> look(const std::filesystem::path& at) {
    struct stat st {};
    if (::lstat(at.c_str(), &st) != 0) {
        if (errno == ENOENT) return Stand::Missing;
        return std::unexpected(refusal(errno, at));
    }
    if (S_ISLNK(st.st_mode) && ::stat(at.c_str(), &st) != 0) {
        SecError e = refusal(errno, at);
        // Every file below it would fail with "File exists" when its folder is made.
        if (errno == ENOENT) e.text = "dangling symbolic link (its target does not exist)";
        return std::unexpected(std::move(e));
    }
    if (!S_ISDIR(st.st_mode)) return std::unexpected(refusal(ENOTDIR, at));
    if (::faccessat(AT_FDCWD, at.c_str(), W_OK | X_OK, AT_EACCESS) != 0) return std::unexpected(refusal(errno, at));
    return Stand::Usable;
}

}  // namespace

std::expected<void, SecError> check_can_take_files(const SecWorkdir& workdir, std::string_view folder) {
    const std::filesystem::path root = workdir.root.empty() ? std::filesystem::path(".") : workdir.root;
    auto at_root = look(root);
    if (!at_root) return std::unexpected(std::move(at_root.error()));
    if (*at_root == Stand::Missing) {
        // Made by the fetchers: the nearest folder above that exists must take
        // it. Refused there, it is still the workdir that cannot be made.
        std::filesystem::path at = root;
        for (;;) {
            std::filesystem::path parent = at.parent_path();
            if (parent.empty()) parent = ".";
            if (parent == at) return {};
            at = std::move(parent);
            auto above = look(at);
            if (!above) {
                SecError e = std::move(above.error());
                e.path = root.string();
                return std::unexpected(std::move(e));
            }
            if (*above == Stand::Usable) return {};
        }
    }
    // Below a usable workdir, each folder on the way to `folder`, as far as it exists.
    std::filesystem::path at = root;
    for (const auto& part : std::filesystem::path(folder)) {
        at /= part;
        auto here = look(at);
        if (!here) return std::unexpected(std::move(here.error()));
        if (*here == Stand::Missing) return {};
    }
    return {};
}

std::expected<void, SecError> check_batch_workdir(const SecWorkdir& workdir, std::string_view folder) {
    return check_can_take_files(workdir, folder);
}

}  // namespace sec::dispatch
