// processed/filing_index.csv, the index of every filing of the companies at
// hand: its columns, the record of one row, the reading of rows by header name
// and the header the extraction run writes. The dispatch plan and the
// extraction's document listing both read it through this file.
#pragma once

#include <array>
#include <cstddef>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "csv/error.hpp"
#include "csv/reader.hpp"
#include "csv/writer.hpp"

namespace sec {

// The header, in the order the extraction run writes it.
inline constexpr std::array<std::string_view, 6> FILING_INDEX_COLUMNS = {
    "accession_number", "cik", "form_type", "filed_date", "report_date", "primary_document",
};

// One row as the dispatch plan reads it, columns found by header name.
struct FilingIndexRow {
    std::string_view cik;
    std::string_view filed_date;
    std::string_view form_type;
    std::string_view primary_document;  // empty for every row when the column is absent
    std::string_view accession_number;
};

// Positions of the plan's five columns; primary_document may be absent.
struct FilingIndexColumns {
    std::size_t cik, filed_date, form_type, accession_number;
    std::optional<std::size_t> primary_document;
};

// Every required column exactly once, primary_document at most once; otherwise
// no row can be decoded (a header missing filed_date or form_type included).
std::optional<FilingIndexColumns> find_filing_index_columns(const csv::Record& header);

// The row's five cells; nothing when one of them is not UTF-8.
std::optional<FilingIndexRow> decode_filing_index_row(const csv::Record& rec, const FilingIndexColumns& cols);

// Writes the six column names as the first record.
std::expected<void, csv::Error> write_filing_index_header(csv::Writer& writer);

// Accession number (as stored, normally dashed) -> form type, read from the
// file at `path`. A file that cannot be opened, a header without
// accession_number or form_type (the first column of each name counts), and
// unreadable rows or rows with an empty cell all give fewer entries, never an
// error; a later row of the same accession replaces the earlier form type.
std::unordered_map<std::string, std::string> load_accession_forms(const std::filesystem::path& path);

}  // namespace sec
