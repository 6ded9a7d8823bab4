// The slug of a name, from which the name-based person identifiers are built
// ("p-{}" for persons known only by name, "rp-{}" for reporting persons).
#pragma once

#include <string>
#include <string_view>

namespace sec::extract {

// ASCII letters lower-cased, ASCII digits kept, each White_Space character
// one '-', everything else dropped; '-' trimmed at both ends only, so inner
// runs stay ("a  b" gives "a--b").
std::string slugify(std::string_view text);

}  // namespace sec::extract
