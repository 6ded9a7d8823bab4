// The counts and timings an extraction run returns.
#pragma once

#include <cstdint>
#include <string>

namespace sec::extract {

using Millis = unsigned __int128;

struct FormStats {
    Millis duration_ms = 0;           // set by the run; a phase leaves it 0
    std::uint64_t files_read = 0;     // documents whose parse record was consumed
    std::uint64_t parse_errors = 0;   // documents that could not be read as UTF-8 text
    std::uint64_t rows_written = 0;   // info rows; identity rows never count
};

struct ExtractSummary {
    std::uint64_t companies = 0;
    std::uint64_t people = 0;
    std::uint64_t securities = 0;
    std::uint64_t managers = 0;
    Millis identity_ms = 0;
    Millis total_ms = 0;
    FormStats form3, form4, form5, form144, form13f, schedule13, def14a, eightk, ten_k, ten_q, s1, s3, s4,
        prospectus, formd, npx, xbrl;
    std::uint64_t submission_parse_errors = 0;
    std::uint64_t distinct_sic_codes = 0;
    std::uint64_t companies_without_submissions = 0;  // asked for, but no submissions document anywhere
    std::uint64_t refused_document_names = 0;         // primary documents no fetcher takes, left out of the dispatch plan
    std::uint64_t cells_with_control_characters = 0;  // cells of any table written with U+FFFD in their place
    std::string extracted_at;
    bool tables_committed = false;  // the run put its tables into place (not reported; false when it was skipped)
};

// The per-form entries of the summary in their order, each with the key
// callers report it under.
struct FormEntry {
    const char* key;
    FormStats ExtractSummary::*stats;
};

inline constexpr FormEntry FORM_ENTRIES[] = {
    {"form3", &ExtractSummary::form3},       {"form4", &ExtractSummary::form4},
    {"form5", &ExtractSummary::form5},       {"form144", &ExtractSummary::form144},
    {"form13f", &ExtractSummary::form13f},   {"schedule13", &ExtractSummary::schedule13},
    {"def14a", &ExtractSummary::def14a},     {"eightk", &ExtractSummary::eightk},
    {"ten_k", &ExtractSummary::ten_k},       {"ten_q", &ExtractSummary::ten_q},
    {"s1", &ExtractSummary::s1},             {"s3", &ExtractSummary::s3},
    {"s4", &ExtractSummary::s4},             {"prospectus", &ExtractSummary::prospectus},
    {"formd", &ExtractSummary::formd},       {"npx", &ExtractSummary::npx},
    {"xbrl", &ExtractSummary::xbrl},
};

}  // namespace sec::extract
