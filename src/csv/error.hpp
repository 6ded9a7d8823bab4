// The failure value of the shared CSV reader and writer. Callers wrap it into
// their own side's error, adding the step and the file ("row {}: {}").
#pragma once

#include <cstdint>
#include <string>
#include <system_error>

namespace csv {

struct Error {
    // Io ends the reading or writing; Quote, Utf8 and Width concern one record
    // only, and the reader can go on with the next record after them.
    enum class Kind : std::uint8_t { Io, Quote, Utf8, Width };

    Kind kind = Kind::Io;
    std::string text;
    std::error_code code;  // Io only: the operating system's error

    static Error io(std::error_code ec) { return {Kind::Io, ec.message(), ec}; }
    static Error io_errno(int e) { return io(std::error_code(e, std::generic_category())); }

    bool ends_reading() const { return kind == Kind::Io; }
    const std::string& render() const { return text; }
};

}  // namespace csv
