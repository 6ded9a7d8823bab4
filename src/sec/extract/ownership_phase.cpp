// Listing, parsing on the pool and consuming the ownership documents.
#include "sec/extract/ownership_phase.hpp"

#include <optional>
#include <string>
#include <unordered_set>

#include "sec/ids.hpp"
#include "sec/parsers/xml.hpp"
#include "sec/parsers/xml_reader.hpp"
#include "text/utf8.hpp"

namespace sec::extract {

namespace fs = std::filesystem;
namespace own = parsers::ownership;

namespace {

// What a document's job hands back: the reader's outcome, and for an
// unreadable one whether it is in fact a 13F information table.
struct OwnershipOutcome {
    own::XmlFormDocument document;
    bool information_table = false;
};

std::optional<std::string> root_element_name(const fs::path& path);

// A document whose root names none of the three kinds is unreadable to the
// ownership reader whatever follows. Reading a large one whole to learn that
// (a 13F information table runs to tens of megabytes) would hold its bytes and
// their events on every thread at once, so a large file's root is looked at first.
constexpr std::uintmax_t PEEK_ROOT_FROM_BYTES = 1 << 20;

std::optional<std::string> root_element_name(const fs::path& path) {
    auto reader = parsers::xml_reader::Reader::open(path);
    if (!reader) return std::nullopt;
    for (;;) {
        auto event = reader->next();
        if (!event || event->kind == parsers::xml_reader::EventKind::Eof) return std::nullopt;
        if (event->kind == parsers::xml_reader::EventKind::Start || event->kind == parsers::xml_reader::EventKind::Empty)
            return std::string(parsers::xml::local_name(event->name));
    }
}

OwnershipOutcome parse_ownership_document(const own::CikSet* wanted, const fs::path& p) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(p, ec);
    if (!ec && size >= PEEK_ROOT_FROM_BYTES) {
        const std::optional<std::string> root = root_element_name(p);
        if (!root || (*root != "ownershipDocument" && *root != "edgarSubmission"))
            return OwnershipOutcome{own::XmlFormDocument{}, root == "informationTable"};
    }
    OwnershipOutcome out{own::parse_ownership_file(wanted, p), false};
    if (out.document.kind == own::XmlFormDocument::Kind::Unreadable) out.information_table = is_information_table(p);
    return out;
}

}  // namespace

bool is_xml_document_name(std::string_view name) { return name.ends_with(".xml") && text::valid_utf8(name); }

bool is_information_table(const fs::path& path) { return root_element_name(path) == "informationTable"; }

std::expected<OwnershipStats, SecError> extract_ownership_filings(const PhaseRun& run) {
    OwnershipStats stats;
    std::vector<fs::path> docs = phase_files(run, is_xml_document_name);
    // Issuer and owners come from the document itself, so a copy of it under
    // another CIK folder would only write the same facts again.
    drop_copies_under_other_ciks(docs);
    if (docs.empty()) return stats;

    std::optional<own::CikSet> requested;
    if (run.filter.ciks) requested.emplace(run.filter.ciks->begin(), run.filter.ciks->end());
    const own::CikSet* wanted = requested ? &*requested : nullptr;

    auto job = [wanted](const fs::path& p) {
        return DocumentResult<OwnershipOutcome>::found(parse_ownership_document(wanted, p), {});
    };
    AccessionNumbering numbering(docs);
    auto consume = [&](const fs::path& p, DocumentResult<OwnershipOutcome>& r, FormStats&) -> std::expected<void, SecError> {
        OwnershipOutcome& o = *r.record;
        switch (o.document.kind) {
            case own::XmlFormDocument::Kind::NotWanted: return {};
            case own::XmlFormDocument::Kind::Unreadable:
                // An information table is no ownership document: counted nowhere here.
                if (!o.information_table) ++stats.form4.parse_errors;
                return {};
            default: return emit_ownership_document(o.document, p, run.writers, run.sets, run.extracted_at, stats,
                                                    &numbering);
        }
    };
    auto done = run_chunked<OwnershipOutcome>(docs, run, job, consume);
    if (!done) return std::unexpected(std::move(done.error()));
    return stats;
}

std::expected<void, SecError> ownership_step(const PhaseRun& run, ExtractSummary& summary) {
    auto stats = extract_ownership_filings(run);
    if (!stats) return std::unexpected(std::move(stats.error()));
    summary.form3 = stats->form3;
    summary.form4 = stats->form4;
    summary.form5 = stats->form5;
    summary.form144 = stats->form144;
    summary.formd = stats->formd;
    return {};
}

}  // namespace sec::extract
