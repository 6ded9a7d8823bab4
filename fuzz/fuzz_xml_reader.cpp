// The XML event reader over a document in memory and through a small file buffer.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_util.hpp"
#include "sec/parsers/xml_reader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using sec::parsers::xml_reader::EventKind;
    using sec::parsers::xml_reader::Reader;
    // Events are read until Eof, an error, or a million events. The raw text of each start or
    // empty tag is searched for an id attribute.
    auto drain = [](Reader r) {
        for (int i = 0; i < 1000000; ++i) {
            auto e = r.next();
            if (!e || e->kind == EventKind::Eof) return;
            if (e->kind == EventKind::Start || e->kind == EventKind::Empty)
                (void)sec::parsers::xml_reader::raw_attribute(e->raw, "id");
        }
    };
    drain(Reader::over(fuzz::text(data, size)));
    fuzz::MemFile file(data, size);
    if (!file.ok()) return 0;
    // The same bytes are read again from a file through a 7-byte buffer, so tags and text cross
    // buffer boundaries.
    if (auto r = Reader::open(file.path(), 7)) drain(std::move(*r));
    return 0;
}
