// The officer change parser through its public function.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_util.hpp"
#include "sec/parsers/current_report/officer_change.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)sec::parsers::officer_change::parse_officer_changes(fuzz::text(data, size));
    return 0;
}
