// The Exhibit 21 subsidiary parser through its public function.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_util.hpp"
#include "sec/parsers/annual_report/exhibit21.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)sec::parsers::exhibit21::parse_subsidiaries(fuzz::text(data, size));
    return 0;
}
