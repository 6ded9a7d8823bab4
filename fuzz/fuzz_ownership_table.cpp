// The beneficial ownership table parser through its public function.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_util.hpp"
#include "sec/parsers/proxy/ownership_table.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)sec::parsers::ownership_table::parse_ownership_table(fuzz::text(data, size));
    return 0;
}
