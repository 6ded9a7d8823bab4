// Helpers the benchmarks share: generated and real documents, timing a parser
// in bytes per second, and reading the process's resident memory.
#pragma once

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bench_util {

inline constexpr std::size_t MB = 1000 * 1000;

// `block` repeated until the document, `tail` included, reaches `bytes`; the
// tail always stands at the very end, so a search for it crosses everything.
inline std::string repeat_to(std::string_view block, std::size_t bytes, std::string_view tail = {}) {
    std::string doc;
    doc.reserve(bytes + block.size() + tail.size());
    while (doc.size() + tail.size() < bytes) doc.append(block);
    doc.append(tail);
    return doc;
}

// A generated document of `megabytes`, made by `make(kind, bytes)` on first use
// and kept for every later benchmark. The cache is per kind type, so one
// benchmark file keeps one maker per kind enum.
template <class Kind, class Make>
const std::string& cached_document(Kind kind, std::size_t megabytes, Make&& make) {
    static std::map<std::pair<Kind, std::size_t>, std::string> cache;
    std::string& doc = cache[{kind, megabytes}];
    if (doc.empty()) doc = make(kind, megabytes * MB);
    return doc;
}

inline std::string read_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The folder of one kind of real SEC document ("8k", "def14a", "json", ...).
inline std::filesystem::path real_sec_dir(std::string_view folder) {
    return std::filesystem::path(VORMEL_SOURCE_DIR) / ".." / "shared" / "realdata" / "sec" / folder;
}

// Every file of a real-document folder by file name; empty when the folder is absent.
inline std::map<std::string, std::string> read_real_documents(std::string_view folder) {
    std::map<std::string, std::string> out;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(real_sec_dir(folder), ec))
        out[entry.path().filename().string()] = read_file(entry.path());
    return out;
}

// The files of a real-document folder joined into one text, read once; empty
// when the folder is absent.
inline const std::string& real_corpus(std::string_view folder) {
    static std::map<std::string, std::string, std::less<>> cache;
    auto it = cache.find(folder);
    if (it == cache.end()) {
        std::string all;
        for (const auto& [name, doc] : read_real_documents(folder)) all += doc;
        it = cache.emplace(std::string(folder), std::move(all)).first;
    }
    return it->second;
}

// Times `parse` over `doc`; the reported rate is document bytes per second.
template <class F>
void parse_throughput(benchmark::State& state, const std::string& doc, F&& parse) {
    for (auto _ : state) benchmark::DoNotOptimize(parse(doc));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(doc.size()));
}

// As parse_throughput over real documents, skipped when there are none.
template <class F>
void real_throughput(benchmark::State& state, const std::string& doc, F&& parse) {
    if (doc.empty()) {
        state.SkipWithError("real documents not present");
        return;
    }
    parse_throughput(state, doc, std::forward<F>(parse));
}

// The HTML documents of every labelled filing under the given real-document
// folders ("labeled/def14a", ...), each kept on its own as the extraction reads
// it; empty when the folders are absent.
inline std::vector<std::string> labelled_html_documents(std::initializer_list<std::string_view> kinds) {
    std::vector<std::string> out;
    for (std::string_view kind : kinds) {
        std::error_code ec;
        for (const auto& filing : std::filesystem::directory_iterator(real_sec_dir(kind), ec))
            for (const auto& [name, doc] : read_real_documents(std::string(kind) + "/" + filing.path().filename().string()))
                if (name.ends_with(".htm") || name.ends_with(".html")) out.push_back(doc);
    }
    return out;
}

// Times `parse` over each of `docs` on its own; the rate is over their bytes
// together. Skipped when there are none.
template <class F>
void documents_throughput(benchmark::State& state, const std::vector<std::string>& docs, F&& parse) {
    if (docs.empty()) {
        state.SkipWithError("real documents not present");
        return;
    }
    std::int64_t bytes = 0;
    for (const std::string& d : docs) bytes += std::int64_t(d.size());
    for (auto _ : state)
        for (const std::string& d : docs) benchmark::DoNotOptimize(parse(d));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * bytes);
}

// A "VmRSS:" (now) or "VmHWM:" (peak since reset_peak_rss) line of
// /proc/self/status, in KiB; 0 when absent.
inline long status_kib(std::string_view key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.starts_with(key)) return std::strtol(line.c_str() + key.size(), nullptr, 10);
    return 0;
}

// Resets the peak resident set ("VmHWM:") to the current one.
inline void reset_peak_rss() { std::ofstream("/proc/self/clear_refs") << "5"; }

// Starts a window for measuring a run's peak: memory freed by earlier runs is
// handed back first so it does not count, the peak is reset, and the resident
// set at the start ("VmRSS:", KiB) is returned.
inline long start_peak_window() {
    ::malloc_trim(0);
    reset_peak_rss();
    return status_kib("VmRSS:");
}

}  // namespace bench_util
