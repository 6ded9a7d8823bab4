// Builds the dispatch plan from filing_index.csv in one streaming pass: rows
// are read through a small buffer and only the kept entries are held.
#include "sec/dispatch/plan.hpp"

#include <array>
#include <charconv>
#include <unordered_set>

#include "core/format.hpp"
#include "csv/reader.hpp"
#include "sec/dispatch/fetchers.hpp"
#include "text/numbers.hpp"

namespace sec::dispatch {

// "2024-03-01" gives 2024. "+024-..." drops the '+' and gives 24. A date shorter than four bytes,
// or any non-digit among the bytes read, gives nothing. Four digits reach at most 9999, which fits
// in 16 bits.
std::optional<std::uint16_t> filing_year(std::string_view filed_date) {
    if (filed_date.size() < 4) return std::nullopt;
    std::string_view head = filed_date.substr(0, 4);
    if (head[0] == '+') head.remove_prefix(1);
    if (text::digit_run_length(head) != head.size()) return std::nullopt;
    std::uint16_t year = 0;
    for (char c : head) year = static_cast<std::uint16_t>(year * 10 + (c - '0'));
    return year;
}

std::expected<DispatchPlan, SecError> prepare_dispatch_plan(const SecWorkdir& workdir, const PlanFilter& filter,
                                                            std::vector<PlanEntry>* refused) {
    DispatchPlan plan;
    const auto path = workdir.processed_csv("filing_index");
    // A missing index means nothing has been listed yet, so the plan is empty rather than a
    // failure.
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
    auto cols = find_filing_index_columns(reader->header());
    // Without the needed columns no row could decode, so the plan is empty rather than a failure.
    if (!cols) return plan;  // every row would fail to decode

    csv::Record rec;
    for (;;) {
        auto got = reader->next(rec);
        if (!got) {
            // Only errors that end reading fail the plan. A malformed row is dropped and the loop
            // reads on.
            if (got.error().ends_reading()) return read_failure(got.error());
            continue;  // a row of the wrong width (or broken quoting) is left out
        }
        if (!*got) break;

        auto row = decode_filing_index_row(rec, *cols);
        if (!row) continue;
        auto cik = parse_cik(row->cik);
        if (!cik) continue;
        if (by_company && !companies.contains(*cik)) continue;
        auto year = filing_year(row->filed_date);
        // Both ends of the year range are inclusive. A filing date without a readable year is
        // dropped.
        if (!year || *year < filter.year_lo || *year > filter.year_hi) continue;
        if (row->accession_number.empty()) continue;
        FormKind kind = classify_form(row->form_type);
        if (kind == NO_BUCKET) continue;
        PlanEntry entry{*cik, std::string(row->accession_number), std::string(row->primary_document)};
        // An empty primary document is kept, and the fetchers that need one refuse it. An unsafe
        // name goes to `refused` when the caller gave a list, and is dropped otherwise.
        if (!entry.primary_document.empty() && !is_safe_document_name(entry.primary_document)) {
            if (refused) refused->push_back(std::move(entry));
            continue;
        }
        // The map makes a bucket's list on its first entry, which is why only non-empty buckets
        // appear.
        plan[kind].push_back(std::move(entry));
    }
    return plan;
}

}  // namespace sec::dispatch
