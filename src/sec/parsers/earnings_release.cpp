// Earnings-release reader: labels are found in the lower-cased visible text,
// amounts and dates are read from the text at the same byte offsets; the
// statement tables supply per-share rows the prose does not label.
#include "sec/parsers/earnings_release.hpp"

#include "sec/parsers/amounts.hpp"
#include "sec/parsers/month_names.hpp"
#include "text/html.hpp"
#include "text/numbers.hpp"
#include "text/unicode.hpp"
#include "text/decimal_text.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace sec::parsers::earnings_release {

namespace {

constexpr std::size_t AMOUNT_REACH = 140;  // bytes past a label's end
constexpr std::size_t SCALE_CHARS = 12;    // characters after an amount that may say "million"
constexpr std::size_t PER_SHARE_REACH = 60;
constexpr double PER_SHARE_LIMIT = 1000.0;
constexpr std::string_view PERIOD_KEYWORD = "ended";
constexpr std::string_view NET_LOSS_LABEL = "net loss";


std::size_t skip_white_space(std::string_view s, std::size_t pos, std::size_t end) {
    while (pos < end)
        if (std::size_t w = text::white_space_length_at(s, pos)) pos += w;
        else break;
    return pos;
}

struct LabeledAmount {
    double value;
    std::size_t label;  // index of the label that gave it
};

// The dollar amount after the "$" at `dollar`, read up to `end`; sets `after`
// past its digits. Nothing when no digit comes or the digits do not parse.
std::optional<double> amount_after_dollar(std::string_view text, std::size_t dollar, std::size_t end,
                                          std::size_t& after) {
    std::string digits;
    std::size_t pos = skip_white_space(text, dollar + 1, end);
    for (; pos < end; ++pos) {
        const char c = text[pos];
        if (text::is_ascii_digit(c) || c == '.') digits.push_back(c);
        else if (c != ',') break;
    }
    after = pos;
    if (std::none_of(digits.begin(), digits.end(), [](char c) { return text::is_ascii_digit(c); })) return std::nullopt;
    return text::parse_decimal(digits);
}

double table_scale(const text::html::Document* doc, std::size_t at) {
    if (!doc) return 1;
    const text::html::Table* table = text::html::table_at(*doc, at);
    return table ? amounts::table_unit(*doc, *table, at) : 1;
}

// Every occurrence of every label, the labels in order: a label's first
// occurrence is often a headline with no figure near it.
std::optional<LabeledAmount> labeled_amount(std::string_view text, std::string_view lower,
                                            std::span<const std::string_view> labels,
                                            const text::html::Document* doc = nullptr) {
    for (std::size_t i = 0; i < labels.size(); ++i) {
        for (std::size_t at = lower.find(labels[i]); at != std::string_view::npos; at = lower.find(labels[i], at + 1)) {
            const std::size_t end = text::ceil_char_boundary(text, at + labels[i].size() + AMOUNT_REACH);
            const std::size_t dollar = text.substr(0, end).find('$', at);
            if (dollar == std::string_view::npos) continue;
            std::size_t pos = 0;
            std::optional<double> value = amount_after_dollar(text, dollar, end, pos);
            if (!value) continue;

            const std::size_t scale_end = text::advance_chars(text.substr(0, end), pos, SCALE_CHARS);
            const std::string_view scale = lower.substr(pos, scale_end - pos);
            if (scale.contains("billion")) *value = text::decimal_product(*value, 1e9);
            else if (scale.contains("million")) *value = text::decimal_product(*value, 1e6);
            else *value = text::decimal_product(*value, table_scale(doc, dollar));
            return LabeledAmount{*value, i};
        }
    }
    return std::nullopt;
}

// The per-share amount nearest the label at `at`, within reach either side.
std::optional<double> per_share_near(std::string_view text, std::size_t at, std::size_t label_size) {
    const std::size_t begin = text::floor_char_boundary(text, at > PER_SHARE_REACH ? at - PER_SHARE_REACH : 0);
    const std::size_t end = text::ceil_char_boundary(text, at + label_size + PER_SHARE_REACH);

    std::optional<double> best;
    std::size_t best_distance = 0;
    const std::string_view reach = text.substr(0, end);
    for (std::size_t dollar = reach.find('$', begin); dollar < end; dollar = reach.find('$', dollar + 1)) {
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
        // A whole number ('$1') is no per-share figure.
        if (!point) continue;
        const std::optional<double> value = text::parse_decimal(digits);
        if (!value || *value >= PER_SHARE_LIMIT) continue;

        // "($0.12)" is negative; "($0.88 per share on a diluted basis)" is an aside.
        if (negative_before && !negative_after && !(pos < text.size() && text[pos] == ')')) negative = false;

        const std::size_t distance = dollar > at ? dollar - at : at - dollar;
        if (!best || distance < best_distance) {
            best = negative && *value != 0 ? -*value : *value;
            best_distance = distance;
        }
    }
    return best;
}

// A per-share cell: "0.89", "$0.89", "(0.12)"; nothing for whole numbers.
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

// Phrases that end in the date a quarter or year ended, the quarter's first:
// a release is about its latest quarter.
constexpr std::array<std::string_view, 12> PERIOD_END_PHRASES = {
    "fiscal quarter ended", "quarter ended", "three months ended", "thirteen weeks ended", "13 weeks ended",
    "13-week period ended", "fiscal year ended", "year ended", "twelve months ended", "52 weeks ended",
    "weeks ended", "period ended",
};

std::string period_end_date(std::string_view text, std::string_view lower) {
    for (const std::string_view phrase : PERIOD_END_PHRASES) {
        for (std::size_t at = lower.find(phrase); at != std::string_view::npos; at = lower.find(phrase, at + 1)) {
            std::size_t pos = skip_white_space(text, at + phrase.size(), text.size());
            if (lower.substr(pos, 3) == "on ") pos += 3;
            if (auto d = read_date_at(text, pos))
                return std::string(text.substr(d->begin, d->end - d->begin));
        }
    }
    // Any other "ended <date>".
    for (std::size_t at = lower.find(PERIOD_KEYWORD); at != std::string_view::npos; at = lower.find(PERIOD_KEYWORD, at + 1)) {
        const std::size_t pos = skip_white_space(text, at + PERIOD_KEYWORD.size(), text.size());
        if (auto d = read_date_at(text, pos)) return std::string(text.substr(d->begin, d->end - d->begin));
    }
    return {};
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
        for (std::size_t at = lower.find(label); at != std::string_view::npos; at = lower.find(label, at + 1))
            if (auto v = per_share_near(text, at, label.size())) return v;
    }
    return std::nullopt;
}

std::optional<EarningsRelease> parse_earnings_release(std::string_view document) {
    const text::html::Document doc = text::html::parse(document);
    const std::string_view text = doc.text;
    const std::string_view lower = doc.lower;

    const bool sales = lower.contains("revenue") || lower.contains("net sales");
    const bool results = lower.contains("net income") || lower.contains("net loss") || lower.contains("per share");
    if (!sales || !results) return std::nullopt;

    EarningsRelease release;
    if (const auto revenue = labeled_amount(text, lower, EARNINGS_PHRASES.revenue, &doc)) release.revenue = revenue->value;
    if (const std::optional<LabeledAmount> income = labeled_amount(text, lower, EARNINGS_PHRASES.net_income, &doc)) {
        // Amounts are printed without sign; the label is what says the company lost money.
        const bool loss = EARNINGS_PHRASES.net_income[income->label] == NET_LOSS_LABEL;
        release.net_income = loss && income->value != 0 ? -income->value : income->value;
    }
    release.eps_diluted = find_per_share(text, lower, EARNINGS_PHRASES.diluted);
    if (!release.eps_diluted) release.eps_diluted = per_share_row(doc, "diluted");
    release.eps_basic = find_per_share(text, lower, EARNINGS_PHRASES.basic);
    if (!release.eps_basic) release.eps_basic = per_share_row(doc, "basic");
    if (!release.revenue && !release.net_income && !release.eps_diluted) return std::nullopt;

    release.period_end_date = period_end_date(text, lower);

    const auto period = std::find_if(EARNINGS_PHRASES.periods.begin(), EARNINGS_PHRASES.periods.end(),
                                     [&](std::string_view p) { return lower.contains(p); });
    if (period != EARNINGS_PHRASES.periods.end()) release.fiscal_period = *period;
    return release;
}

}  // namespace sec::parsers::earnings_release
