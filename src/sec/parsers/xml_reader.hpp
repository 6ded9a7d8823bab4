// A pull reader of XML events, the one place that talks to the XML library.
// The filing readers see tags, text and references as written, one event at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace sec::parsers::xml_reader {

enum class EventKind : std::uint8_t {
    Start,      // <name ...>
    End,        // </name>
    Empty,      // <name .../>, one event, never a start and an end
    Text,       // character data between markup, as written (never holds a reference)
    Reference,  // one &name; or &#n; or &#xh;
    Eof,        // end of input; elements still open are not an error
};

// The views stay valid until the next call of Reader::next. Names, texts and
// reference names are valid UTF-8 (the reader fails a document on any byte
// sequence that is not), and a Text event never holds '&' or '<'.
struct Event {
    EventKind kind = EventKind::Eof;
    // Start, End, Empty: the tag name as written, prefix included.
    // Reference: what stands between '&' and ';' ("amp", "#38", "#x26").
    std::string_view name;
    // Start, Empty: the whole tag from '<' to '>'. End: the whole end tag.
    // Text: the bytes as written. Reference: "&...;".
    std::string_view raw;
};

// Open elements deeper than this fail the document: real filings nest a dozen
// levels, and each open element costs memory in the reader and in the caller.
inline constexpr std::size_t MAX_DEPTH = 4096;

// Read size of a file reader unless the caller asks for another; a read that
// ends inside one long token makes the next read larger.
inline constexpr std::size_t FILE_BUFFER_BYTES = 8192;

// Documents larger than this fail unread: the largest ownership forms and 13F
// information tables are a few tens of megabytes.
inline constexpr std::size_t MAX_DOCUMENT_BYTES = std::size_t{256} << 20;

// Reads one document as UTF-8 whatever its declaration says, without namespace
// processing, and never loads a DTD or an external entity. Comments, CDATA
// sections, declarations, processing instructions and the document type are
// read and dropped. An end tag that does not match its start tag is a failure.
class Reader {
public:
    // `document` must outlive the reader. Over MAX_DOCUMENT_BYTES, the first
    // call of next() fails.
    static Reader over(std::string_view document);
    // Streams the file through a buffer of `buffer_bytes`; fails when it cannot
    // be opened, is not a regular file or is larger than MAX_DOCUMENT_BYTES.
    static std::expected<Reader, std::string> open(const std::filesystem::path& path,
                                                   std::size_t buffer_bytes = FILE_BUFFER_BYTES);
    // The same over a file already open: the reader takes `fd` (and closes it
    // whatever the outcome) and reads it from its current offset; `name` names
    // it in the messages.
    static std::expected<Reader, std::string> adopt(int fd, std::string_view name,
                                                    std::size_t buffer_bytes = FILE_BUFFER_BYTES);

    Reader(Reader&&) noexcept;
    Reader& operator=(Reader&&) noexcept;
    ~Reader();

    // The next event, or the reader's failure text. After Eof or a failure every
    // further call gives the same again.
    std::expected<Event, std::string> next() {
        // Events already parsed are handed out here, without a call into the reader.
        if (cursor_ != end_) return *cursor_++;
        return parse_more();
    }

    // The most events the reader has held parsed but not yet handed out, over
    // the document so far: some thousands at most, whatever the document's size.
    std::size_t most_events_queued() const;

    struct State;

private:
    explicit Reader(std::unique_ptr<State> state);
    std::expected<Event, std::string> parse_more();

    std::unique_ptr<State> state_;
    // The events of the slice parsed last that are not handed out yet.
    const Event* cursor_ = nullptr;
    const Event* end_ = nullptr;
};

// How many readers this process has started (over, open and adopt): a count
// that tests read to see how often documents are parsed.
std::uint64_t readers_started();

// The start tag of the root element, whole from '<' to '>', when `head` (the
// first bytes of a document) shows it: only a byte order mark, white space,
// the XML declaration, processing instructions, comments and a document type
// declaration may stand before it. Nothing when the head ends first or holds
// anything else there. A light look at the first bytes, not a reading: the
// document may still fail the reader later.
std::optional<std::string_view> root_start_tag(std::string_view head);

// The name (prefix included) of a start or empty-element tag given whole, as
// written from '<' on; empty when the text is no such tag.
std::string_view tag_name(std::string_view tag);

// The raw value (between the quotes, references left as written) of the first
// attribute of a start or empty-element tag named exactly `name`; nothing when
// there is none or when an attribute before it is malformed.
std::optional<std::string_view> raw_attribute(std::string_view tag, std::string_view name);

}  // namespace sec::parsers::xml_reader
