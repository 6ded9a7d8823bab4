// Schedule 13D/13G rows: per cover page (or reporting person of a structured
// submission) an activist_filing row and a holding row located by the page's
// index, then the links of the group.
#include "sec/extract/schedule13_phase.hpp"

#include <array>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "sec/extract/row_cells.hpp"
#include "sec/parsers/schedule13/sc13_xml.hpp"
#include "sec/parsers/schedule13/sc13d.hpp"
#include "text/decimal_text.hpp"

namespace sec::extract {

namespace fs = std::filesystem;
namespace sc13d = parsers::sc13d;
namespace sc13_xml = parsers::sc13_xml;

namespace {

constexpr std::array<std::string_view, 8> FORMS = {"SC 13D",       "SC 13D/A",       "SC 13G",       "SC 13G/A",
                                                   "SCHEDULE 13D", "SCHEDULE 13D/A", "SCHEDULE 13G", "SCHEDULE 13G/A"};
constexpr std::array<std::string_view, 7> ENTITY_FILER_TYPES = {"CO", "PN", "IA", "BD", "BK", "IC", "FI"};

// One code or, as filers often tick several boxes ("IA, PN"), a list of them:
// an entity when one code is an entity's and none is "IN" (an individual).
bool listed_entity_types(std::string_view type) {
    bool entity = false;
    while (!type.empty()) {
        const std::size_t end = type.find_first_of(",;/ ");
        const std::string_view code = type.substr(0, end);
        if (code == "IN") return false;
        for (std::string_view known : ENTITY_FILER_TYPES)
            if (code == known) entity = true;
        if (end == std::string_view::npos) break;
        type.remove_prefix(end + 1);
    }
    return entity;
}

bool is_ascii_alnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// `fragment` (which starts with a blank) found in `name` where the word it
// begins ends right after it, or goes on as `longer` ("Inc" -> "Incorporated").
bool has_entity_word(std::string_view name, std::string_view fragment, std::string_view longer) {
    for (std::size_t at = name.find(fragment); at != std::string_view::npos; at = name.find(fragment, at + 1)) {
        const std::size_t end = at + fragment.size();
        if (end == name.size() || !is_ascii_alnum(name[end])) return true;
        if (!longer.empty() && name.substr(at + 1).starts_with(longer)) {
            const std::size_t long_end = at + 1 + longer.size();
            if (long_end == name.size() || !is_ascii_alnum(name[long_end])) return true;
        }
    }
    return false;
}

// What one document of the phase gave: cover pages read from HTML or text, or
// a structured submission.
using ScheduleRecord = std::variant<sc13d::Schedule13Document, sc13_xml::Schedule13Submission>;

// The cells of one reporting person, however the document gave them.
struct PageCells {
    std::string_view name, type, citizenship, source_of_funds;
    std::string aggregate, percent, sole_vote, shared_vote, sole_disp, shared_disp;
};

PageCells page_cells(const sc13d::CoverPage& c) {
    // A count whose reading conflicts with the aggregate is not known: an empty cell.
    const auto count = [&](std::uint64_t value, sc13d::UnsureCount bit) {
        return (c.unsure_counts & bit) ? std::string() : count_text(value);
    };
    return {c.filer_name,
            c.type_of_reporting_person,
            c.citizenship,
            c.source_of_funds,
            count(c.aggregate_amount, sc13d::UNSURE_AGGREGATE),
            (c.unsure_counts & sc13d::UNSURE_PERCENT) ? std::string() : percent_text(c.percent_of_class),
            count(c.sole_voting_power, sc13d::UNSURE_SOLE_VOTING),
            count(c.shared_voting_power, sc13d::UNSURE_SHARED_VOTING),
            count(c.sole_dispositive_power, sc13d::UNSURE_SOLE_DISPOSITIVE),
            count(c.shared_dispositive_power, sc13d::UNSURE_SHARED_DISPOSITIVE)};
}

// A share count the submission left out is an empty cell; fractional shares keep their fraction.
std::string shares_text(const std::optional<double>& value) {
    return value ? text::decimal_text(*value) : std::string();
}

PageCells page_cells(const sc13_xml::ReportingPerson& r) {
    return {r.name,
            r.type_of_reporting_person,
            r.citizenship,
            r.source_of_funds,
            shares_text(r.aggregate_amount),
            percent_text(r.percent_of_class),
            shares_text(r.sole_voting_power),
            shares_text(r.shared_voting_power),
            shares_text(r.sole_dispositive_power),
            shares_text(r.shared_dispositive_power)};
}

// The class a cover reports when the document names none.
constexpr std::string_view DEFAULT_CLASS = "Common Stock";

std::expected<void, SecError> page_rows(std::span<const PageCells> pages, std::string_view purpose,
                                        std::string_view amendment, std::string_view security_class, RowSink& sink) {
    const std::string& issuer = sink.issuer_cik();
    const std::string& accession = sink.provenance().accession;
    std::vector<std::string> ids;
    ids.reserve(pages.size());
    const std::size_t first_page = sink.first_number("page", pages.size());
    const std::size_t first_link = sink.first_number("grp", pages.size() > 1 ? pages.size() - 1 : 0);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const PageCells& c = pages[i];
        ids.push_back(name_person_id("rp-", c.name));
        const std::string& id = ids.back();
        const bool entity = is_entity_filer(c.type, c.name);
        if (entity) {
            const std::array<std::string_view, 2> manager = {id, c.name};
            if (auto w = sink.identity(Table::InstitutionalManager, manager); !w) return w;
        } else {
            const std::array<std::string_view, 3> person = {id, c.name, ""};
            if (auto w = sink.identity(Table::Person, person); !w) return w;
        }
        Provenance p = sink.provenance();
        p.lot = i;
        const std::string page = std::to_string(first_page + i);
        const std::string act_nid = accession + "-" + page + "-act";
        const std::array<std::string_view, 20> act = {act_nid,
                                                      id,
                                                      entity ? "entity" : "person",
                                                      c.name,
                                                      issuer,
                                                      "",
                                                      security_class,
                                                      c.aggregate,
                                                      c.percent,
                                                      c.sole_vote,
                                                      c.shared_vote,
                                                      c.sole_disp,
                                                      c.shared_disp,
                                                      c.type,
                                                      c.citizenship,
                                                      purpose,
                                                      c.source_of_funds,
                                                      "",
                                                      amendment,
                                                      ""};
        if (auto w = sink.info(Table::ActivistFiling, act, p); !w) return w;
        const std::string holding_nid = accession + "-" + page + "-h";
        const std::array<std::string_view, 9> holding = {holding_nid, id,        issuer, security_class, "",
                                                         c.aggregate, c.percent, "",     "0"};
        if (auto w = sink.info(Table::Holding, holding, p); !w) return w;
    }
    for (std::size_t k = 1; k < ids.size(); ++k) {
        const std::string nid = accession + "-grp-" + std::to_string(first_link + k);
        const std::array<std::string_view, 4> link = {nid, ids[0], ids[k], issuer};
        if (auto w = sink.info(Table::HolderGroup, link); !w) return w;
    }
    return {};
}

template <class Pages>
std::vector<PageCells> cells_of(const Pages& pages) {
    std::vector<PageCells> out;
    out.reserve(pages.size());
    for (const auto& page : pages) out.push_back(page_cells(page));
    return out;
}

std::expected<void, SecError> schedule_rows(const ScheduleRecord& record, RowSink& sink) {
    if (const auto* xml = std::get_if<sc13_xml::Schedule13Submission>(&record))
        return page_rows(cells_of(xml->persons), xml->purpose_text, xml->is_amendment ? "1" : "0",
                         xml->security_class.empty() ? DEFAULT_CLASS : std::string_view(xml->security_class), sink);
    const auto& d = std::get<sc13d::Schedule13Document>(record);
    return page_rows(cells_of(d.cover_pages), d.purpose_text, d.amendment_number ? "1" : "0", DEFAULT_CLASS, sink);
}

// The structured primary document EDGAR has taken since late 2024, stored
// under this name at the top of the filing folder.
constexpr std::string_view STRUCTURED_DOCUMENT = "primary_doc.xml";

bool is_schedule13_document_name(std::string_view name) {
    return name == STRUCTURED_DOCUMENT || is_text_document_name(name);
}

bool is_structured_document_name(std::string_view name) { return name == STRUCTURED_DOCUMENT; }

// A structured document that cannot be read as a Schedule 13D/13G submission
// (malformed, cut short, another form, no reporting person) is a parse error;
// a text document without cover pages is passed over, as every text phase does.
DocumentResult<ScheduleRecord> schedule_job(const DocumentFile& doc, const ExtractFilter& filter) {
    const fs::path& path = doc.path;
    std::optional<ScheduleRecord> record;
    if (path.filename().native() == STRUCTURED_DOCUMENT) {
        auto bytes = read_whole_file(doc);
        if (!bytes) return DocumentResult<ScheduleRecord>::read_failure();
        auto submission = sc13_xml::parse_schedule13_xml(*bytes);
        if (!submission) return DocumentResult<ScheduleRecord>::read_failure();
        record.emplace(std::move(*submission));
    } else {
        auto text = read_document_text(doc);
        if (!text) return DocumentResult<ScheduleRecord>::read_failure();
        sc13d::Schedule13Document d = sc13d::parse_cover_pages(*text);
        if (d.cover_pages.empty()) return DocumentResult<ScheduleRecord>::nothing();
        record.emplace(std::move(d));
    }
    auto cik = cik_dir_name(path);
    if (!cik || !document_cik_passes(filter, *cik)) return DocumentResult<ScheduleRecord>::nothing();
    return DocumentResult<ScheduleRecord>::found(std::move(*record), std::move(*cik));
}

// A structured submission names its schedule; a text document's name does.
std::string_view record_label(const fs::path& path, const DocumentResult<ScheduleRecord>& result) {
    if (result.record)
        if (const auto* xml = std::get_if<sc13_xml::Schedule13Submission>(&*result.record))
            return xml->kind == sc13_xml::ScheduleKind::G ? "SC 13G" : "SC 13D";
    return schedule13_label(path);
}

}  // namespace

std::string_view schedule13_label(const fs::path& document) {
    std::string name = document_name(document);
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return name.find("13g") != std::string::npos ? "SC 13G" : "SC 13D";
}


bool is_entity_filer(std::string_view type, std::string_view name) {
    if (listed_entity_types(type)) return true;
    return name.find(" L.P.") != std::string_view::npos || has_entity_word(name, " LLC", "") ||
           has_entity_word(name, " Inc", "Incorporated") || has_entity_word(name, " Corp", "Corporation");
}

std::vector<fs::path> structured_schedule13_documents(const PhaseRun& run) {
    return phase_documents(run, FORMS, is_structured_document_name);
}

std::expected<FormStats, SecError> extract_schedule13(const PhaseRun& run) {
    const auto docs = phase_documents(run, FORMS, is_schedule13_document_name);
    AccessionNumbering numbering(docs);
    return run_chunked<ScheduleRecord>(
        docs, run, [&](const DocumentFile& d) { return schedule_job(d, run.filter); },
        [&](const fs::path& p, DocumentResult<ScheduleRecord>& r, FormStats& s) {
            return consume_document<ScheduleRecord>(p, r, s, run, record_label(p, r), schedule_rows, &numbering);
        });
}

std::expected<void, SecError> schedule13_step(const PhaseRun& run, ExtractSummary& summary) {
    auto stats = extract_schedule13(run);
    if (!stats) return std::unexpected(std::move(stats.error()));
    summary.schedule13 = *stats;
    return {};
}

}  // namespace sec::extract
