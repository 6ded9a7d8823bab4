// Names draw on the system's random source; O_EXCL makes a clash a retry,
// never a shared file.
#include "core/temp_file.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <mutex>
#include <set>
#include <string>
#include <utility>

namespace core {

namespace {

constexpr std::string_view SUFFIX = TEMP_SUFFIX;
constexpr std::size_t RANDOM_CHARS = 8;
constexpr std::string_view ALPHABET = "0123456789abcdefghijklmnopqrstuvwxyz";

}  // namespace

std::string random_temp_part() {
    unsigned char bytes[RANDOM_CHARS];
    std::size_t got = 0;
    while (got < sizeof bytes) {
        ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (got < sizeof bytes) {
        // No random source: the clock and the process still differ between writers.
        auto seed = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                    (static_cast<unsigned long long>(::getpid()) << 20);
        for (auto& b : bytes) {
            seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
            b = static_cast<unsigned char>(seed >> 56);
        }
    }
    std::string out;
    for (unsigned char b : bytes) out += ALPHABET[b % ALPHABET.size()];
    return out;
}

bool is_temp_name(std::string_view name) {
    if (!name.ends_with(SUFFIX)) return false;
    name.remove_suffix(SUFFIX.size());
    if (name.size() < RANDOM_CHARS + 2 || name[name.size() - RANDOM_CHARS - 1] != '.') return false;
    for (char c : name.substr(name.size() - RANDOM_CHARS))
        if (ALPHABET.find(c) == std::string_view::npos) return false;
    return true;
}

std::expected<TempBeside, std::error_code> create_temp_beside(const std::filesystem::path& dest) {
    const std::string base = dest.filename().string();
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::filesystem::path path = dest;
        path.replace_filename(base + "." + random_temp_part() + std::string(SUFFIX));
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && (errno == EEXIST || errno == EINTR)) continue;
        if (fd < 0) return std::unexpected(std::error_code(errno, std::generic_category()));
        while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
        }
        return TempBeside{std::move(path), fd};
    }
    return std::unexpected(std::error_code(EEXIST, std::generic_category()));
}

namespace {

// Removes the files in `folder` whose name passes `stale`, that no writer
// holds and that are at least `min_age` old.
void sweep_folder(const std::filesystem::path& folder, std::time_t min_age,
                  const std::function<bool(std::string_view)>& stale) {
    std::error_code ec;
    const std::time_t now = std::time(nullptr);
    for (auto it = std::filesystem::directory_iterator(folder.empty() ? "." : folder, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::filesystem::path& p = it->path();
        const std::string name = p.filename().string();
        if (!stale(name)) continue;
        int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) {
            // A link under such a name is never a writer's file: it goes, its target stays.
            struct stat lst {};
            if (errno == ELOOP && ::lstat(p.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) ::unlink(p.c_str());
            continue;
        }
        struct stat st {};
        // Unlocked and unchanged for a while: its writer is gone. Without an
        // age the lock alone decides (file times may run a little ahead of
        // time(), whose clock is coarser).
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (min_age == 0 || now - st.st_mtime >= min_age) &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(p.c_str());
        ::close(fd);
    }
}

}  // namespace

void sweep_stale_temps(const std::filesystem::path& folder, std::chrono::seconds min_age) {
    static std::mutex mutex;
    static std::set<std::filesystem::path> swept;
    {
        std::lock_guard lock(mutex);
        if (!swept.insert(folder.empty() ? std::filesystem::path(".") : folder).second) return;
    }
    sweep_folder(folder, static_cast<std::time_t>(min_age.count()), is_temp_name);
}

void sweep_unheld(const std::filesystem::path& folder, const std::function<bool(std::string_view)>& stale) {
    sweep_folder(folder, 0, stale);
}

FolderLock::FolderLock(FolderLock&& other) noexcept
    : path(std::move(other.path)), fd(std::exchange(other.fd, -1)) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    if (this != &other) {
        if (fd >= 0) ::close(fd);
        path = std::move(other.path);
        fd = std::exchange(other.fd, -1);
    }
    return *this;
}

FolderLock::~FolderLock() {
    if (fd >= 0) ::close(fd);
}

std::expected<FolderLock, std::error_code> lock_folder(const std::filesystem::path& folder) {
    std::filesystem::path path = folder.empty() ? std::filesystem::path(".") : folder;
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return std::unexpected(std::error_code(errno, std::generic_category()));
    for (int attempt = 0;; ++attempt) {
        int r;
        do {
            r = ::flock(fd, LOCK_EX | LOCK_NB);
        } while (r != 0 && errno == EINTR);
        if (r != 0) {
            const int e = errno;
            ::close(fd);
            return std::unexpected(std::error_code(e, std::generic_category()));
        }
        // A folder replaced under the name just before the lock was taken
        // leaves it on a folder no longer there: the lock counts only on the
        // folder that is there now.
        struct stat held {}, named {};
        if (::fstat(fd, &held) != 0 || ::stat(path.c_str(), &named) != 0 || attempt == 16 ||
            (held.st_dev == named.st_dev && held.st_ino == named.st_ino))
            break;
        ::close(fd);
        do {
            fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0) return std::unexpected(std::error_code(errno, std::generic_category()));
    }
    return FolderLock(std::move(path), fd);
}

}  // namespace core
