// Listing and reading filing documents.
#include "sec/extract/documents.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <unordered_set>

#include "core/format.hpp"
#include "core/whole_file.hpp"
#include "sec/filing_index.hpp"
#include "sec/ids.hpp"
#include "text/printable.hpp"
#include "text/utf8.hpp"

namespace sec::extract {

namespace fs = std::filesystem;

namespace {

// Only the bytes A to Z change, so the bytes of a multibyte UTF-8 sequence pass through untouched
// and a lowered name keeps its length.
char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = ascii_lower(c);
    return out;
}

// Expects a name already lowered, so "A.HTM" matches only after lower() makes it "a.htm".
bool has_text_suffix(std::string_view lowered) {
    return lowered.size() >= 4 &&
           (lowered.ends_with(".htm") || lowered.ends_with(".html") || lowered.ends_with(".txt"));
}

// One listed entry: its raw file name as bytes, and whether it counted as a directory when listed.
struct Entry {
    std::string name;
    bool directory = false;
};

// The entries of `dir`, each with whether it is a directory (links followed);
// failed entries are passed over. The kind comes with the listing wherever the
// file system gives it, so only links and entries of unknown kind are looked up.
std::vector<Entry> entries_of(const fs::path& dir) {
    std::vector<Entry> out;
    std::error_code ec;
    fs::directory_iterator it(dir, ec), end;
    // A folder that cannot be opened gives an empty list, not an error.
    if (ec) return out;
    for (; it != end; it.increment(ec)) {
        // An error moving to the next entry ends the listing; the entries read so far are still
        // returned.
        if (ec) break;
        std::error_code kind;
        // An entry whose kind cannot be found counts as no directory rather than failing the
        // listing.
        const bool directory = it->is_directory(kind) && !kind;
        out.push_back({it->path().filename().native(), directory});
    }
    return out;
}

// Numbers first in ascending value, then every other name by bytes; equal
// numbers (0012 and 12) keep a fixed order by bytes too.
void sort_entries(std::vector<Entry>& entries, NameOrder order) {
    if (order == NameOrder::Bytes) {
        std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
        return;
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        // Names that parse_cik accepts sort before the rest; the byte comparison at the end breaks
        // ties between equal numbers, so the order never depends on the listing.
        auto na = parse_cik(a.name), nb = parse_cik(b.name);
        if (na.has_value() != nb.has_value()) return na.has_value();
        if (na && *na != *nb) return *na < *nb;
        return a.name < b.name;
    });
}

// Calls `on_folder(accession folder, entries)` for every accession folder of
// `filings_dir` in sorted order, its entries sorted by bytes; the entries of an
// accession folder are not looked up (a folder there counts as a file).
template <class OnFolder>
void walk_filings(const fs::path& filings_dir, OnFolder&& on_folder) {
    for (const fs::path& cik_dir : list_subfolders(filings_dir, NameOrder::Numeric)) {
        for (const fs::path& acc_dir : list_subfolders(cik_dir, NameOrder::Bytes)) {
            // These entries are used only for their names; their directory flags are ignored.
            std::vector<Entry> files = entries_of(acc_dir);
            sort_entries(files, NameOrder::Bytes);
            on_folder(acc_dir, files);
        }
    }
}

}  // namespace

FilingIndexMap load_filing_index(const fs::path& filing_index_csv) { return load_accession_forms(filing_index_csv); }

std::vector<fs::path> list_subfolders(const fs::path& dir, NameOrder order) {
    std::vector<Entry> entries = entries_of(dir);
    sort_entries(entries, order);
    // Entries are sorted before the non-directories are dropped, so the order holds for what
    // remains; the reserve may cover files that are then left out.
    std::vector<fs::path> out;
    out.reserve(entries.size());
    for (const Entry& e : entries)
        if (e.directory) out.push_back(dir / e.name);
    return out;
}

std::vector<fs::path> list_filing_files(const fs::path& filings_dir, bool (*keep)(std::string_view name)) {
    std::vector<fs::path> out;
    walk_filings(filings_dir, [&](const fs::path& acc_dir, const std::vector<Entry>& files) {
        for (const Entry& f : files)
            if (keep(f.name)) out.push_back(acc_dir / f.name);
    });
    return out;
}

RawListing list_raw_filings(const fs::path& filings_dir, FilingIndexMap index) {
    RawListing out;
    // The index is moved into the listing before any file points at it; node-based map entries
    // keep their addresses when the map is moved, so the form pointers stay valid when the listing
    // is returned.
    out.index = std::move(index);
    if (out.index.empty()) return out;
    std::error_code ec;
    // When the folder is missing or not a directory, the listing keeps its index but holds no
    // files.
    if (!fs::is_directory(filings_dir, ec) || ec) return out;
    walk_filings(filings_dir, [&](const fs::path& acc_dir, const std::vector<Entry>& files) {
        const std::string folder = acc_dir.filename().native();
        const std::string* form = nullptr;
        // dashed_accession is only given UTF-8 folder names; other names count as not indexed.
        if (text::valid_utf8(folder))
            if (auto hit = out.index.find(dashed_accession(folder)); hit != out.index.end()) form = &hit->second;
        if (!form) return;  // no step takes the files of a filing the index does not hold
        for (const Entry& e : files) {
            ListedFile& f = out.files.emplace_back();
            f.path = acc_dir / e.name;
            // An offset, not a view, because emplace_back may move earlier entries. Example:
            // acc_dir "d" and name "x.htm" give path "d/x.htm" of 7 bytes, so name_at is 2.
            f.name_at = f.path.native().size() - e.name.size();
            f.form = form;
        }
    });
    return out;
}

std::vector<fs::path> indexed_files(const RawListing& listing, bool (*keep)(std::string_view name)) {
    std::vector<fs::path> out;
    // Files with no form are skipped, the same rule list_raw_filings applies when building the
    // listing.
    for (const ListedFile& f : listing.files)
        if (f.form && keep(f.name())) out.push_back(f.path);
    return out;
}

std::vector<fs::path> indexed_documents(const RawListing& listing, std::span<const std::string_view> forms) {
    return indexed_documents(listing, forms, is_text_document_name);
}

std::vector<fs::path> indexed_documents(const RawListing& listing, std::span<const std::string_view> forms,
                                        bool (*keep)(std::string_view name)) {
    std::vector<fs::path> out;
    for (const ListedFile& f : listing.files)
        if (f.form && std::find(forms.begin(), forms.end(), std::string_view(*f.form)) != forms.end() &&
            keep(f.name()))
            out.push_back(f.path);
    return out;
}

bool is_text_document_name(std::string_view name) {
    return text::valid_utf8(name) && has_text_suffix(lower(name));
}

std::vector<fs::path> list_filing_documents(const FilingIndexMap& index, const fs::path& filings_dir,
                                            std::span<const std::string_view> forms) {
    std::vector<fs::path> out;
    if (index.empty()) return out;
    // This walks the tree again on each call instead of using a RawListing.
    for (fs::path& p : list_filing_files(filings_dir, is_text_document_name)) {
        const std::string folder = p.parent_path().filename().native();
        if (!text::valid_utf8(folder)) continue;
        auto hit = index.find(dashed_accession(folder));
        if (hit == index.end()) continue;
        if (std::find(forms.begin(), forms.end(), std::string_view(hit->second)) == forms.end()) continue;
        out.push_back(std::move(p));
    }
    return out;
}

std::optional<std::string> cik_dir_name(const fs::path& document) {
    // Example: "raw/filings/320193/000032019324000123/a.htm" gives "320193"; a bare "acc/a.htm"
    // leaves an empty path with no file name, giving nothing.
    const fs::path dir = document.parent_path().parent_path();
    if (!dir.has_filename()) return std::nullopt;
    std::string name = dir.filename().native();
    if (name.empty() || name == "." || name == ".." || !text::valid_utf8(name)) return std::nullopt;
    return name;
}

std::string document_accession(const fs::path& document) {
    const std::string folder = document.parent_path().filename().native();
    if (!text::valid_utf8(folder)) return {};
    return dashed_accession(folder);
}

std::string document_name(const fs::path& document) {
    std::string name = document.filename().native();
    if (!text::valid_utf8(name)) return {};
    return name;
}

std::unordered_set<std::uint64_t> repeated_hashes(std::vector<std::uint64_t> hashes) {
    // Sorting puts equal values side by side, so one pass over neighbours finds them. Example: {5,
    // 3, 5, 5} sorts to {3, 5, 5, 5} and gives {5}; fewer than two hashes give an empty set.
    std::sort(hashes.begin(), hashes.end());
    std::unordered_set<std::uint64_t> repeated;
    for (std::size_t i = 1; i < hashes.size(); ++i)
        if (hashes[i] == hashes[i - 1]) repeated.insert(hashes[i]);
    return repeated;
}

void drop_copies_under_other_ciks(std::vector<fs::path>& docs) {
    // Only accessions listed more than once can have copies; the common
    // one-document filing costs a hash.
    std::vector<std::uint64_t> hashes;
    hashes.reserve(docs.size());
    // Only the accession folder name is hashed. A collision with another accession merely sends
    // that document through the exact key check below, so it costs work but drops nothing.
    for (const fs::path& p : docs) hashes.push_back(std::hash<std::string>{}(p.parent_path().filename().native()));
    const std::unordered_set<std::uint64_t> repeated = repeated_hashes(hashes);
    if (repeated.empty()) return;
    std::unordered_set<std::string> seen;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < docs.size(); ++i) {
        if (repeated.contains(hashes[i])) {
            // The key leaves out the CIK folder, so one file listed under two CIK folders gives
            // the same key and only its first copy is kept.
            std::string key = docs[i].parent_path().filename().native();
            key.push_back('/');
            key += docs[i].filename().native();
            if (!seen.insert(std::move(key)).second) continue;
        }
        // Compacts in place, keeping listing order; an element already at its place is not moved
        // onto itself.
        if (kept != i) docs[kept] = std::move(docs[i]);
        ++kept;
    }
    docs.resize(kept);
}

bool is_form_document_name(std::string_view name) {
    return is_text_document_name(name) && !is_exhibit21_name(name);
}

bool is_exhibit21_name(std::string_view name) {
    const std::string l = lower(name);
    if (!has_text_suffix(l)) return false;
    // Matches anywhere in the lowered name, so "d123456dex21.htm" counts because it contains
    // "ex21".
    for (std::string_view key : {"ex21", "exhibit21", "ex-21", "exhibit-21"})
        if (l.find(key) != std::string::npos) return true;
    return false;
}

std::vector<fs::path> list_financials_dir(const fs::path& financials_dir) {
    std::vector<fs::path> out;
    std::error_code ec;
    fs::directory_iterator it(financials_dir, ec), end;
    if (ec) return out;
    for (; it != end; it.increment(ec)) {
        if (ec) break;
        // Entries are neither sorted nor filtered; subfolders are included.
        out.push_back(financials_dir / it->path().filename());
    }
    return out;
}

int prefetch_document(const fs::path& path) {
    // c_str() would stop at an embedded NUL and open a different, shorter path.
    if (path.native().find('\0') != std::string::npos) return -1;
    // O_NONBLOCK keeps the open from waiting on a FIFO; the descriptor is returned to the caller
    // to close.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return -1;
    (void)::posix_fadvise(fd, 0, 0, POSIX_FADV_WILLNEED);
    return fd;
}

std::optional<std::string_view> read_whole_file(const DocumentFile& doc, std::string& buffer) {
    auto bytes = doc.fd >= 0 ? core::read_whole_open_file(doc.fd, doc.path.native(), buffer, MAX_DOCUMENT_FILE_BYTES)
                             : core::read_whole_file(doc.path, buffer, MAX_DOCUMENT_FILE_BYTES);
    if (!bytes) {
        // Counted as a parse error like any unreadable document, but a dropped
        // document of that size is worth a word of which file it was.
        if (bytes.error().ends_with(core::format(": larger than {} bytes", MAX_DOCUMENT_FILE_BYTES))) {
            std::error_code ec;
            // The size is only for the message; 0 stands when it cannot be read. The limit is
            // shown in MiB: 256 << 20 bytes shifted right by 20 gives 256.
            const auto size = fs::file_size(doc.path, ec);
            std::fprintf(stderr, "%s\n",
                         core::format("vormel-datasets: skipped {} ({} bytes): larger than the {} MiB limit of a document",
                                      text::printable(doc.path.string()), ec ? std::uintmax_t{0} : size,
                                      MAX_DOCUMENT_FILE_BYTES >> 20)
                             .c_str());
        }
        return std::nullopt;
    }
    return *bytes;
}

std::optional<std::string> read_whole_file(const DocumentFile& doc) {
    std::string out;
    auto bytes = read_whole_file(doc, out);
    if (!bytes) return std::nullopt;
    // The buffer may be longer than what was read, so the string is cut to the length of the view.
    out.resize(bytes->size());
    return out;
}

std::optional<std::string_view> read_file_head(const DocumentFile& doc, std::size_t bytes, std::string& buffer) {
    int fd = doc.fd;
    // A descriptor opened here is closed here; one from the frame is left open.
    const bool own = fd < 0;
    if (own) {
        if (doc.path.native().find('\0') != std::string::npos) return std::nullopt;
        fd = ::open(doc.path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) return std::nullopt;
    }
    // The buffer only grows, never shrinks, so a reused buffer keeps its largest size.
    if (buffer.size() < bytes) buffer.resize(bytes);
    std::size_t used = 0;
    bool failed = false;
    struct stat st {};
    // Only regular files are read, so a device or FIFO gives nothing instead of blocking or
    // reading without end.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) failed = true;
    while (!failed && used < bytes) {
        // pread at offset `used` reads from the start whatever offset the frame's descriptor
        // holds, and leaves that offset alone.
        const ssize_t n = ::pread(fd, buffer.data() + used, bytes - used, static_cast<off_t>(used));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) failed = true;
        // A return of 0 is the end of the file. Example: with bytes 4096 and a 1000-byte file, the
        // first read gives 1000, the next gives 0, and the view is 1000 bytes long.
        if (n <= 0) break;
        used += static_cast<std::size_t>(n);
    }
    if (own) ::close(fd);
    if (failed) return std::nullopt;
    return std::string_view(buffer.data(), used);
}

std::optional<std::string> read_file_head(const DocumentFile& doc, std::size_t bytes) {
    std::string out;
    auto head = read_file_head(doc, bytes, out);
    if (!head) return std::nullopt;
    out.resize(head->size());
    return out;
}

std::expected<parsers::xml_reader::Reader, std::string> open_xml_document(const DocumentFile& doc,
                                                                          std::size_t buffer_bytes) {
    if (doc.fd < 0) return parsers::xml_reader::Reader::open(doc.path, buffer_bytes);
    // The reader keeps a descriptor of its own, reading from the start.
    const int fd = ::fcntl(doc.fd, F_DUPFD_CLOEXEC, 0);
    if (fd < 0 || ::lseek(fd, 0, SEEK_SET) != 0) {
        if (fd >= 0) ::close(fd);
        // If duplicating or rewinding fails, the reader opens the path itself.
        return parsers::xml_reader::Reader::open(doc.path, buffer_bytes);
    }
    return parsers::xml_reader::Reader::adopt(fd, doc.path.native(), buffer_bytes);
}

std::optional<std::string> read_document_text(const DocumentFile& doc) {
    auto bytes = read_whole_file(doc);
    // An unreadable file and a file that is not UTF-8 both give nothing, so a caller cannot tell
    // the two apart.
    if (!bytes || !text::valid_utf8(*bytes)) return std::nullopt;
    return bytes;
}

}  // namespace sec::extract
