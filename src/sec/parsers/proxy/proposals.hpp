// The numbered proposals of a proxy statement with the board's
// recommendation and whether a shareholder put them forward.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "text/html.hpp"

namespace sec::parsers::proxy_governance {

// Fields in the column order of the `proposal` table.
struct ProxyProposal {
    std::string proposal_number;       // "1" to "20"
    std::string description;           // more than 3 bytes
    std::string board_recommendation;  // "FOR", "AGAINST" or empty
    std::string proposal_type;         // "shareholder" or "company"

    friend bool operator==(const ProxyProposal&, const ProxyProposal&) = default;
};

struct NumberWord {
    std::string_view word;
    std::string_view digits;
};

inline constexpr std::array<NumberWord, 10> PROPOSAL_NUMBER_WORDS = {{
    {"one", "1"}, {"two", "2"}, {"three", "3"}, {"four", "4"}, {"five", "5"},
    {"six", "6"}, {"seven", "7"}, {"eight", "8"}, {"nine", "9"}, {"ten", "10"},
}};

inline constexpr std::size_t MAX_PROPOSALS = 20;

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
// of matters (an item opening "<n>. A stockholder proposal ..."), or
// its own section names its proponent ("... will present the following
// proposal", "the proponent"). The recommendation is the first one of the
// proposal's own section, which ends where the next proposal starts or at
// the next numbered heading of another number, and is read whole up to the
// next proposal (a plan's terms run on for pages before the verdict); past
// its first pages a verdict counts when written in capitals
// ("recommendation: AGAINST"); else the verdict of a sentence listing
// proposals ("FOR Proposals <n> and <m>", "AGAINST Proposal <word>"). A verdict in
// small letters counts only after the vote it speaks of; a vote on how often
// to vote has none. An item heading is a proposal's when its own section (up
// to the next numbered heading) asks for a vote, also pages of nominees
// later. A number printed only in a summary table of the matters to be voted
// on ("Proposal | Board Recommendation | Page") takes the row's title and
// verdict; the title is the first line of its cell, the bullet lines under
// it left out. A proposal listed in the notice's shareholder proposals part
// is a shareholder's. A proposal on which the board makes no recommendation
// ("makes no recommendation", "is not making a recommendation") has an empty
// verdict: nothing said of other proposals stands in for it. A mention whose
// number a sentence runs on after (a comma, or a word of prose in small
// letters) is a reference, never a heading or a title. A description ends
// between two words, without the page reference a list gives it; where the
// heading's number stands over the section's first sentence, the notice's
// item is the description.
std::vector<ProxyProposal> parse_proposals(std::string_view document);
// The same over a page the HTML text layer has already read.
std::vector<ProxyProposal> proposals_of(const text::html::Document& doc);

}  // namespace sec::parsers::proxy_governance
