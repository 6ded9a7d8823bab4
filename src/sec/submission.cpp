// Reads a submissions document with the strict record rules of the JSON
// adapter: listed keys once each, unlisted keys skipped, null only for cik.
#include "sec/submission.hpp"

#include <array>
#include <charconv>
#include <new>

#include "json/strict.hpp"
#include "text/numbers.hpp"

namespace sec {

namespace {

using namespace json::strict;

// The position of each name is the index passed to the read_record callback; read_submission's
// switch depends on it, so inserting or reordering a name shifts every case.
constexpr std::array<std::string_view, 11> SUBMISSION_FIELDS = {
    "cik",      "name",      "sic",        "sicDescription", "stateOfIncorporation", "fiscalYearEnd",
    "tickers",  "exchanges", "entityType", "formerNames",    "filings"};
constexpr std::array<std::string_view, 2> FILINGS_FIELDS = {"recent", "files"};
// This order must match the columns array in read_recent.
constexpr std::array<std::string_view, 5> RECENT_FIELDS = {"accessionNumber", "filingDate", "reportDate", "form",
                                                           "primaryDocument"};
constexpr std::array<std::string_view, 1> FILING_FILE_FIELDS = {"name"};
// read_former_name maps index 0 to name, 1 to from and any other to to.
constexpr std::array<std::string_view, 3> FORMER_NAME_FIELDS = {"name", "from", "to"};

// Twenty-four bytes hold the 20 digits of the largest 64-bit value, so to_chars cannot run out of
// room; 320193 gives "320193".
std::string decimal(std::uint64_t v) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// The cik value in plain decimal. A number counts only as a non-negative
// integer within 64 bits; a string contributes its ASCII digits.
Status normalise_cik(od::value v, std::string& out) {
    od::json_type t;
    if (auto e = v.type().get(t)) return fail(e);
    switch (t) {
        case od::json_type::number: {
            std::string_view token = scalar_token(v);
            double check;
            // get_double only checks that the token is a valid number, failing the document
            // otherwise; the CIK itself comes from the token text. A token that parse_unsigned
            // rejects leaves out unchanged and the record still succeeds.
            if (auto e = v.get_double().get(check)) return fail(e);
            if (const auto n = text::parse_unsigned(token)) out = decimal(*n);
            return {};
        }
        // Non-digits are skipped and decimal drops leading zeros: "0000320193" gives "320193",
        // "CIK-12" gives "12", "0000" gives "0", and a string with no digits leaves out unchanged.
        case od::json_type::string: {
            std::string_view s;
            if (auto e = v.get_string().get(s)) return fail(e);
            std::uint64_t n = 0;
            bool any = false;
            for (char c : s) {
                if (c < '0' || c > '9') continue;
                any = true;
                // Overflow fails the whole document instead of wrapping; twenty nines is the
                // smallest all-nines string that does.
                if (__builtin_mul_overflow(n, 10u, &n) || __builtin_add_overflow(n, std::uint64_t(c - '0'), &n))
                    return fail(core::format("cik \"{}\" does not fit in 64 bits", s));
            }
            if (any) out = decimal(n);
            return {};
        }
        default:
            // Skipping consumes the value so the reader can go on to the next key.
            return skip_value(v);  // null, booleans, arrays and objects give no CIK
    }
}

Status read_former_name(od::value v, RawFormerName& out) {
    return read_record(v, "struct RawFormerName", FORMER_NAME_FIELDS, 0, [&out](std::size_t i, od::value f) {
        return read_string(f, i == 0 ? out.name : i == 1 ? out.from : out.to);
    });
}

Status read_recent(od::value v, RawRecent& out) {
    // Indexed by the callback's field index, in RECENT_FIELDS order.
    std::vector<std::string>* columns[] = {&out.accession_number, &out.filing_date, &out.report_date, &out.form,
                                           &out.primary_document};
    return read_record(v, "struct RawRecent", RECENT_FIELDS, 0,
                       [&columns](std::size_t i, od::value f) { return read_string_list(f, *columns[i]); });
}

Status read_filing_file(od::value v, RawFilingFile& out) {
    return read_record(v, "struct RawFilingFile", FILING_FILE_FIELDS, 1,
                       [&out](std::size_t, od::value f) { return read_string(f, out.name); });
}

Status read_filings(od::value v, RawFilings& out) {
    return read_record(v, "struct RawFilings", FILINGS_FIELDS, 0, [&out](std::size_t i, od::value f) -> Status {
        // Any index other than 0 can only be "files", the second of the two fields.
        if (i == 0) return read_recent(f, out.recent);
        return read_sequence(f, [&out](od::value element) -> Status {
            // The element is appended first so the reader fills it in place; a failure fails the
            // whole document.
            out.files.emplace_back();
            return read_filing_file(element, out.files.back());
        });
    });
}

// Former names are collected apart and rendered only after the whole document reads; the default
// case is index 10, "filings".
Status read_submission(od::value v, CompanySubmission& out, std::vector<RawFormerName>& former) {
    return read_record(v, "struct RawSubmission", SUBMISSION_FIELDS, 0, [&](std::size_t i, od::value f) -> Status {
        switch (i) {
            case 0: return normalise_cik(f, out.cik);
            case 1: return read_string(f, out.name);
            case 2: return read_string(f, out.sic);
            case 3: return read_string(f, out.sic_description);
            case 4: return read_string(f, out.state_of_incorporation);
            case 5: return read_string(f, out.fiscal_year_end);
            case 6: return read_string_list(f, out.tickers);
            case 7: return read_string_list(f, out.exchanges);
            case 8: return read_string(f, out.entity_type);
            case 9:
                return read_sequence(f, [&former](od::value element) -> Status {
                    former.emplace_back();
                    return read_former_name(element, former.back());
                });
            default: return read_filings(f, out.filings);
        }
    });
}

}  // namespace

// Example: {"A","2001","2005"} then {"B","",""} gives "A (from 2001, until 2005); B"; an empty
// list gives "".
std::string render_former_names(const std::vector<RawFormerName>& names) {
    std::string out;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const RawFormerName& n = names[i];
        if (i != 0) out += "; ";
        out += n.name;
        // With both dates empty the name stands alone, without parentheses.
        if (n.from.empty() && n.to.empty()) continue;
        out += " (";
        if (!n.from.empty()) out += "from " + n.from;
        if (!n.from.empty() && !n.to.empty()) out += ", ";
        if (!n.to.empty()) out += "until " + n.to;
        out += ')';
    }
    return out;
}

namespace {

std::expected<CompanySubmission, SecError> read_document(std::string_view text) {
    CompanySubmission out;
    std::vector<RawFormerName> former;
    Document doc;
    auto read = doc.read(text, "struct RawSubmission",
                         [&](od::value root) { return read_submission(root, out, former); });
    if (!read) return std::unexpected(SecError::decode(core::format("submission JSON: {}", read.error())));
    // Rendering happens only after a successful read, so a failed document never reaches it.
    out.former_names = render_former_names(former);
    return out;
}

}  // namespace

// Only std::bad_alloc is turned into a decode error; any other exception passes to the caller.
std::expected<CompanySubmission, SecError> parse_submission(std::string_view text) {
    // A document that does not fit in memory fails like a malformed one.
    try {
        return read_document(text);
    } catch (const std::bad_alloc&) {
        return std::unexpected(SecError::decode("submission JSON: out of memory"));
    }
}

}  // namespace sec
