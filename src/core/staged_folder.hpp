// A folder built beside a live one and put in its place with one atomic step,
// so a set of files changes all at once: readers, and a kill or power cut at
// any moment, find either every file of the old set or every file of the new.
//
// The staging folder "<live name>.<8 letters or digits>.vxtmp" sits beside the
// live folder (same file system) and is held locked (flock on the folder) from
// creation to the end, so a sweep never takes a live run's folder. commit()
// makes the staged files durable, exchanges the two folders (renameat2 with
// RENAME_EXCHANGE), and clears the old folder, which is then at the staging
// name. Entries of the live folder that the staged set does not replace are
// kept: files are hard-linked into the staging folder before the exchange,
// folders moved across after it.
#pragma once

#include <expected>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace core {

class StagedFolder {
public:
    // Creates and locks the staging folder beside `live` (a symbolic link to
    // a folder is followed: its target is the folder replaced). `live` must
    // exist.
    static std::expected<StagedFolder, std::error_code> create(const std::filesystem::path& live);

    StagedFolder(StagedFolder&& other) noexcept;
    StagedFolder& operator=(StagedFolder&&) = delete;
    StagedFolder(const StagedFolder&) = delete;
    StagedFolder& operator=(const StagedFolder&) = delete;
    // Uncommitted: the staging folder and what it holds go.
    ~StagedFolder();

    const std::filesystem::path& path() const { return path_; }
    const std::filesystem::path& live() const { return live_; }

    // Hard-links every entry of the live folder that the staging folder lacks
    // (files and symbolic links; folders wait for commit) and whose name is
    // not a temporary one. A file system without hard links gets copies.
    std::expected<void, std::error_code> carry_over();

    // Puts the files new to the staging folder and the folder itself on the
    // disk, so a power cut cannot leave a switched set of empty files, then
    // exchanges it with the live one, flushes
    // their parent, then clears the old set. When the file system cannot
    // exchange, each staged entry is renamed into the live folder in turn,
    // `last` (a file name, may be empty) after all others: not one step, but
    // `last` still marks a complete set.
    std::expected<void, std::error_code> commit(std::string_view last = {});

private:
    StagedFolder() = default;
    std::filesystem::path live_;
    std::filesystem::path path_;
    int fd_ = -1;
    bool committed_ = false;
};

// Whether a file name is of a staging folder of the folder named `live_name`.
bool is_staging_name(std::string_view name, std::string_view live_name);

// Puts a file's or folder's data on the disk (fsync); EINTR retried.
std::error_code sync_fd(int fd);

// Clears the staging folders of dead runs beside `live`, for a caller that
// holds the live folder exclusively. A folder still locked is left alone.
// Entries whose name passes `is_output` are of the staged set and go; any
// other entry the live folder lacks is moved there (an entry a killed commit
// had not moved back yet), the rest go. Errors are ignored.
void sweep_dead_staging(const std::filesystem::path& live, bool (*is_output)(std::string_view filename));

}  // namespace core
