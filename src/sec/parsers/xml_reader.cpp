// The XML pull reader on expat. Expat pushes callbacks; the reader parses one
// slice of input at a time, queues that slice's events and hands them out one by one.
#include "sec/parsers/xml_reader.hpp"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <exception>
#include <functional>
#include <utility>
#include <vector>

#include <expat.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/format.hpp"

namespace sec::parsers::xml_reader {

namespace {

// An in-memory document is handed to expat in one call, so no token is ever
// scanned twice; expat is suspended once this many events are queued and
// resumed when they are handed out, so the queue stays small whatever the
// document's length. File reads are suspended the same way, since a read grown
// for one long token may hold a great many small ones. Each pause makes expat
// count lines over what it parsed (some 13% of the parse), so the queue is
// large enough that most filings are read without one.
constexpr std::size_t QUEUE_EVENTS = 16384;
// A pause takes effect after the token at hand, which may queue one more event.
constexpr std::size_t SUSPEND_AT_EVENTS = QUEUE_EVENTS - 64;

// A file feed that yields no event (one long token is still open) doubles the
// next read, up to this size, so expat rescans the open token a logarithmic
// number of times rather than once per read.
constexpr std::size_t MAX_FILE_READ_BYTES = 16 << 20;

constexpr bool is_xml_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Relaxed: a count, read by tests once the readers it counts are done.
std::atomic<std::uint64_t> started_readers{0};

// Filings are small and read by the thousand on each worker thread, so a
// reader's parser and event queue are kept for the thread's next reader rather
// than built and freed per document. A parser that read much keeps what it
// grew (name pool, buffer), so it is freed instead of kept.
constexpr std::size_t SPARE_STATES_PER_THREAD = 4;
constexpr std::size_t MAX_KEPT_INPUT_BYTES = 1 << 20;
constexpr std::size_t MAX_KEPT_EVENTS = QUEUE_EVENTS;
constexpr std::size_t EVENTS_RESERVED = 256;

// Expat keys its name tables with a random salt against crafted collisions and
// would draw a fresh one from the system for every document; a reused parser
// takes one drawn per thread instead. Zero leaves the choice to expat.
unsigned long thread_hash_salt() {
    thread_local const unsigned long salt = [] {
        unsigned long value = 0;
        if (::getrandom(&value, sizeof value, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof value)) value = 0;
        return value;
    }();
    return salt;
}

}  // namespace

struct Reader::State {
    XML_Parser parser = nullptr;

    // Input: either a document in memory or an open file.
    std::string_view memory;
    std::size_t memory_offset = 0;
    int fd = -1;
    std::size_t buffer_bytes = FILE_BUFFER_BYTES;
    std::string path_text;
    std::size_t input_bytes = 0;  // handed to expat so far

    // Events of the slice parsed last, handed out by the reader's cursor.
    std::vector<Event> events;
    // The bytes expat is parsing in this slice; text that points into them is
    // the input as written, anything else expat made up (a newline, a reference).
    const char* input_begin = nullptr;
    const char* input_end = nullptr;

    bool finished = false;
    std::optional<std::string> failure;
    bool suspended = false;  // expat paused mid-document, resumed by the next feed
    bool final_fed = false;  // the input expat holds ends the document
    std::size_t most_events = 0;  // the largest slice of events queued at once

    // Blank lines before the XML declaration are common in filings and make
    // expat refuse the declaration, so the byte-order mark and any white space
    // at the very start are dropped before expat sees them.
    bool at_start = true;
    std::size_t bom_matched = 0;

    // Callback state.
    std::size_t depth = 0;
    bool in_cdata = false;
    bool skip_next_end = false;  // expat reports <a/> as start + end; the end is not ours
    std::string abort_reason;

    ~State() {
        if (parser != nullptr) XML_ParserFree(parser);
        close_input();
    }

    void close_input() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }

    // Ready for a new document: every per-document field as new, the parser
    // reset (or made) with the reader's settings. False when out of memory.
    bool begin() {
        close_input();
        memory = {};
        memory_offset = 0;
        buffer_bytes = FILE_BUFFER_BYTES;
        path_text.clear();
        input_bytes = 0;
        events.clear();
        if (events.capacity() < EVENTS_RESERVED) events.reserve(EVENTS_RESERVED);
        input_begin = input_end = nullptr;
        finished = false;
        failure.reset();
        suspended = false;
        final_fed = false;
        most_events = 0;
        at_start = true;
        bom_matched = 0;
        depth = 0;
        in_cdata = false;
        skip_next_end = false;
        abort_reason.clear();
        if (parser != nullptr && XML_ParserReset(parser, "UTF-8") == XML_FALSE) {
            XML_ParserFree(parser);
            parser = nullptr;
        }
        return create_parser();
    }

    // Whether this state may serve another document on this thread.
    bool worth_keeping() const {
        return parser != nullptr && input_bytes <= MAX_KEPT_INPUT_BYTES && buffer_bytes <= MAX_KEPT_INPUT_BYTES &&
               events.capacity() <= MAX_KEPT_EVENTS;
    }

    // The bytes of the token expat is reporting, as they stand in the input.
    std::string_view current_raw() const {
        int offset = 0;
        int size = 0;
        const char* buffer = XML_GetInputContext(parser, &offset, &size);
        int count = XML_GetCurrentByteCount(parser);
        if (buffer == nullptr || count <= 0 || offset < 0 || offset + count > size) return {};
        return {buffer + offset, static_cast<std::size_t>(count)};
    }

    void abort(std::string reason) {
        if (abort_reason.empty()) abort_reason = std::move(reason);
        XML_StopParser(parser, XML_FALSE);
    }

    // Queues one event. Growing is kept out of line: a callback runs for every
    // token, and the queue rarely grows once a few documents have warmed it up.
    // A full queue pauses expat after the token at hand; the size, not the
    // capacity, is what counts, so the queue never outgrows the limit by more
    // than the few events one token yields.
    void add(EventKind kind, std::string_view name, std::string_view raw) {
        if (events.size() == events.capacity()) [[unlikely]]
            if (!grow_events()) return;
        events.push_back(Event{kind, name, raw});
        if (events.size() >= SUSPEND_AT_EVENTS && !suspended) [[unlikely]] suspend();
    }
    [[gnu::noinline]] void suspend() {
        if (XML_StopParser(parser, XML_TRUE) == XML_STATUS_OK) suspended = true;
    }
    // False when memory ran out: the document then fails. Nothing may be
    // thrown through expat's frames.
    [[gnu::noinline]] bool grow_events() {
        try {
            std::size_t want = events.capacity() * 2 + EVENTS_RESERVED;
            // Doubling stops at the queue's size, so a state that paused is still worth keeping.
            if (events.capacity() < QUEUE_EVENTS) want = std::min(want, QUEUE_EVENTS);
            events.reserve(want);
        } catch (const std::exception&) {
            abort("out of memory queuing events");
            return false;
        }
        return true;
    }

    void push_reference(std::string_view raw) {
        // raw is "&...;": the name is what stands between.
        std::string_view name = raw.size() >= 2 ? raw.substr(1, raw.size() - 2) : std::string_view{};
        add(EventKind::Reference, name, raw);
    }

    static void XMLCALL on_start(void* user, const XML_Char* name, const XML_Char**) {
        auto& s = *static_cast<State*>(user);
        if (++s.depth > MAX_DEPTH) {
            s.abort(core::format("elements nested deeper than {}", MAX_DEPTH));
            return;
        }
        std::string_view raw = s.current_raw();
        if (raw.empty()) {
            s.abort("tag bytes unavailable");
            return;
        }
        bool empty = raw.size() >= 2 && raw.substr(raw.size() - 2) == "/>";
        // Without namespace processing expat's name is the name as written.
        s.add(empty ? EventKind::Empty : EventKind::Start, raw.substr(1, std::strlen(name)), raw);
        s.skip_next_end = empty;
    }

    static void XMLCALL on_end(void* user, const XML_Char* name) {
        auto& s = *static_cast<State*>(user);
        if (s.depth > 0) --s.depth;
        if (s.skip_next_end) {
            s.skip_next_end = false;
            return;
        }
        std::string_view raw = s.current_raw();
        if (raw.empty()) {
            s.abort("tag bytes unavailable");
            return;
        }
        s.add(EventKind::End, raw.substr(2, std::strlen(name)), raw);
    }

    // Whether `data` lies in the slice being parsed.
    bool in_input(const char* data) {
        if (input_begin == nullptr && !find_input()) return false;
        std::less<const char*> before;
        return !before(data, input_begin) && before(data, input_end);
    }
    // The slice is where expat keeps it for the whole parse call, so it is
    // looked up once, on the first text of the call.
    [[gnu::noinline]] bool find_input() {
        int offset = 0;
        int size = 0;
        const char* buffer = XML_GetInputContext(parser, &offset, &size);
        if (buffer == nullptr || size <= 0) return false;
        input_begin = buffer;
        input_end = buffer + size;
        return true;
    }

    // Text as written, joined to the text event before it when the two touch.
    void add_text(std::string_view raw) {
        if (!events.empty()) {
            Event& last = events.back();
            if (last.kind == EventKind::Text && last.raw.data() + last.raw.size() == raw.data()) {
                last.raw = std::string_view(last.raw.data(), last.raw.size() + raw.size());
                return;
            }
        }
        add(EventKind::Text, {}, raw);
    }

    // A newline, a predefined entity or a character reference: expat hands it
    // over decoded, so its bytes are looked up in the input.
    [[gnu::noinline]] void add_decoded_text() {
        std::string_view raw = current_raw();
        if (raw.empty()) return;
        if (raw.front() == '&') push_reference(raw);
        else add_text(raw);
    }

    static void XMLCALL on_text(void* user, const XML_Char* data, int length) {
        auto& s = *static_cast<State*>(user);
        if (s.in_cdata) return;  // CDATA content never reaches a field
        // Plain character data is handed over where it stands in the input.
        if (length > 0 && s.in_input(data)) s.add_text(std::string_view(data, static_cast<std::size_t>(length)));
        else s.add_decoded_text();
    }

    // Everything without a handler of its own lands here: declarations, comments,
    // processing instructions, the document type and, because this handler is set,
    // references to entities a DTD declares, which expat then leaves unexpanded.
    static void XMLCALL on_default(void* user, const XML_Char* data, int length) {
        auto& s = *static_cast<State*>(user);
        if (s.depth == 0 || s.in_cdata || length < 3) return;
        std::string_view raw(data, static_cast<std::size_t>(length));
        if (raw.front() == '&' && raw.back() == ';') s.push_reference(raw);
    }

    static void XMLCALL on_cdata_start(void* user) { static_cast<State*>(user)->in_cdata = true; }
    static void XMLCALL on_cdata_end(void* user) { static_cast<State*>(user)->in_cdata = false; }

    bool create_parser() {
        // An explicit encoding overrides the document's declaration.
        if (parser == nullptr) parser = XML_ParserCreate("UTF-8");
        if (parser == nullptr) return false;
        if (unsigned long salt = thread_hash_salt(); salt != 0) XML_SetHashSalt(parser, salt);
        XML_SetUserData(parser, this);
        XML_SetElementHandler(parser, on_start, on_end);
        XML_SetCharacterDataHandler(parser, on_text);
        XML_SetCdataSectionHandler(parser, on_cdata_start, on_cdata_end);
        XML_SetDefaultHandler(parser, on_default);
        // No external entity handler and no parameter-entity parsing: nothing
        // outside the document is ever opened.
        XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);
        return true;
    }

    std::string expat_message() const {
        XML_Error code = XML_GetErrorCode(parser);
        return core::format("{} at line {}, column {}", XML_ErrorString(code),
                            static_cast<std::uint64_t>(XML_GetCurrentLineNumber(parser)),
                            static_cast<std::uint64_t>(XML_GetCurrentColumnNumber(parser)));
    }

    void after_parse(XML_Status status, bool final) {
        if (!abort_reason.empty()) {
            failure = abort_reason;
            return;
        }
        if (status == XML_STATUS_SUSPENDED) return;
        suspended = false;
        if (status != XML_STATUS_ERROR) {
            if (final) finished = true;
            return;
        }
        XML_Error code = XML_GetErrorCode(parser);
        if (code == XML_ERROR_NO_ELEMENTS) {
            // Input ended with elements open (or none at all): the events read so
            // far stand and the document simply ends.
            finished = true;
            return;
        }
        if (code == XML_ERROR_UNDEFINED_ENTITY) {
            // Hand the reference over so the caller's resolver names it.
            std::string_view raw = current_raw();
            if (raw.empty()) {
                int offset = 0;
                int size = 0;
                const char* buffer = XML_GetInputContext(parser, &offset, &size);
                if (buffer != nullptr && offset >= 0 && offset < size) {
                    std::string_view rest(buffer + offset, static_cast<std::size_t>(size - offset));
                    std::size_t semi = rest.find(';');
                    if (!rest.empty() && rest.front() == '&' && semi != std::string_view::npos)
                        raw = rest.substr(0, semi + 1);
                }
            }
            if (!raw.empty() && raw.front() == '&' && raw.back() == ';') push_reference(raw);
        }
        failure = expat_message();
    }

    void parsed(XML_Status status, bool final) {
        if (status == XML_STATUS_ERROR && XML_GetErrorCode(parser) == XML_ERROR_NO_MEMORY) {
            failure = fd < 0 ? std::string("out of memory reading the document") : "out of memory reading " + path_text;
            return;
        }
        after_parse(status, final);
    }

    // How many of these leading bytes to drop; clears at_start at the first other byte.
    std::size_t leading_bytes(const char* data, std::size_t n) {
        static constexpr unsigned char BOM[3] = {0xEF, 0xBB, 0xBF};
        std::size_t i = 0;
        while (at_start && i < n) {
            auto c = static_cast<unsigned char>(data[i]);
            if (bom_matched < 3 && c == BOM[bom_matched]) {
                ++bom_matched;
                ++i;
            } else if (is_xml_space(data[i])) {
                bom_matched = 3;  // a mark after white space is no mark
                ++i;
            } else {
                at_start = false;
            }
        }
        return i;
    }

    void feed() {
        events.clear();
        input_begin = input_end = nullptr;
        if (parser == nullptr) {
            failure = "out of memory creating the XML parser";
            return;
        }
        if (suspended) {
            // Cleared first: the resumed parse may fill the queue and pause again.
            suspended = false;
            parsed(XML_ResumeParser(parser), final_fed);
            return;
        }
        if (fd < 0) {
            if (at_start) memory_offset += leading_bytes(memory.data(), memory.size());
            std::size_t n = memory.size() - memory_offset;
            final_fed = true;
            XML_Status status = XML_Parse(parser, memory.data() + memory_offset, static_cast<int>(n), XML_TRUE);
            memory_offset += n;
            input_bytes += n;
            parsed(status, true);
            return;
        }
        void* buffer = XML_GetBuffer(parser, static_cast<int>(buffer_bytes));
        if (buffer == nullptr) {
            failure = "out of memory reading " + path_text;
            return;
        }
        ssize_t n;
        do {
            n = ::read(fd, buffer, buffer_bytes);
        } while (n < 0 && errno == EINTR);
        if (n < 0) {
            failure = core::format("read {}: {}", path_text, std::strerror(errno));
            return;
        }
        input_bytes += static_cast<std::size_t>(n);
        if (input_bytes > MAX_DOCUMENT_BYTES) {
            failure = core::format("{}: larger than {} bytes", path_text, MAX_DOCUMENT_BYTES);
            return;
        }
        if (at_start && n > 0) {
            auto skip = static_cast<ssize_t>(leading_bytes(static_cast<const char*>(buffer), static_cast<std::size_t>(n)));
            std::memmove(buffer, static_cast<char*>(buffer) + skip, static_cast<std::size_t>(n - skip));
            n -= skip;
            if (n == 0) return;  // only white space so far: read on
        }
        bool final = n == 0;
        final_fed = final;
        parsed(XML_ParseBuffer(parser, static_cast<int>(n), final), final);
        if (events.empty() && !suspended && !finished && !failure && buffer_bytes < MAX_FILE_READ_BYTES)
            buffer_bytes = std::min(buffer_bytes * 2, MAX_FILE_READ_BYTES);
    }
};

namespace {

// The states this thread's finished readers left behind. `pool_gone` outlives
// the pool (it has no destructor), so a reader destroyed during thread exit
// after the pool frees its state itself.
struct StatePool {
    std::vector<std::unique_ptr<Reader::State>> spare;
    ~StatePool();
};
thread_local bool pool_gone = false;
thread_local StatePool pool;

StatePool::~StatePool() {
    pool_gone = true;
    spare.clear();
}

std::unique_ptr<Reader::State> acquire_state() {
    if (!pool_gone && !pool.spare.empty()) {
        auto state = std::move(pool.spare.back());
        pool.spare.pop_back();
        return state;
    }
    return std::make_unique<Reader::State>();
}

void release_state(std::unique_ptr<Reader::State> state) {
    if (state == nullptr) return;
    state->close_input();
    if (pool_gone || !state->worth_keeping() || pool.spare.size() >= SPARE_STATES_PER_THREAD) return;
    state->memory = {};
    state->events.clear();
    pool.spare.push_back(std::move(state));
}

}  // namespace

Reader::Reader(std::unique_ptr<State> state) : state_(std::move(state)) {}
Reader::Reader(Reader&& other) noexcept
    : state_(std::move(other.state_)), cursor_(std::exchange(other.cursor_, nullptr)),
      end_(std::exchange(other.end_, nullptr)) {}
Reader& Reader::operator=(Reader&& other) noexcept {
    if (this != &other) {
        release_state(std::move(state_));
        state_ = std::move(other.state_);
        cursor_ = std::exchange(other.cursor_, nullptr);
        end_ = std::exchange(other.end_, nullptr);
    }
    return *this;
}
Reader::~Reader() { release_state(std::move(state_)); }

Reader Reader::over(std::string_view document) {
    started_readers.fetch_add(1, std::memory_order_relaxed);
    auto state = acquire_state();
    state->begin();
    if (document.size() > MAX_DOCUMENT_BYTES)
        state->failure = core::format("document of {} bytes is larger than {} bytes", document.size(), MAX_DOCUMENT_BYTES);
    else
        state->memory = document;
    return Reader(std::move(state));
}

std::expected<Reader, std::string> Reader::open(const std::filesystem::path& path, std::size_t buffer_bytes) {
    const std::string& native = path.native();
    // A NUL would silently shorten the name the system sees.
    if (native.find('\0') != std::string::npos) return std::unexpected("open: path contains a NUL byte");
    // Non-blocking, so a FIFO left where a filing should be cannot hang the open.
    const int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::unexpected(core::format("open {}: {}", native, std::strerror(errno)));
    return adopt(fd, native, buffer_bytes);
}

std::expected<Reader, std::string> Reader::adopt(int fd, std::string_view native, std::size_t buffer_bytes) {
    started_readers.fetch_add(1, std::memory_order_relaxed);
    auto state = acquire_state();
    bool parser_ready = state->begin();
    state->path_text = native;
    state->buffer_bytes = buffer_bytes == 0 ? FILE_BUFFER_BYTES : buffer_bytes;
    state->fd = fd;
    struct stat st {};
    std::string refused;
    if (::fstat(state->fd, &st) != 0) refused = core::format("stat {}: {}", native, std::strerror(errno));
    else if (!S_ISREG(st.st_mode)) refused = core::format("open {}: not a regular file", native);
    else if (static_cast<std::uint64_t>(st.st_size) > MAX_DOCUMENT_BYTES)
        refused = core::format("open {}: larger than {} bytes", native, MAX_DOCUMENT_BYTES);
    if (!refused.empty()) {
        release_state(std::move(state));
        return std::unexpected(std::move(refused));
    }
    if (!parser_ready) return std::unexpected(std::string("out of memory creating the XML parser"));
    return Reader(std::move(state));
}

std::expected<Event, std::string> Reader::parse_more() {
    State& s = *state_;
    while (cursor_ == end_) {
        if (s.failure) return std::unexpected(*s.failure);
        if (s.finished) return Event{};
        s.feed();
        s.most_events = std::max(s.most_events, s.events.size());
        cursor_ = s.events.data();
        end_ = cursor_ + s.events.size();
    }
    return *cursor_++;
}

std::size_t Reader::most_events_queued() const { return state_ == nullptr ? 0 : state_->most_events; }

std::uint64_t readers_started() { return started_readers.load(std::memory_order_relaxed); }

std::optional<std::string_view> root_start_tag(std::string_view head) {
    std::size_t i = head.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    // Past the end of what opens at `from` and closes with `close`; npos when the head ends first.
    auto past = [&](std::size_t from, std::string_view close) {
        const std::size_t at = head.find(close, from);
        return at == std::string_view::npos ? at : at + close.size();
    };
    // The '>' that ends the markup begun before `from`, outside quotes and, in a
    // DOCTYPE, outside the internal subset, whose declarations and comments hold
    // '>' of their own; npos when the head ends first.
    auto closing_angle = [&](std::size_t from, bool doctype) {
        char quote = 0;
        bool subset = false;
        for (std::size_t j = from; j < head.size(); ++j) {
            const char c = head[j];
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (subset && head.substr(j).starts_with("<!--")) {
                j = past(j + 4, "-->");
                if (j == std::string_view::npos) return j;
                --j;
            } else if (doctype && (c == '[' || c == ']')) {
                subset = c == '[';
            } else if (c == '>' && !subset) {
                return j;
            }
        }
        return std::string_view::npos;
    };
    for (;;) {
        while (i < head.size() && is_xml_space(head[i])) ++i;
        if (i >= head.size() || head[i] != '<') return std::nullopt;
        const std::string_view rest = head.substr(i);
        if (rest.starts_with("<?")) {
            i = past(i + 2, "?>");
        } else if (rest.starts_with("<!--")) {
            i = past(i + 4, "-->");
        } else if (rest.starts_with("<!DOCTYPE")) {
            const std::size_t j = closing_angle(i + 9, true);
            i = j == std::string_view::npos ? j : j + 1;
        } else if (rest.starts_with("<!")) {
            return std::nullopt;  // CDATA or another declaration before the root: no document
        } else {
            const std::size_t j = closing_angle(i + 1, false);
            if (j == std::string_view::npos) return std::nullopt;
            const std::string_view tag = head.substr(i, j - i + 1);
            if (tag_name(tag).empty()) return std::nullopt;
            return tag;
        }
        if (i == std::string_view::npos) return std::nullopt;
    }
}

std::string_view tag_name(std::string_view tag) {
    if (tag.empty() || tag.front() != '<') return {};
    std::size_t end = 1;
    while (end < tag.size() && !is_xml_space(tag[end]) && tag[end] != '/' && tag[end] != '>') ++end;
    return tag.substr(1, end - 1);
}

std::optional<std::string_view> raw_attribute(std::string_view tag, std::string_view name) {
    std::size_t i = 0;
    if (i < tag.size() && tag[i] == '<') ++i;
    while (i < tag.size() && !is_xml_space(tag[i]) && tag[i] != '/' && tag[i] != '>') ++i;
    for (;;) {
        while (i < tag.size() && is_xml_space(tag[i])) ++i;
        if (i >= tag.size() || tag[i] == '/' || tag[i] == '>') return std::nullopt;
        std::size_t name_begin = i;
        while (i < tag.size() && !is_xml_space(tag[i]) && tag[i] != '=' && tag[i] != '/' && tag[i] != '>') ++i;
        std::string_view attr = tag.substr(name_begin, i - name_begin);
        while (i < tag.size() && is_xml_space(tag[i])) ++i;
        if (attr.empty() || i >= tag.size() || tag[i] != '=') return std::nullopt;
        ++i;
        while (i < tag.size() && is_xml_space(tag[i])) ++i;
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) return std::nullopt;
        char quote = tag[i++];
        std::size_t close = tag.find(quote, i);
        if (close == std::string_view::npos) return std::nullopt;
        std::string_view value = tag.substr(i, close - i);
        i = close + 1;
        if (attr == name) return value;
    }
}

}  // namespace sec::parsers::xml_reader
