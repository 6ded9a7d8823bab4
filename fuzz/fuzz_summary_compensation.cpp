// The summary compensation table parser through its public function.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_util.hpp"
#include "sec/parsers/proxy/summary_compensation.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)sec::parsers::summary_compensation::parse_summary_compensation(fuzz::text(data, size));
    return 0;
}
