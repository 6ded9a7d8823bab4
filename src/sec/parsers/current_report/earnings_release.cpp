// Earnings-release reader: labels are found in the lower-cased visible text,
// amounts and dates are read from the text at the same byte offsets; the
// statement tables supply per-share rows the prose does not label.
#include "sec/parsers/current_report/earnings_release.hpp"

#include "text/amounts.hpp"
#include "text/dates.hpp"
#include "text/footnote_marks.hpp"
#include "text/html.hpp"
#include "text/html_table.hpp"
#include "text/numbers.hpp"
#include "text/unicode.hpp"
#include "text/decimal_text.hpp"
#include "text/units.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace sec::parsers::earnings_release {

namespace {
using text::dates::DateSpan;
using text::dates::MONTH_NAMES;
using text::dates::read_date_at;

constexpr std::size_t AMOUNT_REACH = 140;  // bytes past a label's end
constexpr std::size_t SCALE_CHARS = 12;    // characters after an amount that may say "million"
constexpr std::size_t PER_SHARE_REACH = 60;
constexpr double PER_SHARE_LIMIT = 1000.0;
constexpr std::string_view PERIOD_KEYWORD = "ended";
constexpr std::string_view NET_LOSS_LABEL = "net loss";
// Per-share phrases that give the basic and the diluted figure at once.
constexpr std::array<std::string_view, 5> BASIC_AND_DILUTED = {
    "per basic and diluted share", "per share, basic and diluted", "per share - basic and diluted",
    "basic and diluted earnings per share", "basic and diluted net loss per share",
};


std::size_t skip_white_space(std::string_view s, std::size_t pos, std::size_t end) {
    while (pos < end)
        if (std::size_t w = text::white_space_length_at(s, pos)) pos += w;
        else break;
    return pos;
}

// The clause that ends at `at`: back to the start of its sentence or the
// semicolon before it, on the figure's own line, at most 240 bytes.
std::string_view clause_before(std::string_view lower, std::size_t at) {
    constexpr text::units::Bounds CLAUSE{.semicolons = true, .reach = 240};
    const std::size_t begin = text::units::sentence_begin(lower, at, CLAUSE);
    return lower.substr(begin, at - begin);
}

// Words that make a figure an adjusted (non-GAAP) one; the release's own
// result is the GAAP figure.
constexpr std::array<std::string_view, 6> ADJUSTED_WORDS = {"adjusted", "non-gaap", "non gaap", "excluding",
                                                           "pro forma", "before special items"};

bool in_adjusted_clause(std::string_view lower, std::size_t at) {
    return text::contains_any(clause_before(lower, at), ADJUSTED_WORDS);
}

// Words just before a figure that make it the one compared with: "from
// $(<X>) to $(<Y>)", "compared with $<X>", "up from $<X>".
constexpr std::array<std::string_view, 5> COMPARED_WORDS = {"from", "compared with", "compared to", "versus", "vs."};

bool is_compared_figure(std::string_view lower, std::size_t dollar) {
    const std::string_view before = text::trim_end(clause_before(lower, dollar));
    std::string_view tail = before;
    if (tail.ends_with('(')) tail = text::trim_end(tail.substr(0, tail.size() - 1));
    for (std::string_view w : COMPARED_WORDS)
        if (tail.ends_with(w) && (tail.size() == w.size() || !text::is_ascii_alpha(tail[tail.size() - w.size() - 1])))
            return true;
    return false;
}

// Words inside a parenthesis that make its figures another period's.
constexpr std::array<std::string_view, 8> EARLIER_PERIOD_WORDS = {
    "prior", "last year", "previous", "year ago", "year earlier", "same period", "same quarter", "a year before"};

// The figure at `at` stands in an aside about an earlier period: a
// parenthesis opened before it in its clause and still open there, whose
// words before the figure open with a year or name an earlier period
// ("earnings (<year>: $X, or $Y per share) of $Z"). A parenthesis that holds
// nothing before the figure is the figure's own sign ("($<X>)"), and one
// holding its per-share wording ("($<X> per diluted share)") names no period.
bool in_earlier_period_aside(std::string_view lower, std::size_t at) {
    constexpr std::size_t REACH = 160;
    const std::size_t from = at > REACH ? at - REACH : 0;
    // Most figures have no parenthesis before them in reach.
    if (lower.substr(from, at - from).rfind('(') == std::string_view::npos) return false;
    std::size_t depth = 0;
    for (std::size_t p = at; p > from; --p) {
        const char c = lower[p - 1];
        if (c == ')') {
            ++depth;
        } else if (c == '(') {
            if (depth > 0) {
                --depth;
                continue;
            }
            const std::string_view inside = text::trim(lower.substr(p, at - p));
            if (inside.empty()) return false;
            std::size_t digits = 0;
            while (digits < inside.size() && text::is_ascii_digit(inside[digits])) ++digits;
            if (digits == 4 && (inside.starts_with("19") || inside.starts_with("20"))) return true;
            return text::contains_any(inside, EARLIER_PERIOD_WORDS);
        } else if (c == ';') {
            return false;
        }
    }
    return false;
}

// The first "$" in [from, end) outside an earlier period's aside; npos when none.
std::size_t own_dollar(std::string_view text, std::string_view lower, std::size_t from, std::size_t end) {
    for (std::size_t d = text.substr(0, end).find('$', from); d != std::string_view::npos;
         d = text.substr(0, end).find('$', d + 1))
        if (!in_earlier_period_aside(lower, d)) return d;
    return std::string_view::npos;
}

// A closed parenthesis of a clause left out, so the words before a figure
// are the clause's own, not an aside's ("earnings (<year>: ... per share) of").
std::string without_asides(std::string_view clause) {
    std::string out;
    out.reserve(clause.size());
    std::size_t depth = 0;
    for (const char c : clause) {
        if (c == '(') ++depth;
        else if (c == ')' && depth > 0) --depth;
        else if (depth == 0) out.push_back(c);
    }
    // An unclosed parenthesis keeps its words: they lead to the figure.
    if (depth > 0) return std::string(clause);
    return out;
}

// Where the clause that runs from `begin` to `at` starts when an aside opened
// before `begin` closes inside it (a parenthesis broken over lines): at the
// start of the clause that holds the aside's opening parenthesis, so the
// words before the aside lead to the figure after it.
std::size_t begin_over_asides(std::string_view lower, std::size_t begin, std::size_t at, text::units::Bounds bounds) {
    constexpr std::size_t REACH = 240;
    std::size_t depth = 0;
    bool unmatched = false;
    for (std::size_t p = begin; p < at && !unmatched; ++p) {
        if (lower[p] == '(') ++depth;
        else if (lower[p] == ')') unmatched = depth-- == 0;
    }
    if (!unmatched) return begin;
    const std::size_t from = begin > REACH ? begin - REACH : 0;
    depth = 0;
    for (std::size_t p = begin; p > from; --p) {
        if (lower[p - 1] == ')') ++depth;
        else if (lower[p - 1] == '(' && depth-- == 0) return text::units::sentence_begin(lower, p - 1, bounds);
    }
    return begin;
}

struct LabeledAmount {
    double value;
    std::size_t label;  // index of the label that gave it
    bool negative;      // printed in parentheses ("$(<X>) million")
};

// The dollar amount after the "$" at `dollar`, read up to `end`; sets `after`
// past its digits, and `negative` when an opening parenthesis stands just
// before the "$" or the digits. Nothing when no digit comes or the digits do
// not parse.
std::optional<double> amount_after_dollar(std::string_view text, std::size_t dollar, std::size_t end,
                                          std::size_t& after, bool& negative) {
    std::string digits;
    std::size_t pos = skip_white_space(text, dollar + 1, end);
    negative = dollar > 0 && text[dollar - 1] == '(';
    if (pos < end && text[pos] == '(') {
        negative = true;
        pos = skip_white_space(text, pos + 1, end);
    }
    for (; pos < end; ++pos) {
        const char c = text[pos];
        if (text::is_ascii_digit(c) || c == '.') digits.push_back(c);
        else if (c != ',') break;
    }
    after = pos;
    if (std::none_of(digits.begin(), digits.end(), [](char c) { return text::is_ascii_digit(c); })) return std::nullopt;
    return text::parse_decimal(digits);
}

double table_scale(const text::html::TableUnits* units, std::size_t at) {
    if (!units) return 1;
    const text::html::Table* table = text::html::table_at(units->document(), at);
    return table ? units->of(*table, at) : 1;
}

// The scale word just after an amount ("million", "billion"); 0 when none.
double scale_after(std::string_view text, std::string_view lower, std::size_t pos, std::size_t end) {
    const std::size_t scale_end = text::advance_chars(text.substr(0, end), pos, SCALE_CHARS);
    const std::string_view scale = lower.substr(pos, scale_end - pos);
    if (scale.contains("billion")) return 1e9;
    if (scale.contains("million")) return 1e6;
    return 0;
}

// An amount that opens a range ("$<X> billion to $<Y> billion", "$<X>-$<Y>
// billion"): what follows it, past its scale word, is "to $" or a dash and "$".
bool starts_range(std::string_view lower, std::size_t pos, std::size_t end) {
    std::size_t at = skip_white_space(lower, pos, end);
    for (std::string_view word : {std::string_view("billion"), std::string_view("million")})
        if (lower.substr(at, word.size()) == word) at = skip_white_space(lower, at + word.size(), end);
    const std::string_view tail = lower.substr(at, end - at);
    for (std::string_view joint : {std::string_view("to"), std::string_view("-"), std::string_view("\u2013")}) {
        if (!tail.starts_with(joint)) continue;
        const std::size_t after = skip_white_space(tail, joint.size(), tail.size());
        if (after < tail.size() && tail[after] == '$') return true;
    }
    return false;
}

// "Net loss per diluted share", "net income (loss) per share": the label
// opens a per-share figure, not the amount it names.
bool names_per_share_figure(std::string_view lower, std::size_t pos) {
    pos = skip_white_space(lower, pos, lower.size());
    if (lower.substr(pos, 6) == "(loss)") pos = skip_white_space(lower, pos + 6, lower.size());
    return lower.substr(pos, 4) == "per ";
}

constexpr std::size_t AMOUNT_DIGITS_REACH = 40;

// A plain-text statement's row ("Revenues    $  <X>    $  <Y>") under
// its "(In thousands ...)" line: the label opens its line and the unit stands
// on a line above it. 1 for any other label.
double text_statement_unit(std::string_view lower, std::size_t at) {
    constexpr std::size_t UNIT_REACH = 800;
    if (at != 0 && lower[at - 1] != '\n') return 1;
    const std::size_t from = at > UNIT_REACH ? at - UNIT_REACH : 0;
    const std::string_view above = lower.substr(from, at - from);
    const std::size_t thousands = above.rfind("in thousands");
    const std::size_t millions = above.rfind("in millions");
    if (thousands == std::string_view::npos && millions == std::string_view::npos) return 1;
    if (millions == std::string_view::npos || (thousands != std::string_view::npos && thousands > millions)) return 1e3;
    return 1e6;
}

// "<Name> segment revenue was $<X> million", "the <Name> segment reported
// revenues of $<X> million": one segment's figure, not the company's.
bool of_a_segment(std::string_view lower, std::size_t at) {
    constexpr text::units::Bounds NEAR{.semicolons = true, .reach = 40};
    return lower.substr(0, at).substr(text::units::sentence_begin(lower, at, NEAR)).contains("segment");
}

// Words that lead a lead-in label's own figure after its colon: links
// ("Revenues: up <n>% to $<X>", "Net income: totaled $<X>") and qualifiers of
// the figure itself ("Net income: GAAP $<X>", "Revenue: a record $<X>").
constexpr std::array<std::string_view, 20> LINK_WORDS = {
    "to",  "of",       "was",      "were",     "is",          "are",   "totaled", "totalled", "reached", "at",
    "be",  "gaap",     "reported", "record",   "approximately", "about", "nearly",  "total",    "a",       "an"};

// Whether the figure at `dollar` is the label's own when the label (ending at
// `label_end`, the rest of its word included) is a lead-in closed by a colon:
// the figure follows the colon directly or after a linking word. Words that
// end otherwise name a part of the lead-in's subject, which owns the figure
// ("Revenues: <part> $<X>, <part> $<Y>"). Any label without a colon: true.
bool lead_in_figure(std::string_view lower, std::size_t label_end, std::size_t dollar) {
    std::size_t pos = label_end;
    while (pos < dollar && text::is_ascii_alpha(lower[pos])) ++pos;
    pos = skip_white_space(lower, pos, dollar);
    if (pos >= dollar || lower[pos] != ':') return true;
    std::string_view between = text::trim(lower.substr(pos + 1, dollar - pos - 1));
    if (between.ends_with('(')) between = text::trim_end(between.substr(0, between.size() - 1));
    if (between.empty()) return true;
    std::size_t word = between.size();
    while (word > 0 && text::is_ascii_alpha(between[word - 1])) --word;
    const std::string_view last = between.substr(word);
    return std::find(LINK_WORDS.begin(), LINK_WORDS.end(), last) != LINK_WORDS.end();
}

// Every occurrence of every label, the labels in order: a label's first
// occurrence is often a headline with no figure near it.
std::optional<LabeledAmount> labeled_amount(std::string_view text, std::string_view lower,
                                            std::span<const std::string_view> labels,
                                            const text::html::TableUnits* units = nullptr) {
    for (std::size_t i = 0; i < labels.size(); ++i) {
        for (std::size_t at = lower.find(labels[i]); at != std::string_view::npos; at = lower.find(labels[i], at + 1)) {
            if (names_per_share_figure(lower, at + labels[i].size())) continue;
            if (of_a_segment(lower, at) || in_adjusted_clause(lower, at)) continue;
            const std::size_t end = text::ceil_char_boundary(text, at + labels[i].size() + AMOUNT_REACH);
            const std::size_t dollar = own_dollar(text, lower, at, end);
            if (dollar == std::string_view::npos) continue;
            if (!lead_in_figure(lower, at + labels[i].size(), dollar)) continue;
            // An amount on a later line that opens with words is that line's
            // own (a statement line "Revenues  $ <X>" below a sentence that says "revenue").
            if (const std::size_t nl = lower.substr(at, dollar - at).rfind('\n'); nl != std::string_view::npos) {
                const std::string_view lead = lower.substr(at + nl + 1, dollar - (at + nl + 1));
                if (std::any_of(lead.begin(), lead.end(), [](char c) { return text::is_ascii_alpha(c); })) continue;
            }
            std::size_t pos = 0;
            bool negative = false;
            // The reach bounds where the amount starts, not its digits.
            const std::size_t digits_end = text::ceil_char_boundary(text, std::min(text.size(), dollar + AMOUNT_DIGITS_REACH));
            std::optional<double> value = amount_after_dollar(text, dollar, digits_end, pos, negative);
            if (!value) continue;
            double scale = scale_after(text, lower, pos, digits_end);
            if (scale == 0) scale = table_scale(units, dollar);
            if (scale == 1) scale = text_statement_unit(lower, at);
            // "narrowed from $X million in the prior year to $Y million": the
            // figure after "to" is the period's own.
            if (text::trim_end(lower.substr(at, dollar - at)).ends_with("from")) {
                const std::size_t to_reach = text::ceil_char_boundary(text, std::min(text.size(), pos + AMOUNT_REACH));
                const std::size_t to = lower.substr(0, to_reach).find(" to $", pos);
                if (to == std::string_view::npos) continue;
                std::size_t to_end = 0;
                value = amount_after_dollar(text, to + 4, to_reach, to_end, negative);
                if (!value) continue;
                scale = scale_after(text, lower, to_end, to_reach);
                if (scale == 0) scale = table_scale(units, to + 4);
            } else if (starts_range(lower, pos, end)) {
                continue;  // "$X billion to $Y billion": an outlook, not the period's figure
            }
            return LabeledAmount{text::decimal_product(*value, scale), i, negative};
        }
    }
    return std::nullopt;
}

// The per-share amount nearest the label at `at`, within reach either side.
// The figure a comparison that opens at the "$" at `from` ends on: "from
// $(<X>) to $(<Y>)", "improved from $<X> a year ago to $<Y>"; npos when its
// "to $" does not follow within reach.
std::size_t compared_to_figure(std::string_view lower, std::size_t from) {
    constexpr std::size_t REACH = 80;
    const std::string_view tail = text::trim_end(clause_before(lower, from));
    std::string_view word = tail;
    if (word.ends_with('(')) word = text::trim_end(word.substr(0, word.size() - 1));
    if (!word.ends_with("from")) return std::string_view::npos;
    const std::size_t stop = std::min(lower.size(), from + REACH);
    const std::size_t to = lower.substr(0, stop).find(" to ", from);
    if (to == std::string_view::npos) return std::string_view::npos;
    std::size_t pos = skip_white_space(lower, to + 4, stop);
    if (pos < stop && lower[pos] == '(') pos = skip_white_space(lower, pos + 1, stop);
    return pos < stop && lower[pos] == '$' ? pos : std::string_view::npos;
}

// The per-share amount nearest the label at `at`, within reach either side.
std::optional<double> per_share_near(std::string_view text, std::string_view lower, std::size_t at,
                                     std::size_t label_size) {
    const std::size_t begin = text::floor_char_boundary(text, at > PER_SHARE_REACH ? at - PER_SHARE_REACH : 0);
    const std::size_t end = text::ceil_char_boundary(text, at + label_size + PER_SHARE_REACH);

    std::optional<double> best;
    std::size_t best_distance = 0;
    // The figure at the "$" at `dollar`, ranked by where `anchor` stands.
    const auto consider = [&](std::size_t dollar, std::size_t anchor) {
        const std::string_view before = text::trim_end(text.substr(begin, dollar - begin));
        const bool negative_before = !before.empty() && before.back() == '(';
        std::size_t pos = skip_white_space(text, dollar + 1, text.size());
        const bool negative_after = pos < text.size() && text[pos] == '(';
        bool negative = negative_before || negative_after;
        while (pos < text.size() && text[pos] == '(') ++pos;

        std::string digits;
        bool point = false;
        for (; pos < text.size(); ++pos) {
            const char c = text[pos];
            if (text::is_ascii_digit(c)) digits.push_back(c);
            else if (c == '.' && !point) { digits.push_back(c); point = true; }
            else if (c != ',') break;
        }
        // A whole number ('$1') is no per-share figure, nor is a total with
        // its scale word ("revenue of $<X> billion").
        if (!point) return;
        if (scale_after(text, lower, skip_white_space(text, pos, text.size()), text.size()) != 0) return;
        const std::optional<double> value = text::parse_decimal(digits);
        if (!value || *value >= PER_SHARE_LIMIT) return;

        // "($<X>)" is negative; "($<X> per share on a diluted basis)" is an aside.
        if (negative_before && !negative_after && !(pos < text.size() && text[pos] == ')')) negative = false;

        const std::size_t distance = anchor > at ? anchor - at : at - anchor;
        if (!best || distance < best_distance) {
            best = negative && *value != 0 ? -*value : *value;
            best_distance = distance;
        }
    };
    const std::string_view reach = text.substr(0, end);
    for (std::size_t dollar = reach.find('$', begin); dollar < end; dollar = reach.find('$', dollar + 1)) {
        // The prior period's figure of a comparison, or a dividend's, is no
        // result of the period; a comparison's later figure is, even past
        // the reach ("improved from $(X) in the prior year to $(Y)").
        if (clause_before(lower, dollar).contains("dividend") || in_earlier_period_aside(lower, dollar)) continue;
        if (is_compared_figure(lower, dollar)) {
            if (const std::size_t to = compared_to_figure(lower, dollar); to != std::string_view::npos && to >= end)
                consider(to, dollar);
            continue;
        }
        consider(dollar, dollar);
    }
    return best;
}

// The words just before a per-share label say "net loss" ("Net loss per
// share", "net loss of $<X> per diluted share").
bool speaks_of_loss(std::string_view lower, std::size_t at) {
    constexpr std::size_t LOSS_REACH = 40;
    const std::size_t from = at > LOSS_REACH ? at - LOSS_REACH : 0;
    return lower.substr(from, at - from).contains("net loss");
}

// A per-share cell: "<d>.<dd>", "$<d>.<dd>", "(<d>.<dd>)"; nothing for whole numbers.
std::optional<double> per_share_cell(std::string_view cell) {
    cell = text::trim(cell);
    bool negative = false;
    if (cell.starts_with('$')) cell = text::trim(cell.substr(1));
    if (cell.starts_with('(')) {
        negative = true;
        cell = text::trim(cell.substr(1));
        if (cell.ends_with(')')) cell = text::trim(cell.substr(0, cell.size() - 1));
    }
    if (cell.find('.') == std::string_view::npos) return std::nullopt;
    const std::optional<double> value = text::parse_decimal(cell);
    if (!value || *value >= PER_SHARE_LIMIT) return std::nullopt;
    return negative && *value != 0 ? -*value : *value;
}

// The statement of income's per-share rows: a row "Basic" or "Diluted" under
// an "earnings per share" row, or a row whose label names both ("Diluted
// earnings per share", "Earnings per share - basic"); the first figure of the
// row (the current period).
std::optional<double> per_share_row(const text::html::Document& doc, std::string_view kind) {
    for (const text::html::Table& table : doc.tables) {
        bool under_per_share = false;
        for (const text::html::Row& row : table.rows) {
            const text::html::Row cells = text::html::non_empty(row);
            if (cells.empty()) continue;
            const std::string label = text::ascii_lower(cells[0]);
            const bool per_share = label.contains("per share") || label.contains("per common share");
            const bool names_kind = label.contains(kind);
            if ((under_per_share && label.starts_with(kind)) || (per_share && names_kind)) {
                for (std::size_t i = 1; i < cells.size(); ++i)
                    if (auto v = per_share_cell(cells[i])) return v;
            }
            if (per_share) under_per_share = true;
            else if (!label.starts_with("basic") && !label.starts_with("diluted")) under_per_share = false;
        }
    }
    return std::nullopt;
}

// A plain-text statement's per-share line: "Basic   $ <X>   $ <Y>" under a
// line that names per-share earnings ("Earnings per share:"), one of the two
// lines above it; the first figure of the line.
std::optional<double> per_share_line(std::string_view text, std::string_view lower, std::string_view kind) {
    for (std::size_t at = lower.find(kind); at != std::string_view::npos; at = lower.find(kind, at + 1)) {
        if (at != 0 && lower[at - 1] != '\n') continue;
        const std::size_t line_end = std::min(lower.size(), lower.find('\n', at));
        std::size_t above = at == 0 ? 0 : at - 1;
        bool heading = false;
        for (int k = 0; k < 2 && above > 0 && !heading; ++k) {
            const std::size_t start = lower.substr(0, above).rfind('\n');
            const std::size_t b = start == std::string_view::npos ? 0 : start + 1;
            const std::string_view prev = lower.substr(b, above - b);
            heading = prev.contains("per share") || prev.contains("per common share");
            above = b == 0 ? 0 : b - 1;
        }
        if (!heading) continue;
        for (const std::string_view cell : text::split_white_space(text.substr(at + kind.size(), line_end - at - kind.size()))) {
            if (cell == "$") continue;
            if (auto v = per_share_cell(cell)) return v;
            break;
        }
    }
    return std::nullopt;
}

// ---- The statement of operations ------------------------------------------

// Row labels of the company's total revenue and of its net income, in order
// of preference; a label is the whole first cell, lower-cased, without its
// footnote marks and closing colon.
constexpr std::array<std::string_view, 14> REVENUE_ROWS = {
    "total net sales", "total net revenues", "total net revenue", "total revenues", "total revenue",
    "total sales and revenues", "sales and revenues", "net revenues", "net revenue", "revenues",
    "revenue", "net sales", "total sales", "sales",
};
constexpr std::array<std::string_view, 10> NET_INCOME_ROWS = {
    "net income", "net earnings", "profit", "net income (loss)", "net earnings (loss)",
    "net (loss) income", "net (loss) earnings", "net loss", "net (loss)", "net loss and comprehensive loss",
};
constexpr std::string_view ATTRIBUTABLE = "net income attributable to";
constexpr std::string_view EARNINGS_ATTRIBUTABLE = "net earnings attributable to";

// The first cell of a row as a label: lower case, no footnote marks (also a
// bare trailing "1" or "2"), no colon.
std::string row_label(std::string_view cell) {
    std::string label = text::ascii_lower(text::without_footnote_marks(cell));
    // "Net income/ (loss)", "Earnings/(loss) per share": the slash joins the pair.
    for (std::size_t at = label.find("/ ("); at != std::string::npos; at = label.find("/ (", at)) label.erase(at, 1);
    for (std::size_t at = label.find("/("); at != std::string::npos; at = label.find("/(", at)) label[at] = ' ';
    for (;;) {
        std::string_view v = text::trim(label);
        if (v.ends_with(':')) v.remove_suffix(1);
        std::size_t digits = 0;
        while (digits < v.size() && digits < 2 && text::is_ascii_digit(v[v.size() - 1 - digits])) ++digits;
        if (digits > 0 && digits < v.size() && v[v.size() - 1 - digits] == ' ') v.remove_suffix(digits);
        v = text::trim(v);
        if (v.size() == label.size()) break;
        label = std::string(v);
    }
    return label;
}

// Rank of `label` in `rows`; rows.size() when absent.
template <std::size_t N>
std::size_t rank_of(std::string_view label, const std::array<std::string_view, N>& rows) {
    return std::size_t(std::find(rows.begin(), rows.end(), label) - rows.begin());
}

std::size_t net_income_rank(std::string_view label) {
    const std::size_t rank = rank_of(label, NET_INCOME_ROWS);
    if (rank < NET_INCOME_ROWS.size()) return rank;
    // "Net income attributable to Example Corp.", not to its minority owners.
    if ((label.starts_with(ATTRIBUTABLE) || label.starts_with(EARNINGS_ATTRIBUTABLE)) &&
        !label.contains("noncontrolling") && !label.contains("non-controlling"))
        return NET_INCOME_ROWS.size();
    return NET_INCOME_ROWS.size() + 1;
}

// The first figure cell of a row (a lone "$" passed over): the current
// period's column; empty when the row has none.
std::string_view first_figure_cell(const text::html::Row& cells) {
    for (std::size_t i = 1; i < cells.size(); ++i) {
        const std::string_view cell = text::trim(cells[i]);
        if (cell == "$" || cell.empty()) continue;
        return cell;
    }
    return {};
}

std::optional<double> first_figure(const text::html::Row& cells) {
    const std::string_view cell = first_figure_cell(cells);
    if (cell.empty()) return std::nullopt;
    return text::amounts::read_cell_amount(cell);
}

struct Statement {
    std::optional<double> revenue;
    std::optional<double> net_income;
    std::optional<double> eps_basic;
    std::optional<double> eps_diluted;
};

bool names_per_share(std::string_view label) {
    return label.contains("per share") || label.contains("per common share") || label.contains("per diluted share") ||
           label.contains("per basic share") || label.ends_with(" eps") || label.starts_with("eps");
}

// Per-share rows of one table: "Basic"/"Diluted" under a per-share heading,
// rows naming both, a per-share row naming neither (the basic figure printed
// before its "- diluted" row), and per-share rows under a heading of their own
// ("Basic" / "Diluted" alone on a row, each over its rows). The figure of the
// result itself wins over one before an accounting change or of continuing
// operations.
void read_per_share(const text::html::Table& table, Statement& st) {
    bool under_per_share = false;
    bool loss_heading = false;  // the per-share heading above is a loss line's
    enum class Kind : unsigned char { None, Basic, Diluted };
    Kind section = Kind::None;  // the "Basic" or "Diluted" heading row above
    std::optional<double> plain;
    std::optional<double> partial_basic, partial_diluted;  // "before cumulative effect", "from continuing operations"
    for (const text::html::Row& row : table.rows) {
        const text::html::Row cells = text::html::non_empty(row);
        if (cells.empty()) continue;
        const std::string label = row_label(cells[0]);
        if (cells.size() == 1 && (label == "basic" || label == "diluted")) {
            section = label == "basic" ? Kind::Basic : Kind::Diluted;
            under_per_share = true;
            continue;
        }
        const bool per_share = names_per_share(label);
        const bool diluted = label.contains("diluted") || (section == Kind::Diluted && !label.contains("basic"));
        const bool basic = label.contains("basic") || (section == Kind::Basic && !label.contains("diluted"));
        const bool other = label.contains("adjusted") || label.contains("dividend") || label.contains("non-gaap") ||
                           label.contains("shares");
        const bool partial = label.contains("before") || label.contains("continuing") ||
                             label.contains("discontinued") || label.starts_with("cumulative effect");
        if (!other && (per_share || (under_per_share && (label.starts_with("basic") || label.starts_with("diluted") ||
                                                          label.starts_with("- ") || label.starts_with("\u2013"))))) {
            if (auto v = per_share_cell(first_figure_cell(cells))) {
                // A loss line's figures are printed without sign.
                if (*v > 0 && (label.starts_with("net loss") || (!per_share && loss_heading))) v = -*v;
                if (partial) {
                    if (diluted && !partial_diluted) partial_diluted = v;
                    else if (basic && !diluted && !partial_basic) partial_basic = v;
                } else if (diluted && !st.eps_diluted) st.eps_diluted = v;
                else if (basic && !diluted && !st.eps_basic) st.eps_basic = v;
                else if (!diluted && !basic && !plain) plain = v;
            }
        }
        if (per_share) {
            under_per_share = true;
            loss_heading = label.starts_with("net loss");
        } else if (section == Kind::None && !label.starts_with("basic") && !label.starts_with("diluted") &&
                   !label.starts_with("- ") && !label.starts_with("\u2013"))
            under_per_share = false;
        // A row of share counts ends the per-share rows.
        if (label.contains("shares") && !per_share) section = Kind::None;
    }
    if (!st.eps_basic && plain) st.eps_basic = plain;
    if (!st.eps_basic) st.eps_basic = partial_basic;
    if (!st.eps_diluted) st.eps_diluted = partial_diluted;
}

// A table's revenue and net-income rows; false when it lacks either.
bool read_statement_table(const text::html::Table& table, std::optional<double>& revenue,
                          std::optional<double>& income, bool& loss_label, std::size_t* revenue_row = nullptr) {
    constexpr std::size_t MAX_LABEL_BYTES = 80;
    std::size_t best_revenue = REVENUE_ROWS.size();
    std::size_t best_income = NET_INCOME_ROWS.size() + 1;
    for (std::size_t ri = 0; ri < table.rows.size(); ++ri) {
        const text::html::Row& row = table.rows[ri];
        // Most rows name neither line: their first cell is ruled out
        // before any copy (labels start with n, p, r, s or t).
        const auto first = std::find_if(row.begin(), row.end(), [](const std::string& c) { return !c.empty(); });
        if (first == row.end() || first->size() > MAX_LABEL_BYTES) continue;
        const char initial = text::ascii_lower((*first)[0]);
        if (initial != 'n' && initial != 'p' && initial != 'r' && initial != 's' && initial != 't') continue;
        const text::html::Row cells = text::html::non_empty(row);
        if (cells.size() < 2) continue;
        const std::string label = row_label(cells[0]);
        if (const std::size_t r = rank_of(label, REVENUE_ROWS); r < best_revenue) {
            if (const auto v = first_figure(cells)) {
                best_revenue = r;
                revenue = v;
                if (revenue_row) *revenue_row = ri;
            }
        }
        if (const std::size_t r = net_income_rank(label); r < best_income) {
            if (const auto v = first_figure(cells)) {
                best_income = r;
                income = v;
                loss_label = label.starts_with("net loss") || label == "net (loss)";
            }
        }
    }
    return revenue && income;
}

// The figures of a statement table whose revenue and net-income rows gave
// `revenue` and `income`, at its unit (1 when none is stated).
Statement statement_of(const text::html::Table& table, double revenue, double income, bool loss_label, double unit) {
    Statement st;
    read_per_share(table, st);
    // Without a stated unit the figures' scale is unknown: the text's own
    // amounts ("$<X> million") are read instead.
    if (unit == 1) return st;
    st.revenue = text::decimal_product(revenue, unit);
    // Figures of a loss line are printed without sign.
    st.net_income = text::decimal_product(loss_label && income > 0 ? -income : income, unit);
    return st;
}

// ---- Plain-text statements ----------------------------------------------------
//
// Older filings print their statements as fixed-width text: a line is a
// label followed by its figures, a label too long for its column wraps onto
// the next lines (which go on in lower case) and headings stand on lines of
// their own. Such lines are read as the rows of a table, so the statement is
// read by the same rules as an HTML one.

// "<d>,<ddd>", "$<d>,<ddd>", "(<dd>)", "$(<ddd>)", "<d>.<dd>", "-" and a lone "$": a token of
// a statement's figure columns.
bool is_figure_token(std::string_view t) {
    if (t == "$" || t == "-" || t == "--" || t == "\u2014" || t == "\u2013") return true;
    if (t.starts_with('$')) t.remove_prefix(1);
    if (t.starts_with('(')) t.remove_prefix(1);
    if (t.ends_with(')')) t.remove_suffix(1);
    if (t.ends_with('%')) t.remove_suffix(1);
    if (t.empty()) return false;
    bool digit = false;
    for (const char c : t) {
        if (text::is_ascii_digit(c)) digit = true;
        else if (c != ',' && c != '.') return false;
    }
    return digit;
}

// A line's label and its figure tokens (the longest run of figure tokens
// that ends the line); no figures when the line has a real number nowhere
// in that run.
struct TextRow {
    std::string label;
    std::vector<std::string_view> figures;
};

TextRow text_row(std::string_view line) {
    TextRow row;
    const std::vector<std::string_view> tokens = text::split_white_space(line);
    std::size_t first = tokens.size();
    while (first > 0 && is_figure_token(tokens[first - 1])) --first;
    const bool number = std::any_of(tokens.begin() + std::ptrdiff_t(first), tokens.end(), [](std::string_view t) {
        return std::any_of(t.begin(), t.end(), [](char c) { return text::is_ascii_digit(c); });
    });
    if (!number) first = tokens.size();
    for (std::size_t i = 0; i < first; ++i) {
        if (i) row.label += ' ';
        row.label += tokens[i];
    }
    // "$" and "(<ddd>)" are separate tokens in "$  (<ddd>)": the lone "$" is
    // passed over by the readers of a row.
    row.figures.assign(tokens.begin() + std::ptrdiff_t(first), tokens.end());
    return row;
}

// The tables of a plain text: runs of lines in which rows with figures stand
// no more than a few lines apart; a run needs three rows with figures.
std::vector<text::html::Table> text_tables(std::string_view text) {
    constexpr int GAP_LINES = 4;
    constexpr std::size_t MIN_FIGURE_ROWS = 3;
    constexpr std::size_t MAX_LINE_BYTES = 200;
    std::vector<text::html::Table> tables;
    text::html::Table current;
    std::size_t figure_rows = 0;
    int gap = 0;
    std::string pending;  // a label whose line had no figures
    std::size_t pending_at = 0;
    auto flush_pending = [&] {
        if (!pending.empty()) {
            current.rows.push_back(text::html::Row{pending});
            current.cells.push_back({text::html::Cell{text::html::Span{pending_at, pending_at}}});
        }
        pending.clear();
    };
    auto close = [&] {
        flush_pending();
        if (figure_rows >= MIN_FIGURE_ROWS) tables.push_back(std::move(current));
        current = {};
        figure_rows = 0;
        gap = 0;
    };
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(pos, end - pos);
        const std::size_t line_at = pos;
        pos = end + 1;
        // Lines of HTML tables (cells apart by tabs) and prose are no rows.
        if (line.size() > MAX_LINE_BYTES || line.contains('\t')) {
            close();
            continue;
        }
        TextRow row = text_row(line);
        // A line that goes on in lower case continues the label above it.
        const bool continues = !pending.empty() && !row.label.empty() && text::is_ascii_alpha(row.label[0]) &&
                               text::ascii_lower(row.label[0]) == row.label[0];
        if (row.figures.empty()) {
            if (++gap > GAP_LINES) {
                close();
                continue;
            }
            if (row.label.empty()) continue;
            if (continues) {
                pending += ' ';
                pending += row.label;
            } else {
                flush_pending();
                pending = std::move(row.label);
                pending_at = line_at;
            }
            continue;
        }
        gap = 0;
        std::string label;
        if (continues) {
            label = std::move(pending);
            label += ' ';
            label += row.label;
            pending.clear();
        } else {
            flush_pending();
            label = std::move(row.label);
            pending_at = line_at;
        }
        if (label.empty()) continue;  // a line of column years
        if (figure_rows == 0) current.span.begin = pending_at;
        current.span.end = end;
        text::html::Row cells{std::move(label)};
        for (std::string_view f : row.figures) cells.emplace_back(f);
        current.rows.push_back(std::move(cells));
        // Where the row's line starts, for its unit.
        current.cells.push_back({text::html::Cell{text::html::Span{pending_at, end}}});
        ++figure_rows;
    }
    close();
    return tables;
}

// The unit of a plain-text statement: stated above its revenue line, also as
// "(millions, except per share data)".
double text_table_unit(const text::html::Document& doc, std::size_t at) {
    constexpr std::size_t REACH = 600;
    text::html::Table above_row;
    above_row.span = {at, at};
    const double unit = text::html::table_unit(doc, above_row, at);
    if (unit != 1) return unit;
    const std::size_t from = at > REACH ? at - REACH : 0;
    const std::string_view above = std::string_view(doc.lower).substr(from, at - from);
    const std::size_t millions = above.rfind("(millions");
    const std::size_t thousands = above.rfind("(thousands");
    if (millions == std::string_view::npos && thousands == std::string_view::npos) return 1;
    if (millions == std::string_view::npos || (thousands != std::string_view::npos && thousands > millions)) return 1e3;
    return 1e6;
}

// The statement of operations: the first table with both a total-revenue row
// and a net-income row. Its first figure column is the reported period; its
// unit is the one stated above it. A plain text's statement is read from its
// lines when no HTML table holds one.
Statement read_statement(const text::html::Document& doc) {
    constexpr std::size_t HEAD_BYTES = 400;
    for (const text::html::Table& table : doc.tables) {
        std::optional<double> revenue, income;
        bool loss_label = false;
        if (!read_statement_table(table, revenue, income, loss_label)) continue;
        return statement_of(table, *revenue, *income, loss_label,
                            text::html::table_unit(doc, table, std::min(table.span.end, table.span.begin + HEAD_BYTES)));
    }
    for (const text::html::Table& table : text_tables(doc.text)) {
        std::optional<double> revenue, income;
        bool loss_label = false;
        std::size_t revenue_row = 0;
        if (!read_statement_table(table, revenue, income, loss_label, &revenue_row)) continue;
        return statement_of(table, *revenue, *income, loss_label,
                            text_table_unit(doc, table.cells[revenue_row][0].text.begin));
    }
    return {};
}

// Phrases that end in the date a quarter or year ended, the quarter's first:
// a release is about its latest quarter.
constexpr std::array<std::string_view, 12> PERIOD_END_PHRASES = {
    "fiscal quarter ended", "quarter ended", "three months ended", "thirteen weeks ended", "13 weeks ended",
    "13-week period ended", "fiscal year ended", "year ended", "twelve months ended", "52 weeks ended",
    "weeks ended", "period ended",
};

// The quarter phrases come first in PERIOD_END_PHRASES, then the year's.
constexpr std::size_t QUARTER_PHRASES = 6;

// "the Annual Report on Form 10-K for the year ended <date>": the period of
// another document the release names, not the one it reports.
bool names_a_report(std::string_view lower, std::size_t at) {
    constexpr std::size_t REACH = 24;
    const std::string_view before = lower.substr(at > REACH ? at - REACH : 0, std::min(at, REACH));
    for (std::string_view document : {"form 10-", "annual report", "quarterly report"})
        if (before.contains(document)) return true;
    return false;
}

// A release reports its latest period: the quarter's phrases are read before
// the year's, and among the dates one group gives, the latest wins (a
// footnote's prior-year quarter is older).
std::string period_end_date(std::string_view text, std::string_view lower) {
    std::optional<DateSpan> latest;
    std::uint32_t latest_key = 0;
    for (std::size_t p = 0; p < PERIOD_END_PHRASES.size(); ++p) {
        if (p == QUARTER_PHRASES && latest) break;
        const std::string_view phrase = PERIOD_END_PHRASES[p];
        for (std::size_t at = lower.find(phrase); at != std::string_view::npos; at = lower.find(phrase, at + 1)) {
            if (names_a_report(lower, at)) continue;
            std::size_t pos = skip_white_space(text, at + phrase.size(), text.size());
            if (lower.substr(pos, 3) == "on ") pos += 3;
            if (auto d = read_date_at(text, pos)) {
                const std::uint32_t key = std::uint32_t(d->year) * 10000 + std::uint32_t(d->month) * 100 + std::uint32_t(d->day);
                if (!latest || key > latest_key) {
                    latest = d;
                    latest_key = key;
                }
            }
        }
    }
    // A date broken over lines (a wrapped line, a header cell over the
    // year's) is written on one.
    if (latest) return text::collapse_white_space(text.substr(latest->begin, latest->end - latest->begin));
    // Any other "ended <date>".
    for (std::size_t at = lower.find(PERIOD_KEYWORD); at != std::string_view::npos; at = lower.find(PERIOD_KEYWORD, at + 1)) {
        if (names_a_report(lower, at)) continue;
        const std::size_t pos = skip_white_space(text, at + PERIOD_KEYWORD.size(), text.size());
        if (auto d = read_date_at(text, pos)) return text::collapse_white_space(text.substr(d->begin, d->end - d->begin));
    }
    return {};
}

// Words of a sentence about a coming period: its quarter is the outlook's,
// not the one the release reports.
constexpr std::array<std::string_view, 6> OUTLOOK_WORDS = {"expect", "outlook", "guidance", "anticipate", "forecast",
                                                          "project"};

bool in_outlook_sentence(std::string_view lower, std::size_t at, std::size_t size) {
    constexpr text::units::Bounds SENTENCE{.reach = 300};
    const text::units::Span s = text::units::sentence_holding(lower, at, at + size, SENTENCE);
    return text::contains_any(text::units::cut(lower, s), OUTLOOK_WORDS);
}

// "the fourth quarter ended <date>", "fourth quarter and fiscal year
// ended", "second quarter of fiscal <year> ended": the phrase names the
// period that ended, the one reported, when "ended" follows it in its clause.
bool names_ended_period(std::string_view lower, std::size_t end) {
    constexpr std::size_t REACH = 40;
    const std::string_view after = lower.substr(end, std::min(REACH, lower.size() - end));
    const std::size_t ended = after.find(PERIOD_KEYWORD);
    if (ended == std::string_view::npos) return false;
    const std::string_view between = after.substr(0, ended);
    return between.find_first_of(".;,\n") == std::string_view::npos && !between.contains("quarter of") &&
           !between.contains("compared");
}

// The period the release reports: the first phrase in list order that names
// a period which ended, else the first the text uses outside an outlook.
// Where the two words of a period phrase stand at `at` with any white space
// between them (a plain text wraps "second\nquarter"): the end of the
// phrase, or 0.
std::size_t phrase_end_at(std::string_view lower, std::size_t at, std::string_view phrase) {
    const std::size_t blank = phrase.find(' ');
    const std::size_t second = skip_white_space(lower, at + blank, lower.size());
    if (second == at + blank) return 0;
    const std::string_view word = phrase.substr(blank + 1);
    return lower.substr(second).starts_with(word) ? second + word.size() : 0;
}

std::string_view fiscal_period_as_written(std::string_view lower) {
    for (int pass = 0; pass < 2; ++pass)
        for (std::string_view p : EARNINGS_PHRASES.periods) {
            const std::string_view first_word = p.substr(0, p.find(' '));
            for (std::size_t at = lower.find(first_word); at != std::string_view::npos;
                 at = lower.find(first_word, at + 1)) {
                const std::size_t end = phrase_end_at(lower, at, p);
                if (end == 0 || in_outlook_sentence(lower, at, end - at)) continue;
                if (pass == 1 || names_ended_period(lower, end)) return p;
            }
        }
    return {};
}

// "Fourth-Quarter" and "Full-Year" are the same phrases as written apart.
std::string_view fiscal_period(std::string_view lower) {
    if (const std::string_view p = fiscal_period_as_written(lower); !p.empty()) return p;
    if (!lower.contains("-quarter") && !lower.contains("full-year")) return {};
    std::string apart(lower);
    for (std::size_t at = apart.find('-'); at != std::string::npos; at = apart.find('-', at + 1))
        if (apart.compare(at + 1, 7, "quarter") == 0 || (at >= 4 && apart.compare(at - 4, 9, "full-year") == 0))
            apart[at] = ' ';
    return fiscal_period_as_written(apart);  // a phrase of the static list
}

// "net loss ... was $<X> million, or $<Y> per share": the result's own
// per-share figure, in the clause "or $x per share" right after it, not an
// outlook's.
std::optional<double> result_per_share(std::string_view text, std::string_view lower) {
    constexpr std::string_view LEAD = ", or $";
    for (std::size_t at = lower.find(LEAD); at != std::string_view::npos; at = lower.find(LEAD, at + 1)) {
        std::size_t pos = at + LEAD.size();
        bool negative = false;
        if (pos < lower.size() && lower[pos] == '(') {
            negative = true;
            ++pos;
        }
        const std::size_t digits = pos;
        while (pos < lower.size() && (text::is_ascii_digit(lower[pos]) || lower[pos] == '.')) ++pos;
        const std::string_view figure = text.substr(digits, pos - digits);
        if (pos < lower.size() && lower[pos] == ')') ++pos;
        if (!lower.substr(pos).starts_with(" per share") || lower.substr(pos).starts_with(" per share on")) continue;
        if (in_adjusted_clause(lower, at) || clause_before(lower, at).contains("dividend") ||
            in_outlook_sentence(lower, at, LEAD.size()) || in_earlier_period_aside(lower, at))
            continue;
        const std::optional<double> v = per_share_cell(figure);
        if (!v) continue;
        return negative && *v != 0 ? -*v : *v;
    }
    return std::nullopt;
}

// "$<X> a share": per-share earnings without saying which; read as diluted
// when nothing else names them.
constexpr std::array<std::string_view, 1> A_SHARE = {" a share"};
// Per-share results that name neither basic nor diluted: read as both when
// the release never names them, outside an outlook.
constexpr std::array<std::string_view, 5> PER_SHARE_RESULTS = {
    "net loss per share", "net income per share", "net earnings per share", "loss per share", "earnings per share"};

std::optional<double> unqualified_per_share(std::string_view text, std::string_view lower) {
    for (std::string_view label : PER_SHARE_RESULTS)
        for (std::size_t at = lower.find(label); at != std::string_view::npos; at = lower.find(label, at + 1)) {
            if (in_outlook_sentence(lower, at, label.size()) || in_adjusted_clause(lower, at)) continue;
            if (auto v = per_share_near(text, lower, at, label.size())) {
                if (*v > 0 && speaks_of_loss(lower, at + label.size())) v = -*v;
                return v;
            }
        }
    return std::nullopt;
}

// "fourth-quarter" for "fourth quarter", "full-year" for "full year".
std::string hyphenated(std::string_view phrase) {
    std::string out(phrase);
    if (const std::size_t blank = out.find(' '); blank != std::string::npos) out[blank] = '-';
    return out;
}

// Where `phrase` (lower case, words apart by one blank) stands at `pos` with
// any white space between its words, as a wrapped line breaks them: its end,
// or npos.
std::size_t phrase_at(std::string_view lower, std::size_t pos, std::string_view phrase) {
    for (const std::string_view word : text::split_white_space(phrase)) {
        if (word.data() != phrase.data()) {
            const std::size_t after = skip_white_space(lower, pos, lower.size());
            if (after == pos) return std::string_view::npos;
            pos = after;
        }
        if (!lower.substr(pos).starts_with(word)) return std::string_view::npos;
        pos += word.size();
    }
    return pos;
}

// Whether `s` holds `phrase`, its words apart by any white space.
bool mentions_phrase(std::string_view s, std::string_view phrase) {
    const std::string_view first = phrase.substr(0, phrase.find(' '));
    for (std::size_t at = s.find(first); at != std::string_view::npos; at = s.find(first, at + 1))
        if (phrase_at(s, at, phrase) != std::string_view::npos) return true;
    return false;
}

struct StatedResult {
    double value;
    std::optional<double> per_share;
};

// ", or $<X> a share", ", or <n> cents per share" right after a result.
std::optional<double> per_share_after(std::string_view text, std::string_view lower, std::size_t pos) {
    if (!lower.substr(pos).starts_with(',')) return std::nullopt;
    pos = phrase_at(lower, skip_white_space(lower, pos + 1, lower.size()), "or");
    if (pos == std::string_view::npos) return std::nullopt;
    pos = skip_white_space(lower, pos, lower.size());
    const std::optional<text::amounts::PerShare> share = text::amounts::per_share_at(text, pos);
    // "per share on a diluted basis" is read by its own label.
    if (!share || share->basis == text::amounts::ShareBasis::Diluted ||
        share->basis == text::amounts::ShareBasis::Basic)
        return std::nullopt;
    // "per share on an adjusted basis": not the result's own figure.
    if (phrase_at(lower, skip_white_space(lower, share->end, lower.size()), "on") != std::string_view::npos)
        return std::nullopt;
    return share->value;
}

// Words that state a per-share result in any of its spellings, the gate's
// part besides "per share": " a share" as a whole word ("a shareholder" is none).
bool speaks_per_share(std::string_view lower) {
    if (lower.contains("per diluted share") || lower.contains("per basic share")) return true;
    for (std::size_t at = lower.find(" a share"); at != std::string_view::npos; at = lower.find(" a share", at + 1)) {
        const std::size_t end = at + 8;
        if (end == lower.size() || !text::is_ascii_alpha(lower[end])) return true;
    }
    return false;
}

// Words that name the period's result in the clause before its figure, and
// those that make it a loss; the last one before the figure says which.
constexpr std::array<std::string_view, 4> RESULT_WORDS = {"earnings", "profit", "earned", "net income"};
constexpr std::array<std::string_view, 2> LOSS_WORDS = {"loss", "lost"};
// Figures of a result that is not the period's own: a segment's, a prior
// period's, one compared with, a part of the result (operating, gross or
// before taxes, a dividend), per-share figures.
constexpr std::array<std::string_view, 12> NOT_THE_RESULT = {
    "segment", "compared", "prior", "year ago", "year earlier", "per share", "operating", "gross",
    "before",  "pre-tax",  "dividend", "continuing"};

// Where the last occurrence of `word` as a whole word stands in `clause`; npos when none.
std::size_t last_word_at(std::string_view clause, std::string_view word) {
    for (std::size_t at = clause.rfind(word); at != std::string_view::npos;
         at = at == 0 ? std::string_view::npos : clause.rfind(word, at - 1)) {
        const std::size_t end = at + word.size();
        if ((at == 0 || !text::is_ascii_alpha(clause[at - 1])) &&
            (end == clause.size() || !text::is_ascii_alpha(clause[end])))
            return at;
    }
    return std::string_view::npos;
}

// Where the last of `words` stands in `clause`; npos when none does.
template <std::size_t N>
std::size_t last_of_words(std::string_view clause, const std::array<std::string_view, N>& words) {
    std::size_t last = std::string_view::npos;
    for (std::string_view w : words)
        if (const std::size_t at = last_word_at(clause, w); at != std::string_view::npos)
            last = last == std::string_view::npos ? at : std::max(last, at);
    return last;
}

// The clause ends with "earnings" and at most one word after it ("earnings
// of", "earnings were").
bool names_earnings_total(std::string_view clause) {
    const std::vector<std::string_view> words = text::split_white_space(clause);
    const std::size_t n = words.size();
    return (n >= 1 && words[n - 1] == "earnings") || (n >= 2 && words[n - 2] == "earnings");
}

// The result of a release that never labels its net income: "reported
// <period> earnings of $<X> million, or <n> cents a share", "a full-year
// profit of $<X> billion, or $<Y> a share", "earned $<X> million, or <n>
// cents a share, in the <period>", "lost $<X> million, or <n> cents a
// share". The total that carries its own per-share
// figure is the result (or, without one, the total right after "earnings");
// it is read only from the sentence that states it,
// when the clause before the figure names the result and makes it no
// adjusted, outlook, segment, prior or compared figure, nor the change
// "by" which something moved it. The sentence naming the period the release
// reports wins over another's.
std::optional<StatedResult> stated_result(std::string_view text, std::string_view lower, std::string_view period,
                                          text::units::Bounds bounds) {
    std::optional<StatedResult> first;
    const std::string joined_period = hyphenated(period);
    for (std::size_t dollar = text.find('$'); dollar != std::string_view::npos; dollar = text.find('$', dollar + 1)) {
        // Only a total with its scale word can be the result: most figures
        // are passed over before they are read.
        if (!lower.substr(dollar, AMOUNT_DIGITS_REACH + SCALE_CHARS).contains("illion")) continue;
        std::size_t end = 0;
        bool negative = false;
        const std::size_t reach = text::ceil_char_boundary(text, std::min(text.size(), dollar + AMOUNT_DIGITS_REACH));
        const std::optional<double> value = amount_after_dollar(text, dollar, reach, end, negative);
        if (!value || negative) continue;
        const double scale = scale_after(text, lower, end, reach);
        if (scale == 0) continue;
        std::size_t after = skip_white_space(lower, end, lower.size());
        for (std::string_view word : {std::string_view("billion"), std::string_view("million")})
            if (lower.substr(after).starts_with(word)) after += word.size();
        const std::optional<double> per_share = per_share_after(text, lower, after);

        const text::units::Span sentence = text::units::sentence_at(lower, dollar, bounds);
        text::units::Bounds clause_bounds = bounds;
        clause_bounds.semicolons = true;
        const std::size_t clause_begin = begin_over_asides(
            lower, std::max(sentence.begin, text::units::sentence_begin(lower, dollar, clause_bounds)), dollar,
            clause_bounds);
        if (in_earlier_period_aside(lower, dollar)) continue;
        const std::string own_words = without_asides(lower.substr(clause_begin, dollar - clause_begin));
        const std::string_view clause = own_words;
        if (text::contains_any(clause, ADJUSTED_WORDS) || text::contains_any(clause, NOT_THE_RESULT) ||
            text::contains_any(clause, OUTLOOK_WORDS) || is_compared_figure(lower, dollar))
            continue;
        if (const std::string_view tail = text::trim_end(clause); tail.ends_with(" by") || tail == "by") continue;
        const std::size_t result_at = last_of_words(clause, RESULT_WORDS);
        const std::size_t loss_at = last_of_words(clause, LOSS_WORDS);
        if (result_at == std::string_view::npos && loss_at == std::string_view::npos) continue;
        const bool loss = loss_at != std::string_view::npos && (result_at == std::string_view::npos || loss_at > result_at);
        // Without its per-share figure a total is the result only right
        // after "earnings" ("earnings of $<X> billion", "earnings were $<X>
        // million"), as releases that never say net income name it.
        if (!per_share && (loss || !names_earnings_total(clause))) continue;
        const double total = text::decimal_product(*value, scale);
        const StatedResult found{loss ? -total : total,
                                 per_share && loss ? std::optional<double>(-*per_share) : per_share};
        const std::string_view own = lower.substr(std::min(sentence.begin, clause_begin),
                                                  sentence.end - std::min(sentence.begin, clause_begin));
        if (!period.empty() && (mentions_phrase(own, period) || own.contains(joined_period))) return found;
        if (!first) first = found;
    }
    return first;
}

// Per-share figures written in cents ("earned <n> cents a share", "earnings
// of $<X> million, or <n> cents per diluted share"), the first of each basis
// that states the period's result: its clause (the clause of the total it
// goes with, after ", or") names the result and makes it no adjusted,
// outlook, compared, dividend, segment or earlier period's figure, nor a
// change "by" which something moved it.
struct CentsPerShare {
    std::optional<double> basic, diluted, unstated;
};

std::optional<double> result_in_cents(std::string_view text, std::string_view lower, std::size_t figure,
                                      double value) {
    // The total a companion figure goes with: ", or" and the "$" before it.
    std::size_t anchor = figure;
    if (std::string_view before = text::trim_end(lower.substr(0, figure)); before.ends_with(" or")) {
        before = text::trim_end(before.substr(0, before.size() - 3));
        if (before.ends_with(',')) {
            constexpr std::size_t COMPANION_REACH = 40;
            const std::size_t from = before.size() > COMPANION_REACH ? before.size() - COMPANION_REACH : 0;
            const std::size_t dollar = text.substr(0, before.size()).rfind('$');
            if (dollar == std::string_view::npos || dollar < from) return std::nullopt;
            anchor = dollar;
        }
    }
    // The clause's own words first (one look back); the sentence-wide checks
    // only for a figure they leave standing.
    constexpr text::units::Bounds CLAUSE{.semicolons = true, .reach = 240};
    const std::size_t clause_begin = begin_over_asides(lower, anchor - clause_before(lower, anchor).size(), anchor, CLAUSE);
    const std::string_view words = lower.substr(clause_begin, anchor - clause_begin);
    if (text::contains_any(words, ADJUSTED_WORDS)) return std::nullopt;
    const std::string clause = without_asides(words);
    if (text::contains_any(clause, NOT_THE_RESULT)) return std::nullopt;
    if (const std::string_view tail = text::trim_end(clause); tail.ends_with(" by") || tail == "by") return std::nullopt;
    const std::size_t result_at = last_of_words(clause, RESULT_WORDS);
    const std::size_t loss_at = last_of_words(clause, LOSS_WORDS);
    if (result_at == std::string_view::npos && loss_at == std::string_view::npos) return std::nullopt;
    if (is_compared_figure(lower, anchor) || in_earlier_period_aside(lower, anchor) ||
        in_outlook_sentence(lower, anchor, figure - anchor + 1))
        return std::nullopt;
    const bool loss = loss_at != std::string_view::npos && (result_at == std::string_view::npos || loss_at > result_at);
    return loss && value > 0 ? -value : value;
}

CentsPerShare cents_per_share(std::string_view text, std::string_view lower) {
    CentsPerShare found;
    for (std::size_t at = lower.find("cents"); at != std::string_view::npos; at = lower.find("cents", at + 1)) {
        std::size_t figure = at;
        while (figure > 0 && text::white_space_length_at(lower, figure - 1) == 1) --figure;
        const std::size_t digits_end = figure;
        while (figure > 0 && (text::is_ascii_digit(lower[figure - 1]) || lower[figure - 1] == '.')) --figure;
        if (figure == digits_end) continue;
        const auto share = text::amounts::per_share_at(text, figure);
        if (!share) continue;
        std::optional<double>* slot = &found.unstated;
        if (share->basis == text::amounts::ShareBasis::Diluted) slot = &found.diluted;
        else if (share->basis == text::amounts::ShareBasis::Basic) slot = &found.basic;
        if (*slot) continue;
        *slot = result_in_cents(text, lower, figure, share->value);
    }
    return found;
}

// The checks per-share figures carry: diluted earnings are never further from
// zero than basic ones, and a figure has the sign of the result it divides.
// Figures that fail were read from a shifted column or another sentence: a
// wrong number is worse than none.
void check_per_share(EarningsRelease& r) {
    if (r.eps_basic && r.eps_diluted && std::abs(*r.eps_diluted) > std::abs(*r.eps_basic) + 1e-9) {
        r.eps_basic.reset();
        r.eps_diluted.reset();
    }
    if (r.net_income && *r.net_income != 0) {
        const bool loss = *r.net_income < 0;
        for (std::optional<double>* eps : {&r.eps_basic, &r.eps_diluted})
            if (*eps && **eps != 0 && (**eps < 0) != loss) eps->reset();
    }
}

}  // namespace

std::optional<double> find_labeled_amount(std::string_view text, std::string_view lower,
                                          std::span<const std::string_view> labels) {
    const std::optional<LabeledAmount> found = labeled_amount(text, lower, labels);
    if (!found) return std::nullopt;
    return found->value;
}

std::optional<double> find_per_share(std::string_view text, std::string_view lower,
                                     std::span<const std::string_view> labels) {
    for (std::string_view label : labels) {
        for (std::size_t at = lower.find(label); at != std::string_view::npos; at = lower.find(label, at + 1)) {
            if (in_adjusted_clause(lower, at)) continue;
            auto v = per_share_near(text, lower, at, label.size());
            if (!v) continue;
            // "net loss per diluted share of $<X>": printed without sign, a loss.
            if (*v > 0 && speaks_of_loss(lower, at)) v = -*v;
            return v;
        }
    }
    return std::nullopt;
}

std::string period_end_of(const text::html::Document& doc) { return period_end_date(doc.text, doc.lower); }

std::optional<EarningsRelease> parse_earnings_release(std::string_view document) { return earnings_release_of(text::html::parse(document)); }

std::optional<EarningsRelease> earnings_release_of(const text::html::Document& doc) {
    const std::string_view text = doc.text;
    const std::string_view lower = doc.lower;

    const bool sales = lower.contains("revenue") || lower.contains("net sales");
    const bool results = lower.contains("net income") || lower.contains("net loss") || lower.contains("per share") ||
                         lower.contains("net earnings") || lower.contains("per common share") ||
                         speaks_per_share(lower);
    if (!sales || !results) return std::nullopt;

    EarningsRelease release;
    const Statement statement = read_statement(doc);
    release.revenue = statement.revenue;
    release.net_income = statement.net_income;
    const text::html::TableUnits units(doc);
    if (!release.revenue)
        if (const auto revenue = labeled_amount(text, lower, EARNINGS_PHRASES.revenue, &units))
            release.revenue = revenue->value;
    if (!release.net_income) {
        if (const std::optional<LabeledAmount> income = labeled_amount(text, lower, EARNINGS_PHRASES.net_income, &units)) {
            // Amounts are printed without sign; the label, or parentheses
            // ("net income (loss) of $(<X>) million"), say the company lost money.
            const bool loss = EARNINGS_PHRASES.net_income[income->label] == NET_LOSS_LABEL || income->negative;
            release.net_income = loss && income->value != 0 ? -income->value : income->value;
        }
    }
    release.fiscal_period = fiscal_period(lower);
    std::optional<double> result_share;  // the per-share figure the "earnings of" result comes with
    if (!release.net_income) {
        // A plain text's sentences run on over its wrapped lines.
        const text::units::Bounds prose{.lines = !text::units::lines_wrap(text)};
        if (const auto earnings = stated_result(text, lower, release.fiscal_period, prose)) {
            release.net_income = earnings->value;
            result_share = earnings->per_share;
        }
    }
    // The statement's per-share rows are the GAAP figures of the period; the
    // prose is read where the statement prints none.
    release.eps_diluted = statement.eps_diluted;
    release.eps_basic = statement.eps_basic;
    if (!release.eps_diluted) release.eps_diluted = find_per_share(text, lower, EARNINGS_PHRASES.diluted);
    if (!release.eps_basic) release.eps_basic = find_per_share(text, lower, EARNINGS_PHRASES.basic);
    // One figure for both, as a company with a loss prints it.
    if (!release.eps_diluted || !release.eps_basic) {
        if (const auto both = find_per_share(text, lower, BASIC_AND_DILUTED)) {
            if (!release.eps_diluted) release.eps_diluted = both;
            if (!release.eps_basic) release.eps_basic = both;
        }
    }
    if (!release.eps_diluted) release.eps_diluted = per_share_row(doc, "diluted");
    if (!release.eps_basic) release.eps_basic = per_share_row(doc, "basic");
    if (!release.eps_diluted) release.eps_diluted = per_share_line(text, lower, "diluted");
    if (!release.eps_basic) release.eps_basic = per_share_line(text, lower, "basic");
    const CentsPerShare cents = lower.contains("cents") ? cents_per_share(text, lower) : CentsPerShare{};
    if (!release.eps_diluted) release.eps_diluted = cents.diluted;
    if (!release.eps_basic) release.eps_basic = cents.basic;
    // A release that never says basic or diluted prints one figure for both.
    const bool names_kind = lower.contains("diluted") || lower.contains("basic");
    if (!release.eps_diluted && !release.eps_basic) {
        std::optional<double> v = result_share;
        if (!v) v = find_per_share(text, lower, A_SHARE);
        if (!v) v = cents.unstated;
        // One figure stated with the result is basic and diluted alike; a
        // loss's is printed without sign.
        if (!v) v = result_per_share(text, lower);
        if (!v && !names_kind) v = unqualified_per_share(text, lower);
        if (v && *v > 0 && release.net_income && *release.net_income < 0) v = -*v;
        release.eps_diluted = v;
        if (!names_kind) release.eps_basic = v;
        else if (v && !result_share && !find_per_share(text, lower, A_SHARE)) release.eps_basic = v;
    }
    check_per_share(release);
    if (!release.revenue && !release.net_income && !release.eps_diluted) return std::nullopt;

    release.period_end_date = period_end_date(text, lower);

    return release;
}

}  // namespace sec::parsers::earnings_release
