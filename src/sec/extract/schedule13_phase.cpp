// Schedule 13D/13G rows: per cover page an activist_filing row and a holding
// row located by the page's index, then the links of the group.
#include "sec/extract/schedule13_phase.hpp"

#include <array>
#include <vector>

#include "sec/extract/row_cells.hpp"
#include "sec/extract/text_pass.hpp"
#include "sec/parsers/sc13d.hpp"

namespace sec::extract {

namespace fs = std::filesystem;
namespace sc13d = parsers::sc13d;

namespace {

constexpr std::array<std::string_view, 8> FORMS = {"SC 13D",       "SC 13D/A",       "SC 13G",       "SC 13G/A",
                                                   "SCHEDULE 13D", "SCHEDULE 13D/A", "SCHEDULE 13G", "SCHEDULE 13G/A"};
constexpr std::array<std::string_view, 7> ENTITY_FILER_TYPES = {"CO", "PN", "IA", "BD", "BK", "IC", "FI"};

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

std::optional<sc13d::Schedule13Document> parse_schedule(std::string_view text) {
    sc13d::Schedule13Document d = sc13d::parse_cover_pages(text);
    if (d.cover_pages.empty()) return std::nullopt;
    return d;
}

std::expected<void, SecError> schedule_rows(const sc13d::Schedule13Document& d, RowSink& sink) {
    const std::string& issuer = sink.issuer_cik();
    const std::string& accession = sink.provenance().accession;
    const std::string_view amendment = d.amendment_number ? "1" : "0";
    std::vector<std::string> ids;
    ids.reserve(d.cover_pages.size());
    const std::size_t first_page = sink.first_number("page", d.cover_pages.size());
    const std::size_t first_link = sink.first_number("grp", d.cover_pages.size() > 1 ? d.cover_pages.size() - 1 : 0);
    for (std::size_t i = 0; i < d.cover_pages.size(); ++i) {
        const sc13d::CoverPage& c = d.cover_pages[i];
        ids.push_back(name_person_id("rp-", c.filer_name));
        const std::string& id = ids.back();
        const bool entity = is_entity_filer(c.type_of_reporting_person, c.filer_name);
        if (entity) {
            const std::array<std::string_view, 2> manager = {id, c.filer_name};
            if (auto w = sink.identity(Table::InstitutionalManager, manager); !w) return w;
        } else {
            const std::array<std::string_view, 3> person = {id, c.filer_name, ""};
            if (auto w = sink.identity(Table::Person, person); !w) return w;
        }
        Provenance p = sink.provenance();
        p.lot = i;
        const std::string page = std::to_string(first_page + i);
        const std::string act_nid = accession + "-" + page + "-act";
        const std::string aggregate = count_text(c.aggregate_amount);
        const std::string percent = percent_text(c.percent_of_class);
        const std::string sole_vote = count_text(c.sole_voting_power);
        const std::string shared_vote = count_text(c.shared_voting_power);
        const std::string sole_disp = count_text(c.sole_dispositive_power);
        const std::string shared_disp = count_text(c.shared_dispositive_power);
        const std::array<std::string_view, 20> act = {act_nid,
                                                      id,
                                                      entity ? "entity" : "person",
                                                      c.filer_name,
                                                      issuer,
                                                      "",
                                                      "Common Stock",
                                                      aggregate,
                                                      percent,
                                                      sole_vote,
                                                      shared_vote,
                                                      sole_disp,
                                                      shared_disp,
                                                      c.type_of_reporting_person,
                                                      c.citizenship,
                                                      d.purpose_text,
                                                      c.source_of_funds,
                                                      "",
                                                      amendment,
                                                      ""};
        if (auto w = sink.info(Table::ActivistFiling, act, p); !w) return w;
        const std::string holding_nid = accession + "-" + page + "-h";
        const std::array<std::string_view, 9> holding = {holding_nid, id, issuer, "Common Stock", "", aggregate,
                                                         percent,     "", "0"};
        if (auto w = sink.info(Table::Holding, holding, p); !w) return w;
    }
    for (std::size_t k = 1; k < ids.size(); ++k) {
        const std::string nid = accession + "-grp-" + std::to_string(first_link + k);
        const std::array<std::string_view, 4> link = {nid, ids[0], ids[k], issuer};
        if (auto w = sink.info(Table::HolderGroup, link); !w) return w;
    }
    return {};
}

}  // namespace

std::string_view schedule13_label(const fs::path& document) {
    std::string name = document_name(document);
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return name.find("13g") != std::string::npos ? "SC 13G" : "SC 13D";
}

bool is_entity_filer(std::string_view type, std::string_view name) {
    for (std::string_view code : ENTITY_FILER_TYPES)
        if (type == code) return true;
    return name.find(" L.P.") != std::string_view::npos || has_entity_word(name, " LLC", "") ||
           has_entity_word(name, " Inc", "Incorporated") || has_entity_word(name, " Corp", "Corporation");
}

std::expected<FormStats, SecError> extract_schedule13(const PhaseRun& run) {
    const auto docs = phase_documents(run, FORMS);
    return run_text_pass_with<sc13d::Schedule13Document>(run, docs, parse_schedule, schedule_rows,
                                                         [](const fs::path& p) { return schedule13_label(p); });
}

std::expected<void, SecError> schedule13_step(const PhaseRun& run, ExtractSummary& summary) {
    auto stats = extract_schedule13(run);
    if (!stats) return std::unexpected(std::move(stats.error()));
    summary.schedule13 = *stats;
    return {};
}

}  // namespace sec::extract
