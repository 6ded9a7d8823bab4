// Listing and reading filing documents.
#include "sec/extract/documents.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "core/whole_file.hpp"
#include "sec/filing_index.hpp"
#include "sec/ids.hpp"
#include "text/utf8.hpp"

namespace sec::extract {

namespace fs = std::filesystem;

namespace {

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = ascii_lower(c);
    return out;
}

bool has_text_suffix(std::string_view lowered) {
    return lowered.size() >= 4 &&
           (lowered.ends_with(".htm") || lowered.ends_with(".html") || lowered.ends_with(".txt"));
}

// Names of the entries of `dir`; failed entries are passed over.
std::vector<std::string> entry_names(const fs::path& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(dir, ec), end;
    if (ec) return names;
    for (; it != end; it.increment(ec)) {
        if (ec) break;
        names.push_back(it->path().filename().native());
    }
    return names;
}

// Numbers first in ascending value, then every other name by bytes; equal
// numbers (0012 and 12) keep a fixed order by bytes too.
void sort_names(std::vector<std::string>& names, NameOrder order) {
    if (order == NameOrder::Bytes) {
        std::sort(names.begin(), names.end());
        return;
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        auto na = parse_cik(a), nb = parse_cik(b);
        if (na.has_value() != nb.has_value()) return na.has_value();
        if (na && *na != *nb) return *na < *nb;
        return a < b;
    });
}

}  // namespace

FilingIndexMap load_filing_index(const fs::path& filing_index_csv) { return load_accession_forms(filing_index_csv); }

std::vector<fs::path> list_subfolders(const fs::path& dir, NameOrder order) {
    std::vector<std::string> names = entry_names(dir);
    sort_names(names, order);
    std::vector<fs::path> out;
    out.reserve(names.size());
    for (const std::string& n : names) {
        fs::path p = dir / n;
        std::error_code ec;
        if (fs::is_directory(p, ec) && !ec) out.push_back(std::move(p));
    }
    return out;
}

std::vector<fs::path> list_filing_files(const fs::path& filings_dir, bool (*keep)(std::string_view name)) {
    std::vector<fs::path> out;
    for (const fs::path& cik_dir : list_subfolders(filings_dir, NameOrder::Numeric)) {
        for (const fs::path& acc_dir : list_subfolders(cik_dir, NameOrder::Bytes)) {
            std::vector<std::string> names = entry_names(acc_dir);
            sort_names(names, NameOrder::Bytes);
            for (const std::string& n : names)
                if (keep(n)) out.push_back(acc_dir / n);
        }
    }
    return out;
}

bool is_text_document_name(std::string_view name) {
    return text::valid_utf8(name) && has_text_suffix(lower(name));
}

std::vector<fs::path> list_filing_documents(const FilingIndexMap& index, const fs::path& filings_dir,
                                            std::span<const std::string_view> forms) {
    std::vector<fs::path> out;
    if (index.empty()) return out;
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

bool is_exhibit21_name(std::string_view name) {
    const std::string l = lower(name);
    if (!has_text_suffix(l)) return false;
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
        out.push_back(financials_dir / it->path().filename());
    }
    return out;
}

std::optional<std::string> read_whole_file(const fs::path& path) {
    std::string out;
    auto bytes = core::read_whole_file(path, out, MAX_DOCUMENT_FILE_BYTES);
    if (!bytes) return std::nullopt;
    out.resize(bytes->size());
    return out;
}

std::optional<std::string> read_document_text(const fs::path& path) {
    auto bytes = read_whole_file(path);
    if (!bytes || !text::valid_utf8(*bytes)) return std::nullopt;
    return bytes;
}

}  // namespace sec::extract
