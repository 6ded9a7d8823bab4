// Governance facts of a proxy statement: the CEO pay ratio, the numbered
// proposals with the board's recommendation, and the independent auditor's fees.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/html.hpp"

namespace sec::parsers::proxy_governance {

// Fields in the column order of the `ceo_pay_ratio` table.
struct CeoPayRatio {
    std::string fiscal_year;  // four digits, or empty
    std::optional<double> ceo_total_comp;
    std::optional<double> median_employee_comp;
    std::optional<double> ratio;

    friend bool operator==(const CeoPayRatio&, const CeoPayRatio&) = default;
};

// Fields in the column order of the `proposal` table.
struct ProxyProposal {
    std::string proposal_number;       // "1" to "20"
    std::string description;           // more than 3 bytes
    std::string board_recommendation;  // "FOR", "AGAINST" or empty
    std::string proposal_type;         // "shareholder" or "company"

    friend bool operator==(const ProxyProposal&, const ProxyProposal&) = default;
};

// Fields in the column order of the `audit_fees` table.
struct AuditFees {
    std::string fiscal_year;   // four digits, or empty
    std::string auditor_name;  // an entry of AUDIT_FIRMS, or empty
    double audit_fees = 0;     // at least MIN_AUDIT_FEES
    std::optional<double> audit_related_fees;
    std::optional<double> tax_fees;
    std::optional<double> other_fees;

    friend bool operator==(const AuditFees&, const AuditFees&) = default;
};

struct NumberWord {
    std::string_view word;
    std::string_view digits;
};

inline constexpr std::array<NumberWord, 10> PROPOSAL_NUMBER_WORDS = {{
    {"one", "1"}, {"two", "2"}, {"three", "3"}, {"four", "4"}, {"five", "5"},
    {"six", "6"}, {"seven", "7"}, {"eight", "8"}, {"nine", "9"}, {"ten", "10"},
}};

// Searched in this order with the case as written; the first one present wins,
// so "Deloitte & Touche" must come before "Deloitte".
inline constexpr std::array<std::string_view, 10> AUDIT_FIRMS = {
    "PricewaterhouseCoopers", "Ernst & Young", "Deloitte & Touche", "Deloitte", "KPMG",
    "Grant Thornton",         "BDO USA",       "RSM US",            "Marcum",   "Crowe",
};

// What may follow the ratio's number; tried in this order within one window.
inline constexpr std::array<std::string_view, 5> PAY_RATIO_SEPARATORS = {" to 1", "-to-1", ": 1", ":1", " to one"};

inline constexpr std::size_t MAX_PROPOSALS = 20;
inline constexpr double MIN_AUDIT_FEES = 50000;

// The ratio, the median employee's and the CEO's pay and the year, read in
// the disclosure's own section (past any contents entry), else anywhere; a
// ratio written only as a multiple ("220 times that of our median
// employee") is read in the section, one printed the other way round
// ("1-to-474", "1:474") near the word "ratio". The CEO's pay is the one the
// ratio is computed from: the amount of the section that is the ratio times
// the median's pay (the summary compensation total or an annualised one);
// else the amount after a mention that states it, not one leaving the CEO
// out of the median's ("other than our CEO") nor the median's amount that
// follows. The year is the fiscal year whose pay the ratio compares: the
// latest year the ratio's sentence names that it does not compare with ("as
// compared with 2024"); else a fiscal year named in the sentence stating the
// median's pay, else the first the section names outside the sentences on
// how the median employee was identified; else the latest year around the
// section's start that is no proxy statement's or meeting's own; a ratio
// stated as an item of a list ("\u2022 This represents a ratio of 363 to 1")
// takes the year of the list's lead-in ("For the year ended December 31,
// 2025:"). The median's pay comes from the section's sentence on the
// median's compensation, else from the row of a disclosure table its label
// names ("Median Employee | $ | 99,631 | (2)"), where the CEO's is the row
// naming the CEO or the one whose figure over the median's is the ratio. A
// figure's glued mark ("$9,601,9581.") is no digit of it. An
// exchange or split ratio ("an exchange ratio of 1:25") is no pay ratio;
// "approximately 296-1" is one. Where the CEO's total and the median's pay
// are both printed and their quotient is not the ratio (give or take its
// rounding), the ratio and the CEO's total are left empty.
std::optional<CeoPayRatio> parse_ceo_pay_ratio(std::string_view document);
// The same over a page the HTML text layer has already read.
std::optional<CeoPayRatio> ceo_pay_ratio_of(const text::html::Document& doc);

// Numbered proposals ("Proposal 2", "Proposal No. 2", "PROPOSAL TWO", and
// "Item 1", "ITEM 2 \u2013" as headings of a section that asks for a vote),
// at most 20 in document order. Each number's heading in the body is
// preferred over contents lines, rows of a summary table (those with a page
// column) and mentions in prose: the description is the heading's title (a
// title broken over two lines read whole; "INC." ends no title; a page
// reference or a bare verdict is none, a summary row's title cell then
// serves); a heading whose number stands alone over the section's first
// sentence takes the title another mention (the notice's) gives; a heading
// line followed by its page reference ("page 7", or a page number where the
// line above is one too) is a contents or summary entry. A proposal is a
// shareholder's when its heading says so, it is listed in the shareholder
// proposals part of the notice or called one by the notice's numbered list
// of matters ("4. A stockholder proposal, if properly presented ..."), or
// its own section names its proponent ("... will present the following
// proposal", "the proponent"). The recommendation is the first one of the
// proposal's own section, which ends where the next proposal starts or at
// the next numbered heading of another number, and is read whole up to the
// next proposal (a plan's terms run on for pages before the verdict); past
// its first pages a verdict counts when written in capitals
// ("recommendation: AGAINST"); else the verdict of a sentence listing
// proposals ("FOR Proposals 2 and 3", "AGAINST Proposal Six"). A verdict in
// small letters counts only after the vote it speaks of; a vote on how often
// to vote has none. An item heading is a proposal's when its own section (up
// to the next numbered heading) asks for a vote, also pages of nominees
// later. A number printed only in a summary table of the matters to be voted
// on ("Proposal | Board Recommendation | Page") takes the row's title and
// verdict. A proposal listed in the notice's shareholder proposals part is a
// shareholder's.
std::vector<ProxyProposal> parse_proposals(std::string_view document);
// The same over a page the HTML text layer has already read.
std::vector<ProxyProposal> proposals_of(const text::html::Document& doc);

// The fees from the fee table's rows ("Audit Fees", "Audit-Related Fees",
// "Tax Fees", "All Other Fees", in the table's stated unit, "(000)"
// included; footnote marks after a figure dropped; a label without figures
// takes the unlabelled subtotal line under its parts), from the column of
// the latest year its header names wherever it stands; or from a table with
// the years as rows and a column per kind of fee, the latest year's row;
// else from the prose past any contents entry ("$3.2 million" scaled by its
// word), never an amount after a sentence naming another kind of fee. Rows
// may name the kind alone ("Audit", "Tax services"); "Total audit fees" under
// the parts is the audit fee; a figure's glued mark ("7,5001") is cut; a
// figure with a comma after its decimal point ("1.234,567") is none. When
// the parts of the year (an audit fee labelling its parts counted by their
// subtotal) do not add up to its "Total" row, no fees are given.
// The auditor is the firm named nearest the fees, else the one named most.
std::optional<AuditFees> parse_audit_fees(std::string_view document);
// The same over a page the HTML text layer has already read.
std::optional<AuditFees> audit_fees_of(const text::html::Document& doc);

// The two window readers of the parsers above. The window is `length` bytes
// from `start` (cut at the text's end); one that would split a character gives
// nothing rather than being moved.

// The number after the window's first '$' (commas skipped, no scale words).
std::optional<double> first_dollar_amount(std::string_view text, std::size_t start, std::size_t length);

// The largest stand-alone four-digit year from 2010 to 2099 in the window.
std::optional<std::string> find_year_in_window(std::string_view text, std::size_t start, std::size_t length);

}  // namespace sec::parsers::proxy_governance
