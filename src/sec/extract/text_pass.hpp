// One pass of a text-document phase over a document list the phase has made:
// the text job and the shared consumer of the phase frame, with the form label
// chosen per document. Phases with several passes, or that count only some of
// them, keep the counters they report. Passes over HTML pages run together
// (run_page_passes), so that each document is read and its page built once.
#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "sec/extract/phase.hpp"
#include "text/html.hpp"

namespace sec::extract {

// `label_of(path)` gives each document's form label.
template <class Record, class LabelOf>
std::expected<FormStats, SecError> run_text_pass_with(const PhaseRun& run, std::span<const std::filesystem::path> docs,
                                                 std::optional<Record> (*parse)(std::string_view),
                                                 std::expected<void, SecError> (*rows)(const Record&, RowSink&),
                                                 LabelOf&& label_of) {
    AccessionNumbering numbering(docs);
    return run_chunked<Record>(
        docs, run, [&](const DocumentFile& d) { return text_document_job<Record>(d, run.filter, parse); },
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

// One pass of a phase that reads HTML pages: its own document list (in
// listing order), its parser of the page the HTML text layer read, and its rows.
template <class Record>
struct PagePass {
    std::span<const std::filesystem::path> docs;
    std::optional<Record> (*parse)(const text::html::Document&);
    std::expected<void, SecError> (*rows)(const Record&, RowSink&);
    // In place of `parse`, for a parser that also looks at the markup as
    // written: given the page and the document text it was read from.
    std::optional<Record> (*parse_with_source)(const text::html::Document&, std::string_view) = nullptr;
};

// The documents of several passes' lists, each once, in an order that keeps
// every list's own order (the lists are parts of one listing order); with each
// document, the passes whose list holds it (bit i for list i).
struct MergedDocuments {
    std::vector<std::filesystem::path> docs;
    std::vector<std::uint32_t> passes;
};
MergedDocuments merge_pass_documents(std::span<const std::span<const std::filesystem::path>> lists);

// Several passes over their documents, each document read and handed to the
// HTML text layer once, the page then given to the parser of every pass whose
// list holds it. Each pass keeps what it would have alone: its own id
// numbering, its rows in the order of its list and its counters (returned in
// pass order); in a document, an earlier pass's rows are written before a
// later one's. An unreadable document counts as a parse error in each pass
// that lists it. Passes that share a document list read like one pass that
// runs every parser.
template <class... Records>
std::expected<std::array<FormStats, sizeof...(Records)>, SecError> run_page_passes(const PhaseRun& run,
                                                                                  std::string_view label,
                                                                                  const PagePass<Records>&... passes) {
    constexpr std::size_t N = sizeof...(Records);
    static_assert(N > 0 && N <= 32);
    using Found = std::tuple<DocumentResult<Records>...>;
    const std::array<std::span<const std::filesystem::path>, N> lists = {passes.docs...};
    const MergedDocuments merged = merge_pass_documents(lists);
    std::array<AccessionNumbering, N> numberings = {AccessionNumbering(passes.docs)...};
    std::array<FormStats, N> stats{};
    const std::filesystem::path* first = merged.docs.data();

    // run_chunked hands the job the document of our own list, so its place
    // there gives the passes that list it.
    auto job = [&](const DocumentFile& d) -> DocumentResult<Found> {
        const std::filesystem::path& p = d.path;
        auto text = read_document_text(d);
        if (!text) return DocumentResult<Found>::read_failure();
        const std::uint32_t member = merged.passes[static_cast<std::size_t>(&p - first)];
        const text::html::Document page = text::html::parse(*text);
        // The text is let go before the parsers run unless one of them reads it too.
        if (!(passes.parse_with_source || ...)) text.reset();
        Found found;
        bool any = false;
        auto parse_one = [&]<std::size_t I>(std::integral_constant<std::size_t, I>, const auto& pass) {
            if (!(member >> I & 1u)) return;
            if (auto r = pass.parse_with_source ? pass.parse_with_source(page, *text) : pass.parse(page)) {
                std::get<I>(found).kind = std::tuple_element_t<I, Found>::Kind::Found;
                std::get<I>(found).record = std::move(*r);
                any = true;
            }
        };
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            (parse_one(std::integral_constant<std::size_t, I>{}, passes), ...);
        }(std::index_sequence_for<Records...>{});
        if (!any) return DocumentResult<Found>::nothing();
        auto cik = cik_dir_name(p);
        if (!cik || !document_cik_passes(run.filter, *cik)) return DocumentResult<Found>::nothing();
        [&]<std::size_t... I>(std::index_sequence<I...>) { ((std::get<I>(found).cik_dir = *cik), ...); }(
            std::index_sequence_for<Records...>{});
        return DocumentResult<Found>::found(std::move(found), std::move(*cik));
    };
    auto consume = [&](const std::filesystem::path& p, DocumentResult<Found>& r,
                       FormStats&) -> std::expected<void, SecError> {
        using Kind = typename DocumentResult<Found>::Kind;
        const std::uint32_t member = merged.passes[static_cast<std::size_t>(&p - first)];
        if (r.kind == Kind::ReadFailure) {
            for (std::size_t i = 0; i < N; ++i)
                if (member >> i & 1u) ++stats[i].parse_errors;
            return {};
        }
        if (r.kind != Kind::Found) return {};
        std::expected<void, SecError> written;
        auto consume_one = [&]<std::size_t I>(std::integral_constant<std::size_t, I>, const auto& pass) {
            if (!written) return;
            written = consume_document(p, std::get<I>(*r.record), stats[I], run, label, pass.rows, &numberings[I]);
        };
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            (consume_one(std::integral_constant<std::size_t, I>{}, passes), ...);
        }(std::index_sequence_for<Records...>{});
        return written;
    };
    auto done = run_chunked<Found>(merged.docs, run, job, consume);
    if (!done) return std::unexpected(std::move(done.error()));
    return stats;
}

}  // namespace sec::extract
