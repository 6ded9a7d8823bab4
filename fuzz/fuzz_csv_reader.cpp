// The CSV reader with the option sets its callers use, chosen by the first byte.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_util.hpp"
#include "csv/reader.hpp"

// The first byte picks the options. Bits 0 to 4 switch the five checks on or off, bit 5 picks a
// 7-byte buffer instead of 8 KiB, and bit 6 reads a header first. The remaining bytes are the
// file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    csv::ReadOptions options;
    options.strict_width = data[0] & 1;
    options.pad_short = data[0] & 2;
    options.bare_cr_ends_record = data[0] & 4;
    options.skip_empty_lines = data[0] & 8;
    options.validate_utf8 = data[0] & 16;
    options.buffer_size = (data[0] & 32) ? 7 : 8 * 1024;
    fuzz::MemFile file(data + 1, size - 1);
    if (!file.ok()) return 0;
    auto reader = csv::Reader::open(file.path(), options);
    if (!reader) return 0;
    if (data[0] & 64) (void)reader->read_header();
    csv::Record record;
    // The loop is capped at a million records. next giving false ends the input, and only an Io
    // error stops it. Any other error leads to asking for the next record.
    for (int i = 0; i < 1000000; ++i) {
        auto r = reader->next(record);
        if (r && !*r) break;
        if (!r && r.error().kind == csv::Error::Kind::Io) break;
    }
    return 0;
}
