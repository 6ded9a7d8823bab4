// The refresh index text.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_util.hpp"
#include "sodir/index.hpp"

// Any text goes to parse_index, and the result is dropped: only a crash fails.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)sodir::parse_index(fuzz::text(data, size));
    return 0;
}
