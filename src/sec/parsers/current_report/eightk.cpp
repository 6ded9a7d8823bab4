// The items a Form 8-K declares ("Item 5.02 Departure of Directors ..."): one
// record per distinct item code, with the title written after it.
#include "sec/parsers/current_report/eightk.hpp"

#include "text/html.hpp"
#include "text/unicode.hpp"
#include "text/units.hpp"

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

// The item under which a report announces its results: today's code, and the
// title the old form's item bore (its number moved over the years).
constexpr std::string_view RESULTS_CODE = "2.02";
constexpr std::string_view RESULTS_TITLE_LETTERS = "resultsofoperationsandfinancialcondition";
// The item that lists the exhibits filed with the report, and its old title.
constexpr std::string_view EXHIBITS_CODE = "9.01";
constexpr std::string_view EXHIBITS_TITLE_LETTERS = "financialstatements";
// The block that closes a report: what follows it is an exhibit.
constexpr std::string_view SIGNATURE_WORD = "signature";
constexpr std::size_t SIGNATURE_LINE = 40;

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

// Title words: every word that opens in lower case is a short joining word
// ("of", "or", "and", "into"), as in "Appointment of Principal Officers";
// a paragraph's sentence has longer ones ("the Board elected a director").
bool reads_as_title(std::string_view s) {
    constexpr std::size_t JOINING_WORD = 4;
    for (std::string_view word : text::split_white_space(s)) {
        if (!text::is_ascii_alpha(word.front()) || text::is_ascii_upper(word.front())) continue;
        std::size_t letters = 0;
        while (letters < word.size() && text::is_ascii_alpha(word[letters])) ++letters;
        if (letters > JOINING_WORD) return false;
    }
    return true;
}

// Whether the block `next` goes on with the heading `head` of item `code`
// (head holds what was read so far): `head` stops short of a whole title and
// `next` opens in lower case (but is no sub-paragraph marker, "e)
// Compensatory ..."), follows a semicolon or comma with title words, or
// carries on the item's own title.
bool continues_heading(std::string_view code, std::string_view head, std::string_view next) {
    if (head.empty() || next.empty()) return false;
    const bool ends_open = head.back() != '.' && head.back() != ':' && letters_of(head) != official_letters(code);
    if (!ends_open) return false;
    const bool lower_word = next.front() >= 'a' && next.front() <= 'z' &&
                            !(next.size() > 1 && (next[1] == ')' || next[1] == '.'));
    if (lower_word) return true;
    if ((head.back() == ';' || head.back() == ',') && reads_as_title(next)) return true;
    return continues_title(code, head, next);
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

// The code of the form used before August 2004, written at `pos`: the item's
// number alone, 1 to 12 ("Item 12. Results of Operations ..."), not the
// first part of a code ("5.02", "5 02") or a longer number ("Item 404").
std::optional<std::string> read_old_code_at(std::string_view t, std::size_t pos, std::size_t& end) {
    constexpr unsigned LAST_OLD_ITEM = 12;
    if (pos > 0 && text::is_ascii_digit(t[pos - 1])) return std::nullopt;
    std::size_t e = pos;
    unsigned number = 0;
    while (e < t.size() && e - pos < 3 && text::is_ascii_digit(t[e])) number = number * 10 + unsigned(t[e++] - '0');
    if (e == pos || e - pos > 2 || t[pos] == '0' || number > LAST_OLD_ITEM) return std::nullopt;
    // The number ends the code: a period, a colon, a dash or white space
    // follows ("Item 1A", "Item 7," and "Item 404" are no old-form codes).
    if (e < t.size() && !(t[e] == '.' || t[e] == ':' || t[e] == '-' || is_separator(t[e]) ||
                          t.substr(e).starts_with("\u2013") || t.substr(e).starts_with("\u2014")))
        return std::nullopt;
    // "5.02", "5 02": a code of today's form.
    if (e + 1 < t.size() && (t[e] == '.' || is_separator(t[e])) && text::is_ascii_digit(t[e + 1])) return std::nullopt;
    end = e;
    return std::string(t.substr(pos, e - pos));
}

// The titles the old form gave its items, by the letters of their first two
// words ("Financial Statements and Exhibits" and "Financial Statements, Pro
// Forma Financial Information and Exhibits" alike). An annual report's items
// a release refers to ("Item 7. Management's Discussion") are none of them.
constexpr std::array OLD_FORM_TITLES = {
    std::string_view("changesin"),         // 1. Changes in Control; 4. Changes in Registrant's Certifying Accountant
    std::string_view("acquisitionordisposition"),  // 2.
    std::string_view("bankruptcyor"),      // 3.
    std::string_view("otherevents"),       // 5.
    std::string_view("resignationsof"),    // 6.
    std::string_view("financialstatements"),  // 7.
    std::string_view("changein"),          // 8. Change in Fiscal Year
    std::string_view("regulationfd"),      // 9.
    std::string_view("amendmentsto"),      // 10. Amendments to the Registrant's Code of Ethics
    std::string_view("temporarysuspension"),  // 11.
    std::string_view("resultsof"),         // 12.
};

bool is_old_form_title(std::string_view title) {
    const std::string letters = letters_of(title);
    return std::any_of(OLD_FORM_TITLES.begin(), OLD_FORM_TITLES.end(),
                       [&](std::string_view t) { return letters.starts_with(t); });
}

// Reads the code at a position, setting the end of it.
using CodeReader = std::optional<std::string> (*)(std::string_view, std::size_t, std::size_t&);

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

// Words that point to an item from elsewhere, whatever their case ("See
// Item 9.01.", "Under Item 2.02 above"): a sentence that opens with one
// refers to the item, it does not head it.
constexpr std::array<std::string_view, 5> REFERENCE_LEADS = {"see", "under", "in", "per", "also"};

bool is_reference_lead(std::string_view word) {
    return std::any_of(REFERENCE_LEADS.begin(), REFERENCE_LEADS.end(),
                       [&](std::string_view lead) { return text::ascii_iequals(word, lead); });
}

// Whether the line above the one that opens at `line` goes on into it: a
// plain-text filing wraps its sentences over lines, so a reference may open a
// line ("... furnished under" / "Item 2.02 Results of ..."). The line above
// is no blank one and ends inside a sentence: in a running word in lower
// case, a word that points to an item, or a comma.
bool continues_line_above(std::string_view t, std::size_t line) {
    if (line == 0 || t[line - 1] != '\n') return false;
    std::size_t e = line - 1;
    while (e > 0 && (t[e - 1] == ' ' || t[e - 1] == '\t' || t[e - 1] == '\r')) --e;
    if (e == 0 || t[e - 1] == '\n') return false;
    if (t[e - 1] == ',') return true;
    std::size_t w = e;
    while (w > 0 && text::is_ascii_alpha(t[w - 1])) --w;
    if (e - w < 2) return false;
    return (t[w] >= 'a' && t[w] <= 'z') || is_reference_lead(t.substr(w, e - w));
}

// Whether the line that opens at `line` follows a <br> inside its block
// whose line above goes on into it ("... as described<br>Item 2.02 below"),
// as a wrapped line of a plain-text filing does. A line above that is itself
// a heading ("Item 2.02 Results of operations<br>Item 9.01 ...") runs on
// into no other: the <br> parts two headings.
bool continues_above_a_break(const text::html::Document& doc, std::size_t line) {
    const std::string_view t = doc.text;
    if (line == 0 || t[line - 1] != '\n' || !std::binary_search(doc.breaks.begin(), doc.breaks.end(), line - 1))
        return false;
    if (!continues_line_above(t, line)) return false;
    constexpr std::size_t REACH = 400;
    const std::size_t above = text::html::line_start(t, line - 2, REACH);
    const std::string_view lower = std::string_view(doc.lower).substr(above, line - 1 - above);
    return !(lower.starts_with(ITEM_WORD) && lower.size() > ITEM_WORD.size() + 1 &&
             is_separator(lower[ITEM_WORD.size()]) && text::is_ascii_digit(lower[ITEM_WORD.size() + 1]));
}

// An item named inside a sentence of another item's text ("described below in
// Item 5.02", "(see Item 9.01)", "furnished pursuant to Item 12", "See Item
// 9.01.") refers to it: the word before it in its unit is a running
// sentence's, in lower case, or one that points to an item. A heading opens
// its block or sentence, or follows another heading's title. In a text whose
// lines wrap (`wrapped`), a line start opens no heading when the line above
// runs on into it; in a page of blocks, neither does a line a <br> opens
// inside its block.
bool is_cross_reference(const text::html::Document& doc, std::size_t at, bool wrapped = false) {
    constexpr std::size_t REACH = 400;
    const std::string_view t = doc.text;
    const std::size_t begin = text::units::sentence_begin(t, at, {.reach = REACH});
    std::size_t p = at;
    while (p > begin && (t[p - 1] == ' ' || t[p - 1] == '(' || t[p - 1] == '"')) --p;
    if (p == begin) {
        if (!wrapped) return continues_above_a_break(doc, begin);
        std::size_t line = begin;
        while (line > 0 && (t[line - 1] == ' ' || t[line - 1] == '\t')) --line;
        return continues_line_above(t, line);
    }
    // A cell ends the unit as a block does.
    if (t[p - 1] == '\t') return false;
    // One letter is a check box drawn as a letter ("o"), not a word.
    std::size_t w = p;
    while (w > begin && text::is_ascii_alpha(t[w - 1])) --w;
    if (p - w > 1 && is_reference_lead(t.substr(w, p - w))) return true;
    if (p - w <= 1 || t[w] < 'a' || t[w] > 'z') return false;
    // "Item 2.02 Results of Operations and Item 7.01 Regulation FD
    // Disclosure": one heading joined to another's title by "and".
    const std::string_view lead = t.substr(begin, w - begin);
    return !(t.substr(w, p - w) == "and" && text::ascii_iequals(lead.substr(0, ITEM_WORD.size()), ITEM_WORD) &&
             reads_as_title(lead));
}

// The title of a heading whose code ends at `pos`: the rest of the heading's
// block, or the next block when the code stands alone ("Item 8.01." above
// "Other Events"). It must begin with a capital letter.
std::optional<std::string> read_title(const text::html::Document& doc, std::string_view code, std::size_t pos,
                                      CodeReader read_code) {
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
    // A further heading on the same line ends this one; a block that opens
    // with one is no title.
    const std::string_view lower_title = std::string_view(doc.lower).substr(pos, end - pos);
    for (std::size_t at = 0; (at = lower_title.find("item ", at)) != std::string_view::npos; ++at) {
        std::size_t code_end = 0;
        if ((at == 0 || is_separator(title[at - 1])) && read_code(t, pos + at + 5, code_end) &&
            !is_cross_reference(doc, pos + at)) {
            if (at == 0) return std::nullopt;
            title = text::trim(title.substr(0, at));
            // The word that joins the two headings is neither's.
            if (title.ends_with(" and")) title.remove_suffix(4);
            break;
        }
    }
    // A heading wrapped over further blocks: each next block goes on in lower
    // case ("... Appointment" / "of Certain Officers; ..."), follows a
    // semicolon or comma with title words ("... Election of Directors;" /
    // "Appointment of Principal Officers."), or carries on the item's own
    // title ("Entry into a Material Definitive" / "Agreement.").
    std::string joined;
    if (title.size() == end - pos) {
        std::size_t block_end = end;
        std::string head(text::trim(title));
        bool grew = false;
        while (block_end < t.size() && t[block_end] == '\n' && head.size() < LONGEST_TITLE) {
            const std::size_t next_begin = block_end + 1;
            const std::size_t next_end = text::html::line_end(t, next_begin, 2 * LONGEST_TITLE);
            std::string_view next = text::trim(t.substr(next_begin, next_end - next_begin));
            while (!next.empty() && next.front() == '\t') next = text::trim(next.substr(1));
            if (next.empty() || head.size() + next.size() >= LONGEST_TITLE || !continues_heading(code, head, next))
                break;
            head += ' ';
            head += next;
            block_end = next_end;
            grew = true;
        }
        if (grew) {
            joined = std::move(head);
            title = joined;
        }
    }
    if (title.size() > LONGEST_TITLE) {
        // A heading run into its paragraph: its first sentence ("U.S. Bank" ends none).
        title = title.substr(0, text::units::sentence_end(title, 0, {.reach = title.size()}));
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

namespace {

struct Found {
    CorporateEvent event;
    bool from_contents;
    bool from_part;  // a sub-heading of one paragraph ("Item 5.02(b)"), whose text is the paragraph's
    std::size_t heading = 0;  // where the heading that gave the record stands
};

// Whether the letters and digits of `written` and of `title` agree, case
// aside, until either ends, over at least `fewest` of them (all of `title`'s
// when it has fewer): the start of the item's own title.
bool opens_with_title(std::string_view written, std::string_view title, std::size_t fewest) {
    const auto letter = [](char c) { return text::is_ascii_alpha(c) || text::is_ascii_digit(c); };
    std::size_t w = 0, o = 0, matched = 0, title_letters = 0;
    for (const char c : title) title_letters += letter(c) ? 1 : 0;
    for (;;) {
        while (w < written.size() && !letter(written[w])) ++w;
        while (o < title.size() && !letter(title[o])) ++o;
        if (w == written.size() || o == title.size()) break;
        if (text::ascii_lower(written[w]) != text::ascii_lower(title[o])) return false;
        ++matched, ++w, ++o;
    }
    return matched >= std::min(fewest, title_letters);
}

// A heading cell or line that gives the code without the word "Item" (a
// cell holding the code, the title in the next cell or after it): the code
// opens its line or row, and the title read after it is the start of the
// item's own title, so neither a sentence's reference nor a figure of a
// table reads as one. Headings found with the word come first.
template <class Add>
void add_bare_headings(std::string_view t, const std::vector<Found>& found, Add add) {
    constexpr std::size_t FEWEST_TITLE_LETTERS = 10;
    // A row of a table is a line whose cells a tab parts: the code opens its
    // line, after any empty cells.
    for (std::size_t at = t.find('\n'); at != std::string_view::npos; at = t.find('\n', at + 1)) {
        std::size_t pos = at + 1;
        while (pos < t.size() && (t[pos] == ' ' || t[pos] == '\t')) ++pos;
        if (pos >= t.size() || !text::is_ascii_digit(t[pos])) continue;
        std::size_t code_end = 0;
        auto code = read_code_at(t, pos, code_end);
        if (!code || (*code)[1] != '.' || t[pos + 1] != '.') continue;
        if (std::any_of(found.begin(), found.end(), [&](const Found& f) { return f.event.item_code == *code; }))
            continue;
        const auto official = std::find_if(ITEM_TITLES.begin(), ITEM_TITLES.end(),
                                           [&](const ItemTitle& it) { return it.code == *code; });
        if (official == ITEM_TITLES.end()) continue;
        // The title as the cell or line after the code writes it.
        std::size_t title_at = skip_marker(t, code_end);
        if (title_at < t.size() && t[title_at] == '\n') title_at = skip_marker(t, title_at + 1);
        const std::size_t title_end = text::html::line_end(t, title_at, 2 * LONGEST_TITLE);
        if (title_at >= title_end || !text::is_ascii_upper(t[title_at])) continue;
        if (!opens_with_title(t.substr(title_at, title_end - title_at), official->title, FEWEST_TITLE_LETTERS)) continue;
        add(std::move(*code), pos, code_end);
    }
}

// Every heading "Item <code>" whose code `read_code` reads, at most once per
// code: the body's own heading wins over a contents line or a paragraph's
// sub-heading met before it.
std::vector<Found> scan_items(const text::html::Document& doc, CodeReader read_code) {
    const std::string_view t = doc.text;
    const std::string_view lower = doc.lower;
    std::vector<Found> found;
    // The old form's headings open their line or cell and bear its titles:
    // its bare numbers are common in other text.
    const bool old_form = read_code == read_old_code_at;
    const auto add = [&](std::string code, std::size_t heading, std::size_t code_end) {
        if (old_form && heading > 0 && t[heading - 1] != '\n' && t[heading - 1] != '\t') return;
        const auto title = read_title(doc, code, code_end, read_code);
        // A heading without a capitalised title does not use up its code.
        if (!title || (old_form && !is_old_form_title(*title))) return;
        const bool contents = text::html::is_contents_entry(doc, {heading, code_end});
        const bool part = has_marker(t, code_end);
        auto same = std::find_if(found.begin(), found.end(), [&](const Found& f) { return f.event.item_code == code; });
        if (same != found.end()) {
            // A sub-heading never replaces the item's title.
            if ((same->from_contents || same->from_part) && !contents && !part)
                *same = Found{{std::move(code), std::string(*title)}, false, false, heading};
            return;
        }
        std::string description(contents ? drop_page_number(*title) : *title);
        found.push_back(Found{{std::move(code), std::move(description)}, contents, part && !contents, heading});
    };

    // A plain-text filing wraps its sentences over lines: a reference may
    // open one. Told once, and only for a page that names an item.
    std::optional<bool> wrapped;
    const auto lines_wrap = [&] {
        if (!wrapped) wrapped = text::units::lines_wrap(t);
        return *wrapped;
    };

    // A document that starts with the code of its only item ("7.01 Regulation FD").
    std::size_t code_end = 0;
    if (!old_form)
        if (auto code = read_code(t, 0, code_end)) add(std::move(*code), 0, code_end);

    for (std::size_t at = lower.find(ITEM_WORD); at != std::string_view::npos; at = lower.find(ITEM_WORD, at + 1)) {
        if (at > 0 && text::is_ascii_alpha(lower[at - 1])) continue;
        const std::size_t after = at + ITEM_WORD.size();
        if (after >= t.size() || !is_separator(t[after])) continue;
        auto code = read_code(t, after + 1, code_end);
        if (code && !is_cross_reference(doc, at, lines_wrap())) add(std::move(*code), at, code_end);
    }
    if (!old_form) add_bare_headings(t, found, add);
    return found;
}

std::vector<CorporateEvent> events_of(std::vector<Found> found) {
    std::vector<CorporateEvent> events;
    events.reserve(found.size());
    for (Found& f : found) events.push_back(std::move(f.event));
    return events;
}

}  // namespace

std::vector<CorporateEvent> items_of(const text::html::Document& doc) {
    std::vector<CorporateEvent> events = events_of(scan_items(doc, read_code_at));
    std::sort(events.begin(), events.end(), [](const CorporateEvent& a, const CorporateEvent& b) {
        return a.item_code != b.item_code ? a.item_code < b.item_code : a.description < b.description;
    });
    return events;
}

std::vector<CorporateEvent> old_form_items_of(const text::html::Document& doc) {
    std::vector<CorporateEvent> events = events_of(scan_items(doc, read_old_code_at));
    std::sort(events.begin(), events.end(), [](const CorporateEvent& a, const CorporateEvent& b) {
        return a.item_code.size() != b.item_code.size() ? a.item_code.size() < b.item_code.size()
                                                        : a.item_code < b.item_code;
    });
    return events;
}

std::vector<ItemSection> item_sections(const text::html::Document& doc) {
    std::vector<Found> found = scan_items(doc, read_code_at);
    if (found.empty()) found = scan_items(doc, read_old_code_at);
    // A contents line is no place of the item's text.
    std::erase_if(found, [](const Found& f) { return f.from_contents; });
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.heading < b.heading; });
    // The report ends at its signature block; an exhibit may follow it.
    std::size_t report_end = doc.text.size();
    if (!found.empty()) {
        const std::string_view lower = doc.lower;
        for (std::size_t at = lower.find(SIGNATURE_WORD, found.back().heading); at != std::string_view::npos;
             at = lower.find(SIGNATURE_WORD, at + 1)) {
            const auto line = text::html::short_line_at(lower, at, SIGNATURE_LINE);
            if (!line) continue;
            const std::string_view words = text::trim(lower.substr(line->begin, line->end - line->begin));
            if (words == SIGNATURE_WORD || words == "signatures") {
                report_end = line->begin;
                break;
            }
        }
    }
    // Headings on one line ("Item 2.02 Results of Operations and Financial
    // Condition and Item 7.01 Regulation FD Disclosure") head one text
    // together: each of them gets the whole of it.
    std::vector<ItemSection> sections;
    sections.reserve(found.size());
    for (std::size_t first = 0; first < found.size();) {
        std::size_t next = first + 1;
        while (next < found.size() &&
               doc.text.substr(found[next - 1].heading, found[next].heading - found[next - 1].heading).find('\n') ==
                   std::string_view::npos)
            ++next;
        const text::html::Span span{found[first].heading,
                                    std::max(next < found.size() ? found[next].heading : report_end, found[first].heading)};
        for (; first < next; ++first) sections.push_back({std::move(found[first].event), span});
    }
    return sections;
}

bool files_exhibits(const CorporateEvent& item) {
    if (item.item_code.find('.') != std::string::npos) return item.item_code == EXHIBITS_CODE;
    return letters_of(item.description).contains(EXHIBITS_TITLE_LETTERS);
}

bool announces_results(const CorporateEvent& item) {
    if (item.item_code.find('.') != std::string::npos) return item.item_code == RESULTS_CODE;
    // "Regulation FD Disclosure (furnished under Item 12, Results of
    // Operations and Financial Condition)": the interim way to furnish it.
    return letters_of(item.description).contains(RESULTS_TITLE_LETTERS);
}

}  // namespace sec::parsers::eightk
