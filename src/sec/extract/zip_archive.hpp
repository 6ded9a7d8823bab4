// The one adapter over libzip: the bulk submissions archive, opened once, its
// entries found by name through the archive directory, and entry bytes taken
// out on the calling thread so that inflating them can run on the pool.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "sec/error.hpp"

namespace sec::extract {

// One entry's bytes as stored, with what is needed to turn them into its content.
struct ZipEntryData {
    std::string bytes;
    bool deflated = false;     // raw deflate data; otherwise the content itself
    std::uint32_t crc = 0;     // of the content
    std::uint64_t size = 0;    // of the content
};

class ZipArchive {
public:
    // An unopenable file is SecError::Io; an unreadable archive directory SecError::Zip.
    static std::expected<ZipArchive, SecError> open(const std::filesystem::path& path);

    ZipArchive(ZipArchive&& other) noexcept;
    ZipArchive& operator=(ZipArchive&& other) noexcept;
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;
    ~ZipArchive();

    std::uint64_t size() const;
    // The entry of exactly that stored name.
    std::optional<std::uint64_t> find(std::string_view name) const;
    // The name as stored; nothing when it cannot be read.
    std::optional<std::string> name(std::uint64_t index) const;
    // Nothing when the entry cannot be opened or read, or when its content
    // or its stored bytes would pass `max_bytes`. The sizes the archive
    // states only bound the reading: memory grows with the bytes actually there.
    std::optional<ZipEntryData> read(std::uint64_t index, std::size_t max_bytes) const;

private:
    ZipArchive() = default;
    void* zip_ = nullptr;  // zip_t*, kept out of this header
};

// The entry's content, checked against its size and CRC; nothing when the
// data is damaged. The output grows as the data inflates, never past the
// size `read` accepted. Safe on any thread.
std::optional<std::string> entry_content(ZipEntryData data);

}  // namespace sec::extract
