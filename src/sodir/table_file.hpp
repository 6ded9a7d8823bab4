// Opening a table file of the Sodir workdir for writing: every table is written
// into a temporary file of its own and moved into place only when complete,
// or, during a preprocessing run, held back until the run commits them all.
#pragma once

#include <expected>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/folder_commit.hpp"
#include "csv/writer.hpp"
#include "sodir/error.hpp"

namespace sodir {

// A writer into a temporary file beside `destination` under a name no other
// run uses (created exclusively, never through a link). finish() moves it into
// place; a writer dropped unfinished removes it.
std::expected<csv::Writer, SodirError> open_table_file(const std::filesystem::path& destination);

// open_table_file() with `header` written as the first record; a failure to
// write it is SodirError::Csv "header {}: {}".
std::expected<csv::Writer, SodirError> open_table_file(const std::filesystem::path& destination,
                                                       std::span<const std::string_view> header);
std::expected<csv::Writer, SodirError> open_table_file(const std::filesystem::path& destination,
                                                       std::span<const std::string> header);

// Moves the complete table into place; a failure is an I/O error naming
// `destination`. Under a PendingTables of its folder, the table stays under
// its temporary name and becomes the run's version of `destination`.
std::expected<void, SodirError> finish_table_file(csv::Writer& writer, const std::filesystem::path& destination);

// Removes a table file (a missing one is no failure); under a PendingTables of
// its folder the removal is the run's, carried out when it commits.
std::expected<void, SodirError> remove_table_file(const std::filesystem::path& path);

// Where a table file is read from now: `path` itself, or under a PendingTables
// of its folder the run's own version (the temporary file of a table it wrote),
// or nothing for a table it removed.
std::optional<std::filesystem::path> table_source(const std::filesystem::path& path);

// The tables one run writes and removes in one folder, put into place together
// by commit() (core::commit_folder), so readers and a kill see the old set or
// the new: nothing else of the folder is opened, moved or changed (the user's
// files, links and subfolders stay as they are, also when the user changes
// them meanwhile). While one is open on this thread, table files of its folder
// written through finish_table_file and removed through remove_table_file are
// noted here, and every read of the folder's tables on this thread
// (SodirTable, is_regular_file_at) sees the run's version.
// REQUIRES: the caller holds the folder exclusively for the object's life.
class PendingTables {
public:
    explicit PendingTables(std::filesystem::path folder);
    ~PendingTables();  // uncommitted: the run's temporary files go, the folder is as it was
    PendingTables(const PendingTables&) = delete;
    PendingTables& operator=(const PendingTables&) = delete;

    // Puts every table written into place and removes every table removed.
    // A failure is SodirError::Io naming the file; before the commit record
    // stands the folder is unchanged, after it the next settle completes it.
    std::expected<void, SodirError> commit();

    // The final names of the tables written so far, in byte order.
    std::vector<std::string> written_names() const;

private:
    friend std::expected<void, SodirError> finish_table_file(csv::Writer&, const std::filesystem::path&);
    friend std::expected<void, SodirError> remove_table_file(const std::filesystem::path&);
    friend std::optional<std::filesystem::path> table_source(const std::filesystem::path&);

    std::filesystem::path folder_;
    std::map<std::string, std::filesystem::path> written_;  // final name -> temporary file
    std::set<std::string> removed_;
    PendingTables* outer_ = nullptr;
    bool committed_ = false;
};

// A failed or refused commit of csv/ (core::commit_folder, settle_folder,
// check_table_place) as SodirError::Io naming the file, or the record with a
// text that says what stands and what to do.
SodirError commit_failure(const core::CommitError& error);

// For the caller holding the workdir: completes a preprocessing commit that a
// kill cut short, then removes the temporaries of the refresh's own tables
// (is_own_table_file) that dead runs left, under the names of this version
// and of earlier ones ("wellbore.csv.tmp"); a user's files of the same forms
// stay (core::settle_folder). Failures are SodirError::Io naming the file; a
// record refused or left standing names the record, with a text that says
// what stands and what to do.
std::expected<void, SodirError> settle_csv_folder(const std::filesystem::path& csv_dir);

}  // namespace sodir
