// The company tickers reader (a tree JSON reader).
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_util.hpp"
#include "sec/tickers.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)sec::parse_tickers_json(fuzz::text(data, size));
    return 0;
}
