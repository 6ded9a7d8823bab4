// A tmpfs mounted on a folder for a test, so the folder is a mount point as a
// container volume or a bind mount makes it. The mount is made in a mount
// namespace of the test's main thread (made private first, so nothing reaches
// the machine's own mounts), which the helper processes it starts inherit,
// and is taken down when the value goes.
#pragma once

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <expected>
#include <filesystem>
#include <string>
#include <utility>

namespace test_support {

class TmpfsMount {
public:
    // The mount, or why it cannot be made here (the test then skips with it).
    static std::expected<TmpfsMount, std::string> make(const std::filesystem::path& at) {
        if (::geteuid() != 0) return std::unexpected("mounting a tmpfs needs root");
        static const std::string namespace_failure = [] {
            if (::unshare(CLONE_NEWNS) != 0) return std::string("no mount namespace: ") + std::strerror(errno);
            if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
                return std::string("cannot make the mounts private: ") + std::strerror(errno);
            return std::string();
        }();
        if (!namespace_failure.empty()) return std::unexpected(namespace_failure);
        std::filesystem::create_directories(at);
        if (::mount("tmpfs", at.c_str(), "tmpfs", 0, "size=64m") != 0)
            return std::unexpected(std::string("cannot mount a tmpfs: ") + std::strerror(errno));
        TmpfsMount m;
        m.path_ = at;
        return m;
    }

    TmpfsMount(TmpfsMount&& other) noexcept : path_(std::exchange(other.path_, {})) {}
    TmpfsMount& operator=(TmpfsMount&&) = delete;
    TmpfsMount(const TmpfsMount&) = delete;
    TmpfsMount& operator=(const TmpfsMount&) = delete;
    ~TmpfsMount() {
        if (!path_.empty()) ::umount2(path_.c_str(), MNT_DETACH);
    }

private:
    TmpfsMount() = default;
    std::filesystem::path path_;
};

// Replaces everything inside `folder` (which stays, so a mount point stays one)
// with a copy of what is inside `from`.
inline void replace_contents(const std::filesystem::path& folder, const std::filesystem::path& from) {
    namespace fs = std::filesystem;
    fs::create_directories(folder);
    for (const auto& e : fs::directory_iterator(folder)) fs::remove_all(e.path());
    for (const auto& e : fs::directory_iterator(from))
        fs::copy(e.path(), folder / e.path().filename(), fs::copy_options::recursive | fs::copy_options::copy_symlinks);
}

}  // namespace test_support
