// WKT geometry text: parsed, written back, re-read and measured against a point.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_util.hpp"
#include "sodir/geometry.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto g = sodir::parse_wkt_geometry(fuzz::text(data, size));
    if (!g) return 0;
    (void)sodir::coordinate_count(*g);
    (void)sodir::distance_to(*g, sodir::Coord{0.5, 0.5});
    // What the writer gives back must read again.
    if (!sodir::parse_wkt_geometry(sodir::write_wkt(*g))) __builtin_trap();
    return 0;
}
