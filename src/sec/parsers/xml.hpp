// The XML text operations shared by the filing readers (ownership forms and
// 13F information tables): element text collection and reference resolution.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "sec/error.hpp"
#include "sec/parsers/xml_reader.hpp"

namespace sec::parsers::xml {

// Appends the text of a Text event to `buffer`. A failure (bytes that are not
// UTF-8, a reference that cannot be resolved) is a Decode error beginning with
// `context`; the buffer is then left as it was.
std::expected<void, SecError> text_of(std::string& buffer, const xml_reader::Event& event,
                                      std::string_view context);

// Appends the character a Reference event stands for: a decimal or hexadecimal
// character reference, or one of lt, gt, amp, apos, quot. Any other name fails
// with "{context}: unrecognized entity `{name}`"; no DTD is consulted.
std::expected<void, SecError> resolve_entity(std::string& buffer, const xml_reader::Event& event,
                                             std::string_view context);

// The text without Unicode White_Space at either end; ASCII ends are handled
// without decoding, as element texts are mostly indented ASCII.
std::string_view trim(std::string_view text);

// The element name without its namespace prefix ("ns2:issuerName" is "issuerName").
inline std::string_view local_name(std::string_view name) {
    std::size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// True when `bytes` is well-formed UTF-8 (no overlongs, surrogates or values past U+10FFFF).
bool is_utf8(std::string_view bytes);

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

}  // namespace sec::parsers::xml
