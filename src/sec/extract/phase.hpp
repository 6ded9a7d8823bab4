// The frame every document phase of an extraction run shares: the documents
// are parsed on the data-parallel pool (one job per document, taken in listing
// order by whichever thread is free, its result kept in the document's place)
// while the calling thread consumes the results in listing order: it alone
// writes rows, touches the identity sets and moves the counters, and parses
// documents itself while the next one to consume is not ready. So a phase's
// rows come out in document order and do not depend on the number of threads.
// At most 256 documents are parsed ahead of the one being consumed, and the
// kernel is asked to read each of them when it enters that window, so reading
// overlaps parsing even on one thread; the file opened then is handed to its
// job with the path (a DocumentFile), so a document is opened once.
//
// Adding a phase that reads text documents listed through the filing index:
//   1. a parse function: std::optional<MyRecord> parse(std::string_view text),
//      nothing when the document holds nothing for the phase (it runs on a pool
//      thread: no shared state);
//   2. a row mapping: std::expected<void, SecError> rows(const MyRecord&, RowSink&),
//      writing identity rows with sink.identity() and info rows with sink.info();
//   3. one constant TextPhase<MyRecord>{label, forms, parse, rows} and a call of
//      run_text_phase(phase, run) from the run's step table.
// A phase that chooses its files by name (XML documents) takes them with
// phase_files and calls run_chunked with its own job and consumer instead.
#pragma once

#include <unistd.h>

#include <tbb/global_control.h>
#include <tbb/task_arena.h>
#include <tbb/task_group.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <memory>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "sec/error.hpp"
#include "sec/extract/documents.hpp"
#include "sec/extract/filter.hpp"
#include "sec/extract/provenance.hpp"
#include "sec/extract/summary.hpp"
#include "sec/extract/writers.hpp"
#include "sec/ids.hpp"
#include "sec/workdir.hpp"

namespace sec::extract {

inline constexpr std::size_t CHUNK_SIZE = 256;

// Asked before every document (and every STOP_ROWS rows of a long write),
// always on the thread that called the run; true stops the run (Ctrl-C in the
// caller). A check that costs more than a clock read must keep its own pace.
using StopCheck = std::function<bool()>;
inline constexpr std::size_t STOP_ROWS = 256;

// The failure a stopped run returns; the caller knows it asked to stop.
inline SecError interrupted_error() { return SecError::malformed("extraction interrupted"); }
inline bool is_interrupted_error(const SecError& e) {
    return e.kind == SecError::Kind::Malformed && e.text == "extraction interrupted";
}

// The XML files a step has taken as its own, so that the other steps that
// list them leave them unread (each file read once, each bad one counted by
// one step): the 13F step, which reads first, records the 13F-named files it
// took (rooted in informationTable, or unreadable before any root).
struct XmlRoutes {
    std::unordered_set<std::string> read_by_13f;  // paths, as listed
};

// What the run lends each phase for the duration of its call.
struct PhaseRun {
    const SecWorkdir& workdir;
    const ExtractFilter& filter;
    OutputWriters& writers;
    IdentitySets& sets;
    std::string_view extracted_at;
    std::filesystem::path filing_index;  // the run's own filing_index.csv (under its temporary name)
    const StopCheck* stop = nullptr;
    // raw/filings as the run listed it once; a phase called without one lists it itself.
    const RawListing* listing = nullptr;
    // What the run's steps learnt of its XML files from their first element;
    // none when a phase is called alone.
    XmlRoutes* routes = nullptr;

    bool should_stop() const { return stop && *stop && (*stop)(); }
};

// raw/filings listed through the run's filing index (nothing when it is no directory).
RawListing list_run_filings(const SecWorkdir& workdir, const std::filesystem::path& filing_index);

// The indexed text documents of the run's listing whose filing's form is one of `forms`.
std::vector<std::filesystem::path> phase_documents(const PhaseRun& run, std::span<const std::string_view> forms);
// The same with the file names that pass `keep` instead of the text documents.
std::vector<std::filesystem::path> phase_documents(const PhaseRun& run, std::span<const std::string_view> forms,
                                                   bool (*keep)(std::string_view name));
// The indexed files of the run's listing whose name passes `keep`.
std::vector<std::filesystem::path> phase_files(const PhaseRun& run, bool (*keep)(std::string_view name));

// The outcome of one document's job.
template <class Record>
struct DocumentResult {
    enum class Kind : unsigned char { Nothing, ReadFailure, Found };
    Kind kind = Kind::Nothing;
    std::optional<Record> record;
    std::string cik_dir;  // the CIK folder's name, for a found record

    static DocumentResult nothing() { return {}; }
    static DocumentResult read_failure() { return {Kind::ReadFailure, std::nullopt, {}}; }
    static DocumentResult found(Record r, std::string cik) { return {Kind::Found, std::move(r), std::move(cik)}; }
};

// Row ids are built from the accession and a row number (or a fixed word).
// An accession may hold several documents that one pass reads (two Exhibit 21
// attachments, two proxy documents); so that their rows never share an id,
// the numbers of an id family go on across the accession's documents in
// listing order, and a fixed id met again takes "-1", "-2", ... The first
// document keeps the plain form. One value per pass, made from the pass's
// document list: only accessions that list holds more than once are tracked,
// so the common one-document accession costs nothing.
class AccessionNumbering {
public:
    explicit AccessionNumbering(std::span<const std::filesystem::path> docs);

    // The first number of `count` new ones in `family` for `accession`: how
    // many its earlier documents took.
    std::size_t take(std::string_view accession, std::string_view family, std::size_t count);
    // `id` the first time the accession's documents ask for it, then "{id}-{n}" with n = 1, 2, ...
    std::string once(std::string_view accession, std::string id);

private:
    std::unordered_set<std::uint64_t> repeated_;  // hashes of the accessions listed more than once
    std::unordered_map<std::string, std::size_t> taken_;
};

// AccessionNumbering::take and ::once for callers that may number nothing:
// without a numbering every document starts at 0 and keeps its plain id.
inline std::size_t first_number(AccessionNumbering* numbering, std::string_view accession, std::string_view family,
                                std::size_t count) {
    return numbering ? numbering->take(accession, family, count) : 0;
}
inline std::string once_id(AccessionNumbering* numbering, std::string_view accession, std::string id) {
    return numbering ? numbering->once(accession, std::move(id)) : id;
}

// Where one document's rows go. Info rows are counted; identity rows pass the
// once-per-run rule and are never counted.
class RowSink {
public:
    RowSink(OutputWriters& writers, IdentitySets& sets, Provenance provenance, std::string issuer_cik,
            AccessionNumbering* numbering = nullptr)
        : writers_(writers),
          sets_(sets),
          provenance_(std::move(provenance)),
          issuer_cik_(std::move(issuer_cik)),
          numbering_(numbering) {}

    // The first row number of this document in an id family (see
    // AccessionNumbering); 0 without a numbering.
    std::size_t first_number(std::string_view family, std::size_t count) {
        return extract::first_number(numbering_, provenance_.accession, family, count);
    }
    // A fixed id of this document, told apart from the same id of an earlier document of the accession.
    std::string once_id(std::string id) {
        return extract::once_id(numbering_, provenance_.accession, std::move(id));
    }

    const Provenance& provenance() const { return provenance_; }
    const std::string& issuer_cik() const { return issuer_cik_; }
    std::uint64_t rows_written() const { return rows_; }

    std::expected<void, SecError> info(Table t, std::span<const std::string_view> cells) {
        return info(t, cells, provenance_);
    }
    std::expected<void, SecError> info(Table t, std::span<const std::string_view> cells, const Provenance& p);
    std::expected<void, SecError> info_owned(Table t, std::span<const std::string> cells);
    std::expected<void, SecError> identity(Table t, std::span<const std::string_view> cells) {
        return write_identity(writers_, sets_, t, cells);
    }

private:
    OutputWriters& writers_;
    IdentitySets& sets_;
    Provenance provenance_;
    std::string issuer_cik_;
    AccessionNumbering* numbering_ = nullptr;
    std::uint64_t rows_ = 0;
};

// A phase over text documents listed through the filing index.
template <class Record>
struct TextPhase {
    std::string_view label;                     // source_form of its rows
    std::span<const std::string_view> forms;    // form types, compared exactly
    std::optional<Record> (*parse)(std::string_view text);
    std::expected<void, SecError> (*rows)(const Record&, RowSink&);
};

// Bytes of document files a chunk may take when the phase gives their sizes.
inline constexpr std::uint64_t CHUNK_BYTES = std::uint64_t{256} << 20;

// How many of the first `most` documents of `sizes` one chunk takes: all of
// them, or fewer when their sizes would pass CHUNK_BYTES; at least one.
std::size_t chunk_length(std::span<const std::uint64_t> sizes, std::size_t most);

// Runs `job(i)` for i in [0, n) on the data-parallel pool and waits for all.
void parallel_indices(std::size_t n, const std::function<void(std::size_t)>& job);

// raw/filings when it is a directory (links followed).
std::optional<std::filesystem::path> filings_root(const SecWorkdir& workdir);

// The CIK test of a document by its folder name; nothing when it fails.
bool document_cik_passes(const ExtractFilter& filter, std::string_view cik_dir);

// The parse-and-consume loop. `job(document)` runs on the pool, given a
// DocumentFile (the path of docs[i] itself, and the file opened ahead for it),
// and returns a DocumentResult<Record>; `consume(path, result, stats)` runs on the calling
// thread in document order and may fail, which ends the phase at once (the
// documents already being parsed are finished and dropped first).
//
// At most CHUNK_SIZE documents are in the window between the one being
// consumed and the last one handed to the pool. `sizes` (empty, or one file
// size per document) also keeps the files of the window within CHUNK_BYTES, so
// the window of large documents (13F tables of tens of megabytes) holds a
// bounded amount of parsed data; the window always takes at least one
// document. The run's stop check is asked before every document consumed,
// so a stop ends the phase within one document whatever the window holds.
template <class Record, class Job, class Consume>
std::expected<FormStats, SecError> run_chunked(std::span<const std::filesystem::path> docs, const PhaseRun& run,
                                               Job&& job, Consume&& consume,
                                               std::span<const std::uint64_t> sizes = {}) {
    FormStats stats;
    const std::size_t count = docs.size();
    if (count == 0) return stats;
    const std::size_t width = std::min(CHUNK_SIZE, count);

    struct Slot {
        DocumentResult<Record> result;
        std::exception_ptr failure;
        int fd = -1;  // the document as opened ahead, handed to its job; closed after it
        std::atomic<bool> ready{false};
    };
    const std::unique_ptr<Slot[]> window(new Slot[width]);
    std::atomic<std::size_t> launched{0};  // documents handed out: [0, launched) may be parsed
    std::atomic<std::size_t> next{0};      // the first document no thread has taken yet
    std::atomic<bool> abandoned{false};

    // Parses the next document nobody has taken, if any; false when there is none.
    auto parse_next = [&]() -> bool {
        std::size_t i = next.load(std::memory_order_relaxed);
        do {
            if (abandoned.load(std::memory_order_relaxed) || i >= launched.load(std::memory_order_acquire))
                return false;
        } while (!next.compare_exchange_weak(i, i + 1, std::memory_order_acq_rel, std::memory_order_relaxed));
        Slot& s = window[i % width];
        try {
            s.result = job(DocumentFile(docs[i], s.fd));
        } catch (...) {
            s.failure = std::current_exception();
        }
        if (s.fd >= 0) ::close(s.fd);
        s.fd = -1;
        s.ready.store(true, std::memory_order_release);
        s.ready.notify_one();
        return true;
    };

    // Helpers only when the pool has threads besides this one; on one thread
    // the calling thread parses every document itself, in order.
    const bool helpers = tbb::this_task_arena::max_concurrency() > 1 &&
                         tbb::global_control::active_value(tbb::global_control::max_allowed_parallelism) > 1;
    tbb::task_group pool;
    // Whatever way the loop ends, no helper may still hold the window, and the
    // documents opened ahead and never parsed are closed.
    struct Drain {
        tbb::task_group& pool;
        std::atomic<bool>& abandoned;
        Slot* slots;
        std::size_t width;
        ~Drain() {
            abandoned.store(true);
            try {
                pool.wait();
            } catch (...) {
            }
            for (std::size_t i = 0; i < width; ++i)
                if (slots[i].fd >= 0) ::close(slots[i].fd);
        }
    } drain{pool, abandoned, window.get(), width};

    std::uint64_t bytes = 0;  // of the documents handed out and not yet consumed
    auto size_of = [&](std::size_t i) { return sizes.empty() ? std::uint64_t{0} : sizes[i]; };
    for (std::size_t done = 0; done < count; ++done) {
        if (run.should_stop()) return std::unexpected(interrupted_error());
        // Widen the window up to its bounds.
        for (std::size_t i = launched.load(std::memory_order_relaxed);
             i < count && i - done < width && (i == done || bytes + size_of(i) <= CHUNK_BYTES); ++i) {
            window[i % width].fd = prefetch_document(docs[i]);
            bytes += size_of(i);
            launched.store(i + 1, std::memory_order_release);
            if (helpers) pool.run([&parse_next] { parse_next(); });
        }
        Slot& s = window[done % width];
        while (!s.ready.load(std::memory_order_acquire))
            if (!parse_next()) s.ready.wait(false, std::memory_order_acquire);
        if (s.failure) std::rethrow_exception(s.failure);
        auto consumed = consume(docs[done], s.result, stats);
        bytes -= size_of(done);
        s.result = DocumentResult<Record>{};
        s.ready.store(false, std::memory_order_relaxed);
        if (!consumed) return std::unexpected(std::move(consumed.error()));
    }
    return stats;
}

// The job of a text phase: read as UTF-8, parse, take the CIK folder, test it.
template <class Record>
DocumentResult<Record> text_document_job(const DocumentFile& doc, const ExtractFilter& filter,
                                         std::optional<Record> (*parse)(std::string_view)) {
    auto text = read_document_text(doc);
    if (!text) return DocumentResult<Record>::read_failure();
    std::optional<Record> record = parse(*text);
    if (!record) return DocumentResult<Record>::nothing();
    auto cik = cik_dir_name(doc.path);
    if (!cik || !document_cik_passes(filter, *cik)) return DocumentResult<Record>::nothing();
    return DocumentResult<Record>::found(std::move(*record), std::move(*cik));
}

// The consumer shared by the phases: counts a read failure, or writes a found
// record's rows under a Provenance built from `label` and counts the document.
template <class Record>
std::expected<void, SecError> consume_document(const std::filesystem::path& path, DocumentResult<Record>& result,
                                               FormStats& stats, const PhaseRun& run, std::string_view label,
                                               std::expected<void, SecError> (*rows)(const Record&, RowSink&),
                                               AccessionNumbering* numbering = nullptr) {
    using Kind = typename DocumentResult<Record>::Kind;
    if (result.kind == Kind::ReadFailure) {
        ++stats.parse_errors;
        return {};
    }
    if (result.kind != Kind::Found) return {};
    std::string issuer = cik_without_zeros(result.cik_dir);
    Provenance p = Provenance::make(label, document_accession(path), issuer, document_name(path), run.extracted_at);
    RowSink sink(run.writers, run.sets, std::move(p), std::move(issuer), numbering);
    auto written = rows(*result.record, sink);
    stats.rows_written += sink.rows_written();
    if (!written) return written;
    ++stats.files_read;
    return {};
}

template <class Record>
std::expected<FormStats, SecError> run_text_phase(const TextPhase<Record>& phase, const PhaseRun& run) {
    const std::vector<std::filesystem::path> docs = phase_documents(run, phase.forms);
    AccessionNumbering numbering(docs);
    return run_chunked<Record>(
        docs, run,
        [&](const DocumentFile& d) { return text_document_job<Record>(d, run.filter, phase.parse); },
        [&](const std::filesystem::path& p, DocumentResult<Record>& r, FormStats& s) {
            return consume_document<Record>(p, r, s, run, phase.label, phase.rows, &numbering);
        });
}

}  // namespace sec::extract
