// The shared XML text operations: collecting element text and resolving references.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "sec/parsers/xml.hpp"

namespace {

using sec::parsers::xml_reader::Event;
using sec::parsers::xml_reader::EventKind;
namespace xml = sec::parsers::xml;

// Events built with only the field the text operations read: the name for a reference, the raw
// bytes for a text.
Event reference(std::string_view name) { return {EventKind::Reference, name, {}}; }
Event text(std::string_view raw) { return {EventKind::Text, {}, raw}; }

struct ResolveCase {
    std::string name;
    std::optional<std::string> appended;  // nothing: a failure
    std::string error;                    // the whole failure text when one is expected
};

TEST(ResolveEntity, PredefinedNamesAndCharacterReferences) {
    // Names are case-sensitive, a decimal reference may have leading zeros, and a failure's text
    // starts with the context given. Surrogates, code points past the last one, overflowing
    // numbers, missing or bad digits and non-UTF-8 names fail.
    const std::vector<ResolveCase> cases = {
        {"lt", "<", ""},
        {"gt", ">", ""},
        {"amp", "&", ""},
        {"apos", "'", ""},
        {"quot", "\"", ""},
        {"#65", "A", ""},
        {"#x41", "A", ""},
        {"#x20AC", "\xE2\x82\xAC", ""},
        {"#128512", "\xF0\x9F\x98\x80", ""},
        {"#0065", "A", ""},
        {"nbsp", std::nullopt, "13F text: unrecognized entity `nbsp`"},
        {"AMP", std::nullopt, "13F text: unrecognized entity `AMP`"},
        {"#xD800", std::nullopt, ""},   // a surrogate names no character
        {"#x110000", std::nullopt, ""}, // past the last code point
        {"#99999999999", std::nullopt, ""},
        {"#", std::nullopt, ""},
        {"#x", std::nullopt, ""},
        {"#12a", std::nullopt, ""},
        {"\xFF\xFE", std::nullopt, ""},
    };
    for (const auto& c : cases) {
        // The buffer starts non-empty, to show that a resolved reference is appended rather than
        // replacing the contents.
        std::string buffer = "pre:";
        auto r = xml::resolve_entity(buffer, reference(c.name), "13F text");
        if (c.appended) {
            ASSERT_TRUE(r) << c.name << " " << r.error().text;
            EXPECT_EQ(buffer, "pre:" + *c.appended) << c.name;
        } else {
            ASSERT_FALSE(r) << c.name;
            // Checked at compile time: a failure carries XmlError, whose text holds the context
            // prefix.
            static_assert(std::is_same_v<decltype(r)::error_type, xml::XmlError>);
            EXPECT_TRUE(r.error().text.starts_with("13F text: ")) << r.error().text;
            if (!c.error.empty()) {
                EXPECT_EQ(r.error().text, c.error);
            }
            EXPECT_EQ(buffer, "pre:") << "a failure leaves the buffer as it was";
        }
    }
}

TEST(TextOf, AppendsValidTextAndRefusesTheRest) {
    std::string buffer = "a";
    // Valid text, a two-byte sequence and the spaces at both ends included, is appended unchanged.
    ASSERT_TRUE(xml::text_of(buffer, text(" b \xC3\xA9 "), "Form 4 text"));
    EXPECT_EQ(buffer, "a b \xC3\xA9 ");

    // Texts that are not UTF-8: a stray continuation byte, an overlong form,
    // an encoded surrogate and a sequence cut short.
    for (std::string_view bad : {std::string_view("x\x80"), std::string_view("\xC0\xAF"),
                                 std::string_view("\xED\xA0\x80"), std::string_view("ok\xE2\x82")}) {
        std::string b = "keep";
        auto r = xml::text_of(b, text(bad), "Form 144 text");
        ASSERT_FALSE(r);
        EXPECT_TRUE(r.error().text.starts_with("Form 144 text: ")) << r.error().text;
        // A refused text leaves nothing of itself in the buffer, not even the valid bytes before
        // the fault.
        EXPECT_EQ(b, "keep");
    }
}

TEST(TextOf, ReferencesLeftInATextFollowTheSameRules) {
    std::string buffer;
    // References inside a text event are resolved with resolve_entity's rules: "&amp;" gives '&'
    // and "&#36;" gives '$'.
    ASSERT_TRUE(xml::text_of(buffer, text("AT&amp;T &#36;5"), "13F text"));
    EXPECT_EQ(buffer, "AT&T $5");
    std::string b2 = "x";
    auto r = xml::text_of(b2, text("a&nbsp;b"), "13F text");
    ASSERT_FALSE(r);
    // The failure has the same text resolve_entity gives, and the buffer keeps its earlier
    // contents.
    EXPECT_EQ(r.error().text, "13F text: unrecognized entity `nbsp`");
    EXPECT_EQ(b2, "x");
}

TEST(Trim, UnicodeWhiteSpaceAtBothEnds) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"  a b\t\r\n", "a b"},
        {"\xC2\xA0 x \xE3\x80\x80", "x"},           // no-break space, ideographic space
        {"\xE2\x80\xA8x\xC2\x85", "x"},              // line separator, next line
        {"\xC3\xA9", "\xC3\xA9"},                    // a letter outside ASCII stays
        {"\x0B\x0Cx\x1C", "x\x1C"},                  // U+001C is no White_Space
        {" \n ", ""},
        {"", ""},
        // Indentation: runs of spaces longer than eight, ending at any byte.
        {"\n                ", ""},
        {"\n        \t        x  ", "x"},
        {"         x", "x"},
        {"        x", "x"},
        {"       \xC2\xA0 y", "y"},
        {"                \xC2\xA0", ""},
    };
    // Each input must trim to exactly the paired output.
    for (const auto& [in, out] : cases) EXPECT_EQ(xml::trim(in), out) << in;
}

TEST(ElementPath, PushPopAndLookups) {
    xml::ElementPath path;
    // An empty path gives "" for back() and parent() rather than failing.
    EXPECT_EQ(path.back(), "");
    EXPECT_EQ(path.parent(), "");
    path.push("informationTable");
    path.push("infoTable");
    path.push("votingAuthority");
    path.push("Sole");
    EXPECT_EQ(path.size(), 4u);
    EXPECT_EQ(path.back(), "Sole");
    EXPECT_EQ(path.parent(), "votingAuthority");
    EXPECT_EQ(path[0], "informationTable");
    // contains() matches whole element names only, so "info" is not found inside "infoTable".
    EXPECT_TRUE(path.contains("infoTable"));
    EXPECT_FALSE(path.contains("info"));
    path.pop();
    path.pop();
    EXPECT_EQ(path.back(), "infoTable");
    EXPECT_FALSE(path.contains("votingAuthority"));
    path.pop();
    path.pop();
    path.pop();  // popping an empty path is harmless
    EXPECT_TRUE(path.empty());
}

}  // namespace
