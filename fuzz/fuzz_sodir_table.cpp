// A Sodir CSV table read whole, row-indexed, and its data rows counted.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_util.hpp"
#include "sodir/index.hpp"
#include "sodir/table.hpp"
#include "sodir/volume/rows.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::MemFile file(data, size);
    if (!file.ok()) return 0;
    (void)sodir::SodirTable::read(file.path());
    (void)sodir::volume::read_csv_rows(file.path());
    (void)sodir::count_data_rows(file.path());
    return 0;
}
