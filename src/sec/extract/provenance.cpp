// Provenance cells and the archive path of a filing document.
#include "sec/extract/provenance.hpp"

#include <charconv>

#include "sec/ids.hpp"

namespace sec::extract {

namespace {

// An absent number gives an empty cell. A present one is written in decimal through to_chars. A
// 64-bit unsigned value has at most 20 digits, so the 24-byte buffer always holds it. For example,
// 7 gives "7".
std::string number_cell(const std::optional<std::uint64_t>& n) {
    if (!n) return {};
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, *n);
    return std::string(buf, r.ptr);
}

}  // namespace

// The CIK is used only to build the url and is not stored. The other string arguments are copied
// into their fields as given.
Provenance Provenance::make(std::string_view form, std::string_view accession, std::string_view cik,
                            std::string_view document, std::string_view extracted_at) {
    Provenance p;
    p.form = form;
    p.accession = accession;
    p.document = document;
    p.url = filing_url_path(cik, accession, document);
    p.extracted_at = extracted_at;
    return p;
}

// The cell order is form, accession, document, url, lot, page, paragraph, extracted_at. Callers
// that set lot, page or paragraph on a copy get those numbers in the three middle cells.
std::array<std::string, 8> Provenance::columns() const {
    return {form, accession, document, url, number_cell(lot), number_cell(page), number_cell(paragraph),
            extracted_at};
}

std::string filing_url_path(std::string_view cik, std::string_view accession, std::string_view document) {
    // For example, cik "0000001234" trims to "1234". With accession "0000001234-24-000001" and
    // document "a.htm", the result is "/Archives/edgar/data/1234/000000123424000001/a.htm". A cik
    // of all zeros finds no position, so that part becomes empty.
    std::size_t first = cik.find_first_not_of('0');
    std::string_view trimmed = first == std::string_view::npos ? std::string_view{} : cik.substr(first);
    std::string out = "/Archives/edgar/data/";
    out.append(trimmed).push_back('/');
    out.append(accession_without_dashes(accession)).push_back('/');
    out.append(document);
    return out;
}

}  // namespace sec::extract
