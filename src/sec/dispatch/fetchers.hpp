// Per-filing and per-company fetchers behind the SEC batch functions. Each forms
// the EDGAR URL and the destination below raw/, downloads through the SecClient
// and reports: fetched now (true), nothing fetched (false), or a failure.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "sec/client.hpp"
#include "sec/error.hpp"
#include "sec/workdir.hpp"

namespace sec::dispatch {

// "{www_base}Archives/edgar/data/{cik}/{accession without dashes}/"
std::string filing_dir_url(std::uint64_t cik, std::string_view accession, std::string_view www_base = SEC_WWW_BASE);

// Names that come from outside (batch items, a filing's index.json) become paths
// and URLs: refuse an absolute name, a ".." component, a last component that is
// empty or ".", a backslash, NUL or any other control character, and U+FFFD,
// which the extraction writes into a table in place of a control character.
bool is_safe_document_name(std::string_view name);
// ASCII digits and dashes, at least one digit.
bool is_valid_accession(std::string_view accession);

// The information-table file named by a filing listing (index.json text), in
// this order of preference: type INFORMATION TABLE, "infotable" or "info_table"
// in the name, else the first other ".xml" that is not primary_doc.xml.
std::expected<std::string, SecError> choose_info_table(std::string_view listing_json, std::string_view accession);

// The Exhibit 21 attachment names of a filing listing, in listing order.
std::expected<std::vector<std::string>, SecError> exhibit21_names(std::string_view listing_json);

// form4.xml in the filing folder, from the primary document's last path component.
std::expected<bool, SecError> fetch_form4_xml(const SecClient& client, const SecWorkdir& workdir, std::uint64_t cik,
                                              std::string_view accession, std::string_view primary_document,
                                              std::string_view www_base = SEC_WWW_BASE);

// 13f-infotable.xml in the filing folder, chosen from the filing's index.json.
std::expected<bool, SecError> fetch_13f_info_table(const SecClient& client, const SecWorkdir& workdir,
                                                   std::uint64_t cik, std::string_view accession,
                                                   std::string_view www_base = SEC_WWW_BASE);

// Where the primary document of a form filed as XML is stored in the filing folder.
inline constexpr std::string_view XML_PRIMARY_DOCUMENT = "primary_doc.xml";

// The primary document under its own name (a '/' in it names a subfolder),
// except the stylesheet rendering of a form filed as XML ("xsl.../name.xml"):
// for that, the XML itself (name.xml in the filing folder) is fetched and
// stored as primary_doc.xml at the top of the filing folder.
std::expected<bool, SecError> fetch_primary_document(const SecClient& client, const SecWorkdir& workdir,
                                                     std::uint64_t cik, std::string_view accession,
                                                     std::string_view primary_document,
                                                     std::string_view www_base = SEC_WWW_BASE);

// Every Exhibit 21 attachment; the count of those present after the call. An
// attachment that cannot be written fails the call with the file named.
std::expected<std::uint64_t, SecError> fetch_exhibit21(const SecClient& client, const SecWorkdir& workdir,
                                                       std::uint64_t cik, std::string_view accession,
                                                       std::string_view www_base = SEC_WWW_BASE);

// raw/financials/companyfacts_CIK{cik:010}.json; status 404 is "nothing to fetch".
std::expected<bool, SecError> fetch_company_facts(const SecClient& client, const SecWorkdir& workdir,
                                                  std::uint64_t cik, bool force_refetch,
                                                  std::string_view data_base = SEC_DATA_BASE);

// raw/submissions/CIK{cik:010}.json; status 404 is "nothing to fetch".
std::expected<bool, SecError> fetch_company_submissions(const SecClient& client, const SecWorkdir& workdir,
                                                        std::uint64_t cik, bool force_refetch,
                                                        std::string_view data_base = SEC_DATA_BASE);

}  // namespace sec::dispatch
