// Opening a table file of the Sodir workdir through a temporary file of its
// own, and the run's tables held back until they are put into place together.
#include "sodir/table_file.hpp"

#include <unistd.h>

#include <sys/stat.h>

#include "core/folder_commit.hpp"
#include "sodir/own_tables.hpp"

namespace sodir {

namespace {

// The set open on this thread, innermost first.
thread_local PendingTables* open_pending = nullptr;

// The folder part of a path, without a trailing separator, so "csv/" and
// "csv" name one folder; "" is the current folder.
std::filesystem::path folder_key(const std::filesystem::path& folder) {
    // Normalizing leaves a trailing separator as an empty filename, which the next line strips, so
    // "csv/" becomes "csv". "." maps to "" so that the empty parent of a bare file name matches a
    // set opened on ".".
    std::filesystem::path f = folder.lexically_normal();
    if (!f.empty() && f.filename().empty()) f = f.parent_path();
    return f == "." ? std::filesystem::path() : f;
}

}  // namespace

// The writer is asked for a unique temporary name beside the destination. It keeps that file until
// finish() or close_unplaced() decides its fate.
std::expected<csv::Writer, SodirError> open_table_file(const std::filesystem::path& destination) {
    csv::WriteOptions options;
    options.buffer_size = csv::DEFAULT_BUFFER;
    options.unique_temp = true;
    auto writer = csv::Writer::create(destination, options);
    // The error names the destination rather than the temporary path, tagged "open".
    if (!writer) return std::unexpected(SodirError::csv_at("open", destination, writer.error()));
    return std::move(*writer);
}

namespace {

// One body shared by the string_view and string overloads. A failed open is passed on unchanged. A
// failed header write is retagged "header", and the writer is dropped on that return.
template <class Cell>
std::expected<csv::Writer, SodirError> open_with_header(const std::filesystem::path& destination,
                                                       std::span<const Cell> header) {
    auto writer = open_table_file(destination);
    if (!writer) return std::unexpected(std::move(writer.error()));
    if (auto h = writer->write_record(header); !h)
        return std::unexpected(SodirError::csv_at("header", destination, h.error()));
    return std::move(*writer);
}

}  // namespace

std::expected<csv::Writer, SodirError> open_table_file(const std::filesystem::path& destination,
                                                       std::span<const std::string_view> header) {
    return open_with_header(destination, header);
}

std::expected<csv::Writer, SodirError> open_table_file(const std::filesystem::path& destination,
                                                       std::span<const std::string> header) {
    return open_with_header(destination, header);
}

std::expected<void, SodirError> finish_table_file(csv::Writer& writer, const std::filesystem::path& destination) {
    PendingTables* pending = open_pending;
    // Held only when a set is open on this thread and the writer has a temporary distinct from the
    // destination. Both the destination and the temporary must also lie in the set's folder.
    // Otherwise finish() places the table at once.
    const bool held = pending && !writer.file().empty() && writer.file() != destination &&
                      folder_key(destination.parent_path()) == pending->folder_ &&
                      folder_key(writer.file().parent_path()) == pending->folder_;
    // close_unplaced() leaves the complete file under its temporary name, so commit() can move it
    // later.
    auto done = held ? writer.close_unplaced() : writer.finish();
    if (!done) {
        // An error with no code still reports as io_error against the destination.
        const std::error_code ec = done.error().code ? done.error().code : std::make_error_code(std::errc::io_error);
        return std::unexpected(SodirError::io_at(ec, destination));
    }
    if (held) {
        // Keyed by final file name alone, since every held table lies in the one folder.
        const std::string name = destination.filename().string();
        auto [at, fresh] = pending->written_.try_emplace(name, writer.file());
        // A second finish of the same table in one run keeps only the newest temporary, so commit
        // places the latest version.
        if (!fresh) {
            ::unlink(at->second.c_str());  // the run's earlier version of the table
            at->second = writer.file();
        }
        // Writing a table after removing it in the same run cancels the removal.
        pending->removed_.erase(name);
    }
    return {};
}

std::expected<void, SodirError> remove_table_file(const std::filesystem::path& path) {
    PendingTables* pending = open_pending;
    // Outside a set for this folder the removal is immediate. remove() returning false with no
    // error code means nothing was there, which counts as success.
    if (!pending || folder_key(path.parent_path()) != pending->folder_) {
        std::error_code ec;
        if (!std::filesystem::remove(path, ec) && ec) return std::unexpected(SodirError::io_at(ec, path));
        return {};
    }
    const std::string name = path.filename().string();
    // Removing a table the run wrote discards its temporary at once.
    if (const auto it = pending->written_.find(name); it != pending->written_.end()) {
        ::unlink(it->second.c_str());
        pending->written_.erase(it);
    }
    struct stat st {};
    // The removal is noted only if something stands at the path now. lstat does not follow links.
    // A table both created and removed within one run therefore leaves no trace.
    if (::lstat(path.c_str(), &st) == 0) pending->removed_.insert(name);
    return {};
}

std::optional<std::filesystem::path> table_source(const std::filesystem::path& path) {
    const PendingTables* pending = open_pending;
    // The run's written version wins over a noted removal. Paths outside the set's folder are
    // returned unchanged.
    if (!pending || folder_key(path.parent_path()) != pending->folder_) return path;
    const std::string name = path.filename().string();
    if (const auto it = pending->written_.find(name); it != pending->written_.end()) return it->second;
    if (pending->removed_.contains(name)) return std::nullopt;
    return path;
}

// Sets nest per thread: the previous innermost set is saved in outer_ and restored by the
// destructor. Nesting only holds when sets end in reverse order of creation, as scoped objects do.
PendingTables::PendingTables(std::filesystem::path folder) : folder_(folder_key(folder)), outer_(open_pending) {
    open_pending = this;
}

PendingTables::~PendingTables() {
    open_pending = outer_;
    // Once committed, the temporaries are the commit record's to place. Otherwise each held
    // temporary is unlinked.
    if (committed_) return;
    for (const auto& [name, temp] : written_) ::unlink(temp.c_str());
}

std::expected<void, SodirError> PendingTables::commit() {
    core::FolderChanges changes;
    // The record lists temporaries by file name only, relying on finish_table_file having checked
    // they lie in folder_.
    for (const auto& [name, temp] : written_) changes.written.push_back(temp.filename().string());
    changes.deleted.assign(removed_.begin(), removed_.end());
    // With nothing written or removed, commit_folder is never called.
    if (changes.written.empty() && changes.deleted.empty()) {
        committed_ = true;
        return {};
    }
    auto done = core::commit_folder(folder_, changes);
    // From the moment the record may stand, its files are no longer this run's to remove.
    if (done || core::commit_pending(folder_)) committed_ = true;
    // The error is returned even when committed_ was set because the record may stand.
    if (!done) return std::unexpected(commit_failure(done.error()));
    return {};
}

// Byte order comes from written_ being a std::map keyed by std::string.
std::vector<std::string> PendingTables::written_names() const {
    std::vector<std::string> out;
    for (const auto& [name, temp] : written_) out.push_back(name);
    return out;
}

SodirError commit_failure(const core::CommitError& error) {
    SodirError e = SodirError::io_at(error.code, error.path);
    // The error keeps the code and path. A non-empty text from core::explain, given "refresh
    // again", replaces its message.
    if (std::string text = core::explain(error, "refresh again"); !text.empty()) e.text = std::move(text);
    return e;
}

namespace {

// is_own_table_file decides which names settle_folder treats as the refresh's own.
constexpr core::RunNames CSV_NAMES{is_own_table_file};

}  // namespace

std::expected<void, SodirError> settle_csv_folder(const std::filesystem::path& csv_dir) {
    if (auto settled = core::settle_folder(csv_dir, CSV_NAMES); !settled)
        return std::unexpected(commit_failure(settled.error()));
    return {};
}

}  // namespace sodir
