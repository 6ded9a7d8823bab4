// Cell texts and name-based identifiers shared by the text-document phases, so
// every table spells a number and a person the same way.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sec::extract {

// Empty when absent or zero; otherwise the value's plain decimal text, no
// exponent, no decimal point when integral (2.0 -> "2", 17.5 -> "17.5").
std::string amount_text(const std::optional<double>& value);

// A percentage as plain decimal text; zero is "0", never an empty cell.
std::string percent_text(double value);
std::string percent_text(const std::optional<double>& value);  // empty when absent

// A count in decimal digits; 0 is "0".
std::string count_text(std::uint64_t value);

// The id of a person known only by name: `prefix` ("p-" or "rp-") followed by
// the slug of the name. A name with no ASCII letter or digit slugs to nothing;
// its id is then built from the first 16 hex digits of the SHA-256 of the name,
// so such names do not all merge into one person.
std::string name_person_id(std::string_view prefix, std::string_view name);

}  // namespace sec::extract
