// Commit-marker probe. Only file kinds and the small CURRENT file are read.
#include "disk_graph/commit_marker.hpp"

#include <string>
#include <string_view>
#include <system_error>

#include "core/whole_file.hpp"
#include "text/utf8.hpp"

namespace disk_graph {

namespace {

namespace fs = std::filesystem;

bool is_regular(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(fs::status(p, ec)) && !ec;
}

// Unicode White_Space, as UTF-8 sequences.
std::size_t leading_space(std::string_view s) {
    static constexpr std::string_view MULTI[] = {
        "\xC2\x85", "\xC2\xA0", "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82", "\xE2\x80\x83",
        "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89",
        "\xE2\x80\x8A", "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80"};
    if (s.empty()) return 0;
    unsigned char c = s[0];
    if (c == ' ' || (c >= 0x09 && c <= 0x0D)) return 1;
    for (auto m : MULTI)
        if (s.starts_with(m)) return m.size();
    return 0;
}

std::string_view trim_unicode(std::string_view s) {
    while (std::size_t n = leading_space(s)) s.remove_prefix(n);
    for (;;) {
        bool cut = false;
        for (std::size_t n = 1; n <= 3 && n <= s.size(); ++n) {
            std::string_view tail = s.substr(s.size() - n);
            if (leading_space(tail) == n) { s.remove_suffix(n); cut = true; break; }
        }
        if (!cut) return s;
    }
}

// Components of a relative path as the probe counts them: trailing separators
// ignored, inner "." dropped, a leading "./" counted, "." and ".." one each.
std::size_t component_count(std::string_view text) {
    std::size_t count = 0;
    bool first = true;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '/') { ++i; continue; }
        std::size_t j = text.find('/', i);
        if (j == std::string_view::npos) j = text.size();
        std::string_view part = text.substr(i, j - i);
        if (part != "." || first) ++count;
        first = false;
        i = j;
    }
    if (!text.empty() && text[0] == '/') ++count;  // a root is a component of its own
    return count;
}

}  // namespace

std::optional<fs::path> commit_marker(const fs::path& graph_dir) {
    const fs::path current = graph_dir / "CURRENT";
    std::error_code ec;
    const auto st = fs::status(current, ec);
    if (!ec && fs::is_regular_file(st)) {
        // A generation name; a file far larger than that is no marker of ours.
        constexpr std::size_t MAX_MARKER_BYTES = 1 << 20;
        std::string buffer;
        auto text = core::read_whole_file(current, buffer, MAX_MARKER_BYTES);
        if (!text || !text::valid_utf8(*text)) return std::nullopt;
        const std::string_view name = trim_unicode(*text);
        if (name.empty() || component_count(name) != 1) return std::nullopt;
        if (is_regular(graph_dir / "generations" / fs::path(std::string(name)) / "disk_graph_meta.json"))
            return current;
        return std::nullopt;
    }
    fs::path meta = graph_dir / "disk_graph_meta.json";
    if (is_regular(meta)) return meta;
    return std::nullopt;
}

}  // namespace disk_graph
