// The streaming CSV reader. Parsing is a small state machine that scans the
// buffer sixteen bytes at a time, copies whole runs of ordinary bytes at once
// and resumes across buffer refills, so the buffer can be as small as the
// callers like.
#include "csv/reader.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/format.hpp"
#include "text/utf8.hpp"

namespace csv {

namespace {

constexpr std::string_view BOM = "\xEF\xBB\xBF";

// Bytes scanned at once. The buffer has this much slack after its capacity, so
// a block may be loaded from any position below the data's end; the bits for
// bytes past the data are masked off.
constexpr std::size_t BLOCK = 16;

enum class State : std::uint8_t { FieldStart, Unquoted, Quoted };

// For one block: bit i of `special` is set when byte i is one of the bytes
// searched for, bit i of `high` when byte i is not ASCII.
struct BlockScan {
    unsigned special;
    unsigned high;
};

// For one block of an unquoted run: the commas, the other bytes that end the
// run (" LF CR) and the bytes that are not ASCII.
struct UnquotedScan {
    unsigned commas;
    unsigned others;
    unsigned high;
};

inline UnquotedScan scan_unquoted(const char* p) {
#if defined(__SSE2__)
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i o = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('"')),
                                   _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\r'))));
    return {static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(',')))),
            static_cast<unsigned>(_mm_movemask_epi8(o)), static_cast<unsigned>(_mm_movemask_epi8(v))};
#else
    UnquotedScan r{0, 0, 0};
    for (std::size_t i = 0; i < BLOCK; ++i) {
        char c = p[i];
        if (c == ',') r.commas |= 1u << i;
        if (c == '"' || c == '\n' || c == '\r') r.others |= 1u << i;
        if (static_cast<unsigned char>(c) >= 0x80) r.high |= 1u << i;
    }
    return r;
#endif
}

// The bytes that matter inside a quoted field: the quote, and LF for line numbers.
inline BlockScan scan_quoted(const char* p) {
#if defined(__SSE2__)
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i m = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('"')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\n')));
    return {static_cast<unsigned>(_mm_movemask_epi8(m)), static_cast<unsigned>(_mm_movemask_epi8(v))};
#else
    BlockScan r{0, 0};
    for (std::size_t i = 0; i < BLOCK; ++i) {
        char c = p[i];
        if (c == '"' || c == '\n') r.special |= 1u << i;
        if (static_cast<unsigned char>(c) >= 0x80) r.high |= 1u << i;
    }
    return r;
#endif
}

std::optional<std::size_t> first_invalid_field(const Record& r) {
    // The separators between fields are ASCII, so a character split across two
    // fields makes the joined bytes invalid as well.
    if (text::valid_utf8(r.bytes)) return std::nullopt;
    for (std::size_t i = 0; i < r.size(); ++i)
        if (!text::valid_utf8(r[i])) return i;
    return std::nullopt;  // unreachable: some field must be the invalid one
}

}  // namespace

std::vector<std::string> Record::to_strings() const {
    std::vector<std::string> out;
    out.reserve(size());
    for (std::size_t i = 0; i < size(); ++i) out.emplace_back((*this)[i]);
    return out;
}

std::expected<Reader, Error> Reader::open(const std::filesystem::path& path, const ReadOptions& options) {
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return std::unexpected(Error::io_errno(errno));

    Reader r;
    r.fd_ = fd;
    r.options_ = options;
    // Room for the whole byte-order mark, whatever buffer size was asked for.
    r.options_.buffer_size = std::max<std::size_t>(options.buffer_size, BOM.size());
    r.buffer_ = std::make_unique<char[]>(r.options_.buffer_size + BLOCK);
    while (r.len_ < BOM.size()) {
        ssize_t n = ::read(fd, r.buffer_.get() + r.len_, r.options_.buffer_size - r.len_);
        if (n > 0) {
            r.len_ += static_cast<std::size_t>(n);
        } else if (n == 0) {
            r.eof_ = true;
            break;
        } else if (errno != EINTR) {
            r.io_error_ = Error::io_errno(errno);
            r.eof_ = true;
            break;
        }
    }
    if (std::string_view(r.buffer_.get(), r.len_).starts_with(BOM)) r.pos_ = BOM.size();
    return r;
}

Reader::Reader(Reader&& other) noexcept { *this = std::move(other); }

Reader& Reader::operator=(Reader&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        options_ = other.options_;
        buffer_ = std::move(other.buffer_);
        pos_ = other.pos_;
        len_ = other.len_;
        eof_ = other.eof_;
        io_error_ = std::move(other.io_error_);
        have_header_ = other.have_header_;
        header_ = std::move(other.header_);
        line_ = other.line_;
        record_line_ = other.record_line_;
    }
    return *this;
}

Reader::~Reader() {
    if (fd_ >= 0) ::close(fd_);
}

bool Reader::fill() {
    pos_ = 0;
    len_ = 0;
    if (eof_) return false;
    for (;;) {
        ssize_t n = ::read(fd_, buffer_.get(), options_.buffer_size);
        if (n > 0) {
            len_ = static_cast<std::size_t>(n);
            return true;
        }
        if (n == 0) {
            eof_ = true;
            return false;
        }
        if (errno == EINTR) continue;
        io_error_ = Error::io_errno(errno);
        eof_ = true;
        return false;
    }
}

std::expected<void, Error> Reader::read_header() {
    auto r = parse_record(header_);
    if (!r) return std::unexpected(std::move(r.error()));
    if (!*r) header_.clear();
    have_header_ = true;
    return {};
}

std::expected<bool, Error> Reader::next(Record& out) { return parse_record(out); }

std::expected<bool, Error> Reader::check(Record& out) {
    if (have_header_) {
        if (options_.strict_width && out.size() != header_.size())
            return std::unexpected(Error{Error::Kind::Width,
                                         core::format("record on line {} has {} fields, but the header has {}",
                                                      record_line_, out.size(), header_.size()),
                                         {}});
        if (options_.pad_short)
            while (out.size() < header_.size()) out.push_back({});
    }
    if (options_.validate_utf8 && non_ascii_ != 0) {
        if (auto bad = first_invalid_field(out))
            return std::unexpected(Error{Error::Kind::Utf8,
                                         core::format("record on line {}: field {} is not valid UTF-8",
                                                      record_line_, *bad + 1),
                                         {}});
    }
    return true;
}

std::expected<bool, Error> Reader::parse_record(Record& out) {
    out.clear();
    non_ascii_ = 0;
    auto io_failure = [this]() -> std::unexpected<Error> {
        Error e = std::move(*io_error_);
        io_error_.reset();
        return std::unexpected(std::move(e));
    };
    auto peek = [this]() -> int {
        if (pos_ == len_ && !fill()) return -1;
        return static_cast<unsigned char>(buffer_[pos_]);
    };
    auto end_field = [&out] { out.ends.push_back(out.bytes.size()); };

    // Line ends before any field: empty lines.
    State state = State::FieldStart;
    for (;;) {
        record_line_ = line_;
        int c = peek();
        if (c < 0) {
            if (io_error_) return io_failure();
            return false;
        }
        if (c == '\n') {
            ++pos_;
            ++line_;
        } else if (c == '\r') {
            ++pos_;
            int d = peek();
            if (d == '\n') {
                ++pos_;
                ++line_;
            } else if (d < 0 && io_error_) {
                return io_failure();
            } else if (options_.bare_cr_ends_record) {
                ++line_;
            } else {
                // A lone CR is data: the record's first field begins with it.
                out.bytes.push_back('\r');
                state = State::Unquoted;
                break;
            }
        } else {
            break;
        }
        if (!options_.skip_empty_lines) {
            end_field();
            return check(out);
        }
    }

    for (;;) {
        switch (state) {
            case State::FieldStart: {
                int c = peek();
                if (c < 0) {  // end of input right after a comma: an empty last field
                    if (io_error_) return io_failure();
                    end_field();
                    return check(out);
                }
                if (c == '"') {
                    ++pos_;
                    state = State::Quoted;
                } else {
                    state = State::Unquoted;
                }
                break;
            }
            case State::Unquoted: {
                // Plain fields are copied as one run, separators included; the
                // run stops at a quote, LF or CR, or at the end of the buffer.
                const char* b = buffer_.get();
                const std::size_t run = pos_;
                std::size_t p = pos_;
                std::size_t stop = len_;
                std::size_t field_begin = SIZE_MAX;  // where a field begins after a comma of this run
                while (p < len_) {
                    const UnquotedScan scan = scan_unquoted(b + p);
                    non_ascii_ |= scan.high;  // may include bytes after the record: that only costs a check
                    const unsigned valid = len_ - p < BLOCK ? (1u << (len_ - p)) - 1 : ~0u;
                    const unsigned others = scan.others & valid;
                    unsigned commas = scan.commas & valid;
                    if (others != 0) commas &= (others & (0u - others)) - 1;  // only those before the first other
                    for (; commas != 0; commas &= commas - 1) {
                        const std::size_t q = p + static_cast<std::size_t>(__builtin_ctz(commas));
                        out.ends.push_back(out.bytes.size() + (q - run));
                        field_begin = q + 1;
                    }
                    if (others != 0) {
                        stop = p + static_cast<std::size_t>(__builtin_ctz(others));
                        break;
                    }
                    p += BLOCK;
                }
                out.bytes.append(b + run, stop - run);
                pos_ = stop;
                if (pos_ == len_) {
                    const bool at_field_start = field_begin == len_;  // the buffer ended with a comma
                    if (!fill()) {
                        if (io_error_) return io_failure();
                        end_field();
                        return check(out);
                    }
                    if (at_field_start) state = State::FieldStart;
                    break;
                }
                if (b[pos_] == '"' && pos_ == field_begin) {  // the opening quote of the next field
                    ++pos_;
                    state = State::Quoted;
                    break;
                }
                const char c = b[pos_++];
                if (c == '\n') {
                    ++line_;
                    end_field();
                    return check(out);
                }
                if (c == '"') {
                    // A quote inside an unquoted field, or after a closing quote, is kept as text.
                    out.bytes.push_back('"');
                    break;
                }
                // '\r'
                int d = peek();
                if (d == '\n') {
                    ++pos_;
                    ++line_;
                    end_field();
                    return check(out);
                }
                if (d < 0 && io_error_) return io_failure();
                if (options_.bare_cr_ends_record) {
                    ++line_;
                    end_field();
                    return check(out);
                }
                out.bytes.push_back('\r');
                break;
            }
            case State::Quoted: {
                const char* b = buffer_.get();
                std::size_t p = pos_;
                std::size_t stop = len_;
                bool closed = false;
                while (p < len_ && !closed) {
                    const BlockScan scan = scan_quoted(b + p);
                    non_ascii_ |= scan.high;
                    unsigned mask = scan.special;
                    if (len_ - p < BLOCK) mask &= (1u << (len_ - p)) - 1;
                    for (; mask != 0; mask &= mask - 1) {
                        const std::size_t q = p + static_cast<std::size_t>(__builtin_ctz(mask));
                        if (b[q] == '"') {
                            stop = q;
                            closed = true;
                            break;
                        }
                        ++line_;
                    }
                    p += BLOCK;
                }
                out.bytes.append(b + pos_, stop - pos_);
                pos_ = stop;
                if (!closed) {
                    if (!fill()) {
                        if (io_error_) return io_failure();
                        return std::unexpected(Error{
                            Error::Kind::Quote,
                            core::format("record on line {}: quoted field not closed before the end of input",
                                         record_line_),
                            {}});
                    }
                    break;
                }
                ++pos_;
                int d = peek();
                if (d == '"') {
                    out.bytes.push_back('"');
                    ++pos_;
                } else {
                    if (d < 0 && io_error_) return io_failure();
                    state = State::Unquoted;
                }
                break;
            }
        }
    }
}

std::optional<std::size_t> find_column(const Record& header, std::string_view name) {
    for (std::size_t i = 0; i < header.size(); ++i)
        if (header[i] == name) return i;
    return std::nullopt;
}

std::size_t count_column(const Record& header, std::string_view name) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < header.size(); ++i)
        if (header[i] == name) ++n;
    return n;
}

}  // namespace csv
