// English month names, shared by the parsers that pick date phrases out of filing text.
// Order matters: callers try the months in calendar order and the first month that qualifies wins.
#pragma once

#include <array>
#include <string_view>

namespace sec::parsers {

inline constexpr std::array<std::string_view, 12> MONTH_NAMES = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December",
};

}  // namespace sec::parsers
