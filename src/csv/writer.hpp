// The one CSV writer of the system: comma separator, double quotes only where
// a cell needs them, LF line ends, every record as wide as the first (the
// header), written through a buffer of the caller's size.
#pragma once

#include <cstddef>
#include <expected>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "csv/error.hpp"

namespace csv {

inline constexpr std::size_t SEC_TABLE_BUFFER = 512 * 1024;
inline constexpr std::size_t DEFAULT_BUFFER = 8 * 1024;

// A control character of a cell: a C0 control other than tab, line feed and
// carriage return, or DEL. It breaks readers that take a table for text (a
// NUL ends a C string, an escape drives a terminal); tab and the line ends
// are text, quoted where a cell needs it.
constexpr bool is_control_character(unsigned char c) {
    return (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7f;
}
// True when `text` holds a control character.
bool has_control_character(std::string_view text);
// What a writer that replaces control characters writes for each: U+FFFD.
inline constexpr std::string_view CONTROL_REPLACEMENT = "\xEF\xBF\xBD";
// `text` with each control character replaced by U+FFFD.
std::string replace_control_characters(std::string_view text);

// A cell written with U+FFFD in place of its control characters.
struct ReplacedCell {
    std::string_view row_key;  // the first cell of its record, as written
    std::string_view column;   // the header's name of its column
};
using ReplacedCellReport = std::function<void(const ReplacedCell&)>;

struct WriteOptions {
    std::size_t buffer_size = DEFAULT_BUFFER;
    // When set, the records go into this file, which finish() then moves over
    // the destination, so a half-written table never stands under its name.
    // Empty: the destination is written in place.
    std::filesystem::path temp_path;
    // When set (and temp_path is empty), the temporary file is made beside the
    // destination under a name no other writer uses (core::create_temp_beside:
    // created exclusively, links never followed, locked while open).
    bool unique_temp = false;
    // When set, every control character of a cell, in records written whole
    // or encoded, is written as U+FFFD, and each cell so written is reported
    // here once its record is written (the first record, the header, names
    // the columns). Unset, cells are written as they are.
    ReplacedCellReport on_control_character;
};

// `path` with its extension replaced by "csv.tmp" (block.csv -> block.csv.tmp).
std::filesystem::path temp_sibling(const std::filesystem::path& path);

// Appends to `out` the bytes Writer::write_record writes for `fields`, so
// records can be encoded away from the writer (on worker threads) and handed
// to it whole with Writer::write_encoded.
void append_record(std::string& out, std::span<const std::string_view> fields);

class Writer {
public:
    // Creates the file (or the temporary one), truncating an earlier one; permission bits 0666 before the umask.
    static std::expected<Writer, Error> create(const std::filesystem::path& path, const WriteOptions& options = {});

    Writer(Writer&& other) noexcept;
    Writer& operator=(Writer&& other) noexcept;
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;
    // An in-place writer hands what it still buffers to the file, ignoring
    // errors; a writer through a temporary file never moves an unfinished file
    // into place, and removes it when it made it (unique_temp).
    ~Writer();

    // Width errors leave the output untouched; Io errors come from handing a full buffer to the file.
    std::expected<void, Error> write_record(std::span<const std::string_view> fields);
    std::expected<void, Error> write_record(std::span<const std::string> fields);
    std::expected<void, Error> write_record(std::initializer_list<std::string_view> fields) {
        return write_record(std::span<const std::string_view>(fields.begin(), fields.size()));
    }

    // Whole records encoded by append_record, each `width` fields wide, copied
    // as they are. A width unlike the first record's is refused, as by write_record.
    std::expected<void, Error> write_encoded(std::string_view records, std::size_t width);

    // Hands the buffer to the file.
    std::expected<void, Error> flush();
    // Flushes, closes, and moves a temporary file over the destination.
    std::expected<void, Error> finish();
    // The same, with the temporary file moved to `destination` instead.
    std::expected<void, Error> finish_as(const std::filesystem::path& destination);
    // Flushes and closes, leaving the records under the temporary name (file()
    // still names it) for the caller to put into place with others
    // (core::commit_folder); the writer no longer removes it.
    std::expected<void, Error> close_unplaced();
    // Flushes, then has the system write the file's data to the disk (fsync).
    std::expected<void, Error> sync();

    // The file the records go to: the temporary one while there is one, else the destination.
    const std::filesystem::path& file() const { return temp_path_.empty() ? path_ : temp_path_; }
    // The destination the writer was created for.
    const std::filesystem::path& destination() const { return path_; }

private:
    Writer() = default;
    template <class S>
    std::expected<void, Error> write_fields(std::span<const S> fields);
    std::expected<void, Error> check_width(std::size_t width);
    void put_field(std::string_view field);
    // The field between quotes, its quotes doubled.
    void put_quoted(std::string_view field);
    // put_field for a writer that replaces control characters; true when it replaced some.
    bool put_cell(std::string_view field);
    void report_replaced(std::string_view row_key, std::span<const std::size_t> columns);
    std::expected<void, Error> write_encoded_replacing(std::string_view records);
    void put(const char* data, std::size_t n);
    void put_byte(char c);
    std::expected<void, Error> drain();
    void close_quietly();

    int fd_ = -1;
    std::filesystem::path path_;
    std::filesystem::path temp_path_;
    bool owns_temp_ = false;  // made by unique_temp: removed when the writer closes unfinished
    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_ = 0;
    std::size_t used_ = 0;
    std::size_t width_ = 0;
    bool have_width_ = false;
    int pending_errno_ = 0;  // a failed hand-over inside put(), reported by the record write
    ReplacedCellReport on_control_character_;
    std::vector<std::string> header_;  // kept only by a writer that replaces control characters
};

}  // namespace csv
