// The HTML5 named character references as static data, for the HTML text layer.
#pragma once

#include <span>
#include <string_view>

namespace text::html {

struct NamedReference {
    std::string_view name;  // without the leading '&'; with its ';' where the name has one
    std::string_view utf8;  // the characters it stands for
};

// Every named reference, sorted by the bytes of `name`.
std::span<const NamedReference> named_references();

}  // namespace text::html
