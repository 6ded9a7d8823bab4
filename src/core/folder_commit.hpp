// One change of several files in one folder that a kill or a power cut cannot
// split. The new files are written under temporary names beside their final
// names (create_temp_beside); a commit record listing the renames and the
// deletions is put on the disk; then they are carried out and the record
// removed. Whoever next holds the folder and finds a record carries it out
// again (every step can be repeated), so the folder goes from one whole set to
// the next. Only the folder's own entries are renamed or removed: it works in
// any folder the caller can write (a mount point too), without exchanging
// folders or linking files, and leaves every other entry (the user's files,
// links, subfolders) and the folder itself (mode, owner, ACLs) as they are.
#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace core {

// The record's name in the folder. While it is there, a commit is under way or
// was cut short: the folder may hold some files of the old set and some of the
// new, and the next call that holds the folder completes it.
inline constexpr std::string_view COMMIT_RECORD = ".vxcommit";

// What one run changes in one folder.
struct FolderChanges {
    // Temporary names (of create_temp_beside) in the folder, each renamed to
    // its final name, in this order.
    std::vector<std::string> written;
    // Final names removed after the renames (a missing one is no failure).
    std::vector<std::string> deleted;
};

// A failed step, with the file it concerned.
struct CommitError {
    std::error_code code;
    std::filesystem::path path;
};

// The final name of a temporary name ("a.csv.0a1b2c3d.vxtmp" gives "a.csv"),
// or nothing for any other name.
std::optional<std::string_view> final_name_of(std::string_view temp_name);

// Puts `changes` into place in `folder`. The written files and then the record
// reach the disk before the first rename, so a failure or a kill before that
// leaves the folder's set as it was (the temporaries are the caller's to
// remove, or the next settle_folder's); from then on the record stands until
// every rename and deletion is done. REQUIRES: the caller holds the folder
// exclusively (lock_folder on it or on the folder that owns it).
std::expected<void, CommitError> commit_folder(const std::filesystem::path& folder, const FolderChanges& changes);

// Whether a commit record stands in `folder`.
bool commit_pending(const std::filesystem::path& folder);

// For a caller that holds `folder` exclusively, before it reads or writes
// there: completes a record that a killed or failed run left, then removes
// the temporaries no writer holds, and the files whose names pass
// `also_stale`. A record is outside input: it is carried out only when every
// name in it is a plain name in the folder, every renamed file has the
// temporary form and every final name passes `may_change`; otherwise it is
// refused (EBADMSG naming the record) and, like a record that cannot be
// completed, left standing with every temporary. A missing folder is no failure.
std::expected<void, CommitError> settle_folder(const std::filesystem::path& folder,
                                               bool (*may_change)(std::string_view final_name),
                                               bool (*also_stale)(std::string_view filename) = nullptr);

// Removes the temporaries no writer holds (and names passing `also_stale`) of
// a run that failed, unless a record stands: its files are then needed.
void discard_uncommitted(const std::filesystem::path& folder, bool (*also_stale)(std::string_view filename) = nullptr);

// Puts a file's or folder's data on the disk (fsync); EINTR retried.
std::error_code sync_fd(int fd);

}  // namespace core
