// Counts brackets outside strings; an escape inside a string hides the next
// byte, so "\"[" never opens a level.
#include "json/nesting.hpp"

#include "core/format.hpp"

namespace json {

std::expected<void, std::string> check_nesting(std::string_view text, std::size_t max) {
    std::size_t depth = 0;
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            if (c == '\\') ++i;
            else if (c == '"') in_string = false;
            continue;
        }
        switch (c) {
            case '"': in_string = true; break;
            case '[':
            case '{':
                if (++depth > max)
                    return std::unexpected(core::format("nesting deeper than {} levels at byte {}", max, i));
                break;
            case ']':
            case '}':
                if (depth > 0) --depth;
                break;
            default: break;
        }
    }
    return {};
}

}  // namespace json
