// Number reading and writing for the volume rows.
#include "sodir/volume/numbers.hpp"

#include <charconv>
#include <cmath>
#include <system_error>

#include "text/unicode.hpp"

namespace sodir::volume {

namespace {

// Fixed notation of any finite double fits: 309 integer digits, a sign, a
// point and at most 1074 fraction digits for the shortest form of a subnormal.
constexpr std::size_t NUMBER_BUFFER = 1100;

}  // namespace

std::optional<double> parse_recoverable_value(std::string_view cell) {
    std::string_view t = text::trim(cell);
    if (!t.empty() && t.front() == '+') {
        t.remove_prefix(1);
        if (!t.empty() && (t.front() == '-' || t.front() == '+')) return std::nullopt;
    }
    if (t.empty()) return std::nullopt;
    double v = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::general);
    if (ec != std::errc{} || end != t.data() + t.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::string value_signature(const RecoverableVolumes& volumes) {
    std::string out;
    char buf[NUMBER_BUFFER];
    for (std::size_t i = 0; i < volumes.size(); ++i) {
        if (i) out.push_back('|');
        if (!volumes[i]) continue;
        auto r = std::to_chars(buf, buf + sizeof buf, *volumes[i], std::chars_format::fixed, 12);
        out.append(buf, r.ptr);
    }
    return out;
}

std::string number_cell(std::optional<double> v) {
    if (!v) return {};
    char buf[NUMBER_BUFFER];
    auto r = std::to_chars(buf, buf + sizeof buf, *v, std::chars_format::fixed);
    return std::string(buf, r.ptr);
}

}  // namespace sodir::volume
