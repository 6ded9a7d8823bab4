// Element text collection for the filing readers: UTF-8 checking and the five
// predefined entities plus character references, nothing a DTD could declare.
#include "sec/parsers/xml.hpp"

#include <array>
#include <optional>
#include <cstring>

#include "core/format.hpp"
#include "text/numbers.hpp"
#include "text/unicode.hpp"
#include "text/utf8.hpp"

namespace sec::parsers::xml {

namespace {

// Each entry pairs the name between '&' and ';' with the single ASCII byte it stands for, so one
// char holds every value.
struct PredefinedEntity {
    std::string_view name;
    char value;
};

constexpr std::array PREDEFINED_ENTITIES = {
    PredefinedEntity{"lt", '<'},   PredefinedEntity{"gt", '>'},    PredefinedEntity{"amp", '&'},
    PredefinedEntity{"apos", '\''}, PredefinedEntity{"quot", '"'},
};

// Encodes one scalar value as 1 to 4 UTF-8 bytes. For example, U+00E9 (233) is below 0x800, so it
// becomes 0xC0|(233>>6)=0xC3 and then 0x80|(233&0x3F)=0xA9.
void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// The scalar value of "#123" or "#x7B"; nothing when malformed or not a scalar value.
std::optional<char32_t> character_reference(std::string_view name) {
    if (name.size() < 2 || name[0] != '#') return std::nullopt;
    // Only a lowercase 'x' marks hexadecimal. "#X7B" is read as decimal, and it fails at 'X'.
    bool hex = name[1] == 'x';
    std::string_view digits = name.substr(hex ? 2 : 1);
    if (digits.empty()) return std::nullopt;
    std::uint32_t value = 0;
    for (char c : digits) {
        std::uint32_t d;
        if (c >= '0' && c <= '9') d = static_cast<std::uint32_t>(c - '0');
        else if (hex && c >= 'a' && c <= 'f') d = static_cast<std::uint32_t>(c - 'a' + 10);
        else if (hex && c >= 'A' && c <= 'F') d = static_cast<std::uint32_t>(c - 'A' + 10);
        else return std::nullopt;
        value = value * (hex ? 16 : 10) + d;
        // Checking after every digit keeps the 32-bit value from overflowing. The largest value
        // reached is 0x10FFFF*16+15, which still fits.
        if (value > 0x10FFFF) return std::nullopt;
    }
    // Surrogate code points are not scalar values, so they would yield invalid UTF-8.
    if (value >= 0xD800 && value <= 0xDFFF) return std::nullopt;
    return static_cast<char32_t>(value);
}

std::expected<void, XmlError> resolve_name(std::string& out, std::string_view name, std::string_view context) {
    // A leading '#' commits the name to character-reference rules, so "#lt" fails instead of
    // matching an entity.
    if (!name.empty() && name[0] == '#') {
        auto c = character_reference(name);
        if (!c) return std::unexpected(XmlError{core::format("{}: invalid character reference `{}`", context, name)});
        append_utf8(out, *c);
        return {};
    }
    // The name is checked before it can be quoted in an error message, so the message itself stays
    // valid UTF-8.
    if (!::text::valid_utf8(name)) return std::unexpected(XmlError{core::format("{}: entity name is not valid UTF-8", context)});
    for (const auto& e : PREDEFINED_ENTITIES) {
        if (e.name == name) {
            out.push_back(e.value);
            return {};
        }
    }
    return std::unexpected(XmlError{core::format("{}: unrecognized entity `{}`", context, name)});
}

}  // namespace

std::string_view trim(std::string_view text) {
    auto ascii_space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    // Indentation is long runs of spaces: eight at a time.
    constexpr std::uint64_t EIGHT_SPACES = 0x2020202020202020ull;
    while (!text.empty() && ascii_space(text.front())) {
        std::uint64_t word;
        // memcpy reads the eight bytes without an alignment requirement. A run is skipped whole
        // only when all eight are spaces; a tab or newline falls back to one byte at a time.
        if (text.size() >= 8 && (std::memcpy(&word, text.data(), 8), word == EIGHT_SPACES)) text.remove_prefix(8);
        else text.remove_prefix(1);
    }
    while (!text.empty() && ascii_space(text.back())) text.remove_suffix(1);
    // A non-ASCII byte at either end may begin multi-byte white space that only the Unicode-aware
    // trim recognizes. Pure-ASCII text never pays for decoding.
    if (!text.empty() && (static_cast<unsigned char>(text.front()) >= 0x80 ||
                          static_cast<unsigned char>(text.back()) >= 0x80))
        return text::trim(text);
    return text;
}

std::expected<void, XmlError> text_of(std::string& buffer, const xml_reader::Event& event, std::string_view context) {
    std::string_view raw = event.raw;
    // The whole text is validated before anything is appended, which is what leaves the buffer
    // unchanged on this error.
    if (!::text::valid_utf8(raw)) return std::unexpected(XmlError{core::format("{}: text is not valid UTF-8", context)});
    std::size_t amp = raw.find('&');
    if (amp == std::string_view::npos) {
        buffer.append(raw);
        return {};
    }
    // The reader hands references over on their own; should one still stand in
    // the text, it is resolved by the same rules.
    std::string decoded(raw.substr(0, amp));
    while (amp != std::string_view::npos) {
        std::size_t semi = raw.find(';', amp);
        if (semi == std::string_view::npos)
            return std::unexpected(XmlError{core::format("{}: unterminated reference", context)});
        // The name is the span between '&' and ';'. For "a&lt;b", amp is 1 and semi is 4, giving
        // the name "lt".
        auto resolved = resolve_name(decoded, raw.substr(amp + 1, semi - amp - 1), context);
        if (!resolved) return resolved;
        std::size_t next = raw.find('&', semi + 1);
        // Copies the literal text after the ';' up to the next '&', or to the end. In the example
        // above, that copy is "b".
        decoded.append(raw.substr(semi + 1, (next == std::string_view::npos ? raw.size() : next) - semi - 1));
        amp = next;
    }
    buffer.append(decoded);
    return {};
}

std::expected<void, XmlError> resolve_entity(std::string& buffer, const xml_reader::Event& event,
                                            std::string_view context) {
    return resolve_name(buffer, event.name, context);
}

double decimal_field(std::string_view text) {
    // Malformed text yields 0, just as "0" does, so callers cannot tell the two apart.
    return ::text::parse_decimal(trim(text), ::text::DecimalSyntax::Scientific).value_or(0.0);
}

double amount_field(std::string_view text) {
    // The '$' and ',' characters are dropped anywhere in the text, not just at the ends.
    return ::text::parse_decimal_ignoring(trim(text), "$,", ::text::DecimalSyntax::Scientific).value_or(0.0);
}

// A missing count and an unparseable one both yield 0.
std::uint64_t count_field(std::string_view text) { return ::text::parse_scattered_digits(trim(text)).value_or(0); }

}  // namespace sec::parsers::xml
