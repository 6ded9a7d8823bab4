// Structured Schedule 13D/13G reader: one pass over the elements, the reporting
// persons taken from their cover-page elements by local name, the state and
// country codes turned into the place names paper covers print.
#include "sec/parsers/schedule13/sc13_xml.hpp"

#include <array>
#include <cstddef>

#include "sec/parsers/xml.hpp"
#include "sec/parsers/xml_reader.hpp"
#include "text/numbers.hpp"
#include "text/unicode.hpp"

namespace sec::parsers::sc13_xml {

namespace {

struct Place {
    std::string_view code;
    std::string_view name;
};

// EDGAR's state and country codes for the places reporting persons are
// citizens of or organised in. A code left out here stays as written, which is
// better than a wrong place.
constexpr std::array PLACES = {
    // United States and its territories.
    Place{"AL", "Alabama"}, Place{"AK", "Alaska"}, Place{"AZ", "Arizona"}, Place{"AR", "Arkansas"},
    Place{"CA", "California"}, Place{"CO", "Colorado"}, Place{"CT", "Connecticut"}, Place{"DE", "Delaware"},
    Place{"DC", "District of Columbia"}, Place{"FL", "Florida"}, Place{"GA", "Georgia"}, Place{"HI", "Hawaii"},
    Place{"ID", "Idaho"}, Place{"IL", "Illinois"}, Place{"IN", "Indiana"}, Place{"IA", "Iowa"},
    Place{"KS", "Kansas"}, Place{"KY", "Kentucky"}, Place{"LA", "Louisiana"}, Place{"ME", "Maine"},
    Place{"MD", "Maryland"}, Place{"MA", "Massachusetts"}, Place{"MI", "Michigan"}, Place{"MN", "Minnesota"},
    Place{"MS", "Mississippi"}, Place{"MO", "Missouri"}, Place{"MT", "Montana"}, Place{"NE", "Nebraska"},
    Place{"NV", "Nevada"}, Place{"NH", "New Hampshire"}, Place{"NJ", "New Jersey"}, Place{"NM", "New Mexico"},
    Place{"NY", "New York"}, Place{"NC", "North Carolina"}, Place{"ND", "North Dakota"}, Place{"OH", "Ohio"},
    Place{"OK", "Oklahoma"}, Place{"OR", "Oregon"}, Place{"PA", "Pennsylvania"}, Place{"RI", "Rhode Island"},
    Place{"SC", "South Carolina"}, Place{"SD", "South Dakota"}, Place{"TN", "Tennessee"}, Place{"TX", "Texas"},
    Place{"UT", "Utah"}, Place{"VT", "Vermont"}, Place{"VA", "Virginia"}, Place{"WA", "Washington"},
    Place{"WV", "West Virginia"}, Place{"WI", "Wisconsin"}, Place{"WY", "Wyoming"}, Place{"GU", "Guam"},
    Place{"PR", "Puerto Rico"}, Place{"VI", "U.S. Virgin Islands"}, Place{"X1", "United States"},
    // Canada.
    Place{"A0", "Alberta, Canada"}, Place{"A1", "British Columbia, Canada"}, Place{"A2", "Manitoba, Canada"},
    Place{"A3", "New Brunswick, Canada"}, Place{"A4", "Newfoundland, Canada"}, Place{"A5", "Nova Scotia, Canada"},
    Place{"A6", "Ontario, Canada"}, Place{"A7", "Prince Edward Island, Canada"}, Place{"A8", "Quebec, Canada"},
    Place{"A9", "Saskatchewan, Canada"}, Place{"B0", "Yukon, Canada"}, Place{"Z4", "Canada"},
    // Other countries.
    Place{"C1", "Argentina"}, Place{"1C", "Aruba"}, Place{"C3", "Australia"}, Place{"C4", "Austria"},
    Place{"C5", "Bahamas"}, Place{"C6", "Bahrain"}, Place{"C8", "Barbados"}, Place{"C9", "Belgium"},
    Place{"D0", "Bermuda"}, Place{"D5", "Brazil"}, Place{"D8", "British Virgin Islands"}, Place{"E0", "Bulgaria"},
    Place{"E9", "Cayman Islands"}, Place{"F3", "Chile"}, Place{"F4", "China"}, Place{"F8", "Colombia"},
    Place{"1M", "Croatia"}, Place{"G4", "Cyprus"}, Place{"2N", "Czech Republic"}, Place{"G7", "Denmark"},
    Place{"H2", "Egypt"}, Place{"1H", "Estonia"}, Place{"H9", "Finland"}, Place{"I0", "France"},
    Place{"2M", "Germany"}, Place{"J1", "Gibraltar"}, Place{"J3", "Greece"}, Place{"Y7", "Guernsey"},
    Place{"K3", "Hong Kong"}, Place{"K5", "Hungary"}, Place{"K6", "Iceland"}, Place{"K7", "India"},
    Place{"K8", "Indonesia"}, Place{"L2", "Ireland"}, Place{"Y8", "Isle of Man"}, Place{"L3", "Israel"},
    Place{"L6", "Italy"}, Place{"L8", "Jamaica"}, Place{"M0", "Japan"}, Place{"Y9", "Jersey"},
    Place{"M2", "Jordan"}, Place{"M3", "Kenya"}, Place{"M5", "South Korea"}, Place{"M6", "Kuwait"},
    Place{"1R", "Latvia"}, Place{"M8", "Lebanon"}, Place{"N2", "Liechtenstein"}, Place{"1Q", "Lithuania"},
    Place{"N4", "Luxembourg"}, Place{"N5", "Macau"}, Place{"N8", "Malaysia"}, Place{"O1", "Malta"},
    Place{"1T", "Marshall Islands"}, Place{"O4", "Mauritius"}, Place{"O5", "Mexico"}, Place{"O9", "Monaco"},
    Place{"P2", "Morocco"}, Place{"P7", "Netherlands"}, Place{"P8", "Netherlands Antilles"},
    Place{"Q2", "New Zealand"}, Place{"Q5", "Nigeria"}, Place{"Q8", "Norway"}, Place{"P4", "Oman"},
    Place{"R0", "Pakistan"}, Place{"R1", "Panama"}, Place{"R5", "Peru"}, Place{"R6", "Philippines"},
    Place{"R9", "Poland"}, Place{"S1", "Portugal"}, Place{"S3", "Qatar"}, Place{"S5", "Romania"},
    Place{"1Z", "Russia"}, Place{"T0", "Saudi Arabia"}, Place{"U0", "Singapore"}, Place{"2B", "Slovakia"},
    Place{"2A", "Slovenia"}, Place{"T3", "South Africa"}, Place{"U3", "Spain"}, Place{"V7", "Sweden"},
    Place{"V8", "Switzerland"}, Place{"F5", "Taiwan"}, Place{"W1", "Thailand"}, Place{"W5", "Trinidad and Tobago"},
    Place{"W8", "Turkey"}, Place{"W7", "Turks and Caicos Islands"}, Place{"2H", "Ukraine"},
    Place{"C0", "United Arab Emirates"}, Place{"X0", "United Kingdom"}, Place{"X3", "Uruguay"},
    Place{"X5", "Venezuela"}, Place{"Q1", "Vietnam"},
};

constexpr std::string_view NAMESPACE_13D = "http://www.sec.gov/edgar/schedule13D";
constexpr std::string_view NAMESPACE_13G = "http://www.sec.gov/edgar/schedule13g";

// Paper covers cut the purpose at the same length.
constexpr std::size_t PURPOSE_CHARS = 1000;

// The schedule a root start tag opens, by the namespace of its prefix.
std::optional<ScheduleKind> root_kind(std::string_view tag) {
    const std::string_view name = xml_reader::tag_name(tag);
    if (xml::local_name(name) != "edgarSubmission") return std::nullopt;
    const std::size_t colon = name.find(':');
    std::string attribute = "xmlns";
    if (colon != std::string_view::npos) attribute.append(":").append(name.substr(0, colon));
    const auto uri = xml_reader::raw_attribute(tag, attribute);
    if (!uri) return std::nullopt;
    const std::string_view value = xml::trim(*uri);
    if (::text::ascii_iequals(value, NAMESPACE_13D)) return ScheduleKind::D;
    if (::text::ascii_iequals(value, NAMESPACE_13G)) return ScheduleKind::G;
    return std::nullopt;
}

// A share count or a percentage as the element gives it; absent when empty or
// not a number (grouping commas and a percent sign are passed over).
std::optional<double> number_of(std::string_view text) {
    if (text.empty()) return std::nullopt;
    return ::text::parse_decimal_ignoring(text, ",%");
}

void append_code(std::string& list, std::string_view code) {
    const std::string one = ::text::collapse_white_space(code);
    if (one.empty()) return;
    if (!list.empty()) list += ", ";
    list += one;
}

// Line ends of every kind (filer agents write "&#13;" before their line feeds) as one line feed.
std::string unify_line_ends(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            out.push_back(text[i]);
        } else if (i + 1 >= text.size() || text[i + 1] != '\n') {
            out.push_back('\n');
        }
    }
    return out;
}

using PersonNumber = std::optional<double> ReportingPerson::*;

struct NumberField {
    std::string_view element;
    PersonNumber field;
};

// 13D names its cover rows directly; 13G nests the powers one level down and
// names the aggregate and the percent its own way. Both sets are read in both
// schedules, as no element name means one thing in one and another in the other.
constexpr std::array NUMBER_FIELDS = {
    NumberField{"soleVotingPower", &ReportingPerson::sole_voting_power},
    NumberField{"sharedVotingPower", &ReportingPerson::shared_voting_power},
    NumberField{"soleDispositivePower", &ReportingPerson::sole_dispositive_power},
    NumberField{"sharedDispositivePower", &ReportingPerson::shared_dispositive_power},
    NumberField{"aggregateAmountOwned", &ReportingPerson::aggregate_amount},
    NumberField{"reportingPersonBeneficiallyOwnedAggregateNumberOfShares", &ReportingPerson::aggregate_amount},
    NumberField{"percentOfClass", &ReportingPerson::percent_of_class},
    NumberField{"classPercent", &ReportingPerson::percent_of_class},
};

void apply_person_field(std::string_view element, std::string_view text, ReportingPerson& person) {
    if (element == "reportingPersonName") {
        person.name = ::text::collapse_white_space(text);
    } else if (element == "citizenshipOrOrganization") {
        const std::string place = ::text::collapse_white_space(text);
        person.citizenship = std::string(place_name(place));
    } else if (element == "typeOfReportingPerson") {
        append_code(person.type_of_reporting_person, text);
    } else if (element == "fundType") {
        append_code(person.source_of_funds, text);
    } else {
        for (const NumberField& f : NUMBER_FIELDS)
            if (f.element == element) {
                person.*f.field = number_of(text);
                return;
            }
    }
}

bool is_person_element(std::string_view local) {
    return local == "reportingPersonInfo" || local == "coverPageHeaderReportingPersonDetails";
}

// Collects the submission from the elements xml::read_elements hands it. Each
// person and Item 4 is remembered by the depth it opened at, so an element of
// the same name nested inside cannot end it early.
struct SubmissionVisitor {
    std::size_t open = 0;  // elements open now: not zero at the end means a cut document
    bool root_seen = false;
    std::optional<ScheduleKind> kind;
    std::string submission_type;
    std::string class_title;
    bool amendment_number = false;
    std::size_t person_depth = 0;  // 0: no person open
    ReportingPerson person;
    std::vector<ReportingPerson> persons;
    std::size_t item4_depth = 0;  // 0: outside Item 4
    std::string purpose;

    void root(const xml_reader::Event& event) {
        if (root_seen) return;
        root_seen = true;
        kind = root_kind(event.raw);
    }
    void start(const xml_reader::Event& event, const xml::ElementPath& path) {
        ++open;
        root(event);
        if (!kind) return;
        const std::string_view local = xml::local_name(event.name);
        if (person_depth == 0 && is_person_element(local)) {
            person_depth = path.size();
            person = ReportingPerson{};
        } else if (item4_depth == 0 && person_depth == 0 && local == "item4") {
            item4_depth = path.size();
        }
    }
    void empty(const xml_reader::Event& event, const xml::ElementPath&) { root(event); }
    void end(std::string_view name, const xml::ElementPath& path, std::string_view text) {
        if (open > 0) --open;
        if (!kind) return;
        const std::string_view local = xml::local_name(name);
        if (person_depth != 0) {
            if (path.size() == person_depth) {
                person_depth = 0;
                if (!person.name.empty()) persons.push_back(std::move(person));
            } else {
                apply_person_field(local, text, person);
            }
        } else if (item4_depth != 0) {
            if (path.size() == item4_depth) item4_depth = 0;
            else if (*kind == ScheduleKind::D ? local == "transactionPurpose" : !text.empty()) add_purpose(text);
        } else if (local == "submissionType") {
            submission_type = std::string(text);
        } else if (local == "amendmentNo") {
            amendment_number = !xml::trim(text).empty();
        } else if (local == "securitiesClassTitle" && class_title.empty()) {
            class_title = std::string(text);
        }
    }
    void add_purpose(std::string_view text) {
        if (text.empty()) return;
        if (!purpose.empty()) purpose.push_back('\n');
        purpose.append(text);
    }
};

}  // namespace

bool is_schedule13_root(std::string_view start_tag) { return root_kind(start_tag).has_value(); }

std::string class_without_par_value(std::string_view title) {
    std::string one = ::text::collapse_white_space(title);
    const std::string lower = ::text::ascii_lower(one);
    const std::size_t par = lower.find("par value");
    if (par == std::string::npos) return one;
    // The clause begins at the comma before it, else at its amount or its
    // "no"/"without" ("Common Stock $0.01 par value").
    std::size_t cut = lower.rfind(',', par);
    if (cut == std::string::npos) {
        cut = lower.rfind('$', par);
        for (std::string_view lead : {std::string_view("without "), std::string_view("no ")})
            if (cut == std::string::npos && par >= lead.size() && lower.substr(par - lead.size(), lead.size()) == lead)
                cut = par - lead.size();
        if (cut == std::string::npos) cut = par;
    }
    std::string_view kept = ::text::trim(std::string_view(one).substr(0, cut));
    while (!kept.empty() && (kept.back() == ',' || kept.back() == '(' || kept.back() == '-')) {
        kept.remove_suffix(1);
        kept = ::text::trim(kept);
    }
    // A title that is nothing but its par value names no class.
    return std::string(kept);
}

std::string_view place_name(std::string_view code) {
    for (const Place& p : PLACES)
        if (p.code == code) return p.name;
    return code;
}

std::expected<Schedule13Submission, std::string> parse_schedule13_xml(std::string_view document) {
    SubmissionVisitor v;
    if (auto read = xml::read_elements(document, "schedule 13 XML", v); !read)
        return std::unexpected(std::move(read.error().text));
    if (v.open != 0) return std::unexpected(std::string("schedule 13 XML: the document ends inside an element"));
    if (!v.kind) return std::unexpected(std::string("schedule 13 XML: the root is no Schedule 13D/13G submission"));
    if (v.persons.empty()) return std::unexpected(std::string("schedule 13 XML: no reporting person"));
    Schedule13Submission out;
    out.kind = *v.kind;
    const std::string_view type = xml::trim(v.submission_type);
    out.is_amendment = type.empty() ? v.amendment_number : (type.ends_with("/A") || type.ends_with("/a"));
    out.persons = std::move(v.persons);
    out.security_class = class_without_par_value(v.class_title);
    out.purpose_text = ::text::truncate_with_ellipsis(unify_line_ends(v.purpose), PURPOSE_CHARS);
    return out;
}

}  // namespace sec::parsers::sc13_xml
