// Building and applying the run's filters; the run's timestamp.
#include "sec/extract/filter.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <span>

#include "core/time.hpp"
#include "sec/dispatch/buckets.hpp"
#include "sec/extract/offering_phase.hpp"
#include "sec/ids.hpp"

namespace sec::extract {

// Copying each list into a set drops duplicates; an empty list counts as no filter, so it keeps
// everything rather than nothing.
ExtractFilter ExtractFilter::from_python_args(const std::optional<std::vector<std::uint64_t>>& cik_list,
                                              const std::optional<std::vector<std::string>>& form_types,
                                              std::optional<std::pair<std::uint16_t, std::uint16_t>> year_range) {
    ExtractFilter f;
    if (cik_list && !cik_list->empty()) f.ciks.emplace(cik_list->begin(), cik_list->end());
    if (form_types && !form_types->empty()) f.form_types.emplace(form_types->begin(), form_types->end());
    f.year_range = year_range;
    return f;
}

bool is_extracted_form_type(std::string_view form) {
    // Form D filings are read by the ownership reader like Forms 3/4/5 and 144,
    // though no fetch bucket names them.
    constexpr std::array<std::string_view, 2> FORM_D = {"D", "D/A"};
    const auto in = [form](std::span<const std::string_view> forms) {
        return std::find(forms.begin(), forms.end(), form) != forms.end();
    };
    // A form counts when the dispatch buckets classify it or when it matches one of the offering
    // or Form D lists exactly.
    return dispatch::classify_form(form) != dispatch::NO_BUCKET || in(S1_FORMS) || in(PROSPECTUS_FORMS) ||
           in(FORM_D);
}

bool ExtractFilter::year_matches(std::string_view date) const {
    if (!year_range) return true;
    // The first four characters, not bytes: stop before the fifth lead byte.
    std::size_t end = 0;
    // Each pass takes one lead byte, then skips the UTF-8 continuation bytes (10xxxxxx) after it,
    // so a multi-byte character counts once.
    for (int chars = 0; end < date.size() && chars < 4; ++chars) {
        ++end;
        while (end < date.size() && (static_cast<unsigned char>(date[end]) & 0xC0) == 0x80) ++end;
    }
    std::string_view head = date.substr(0, end);
    // "2024-03-05" gives the head "2024" and the year 2024; "24-03" gives "24-0", which fails at
    // the '-'.
    if (head.starts_with('+')) head.remove_prefix(1);
    if (head.empty()) return false;
    // At most four digits are read, so the value stays at or below 9999 and cannot overflow.
    std::uint32_t year = 0;
    for (char c : head) {
        if (c < '0' || c > '9') return false;
        year = year * 10 + static_cast<std::uint32_t>(c - '0');
    }
    return year >= year_range->first && year <= year_range->second;
}

bool ExtractFilter::cik_matches(std::string_view cik_text) const {
    if (!ciks) return true;
    // A number missing from the set, including the 0 of an unreadable text, fails the filter
    // unless 0 was itself requested.
    return ciks->contains(parse_cik(cik_text).value_or(0));
}

std::string now_rfc3339() {
    // Flooring to seconds drops the fraction, so the formatted time carries no sub-second digits.
    const auto whole = std::chrono::floor<std::chrono::seconds>(core::now_utc());
    return core::format_rfc3339(core::UtcTime(whole), core::UtcSuffix::Z);
}

}  // namespace sec::extract
