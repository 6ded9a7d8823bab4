// The Schedule 13D/13G phase: each cover page of a reporting person becomes an
// activist_filing row and a holding row, the person an institutional manager
// (an entity) or a person, and the pages of one filing are grouped. Cover pages
// come from the HTML and text documents of a filing, and from the structured
// submission stored as primary_doc.xml at the top of its folder.
#pragma once

#include <expected>
#include <filesystem>
#include <string_view>
#include <vector>

#include "sec/extract/phase.hpp"

namespace sec::extract {

// "SC 13G" when the file name (ASCII letters lower-cased) contains "13g",
// otherwise "SC 13D". A structured submission is labelled by its own schedule.
std::string_view schedule13_label(const std::filesystem::path& document);

// An entity: the type code is exactly one of CO, PN, IA, BD, BK, IC, FI; or
// the name holds " L.P.", or " LLC", " Inc" or " Corp" as a whole word (also
// "Incorporated" and "Corporation"), so names like "Incandela" or "Corbett"
// are persons.
bool is_entity_filer(std::string_view type_of_reporting_person, std::string_view filer_name);

// The structured submissions (primary_doc.xml) of the Schedule 13D/13G
// filings, which this phase reads and counts: the ownership step, which lists
// every XML file, leaves them to it.
std::vector<std::filesystem::path> structured_schedule13_documents(const PhaseRun& run);

std::expected<FormStats, SecError> extract_schedule13(const PhaseRun& run);

std::expected<void, SecError> schedule13_step(const PhaseRun& run, ExtractSummary& summary);

}  // namespace sec::extract
