// Exhibit 21 subsidiary lists: name and jurisdiction of each subsidiary an
// annual report's attachment names, one entry per distinct name, sorted.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace sec::parsers::exhibit21 {

// Fields in the column order of the `subsidiary` table.
struct SubsidiaryEntry {
    std::string name;          // never empty, at most 300 bytes
    std::string jurisdiction;  // whatever the line holds beside the name; may be empty

    friend bool operator==(const SubsidiaryEntry&, const SubsidiaryEntry&) = default;
};

// Tag names that end a line, as start and as end tags; any other tag is a blank.
inline constexpr std::array<std::string_view, 7> LINE_BREAK_TAGS = {"p", "div", "tr", "td", "th", "br", "li"};

// A line whose ASCII lower-case copy contains one of these is a heading or boilerplate.
inline constexpr std::array<std::string_view, 9> EXHIBIT21_SKIP_PHRASES = {
    "list of subsidiaries", "subsidiaries of", "exhibit", "table of contents", "name of subsidiary",
    "name and jurisdiction", "jurisdiction of", "page", "as of",
};

// After a comma, a remainder whose key (letters and digits only, upper-cased) is
// one of these belongs to the name ("Acme, Inc."), not a jurisdiction.
inline constexpr std::array<std::string_view, 26> ENTITY_SUFFIXES = {
    "LP",    "CO",    "AG",    "SA",      "BV",      "NV",          "KG",          "OY",  "AB",
    "AS",    "LLC",   "INC",   "LTD",     "LLP",     "PTY",         "PLC",         "SRL", "SPA",
    "ULC",   "CORP",  "GMBH",  "SARL",    "LIMITED", "COMPANY",     "CORPORATION", "INCORPORATED",
};

// A line that is nothing but one of these (group headings such as a state above
// the subsidiaries organised there) is dropped; it is never matched against names.
inline constexpr std::array<std::string_view, 112> JURISDICTIONS = {
    "Alabama",        "Alaska",         "Arizona",         "Arkansas",
    "California",     "Colorado",       "Connecticut",     "Delaware",
    "Florida",        "Georgia",        "Hawaii",          "Idaho",
    "Illinois",       "Indiana",        "Iowa",            "Kansas",
    "Kentucky",       "Louisiana",      "Maine",           "Maryland",
    "Massachusetts",  "Michigan",       "Minnesota",       "Mississippi",
    "Missouri",       "Montana",        "Nebraska",        "Nevada",
    "New Hampshire",  "New Jersey",     "New Mexico",      "New York",
    "North Carolina", "North Dakota",   "Ohio",            "Oklahoma",
    "Oregon",         "Pennsylvania",   "Rhode Island",    "South Carolina",
    "South Dakota",   "Tennessee",      "Texas",           "Utah",
    "Vermont",        "Virginia",       "Washington",      "West Virginia",
    "Wisconsin",      "Wyoming",        "District of Columbia", "Puerto Rico",
    "Ireland",        "Netherlands",    "Luxembourg",      "Bermuda",
    "Cayman Islands", "British Virgin Islands", "Singapore", "Hong Kong",
    "United Kingdom", "England",        "England and Wales", "Scotland",
    "Canada",         "Germany",        "France",          "Switzerland",
    "Japan",          "China",          "Australia",       "Mexico",
    "Brazil",         "India",          "Spain",           "Italy",
    "Israel",         "Belgium",        "Austria",         "Sweden",
    "Norway",         "Denmark",        "Finland",         "Poland",
    "Portugal",       "Greece",         "Turkey",          "South Korea",
    "Korea",          "Taiwan",         "Malaysia",        "Indonesia",
    "Thailand",       "Philippines",    "Vietnam",         "New Zealand",
    "South Africa",   "Argentina",      "Chile",           "Colombia",
    "United Arab Emirates", "Saudi Arabia", "Czech Republic", "Hungary",
    "Romania",        "Mauritius",      "Jersey",          "Guernsey",
    "Gibraltar",      "Barbados",       "Panama",          "Costa Rica",
};

// The subsidiaries an attachment lists (HTML or plain text, UTF-8, any length),
// at most one per name under Unicode upper-casing, sorted bytewise by name then
// jurisdiction. Never fails: a text without usable lines gives an empty list.
std::vector<SubsidiaryEntry> parse_subsidiaries(std::string_view text);

}  // namespace sec::parsers::exhibit21
