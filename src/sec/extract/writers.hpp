// The writer set of an extraction run: one CSV writer per output table, opened
// and headed together, flushed together, and put into place together. Rows go
// through the three row writers; identity rows pass the once-per-run rule of
// IdentitySets.
//
// Every table is written under a temporary name beside it that no other run
// uses (processed/{name}.csv.{random}.vxtmp, see core::create_temp_beside).
// commit() puts the whole set into place by one commit record in processed/
// (core::commit_folder): a run that fails, is interrupted or is killed before
// the record stands leaves the previous complete tables as they were; one
// killed after it is completed by the next call that holds processed/.
#pragma once

#include <array>
#include <expected>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/folder_commit.hpp"
#include "csv/writer.hpp"
#include "sec/error.hpp"
#include "sec/extract/provenance.hpp"
#include "sec/extract/tables.hpp"
#include "sec/workdir.hpp"

namespace sec::extract {

// A CSV writer on a run file: written under a unique temporary name beside
// `path` until its owner puts it into place. With a report, the control
// characters of its cells are written as U+FFFD and each such cell reported.
std::expected<csv::Writer, SecError> create_output_csv(const std::filesystem::path& path, std::size_t buffer_size,
                                                       csv::ReplacedCellReport report = {});

// A failed commit of processed/ (core::commit_folder): SecError::Io naming
// the file, or the record (or what stands where a table goes) with a text
// that says what stands and what to do.
SecError commit_failure(const core::CommitError& e);

// A failed write of a table file: an I/O failure is SecError::Io naming
// `file`; any other is Malformed "{what}: {text}".
SecError write_error(std::string_view what, const csv::Error& e, const std::filesystem::path& file);

class OutputWriters {
public:
    // Ensures the SEC layout, creates the 33 writers in table order, then
    // writes every header. I/O failures are SecError::Io naming the file;
    // others "open {}: {}" / "write header: {}" as Malformed.
    static std::expected<OutputWriters, SecError> open_all(const SecWorkdir& workdir);

    // An uncommitted set leaves the final names untouched: each writer removes
    // its unfinished temporary file.
    OutputWriters(OutputWriters&&) noexcept = default;
    OutputWriters& operator=(OutputWriters&&) noexcept = default;

    csv::Writer& operator[](Table t) { return writers_[static_cast<std::size_t>(t)]; }

    // One rule for every cell of the run's tables: a control character is
    // written as U+FFFD (csv::is_control_character), and the cell is counted
    // and named on stderr by its table, the first cell of its row and its
    // column. The report for the table file `table` (the set's own tables
    // have theirs; the filing index and sic.csv take one from here).
    csv::ReplacedCellReport control_character_report(std::string table) const;
    // Cells of every table of the run written so.
    std::uint64_t cells_with_control_characters() const { return *replaced_cells_; }

    // Hands every buffer to its file, in table order; the first failure is SecError::Io naming the file.
    std::expected<void, SecError> flush_all();

    // Flushes and closes every table and `before` (filing_index.csv, sic.csv),
    // then puts them into place together (core::commit_folder), holding.csv
    // last; no other entry of processed/ is touched. The first failure is
    // SecError::Io naming the file; before the record stands processed/ is
    // unchanged, after it the next call completes it.
    std::expected<void, SecError> commit(std::span<csv::Writer* const> before = {});

private:
    OutputWriters() = default;
    std::filesystem::path folder_;  // processed/
    std::vector<csv::Writer> writers_;
    // Shared with the reports the writers hold, so that it outlives a move of the set.
    std::shared_ptr<std::uint64_t> replaced_cells_ = std::make_shared<std::uint64_t>(0);
};

// Own columns only.
std::expected<void, SecError> write_plain_header(csv::Writer& w, std::span<const std::string_view> columns);
// Own columns followed by the eight provenance columns.
std::expected<void, SecError> write_provenance_header(csv::Writer& w, std::span<const std::string_view> columns);

// The cells followed by the provenance cells, as one record; "write info row: {}".
std::expected<void, SecError> write_info_row(csv::Writer& w, std::span<const std::string_view> cells,
                                             const Provenance& p);
std::expected<void, SecError> write_info_row_owned(csv::Writer& w, std::span<const std::string> cells,
                                                   const Provenance& p);
// The cells alone; "write identity row: {}".
std::expected<void, SecError> write_identity_row(csv::Writer& w, std::span<const std::string_view> cells);

// The keys whose identity rows this run has written.
struct IdentitySets {
    std::unordered_set<std::string> companies;
    std::unordered_set<std::string> people;
    std::unordered_set<std::string> securities;
    std::unordered_set<std::string> managers;

    // The set of an identity table (Company, Person, Security, InstitutionalManager).
    std::unordered_set<std::string>& of(Table t);
};

// The identity rule: the row is written only when its key (the first cell) is
// new to the table's set. The key stays in the set even if the write fails.
std::expected<void, SecError> write_identity(OutputWriters& writers, IdentitySets& sets, Table t,
                                             std::span<const std::string_view> cells);

}  // namespace sec::extract
