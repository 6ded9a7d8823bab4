// The submissions reader.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_util.hpp"
#include "sec/submission.hpp"

// The whole input is read as one submission text. The result is dropped, so only a crash fails.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)sec::parse_submission(fuzz::text(data, size));
    return 0;
}
