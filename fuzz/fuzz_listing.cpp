// The filing folder listing readers (a tree JSON reader).
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_util.hpp"
#include "sec/dispatch/fetchers.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)sec::dispatch::exhibit21_names(fuzz::text(data, size));
    (void)sec::dispatch::choose_info_table(fuzz::text(data, size), "0000320193-24-000001");
    return 0;
}
