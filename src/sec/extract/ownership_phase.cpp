// Listing, parsing on the pool and consuming the ownership documents.
#include "sec/extract/ownership_phase.hpp"

#include <cerrno>
#include <optional>
#include <string>
#include <unordered_set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
// unreadable one whether another phase reads it.
struct OwnershipOutcome {
    own::XmlFormDocument document;
    bool other_phase = false;
};

// A document whose root names none of the three kinds is unreadable to the
// ownership reader whatever follows. Reading a large one whole to learn that
// (a 13F information table runs to tens of megabytes) would hold its bytes and
// their events on every thread at once, so a large file's root is looked at first.
constexpr std::uintmax_t PEEK_ROOT_FROM_BYTES = 1 << 20;

// A file too large for the XML reader is named by the root its first bytes hold.
constexpr std::size_t ROOT_PEEK_BYTES = 64 * 1024;

// The first bytes of a regular file; nothing when it cannot be read.
std::optional<std::string> file_head(const fs::path& path) {
    // Non-blocking, so a FIFO left where a filing should be cannot hang the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    std::optional<std::string> head;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        head.emplace(ROOT_PEEK_BYTES, '\0');
        std::size_t got = 0;
        while (got < head->size()) {
            const ssize_t n = ::read(fd, head->data() + got, head->size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        head->resize(got);
    }
    ::close(fd);
    return head;
}

std::optional<std::string> first_start_tag(parsers::xml_reader::Reader& reader) {
    for (;;) {
        auto event = reader.next();
        if (!event || event->kind == parsers::xml_reader::EventKind::Eof) return std::nullopt;
        if (event->kind == parsers::xml_reader::EventKind::Start || event->kind == parsers::xml_reader::EventKind::Empty)
            return std::string(event->raw);
    }
}

// The root element's start tag as written; nothing when the file has none.
std::optional<std::string> root_start_tag(const fs::path& path) {
    if (auto reader = parsers::xml_reader::Reader::open(path)) return first_start_tag(*reader);
    const std::optional<std::string> head = file_head(path);
    if (!head) return std::nullopt;
    auto reader = parsers::xml_reader::Reader::over(*head);
    return first_start_tag(reader);
}

std::string_view tag_local_name(std::string_view tag) {
    return parsers::xml::local_name(parsers::xml_reader::tag_name(tag));
}

OwnershipOutcome parse_ownership_document(const own::CikSet* wanted, const fs::path& p) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(p, ec);
    if (!ec && size >= PEEK_ROOT_FROM_BYTES) {
        const std::optional<std::string> tag = root_start_tag(p);
        if (tag && root_of_another_phase(*tag)) return OwnershipOutcome{own::XmlFormDocument{}, true};
        const std::string_view root = tag ? tag_local_name(*tag) : std::string_view{};
        if (root != "ownershipDocument" && root != "edgarSubmission") return OwnershipOutcome{};
    }
    OwnershipOutcome out{own::parse_ownership_file(wanted, p), false};
    if (out.document.kind == own::XmlFormDocument::Kind::Unreadable) out.other_phase = read_by_another_phase(p);
    return out;
}

}  // namespace

bool is_xml_document_name(std::string_view name) { return name.ends_with(".xml") && text::valid_utf8(name); }

bool root_of_another_phase(std::string_view root_tag) {
    return tag_local_name(root_tag) == "informationTable" ||
           parsers::sc13_xml::is_schedule13_root(root_tag);
}

bool read_by_another_phase(const fs::path& path) {
    const std::optional<std::string> tag = root_start_tag(path);
    return tag && root_of_another_phase(*tag);
}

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
                // A 13F table or a Schedule 13D/13G is no ownership document: counted nowhere here.
                if (!o.other_phase) ++stats.form4.parse_errors;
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
