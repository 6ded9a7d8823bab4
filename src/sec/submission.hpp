// One company's EDGAR submissions document (identity and recent filings),
// read strictly into plain records for the filing-index step.
#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "sec/error.hpp"

namespace sec {

// The recent filings as five parallel columns: entry i of each describes the
// same filing. Taken over as the document gives them; lengths are not compared.
struct RawRecent {
    std::vector<std::string> accession_number;
    std::vector<std::string> filing_date;
    std::vector<std::string> report_date;
    std::vector<std::string> form;
    std::vector<std::string> primary_document;
};

// An overflow document listing older filings; read but not used further.
struct RawFilingFile {
    std::string name;
};

struct RawFilings {
    RawRecent recent;
    std::vector<RawFilingFile> files;
};

struct RawFormerName {
    std::string name;
    std::string from;
    std::string to;
};

struct CompanySubmission {
    std::string cik;  // plain decimal without leading zeros, "0", or empty
    std::string name;
    std::string sic;
    std::string sic_description;
    std::string state_of_incorporation;
    std::string fiscal_year_end;
    std::vector<std::string> tickers;
    std::vector<std::string> exchanges;
    std::string entity_type;
    std::string former_names;  // rendered by render_former_names
    RawFilings filings;
};

// The whole document as UTF-8 text; a failure is SecError::Decode with
// "submission JSON: {}". A CIK string whose digits exceed 64 bits fails too,
// rather than filing the company under CIK 0.
std::expected<CompanySubmission, SecError> parse_submission(std::string_view text);

// "Name (from F, until T)", "Name (until T)", "Name (from F)" or "Name",
// joined with "; ".
std::string render_former_names(const std::vector<RawFormerName>& names);

}  // namespace sec
