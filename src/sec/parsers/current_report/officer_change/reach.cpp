// The part of a report the changes are read in: the officers' item, less the
// text of the other items.
#include "sec/parsers/current_report/officer_change/internal.hpp"
#include "text/unicode.hpp"

namespace sec::parsers::officer_change::detail {

// Whether the "item" at `at` opens a line: a heading, not a reference in prose.
bool opens_line(std::string_view lower, std::size_t at) {
    std::size_t b = at;
    while (b > 0 && (lower[b - 1] == ' ' || lower[b - 1] == '\t')) --b;
    return b == 0 || lower[b - 1] == '\n';
}

// The code of today's form ("5.02") after the heading word "item" at `at`.
std::optional<std::string_view> code_after(std::string_view lower, std::size_t at) {
    const std::string_view rest = lower.substr(at + 4);
    if (rest.size() < 5 || (rest[0] != ' ' && rest[0] != '\n' && rest[0] != '\t')) return std::nullopt;
    const std::string_view code = rest.substr(1, 4);
    if (!text::is_ascii_digit(code[0]) || code[1] != '.' || !text::is_ascii_digit(code[2]) ||
        !text::is_ascii_digit(code[3]))
        return std::nullopt;
    return code;
}

// Today's form: the first "Item 5.02" (in any letter case, anywhere); the
// parts under other items after it ("Item 5.07 Submission of Matters to a
// Vote": the nominees and votes named there are no officer changes) run from
// another item's heading (at a line start) to the next Item 5.02 heading.
ItemReach current_reach(std::string_view text, std::string_view lower) {
    ItemReach r;
    for (std::size_t at = lower.find("item"); at != std::string_view::npos; at = lower.find("item", at + 1))
        if (const auto code = code_after(lower, at); code && *code == "5.02") {
            r.item = at;
            break;
        }
    if (r.item == std::string_view::npos) return r;
    std::size_t open = std::string_view::npos;
    for (std::size_t at = lower.find("item", r.item); at != std::string_view::npos; at = lower.find("item", at + 1)) {
        if (!opens_line(lower, at)) continue;
        const auto code = code_after(lower, at);
        if (!code) continue;
        if (*code == "5.02") {
            if (open != std::string_view::npos) r.others.emplace_back(open, at);
            open = std::string_view::npos;
        } else if (open == std::string_view::npos) {
            open = at;
        }
    }
    if (open != std::string_view::npos) r.others.emplace_back(open, lower.size());
    constexpr std::size_t LONGEST_HEADING = 300;
    r.heading_end = std::min(text.size(), std::min(text.find('\n', r.item), r.item + LONGEST_HEADING));
    return r;
}

// The form used before August 2004: the text of its "Item 5. Other Events"
// and "Item 6. Resignations of Registrant's Directors" as the item reader
// places its items; everything else from the first of them on is left out.
ItemReach old_form_reach(const text::html::Document& doc, std::span<const eightk::ItemSection> sections) {
    ItemReach r;
    std::size_t last = 0;
    for (const eightk::ItemSection& section : sections) {
        const std::string_view code = section.item.item_code;
        if (code != "5" && code != "6") continue;
        if (r.item == std::string_view::npos) {
            r.item = section.span.begin;
            r.heading_end = std::min(doc.text.size(), doc.text.find('\n', section.span.begin));
        } else if (section.span.begin > last) {
            r.others.emplace_back(last, section.span.begin);
        }
        last = std::max(last, section.span.end);
    }
    if (r.item != std::string_view::npos && last < doc.text.size()) r.others.emplace_back(last, doc.text.size());
    return r;
}

// Whether the code of the officers' item opens a line or cell without the
// word "Item" before it: only then are the page's headings read whole.
bool heads_without_the_word(std::string_view text) {
    constexpr std::string_view CODE = "5.02";
    for (std::size_t at = text.find(CODE); at != std::string_view::npos; at = text.find(CODE, at + 1)) {
        std::size_t b = at;
        while (b > 0 && text[b - 1] == ' ') --b;
        if (b == 0 || text[b - 1] == '\n' || text[b - 1] == '\t') return true;
    }
    return false;
}

// The officers' item as the item reader places it (a heading cell with the
// code alone, "5.02" beside its title): from its heading on, less the text of
// the other items after it.
ItemReach section_reach(const text::html::Document& doc) {
    ItemReach r;
    const std::vector<eightk::ItemSection> sections = eightk::item_sections(doc);
    for (const eightk::ItemSection& section : sections) {
        if (section.item.item_code == "5.02") {
            if (r.item == std::string_view::npos) {
                r.item = section.span.begin;
                r.heading_end = std::min(doc.text.size(), doc.text.find('\n', section.span.begin));
            }
            continue;
        }
        if (r.item == std::string_view::npos || section.span.begin < r.item) continue;
        if (!r.others.empty() && section.span.begin <= r.others.back().second)
            r.others.back().second = std::max(r.others.back().second, section.span.end);
        else
            r.others.emplace_back(section.span.begin, section.span.end);
    }
    return r;
}

}  // namespace sec::parsers::officer_change::detail
