// Date cells of the Sodir tables as every reader of them takes them, and the
// epoch milliseconds of the download read from the first eight bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz/fuzz_util.hpp"
#include "sodir/clock.hpp"
#include "sodir/derived/cells.hpp"
#include "sodir/epoch_date.hpp"
#include "sodir/temporal/date_cell.hpp"
#include "sodir/volume/date_cell.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view cell = fuzz::text(data, size);
    (void)sodir::temporal::parse_date_cell(cell);
    (void)sodir::volume::normalize_date_cell(cell);
    (void)sodir::derived::year_start(cell);
    (void)sodir::clock::parse_rfc3339(cell);
    if (size >= sizeof(std::int64_t)) {
        std::int64_t ms = 0;
        std::memcpy(&ms, data, sizeof ms);
        (void)sodir::epoch_ms_to_date(ms);
    }
    return 0;
}
