// The one UTF-8 validator and decoder: every case the CSV layer and the XML
// reader checked before they shared it, and the decoder agreeing with it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/utf8.hpp"

namespace {

struct Case {
    std::string bytes;
    bool valid;
};

std::vector<Case> cases() {
    return {
        {"", true},
        {"plain ascii text longer than eight bytes", true},
        {"short", true},
        {std::string(40, 'a') + "\xC3\xA9", true},            // past the block-at-a-time run
        {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", true},        // two, three and four bytes
        {"\xC2\x80", true},                                     // smallest two-byte
        {"\xE0\xA0\x80", true},                                 // smallest three-byte
        {"\xED\x9F\xBF", true},                                 // just below the surrogates
        {"\xEE\x80\x80", true},                                 // just above them
        {"\xF0\x90\x80\x80", true},                             // smallest four-byte
        {"\xF4\x8F\xBF\xBF", true},                             // U+10FFFF
        {"\x80", false},                                        // continuation byte without a lead
        {"\xBF", false},
        {"\xC0\x80", false},                                    // overlong
        {"\xC0\xAF", false},
        {"\xC1\xBF", false},
        {"\xE0\x80\xAF", false},                                // overlong three-byte
        {"\xE0\x9F\xBF", false},
        {"\xED\xA0\x80", false},                                // surrogates
        {"\xED\xBF\xBF", false},
        {"\xF0\x80\x80\xAF", false},                            // overlong four-byte
        {"\xF0\x8F\xBF\xBF", false},
        {"\xF4\x90\x80\x80", false},                            // above U+10FFFF
        {"\xF5\x80\x80\x80", false},
        {"\xF8\x88\x80\x80\x80", false},                        // five-byte form
        {"\xFE", false},
        {"\xFF", false},
        {"\xC3", false},                                        // cut short
        {"\xE2\x82", false},
        {"\xF0\x9F\x98", false},
        {"abcdefgh\xC3", false},                                // cut short after a word of ASCII
        {std::string(16, 'a') + "\xF0\x9F\x98", false},         // and after a block
        {"\xC3\x41", false},                                    // lead followed by ASCII
        {"\xE2\x82" "a", false},                                // bad continuation
        {"x\x80", false},
        {"ok\xE2\x82", false},
    };
}

TEST(Utf8, ValidatorAcceptsWellFormedAndRefusesTheRest) {
    for (const auto& c : cases()) {
        EXPECT_EQ(text::valid_utf8(c.bytes), c.valid) << ::testing::PrintToString(c.bytes);
        // The same sequence inside a longer text, at every alignment of the fast paths.
        for (std::size_t pad : {1u, 7u, 8u, 15u, 16u, 17u}) {
            const std::string framed = std::string(pad, 'p') + c.bytes + std::string(pad, 's');
            EXPECT_EQ(text::valid_utf8(framed), c.valid) << pad << " " << ::testing::PrintToString(c.bytes);
        }
    }
}

TEST(Utf8, DecoderStepsWhatTheValidatorAccepts) {
    // A text is valid exactly when decoding never falls back to U+FFFD of
    // length 1 on a byte that is not the character U+FFFD itself.
    for (const auto& c : cases()) {
        bool replaced = false;
        for (std::size_t i = 0; i < c.bytes.size();) {
            const text::CodePoint cp = text::decode_at(c.bytes, i);
            ASSERT_GE(cp.length, 1u);
            if (cp.value == text::REPLACEMENT_CHARACTER && cp.length == 1) replaced = true;
            i += cp.length;
        }
        EXPECT_EQ(!replaced, c.valid) << ::testing::PrintToString(c.bytes);
    }
    EXPECT_EQ(text::decode_at("\xF0\x9F\x98\x80", 0).value, U'\U0001F600');
    EXPECT_EQ(text::decode_at("\xE2\x82\xAC", 0).value, U'\u20AC');
    EXPECT_EQ(text::decode_at("a", 1).length, 0u);
}

}  // namespace
