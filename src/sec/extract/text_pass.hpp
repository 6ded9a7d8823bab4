// One pass of a text-document phase over a document list the phase has made:
// the text job and the shared consumer of the phase frame, with the form label
// chosen per document. Phases with several passes, or that count only some of
// them, run each pass through here and keep the counters they report. Two
// passes over one list run as one (run_text_pass_pair), so that each document
// is read once.
#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "sec/extract/phase.hpp"

namespace sec::extract {

// `label_of(path)` gives each document's form label.
template <class Record, class LabelOf>
std::expected<FormStats, SecError> run_text_pass_with(const PhaseRun& run, std::span<const std::filesystem::path> docs,
                                                 std::optional<Record> (*parse)(std::string_view),
                                                 std::expected<void, SecError> (*rows)(const Record&, RowSink&),
                                                 LabelOf&& label_of) {
    AccessionNumbering numbering(docs);
    return run_chunked<Record>(
        docs, run, [&](const std::filesystem::path& p) { return text_document_job<Record>(p, run.filter, parse); },
        [&](const std::filesystem::path& p, DocumentResult<Record>& r, FormStats& s) {
            return consume_document<Record>(p, r, s, run, label_of(p), rows, &numbering);
        });
}

template <class Record>
std::expected<FormStats, SecError> run_text_pass(const PhaseRun& run, std::span<const std::filesystem::path> docs,
                                                 std::optional<Record> (*parse)(std::string_view),
                                                 std::expected<void, SecError> (*rows)(const Record&, RowSink&),
                                                 std::string_view label) {
    return run_text_pass_with<Record>(run, docs, parse, rows, [label](const std::filesystem::path&) { return label; });
}

// What two passes found in one document, each as its own pass would have.
template <class First, class Second>
struct PassPair {
    DocumentResult<First> first;
    DocumentResult<Second> second;
};

// Two passes over one document list, each document read once and given to
// both parsers. Each pass keeps what it would have alone: its own id
// numbering, its rows in document order and its counters (returned in pass
// order); in a document the first pass's rows are written before the
// second's. An unreadable document counts as a parse error in both.
template <class First, class Second>
std::expected<std::pair<FormStats, FormStats>, SecError> run_text_pass_pair(
    const PhaseRun& run, std::span<const std::filesystem::path> docs,
    std::optional<First> (*parse_first)(std::string_view),
    std::expected<void, SecError> (*rows_first)(const First&, RowSink&),
    std::optional<Second> (*parse_second)(std::string_view),
    std::expected<void, SecError> (*rows_second)(const Second&, RowSink&), std::string_view label) {
    using Both = PassPair<First, Second>;
    AccessionNumbering first_numbering(docs);
    AccessionNumbering second_numbering = first_numbering;  // same documents, its own count
    std::pair<FormStats, FormStats> stats;
    auto job = [&](const std::filesystem::path& p) -> DocumentResult<Both> {
        auto text = read_document_text(p);
        if (!text) return DocumentResult<Both>::read_failure();
        std::optional<First> a = parse_first(*text);
        std::optional<Second> b = parse_second(*text);
        if (!a && !b) return DocumentResult<Both>::nothing();
        auto cik = cik_dir_name(p);
        if (!cik || !document_cik_passes(run.filter, *cik)) return DocumentResult<Both>::nothing();
        Both both;
        if (a) both.first = DocumentResult<First>::found(std::move(*a), *cik);
        if (b) both.second = DocumentResult<Second>::found(std::move(*b), *cik);
        return DocumentResult<Both>::found(std::move(both), std::move(*cik));
    };
    auto consume = [&](const std::filesystem::path& p, DocumentResult<Both>& r,
                       FormStats&) -> std::expected<void, SecError> {
        using Kind = typename DocumentResult<Both>::Kind;
        if (r.kind == Kind::ReadFailure) {
            ++stats.first.parse_errors;
            ++stats.second.parse_errors;
            return {};
        }
        if (r.kind != Kind::Found) return {};
        if (auto w = consume_document<First>(p, r.record->first, stats.first, run, label, rows_first,
                                             &first_numbering);
            !w)
            return w;
        return consume_document<Second>(p, r.record->second, stats.second, run, label, rows_second,
                                        &second_numbering);
    };
    auto done = run_chunked<Both>(docs, run, job, consume);
    if (!done) return std::unexpected(std::move(done.error()));
    return stats;
}

}  // namespace sec::extract
