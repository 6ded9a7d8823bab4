// Hydrocarbon formations of discoveries and the formation link tables.
#include "sodir/derived/enrich/formations.hpp"

#include <charconv>
#include <set>
#include <unordered_map>
#include <utility>

#include "sodir/derived/cells.hpp"
#include "text/unicode.hpp"

namespace sodir::derived {

namespace {

// JSON white space is exactly these four characters, narrower than the Unicode white space that
// trim_cell strips; parse_slot_list skips it between tokens.
bool is_json_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Locale-free base-ten text of a count or rank, e.g. 3 gives "3"; the 24-byte buffer holds the 20
// digits of UINT64_MAX, so to_chars has room for any value.
std::string decimal(std::uint64_t v) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

}  // namespace

std::expected<LithoNames, SodirError> load_litho_names(const std::filesystem::path& csv_dir) {
    LithoNames names;
    const auto path = csv_dir / "strat_litho.csv";
    // A folder without strat_litho.csv gives an empty map rather than an error, so every formation
    // text later resolves to nothing.
    if (!is_regular_file_at(path)) return names;
    auto read = SodirTable::read_shared(path);
    if (!read) return std::unexpected(std::move(read.error()));
    const SodirTable& table = **read;
    const Column name = column(table, "lsuName");
    const Column id = column(table, "lsuNpdidLithoStrat");
    for (const auto& row : table.rows) {
        // An empty name or id would let any empty formation text resolve, or
        // resolve to a unit without identity.
        const std::string_view n = name(row);
        const std::string_view i = id(row);
        if (n.empty() || i.empty()) continue;
        // Keys are upper-cased as resolve_formation upper-cases its text, so case never blocks a
        // match; insert_or_assign makes the later row of a repeated name win.
        names.insert_or_assign(text::to_upper(n), std::string(i));
    }
    return names;
}

std::optional<std::string_view> resolve_formation(std::string_view formation_text, const LithoNames& names) {
    // Trimmed and upper-cased like the keys of load_litho_names; a text of only white space
    // becomes empty and resolves to nothing.
    const std::string key = text::to_upper(trim_cell(formation_text));
    if (key.empty()) return std::nullopt;
    if (const auto it = names.find(key); it != names.end()) return it->second;
    // Second try, e.g. "brent" gives "BRENT", which is not found, and then "BRENT FM", which is.
    if (const auto it = names.find(key + " FM"); it != names.end()) return it->second;
    // Third try, e.g. "TARBERT (BRENT GP)" becomes "TARBERT FM (BRENT GP)"; only the first " (" is
    // rewritten.
    if (const std::size_t at = key.find(" ("); at != std::string::npos) {
        std::string third = key;
        third.replace(at, 2, " FM (");
        if (const auto it = names.find(third); it != names.end()) return it->second;
    }
    return std::nullopt;
}

std::expected<DiscoveryFormations, SodirError> discovery_hc_formations(const std::filesystem::path& csv_dir,
                                                                       const LithoNames& names) {
    // discovery.csv is read first, so its read error is returned even when a missing wellbore.csv
    // would have given an empty result.
    auto discovery_table = SodirTable::read_shared(csv_dir / "discovery.csv");
    if (!discovery_table) return std::unexpected(std::move(discovery_table.error()));
    const SodirTable* discoveries = discovery_table->get();
    DiscoveryFormations out;
    const auto wellbore_path = csv_dir / "wellbore.csv";
    if (!is_regular_file_at(wellbore_path)) return out;
    auto wellbore_table = SodirTable::read_shared(wellbore_path);
    if (!wellbore_table) return std::unexpected(std::move(wellbore_table.error()));
    const SodirTable* wellbores = wellbore_table->get();

    const Column wlb_id = column(*wellbores, "wlbNpdidWellbore");
    const Column wlb_name = column(*wellbores, "wlbWellboreName");
    const Column slots[3] = {column(*wellbores, "wlbFormationWithHc1"), column(*wellbores, "wlbFormationWithHc2"),
                             column(*wellbores, "wlbFormationWithHc3")};
    const Column dsc_id = column(*discoveries, "dscNpdidDiscovery");
    const Column dsc_wlb_id = column(*discoveries, "wlbNpdidWellbore");
    const Column dsc_wlb_name = column(*discoveries, "wlbName");
    // Only the wellbores some discovery names are indexed (the later row of a
    // key wins, as in a full index). Empty keys are not indexed: a discovery
    // without wellbore id or name would otherwise take an unrelated
    // wellbore's formations.
    using Index = std::unordered_map<std::string_view, const SodirCells*>;
    // Keys and values are views and pointers into cells of the two shared tables, whose owning
    // pointers are held by this function for as long as the indexes are used.
    Index by_id, by_name;
    by_id.reserve(discoveries->rows.size());
    by_name.reserve(discoveries->rows.size());
    for (const auto& row : discoveries->rows)
        if (const auto k = dsc_wlb_id(row); !k.empty() && !dsc_id(row).empty()) by_id.emplace(k, nullptr);
    for (const auto& row : wellbores->rows)
        if (const auto it = by_id.find(wlb_id(row)); it != by_id.end()) it->second = &row;
    // Names are needed only for discoveries whose id found no wellbore.
    for (const auto& row : discoveries->rows) {
        if (dsc_id(row).empty()) continue;
        // at() always finds k: every non-empty wellbore id of a discovery with a non-empty id was
        // emplaced in the first loop.
        if (const auto k = dsc_wlb_id(row); !k.empty() && by_id.at(k)) continue;
        if (const auto k = dsc_wlb_name(row); !k.empty()) by_name.emplace(k, nullptr);
    }
    // The second wellbore pass is skipped when every discovery was matched by id.
    if (!by_name.empty())
        for (const auto& row : wellbores->rows)
            if (const auto it = by_name.find(wlb_name(row)); it != by_name.end()) it->second = &row;

    // Formation texts repeat across wellbores: each distinct text is
    // upper-cased and looked up once.
    std::unordered_map<std::string_view, std::optional<std::string_view>> resolved;
    for (const auto& row : discoveries->rows) {
        const std::string_view id = dsc_id(row);
        if (id.empty()) continue;
        const SodirCells* wellbore = nullptr;
        // Present under the same conditions as when indexed; a null value means no wellbore has
        // that id, and the name is tried next.
        if (const auto k = dsc_wlb_id(row); !k.empty()) wellbore = by_id.at(k);
        if (!wellbore)
            if (const auto k = dsc_wlb_name(row); !k.empty()) wellbore = by_name.at(k);
        if (!wellbore) continue;
        auto entry = out.find(id);
        // The entry is made before any slot resolves, so a discovery whose wellbore is found
        // appears even with an empty list; several discovery rows with one id share one list.
        if (entry == out.end()) entry = out.emplace(std::string(id), std::vector<HcFormation>{}).first;
        auto& list = entry->second;
        for (unsigned s = 0; s < 3; ++s) {
            const std::string_view text = slots[s](*wellbore);
            if (text.empty()) continue;
            auto memo = resolved.find(text);
            // The memo is keyed by views into wellbore cells; each value views a string inside the
            // caller's names map.
            if (memo == resolved.end()) memo = resolved.emplace(text, resolve_formation(text, names)).first;
            const auto& unit = memo->second;
            if (!unit) continue;
            bool seen = false;
            // The linear scan keeps the first slot a unit appears under; e.g. slots "BRENT" and
            // "BRENT FM" resolving to one id keep only hc_rank 1.
            for (const auto& f : list) seen = seen || f.lsuNpdidLithoStrat == *unit;
            // The slot index is 0-based and the rank 1-based: index 0 gives rank 1.
            if (!seen) list.push_back(HcFormation{s + 1, std::string(*unit)});
        }
    }
    return out;
}

std::optional<std::vector<std::uint64_t>> parse_slot_list(std::string_view cell) {
    std::size_t i = 0;
    auto skip = [&] {
        while (i < cell.size() && is_json_space(cell[i])) ++i;
    };
    skip();
    // After leading white space the cell must open with '['; an empty cell fails here.
    if (i >= cell.size() || cell[i] != '[') return std::nullopt;
    ++i;
    skip();
    std::vector<std::uint64_t> out;
    // "[]" or "[ ]" gives an empty vector, distinct from the nullopt of a cell that is no array.
    if (i < cell.size() && cell[i] == ']') {
        ++i;
    } else {
        while (true) {
            const std::size_t start = i;
            while (i < cell.size() && cell[i] >= '0' && cell[i] <= '9') ++i;
            const std::size_t len = i - start;
            // A JSON integer has no leading zero; a fraction or exponent makes it no integer.
            if (len == 0 || (len > 1 && cell[start] == '0')) return std::nullopt;
            if (i < cell.size() && (cell[i] == '.' || cell[i] == 'e' || cell[i] == 'E')) return std::nullopt;
            std::uint64_t v = 0;
            const auto r = std::from_chars(cell.data() + start, cell.data() + i, v);
            // Too large for 64 bits: still a non-negative integer, matching no slot.
            out.push_back(r.ec == std::errc() ? v : UINT64_MAX);
            skip();
            if (i < cell.size() && cell[i] == ',') {
                ++i;
                skip();
                continue;
            }
            if (i < cell.size() && cell[i] == ']') {
                ++i;
                break;
            }
            // Anything else after a number fails, e.g. "[1 2]" or an unclosed "[1".
            return std::nullopt;
        }
    }
    skip();
    // Text after the closing bracket, other than JSON white space, makes the cell no list.
    if (i != cell.size()) return std::nullopt;
    return out;
}

std::expected<SodirTable, SodirError> build_hc_in_formation(const std::filesystem::path& csv_dir, DerivedStats& stats) {
    auto names = load_litho_names(csv_dir);
    if (!names) return std::unexpected(std::move(names.error()));
    auto formations = discovery_hc_formations(csv_dir, *names);
    if (!formations) return std::unexpected(std::move(formations.error()));
    SodirTable table = SodirTable::create({"dscNpdidDiscovery", "lsuNpdidLithoStrat", "hc_rank"});
    // Rows follow the map order of the trimmed discovery id (bytewise), then the order in which
    // the units were found.
    for (const auto& [id, list] : *formations)
        for (const auto& f : list) table.rows.push_back({id, f.lsuNpdidLithoStrat, decimal(f.hc_rank)});
    stats.add("hc_in_formation", static_cast<std::int64_t>(table.rows.size()));
    return table;
}

std::expected<SodirTable, SodirError> build_play_has_formation(const std::filesystem::path& csv_dir,
                                                               DerivedStats& stats) {
    SodirTable table = SodirTable::create({"plyNPDID", "lsuNpdidLithoStrat", "discovery_count"});
    const auto links_path = csv_dir / "_derived_discovery_play.csv";
    // Without the links file the table has only its header, and neither strat_litho.csv nor
    // discovery.csv is read.
    if (!is_regular_file_at(links_path)) return table;
    auto names = load_litho_names(csv_dir);
    if (!names) return std::unexpected(std::move(names.error()));
    auto formations = discovery_hc_formations(csv_dir, *names);
    if (!formations) return std::unexpected(std::move(formations.error()));
    auto links = SodirTable::read(links_path);
    if (!links) return std::unexpected(std::move(links.error()));

    const Column dsc = column(*links, "dscNpdidDiscovery");
    const Column play = column(*links, "plyNPDID");
    const Column slots = column(*links, "matched_hc_slots");
    // Keyed by (play, unit), each set holds distinct discovery ids, so a discovery linked to one
    // play by several rows counts once; the map orders the output by play, then unit.
    std::map<std::pair<std::string, std::string>, std::set<std::string, std::less<>>> pairs;
    for (const auto& row : links->rows) {
        const std::string_view d = dsc(row);
        const std::string_view p = play(row);
        // A row without a discovery or play names no link.
        if (d.empty() || p.empty()) continue;
        const auto it = formations->find(d);
        if (it == formations->end()) continue;
        // An empty list and an unparsable cell both select every unit of the discovery: "[2]"
        // keeps only units of hc_rank 2, while "" or "x" keeps all of them.
        const auto list = parse_slot_list(slots(row)).value_or(std::vector<std::uint64_t>{});
        for (const auto& f : it->second) {
            bool selected = list.empty();
            for (auto s : list) selected = selected || s == f.hc_rank;
            if (!selected) continue;
            pairs[{std::string(p), f.lsuNpdidLithoStrat}].emplace(d);
        }
    }
    for (const auto& [key, ids] : pairs) table.rows.push_back({key.first, key.second, decimal(ids.size())});
    stats.add("play_has_formation", static_cast<std::int64_t>(table.rows.size()));
    return table;
}

}  // namespace sodir::derived
