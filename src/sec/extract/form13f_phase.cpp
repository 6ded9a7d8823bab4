// The 13F job's event loop and the rows of its entries.
#include "sec/extract/form13f_phase.hpp"

#include <array>

#include "csv/utf8.hpp"
#include "sec/ids.hpp"
#include "sec/parsers/xml.hpp"
#include "sec/parsers/xml_reader.hpp"
#include "text/decimal_text.hpp"

namespace sec::extract {

namespace fs = std::filesystem;
namespace xr = parsers::xml_reader;
namespace px = parsers::xml;
using parsers::form13f::InfoTableEntry;

namespace {

constexpr std::string_view LABEL = "13F-HR";
constexpr std::string_view CONTEXT = "13F text";
constexpr std::size_t READ_BUFFER = 8192;

using Entries = std::vector<InfoTableEntry>;

DocumentResult<Entries> info_table_job(const fs::path& path, const ExtractFilter& filter) {
    auto entries = read_info_table(path);
    if (!entries) return DocumentResult<Entries>::read_failure();
    if (entries->empty()) return DocumentResult<Entries>::nothing();
    auto cik = cik_dir_name(path);
    if (!cik || !document_cik_passes(filter, *cik)) return DocumentResult<Entries>::nothing();
    return DocumentResult<Entries>::found(std::move(*entries), std::move(*cik));
}

std::expected<void, SecError> write_entries(const fs::path& path, DocumentResult<Entries>& result, FormStats& stats,
                                            const PhaseRun& run) {
    using Kind = DocumentResult<Entries>::Kind;
    if (result.kind == Kind::ReadFailure) {
        ++stats.parse_errors;
        return {};
    }
    if (result.kind != Kind::Found) return {};
    const std::string manager = cik_without_zeros(result.cik_dir);
    const std::array<std::string_view, 2> manager_row = {manager, manager};
    if (auto r = write_identity(run.writers, run.sets, Table::InstitutionalManager, manager_row); !r) return r;
    const std::string accession = document_accession(path);
    const Provenance p = Provenance::make(LABEL, accession, manager, document_name(path), run.extracted_at);
    const Entries& entries = *result.record;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const InfoTableEntry& e = entries[i];
        if (e.cusip.empty()) continue;
        const std::array<std::string_view, 3> security = {e.cusip, e.name_of_issuer, e.title_of_class};
        if (auto r = write_identity(run.writers, run.sets, Table::Security, security); !r) return r;
        const std::array<std::string, 16> cells = {
            accession + "-" + std::to_string(i) + "-" + e.cusip, manager, e.cusip, e.name_of_issuer,
            e.title_of_class, e.figi, number_cell(e.value), number_cell(e.shares), e.shares_type, e.put_call,
            e.investment_discretion, number_cell(e.voting_sole), number_cell(e.voting_shared),
            number_cell(e.voting_none), e.other_managers, ""};
        if (auto r = write_info_row_owned(run.writers[Table::InstitutionalHolding], cells, p); !r) return r;
        ++stats.rows_written;
    }
    ++stats.files_read;
    return {};
}

}  // namespace

bool is_13f_document_name(std::string_view name) {
    if (name.size() < 4 || !name.ends_with(".xml") || !csv::valid_utf8(name)) return false;
    return name.find("13f") != std::string_view::npos || name.find("13F") != std::string_view::npos ||
           name.find("infotable") != std::string_view::npos;
}

std::string number_cell(double value) {
    if (value == 0) return {};
    return text::decimal_text(value);
}

std::optional<Entries> read_info_table(const fs::path& path) {
    auto reader = xr::Reader::open(path, READ_BUFFER);
    if (!reader) return std::nullopt;
    px::ElementPath open;  // local names, outermost first
    std::string text;
    std::optional<InfoTableEntry> current;
    Entries entries;
    for (;;) {
        auto event = reader->next();
        if (!event) return std::nullopt;
        switch (event->kind) {
            case xr::EventKind::Start: {
                const std::string_view local = px::local_name(event->name);
                open.push(local);
                text.clear();
                if (local == "infoTable") current.emplace();  // a nested one replaces the open entry
                break;
            }
            case xr::EventKind::End: {
                const std::string_view local = px::local_name(event->name);
                if (current) parsers::form13f::apply_info_table_field(*current, local, open, px::trim(text));
                if (local == "infoTable" && current) {
                    entries.push_back(std::move(*current));
                    current.reset();
                }
                open.pop();
                text.clear();
                break;
            }
            case xr::EventKind::Text:
                // The reader has checked the bytes as UTF-8 and hands every
                // reference over as an event of its own, so the text is taken as is.
                text.append(event->raw);
                break;
            case xr::EventKind::Reference:
                if (!px::resolve_entity(text, *event, CONTEXT)) return std::nullopt;
                break;
            case xr::EventKind::Empty: break;
            case xr::EventKind::Eof: return entries;  // open elements and an open entry are left as they are
        }
    }
}

std::expected<FormStats, SecError> extract_13f_holdings(const PhaseRun& run) {
    auto root = filings_root(run.workdir);
    if (!root) return FormStats{};
    const FilingIndexMap index = load_filing_index(run.filing_index);
    std::vector<fs::path> docs;
    if (!index.empty())
        for (fs::path& p : list_filing_files(*root, is_13f_document_name))
            if (index.contains(document_accession(p))) docs.push_back(std::move(p));
    // Information tables run to tens of megabytes; their sizes bound a chunk too.
    std::vector<std::uint64_t> sizes;
    sizes.reserve(docs.size());
    for (const fs::path& p : docs) {
        std::error_code ec;
        const std::uintmax_t n = fs::file_size(p, ec);
        sizes.push_back(ec ? 0 : static_cast<std::uint64_t>(n));
    }
    return run_chunked<Entries>(
        docs, run, [&](const fs::path& p) { return info_table_job(p, run.filter); },
        [&](const fs::path& p, DocumentResult<Entries>& r, FormStats& s) { return write_entries(p, r, s, run); },
        sizes);
}

std::expected<void, SecError> form13f_step(const PhaseRun& run, ExtractSummary& summary) {
    auto stats = extract_13f_holdings(run);
    if (!stats) return std::unexpected(std::move(stats.error()));
    summary.form13f = *stats;
    return {};
}

}  // namespace sec::extract
