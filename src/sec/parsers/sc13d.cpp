// Schedule 13D/13G cover pages: each reporting-person heading opens a block that
// runs to the next heading; the numbered rows inside it give names and counts.
#include "sec/parsers/sc13d.hpp"

#include "sec/parsers/html_text.hpp"
#include "text/unicode.hpp"

#include <algorithm>
#include <charconv>
#include <limits>

namespace sec::parsers::sc13d {

namespace {

constexpr std::size_t NPOS = std::string_view::npos;

// A cover page with no later heading ends this many bytes after its own.
constexpr std::size_t LAST_BLOCK_BYTES = 6000;
// Without a row (2), (3) or (4) label the name is looked for this far.
constexpr std::size_t NAME_WINDOW_BYTES = 200;
constexpr std::size_t ROW_READ_CHARS = 120;
constexpr std::size_t PURPOSE_CHARS = 1000;

// Tags out, one blank per '>'. The no-break-space references become a blank
// too: left as they are, their letters would begin a reporting person's name
// ("nbsp; Acme") and the digits of "&#160;" would read as a share count. No
// other reference is decoded.
constexpr std::array NO_BREAK_SPACES = {
    html_text::Entity{"&nbsp;", ' '},
    html_text::Entity{"&#160;", ' '},
};

std::string strip_tags(std::string_view in) {
    return html_text::strip_markup(in, NO_BREAK_SPACES, html_text::Spacing::Keep);
}

// Earliest heading at or after a position. Positions only grow during one
// document, so each heading's next occurrence is searched again only once the
// loop has passed it: the whole loop stays one pass over the text.
struct HeadingFinder {
    std::string_view upper;
    std::array<std::size_t, REPORTING_PERSON_HEADINGS.size()> next{};
    std::array<bool, REPORTING_PERSON_HEADINGS.size()> known{};

    struct Hit {
        std::size_t at = NPOS;
        std::size_t index = 0;
    };

    Hit earliest(std::size_t pos) {
        Hit hit;
        for (std::size_t i = 0; i < REPORTING_PERSON_HEADINGS.size(); ++i) {
            if (!known[i] || (next[i] != NPOS && next[i] < pos)) {
                next[i] = upper.find(REPORTING_PERSON_HEADINGS[i], pos);
                known[i] = true;
            }
            // Strictly earlier only: at one position the earlier table row wins.
            if (next[i] != NPOS && (hit.at == NPOS || next[i] < hit.at)) hit = {next[i], i};
        }
        return hit;
    }
};

// Drops the characters before the first alphabetic one (letters of any script).
std::string_view from_first_alphabetic(std::string_view s) {
    std::size_t pos = 0;
    while (pos < s.size()) {
        const text::CodePoint cp = text::decode_at(s, pos);
        if (text::is_alphabetic(cp.value)) break;
        pos += cp.length;
    }
    return s.substr(pos);
}

std::string_view first_line(std::string_view s) {
    const std::size_t lf = s.find('\n');
    if (lf == NPOS) return s;
    std::string_view line = s.substr(0, lf);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

std::string_view name_window(std::string_view block) {
    // The first label present in this order, not the earliest of the three.
    for (std::string_view label : {std::string_view("(2)"), std::string_view("(3)"), std::string_view("(4)")})
        if (const std::size_t at = block.find(label); at != NPOS) return block.substr(0, at);
    return block.substr(0, text::floor_char_boundary(block, NAME_WINDOW_BYTES));
}

std::string filer_name(std::string_view block) {
    std::string_view name = text::trim(name_window(block));
    name = text::trim(first_line(from_first_alphabetic(name)));
    return std::string(name);
}

// Row (13): the first run of digits and '.' directly followed by '%'.
double percent_after_label(std::string_view block) {
    constexpr std::string_view label = "(13)";
    const std::size_t at = block.find(label);
    if (at == NPOS) return 0.0;
    std::string run;
    std::size_t pos = at + label.size();
    for (std::size_t examined = 0; examined < ROW_READ_CHARS && pos < block.size(); ++examined) {
        const text::CodePoint cp = text::decode_at(block, pos);
        pos += cp.length;
        const char32_t c = cp.value;
        if ((c >= '0' && c <= '9') || c == '.') {
            run.push_back(char(c));
        } else if (c == '%') {
            if (run.empty()) continue;
            double value = 0.0;
            const auto [end, ec] = std::from_chars(run.data(), run.data() + run.size(), value);
            if (ec != std::errc() || end != run.data() + run.size()) return 0.0;
            return value;
        } else {
            run.clear();
        }
    }
    return 0.0;
}

// "Amendment No. 3": the number must follow the words, separated only by blanks
// and the punctuation of such a heading. A first filing prints the words with an
// empty blank, and any digit run further on (a CUSIP, a date) is no amendment number.
std::optional<std::uint32_t> amendment_number(std::string_view upper) {
    constexpr std::string_view marker = "AMENDMENT NO";
    const std::size_t at = upper.find(marker);
    if (at == NPOS) return std::nullopt;
    std::size_t pos = at + marker.size();
    // The rest of the word ("NOS.").
    while (pos < upper.size() && text::is_ascii_alpha(upper[pos])) ++pos;
    while (pos < upper.size()) {
        const char c = upper[pos];
        if (c == '.' || c == ':' || c == '#') {
            ++pos;
        } else if (const std::size_t w = text::white_space_length_at(upper, pos)) {
            pos += w;
        } else {
            break;
        }
    }
    const std::size_t first = pos;
    while (pos < upper.size() && text::is_ascii_digit(upper[pos])) ++pos;
    if (pos == first) return std::nullopt;
    std::uint32_t value = 0;
    const auto [end, ec] = std::from_chars(upper.data() + first, upper.data() + pos, value);
    if (ec != std::errc() || end != upper.data() + pos) return std::nullopt;
    return value;
}

CoverPage read_cover_page(std::string_view block, std::string name) {
    CoverPage page;
    page.filer_name = std::move(name);
    page.source_of_funds = line_after_label(block, "(4)");
    page.citizenship = line_after_label(block, "(6)");
    page.sole_voting_power = number_after_label(block, "(7)");
    page.shared_voting_power = number_after_label(block, "(8)");
    page.sole_dispositive_power = number_after_label(block, "(9)");
    page.shared_dispositive_power = number_after_label(block, "(10)");
    page.aggregate_amount = number_after_label(block, "(11)");
    page.percent_of_class = percent_after_label(block);
    page.type_of_reporting_person = line_after_label(block, "(14)");
    return page;
}

}  // namespace

std::uint64_t number_after_label(std::string_view text, std::string_view label) {
    const std::size_t at = text.find(label);
    if (at == NPOS) return 0;
    std::uint64_t value = 0;
    bool any_digit = false;
    bool overflow = false;
    std::size_t pos = at + label.size();
    for (std::size_t examined = 0; examined < ROW_READ_CHARS && pos < text.size(); ++examined) {
        const text::CodePoint cp = text::decode_at(text, pos);
        pos += cp.length;
        const char32_t c = cp.value;
        if (c >= '0' && c <= '9') {
            any_digit = true;
            const std::uint64_t digit = c - '0';
            if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) overflow = true;
            else value = value * 10 + digit;
        } else if (c == ',') {
            continue;
        } else if (any_digit) {
            break;
        }
    }
    return (any_digit && !overflow) ? value : 0;
}

std::string line_after_label(std::string_view text, std::string_view label) {
    const std::size_t at = text.find(label);
    if (at == NPOS) return {};
    std::string_view rest = first_line(text.substr(at + label.size()));
    std::size_t pos = 0;
    while (pos < rest.size()) {
        const text::CodePoint cp = text::decode_at(rest, pos);
        if (text::is_alphanumeric(cp.value)) break;
        pos += cp.length;
    }
    return std::string(text::take_chars(text::trim(rest.substr(pos)), ROW_READ_CHARS));
}

Schedule13Document parse_cover_pages(std::string_view document) {
    Schedule13Document result;
    const std::string plain = strip_tags(document);

    if (auto section = html_text::find_item_section(plain, "4"))
        result.purpose_text = text::truncate_with_ellipsis(*section, PURPOSE_CHARS);

    const std::string upper = text::ascii_upper(plain);
    const std::string_view text = plain;
    HeadingFinder headings{upper};
    std::size_t pos = 0;
    while (true) {
        const HeadingFinder::Hit hit = headings.earliest(pos);
        if (hit.at == NPOS) break;
        const std::string_view heading = REPORTING_PERSON_HEADINGS[hit.index];
        std::size_t start = hit.at + heading.size();
        // "(1) NAMES OF REPORTING PERSONS" matches the first heading, which lacks
        // the final S; left in place, that S would become the name (a lone "S"
        // line, so the person would be lost) or its first letter.
        if (heading.ends_with("PERSON") && start < upper.size() && upper[start] == 'S') ++start;

        const HeadingFinder::Hit following = headings.earliest(start);
        std::size_t end = following.at;
        if (end == NPOS) end = text::floor_char_boundary(text, start + std::min(LAST_BLOCK_BYTES, text.size() - start));
        const std::string_view block = text.substr(start, end - start);

        if (std::string name = filer_name(block); name.size() > 2)
            result.cover_pages.push_back(read_cover_page(block, std::move(name)));

        pos = end;
        if (end >= text.size()) break;
    }

    result.amendment_number = amendment_number(upper);
    return result;
}

}  // namespace sec::parsers::sc13d
