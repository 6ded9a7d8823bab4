// Each entry moves with one rename that refuses to replace anything, so an
// entry the user has made under the same name meanwhile always wins.
#include "core/exchange_leftovers.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "core/fd.hpp"
#include "core/folder_commit.hpp"
#include "core/format.hpp"
#include "core/temp_file.hpp"
#include "text/printable.hpp"

namespace core {

namespace fs = std::filesystem;

namespace {

// How many names one line lists before it only counts the rest.
constexpr std::size_t NAMES_SHOWN = 10;

int open_folder_at(int at, const char* name, bool follow = false) {
    int fd;
    do {
        fd = ::openat(at, name, O_RDONLY | O_DIRECTORY | (follow ? 0 : O_NOFOLLOW) | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// The entry names of the folder open at `fd` (the descriptor stays the caller's).
std::vector<std::string> names_in(int fd) {
    std::vector<std::string> out;
    const int own = ::dup(fd);
    if (own < 0) return out;
    DIR* dir = ::fdopendir(own);
    if (!dir) {
        ::close(own);
        return out;
    }
    ::rewinddir(dir);
    while (const dirent* e = ::readdir(dir)) {
        const std::string_view name = e->d_name;
        if (name != "." && name != "..") out.emplace_back(name);
    }
    ::closedir(dir);
    return out;
}

std::string listed(const std::vector<std::string>& names) {
    std::string out;
    for (std::size_t i = 0; i < names.size() && i < NAMES_SHOWN; ++i) {
        if (i) out += ", ";
        out += text::printable(names[i]);
    }
    if (names.size() > NAMES_SHOWN) out += format(" and {} more", names.size() - NAMES_SHOWN);
    return out;
}

// Renames `name` from one folder to the other unless an entry of that name
// stands there.
bool move_without_replacing(int from, int to, const std::string& name) {
    if (::renameat2(from, name.c_str(), to, name.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without that rename: looked at first, under the caller's lock.
    struct stat st {};
    if (::fstatat(to, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT) return false;
    return ::renameat(from, name.c_str(), to, name.c_str()) == 0;
}

void say(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace

void return_exchange_leftovers(const fs::path& folder, bool (*table)(std::string_view)) {
    // Looked for beside the folder as the caller names it: where a link
    // (the folder itself, or a folder on the way) leads is not the workdir's,
    // and what stands beside its target is someone else's.
    fs::path live = folder.lexically_normal();
    if (!live.empty() && live.filename().empty()) live = live.parent_path();
    if (live.empty() || live.filename() == "." || live.filename() == "..") return;
    const std::string live_name = live.filename().string();
    const fs::path parent_path = live.has_parent_path() ? live.parent_path() : fs::path(".");
    Fd parent(open_folder_at(AT_FDCWD, parent_path.c_str(), true));
    if (parent.fd < 0) return;
    // The folder itself may be a link or a mount point the user made: its
    // entries go back into it, through the name the workdir gives it.
    Fd into(open_folder_at(parent.fd, live_name.c_str(), true));
    if (into.fd < 0) return;
    for (const std::string& name : names_in(parent.fd)) {
        if (final_name_of(name) != std::string_view(live_name)) continue;
        Fd left(open_folder_at(parent.fd, name.c_str()));
        if (left.fd < 0) continue;  // a file or a link of that name: not a folder the exchange made
        if (::flock(left.fd, LOCK_EX | LOCK_NB) != 0) continue;  // an earlier version is at work there
        std::vector<std::string> moved, kept;
        for (const std::string& entry : names_in(left.fd)) {
            const bool runs_own = is_temp_name(entry) || is_commit_file(entry) || (table && table(entry));
            if (!runs_own && move_without_replacing(left.fd, into.fd, entry)) moved.push_back(entry);
            else kept.push_back(entry);
        }
        const fs::path where = parent_path / name;
        if (!moved.empty())
            say(format("vormel-datasets: moved {} back into {} from {}, where an earlier version cut "
                                   "short while exchanging the folder had left them\n",
                                   listed(moved), text::printable(live.string()), text::printable(where.string())));
        if (kept.empty()) {
            ::unlinkat(parent.fd, name.c_str(), AT_REMOVEDIR);
        } else {
            say(format("vormel-datasets: {} was left by an earlier version cut short while exchanging {}; "
                                   "it still holds {} (an entry of the same name stands in {}, or a table or "
                                   "temporary of that version's run). Nothing in it was deleted: look at it and "
                                   "remove it when done\n",
                                   text::printable(where.string()), text::printable(live.string()), listed(kept),
                                   text::printable(live_name)));
        }
    }
}

}  // namespace core
