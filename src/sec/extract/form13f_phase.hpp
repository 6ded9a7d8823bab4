// The 13F phase: every downloaded information table under an indexed
// accession, streamed through the XML reader entry by entry, written as
// institutional holdings with their securities and managers.
#pragma once

#include <expected>
#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

#include "sec/extract/phase.hpp"
#include "sec/extract/summary.hpp"
#include "sec/parsers/ownership/form13f.hpp"

namespace sec::extract {

// ".xml" names (lower case) holding "13f", "13F" or "infotable".
bool is_13f_document_name(std::string_view name);

// The completed infoTable entries of one document, read through an 8192-byte
// buffer; nothing when the file cannot be opened or read, or its XML fails
// anywhere (elements left open at the end are no failure).
std::optional<std::vector<parsers::form13f::InfoTableEntry>> read_info_table(const DocumentFile& doc);

// What the first element of a document read below was: none when the reading
// failed before it, an `informationTable`, or another element.
enum class InfoTableRoot : std::uint8_t { None, InformationTable, Other };

// The same read, handing each completed entry to `on_entry` in document order
// as it ends instead of collecting them; false where read_info_table gives nothing.
// With `root`, it tells the document's first element (whether the rest reads or not).
bool for_each_info_entry(const DocumentFile& doc,
                         const std::function<void(const parsers::form13f::InfoTableEntry&)>& on_entry,
                         InfoTableRoot* root = nullptr);

// Empty for zero; otherwise the value's plain decimal text.
std::string number_cell(double value);

std::expected<FormStats, SecError> extract_13f_holdings(const PhaseRun& run);

std::expected<void, SecError> form13f_step(const PhaseRun& run, ExtractSummary& summary);

}  // namespace sec::extract
