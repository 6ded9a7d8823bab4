// Recoverable values: reading them from cells and writing them back, without
// the host locale (a decimal comma must never reach a digest or a cell).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace sodir::volume {

// Oil, gas, NGL, condensate and oil equivalents, each absent or a finite value.
using RecoverableVolumes = std::array<std::optional<double>, 5>;

// A finite decimal number (one optional leading '+' or '-', digits with an
// optional fraction, an optional exponent) read from the cell trimmed of
// Unicode white space; nothing for anything else, infinities and NaN included.
std::optional<double> parse_recoverable_value(std::string_view cell);

// The five values in fixed notation with twelve decimals, absent ones empty,
// joined by '|' (so always four bars).
std::string value_signature(const RecoverableVolumes& volumes);

// The shortest decimal text that reads back as `v`, positional, no exponent
// (1e21 written out, 1e-7 as 0.0000001, -0 as -0); empty when absent.
std::string number_cell(std::optional<double> v);

}  // namespace sodir::volume
