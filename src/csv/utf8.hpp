// UTF-8 validation for CSV fields: the readers refuse a record whose cells are
// not valid UTF-8, and some callers check single fields themselves.
#pragma once

#include <string_view>

namespace csv {

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool valid_utf8(std::string_view bytes);

}  // namespace csv
