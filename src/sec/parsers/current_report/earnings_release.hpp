// Headline figures of a quarterly or annual earnings release in an 8-K:
// revenue, net income, per-share earnings, the period and the date it ended.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "text/html.hpp"

namespace sec::parsers::earnings_release {

// One row of the earnings_release table (the caller adds the row id and the issuer).
struct EarningsRelease {
    std::string period_end_date;  // the date the quarter (else the year, else any period) ended, as written, or empty
    std::string fiscal_period;    // "first quarter" ... "fiscal year", or empty
    std::optional<double> revenue;     // dollars, scaled by "million"/"billion"
    std::optional<double> net_income;  // dollars; negative when read from a "net loss" label or printed in parentheses
    std::optional<double> eps_basic;   // dollars per share; negative when printed in parentheses
    std::optional<double> eps_diluted;
    std::optional<double> guidance_revenue_low;  // the four guidance figures are never read
    std::optional<double> guidance_revenue_high;
    std::optional<double> guidance_eps_low;
    std::optional<double> guidance_eps_high;
};

// Each list is tried in order and the first label that yields a figure wins,
// so the specific labels stand before the general ones ("total revenue" before "revenue").
struct EarningsPhrases {
    std::array<std::string_view, 6> revenue;
    std::array<std::string_view, 3> net_income;
    std::array<std::string_view, 10> diluted;
    std::array<std::string_view, 10> basic;
    std::array<std::string_view, 6> periods;
};

inline constexpr EarningsPhrases EARNINGS_PHRASES = {
    .revenue = {"total net sales", "total revenue", "sales and revenues", "net revenue", "net sales", "revenue"},
    .net_income = {"net income", "net earnings", "net loss"},
    .diluted = {"per diluted share", "diluted earnings per share", "per share on a diluted basis",
                "per diluted common share", "per share (diluted)", "per share diluted", "diluted eps",
                "diluted net income per share", "diluted net loss per share", "diluted net earnings per share"},
    .basic = {"per basic share", "basic earnings per share", "per share on a basic basis", "per basic common share",
              "per share (basic)", "per share basic", "basic eps", "basic net income per share",
              "basic net loss per share", "basic net earnings per share"},
    .periods = {"first quarter", "second quarter", "third quarter", "fourth quarter", "full year", "fiscal year"},
};

// Nothing unless the text speaks of revenue or net sales and of net income,
// net loss or per-share figures, and yields at least revenue, net income or
// diluted earnings per share. Revenue, net income and per-share figures come
// from the statement of operations (the first table with a total-revenue row
// and a net-income row: its first figure column, at its stated unit; a
// plain-text statement's lines read as such a table), else from the labels
// above, every occurrence tried, an outlook range, an adjusted (non-GAAP)
// figure, a segment's and a dividend's passed over, the later figure of
// "from $X to $Y" taken; a label that opens a per-share figure ("net income
// per diluted share") gives no amount, and "earnings of $X million" is the
// result of a release that never says net income. Per-share figures that
// contradict each other (diluted further from zero than basic) or the result's
// sign are left out. The period end is the latest date that a period is said
// to have ended on; the period is the one that ended, not an outlook's.
std::optional<EarningsRelease> parse_earnings_release(std::string_view document);
// The same over a page the HTML text layer has already read.
std::optional<EarningsRelease> earnings_release_of(const text::html::Document& doc);

// The date the period a page reports on ended (the quarter's before the
// year's, the latest of them), as written; empty when none. For a report body
// that names the period its release leaves out.
std::string period_end_of(const text::html::Document& doc);

// The first dollar amount within 140 bytes after an occurrence of a label,
// trying the labels in order and each label at every occurrence. `lower` is
// the ASCII-lowered copy of `text`.
std::optional<double> find_labeled_amount(std::string_view text, std::string_view lower,
                                          std::span<const std::string_view> labels);

// The per-share amount (with a decimal point, below 1000) nearest to an
// occurrence of a label, within 60 bytes either side, trying the labels in
// order and each at every occurrence; negative when printed so, or when
// "net loss" stands within 40 bytes before the label.
std::optional<double> find_per_share(std::string_view text, std::string_view lower,
                                     std::span<const std::string_view> labels);

}  // namespace sec::parsers::earnings_release
