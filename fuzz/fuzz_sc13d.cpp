// The Schedule 13D/13G cover page parser through its public function.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_util.hpp"
#include "sec/parsers/schedule13/sc13d.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)sec::parsers::sc13d::parse_cover_pages(fuzz::text(data, size));
    return 0;
}
