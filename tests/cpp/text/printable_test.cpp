// Names shown in a terminal line: nothing a terminal acts on passes raw, and
// every other character, other scripts included, stays as it is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/printable.hpp"

namespace {

TEST(Printable, EscapesWhatATerminalActsOn) {
    struct Case {
        const char* name;
        std::string in;
        std::string out;
    };
    const std::vector<Case> cases = {
        {"plain", "raw/filings/320/d.htm", "raw/filings/320/d.htm"},
        {"empty", "", ""},
        {"clear_screen", "a\x1B[2Jb.htm", "a\\x1B[2Jb.htm"},
        {"line_breaks_and_tab", "a\nb\rc\td", "a\\x0Ab\\x0Dc\\x09d"},
        {"nul_and_del", std::string("a\0b\x7F", 4), "a\\x00b\\x7F"},
        {"bell_and_backspace", "\x07\x08", "\\x07\\x08"},
        {"c1_csi", "a\xC2\x9B" "2Jb", "a\\u009B2Jb"},
        {"c1_first_and_last", "\xC2\x80\xC2\x9F", "\\u0080\\u009F"},
        {"no_break_space_kept", "a\xC2\xA0" "b", "a\xC2\xA0" "b"},
        {"other_scripts_kept", "Bj\xC3\xB8rnstad \xE2\x82\xAC \xF0\x9F\x98\x80", "Bj\xC3\xB8rnstad \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {"invalid_byte", "a\x9B" "b\xFF", "a\\x9Bb\\xFF"},
        {"cut_sequence_at_end", "a\xE2\x82", "a\\xE2\\x82"},
        {"backslash_doubled", "a\\x1B", "a\\\\x1B"},
    };
    for (const Case& c : cases) EXPECT_EQ(text::printable(c.in), c.out) << c.name;
}

// What is written holds no byte below 0x20, no DEL and no C1 control, whatever came in.
TEST(Printable, NoControlByteSurvivesAnyInput) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    all += "\xC2\x85\xC2\x9B";
    const std::string out = text::printable(all);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto b = static_cast<unsigned char>(out[i]);
        EXPECT_FALSE(b < 0x20 || b == 0x7F) << i;
        if (b == 0xC2 && i + 1 < out.size()) {
            EXPECT_GE(static_cast<unsigned char>(out[i + 1]), 0xA0) << i;
        }
    }
}

}  // namespace
