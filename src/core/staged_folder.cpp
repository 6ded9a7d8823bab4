// The staging folder and its exchange with the live one.
#include "core/staged_folder.hpp"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <thread>
#include <string>
#include <utility>
#include <vector>

#include "core/temp_file.hpp"

namespace core {

namespace fs = std::filesystem;

namespace {

std::error_code last_error() { return {errno, std::generic_category()}; }

int open_folder(const fs::path& folder) {
    int fd;
    do {
        fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

std::error_code sync_folder(const fs::path& folder) {
    const int fd = open_folder(folder);
    if (fd < 0) return last_error();
    const std::error_code ec = sync_fd(fd);
    ::close(fd);
    return ec;
}

bool present(const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0;
}

bool is_real_folder(const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        out.push_back(it->path().filename().string());
    return out;
}

// The old set, now under the staging name: entries the new folder lacks move
// there (folders of others that the staged set did not carry), the rest go.
void clear_old(const fs::path& old, const fs::path& live, bool (*is_output)(std::string_view)) {
    for (const std::string& name : names_in(old)) {
        const fs::path from = old / name;
        const bool ours = is_temp_name(name) || (is_output && is_output(name));
        if (!ours && !present(live / name)) {
            if (::rename(from.c_str(), (live / name).c_str()) == 0) continue;
        }
        if (!is_real_folder(from)) ::unlink(from.c_str());
    }
    ::rmdir(old.c_str());
}

constexpr std::size_t SYNC_THREADS = 8;

// Puts the data of every file new to the staging folder on the disk: writeback
// is started for all first, then each is waited for, so the writes overlap.
// A file carried over (more than one link) is the live folder's, already there.
std::error_code sync_new_files(const fs::path& folder) {
    std::vector<int> fds;
    std::error_code failed;
    for (const std::string& name : names_in(folder)) {
        const int fd = ::open((folder / name).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) continue;
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) {
            ::close(fd);
            continue;
        }
        (void)::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
        fds.push_back(fd);
    }
    // Waited for on a few threads at once: the file system then commits
    // their metadata together rather than once per file.
    std::mutex mutex;
    std::atomic<std::size_t> next = 0;
    auto wait_some = [&] {
        for (std::size_t i = next++; i < fds.size(); i = next++) {
            while (::fdatasync(fds[i]) != 0) {
                if (errno == EINTR) continue;
                std::lock_guard lock(mutex);
                if (!failed) failed = last_error();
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
    for (int fd : fds) ::close(fd);
    return failed;
}

}  // namespace

std::error_code sync_fd(int fd) {
    while (::fsync(fd) != 0) {
        if (errno != EINTR) return last_error();
    }
    return {};
}

bool is_staging_name(std::string_view name, std::string_view live_name) {
    return name.size() > live_name.size() + 1 && name.starts_with(live_name) && name[live_name.size()] == '.' &&
           is_temp_name(name);
}

std::expected<StagedFolder, std::error_code> StagedFolder::create(const fs::path& live) {
    std::error_code ec;
    fs::path real = fs::canonical(live.empty() ? fs::path(".") : live, ec);
    if (ec) return std::unexpected(ec);
    if (!fs::is_directory(real, ec)) return std::unexpected(ec ? ec : std::make_error_code(std::errc::not_a_directory));
    for (int attempt = 0; attempt < 16; ++attempt) {
        fs::path path = real;
        path.replace_filename(real.filename().string() + "." + random_temp_part() + std::string(TEMP_SUFFIX));
        if (::mkdir(path.c_str(), 0777) != 0) {
            if (errno == EEXIST || errno == EINTR) continue;
            return std::unexpected(last_error());
        }
        StagedFolder staged;
        staged.live_ = real;
        staged.path_ = std::move(path);
        staged.fd_ = open_folder(staged.path_);
        if (staged.fd_ < 0) return std::unexpected(last_error());  // the destructor removes the folder
        while (::flock(staged.fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
        return staged;
    }
    return std::unexpected(std::make_error_code(std::errc::file_exists));
}

StagedFolder::StagedFolder(StagedFolder&& other) noexcept
    : live_(std::move(other.live_)),
      path_(std::move(other.path_)),
      fd_(std::exchange(other.fd_, -1)),
      committed_(std::exchange(other.committed_, true)) {}

StagedFolder::~StagedFolder() {
    if (!committed_ && !path_.empty()) {
        std::error_code ec;
        fs::remove_all(path_, ec);  // only the staged files and links to live ones: no folder is carried before commit
    }
    if (fd_ >= 0) ::close(fd_);
}

std::expected<void, std::error_code> StagedFolder::carry_over() {
    for (const std::string& name : names_in(live_)) {
        if (is_temp_name(name)) continue;
        const fs::path from = live_ / name;
        const fs::path to = path_ / name;
        if (present(to) || is_real_folder(from)) continue;
        if (::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), 0) == 0) continue;
        if (errno == ENOENT) continue;  // gone meanwhile: nothing to keep
        if (errno != EPERM && errno != EMLINK && errno != EXDEV && errno != ENOTSUP) return std::unexpected(last_error());
        std::error_code ec;
        if (fs::is_symlink(fs::symlink_status(from, ec))) fs::copy_symlink(from, to, ec);
        else fs::copy_file(from, to, ec);
        if (ec) return std::unexpected(ec);
    }
    return {};
}

std::expected<void, std::error_code> StagedFolder::commit(std::string_view last) {
    if (auto ec = sync_new_files(path_)) return std::unexpected(ec);
    if (auto ec = sync_fd(fd_)) return std::unexpected(ec);
    if (::renameat2(AT_FDCWD, path_.c_str(), AT_FDCWD, live_.c_str(), RENAME_EXCHANGE) == 0) {
        committed_ = true;
        (void)sync_folder(live_.parent_path());
        clear_old(path_, live_, nullptr);
        return {};
    }
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return std::unexpected(last_error());
    // No exchange on this file system: entry by entry, `last` at the end.
    std::vector<std::string> names = names_in(path_);
    std::erase(names, std::string(last));
    if (!last.empty() && present(path_ / std::string(last))) names.emplace_back(last);
    for (const std::string& name : names) {
        struct stat staged {}, current {};
        if (::lstat((path_ / name).c_str(), &staged) == 0 && ::lstat((live_ / name).c_str(), &current) == 0 &&
            staged.st_ino == current.st_ino && staged.st_dev == current.st_dev)
            continue;  // carried over: already in place
        if (::rename((path_ / name).c_str(), (live_ / name).c_str()) != 0) return std::unexpected(last_error());
    }
    committed_ = true;
    (void)sync_folder(live_);
    std::error_code ec;
    fs::remove_all(path_, ec);
    return {};
}

void sweep_dead_staging(const fs::path& live, bool (*is_output)(std::string_view)) {
    std::error_code ec;
    const fs::path real = fs::canonical(live.empty() ? fs::path(".") : live, ec);
    if (ec) return;
    const std::string live_name = real.filename().string();
    for (const std::string& name : names_in(real.parent_path())) {
        if (!is_staging_name(name, live_name)) continue;
        const fs::path folder = real.parent_path() / name;
        if (!is_real_folder(folder)) continue;
        const int fd = open_folder(folder);
        if (fd < 0) continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) clear_old(folder, real, is_output);
        ::close(fd);
    }
}

}  // namespace core
