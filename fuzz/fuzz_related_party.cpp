// The related-party transaction parser through its public function.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_util.hpp"
#include "sec/parsers/proxy/related_party.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)sec::parsers::related_party::parse_transactions(fuzz::text(data, size));
    return 0;
}
