// Building filing_index.csv, the company rows and sic.csv.
#include "sec/extract/filing_index_step.hpp"

#include <sys/stat.h>
#include <tbb/task_group.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <optional>
#include <set>
#include <thread>
#include <variant>
#include <vector>

#include "core/format.hpp"
#include "core/whole_file.hpp"
#include "sec/dispatch/fetchers.hpp"
#include "sec/extract/documents.hpp"
#include "sec/extract/zip_archive.hpp"
#include "sec/filing_index.hpp"
#include "sec/ids.hpp"
#include "text/printable.hpp"
#include "text/utf8.hpp"

namespace sec::extract {

namespace fs = std::filesystem;

namespace {

// What the calling thread hands a pool thread for one document.
struct Source {
    enum class Kind : unsigned char { None, Loose, Entry, Unreadable, NotRegular } kind = Kind::None;
    fs::path loose;
    ZipEntryData entry;
    std::string label;                     // the file or entry, as the error lines name it
    std::string_view what;                 // NotRegular: what stands at the loose file's name
    std::optional<std::uint64_t> name_cik;  // the CIK its name gives, when it gives one

    // The result of reading an archive entry: its bytes, or the mark that it
    // could not be read.
    template <class Read>
    void take(Read&& data) {
        if (!data) {
            kind = Kind::Unreadable;
            return;
        }
        kind = Kind::Entry;
        entry = std::move(*data);
    }
};

// What comes back: skipped silently, one parse error, or a parsed document.
struct Parsed {
    enum class Kind : unsigned char { Skip, Error, Record } kind = Kind::Skip;
    std::optional<CompanySubmission> record;
    std::string complaint;  // the line naming the document of an Error
};

void say(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

// A document that cannot be read is a company whose rows the run would write
// from nothing: counted and named like one that does not parse, never passed
// over, or a forced run would drop the company's rows without a word.
Parsed refused(std::string why) {
    Parsed out;
    out.kind = Parsed::Kind::Error;
    out.complaint = core::format("vormel-sec: submissions: {}; company left out\n", text::printable(why));
    return out;
}

Parsed parse_source(Source& src) {
    Parsed out;
    std::optional<std::string> text;
    switch (src.kind) {
        case Source::Kind::None: return out;
        case Source::Kind::Unreadable: return refused(core::format("{}: cannot be read", src.label));
        case Source::Kind::NotRegular: return refused(core::format("{}: {}, not a regular file", src.label, src.what));
        case Source::Kind::Loose: {
            std::string buffer;
            auto bytes = core::read_whole_file(src.loose, buffer, MAX_DOCUMENT_FILE_BYTES);
            if (!bytes) return refused(std::move(bytes.error()));
            if (!text::valid_utf8(*bytes)) return refused(core::format("{}: not UTF-8 text", src.label));
            buffer.resize(bytes->size());
            text = std::move(buffer);
            break;
        }
        case Source::Kind::Entry:
            text = entry_content(std::move(src.entry));
            if (!text) return refused(core::format("{}: cannot be read (damaged data)", src.label));
            break;
    }
    auto parsed = parse_submission(*text);
    if (!parsed) return refused(core::format("{}: {}", src.label, parsed.error().render()));
    // Looked up under one company's name, a document about another would put
    // that company's filings under the CIK asked for, or drop them unseen.
    if (src.name_cik && !parsed->cik.empty()) {
        const auto inner = parse_cik(parsed->cik);
        if (!inner || *inner != *src.name_cik) {
            out.kind = Parsed::Kind::Error;
            out.complaint = core::format("vormel-sec: submissions: {}: holds cik {}, not the {} of its name; not read\n",
                                         text::printable(src.label), text::printable(parsed->cik), *src.name_cik);
            return out;
        }
    }
    out.kind = Parsed::Kind::Record;
    out.record = std::move(*parsed);
    return out;
}

std::string join(const std::vector<std::string>& items) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) out += "; ";
        out += items[i];
    }
    return out;
}

std::string_view cell(const std::vector<std::string>& column, std::size_t i) {
    return i < column.size() ? std::string_view(column[i]) : std::string_view{};
}

// The archive, opened on first need and kept for the rest of the step.
class LazyArchive {
public:
    explicit LazyArchive(fs::path path) : path_(std::move(path)) {}
    std::expected<ZipArchive*, SecError> get() {
        if (!archive_) {
            auto a = ZipArchive::open(path_);
            if (!a) return std::unexpected(std::move(a.error()));
            archive_.emplace(std::move(*a));
        }
        return &*archive_;
    }

private:
    fs::path path_;
    std::optional<ZipArchive> archive_;
};

// Fills `sources` with the next chunk; false when there is none. Runs on the
// calling thread, which alone touches the archive.
using PrepareChunk = std::function<std::expected<bool, SecError>(std::vector<Source>&)>;

// The chunks in a pipeline: while the pool parses chunk k, the calling thread
// writes the rows of chunk k-1 and takes chunk k+1 out of the archive. Rows
// are still written in chunk order, and at most three chunks are alive.
std::expected<void, SecError> index_chunks(const PrepareChunk& prepare, const ExtractFilter& filter,
                                           OutputWriters& writers, IdentitySets& sets, csv::Writer& index,
                                           SicMap& sic, std::uint64_t& errors, std::uint64_t& refused_names,
                                           const StopCheck* stop) {
    std::vector<Source> next, current;
    std::vector<Parsed> parsed, previous;
    bool have_previous = false;
    // The stop check runs on the calling thread only; the pool's threads learn
    // of a stop from `stopped`, and parse nothing more once it is set.
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<bool> stopped{false};
    auto should_stop = [&] {
        if (stopped.load(std::memory_order_relaxed)) return true;
        if (!stop || !*stop || !(*stop)()) return false;
        stopped.store(true, std::memory_order_relaxed);
        return true;
    };
    auto parse_one = [&](std::size_t i) {
        if (stopped.load(std::memory_order_relaxed)) return;
        if (std::this_thread::get_id() == caller && should_stop()) return;
        parsed[i] = parse_source(current[i]);
    };
    auto consume = [&](std::vector<Parsed>& done) -> std::expected<void, SecError> {
        for (Parsed& p : done) {
            if (should_stop()) return std::unexpected(interrupted_error());
            if (p.kind == Parsed::Kind::Error) ++errors;
            if (!p.complaint.empty()) say(p.complaint);
            if (p.kind != Parsed::Kind::Record) continue;
            if (auto r = index_company_submission(*p.record, filter, writers, sets, index, sic, &refused_names); !r)
                return r;
        }
        done.clear();
        return {};
    };
    auto more = prepare(next);
    if (!more) return std::unexpected(std::move(more.error()));
    while (*more) {
        if (should_stop()) return std::unexpected(interrupted_error());
        std::swap(current, next);
        parsed.assign(current.size(), Parsed{});
        tbb::task_group parsing;
        parsing.run([&] { parallel_indices(current.size(), parse_one); });
        std::expected<void, SecError> consumed;
        if (have_previous) consumed = consume(previous);
        if (consumed) more = prepare(next);
        parsing.wait();
        if (!consumed) return consumed;
        if (!more) return std::unexpected(std::move(more.error()));
        if (stopped.load(std::memory_order_relaxed)) return std::unexpected(interrupted_error());
        std::swap(previous, parsed);
        have_previous = true;
    }
    if (have_previous) return consume(previous);
    return {};
}

// What stands at `path` when it is there but no regular file (following
// links): "a folder", "a FIFO", "a dangling symbolic link", ...; empty when
// nothing is there or it is a regular file.
std::string_view non_regular_kind(const fs::path& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return errno == ENOENT ? std::string_view{} : "an entry that cannot be looked at";
    const bool link = S_ISLNK(st.st_mode);
    if (link && ::stat(path.c_str(), &st) != 0)
        return errno == ENOENT ? "a dangling symbolic link" : "a symbolic link that cannot be followed";
    if (S_ISREG(st.st_mode)) return {};
    if (S_ISDIR(st.st_mode)) return "a folder";
    if (S_ISFIFO(st.st_mode)) return "a FIFO";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "a device";
    if (S_ISSOCK(st.st_mode)) return "a socket";
    return "an entry";
}

// The CIK in a file name made of `prefix`, a number and `suffix`.
std::optional<std::uint64_t> cik_in_name(std::string_view name, std::string_view prefix, std::string_view suffix) {
    if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) || !name.ends_with(suffix))
        return std::nullopt;
    return parse_cik(name.substr(prefix.size(), name.size() - prefix.size() - suffix.size()));
}

}  // namespace

std::vector<std::uint64_t> raw_tier_ciks(const SecWorkdir& workdir) {
    std::set<std::uint64_t> ciks;
    std::error_code ec;
    for (fs::directory_iterator it(workdir.filings_dir(), ec), end; !ec && it != end; it.increment(ec)) {
        auto n = parse_cik(it->path().filename().native());
        std::error_code dec;
        if (n && fs::is_directory(it->path(), dec) && !dec) ciks.insert(*n);
    }
    ec.clear();
    for (fs::directory_iterator it(workdir.financials_dir(), ec), end; !ec && it != end; it.increment(ec))
        if (auto n = cik_in_name(it->path().filename().native(), "companyfacts_CIK", ".json")) ciks.insert(*n);
    return {ciks.begin(), ciks.end()};
}

std::vector<std::uint64_t> loose_submission_ciks(const SecWorkdir& workdir) {
    std::set<std::uint64_t> ciks;
    std::error_code ec;
    const fs::path dir = workdir.submissions_json(0).parent_path();
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().native();
        auto n = cik_in_name(name, "CIK", ".json");
        // Only the name the per-company fetcher gives is looked up by CIK later.
        // Anything standing at that name counts: what is not a regular file is
        // named and counted there, never taken for a company without a document.
        if (n && name == core::format("CIK{}.json", cik10(*n))) ciks.insert(*n);
    }
    return {ciks.begin(), ciks.end()};
}

std::expected<void, SecError> index_company_submission(const CompanySubmission& s, const ExtractFilter& filter,
                                                       OutputWriters& writers, IdentitySets& sets,
                                                       csv::Writer& index, SicMap& sic,
                                                       std::uint64_t* refused_names) {
    if (s.cik.empty() || s.name.empty()) return {};
    if (filter.ciks && !filter.ciks->contains(parse_cik(s.cik).value_or(0))) return {};

    const std::string cik = cik_without_zeros(s.cik);
    const std::string tickers = join(s.tickers), exchanges = join(s.exchanges);
    const std::array<std::string_view, 10> company = {
        cik, s.name, s.sic, s.sic_description, s.state_of_incorporation, s.fiscal_year_end,
        tickers, exchanges, s.entity_type, s.former_names,
    };
    if (auto r = write_identity(writers, sets, Table::Company, company); !r) return r;
    if (!s.sic.empty()) sic.try_emplace(s.sic, s.sic_description);

    const RawRecent& recent = s.filings.recent;
    for (std::size_t i = 0; i < recent.accession_number.size(); ++i) {
        const std::string_view accession = recent.accession_number[i];
        if (accession.empty()) continue;
        const std::string_view form = cell(recent.form, i);
        if (!filter.form_matches(form)) continue;
        const std::string_view filed = cell(recent.filing_date, i);
        if (!filter.year_matches(filed)) continue;
        const std::string_view document = cell(recent.primary_document, i);
        if (!document.empty() && !dispatch::is_safe_document_name(document)) {
            say(core::format("vormel-sec: submissions: cik {} accession {}: primary document name refused (a control "
                             "character, an absolute path or a '..' part); the dispatch plan leaves the filing out\n",
                             cik, text::printable(accession)));
            if (refused_names) ++*refused_names;
        }
        const std::array<std::string_view, 6> row = {
            accession, cik, form, filed, cell(recent.report_date, i), document,
        };
        if (auto r = index.write_record(std::span<const std::string_view>(row)); !r)
            return std::unexpected(write_error("filing_index.csv row", r.error(), index.file()));
    }
    return {};
}

std::expected<FilingIndexOutcome, SecError> build_filing_index(const SecWorkdir& workdir, const ExtractFilter& filter,
                                                               OutputWriters& writers, IdentitySets& sets,
                                                               const StopCheck* stop) {
    // The per-company documents are read first and the archive only for the
    // companies that have none, so either source is enough to go on.
    const fs::path zip_path = workdir.submissions_zip();
    const bool have_archive = is_present(zip_path);
    std::vector<std::uint64_t> loose_ciks;
    if (!have_archive) loose_ciks = loose_submission_ciks(workdir);
    if (!have_archive && loose_ciks.empty())
        return std::unexpected(SecError::malformed(
            core::format("missing {}; run fetch_submissions_bulk first", zip_path.string())));

    const fs::path index_path = workdir.processed_csv("filing_index");
    csv::WriteOptions options;
    options.buffer_size = csv::SEC_TABLE_BUFFER;
    options.unique_temp = true;
    options.on_control_character = writers.control_character_report("filing_index.csv");
    auto created = csv::Writer::create(index_path, options);
    if (!created)
        return std::unexpected(write_error("filing_index.csv open", created.error(), index_path.parent_path()));
    FilingIndexOutcome out{0, 0, 0, 0, {}, std::move(*created)};
    if (auto h = write_filing_index_header(out.index); !h)
        return std::unexpected(write_error("filing_index.csv header", h.error(), out.index.file()));

    LazyArchive archive(zip_path);
    std::vector<std::uint64_t> ciks =
        filter.ciks ? std::vector<std::uint64_t>(filter.ciks->begin(), filter.ciks->end()) : raw_tier_ciks(workdir);
    // With nothing naming the companies, every document there is: the archive's
    // entries, or without an archive the per-company documents.
    const bool walk_all = ciks.empty() && !filter.ciks;
    if (walk_all && !have_archive) ciks = std::move(loose_ciks);
    const bool walk_archive = walk_all && have_archive;
    std::uint64_t position = 0;  // next CIK of the list, or next archive entry

    // One chunk of the CIK list: a loose file when there is one, else the
    // archive entry of that name.
    auto by_cik = [&](std::vector<Source>& sources) -> std::expected<bool, SecError> {
        sources.clear();
        const std::uint64_t end = std::min<std::uint64_t>(ciks.size(), position + CHUNK_SIZE);
        for (; position < end; ++position) {
            Source& src = sources.emplace_back();
            const std::string name = core::format("CIK{}.json", cik10(ciks[position]));
            src.name_cik = ciks[position];
            fs::path loose = workdir.submissions_json(ciks[position]);
            if (is_present(loose)) {
                src.kind = Source::Kind::Loose;
                src.label = loose.string();
                src.loose = std::move(loose);
                continue;
            }
            // A folder, FIFO, device or dangling link standing there is the
            // company's document gone wrong, not a missing one: reading the
            // archive's older copy in its place, or saying the file is missing,
            // would hide it. Never opened (a FIFO would block the run).
            if (std::string_view what = non_regular_kind(loose); !what.empty()) {
                src.kind = Source::Kind::NotRegular;
                src.label = loose.string();
                src.what = what;
                continue;
            }
            std::optional<std::uint64_t> at;
            if (have_archive) {
                auto a = archive.get();
                if (!a) return std::unexpected(std::move(a.error()));
                at = (*a)->find(name);
            }
            if (!at) {
                // A company asked for and silently missing reads as one with no filings.
                say(core::format("vormel-sec: submissions: cik {}: no {} in {}{}; company left out\n", ciks[position],
                                 name, text::printable(loose.parent_path().string()),
                                 have_archive ? " nor in the bulk archive" : ""));
                ++out.companies_without_submissions;
                continue;
            }
            src.label = core::format("{} in {}", name, zip_path.string());
            src.take((*archive.get())->read(*at, MAX_DOCUMENT_FILE_BYTES));
        }
        return !sources.empty();
    };
    // One chunk of the archive's entries in directory order.
    auto by_entry = [&](std::vector<Source>& sources) -> std::expected<bool, SecError> {
        sources.clear();
        auto a = archive.get();
        if (!a) return std::unexpected(std::move(a.error()));
        const std::uint64_t end = std::min<std::uint64_t>((*a)->size(), position + CHUNK_SIZE);
        for (; position < end; ++position) {
            Source& src = sources.emplace_back();
            auto name = (*a)->name(position);
            if (!name) {
                src.kind = Source::Kind::Unreadable;
                src.label = core::format("entry {} of {}", position, zip_path.string());
                continue;
            }
            if (!name->starts_with("CIK") || !name->ends_with(".json")) continue;
            src.name_cik = cik_in_name(*name, "CIK", ".json");
            src.label = core::format("{} in {}", *name, zip_path.string());
            src.take((*a)->read(position, MAX_DOCUMENT_FILE_BYTES));
        }
        return !sources.empty();
    };
    if (!ciks.empty() || walk_archive) {
        const PrepareChunk prepare = walk_archive ? PrepareChunk(by_entry) : PrepareChunk(by_cik);
        if (auto r = index_chunks(prepare, filter, writers, sets, out.index, out.sic, out.submission_parse_errors,
                                  out.refused_document_names, stop);
            !r)
            return std::unexpected(std::move(r.error()));
    }

    if (auto f = out.index.flush(); !f) return std::unexpected(SecError::io_at(f.error().code, out.index.file()));
    out.distinct_sic_codes = out.sic.size();
    return out;
}

std::expected<csv::Writer, SecError> write_sic_table(const SecWorkdir& workdir, const SicMap& sic,
                                                     const OutputWriters& writers) {
    const fs::path path = workdir.processed_csv("sic");
    csv::WriteOptions options;
    options.buffer_size = csv::DEFAULT_BUFFER;
    options.unique_temp = true;
    options.on_control_character = writers.control_character_report("sic.csv");
    auto w = csv::Writer::create(path, options);
    if (!w) return std::unexpected(write_error("sic.csv open", w.error(), path.parent_path()));
    if (auto h = w->write_record({"sic", "description"}); !h)
        return std::unexpected(write_error("sic.csv header", h.error(), w->file()));
    std::vector<std::pair<std::string_view, std::string_view>> rows(sic.begin(), sic.end());
    std::sort(rows.begin(), rows.end());
    for (const auto& [code, description] : rows)
        if (auto r = w->write_record({code, description}); !r)
            return std::unexpected(write_error("sic.csv row", r.error(), w->file()));
    if (auto f = w->flush(); !f) return std::unexpected(SecError::io_at(f.error().code, w->file()));
    return std::move(*w);
}

}  // namespace sec::extract
