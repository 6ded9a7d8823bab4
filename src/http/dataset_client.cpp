// The shared HTTP client on libcurl: the agent (one easy-handle pool, shared DNS
// and TLS-session caches), pacing, retry with back-off, and streamed downloads.
#include "http/dataset_client.hpp"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <mutex>
#include <system_error>
#include <thread>

#include <nlohmann/json.hpp>

#include "core/format.hpp"
#include "core/temp_file.hpp"
#include "http/cancel.hpp"
#include "http/gzip.hpp"
#include "json/nesting.hpp"

namespace http {

namespace {

// Runs HTTP transfers on libcurl and builds dataset fetching on top of them. Agent::request takes
// an easy handle from a pool and points libcurl's header, body and progress callbacks at a stack
// Transfer. That Transfer parses each response head, decodes gzip itself and feeds the caller's
// head and body sinks. DatasetClient wraps each attempt in pacing, shared through one Limiter
// start time, and in retries with doubling back-off that a stop request cuts short. get_with_retry
// gathers a bounded body and get_json parses it; fetch_to_file streams into a locked temporary
// sibling that each attempt truncates, then renames it over the destination.
constexpr long MAX_REDIRECTS = 5;
// Doubling stops here: from an initial 1000 ms the waits run 1000, 2000, 4000, 8000, 16000, then
// 30000 for every later retry.
constexpr std::uint64_t BACKOFF_CAP_MS = 30000;
// Idle easy handles kept for reuse; each keeps its own live connections.
constexpr std::size_t MAX_IDLE_HANDLES = 32;

// Case-insensitive only for ASCII letters; every other byte must match exactly. Header names are
// compared this way.
bool ascii_iequal(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// libcurl hands each header line over with its CRLF, so trimming both ends also drops the line
// end.
std::string_view trim_http_space(std::string_view s) {
    auto is_space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
    return s;
}

// curl_global_init must run once before any handle exists; call_once keeps it single even when
// agents are built on several threads at once.
void global_init_once() {
    static std::once_flag flag;
    std::call_once(flag, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// State of one transfer, reached from libcurl's callbacks.
// The host part of an absolute URL ("https://user@host:443/path" gives "host").
std::string host_of(std::string_view url) {
    if (const std::size_t scheme = url.find("://"); scheme != std::string_view::npos) url.remove_prefix(scheme + 3);
    url = url.substr(0, url.find_first_of("/?#"));
    if (const std::size_t at = url.rfind('@'); at != std::string_view::npos) url.remove_prefix(at + 1);
    if (url.starts_with('[')) return std::string(url.substr(0, url.find(']') + 1));
    return std::string(url.substr(0, url.find(':')));
}

// Lives on request()'s stack; libcurl gets its address as the header, write and progress user
// pointer, so it must outlive curl_easy_perform.
struct Transfer {
    // Reset at every status line, so after redirects it holds only the last response's status and
    // headers.
    ResponseHead head;
    const HeadSink* on_head = nullptr;
    const BodySink* on_body = nullptr;
    bool head_seen = false;        // the final response's head has been handled
    bool discard = false;          // status of 400 or more: body dropped unread
    bool aborted_by_caller = false;
    bool stopped = false;          // ended on a stop request (Ctrl-C)
    bool encoding_known = false;   // the body's Content-Encoding has been looked at
    std::unique_ptr<GzipDecoder> gzip;  // set for a gzip-encoded body
    std::string failure;           // why the transfer was ended from here
};

// Declared ahead so header_callback can wrap it in its try block.
std::size_t header_line(Transfer* t, std::string_view line);

// Nothing may be thrown back through libcurl: a failure here ends the transfer.
std::size_t header_callback(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    try {
        return header_line(t, std::string_view(data, size * count));
    } catch (...) {
        t->failure = "out of memory reading the response head";
        return 0;
    }
}

std::size_t header_line(Transfer* t, std::string_view line) {
    const std::size_t n = line.size();
    // Each hop (redirect, 100 Continue, final) starts with a status line. "HTTP/1.1 404 Not Found"
    // gives the three bytes "404"; when they do not parse, status stays 0 until libcurl's own code
    // replaces it after the transfer.
    if (line.starts_with("HTTP/")) {
        // A new response begins (redirect hop, 100 Continue or the final one).
        t->head.headers.clear();
        t->head.status = 0;
        auto sp = line.find(' ');
        if (sp != std::string_view::npos) {
            std::string_view code = line.substr(sp + 1, 3);
            unsigned v = 0;
            auto r = std::from_chars(code.data(), code.data() + code.size(), v);
            if (r.ec == std::errc{}) t->head.status = static_cast<std::uint16_t>(v);
        }
        return n;
    }
    // Lines with no colon, or one at position 0, are skipped, including the blank line ending the
    // head. Repeated names are all kept in arrival order.
    auto colon = line.find(':');
    if (colon != std::string_view::npos && colon > 0) {
        t->head.headers.emplace_back(std::string(trim_http_space(line.substr(0, colon))),
                                     std::string(trim_http_space(line.substr(colon + 1))));
    }
    return n;
}

// Runs on the first body chunk, or after the transfer when none came. A status of 400 or more
// marks the body for discarding and never calls on_head, so a refusal never reaches the caller's
// head sink.
bool deliver_head(Transfer& t) {
    t.head_seen = true;
    if (t.head.status >= 400) {
        t.discard = true;
        return true;
    }
    // A null pointer or an empty function both count as accepting the head; only an explicit false
    // aborts.
    if (t.on_head && *t.on_head && !(*t.on_head)(t.head)) {
        t.aborted_by_caller = true;
        return false;
    }
    return true;
}

// Same rule as deliver_head: an absent or empty sink takes every chunk, and false marks the abort
// as the caller's.
bool deliver_body(Transfer& t, std::span<const char> chunk) {
    if (t.on_body && *t.on_body && !(*t.on_body)(chunk)) {
        t.aborted_by_caller = true;
        return false;
    }
    return true;
}

// Bodies are asked for as gzip and decoded here rather than by libcurl, which
// takes a gzip stream cut before its trailer as complete.
bool choose_decoding(Transfer& t) {
    // Called once per transfer, on the first body chunk after the head passed. The value is
    // trimmed and lowercased, so "GZIP" is accepted. Anything else, "br" or "gzip, identity" for
    // example, fails the transfer, since only gzip was asked for.
    t.encoding_known = true;
    std::string coding(trim_http_space(t.head.header("Content-Encoding").value_or("")));
    for (char& c : coding)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (coding.empty() || coding == "identity") return true;
    if (coding == "gzip" || coding == "x-gzip") {
        t.gzip = std::make_unique<GzipDecoder>();
        return true;
    }
    t.failure = core::format("unsupported content encoding `{}`", coding);
    return false;
}

// Order matters: the head goes out first, an error body is swallowed while still reporting its
// bytes consumed, and the decoding is chosen before any byte reaches the sink. Returning
// chunk.size() keeps the transfer going; 0 ends it.
std::size_t write_body(Transfer& t, std::span<const char> chunk) {
    if (!t.head_seen && !deliver_head(t)) return 0;
    if (t.discard) return chunk.size();
    if (!t.encoding_known && !choose_decoding(t)) return 0;
    if (!t.gzip) return deliver_body(t, chunk) ? chunk.size() : 0;
    // feed returns false either because a sink refused a decoded piece or because the gzip stream
    // is bad. aborted_by_caller tells them apart, so only a decoding error sets the failure text.
    if (t.gzip->feed(chunk, [&t](std::span<const char> piece) { return deliver_body(t, piece); })) return chunk.size();
    if (!t.aborted_by_caller) t.failure = t.gzip->error();
    return 0;
}

// Nothing may be thrown back through libcurl: a receiver that runs out of
// memory ends the transfer with a failure instead of ending the process.
std::size_t write_callback(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    try {
        return write_body(*t, std::span<const char>(data, size * count));
    } catch (const std::bad_alloc&) {
        t->failure = "out of memory receiving the body";
    } catch (...) {
        t->failure = "the body's receiver failed";
    }
    return 0;
}

// Called often while data flows and about once a second while the peer is silent,
// which bounds how long a stop request waits.
int progress_callback(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    if (!stop_requested()) return 0;
    t->stopped = true;
    return 1;
}

}  // namespace

// Linear, case-insensitive scan; with a repeated header the first occurrence wins.
std::optional<std::string_view> ResponseHead::header(std::string_view name) const {
    for (const auto& [k, v] : headers) {
        if (ascii_iequal(k, name)) return std::string_view(v);
    }
    return std::nullopt;
}

// The share handle pools DNS results and TLS sessions across all handles. share_locks holds one
// mutex per curl_lock_data kind, indexed by the enum value, and the idle pool has its own mutex.
struct Agent::Impl {
    std::string user_agent;
    long connect_timeout_ms = 0;
    std::optional<long> timeout_ms;

    CURLSH* share = nullptr;
    std::array<std::mutex, CURL_LOCK_DATA_LAST> share_locks;

    std::mutex pool_mutex;
    std::vector<CURL*> idle;

    // The requested access mode is ignored: every use of shared data takes its kind's mutex
    // exclusively.
    static void lock(CURL*, curl_lock_data data, curl_lock_access, void* user) {
        static_cast<Impl*>(user)->share_locks[static_cast<std::size_t>(data)].lock();
    }
    static void unlock(CURL*, curl_lock_data data, void* user) {
        static_cast<Impl*>(user)->share_locks[static_cast<std::size_t>(data)].unlock();
    }

    // Takes the most recently released handle, the one whose connections are likeliest still open.
    // The pool mutex is held only for the pop, never across curl_easy_init, which may return null.
    CURL* acquire() {
        {
            std::lock_guard lock(pool_mutex);
            if (!idle.empty()) {
                CURL* h = idle.back();
                idle.pop_back();
                return h;
            }
        }
        return curl_easy_init();
    }

    // The reset happens before the lock is taken, so the pool mutex is not held during it. The
    // pool is capped at MAX_IDLE_HANDLES, and a handle beyond that is destroyed along with its
    // connections.
    void release(CURL* h) {
        // Reset drops the options but keeps the handle's live connections.
        curl_easy_reset(h);
        std::lock_guard lock(pool_mutex);
        if (idle.size() < MAX_IDLE_HANDLES) idle.push_back(h);
        else curl_easy_cleanup(h);
    }
};

// Timeouts are stored as milliseconds in long, the type the libcurl options take. With no overall
// timeout set, transfers get no total time limit.
Agent::Agent(const DatasetClientConfig& config) : impl_(std::make_unique<Impl>()) {
    global_init_once();
    impl_->user_agent = config.user_agent;
    impl_->connect_timeout_ms = static_cast<long>(config.connect_timeout.count());
    if (config.timeout) impl_->timeout_ms = static_cast<long>(config.timeout->count());

    // Connections themselves are not shared through the share handle: this libcurl
    // does not support one connection cache used by concurrent threads. Reuse comes
    // from the handle pool instead; names and TLS sessions are shared here.
    impl_->share = curl_share_init();
    // When curl_share_init fails the share pointer stays null; request() then sets a null share,
    // and transfers run without shared caches.
    if (impl_->share) {
        curl_share_setopt(impl_->share, CURLSHOPT_LOCKFUNC, &Impl::lock);
        curl_share_setopt(impl_->share, CURLSHOPT_UNLOCKFUNC, &Impl::unlock);
        // The heap Impl's address is what lock and unlock receive back as user data.
        curl_share_setopt(impl_->share, CURLSHOPT_USERDATA, impl_.get());
        curl_share_setopt(impl_->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
        curl_share_setopt(impl_->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    }
}

// Pooled handles are cleaned up before the share handle, because libcurl refuses to clean up a
// share handle still attached to easy handles.
Agent::~Agent() {
    for (CURL* h : impl_->idle) curl_easy_cleanup(h);
    impl_->idle.clear();
    if (impl_->share) curl_share_cleanup(impl_->share);
}

// The static empty HeadSink counts as accepting every head in deliver_head.
std::expected<ResponseHead, HttpError> Agent::request(std::string_view method, const std::string& url,
                                                      std::span<const Header> request_headers,
                                                      const BodySink& sink) const {
    static const HeadSink no_head;
    return request(method, url, request_headers, no_head, sink);
}

std::expected<ResponseHead, HttpError> Agent::request(std::string_view method, const std::string& url,
                                                      std::span<const Header> request_headers,
                                                      const HeadSink& on_head, const BodySink& sink) const {
    CURL* h = impl_->acquire();
    if (!h) return std::unexpected(HttpError::transport("cannot create a transfer handle"));

    Transfer t;
    t.on_head = &on_head;
    t.on_body = &sink;
    // libcurl writes its readable error text here; zero-filled, so an empty first byte means it
    // wrote none.
    char errbuf[CURL_ERROR_SIZE] = {};

    curl_slist* headers = nullptr;
    // A copy that stays alive through curl_easy_perform, since CUSTOMREQUEST is handed a C string.
    std::string method_text(method);
    for (const auto& [name, value] : request_headers) {
        headers = curl_slist_append(headers, core::format("{}: {}", name, value).c_str());
    }

    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_SHARE, impl_->share);
    // Keeps libcurl from using signals, for timeouts among other things, on these worker threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errbuf);
    curl_easy_setopt(h, CURLOPT_USERAGENT, impl_->user_agent.c_str());
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, impl_->connect_timeout_ms);
    if (impl_->timeout_ms) curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, *impl_->timeout_ms);
    // Only http and https, for the first request and for each of at most MAX_REDIRECTS redirects.
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, MAX_REDIRECTS);
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    // The request advertises gzip, but libcurl's own decoding is turned off; write_body decodes so
    // that a cut-off stream can be caught.
    curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "gzip");
    curl_easy_setopt(h, CURLOPT_HTTP_CONTENT_DECODING, 0L);  // decoded in write_body
    // Caps each write callback chunk at 64 KiB.
    curl_easy_setopt(h, CURLOPT_BUFFERSIZE, 65536L);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &header_callback);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &write_callback);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &t);
    // Enables the progress callback, which is the only place a stop request is seen during a
    // transfer.
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &progress_callback);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &t);
    if (headers) curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
    // A custom method only replaces the method word; no request body is set.
    if (method == "HEAD") curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
    else if (method == "GET") curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    else curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, method_text.c_str());

    // The status is read before the handle returns to the pool, where another thread may take and
    // reset it.
    CURLcode rc = curl_easy_perform(h);
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    impl_->release(h);
    curl_slist_free_all(headers);

    // A stop beats everything, including a completed refusal.
    if (t.stopped) return std::unexpected(HttpError::transport(std::string(STOPPED_TEXT)));
    // libcurl's final code replaces the one parsed from the status line and is clamped into
    // uint16_t.
    if (status > 0) t.head.status = static_cast<std::uint16_t>(std::clamp(status, 0L, 65535L));
    // A refusal is a refusal whatever happened to the body we were dropping anyway.
    if (t.head.status >= 400) return std::move(t.head);
    // Error text precedence: this file's own failure text first, then a sink's refusal, then
    // libcurl's message. Resolve and connect failures also name the host so callers can group
    // unreachable hosts.
    if (rc != CURLE_OK) {
        if (!t.failure.empty()) return std::unexpected(HttpError::transport(std::move(t.failure)));
        if (t.aborted_by_caller) return std::unexpected(HttpError::transport("transfer aborted by the receiver"));
        HttpError e = HttpError::transport(errbuf[0] != '\0' ? std::string(errbuf) : std::string(curl_easy_strerror(rc)));
        if (rc == CURLE_COULDNT_RESOLVE_HOST || rc == CURLE_COULDNT_RESOLVE_PROXY || rc == CURLE_COULDNT_CONNECT)
            e.unreachable_host = host_of(url);
        return std::unexpected(std::move(e));
    }
    // libcurl reports success at end of stream even when the gzip trailer never arrived;
    // complete() catches a transfer cut short.
    if (t.gzip && !t.gzip->complete())
        return std::unexpected(HttpError::transport("gzip body ends before its trailer: transfer cut short"));
    // With no body (HEAD, 204, an empty 200) write_body never ran, so the head is delivered here;
    // this is also where fetch_to_file's on_head creates the temporary file for an empty download.
    if (!t.head_seen && !deliver_head(t)) return std::unexpected(HttpError::transport("transfer aborted by the receiver"));
    return std::move(t.head);
}

// Held through a shared_ptr, so every client holding it paces against the same last start.
struct DatasetClient::Limiter {
    std::mutex mutex;
    std::optional<std::chrono::steady_clock::time_point> last_request_start;
};

// The rate becomes a rounded interval: 3 per second gives 1e9 / 3 + 0.5, which is 333333333 ns. A
// rate of 0 or below leaves min_interval_ empty and turns pacing off.
DatasetClient::DatasetClient(DatasetClientConfig config)
    : agent_(std::make_shared<Agent>(config)),
      max_retries_(config.max_retries),
      initial_backoff_ms_(config.initial_backoff_ms),
      limiter_(std::make_shared<Limiter>()) {
    if (config.rate_per_sec > 0) {
        min_interval_ = std::chrono::nanoseconds(
            static_cast<std::int64_t>(1e9 / static_cast<double>(config.rate_per_sec) + 0.5));
    }
}

// Example: with a 333 ms interval and the last start 100 ms ago, the caller sleeps 233 ms holding
// the mutex. The next thread then waits on the mutex and measures from this new start.
void DatasetClient::pace() const {
    if (!min_interval_) return;
    std::lock_guard lock(limiter_->mutex);
    auto now = std::chrono::steady_clock::now();
    if (limiter_->last_request_start) {
        auto elapsed = std::max(now - *limiter_->last_request_start, std::chrono::steady_clock::duration::zero());
        // Sleeping under the lock is what orders the threads sharing this client.
        if (elapsed < *min_interval_) {
            std::this_thread::sleep_for(*min_interval_ - elapsed);
            now = std::chrono::steady_clock::now();
        }
    }
    limiter_->last_request_start = now;
}

namespace {

// Every transport error is retried, including a stop, which with_retry catches on its own; of the
// status errors only 429 and 5xx are retried.
bool retryable(const HttpError& e) {
    if (e.kind == HttpError::Kind::Transport) return true;
    if (e.kind == HttpError::Kind::Status) return e.status == 429 || (e.status >= 500 && e.status <= 599);
    return false;
}

}  // namespace

// Makes at most max_retries + 1 attempts, each paced. Example: with max_retries 2 and initial 1000
// ms, attempt 1 fails and logs "(attempt 1/3)" before waiting 1000 ms, attempt 2 waits 2000 ms,
// and attempt 3's error is returned. A stop ends the loop before or during a wait, and the last
// error is returned.
std::expected<void, HttpError> DatasetClient::with_retry(
    const std::function<std::expected<void, HttpError>()>& attempt) const {
    std::uint64_t k = 0;
    std::uint64_t backoff = initial_backoff_ms_;
    for (;;) {
        pace();
        auto r = attempt();
        if (r) return r;
        if (!retryable(r.error()) || k >= max_retries_ || stop_requested()) return r;
        ++k;
        std::string line = core::format("vormel-datasets: http {} (attempt {}/{}); backing off {}ms\n",
                                        r.error().render(), k, max_retries_ + 1, backoff);
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fflush(stderr);
        if (!sleep_unless_stopped(std::chrono::milliseconds(backoff))) return r;
        backoff = std::min(backoff * 2, BACKOFF_CAP_MS);
    }
}

// body holds at most MAX_BODY_BYTES, so the subtraction cannot wrap; a chunk that would cross the
// limit is refused and the transfer ends.
std::expected<std::string, HttpError> DatasetClient::get_with_retry(const std::string& url) const {
    std::string body;
    bool too_large = false;
    const BodySink sink = [&body, &too_large](std::span<const char> chunk) {
        if (chunk.size() > MAX_BODY_BYTES - body.size()) {
            too_large = true;
            return false;
        }
        body.append(chunk.data(), chunk.size());
        return true;
    };
    // Cleared on every attempt so a retried body is never appended to a partial one.
    auto r = with_retry([&]() -> std::expected<void, HttpError> {
        body.clear();
        too_large = false;
        auto res = agent_->request("GET", url, {}, sink);
        // Checked before the result, because the refusal comes back as a generic "aborted by the
        // receiver" error and this message names the limit.
        if (too_large)
            return std::unexpected(HttpError::transport(
                core::format("response body from {} larger than {} bytes", url, MAX_BODY_BYTES)));
        if (!res) return std::unexpected(std::move(res.error()));
        // request() returns refusals as a successful head; turning them into status errors here is
        // what lets 429 and 5xx be retried.
        if (res->status >= 400) return std::unexpected(HttpError::status_error(res->status, url));
        return {};
    });
    if (!r) return std::unexpected(std::move(r.error()));
    return body;
}

std::expected<nlohmann::json, HttpError> DatasetClient::get_json(const std::string& url) const {
    auto body = get_with_retry(url);
    if (!body) return std::unexpected(std::move(body.error()));
    // The nesting depth is checked before nlohmann parses, and its failure is worded like any
    // other decode error.
    if (auto deep = json::check_nesting(*body); !deep)
        return std::unexpected(HttpError::transport(core::format("json decode from {}: {}", url, deep.error())));
    try {
        // Strict parse: only whitespace may follow the value.
        return nlohmann::json::parse(*body);
    } catch (const nlohmann::json::exception& e) {
        return std::unexpected(HttpError::transport(core::format("json decode from {}: {}", url, e.what())));
    }
}

namespace {

// The temporary sibling a download streams into, written through one buffer:
// a name of its own beside the destination, created exclusively on the first
// attempt and held (locked) until the download ends.
class TempFile {
public:
    explicit TempFile(std::filesystem::path dest) : dest_(std::move(dest)) { buffer_.reserve(CAPACITY); }
    ~TempFile() { close_quietly(); }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const std::filesystem::path& path() const { return path_; }
    bool created() const { return created_; }
    const std::error_code& error() const { return error_; }

    // Create, or truncate what an earlier attempt wrote: every attempt starts the file from zero.
    bool restart() {
        buffer_.clear();
        if (fd_ >= 0) {
            if (::ftruncate(fd_, 0) != 0 || ::lseek(fd_, 0, SEEK_SET) != 0) return fail(errno);
            return true;
        }
        auto made = core::create_temp_beside(dest_);
        if (!made) {
            error_ = made.error();
            return false;
        }
        path_ = std::move(made->path);
        fd_ = made->fd;
        created_ = true;
        return true;
    }

    // Example: with 60 KiB buffered, an 8 KiB chunk makes 68 KiB, so the buffer is flushed first
    // and the chunk is then buffered. Flushing before any direct write of a chunk of 64 KiB or
    // more keeps the bytes in order.
    bool append(std::span<const char> chunk) {
        if (buffer_.size() + chunk.size() > CAPACITY && !flush()) return false;
        if (chunk.size() >= CAPACITY) return write_all(chunk.data(), chunk.size());
        buffer_.insert(buffer_.end(), chunk.begin(), chunk.end());
        return true;
    }

    // Writes out the buffer; the file stays open (and locked) until close().
    bool finish() { return flush(); }

    // exchange clears fd_ first, so the destructor never closes it a second time.
    bool close() {
        int fd = std::exchange(fd_, -1);
        if (fd >= 0 && ::close(fd) != 0) return fail(errno);
        return true;
    }

private:
    static constexpr std::size_t CAPACITY = 64 * 1024;

    bool fail(int err) {
        error_ = std::error_code(err, std::generic_category());
        return false;
    }
    bool flush() {
        if (buffer_.empty()) return true;
        bool ok = write_all(buffer_.data(), buffer_.size());
        buffer_.clear();
        return ok;
    }
    // Loops over partial writes and retries on EINTR; a zero-byte write is turned into EIO so the
    // loop cannot spin.
    bool write_all(const char* p, std::size_t n) {
        while (n > 0) {
            ssize_t w = ::write(fd_, p, n);
            if (w < 0 && errno == EINTR) continue;
            if (w < 0) return fail(errno);
            if (w == 0) return fail(EIO);
            p += w;
            n -= static_cast<std::size_t>(w);
        }
        return true;
    }
    // Close errors are ignored here; the file itself is never removed by this class.
    void close_quietly() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

    std::filesystem::path dest_;
    std::filesystem::path path_;
    std::vector<char> buffer_;
    int fd_ = -1;
    bool created_ = false;
    std::error_code error_;
};

}  // namespace

// Only an existing regular file counts for skipping; a failed status lookup means the download
// goes ahead.
std::expected<FetchOutcome, HttpError> DatasetClient::fetch_to_file(const std::string& url,
                                                                    const std::filesystem::path& dest,
                                                                    bool skip_if_exists) const {
    namespace fs = std::filesystem;
    if (skip_if_exists) {
        std::error_code ec;
        if (fs::is_regular_file(fs::status(dest, ec))) return FetchOutcome::Skipped;
    }
    if (dest.has_parent_path()) {
        std::error_code ec;
        fs::create_directories(dest.parent_path(), ec);
        if (ec) return std::unexpected(HttpError::io(ec));
    }
    // Temporaries a killed run left in this folder go the first time it is written.
    core::sweep_stale_temps(dest.parent_path());

    TempFile tmp(dest);
    bool io_failed = false;
    bool too_large = false;
    std::uint64_t received = 0;
    // Runs once per attempt for the final head below 400. A declared Content-Length over the limit
    // is refused before the file is touched. Lengths that do not parse in full are ignored, and
    // on_body still counts the bytes.
    const HeadSink on_head = [&](const ResponseHead& head) {
        received = 0;
        if (auto length = head.header("Content-Length")) {
            std::uint64_t n = 0;
            auto [end, ec] = std::from_chars(length->data(), length->data() + length->size(), n);
            if (ec == std::errc{} && end == length->data() + length->size() && n > MAX_DOWNLOAD_BYTES) {
                too_large = true;
                return false;
            }
        }
        if (!tmp.restart()) io_failed = true;
        return !io_failed;
    };
    // Counted before writing, so the crossing chunk is refused: with a limit of 100, 90 received
    // and a 20-byte chunk, 110 exceeds it and nothing of that chunk is written.
    const BodySink on_body = [&](std::span<const char> chunk) {
        received += chunk.size();
        if (received > MAX_DOWNLOAD_BYTES) {
            too_large = true;
            return false;
        }
        if (!tmp.append(chunk)) io_failed = true;
        return !io_failed;
    };
    auto r = with_retry([&]() -> std::expected<void, HttpError> {
        too_large = false;
        auto res = agent_->request("GET", url, {}, on_head, on_body);
        // Tested first, because a sink's refusal also shows up in res as an abort and the disk
        // error is the real cause.
        if (io_failed) return std::unexpected(HttpError::io(tmp.error()));
        if (too_large)
            return std::unexpected(
                HttpError::transport(core::format("download from {} larger than {} bytes", url, MAX_DOWNLOAD_BYTES)));
        if (!res) return std::unexpected(std::move(res.error()));
        if (res->status >= 400) return std::unexpected(HttpError::status_error(res->status, url));
        // Flushes the buffer but keeps the descriptor open and locked until after the rename.
        if (!tmp.finish()) {
            io_failed = true;
            return std::unexpected(HttpError::io(tmp.error()));
        }
        return {};
    });
    if (!r) {
        // A cut-short or refused transfer leaves no half body behind; a local write
        // failure keeps what was written, beside an untouched destination.
        if (!io_failed && tmp.created()) {
            std::error_code ec;
            fs::remove(tmp.path(), ec);
        }
        return std::unexpected(std::move(r.error()));
    }
    // Renamed while still held, so no sweep can take it in between.
    std::error_code ec;
    // A rename within the destination's folder replaces any existing file in one step, so readers
    // see the old file or the whole new one.
    fs::rename(tmp.path(), dest, ec);
    if (ec) return std::unexpected(HttpError::io(ec));
    if (!tmp.close()) return std::unexpected(HttpError::io(tmp.error()));
    return FetchOutcome::Downloaded;
}

}  // namespace http
