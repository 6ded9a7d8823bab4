// The ownership XML entry: one filing XML document read once, its root element
// choosing the reader (a Form 3/4/5 report, or a Form 144 or Form D notice).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <unordered_set>
#include <variant>

#include "sec/parsers/ownership/form144.hpp"
#include "sec/parsers/ownership/form4.hpp"
#include "sec/parsers/ownership/formd.hpp"

namespace sec::parsers::ownership {

// What one XML document turned out to be.
struct XmlFormDocument {
    enum class Kind : std::uint8_t {
        Form4,       // a Form 3/4/5 of a requested issuer
        Form144,     // a Form 144 of a requested issuer
        FormD,       // a Form D of a requested issuer
        NotWanted,   // recognised, but a needed CIK is missing or the issuer is not requested
        Unreadable,  // not readable, or no form recognised
    };
    Kind kind = Kind::Unreadable;
    // Form4Document for Form4, Form144Notice for Form144, FormDNotice for FormD, else empty.
    std::variant<std::monostate, form4::Form4Document, form144::Form144Notice, formd::FormDNotice> payload;
};

// Issuer CIKs a run asks for; a null set means every issuer.
using CikSet = std::unordered_set<std::uint64_t>;

// Reads the file once and parses it once. An `ownershipDocument` is read as a
// Form 3/4/5; an `edgarSubmission` as a Form 144 or a Form D, as its
// `submissionType` says (both are tried in that order when it says neither).
// Never fails: an unreadable file, another root or a document its reader does
// not recognise is Unreadable.
XmlFormDocument parse_ownership_file(const CikSet* requested, const std::filesystem::path& path);

// The same over a document already in memory.
XmlFormDocument parse_ownership_bytes(const CikSet* requested, std::string_view document);

// A CIK text as an unsigned number: optional '+', then digits only; anything
// else, an empty text or an overflow reads as 0.
std::uint64_t cik_number(std::string_view text);

}  // namespace sec::parsers::ownership
