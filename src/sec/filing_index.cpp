// Reading and heading processed/filing_index.csv.
#include "sec/filing_index.hpp"

#include <algorithm>
#include <span>

#include "text/utf8.hpp"

namespace sec {

// A required name must appear exactly once: counted zero times or twice, `unique` gives nothing
// and the whole header is refused, so `find_column` is only asked for a name known to be present
// and single.
std::optional<FilingIndexColumns> find_filing_index_columns(const csv::Record& header) {
    auto unique = [&header](std::string_view name) -> std::optional<std::size_t> {
        if (csv::count_column(header, name) != 1) return std::nullopt;
        return csv::find_column(header, name);
    };
    auto cik = unique("cik");
    auto filed_date = unique("filed_date");
    auto form_type = unique("form_type");
    auto accession_number = unique("accession_number");
    if (!cik || !filed_date || !form_type || !accession_number) return std::nullopt;
    // An absent primary_document is allowed and leaves the optional empty; only a duplicate of it
    // refuses the header.
    if (csv::count_column(header, "primary_document") > 1) return std::nullopt;
    return FilingIndexColumns{*cik, *filed_date, *form_type, *accession_number,
                              csv::find_column(header, "primary_document")};
}

std::optional<FilingIndexRow> decode_filing_index_row(const csv::Record& rec, const FilingIndexColumns& cols) {
    // An absent primary_document adds 0 to the max, which the other positions already cover; with
    // positions 0 to 4 the record needs at least five cells.
    if (rec.size() <= std::max({cols.cik, cols.filed_date, cols.form_type, cols.accession_number,
                                cols.primary_document.value_or(0)}))
        return std::nullopt;
    FilingIndexRow row{rec[cols.cik], rec[cols.filed_date], rec[cols.form_type],
                       cols.primary_document ? rec[*cols.primary_document] : std::string_view{},
                       rec[cols.accession_number]};
    // An empty primary_document (column absent) passes the UTF-8 test like any other empty cell.
    for (std::string_view f : {row.cik, row.filed_date, row.form_type, row.primary_document, row.accession_number})
        if (!text::valid_utf8(f)) return std::nullopt;
    return row;
}

std::expected<void, csv::Error> write_filing_index_header(csv::Writer& writer) {
    return writer.write_record(std::span<const std::string_view>(FILING_INDEX_COLUMNS));
}

std::unordered_map<std::string, std::string> load_accession_forms(const std::filesystem::path& path) {
    std::unordered_map<std::string, std::string> forms;
    auto reader = csv::Reader::open(path);
    // A file that cannot be opened or has no readable header gives an empty map, not an error.
    if (!reader || !reader->read_header()) return forms;
    auto accession = csv::find_column(reader->header(), "accession_number");
    auto form_type = csv::find_column(reader->header(), "form_type");
    if (!accession || !form_type) return forms;
    // A row of `need` cells or fewer lacks at least one of the two columns and is skipped.
    const std::size_t need = std::max(*accession, *form_type);
    csv::Record rec;
    for (;;) {
        auto got = reader->next(rec);
        if (!got) {
            // A record error that does not end reading skips only that record; reading goes on
            // with the next.
            if (got.error().ends_reading()) break;
            continue;
        }
        // A successful read that returns false is the end of the file.
        if (!*got) break;
        if (rec.size() <= need) continue;
        std::string_view a = rec[*accession], f = rec[*form_type];
        if (a.empty() || f.empty()) continue;
        forms.insert_or_assign(std::string(a), std::string(f));
    }
    return forms;
}

}  // namespace sec
