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
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "sec/parsers/xml_reader.hpp"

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
// A text document a form's own step reads: not an Exhibit 21 attachment,
// which the subsidiary pass reads in every filing, so that no page is built twice.
bool is_form_document_name(std::string_view name);

// A file of raw/filings as one listing holds it.
struct ListedFile {
    std::filesystem::path path;
    std::size_t name_at = 0;            // where the raw file name starts in the path's text
    const std::string* form = nullptr;  // the form its accession folder is indexed under; none when not indexed

    std::string_view name() const { return std::string_view(path.native()).substr(name_at); }
};

// raw/filings listed once, for every step of a run to take its documents
// from: every file three levels below it whose accession folder, dashed, is
// indexed, in the order of list_filing_files, each with the form of its filing
// in `index`. Every step keeps indexed filings only, so the files of other
// folders are left out, and no walk is made when the index is empty.
struct RawListing {
    FilingIndexMap index;
    std::vector<ListedFile> files;

    RawListing() = default;
    RawListing(RawListing&&) = default;  // the files point into the index's nodes, which a move keeps
    RawListing& operator=(RawListing&&) = default;
    RawListing(const RawListing&) = delete;
    RawListing& operator=(const RawListing&) = delete;
};

// `filings_dir` walked once (nothing when it is no directory).
RawListing list_raw_filings(const std::filesystem::path& filings_dir, FilingIndexMap index);

// The indexed files of the listing whose name passes `keep`, in listing order.
std::vector<std::filesystem::path> indexed_files(const RawListing& listing, bool (*keep)(std::string_view name));

// The indexed text documents whose filing's form is one of `forms` exactly, in
// listing order: what list_filing_documents gives for the same tree and index.
std::vector<std::filesystem::path> indexed_documents(const RawListing& listing,
                                                     std::span<const std::string_view> forms);
// The same with the file names that pass `keep` instead of the text documents.
std::vector<std::filesystem::path> indexed_documents(const RawListing& listing,
                                                     std::span<const std::string_view> forms,
                                                     bool (*keep)(std::string_view name));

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

// The hashes that occur more than once in `hashes`: the keys (accessions)
// listed more than once, so that a key listed once costs no more than its hash.
std::unordered_set<std::uint64_t> repeated_hashes(std::vector<std::uint64_t> hashes);

// One document of EDGAR stored under several CIK folders (a filing that both
// the issuer's and a reporting owner's submissions list) kept once: the first
// in listing order. An accession and a file name name one document.
void drop_copies_under_other_ciks(std::vector<std::filesystem::path>& docs);

// An Exhibit 21 attachment by its file name: a text document name containing
// ex21, exhibit21, ex-21 or exhibit-21 (ASCII case ignored).
bool is_exhibit21_name(std::string_view name);

// Full paths of the entries of raw/financials, in listing order; no tests.
std::vector<std::filesystem::path> list_financials_dir(const std::filesystem::path& financials_dir);

// Filings larger than this are not real documents: refused unread, whether
// loose or inside the submissions archive.
inline constexpr std::size_t MAX_DOCUMENT_FILE_BYTES = std::size_t{256} << 20;

// Opens the file and asks the kernel to start reading it into memory, so that
// a document parsed soon after is read from memory: the descriptor, or -1
// when it cannot be opened (the reading then opens it itself and reports why).
int prefetch_document(const std::filesystem::path& path);

// A document as a phase's job gets it: its path, and the file the phase frame
// opened for it ahead of the job (-1 when it could not), which the readers
// below read, from its start, instead of opening the path again. The
// descriptor stays the frame's. A bare path converts to one with no file.
struct DocumentFile {
    DocumentFile(const std::filesystem::path& p, int opened = -1) : path(p), fd(opened) {}
    const std::filesystem::path& path;
    int fd = -1;
};

// The whole file when it can be read and is valid UTF-8.
std::optional<std::string> read_document_text(const DocumentFile& doc);
// The whole file's bytes.
std::optional<std::string> read_whole_file(const DocumentFile& doc);
// The same into `buffer` (grown as needed and kept between calls): a view of it.
std::optional<std::string_view> read_whole_file(const DocumentFile& doc, std::string& buffer);
// Its first `bytes` bytes (all of a shorter file).
std::optional<std::string> read_file_head(const DocumentFile& doc, std::size_t bytes);
// The same into `buffer` (grown as needed and kept between calls): a view of it.
std::optional<std::string_view> read_file_head(const DocumentFile& doc, std::size_t bytes, std::string& buffer);
// An XML reader streaming the file through a buffer of `buffer_bytes`.
std::expected<parsers::xml_reader::Reader, std::string> open_xml_document(
    const DocumentFile& doc, std::size_t buffer_bytes = parsers::xml_reader::FILE_BUFFER_BYTES);

}  // namespace sec::extract
