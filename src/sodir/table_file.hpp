// Opening a table file of the Sodir workdir for writing: every table is written
// into a temporary file of its own and moved into place only when complete.
#pragma once

#include <expected>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "csv/writer.hpp"
#include "sodir/error.hpp"

namespace sodir {

// A writer into a temporary file beside `destination` under a name no other
// run uses (created exclusively, never through a link). finish() moves it into
// place; a writer dropped unfinished removes it.
std::expected<csv::Writer, SodirError> open_table_file(const std::filesystem::path& destination);

// open_table_file() with `header` written as the first record; a failure to
// write it is SodirError::Csv "header {}: {}".
std::expected<csv::Writer, SodirError> open_table_file(const std::filesystem::path& destination,
                                                       std::span<const std::string_view> header);
std::expected<csv::Writer, SodirError> open_table_file(const std::filesystem::path& destination,
                                                       std::span<const std::string> header);

// Moves the complete table into place; a failure is an I/O error naming `destination`.
std::expected<void, SodirError> finish_table_file(csv::Writer& writer, const std::filesystem::path& destination);

}  // namespace sodir
