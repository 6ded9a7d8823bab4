// The numbered proposals of a proxy statement with the board's
// recommendation and whether a shareholder put them forward.
#include "sec/parsers/proxy/proposals.hpp"
#include "sec/parsers/proxy/proxy_governance_shared.hpp"

#include "text/html.hpp"
#include "text/html_table.hpp"
#include "text/numbers.hpp"
#include "text/table_columns.hpp"
#include "text/unicode.hpp"
#include "text/units.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

namespace sec::parsers::proxy_governance {

using shared::saturating_add;

namespace {

constexpr std::string_view PROPOSAL_WORD = "proposal ";
constexpr std::size_t PROPOSAL_WINDOW_END = 169;  // from the start of "proposal "
// A proposal's section reaches at most this far when no later proposal ends it.
constexpr std::size_t PROPOSAL_BLOCK_MAX = 3000;
constexpr std::size_t DESCRIPTION_BYTES = 110;
// How far a heading's line is looked at, so many mentions on one long line
// stay linear.
constexpr std::size_t LINE_REACH = 400;
constexpr std::uint32_t MAX_PROPOSAL_NUMBER = 20;

constexpr char32_t EM_DASH = 0x2014;
constexpr char32_t EN_DASH = 0x2013;

// Leading characters that stand between "proposal" and its number or title.
bool is_proposal_punct(char32_t c, bool open_paren) {
    return text::is_white_space(c) || c == '#' || c == ')' || c == '-' || c == '.' || c == ':' || c == EM_DASH || c == EN_DASH ||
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

// Whether `s` ends in a word whose period ends no sentence: a company's
// legal form ("Example Holdings, INC.", "Example Corp."), a title, "No.".
bool ends_in_abbreviation(std::string_view s) {
    // Initials ("P.C", "U.S"): letters parted by periods.
    if (s.size() >= 3 && text::is_ascii_alpha(s[s.size() - 1]) && s[s.size() - 2] == '.' &&
        text::is_ascii_alpha(s[s.size() - 3]) && (s.size() == 3 || !text::is_ascii_alpha(s[s.size() - 4])))
        return true;
    std::size_t w = s.size();
    while (w > 0 && text::is_ascii_alpha(s[w - 1])) --w;
    return text::units::is_abbreviation(s.substr(w));
}

// Sub-headings that open a proposal's section ("Nominees", "Overview"): no
// title of the proposal, nor part of one.
constexpr std::array<std::string_view, 8> SUB_HEADINGS = {"overview", "nominees", "background", "general",
                                                          "introduction", "summary", "proposal", "recommendation"};

bool is_sub_heading(std::string_view line) {
    std::string folded = text::ascii_lower(text::trim(line));
    while (!folded.empty() && (folded.back() == ':' || folded.back() == '.')) folded.pop_back();
    return std::find(SUB_HEADINGS.begin(), SUB_HEADINGS.end(), folded) != SUB_HEADINGS.end();
}

// Whether `line` reads as the second line of a broken title: short, no
// sentence, no figures, every word capitalised but for small joining words,
// and not all capitals under a title that is not.
bool is_title_continuation(std::string_view line, std::string_view title, std::string_view after) {
    constexpr std::size_t LONGEST = 60;
    constexpr std::array<std::string_view, 9> JOINING = {"of", "and", "the", "for", "to", "on", "in", "a", "our"};
    if (line.empty() || line.size() > LONGEST) return false;
    if (line.find_first_of(".:;0123456789$%") != std::string_view::npos) return false;
    if (is_sub_heading(line)) return false;
    // A single word over another short line ("Shareholder" / "Rights") is a
    // caption beside the heading, unless the title visibly runs on ("... of
    // the" / "Plan").
    const auto words = text::split_white_space(line);
    if (words.size() == 1 && text::split_white_space(after).size() <= 2 && !after.contains('.')) {
        const auto title_words = text::split_white_space(title);
        if (title_words.empty()) return false;
        const std::string last = text::ascii_lower(title_words.back());
        if (std::find(JOINING.begin(), JOINING.end(), last) == JOINING.end()) return false;
    }
    bool lower_letter = false;
    for (std::string_view w : words) {
        if (!text::is_ascii_upper(w[0]) && std::find(JOINING.begin(), JOINING.end(), w) == JOINING.end()) return false;
        lower_letter = lower_letter || std::any_of(w.begin(), w.end(), [](char c) { return c >= 'a' && c <= 'z'; });
    }
    // A title in capitals goes on in capitals, one in mixed case in mixed case.
    const bool title_lower = std::any_of(title.begin(), title.end(), [](char c) { return c >= 'a' && c <= 'z'; });
    return lower_letter == title_lower;
}

// The proposal's title on its heading's line: after the number and the
// punctuation around it, up to a sentence end or the line's end; the next
// line when the number stands alone ("Proposal 2" above its title).
// `prose_below` tells that the title was read from the line below and ends
// at a sentence's period: the section's first sentence, not a title.
std::string read_description(std::string_view text, std::size_t after_word, std::size_t line_end,
                             std::string_view number, bool* prose_below = nullptr) {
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
    bool below = false;
    if (rest.empty() && line_end < text.size()) {
        below = true;
        const std::size_t next_end = text::html::line_end(text, line_end + 1, LINE_REACH);
        rest = text.substr(line_end + 1, next_end - line_end - 1);
        rest = rest.substr(skip_proposal_punct(rest, 0, true));
        // The next proposal's heading is no title of this one.
        const std::string lead = text::ascii_lower(rest.substr(0, 10));
        for (const std::string_view word : {PROPOSAL_WORD, std::string_view("item ")})
            if (lead.starts_with(word) && lead.size() > word.size() &&
                (text::is_ascii_digit(lead[word.size()]) || lead.substr(word.size()).starts_with("no")))
                rest = {};
    }
    std::size_t end = 0;
    while (end < rest.size() && end < DESCRIPTION_BYTES) {
        const char c = rest[end];
        // A cell ends the title as a line does.
        if (c == '\n' || c == '\r' || c == '\t') break;
        // A period ends the title unless it belongs to an abbreviation ("Inc.", "U.S.").
        if (c == '.' && (end + 1 >= rest.size() || rest[end + 1] == ' ') && end >= 3 &&
            text::is_ascii_alpha(rest[end - 1]) && text::is_ascii_alpha(rest[end - 2]) &&
            text::is_ascii_alpha(rest[end - 3]) && !ends_in_abbreviation(rest.substr(0, end)))
            break;
        if (c == '.' && end + 1 < rest.size() && rest[end + 1] == ' ' && end >= 1 && text::is_ascii_digit(rest[end - 1]))
            break;
        end += std::max<std::size_t>(1, text::decode_at(rest, end).length);
    }
    // A line below that ends a sentence, or goes on past one, is prose; a
    // sub-heading of the section ("Overview") is no title either.
    if (prose_below)
        *prose_below = below && ((end < rest.size() && rest[end] == '.') || text::trim_end(rest).ends_with('.') ||
                                 is_sub_heading(rest));
    std::string_view title = text::trim(rest.substr(0, end));
    // A title longer than a description holds ends between two words.
    if (end >= DESCRIPTION_BYTES && end < rest.size()) title = text::trim(text::take_whole_words(rest, end));
    const auto ends_title = [](std::string_view t) {
        return t.back() == ':' || (t.back() == '.' && !ends_in_abbreviation(t.substr(0, t.size() - 1)));
    };
    while (!title.empty() && ends_title(title)) title = text::trim(title.substr(0, title.size() - 1));
    std::string whole(title);
    // A title broken over two lines (a title's first words ending in a
    // noun, the last words of the plan's name on the line below): the next
    // line carries it on when it reads as
    // the rest of a title, not as a sentence or page furniture.
    const std::size_t title_end = std::size_t(rest.data() - text.data()) + end;
    if (!whole.empty() && end == rest.size() && title_end < text.size() && text[title_end] == '\n') {
        const std::size_t next_end = text::html::line_end(text, title_end + 1, LINE_REACH);
        const std::string_view next = text::trim(text.substr(title_end + 1, next_end - title_end - 1));
        const std::size_t after_end = next_end < text.size() ? text::html::line_end(text, next_end + 1, LINE_REACH) : next_end;
        const std::string_view after =
            next_end < text.size() ? text::trim(text.substr(next_end + 1, after_end - next_end - 1)) : std::string_view{};
        if (is_title_continuation(next, whole, after) && whole.size() + 1 + next.size() <= DESCRIPTION_BYTES) {
            whole.push_back(' ');
            whole.append(next);
        }
    }
    return whole;
}

// The numbers a mention of proposals lists from `pos` on (just past
// "proposal"): "s 2 and 3", " no. 4", " six", "s one, two and three". Each
// number is 1 to 20; the list ends at the first word that is none.
std::vector<unsigned> listed_numbers(std::string_view lower, std::size_t pos) {
    std::vector<unsigned> numbers;
    if (pos < lower.size() && lower[pos] == 's') ++pos;
    constexpr std::size_t MAX_LISTED = MAX_PROPOSAL_NUMBER;
    bool range = false;
    while (numbers.size() < MAX_LISTED) {
        std::size_t q = pos;
        while (q < lower.size() && (lower[q] == ' ' || lower[q] == ',')) ++q;
        if (!numbers.empty()) {
            for (const std::string_view joint : {std::string_view("and "), std::string_view("or ")})
                if (lower.substr(q, joint.size()) == joint) q += joint.size();
        }
        for (const std::string_view marker : {std::string_view("no. "), std::string_view("no "), std::string_view("number ")})
            if (lower.substr(q, marker.size()) == marker) q += marker.size();
        std::size_t e = q;
        unsigned n = 0;
        if (q < lower.size() && text::is_ascii_digit(lower[q])) {
            while (e < lower.size() && e - q < 3 && text::is_ascii_digit(lower[e])) ++e;
            if (e < lower.size() && (text::is_ascii_alpha(lower[e]) || text::is_ascii_digit(lower[e]))) break;
            std::from_chars(lower.data() + q, lower.data() + e, n);
        } else {
            while (e < lower.size() && e - q < 6 && text::is_ascii_alpha(lower[e])) ++e;
            if (e < lower.size() && text::is_ascii_alpha(lower[e])) break;
            const std::string_view word = lower.substr(q, e - q);
            for (const NumberWord& w : PROPOSAL_NUMBER_WORDS)
                if (w.word == word) std::from_chars(w.digits.data(), w.digits.data() + w.digits.size(), n);
        }
        if (n < 1 || n > MAX_PROPOSAL_NUMBER) break;
        // A range ("Proposals 1 through 4", "One to Five") lists those between.
        if (!numbers.empty() && range && n > numbers.back())
            for (unsigned k = numbers.back() + 1; k < n && numbers.size() < MAX_LISTED; ++k) numbers.push_back(k);
        numbers.push_back(n);
        pos = e;
        range = false;
        for (const std::string_view joint : {std::string_view(" through "), std::string_view(" to ")})
            if (lower.substr(pos, joint.size()) == joint) {
                pos += joint.size() - 1;
                range = true;
            }
    }
    return numbers;
}

// Whether a clause names a proposal other than `number` ("FOR Proposals 1
// and 2 and AGAINST Proposal Three"): its verdicts are then read per number
// from the list, not as one for this proposal.
bool names_other_proposal(std::string_view clause_lower, std::string_view number) {
    if (number.empty()) return false;
    unsigned own = 0;
    std::from_chars(number.data(), number.data() + number.size(), own);
    for (std::size_t p = clause_lower.find("proposal"); p != std::string_view::npos; p = clause_lower.find("proposal", p + 8))
        for (const unsigned n : listed_numbers(clause_lower, p + 8))
            if (n != own) return true;
    return false;
}

// Whether `word` stands at `p` of `s` as a word of its own; quotes around it
// ("AGAINST") are no letters and leave it whole.
bool word_at(std::string_view s, std::size_t p, std::size_t length) {
    return (p == 0 || !text::is_ascii_alpha(s[p - 1])) && (p + length >= s.size() || !text::is_ascii_alpha(s[p + length]));
}

// The clause after "recommend" that states the verdict: its sentence, over
// line ends, looked at so far at most.
constexpr text::units::Bounds VERDICT_CLAUSE = {.lines = false, .reach = 120};

// Whether the "recommend" at `at` is the board's statement that it gives
// none: the word is negated just before it ("makes no recommendation", "is
// not making a recommendation", "abstains from making a recommendation").
bool declines_at(std::string_view lower, std::size_t at) {
    constexpr std::size_t REACH = 32;
    std::string_view before = lower.substr(at > REACH ? at - REACH : 0, at > REACH ? REACH : at);
    while (!before.empty() && before.back() == ' ') before.remove_suffix(1);
    constexpr std::array<std::string_view, 7> NEGATIONS = {" no",       " not make a",  " not making a", " not make any",
                                                           " not making any", " making a", " making any"};
    for (const std::string_view n : NEGATIONS)
        if (before.ends_with(n)) {
            // "making a recommendation" counts only after a negation or an abstention.
            if (n.starts_with(" making")) {
                const std::string_view lead = before.substr(0, before.size() - n.size());
                return lead.ends_with(" not") || lead.ends_with(" from") || lead.ends_with(" without");
            }
            return true;
        }
    return false;
}

// The board's recommendation nearest after a proposal's heading: the first
// "recommend" of its section whose clause says how to vote. A verdict in
// small letters counts only after the vote it speaks of ("recommends that
// you vote for"), so a clause on another matter ("adopt the recommendations
// for disclosure") is none; one in capitals ("recommends FOR") counts as it
// stands. `block` is the section's text, `block_lower` its folded copy.
// `declined` is set when the first clause that speaks to this proposal says
// the board makes no recommendation: the verdict is then empty, and nothing
// said elsewhere stands in for it.
std::string board_recommendation(std::string_view block, std::string_view block_lower, std::string_view number,
                                 bool* declined = nullptr) {
    constexpr std::string_view WORD = "recommend";
    for (std::size_t at = block_lower.find(WORD); at != std::string_view::npos; at = block_lower.find(WORD, at + WORD.size())) {
        // The clause runs to its sentence's end, over a line end ("RECOMMENDATION:" / "Vote FOR all nominees").
        const std::size_t from = at + WORD.size();
        const std::string_view clause = block_lower.substr(from, text::units::sentence_end(block_lower, from, VERDICT_CLAUSE) - from);
        if (names_other_proposal(clause, number)) continue;
        if (declines_at(block_lower, at)) {
            if (declined) *declined = true;
            return "";
        }
        const std::string_view original = block.substr(at + WORD.size(), clause.size());
        const std::size_t vote = clause.find("vot");
        std::size_t best = std::string_view::npos;
        std::string verdict;
        for (const auto& [w, v] : {std::pair<std::string_view, std::string_view>{"against", "AGAINST"}, {"for", "FOR"}}) {
            for (std::size_t p = clause.find(w); p != std::string_view::npos; p = clause.find(w, p + 1)) {
                if (!word_at(clause, p, w.size())) continue;
                const bool capitals = original.substr(p, w.size()) == v;
                if (!capitals && (vote == std::string_view::npos || vote > p)) continue;
                if (p < best) {
                    best = p;
                    verdict = v;
                }
                break;
            }
        }
        // A vote on how often to vote ("for a frequency of every ONE YEAR")
        // is neither for nor against.
        if (verdict == "FOR" && clause.substr(best, 40).contains("year")) return "";
        if (!verdict.empty()) return verdict;
    }
    return "";
}

// A proposal's section may run on for pages before its recommendation; it
// is read this far at most past the first PROPOSAL_BLOCK_MAX bytes.
constexpr std::size_t PROPOSAL_SECTION_MAX = 60000;
// A section the next proposal's heading ends is read this far at most.
constexpr std::size_t CLOSED_SECTION_MAX = 250000;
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
                                   std::string_view number, bool& declined) {
    constexpr std::string_view WORD = "recommend";
    for (std::size_t at = lower.find(WORD, from); at != std::string_view::npos && at < to; at = lower.find(WORD, at + WORD.size())) {
        const std::string_view clause = text.substr(at, std::min(text::units::sentence_end(text, at, VERDICT_CLAUSE), to) - at);
        // A clause naming another proposal's number speaks of that one.
        if (names_other_proposal(lower.substr(at, clause.size()), number)) continue;
        if (declines_at(lower, at)) {
            declined = true;
            return "";
        }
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

// A summary's verdict for a proposal the board makes no recommendation on.
constexpr std::string_view DECLINED = "-";

// Verdicts given in sentences that list proposals ("FOR Proposals <n> and
// <m>, and AGAINST Proposals <list>", "FOR approval of the Plan (Proposal
// <n>)"): for each number, the first such verdict in the document.
std::array<std::string, MAX_PROPOSAL_NUMBER + 1> summary_verdicts(std::string_view text, std::string_view lower) {
    std::array<std::string, MAX_PROPOSAL_NUMBER + 1> out;
    constexpr std::string_view WORD = "proposal";
    for (std::size_t o = text::find_bytes(lower, WORD); o != std::string_view::npos; o = text::find_bytes(lower, WORD, o + WORD.size())) {
        // The numbers of the list: one, two joined by "and", several parted
        // by commas, or a number written as a word.
        const std::vector<unsigned> numbers = listed_numbers(lower, o + WORD.size());
        if (numbers.empty()) continue;
        // The verdict before the list, in the same sentence and line.
        const std::size_t b = o > VERDICT_REACH ? o - VERDICT_REACH : 0;
        const std::size_t begin = std::max(b, text::units::sentence_begin(text, o, text::units::Bounds{.reach = VERDICT_REACH}));
        std::string verdict = last_capital_verdict(text.substr(begin, o - begin));
        // "... FOR Proposals 1 through 3 and makes no recommendation on
        // Proposal 4": the clause nearest the list declines.
        const std::size_t verdict_at = verdict.empty() ? begin : text.substr(0, o).rfind(verdict, o);
        for (std::size_t r = lower.find("recommend", verdict_at); r != std::string_view::npos && r < o; r = lower.find("recommend", r + 1))
            if (declines_at(lower, r)) verdict = DECLINED;
        if (verdict.empty()) continue;
        for (unsigned n : numbers)
            if (out[n].empty()) out[n] = verdict;
    }
    return out;
}

// A verdict a recommendation gives a proposal by its name, "FOR" or
// "AGAINST" in capitals (quoted or not) before "the <Name> Proposal":
// the name in small letters, without "the".
struct NamedVerdict {
    std::string name;
    std::string verdict;
};

// Every such verdict of the sentences that recommend ("... vote \u201cFOR\u201d
// the <Name> Proposal, \u201cFOR\u201d the <Other> Proposal and ..."). A name
// is one to eight capitalised words ending in "Proposal", not a kind alone
// ("Stockholder Proposal").
std::vector<NamedVerdict> named_verdicts(std::string_view text, std::string_view lower) {
    constexpr std::string_view WORD = "recommend";
    constexpr std::size_t CLAUSE_REACH = 400;
    constexpr std::size_t MAX_NAME_WORDS = 8;
    std::vector<NamedVerdict> out;
    std::size_t done = 0;  // each sentence read once
    for (std::size_t at = text::find_bytes(lower, WORD); at != std::string_view::npos; at = text::find_bytes(lower, WORD, at + WORD.size())) {
        if (at < done) continue;
        const std::size_t end = text::units::sentence_end(text, at, text::units::Bounds{.lines = false, .reach = CLAUSE_REACH});
        done = end;
        const std::string_view clause = text.substr(at, end - at);
        for (const std::string_view v : {std::string_view("FOR"), std::string_view("AGAINST")}) {
            for (std::size_t p = clause.find(v); p != std::string_view::npos; p = clause.find(v, p + v.size())) {
                if (!word_at(clause, p, v.size())) continue;
                // Past the closing quote and blanks to "the ".
                std::size_t q = p + v.size();
                while (q < clause.size() && !text::is_ascii_alpha(clause[q]) && clause[q] != ',' && clause[q] != '.' &&
                       q - p < v.size() + 8)
                    ++q;
                if (clause.substr(q, 4) != "the ") continue;
                q += 4;
                std::vector<std::string_view> words;
                bool ends_in_proposal = false;
                while (words.size() < MAX_NAME_WORDS && q < clause.size() && text::is_ascii_upper(clause[q])) {
                    std::size_t e = q;
                    while (e < clause.size() && (text::is_ascii_alpha(clause[e]) || clause[e] == '-')) ++e;
                    words.push_back(clause.substr(q, e - q));
                    if (words.back() == "Proposal") {
                        ends_in_proposal = true;
                        break;
                    }
                    q = e;
                    if (q < clause.size() && clause[q] == ' ') ++q;
                }
                if (!ends_in_proposal || words.size() < 2) continue;
                std::string name;
                for (const std::string_view w : words) {
                    if (!name.empty()) name.push_back(' ');
                    name.append(text::ascii_lower(w));
                }
                if (name == "stockholder proposal" || name == "shareholder proposal") continue;
                out.push_back({std::move(name), std::string(v)});
            }
        }
    }
    return out;
}

// The verdict given by its name to the proposal so described ("The Merger
// Proposal", "Approval of the Merger Proposal"); empty when none or when
// two verdicts for that name differ.
std::string verdict_by_name(const std::vector<NamedVerdict>& verdicts, std::string_view description) {
    const std::string lower = text::ascii_lower(description);
    std::string found;
    for (const NamedVerdict& v : verdicts) {
        const std::size_t at = lower.find(v.name);
        if (at == std::string::npos || (at > 0 && text::is_ascii_alpha(lower[at - 1]))) continue;
        if (!found.empty() && found != v.verdict) return "";
        found = v.verdict;
    }
    return found;
}

// Where a proposal is announced: its number read after "proposal".
struct ProposalMention {
    std::size_t at;          // the word "proposal"
    std::size_t after_word;  // just past "proposal "
    std::string number;
    bool heading;            // it starts its line and is no contents entry
    bool starts_line;        // it starts its line
    bool item = false;       // "Item 1" rather than "Proposal 1"
    bool table_row = false;  // a row of a summary table of the matters, no heading
    bool runs_on = false;    // a sentence goes on after the number: a reference, no title
};

// Whether the words after a proposal's number carry on a sentence that
// names it ("... no recommendation on" / "Proposal 6, for the reasons ..."):
// a comma or semicolon, or a word of prose in small letters, follows the
// number. A title follows its number after a dash, colon or period, or
// starts with a capital.
bool runs_on_after(std::string_view text, std::size_t number_end) {
    constexpr std::array<std::string_view, 18> PROSE = {"for", "and", "or", "is", "was", "will", "would", "which",
                                                        "that", "in", "on", "as", "at", "by", "if", "has", "are",
                                                        "be"};
    std::size_t p = number_end;
    while (p < text.size() && text[p] == ' ') ++p;
    if (p >= text.size()) return false;
    if (text[p] == ',' || text[p] == ';') return true;
    std::size_t e = p;
    while (e < text.size() && text[e] >= 'a' && text[e] <= 'z') ++e;
    if (e == p || (e < text.size() && text::is_ascii_alpha(text[e]))) return false;
    return std::find(PROSE.begin(), PROSE.end(), text.substr(p, e - p)) != PROSE.end();
}

constexpr std::string_view ITEM_WORD = "item ";

// Whether the line [ls, le) is a row of a summary table of the proposals:
// cells, one of them a page reference ("See page 58", "Page 12").
bool is_summary_row(std::string_view lower, std::size_t ls, std::size_t le) {
    const std::string_view line = lower.substr(ls, le - ls);
    if (!line.contains('\t')) return false;
    for (std::size_t p = line.find("page"); p != std::string_view::npos; p = line.find("page", p + 4)) {
        std::size_t q = p + 4;
        while (q < line.size() && (line[q] == ' ' || line[q] == 's')) ++q;
        if (q < line.size() && text::is_ascii_digit(line[q])) return true;
    }
    return false;
}

// Whether a proposal's title as read is none: a page reference ("See page
// 58", "Page 12", "58") or a bare verdict ("FOR", "AGAINST each").
bool is_no_title(std::string_view title) {
    const std::string lower = text::ascii_lower(text::trim(title));
    std::string_view t = lower;
    if (t.starts_with("see ")) t.remove_prefix(4);
    if (t.starts_with("page")) return true;
    if (!t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return text::is_ascii_digit(c) || c == ' ' || c == '-'; }))
        return true;
    return t == "for" || t == "against" || t.starts_with("for each") || t.starts_with("for all") ||
           t.starts_with("against ");
}

// Whether a title as read is the first sentence of the section rather than
// a title: it speaks in a finite verb or to the reader.
bool is_sentence(std::string_view title) {
    const std::string lower = " " + text::ascii_lower(title) + " ";
    constexpr std::array<std::string_view, 11> MARKS = {" is ",   " are ",      " was ",       " were ", " has been ",
                                                        " have been ", " will be ", " we ", " you ", " our board ",
                                                        " the board "};
    return text::contains_any(lower, MARKS);
}

// Whether a title names only the kind of proposal ("Shareholder Proposal"),
// not what it asks.
bool is_kind_only(std::string_view title) {
    std::string lower = text::ascii_lower(text::trim(title));
    while (!lower.empty() && (lower.back() == '.' || lower.back() == ':')) lower.pop_back();
    return lower == "shareholder proposal" || lower == "stockholder proposal";
}

// The title in the other cells of a summary table's row that holds the
// mention: the first cell that is neither the mention, a page reference, a
// verdict nor a number.
std::string row_title(std::string_view text, std::string_view lower, const ProposalMention& m) {
    const std::size_t ls = text::html::line_start(text, m.at, LINE_REACH);
    const std::size_t le = text::html::line_end(text, m.at, LINE_REACH);
    const std::string_view line = text.substr(ls, le - ls);
    if (!line.contains('\t')) return "";
    for (std::size_t b = 0; b <= line.size();) {
        std::size_t e = line.find('\t', b);
        if (e == std::string_view::npos) e = line.size();
        const std::string_view cell = text::trim(line.substr(b, e - b));
        const std::string_view cell_lower = lower.substr(ls + std::size_t(cell.data() - line.data()), cell.size());
        const bool mention = ls + b <= m.at && m.at < ls + e;
        const auto letters = std::count_if(cell.begin(), cell.end(), [](char c) { return text::is_ascii_alpha(c); });
        if (!mention && letters > 3 && !is_no_title(cell) && !cell_lower.starts_with("proposal") &&
            !cell_lower.starts_with("item "))
            return std::string(text::take_whole_words(cell, DESCRIPTION_BYTES));
        b = e + 1;
    }
    return "";
}

// The parts of a notice or summary that list the shareholders' proposals:
// from a short heading line "Shareholder Proposals" (no figures, so not the
// deadlines for next year's) to the next short line naming another kind of
// proposals, at most HOLDER_PART_MAX bytes.
constexpr std::size_t HOLDER_PART_MAX = 3000;
constexpr std::size_t PART_HEADING_MAX = 80;

std::vector<text::html::Span> holder_parts(const text::html::Document& doc) {
    const std::string_view text = doc.text;
    const std::string_view lower = doc.lower;
    std::vector<text::html::Span> parts;
    for (const std::string_view phrase : {std::string_view("shareholder proposals"), std::string_view("stockholder proposals")}) {
        for (std::size_t at = text::find_bytes(lower, phrase); at != std::string_view::npos;
             at = text::find_bytes(lower, phrase, at + phrase.size())) {
            const std::size_t ls = text::html::line_start(lower, at, PART_HEADING_MAX);
            const std::size_t le = text::html::line_end(lower, at, PART_HEADING_MAX);
            const std::string_view line = text::trim(lower.substr(ls, le - ls));
            if (line.size() > PART_HEADING_MAX || line.find_first_of("0123456789.") != std::string_view::npos) continue;
            if (text::html::is_contents_entry(doc, {at, at + phrase.size()})) continue;
            if (!parts.empty() && parts.back().end > ls) continue;
            std::size_t cap = text::window_end(text, le, HOLDER_PART_MAX);
            // A heading row of a summary table heads the rest of that table
            // only; any part ends at a page break.
            if (const text::html::Table* t = text::html::table_at(doc, at)) cap = std::min(cap, t->span.end);
            if (const auto rule = std::upper_bound(doc.rules.begin(), doc.rules.end(), le); rule != doc.rules.end())
                cap = std::min(cap, std::max(le, *rule));
            std::size_t end = cap;
            const std::string_view reach = lower.substr(0, cap);
            // The next short heading of another kind of proposals ends the part.
            for (std::size_t q = reach.find("proposals", le); q != std::string_view::npos; q = reach.find("proposals", q + 9)) {
                const std::size_t qs = text::html::line_start(lower, q, PART_HEADING_MAX);
                const std::size_t qe = text::html::line_end(lower, q, PART_HEADING_MAX);
                const std::string_view other = text::trim(lower.substr(qs, qe - qs));
                if (other.size() <= PART_HEADING_MAX && !other.contains("shareholder") && !other.contains("stockholder")) {
                    end = qs;
                    break;
                }
            }
            // So does a list starting over at proposal 1: the body after the notice.
            for (const std::string_view first : {std::string_view("proposal 1"), std::string_view("item 1")})
                for (std::size_t q = reach.find(first, le); q != std::string_view::npos && q < end; q = reach.find(first, q + 1)) {
                    const std::size_t after = q + first.size();
                    if (after < lower.size() && text::is_ascii_digit(lower[after])) continue;
                    const std::size_t qs = text::html::line_start(lower, q, PART_HEADING_MAX);
                    if (!text::trim(lower.substr(qs, q - qs)).empty()) continue;
                    end = qs;
                    break;
                }
            parts.push_back({le, end});
        }
    }
    std::sort(parts.begin(), parts.end(), [](const text::html::Span& a, const text::html::Span& b) { return a.begin < b.begin; });
    // Overlapping parts made one, so a lookup is one binary search.
    std::vector<text::html::Span> merged;
    for (const text::html::Span& part : parts) {
        if (!merged.empty() && part.begin <= merged.back().end) merged.back().end = std::max(merged.back().end, part.end);
        else merged.push_back(part);
    }
    return merged;
}

bool in_holder_part(const std::vector<text::html::Span>& parts, std::size_t at) {
    const auto after = std::upper_bound(parts.begin(), parts.end(), at,
                                        [](std::size_t pos, const text::html::Span& p) { return pos < p.begin; });
    return after != parts.begin() && at < std::prev(after)->end;
}

// Whether the line right above a proposal's heading is a banner naming it a
// shareholder's ("SHAREHOLDER PROPOSAL" over "Proposal 5 - ..."): short, no
// figures, no sentence.
bool banner_above(std::string_view lower, std::size_t at) {
    const std::size_t ls = text::html::line_start(lower, at, PART_HEADING_MAX);
    if (ls == 0 || lower[ls - 1] != '\n') return false;
    const std::size_t ps = text::html::line_start(lower, ls - 1, PART_HEADING_MAX + 1);
    const std::string_view line = text::trim(lower.substr(ps, ls - 1 - ps));
    if (line.empty() || line.size() > PART_HEADING_MAX || line.back() == '.') return false;
    if (line.find_first_of("0123456789") != std::string_view::npos) return false;
    return line.contains("shareholder proposal") || line.contains("stockholder proposal");
}

// Whether the proposal's title is listed in a shareholders' part: it starts
// a line or cell there, after nothing but its number.
bool titled_in_holder_part(std::string_view text, const std::vector<text::html::Span>& parts, std::string_view title,
                           std::string_view number) {
    if (title.size() < 8) return false;
    for (const text::html::Span& p : parts) {
        const std::string_view area = text.substr(p.begin, p.end - p.begin);
        for (std::size_t at = area.find(title); at != std::string_view::npos; at = area.find(title, at + 1)) {
            std::size_t ls = at;
            while (ls > 0 && area[ls - 1] != '\n' && area[ls - 1] != '\t') --ls;
            const std::string_view prefix = text::trim(area.substr(ls, at - ls));
            if (prefix.empty() || prefix.contains(number)) return true;
        }
    }
    return false;
}

// An item of the notice's numbered list of business ("1. To elect five
// directors;"): where it stands and its text up to the clause's end.
struct NoticeItem {
    std::size_t at = std::string_view::npos;
    std::string title;
};

// The first item of each number of a numbered list: a line opening with
// "N." or "N)" or "(N)" that has a neighbour numbered N - 1 or N + 1
// within a few lines, so a lone numbered line is no list.
std::array<NoticeItem, MAX_PROPOSAL_NUMBER + 1> notice_items(std::string_view text) {
    constexpr std::size_t NEIGHBOUR_REACH = 800;
    struct Line {
        std::size_t at;
        unsigned number;
        std::string_view rest;
    };
    std::vector<Line> lines;
    for (std::size_t ls = 0; ls < text.size();) {
        const std::size_t le = text::html::line_end(text, ls);
        std::string_view line = text.substr(ls, le - ls);
        std::size_t p = line.starts_with("(") ? 1 : 0;
        std::size_t e = p;
        while (e < line.size() && e - p < 2 && text::is_ascii_digit(line[e])) ++e;
        if (e > p && e + 1 < line.size() && (line[e] == '.' || line[e] == ')') && (line[e + 1] == ' ' || line[e + 1] == '\t') &&
            (p == 0 || line[e] == ')')) {
            unsigned n = 0;
            std::from_chars(line.data() + p, line.data() + e, n);
            if (n >= 1 && n <= MAX_PROPOSAL_NUMBER) lines.push_back({ls, n, text::trim(line.substr(e + 2))});
        } else if (e > p && e < line.size() && (line[e] == '.' || line[e] == ')') && (p == 0 || line[e] == ')') &&
                   text::trim(line.substr(e + 1)).empty() && le < text.size()) {
            // The number alone on its line (its own cell or block), the item's text on the next.
            unsigned n = 0;
            std::from_chars(line.data() + p, line.data() + e, n);
            const std::size_t next_end = text::html::line_end(text, le + 1);
            if (n >= 1 && n <= MAX_PROPOSAL_NUMBER) lines.push_back({ls, n, text::trim(text.substr(le + 1, next_end - le - 1))});
        }
        ls = le + 1;
    }
    std::array<NoticeItem, MAX_PROPOSAL_NUMBER + 1> out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& l = lines[i];
        const bool before = i > 0 && lines[i - 1].number + 1 == l.number && l.at - lines[i - 1].at <= NEIGHBOUR_REACH;
        const bool after = i + 1 < lines.size() && lines[i + 1].number == l.number + 1 &&
                           lines[i + 1].at - l.at <= NEIGHBOUR_REACH;
        if (!(before || after) || out[l.number].at != std::string_view::npos) continue;
        // A form's numbered field ("(2) Aggregate number of ... applies:") asks for a value; it is no matter.
        if (text::trim_end(l.rest).ends_with(':')) continue;
        std::string_view title = l.rest.substr(0, l.rest.find(';'));
        // The item's first sentence: a period after a legal form or an initial ("Example Co.") ends none.
        for (std::size_t dot = title.find(". "); dot != std::string_view::npos; dot = title.find(". ", dot + 1))
            if (text::units::ends_sentence(title, dot)) {
                title = title.substr(0, dot);
                break;
            }
        title = text::trim(text::take_whole_words(text::trim(title), DESCRIPTION_BYTES));
        while (!title.empty() && (title.back() == '.' || title.back() == ','))
            title = text::trim(title.substr(0, title.size() - 1));
        if (title.ends_with(" and")) title = text::trim(title.substr(0, title.size() - 4));
        out[l.number] = NoticeItem{l.at, std::string(title)};
    }
    return out;
}

// The title a summary table's cell gives: its first line, carried on over
// the next lines while a line ends in a joining word or the next goes on in
// small letters; the lines under it (bullets, sub-items) describe the
// matter, they are no part of its title.
std::string title_of_cell(const text::html::Document& doc, const text::html::Cell& cell) {
    constexpr std::array<std::string_view, 9> JOINING = {"of", "and", "the", "for", "to", "on", "in", "a", "our"};
    const std::vector<std::string_view> lines = text::html::cell_lines(doc, cell);
    std::string out;
    for (std::string_view line : lines) {
        line = text::trim(line);
        if (line.empty()) continue;
        if (!out.empty()) {
            const auto words = text::split_white_space(out);
            const std::string last = words.empty() ? std::string() : text::ascii_lower(words.back());
            const bool joins = std::find(JOINING.begin(), JOINING.end(), last) != JOINING.end();
            if (!joins && !(line[0] >= 'a' && line[0] <= 'z')) break;
            out.push_back(' ');
        }
        out.append(line);
        if (out.size() > DESCRIPTION_BYTES) break;
    }
    return out;
}

// A row of a summary table of the matters to be voted on.
struct SummaryRow {
    std::size_t at;  // where the row's text begins
    unsigned number;
    std::string title;
    std::string verdict;  // "FOR", "AGAINST" or empty ("1 YEAR")
};

// The rows of the summary tables of the matters to be voted on: a header
// naming the matter ("Proposal", "Item", "Matter") and the board's
// recommendation; each row its number (alone or before the title), its
// title and a verdict. The first row of each number counts.
std::vector<SummaryRow> summary_table_rows(const text::html::Document& doc) {
    constexpr std::string_view MATTER[] = {"proposal", "item", "matter"};
    constexpr std::string_view RECOMMEND[] = {"recommend"};
    constexpr std::string_view NOT_MATTER[] = {"recommend", "page", "required"};
    constexpr std::string_view TITLE[] = {"description", "title"};
    constexpr std::size_t HEADER_ROWS = 3;
    std::vector<SummaryRow> out;
    std::array<bool, MAX_PROPOSAL_NUMBER + 1> seen{};
    for (const text::html::Table& table : doc.tables) {
        // Only a table whose first rows name both (cheap to test first).
        bool named = false;
        for (std::size_t r = 0; r < table.rows.size() && r < HEADER_ROWS && !named; ++r)
            for (const std::string& cell : table.rows[r])
                if (text::ascii_lower(cell).contains("recommend")) named = true;
        if (!named) continue;
        for (std::size_t header = 0; header < table.rows.size() && header < HEADER_ROWS; ++header) {
            const std::vector<text::html::Column> columns = text::html::header_columns(table, header + 1);
            // Each role's column by its header's words, each column one role's.
            const text::html::ColumnRole roles[] = {{RECOMMEND}, {MATTER, NOT_MATTER}, {TITLE, NOT_MATTER}};
            const std::vector<std::optional<std::size_t>> role_column = text::html::named_role_columns(columns, roles);
            const std::optional<std::size_t> verdict_column = role_column[0];
            const std::optional<std::size_t> matter_column = role_column[1];
            if (!verdict_column || !matter_column) continue;
            const std::optional<std::size_t> title_column = role_column[2];
            for (std::size_t r = header + 1; r < table.rows.size(); ++r) {
                const text::html::Row& row = table.rows[r];
                const std::vector<std::size_t> under = text::html::column_of_cells(table, r, columns);
                // Each role's cell: the one standing within its header's
                // columns, else the one the header stands nearest.
                const std::size_t none = std::size_t(-1);
                const auto exactly_under = [&](std::size_t c) {
                    const std::uint32_t g = table.cells[r][c].column;
                    for (std::size_t k = 0; k < columns.size(); ++k)
                        if (g >= columns[k].begin && g < columns[k].end) return k;
                    return none;
                };
                std::size_t matter_cell = none, title_cell = none, verdict_cell = none;
                for (const bool exact : {true, false})
                    for (std::size_t c = 0; c < row.size() && c < under.size(); ++c) {
                        if (text::trim(row[c]).empty() || c == matter_cell || c == title_cell || c == verdict_cell) continue;
                        const std::size_t k = exact ? exactly_under(c) : under[c];
                        if (exact && k == none) continue;
                        if (k == *matter_column && matter_cell == none) matter_cell = c;
                        else if (title_column && k == *title_column && title_cell == none) title_cell = c;
                        else if (k == *verdict_column && verdict_cell == none) verdict_cell = c;
                    }
                std::string_view matter = matter_cell == none ? std::string_view{} : text::trim(row[matter_cell]);
                std::string_view title = title_cell == none ? std::string_view{} : text::trim(row[title_cell]);
                const std::string_view verdict = verdict_cell == none ? std::string_view{} : text::trim(row[verdict_cell]);
                // "1", "1.", "Proposal 1", "Item No. 1", "1. Election of Directors".
                const std::string folded = text::ascii_lower(matter);
                std::size_t p = 0;
                for (const std::string_view word : {std::string_view("proposal "), std::string_view("item ")})
                    if (folded.starts_with(word)) p = word.size();
                for (const std::string_view marker : {std::string_view("no. "), std::string_view("no ")})
                    if (std::string_view(folded).substr(p).starts_with(marker)) p += marker.size();
                std::size_t e = p;
                while (e < matter.size() && text::is_ascii_digit(matter[e])) ++e;
                unsigned number = 0;
                if (e == p || e - p > 2 || std::from_chars(matter.data() + p, matter.data() + e, number).ec != std::errc{} ||
                    number < 1 || number > MAX_PROPOSAL_NUMBER || seen[number])
                    continue;
                if (e < matter.size() && (text::is_ascii_alpha(matter[e]) || text::is_ascii_digit(matter[e]))) continue;
                if (title.empty()) title = matter.substr(skip_proposal_punct(matter, e, false));
                // The number in a cell of its own: the title is the next
                // cell that is no verdict and stands under no page column.
                std::string title_lines;
                if (title.empty() || title_cell != none) {
                    for (std::size_t c = 0; c < row.size(); ++c) {
                        if (c == matter_cell || c == verdict_cell) continue;
                        if (title_cell != none && c != title_cell) continue;
                        const std::size_t k = exactly_under(c);
                        if (k != none && columns[k].header.contains("page")) continue;
                        const std::string_view t = text::trim(row[c]);
                        const auto letters = std::count_if(t.begin(), t.end(), [](char ch) { return text::is_ascii_alpha(ch); });
                        if (letters <= 3 || is_no_title(t)) continue;
                        title_lines = title_of_cell(doc, table.cells[r][c]);
                        title = title_lines;
                        break;
                    }
                }
                title = text::trim(text::take_whole_words(title, DESCRIPTION_BYTES));
                // A verdict in quotes ("FOR") or followed by its scope ("FOR each nominee").
                std::size_t v = 0;
                while (v < verdict.size() && !text::is_ascii_alpha(verdict[v]) && !text::is_ascii_digit(verdict[v])) ++v;
                const std::string lead = text::ascii_lower(verdict.substr(v, 8));
                const auto letters = std::count_if(title.begin(), title.end(), [](char ch) { return text::is_ascii_alpha(ch); });
                if (letters <= 3 || verdict.empty() || is_no_title(title)) continue;
                seen[number] = true;
                const text::html::Cell& first = table.cells[r].front();
                SummaryRow out_row{first.text.begin, number, std::string(title), ""};
                if (lead.starts_with("for") && (lead.size() == 3 || !text::is_ascii_alpha(lead[3]))) out_row.verdict = "FOR";
                else if (lead.starts_with("against")) out_row.verdict = "AGAINST";
                out.push_back(std::move(out_row));
            }
            break;
        }
    }
    std::sort(out.begin(), out.end(), [](const SummaryRow& a, const SummaryRow& b) { return a.at < b.at; });
    return out;
}

// Whether the section after a heading at `at` asks for a vote: a
// recommendation or the votes needed.
// `vote_words` holds, in order, where the text speaks of the vote.
// The bare word "recommend" is none: a legal proceedings item speaks of
// "the advice and recommendation" of advisers.
constexpr std::array<std::string_view, 5> VOTE_WORDS = {"vote for", "votes cast", "affirmative vote", "vote required",
                                                        "required vote"};
constexpr std::size_t VOTE_REACH = 2500;

std::vector<std::size_t> vote_word_offsets(std::string_view lower) {
    std::vector<std::size_t> out;
    for (const std::string_view w : VOTE_WORDS)
        for (std::size_t p = text::find_bytes(lower, w); p != std::string_view::npos; p = text::find_bytes(lower, w, p + w.size()))
            out.push_back(p);
    std::sort(out.begin(), out.end());
    return out;
}

// Whether one of the sorted offsets lies in [at, end).
bool asks_for_vote(const std::vector<std::size_t>& offsets, std::size_t at, std::size_t end) {
    const auto next = std::lower_bound(offsets.begin(), offsets.end(), at);
    return next != offsets.end() && *next < end;
}

// Where the board recommends how to vote ("The Board recommends that
// stockholders vote FOR each of the nominees"), in order.
std::vector<std::size_t> board_vote_offsets(std::string_view text, std::string_view lower) {
    constexpr std::string_view WORD = "recommend";
    std::vector<std::size_t> out;
    for (std::size_t at = text::find_bytes(lower, WORD); at != std::string_view::npos; at = text::find_bytes(lower, WORD, at + WORD.size())) {
        const std::size_t end = text::window_end(lower, at, 120);
        if (!board_recommendation(text.substr(at, end - at), lower.substr(at, end - at), "").empty()) out.push_back(at);
    }
    return out;
}

// Whether a line is only a page reference: "7", "page 38", "See page 58",
// "Pages 12-14". `bare` tells whether it is a number alone.
bool is_page_reference(std::string_view line, bool& bare) {
    const std::string lower = text::ascii_lower(text::trim(line));
    std::string_view t = lower;
    bare = !t.empty() && t.size() <= 3 && std::all_of(t.begin(), t.end(), [](char c) { return text::is_ascii_digit(c); });
    if (bare) return true;
    if (t.starts_with("see ")) t.remove_prefix(4);
    if (!t.starts_with("page")) return false;
    t.remove_prefix(4);
    if (t.starts_with('s')) t.remove_prefix(1);
    t = text::trim(t);
    return !t.empty() && t.size() <= 9 &&
           std::all_of(t.begin(), t.end(), [](char c) { return text::is_ascii_digit(c) || c == '-' || c == ' '; }) &&
           text::is_ascii_digit(t[0]);
}

// The line after the one that ends at `le`, or an empty view at the text's end.
std::string_view next_line(std::string_view text, std::size_t le, std::size_t& next_end) {
    next_end = le;
    if (le >= text.size()) return {};
    next_end = text::html::line_end(text, le + 1, LINE_REACH);
    return text.substr(le + 1, next_end - le - 1);
}

// Whether a heading line at `ls` (its number standing alone when
// `title_below`) is an entry of a contents page or of a summary that sends
// the reader to the proposal: its title is followed by a page reference
// ("Election of directors" / "page 7"), or by a bare page number where the
// line above the heading is one too ("<page>" / "Proposal <n> — ..." / "<page>").
bool listed_with_page(std::string_view text, std::size_t ls, std::size_t le, bool title_below) {
    std::size_t end = le;
    if (title_below) next_line(text, le, end);
    std::size_t after_end = 0;
    const std::string_view after = next_line(text, end, after_end);
    bool bare = false;
    if (!is_page_reference(after, bare)) return false;
    if (!bare) return true;
    if (ls == 0) return false;
    const std::size_t ps = text::html::line_start(text, ls - 1, LINE_REACH);
    bool above_bare = false;
    return is_page_reference(text.substr(ps, ls - 1 - ps), above_bare) && above_bare;
}

// A title without the page reference a list or summary gives it at its
// end, in parentheses or after a separator ("... (see page <n>)", "... -
// page <n>").
std::string without_page_reference(std::string_view title) {
    title = text::trim(title);
    const std::string lower = text::ascii_lower(title);
    std::size_t cut = std::string_view::npos;
    bool bare = false;
    if (title.ends_with(')')) {
        const std::size_t open = title.rfind('(');
        if (open != std::string_view::npos && is_page_reference(title.substr(open + 1, title.size() - open - 2), bare) && !bare)
            cut = open;
    } else {
        for (const std::string_view lead : {std::string_view("see page"), std::string_view("page")}) {
            const std::size_t at = lower.rfind(lead);
            if (at == std::string::npos || at == 0 || lower[at - 1] != ' ') continue;
            if (is_page_reference(title.substr(at), bare) && !bare) {
                cut = at;
                break;
            }
        }
    }
    if (cut == std::string_view::npos) return std::string(title);
    std::string_view kept = title.substr(0, cut);
    // The separator before the reference goes with it.
    for (;;) {
        kept = text::trim(kept);
        if (kept.ends_with(",") || kept.ends_with(";") || kept.ends_with("-") || kept.ends_with(":")) kept.remove_suffix(1);
        else if (kept.ends_with("\u2014") || kept.ends_with("\u2013")) kept.remove_suffix(3);
        else break;
    }
    // Nothing but the reference: the title stays as it reads.
    return kept.size() > 3 ? std::string(kept) : std::string(title);
}

// The number that opens a line of a numbered list ("<n>. <text>", "<n>.<text>"
// with no blank, "(<n>) <text>") or stands alone on it ("<n>", "<n>."), with
// where the item's text begins; 0 when the line opens with none.
unsigned list_number(std::string_view line, std::size_t& text_at) {
    line = text::trim_end(line);
    std::size_t p = line.starts_with('(') ? 1 : 0;
    std::size_t e = p;
    while (e < line.size() && e - p < 2 && text::is_ascii_digit(line[e])) ++e;
    if (e == p) return 0;
    unsigned n = 0;
    std::from_chars(line.data() + p, line.data() + e, n);
    if (n < 1 || n > MAX_PROPOSAL_NUMBER) return 0;
    if (e == line.size()) {
        text_at = e;
        return p == 0 ? n : 0;
    }
    const char mark = line[e];
    if (p == 1 ? mark != ')' : mark != '.' && mark != ')') return 0;
    if (e + 1 < line.size() && !(line[e + 1] == ' ' || text::is_ascii_upper(line[e + 1]))) return 0;
    text_at = e + 1;
    return n;
}

// Whether the words before a mention of a shareholder proposal in a list's
// item only lead in to it ("To consider one", "A", "A proposal"), so the
// item is that proposal, not a matter about such proposals ("To amend the
// bylaws regarding shareholder proposals").
bool opens_matter(std::string_view lead) {
    constexpr std::array<std::string_view, 17> LEAD_WORDS = {
        "to", "consider", "and", "act", "upon", "on", "vote", "a", "an", "one", "two", "three", "any", "the", "if",
        "such", "proposal",
    };
    for (std::string_view word : text::split_white_space(lead)) {
        while (!word.empty() && !text::is_ascii_alpha(word.back())) word.remove_suffix(1);
        while (!word.empty() && !text::is_ascii_alpha(word.front())) word.remove_prefix(1);
        if (!word.empty() && std::find(LEAD_WORDS.begin(), LEAD_WORDS.end(), word) == LEAD_WORDS.end()) return false;
    }
    return true;
}

// Numbers a numbered list of the matters (the notice's) calls a
// shareholder's: the item's text opens with a shareholder proposal as its
// subject ("<n>. A stockholder proposal ...", "<n>. To consider a shareholder
// proposal"), on the number's line or on the line under a number standing
// alone, and the item before it in the list stands within reach (or it is
// the first).
std::array<bool, MAX_PROPOSAL_NUMBER + 1> holder_items(std::string_view text, std::string_view lower) {
    constexpr std::array<std::string_view, 4> PHRASES = {"shareholder proposal", "stockholder proposal",
                                                         "submitted by a shareholder", "submitted by a stockholder"};
    constexpr std::size_t ITEM_REACH = 800;
    constexpr std::size_t ITEM_LEAD = 60;  // the phrase stands at the item's start
    std::array<bool, MAX_PROPOSAL_NUMBER + 1> out{};
    for (const std::string_view phrase : PHRASES) {
        for (std::size_t at = text::find_bytes(lower, phrase); at != std::string_view::npos;
             at = text::find_bytes(lower, phrase, at + phrase.size())) {
            const std::size_t ls = text::html::line_start(lower, at, LINE_REACH);
            const std::size_t le = text::html::line_end(lower, at, LINE_REACH);
            const std::string_view line = text.substr(ls, le - ls);
            if (line.contains('?')) continue;
            std::size_t text_at = 0;
            unsigned n = list_number(line, text_at);
            std::size_t item_line = ls;
            if (n == 0 || text_at == line.size()) {
                // The number alone on the line above.
                if (ls == 0) continue;
                const std::size_t ps = text::html::line_start(lower, ls - 1, LINE_REACH);
                std::size_t alone = 0;
                n = list_number(text.substr(ps, ls - 1 - ps), alone);
                if (n == 0 || alone != text::trim_end(text.substr(ps, ls - 1 - ps)).size()) continue;
                item_line = ps;
                text_at = 0;
            }
            if (at - (ls + text_at) > ITEM_LEAD || !opens_matter(lower.substr(ls + text_at, at - ls - text_at))) continue;
            bool listed = n == 1;
            for (std::size_t q = item_line; !listed && q > 0 && item_line - q < ITEM_REACH;) {
                const std::size_t qs = text::html::line_start(lower, q - 1, LINE_REACH);
                std::size_t t = 0;
                listed = list_number(text.substr(qs, q - 1 - qs), t) == n - 1;
                q = qs;
            }
            if (listed) out[n] = true;
        }
    }
    return out;
}

// Words in a proposal's own section that name its proponent: a shareholder
// "will present the following proposal", "has submitted a proposal", and
// the board answers the proponent's "supporting statement".
constexpr std::array<std::string_view, 7> PROPONENT_PHRASES = {
    "present the following proposal", "submitted the following proposal", "submit the following proposal",
    "submitted a proposal", "submit the proposal", "proponent", "supporting statement",
};
constexpr std::size_t PROPONENT_REACH = 4000;

}  // namespace

std::vector<ProxyProposal> parse_proposals(std::string_view document) { return proposals_of(text::html::parse(document)); }

std::vector<ProxyProposal> proposals_of(const text::html::Document& doc) {
    std::vector<ProxyProposal> out;
    const std::string_view text = doc.text;
    const std::string_view lower = doc.lower;

    // Every mention of a numbered proposal; for each number its heading in
    // the body is preferred over contents lines, rows of a summary table and
    // references in prose. A heading may also name the proposal an item
    // ("Item 1", "ITEM 2 \u2013"): then only as a heading whose section asks
    // for a vote, since a proxy cites items of other forms in prose.
    std::vector<ProposalMention> mentions;
    // Every numbered heading at a line start, with its number as read there.
    struct SectionStart {
        std::size_t at;
        std::string number;
    };
    std::vector<SectionStart> section_starts;
    std::optional<std::vector<std::size_t>> vote_words;
    std::optional<std::vector<std::size_t>> board_votes;
    for (const std::string_view keyword : {PROPOSAL_WORD, ITEM_WORD}) {
        const bool item = keyword == ITEM_WORD;
        for (std::size_t o = text::find_bytes(lower, keyword); o != std::string_view::npos;
             o = text::find_bytes(lower, keyword, o + keyword.size())) {
            if (o > 0 && text::is_ascii_alpha(lower[o - 1])) continue;
            std::size_t start = o + keyword.size();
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
            // Where the number ends as written: "6", "06" or "Six".
            std::size_t number_end = start + lead;
            const bool digits = text::is_ascii_digit(text[number_end]);
            while (number_end < end && (digits ? text::is_ascii_digit(text[number_end]) : text::is_ascii_alpha(text[number_end])))
                ++number_end;
            const std::size_t le = text::html::line_end(lower, o, LINE_REACH);
            const bool runs_on = runs_on_after(text, number_end);
            bool heading = at_line_start && !runs_on && !text::html::is_contents_entry(doc, {o, number_end}) &&
                           !is_summary_row(lower, ls, le);
            if (heading) {
                const std::size_t rest = skip_proposal_punct(text.substr(0, le), number_end, true);
                heading = !listed_with_page(text, ls, le, rest >= le);
            }
            // Any numbered heading ends the section of the heading before it.
            if (at_line_start && !runs_on && text::is_ascii_digit(text[start + lead])) section_starts.push_back(SectionStart{o, *number});
            if (item) {
                // "Item 5.02", "Item 402", "Item 1A": a number that runs on is no item heading.
                if (number_end < text.size() && (text[number_end] == '.' || text[number_end] == ',') &&
                    number_end + 1 < text.size() && text::is_ascii_digit(text[number_end + 1]))
                    continue;
                if (number_end < text.size() && text::is_ascii_alpha(text[number_end])) continue;
                if (!heading) continue;
            }
            mentions.push_back(ProposalMention{o, start, std::move(*number), heading, at_line_start, item, false, runs_on});
        }
    }
    std::sort(mentions.begin(), mentions.end(), [](const ProposalMention& x, const ProposalMention& y) { return x.at < y.at; });
    std::ranges::sort(section_starts, {}, &SectionStart::at);
    // An item heading is a proposal's when its own section, up to the next
    // numbered heading, asks for a vote: near its start in any words, or
    // past a section of nominees pages long in the board's recommendation.
    std::erase_if(mentions, [&](const ProposalMention& m) {
        if (!m.item) return false;
        const auto next = std::ranges::upper_bound(section_starts, m.at, {}, &SectionStart::at);
        const std::size_t section_end = next == section_starts.end() ? lower.size() : next->at;
        if (!vote_words) vote_words = vote_word_offsets(lower);
        if (asks_for_vote(*vote_words, m.at, std::min(section_end, saturating_add(m.at, VOTE_REACH)))) return false;
        if (!board_votes) board_votes = board_vote_offsets(text, lower);
        return !asks_for_vote(*board_votes, m.at, std::min(section_end, saturating_add(m.at, PROPOSAL_SECTION_MAX)));
    });

    // Where the next numbered heading of another number than `m`'s stands:
    // the end of `m`'s own section, whether that heading's number was chosen
    // or not ("Item 5" over the proponent's statement ends "Item 4").
    const auto next_other_heading = [&](const ProposalMention& m) {
        for (auto s = std::ranges::upper_bound(section_starts, m.at, {}, &SectionStart::at); s != section_starts.end(); ++s)
            if (s->number != m.number) return s->at;
        return lower.size();
    };

    struct Chosen {
        const ProposalMention* mention;
        std::string description;
    };
    std::vector<Chosen> chosen;
    std::array<bool, MAX_PROPOSAL_NUMBER + 1> used{};
    std::optional<std::array<NoticeItem, MAX_PROPOSAL_NUMBER + 1>> notice;
    // The title a mention gives: its heading's (or its row's, in a summary
    // table); a page reference or a bare verdict is none.
    const auto title_of = [&](const ProposalMention& m, bool* prose_below = nullptr) {
        const std::size_t line_end = m.heading ? text::html::line_end(text, m.after_word, LINE_REACH)
                                               : std::min(text::html::line_end(text, m.after_word, LINE_REACH),
                                                          text::window_end(text, m.at, PROPOSAL_WINDOW_END));
        std::string description = read_description(text, m.after_word, line_end, m.number, prose_below);
        if (is_no_title(description)) description.clear();
        if (description.empty()) description = row_title(text, lower, m);
        return description;
    };
    // Headings first, then any other mention for numbers no heading gave. A
    // heading whose number stands alone over the section's first sentence
    // ("The five nominees listed below ...") takes the title another mention
    // gives (the notice's), when one does.
    for (const bool headings : {true, false}) {
        for (const ProposalMention& m : mentions) {
            if (m.heading != headings || m.runs_on) continue;
            unsigned value = 0;
            std::from_chars(m.number.data(), m.number.data() + m.number.size(), value);
            if (used[value]) continue;
            bool prose_below = false;
            std::string description = title_of(m, &prose_below);
            if (description.size() <= 3) continue;
            if (headings && (prose_below || is_sentence(description) || is_kind_only(description))) {
                bool replaced = false;
                for (const ProposalMention& other : mentions) {
                    if (&other == &m || other.number != m.number || other.runs_on) continue;
                    bool other_prose = false;
                    std::string t = title_of(other, &other_prose);
                    if (t.size() > 3 && !other_prose && !is_sentence(t) && !is_kind_only(t)) {
                        description = std::move(t);
                        replaced = true;
                        break;
                    }
                }
                // The notice's numbered list ("1. To elect five directors;").
                if (!replaced) {
                    if (!notice) notice = notice_items(text);
                    const NoticeItem& item = (*notice)[value];
                    if (item.at < m.at && item.title.size() > 3 && !is_sentence(item.title) && !is_kind_only(item.title))
                        description = item.title;
                }
            }
            used[value] = true;
            chosen.push_back(Chosen{&m, std::move(description)});
        }
    }
    // Numbers printed only in a summary table of the matters to be voted on
    // ("1. Election of Directors | FOR each nominee | 8"): the row gives the
    // title and the verdict.
    const std::vector<SummaryRow> rows = summary_table_rows(doc);
    std::vector<ProposalMention> row_mentions;
    row_mentions.reserve(rows.size());
    std::vector<std::string> row_verdicts(MAX_PROPOSAL_NUMBER + 1);
    for (const SummaryRow& row : rows) {
        if (used[row.number]) continue;
        used[row.number] = true;
        row_verdicts[row.number] = row.verdict;
        row_mentions.push_back(ProposalMention{row.at, row.at, std::to_string(row.number), false, true, false, true});
        chosen.push_back(Chosen{&row_mentions.back(), row.title});
    }
    std::sort(chosen.begin(), chosen.end(), [](const Chosen& a, const Chosen& b) { return a.mention->at < b.mention->at; });

    const std::vector<text::html::Span> parts = holder_parts(doc);
    // Numbers whose line, wherever it heads one (the heading, a contents or
    // notice line), calls the proposal a shareholder's.
    std::array<bool, MAX_PROPOSAL_NUMBER + 1> holder_line{};
    for (const ProposalMention& mention : mentions) {
        if (!mention.starts_line) continue;
        const std::string_view line = lower.substr(mention.at, text::html::line_end(lower, mention.at, LINE_REACH) - mention.at);
        unsigned n = 0;
        std::from_chars(mention.number.data(), mention.number.data() + mention.number.size(), n);
        // So does a line listing it in the shareholders' part of the notice.
        if (n <= MAX_PROPOSAL_NUMBER && (line.contains("shareholder proposal") || line.contains("stockholder proposal") ||
                                         in_holder_part(parts, mention.at)))
            holder_line[n] = true;
    }
    std::optional<std::array<std::string, MAX_PROPOSAL_NUMBER + 1>> summaries;
    std::optional<std::vector<NamedVerdict>> by_name;
    std::optional<std::array<bool, MAX_PROPOSAL_NUMBER + 1>> holder_list;
    for (std::size_t i = 0; i < chosen.size() && out.size() < MAX_PROPOSALS; ++i) {
        const ProposalMention& m = *chosen[i].mention;
        // The proposal's section ends where the next chosen proposal begins, so
        // a later proposal's recommendation never spreads back to this one.
        std::size_t block_end = text::window_end(lower, m.at, PROPOSAL_BLOCK_MAX);
        if (i + 1 < chosen.size()) block_end = std::min(block_end, chosen[i + 1].mention->at);
        const std::size_t next_other = next_other_heading(m);
        block_end = std::max(m.at, std::min(block_end, next_other));
        const std::string_view block = lower.substr(m.at, block_end - m.at);
        // The type comes from the heading (its line, or the next when the
        // number stands alone).
        const std::size_t heading_end = text::html::line_end(lower, m.after_word, LINE_REACH);
        std::string_view heading = lower.substr(m.at, heading_end - m.at);
        if (lower.substr(m.after_word, heading_end - m.after_word).size() <= m.number.size() + 2 && heading_end < lower.size())
            heading = lower.substr(m.at, text::html::line_end(lower, heading_end + 1, LINE_REACH) - m.at);
        ProxyProposal p;
        p.proposal_number = m.number;
        p.description = without_page_reference(chosen[i].description);
        unsigned number_value = 0;
        std::from_chars(m.number.data(), m.number.data() + m.number.size(), number_value);
        const bool from_row = m.table_row;
        bool declined = false;
        if (from_row) p.board_recommendation = row_verdicts[number_value];
        else p.board_recommendation = board_recommendation(text.substr(m.at, block.size()), block, m.number, &declined);
        if (p.board_recommendation.empty() && !from_row && !declined) {
            // Pages of text may stand between the heading and the verdict.
            // A section the next proposal's heading closes is read whole (a
            // plan's terms run on for pages before the verdict); the last one
            // only so far, lest the proxy card's verdicts count for it.
            std::size_t section_end = text::window_end(lower, m.at, PROPOSAL_SECTION_MAX);
            if (i + 1 < chosen.size())
                section_end = std::min(text::window_end(lower, m.at, CLOSED_SECTION_MAX), chosen[i + 1].mention->at);
            section_end = std::min(section_end, next_other);
            if (section_end > block_end) p.board_recommendation = capital_recommendation(text, lower, block_end, section_end, m.number, declined);
        }
        if (p.board_recommendation.empty() && !from_row && !declined) {
            if (!summaries) summaries = summary_verdicts(text, lower);
            if (number_value <= MAX_PROPOSAL_NUMBER) p.board_recommendation = (*summaries)[number_value];
            if (p.board_recommendation == DECLINED) p.board_recommendation.clear();
            else if (p.board_recommendation.empty()) {
                // A verdict given to the proposal by its name.
                if (!by_name) by_name = named_verdicts(text, lower);
                p.board_recommendation = verdict_by_name(*by_name, p.description);
            }
        }
        // The proponent named in the proposal's own section, which begins at
        // the first of the headings of its number that follow each other
        // ("Item 5 – ..." over the proponent's "Proposal 5 — ...").
        std::size_t own_begin = m.at;
        for (auto s = std::ranges::lower_bound(section_starts, m.at, {}, &SectionStart::at); s != section_starts.begin();) {
            --s;
            if (s->number != m.number) break;
            own_begin = s->at;
        }
        std::size_t own_end = std::min(text::window_end(lower, m.at, PROPONENT_REACH), next_other);
        if (i + 1 < chosen.size()) own_end = std::min(own_end, chosen[i + 1].mention->at);
        const bool proponent = !from_row && text::contains_any(lower.substr(own_begin, own_end - own_begin), PROPONENT_PHRASES);
        if (!holder_list) holder_list = holder_items(text, lower);
        const bool by_holder = heading.contains("shareholder proposal") || heading.contains("stockholder proposal") ||
                               proponent || (number_value <= MAX_PROPOSAL_NUMBER && (*holder_list)[number_value]) ||
                               (number_value <= MAX_PROPOSAL_NUMBER && holder_line[number_value]) ||
                               banner_above(lower, m.at) || in_holder_part(parts, m.at) ||
                               titled_in_holder_part(text, parts, p.description, m.number);
        p.proposal_type = by_holder ? "shareholder" : "company";
        out.push_back(std::move(p));
    }
    return out;
}

}  // namespace sec::parsers::proxy_governance
