// Listing, parsing on the pool and consuming the ownership documents.
#include "sec/extract/ownership_phase.hpp"

#include <optional>
#include <string>
#include <unordered_set>

#include "sec/ids.hpp"
#include "sec/parsers/sc13_xml.hpp"
#include "sec/parsers/xml.hpp"
#include "sec/parsers/xml_reader.hpp"
#include "text/utf8.hpp"

namespace sec::extract {

namespace fs = std::filesystem;
namespace own = parsers::ownership;

namespace {

// What a document's job hands back: the reader's outcome, and for an
// unreadable one the phase its root names.
struct OwnershipOutcome {
    own::XmlFormDocument document;
    XmlPhase phase = XmlPhase::Unknown;
};

// A document whose root names none of the three kinds is unreadable to the
// ownership reader whatever follows. Reading a large one whole to learn that
// (a 13F information table runs to tens of megabytes) would hold its bytes and
// their events on every thread at once, so a large file's root is looked at
// first, in its first bytes.
constexpr std::uintmax_t PEEK_ROOT_FROM_BYTES = 1 << 20;
constexpr std::size_t PEEK_BYTES = 64 << 10;
// Where the root of a document read whole is looked for first.
constexpr std::size_t ROOT_IN_BYTES = 8 << 10;

OwnershipOutcome not_ownership(XmlPhase phase) { return OwnershipOutcome{own::XmlFormDocument{}, phase}; }

OwnershipOutcome parse_ownership_document(const own::CikSet* wanted, const fs::path& p) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(p, ec);
    if (!ec && size >= PEEK_ROOT_FROM_BYTES) {
        // A root the first bytes do not show is left to the whole reading.
        const std::optional<std::string> head = read_file_head(p, PEEK_BYTES);
        if (!head) return OwnershipOutcome{};
        const XmlPhase phase = xml_phase_of(*head);
        if (phase != XmlPhase::Unknown && phase != XmlPhase::Ownership) return not_ownership(phase);
    }
    const std::optional<std::string> bytes = read_whole_file(p);
    if (!bytes) return OwnershipOutcome{};
    // A document of another phase is told by its root, without reading it as
    // a form; the root is looked for in the first bytes, and only when they do
    // not show it in the whole document.
    const std::string_view text = *bytes;
    XmlPhase phase = xml_phase_of(text.substr(0, ROOT_IN_BYTES));
    if (phase == XmlPhase::Unknown && text.size() > ROOT_IN_BYTES) phase = xml_phase_of(text);
    if (phase != XmlPhase::Unknown && phase != XmlPhase::Ownership) return not_ownership(phase);
    return OwnershipOutcome{own::parse_ownership_bytes(wanted, *bytes), phase};
}

}  // namespace

bool is_xml_document_name(std::string_view name) { return name.ends_with(".xml") && text::valid_utf8(name); }

XmlPhase xml_phase_of(std::string_view document) {
    namespace xr = parsers::xml_reader;
    auto reader = xr::Reader::over(document);
    for (;;) {
        auto event = reader.next();
        if (!event || event->kind == xr::EventKind::Eof) return XmlPhase::Unknown;
        if (event->kind != xr::EventKind::Start && event->kind != xr::EventKind::Empty) continue;
        const std::string_view root = parsers::xml::local_name(event->name);
        if (root == "informationTable") return XmlPhase::InformationTable;
        if (root == "ownershipDocument") return XmlPhase::Ownership;
        if (root != "edgarSubmission") return XmlPhase::Other;
        return parsers::sc13_xml::is_schedule13_root(event->raw) ? XmlPhase::Schedule13 : XmlPhase::Ownership;
    }
}


std::expected<OwnershipStats, SecError> extract_ownership_filings(const PhaseRun& run) {
    OwnershipStats stats;
    std::vector<fs::path> docs = phase_files(run, is_xml_document_name);
    // Issuer and owners come from the document itself, so a copy of it under
    // another CIK folder would only write the same facts again.
    drop_copies_under_other_ciks(docs);
    // The information tables the 13F step has read are left unread here.
    if (run.routes && !run.routes->information_tables.empty())
        std::erase_if(docs, [&](const fs::path& p) { return run.routes->information_tables.contains(p.native()); });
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
                // Another phase's document is no ownership document: counted
                // nowhere here; any other document it cannot use is an error.
                if (o.phase != XmlPhase::InformationTable && o.phase != XmlPhase::Schedule13)
                    ++stats.form4.parse_errors;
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
