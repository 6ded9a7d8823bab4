// One pass of a text-document phase over a document list the phase has made:
// the text job and the shared consumer of the phase frame, with the form label
// chosen per document. Phases with several passes, or that count only some of
// them, run each pass through here and keep the counters they report.
#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "sec/extract/phase.hpp"

namespace sec::extract {

// The documents of the run's listing whose filing is indexed under one of `forms`.
inline std::vector<std::filesystem::path> list_phase_documents(const PhaseRun& run,
                                                               std::span<const std::string_view> forms) {
    return phase_documents(run, forms);
}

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

}  // namespace sec::extract
