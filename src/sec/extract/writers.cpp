// The writer set, the header and row writers, and the identity rule.
#include "sec/extract/writers.hpp"

#include <cstdio>

#include "core/format.hpp"
#include "core/folder_commit.hpp"
#include "text/printable.hpp"

namespace sec::extract {

namespace fs = std::filesystem;

namespace {

// Joins a row's own cells and the eight provenance cells into one record of views, so
// write_info_row and write_info_row_owned share it for both string_view and string cells. The
// views stay valid because `cells` and `prov` both outlive the write_record call.
template <class Cells>
std::expected<void, SecError> write_info(csv::Writer& w, const Cells& cells, const Provenance& p) {
    std::array<std::string, 8> prov = p.columns();
    std::vector<std::string_view> row;
    row.reserve(cells.size() + prov.size());
    for (const auto& c : cells) row.emplace_back(c);
    for (const auto& c : prov) row.emplace_back(c);
    if (auto r = w.write_record(std::span<const std::string_view>(row)); !r)
        return std::unexpected(write_error("write info row", r.error(), w.file()));
    return {};
}

}  // namespace

// Starts from the I/O code and the path the commit failed at. The text is replaced only when
// core::explain has something to say, and that text carries the extract_all_py(force=True) hint.
SecError commit_failure(const core::CommitError& e) {
    SecError out = SecError::io_at(e.code, e.path);
    if (std::string text = core::explain(e, "run extract_all_py(force=True)"); !text.empty()) out.text = std::move(text);
    return out;
}

SecError write_error(std::string_view what, const csv::Error& e, const fs::path& file) {
    // Only the Io kind keeps its error code and names the file. Every other csv error loses the
    // code and becomes Malformed text built from `what` and the rendered error.
    if (e.kind == csv::Error::Kind::Io) return SecError::io_at(e.code, file);
    return SecError::malformed(core::format("{}: {}", what, e.render()));
}

std::expected<csv::Writer, SecError> create_output_csv(const fs::path& path, std::size_t buffer_size,
                                                       csv::ReplacedCellReport report) {
    // The file is written under its temporary name, but a destination that
    // can never be replaced (a folder) is refused now, before any work.
    std::error_code dec;
    // A failing check leaves `dec` set and counts as not a folder, so creation goes ahead and
    // reports its own error.
    if (fs::is_directory(path, dec))
        return std::unexpected(SecError::malformed(
            core::format("open {}: {}", path.string(), std::make_error_code(std::errc::is_a_directory).message())));
    csv::WriteOptions options;
    options.buffer_size = buffer_size;
    options.unique_temp = true;
    options.on_control_character = std::move(report);
    auto w = csv::Writer::create(path, options);
    if (!w) {
        // An I/O failure here names the parent folder, because that is where the temporary file
        // was being created.
        if (w.error().kind == csv::Error::Kind::Io) return std::unexpected(SecError::io_at(w.error().code, path.parent_path()));
        return std::unexpected(SecError::malformed(core::format("open {}: {}", path.string(), w.error().render())));
    }
    return std::move(*w);
}

// Writers are pushed in OUTPUT_TABLES order, and operator[] indexes writers_ by the Table value
// cast to a number. Table and OUTPUT_TABLES must therefore list the tables in the same order.
// Headers are written in a second pass, after every writer exists.
std::expected<OutputWriters, SecError> OutputWriters::open_all(const SecWorkdir& workdir) {
    if (auto made = workdir.ensure_layout(); !made) return std::unexpected(SecError::io_at(made.error().code, made.error().folder));
    OutputWriters set;
    set.folder_ = workdir.root / "processed";
    set.writers_.reserve(OUTPUT_TABLES.size());
    for (const TableDef& def : OUTPUT_TABLES) {
        const fs::path path = workdir.processed_csv(def.name);
        // The report copies the set's shared counter. The count therefore survives the set being
        // moved out on return, and every table adds to the same number.
        auto w = create_output_csv(path, csv::SEC_TABLE_BUFFER, set.control_character_report(path.filename().string()));
        if (!w) return std::unexpected(std::move(w.error()));
        set.writers_.push_back(std::move(*w));
    }
    for (std::size_t i = 0; i < OUTPUT_TABLES.size(); ++i) {
        const TableDef& def = OUTPUT_TABLES[i];
        // Identity tables are headed with their own columns only, matching write_identity_row.
        // Every other kind is headed with the provenance columns appended, matching
        // write_info_row.
        auto headed = def.kind == TableKind::Identity ? write_plain_header(set.writers_[i], def.columns)
                                                      : write_provenance_header(set.writers_[i], def.columns);
        if (!headed) return std::unexpected(std::move(headed.error()));
    }
    return set;
}

csv::ReplacedCellReport OutputWriters::control_character_report(std::string table) const {
    return [count = replaced_cells_, table = std::move(table)](const csv::ReplacedCell& cell) {
        ++*count;
        // The row key and column go through text::printable so that the stderr line does not
        // itself carry the raw characters being reported.
        const std::string line = core::format("vormel-sec: {}: row {}, column {}: control character written as U+FFFD\n",
                                              table, text::printable(cell.row_key), text::printable(cell.column));
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fflush(stderr);
    };
}

std::expected<void, SecError> OutputWriters::flush_all() {
    for (csv::Writer& w : writers_)
        if (auto r = w.flush(); !r) return std::unexpected(SecError::io_at(r.error().code, w.file()));
    return {};
}

std::expected<void, SecError> OutputWriters::commit(std::span<csv::Writer* const> before) {
    // Every buffer reaches its file before any writer is closed. A flush failure returns before
    // anything is closed or committed.
    if (auto r = flush_all(); !r) return r;
    std::vector<csv::Writer*> all(before.begin(), before.end());
    // Holding is skipped here by address and appended after the loop. Example: with two `before`
    // writers, the order is those two, then each table but Holding, then Holding.
    for (csv::Writer& w : writers_)
        if (&w != &(*this)[Table::Holding]) all.push_back(&w);
    // holding.csv last: the skip test of the next run sees it only once every
    // other table of the set stands.
    all.push_back(&(*this)[Table::Holding]);
    core::FolderChanges changes;
    for (csv::Writer* w : all) {
        // The first close failure returns before commit_folder runs, so no commit record is
        // written for the set.
        if (auto r = w->close_unplaced(); !r) return std::unexpected(SecError::io_at(r.error().code, w->file()));
        // Only file names are recorded; commit_folder resolves them against folder_.
        changes.written.push_back(w->file().filename().string());
    }
    if (auto r = core::commit_folder(folder_, changes); !r) return std::unexpected(commit_failure(r.error()));
    return {};
}

std::expected<void, SecError> write_plain_header(csv::Writer& w, std::span<const std::string_view> columns) {
    if (auto r = w.write_record(columns); !r) return std::unexpected(write_error("write header", r.error(), w.file()));
    return {};
}

std::expected<void, SecError> write_provenance_header(csv::Writer& w, std::span<const std::string_view> columns) {
    std::vector<std::string_view> all(columns.begin(), columns.end());
    all.insert(all.end(), PROVENANCE_COLUMNS.begin(), PROVENANCE_COLUMNS.end());
    return write_plain_header(w, all);
}

std::expected<void, SecError> write_info_row(csv::Writer& w, std::span<const std::string_view> cells,
                                             const Provenance& p) {
    return write_info(w, cells, p);
}

std::expected<void, SecError> write_info_row_owned(csv::Writer& w, std::span<const std::string> cells,
                                                   const Provenance& p) {
    return write_info(w, cells, p);
}

std::expected<void, SecError> write_identity_row(csv::Writer& w, std::span<const std::string_view> cells) {
    if (auto r = w.write_record(cells); !r) return std::unexpected(write_error("write identity row", r.error(), w.file()));
    return {};
}

// Every table other than Company, Person and Security maps to managers, including tables that are
// not identity tables.
std::unordered_set<std::string>& IdentitySets::of(Table t) {
    switch (t) {
        case Table::Company: return companies;
        case Table::Person: return people;
        case Table::Security: return securities;
        default: return managers;
    }
}

std::expected<void, SecError> write_identity(OutputWriters& writers, IdentitySets& sets, Table t,
                                             std::span<const std::string_view> cells) {
    // A row with no cells has no key, so it is written without any set check.
    if (cells.empty()) return write_identity_row(writers[t], cells);
    auto& set = sets.of(t);
    const std::string key(cells.front());
    // Only the first cell is compared. Example: Person rows ("42","A") and then ("42","B") write
    // only the first; the second returns success without writing.
    if (set.contains(key)) return {};  // most keys are met again: no node is built for them
    // The key is inserted before the write. A retry after a failed write therefore finds the key
    // present and writes nothing.
    set.insert(key);
    return write_identity_row(writers[t], cells);
}

}  // namespace sec::extract
