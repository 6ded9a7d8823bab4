// The bulk submissions archive: its directory, its entries read under the
// document cap and inflated, whatever sizes the archive states.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_util.hpp"
#include "sec/extract/documents.hpp"
#include "sec/extract/zip_archive.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::MemFile file(data, size);
    if (!file.ok()) return 0;
    auto archive = sec::extract::ZipArchive::open(file.path());
    if (!archive) return 0;
    // A small cap keeps each run quick; the sizes stated above it are refused unread.
    constexpr std::size_t cap = std::size_t{1} << 20;
    for (std::uint64_t i = 0; i < archive->size() && i < 64; ++i) {
        (void)archive->name(i);
        auto entry = archive->read(i, cap);
        if (!entry) continue;
        auto content = sec::extract::entry_content(std::move(*entry));
        if (content && content->size() > cap) __builtin_trap();
    }
    (void)archive->find("CIK0000000001.json");
    return 0;
}
