// The 13F job's event loop and the rows of its entries.
#include "sec/extract/form13f_phase.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "core/format.hpp"
#include "csv/writer.hpp"
#include "sec/ids.hpp"
#include "sec/parsers/xml.hpp"
#include "sec/parsers/xml_reader.hpp"
#include "text/decimal_text.hpp"
#include "text/utf8.hpp"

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

// A document's holdings as the worker renders them: the rows' own cells
// already encoded (the provenance, the same for every row, is added when they
// are written), and for each row where its security's cells lie in it and the
// security's key. A table of tens of megabytes is held this way at about the
// size of its text, rather than as one record of many strings per entry, and
// the thread that writes the rows only copies bytes and looks keys up.
struct RenderedHoldings {
    struct Row {
        std::uint32_t end;           // of the row's own cells in `cells`
        std::uint32_t security;      // where its cusip,name,title cells begin
        std::uint32_t security_end;  // and end
        std::uint32_t key_end;       // of its cusip in `keys`
        std::uint32_t id_end;        // of its id cell (and the comma after it) in `cells`
        std::uint32_t index;         // of its entry in the table
    };
    std::string cells;
    std::string keys;
    std::vector<Row> rows;
    std::uint64_t entries = 0;  // every entry, also those without a cusip
};

constexpr std::size_t HOLDING_CELLS = 16;

// Encodes one cell and the comma after it.
void put_cell(std::string& out, std::string_view cell) {
    const std::array<std::string_view, 1> one = {cell};
    if (cell.empty()) {
        out.push_back(',');
        return;
    }
    csv::append_record(out, one);
    out.back() = ',';
}

struct Renderer {
    std::string_view accession;
    std::string_view manager;
    RenderedHoldings out;
    std::uint64_t index = 0;  // counts every entry, also those without a cusip
    std::string scratch;

    void add(const InfoTableEntry& e) {
        const std::uint64_t i = index++;
        if (e.cusip.empty()) return;
        std::string& c = out.cells;
        scratch.assign(accession).append("-").append(std::to_string(i)).append("-").append(e.cusip);
        put_cell(c, scratch);
        const auto id_end = static_cast<std::uint32_t>(c.size());
        put_cell(c, manager);
        const auto security = static_cast<std::uint32_t>(c.size());
        put_cell(c, e.cusip);
        put_cell(c, e.name_of_issuer);
        put_cell(c, e.title_of_class);
        const auto security_end = static_cast<std::uint32_t>(c.size() - 1);  // without the comma
        put_cell(c, e.figi);
        put_cell(c, number_cell(e.value));
        put_cell(c, number_cell(e.shares));
        put_cell(c, e.shares_type);
        put_cell(c, e.put_call);
        put_cell(c, e.investment_discretion);
        put_cell(c, number_cell(e.voting_sole));
        put_cell(c, number_cell(e.voting_shared));
        put_cell(c, number_cell(e.voting_none));
        put_cell(c, e.other_managers);
        put_cell(c, "");  // quarter; its comma leads into the provenance
        out.keys.append(e.cusip);
        out.rows.push_back({static_cast<std::uint32_t>(c.size()), security, security_end,
                            static_cast<std::uint32_t>(out.keys.size()), id_end, static_cast<std::uint32_t>(i)});
    }
};

// Offsets are 32-bit: a table whose rendering would pass 4 GiB (numbers
// written out in full can make it several times longer than the text) fails.
constexpr std::size_t MAX_RENDERED = std::size_t{0xFFFFFFFF};

// A 13F-named file is this step's when its root is an information table, or
// when it cannot be read far enough to show a root (it fails here, counted
// once). A file with another root is left to the step that root names (a Form
// 4 under a 13F name is the ownership step's): `taken` stays false, and a
// failure to read it further is that step's to count.
DocumentResult<RenderedHoldings> info_table_job(const DocumentFile& doc, const PhaseRun& run, bool& taken) {
    using Result = DocumentResult<RenderedHoldings>;
    const fs::path& path = doc.path;
    // The CIK folder is known before reading. A table the filter leaves out is
    // read all the same, since it can still count as a read failure, but its
    // rows are not rendered.
    const std::optional<std::string> cik = cik_dir_name(path);
    const bool wanted = cik && document_cik_passes(run.filter, *cik);
    const std::string accession = document_accession(path);
    const std::string manager = cik ? cik_without_zeros(*cik) : std::string();
    Renderer r{accession, manager, {}, 0, {}};
    bool too_large = false;
    InfoTableRoot root = InfoTableRoot::None;
    const bool read = for_each_info_entry(
        doc,
        [&](const InfoTableEntry& e) {
            if (!wanted || too_large) return;
            r.add(e);
            too_large = r.out.cells.size() > MAX_RENDERED || r.out.keys.size() > MAX_RENDERED;
        },
        &root);
    taken = root != InfoTableRoot::Other;
    if (!read && !taken) return Result::nothing();
    if (!read || too_large) return Result::read_failure();
    if (!wanted || r.index == 0) return Result::nothing();
    r.out.entries = r.index;
    r.out.cells.shrink_to_fit();
    return Result::found(std::move(r.out), *cik);
}

std::expected<void, SecError> write_holdings(const fs::path& path, DocumentResult<RenderedHoldings>& result,
                                             FormStats& stats, const PhaseRun& run, AccessionNumbering& numbering) {
    using Kind = DocumentResult<RenderedHoldings>::Kind;
    if (result.kind == Kind::ReadFailure) {
        ++stats.parse_errors;
        return {};
    }
    if (result.kind != Kind::Found) return {};
    const std::string manager = cik_without_zeros(result.cik_dir);
    const std::array<std::string_view, 2> manager_row = {manager, manager};
    if (auto r = write_identity(run.writers, run.sets, Table::InstitutionalManager, manager_row); !r) return r;

    // The provenance cells every row of the document ends with.
    const Provenance p = Provenance::make(LABEL, document_accession(path), manager, document_name(path), run.extracted_at);
    const std::array<std::string, 8> prov = p.columns();
    const std::vector<std::string_view> prov_cells(prov.begin(), prov.end());
    std::string tail;
    csv::append_record(tail, prov_cells);

    const RenderedHoldings& h = *result.record;
    // A later information table of the same accession numbers its entries on
    // after the earlier ones, so no two rows share an id.
    const std::string accession = document_accession(path);
    const std::size_t first = numbering.take(accession, "13f", h.entries);
    std::string id;
    csv::Writer& securities = run.writers[Table::Security];
    csv::Writer& holdings = run.writers[Table::InstitutionalHolding];
    auto& known = run.sets.of(Table::Security);
    std::string key;
    std::string batch;
    std::uint32_t row_begin = 0, key_begin = 0;
    std::size_t written = 0;
    for (const RenderedHoldings::Row& row : h.rows) {
        // An information table runs to a hundred thousand rows: a stop is
        // looked for every STOP_ROWS of them (well under a millisecond), not
        // only before the next document.
        if (written++ % STOP_ROWS == 0 && run.should_stop()) return std::unexpected(interrupted_error());
        key.assign(h.keys, key_begin, row.key_end - key_begin);
        if (!known.contains(key)) {
            known.insert(key);
            const std::string_view cells(h.cells.data() + row.security, row.security_end - row.security);
            batch.assign(cells).push_back('\n');
            if (auto r = securities.write_encoded(batch, 3); !r) return std::unexpected(write_error("write identity row", r.error(), securities.file()));
        }
        if (first == 0) {
            batch.assign(h.cells, row_begin, row.end - row_begin);
        } else {
            id.assign(accession).append("-").append(std::to_string(first + row.index)).append("-").append(key);
            batch.clear();
            put_cell(batch, id);
            batch.append(h.cells, row.id_end, row.end - row.id_end);
        }
        batch.append(tail);
        if (auto r = holdings.write_encoded(batch, HOLDING_CELLS + prov.size()); !r)
            return std::unexpected(write_error("write info row", r.error(), holdings.file()));
        ++stats.rows_written;
        row_begin = row.end;
        key_begin = row.key_end;
    }
    ++stats.files_read;
    return {};
}

}  // namespace

bool is_13f_document_name(std::string_view name) {
    if (name.size() < 4 || !name.ends_with(".xml") || !text::valid_utf8(name)) return false;
    return name.find("13f") != std::string_view::npos || name.find("13F") != std::string_view::npos ||
           name.find("infotable") != std::string_view::npos;
}

std::string number_cell(double value) {
    if (value == 0) return {};
    return text::decimal_text(value);
}

bool for_each_info_entry(const DocumentFile& doc, const std::function<void(const InfoTableEntry&)>& on_entry,
                         InfoTableRoot* root) {
    bool first = true;
    auto reader = open_xml_document(doc, READ_BUFFER);
    if (!reader) return false;
    px::ElementPath open;  // local names, outermost first
    std::string text;
    std::optional<InfoTableEntry> current;
    for (;;) {
        auto event = reader->next();
        if (!event) return false;
        switch (event->kind) {
            case xr::EventKind::Start: {
                const std::string_view local = px::local_name(event->name);
                if (first && root) *root = local == "informationTable" ? InfoTableRoot::InformationTable : InfoTableRoot::Other;
                first = false;
                open.push(local);
                text.clear();
                if (local == "infoTable") current.emplace();  // a nested one replaces the open entry
                break;
            }
            case xr::EventKind::End: {
                const std::string_view local = px::local_name(event->name);
                if (current) parsers::form13f::apply_info_table_field(*current, local, open, px::trim(text));
                if (local == "infoTable" && current) {
                    on_entry(*current);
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
                if (!px::resolve_entity(text, *event, CONTEXT)) return false;
                break;
            case xr::EventKind::Empty:
                if (first && root)
                    *root = px::local_name(event->name) == "informationTable" ? InfoTableRoot::InformationTable
                                                                             : InfoTableRoot::Other;
                first = false;
                break;
            case xr::EventKind::Eof: return true;  // open elements and an open entry are left as they are
        }
    }
}

std::optional<Entries> read_info_table(const DocumentFile& doc) {
    Entries entries;
    if (!for_each_info_entry(doc, [&](const InfoTableEntry& e) { entries.push_back(e); })) return std::nullopt;
    return entries;
}

std::expected<FormStats, SecError> extract_13f_holdings(const PhaseRun& run) {
    const std::vector<fs::path> docs = phase_files(run, is_13f_document_name);
    // Information tables run to tens of megabytes; their sizes bound a chunk too.
    std::vector<std::uint64_t> sizes;
    sizes.reserve(docs.size());
    for (const fs::path& p : docs) {
        std::error_code ec;
        const std::uintmax_t n = fs::file_size(p, ec);
        sizes.push_back(ec ? 0 : static_cast<std::uint64_t>(n));
    }
    AccessionNumbering numbering(docs);
    // Per document, whether this step took it (see info_table_job); each job sets its own.
    const std::unique_ptr<bool[]> taken(new bool[docs.size()]());
    const fs::path* first = docs.data();
    auto stats = run_chunked<RenderedHoldings>(
        docs, run,
        [&](const DocumentFile& d) {
            return info_table_job(d, run, taken[static_cast<std::size_t>(&d.path - first)]);
        },
        [&](const fs::path& p, DocumentResult<RenderedHoldings>& r, FormStats& s) {
            return write_holdings(p, r, s, run, numbering);
        },
        sizes);
    if (stats && run.routes)
        for (std::size_t i = 0; i < docs.size(); ++i)
            if (taken[i]) run.routes->read_by_13f.insert(docs[i].native());
    return stats;
}

std::expected<void, SecError> form13f_step(const PhaseRun& run, ExtractSummary& summary) {
    auto stats = extract_13f_holdings(run);
    if (!stats) return std::unexpected(std::move(stats.error()));
    summary.form13f = *stats;
    return {};
}

}  // namespace sec::extract
