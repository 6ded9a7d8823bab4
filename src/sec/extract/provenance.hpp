// Where an info row comes from: the eight cells that end every info-table row,
// built once per document and copied when a phase locates rows more finely.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sec::extract {

struct Provenance {
    std::string form;        // the phase's form label, e.g. "SC 13D", "424B"
    std::string accession;   // normally dashed
    std::string document;    // file name, or empty
    std::string url;         // archive path from filing_url_path
    std::optional<std::uint64_t> lot;
    std::optional<std::uint64_t> page;
    std::optional<std::uint64_t> paragraph;
    std::string extracted_at;  // the run's timestamp

    // The three numbers are left absent.
    static Provenance make(std::string_view form, std::string_view accession, std::string_view cik,
                           std::string_view document, std::string_view extracted_at);

    // The eight cells in column order; an absent number is an empty cell.
    std::array<std::string, 8> columns() const;
};

// "/Archives/edgar/data/{cik}/{accession}/{document}": the CIK without any
// leading zero (all zeros or empty gives an empty part), the accession with
// every '-' removed, the document name unchanged. Never holds a host name.
std::string filing_url_path(std::string_view cik, std::string_view accession, std::string_view document);

}  // namespace sec::extract
