// One change of several files in one folder that a kill or a power cut cannot
// split. The new files are written under temporary names beside their final
// names (create_temp_beside); a commit record listing the renames and the
// deletions is put on the disk; then they are carried out, the folder's
// generation moved on and the record removed. Whoever next holds the folder
// and finds a record carries it out again (every step can be repeated), so
// the folder goes from one whole set to the next, and a reader who finds the
// same generation before and after opening the tables, and no record, holds
// one set. Only the run's own entries are renamed or removed: it works in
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

// The folder's generation: a decimal number and a line feed, one more with
// every commit. Its rename is a commit's last change to the set and comes
// before the record goes, so a reader outside the module that reads the
// generation, opens every table, finds no record and reads the same
// generation again holds the tables of one commit.
inline constexpr std::string_view GENERATION_FILE = ".vxgeneration";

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
    enum class Kind : unsigned char {
        Step,      // a step failed on `path`
        Refused,   // the record at `path` was not carried out: `text` says why
        Stranded,  // the record at `path` stands and could not be completed: `text` says on what
        Unfinished,  // this commit failed after its record at `path` was put in place: `text` says on what
        Blocked,   // `path` is where a table goes, but `text` stands there (a folder, a FIFO, ...)
    };
    std::error_code code;
    std::filesystem::path path;
    Kind kind = Kind::Step;
    std::string text{};
};

// The whole message of a Refused, Stranded, Unfinished or Blocked error for
// a user: what stands, why, and what to do; `run_again` is the call that
// rebuilds the tables ("run extract_all_py(force=True)"). Empty for a failed
// step.
std::string explain(const CommitError& error, std::string_view run_again);

// Whether a table may be put at `path`: nothing is in the way when nothing
// stands there or a regular file does (through a link too); anything else (a
// folder, a FIFO, a device, a socket, a link leading nowhere or to one of
// those) is Blocked naming `path`, since renaming a table over it fails or
// would remove what the run did not write. A run that refuses those checks
// every place its tables go before any work, so it never stops half-way.
std::expected<void, CommitError> check_table_place(const std::filesystem::path& path);

// The final name of a temporary name ("a.csv.0a1b2c3d.vxtmp" gives "a.csv"),
// or nothing for any other name.
std::optional<std::string_view> final_name_of(std::string_view temp_name);

// Whether `final_name` is one of the folder's commit files (the record, the
// generation), which every folder that commits has.
bool is_commit_file(std::string_view final_name);

// Puts `changes` into place in `folder`, with the next generation. The
// written files (regular files of one link each) and then the record reach
// the disk before the first rename, so a failure or a kill before that leaves
// the folder's set as it was (the temporaries are the caller's to remove, or
// the next settle_folder's); from then on the record stands until every
// rename and deletion is done. A final name where a folder stands (which no
// rename can replace) is Blocked before anything is written. A failure once
// the record stands is Unfinished, naming the record and what failed: the
// folder may then hold files of two sets until the next settle_folder
// completes it. REQUIRES: the caller holds the folder
// exclusively (lock_folder on it or on the folder that owns it).
std::expected<void, CommitError> commit_folder(const std::filesystem::path& folder, const FolderChanges& changes);

// Whether a commit record stands in `folder`.
bool commit_pending(const std::filesystem::path& folder);

// The names a folder's run writes: final names of its tables, which a record
// may rename into place or delete and whose temporaries a sweep may remove,
// with the fixed temporary names older versions gave them ("holding.csv.tmp").
struct RunNames {
    bool (*table)(std::string_view final_name) = nullptr;
};

// For a caller that holds `folder` exclusively, before it reads or writes
// there: completes a record that a killed or failed run left, then removes
// the temporaries of the run's tables (older versions' fixed ones included)
// and commit files that no writer holds; nothing else is touched. A record
// is outside input: it is carried out only when every name in it is a plain
// name in the folder, every renamed file is a temporary of a table (or of the
// generation), a regular file with one link, and every deleted name is a
// table; otherwise it is refused (Refused, EBADMSG, naming the record) before
// anything is changed and, like a record that cannot be completed (Stranded,
// naming the record), left standing with every temporary. A missing folder is
// no failure.
std::expected<void, CommitError> settle_folder(const std::filesystem::path& folder, const RunNames& names);

// Whether settle_folder would find work in `folder`: a record, or a file the
// sweep removes (it may be held by a live writer).
bool needs_settling(const std::filesystem::path& folder, const RunNames& names);

// Removes the temporaries no writer holds of a run that failed (those of the
// run's tables, older versions' fixed ones included, and commit files),
// unless a record stands: its files are then needed.
void discard_uncommitted(const std::filesystem::path& folder, const RunNames& names);

// Puts a file's or folder's data on the disk (fsync); EINTR retried.
std::error_code sync_fd(int fd);

}  // namespace core
