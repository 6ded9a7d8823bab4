// 13F information tables: the record of one position and the operation that
// stores one element's text into it (the reading loop belongs to the extraction).
#pragma once

#include <string>
#include <string_view>

#include "sec/parsers/xml.hpp"

namespace sec::parsers::form13f {

// One `infoTable` position, fields in the column order of the holding table.
// A fresh entry has empty texts and zero numbers.
struct InfoTableEntry {
    std::string cusip;
    std::string name_of_issuer;
    std::string title_of_class;
    std::string figi;
    double value = 0;
    double shares = 0;
    std::string shares_type;
    std::string put_call;
    std::string investment_discretion;
    double voting_sole = 0;
    double voting_shared = 0;
    double voting_none = 0;
    std::string other_managers;  // every otherManager inside otherManagers, joined by ','
};

// Stores the trimmed `text` of the element whose local name is `local_name`.
// `path` holds the local names of the open elements, the closing one last.
// Empty text and names that are no field change nothing.
void apply_info_table_field(InfoTableEntry& entry, std::string_view local_name, const xml::ElementPath& path,
                            std::string_view text);

// Trimmed, every ',' removed, read as a decimal number; 0 when it does not parse.
double parse_number(std::string_view text);

// True when any open element, at any depth, is `votingAuthority`.
bool in_voting_authority(const xml::ElementPath& path);

}  // namespace sec::parsers::form13f
