// The pool and the shared tests of the phase frame.
#include "sec/extract/phase.hpp"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include "sec/ids.hpp"

namespace sec::extract {

void parallel_indices(std::size_t n, const std::function<void(std::size_t)>& job) {
    // A grain of 1 lets each index go to a different thread; parallel_for returns only after every
    // job has run.
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, n, 1), [&](const tbb::blocked_range<std::size_t>& r) {
        for (std::size_t i = r.begin(); i != r.end(); ++i) job(i);
    });
}

// For example, with sizes of 100, 100 and 100 MiB and most = 3, the total passes 256 MiB at i = 2,
// so 2 documents are taken. A lone 300 MiB document passes at i = 0 and is still taken, since max
// gives 1.
std::size_t chunk_length(std::span<const std::uint64_t> sizes, std::size_t most) {
    most = std::min(most, sizes.size());
    std::uint64_t bytes = 0;
    for (std::size_t i = 0; i < most; ++i) {
        bytes += sizes[i];
        if (bytes > CHUNK_BYTES) return std::max<std::size_t>(i, 1);
    }
    return most;
}

std::optional<std::filesystem::path> filings_root(const SecWorkdir& workdir) {
    std::filesystem::path root = workdir.filings_dir();
    std::error_code ec;
    // The error_code overload turns a missing or unreadable folder into nullopt instead of an
    // exception.
    if (!std::filesystem::is_directory(root, ec) || ec) return std::nullopt;
    return root;
}

RawListing list_run_filings(const SecWorkdir& workdir, const std::filesystem::path& filing_index) {
    auto root = filings_root(workdir);
    // Without a filings directory the listing is empty, and every phase then finds no documents.
    if (!root) return {};
    return list_raw_filings(*root, load_filing_index(filing_index));
}

std::vector<std::filesystem::path> phase_documents(const PhaseRun& run, std::span<const std::string_view> forms) {
    // A listing the run lent is reused; otherwise each call lists raw/filings again through the
    // filing index.
    if (run.listing) return indexed_documents(*run.listing, forms);
    return indexed_documents(list_run_filings(run.workdir, run.filing_index), forms);
}

std::vector<std::filesystem::path> phase_documents(const PhaseRun& run, std::span<const std::string_view> forms,
                                                   bool (*keep)(std::string_view name)) {
    if (run.listing) return indexed_documents(*run.listing, forms, keep);
    return indexed_documents(list_run_filings(run.workdir, run.filing_index), forms, keep);
}

std::vector<std::filesystem::path> phase_files(const PhaseRun& run, bool (*keep)(std::string_view name)) {
    if (run.listing) return indexed_files(*run.listing, keep);
    return indexed_files(list_run_filings(run.workdir, run.filing_index), keep);
}

bool document_cik_passes(const ExtractFilter& filter, std::string_view cik_dir) {
    return filter.cik_matches(cik_dir);
}

AccessionNumbering::AccessionNumbering(std::span<const std::filesystem::path> docs) {
    std::vector<std::uint64_t> hashes;
    hashes.reserve(docs.size());
    // One hash per document; an accession counts as repeated only when two or more listed
    // documents share it.
    for (const std::filesystem::path& p : docs) hashes.push_back(std::hash<std::string>{}(document_accession(p)));
    repeated_ = repeated_hashes(std::move(hashes));
}

std::size_t AccessionNumbering::take(std::string_view accession, std::string_view family, std::size_t count) {
    // An accession listed once has no earlier document; a hash shared by
    // chance only makes one more accession tracked.
    if (!repeated_.contains(std::hash<std::string_view>{}(accession))) return 0;
    std::string key;
    key.reserve(accession.size() + 1 + family.size());
    key.append(accession).push_back('\n');  // no accession holds a line break
    key.append(family);
    // A new key starts at 0. For two documents taking 3 and then 2 numbers, the calls return 0 and
    // then 3.
    std::size_t& taken = taken_[std::move(key)];
    const std::size_t first = taken;
    taken += count;
    return first;
}

std::string AccessionNumbering::once(std::string_view accession, std::string id) {
    // The id itself serves as the family with a count of 1, so the first request returns 0 and
    // keeps the plain id, and the second returns 1 and gives "{id}-1".
    const std::size_t n = take(accession, id, 1);
    if (n == 0) return id;
    id += '-';
    id += std::to_string(n);
    return id;
}

std::expected<void, SecError> RowSink::info(Table t, std::span<const std::string_view> cells, const Provenance& p) {
    // As in the other counting writers, only a successful write adds to rows_, and the result is
    // passed on unchanged.
    auto r = write_info_row(writers_[t], cells, p);
    if (r) ++rows_;
    return r;
}

std::expected<void, SecError> RowSink::info_owned(Table t, std::span<const std::string> cells) {
    auto r = write_info_row_owned(writers_[t], cells, provenance_);
    if (r) ++rows_;
    return r;
}

}  // namespace sec::extract
