// The filters of one extraction run: CIKs, exact form types, filed years.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sec::extract {

struct ExtractFilter {
    std::optional<std::set<std::uint64_t>> ciks;       // ordered: the filing index walks them ascending
    std::optional<std::set<std::string>> form_types;   // compared exactly (case and blanks count)
    std::optional<std::pair<std::uint16_t, std::uint16_t>> year_range;  // both ends included

    // An absent or empty list gives an absent set; the year pair is kept as
    // given, so from > to keeps nothing.
    static ExtractFilter from_python_args(const std::optional<std::vector<std::uint64_t>>& cik_list,
                                          const std::optional<std::vector<std::string>>& form_types,
                                          std::optional<std::pair<std::uint16_t, std::uint16_t>> year_range);

    // True without a year range; otherwise the year read from the first four
    // characters of the date (an optional '+', then digits only) lies in the range.
    bool year_matches(std::string_view date) const;
    bool form_matches(std::string_view form) const { return !form_types || form_types->contains(std::string(form)); }
    // The CIK test of documents and companies: a text that does not read as a
    // number reads as 0.
    bool cik_matches(std::string_view cik_text) const;
};

// True when some step of the run reads filings of this EDGAR form type (exact,
// case-sensitive): the fetch-bucket forms, the offering forms and Form D. A
// form-type filter made of anything else can only leave the tables empty.
bool is_extracted_form_type(std::string_view form);

// The current UTC time as RFC 3339 with whole seconds and "Z": 2026-03-05T14:07:09Z.
std::string now_rfc3339();

}  // namespace sec::extract
