// Epoch-millisecond timestamps as calendar dates, the form the cached CSVs
// keep dates in; used by the download and by later date normalisation.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace sodir {

// UTC date "%Y-%m-%d" of the instant `ms` milliseconds after 1970-01-01T00:00:00Z,
// flooring (so -1 is 1969-12-31). Years 0..9999 have four digits, others a sign
// and at least four; nothing outside years -262143..262142.
std::optional<std::string> epoch_ms_to_date(std::int64_t ms);

}  // namespace sodir
