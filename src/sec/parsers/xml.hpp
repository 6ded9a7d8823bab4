// The XML text operations shared by the filing readers (ownership forms and
// 13F information tables): element text collection, reference resolution, the
// element reading loop and the conventions for numbers in element texts.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "sec/parsers/xml_reader.hpp"

namespace sec::parsers::xml {

// Why a document could not be read; `text` begins with the reader's context word.
struct XmlError {
    std::string text;
};

// Appends the text of a Text event to `buffer`. A failure (bytes that are not
// UTF-8, a reference that cannot be resolved) is an error beginning with
// `context`; the buffer is then left as it was.
std::expected<void, XmlError> text_of(std::string& buffer, const xml_reader::Event& event,
                                      std::string_view context);

// Appends the character a Reference event stands for: a decimal or hexadecimal
// character reference, or one of lt, gt, amp, apos, quot. Any other name fails
// with "{context}: unrecognized entity `{name}`"; no DTD is consulted.
std::expected<void, XmlError> resolve_entity(std::string& buffer, const xml_reader::Event& event,
                                            std::string_view context);

// The text without Unicode White_Space at either end; ASCII ends are handled
// without decoding, as element texts are mostly indented ASCII.
std::string_view trim(std::string_view text);

// The element name without its namespace prefix ("ns2:issuerName" is "issuerName").
inline std::string_view local_name(std::string_view name) {
    std::size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// The names of the open elements, outermost first, kept in one string so that
// pushing and popping a name allocates nothing once the document has warmed it up.
class ElementPath {
public:
    void push(std::string_view name) {
        starts_.push_back(static_cast<std::uint32_t>(bytes_.size()));
        bytes_.append(name);
    }
    void pop() {
        if (starts_.empty()) return;
        bytes_.resize(starts_.back());
        starts_.pop_back();
    }
    void clear() {
        bytes_.clear();
        starts_.clear();
    }
    std::size_t size() const { return starts_.size(); }
    bool empty() const { return starts_.empty(); }
    // The i-th name, outermost first.
    std::string_view operator[](std::size_t i) const {
        std::size_t end = i + 1 < starts_.size() ? starts_[i + 1] : bytes_.size();
        return std::string_view(bytes_).substr(starts_[i], end - starts_[i]);
    }
    // The innermost name; empty when nothing is open.
    std::string_view back() const { return empty() ? std::string_view{} : (*this)[size() - 1]; }
    // The name enclosing the innermost one; empty when there is none.
    std::string_view parent() const { return size() < 2 ? std::string_view{} : (*this)[size() - 2]; }
    bool contains(std::string_view name) const {
        for (std::size_t i = 0; i < size(); ++i)
            if ((*this)[i] == name) return true;
        return false;
    }

private:
    std::string bytes_;
    std::vector<std::uint32_t> starts_;
};

// ---- Numbers in element texts ----------------------------------------------------

// The trimmed text as a decimal number (sign, digits, fraction, exponent); 0
// when it does not parse ("1,000", "$5", "inf").
double decimal_field(std::string_view text);

// The trimmed text with every '$' and ',' removed, then as decimal_field ("$25,000.50").
double amount_field(std::string_view text);

// The ASCII digits of the trimmed text read as one count ("1,204"); 0 when none or too large.
std::uint64_t count_field(std::string_view text);

// ---- The element reading loop ----------------------------------------------------

// Reads `document` once and hands its elements to `visitor`:
//   visitor.start(event, path)      a start tag, its name already on the path;
//   visitor.empty(event, path)      an empty-element tag (the path is unchanged);
//   visitor.end(name, path, text)   an end tag, the path still holding it, with
//                                   the trimmed text since the last start or end tag;
//   visitor.text(piece)             optional: each piece of character data as
//                                   it is read, references resolved.
// Comments and CDATA sections neither add to nor empty that text. A reader
// failure or a reference other than the predefined five is an error beginning
// with `context`.
template <class Visitor>
std::expected<void, XmlError> read_elements(std::string_view document, std::string_view context, Visitor& visitor) {
    ElementPath path;
    std::string text;
    auto reader = xml_reader::Reader::over(document);
    for (;;) {
        auto event = reader.next();
        if (!event) return std::unexpected(XmlError{std::string(context) + ": " + event.error()});
        // The reader fails a document on bytes that are not UTF-8 and hands
        // references over on their own, so a text event is what text_of would append.
        switch (event->kind) {
        case xml_reader::EventKind::Start:
            path.push(event->name);
            text.clear();
            visitor.start(*event, path);
            break;
        case xml_reader::EventKind::Empty:
            visitor.empty(*event, path);
            break;
        case xml_reader::EventKind::Text:
            text.append(event->raw);
            if constexpr (requires { visitor.text(std::string_view{}); }) visitor.text(event->raw);
            break;
        case xml_reader::EventKind::Reference: {
            const std::size_t before = text.size();
            if (auto r = resolve_entity(text, *event, context); !r) return r;
            if constexpr (requires { visitor.text(std::string_view{}); })
                visitor.text(std::string_view(text).substr(before));
            break;
        }
        case xml_reader::EventKind::End:
            visitor.end(event->name, path, trim(text));
            path.pop();
            text.clear();
            break;
        case xml_reader::EventKind::Eof: return {};
        }
    }
}

}  // namespace sec::parsers::xml
