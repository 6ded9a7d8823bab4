// Writing JSON strings: the quoted, escaped form of a UTF-8 text.
#pragma once

#include <string>
#include <string_view>

namespace json {

// Appends `s` as a JSON string: quote and backslash escaped, control characters
// as \b \f \n \r \t or \u00XX, every other byte as it is.
void append_string(std::string& out, std::string_view s);

}  // namespace json
