// Schedule 13D/13G documents: one cover page per reporting person (the numbered
// rows of the form), the Item 4 purpose text and the amendment number.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sec::parsers::sc13d {

// One reporting person; fields in the column order of the `activist_filing`
// table. A zero count and a missing one are the same value, as are an empty
// text and a missing one. Rows are named by their 13D number / 13G number;
// each is found by its caption, else by its number in the document's form.
struct CoverPage {
    std::string filer_name;                      // row (1): one line, at least 3 bytes
    std::uint64_t aggregate_amount = 0;          // row (11) / (9)
    double percent_of_class = 0.0;               // row (13) / (11)
    std::uint64_t sole_voting_power = 0;         // row (7) / (5)
    std::uint64_t shared_voting_power = 0;       // row (8) / (6)
    std::uint64_t sole_dispositive_power = 0;    // row (9) / (7)
    std::uint64_t shared_dispositive_power = 0;  // row (10) / (8)
    std::string type_of_reporting_person;        // row (14) / (12), at most 120 characters
    std::string citizenship;                     // row (6) / (4), at most 120 characters
    std::string source_of_funds;                 // row (4) of a 13D, at most 120 characters
    // The values not known (bits of UnsureCount): counts whose readings
    // conflict, a percent given only as a bound. The aggregate
    // is what a person owns in all, so no power can exceed it. Such counts are
    // not known and are written as empty cells, never as the number read.
    std::uint8_t unsure_counts = 0;

    friend bool operator==(const CoverPage&, const CoverPage&) = default;
};

enum UnsureCount : std::uint8_t {
    UNSURE_AGGREGATE = 1,
    UNSURE_SOLE_VOTING = 2,
    UNSURE_SHARED_VOTING = 4,
    UNSURE_SOLE_DISPOSITIVE = 8,
    UNSURE_SHARED_DISPOSITIVE = 16,
    // The percent is given as a bound ("Less than 1%"), not as a figure.
    UNSURE_PERCENT = 32,
};

struct Schedule13Document {
    std::vector<CoverPage> cover_pages;            // in the order of their headings
    std::string purpose_text;                      // Item 4, at most 1000 characters plus U+2026
    std::optional<std::uint32_t> amendment_number;
};

// The headings that open a cover page, in table order: at one position the
// earlier row wins. The first lacks the final S of "PERSONS" on purpose. The
// bare captions serve the layouts whose row number stands apart (its own cell
// or line).
inline constexpr std::array<std::string_view, 6> REPORTING_PERSON_HEADINGS = {
    "(1) NAMES OF REPORTING PERSON",
    "(1) NAME OF REPORTING PERSON",
    "1. NAMES OF REPORTING PERSONS",
    "1. NAME OF REPORTING PERSON",
    "NAMES OF REPORTING PERSONS",
    "NAME OF REPORTING PERSON",
};

// The whole document (HTML or plain text, UTF-8, any length). Never fails:
// what it cannot find comes back as zero, empty text or absent.
Schedule13Document parse_cover_pages(std::string_view document);

// The first number after the first occurrence of `label` (digits, thousands
// commas passed over) within 120 characters; 0 when there is none or it
// overflows 64 bits.
std::uint64_t number_after_label(std::string_view text, std::string_view label);

// The rest of the label's line, leading non-alphanumerics and white space
// removed, at most 120 characters; empty when the label is absent.
std::string line_after_label(std::string_view text, std::string_view label);

}  // namespace sec::parsers::sc13d
