// Per-filing and per-company SEC fetchers.
#include "sec/dispatch/fetchers.hpp"

#include <array>
#include <optional>

#include <nlohmann/json.hpp>

#include "core/format.hpp"
#include "csv/writer.hpp"
#include "json/nesting.hpp"
#include "sec/ids.hpp"

namespace sec::dispatch {

namespace {

// Lowercases only the bytes A to Z, with no locale. Other bytes, including those of UTF-8
// sequences, are left as they are.
std::string ascii_lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}


// The array directory.item of a listing, or the failure the fetchers report.
std::expected<nlohmann::json, SecError> listing_items(std::string_view listing_json) {
    // A listing that fails the nesting check is reported as a decode failure before any parse is
    // tried.
    if (auto deep = json::check_nesting(listing_json); !deep)
        return std::unexpected(SecError::decode(core::format("filing index.json: {}", deep.error())));
    nlohmann::json root;
    // Parse exceptions become Decode failures, so no exception leaves the fetchers.
    try {
        root = nlohmann::json::parse(listing_json.begin(), listing_json.end());
    } catch (const nlohmann::json::exception& e) {
        return std::unexpected(SecError::decode(core::format("filing index.json: {}", e.what())));
    }
    // A root that is not an object, has no `directory` object, or has an `item` that is not an
    // array all give the same "missing directory.item" failure.
    if (root.is_object()) {
        auto dir = root.find("directory");
        if (dir != root.end() && dir->is_object()) {
            auto items = dir->find("item");
            if (items != dir->end() && items->is_array()) return std::move(*items);
        }
    }
    return std::unexpected(SecError::decode("filing index: missing directory.item"));
}

// Returns a pointer into `item`, which is valid only while that JSON value lives. Null means the
// key is absent or its value is not a string.
const std::string* text_member(const nlohmann::json& item, const char* key) {
    auto it = item.find(key);
    if (it == item.end() || !it->is_string()) return nullptr;
    return it->get_ptr<const std::string*>();
}

// EDGAR lists the primary document of a form filed as XML (Schedules 13D/13G,
// Form 144, Form D) under the stylesheet that renders it: "xslFormDX01/primary_doc.xml"
// answers HTML, while the name after the last '/' in the filing folder itself
// answers the XML. The XML is the document; this is its name, or nothing for a
// primary document of any other shape.
std::optional<std::string_view> xml_behind_rendering(std::string_view primary_document) {
    // Takes the part after the last '/', and only for names that start with "xsl".
    // "xslF345X05/doc4.xml" gives "doc4.xml". "doc4.xml" has no slash and gives nothing.
    // "xslA/.xml" names no file and also gives nothing.
    const std::size_t slash = primary_document.rfind('/');
    if (slash == std::string_view::npos || !primary_document.starts_with("xsl")) return std::nullopt;
    const std::string_view name = primary_document.substr(slash + 1);
    if (!name.ends_with(".xml") || name.size() == 4) return std::nullopt;
    return name;
}

SecError refused_accession() { return SecError::malformed("refused accession number"); }
SecError refused_name() { return SecError::malformed("refused document name"); }
SecError refused_empty_name() { return SecError::malformed("refused document name: empty"); }

// Per-company document: the whole raw layout first, 404 means the company has none.
std::expected<bool, SecError> fetch_company_document(const SecClient& client, const SecWorkdir& workdir,
                                                     const std::string& url, const std::filesystem::path& dest,
                                                     bool force_refetch) {
    // The raw layout is made before the presence check, so every call makes sure it exists, even
    // one that then skips. A layout failure is reported as Io naming the folder that refused.
    if (auto r = workdir.ensure_layout(); !r) return std::unexpected(SecError::io_at(r.error().code, r.error().folder));
    if (!force_refetch && is_present(dest)) return false;
    auto r = client.fetch_to_file(url, dest, false);
    if (r) return true;
    // A 404 means the company has no such document and counts as nothing fetched. Any other
    // failure is passed on unchanged.
    if (r.error().kind == SecError::Kind::BadResponse && r.error().number == 404) return false;
    return std::unexpected(std::move(r.error()));
}

}  // namespace

// The CIK is printed without leading zeros. For cik 320193 and accession "0000320193-24-000001",
// the URL ends in "data/320193/000032019324000001/".
std::string filing_dir_url(std::uint64_t cik, std::string_view accession, std::string_view www_base) {
    return core::format("{}Archives/edgar/data/{}/{}/", www_base, cik, accession_without_dashes(accession));
}

// Scans every byte first for control characters, DEL and backslash, then checks each '/'-separated
// component.
bool is_safe_document_name(std::string_view name) {
    if (name.empty() || name.front() == '/') return false;
    for (char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F || c == '\\') return false;
    }
    if (name.find(csv::CONTROL_REPLACEMENT) != std::string_view::npos) return false;
    std::string_view rest = name;
    // Walks the components. A ".." anywhere refuses the name, while "." or an empty component is
    // refused only in last place. So "a/../b" and "a/" fail, but "./a" and "a//b" pass.
    while (true) {
        const std::size_t slash = rest.find('/');
        const std::string_view component = rest.substr(0, slash);
        if (component == "..") return false;
        if (slash == std::string_view::npos) return !component.empty() && component != ".";
        rest.remove_prefix(slash + 1);
    }
}

// Only the character set is checked, not the length or the place of the dashes: "1-" passes, while
// "" and "--" fail for want of a digit.
bool is_valid_accession(std::string_view accession) {
    bool digit = false;
    for (char c : accession) {
        if (c >= '0' && c <= '9') digit = true;
        else if (c != '-') return false;
    }
    return digit;
}

// Returns at the first item that passes either strong test, its type or its name. An earlier item
// named "...infotable.xml" therefore wins over a later item typed INFORMATION TABLE. The fallback
// is used only when no item passes a strong test.
std::expected<std::string, SecError> choose_info_table(std::string_view listing_json, std::string_view accession) {
    auto items = listing_items(listing_json);
    if (!items) return std::unexpected(std::move(items.error()));
    const std::string* fallback = nullptr;
    for (const nlohmann::json& item : *items) {
        if (!item.is_object()) continue;
        const std::string* name = text_member(item, "name");
        if (!name || name->size() < 4 || !name->ends_with(".xml")) continue;
        const std::string* type = text_member(item, "type");
        if (type && ascii_lower(*type) == "information table") return *name;
        const std::string lower = ascii_lower(*name);
        if (lower.contains("infotable") || lower.contains("info_table")) return *name;
        // `fallback` points into `items`, which outlives the loop, so it is still valid at the
        // return.
        if (!fallback && *name != "primary_doc.xml") fallback = name;
    }
    if (fallback) return *fallback;
    // No .xml candidate other than primary_doc.xml fails the filing as a decode error naming the
    // accession.
    return std::unexpected(SecError::decode(core::format("no info-table XML in {}", accession)));
}

// Matching ignores case and needs both an allowed suffix and a marker. "d123dex21.htm" is kept;
// "ex21.pdf" and "annual.htm" are not. Names are not checked for safety here: fetch_exhibit21 does
// that.
std::expected<std::vector<std::string>, SecError> exhibit21_names(std::string_view listing_json) {
    static constexpr std::array<std::string_view, 3> SUFFIXES = {".htm", ".html", ".txt"};
    static constexpr std::array<std::string_view, 4> MARKERS = {"ex21", "exhibit21", "ex-21", "exhibit-21"};
    auto items = listing_items(listing_json);
    if (!items) return std::unexpected(std::move(items.error()));
    std::vector<std::string> names;
    for (const nlohmann::json& item : *items) {
        if (!item.is_object()) continue;
        const std::string* name = text_member(item, "name");
        if (!name) continue;
        const std::string lower = ascii_lower(*name);
        bool suffix = false, marker = false;
        for (std::string_view s : SUFFIXES) suffix = suffix || lower.ends_with(s);
        for (std::string_view m : MARKERS) marker = marker || lower.contains(m);
        if (suffix && marker) names.push_back(*name);
    }
    return names;
}

std::expected<bool, SecError> fetch_form4_xml(const SecClient& client, const SecWorkdir& workdir, std::uint64_t cik,
                                              std::string_view accession, std::string_view primary_document,
                                              std::string_view www_base) {
    if (!is_valid_accession(accession)) return std::unexpected(refused_accession());
    // With no document name the request would be the folder URL, and its listing
    // would be stored as form4.xml: refused, so that the item is told as not
    // fetched rather than counted with the files already there.
    if (primary_document.empty()) return std::unexpected(refused_empty_name());
    // The whole name is checked before it is cut down, so an unsafe folder part refuses the item
    // even though only the last component goes into the URL.
    if (!is_safe_document_name(primary_document)) return std::unexpected(refused_name());
    // Only the last component is requested, and it is always stored as form4.xml.
    // "xslF345X05/wf-form4.xml" requests "wf-form4.xml" in the filing folder.
    const std::size_t slash = primary_document.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? primary_document
                                                                  : primary_document.substr(slash + 1);
    const std::string url = filing_dir_url(cik, accession, www_base) + std::string(name);
    auto r = client.fetch_to_file(url, workdir.filing_dir(cik, accession) / "form4.xml", true);
    if (!r) return std::unexpected(std::move(r.error()));
    // True only for a download made now. Any other successful FetchOutcome counts as nothing
    // fetched.
    return *r == http::FetchOutcome::Downloaded;
}

std::expected<bool, SecError> fetch_13f_info_table(const SecClient& client, const SecWorkdir& workdir,
                                                   std::uint64_t cik, std::string_view accession,
                                                   std::string_view www_base) {
    if (!is_valid_accession(accession)) return std::unexpected(refused_accession());
    const std::filesystem::path dest = workdir.filing_dir(cik, accession) / "13f-infotable.xml";
    // The presence check comes before the listing request, so a filing whose table is already
    // stored costs no request.
    if (is_present(dest)) return false;
    const std::string folder = filing_dir_url(cik, accession, www_base);
    auto listing = client.get(folder + "index.json");
    if (!listing) return std::unexpected(std::move(listing.error()));
    auto name = choose_info_table(*listing, accession);
    if (!name) return std::unexpected(std::move(name.error()));
    // The chosen name comes from the listing, so it passes the same safety check as a batch item
    // before it is used in a URL.
    if (!is_safe_document_name(*name)) return std::unexpected(refused_name());
    auto r = client.fetch_to_file(folder + *name, dest, true);
    if (!r) return std::unexpected(std::move(r.error()));
    return *r == http::FetchOutcome::Downloaded;
}

std::expected<bool, SecError> fetch_primary_document(const SecClient& client, const SecWorkdir& workdir,
                                                     std::uint64_t cik, std::string_view accession,
                                                     std::string_view primary_document, std::string_view www_base) {
    if (!is_valid_accession(accession)) return std::unexpected(refused_accession());
    if (primary_document.empty()) return std::unexpected(refused_empty_name());
    if (!is_safe_document_name(primary_document)) return std::unexpected(refused_name());
    const std::string folder = filing_dir_url(cik, accession, www_base);
    const std::filesystem::path dir = workdir.filing_dir(cik, accession);
    // A rendering stored in its subfolder by an earlier version is not the
    // document: only the XML at the top of the folder counts as present.
    const std::optional<std::string_view> xml = xml_behind_rendering(primary_document);
    // For "xslF345X05/doc.xml", the request is folder + "doc.xml", stored as primary_doc.xml. For
    // "d1.htm", the request is folder + "d1.htm", stored as dir/d1.htm. A '/' in a plain name
    // makes a subfolder below the filing folder.
    const std::string url = folder + std::string(xml ? *xml : primary_document);
    const std::filesystem::path dest = xml ? dir / XML_PRIMARY_DOCUMENT : dir / std::string(primary_document);
    auto r = client.fetch_to_file(url, dest, true);
    if (!r) return std::unexpected(std::move(r.error()));
    return *r == http::FetchOutcome::Downloaded;
}

std::expected<std::uint64_t, SecError> fetch_exhibit21(const SecClient& client, const SecWorkdir& workdir,
                                                       std::uint64_t cik, std::string_view accession,
                                                       std::string_view www_base) {
    if (!is_valid_accession(accession)) return std::unexpected(refused_accession());
    const std::string folder = filing_dir_url(cik, accession, www_base);
    auto listing = client.get(folder + "index.json");
    if (!listing) return std::unexpected(std::move(listing.error()));
    auto names = exhibit21_names(*listing);
    if (!names) return std::unexpected(std::move(names.error()));
    const std::filesystem::path dir = workdir.filing_dir(cik, accession);
    std::uint64_t count = 0;
    // Unsafe names are skipped without counting. A failed fetch other than Io is also skipped
    // uncounted, so the filing can succeed with fewer files than the listing names.
    for (const std::string& name : *names) {
        if (!is_safe_document_name(name)) continue;  // refused like a failed attachment
        auto r = client.fetch_to_file(folder + name, dir / name, true);
        // Every successful fetch is counted, whatever its outcome, so files already present count
        // as well.
        if (r) ++count;
        // A file that cannot be written here fails the filing, naming the
        // file: counted as skipped, it would never be told.
        else if (r.error().kind == SecError::Kind::Io) return std::unexpected(std::move(r.error()));
    }
    // Zero when the listing names no usable attachment. The batch then reports the item as nothing
    // fetched.
    return count;
}

std::expected<bool, SecError> fetch_company_facts(const SecClient& client, const SecWorkdir& workdir,
                                                  std::uint64_t cik, bool force_refetch, std::string_view data_base) {
    // Per the header's {cik:010}, cik 320193 requests "api/xbrl/companyfacts/CIK0000320193.json"
    // under the data base.
    const std::string url = core::format("{}api/xbrl/companyfacts/CIK{}.json", data_base, cik10(cik));
    return fetch_company_document(client, workdir, url, workdir.company_facts_json(cik), force_refetch);
}

std::expected<bool, SecError> fetch_company_submissions(const SecClient& client, const SecWorkdir& workdir,
                                                        std::uint64_t cik, bool force_refetch,
                                                        std::string_view data_base) {
    const std::string url = core::format("{}submissions/CIK{}.json", data_base, cik10(cik));
    return fetch_company_document(client, workdir, url, workdir.submissions_json(cik), force_refetch);
}

}  // namespace sec::dispatch
