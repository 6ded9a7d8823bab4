// Temporary files beside a destination, for writes that must never leave a
// partial file under the final name: each one unique and created exclusively,
// held locked while written, and swept once its writer is gone.
#pragma once

#include <chrono>
#include <expected>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>

namespace core {

// An open, exclusively created and locked file "<dest name>.<8 letters or
// digits>.vxtmp" in the destination's folder. The lock (flock) lasts as long
// as the descriptor, so a sweep never takes a file that a live writer holds.
struct TempBeside {
    std::filesystem::path path;
    int fd = -1;
};

std::expected<TempBeside, std::error_code> create_temp_beside(const std::filesystem::path& dest);

// Whether a file name has the form create_temp_beside gives.
bool is_temp_name(std::string_view filename);

// The 8 random letters or digits of a temporary name (the system's random source).
std::string random_temp_part();

// The end of every temporary name: ".vxtmp".
inline constexpr std::string_view TEMP_SUFFIX = ".vxtmp";

// Removes the temporaries of that form in `folder` that no writer holds and
// that have not changed for `min_age` (a killed or crashed writer's leftovers).
// Each folder is swept once per process; errors are ignored.
inline constexpr std::chrono::seconds STALE_TEMP_AGE{60};
void sweep_stale_temps(const std::filesystem::path& folder, std::chrono::seconds min_age = STALE_TEMP_AGE);

// Removes, whatever their age, the files of `folder` whose name passes
// `stale` and that no writer holds; a link under such a name goes, its target
// stays. For a folder its caller holds exclusively (see lock_folder), where no
// other writer can be at work; runs on every call. Errors are ignored.
void sweep_unheld(const std::filesystem::path& folder, const std::function<bool(std::string_view filename)>& stale);

// An exclusive lock on a folder itself (flock on the folder, no file is
// made), held for as long as the value lives and ending with the process
// however that ends.
struct FolderLock {
    std::filesystem::path path;  // the folder
    int fd = -1;

    FolderLock() = default;
    FolderLock(std::filesystem::path p, int f) : path(std::move(p)), fd(f) {}
    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&& other) noexcept;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock();
};

// Takes the lock on `folder` without waiting: when another holder (of this or
// another process) has it, the error is EWOULDBLOCK. Other errors are those of
// opening the folder. The lock is taken on the folder that stands under the
// name once it is held: a folder put in its place meanwhile is locked instead.
std::expected<FolderLock, std::error_code> lock_folder(const std::filesystem::path& folder);

}  // namespace core
