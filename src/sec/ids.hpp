// CIK and accession-number forms of EDGAR: the ten-digit CIK of file names and
// URLs, CIK texts with and without leading zeros, and the two accession forms
// (dashed 10-2-6 as indexes give it, 18 digits as folders and URLs use it).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sec {

// The CIK zero-padded to ten digits, as in per-company file names and URLs.
std::string cik10(std::uint64_t cik);

// An optional '+', then one or more ASCII digits within the 64-bit range, nothing else.
std::optional<std::uint64_t> parse_cik(std::string_view text);

// Every leading '0' removed; "0" when nothing is left. Only zeros go, so a
// leading '+' or any other character stays.
std::string cik_without_zeros(std::string_view cik);

// The accession number with every '-' removed.
std::string accession_without_dashes(std::string_view accession);

// Exactly 18 ASCII digits become the dashed 10-2-6 form; any other text is
// returned unchanged (already dashed, shorter, or holding other characters).
std::string dashed_accession(std::string_view text);

}  // namespace sec
