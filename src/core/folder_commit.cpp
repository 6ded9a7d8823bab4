// The commit record and the steps that carry it out. Every call is relative to
// one descriptor of the folder, so the changes land in the folder that was
// opened, whatever its name comes to point at meanwhile.
#include "core/folder_commit.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <mutex>
#include <thread>
#include <utility>

#include "core/temp_file.hpp"
#include "core/whole_file.hpp"

namespace core {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view HEADER = "vxcommit 1";
constexpr std::string_view WRITE = "write ";
constexpr std::string_view DELETE = "delete ";
constexpr std::string_view END = "end";
// Far above any record a run writes (a few dozen names).
constexpr std::size_t MAX_RECORD_BYTES = 1 << 20;
constexpr std::size_t SYNC_THREADS = 8;

std::error_code errno_code(int e) { return {e, std::generic_category()}; }
std::error_code last_error() { return errno_code(errno); }

// A descriptor closed when it goes.
struct Fd {
    int fd = -1;
    explicit Fd(int f) : fd(f) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

int open_folder(const fs::path& folder) {
    const fs::path path = folder.empty() ? fs::path(".") : folder;
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

fs::path in_folder(const fs::path& folder, std::string_view name) {
    return (folder.empty() ? fs::path(".") : folder) / std::string(name);
}

// A name of an entry of this very folder: no separator, no "." or "..", no
// byte that would break a record line, and not the record itself.
bool plain_name(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name != COMMIT_RECORD &&
           name.find_first_of(std::string_view("/\n\r\0", 4)) == std::string_view::npos;
}

bool written_name_ok(std::string_view temp, bool (*may_change)(std::string_view)) {
    const auto final_name = final_name_of(temp);
    return plain_name(temp) && final_name && plain_name(*final_name) && !is_temp_name(*final_name) &&
           (!may_change || may_change(*final_name));
}

bool deleted_name_ok(std::string_view name, bool (*may_change)(std::string_view)) {
    return plain_name(name) && !is_temp_name(name) && (!may_change || may_change(name));
}

std::string record_text(const FolderChanges& changes) {
    std::string out(HEADER);
    out += '\n';
    for (const std::string& name : changes.written) out.append(WRITE).append(name).push_back('\n');
    for (const std::string& name : changes.deleted) out.append(DELETE).append(name).push_back('\n');
    out.append(END).push_back('\n');
    return out;
}

// The changes a record lists, or nothing when it is not a whole record of
// this form or names anything it may not.
std::optional<FolderChanges> parse_record(std::string_view text, bool (*may_change)(std::string_view)) {
    FolderChanges out;
    bool header = false, ended = false;
    while (!text.empty()) {
        const std::size_t lf = text.find('\n');
        if (lf == std::string_view::npos || ended) return std::nullopt;
        const std::string_view line = text.substr(0, lf);
        text.remove_prefix(lf + 1);
        if (!header) {
            if (line != HEADER) return std::nullopt;
            header = true;
        } else if (line == END) {
            ended = true;
        } else if (line.starts_with(WRITE) && written_name_ok(line.substr(WRITE.size()), may_change)) {
            out.written.emplace_back(line.substr(WRITE.size()));
        } else if (line.starts_with(DELETE) && deleted_name_ok(line.substr(DELETE.size()), may_change)) {
            out.deleted.emplace_back(line.substr(DELETE.size()));
        } else {
            return std::nullopt;
        }
    }
    if (!ended) return std::nullopt;
    return out;
}

bool present_at(int dir, std::string_view name) {
    struct stat st {};
    return ::fstatat(dir, std::string(name).c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

// Puts the data of every written file on the disk: writeback is started for
// all first, then waited for on a few threads at once, so the file system
// commits their metadata together rather than once per file.
std::expected<void, CommitError> sync_written(int dir, const fs::path& folder, const std::vector<std::string>& names) {
    std::vector<int> fds;
    auto close_all = [&] {
        for (int fd : fds) ::close(fd);
    };
    for (const std::string& name : names) {
        const int fd = ::openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        struct stat st {};
        if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            const std::error_code ec = fd < 0 ? last_error() : errno_code(EINVAL);
            if (fd >= 0) ::close(fd);
            close_all();
            return std::unexpected(CommitError{ec, in_folder(folder, name)});
        }
        (void)::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
        fds.push_back(fd);
    }
    std::mutex mutex;
    std::optional<CommitError> failed;
    std::atomic<std::size_t> next = 0;
    auto wait_some = [&] {
        for (std::size_t i = next++; i < fds.size(); i = next++) {
            while (::fdatasync(fds[i]) != 0) {
                if (errno == EINTR) continue;
                std::lock_guard lock(mutex);
                if (!failed) failed = CommitError{last_error(), in_folder(folder, names[i])};
                break;
            }
        }
    };
    {
        std::vector<std::jthread> helpers;
        try {
            for (std::size_t t = 1; t < std::min<std::size_t>(fds.size(), SYNC_THREADS); ++t)
                helpers.emplace_back(wait_some);
        } catch (const std::system_error&) {
            // No thread to spare: the ones there are (this one at least) do it all.
        }
        wait_some();
    }
    close_all();
    if (failed) return std::unexpected(std::move(*failed));
    return {};
}

std::expected<void, CommitError> sync_folder(int dir, const fs::path& folder) {
    if (auto ec = sync_fd(dir)) return std::unexpected(CommitError{ec, folder.empty() ? fs::path(".") : folder});
    return {};
}

// Carries out the renames and deletions, each of which may have been done
// already by a run cut short, then removes the record.
std::expected<void, CommitError> carry_out(int dir, const fs::path& folder, const FolderChanges& changes) {
    for (const std::string& temp : changes.written) {
        const std::string final_name(*final_name_of(temp));
        if (::renameat(dir, temp.c_str(), dir, final_name.c_str()) == 0) continue;
        const int e = errno;
        if (e == ENOENT && !present_at(dir, temp)) continue;  // renamed before the cut
        return std::unexpected(CommitError{errno_code(e), in_folder(folder, final_name)});
    }
    for (const std::string& name : changes.deleted) {
        if (::unlinkat(dir, name.c_str(), 0) == 0) continue;
        // Gone already, or a folder someone put there since: not the run's to remove.
        if (errno == ENOENT || errno == EISDIR) continue;
        return std::unexpected(CommitError{last_error(), in_folder(folder, name)});
    }
    if (auto synced = sync_folder(dir, folder); !synced) return synced;
    if (::unlinkat(dir, std::string(COMMIT_RECORD).c_str(), 0) != 0 && errno != ENOENT)
        return std::unexpected(CommitError{last_error(), in_folder(folder, COMMIT_RECORD)});
    return {};
}

}  // namespace

std::error_code sync_fd(int fd) {
    while (::fsync(fd) != 0) {
        if (errno != EINTR) return last_error();
    }
    return {};
}

std::optional<std::string_view> final_name_of(std::string_view temp_name) {
    if (!is_temp_name(temp_name)) return std::nullopt;
    // "{final}.{8 letters or digits}{TEMP_SUFFIX}"
    temp_name.remove_suffix(TEMP_SUFFIX.size());
    const std::size_t dot = temp_name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return std::nullopt;
    return temp_name.substr(0, dot);
}

std::expected<void, CommitError> commit_folder(const fs::path& folder, const FolderChanges& changes) {
    const fs::path folder_name = folder.empty() ? fs::path(".") : folder;
    for (const std::string& name : changes.written)
        if (!written_name_ok(name, nullptr)) return std::unexpected(CommitError{errno_code(EINVAL), in_folder(folder, name)});
    for (const std::string& name : changes.deleted)
        if (!deleted_name_ok(name, nullptr)) return std::unexpected(CommitError{errno_code(EINVAL), in_folder(folder, name)});
    Fd dir(open_folder(folder));
    if (dir.fd < 0) return std::unexpected(CommitError{last_error(), folder_name});

    if (auto synced = sync_written(dir.fd, folder, changes.written); !synced) return synced;

    // The record is written under a temporary name and renamed into place
    // once on the disk, so the record name only ever holds a whole record.
    const fs::path record = in_folder(folder, COMMIT_RECORD);
    auto temp = create_temp_beside(record);
    if (!temp) return std::unexpected(CommitError{temp.error(), record});
    Fd record_fd(temp->fd);
    const std::string text = record_text(changes);
    std::size_t off = 0;
    while (off < text.size()) {
        const ssize_t n = ::write(record_fd.fd, text.data() + off, text.size() - off);
        if (n > 0) {
            off += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            const std::error_code ec = n < 0 ? last_error() : errno_code(EIO);
            ::unlinkat(dir.fd, temp->path.filename().c_str(), 0);
            return std::unexpected(CommitError{ec, temp->path});
        }
    }
    if (auto ec = sync_fd(record_fd.fd)) {
        ::unlinkat(dir.fd, temp->path.filename().c_str(), 0);
        return std::unexpected(CommitError{ec, temp->path});
    }
    // The written files' names reach the disk before the record's does.
    if (auto synced = sync_folder(dir.fd, folder); !synced) return synced;
    if (::renameat(dir.fd, temp->path.filename().c_str(), dir.fd, std::string(COMMIT_RECORD).c_str()) != 0) {
        const std::error_code ec = last_error();
        ::unlinkat(dir.fd, temp->path.filename().c_str(), 0);
        return std::unexpected(CommitError{ec, record});
    }
    if (auto synced = sync_folder(dir.fd, folder); !synced) return synced;
    return carry_out(dir.fd, folder, changes);
}

bool commit_pending(const fs::path& folder) {
    struct stat st {};
    return ::lstat(in_folder(folder, COMMIT_RECORD).c_str(), &st) == 0;
}

std::expected<void, CommitError> settle_folder(const fs::path& folder, bool (*may_change)(std::string_view),
                                               bool (*also_stale)(std::string_view)) {
    const fs::path folder_name = folder.empty() ? fs::path(".") : folder;
    Fd dir(open_folder(folder));
    if (dir.fd < 0) {
        if (errno == ENOENT) return {};
        return std::unexpected(CommitError{last_error(), folder_name});
    }
    const fs::path record = in_folder(folder, COMMIT_RECORD);
    if (present_at(dir.fd, COMMIT_RECORD)) {
        // Not followed if a link, never waited on if a FIFO.
        Fd fd(::openat(dir.fd, std::string(COMMIT_RECORD).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
        if (fd.fd < 0) return std::unexpected(CommitError{errno == ELOOP ? errno_code(EBADMSG) : last_error(), record});
        std::string buffer;
        auto text = read_whole_open_file(fd.fd, record.string(), buffer, MAX_RECORD_BYTES);
        if (!text) return std::unexpected(CommitError{errno_code(EBADMSG), record});
        const auto changes = parse_record(*text, may_change);
        if (!changes) return std::unexpected(CommitError{errno_code(EBADMSG), record});
        if (auto done = carry_out(dir.fd, folder, *changes); !done) return done;
    }
    sweep_unheld_temps(folder_name, also_stale);
    return {};
}

void discard_uncommitted(const fs::path& folder, bool (*also_stale)(std::string_view)) {
    if (commit_pending(folder)) return;
    sweep_unheld_temps(folder.empty() ? fs::path(".") : folder, also_stale);
}

}  // namespace core
