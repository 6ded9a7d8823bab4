// The one CSV reader of the system: comma-separated, double-quote quoting with
// doubled quotes, streamed record by record through a small buffer. The
// options cover what the different callers need (strict or ragged widths,
// bare CR line ends, empty lines, UTF-8 checking).
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "csv/error.hpp"

namespace csv {

// One record: its fields unquoted, each followed by one ',' but the last (so
// runs of plain fields are copied from the input in one piece), and the end
// offset of each field.
struct Record {
    std::string bytes;
    std::vector<std::size_t> ends;

    std::size_t size() const { return ends.size(); }
    bool empty() const { return ends.empty(); }
    std::string_view operator[](std::size_t i) const {
        std::size_t begin = i == 0 ? 0 : ends[i - 1] + 1;
        return std::string_view(bytes).substr(begin, ends[i] - begin);
    }
    void push_back(std::string_view field) {
        if (!ends.empty()) bytes.push_back(',');
        bytes.append(field);
        ends.push_back(bytes.size());
    }
    std::vector<std::string> to_strings() const;
    void clear() {
        bytes.clear();
        ends.clear();
    }
};

struct ReadOptions {
    // A data record whose field count differs from the header's is refused
    // (Error::Kind::Width); otherwise records of any length are delivered.
    bool strict_width = false;
    // Short records get empty fields appended up to the header's width; longer
    // records stay whole.
    bool pad_short = false;
    // A CR not followed by LF ends a record too; otherwise only LF and CRLF do,
    // and a lone CR is part of the field.
    bool bare_cr_ends_record = false;
    // Empty lines yield no record; otherwise an empty line is a record of one empty field.
    bool skip_empty_lines = true;
    // A record with a field that is not valid UTF-8 is refused (Error::Kind::Utf8).
    bool validate_utf8 = true;
    std::size_t buffer_size = 8 * 1024;
};

class Reader {
public:
    // Opens the file; a UTF-8 byte-order mark at its very start is skipped.
    // Only an Io error here.
    static std::expected<Reader, Error> open(const std::filesystem::path& path, const ReadOptions& options = {});

    Reader(Reader&& other) noexcept;
    Reader& operator=(Reader&& other) noexcept;
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
    ~Reader();

    // Reads the first record as the header (an empty file gives an empty
    // header). Without this call every record is delivered by next().
    std::expected<void, Error> read_header();
    const Record& header() const { return header_; }

    // The next record into `out`: true when one was read, false at the end of
    // the input. After a Quote, Utf8 or Width error the reader stands at the
    // following record and can go on; after an Io error it is at its end.
    std::expected<bool, Error> next(Record& out);

    // The line on which the last record delivered (or refused) began, from 1.
    std::uint64_t record_line() const { return record_line_; }

private:
    Reader() = default;
    bool fill();  // false at end of input or on a read failure (io_error_ set)
    std::expected<bool, Error> parse_record(Record& out);
    std::expected<bool, Error> check(Record& out);

    int fd_ = -1;
    ReadOptions options_;
    std::unique_ptr<char[]> buffer_;
    std::size_t pos_ = 0;
    std::size_t len_ = 0;
    bool eof_ = false;
    std::optional<Error> io_error_;
    bool have_header_ = false;
    Record header_;
    std::uint64_t line_ = 1;
    std::uint64_t record_line_ = 0;
    // Non-zero when a byte of the record being read (or one near it) is not
    // ASCII; all-ASCII records need no UTF-8 check.
    unsigned non_ascii_ = 0;
};

// The first column named exactly `name`, or nothing.
std::optional<std::size_t> find_column(const Record& header, std::string_view name);

// How many columns are named exactly `name`.
std::size_t count_column(const Record& header, std::string_view name);

}  // namespace csv
