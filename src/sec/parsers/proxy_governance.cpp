// Proxy governance parsers: phrases are found in an ASCII-lowercased copy of the
// compacted text, amounts and years are read from the text at the same offsets.
#include "sec/parsers/proxy_governance.hpp"

#include "sec/parsers/amounts.hpp"
#include "sec/parsers/html_text.hpp"
#include "text/unicode.hpp"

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
constexpr std::size_t PROPOSAL_BLOCK = 700;
constexpr std::size_t DESCRIPTION_BYTES = 110;
constexpr std::uint32_t MAX_PROPOSAL_NUMBER = 20;

constexpr std::size_t FEE_WINDOW = 160;
constexpr std::size_t AUDIT_YEAR_BACK = 300;
constexpr std::size_t AUDIT_YEAR_WINDOW = 360;

constexpr char32_t EM_DASH = 0x2014;

// The conversion decodes only these; the no-break spaces fold into the white space around them.
constexpr std::array CONVERSION_ENTITIES = {
    html_text::Entity{"&amp;", '&'},
    html_text::Entity{"&nbsp;", ' '},
    html_text::Entity{"&#160;", ' '},
};

std::size_t saturating_add(std::size_t a, std::size_t b) {
    return b > std::numeric_limits<std::size_t>::max() - a ? std::numeric_limits<std::size_t>::max() : a + b;
}

// End of a window of `length` bytes from `start`, moved forward so it never
// splits a character.
std::size_t window_end(std::string_view s, std::size_t start, std::size_t length) {
    return text::ceil_char_boundary(s, saturating_add(start, length));
}

bool contains(std::string_view haystack, std::string_view needle) {
    return haystack.find(needle) != std::string_view::npos;
}

std::optional<double> parse_decimal(std::string_view s) {
    double v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::fixed);
    if (r.ec != std::errc{} || r.ptr != s.data() + s.size()) return std::nullopt;
    return v;
}

// The window for the two readers, or nothing when either edge splits a character.
std::optional<std::string_view> exact_window(std::string_view s, std::size_t start, std::size_t length) {
    if (start > s.size()) return std::string_view{};
    const std::size_t end = std::min(s.size(), saturating_add(start, length));
    if (!text::is_char_boundary(s, start) || !text::is_char_boundary(s, end)) return std::nullopt;
    return s.substr(start, end - start);
}

bool is_ratio_char(char c) { return text::is_ascii_digit(c) || c == ',' || c == '.'; }

std::optional<double> find_ratio(std::string_view text, std::string_view lower) {
    // The next occurrence of each separator at or after the window start. Window
    // starts only grow, so each is searched again only once passed: a text full
    // of words like "corporation" costs one pass per separator, not one per word.
    std::array<std::size_t, PAY_RATIO_SEPARATORS.size()> next{};
    for (std::size_t k = 0; k < next.size(); ++k) next[k] = lower.find(PAY_RATIO_SEPARATORS[k]);
    for (std::size_t m = lower.find("ratio"); m != std::string_view::npos; m = lower.find("ratio", m + 5)) {
        const std::size_t end = window_end(text, m, RATIO_WINDOW);
        for (std::size_t k = 0; k < next.size(); ++k) {
            const std::string_view sep = PAY_RATIO_SEPARATORS[k];
            if (next[k] < m) next[k] = lower.find(sep, m);
            if (next[k] == std::string_view::npos || next[k] + sep.size() > end) continue;
            const std::size_t number_end = next[k];
            std::size_t number_start = number_end;
            while (number_start > m && is_ratio_char(text[number_start - 1])) --number_start;
            std::string number;
            for (char c : text.substr(number_start, number_end - number_start))
                if (c != ',') number.push_back(c);
            const std::optional<double> v = parse_decimal(number);
            // A year before " to 1" ("for 2023 to 1") is no ratio.
            if (v && *v >= MIN_RATIO && *v <= MAX_RATIO && !(*v >= 1900 && *v <= 2100)) return v;
        }
    }
    return std::nullopt;
}

std::optional<double> amount_after(std::string_view text, std::string_view lower, std::string_view phrase,
                                   std::size_t window) {
    const std::size_t at = lower.find(phrase);
    if (at == std::string_view::npos) return std::nullopt;
    return first_dollar_amount(text, at, window);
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

std::string read_description(std::string_view window, std::string_view number) {
    const std::size_t at = window.find(number);
    std::size_t pos = at == std::string_view::npos ? 0 : at + number.size();
    pos = skip_proposal_punct(window, pos, true);
    const std::size_t start = pos;
    while (pos < window.size() && pos - start < DESCRIPTION_BYTES) {
        const char c = window[pos];
        if (c == '.' || c == '\n' || c == '\r') break;
        pos += std::max<std::size_t>(1, text::decode_at(window, pos).length);
    }
    return std::string(text::trim(window.substr(start, pos - start)));
}

// "recommends that you vote AGAINST": the clause after "recommends that", up to
// its sentence end, whose vote is cast against rather than for.
bool recommends_that_against(std::string_view block) {
    constexpr std::string_view THAT = "recommends that";
    constexpr std::size_t CLAUSE = 100;
    for (std::size_t at = block.find(THAT); at != std::string_view::npos; at = block.find(THAT, at + THAT.size())) {
        std::string_view clause = block.substr(at + THAT.size(), CLAUSE);
        clause = clause.substr(0, clause.find('.'));
        const std::size_t vote = clause.find("vote");
        if (vote == std::string_view::npos) continue;
        // Quotes around the word, raw or as entities, stand between "vote" and it.
        const std::string_view rest = clause.substr(vote);
        const std::size_t against = rest.find("against");
        if (against != std::string_view::npos && against < rest.find("for")) return true;
    }
    return false;
}

std::string board_recommendation(std::string_view block) {
    if (contains(block, "recommends a vote against") || contains(block, "recommends you vote against") ||
        recommends_that_against(block))
        return "AGAINST";
    if (contains(block, "recommends a vote for") || contains(block, "recommends you vote for") ||
        contains(block, "recommends that"))
        return "FOR";
    return "";
}

}  // namespace

std::string html_to_text(std::string_view in) {
    return html_text::strip_markup(in, CONVERSION_ENTITIES, html_text::Spacing::Collapse);
}

std::optional<double> first_dollar_amount(std::string_view text, std::size_t start, std::size_t length) {
    const std::optional<std::string_view> window = exact_window(text, start, length);
    if (!window) return std::nullopt;
    const std::optional<amounts::DollarAmount> amount = amounts::read_dollar_amount(*window);
    if (!amount) return std::nullopt;
    return amount->value;
}

std::optional<std::string> find_year_in_window(std::string_view text, std::size_t start, std::size_t length) {
    const std::optional<std::string_view> window = exact_window(text, start, length);
    if (!window || window->size() < 4) return std::nullopt;
    const std::string_view w = *window;
    int best = 0;
    for (std::size_t pos = 0; pos < w.size();) {
        if (!text::is_ascii_digit(w[pos])) {
            ++pos;
            continue;
        }
        std::size_t end = pos;
        while (end < w.size() && text::is_ascii_digit(w[end])) ++end;
        if (end - pos == 4) {
            int year = 0;
            std::from_chars(w.data() + pos, w.data() + end, year);
            if (year >= 2010 && year <= 2099) best = std::max(best, year);
        }
        pos = end;
    }
    if (best == 0) return std::nullopt;
    return std::to_string(best);
}

std::optional<CeoPayRatio> parse_ceo_pay_ratio(std::string_view document) {
    const std::string converted = html_to_text(document);
    const std::string lower_copy = text::ascii_lower(converted);
    const std::string_view text = converted;
    const std::string_view lower = lower_copy;
    const std::size_t pay_ratio_at = lower.find("pay ratio");
    if (pay_ratio_at == std::string_view::npos && !contains(lower, "median employee")) return std::nullopt;

    CeoPayRatio out;
    out.ratio = find_ratio(text, lower);
    out.median_employee_comp = amount_after(text, lower, "median employee", COMP_WINDOW);
    out.ceo_total_comp = lower.find("our ceo") != std::string_view::npos
                             ? amount_after(text, lower, "our ceo", COMP_WINDOW)
                             : amount_after(text, lower, "chief executive officer", COMP_WINDOW);
    if (!out.median_employee_comp && !out.ratio) return std::nullopt;
    if (pay_ratio_at != std::string_view::npos) {
        const std::size_t from = pay_ratio_at < PAY_RATIO_YEAR_BACK ? 0 : pay_ratio_at - PAY_RATIO_YEAR_BACK;
        out.fiscal_year = find_year_in_window(text, from, PAY_RATIO_YEAR_WINDOW).value_or("");
    }
    return out;
}

std::vector<ProxyProposal> parse_proposals(std::string_view document) {
    std::vector<ProxyProposal> out;
    const std::string converted = html_to_text(document);
    const std::string lower_copy = text::ascii_lower(converted);
    const std::string_view text = converted;
    const std::string_view lower = lower_copy;
    std::array<bool, MAX_PROPOSAL_NUMBER + 1> used{};

    for (std::size_t o = lower.find(PROPOSAL_WORD); o != std::string_view::npos;
         o = lower.find(PROPOSAL_WORD, o + PROPOSAL_WORD.size())) {
        const std::size_t start = o + PROPOSAL_WORD.size();
        const std::string_view window = text.substr(start, window_end(text, o, PROPOSAL_WINDOW_END) - start);
        const std::size_t lead = skip_proposal_punct(window, 0, false);
        if (lead == window.size()) continue;

        const std::optional<std::string> number = read_proposal_number(window.substr(lead));
        if (!number) continue;
        unsigned value = 0;
        std::from_chars(number->data(), number->data() + number->size(), value);
        if (used[value]) continue;

        std::string description = read_description(window, *number);
        if (description.size() <= 3) continue;

        const std::string_view block = lower.substr(o, window_end(lower, o, PROPOSAL_BLOCK) - o);
        ProxyProposal p;
        p.proposal_number = *number;
        p.description = std::move(description);
        p.board_recommendation = board_recommendation(block);
        p.proposal_type =
            contains(block, "shareholder proposal") || contains(block, "stockholder proposal") ? "shareholder"
                                                                                                : "company";
        used[value] = true;
        out.push_back(std::move(p));
        if (out.size() == MAX_PROPOSALS) break;
    }
    return out;
}

std::optional<AuditFees> parse_audit_fees(std::string_view document) {
    const std::string converted = html_to_text(document);
    const std::string lower_copy = text::ascii_lower(converted);
    const std::string_view text = converted;
    const std::string_view lower = lower_copy;
    const std::size_t at = lower.find("audit fees");
    if (at == std::string_view::npos) return std::nullopt;
    const std::optional<double> fees = first_dollar_amount(text, at, FEE_WINDOW);
    if (!fees || *fees < MIN_AUDIT_FEES) return std::nullopt;

    AuditFees out;
    out.audit_fees = *fees;
    out.audit_related_fees = contains(lower, "audit-related fees")
                                 ? amount_after(text, lower, "audit-related fees", FEE_WINDOW)
                                 : amount_after(text, lower, "audit related fees", FEE_WINDOW);
    out.tax_fees = amount_after(text, lower, "tax fees", FEE_WINDOW);
    out.other_fees = contains(lower, "all other fees") ? amount_after(text, lower, "all other fees", FEE_WINDOW)
                                                       : amount_after(text, lower, "other fees", FEE_WINDOW);
    for (std::string_view firm : AUDIT_FIRMS) {
        if (contains(text, firm)) {
            out.auditor_name = std::string(firm);
            break;
        }
    }
    const std::size_t from = at < AUDIT_YEAR_BACK ? 0 : at - AUDIT_YEAR_BACK;
    out.fiscal_year = find_year_in_window(text, from, AUDIT_YEAR_WINDOW).value_or("");
    return out;
}

}  // namespace sec::parsers::proxy_governance
