// The ownership entry (Form 3/4/5, Form 144, Form D) over a file, as extraction reads it.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_util.hpp"
#include "sec/parsers/ownership/ownership.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::MemFile file(data, size);
    if (!file.ok()) return 0;
    (void)sec::parsers::ownership::parse_ownership_file(nullptr, file.path());
    sec::parsers::ownership::CikSet wanted{320193};
    (void)sec::parsers::ownership::parse_ownership_bytes(&wanted, fuzz::text(data, size));
    return 0;
}
