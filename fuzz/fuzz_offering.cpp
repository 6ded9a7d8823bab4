// The prospectus offering parser through its public function.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_util.hpp"
#include "sec/parsers/offering/offering.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The three offering parsers each read the same text. Their results are dropped, so only a
    // crash fails a run.
    const auto d = fuzz::text(data, size);
    (void)sec::parsers::offering::parse_offering_terms(d);
    (void)sec::parsers::offering::parse_underwriters(d);
    (void)sec::parsers::offering::parse_use_of_proceeds(d);
    return 0;
}
