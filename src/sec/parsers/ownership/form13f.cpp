// 13F information-table fields: which element of an infoTable position fills
// which field, with the voting and other-manager elements read only in their blocks.
#include "sec/parsers/ownership/form13f.hpp"

#include <array>

#include "text/numbers.hpp"

namespace sec::parsers::form13f {

namespace {

// Pairs a local name with the string member of InfoTableEntry it fills, so one loop over a table
// stands in for a chain of name comparisons.
struct EntryText { std::string_view key; std::string InfoTableEntry::*field; };
struct VotingNumber { std::string_view key; double InfoTableEntry::*field; };

// These texts are stored as given wherever they appear in the position, and the first match ends
// apply_info_table_field.
constexpr std::array ENTRY_TEXTS = {
    EntryText{"nameOfIssuer", &InfoTableEntry::name_of_issuer},
    EntryText{"titleOfClass", &InfoTableEntry::title_of_class},
    EntryText{"cusip", &InfoTableEntry::cusip},
    EntryText{"figi", &InfoTableEntry::figi},
    EntryText{"sshPrnamtType", &InfoTableEntry::shares_type},
    EntryText{"putCall", &InfoTableEntry::put_call},
    EntryText{"investmentDiscretion", &InfoTableEntry::investment_discretion},
};

// Only inside votingAuthority: the same names elsewhere are not votes.
constexpr std::array VOTING_NUMBERS = {
    VotingNumber{"Sole", &InfoTableEntry::voting_sole},
    VotingNumber{"Shared", &InfoTableEntry::voting_shared},
    VotingNumber{"None", &InfoTableEntry::voting_none},
};

}  // namespace

void apply_info_table_field(InfoTableEntry& entry, std::string_view local_name, const xml::ElementPath& path,
                            std::string_view text) {
    // Empty text leaves the field alone, so an empty repeat of an element cannot wipe an earlier
    // value.
    if (text.empty()) return;
    for (const auto& f : ENTRY_TEXTS) {
        if (f.key == local_name) {
            entry.*f.field = std::string(text);
            return;
        }
    }
    if (local_name == "value") {
        entry.value = parse_number(text);
    } else if (local_name == "sshPrnamt") {
        entry.shares = parse_number(text);
    } else if (local_name == "otherManager") {
        // An otherManager outside an otherManagers block is dropped; inside one, the names are
        // joined, so "1" then "3" gives "1,3".
        if (!path.contains("otherManagers")) return;
        if (!entry.other_managers.empty()) entry.other_managers.push_back(',');
        entry.other_managers.append(text);
    } else {
        // A voting name returns as soon as it matches, even outside votingAuthority, so it is
        // never stored there or tried against other names.
        for (const auto& f : VOTING_NUMBERS) {
            if (f.key == local_name) {
                if (in_voting_authority(path)) entry.*f.field = parse_number(text);
                return;
            }
        }
    }
}

// The ',' separators are removed before parsing, so " 1,250 " reads as 1250; text that does not
// parse gives 0.
double parse_number(std::string_view text) {
    return ::text::parse_decimal_ignoring(xml::trim(text), ",", ::text::DecimalSyntax::Scientific).value_or(0.0);
}

bool in_voting_authority(const xml::ElementPath& path) { return path.contains("votingAuthority"); }

}  // namespace sec::parsers::form13f
