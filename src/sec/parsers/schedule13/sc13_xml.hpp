// Structured Schedule 13D/13G submissions (the XML EDGAR has taken since late
// 2024): one record per reporting person with the cover-page values, the
// purpose text and whether the submission amends an earlier one.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sec::parsers::sc13_xml {

enum class ScheduleKind : std::uint8_t { D, G };

// One reporting person. A value the submission leaves out (amendments may omit
// powers and citizenship) is absent, never zero.
struct ReportingPerson {
    std::string name;                 // white space collapsed
    std::string citizenship;          // the place an EDGAR code names; another text as written
    std::optional<double> sole_voting_power;
    std::optional<double> shared_voting_power;
    std::optional<double> sole_dispositive_power;
    std::optional<double> shared_dispositive_power;
    std::optional<double> aggregate_amount;
    std::optional<double> percent_of_class;  // the cover figure, as printed
    std::string type_of_reporting_person;    // the codes in document order, joined by ", "
    std::string source_of_funds;             // 13D fund types in document order, joined by ", "

    friend bool operator==(const ReportingPerson&, const ReportingPerson&) = default;
};

struct Schedule13Submission {
    ScheduleKind kind = ScheduleKind::D;
    bool is_amendment = false;            // the submission type ends in "/A"
    std::vector<ReportingPerson> persons;  // in document order, at least one
    // The class of the securities the cover reports ("Subordinate Voting
    // Shares", "Class A common stock"), its par value clause cut off; empty
    // when the submission names none.
    std::string security_class;
    // 13D: Item 4 (purpose of the transaction); 13G: the texts of Item 4
    // (ownership), one per line. At most 1000 characters plus U+2026.
    std::string purpose_text;
};

// Whether a root start tag (the whole tag as written) opens a Schedule 13D or
// 13G submission: an `edgarSubmission` element whose namespace, declared on
// the tag for its prefix, is one of the two schedule namespaces.
bool is_schedule13_root(std::string_view start_tag);

// Reads one whole document. Fails, with the reason, on malformed or truncated
// XML, a root that is not a Schedule 13D/13G submission, or a submission
// without a named reporting person. Elements are matched by local name, so any
// prefix serves.
std::expected<Schedule13Submission, std::string> parse_schedule13_xml(std::string_view document);

// A class title without its par value clause: "Common Stock, par value $0.01
// per share", "Common Stock, $0.0001 par value" and "Subordinate Voting Shares,
// no par value" give the class alone; white space collapsed.
std::string class_without_par_value(std::string_view title);

// The place an EDGAR state or country code names ("DE" Delaware, "X1" United
// States, "E9" Cayman Islands); the text itself when it is no code of the table.
std::string_view place_name(std::string_view code);

}  // namespace sec::parsers::sc13_xml
