// The extraction run: the whole processed/ tier of a SEC workdir from its raw
// tier in one pass, with the counts and timings of every step.
#pragma once

#include <expected>
#include <string_view>

#include "core/temp_file.hpp"
#include "sec/error.hpp"
#include "sec/extract/filter.hpp"
#include "sec/extract/phase.hpp"
#include "sec/extract/summary.hpp"
#include "sec/workdir.hpp"

namespace sec::extract {

// Locks processed/ (the folder itself, see core::lock_folder) without
// waiting. Held by another run of this or another process: SecError::Io with
// EWOULDBLOCK naming the folder.
std::expected<core::FolderLock, SecError> lock_processed(const SecWorkdir& workdir);

// For a caller holding processed/ (lock_processed): completes the commit of
// a run killed while putting its tables into place, then removes the
// temporaries of dead runs' tables (core::settle_folder). A record that
// names anything but the run's own tables and temporaries is refused, and
// one that cannot be completed stays: either is SecError::Io naming the
// record, with a text that says what stands and what to do.
std::expected<void, SecError> settle_processed(const std::filesystem::path& processed);

// For a reader of processed/ (the dispatch plan): when there is a commit
// record or a dead run's temporary there and no extraction holds the folder,
// settles it (settle_processed); while one does (it settles its own), or
// when there is nothing to do, nothing is done. The failures of
// settle_processed.
std::expected<void, SecError> settle_processed_if_free(const SecWorkdir& workdir);

// Holds processed/ locked for the whole call (a second run on the workdir
// fails at once, see lock_processed), and first settles it (settle_processed)
// and puts back what an earlier version's folder exchange left beside it
// (core::return_exchange_leftovers), also when the run is then skipped. Skipped (all zeros) when
// processed/holding.csv is a regular file and `force` is not set. Otherwise
// every file of the run is written under a temporary name and the whole set
// is put into place only when the run has succeeded (OutputWriters::commit).
// `stop` is asked between chunks and once more just before the commit; when
// it says stop, the run ends with interrupted_error() and the previous tables
// stay as they were. Once the commit has begun it is not asked again: the
// commit runs to its end and the summary says tables_committed.
std::expected<ExtractSummary, SecError> run_all(const SecWorkdir& workdir, const ExtractFilter& filter, bool force,
                                                std::string_view extracted_at, const StopCheck* stop = nullptr);

// One step of the run after the filing index, in the run's fixed order.
struct RunStep {
    std::string_view name;
    FormStats ExtractSummary::*timed;  // the entry that receives the step's duration
    // Fills its entries of the summary (counters only); nullptr: a timed step in which nothing runs.
    std::expected<void, SecError> (*run)(const PhaseRun&, ExtractSummary&);
};

std::span<const RunStep> run_steps();

}  // namespace sec::extract
