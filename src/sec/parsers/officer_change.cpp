// Officer-change reader: honorific, name, then a fixed byte window around it
// that supplies the kind of change, the title, the date and the summary.
#include "sec/parsers/officer_change.hpp"

#include "sec/parsers/html_text.hpp"
#include "sec/parsers/month_names.hpp"
#include "text/unicode.hpp"

#include <algorithm>
#include <utility>

namespace sec::parsers::officer_change {

namespace {

constexpr std::string_view GATE = "item 5.02";
constexpr std::size_t MAX_NAME_WORDS = 3;
// A run longer than this without white space is no word of a name. Without the
// bound, text such as "Mr.Mr.Mr..." would make every candidate read the rest of
// the document as its first word, and the scan would grow with the square of
// the document.
constexpr std::size_t MAX_NAME_WORD_BYTES = 96;
constexpr std::size_t WINDOW_BEFORE = 220;
constexpr std::size_t WINDOW_AFTER = 320;
constexpr std::string_view DATE_KEYWORD = "effective";
constexpr std::size_t DATE_CHARS = 20;
constexpr std::size_t DATE_MAX_BYTES = 18;
constexpr int YEAR_MIN = 1990;
constexpr int YEAR_MAX = 2099;
constexpr std::size_t SUMMARY_CHARS = 240;
constexpr std::size_t MAX_RECORDS = 25;

// The last character of `s` as the forward walk would step it: a malformed
// tail counts as one replacement character of one byte.
text::CodePoint last_char(std::string_view s) {
    const std::size_t start = text::floor_char_boundary(s, s.size() - 1);
    const text::CodePoint cp = text::decode_at(s, start);
    if (start + cp.length != s.size()) return {text::REPLACEMENT_CHARACTER, 1};
    return cp;
}

// One to three words after the honorific: the first must begin with A-Z, the
// next ones are taken while they do. Possessive and trailing punctuation removed.
std::optional<std::string> read_name(std::string_view text, std::size_t pos) {
    std::string name;
    for (std::size_t word = 0; word < MAX_NAME_WORDS; ++word) {
        while (std::size_t w = text::white_space_length_at(text, pos)) pos += w;
        if (pos >= text.size() || !text::is_ascii_upper(text[pos])) break;
        std::size_t end = pos;
        while (end < text.size() && end - pos <= MAX_NAME_WORD_BYTES && text::white_space_length_at(text, end) == 0)
            ++end;
        if (end - pos > MAX_NAME_WORD_BYTES) break;
        if (!name.empty()) name.push_back(' ');
        name.append(text.substr(pos, end - pos));
        pos = end;
    }
    if (name.ends_with("'s")) {
        name.resize(name.size() - 2);
    } else if (name.ends_with("\u2019s")) {
        name.resize(name.size() - 4);
    }
    while (!name.empty()) {
        const text::CodePoint cp = last_char(name);
        if (text::is_alphanumeric(cp.value)) break;
        name.resize(name.size() - cp.length);
    }
    if (name.size() < 2) return std::nullopt;
    return name;
}

// The end of the first maximal run of exactly four ASCII digits whose value is
// an accepted year.
std::optional<std::size_t> find_year_end(std::string_view s) {
    std::size_t pos = 0;
    while (pos < s.size()) {
        if (!text::is_ascii_digit(s[pos])) { ++pos; continue; }
        const std::size_t begin = pos;
        int value = 0;
        while (pos < s.size() && text::is_ascii_digit(s[pos])) {
            if (pos - begin < 4) value = value * 10 + (s[pos] - '0');
            ++pos;
        }
        if (pos - begin == 4 && value >= YEAR_MIN && value <= YEAR_MAX) return pos;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string_view> find_month_date(std::string_view text) {
    for (std::string_view month : MONTH_NAMES) {
        const std::size_t at = text.find(month);
        if (at == std::string_view::npos) continue;
        const std::string_view span = text::take_chars(text.substr(at), DATE_CHARS);
        const std::optional<std::size_t> year_end = find_year_end(span);
        if (!year_end) continue;
        std::size_t cut = 0;
        while (cut < span.size() && cut < DATE_MAX_BYTES) cut += text::decode_at(span, cut).length;
        // The byte limit alone would cut into the year ('December 25th, 202') or
        // before it, a wrong or yearless date; it never stops short of the year's end.
        cut = std::max(cut, *year_end);
        const std::size_t period = span.find('.', 1);
        if (period != std::string_view::npos) cut = std::min(cut, period);
        return text::trim(span.substr(0, cut));
    }
    return std::nullopt;
}

std::vector<OfficerChange> parse_officer_changes(std::string_view document) {
    std::vector<OfficerChange> changes;
    const std::string converted = html_text::html_to_text(document);
    const std::string lowered = text::ascii_lower(converted);
    const std::string_view text = converted;
    const std::string_view lower = lowered;
    if (lower.find(GATE) == std::string_view::npos) return changes;

    for (std::string_view honorific : HONORIFICS) {
        for (std::size_t h = text.find(honorific); h != std::string_view::npos;
             h = text.find(honorific, h + honorific.size())) {
            std::optional<std::string> name = read_name(text, h + honorific.size());
            if (!name) continue;

            const std::size_t begin = text::floor_char_boundary(text, h > WINDOW_BEFORE ? h - WINDOW_BEFORE : 0);
            const std::size_t end = text::ceil_char_boundary(text, h + WINDOW_AFTER);
            const std::string_view window = text.substr(begin, end - begin);
            const std::string_view lower_window = lower.substr(begin, end - begin);

            const auto stem = std::find_if(OFFICER_CHANGE_TYPES.begin(), OFFICER_CHANGE_TYPES.end(),
                                           [&](const ChangeStem& s) { return lower_window.find(s.stem) != std::string_view::npos; });
            if (stem == OFFICER_CHANGE_TYPES.end()) continue;

            // One record per person and kind of change, however often the notice names them.
            const bool repeated = std::any_of(changes.begin(), changes.end(), [&](const OfficerChange& c) {
                return c.change_type == stem->change_type && c.person_name == *name;
            });
            if (repeated) continue;

            const auto title = std::find_if(OFFICER_TITLES.begin(), OFFICER_TITLES.end(),
                                            [&](std::string_view t) { return window.find(t) != std::string_view::npos; });

            // Prefer a date after "effective"; with none there, any date of the window.
            const std::size_t keyword = lower_window.find(DATE_KEYWORD);
            const std::size_t from =
                keyword == std::string_view::npos ? 0 : std::min(keyword + DATE_KEYWORD.size(), window.size());
            std::optional<std::string_view> date = find_month_date(window.substr(from));
            if (!date && from != 0) date = find_month_date(window);

            OfficerChange& change = changes.emplace_back();
            change.person_name = std::move(*name);
            change.change_type = stem->change_type;
            if (title != OFFICER_TITLES.end()) change.position_title = *title;
            if (date) change.effective_date = *date;
            change.reason_summary = text::truncate_with_ellipsis(text::collapse_white_space(window), SUMMARY_CHARS);
            if (changes.size() == MAX_RECORDS) return changes;
        }
    }
    return changes;
}

}  // namespace sec::parsers::officer_change
