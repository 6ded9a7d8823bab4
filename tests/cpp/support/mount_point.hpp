// A tmpfs mounted on a folder for a test, so the folder is a mount point as a
// container volume or a bind mount makes it. The mount is made in a mount
// namespace of the test's main thread (made private first, so nothing reaches
// the machine's own mounts), which the helper processes it starts inherit,
// and is taken down when the value goes.
#pragma once

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <expected>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/temp_file.hpp"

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

// The folders a commit is killed in: a plain one, one where the folder
// exchange and hard links fail (the child's "--no-exchange"), and a mount point.
struct CommitFolderCase {
    const char* name;
    std::vector<std::string> child_args;
    bool mount;
};
inline const std::vector<CommitFolderCase> COMMIT_FOLDER_CASES = {
    {"plain folder", {}, false},
    {"no exchange, no hard links", {"--no-exchange"}, false},
    {"mount point", {}, true},
};

// A user's folder made for one case: a mount point when asked, mode 02750 and,
// where this test may give them (as root), another owner and group.
struct CommitFolder {
    std::optional<TmpfsMount> mount;
    bool owned = false;
};
inline std::expected<CommitFolder, std::string> make_commit_folder(const CommitFolderCase& c,
                                                                   const std::filesystem::path& folder) {
    CommitFolder out;
    if (c.mount) {
        auto made = TmpfsMount::make(folder);
        if (!made) return std::unexpected(std::move(made.error()));
        out.mount.emplace(std::move(*made));
    }
    std::filesystem::create_directories(folder);
    out.owned = ::chown(folder.c_str(), 4321, 100) == 0;
    ::chmod(folder.c_str(), 02750);
    return out;
}

// What the call after kill `n` must leave of the folder itself: its mode, owner
// and group, and no temporary inside.
inline void expect_folder_kept(const std::filesystem::path& folder, bool owned, long n) {
    struct stat st {};
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 02750u) << "kill at step " << n;
    if (owned) {
        EXPECT_TRUE(st.st_uid == 4321 && st.st_gid == 100) << "kill at step " << n;
    }
    for (const auto& e : std::filesystem::directory_iterator(folder))
        EXPECT_FALSE(core::is_temp_name(e.path().filename().string())) << e.path();
}

}  // namespace test_support
