// The bracket-depth pre-check of the tree JSON readers.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_util.hpp"
#include "json/nesting.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)json::check_nesting(fuzz::text(data, size));
    (void)json::check_nesting(fuzz::text(data, size), 4);
    return 0;
}
