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

// True when a root start tag (the whole tag as written) opens a document
// another phase reads: a 13F information table (`informationTable`, any
// prefix) or a Schedule 13D/13G submission (by its namespace). This phase
// leaves such a document uncounted.
bool root_of_another_phase(std::string_view root_tag);

// root_of_another_phase of the file's root element; false when it has none.
bool read_by_another_phase(const std::filesystem::path& path);

std::expected<OwnershipStats, SecError> extract_ownership_filings(const PhaseRun& run);

// The run's step: the five counter blocks into the summary.
std::expected<void, SecError> ownership_step(const PhaseRun& run, ExtractSummary& summary);

}  // namespace sec::extract
