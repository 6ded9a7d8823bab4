// Builds the dispatch plan from filing_index.csv in one streaming pass: rows
// are read through a small buffer and only the kept entries are held.
#include "sec/dispatch/plan.hpp"

#include <array>
#include <charconv>
#include <unordered_set>

#include "core/format.hpp"
#include "csv/reader.hpp"
#include "csv/utf8.hpp"

namespace sec::dispatch {

namespace {

bool all_ascii_digits(std::string_view s) {
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// Column positions of the five fields; primary_document may be absent.
struct Columns {
    std::size_t cik, filed_date, form_type, accession_number;
    std::optional<std::size_t> primary_document;
};

// Every required column exactly once, primary_document at most once; otherwise
// no row can be decoded.
std::optional<Columns> find_columns(const csv::Record& header) {
    auto unique = [&header](std::string_view name) -> std::optional<std::size_t> {
        if (csv::count_column(header, name) != 1) return std::nullopt;
        return csv::find_column(header, name);
    };
    auto cik = unique("cik");
    auto filed_date = unique("filed_date");
    auto form_type = unique("form_type");
    auto accession_number = unique("accession_number");
    if (!cik || !filed_date || !form_type || !accession_number) return std::nullopt;
    if (csv::count_column(header, "primary_document") > 1) return std::nullopt;
    return Columns{*cik, *filed_date, *form_type, *accession_number, csv::find_column(header, "primary_document")};
}

std::optional<FilingIndexRow> decode_row(const csv::Record& rec, const Columns& cols) {
    FilingIndexRow row{rec[cols.cik], rec[cols.filed_date], rec[cols.form_type],
                       cols.primary_document ? rec[*cols.primary_document] : std::string_view{},
                       rec[cols.accession_number]};
    for (std::string_view f : {row.cik, row.filed_date, row.form_type, row.primary_document, row.accession_number})
        if (!csv::valid_utf8(f)) return std::nullopt;
    return row;
}

}  // namespace

std::optional<std::uint64_t> parse_cik(std::string_view text) {
    if (text.starts_with('+')) text.remove_prefix(1);
    if (text.empty() || !all_ascii_digits(text)) return std::nullopt;
    std::uint64_t v = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc{} || ptr != text.data() + text.size()) return std::nullopt;
    return v;
}

std::optional<std::uint16_t> filing_year(std::string_view filed_date) {
    if (filed_date.size() < 4) return std::nullopt;
    std::string_view head = filed_date.substr(0, 4);
    if (head[0] == '+') head.remove_prefix(1);
    if (!all_ascii_digits(head)) return std::nullopt;
    std::uint16_t year = 0;
    for (char c : head) year = static_cast<std::uint16_t>(year * 10 + (c - '0'));
    return year;
}

std::expected<DispatchPlan, SecError> prepare_dispatch_plan(const SecWorkdir& workdir, const PlanFilter& filter) {
    DispatchPlan plan;
    const auto path = workdir.processed_csv("filing_index");
    if (!is_present(path)) return plan;

    std::unordered_set<std::uint64_t> companies;
    const bool by_company = filter.companies && !filter.companies->empty();
    if (by_company) companies.insert(filter.companies->begin(), filter.companies->end());

    csv::ReadOptions options;
    options.strict_width = true;
    options.validate_utf8 = false;  // only the five fields read here must be UTF-8
    auto reader = csv::Reader::open(path, options);
    if (!reader)
        return std::unexpected(SecError::io(core::format("failed to open filing_index.csv: {}", reader.error().render())));
    auto read_failure = [](const csv::Error& e) {
        return std::unexpected(SecError::io(core::format("failed to read filing_index.csv: {}", e.render())));
    };

    if (auto h = reader->read_header(); !h) return read_failure(h.error());
    auto cols = find_columns(reader->header());
    if (!cols) return plan;  // every row would fail to decode

    csv::Record rec;
    for (;;) {
        auto got = reader->next(rec);
        if (!got) {
            if (got.error().ends_reading()) return read_failure(got.error());
            continue;  // a row of the wrong width (or broken quoting) is left out
        }
        if (!*got) break;

        auto row = decode_row(rec, *cols);
        if (!row) continue;
        auto cik = parse_cik(row->cik);
        if (!cik) continue;
        if (by_company && !companies.contains(*cik)) continue;
        auto year = filing_year(row->filed_date);
        if (!year || *year < filter.year_lo || *year > filter.year_hi) continue;
        if (row->accession_number.empty()) continue;
        FormKind kind = classify_form(row->form_type);
        if (kind == NO_BUCKET) continue;
        plan[kind].push_back(PlanEntry{*cik, std::string(row->accession_number), std::string(row->primary_document)});
    }
    return plan;
}

}  // namespace sec::dispatch
