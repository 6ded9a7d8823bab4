// The CSV layer's name for the one UTF-8 validator, text::valid_utf8 (text/utf8.hpp).
#pragma once

#include "text/utf8.hpp"

namespace csv {

using text::valid_utf8;

}  // namespace csv
