// Transactions between a company and its related persons, read from the
// related-party section (Item 13) of a 10-K or proxy statement: one record per
// sentence or table row that states a dollar amount.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/html.hpp"

namespace sec::parsers::related_party {

// One row of the related_party_transaction table (the caller adds the row id
// and the issuer).
struct RelatedPartyTransaction {
    std::string counterparty_name;     // always empty: no counterparty is named
    std::string relationship;          // from RELATED_PARTY_RELATIONSHIPS, or empty
    std::string year;                  // four digits, 1990 to 2099, or empty
    std::optional<double> amount_usd;  // scaled, never below 1000 in a record
    std::string description;           // the sentence (or the row's text), white space collapsed, at most 240 chars + U+2026
};

struct RelationshipPhrase {
    std::string_view phrase;  // matched in the lower-cased sentence
    std::string_view relationship;
};

// Tried in this order; the first phrase the sentence contains decides, so the
// longer phrases stand before the words they contain.
inline constexpr std::array RELATED_PARTY_RELATIONSHIPS = {
    RelationshipPhrase{"immediate family", "family member"},
    RelationshipPhrase{"family member", "family member"},
    RelationshipPhrase{"executive officer", "officer"},
    RelationshipPhrase{"director", "director"},
    RelationshipPhrase{"officer", "officer"},
    RelationshipPhrase{"5% stockholder", "5% holder"},
    RelationshipPhrase{"beneficial owner", "beneficial owner"},
    RelationshipPhrase{"affiliate", "affiliate"},
    RelationshipPhrase{"greater than 5%", "5% holder"},
};

// At most 30 records, in document order: one per sentence of the section that
// states an amount paid or owed (one per amount when it gives one per party,
// "respectively", each amount of its own year when the sentence lists as
// many years, "in <year> and <year>" or "fiscal <year> and fiscal <year>";
// thresholds, caps ("up to $<X>"), rates ("an hourly
// rate of $<X>", "$<X> per month"), waived fees and units such as a note's
// "$1,000 principal amount" are none; a sentence stating a transaction by its
// cap describes, with its own, the next sentence of its paragraph that states
// the amount), with the year the transaction ran (its period,
// not a date it names nor a term it sets, "mature on <date>"; else its
// paragraph's), and
// one per row and year column of a table in the section whose amounts stand in
// cells of their own. The section is Item 13's heading in the body (contents
// entries passed over) up to the next item heading; else a section phrase
// heading a line of its own, up to the next heading of another matter (under
// a heading in capitals, the next heading in capitals when one follows
// within reach, its mixed-case sub-headings passed over; a proposal's or
// item's heading in any case; a heading may name a year, "Fiscal <year>
// <matter>"); else 4000 visible characters after a section phrase, no word cut
// in two. Sentences end as text::units ends them: abbreviations and
// initials end none; a footnote mark glued
// to an amount's last group is no digit of it. Empty when there is none or
// the section only points to another document.
std::vector<RelatedPartyTransaction> parse_transactions(std::string_view document);
// The same over a page the HTML text layer has already read.
std::vector<RelatedPartyTransaction> transactions_of(const text::html::Document& doc);

}  // namespace sec::parsers::related_party
