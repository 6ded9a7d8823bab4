// The HTML-to-text parser through its public function.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_util.hpp"
#include "sec/parsers/html_text.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)sec::parsers::html_text::html_to_text(fuzz::text(data, size));
    return 0;
}
