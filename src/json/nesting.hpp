// A linear pre-check of how deep a JSON text nests, for the readers that build
// a whole tree (nlohmann): a hostile text of nested brackets is refused before
// any tree is built, with the same limit the strict typed reader applies.
#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

namespace json {

inline constexpr std::size_t MAX_NESTING = 512;

// Fails with "nesting deeper than {max} levels at byte {offset}" when an
// opening bracket or brace outside a string goes past `max` levels. Nothing
// else about the text is checked; the tree reader still does that.
std::expected<void, std::string> check_nesting(std::string_view text, std::size_t max = MAX_NESTING);

}  // namespace json
