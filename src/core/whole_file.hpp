// Reading a whole file into memory, bounded: only regular files, only up to a
// size the caller states, and running out of memory is a failure like any other.
#pragma once

#include <cstddef>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace core {

// The bytes of the regular file at `path`, read into `buffer` (grown as
// needed and reused between calls; its size afterwards is not the file's).
// Fails with "{path}: not a regular file", "{path}: larger than {max_bytes}
// bytes", "{path}: out of memory" or "open {path}: {reason}"/"read ...".
// The view lives as long as `buffer` is unchanged.
std::expected<std::string_view, std::string> read_whole_file(const std::filesystem::path& path, std::string& buffer,
                                                             std::size_t max_bytes);

// The same over a file the caller has opened and keeps (`fd`, named `name` in
// the messages), read from its start whatever its offset; the descriptor is
// left open.
std::expected<std::string_view, std::string> read_whole_open_file(int fd, std::string_view name, std::string& buffer,
                                                                  std::size_t max_bytes);

}  // namespace core
