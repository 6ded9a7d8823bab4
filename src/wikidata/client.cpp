// The Wikidata dump client: HEAD probe, download with resume into a partial file,
// the cooldown rules around replacing a local dump, and the cache-freshness tree.
#include "wikidata/client.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <limits>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/format.hpp"
#include "core/whole_file.hpp"
#include "core/time.hpp"
#include "json/nesting.hpp"

namespace wikidata {

namespace fs = std::filesystem;
using namespace std::chrono;

namespace {

// Bytes moved per write() call: the buffer fills to this size before each flush.
constexpr std::size_t COPY_BUFFER_SIZE = 65536;

// Flushed after each line so progress appears at once, even when standard error is buffered.
void say(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

// Fixed notation with the given decimals, e.g. fixed(1.25, 1) gives "1.2" or "1.3" by to_chars
// rounding; 64 bytes are ample for the byte and day values formatted here.
std::string fixed(double v, int decimals) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    return std::string(buf, r.ptr);
}

using core::now_utc;

// Whole seconds since `t`, truncated toward zero, in days.
double age_days(UtcTime t) { return core::age_days(t, now_utc()); }

// Reads errno as it stands, so it must come straight after the failing call, before anything else
// can overwrite it.
std::error_code last_error() { return {errno, std::generic_category()}; }

// The partial file as the copy loop sees it: one 64 KiB buffer, written whole.
class PartialWriter {
public:
    // The buffer is sized once and never grows; used_ counts how much of it holds data.
    PartialWriter() : buffer_(COPY_BUFFER_SIZE, '\0') {}
    ~PartialWriter() {
        // Closes only a descriptor still owned; sync_and_close hands its descriptor off first, so
        // nothing is closed twice.
        if (fd_ >= 0) ::close(fd_);
    }
    PartialWriter(const PartialWriter&) = delete;
    PartialWriter& operator=(const PartialWriter&) = delete;

    // Appends when resuming a 206 answer and truncates otherwise, so a full 200 body never lands
    // after old bytes; the mode 0666 is still reduced by the umask.
    bool open(const fs::path& path, bool append) {
        int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC);
        fd_ = ::open(path.c_str(), flags, 0666);
        if (fd_ < 0) return fail();
        return true;
    }
    bool is_open() const { return fd_ >= 0; }

    // Copies the chunk into the buffer, writing it out each time it fills, so a 150 KiB chunk
    // makes two full writes and leaves 22 KiB buffered.
    bool add(std::span<const char> chunk) {
        while (!chunk.empty()) {
            std::size_t take = std::min(chunk.size(), buffer_.size() - used_);
            std::copy_n(chunk.data(), take, buffer_.data() + used_);
            used_ += take;
            chunk = chunk.subspan(take);
            if (used_ == buffer_.size() && !flush()) return false;
        }
        return true;
    }

    // Loops because write may take fewer bytes than asked; EINTR is retried, and a write of zero
    // is reported as io_error so the loop cannot spin forever.
    bool flush() {
        const char* p = buffer_.data();
        std::size_t n = used_;
        used_ = 0;
        while (n > 0) {
            ssize_t w = ::write(fd_, p, n);
            if (w < 0 && errno == EINTR) continue;
            if (w < 0) return fail();
            if (w == 0) {
                error_ = std::make_error_code(std::errc::io_error);
                return false;
            }
            p += w;
            n -= static_cast<std::size_t>(w);
        }
        return true;
    }

    // Flushed to stable storage, so a rename can never publish a hollow file.
    bool sync_and_close() {
        if (!flush()) return false;
        if (::fsync(fd_) != 0) return fail();
        // The descriptor is cleared before close, so the destructor never closes it again, even
        // when close fails.
        int fd = std::exchange(fd_, -1);
        if (::close(fd) != 0) return fail();
        return true;
    }

    const std::error_code& error() const { return error_; }

private:
    // Records errno as the writer's error and returns false, so callers can write `return
    // fail();`.
    bool fail() {
        error_ = last_error();
        return false;
    }

    std::vector<char> buffer_;
    std::size_t used_ = 0;
    int fd_ = -1;
    std::error_code error_;
};

// The total a 416 answer gives in "Content-Range: bytes */N".
std::optional<std::uint64_t> unsatisfied_range_total(const http::ResponseHead& head) {
    auto cr = head.header("Content-Range");
    if (!cr) return std::nullopt;
    std::string_view v = *cr;
    constexpr std::string_view prefix = "bytes */";
    if (!v.starts_with(prefix)) return std::nullopt;
    return parse_content_length(v.substr(prefix.size()));
}

// Opens the finished file again just to fsync it, for bytes an earlier run wrote but may not have
// synced.
bool sync_file(const fs::path& path, std::error_code& ec) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        ec = last_error();
        return false;
    }
    bool ok = ::fsync(fd) == 0;
    if (!ok) ec = last_error();
    ::close(fd);
    return ok;
}

}  // namespace

// Unpaced, with no retries and no whole-request timeout, so a multi-gigabyte transfer is never cut
// off by a time limit; only connecting is capped at 15 s.
http::DatasetClientConfig client_config() {
    http::DatasetClientConfig c;
    c.user_agent = "vormel-datasets-wikidata/1";
    c.connect_timeout = seconds(15);
    c.timeout = std::nullopt;
    c.max_retries = 0;
    c.initial_backoff_ms = 0;
    c.rate_per_sec = 0;
    return c;
}

// Binary units with decimal-looking names: 1536 gives "1.5 KB", 3221225472 gives "3.00 GB", and
// anything under 1 KiB still shows in KB, e.g. 512 gives "0.5 KB".
std::string format_bytes(std::optional<std::uint64_t> n) {
    if (!n) return "?";
    constexpr double KIB = 1024.0, MIB = KIB * 1024, GIB = MIB * 1024, TIB = GIB * 1024;
    const double v = static_cast<double>(*n);
    if (*n < (1ull << 20)) return fixed(v / KIB, 1) + " KB";
    if (*n < (1ull << 30)) return fixed(v / MIB, 1) + " MB";
    if (*n < (1ull << 40)) return fixed(v / GIB, 2) + " GB";
    return fixed(v / TIB, 2) + " TB";
}

// from_chars into an unsigned type rejects a sign of '-', an overflowing value and trailing text
// ("12abc"); a lone "+" is empty after the strip and gives none.
std::optional<std::uint64_t> parse_content_length(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::uint64_t v = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec != std::errc{} || r.ptr != text.data() + text.size()) return std::nullopt;
    return v;
}

std::expected<RemoteInfo, WikidataError> head_remote(const http::DatasetClient& client, const std::string& url) {
    // An empty body sink: a HEAD answer carries no body to keep.
    auto res = client.agent().request("HEAD", url, {}, http::BodySink{});
    if (!res) return std::unexpected(WikidataError::http(std::move(res.error().text)));
    // Only statuses of 400 and above are errors; anything lower is read for its headers.
    if (res->status >= 400) return std::unexpected(WikidataError::bad_response(res->status, url));
    RemoteInfo info;
    if (auto lm = res->header("Last-Modified")) {
        std::string_view v = *lm;
        while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
        while (!v.empty() && (v.back() == ' ' || v.back() == '\t')) v.remove_suffix(1);
        // The value is trimmed of spaces and tabs first; a date that still fails to parse leaves
        // last_modified empty rather than failing.
        info.last_modified = parse_http_date(v);
    }
    if (auto cl = res->header("Content-Length")) info.length = parse_content_length(*cl);
    return info;
}

std::expected<std::optional<UtcTime>, WikidataError> head_last_modified(const http::DatasetClient& client,
                                                                        const std::string& url) {
    auto info = head_remote(client, url);
    if (!info) return std::unexpected(std::move(info.error()));
    return info->last_modified;
}

// A transport error, an error status and a missing header all come out as the same none.
std::optional<UtcTime> remote_last_modified(std::string_view url) {
    http::DatasetClient client(client_config());
    auto lm = head_last_modified(client, std::string(url));
    if (!lm) return std::nullopt;
    return *lm;
}

std::expected<void, WikidataError> download_with_resume(const http::DatasetClient& client, const std::string& url,
                                                        const fs::path& partial, const RemoteInfo& remote,
                                                        const DownloadOptions& options) {
    // Resuming is only safe against a known dump date: the ranged GET carries it in
    // If-Range, so a dump republished since the HEAD comes back whole (200).
    std::uint64_t offset = 0;
    // Without a known dump date no If-Range can be sent, so the partial file is ignored and offset
    // stays 0, which means a fresh download that truncates it.
    if (remote.last_modified) {
        std::error_code ec;
        auto size = fs::file_size(partial, ec);
        // A missing or unreadable partial file leaves offset at 0.
        if (!ec) offset = size;
    }
    std::vector<http::Header> headers;
    if (offset > 0) {
        headers.emplace_back("Range", core::format("bytes={}-", offset));
        headers.emplace_back("If-Range", format_http_date(*remote.last_modified));
    }

    // The file is only opened in on_head, once a response has begun, so a request that fails
    // earlier leaves an existing partial file untouched.
    PartialWriter file;
    bool io_failed = false;
    std::optional<std::uint64_t> total;
    std::uint64_t done = 0;
    steady_clock::time_point last_line;

    const http::HeadSink on_head = [&](const http::ResponseHead& head) {
        // A 200 answer to a ranged request means the server sent the whole dump, either because
        // If-Range no longer matched or because ranges are unsupported; the file is then truncated
        // and counting restarts at 0.
        const bool resume = offset > 0 && head.status == 206;
        if (!file.open(partial, resume)) {
            io_failed = true;
            return false;
        }
        if (auto cl = head.header("Content-Length")) total = parse_content_length(*cl);
        // For a 206 answer Content-Length covers only the rest, so the offset is added: 100 MiB
        // already held plus 400 MiB announced gives a total of 500 MiB.
        if (resume && total) *total += offset;
        done = resume ? offset : 0;
        if (options.verbose) {
            last_line = steady_clock::now();
            say(core::format("  {} {} ...\n", resume ? "Resuming" : "Downloading", format_bytes(total)));
        }
        return true;
    };
    const http::BodySink on_body = [&](std::span<const char> chunk) {
        if (!file.add(chunk)) {
            io_failed = true;
            return false;
        }
        done += chunk.size();
        if (options.verbose) {
            auto now = steady_clock::now();
            if (now - last_line >= options.progress_every) {
                say(core::format("    {} / {}\n", format_bytes(done), format_bytes(total)));
                last_line = now;
            }
        }
        return true;
    };

    auto res = client.agent().request("GET", url, headers, on_head, on_body);
    // Checked before the request's own result, so a local write failure is reported as I/O on the
    // partial file rather than as whatever the agent made of the aborted transfer.
    if (io_failed) return std::unexpected(WikidataError::io_at(file.error(), partial));
    if (!res) {
        // Keep every byte that arrived, for the next resume.
        if (file.is_open() && !file.flush()) return std::unexpected(WikidataError::io_at(file.error(), partial));
        return std::unexpected(WikidataError::http(std::move(res.error().text)));
    }
    if (res->status >= 400) {
        // A range starting at the end: the partial file already holds the whole dump.
        if (res->status == 416 && offset > 0) {
            auto whole = unsatisfied_range_total(*res);
            if (!whole) whole = remote.length;
            if (whole && *whole == offset) {
                std::error_code ec;
                if (!sync_file(partial, ec)) return std::unexpected(WikidataError::io_at(ec, partial));
                if (options.verbose) say(core::format("  Download complete: {}\n", format_bytes(offset)));
                return {};
            }
        }
        return std::unexpected(WikidataError::bad_response(res->status, url));
    }
    // Fewer bytes than announced: they are flushed, not synced, so the next call resumes from
    // them. Without a Content-Length this check cannot apply.
    if (total && done < *total) {
        if (!file.flush()) return std::unexpected(WikidataError::io_at(file.error(), partial));
        return std::unexpected(WikidataError::http(
            core::format("transfer ended after {} of {} bytes", done, *total)));
    }
    // Synced before returning, because ensure_dump renames the file into place next.
    if (!file.sync_and_close()) return std::unexpected(WikidataError::io_at(file.error(), partial));
    if (options.verbose) say(core::format("  Download complete: {}\n", format_bytes(done)));
    return {};
}

std::expected<DumpResult, WikidataError> ensure_dump(const fs::path& workdir, std::int64_t cooldown_days,
                                                     bool verbose, std::string_view url_text) {
    std::error_code ec;
    fs::create_directories(workdir, ec);
    // An empty workdir is named "." in the error, the folder its relative paths resolve to.
    if (ec) return std::unexpected(WikidataError::io_at(ec, workdir.empty() ? fs::path(".") : workdir));

    const fs::path dump = workdir / DUMP_FILE_NAME;
    const fs::path partial = workdir / core::format("{}.part", DUMP_FILE_NAME);
    const std::string url(url_text);
    // A double, so it compares directly with the fractional age in days.
    const double cooldown = static_cast<double>(cooldown_days);

    http::DatasetClient client(client_config());
    // Asked on every call, before the local copy is looked at; a failure only means
    // the remote time is unknown.
    RemoteInfo remote;
    // A failed HEAD leaves remote empty: a local dump is then kept as is, and any download starts
    // from zero because there is no date to resume against.
    if (auto info = head_remote(client, url)) remote = *info;

    if (auto dump_mtime = file_mtime(dump)) {
        const double age = age_days(*dump_mtime);
        if (verbose) say(core::format("  Local dump present, age {}d\n", fixed(age, 1)));
        if (!remote.last_modified) {
            if (verbose) say("  Remote unreachable \u2014 using local copy.\n");
            return DumpResult{dump, std::nullopt};
        }
        // A remote date no later than the local file's mtime means the local copy is already the
        // latest.
        if (*remote.last_modified <= *dump_mtime) {
            if (verbose) say("  Local dump matches latest remote.\n");
            return DumpResult{dump, remote.last_modified};
        }
        if (age < cooldown) {
            if (verbose) {
                say(core::format("  Newer dump available, but local is within cooldown ({}d < {}d).\n",
                                 fixed(age, 1), cooldown_days));
            }
            // The result's time is the local file's mtime here, not the newer remote date.
            return DumpResult{dump, dump_mtime};
        }
        if (verbose) say("  Newer dump available + cooldown elapsed. Refreshing.\n");
        // The old dump stays usable until the final rename replaces it; a partial
        // file of the new dump is judged below like any other.
    }

    if (auto part_mtime = file_mtime(partial)) {
        // A partial file last written before the remote dump's date was begun
        // against an older dump: its bytes must not be completed with newer ones.
        const bool stale = age_days(*part_mtime) >= cooldown ||
                           (remote.last_modified && *part_mtime <= *remote.last_modified);
        if (stale) {
            if (verbose) say("  Stale partial download \u2014 discarding.\n");
            // A failed removal is not checked here; the download that follows opens the file for
            // truncation anyway unless it can resume.
            fs::remove(partial, ec);
        }
    }

    auto downloaded = download_with_resume(client, url, partial, remote, DownloadOptions{verbose});
    if (!downloaded) return std::unexpected(std::move(downloaded.error()));

    // Both paths are in workdir, so the rename replaces the old dump in one step and readers see
    // either the old file or the complete new one.
    fs::rename(partial, dump, ec);
    if (ec) return std::unexpected(WikidataError::io_at(ec, dump));
    return DumpResult{dump, remote.last_modified};
}

std::string_view cache_action_name(CacheAction action) {
    // Indexed by the enum's value: Build 0, Load 1, Rebuild 2.
    static constexpr std::array<std::string_view, 3> NAMES = {"build", "load", "rebuild"};
    return NAMES[static_cast<std::size_t>(action)];
}

std::optional<UtcTime> embedded_remote_mtime(const fs::path& source_meta_path) {
    // A few hundred bytes as written; anything far larger is not ours.
    constexpr std::size_t MAX_SOURCE_META_BYTES = 1 << 20;
    std::string buffer;
    auto text = core::read_whole_file(source_meta_path, buffer, MAX_SOURCE_META_BYTES);
    if (!text || !json::check_nesting(*text)) return std::nullopt;
    // With exceptions off, malformed text parses to a discarded value, which the object check
    // below rejects.
    nlohmann::json doc = nlohmann::json::parse(*text, nullptr, /*allow_exceptions=*/false);
    if (!doc.is_object()) return std::nullopt;
    // The fallback key counts only when the first is absent, not when it is unusable.
    auto it = doc.find("remote_last_modified_iso");
    if (it == doc.end()) it = doc.find("source_mtime_iso");
    if (it == doc.end() || !it->is_string()) return std::nullopt;
    // A present but non-string or unparsable value gives none; the fallback key is not tried then.
    auto t = parse_rfc3339(it->get_ref<const std::string&>());
    if (!t) return std::nullopt;
    return *t;
}

CacheDecision decide_cache_freshness(const CacheQuery& q) {
    if (q.force_rebuild) return {CacheAction::Build, "force_rebuild"};

    const auto graph_mtime = file_mtime(q.graph_meta_path);
    // No graph meta file means no cache exists at all, so Build rather than Rebuild.
    if (!graph_mtime) return {CacheAction::Build, "no_cache"};
    // Milliseconds over 86,400,000, so 36 hours gives 1.5 days; while that is under the cooldown
    // the cache loads without looking at the remote.
    const double age =
        static_cast<double>(duration_cast<milliseconds>(now_utc() - *graph_mtime).count()) / 86'400'000.0;
    if (age < static_cast<double>(q.cooldown_days)) {
        return {CacheAction::Load, core::format("within_cooldown ({}d < {}d)", fixed(age, 1), q.cooldown_days)};
    }

    const auto embedded = embedded_remote_mtime(q.source_meta_path);
    // With a remote date, a cache whose source date is unknown is rebuilt, and one whose recorded
    // source is at least as new is loaded.
    if (q.remote) {
        if (!embedded) return {CacheAction::Rebuild, "embedded_mtime_missing"};
        if (*embedded >= *q.remote) return {CacheAction::Load, "remote_unchanged"};
        return {CacheAction::Rebuild, core::format("remote_newer (remote={} > embedded={})", format_rfc3339(*q.remote),
                                                   format_rfc3339(*embedded))};
    }
    // Remote date unknown: the cache is always loaded, whatever its recorded source date.
    return {CacheAction::Load,
            core::format("remote_unreachable (cache built from {})", embedded ? format_rfc3339(*embedded) : "unknown")};
}

}  // namespace wikidata
