// Listing, parsing on the pool and consuming the ownership documents.
#include "sec/extract/ownership_phase.hpp"

#include <optional>
#include <string>
#include <unordered_set>

#include "sec/extract/schedule13_phase.hpp"
#include "sec/ids.hpp"
#include "sec/parsers/schedule13/sc13_xml.hpp"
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

// The root element is looked for in a document's first bytes; a larger file
// whose root names another kind (a 13F table or an XBRL exhibit runs to tens
// of megabytes) is then never read whole. Files are read into one buffer per
// thread, since ownership documents are read by the thousand on each; a large
// file does not leave its size behind.
constexpr std::size_t ROOT_PEEK_BYTES = 64 << 10;
constexpr std::size_t FILE_BUFFER_KEPT = 1 << 20;

OwnershipOutcome not_ownership(XmlPhase phase) { return OwnershipOutcome{own::XmlFormDocument{}, phase}; }

// Routing by the root's start tag, then one parse of the document.
OwnershipOutcome parse_ownership_document(const own::CikSet* wanted, const DocumentFile& doc) {
    thread_local std::string buffer;
    struct Shrink {
        ~Shrink() {
            if (buffer.size() > FILE_BUFFER_KEPT) std::string().swap(buffer);
        }
    } shrink;
    const std::optional<std::string_view> head = read_file_head(doc, ROOT_PEEK_BYTES, buffer);
    if (!head) return OwnershipOutcome{};
    const XmlPhase phase = xml_phase_of(*head);
    if (phase != XmlPhase::Unknown && phase != XmlPhase::Ownership) return not_ownership(phase);
    // A head shorter than asked for is the whole file.
    std::optional<std::string_view> bytes = head;
    if (head->size() == ROOT_PEEK_BYTES) bytes = read_whole_file(doc, buffer);
    if (!bytes) return OwnershipOutcome{};
    return OwnershipOutcome{own::parse_ownership_bytes(wanted, *bytes), phase};
}

}  // namespace

bool is_xml_document_name(std::string_view name) { return name.ends_with(".xml") && text::valid_utf8(name); }

XmlPhase xml_phase_of(std::string_view head) {
    namespace xr = parsers::xml_reader;
    const std::optional<std::string_view> tag = xr::root_start_tag(head);
    if (!tag) return XmlPhase::Unknown;
    const std::string_view root = parsers::xml::local_name(xr::tag_name(*tag));
    if (root == "informationTable") return XmlPhase::InformationTable;
    if (root == "ownershipDocument") return XmlPhase::Ownership;
    if (root != "edgarSubmission") return XmlPhase::Other;
    return parsers::sc13_xml::is_schedule13_root(*tag) ? XmlPhase::Schedule13 : XmlPhase::Ownership;
}

std::expected<OwnershipStats, SecError> extract_ownership_filings(const PhaseRun& run) {
    OwnershipStats stats;
    std::vector<fs::path> docs = phase_files(run, is_xml_document_name);
    // Issuer and owners come from the document itself, so a copy of it under
    // another CIK folder would only write the same facts again.
    drop_copies_under_other_ciks(docs);
    // The files the 13F step took, and the structured Schedule 13D/13G
    // documents that step reads later, are theirs: read and counted there only.
    std::unordered_set<std::string> elsewhere;
    for (fs::path& p : structured_schedule13_documents(run)) elsewhere.insert(std::move(p).native());
    if (run.routes) elsewhere.insert(run.routes->read_by_13f.begin(), run.routes->read_by_13f.end());
    if (!elsewhere.empty()) std::erase_if(docs, [&](const fs::path& p) { return elsewhere.contains(p.native()); });
    if (docs.empty()) return stats;

    std::optional<own::CikSet> requested;
    if (run.filter.ciks) requested.emplace(run.filter.ciks->begin(), run.filter.ciks->end());
    const own::CikSet* wanted = requested ? &*requested : nullptr;

    auto job = [wanted](const DocumentFile& d) {
        return DocumentResult<OwnershipOutcome>::found(parse_ownership_document(wanted, d), {});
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
