// The HTML text layer through its public reading function.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_util.hpp"
#include "text/html.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)text::html::parse(fuzz::text(data, size));
    return 0;
}
