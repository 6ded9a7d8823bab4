// The offering documents phase, run twice: S-1 registration statements and
// 424B prospectuses. Offering terms, selling stockholders (with their persons),
// underwriters and the use of proceeds.
#pragma once

#include <array>
#include <expected>
#include <span>
#include <string_view>

#include "sec/extract/phase.hpp"

namespace sec::extract {

inline constexpr std::array<std::string_view, 2> S1_FORMS = {"S-1", "S-1/A"};
inline constexpr std::string_view S1_LABEL = "S-1";
// There is no 424B6 among them.
inline constexpr std::array<std::string_view, 7> PROSPECTUS_FORMS = {"424B1", "424B2", "424B3", "424B4",
                                                                     "424B5", "424B7", "424B8"};
inline constexpr std::string_view PROSPECTUS_LABEL = "424B";

std::expected<FormStats, SecError> extract_offerings(const PhaseRun& run, std::span<const std::string_view> forms,
                                                     std::string_view label);

std::expected<void, SecError> s1_step(const PhaseRun& run, ExtractSummary& summary);
std::expected<void, SecError> prospectus_step(const PhaseRun& run, ExtractSummary& summary);

}  // namespace sec::extract
