// Exhibit 21 subsidiary lists, read through the HTML text layer: a list laid
// out as a table gives each row's name cell with its jurisdiction cell; a list
// of lines splits each line after its name (a tab, a comma before a
// jurisdiction, or a jurisdiction written after the name's legal form).
#include "sec/parsers/annual_report/exhibit21.hpp"

#include "core/string_table.hpp"
#include "text/corporate_names.hpp"
#include "text/footnote_marks.hpp"
#include "text/html.hpp"
#include "text/html_table.hpp"
#include "text/table_rows.hpp"
#include "text/unicode.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_set>

namespace sec::parsers::exhibit21 {

namespace {

constexpr std::string_view JURISDICTION_NAMES[] = {
    // The United States, its states, district and territories.
    "United States", "United States of America", "U.S.", "U.S.A.", "USA", "US",
    "Alabama", "Alaska", "Arizona", "Arkansas", "California", "Colorado", "Connecticut", "Delaware", "Florida",
    "Georgia", "Hawaii", "Idaho", "Illinois", "Indiana", "Iowa", "Kansas", "Kentucky", "Louisiana", "Maine",
    "Maryland", "Massachusetts", "Michigan", "Minnesota", "Mississippi", "Missouri", "Montana", "Nebraska",
    "Nevada", "New Hampshire", "New Jersey", "New Mexico", "New York", "North Carolina", "North Dakota", "Ohio",
    "Oklahoma", "Oregon", "Pennsylvania", "Rhode Island", "South Carolina", "South Dakota", "Tennessee", "Texas",
    "Utah", "Vermont", "Virginia", "Washington", "West Virginia", "Wisconsin", "Wyoming", "District of Columbia",
    "Puerto Rico", "Guam", "U.S. Virgin Islands", "American Samoa", "Northern Mariana Islands",
    // The countries of the world.
    "Afghanistan", "Albania", "Algeria", "Andorra", "Angola", "Antigua and Barbuda", "Argentina", "Armenia",
    "Australia", "Austria", "Azerbaijan", "Bahamas", "The Bahamas", "Bahrain", "Bangladesh", "Barbados", "Belarus",
    "Belgium", "Belize", "Benin", "Bhutan", "Bolivia", "Bosnia and Herzegovina", "Botswana", "Brazil", "Brunei",
    "Bulgaria", "Burkina Faso", "Burundi", "Cabo Verde", "Cape Verde", "Cambodia", "Cameroon", "Canada",
    "Central African Republic", "Chad", "Chile", "China", "People's Republic of China", "PRC", "Colombia",
    "Comoros", "Congo", "Democratic Republic of the Congo", "Costa Rica", "Cote d'Ivoire", "Ivory Coast",
    "Croatia", "Cuba", "Cyprus", "Czech Republic", "Czechia", "Denmark", "Djibouti", "Dominica",
    "Dominican Republic", "Ecuador", "Egypt", "El Salvador", "Equatorial Guinea", "Eritrea", "Estonia",
    "Eswatini", "Ethiopia", "Fiji", "Finland", "France", "Gabon", "Gambia", "Germany", "Ghana", "Greece",
    "Grenada", "Guatemala", "Guinea", "Guinea-Bissau", "Guyana", "Haiti", "Honduras", "Hungary", "Iceland",
    "India", "Indonesia", "Iran", "Iraq", "Ireland", "Republic of Ireland", "Israel", "Italy", "Jamaica", "Japan",
    "Jordan", "Kazakhstan", "Kenya", "Kiribati", "Korea", "South Korea", "Republic of Korea", "North Korea",
    "Kosovo", "Kuwait", "Kyrgyzstan", "Laos", "Latvia", "Lebanon", "Lesotho", "Liberia", "Libya",
    "Liechtenstein", "Lithuania", "Luxembourg", "Madagascar", "Malawi", "Malaysia", "Maldives", "Mali", "Malta",
    "Marshall Islands", "Mauritania", "Mauritius", "Mexico", "Micronesia", "Moldova", "Monaco", "Mongolia",
    "Montenegro", "Morocco", "Mozambique", "Myanmar", "Namibia", "Nauru", "Nepal", "Netherlands",
    "The Netherlands", "New Zealand", "Nicaragua", "Niger", "Nigeria", "North Macedonia", "Macedonia", "Norway",
    "Oman", "Pakistan", "Palau", "Panama", "Papua New Guinea", "Paraguay", "Peru", "Philippines", "Poland",
    "Portugal", "Qatar", "Romania", "Russia", "Russian Federation", "Rwanda", "Saint Kitts and Nevis",
    "Saint Lucia", "Saint Vincent and the Grenadines", "Samoa", "San Marino", "Sao Tome and Principe",
    "Saudi Arabia", "Senegal", "Serbia", "Seychelles", "Sierra Leone", "Singapore", "Slovakia", "Slovak Republic",
    "Slovenia", "Solomon Islands", "Somalia", "South Africa", "South Sudan", "Spain", "Sri Lanka", "Sudan",
    "Suriname", "Sweden", "Switzerland", "Syria", "Taiwan", "Tajikistan", "Tanzania", "Thailand", "Timor-Leste",
    "Togo", "Tonga", "Trinidad and Tobago", "Tunisia", "Turkey", "Turkiye", "Turkmenistan", "Tuvalu", "Uganda",
    "Ukraine", "United Arab Emirates", "UAE", "United Kingdom", "UK", "Uruguay", "Uzbekistan", "Vanuatu",
    "Vatican City", "Venezuela", "Vietnam", "Viet Nam", "Yemen", "Zambia", "Zimbabwe",
    // Places below or beside a country that filers name as the jurisdiction.
    "England", "England and Wales", "Scotland", "Wales", "Northern Ireland", "Hong Kong", "Macau", "Macao",
    "Bermuda", "Cayman Islands", "British Virgin Islands", "Jersey", "Guernsey", "Isle of Man", "Gibraltar",
    "Curacao", "Aruba", "Anguilla", "Turks and Caicos Islands", "Labuan", "Alberta", "British Columbia",
    "Manitoba", "New Brunswick", "Newfoundland and Labrador", "Nova Scotia", "Ontario", "Prince Edward Island",
    "Quebec", "Saskatchewan", "Yukon", "Northwest Territories", "Nunavut",
};

// Regions filers group their lists under; alone on a line or in a cell they
// head a group and are no subsidiary (lower case).
constexpr std::array<std::string_view, 22> REGION_HEADINGS = {
    "europe",        "asia",          "asia pacific",    "asia-pacific", "africa",          "middle east",
    "latin america", "south america", "north america",   "central america", "caribbean",    "oceania",
    "americas",      "the americas",  "emea",            "apac",         "australasia",     "scandinavia",
    "international", "domestic",      "foreign",         "europe, middle east and africa",
};

bool is_word_char(char c) { return text::is_ascii_alpha(c) || text::is_ascii_digit(c); }

// The jurisdictions lower-cased, for one hash lookup per candidate. Most
// candidates are words of a name; the first and last letter each name of a
// length may have turn those away before any hashing.
struct FoldedJurisdictions {
    static constexpr std::size_t LONGEST = 40;
    std::vector<std::string> names;
    std::unordered_set<std::string_view> set;
    std::size_t longest = 0;
    std::array<std::array<bool, 256>, LONGEST + 1> firsts{}, lasts{};

    bool holds(std::string_view s) const {
        if (s.empty() || s.size() > LONGEST || !firsts[s.size()][static_cast<unsigned char>(s.front())] ||
            !lasts[s.size()][static_cast<unsigned char>(s.back())])
            return false;
        return set.contains(s);
    }
};

static_assert(std::ranges::all_of(JURISDICTION_NAMES, [](std::string_view n) {
    return !n.empty() && n.size() <= FoldedJurisdictions::LONGEST;
}));

const FoldedJurisdictions& folded_jurisdictions() {
    static const FoldedJurisdictions folded = [] {
        FoldedJurisdictions out;
        out.names.reserve(std::size(JURISDICTION_NAMES));
        for (std::string_view j : JURISDICTION_NAMES) out.names.push_back(text::ascii_lower(j));
        for (const std::string& n : out.names) {
            out.set.insert(n);
            out.longest = std::max(out.longest, n.size());
            out.firsts[n.size()][static_cast<unsigned char>(n.front())] = true;
            out.lasts[n.size()][static_cast<unsigned char>(n.back())] = true;
        }
        return out;
    }();
    return folded;
}

// text::trim, without a call for the words of names, whose ends are
// printable ASCII (no white space).
std::string_view trimmed(std::string_view s) {
    const auto printable = [](char c) { return static_cast<unsigned char>(c) > 0x20 && static_cast<unsigned char>(c) < 0x80; };
    if (!s.empty() && printable(s.front()) && printable(s.back())) return s;
    return text::trim(s);
}

bool is_folded_jurisdiction(std::string_view lower) {
    const FoldedJurisdictions& folded = folded_jurisdictions();
    std::string_view s = trimmed(lower);
    if (s.empty() || s.size() > folded.longest + 1) return false;
    // "Delaware." and "DELAWARE" alike; "U.S." keeps its own periods in the table.
    if (folded.holds(s)) return true;
    while (!s.empty() && s.back() == '.') s.remove_suffix(1);
    return folded.holds(trimmed(s));
}

// A jurisdiction or a region written alone: the heading of a group of names.
bool is_group_heading(std::string_view lower) {
    if (is_folded_jurisdiction(lower)) return true;
    std::string_view s = text::trim(lower);
    while (!s.empty() && (s.back() == ':' || s.back() == '.')) s.remove_suffix(1);
    return std::find(REGION_HEADINGS.begin(), REGION_HEADINGS.end(), s) != REGION_HEADINGS.end();
}

// For each byte, the skip phrases that begin with it (bit i for row i), so a
// line is scanned once instead of once per phrase.
constexpr std::array<std::uint16_t, 256> SKIP_PHRASE_STARTS = [] {
    std::array<std::uint16_t, 256> starts{};
    for (std::size_t i = 0; i < EXHIBIT21_SKIP_PHRASES.size(); ++i)
        starts[static_cast<unsigned char>(EXHIBIT21_SKIP_PHRASES[i][0])] |= std::uint16_t(1u << i);
    return starts;
}();

// "as of" and "page" would otherwise fire inside names ("Atlas Offshore",
// "Pageant Media"); as phrases they must stand as words of their own.
bool stands_alone(std::string_view lower, std::size_t at, std::size_t length) {
    const std::size_t end = at + length;
    const bool starts_word = at == 0 || !is_word_char(lower[at - 1]);
    const bool ends_word = end == lower.size() || !is_word_char(lower[end]);
    return starts_word && ends_word;
}

bool has_skip_phrase(std::string_view lower) {
    for (std::size_t at = 0; at < lower.size(); ++at) {
        for (unsigned rows = SKIP_PHRASE_STARTS[static_cast<unsigned char>(lower[at])]; rows != 0; rows &= rows - 1) {
            const std::string_view phrase = EXHIBIT21_SKIP_PHRASES[std::countr_zero(rows)];
            if (!lower.substr(at).starts_with(phrase)) continue;
            const bool word_only = phrase == "as of" || phrase == "page";
            if (!word_only || stands_alone(lower, at, phrase.size())) return true;
        }
    }
    return false;
}

// A footnote ("(1) Inactive.", "* Pursuant to ...", "1. Owned 50%") or a bare
// footnote marker: what follows a marker at the start is a note, not a name.
bool is_footnote(std::string_view s) {
    if (s.starts_with("*") || s.starts_with("\xE2\x80\xA0") || s.starts_with("\xE2\x80\xA1")) return true;  // * † ‡
    if (s.starts_with("(")) {
        // "(1)", "(12)", "(a)"
        std::size_t pos = 1;
        while (pos < s.size() && pos <= 2 && text::is_ascii_digit(s[pos])) ++pos;
        if (pos == 1 && pos < s.size() && text::is_ascii_alpha(s[pos])) ++pos;
        return pos > 1 && pos < s.size() && s[pos] == ')';
    }
    // "1)", "1.", "12." followed by a blank or nothing
    std::size_t pos = 0;
    while (pos < s.size() && pos < 2 && text::is_ascii_digit(s[pos])) ++pos;
    if (pos == 0 || pos >= s.size() || (s[pos] != ')' && s[pos] != '.')) return false;
    return pos + 1 == s.size() || s[pos + 1] == ' ';
}

// A group heading such as "Domestic Subsidiaries" or "Foreign subsidiaries:".
bool is_section_heading(std::string_view lower) {
    std::string_view s = text::trim(lower);
    while (!s.empty() && (s.back() == ':' || s.back() == '.')) s.remove_suffix(1);
    return s.ends_with("subsidiaries") || s.ends_with("subsidiary companies") || s.ends_with("entities");
}

// Plural words that name the kind of entities a heading groups ("Delaware
// Limited Liability Companies", "Foreign Corporations").
constexpr std::array<std::string_view, 7> KIND_WORDS = {
    "corporations", "companies", "partnerships", "entities", "subsidiaries", "llcs", "trusts",
};
constexpr std::size_t LONGEST_HEADING = 96;
constexpr std::size_t MOST_KIND_WORDS = 4;

std::optional<SubsidiaryEntry> split_law_place(std::string_view line, std::string_view lower);
bool is_place(std::string_view lower);

// The place a group heading names, cut from `heading` as written: the place
// alone ("Delaware:", "State of Delaware"), the place before the kind of the
// entities grouped ("Delaware Limited Liability Companies"), or the law they
// are organised under ("Subsidiaries organized under the laws of Texas").
// Empty when the line is no such heading.
std::string_view heading_place(std::string_view heading) {
    heading = text::trim(heading);
    while (!heading.empty() && heading.back() == ':') heading.remove_suffix(1);
    heading = text::trim_end(heading);
    if (heading.size() < 2 || heading.size() > LONGEST_HEADING) return {};
    std::array<char, LONGEST_HEADING> buffer{};
    for (std::size_t i = 0; i < heading.size(); ++i) buffer[i] = text::ascii_lower(heading[i]);
    // A place keeps its own periods ("U.S."); a heading's own period goes.
    if (is_place(std::string_view(buffer.data(), heading.size()))) return heading;
    while (!heading.empty() && (heading.back() == ':' || heading.back() == '.')) heading.remove_suffix(1);
    const std::string_view lower(buffer.data(), heading.size());
    if (is_place(lower)) return heading;
    for (std::string_view lead : {std::string_view("state of "), std::string_view("commonwealth of "),
                                  std::string_view("province of "), std::string_view("country: ")})
        if (lower.starts_with(lead) && is_folded_jurisdiction(lower.substr(lead.size()))) return heading.substr(lead.size());
    const std::string_view last = lower.substr(lower.find_last_of(' ') == std::string_view::npos ? 0 : lower.find_last_of(' ') + 1);
    if (std::find(KIND_WORDS.begin(), KIND_WORDS.end(), last) != KIND_WORDS.end()) {
        // The longest run of opening words that is a place, with at most a few kind words after it.
        std::size_t best = 0;
        for (std::size_t cut = lower.find(' '); cut != std::string_view::npos; cut = lower.find(' ', cut + 1)) {
            if (!is_folded_jurisdiction(lower.substr(0, cut))) continue;
            if (text::split_white_space(lower.substr(cut)).size() <= MOST_KIND_WORDS) best = cut;
        }
        if (best != 0) return heading.substr(0, best);
    }
    if (lower.starts_with("subsidiaries ") || lower.starts_with("entities ") || lower.starts_with("companies ") ||
        lower.starts_with("organized ") || lower.starts_with("incorporated ") || lower.starts_with("formed ")) {
        if (auto law = split_law_place(std::string("x, ") + std::string(heading), std::string("x, ") + std::string(lower)))
            return heading.substr(heading.size() - law->jurisdiction.size());
    }
    return {};
}

// Length, letters and boilerplate tests of a candidate name, line or cell.
bool usable_text(std::string_view line, std::string& lower) {
    if (line.size() < 3 || line.size() > 300) return false;
    std::size_t letters = 0;
    bool upper = false;
    for (char c : line) {
        if (text::is_ascii_alpha(c)) ++letters;
        if (text::is_ascii_upper(c)) upper = true;
    }
    if (letters < 3 || !upper) return false;
    lower.assign(line);
    for (char& c : lower) c = text::ascii_lower(c);
    if (has_skip_phrase(lower) || is_footnote(line) || is_section_heading(lower)) return false;
    return !is_group_heading(lower) && heading_place(line).empty();
}

bool is_entity_suffix(std::string_view remainder) { return text::corporate_names::legal_form_kind(remainder) != 0; }

// True when the name part ends with a legal form ("Corp", "B.V.", "Ltd.") or a
// closing parenthesis, after which a jurisdiction can only be a jurisdiction.
bool ends_with_legal_form(std::string_view name) {
    name = text::trim(name);
    if (name.ends_with(")")) return true;
    const std::size_t blank = name.find_last_of(' ');
    const std::string_view last = blank == std::string_view::npos ? name : name.substr(blank + 1);
    return is_entity_suffix(last);
}

// A jurisdiction, or a state and its country ("Texas USA", "Delaware, U.S.").
bool is_place(std::string_view lower) {
    if (is_folded_jurisdiction(lower)) return true;
    for (std::size_t cut = 0; cut < lower.size(); ++cut) {
        if (lower[cut] != ' ' && lower[cut] != ',') continue;
        std::string_view first = lower.substr(0, cut);
        std::string_view second = lower.substr(cut + 1);
        // (A blank first part is no jurisdiction.)
        if (is_folded_jurisdiction(first) && is_folded_jurisdiction(second)) return true;
    }
    return false;
}

// The jurisdiction part of "name, jurisdiction" or "name jurisdiction": the
// offset where it begins, or npos.
std::size_t jurisdiction_start(std::string_view line, std::string_view lower) {
    // After a comma: the remainder is a jurisdiction ("Beta Tools, Ohio"),
    // never a legal form ("Acme Holdings, Inc., Delaware" splits at the second).
    for (std::size_t comma = line.find(','); comma != std::string_view::npos; comma = line.find(',', comma + 1)) {
        const std::string_view rest = lower.substr(comma + 1);
        // "Beta Tools, Ohio", "Beta Asia LLC, Delaware, U.S."
        if (is_place(rest)) return comma;
    }
    // Written after the name's legal form: the longest run of the last one to
    // five words that is a jurisdiction.
    std::size_t best = std::string_view::npos;
    std::size_t at = line.size();
    for (int words = 0; words < 5; ++words) {
        const std::size_t blank = line.find_last_of(' ', at == 0 ? 0 : at - 1);
        if (blank == std::string_view::npos || blank == 0) break;
        at = blank;
        if (is_place(lower.substr(at + 1)) && ends_with_legal_form(line.substr(0, at))) best = at;
    }
    return best;
}

// Dashes and a colon that set a jurisdiction apart from the name before it
// ("Acme Ltd. - England", "Acme GmbH – Germany", "Acme Inc.: Ohio").
constexpr std::array<std::string_view, 4> PLACE_SEPARATORS = {" - ", " \xE2\x80\x93 ", " \xE2\x80\x94 ", ": "};

// How many words of a described form's opening ("a Delaware limited liability
// company", "an Ohio corporation") can name the place.
constexpr int LONGEST_PLACE_WORDS = 4;

// The name and the jurisdiction of a line that writes the jurisdiction in
// parentheses at its end ("Acme Holdings, LLC (Delaware)"), after a dash or a
// colon, or as the opening of a described form after a comma ("Acme LLC, a
// Delaware limited liability company"); nothing when it does none of these.
// The place a described form opens at `at` ("a Delaware limited liability
// company", "an Ohio corporation"): the end of the longest run of its first
// words that is a jurisdiction, or npos.
std::size_t described_place_end(std::string_view line, std::string_view lower, std::size_t at) {
    std::size_t best = std::string_view::npos;
    std::size_t end = at;
    for (int words = 0; words < LONGEST_PLACE_WORDS; ++words) {
        end = line.find(' ', end + 1);
        if (end == std::string_view::npos) break;
        if (is_folded_jurisdiction(lower.substr(at, end - at))) best = end;
    }
    return best;
}

// After "a " or "an " at `at`: where the words after the article begin, or npos.
std::size_t after_article(std::string_view lower, std::size_t at) {
    if (lower.substr(at).starts_with("a ")) return at + 2;
    if (lower.substr(at).starts_with("an ")) return at + 3;
    return std::string_view::npos;
}

// Words that set a jurisdiction after a name as the law the entity is
// organised under ("Acme GmbH, organized under the laws of Germany").
constexpr std::array<std::string_view, 8> LAW_PHRASES = {
    "organized under the laws of ", "organised under the laws of ", "incorporated under the laws of ",
    "formed under the laws of ",    "existing under the laws of ",  "organized in ",
    "incorporated in ",             "formed in ",
};
static_assert(std::ranges::all_of(LAW_PHRASES, [](std::string_view p) {
    return p.find("the laws of ") != std::string_view::npos || p.find("ed in ") != std::string_view::npos;
}));
// Words before a place that name its kind ("the State of Delaware").
constexpr std::array<std::string_view, 5> PLACE_LEADS = {
    "the state of ", "the commonwealth of ", "the province of ", "the republic of ", "the ",
};

// The name and the place of a line that names the law its entity is
// organised under; nothing when the words after the law are no place.
std::optional<SubsidiaryEntry> split_law_place(std::string_view line, std::string_view lower) {
    // Every phrase above holds one of these: most lines hold neither.
    if (lower.find("the laws of ") == std::string_view::npos && lower.find("ed in ") == std::string_view::npos)
        return std::nullopt;
    for (std::string_view phrase : LAW_PHRASES) {
        const std::size_t at = lower.find(phrase);
        if (at == std::string_view::npos || at == 0) continue;
        std::size_t place = at + phrase.size();
        for (std::string_view lead : PLACE_LEADS) {
            if (lower.substr(place).starts_with(lead) && is_place(lower.substr(place + lead.size()))) {
                place += lead.size();
                break;
            }
        }
        std::string_view where = text::trim(line.substr(place));
        const auto placed = [&] {
            const std::size_t where_at = std::size_t(where.data() - line.data());
            return !where.empty() && is_place(lower.substr(where_at, where.size()));
        };
        // The sentence's period ends the place, unless it is the place's own ("U.S.").
        const std::string_view written = where;
        while (!where.empty() && (where.back() == '.' || where.back() == ';')) where.remove_suffix(1);
        if (!placed()) where = written;
        if (!placed()) continue;
        std::string_view name = text::trim(line.substr(0, at));
        // "Acme GmbH, a company organized under ...": the described form goes with the law.
        if (const std::size_t comma = name.rfind(", a"); comma != std::string_view::npos &&
            after_article(lower, comma + 2) != std::string_view::npos)
            name = name.substr(0, comma);
        while (!name.empty() && (name.back() == ',' || name.back() == ' ')) name.remove_suffix(1);
        if (name.empty()) continue;
        return SubsidiaryEntry{std::string(name), std::string(where)};
    }
    return std::nullopt;
}

std::optional<SubsidiaryEntry> split_marked_place(std::string_view line, std::string_view lower) {
    if (auto law = split_law_place(line, lower)) return law;
    if (line.ends_with(")")) {
        const std::size_t open = line.rfind('(');
        if (open != std::string_view::npos && open > 0 &&
            is_place(lower.substr(open + 1, line.size() - open - 2)) && !text::trim(line.substr(0, open)).empty())
            return SubsidiaryEntry{std::string(text::trim(line.substr(0, open))),
                                   std::string(text::trim(line.substr(open + 1, line.size() - open - 2)))};
        // "Acme Trust II (a Connecticut statutory trust)": the described form's place.
        if (open != std::string_view::npos && open > 0 && !text::trim(line.substr(0, open)).empty()) {
            if (const std::size_t at = after_article(lower, open + 1); at != std::string_view::npos) {
                const std::size_t end = described_place_end(line, lower, at);
                if (end != std::string_view::npos)
                    return SubsidiaryEntry{std::string(text::trim(line.substr(0, open))),
                                           std::string(text::trim(line.substr(at, end - at)))};
            }
        }
    }
    for (std::string_view sep : PLACE_SEPARATORS) {
        const std::size_t at = text::rfind_bytes(line, sep);
        if (at == std::string_view::npos || at == 0) continue;
        const std::string_view rest = line.substr(at + sep.size());
        if (is_place(lower.substr(at + sep.size())))
            return SubsidiaryEntry{std::string(text::trim(line.substr(0, at))), std::string(text::trim(rest))};
    }
    for (std::size_t comma = line.find(", a"); comma != std::string_view::npos; comma = line.find(", a", comma + 1)) {
        const std::size_t at = after_article(lower, comma + 2);
        if (at == std::string_view::npos) continue;
        // The longest run of words there that is a place, with the form's words after it.
        const std::size_t best = described_place_end(line, lower, at);
        if (best != std::string_view::npos)
            return SubsidiaryEntry{std::string(text::trim(line.substr(0, comma))),
                                   std::string(text::trim(line.substr(at, best - at)))};
    }
    return std::nullopt;
}

// `lower` is `line` lower-cased.
SubsidiaryEntry split_line(std::string_view line, std::string_view lower) {
    if (const std::size_t tab = line.find('\t'); tab != std::string_view::npos)
        return {std::string(text::trim(line.substr(0, tab))), std::string(text::trim(line.substr(tab + 1)))};
    if (auto marked = split_marked_place(line, lower)) return std::move(*marked);
    const std::size_t at = jurisdiction_start(line, lower);
    if (at == std::string_view::npos) return {std::string(line), {}};
    std::string_view name = text::trim(line.substr(0, at));
    std::string_view place = text::trim(line.substr(at + (line[at] == ',' ? 1 : 0)));
    return {std::string(name), std::string(place)};
}

// A cell of figures only (an ownership percentage, a count).
bool is_figure(std::string_view cell) {
    bool digit = false;
    for (char c : cell) {
        if (text::is_ascii_digit(c)) digit = true;
        else if (c != '.' && c != ',' && c != '%' && c != ' ') return false;
    }
    return digit;
}

// A list's bullet or dash before a name ("\u2022 Acme LLC", "- Acme LLC").
constexpr std::array<std::string_view, 6> BULLETS = {
    "\xE2\x80\xA2", "\xC2\xB7", "\xE2\x96\xAA", "\xE2\x80\x93", "\xE2\x80\x94", "-",
};

std::string_view without_bullet(std::string_view line) {
    for (std::string_view b : BULLETS) {
        if (!line.starts_with(b)) continue;
        const std::string_view rest = line.substr(b.size());
        if (rest.empty() || !text::white_space_length_at(rest, 0)) continue;
        return text::trim(rest);
    }
    return line;
}

// A cell (lower case) that names a column of the list.
// For each byte, the header phrases that begin with it (bit i for phrase i),
// so a cell is scanned once instead of once per phrase.
constexpr std::array<std::uint16_t, 256> HEADER_PHRASE_STARTS = [] {
    static_assert(HEADER_PHRASES.size() <= 16);
    std::array<std::uint16_t, 256> starts{};
    for (std::size_t i = 0; i < HEADER_PHRASES.size(); ++i)
        starts[static_cast<unsigned char>(HEADER_PHRASES[i][0])] |= std::uint16_t(1u << i);
    return starts;
}();

bool is_header_text(std::string_view lower) {
    for (std::size_t at = 0; at < lower.size(); ++at) {
        for (unsigned rows = HEADER_PHRASE_STARTS[static_cast<unsigned char>(lower[at])]; rows != 0; rows &= rows - 1) {
            const std::string_view phrase = HEADER_PHRASES[std::countr_zero(rows)];
            if (lower.size() - at >= phrase.size() && lower[at + 1] == phrase[1] && lower.substr(at, phrase.size()) == phrase)
                return true;
        }
    }
    std::string_view word = text::trim(lower);
    while (!word.empty() && (word.back() == ':' || word.back() == '.')) word.remove_suffix(1);
    for (std::string_view w : HEADER_WORDS)
        if (word == w) return true;
    return false;
}

template <class Cells>
bool is_header_row(const Cells& cells) {
    std::string lower;
    for (std::string_view cell : cells) {
        lower.assign(cell);
        for (char& c : lower) c = text::ascii_lower(c);
        if (is_header_text(lower)) return true;
    }
    return false;
}

// The marks the list's title cites (a title ending "(1), (2) and (3)") are
// notes on the whole list; a row that ends in one of those numbers carries
// it as part of its name (a numbered series of entities, "<Name> (2)").
struct TitleMarks {
    std::vector<std::string> marks;  // "(2)", as written

    bool holds(std::string_view mark) const {
        return std::find(marks.begin(), marks.end(), mark) != marks.end();
    }
};

constexpr std::size_t TITLE_MARK_BYTES = 2000;

// The parenthesised numbers of the text before the list's first table.
TitleMarks title_marks(const text::html::Document& doc) {
    TitleMarks out;
    if (doc.tables.empty()) return out;
    const std::size_t end = std::min({doc.tables.front().span.begin, doc.text.size(), TITLE_MARK_BYTES});
    const std::string_view title = std::string_view(doc.text).substr(0, end);
    for (std::size_t open = title.find('('); open != std::string_view::npos; open = title.find('(', open + 1)) {
        std::size_t close = open + 1;
        while (close < title.size() && text::is_ascii_digit(title[close])) ++close;
        if (close > open + 1 && close < title.size() && title[close] == ')')
            out.marks.emplace_back(title.substr(open, close - open + 1));
    }
    return out;
}

// The name without the footnote marks a filer appends to it ("Acme Ltd.*",
// "Steppe Oil LLP (5)", "Acme LLC (4) (5)"), peeled from the end; a
// number the list's title cites stays, with what stands before it.
std::string_view without_note_marks(std::string_view name, const TitleMarks& kept) {
    for (;;) {
        name = text::trim(name);
        const std::string_view mark = text::last_footnote_mark(name);
        if (mark.empty() || mark.size() == name.size() || kept.holds(mark)) return name;
        name.remove_suffix(mark.size());
    }
}

// The names of a list, each kept only once by its upper-case form, the
// first one written winning. The forms are gathered as the names come and
// compared all at once at the end: one table sized for them all, its slots
// fetched ahead of their use, so a long list waits on memory once per name
// at most instead of once per lookup.
class UniqueNames {
public:
    void add(std::string_view name) {
        const std::size_t begin = forms_.size();
        if (std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
            for (char c : name) forms_.push_back(text::ascii_upper(c));
        } else {
            forms_.append(text::to_upper(name));
        }
        spans_.push_back({begin, forms_.size() - begin});
    }

    // For each name added, in order, whether it is the first of its form.
    std::vector<bool> firsts() const {
        const std::size_t n = spans_.size();
        std::vector<bool> out(n, false);
        std::vector<std::size_t> hashes(n);
        for (std::size_t i = 0; i < n; ++i) hashes[i] = std::hash<std::string_view>{}(form(i));
        constexpr std::size_t EMPTY = std::size_t(-1);
        constexpr std::size_t AHEAD = 16;
        std::vector<std::size_t> slots(std::max<std::size_t>(16, std::bit_ceil(2 * n)), EMPTY);
        const std::size_t mask = slots.size() - 1;
        for (std::size_t i = 0; i < n; ++i) {
            if (i + AHEAD < n) __builtin_prefetch(&slots[hashes[i + AHEAD] & mask]);
            for (std::size_t at = hashes[i] & mask;; at = (at + 1) & mask) {
                const std::size_t other = slots[at];
                if (other == EMPTY) {
                    slots[at] = i;
                    out[i] = true;
                    break;
                }
                if (hashes[other] == hashes[i] && form(other) == form(i)) break;
            }
        }
        return out;
    }

private:
    struct Span {
        std::size_t begin, length;
    };
    std::string_view form(std::size_t i) const { return std::string_view(forms_).substr(spans_[i].begin, spans_[i].length); }

    std::string forms_;
    std::vector<Span> spans_;
};

// A cell that opens with a group heading on a line of its own ("Canada" above
// "Northern Resources Limited" in one cell) reads as one run of words in
// the row; the visible text still has the break. Each heading line of the
// text, joined to the first cell of the line below it, is kept with the
// heading's length, so such a cell can drop its heading. Only the text of
// tables is looked at.
class HeadedCells {
public:
    explicit HeadedCells(const text::html::Document& doc) {
        for (const text::html::Table& t : doc.tables) {
            if (t.parent != std::size_t(-1)) continue;  // inside a table already looked at
            const std::size_t end = std::min(t.span.end, doc.text.size());
            if (t.span.begin < end) add_lines(std::string_view(doc.text).substr(t.span.begin, end - t.span.begin));
        }
    }
    // `cell` without a heading that the text shows on a line above the rest.
    std::string_view without_heading(std::string_view cell) const {
        if (joined_.empty() || !opens_with_heading(cell)) return cell;
        const std::size_t* heading = joined_.find(cell);
        return heading == nullptr ? cell : text::trim(cell.substr(*heading));
    }

private:
    static constexpr std::size_t LONGEST_HEADING_LINE = 64;

    // Whether `cell` begins with a heading kept and a blank, as every joined
    // text does: most cells are turned away here, before any hashing of the
    // whole cell (the headings are few and their lengths fewer).
    bool opens_with_heading(std::string_view cell) const {
        for (std::size_t length = 1; length <= LONGEST_HEADING_LINE && length < cell.size(); ++length)
            if (heading_lengths_[length] && cell[length] == ' ' && headings_.find(cell.substr(0, length)) != nullptr)
                return true;
        return false;
    }

    void add_lines(std::string_view visible) {
        std::string_view heading;
        std::string key;
        for (std::size_t start = 0; start < visible.size();) {
            std::size_t lf = visible.find('\n', start);
            if (lf == std::string_view::npos) lf = visible.size();
            const std::string_view line = visible.substr(start, lf - start);
            start = lf + 1;
            if (!heading.empty()) {
                const std::string_view cell = text::trim(line.substr(0, line.find('\t')));
                if (!cell.empty()) {
                    key.assign(heading).append(" ").append(cell);
                    joined_.insert(key, heading.size());
                    headings_.insert(heading, true);
                    heading_lengths_[heading.size()] = true;
                }
            }
            heading = {};
            if (line.size() > LONGEST_HEADING_LINE || line.find('\t') != std::string_view::npos) continue;
            std::array<char, LONGEST_HEADING_LINE> lower{};
            for (std::size_t i = 0; i < line.size(); ++i) lower[i] = text::ascii_lower(line[i]);
            if (is_group_heading(std::string_view(lower.data(), line.size()))) heading = text::trim(line);
        }
    }

    core::StringTable<std::size_t> joined_;
    core::StringTable<bool> headings_;  // the headings of joined_
    std::array<bool, LONGEST_HEADING_LINE + 1> heading_lengths_{};
};

// Words after a name that mark it as the list's own holder ("Acme Corp.
// (Registrant)", "Acme Corp. (Parent)"): the registrant is no subsidiary.
constexpr std::array<std::string_view, 4> HOLDER_MARKS = {"(registrant)", "(the registrant)", "(parent)", "(parent company)"};

bool marked_as_holder(std::string_view name) {
    name = text::trim(name);
    return std::any_of(HOLDER_MARKS.begin(), HOLDER_MARKS.end(), [&](std::string_view m) {
        return name.size() >= m.size() && text::ascii_iequals(name.substr(name.size() - m.size()), m);
    });
}

// The registrant's own name where the list's title sets it on a line of its
// own: before a title that names no holder ("ACME CORP." over "SUBSIDIARIES")
// or after one that ends in "of" ("SUBSIDIARIES OF" over "ACME CORP."). Read
// in the lines of the opening; each is a name that is never a subsidiary.
constexpr std::size_t TITLE_LINES = 12;
constexpr std::size_t LONGEST_REGISTRANT_LINE = 120;

std::vector<std::string> registrant_lines(const text::html::Document& doc) {
    std::vector<std::string_view> lines;
    const std::string_view text_all = doc.text;
    for (std::size_t start = 0; start < text_all.size() && lines.size() < TITLE_LINES;) {
        std::size_t lf = text_all.find('\n', start);
        if (lf == std::string_view::npos) lf = text_all.size();
        lines.push_back(text::trim(text_all.substr(start, lf - start)));
        start = lf + 1;
    }
    std::vector<std::string> out;
    const auto add = [&](std::size_t i) {
        if (i >= lines.size()) return;
        const std::string_view line = lines[i];
        if (line.empty() || line.size() > LONGEST_REGISTRANT_LINE || line.find('\t') != std::string_view::npos) return;
        const std::string lower = text::ascii_lower(line);
        if (lower.contains("subsidiar") || lower.contains("exhibit") || is_group_heading(lower)) return;
        out.emplace_back(line);
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string lower = text::ascii_lower(lines[i]);
        while (!lower.empty() && (lower.back() == ':' || lower.back() == '.')) lower.pop_back();
        if (!lower.contains("subsidiar")) continue;
        if (lower.ends_with(" of")) add(i + 1);
        // "SUBSIDIARIES" / "OF" / the name, each on a line of its own.
        if (i + 2 < lines.size() && text::ascii_iequals(text::trim(lines[i + 1]), "of")) add(i + 2);
        if (lower.starts_with("subsidiar") || lower.starts_with("list of") || lower.starts_with("significant") ||
            lower.starts_with("principal"))
            if (i > 0) add(i - 1);
        break;  // the title only: a later heading of a group names no registrant
    }
    return out;
}

class Collector {
public:
    Collector(const TitleMarks& kept, std::span<const std::string> registrant) : kept_(kept), registrant_(registrant) {}
    void add(SubsidiaryEntry entry) {
        entry.name = std::string(without_note_marks(entry.name, kept_));
        if (entry.name.size() < 3 || marked_as_holder(entry.name)) return;
        for (const std::string& r : registrant_)
            if (text::ascii_iequals(without_note_marks(r, kept_), entry.name)) return;
        names_.add(entry.name);
        entries_.push_back(std::move(entry));
    }
    // The place of the group the next rows stand in (a table's heading row).
    void set_group_place(std::string_view place) { group_place_ = std::string(place); }
    // A row of a table read by its header's columns: the name cell and the
    // jurisdiction cell (the group's place when that is blank).
    void add_cells(std::string_view name_cell, std::string_view place_cell, const HeadedCells& headed) {
        const std::string_view name = headed.without_heading(name_cell);
        if (!usable_text(name, lower_)) return;
        const std::string_view place = text::trim(place_cell);
        add({std::string(name), place.empty() ? group_place_ : std::string(place)});
    }
    // A line of a list, or a row that holds one cell.
    // A jurisdiction alone on a line heads the names below it ("Delaware:"
    // over a group), unless it follows a name without one, whose place it
    // may be as well; any other heading ends the group.
    void add_line(std::string_view line) {
        line = without_bullet(text::trim(line));
        if (line.empty()) after_unplaced_ = false;
        if (!usable_text(line, lower_)) {
            note_heading(line);
            return;
        }
        // "Delaware:" passes as text; as a heading it is no name.
        if (lower_.ends_with(':') && note_heading(line)) return;
        // A line of the list's column names ("Name    Jurisdiction"), not a
        // name with the law it is organised under.
        if (is_header_text(lower_) && !split_law_place(line, lower_)) return;
        SubsidiaryEntry entry = split_line(line, lower_);
        if (entry.jurisdiction.empty()) entry.jurisdiction = group_place_;
        after_unplaced_ = entry.jurisdiction.empty();
        add(std::move(entry));
    }
    // A table row of a name cell and its jurisdiction cell (and perhaps an
    // ownership percentage between them).
    void add_row(std::span<const std::string_view> cells, const HeadedCells& headed) {
        // Two lists side by side, "name | place | name | place": each pair a row.
        if (cells.size() >= 4 && cells.size() % 2 == 0) {
            bool pairs = true;
            for (std::size_t i = 1; i < cells.size() && pairs; i += 2) pairs = is_place(lowered(text::trim(cells[i])));
            if (pairs) {
                for (std::size_t i = 0; i < cells.size(); i += 2) {
                    const std::string_view name = headed.without_heading(cells[i]);
                    if (usable_text(name, lower_)) add({std::string(name), std::string(cells[i + 1])});
                }
                return;
            }
        }
        const std::string_view name = headed.without_heading(cells[0]);
        if (!usable_text(name, lower_)) return;
        // The last cell naming a place; else the last one of text (a column
        // such as a trade name may stand after the jurisdiction).
        std::string jurisdiction;
        for (std::size_t i = cells.size(); i-- > 1;) {
            if (!is_place(lowered(text::trim(cells[i])))) continue;
            jurisdiction = cells[i];
            break;
        }
        for (std::size_t i = cells.size(); jurisdiction.empty() && i-- > 1;) {
            if (is_figure(cells[i]) || is_footnote(cells[i])) continue;
            jurisdiction = cells[i];
            break;
        }
        if (jurisdiction.empty()) jurisdiction = group_place_;
        add({std::string(name), std::move(jurisdiction)});
    }
    // The entries kept, each name once (the first one written of those
    // alike but for case).
    std::vector<SubsidiaryEntry> take() && {
        const std::vector<bool> first = names_.firsts();
        std::size_t kept = 0;
        for (std::size_t i = 0; i < entries_.size(); ++i)
            if (first[i]) {
                if (kept != i) entries_[kept] = std::move(entries_[i]);
                ++kept;
            }
        entries_.resize(kept);
        return std::move(entries_);
    }

    // A line that is no name: a jurisdiction heading starts a group (true),
    // another heading ends it.
    bool note_heading(std::string_view line) {
        if (line.empty() || line.size() > LONGEST_PLACE_HEADING) return false;
        std::array<char, LONGEST_PLACE_HEADING> buffer{};
        for (std::size_t i = 0; i < line.size(); ++i) buffer[i] = text::ascii_lower(line[i]);
        const std::string_view lower(buffer.data(), line.size());
        std::string_view place = text::trim(lower);
        if (place.ends_with(":")) place.remove_suffix(1);
        if (is_folded_jurisdiction(place)) {
            const std::size_t lead = std::size_t(place.data() - lower.data());
            group_place_ = after_unplaced_ ? std::string() : std::string(text::trim(line.substr(lead, place.size())));
            after_unplaced_ = false;
            return true;
        }
        // "Delaware Corporations:", "Subsidiaries organized in Texas": a heading by its words.
        if (const std::string_view named = heading_place(line); !named.empty()) {
            // A place alone ("Delaware, U.S.") may be the place of a name above without one.
            const bool bare = named.size() + 1 >= text::trim(line).size();
            group_place_ = bare && after_unplaced_ ? std::string() : std::string(named);
            after_unplaced_ = false;
            return true;
        }
        if (is_group_heading(lower) || is_section_heading(lower)) group_place_.clear();
        return false;
    }
    bool empty() const { return entries_.empty(); }

private:
    static constexpr std::size_t LONGEST_PLACE_HEADING = 64;

    // `s` lower-cased, in a buffer kept for the next call.
    std::string_view lowered(std::string_view s) {
        cell_lower_.assign(s);
        for (char& c : cell_lower_) c = text::ascii_lower(c);
        return cell_lower_;
    }

    const TitleMarks& kept_;
    std::span<const std::string> registrant_;
    std::string group_place_;
    bool after_unplaced_ = false;
    std::vector<SubsidiaryEntry> entries_;
    UniqueNames names_;  // of entries_, one by one
    std::string lower_;
    std::string cell_lower_;
};

// Whether `at` in the page's text opens a line or a cell: where a heading, a
// recital or an article's title begins, unlike a word inside a sentence or a
// name.
bool opens_line(std::string_view lower, std::size_t at) {
    return at == 0 || lower[at - 1] == '\n' || lower[at - 1] == '\t';
}

// The exhibit number a document's heading names: the first line (or cell) of
// its opening bytes that starts with "Exhibit" or "EX-" and a number
// ("Exhibit 21.1" gives "21.1", "EXHIBIT NO. 2.1" gives "2.1"); empty when
// none does. A reference inside a line ("Subsidiaries of the Registrant (as
// referred to in Exhibit 2.1)") names another document, not this one.
constexpr std::size_t EXHIBIT_HEADING_BYTES = 2000;

std::string_view heading_exhibit_number(std::string_view lower) {
    lower = lower.substr(0, std::min(lower.size(), EXHIBIT_HEADING_BYTES));
    for (std::string_view word : {std::string_view("exhibit"), std::string_view("ex-")}) {
        for (std::size_t at = lower.find(word); at != std::string_view::npos; at = lower.find(word, at + 1)) {
            if (!opens_line(lower, at)) continue;
            std::size_t pos = at + word.size();
            while (pos < lower.size() && (lower[pos] == ' ' || lower[pos] == ':' || lower[pos] == '#')) ++pos;
            if (lower.substr(pos).starts_with("no.")) pos += 3;
            while (pos < lower.size() && lower[pos] == ' ') ++pos;
            const std::size_t first = pos;
            while (pos < lower.size() && (text::is_ascii_digit(lower[pos]) ||
                                          (lower[pos] == '.' && pos + 1 < lower.size() && text::is_ascii_digit(lower[pos + 1]))))
                ++pos;
            if (pos > first) return lower.substr(first, pos - first);
        }
    }
    return {};
}

// Wording of an agreement (a merger, a purchase, a plan of reorganisation)
// that no list of subsidiaries holds. Recitals, articles and sections count
// only as the clauses they open: at the start of a line ("WHEREAS, the
// Company ...", "ARTICLE I" alone or before a period, colon or dash), not
// inside a subsidiary's name ("Whereas Holdings LLC", "Article I Capital LP").
enum class Place : std::uint8_t {
    anywhere,    // a phrase no name holds
    opens_line,  // a recital or closing clause: at the start of a line
    titles_line, // an article's or section's number: opening a line that ends
                 // there or goes on after a period, colon or dash
};
struct AgreementMarker {
    std::string_view phrase;
    Place place;
};
constexpr std::array<AgreementMarker, 10> AGREEMENT_MARKERS = {{
    {"agreement and plan of", Place::anywhere},
    {"whereas,", Place::opens_line},
    {"now, therefore", Place::opens_line},
    {"in witness whereof", Place::opens_line},
    {"the parties hereto", Place::anywhere},
    {"hereinafter", Place::anywhere},
    {"article i", Place::titles_line},
    {"section 1.01", Place::titles_line},
    {"section 1.1", Place::titles_line},
    {"entire agreement", Place::anywhere},
}};
// Markers it takes to call a document an agreement: one could stand in a
// subsidiary's name or a footnote.
constexpr std::size_t AGREEMENT_MARKERS_NEEDED = 2;

// Whether what follows an article's or section's number at `end` closes its
// title: the line (or cell) ends, or a period, colon or dash follows. A name
// goes on with a word ("Article I Capital LP"), a later number with a digit
// or numeral ("Article II", "Section 1.10").
bool ends_clause_number(std::string_view lower, std::size_t end) {
    std::size_t p = end;
    while (p < lower.size() && lower[p] == ' ') ++p;
    if (p >= lower.size() || lower[p] == '\n' || lower[p] == '\t') return true;
    if (p == end && lower[p] != '.' && lower[p] != ':') return false;
    if (lower[p] == '.' || lower[p] == ':' || lower[p] == '-') return p + 1 >= lower.size() || !text::is_ascii_digit(lower[p + 1]);
    return lower.substr(p).starts_with("\u2013") || lower.substr(p).starts_with("\u2014");
}

bool holds_marker(std::string_view lower, const AgreementMarker& m) {
    for (std::size_t at = lower.find(m.phrase); at != std::string_view::npos; at = lower.find(m.phrase, at + 1)) {
        if (m.place == Place::anywhere) return true;
        if (!opens_line(lower, at)) continue;
        if (m.place == Place::opens_line || ends_clause_number(lower, at + m.phrase.size())) return true;
    }
    return false;
}

// Whether some row of the table holds two cells of text or more.
bool holds_pairs(const text::html::Table& t) {
    return std::any_of(t.rows.begin(), t.rows.end(), [](const text::html::Row& row) {
        return std::count_if(row.begin(), row.end(), [](const std::string& c) { return !text::trim(c).empty(); }) >= 2;
    });
}

// Words of a header cell over the names, and over their places.
constexpr std::array<std::string_view, 5> NAME_HEADER_WORDS = {"name", "subsidiar", "entity", "entities", "company"};
constexpr std::array<std::string_view, 9> PLACE_HEADER_WORDS = {
    "jurisdiction", "state", "country", "place of", "incorporat", "organiz", "domicile", "formation", "location",
};
constexpr std::array<std::string_view, 4> FIGURE_HEADER_WORDS = {"percent", "%", "owned", "ownership"};

// The columns of the names and of their places as the header row at `header`
// names them, in whichever order it sets them; nothing unless it names both
// apart (one column of "Name and Jurisdiction" names neither apart).
struct PairColumns {
    std::vector<text::html::Column> columns;
    std::size_t name = 0;
    std::size_t place = 0;
};

std::optional<PairColumns> pair_columns(const text::html::Table& t, std::size_t header) {
    PairColumns out;
    out.columns = text::html::header_columns(t, header + 1);
    std::vector<std::string_view> not_names(PLACE_HEADER_WORDS.begin(), PLACE_HEADER_WORDS.end());
    not_names.insert(not_names.end(), FIGURE_HEADER_WORDS.begin(), FIGURE_HEADER_WORDS.end());
    std::vector<std::string_view> not_places(FIGURE_HEADER_WORDS.begin(), FIGURE_HEADER_WORDS.end());
    not_places.push_back("name");
    const auto name = text::html::find_column(out.columns, NAME_HEADER_WORDS, not_names);
    const auto place = text::html::find_column(out.columns, PLACE_HEADER_WORDS, not_places);
    if (!name || !place || *name == *place) return std::nullopt;
    // Two lists side by side ("Name | Jurisdiction | Name | Jurisdiction"):
    // each row holds pairs, which the reading by position takes apart.
    const std::span<const text::html::Column> rest = std::span<const text::html::Column>(out.columns).subspan(*name + 1);
    if (text::html::find_column(rest, NAME_HEADER_WORDS, not_names)) return std::nullopt;
    out.name = *name;
    out.place = *place;
    return out;
}

// A table of names beside other cells: its header row (when one names the
// columns) gives each column's role; group headings (a place alone in a row,
// a heading spread over the columns) give their place to the rows under
// them; a row of stacked names beside as many stacked places is one row per
// line.
void read_pair_table(const text::html::Document& doc, const text::html::Table& t, const HeadedCells& headed,
                     std::span<const std::string> registrant, Collector& out) {
    std::size_t header = std::size_t(-1);
    for (std::size_t r = 0; r < t.rows.size(); ++r) {
        const text::html::Row cells = text::html::non_empty(t.rows[r]);
        if (cells.size() >= 2 && is_header_row(cells)) {
            header = r;
            break;
        }
        if (cells.size() >= 2) break;  // rows of names before any header
    }
    const std::optional<PairColumns> roles = header == std::size_t(-1) ? std::nullopt : pair_columns(t, header);

    text::html::BodyReading reading;
    reading.first_row = header == std::size_t(-1) ? 0 : header + 1;
    reading.is_heading = [](std::string_view cell) {
        const std::string lower = text::ascii_lower(cell);
        return is_group_heading(lower) || is_place(lower) || is_section_heading(lower) || !heading_place(cell).empty();
    };
    reading.not_rows = registrant;
    // Stacked lines are rows only when each line's place is a place: text
    // wrapped over two lines in both cells is one row.
    reading.lines_are_rows = [](const std::vector<text::html::Row>& lines) {
        for (const text::html::Row& line : lines) {
            const text::html::Row cells = text::html::non_empty(line);
            if (cells.size() < 2 || !is_place(text::ascii_lower(text::trim(cells.back())))) return false;
        }
        return true;
    };
    std::vector<std::string_view> cells;
    std::string group;            // the last group heading read
    std::string_view group_place; // the place it names
    std::vector<std::size_t> under;
    text::html::for_each_body_row(doc, t, reading, [&](const text::html::Row& row, std::size_t r, std::size_t,
                                                       std::string_view row_group) {
        if (row_group != group) {
            group.assign(row_group);
            group_place = heading_place(group);
        }
        out.set_group_place(group_place);
        text::html::non_empty_views(row, cells);
        if (cells.empty() || is_header_row(cells)) return;  // a header repeated over a page
        if (cells.size() == 1) {
            out.add_line(cells[0]);
            return;
        }
        if (roles) {
            under = text::html::column_of_cells(t, r, roles->columns);
            std::string_view name, place;
            for (std::size_t i = 0; i < row.size() && i < under.size(); ++i) {
                const std::string_view cell = text::trim(row[i]);
                if (cell.empty()) continue;
                if (under[i] == roles->name && name.empty()) name = cell;
                else if (under[i] == roles->place && place.empty() && !is_figure(cell) && !is_footnote(cell)) place = cell;
            }
            if (!name.empty()) {
                out.add_cells(name, place, headed);
                return;
            }
        }
        out.add_row(cells, headed);
    });
}

// The entries by name, then jurisdiction. A long list is sorted through
// small keys, eight bytes of a name and the entry's index, eight bytes at a
// time: the keys are sorted by the first eight bytes of each name, each run
// of keys alike there by the next eight, and so on, so the sort moves 16
// bytes, and reads each name about once per eight bytes of it, however many
// names begin alike ("Acme Holdings ...").
std::vector<SubsidiaryEntry> sorted(std::vector<SubsidiaryEntry> entries) {
    struct Key {
        std::uint64_t chunk;  // eight bytes of the name from the run's depth, big-endian, zero after its end
        std::size_t index;
    };
    const auto chunk_at = [&](std::size_t index, std::size_t depth) {
        const std::string& name = entries[index].name;
        std::uint64_t chunk = 0;
        for (std::size_t b = 0; b < 8; ++b) {
            const std::size_t at = depth + b;
            chunk = (chunk << 8) | (at < name.size() ? static_cast<unsigned char>(name[at]) : 0u);
        }
        return chunk;
    };
    const auto whole = [&](const Key& a, const Key& b) {
        const SubsidiaryEntry& x = entries[a.index];
        const SubsidiaryEntry& y = entries[b.index];
        if (x.name != y.name) return x.name < y.name;
        return x.jurisdiction < y.jurisdiction;
    };
    constexpr std::size_t FEW = 16;  // runs this short are sorted by whole names
    std::vector<Key> keys(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) keys[i] = {0, i};
    // Runs [begin, end) whose names agree on their first `depth` bytes (zero
    // padding a shorter name, which the chunk order keeps before a longer one).
    struct Run {
        std::size_t begin, end, depth;
    };
    std::vector<Run> runs{{0, keys.size(), 0}};
    while (!runs.empty()) {
        const Run run = runs.back();
        runs.pop_back();
        const auto first = keys.begin() + std::ptrdiff_t(run.begin);
        const auto last = keys.begin() + std::ptrdiff_t(run.end);
        if (run.end - run.begin <= FEW) {
            std::sort(first, last, whole);
            continue;
        }
        for (auto k = first; k != last; ++k) k->chunk = chunk_at(k->index, run.depth);
        std::sort(first, last, [](const Key& a, const Key& b) { return a.chunk < b.chunk; });
        for (auto from = first; from != last;) {
            auto to = from + 1;
            while (to != last && to->chunk == from->chunk) ++to;
            if (to - from > 1) {
                const std::size_t next = run.depth + 8;
                const bool ended = std::all_of(from, to, [&](const Key& k) { return entries[k.index].name.size() <= next; });
                // Names all ended within these bytes differ at most by
                // trailing zero bytes: whole names settle them.
                if (ended) std::sort(from, to, whole);
                else runs.push_back({std::size_t(from - keys.begin()), std::size_t(to - keys.begin()), next});
            }
            from = to;
        }
    }
    // Entry keys[k].index goes to place k: each cycle of that permutation
    // is walked once, moving the entries within the list (no second list).
    for (std::size_t start = 0; start < keys.size(); ++start) {
        if (keys[start].index == start) continue;
        SubsidiaryEntry held = std::move(entries[start]);
        std::size_t at = start;
        while (keys[at].index != start) {
            const std::size_t from = keys[at].index;
            entries[at] = std::move(entries[from]);
            keys[at].index = at;
            at = from;
        }
        entries[at] = std::move(held);
        keys[at].index = at;
    }
    return entries;
}

}  // namespace

bool is_subsidiary_list(const text::html::Document& doc) {
    if (const std::string_view number = heading_exhibit_number(doc.lower); !number.empty())
        return number == "21" || number.starts_with("21.");
    std::size_t markers = 0;
    for (const AgreementMarker& marker : AGREEMENT_MARKERS)
        if (holds_marker(doc.lower, marker) && ++markers >= AGREEMENT_MARKERS_NEEDED) return false;
    return true;
}

std::span<const std::string_view> jurisdictions() { return JURISDICTION_NAMES; }

bool is_jurisdiction(std::string_view text_part) { return is_folded_jurisdiction(text::ascii_lower(text_part)); }

std::vector<SubsidiaryEntry> parse_subsidiaries(std::string_view document) { return subsidiaries_of(text::html::parse(document)); }

std::vector<SubsidiaryEntry> subsidiaries_of(const text::html::Document& doc) {
    if (!is_subsidiary_list(doc)) return {};

    // A list laid out as a table: every row with a name and another cell.
    const TitleMarks kept = title_marks(doc);
    const std::vector<std::string> registrant = registrant_lines(doc);
    Collector table(kept, registrant);
    const HeadedCells headed(doc);
    bool has_pairs = false;
    for (const text::html::Table& t : doc.tables) {
        if (!holds_pairs(t)) {
            // A list of one name per row: read as lines, each heading before the names it heads.
            for (const text::html::Row& row : t.rows) {
                const text::html::Row cells = text::html::non_empty(row);
                if (cells.size() == 1) table.add_line(cells[0]);
            }
            continue;
        }
        has_pairs = true;
        read_pair_table(doc, t, headed, registrant, table);
    }

    Collector lines(kept, registrant);
    if (!has_pairs || table.empty()) {
        std::size_t start = 0;
        while (start <= doc.text.size()) {
            std::size_t lf = doc.text.find('\n', start);
            if (lf == std::string::npos) lf = doc.text.size();
            lines.add_line(std::string_view(doc.text).substr(start, lf - start));
            start = lf + 1;
        }
    }
    std::vector<SubsidiaryEntry> entries = (has_pairs && !table.empty()) ? std::move(table).take() : std::move(lines).take();

    return sorted(std::move(entries));
}

}  // namespace sec::parsers::exhibit21
