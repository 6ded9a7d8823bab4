// Proxy governance parsers over the visible text: sections found past the
// table of contents, phrases searched in the lower-cased copy, amounts and
// years read from the text at the same offsets or from the fee table's rows.
#include "sec/parsers/proxy_governance.hpp"

#include "sec/parsers/amounts.hpp"
#include "text/footnote_marks.hpp"
#include "text/html.hpp"
#include "text/html_table.hpp"
#include "text/numbers.hpp"
#include "text/unicode.hpp"
#include "text/decimal_text.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>

namespace sec::parsers::proxy_governance {

namespace {

constexpr std::size_t RATIO_WINDOW = 220;
constexpr std::size_t COMP_WINDOW = 400;
constexpr std::size_t PAY_RATIO_YEAR_BACK = 200;
constexpr std::size_t PAY_RATIO_YEAR_WINDOW = 400;
constexpr double MIN_RATIO = 2;
constexpr double MAX_RATIO = 100000;

constexpr std::string_view PROPOSAL_WORD = "proposal ";
constexpr std::size_t PROPOSAL_WINDOW_END = 169;  // from the start of "proposal "
// A proposal's section reaches at most this far when no later proposal ends it.
constexpr std::size_t PROPOSAL_BLOCK_MAX = 3000;
constexpr std::size_t DESCRIPTION_BYTES = 110;
// How far a heading's line is looked at, so many mentions on one long line
// stay linear.
constexpr std::size_t LINE_REACH = 400;
constexpr std::uint32_t MAX_PROPOSAL_NUMBER = 20;

constexpr std::size_t FEE_WINDOW = 160;
constexpr std::size_t AUDIT_YEAR_BACK = 300;
constexpr std::size_t AUDIT_YEAR_WINDOW = 360;

constexpr char32_t EM_DASH = 0x2014;

std::size_t saturating_add(std::size_t a, std::size_t b) {
    return b > std::numeric_limits<std::size_t>::max() - a ? std::numeric_limits<std::size_t>::max() : a + b;
}


// The window for the two readers, or nothing when either edge splits a character.
std::optional<std::string_view> exact_window(std::string_view s, std::size_t start, std::size_t length) {
    if (start > s.size()) return std::string_view{};
    const std::size_t end = std::min(s.size(), saturating_add(start, length));
    if (!text::is_char_boundary(s, start) || !text::is_char_boundary(s, end)) return std::nullopt;
    return s.substr(start, end - start);
}

bool is_ratio_char(char c) { return text::is_ascii_digit(c) || c == ',' || c == '.'; }

// A number that can be a pay ratio's first term; a year before " to 1" or
// " times" ("for 2023 to 1") is none.
bool is_plausible_ratio(const std::optional<double>& v) {
    return v && *v >= MIN_RATIO && *v <= MAX_RATIO && !(*v >= 1900 && *v <= 2100);
}

std::optional<double> find_ratio(std::string_view text, std::string_view lower, std::size_t from) {
    // The next occurrence of each separator at or after the window start. Window
    // starts only grow, so each is searched again only once passed: a text full
    // of words like "corporation" costs one pass per separator, not one per word.
    std::array<std::size_t, PAY_RATIO_SEPARATORS.size()> next{};
    for (std::size_t k = 0; k < next.size(); ++k) next[k] = lower.find(PAY_RATIO_SEPARATORS[k], from);
    for (std::size_t m = lower.find("ratio", from); m != std::string_view::npos; m = lower.find("ratio", m + 5)) {
        const std::size_t end = text::window_end(text, m, RATIO_WINDOW);
        for (std::size_t k = 0; k < next.size(); ++k) {
            const std::string_view sep = PAY_RATIO_SEPARATORS[k];
            if (next[k] < m) next[k] = lower.find(sep, m);
            if (next[k] == std::string_view::npos || next[k] + sep.size() > end) continue;
            const std::size_t number_end = next[k];
            std::size_t number_start = number_end;
            while (number_start > m && is_ratio_char(text[number_start - 1])) --number_start;
            const std::optional<double> v =
                text::parse_decimal_ignoring(text.substr(number_start, number_end - number_start), ",");
            if (is_plausible_ratio(v)) return v;
        }
    }
    return std::nullopt;
}

// Whether an amount's scale word ("$3.2 million") counts: the fees in prose
// are often so written; the pay ratio's figures are given in full.
enum class Scale : bool { Ignored, Applied };

// The first '$' amount of the window, as first_dollar_amount reads it, times
// its scale word when `scale` applies it.
std::optional<double> dollar_amount(std::string_view text, std::size_t start, std::size_t length, Scale scale) {
    if (scale == Scale::Ignored) return first_dollar_amount(text, start, length);
    const std::optional<std::string_view> window = exact_window(text, start, length);
    if (!window) return std::nullopt;
    return amounts::read_scaled_dollar_amount(*window);
}

// The amount after the first occurrence of `phrase` at or after `from` that
// is no contents entry and has a '$' amount in reach.
std::optional<double> amount_after(const text::html::Document& doc, std::string_view phrase, std::size_t window,
                                   std::size_t from = 0, Scale scale = Scale::Ignored) {
    const std::string_view lower = doc.lower;
    for (std::size_t at = lower.find(phrase, from); at != std::string_view::npos; at = lower.find(phrase, at + 1)) {
        if (text::html::is_contents_entry(doc, {at, at + phrase.size()})) continue;
        if (auto v = dollar_amount(doc.text, at, window, scale)) return v;
    }
    return std::nullopt;
}

// The same, trying the section from `from` first and then the whole text.
std::optional<double> amount_near(const text::html::Document& doc, std::string_view phrase, std::size_t window,
                                  std::size_t from, Scale scale = Scale::Ignored) {
    if (auto v = amount_after(doc, phrase, window, from, scale)) return v;
    return from == 0 ? std::nullopt : amount_after(doc, phrase, window, 0, scale);
}

// Words before a mention of the CEO that leave the CEO out of what the
// sentence speaks of ("all employees other than our CEO").
constexpr std::array<std::string_view, 3> CEO_EXCLUSIONS = {"other than", "excluding", "except"};
constexpr std::size_t CEO_EXCLUSION_REACH = 30;
constexpr std::size_t CEO_PARENTHESIS_REACH = 80;

// Whether the CEO mention at `at` names the one whose pay is stated: not one
// left out ("other than our CEO", "(excluding the CEO)") or put in a
// parenthesis beside the median employee.
bool states_ceo_pay(std::string_view lower, std::size_t at) {
    const std::size_t b = at > CEO_EXCLUSION_REACH ? at - CEO_EXCLUSION_REACH : 0;
    const std::string_view before = lower.substr(b, at - b);
    if (text::contains_any(before, CEO_EXCLUSIONS))
        return false;
    const std::size_t pb = at > CEO_PARENTHESIS_REACH ? at - CEO_PARENTHESIS_REACH : 0;
    const std::string_view near = lower.substr(pb, at - pb);
    const std::size_t open = near.rfind('(');
    return open == std::string_view::npos || near.find(')', open) != std::string_view::npos;
}

// The CEO's total pay: the first amount after a mention that states it, read
// before any mention of the median (whose pay may follow in the same sentence).
std::optional<double> ceo_amount_after(const text::html::Document& doc, std::string_view phrase, std::size_t from) {
    const std::string_view lower = doc.lower;
    for (std::size_t at = lower.find(phrase, from); at != std::string_view::npos; at = lower.find(phrase, at + 1)) {
        if (text::html::is_contents_entry(doc, {at, at + phrase.size()})) continue;
        if (!states_ceo_pay(lower, at)) continue;
        const std::size_t median = lower.substr(0, text::window_end(lower, at, COMP_WINDOW)).find("median", at);
        const std::size_t window = median == std::string_view::npos ? COMP_WINDOW : median - at;
        if (auto v = first_dollar_amount(doc.text, at, window)) return v;
    }
    return std::nullopt;
}

std::optional<double> ceo_amount_near(const text::html::Document& doc, std::string_view phrase, std::size_t from) {
    if (auto v = ceo_amount_after(doc, phrase, from)) return v;
    return from == 0 ? std::nullopt : ceo_amount_after(doc, phrase, 0);
}

// Leading characters that stand between "proposal" and its number or title.
bool is_proposal_punct(char32_t c, bool open_paren) {
    return text::is_white_space(c) || c == '#' || c == ')' || c == '-' || c == '.' || c == ':' || c == EM_DASH ||
           (open_paren && c == '(');
}

std::size_t skip_proposal_punct(std::string_view s, std::size_t pos, bool open_paren) {
    while (pos < s.size()) {
        const text::CodePoint cp = text::decode_at(s, pos);
        if (!is_proposal_punct(cp.value, open_paren)) break;
        pos += cp.length;
    }
    return pos;
}

// The proposal's number as decimal text without leading zeros, or nothing.
std::optional<std::string> read_proposal_number(std::string_view rest) {
    if (!rest.empty() && text::is_ascii_digit(rest[0])) {
        std::size_t len = 0;
        while (len < rest.size() && text::is_ascii_digit(rest[len])) ++len;
        std::uint32_t n = 0;
        const auto r = std::from_chars(rest.data(), rest.data() + len, n);
        if (r.ec != std::errc{} || n < 1 || n > MAX_PROPOSAL_NUMBER) return std::nullopt;
        return std::to_string(n);
    }
    std::size_t len = 0;
    while (len < rest.size() && text::is_ascii_alpha(rest[len])) ++len;
    const std::string word = text::ascii_lower(rest.substr(0, len));
    for (const NumberWord& w : PROPOSAL_NUMBER_WORDS)
        if (w.word == word) return std::string(w.digits);
    return std::nullopt;
}

// Whether `line` reads as the second line of a broken title: short, no
// sentence, no figures, every word capitalised but for small joining words,
// and not all capitals under a title that is not.
bool is_title_continuation(std::string_view line, std::string_view title) {
    constexpr std::size_t LONGEST = 60;
    constexpr std::array<std::string_view, 9> JOINING = {"of", "and", "the", "for", "to", "on", "in", "a", "our"};
    if (line.empty() || line.size() > LONGEST) return false;
    if (line.find_first_of(".:;0123456789$%") != std::string_view::npos) return false;
    bool lower_letter = false;
    for (std::string_view w : text::split_white_space(line)) {
        if (!text::is_ascii_upper(w[0]) && std::find(JOINING.begin(), JOINING.end(), w) == JOINING.end()) return false;
        lower_letter = lower_letter || std::any_of(w.begin(), w.end(), [](char c) { return c >= 'a' && c <= 'z'; });
    }
    const bool title_lower = std::any_of(title.begin(), title.end(), [](char c) { return c >= 'a' && c <= 'z'; });
    return lower_letter || !title_lower;
}

// The proposal's title on its heading's line: after the number and the
// punctuation around it, up to a sentence end or the line's end; the next
// line when the number stands alone ("Proposal 2" above its title).
std::string read_description(std::string_view text, std::size_t after_word, std::size_t line_end,
                             std::string_view number) {
    const std::string_view window = text.substr(after_word, line_end - after_word);
    std::size_t at = window.find(number);
    std::size_t after_number = at == std::string_view::npos ? 0 : at + number.size();
    if (at == std::string_view::npos) {
        // "PROPOSAL TWO: Ratify ...": the number written as a word.
        const std::size_t word_at = skip_proposal_punct(window, 0, false);
        std::size_t word_end = word_at;
        while (word_end < window.size() && text::is_ascii_alpha(window[word_end])) ++word_end;
        const std::string word = text::ascii_lower(window.substr(word_at, word_end - word_at));
        for (const NumberWord& w : PROPOSAL_NUMBER_WORDS)
            if (w.word == word && w.digits == number) after_number = word_end;
    }
    std::size_t pos = skip_proposal_punct(window, after_number, true);
    std::string_view rest = window.substr(pos);
    if (rest.empty() && line_end < text.size()) {
        const std::size_t next_end = text::html::line_end(text, line_end + 1, LINE_REACH);
        rest = text.substr(line_end + 1, next_end - line_end - 1);
        rest = rest.substr(skip_proposal_punct(rest, 0, true));
    }
    std::size_t end = 0;
    while (end < rest.size() && end < DESCRIPTION_BYTES) {
        const char c = rest[end];
        if (c == '\n' || c == '\r') break;
        // A period ends the title unless it belongs to an abbreviation ("Inc.", "U.S.").
        if (c == '.' && (end + 1 >= rest.size() || rest[end + 1] == ' ') && end >= 3 &&
            text::is_ascii_alpha(rest[end - 1]) && text::is_ascii_alpha(rest[end - 2]) &&
            text::is_ascii_alpha(rest[end - 3]))
            break;
        if (c == '.' && end + 1 < rest.size() && rest[end + 1] == ' ' && end >= 1 && text::is_ascii_digit(rest[end - 1]))
            break;
        end += std::max<std::size_t>(1, text::decode_at(rest, end).length);
    }
    std::string_view title = text::trim(rest.substr(0, end));
    while (!title.empty() && (title.back() == '.' || title.back() == ':')) title = text::trim(title.substr(0, title.size() - 1));
    std::string whole(title);
    // A title broken over two lines ("Approval of the Tax Benefit" /
    // "Preservation Plan"): the next line carries it on when it reads as
    // the rest of a title, not as a sentence or page furniture.
    const std::size_t title_end = std::size_t(rest.data() - text.data()) + end;
    if (!whole.empty() && end == rest.size() && title_end < text.size() && text[title_end] == '\n') {
        const std::size_t next_end = text::html::line_end(text, title_end + 1, LINE_REACH);
        const std::string_view next = text::trim(text.substr(title_end + 1, next_end - title_end - 1));
        if (is_title_continuation(next, whole) && whole.size() + 1 + next.size() <= DESCRIPTION_BYTES) {
            whole.push_back(' ');
            whole.append(next);
        }
    }
    return whole;
}

// The board's recommendation nearest after a proposal's heading: the first
// "recommend" of its section whose clause says how to vote.
std::string board_recommendation(std::string_view block) {
    constexpr std::string_view WORD = "recommend";
    constexpr std::size_t CLAUSE = 120;
    for (std::size_t at = block.find(WORD); at != std::string_view::npos; at = block.find(WORD, at + WORD.size())) {
        std::string_view clause = block.substr(at + WORD.size(), CLAUSE);
        clause = clause.substr(0, clause.find(". "));
        // The first of the two words standing as a word of its own decides;
        // quotes around it ("AGAINST") are no letters and leave it whole.
        std::size_t best = std::string_view::npos;
        std::string verdict;
        for (const auto& [w, v] : {std::pair<std::string_view, std::string_view>{"against", "AGAINST"}, {"for", "FOR"}}) {
            for (std::size_t p = clause.find(w); p != std::string_view::npos; p = clause.find(w, p + 1)) {
                const bool start_ok = p == 0 || !text::is_ascii_alpha(clause[p - 1]);
                const bool end_ok = p + w.size() >= clause.size() || !text::is_ascii_alpha(clause[p + w.size()]);
                if (start_ok && end_ok) {
                    if (p < best) {
                        best = p;
                        verdict = v;
                    }
                    break;
                }
            }
        }
        if (!verdict.empty()) return verdict;
    }
    return "";
}

// A proposal's section may run on for pages before its recommendation; it
// is read this far at most past the first PROPOSAL_BLOCK_MAX bytes.
constexpr std::size_t PROPOSAL_SECTION_MAX = 60000;
// How far before a list of proposals its verdict may stand ("FOR approval
// of the Plan (Proposal 4)").
constexpr std::size_t VERDICT_REACH = 100;

// The verdict written in capitals ("FOR", "AGAINST") as a word of its own
// that stands last in `before`; empty when none. Capitals only: in a summary
// or a long section, the everyday word "for" says nothing.
std::string last_capital_verdict(std::string_view before) {
    std::size_t best = std::string_view::npos;
    std::string verdict;
    for (const std::string_view w : {std::string_view("FOR"), std::string_view("AGAINST")}) {
        for (std::size_t p = before.rfind(w); p != std::string_view::npos; p = p == 0 ? std::string_view::npos : before.rfind(w, p - 1)) {
            const bool start_ok = p == 0 || !text::is_ascii_alpha(before[p - 1]);
            const bool end_ok = p + w.size() >= before.size() || !text::is_ascii_alpha(before[p + w.size()]);
            if (start_ok && end_ok) {
                if (best == std::string_view::npos || p > best) {
                    best = p;
                    verdict = std::string(w);
                }
                break;
            }
        }
    }
    return verdict;
}

// The recommendation in the rest of a long section: a "recommend" whose
// clause names the verdict in capitals ("Your Board's recommendation:
// AGAINST Proposal 6").
std::string capital_recommendation(std::string_view text, std::string_view lower, std::size_t from, std::size_t to,
                                   std::string_view number) {
    constexpr std::string_view WORD = "recommend";
    constexpr std::size_t CLAUSE = 120;
    for (std::size_t at = lower.find(WORD, from); at != std::string_view::npos && at < to; at = lower.find(WORD, at + WORD.size())) {
        std::string_view clause = text.substr(at, std::min(CLAUSE, to - at));
        clause = clause.substr(0, clause.find(". "));
        // A clause naming another proposal's number speaks of that one.
        const std::string_view clause_lower = lower.substr(at, clause.size());
        bool other = false;
        for (std::size_t p = clause_lower.find("proposal "); p != std::string_view::npos && !other;
             p = clause_lower.find("proposal ", p + 1)) {
            std::size_t e = p + 9;
            while (e < clause_lower.size() && text::is_ascii_digit(clause_lower[e])) ++e;
            other = e > p + 9 && clause_lower.substr(p + 9, e - p - 9) != number;
        }
        if (other) continue;
        // The first capital verdict in the clause.
        const std::size_t f = clause.find("FOR"), a = clause.find("AGAINST");
        for (const std::size_t p : {std::min(f, a), std::max(f, a)}) {
            if (p == std::string_view::npos) continue;
            const std::size_t len = p == a ? 7 : 3;
            if ((p == 0 || !text::is_ascii_alpha(clause[p - 1])) &&
                (p + len >= clause.size() || !text::is_ascii_alpha(clause[p + len])))
                return p == a ? "AGAINST" : "FOR";
        }
    }
    return "";
}

// Verdicts given in sentences that list proposals ("FOR Proposals 2 and 3,
// and AGAINST Proposals 4, 5, 6, and 7", "FOR approval of the Plan
// (Proposal 4)"): for each number, the first such verdict in the document.
std::array<std::string, MAX_PROPOSAL_NUMBER + 1> summary_verdicts(std::string_view text, std::string_view lower) {
    std::array<std::string, MAX_PROPOSAL_NUMBER + 1> out;
    constexpr std::string_view WORD = "proposal";
    for (std::size_t o = lower.find(WORD); o != std::string_view::npos; o = lower.find(WORD, o + WORD.size())) {
        std::size_t p = o + WORD.size();
        if (p < lower.size() && lower[p] == 's') ++p;
        // The numbers of the list: "2", "2 and 3", "4, 5, 6, and 7".
        std::vector<unsigned> numbers;
        for (;;) {
            std::size_t q = p;
            while (q < lower.size() && (lower[q] == ' ' || lower[q] == ',')) ++q;
            if (!numbers.empty() && lower.substr(q, 4) == "and ") q += 4;
            if (!numbers.empty() && lower.substr(q, 3) == "or ") q += 3;
            std::size_t e = q;
            while (e < lower.size() && e - q < 3 && text::is_ascii_digit(lower[e])) ++e;
            if (e == q || (e < lower.size() && (text::is_ascii_alpha(lower[e]) || text::is_ascii_digit(lower[e])))) break;
            unsigned n = 0;
            std::from_chars(lower.data() + q, lower.data() + e, n);
            if (n < 1 || n > MAX_PROPOSAL_NUMBER) break;
            numbers.push_back(n);
            p = e;
        }
        if (numbers.empty()) continue;
        // The verdict before the list, in the same sentence and line.
        std::size_t b = o > VERDICT_REACH ? o - VERDICT_REACH : 0;
        const std::string_view reach = text.substr(b, o - b);
        const std::size_t cut = std::max({reach.rfind('\n') == std::string_view::npos ? 0 : reach.rfind('\n') + 1,
                                          reach.rfind(". ") == std::string_view::npos ? 0 : reach.rfind(". ") + 2});
        const std::string verdict = last_capital_verdict(reach.substr(cut));
        if (verdict.empty()) continue;
        for (unsigned n : numbers)
            if (out[n].empty()) out[n] = verdict;
    }
    return out;
}

// Where a proposal is announced: its number read after "proposal".
struct ProposalMention {
    std::size_t at;          // the word "proposal"
    std::size_t after_word;  // just past "proposal "
    std::string number;
    bool heading;            // it starts its line and is no contents entry
};

// ---- Pay ratio sentences --------------------------------------------------------

constexpr std::size_t SENTENCE_REACH = 600;
// How far the pay ratio section is read for its own sentences.
constexpr std::size_t PAY_RATIO_SECTION = 6000;

// Whether the period at `dot` ends a sentence: not after an initial or a
// short abbreviation ("Mr.", "U.S."), and a blank follows.
bool ends_sentence(std::string_view text, std::size_t dot) {
    if (dot + 1 < text.size() && text[dot + 1] != ' ' && text[dot + 1] != '\n') return false;
    std::size_t word = dot;
    while (word > 0 && text::is_ascii_alpha(text[word - 1])) --word;
    const std::size_t len = dot - word;
    if (len == 0) return dot > 0 && text::is_ascii_digit(text[dot - 1]);
    return len > 3 || (len >= 2 && !text::is_ascii_upper(text[word]));
}

// The sentence (or list item) holding `pos`: from after the last sentence
// end, ';', ':' or line end before it to the next one.
text::html::Span sentence_at(std::string_view text, std::size_t pos) {
    const std::size_t floor = pos > SENTENCE_REACH ? pos - SENTENCE_REACH : 0;
    std::size_t b = pos;
    while (b > floor) {
        const char c = text[b - 1];
        if (c == '\n' || c == ';' || c == ':' || (c == '.' && ends_sentence(text, b - 1))) break;
        --b;
    }
    const std::size_t ceiling = std::min(text.size(), pos + SENTENCE_REACH);
    std::size_t e = pos;
    while (e < ceiling) {
        const char c = text[e];
        if (c == '\n' || c == ';' || (c == '.' && ends_sentence(text, e))) break;
        ++e;
    }
    return {b, e};
}

// A year written as the fiscal year it is ("fiscal 2026", "fiscal year
// 2024", "the 2024 fiscal year") in lower[begin, end); the first one, or 0.
int fiscal_year_in(std::string_view lower, std::size_t begin, std::size_t end) {
    const std::string_view area = lower.substr(begin, end - begin);
    const auto year_at = [&](std::size_t p) {
        if (p + 4 > area.size()) return 0;
        if (p + 4 < area.size() && text::is_ascii_digit(area[p + 4])) return 0;
        int y = 0;
        for (std::size_t i = p; i < p + 4; ++i) {
            if (!text::is_ascii_digit(area[i])) return 0;
            y = y * 10 + (area[i] - '0');
        }
        return y >= 2000 && y <= 2099 ? y : 0;
    };
    int first = 0;
    std::size_t first_at = std::string_view::npos;
    for (std::size_t f = area.find("fiscal"); f != std::string_view::npos; f = area.find("fiscal", f + 6)) {
        std::size_t p = f + 6;
        if (area.substr(p, 6) == " year ") p += 6;
        else if (area.substr(p, 1) == " ") p += 1;
        int y = year_at(p);
        std::size_t at = f;
        if (!y && f >= 5) {
            // "2024 fiscal year"
            y = year_at(f - 5);
            at = f - 5;
        }
        if (y && at < first_at) {
            first = y;
            first_at = at;
        }
        if (first) break;
    }
    return first;
}

// The ratio written as a multiple in the section's own sentences ("our CEO's
// pay was approximately 220 times that of our median employee"): the number
// before "times" in a sentence that speaks of the median.
std::optional<double> times_ratio(std::string_view text, std::string_view lower, std::size_t from, std::size_t to) {
    constexpr std::string_view TIMES = " times";
    for (std::size_t m = lower.find(TIMES, from); m != std::string_view::npos && m < to; m = lower.find(TIMES, m + 1)) {
        const std::size_t after = m + TIMES.size();
        if (after < lower.size() && text::is_ascii_alpha(lower[after])) continue;  // "timestamp"
        std::size_t start = m;
        while (start > from && is_ratio_char(text[start - 1])) --start;
        if (start == m || (start > 0 && text::is_ascii_alpha(text[start - 1]))) continue;
        const text::html::Span s = sentence_at(text, m);
        if (!lower.substr(s.begin, s.end - s.begin).contains("median")) continue;
        std::string_view number = text.substr(start, m - start);
        while (!number.empty() && (number.back() == '.' || number.back() == ',')) number.remove_suffix(1);
        const std::optional<double> v = text::parse_decimal_ignoring(number, ",");
        if (is_plausible_ratio(v)) return v;
    }
    return std::nullopt;
}

// The median employee's total pay from the section's own sentences: the
// first one that speaks of the median and of compensation and gives a
// dollar amount after "median" (an amount of some other measure, such as the
// taxable income used to find the median employee, is passed over).
std::optional<double> median_in_section(const text::html::Document& doc, std::size_t from, std::size_t to) {
    const std::string_view lower = doc.lower;
    for (std::size_t m = lower.find("median", from); m != std::string_view::npos && m < to;
         m = lower.find("median", m + 6)) {
        const text::html::Span s = sentence_at(doc.text, m);
        const std::string_view sentence = lower.substr(s.begin, s.end - s.begin);
        if (!sentence.contains("compensation") || sentence.contains("taxable")) continue;
        if (auto v = first_dollar_amount(doc.text, m, s.end - m)) return v;
    }
    return std::nullopt;
}

// The latest year (2010-2099) a text names, or 0.
int latest_year(std::string_view area) {
    int best = 0;
    for (std::size_t p = 0; p + 4 <= area.size(); ++p) {
        if (!text::is_ascii_digit(area[p]) || (p > 0 && text::is_ascii_digit(area[p - 1]))) continue;
        if (p + 4 < area.size() && text::is_ascii_digit(area[p + 4])) continue;
        if (!std::all_of(area.begin() + std::ptrdiff_t(p), area.begin() + std::ptrdiff_t(p + 4),
                         [](char c) { return text::is_ascii_digit(c); }))
            continue;
        int year = 0;
        std::from_chars(area.data() + p, area.data() + p + 4, year);
        if (year >= 2010 && year <= 2099) best = std::max(best, year);
    }
    return best;
}

}  // namespace

std::optional<double> first_dollar_amount(std::string_view text, std::size_t start, std::size_t length) {
    const std::optional<std::string_view> window = exact_window(text, start, length);
    if (!window) return std::nullopt;
    const std::optional<amounts::DollarAmount> amount = amounts::read_dollar_amount(*window);
    if (!amount) return std::nullopt;
    return amount->value;
}

std::optional<std::string> find_year_in_window(std::string_view text, std::size_t start, std::size_t length) {
    const std::optional<std::string_view> window = exact_window(text, start, length);
    if (!window) return std::nullopt;
    const int year = latest_year(*window);
    if (year == 0) return std::nullopt;
    return std::to_string(year);
}

std::optional<CeoPayRatio> parse_ceo_pay_ratio(std::string_view document) { return ceo_pay_ratio_of(text::html::parse(document)); }

std::optional<CeoPayRatio> ceo_pay_ratio_of(const text::html::Document& doc) {
    const std::string_view text = doc.text;
    const std::string_view lower = doc.lower;
    const std::size_t pay_ratio_at = lower.find("pay ratio");
    if (pay_ratio_at == std::string_view::npos && !lower.contains("median employee")) return std::nullopt;

    // The disclosure's own section, past any contents entry naming it.
    constexpr std::string_view HEADINGS[] = {"pay ratio"};
    const std::optional<text::html::Span> section = text::html::find_heading(doc, HEADINGS);
    const std::size_t from = section ? text::html::line_start(text, section->begin) : 0;

    CeoPayRatio out;
    out.ratio = find_ratio(text, lower, from);
    if (!out.ratio && from != 0) out.ratio = find_ratio(text, lower, 0);
    const std::size_t section_end = std::min(lower.size(), saturating_add(from, PAY_RATIO_SECTION));
    if (!out.ratio && section) out.ratio = times_ratio(text, lower, from, section_end);
    if (section) out.median_employee_comp = median_in_section(doc, from, section_end);
    if (!out.median_employee_comp) out.median_employee_comp = amount_near(doc, "median employee", COMP_WINDOW, from);
    out.ceo_total_comp = ceo_amount_near(doc, "our ceo", from);
    if (!out.ceo_total_comp) out.ceo_total_comp = ceo_amount_near(doc, "chief executive officer", from);
    if (!out.median_employee_comp && !out.ratio) return std::nullopt;
    // The year the pay covers: a fiscal year named in the sentence stating
    // the ratio or the median's pay, else the first one the section names;
    // else the latest year around the section's start.
    if (section) {
        std::vector<text::html::Span> statements;
        for (const std::string_view phrase : {std::string_view("pay ratio was"), std::string_view("median employee")})
            for (std::size_t m = lower.find(phrase, from); m != std::string_view::npos && m < section_end;
                 m = lower.find(phrase, m + 1)) {
                const text::html::Span st = sentence_at(text, m);
                if (phrase == "pay ratio was" || lower.substr(st.begin, st.end - st.begin).contains('$'))
                    statements.push_back(st);
            }
        for (const text::html::Span& st : statements)
            if (const int y = fiscal_year_in(lower, st.begin, st.end)) {
                out.fiscal_year = std::to_string(y);
                break;
            }
        if (out.fiscal_year.empty())
            if (const int y = fiscal_year_in(lower, from, section_end)) out.fiscal_year = std::to_string(y);
        if (!out.fiscal_year.empty()) return out;
    }
    const std::size_t year_at = section ? section->begin : pay_ratio_at;
    if (year_at != std::string_view::npos) {
        const std::size_t begin = text::floor_char_boundary(text, year_at < PAY_RATIO_YEAR_BACK ? 0 : year_at - PAY_RATIO_YEAR_BACK);
        const std::size_t length = text::ceil_char_boundary(text, begin + PAY_RATIO_YEAR_WINDOW) - begin;
        out.fiscal_year = find_year_in_window(text, begin, length).value_or("");
    }
    return out;
}

std::vector<ProxyProposal> parse_proposals(std::string_view document) { return proposals_of(text::html::parse(document)); }

std::vector<ProxyProposal> proposals_of(const text::html::Document& doc) {
    std::vector<ProxyProposal> out;
    const std::string_view text = doc.text;
    const std::string_view lower = doc.lower;

    // Every mention of a numbered proposal; for each number its heading in
    // the body is preferred over contents lines and references in prose.
    std::vector<ProposalMention> mentions;
    for (std::size_t o = lower.find(PROPOSAL_WORD); o != std::string_view::npos;
         o = lower.find(PROPOSAL_WORD, o + PROPOSAL_WORD.size())) {
        if (o > 0 && text::is_ascii_alpha(lower[o - 1])) continue;
        std::size_t start = o + PROPOSAL_WORD.size();
        // "Proposal No. 2", "Proposal Number 2"
        for (const std::string_view marker : {std::string_view("no. "), std::string_view("no "), std::string_view("number ")})
            if (lower.substr(start, marker.size()) == marker) start += marker.size();
        const std::size_t end = text::window_end(text, o, PROPOSAL_WINDOW_END);
        const std::string_view window = text.substr(start, end - start);
        const std::size_t lead = skip_proposal_punct(window, 0, false);
        if (lead == window.size()) continue;
        std::optional<std::string> number = read_proposal_number(window.substr(lead));
        if (!number) continue;
        const std::size_t ls = text::html::line_start(text, o, LINE_REACH);
        const bool at_line_start = text::trim(text.substr(ls, o - ls)).empty();
        const std::size_t number_end = start + lead + 1;
        const bool heading = at_line_start && !text::html::is_contents_entry(doc, {o, number_end});
        mentions.push_back(ProposalMention{o, start, std::move(*number), heading});
    }

    struct Chosen {
        const ProposalMention* mention;
        std::string description;
    };
    std::vector<Chosen> chosen;
    std::array<bool, MAX_PROPOSAL_NUMBER + 1> used{};
    // Headings first, then any other mention for numbers no heading gave.
    for (const bool headings : {true, false}) {
        for (const ProposalMention& m : mentions) {
            if (m.heading != headings) continue;
            unsigned value = 0;
            std::from_chars(m.number.data(), m.number.data() + m.number.size(), value);
            if (used[value]) continue;
            const std::size_t line_end = headings ? text::html::line_end(text, m.after_word, LINE_REACH)
                                                  : std::min(text::html::line_end(text, m.after_word, LINE_REACH),
                                                             text::window_end(text, m.at, PROPOSAL_WINDOW_END));
            std::string description = read_description(text, m.after_word, line_end, m.number);
            if (description.size() <= 3) continue;
            used[value] = true;
            chosen.push_back(Chosen{&m, std::move(description)});
        }
    }
    std::sort(chosen.begin(), chosen.end(), [](const Chosen& a, const Chosen& b) { return a.mention->at < b.mention->at; });

    std::optional<std::array<std::string, MAX_PROPOSAL_NUMBER + 1>> summaries;
    for (std::size_t i = 0; i < chosen.size() && out.size() < MAX_PROPOSALS; ++i) {
        const ProposalMention& m = *chosen[i].mention;
        // The proposal's section ends where the next chosen proposal begins, so
        // a later proposal's recommendation never spreads back to this one.
        std::size_t block_end = text::window_end(lower, m.at, PROPOSAL_BLOCK_MAX);
        if (i + 1 < chosen.size()) block_end = std::min(block_end, chosen[i + 1].mention->at);
        const std::string_view block = lower.substr(m.at, block_end - m.at);
        // The type comes from the heading (its line, or the next when the
        // number stands alone).
        const std::size_t heading_end = text::html::line_end(lower, m.after_word, LINE_REACH);
        std::string_view heading = lower.substr(m.at, heading_end - m.at);
        if (lower.substr(m.after_word, heading_end - m.after_word).size() <= m.number.size() + 2 && heading_end < lower.size())
            heading = lower.substr(m.at, text::html::line_end(lower, heading_end + 1, LINE_REACH) - m.at);
        ProxyProposal p;
        p.proposal_number = m.number;
        p.description = chosen[i].description;
        p.board_recommendation = board_recommendation(block);
        if (p.board_recommendation.empty()) {
            // Pages of text may stand between the heading and the verdict.
            std::size_t section_end = text::window_end(lower, m.at, PROPOSAL_SECTION_MAX);
            if (i + 1 < chosen.size()) section_end = std::min(section_end, chosen[i + 1].mention->at);
            if (section_end > block_end) p.board_recommendation = capital_recommendation(text, lower, block_end, section_end, m.number);
        }
        if (p.board_recommendation.empty()) {
            if (!summaries) summaries = summary_verdicts(text, lower);
            unsigned n = 0;
            std::from_chars(m.number.data(), m.number.data() + m.number.size(), n);
            if (n <= MAX_PROPOSAL_NUMBER) p.board_recommendation = (*summaries)[n];
        }
        p.proposal_type =
            heading.contains("shareholder proposal") || heading.contains("stockholder proposal") ? "shareholder"
                                                                                                    : "company";
        out.push_back(std::move(p));
    }
    return out;
}

namespace {

struct FeeRow {
    std::string_view label;
    std::string_view alternative;
};

// How a fee table is read: the rows above the first fee row are its header;
// the figures come from the column of the latest year its header names
// (wherever it stands), else from each row's first figure.
struct FeeTable {
    const text::html::Table* table = nullptr;
    std::vector<text::html::Column> columns;
    std::size_t year_column = std::size_t(-1);
    std::size_t year_rank = 0;    // the year column's place among the columns naming a year
    std::size_t year_columns = 0;
    std::string year;
    double unit = 1;
};

FeeTable read_fee_table(const text::html::Document& doc, const text::html::Table& table, std::size_t first_fee_row) {
    FeeTable f;
    f.table = &table;
    f.columns = text::html::header_columns(table, first_fee_row);
    int best = 0;
    for (std::size_t i = 0; i < f.columns.size(); ++i) {
        const int y = latest_year(f.columns[i].header);
        if (y == 0) continue;
        if (y > best) {
            best = y;
            f.year_column = i;
            f.year_rank = f.year_columns;
        }
        ++f.year_columns;
    }
    if (best > 0) f.year = std::to_string(best);
    f.unit = text::html::table_unit(doc, table);
    return f;
}

// The row of the fee table whose first cell starts with `label` or `alternative`.
std::optional<std::size_t> fee_row(const text::html::Table& table, std::string_view label,
                                   std::string_view alternative = {}) {
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        const text::html::Row& row = table.rows[r];
        const auto first = std::find_if(row.begin(), row.end(), [](const std::string& c) { return !text::trim(c).empty(); });
        if (first == row.end()) continue;
        const std::string cell = text::ascii_lower(text::trim(*first));
        if (cell.starts_with(label) || (!alternative.empty() && cell.starts_with(alternative))) return r;
    }
    return std::nullopt;
}

std::optional<double> fee_row_value(const FeeTable& f, std::string_view label, std::string_view alternative = {}) {
    const text::html::Table& table = *f.table;
    const std::optional<std::size_t> r = fee_row(table, label, alternative);
    if (!r) return std::nullopt;
    const text::html::Row& row = table.rows[*r];
    const auto is_dash = [](std::string_view t) { return t == "-" || t == "\u2014" || t == "\u2013"; };
    if (f.year_column != std::size_t(-1)) {
        // As many figures (or dashes) as year columns: the year's by its place,
        // whatever "$" and spacer cells the row holds.
        std::vector<std::optional<double>> figures;
        for (std::size_t i = 1; i < row.size(); ++i) {
            const std::string_view t = text::without_marks_after_figure(row[i]);
            if (auto v = amounts::read_cell_amount(t)) figures.push_back(text::decimal_product(*v, f.unit));
            else if (is_dash(t)) figures.push_back(std::nullopt);  // a dash holds a place, no fee
        }
        if (figures.size() == f.year_columns) return figures[f.year_rank];
    }
    const std::vector<std::size_t> under = f.year_column == std::size_t(-1)
                                               ? std::vector<std::size_t>{}
                                               : text::html::column_of_cells(table, *r, f.columns);
    bool label_passed = false;
    for (std::size_t i = 0; i < row.size(); ++i) {
        if (text::trim(row[i]).empty()) continue;
        if (!label_passed) {
            label_passed = true;  // the label cell
            continue;
        }
        if (!under.empty() && under[i] != f.year_column) continue;
        const std::string_view t = text::without_marks_after_figure(row[i]);
        if (auto v = amounts::read_cell_amount(t)) return text::decimal_product(*v, f.unit);
        // A dash under the year's column: no fee of that kind.
        if (!under.empty() && is_dash(t)) return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

std::optional<AuditFees> parse_audit_fees(std::string_view document) { return audit_fees_of(text::html::parse(document)); }

std::optional<AuditFees> audit_fees_of(const text::html::Document& doc) {
    const std::string_view text = doc.text;
    const std::string_view lower = doc.lower;
    const std::size_t first_at = lower.find("audit fees");
    if (first_at == std::string_view::npos) return std::nullopt;

    AuditFees out;
    bool found = false;
    // The fee table: a row labelled "Audit Fees" with its figure in the row.
    for (const text::html::Table& table : doc.tables) {
        const std::optional<std::size_t> audit_row = fee_row(table, "audit fees");
        if (!audit_row) continue;
        const FeeTable f = read_fee_table(doc, table, *audit_row);
        const std::optional<double> fees = fee_row_value(f, "audit fees");
        if (!fees || *fees < MIN_AUDIT_FEES) continue;
        out.audit_fees = *fees;
        out.audit_related_fees = fee_row_value(f, "audit-related fees", "audit related fees");
        out.tax_fees = fee_row_value(f, "tax fees");
        out.other_fees = fee_row_value(f, "all other fees", "other fees");
        out.fiscal_year = f.year;
        found = true;
        break;
    }
    if (!found) {
        // The fees in prose: the first "audit fees" with a figure in reach that
        // is no contents entry; the other fees after it.
        std::size_t at = std::string_view::npos;
        for (std::size_t c = first_at; c != std::string_view::npos; c = lower.find("audit fees", c + 1)) {
            if (text::html::is_contents_entry(doc, {c, c + 10})) continue;
            const std::optional<double> fees = dollar_amount(text, c, FEE_WINDOW, Scale::Applied);
            if (!fees || *fees < MIN_AUDIT_FEES) continue;
            out.audit_fees = *fees;
            at = c;
            break;
        }
        if (at == std::string_view::npos) return std::nullopt;
        constexpr Scale S = Scale::Applied;
        out.audit_related_fees = amount_near(doc, "audit-related fees", FEE_WINDOW, at, S);
        if (!out.audit_related_fees) out.audit_related_fees = amount_near(doc, "audit related fees", FEE_WINDOW, at, S);
        out.tax_fees = amount_near(doc, "tax fees", FEE_WINDOW, at, S);
        out.other_fees = amount_near(doc, "all other fees", FEE_WINDOW, at, S);
        if (!out.other_fees) out.other_fees = amount_near(doc, "other fees", FEE_WINDOW, at, S);
        const std::size_t from = text::floor_char_boundary(text, at < AUDIT_YEAR_BACK ? 0 : at - AUDIT_YEAR_BACK);
        const std::size_t length = text::ceil_char_boundary(text, from + AUDIT_YEAR_WINDOW) - from;
        out.fiscal_year = find_year_in_window(text, from, length).value_or("");
    }
    for (std::string_view firm : AUDIT_FIRMS) {
        if (text.contains(firm)) {
            out.auditor_name = std::string(firm);
            break;
        }
    }
    return out;
}

}  // namespace sec::parsers::proxy_governance
