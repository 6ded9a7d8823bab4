// Finding and reading the downloaded filing documents of the raw tier
// (raw/filings/{cik}/{accession without dashes}/{file}) and the company-facts
// files of raw/financials.
//
// Every level of raw/filings is sorted (CIK folders by number, accession
// folders and file names by bytes) so the tables do not depend on the order in
// which a file system happens to list a folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace sec::extract {

using FilingIndexMap = std::unordered_map<std::string, std::string>;  // accession (dashed) -> form type

// processed/filing_index.csv read back (the run passes the path of its own
// index, which is still under its temporary name); never fails.
FilingIndexMap load_filing_index(const std::filesystem::path& filing_index_csv);

// Names of the entries of `dir` that are directories (links followed), in
// the order described above for the level; nothing when it cannot be listed.
enum class NameOrder : std::uint8_t { Numeric, Bytes };
std::vector<std::filesystem::path> list_subfolders(const std::filesystem::path& dir, NameOrder order);

// Every file three levels below `filings_dir` whose name passes `keep` (given
// the raw name as bytes), in sorted order. Files are not looked up, so a folder
// with such a name is kept too.
std::vector<std::filesystem::path> list_filing_files(const std::filesystem::path& filings_dir,
                                                     bool (*keep)(std::string_view name));

// .htm, .html and .txt names (ASCII case ignored, at least four bytes, UTF-8).
bool is_text_document_name(std::string_view name);

// The text documents whose accession folder, dashed, is indexed under one of
// `forms` exactly.
std::vector<std::filesystem::path> list_filing_documents(const FilingIndexMap& index,
                                                         const std::filesystem::path& filings_dir,
                                                         std::span<const std::string_view> forms);

// The name of the document's CIK folder (parent of its parent) when it is a
// normal UTF-8 name.
std::optional<std::string> cik_dir_name(const std::filesystem::path& document);

// The dashed accession of the document's folder, or empty when its name is not UTF-8.
std::string document_accession(const std::filesystem::path& document);
// The file name, or empty when it is not UTF-8.
std::string document_name(const std::filesystem::path& document);

// An Exhibit 21 attachment by its file name: a text document name containing
// ex21, exhibit21, ex-21 or exhibit-21 (ASCII case ignored).
bool is_exhibit21_name(std::string_view name);

// Full paths of the entries of raw/financials, in listing order; no tests.
std::vector<std::filesystem::path> list_financials_dir(const std::filesystem::path& financials_dir);

// Filings larger than this are not real documents: refused unread, whether
// loose or inside the submissions archive.
inline constexpr std::size_t MAX_DOCUMENT_FILE_BYTES = std::size_t{256} << 20;

// The whole file when it can be read and is valid UTF-8.
std::optional<std::string> read_document_text(const std::filesystem::path& path);
// The whole file's bytes.
std::optional<std::string> read_whole_file(const std::filesystem::path& path);

}  // namespace sec::extract
