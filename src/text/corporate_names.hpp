// The legal forms that end a company's name ("Inc.", "LLC", "GmbH", "S.A."),
// in one list for every reader of names: a subsidiary list telling a legal
// form after a comma from a jurisdiction, an underwriter's name read back
// from its legal form.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace text::corporate_names {

// Kinds of legal form, for a reader that accepts only some of them.
enum Kind : std::uint16_t {
    corporation = 1u << 0,   // Inc., Incorporated, Corp., Corporation
    limited = 1u << 1,       // Ltd., Limited, plc
    company = 1u << 2,       // Co. (the abbreviation)
    company_word = 1u << 3,  // Company, written out: also a plain noun
    llc = 1u << 4,           // LLC, L.L.C.
    partnership = 1u << 5,   // LP, L.P., LLLP
    professional = 1u << 6,  // LLP: law and audit firms
    professional_corporation = 1u << 7,  // PC (its letters are also a person's initials)
    foreign = 1u << 8,       // forms of other countries: GmbH, AG, S.A., B.V., Pty, ...
    trust = 1u << 9,         // Trust
    any_kind = 0xFFFF,
};

struct LegalForm {
    std::string_view key;  // ASCII letters and digits only, upper case ("LLC" for "L.L.C.")
    std::uint16_t kind;
};

inline constexpr std::array<LegalForm, 38> LEGAL_FORMS = {{
    {"INC", corporation},   {"INCORPORATED", corporation}, {"CORP", corporation},   {"CORPORATION", corporation},
    {"LTD", limited},       {"LIMITED", limited},          {"PLC", limited},        {"CO", company},
    {"COMPANY", company_word}, {"LLC", llc},               {"LP", partnership},     {"LLLP", partnership},
    {"LLP", professional},  {"PC", professional_corporation},          {"TRUST", trust},        {"AG", foreign},
    {"SA", foreign},        {"BV", foreign},               {"NV", foreign},         {"KG", foreign},
    {"OY", foreign},        {"AB", foreign},               {"AS", foreign},         {"PTY", foreign},
    {"SRL", foreign},       {"SPA", foreign},              {"ULC", foreign},        {"GMBH", foreign},
    {"SARL", foreign},      {"LTDA", foreign},             {"KK", foreign},         {"PTE", foreign},
    {"BHD", foreign},       {"SAS", foreign},              {"SE", foreign},         {"LDC", foreign},
    {"MBH", foreign},       {"CV", foreign},
}};

// `text` with every character that is no ASCII letter or digit left out,
// upper-cased: "L.L.C." gives "LLC", "Inc." gives "INC".
std::string legal_form_key(std::string_view text);

// The kind of the legal form `text` spells in any case and punctuation
// ("Inc.", "INC", "L.L.C.", "GmbH"); 0 when it spells none.
std::uint16_t legal_form_kind(std::string_view text);

// Whether `word`, as a name writes its last word (a comma or semicolon after
// it dropped), is a legal form of one of `kinds`: its first letter upper
// case (a legal form in prose is a noun, "limited", "company"), except the
// lower-case "plc" that firms write; the periods of an abbreviation kept or
// left out ("Co." and "Co", "L.P." and "LP").
bool is_written_legal_form(std::string_view word, std::uint16_t kinds = any_kind);

}  // namespace text::corporate_names
