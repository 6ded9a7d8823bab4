// The ownership filings phase: every downloaded XML document under an indexed
// accession, read by the ownership reader (Forms 3/4/5, 144, D), its rows
// written in document order, counted under the form each document turns out to be.
#pragma once

#include <expected>
#include <filesystem>
#include <string_view>

#include "sec/extract/ownership_rows.hpp"
#include "sec/extract/phase.hpp"
#include "sec/extract/summary.hpp"

namespace sec::extract {

// Lower-case ".xml" names that are valid UTF-8.
bool is_xml_document_name(std::string_view name);

// True when the document's root element is `informationTable` (any prefix):
// a 13F table, which the 13F phase reads and this phase leaves uncounted.
bool is_information_table(const std::filesystem::path& path);

std::expected<OwnershipStats, SecError> extract_ownership_filings(const PhaseRun& run);

// The run's step: the five counter blocks into the summary.
std::expected<void, SecError> ownership_step(const PhaseRun& run, ExtractSummary& summary);

}  // namespace sec::extract
