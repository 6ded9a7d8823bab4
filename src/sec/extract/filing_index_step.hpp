// The first step of an extraction run: processed/filing_index.csv from the
// per-company submissions documents (loose files in raw/submissions, else the
// bulk archive; either alone is enough), one company identity row per company, and the SIC codes met,
// which the second step writes to processed/sic.csv in byte order of the code.
//
// Documents are read and parsed in chunks on the pool; rows are written on the
// calling thread in the documented order (ascending CIK, or archive order).
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <unordered_map>

#include "csv/writer.hpp"
#include "sec/error.hpp"
#include "sec/extract/filter.hpp"
#include "sec/extract/phase.hpp"
#include "sec/extract/writers.hpp"
#include "sec/submission.hpp"
#include "sec/workdir.hpp"

namespace sec::extract {

// SIC code -> description of the first company met with that code.
using SicMap = std::unordered_map<std::string, std::string>;

struct FilingIndexOutcome {
    std::uint64_t submission_parse_errors = 0;  // each named on stderr where the document was found
    std::uint64_t companies_without_submissions = 0;  // CIKs of the list with no document at all, each named
    std::uint64_t refused_document_names = 0;  // primary documents no fetcher takes, each named
    std::uint64_t distinct_sic_codes = 0;
    SicMap sic;
    csv::Writer index;  // flushed; still under its temporary name until the run commits
};

std::expected<FilingIndexOutcome, SecError> build_filing_index(const SecWorkdir& workdir, const ExtractFilter& filter,
                                                               OutputWriters& writers, IdentitySets& sets,
                                                               const StopCheck* stop = nullptr);

// One parsed document: its company row, its SIC entry and its kept filings. A
// primary document name the fetchers refuse (dispatch::is_safe_document_name:
// a control character, an absolute path, a '..' part) is no file name EDGAR
// serves: the filing is kept, its cell written as every cell is (U+FFFD for a
// control character), and the refusal named on stderr and added to
// `refused_names`; the dispatch plan leaves such a filing out.
std::expected<void, SecError> index_company_submission(const CompanySubmission& s, const ExtractFilter& filter,
                                                       OutputWriters& writers, IdentitySets& sets,
                                                       csv::Writer& index, SicMap& sic,
                                                       std::uint64_t* refused_names = nullptr);

// sic.csv, flushed, still under its temporary name until the run commits.
std::expected<csv::Writer, SecError> write_sic_table(const SecWorkdir& workdir, const SicMap& sic,
                                                     const OutputWriters& writers);

// The CIKs named by the raw tier: numeric folders of raw/filings and
// companyfacts_CIK{n}.json names of raw/financials, ascending, without repeats.
std::vector<std::uint64_t> raw_tier_ciks(const SecWorkdir& workdir);

// The CIKs of the per-company submissions documents in raw/submissions (the
// regular files named CIK{cik:010}.json), ascending.
std::vector<std::uint64_t> loose_submission_ciks(const SecWorkdir& workdir);

}  // namespace sec::extract
