// Tests of the Unicode helpers the text parsers share: stepping over UTF-8
// (malformed included), the White_Space set, properties and case mapping.
#include "text/unicode.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Encodes one code point as UTF-8 in one to three bytes, so only values below 0x10000 come out
// right, which the white-space loop keeps to. Example: 0xE9 gives 0xC0|3 = C3, then 0x80|0x29 =
// A9.
std::string utf8(char32_t c) {
    std::string b;
    if (c < 0x80) {
        b.push_back(char(c));
    } else if (c < 0x800) {
        b.push_back(char(0xC0 | (c >> 6)));
        b.push_back(char(0x80 | (c & 0x3F)));
    } else {
        b.push_back(char(0xE0 | (c >> 12)));
        b.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        b.push_back(char(0x80 | (c & 0x3F)));
    }
    return b;
}

// Each malformed sequence decodes to the replacement character with length 1, so a caller stepping
// by length moves one byte and picks up again at the next byte.
TEST(Utf8Stepping, DecodesWellFormedAndRejectsMalformedSequences) {
    struct Case {
        std::string bytes;
        char32_t value;
        std::size_t length;
    };
    const std::vector<Case> cases = {
        {"A", U'A', 1},
        {"\xC3\xA9", U'\u00E9', 2},
        {"\xE2\x80\xA6", U'\u2026', 3},
        {"\xF0\x9F\x98\x80", U'\U0001F600', 4},
        {"\xC3", text::REPLACEMENT_CHARACTER, 1},              // truncated at the end
        {"\xE2\x80", text::REPLACEMENT_CHARACTER, 1},
        {"\x80", text::REPLACEMENT_CHARACTER, 1},              // lone continuation byte
        {"\xC0\xAF", text::REPLACEMENT_CHARACTER, 1},          // overlong
        {"\xE0\x80\xAF", text::REPLACEMENT_CHARACTER, 1},      // overlong
        {"\xED\xA0\x80", text::REPLACEMENT_CHARACTER, 1},      // surrogate
        {"\xF4\x90\x80\x80", text::REPLACEMENT_CHARACTER, 1},  // above U+10FFFF
        {"\xFF", text::REPLACEMENT_CHARACTER, 1},
    };
    for (const auto& c : cases) {
        const auto cp = text::decode_at(c.bytes, 0);
        EXPECT_EQ(cp.value, c.value) << testing::PrintToString(c.bytes);
        EXPECT_EQ(cp.length, c.length) << testing::PrintToString(c.bytes);
    }
    // At the end of the string nothing is decoded and the length is 0, which lets a loop stop
    // there.
    EXPECT_EQ(text::decode_at("abc", 3).length, 0u);
}

// floor_char_boundary moves back to the start of the character holding pos and ceil_char_boundary
// moves forward to the next start; a pos at or past the size of 7 clamps to 7.
TEST(Utf8Stepping, WindowBoundsNeverSplitACharacter) {
    // "a" + e-acute (2 bytes) + ellipsis (3 bytes) + "b": offsets 0 1 3 6
    const std::string s = "a\xC3\xA9\xE2\x80\xA6" "b";
    struct Case {
        std::size_t pos, floor, ceil;
    };
    // Example: pos 4 lies inside the ellipsis at bytes 3 to 5, so the floor is 3 and the ceil is
    // 6.
    const std::vector<Case> cases = {
        {0, 0, 0}, {1, 1, 1}, {2, 1, 3}, {3, 3, 3}, {4, 3, 6}, {5, 3, 6}, {6, 6, 6}, {7, 7, 7}, {99, 7, 7},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text::floor_char_boundary(s, c.pos), c.floor) << c.pos;
        EXPECT_EQ(text::ceil_char_boundary(s, c.pos), c.ceil) << c.pos;
    }
    // A run of stray continuation bytes moves a bound at most three bytes.
    const std::string junk(10, '\x80');
    // From 8 the floor stops at 5, three bytes back, and from 2 the ceil stops at 5, three bytes
    // on; neither hunts through the whole run.
    EXPECT_EQ(text::floor_char_boundary(junk, 8), 5u);
    EXPECT_EQ(text::ceil_char_boundary(junk, 2), 5u);
}

// s is 5 bytes and 3 characters. take_chars(s, 2) keeps 3 bytes, and advance_chars from byte 2 by
// one character reaches 3 because "t" is one byte. truncate_with_ellipsis adds the ellipsis after
// the kept characters without counting it, and with a limit of 0 a non-empty string becomes the
// ellipsis alone.
TEST(Utf8Stepping, CountsTakesAndTruncatesByCharacters) {
    const std::string s = "\xC3\xA9t\xC3\xA9";  // "ete" with two accents
    EXPECT_EQ(text::count_chars(s), 3u);
    EXPECT_EQ(text::take_chars(s, 2), "\xC3\xA9t");
    EXPECT_EQ(text::take_chars(s, 10), s);
    EXPECT_EQ(text::advance_chars(s, 2, 1), 3u);
    EXPECT_EQ(text::truncate_with_ellipsis(s, 3), s);
    EXPECT_EQ(text::truncate_with_ellipsis(s, 2), "\xC3\xA9t\xE2\x80\xA6");
    EXPECT_EQ(text::truncate_with_ellipsis("", 0), "");
    EXPECT_EQ(text::truncate_with_ellipsis("ab", 0), "\xE2\x80\xA6");
}

// NEL (0x85) and no-break space are in the set; the zero-width space (0x200B), 0x180E and the byte
// order mark (0xFEFF) are not, even though they print as nothing.
TEST(WhiteSpace, IsExactlyTheUnicodeWhiteSpaceSet) {
    const std::vector<char32_t> white = {0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x20, 0x85, 0xA0, 0x1680,
                                         0x2000, 0x2005, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};
    const std::vector<char32_t> not_white = {0x08, 0x0E, 0x1F, 0x21, 0x84, 0x86, 0x9F, 0xA1, 0x180E,
                                             0x200B, 0x200C, 0x2027, 0x202A, 0x2060, 0xFEFF, 0x3001};
    for (char32_t c : white) EXPECT_TRUE(text::is_white_space(c)) << std::hex << unsigned(c);
    for (char32_t c : not_white) EXPECT_FALSE(text::is_white_space(c)) << std::hex << unsigned(c);

    // The byte-level recogniser agrees with the set on every code point up to U+30FF.
    for (char32_t c = 0; c < 0x3100; ++c) {
        // Surrogates are skipped because utf8 would write them as bytes that are not valid UTF-8.
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        const std::string b = utf8(c);
        const std::size_t expect = text::is_white_space(c) ? b.size() : 0;
        // white_space_length_at must return the full byte length of the character for white space,
        // and 0 otherwise.
        ASSERT_EQ(text::white_space_length_at(b, 0), expect) << std::hex << unsigned(c);
    }
}

// Trimming removes multi-byte white space (no-break space, ideographic space, NEL) as well as
// ASCII.
TEST(WhiteSpace, TrimsSplitsAndCollapses) {
    const std::string nbsp = "\xC2\xA0", ideo = "\xE3\x80\x80", nel = "\xC2\x85";
    EXPECT_EQ(text::trim(nbsp + " \tabc d\n" + ideo + nel), "abc d");
    EXPECT_EQ(text::trim_start(ideo + "x "), "x ");
    EXPECT_EQ(text::trim_end(" x" + ideo), " x");
    EXPECT_EQ(text::trim(nbsp + ideo), "");
    EXPECT_EQ(text::trim(""), "");
    // A lone lead byte at the end is not white space and must not be eaten.
    EXPECT_EQ(text::trim("a\xC2"), "a\xC2");

    // split_white_space returns views into its argument; collapse_white_space turns each run into
    // one ASCII space and drops runs at either end.
    EXPECT_EQ(text::split_white_space("  a\t\tb" + nbsp + "c  "), (std::vector<std::string_view>{"a", "b", "c"}));
    EXPECT_TRUE(text::split_white_space(" \n ").empty());
    EXPECT_EQ(text::collapse_white_space("\n A \r\n  B" + ideo + "C" + nel), "A B C");
    EXPECT_EQ(text::collapse_white_space(""), "");
}

TEST(Properties, AlphabeticAndNumericFollowUnicode) {
    struct Case {
        char32_t c;
        bool alpha, numeric;
    };
    const std::vector<Case> cases = {
        {U'a', true, false},     {U'Z', true, false},     {U'7', false, true},
        {U'.', false, false},    {U'-', false, false},    {U'\u00E9', true, false},
        {U'\u00B2', false, true}, {U'\u0661', false, true}, {U'\u2163', true, true},  // Roman numeral four
        {U'\u4E2D', true, false}, {U'\u2014', false, false}, {U'\u00A0', false, false},
        {U'\u2026', false, false}, {U'\u00BD', false, true},
    };
    // U+2163 is both alphabetic and numeric, U+00BD and U+00B2 are numeric only, and
    // is_alphanumeric must be their union.
    for (const auto& c : cases) {
        EXPECT_EQ(text::is_alphabetic(c.c), c.alpha) << std::hex << unsigned(c.c);
        EXPECT_EQ(text::is_numeric(c.c), c.numeric) << std::hex << unsigned(c.c);
        EXPECT_EQ(text::is_alphanumeric(c.c), c.alpha || c.numeric);
    }
}

// to_upper maps in full and can lengthen the text: sharp s becomes "SS".
TEST(CaseMapping, FullUpperCasingAndAsciiOnlyFolding) {
    EXPECT_EQ(text::to_upper("Acme gmbh"), "ACME GMBH");
    EXPECT_EQ(text::to_upper("stra\xC3\x9F" "e"), "STRASSE");            // sharp s becomes two letters
    EXPECT_EQ(text::to_upper("soci\xC3\xA9t\xC3\xA9"), "SOCI\xC3\x89T\xC3\x89");
    EXPECT_EQ(text::to_upper(""), "");

    // Folding leaves every non-ASCII byte alone, so offsets agree with the original.
    const std::string s = "Soci\xC3\xA9t\xC3\xA9 ANONYME";
    const std::string lower = text::ascii_lower(s);
    EXPECT_EQ(lower, "soci\xC3\xA9t\xC3\xA9 anonyme");
    EXPECT_EQ(lower.size(), s.size());
    EXPECT_EQ(text::ascii_upper(s), "SOCI\xC3\xA9T\xC3\xA9 ANONYME");
    EXPECT_TRUE(text::ascii_iequals("New Jersey", "NEW JERSEY"));
    EXPECT_FALSE(text::ascii_iequals("Jersey", "Jersey "));
    // Only ASCII letters fold, so two differently cased accented letters compare unequal.
    EXPECT_FALSE(text::ascii_iequals("\xC3\xA9", "\xC3\x89"));

    // Finding ignoring ASCII case gives what a find in the lower-cased copy gives.
    const std::pair<std::string_view, std::string_view> finds[] = {
        {"The SELLING Stockholders named", "selling stockholder"}, {"sellin selling", "selling"},
        {"ssselling", "selling"}, {"Selling", "selling stockholder"}, {"", "a"}, {"abc", ""},
        {"\xC3\x89t\xC3\xA9 \xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"}, {"nothing here", "selling"},
        // Long needles: at either end, after near misses, with repeated letters and a blank.
        {"SELLING STOCKHOLDER", "selling stockholder"}, {"x selling stockholdeR", "selling stockholder"},
        {"selling stockholdeselling stockholderz", "selling stockholder"}, {"AAAAAAB", "aaab"},
        {"<b>Selling&nbsp;Stockholder</b> selling  stockholder", "selling stockholder"},
        {"abab abaB", "abab"}, {"a\xFF" "b\xFF" "cd ab\xFF" "cd", "b\xFF" "cd"},
    };
    // The needles are lower case, so the result must match a find in the lower-cased copy: npos
    // for an empty haystack, 0 for an empty needle, and 0xFF bytes matched as they are.
    for (const auto& [haystack, needle] : finds)
        EXPECT_EQ(text::ascii_ifind(haystack, needle), text::ascii_lower(haystack).find(needle)) << haystack;
}

TEST(ByteSearch, FindsWhatThePlainSearchFinds) {
    // Every start offset of each case, the ends included and one past them.
    const std::pair<std::string_view, std::string_view> finds[] = {
        {"security ownership of certain beneficial owners", "security ownership"},
        {"securities ownership; security ownership of", "security ownership of"},
        {"ss sss", "ss"}, {"aaaaab", "aaab"}, {"abc", "abc"}, {"ab", "abc"}, {"", "a"}, {"abc", ""}, {"", ""},
        {"\xC3\xA9t\xC3\xA9 \xC3\xA9t\xC3\xA9", "\xC3\xA9t"}, {std::string_view("a\0b a\0b", 7), std::string_view("\0b", 2)},
        {"stockholder proposals stockholder proposal", "stockholder proposals"},
    };
    for (const auto& [haystack, needle] : finds) {
        // Starting offsets run up to size + 1, so a start past the end must give npos just as
        // string_view::find does; one case holds an embedded NUL.
        for (std::size_t pos = 0; pos <= haystack.size() + 1; ++pos)
            EXPECT_EQ(text::find_bytes(haystack, needle, pos), haystack.find(needle, pos)) << haystack << " @" << pos;
        // The last occurrence: at the very start, the very end, overlapping ones.
        EXPECT_EQ(text::rfind_bytes(haystack, needle), haystack.rfind(needle)) << haystack;
        // With the arguments swapped the needle is often longer than the haystack, which must give
        // npos, and two empty strings give 0.
        EXPECT_EQ(text::rfind_bytes(needle, haystack), needle.rfind(haystack)) << needle;
    }
}

}  // namespace
