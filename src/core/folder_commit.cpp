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
#include <charconv>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>

#include "core/fd.hpp"
#include "core/format.hpp"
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
// A generation is a number of at most 20 digits and a line feed.
constexpr std::size_t MAX_GENERATION_BYTES = 32;
constexpr std::size_t SYNC_THREADS = 8;

std::error_code errno_code(int e) { return {e, std::generic_category()}; }
std::error_code last_error() { return errno_code(errno); }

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
// byte that would break a record line, and not one of the commit files.
bool plain_name(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && !is_commit_file(name) &&
           name.find_first_of(std::string_view("/\n\r\0", 4)) == std::string_view::npos;
}

// A temporary that a record may rename: of a table, or of the generation.
bool written_name_ok(std::string_view temp, bool (*table)(std::string_view)) {
    const auto final_name = final_name_of(temp);
    if (!final_name || temp.find_first_of(std::string_view("/\n\r\0", 4)) != std::string_view::npos) return false;
    if (*final_name == GENERATION_FILE) return true;
    return plain_name(*final_name) && !is_temp_name(*final_name) && (!table || table(*final_name));
}

bool deleted_name_ok(std::string_view name, bool (*table)(std::string_view)) {
    return plain_name(name) && !is_temp_name(name) && (!table || table(name));
}

// A name from a record as it may be shown in a message: bounded, control
// bytes replaced.
std::string shown(std::string_view name) {
    constexpr std::size_t MAX_SHOWN = 120;
    std::string out;
    for (char c : name.substr(0, MAX_SHOWN)) out += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c;
    if (name.size() > MAX_SHOWN) out += "...";
    return out;
}

std::string record_text(const FolderChanges& changes) {
    std::string out(HEADER);
    out += '\n';
    for (const std::string& name : changes.written) out.append(WRITE).append(name).push_back('\n');
    for (const std::string& name : changes.deleted) out.append(DELETE).append(name).push_back('\n');
    out.append(END).push_back('\n');
    return out;
}

// The changes a record lists, or why it is not a whole record of this form
// or names anything it may not.
std::expected<FolderChanges, std::string> parse_record(std::string_view text, bool (*table)(std::string_view)) {
    FolderChanges out;
    bool header = false, ended = false;
    std::size_t line_number = 0;
    while (!text.empty()) {
        const std::size_t lf = text.find('\n');
        ++line_number;
        if (ended) return std::unexpected(format("line {} follows its \"end\" line", line_number));
        if (lf == std::string_view::npos) return std::unexpected(format("line {} is cut short", line_number));
        const std::string_view line = text.substr(0, lf);
        text.remove_prefix(lf + 1);
        if (!header) {
            if (line != HEADER) return std::unexpected(format("its first line is not \"{}\"", HEADER));
            header = true;
        } else if (line == END) {
            ended = true;
        } else if (line.starts_with(WRITE)) {
            const std::string_view name = line.substr(WRITE.size());
            if (!written_name_ok(name, table))
                return std::unexpected(format("line {} renames \"{}\", which is not a temporary of a table the run "
                                              "writes in this folder",
                                              line_number, shown(name)));
            out.written.emplace_back(name);
        } else if (line.starts_with(DELETE)) {
            const std::string_view name = line.substr(DELETE.size());
            if (!deleted_name_ok(name, table))
                return std::unexpected(format("line {} deletes \"{}\", which is not a table the run writes in this "
                                              "folder",
                                              line_number, shown(name)));
            out.deleted.emplace_back(name);
        } else {
            return std::unexpected(format("line {} is neither a rename nor a deletion", line_number));
        }
    }
    if (!ended) return std::unexpected(std::string(header ? "it has no \"end\" line" : "it is empty"));
    return out;
}

bool present_at(int dir, std::string_view name) {
    struct stat st {};
    return ::fstatat(dir, std::string(name).c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

// Why the temporary `temp` may not be renamed into place, or nothing when it
// may (or is gone: renamed before a cut). Only a regular file of one link is
// a run's own: a link would put a link to its target in place, a second link
// would make the table a file that is also elsewhere, and any other kind of
// file is never opened (a FIFO or a device can block or act on open).
std::optional<std::string> temp_refusal(int dir, std::string_view temp) {
    const std::string name(temp);
    struct stat st {};
    if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) return std::nullopt;
        return format("cannot be looked at ({})", std::strerror(errno));
    }
    if (S_ISLNK(st.st_mode)) return "is a symbolic link";
    if (!S_ISREG(st.st_mode)) return "is not a regular file";
    Fd fd(::openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.fd < 0) {
        if (errno == ELOOP) return "is a symbolic link";
        return format("cannot be opened ({})", std::strerror(errno));
    }
    if (::fstat(fd.fd, &st) != 0) return format("cannot be looked at ({})", std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return "is not a regular file";
    if (st.st_nlink != 1) return format("has {} links, not one", static_cast<unsigned long long>(st.st_nlink));
    return std::nullopt;
}

// Puts the data of every written file on the disk: writeback is started for
// all first, then waited for on a few threads at once, so the file system
// commits their metadata together rather than once per file. Each must be a
// regular file of one link, opened without following a link.
std::expected<void, CommitError> sync_written(int dir, const fs::path& folder, const std::vector<std::string>& names) {
    std::vector<int> fds;
    auto close_all = [&] {
        for (int fd : fds) ::close(fd);
    };
    for (const std::string& name : names) {
        const int fd = ::openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        struct stat st {};
        if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) {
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

// Writes all of `text` to `fd`; EINTR retried.
std::error_code write_all(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n > 0) {
            text.remove_prefix(static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            return n < 0 ? last_error() : errno_code(EIO);
        }
    }
    return {};
}

// The folder's generation now: 0 when there is none (no commit of this kind
// yet) or it does not read as one.
std::uint64_t current_generation(int dir) {
    Fd fd(::openat(dir, std::string(GENERATION_FILE).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat st {};
    if (fd.fd < 0 || ::fstat(fd.fd, &st) != 0 || !S_ISREG(st.st_mode)) return 0;
    char buffer[MAX_GENERATION_BYTES];
    ssize_t n;
    do {
        n = ::read(fd.fd, buffer, sizeof buffer);
    } while (n < 0 && errno == EINTR);
    if (n <= 0) return 0;
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(buffer, buffer + n, value);
    if (ec != std::errc() || end == buffer) return 0;
    return value;
}

// Carries out the renames and deletions, each of which may have been done
// already by a run cut short, then removes the record. The generation is
// renamed after every other change, so a reader who finds it unchanged and
// no record has seen no change of the set.
std::expected<void, CommitError> carry_out(int dir, const fs::path& folder, const FolderChanges& changes) {
    auto rename_into_place = [&](const std::string& temp) -> std::expected<void, CommitError> {
        const std::string final_name(*final_name_of(temp));
        if (::renameat(dir, temp.c_str(), dir, final_name.c_str()) == 0) return {};
        const int e = errno;
        if (e == ENOENT && !present_at(dir, temp)) return {};  // renamed before the cut
        return std::unexpected(CommitError{errno_code(e), in_folder(folder, final_name)});
    };
    const std::string* generation = nullptr;
    for (const std::string& temp : changes.written) {
        if (*final_name_of(temp) == GENERATION_FILE) {
            generation = &temp;
            continue;
        }
        if (auto r = rename_into_place(temp); !r) return r;
    }
    for (const std::string& name : changes.deleted) {
        if (::unlinkat(dir, name.c_str(), 0) == 0) continue;
        // Gone already, or a folder someone put there since: not the run's to remove.
        if (errno == ENOENT || errno == EISDIR) continue;
        return std::unexpected(CommitError{last_error(), in_folder(folder, name)});
    }
    if (generation)
        if (auto r = rename_into_place(*generation); !r) return r;
    if (auto synced = sync_folder(dir, folder); !synced) return synced;
    if (::unlinkat(dir, std::string(COMMIT_RECORD).c_str(), 0) != 0 && errno != ENOENT)
        return std::unexpected(CommitError{last_error(), in_folder(folder, COMMIT_RECORD)});
    return {};
}

// Whether the sweep of a held folder removes `filename`.
bool swept(std::string_view filename, const RunNames& names) {
    // The fixed temporary name older versions gave a table: "{table}.tmp".
    if (constexpr std::string_view OLD_TEMP = ".tmp";
        names.table && filename.ends_with(OLD_TEMP) && names.table(filename.substr(0, filename.size() - OLD_TEMP.size())))
        return true;
    const auto final_name = final_name_of(filename);
    return final_name && (is_commit_file(*final_name) || (names.table && names.table(*final_name)));
}

void sweep(const fs::path& folder, const RunNames& names) {
    sweep_unheld(folder.empty() ? fs::path(".") : folder,
                 [&names](std::string_view filename) { return swept(filename, names); });
}

}  // namespace

std::error_code sync_fd(int fd) {
    while (::fsync(fd) != 0) {
        if (errno != EINTR) return last_error();
    }
    return {};
}

std::string explain(const CommitError& error, std::string_view run_again) {
    const std::string record = error.path.string();
    switch (error.kind) {
    case CommitError::Kind::Step: return {};
    case CommitError::Kind::Refused:
        return format("commit record {} refused: {}. The records this module writes name only its own tables and "
                      "their temporaries, so this one was written by something else or is damaged: nothing it lists "
                      "was carried out, and every call that uses this folder stops here while it stands. Look at it, "
                      "remove it, then {} to rebuild the tables",
                      record, error.text, run_again);
    case CommitError::Kind::Stranded:
        return format("commit record {} stands: a run was cut short while putting its tables into place, and "
                      "completing it failed ({}). Until it is completed the folder may hold tables of two runs; the "
                      "next call that can write there completes it (or {})",
                      record, error.text, run_again);
    case CommitError::Kind::Unfinished:
        return format("commit record {} stands: putting this run's tables into place failed ({}). Until it is "
                      "completed the folder may hold tables of this run beside tables of the previous one; the next "
                      "call that can write there completes the set with this run's tables (or {})",
                      record, error.text, run_again);
    case CommitError::Kind::Blocked:
        return format("{} is {}, where this run puts one of its tables: nothing was done and no table was changed. "
                      "Move or remove it, then {}",
                      record, error.text, run_again);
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

bool is_commit_file(std::string_view final_name) { return final_name == COMMIT_RECORD || final_name == GENERATION_FILE; }

std::expected<void, CommitError> check_table_place(const fs::path& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return {};
        return std::unexpected(CommitError{last_error(), path});
    }
    const bool link = S_ISLNK(st.st_mode);
    if (link && ::stat(path.c_str(), &st) != 0) {
        if (errno != ENOENT && errno != ELOOP) return std::unexpected(CommitError{last_error(), path});
        return std::unexpected(
            CommitError{errno_code(EEXIST), path, CommitError::Kind::Blocked, "a symbolic link that leads nowhere"});
    }
    if (S_ISREG(st.st_mode)) return {};
    std::string_view what = "neither a regular file nor a folder";
    if (S_ISDIR(st.st_mode)) what = "a folder";
    else if (S_ISFIFO(st.st_mode)) what = "a FIFO";
    else if (S_ISCHR(st.st_mode)) what = "a character device";
    else if (S_ISBLK(st.st_mode)) what = "a block device";
    else if (S_ISSOCK(st.st_mode)) what = "a socket";
    return std::unexpected(CommitError{errno_code(S_ISDIR(st.st_mode) ? EISDIR : EEXIST), path,
                                       CommitError::Kind::Blocked,
                                       link ? format("a symbolic link to {}", what) : std::string(what)});
}

std::expected<void, CommitError> commit_folder(const fs::path& folder, const FolderChanges& changes) {
    const fs::path folder_name = folder.empty() ? fs::path(".") : folder;
    for (const std::string& name : changes.written)
        if (!written_name_ok(name, nullptr) || *final_name_of(name) == GENERATION_FILE)
            return std::unexpected(CommitError{errno_code(EINVAL), in_folder(folder, name)});
    for (const std::string& name : changes.deleted)
        if (!deleted_name_ok(name, nullptr)) return std::unexpected(CommitError{errno_code(EINVAL), in_folder(folder, name)});
    // A rename over a folder fails: one standing where a table goes (put
    // there since the caller's own check, or never checked) is found before
    // the record, so the commit never stops half-way on it.
    for (const std::string& name : changes.written) {
        const fs::path place = in_folder(folder, *final_name_of(name));
        struct stat st {};
        if (::lstat(place.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            return std::unexpected(CommitError{errno_code(EISDIR), place, CommitError::Kind::Blocked, "a folder"});
    }
    Fd dir(open_folder(folder));
    if (dir.fd < 0) return std::unexpected(CommitError{last_error(), folder_name});

    // The next generation, renamed last.
    FolderChanges with_generation = changes;
    const fs::path generation = in_folder(folder, GENERATION_FILE);
    auto generation_temp = create_temp_beside(generation);
    if (!generation_temp) return std::unexpected(CommitError{generation_temp.error(), generation});
    const std::string generation_name = generation_temp->path.filename().string();
    {
        Fd generation_fd(generation_temp->fd);
        if (auto ec = write_all(generation_fd.fd, format("{}\n", current_generation(dir.fd) + 1))) {
            ::unlinkat(dir.fd, generation_name.c_str(), 0);
            return std::unexpected(CommitError{ec, generation_temp->path});
        }
    }
    with_generation.written.push_back(generation_name);
    auto drop_generation = [&] { ::unlinkat(dir.fd, generation_name.c_str(), 0); };

    if (auto synced = sync_written(dir.fd, folder, with_generation.written); !synced) {
        drop_generation();
        return synced;
    }

    // The record is written under a temporary name and renamed into place
    // once on the disk, so the record name only ever holds a whole record.
    const fs::path record = in_folder(folder, COMMIT_RECORD);
    auto temp = create_temp_beside(record);
    if (!temp) {
        drop_generation();
        return std::unexpected(CommitError{temp.error(), record});
    }
    Fd record_fd(temp->fd);
    auto drop_record = [&] {
        ::unlinkat(dir.fd, temp->path.filename().c_str(), 0);
        drop_generation();
    };
    if (auto ec = write_all(record_fd.fd, record_text(with_generation))) {
        drop_record();
        return std::unexpected(CommitError{ec, temp->path});
    }
    if (auto ec = sync_fd(record_fd.fd)) {
        drop_record();
        return std::unexpected(CommitError{ec, temp->path});
    }
    // The written files' names reach the disk before the record's does.
    if (auto synced = sync_folder(dir.fd, folder); !synced) {
        drop_record();
        return synced;
    }
    if (::renameat(dir.fd, temp->path.filename().c_str(), dir.fd, std::string(COMMIT_RECORD).c_str()) != 0) {
        const std::error_code ec = last_error();
        drop_record();
        return std::unexpected(CommitError{ec, record});
    }
    // From here the record stands: a failure leaves the folder between two
    // sets until the next settle completes it, and the caller's message says so.
    auto unfinished = [&](const CommitError& e) {
        return std::unexpected(CommitError{e.code, record, CommitError::Kind::Unfinished,
                                           format("{} on {}", e.code.message(), e.path.string())});
    };
    if (auto synced = sync_folder(dir.fd, folder); !synced) return unfinished(synced.error());
    if (auto done = carry_out(dir.fd, folder, with_generation); !done) return unfinished(done.error());
    return {};
}

bool commit_pending(const fs::path& folder) {
    struct stat st {};
    return ::lstat(in_folder(folder, COMMIT_RECORD).c_str(), &st) == 0;
}

std::expected<void, CommitError> settle_folder(const fs::path& folder, const RunNames& names) {
    const fs::path folder_name = folder.empty() ? fs::path(".") : folder;
    Fd dir(open_folder(folder));
    if (dir.fd < 0) {
        if (errno == ENOENT) return {};
        return std::unexpected(CommitError{last_error(), folder_name});
    }
    const fs::path record = in_folder(folder, COMMIT_RECORD);
    if (present_at(dir.fd, COMMIT_RECORD)) {
        auto refused = [&](std::string why) {
            return std::unexpected(CommitError{errno_code(EBADMSG), record, CommitError::Kind::Refused, std::move(why)});
        };
        // Not followed if a link, never waited on if a FIFO.
        Fd fd(::openat(dir.fd, std::string(COMMIT_RECORD).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
        if (fd.fd < 0) {
            if (errno == ELOOP) return refused("it is a symbolic link");
            const int e = errno;
            return std::unexpected(CommitError{errno_code(e), record, CommitError::Kind::Stranded,
                                               format("it cannot be opened: {}", std::strerror(e))});
        }
        struct stat st {};
        if (::fstat(fd.fd, &st) == 0 && !S_ISREG(st.st_mode)) return refused("it is not a regular file");
        std::string buffer;
        auto text = read_whole_open_file(fd.fd, record.string(), buffer, MAX_RECORD_BYTES);
        if (!text) return refused(format("it cannot be read whole ({})", text.error()));
        auto changes = parse_record(*text, names.table);
        if (!changes) return refused(std::move(changes.error()));
        // Every temporary is looked at before anything is changed.
        for (const std::string& temp : changes->written)
            if (auto why = temp_refusal(dir.fd, temp))
                return refused(format("the file it renames, \"{}\", {}", shown(temp), *why));
        if (auto done = carry_out(dir.fd, folder, *changes); !done) {
            CommitError e = std::move(done.error());
            return std::unexpected(CommitError{e.code, record, CommitError::Kind::Stranded,
                                               format("{} on {}", e.code.message(), e.path.string())});
        }
    }
    sweep(folder_name, names);
    return {};
}

bool needs_settling(const fs::path& folder, const RunNames& names) {
    if (commit_pending(folder)) return true;
    std::error_code ec;
    for (auto it = fs::directory_iterator(folder.empty() ? fs::path(".") : folder, ec);
         !ec && it != fs::directory_iterator(); it.increment(ec))
        if (swept(it->path().filename().string(), names)) return true;
    return false;
}

void discard_uncommitted(const fs::path& folder, const RunNames& names) {
    if (commit_pending(folder)) return;
    sweep(folder, names);
}

}  // namespace core
