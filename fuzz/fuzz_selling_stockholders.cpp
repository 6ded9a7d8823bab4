// The selling stockholder table parser through its public function: the
// window after the section phrase is cut by bytes, so a cut inside a
// character or a tag is reached too.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_util.hpp"
#include "sec/parsers/offering/offering.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)sec::parsers::offering::parse_selling_stockholders(fuzz::text(data, size));
    return 0;
}
