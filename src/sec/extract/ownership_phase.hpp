// The ownership filings phase: every downloaded XML document under an indexed
// accession, read by the ownership reader (Forms 3/4/5, 144, D), its rows
// written in document order, counted under the form each document turns out to be.
#pragma once

#include <cstdint>
#include <expected>
#include <string_view>

#include "sec/extract/ownership_rows.hpp"
#include "sec/extract/phase.hpp"
#include "sec/extract/summary.hpp"

namespace sec::extract {

// Lower-case ".xml" names that are valid UTF-8.
bool is_xml_document_name(std::string_view name);

// Which phase an XML document belongs to, told by its root element: Forms
// 3/4/5 (`ownershipDocument`) and Forms 144 and D (`edgarSubmission`) to the
// ownership phase, a structured Schedule 13D/13G (`edgarSubmission` in a
// schedule13D or schedule13G namespace) to the Schedule 13 phase, a 13F
// information table (`informationTable`) to the 13F phase; any other root to
// none, and Unknown when `head`, the first bytes of a document, shows no root
// start tag (it may be cut short). Only the root's start tag is looked at, by
// a light scan, so routing costs no reading of the document.
enum class XmlPhase : std::uint8_t { Unknown, Ownership, Schedule13, InformationTable, Other };
XmlPhase xml_phase_of(std::string_view head);

std::expected<OwnershipStats, SecError> extract_ownership_filings(const PhaseRun& run);

// The run's step: the five counter blocks into the summary.
std::expected<void, SecError> ownership_step(const PhaseRun& run, ExtractSummary& summary);

}  // namespace sec::extract
