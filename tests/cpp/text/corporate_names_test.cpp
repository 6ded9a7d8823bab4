// Tests of the one list of legal forms: any spelling of a form gives its
// kind, a name's last word is read as written, a reader's kinds limit it.
#include "text/corporate_names.hpp"

#include <gtest/gtest.h>

#include <string_view>

namespace {

namespace cn = text::corporate_names;

TEST(LegalFormKind, AnySpellingOfAForm) {
    struct Case {
        std::string_view text;
        std::uint16_t kind;
    };
    const Case cases[] = {
        {"Inc.", cn::corporation},       {"INC", cn::corporation},    {" Incorporated ", cn::corporation},
        {"L.L.C.", cn::llc},             {"llc", cn::llc},            {"L.P.", cn::partnership},
        {"Ltd", cn::limited},            {"p.l.c.", cn::limited},     {"Co.", cn::company},
        {"Company", cn::company_word},   {"LLP", cn::professional},   {"P.C.", cn::professional_corporation},
        {"GmbH", cn::foreign},           {"S.A.", cn::foreign},       {"Pty", cn::foreign},
        {"Trust", cn::trust},            {"Holdings", 0},             {"", 0},
        {"I.N.C.O.R.P.O.R.A.T.E.D.X", 0},  // a longer key than any form's
    };
    for (const Case& c : cases) EXPECT_EQ(cn::legal_form_kind(c.text), c.kind) << c.text;
}

TEST(IsWrittenLegalForm, AsANameWritesItsLastWord) {
    constexpr std::uint16_t firms = cn::corporation | cn::llc | cn::limited | cn::company | cn::partnership;
    struct Case {
        std::string_view word;
        bool is_form;
    };
    const Case cases[] = {
        {"Inc.,", true},       {"LLC;", true},      {"Co.", true},         {"Corp", true},  {"plc", true},
        {"limited", false},  // a noun in prose
        {"Company", false},  // written out: not among these kinds
        {"LLP", false},      // a law or audit firm
        {"(USA)", false},    {"Co-Lead", false},  {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(cn::is_written_legal_form(c.word, firms), c.is_form) << c.word;
    EXPECT_TRUE(cn::is_written_legal_form("LLP"));
    EXPECT_TRUE(cn::is_written_legal_form("GmbH"));
}

}  // namespace
