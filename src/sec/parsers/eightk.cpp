// The items a Form 8-K declares ("Item 5.02 Departure of Directors ..."): one
// record per distinct item code, with the title written after it.
#include "sec/parsers/eightk.hpp"

#include "text/html.hpp"
#include "text/unicode.hpp"

#include <algorithm>
#include <array>

namespace sec::parsers::eightk {

namespace {

// The heading word, matched in the lower-cased visible text. Any white space
// the page shows between it and the number (a blank, a line break, a thin or
// no-break space, written raw or as a reference) reads as the one separator
// the text layer leaves.
constexpr std::string_view ITEM_WORD = "item";

// Official item titles are at most about 170 characters: a longer block is a
// heading run into its first paragraph, cut at its first sentence end.
constexpr std::size_t LONGEST_TITLE = 200;

bool is_break(char32_t c) { return c == U'.' || text::is_white_space(c); }

struct ItemTitle {
    std::string_view code;
    std::string_view title;
};

// The titles Form 8-K gives its items, to tell a heading wrapped onto a
// second block ("... Appointment" / "of Certain Officers; ...") from the
// paragraph after it.
constexpr std::array ITEM_TITLES = {
    ItemTitle{"1.01", "Entry into a Material Definitive Agreement"},
    ItemTitle{"1.02", "Termination of a Material Definitive Agreement"},
    ItemTitle{"1.03", "Bankruptcy or Receivership"},
    ItemTitle{"1.04", "Mine Safety - Reporting of Shutdowns and Patterns of Violations"},
    ItemTitle{"1.05", "Material Cybersecurity Incidents"},
    ItemTitle{"2.01", "Completion of Acquisition or Disposition of Assets"},
    ItemTitle{"2.02", "Results of Operations and Financial Condition"},
    ItemTitle{"2.03", "Creation of a Direct Financial Obligation or an Obligation under an Off-Balance Sheet "
                      "Arrangement of a Registrant"},
    ItemTitle{"2.04", "Triggering Events That Accelerate or Increase a Direct Financial Obligation or an "
                      "Obligation under an Off-Balance Sheet Arrangement"},
    ItemTitle{"2.05", "Costs Associated with Exit or Disposal Activities"},
    ItemTitle{"2.06", "Material Impairments"},
    ItemTitle{"3.01", "Notice of Delisting or Failure to Satisfy a Continued Listing Rule or Standard; Transfer of "
                      "Listing"},
    ItemTitle{"3.02", "Unregistered Sales of Equity Securities"},
    ItemTitle{"3.03", "Material Modification to Rights of Security Holders"},
    ItemTitle{"4.01", "Changes in Registrant's Certifying Accountant"},
    ItemTitle{"4.02", "Non-Reliance on Previously Issued Financial Statements or a Related Audit Report or "
                      "Completed Interim Review"},
    ItemTitle{"5.01", "Changes in Control of Registrant"},
    ItemTitle{"5.02", "Departure of Directors or Certain Officers; Election of Directors; Appointment of Certain "
                      "Officers; Compensatory Arrangements of Certain Officers"},
    ItemTitle{"5.03", "Amendments to Articles of Incorporation or Bylaws; Change in Fiscal Year"},
    ItemTitle{"5.04", "Temporary Suspension of Trading Under Registrant's Employee Benefit Plans"},
    ItemTitle{"5.05", "Amendments to the Registrant's Code of Ethics, or Waiver of a Provision of the Code of "
                      "Ethics"},
    ItemTitle{"5.06", "Change in Shell Company Status"},
    ItemTitle{"5.07", "Submission of Matters to a Vote of Security Holders"},
    ItemTitle{"5.08", "Shareholder Director Nominations"},
    ItemTitle{"6.01", "ABS Informational and Computational Material"},
    ItemTitle{"6.02", "Change of Servicer or Trustee"},
    ItemTitle{"6.03", "Change in Credit Enhancement or Other External Support"},
    ItemTitle{"6.04", "Failure to Make a Required Distribution"},
    ItemTitle{"6.05", "Securities Act Updating Disclosure"},
    ItemTitle{"7.01", "Regulation FD Disclosure"},
    ItemTitle{"8.01", "Other Events"},
    ItemTitle{"9.01", "Financial Statements and Exhibits"},
};

// The letters and digits of `s`, lower-cased: titles compared whatever their
// case, spacing, punctuation or apostrophes.
std::string letters_of(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (const char c : s)
        if (text::is_ascii_alpha(c) || text::is_ascii_digit(c)) out.push_back(text::ascii_lower(c));
    return out;
}

std::string official_letters(std::string_view code) {
    const auto it = std::find_if(ITEM_TITLES.begin(), ITEM_TITLES.end(),
                                 [&](const ItemTitle& t) { return t.code == code; });
    return it == ITEM_TITLES.end() ? std::string() : letters_of(it->title);
}

// True when `next` carries on the heading `title` of item `code`: the two
// together are the start of the item's own title, `next` adding to it.
bool continues_title(std::string_view code, std::string_view title, std::string_view next) {
    const std::string official = official_letters(code);
    if (official.empty()) return false;
    const std::string head = letters_of(title);
    const std::string tail = letters_of(next);
    if (head.empty() || tail.empty() || head.size() >= official.size()) return false;
    return official.starts_with(head) && std::string_view(official).substr(head.size()).starts_with(tail);
}

bool is_separator(char c) { return c == ' ' || c == '\n' || c == '\t'; }

// The code written at `pos` ("5.02", "5 02"): one digit, '.' or one separator,
// exactly two digits, and no further digit. Sets `end` past it.
std::optional<std::string> read_code_at(std::string_view t, std::size_t pos, std::size_t& end) {
    if (pos + 4 > t.size()) return std::nullopt;
    if (!text::is_ascii_digit(t[pos]) || !(t[pos + 1] == '.' || is_separator(t[pos + 1])) ||
        !text::is_ascii_digit(t[pos + 2]) || !text::is_ascii_digit(t[pos + 3]))
        return std::nullopt;
    if (pos + 4 < t.size() && text::is_ascii_digit(t[pos + 4])) return std::nullopt;
    if (pos > 0 && text::is_ascii_digit(t[pos - 1])) return std::nullopt;
    end = pos + 4;
    return std::string{t[pos], '.', t[pos + 2], t[pos + 3]};
}

// Blanks and the punctuation written between a code and its title: a period,
// a colon, or a dash ("Item 5.02 - Departure ...", "Item 9.01 \u2013 Financial ...").
std::size_t skip_separators(std::string_view t, std::size_t pos) {
    for (;;) {
        while (pos < t.size() && (t[pos] == ' ' || t[pos] == '.' || t[pos] == ':' || t[pos] == '\t' || t[pos] == '-'))
            ++pos;
        const std::string_view rest = t.substr(pos);
        if (rest.starts_with("\u2013") || rest.starts_with("\u2014")) pos += 3;
        else return pos;
    }
}

// A sub-paragraph marker right after the code, as in "Item 9.01(d). Exhibits"
// or "Item 5.02(b)".
bool has_marker(std::string_view t, std::size_t pos) {
    return pos + 2 < t.size() && t[pos] == '(' && text::is_ascii_alpha(t[pos + 1]) && t[pos + 2] == ')';
}

// Drops the sub-paragraph markers written between the code and the title:
// "(d)", "(b) and (c)", "(b), (c) and (e)".
std::size_t skip_marker(std::string_view t, std::size_t pos) {
    pos = skip_separators(t, pos);
    while (has_marker(t, pos)) {
        pos = skip_separators(t, pos + 3);
        std::size_t next = pos;
        while (next < t.size() && (t[next] == ',' || t[next] == ' ')) ++next;
        for (std::string_view joint : {"and ", "AND ", "& "})
            if (t.substr(next).starts_with(joint)) next += joint.size();
        if (!has_marker(t, next)) break;
        pos = next;
    }
    return skip_separators(t, pos);
}

// The title of a heading whose code ends at `pos`: the rest of the heading's
// block, or the next block when the code stands alone ("Item 8.01." above
// "Other Events"). It must begin with a capital letter.
std::optional<std::string> read_title(const text::html::Document& doc, std::string_view code, std::size_t pos) {
    const std::string_view t = doc.text;
    pos = skip_marker(t, pos);
    // Looked at no further than a title can reach, so many headings on one
    // long line stay linear.
    std::size_t end = text::html::line_end(t, pos, 2 * LONGEST_TITLE);
    if (pos >= end && end < t.size() && t[end] == '\n') {
        pos = skip_marker(t, end + 1);
        end = text::html::line_end(t, pos, 2 * LONGEST_TITLE);
    }
    if (pos >= end || !text::is_ascii_upper(t[pos])) return std::nullopt;
    std::string_view title = t.substr(pos, end - pos);
    // A further heading on the same line ends this one.
    for (std::size_t at = 1; (at = std::string_view(doc.lower).substr(pos, end - pos).find("item ", at)) != std::string_view::npos; ++at) {
        std::size_t code_end = 0;
        if (is_separator(title[at - 1]) && read_code_at(t, pos + at + 5, code_end)) {
            title = title.substr(0, at);
            break;
        }
    }
    // A heading wrapped onto a second block: the next block goes on in lower
    // case ("... Appointment" / "of Certain Officers; ..."), after a
    // semicolon or comma ("... Election of Directors;" / "Appointment of
    // Principal Officers."), or carries on the item's own title ("Entry into
    // a Material Definitive" / "Agreement.").
    std::string joined;
    if (title.size() == end - pos && end < t.size() && t[end] == '\n' && title.size() < LONGEST_TITLE) {
        const std::string_view head = text::trim(title);
        const std::size_t next_begin = end + 1;
        const std::size_t next_end = text::html::line_end(t, next_begin, 2 * LONGEST_TITLE);
        std::string_view next = text::trim(t.substr(next_begin, next_end - next_begin));
        while (!next.empty() && next.front() == '\t') next = text::trim(next.substr(1));
        // A whole title is no wrapped one, and a sub-paragraph marker ("e)
        // Compensatory ...") starts a block of its own.
        const bool ends_open = !head.empty() && head.back() != '.' && head.back() != ':' &&
                               letters_of(head) != official_letters(code);
        const bool lower_word = !next.empty() && next.front() >= 'a' && next.front() <= 'z' &&
                                !(next.size() > 1 && (next[1] == ')' || next[1] == '.'));
        if (ends_open && !next.empty() && head.size() + next.size() < LONGEST_TITLE &&
            (lower_word || head.back() == ';' || head.back() == ',' || continues_title(code, head, next))) {
            joined = std::string(head) + " " + std::string(next);
            title = joined;
        }
    }
    if (title.size() > LONGEST_TITLE) {
        // ". " after a lower-case letter ends a sentence; "U.S. Bank" does not.
        for (std::size_t i = 1; i + 1 < title.size(); ++i) {
            if (title[i] == '.' && title[i + 1] == ' ' && text::is_ascii_alpha(title[i - 1]) &&
                !text::is_ascii_upper(title[i - 1])) {
                title = title.substr(0, i);
                break;
            }
        }
    }
    title = text::trim(title);
    while (!title.empty() && (title.back() == '.' || title.back() == ':')) title = text::trim(title.substr(0, title.size() - 1));
    if (title.empty()) return std::nullopt;
    return std::string(title);
}

// A contents line carries its page number after the title.
std::string_view drop_page_number(std::string_view title) {
    const std::size_t blank = title.find_last_of(" \t");
    if (blank == std::string_view::npos) return title;
    const std::string_view last = title.substr(blank + 1);
    if (!last.empty() && last.size() <= 3 &&
        std::all_of(last.begin(), last.end(), [](char c) { return text::is_ascii_digit(c); }))
        return text::trim(title.substr(0, blank));
    return title;
}

}  // namespace

std::optional<char32_t> skip_to_word_break(WordBreakCursor& cursor) {
    const std::string_view s = cursor.text;
    if (!cursor.past_break) {
        cursor.past_break = true;
        while (cursor.pos < s.size()) {
            const text::CodePoint cp = text::decode_at(s, cursor.pos);
            cursor.pos += cp.length;
            if (is_break(cp.value)) return cp.value;
        }
        return std::nullopt;
    }
    if (cursor.pos >= s.size()) return std::nullopt;
    const text::CodePoint cp = text::decode_at(s, cursor.pos);
    cursor.pos += cp.length;
    return cp.value;
}

std::vector<CorporateEvent> parse_items(std::string_view document) { return items_of(text::html::parse(document)); }

std::vector<CorporateEvent> items_of(const text::html::Document& doc) {
    const std::string_view t = doc.text;
    const std::string_view lower = doc.lower;

    struct Found {
        CorporateEvent event;
        bool from_contents;
        bool from_part;  // a sub-heading of one paragraph ("Item 5.02(b)"), whose text is the paragraph's
    };
    std::vector<Found> found;
    const auto add = [&](std::string code, std::size_t heading, std::size_t code_end) {
        const auto title = read_title(doc, code, code_end);
        // A heading without a capitalised title does not use up its code.
        if (!title) return;
        const bool contents = text::html::is_contents_entry(doc, {heading, code_end});
        const bool part = has_marker(t, code_end);
        auto same = std::find_if(found.begin(), found.end(), [&](const Found& f) { return f.event.item_code == code; });
        if (same != found.end()) {
            // The body's own heading wins over a contents line or a
            // paragraph's sub-heading met before it; a sub-heading never
            // replaces the item's title.
            if ((same->from_contents || same->from_part) && !contents && !part)
                *same = Found{{std::move(code), std::string(*title)}, false, false};
            return;
        }
        std::string description(contents ? drop_page_number(*title) : *title);
        found.push_back(Found{{std::move(code), std::move(description)}, contents, part && !contents});
    };

    // A document that starts with the code of its only item ("7.01 Regulation FD").
    std::size_t code_end = 0;
    if (auto code = read_code_at(t, 0, code_end)) add(std::move(*code), 0, code_end);

    for (std::size_t at = lower.find(ITEM_WORD); at != std::string_view::npos; at = lower.find(ITEM_WORD, at + 1)) {
        if (at > 0 && text::is_ascii_alpha(lower[at - 1])) continue;
        const std::size_t after = at + ITEM_WORD.size();
        if (after >= t.size() || !is_separator(t[after])) continue;
        if (auto code = read_code_at(t, after + 1, code_end)) add(std::move(*code), at, code_end);
    }

    std::vector<CorporateEvent> events;
    events.reserve(found.size());
    for (Found& f : found) events.push_back(std::move(f.event));
    std::sort(events.begin(), events.end(), [](const CorporateEvent& a, const CorporateEvent& b) {
        return a.item_code != b.item_code ? a.item_code < b.item_code : a.description < b.description;
    });
    return events;
}

}  // namespace sec::parsers::eightk
