// The extraction run over a synthetic raw tier: the 33 headed tables, the
// filing index, company rows and sic.csv, the skip rule, the filters, and the
// faults that must leave the previous complete tables as they were.
#include <gtest/gtest.h>
#include <tbb/global_control.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <thread>

#include "core/folder_commit.hpp"
#include "core/temp_file.hpp"
#include "sec/extract/filing_index_step.hpp"
#include "sec/extract/run.hpp"
#include "sec/extract/tables.hpp"
#include "tests/cpp/extract/raw_tier_fixture.hpp"
#include "tests/cpp/support/child_process.hpp"
#include "tests/cpp/support/file_size_limit.hpp"
#include "tests/cpp/support/mount_point.hpp"

namespace ex = sec::extract;
using namespace extract_test;

namespace {

constexpr std::string_view STAMP = "2026-12-12T21:00:00Z";

const Company ALPHA{"\"0000000010\"",
                    "Alpha Corp",
                    "3711",
                    "Motor Vehicles",
                    {"AAA", "BBB"},
                    {{"0000000010-21-000001", "10-K", "2021-02-01", "2020-12-31", "a10k.htm"},
                     {"0000000010-21-000002", "4", "2021-03-01", "2021-02-27", "form4.xml"}}};
const Company BETA{"2", "Beta, Inc.", "1000", "Metal Mining", {}, {{"0000000002-20-000001", "10-K/A", "2020-05-05", "2019-12-31", "b.htm"}}};
const Company GAMMA{"30", "Gamma", "200", "Agriculture", {}, {{"0000000030-22-000001", "8-K", "2022-01-01", "", "e.htm"}}};

constexpr std::string_view INDEX_HEADER = "accession_number,cik,form_type,filed_date,report_date,primary_document\n";
constexpr std::string_view COMPANY_HEADER =
    "cik,name,sic,sic_description,state_of_incorporation,fiscal_year_end,tickers,exchanges,entity_type,former_names\n";

// Alpha, Beta and Gamma in that archive order, with a file that is not a
// submissions document and one that does not parse.
void three_companies(const RawTier& t) {
    t.archive({{entry_name(10), submission_json(ALPHA)},
               {entry_name(2), submission_json(BETA)},
               {"readme.txt", "not json"},
               {entry_name(30), submission_json(GAMMA)},
               {entry_name(99), "{\"cik\": 99, \"name\": "}});
}

ex::ExtractSummary run_ok(const RawTier& t, const ex::ExtractFilter& filter = {}, bool force = true) {
    auto r = ex::run_all(t.wd, filter, force, STAMP);
    if (!r) ADD_FAILURE() << r.error().render();
    return r ? *r : ex::ExtractSummary{};
}

bool has_temp_files(const RawTier& t) {
    for (const auto& [name, bytes] : t.snapshot())
        if (name.ends_with(".tmp") || core::is_temp_name(std::filesystem::path(name).filename().string())) return true;
    return false;
}

using test_support::FileSizeLimit;

std::string header_line(const ex::TableDef& def) {
    std::string line;
    auto add = [&line](std::string_view c) { line += (line.empty() ? "" : ",") + std::string(c); };
    for (auto c : def.columns) add(c);
    if (def.kind == ex::TableKind::Info)
        for (auto c : ex::PROVENANCE_COLUMNS) add(c);
    return line + "\n";
}

}  // namespace

TEST(ExtractRun, ArchiveOrderTablesAndSummary) {
    RawTier t;
    three_companies(t);
    const auto s = run_ok(t);

    EXPECT_EQ(t.read("filing_index"), std::string(INDEX_HEADER) +
                                          "0000000010-21-000001,10,10-K,2021-02-01,2020-12-31,a10k.htm\n"
                                          "0000000010-21-000002,10,4,2021-03-01,2021-02-27,form4.xml\n"
                                          "0000000002-20-000001,2,10-K/A,2020-05-05,2019-12-31,b.htm\n"
                                          "0000000030-22-000001,30,8-K,2022-01-01,,e.htm\n");
    EXPECT_EQ(t.read("company"), std::string(COMPANY_HEADER) +
                                     "10,Alpha Corp,3711,Motor Vehicles,DE,1231,AAA; BBB,Nasdaq,operating,\n"
                                     "2,\"Beta, Inc.\",1000,Metal Mining,DE,1231,,Nasdaq,operating,\n"
                                     "30,Gamma,200,Agriculture,DE,1231,,Nasdaq,operating,\n");
    EXPECT_EQ(t.read("sic"), "sic,description\n1000,Metal Mining\n200,Agriculture\n3711,Motor Vehicles\n");

    EXPECT_EQ(s.companies, 3u);
    EXPECT_EQ(s.people + s.securities + s.managers, 0u);
    EXPECT_EQ(s.submission_parse_errors, 1u);
    EXPECT_EQ(s.distinct_sic_codes, 3u);
    EXPECT_EQ(s.extracted_at, STAMP);
    for (const ex::RunStep& step : ex::run_steps()) {
        const ex::FormStats& f = s.*step.timed;
        EXPECT_EQ(f.files_read + f.parse_errors + f.rows_written, 0u) << step.name;
    }
    EXPECT_FALSE(has_temp_files(t));
}

TEST(ExtractRun, EveryTableHeaded) {
    RawTier t;
    three_companies(t);
    run_ok(t);
    // Two headers written out by hand, the rest from the table list.
    EXPECT_EQ(t.read("holder_group"),
              "group_link_nid,filer_a_nid,filer_b_nid,issuer_cik,source_form,source_accession,source_document,"
              "source_url,source_lot,source_page,source_paragraph,source_extracted_at\n");
    EXPECT_TRUE(t.read("company").starts_with(COMPANY_HEADER));
    for (const ex::TableDef& def : ex::OUTPUT_TABLES) {
        const std::string text = t.read(def.name);
        ASSERT_FALSE(text.empty()) << def.name;
        EXPECT_EQ(text.substr(0, text.find('\n') + 1), header_line(def)) << def.name;
    }
    for (ex::Table h : ex::HEADER_ONLY_TABLES) {
        const ex::TableDef& def = ex::table_def(h);
        EXPECT_EQ(t.read(def.name), header_line(def)) << def.name;
    }
    const std::string widest = header_line(ex::table_def(ex::Table::ActivistFiling));
    EXPECT_EQ(std::count(widest.begin(), widest.end(), ','), 27);
}

TEST(ExtractRun, FilterCiksUseLooseFilesFirstAndAscendingOrder) {
    RawTier t;
    Company beta_loose = BETA;
    beta_loose.name = "Beta Loose";
    t.archive({{entry_name(10), submission_json(ALPHA)},
               {entry_name(2), submission_json(BETA)},
               {entry_name(9), "{\"cik\":\"9\",\"name\":\"N\xFF\"}"}});  // not UTF-8 inside the archive: counted
    t.loose(entry_name(2), submission_json(beta_loose));
    t.loose(entry_name(7), "{\"cik\": [");                       // does not parse: counted
    t.loose(entry_name(8), "{\"cik\":\"8\",\"name\":\"N\xFF\"}");  // loose and not UTF-8: counted too
    const auto s = run_ok(t, ex::ExtractFilter::from_python_args(std::vector<std::uint64_t>{10, 2, 5, 7, 8, 9},
                                                                 std::nullopt, std::nullopt));
    EXPECT_EQ(t.read("company"), std::string(COMPANY_HEADER) +
                                     "2,Beta Loose,1000,Metal Mining,DE,1231,,Nasdaq,operating,\n"
                                     "10,Alpha Corp,3711,Motor Vehicles,DE,1231,AAA; BBB,Nasdaq,operating,\n");
    EXPECT_EQ(s.submission_parse_errors, 3u);
    EXPECT_TRUE(t.read("filing_index").starts_with(std::string(INDEX_HEADER) + "0000000002-20-000001,2,"));
}

TEST(ExtractRun, RawTierNamesTheCompanies) {
    RawTier t;
    for (const char* d : {"0012", "12", "abc", "-5"}) std::filesystem::create_directories(t.raw("filings") / d);
    test_support::write_file(t.raw("filings") / "7", "a file, not a folder");
    test_support::write_file(t.raw("financials") / "companyfacts_CIK0000000033.json", "{}");
    test_support::write_file(t.raw("financials") / "companyfacts_CIKx.json", "{}");
    EXPECT_EQ(ex::raw_tier_ciks(t.wd), (std::vector<std::uint64_t>{12, 33}));

    Company c12 = GAMMA, c33 = GAMMA, c7 = GAMMA;
    c12.cik_json = "\"0000000012\"";
    c33.cik_json = "33";
    c7.cik_json = "7";
    t.archive({{entry_name(33), submission_json(c33)}, {entry_name(7), submission_json(c7)},
               {entry_name(12), submission_json(c12)}});
    run_ok(t);
    EXPECT_EQ(t.read("company"), std::string(COMPANY_HEADER) + "12,Gamma,200,Agriculture,DE,1231,,Nasdaq,operating,\n"
                                                               "33,Gamma,200,Agriculture,DE,1231,,Nasdaq,operating,\n");
}

TEST(ExtractRun, FormAndYearFilters) {
    struct Case {
        const char* name;
        ex::ExtractFilter filter;
        std::string index_rows;
    };
    const std::vector<Case> cases = {
        {"form_10k_only",
         ex::ExtractFilter::from_python_args(std::nullopt, std::vector<std::string>{"10-K"}, std::nullopt),
         "0000000010-21-000001,10,10-K,2021-02-01,2020-12-31,a10k.htm\n"},
        {"year_2020", ex::ExtractFilter::from_python_args(std::nullopt, std::nullopt, std::pair{2020, 2020}),
         "0000000002-20-000001,2,10-K/A,2020-05-05,2019-12-31,b.htm\n"},
        {"reversed_years", ex::ExtractFilter::from_python_args(std::nullopt, std::nullopt, std::pair{2021, 2020}), ""},
        {"empty_lists",
         ex::ExtractFilter::from_python_args(std::vector<std::uint64_t>{}, std::vector<std::string>{}, std::nullopt),
         "0000000010-21-000001,10,10-K,2021-02-01,2020-12-31,a10k.htm\n"
         "0000000010-21-000002,10,4,2021-03-01,2021-02-27,form4.xml\n"
         "0000000002-20-000001,2,10-K/A,2020-05-05,2019-12-31,b.htm\n"
         "0000000030-22-000001,30,8-K,2022-01-01,,e.htm\n"},
    };
    for (const Case& c : cases) {
        RawTier t;
        three_companies(t);
        const auto s = run_ok(t, c.filter);
        EXPECT_EQ(t.read("filing_index"), std::string(INDEX_HEADER) + c.index_rows) << c.name;
        EXPECT_EQ(s.companies, 3u) << c.name;  // company rows whatever the filings
    }
}

// Which submissions the filing index reads and how it counts what it cannot.
TEST(ExtractRun, FilingIndexWalk) {
    struct Case {
        const char* name;
        void (*prepare)(const RawTier&);
        ex::ExtractFilter filter;
        std::uint64_t companies, errors;
    };
    ex::ExtractFilter only_2;
    only_2.ciks = std::set<std::uint64_t>{2};
    ex::ExtractFilter empty_set;
    empty_set.ciks = std::set<std::uint64_t>{};
    const std::vector<Case> cases = {
        // More than two chunks of entries: every chunk's companies are written.
        {"600_entries",
         [](const RawTier& t) {
             std::vector<std::pair<std::string, std::string>> entries;
             for (std::uint64_t cik = 1; cik <= 600; ++cik) {
                 Company c = GAMMA;
                 c.cik_json = std::to_string(cik);
                 entries.emplace_back(entry_name(cik), submission_json(c));
             }
             t.archive(entries);
         },
         {}, 600, 0},
        {"not_utf8_entry", [](const RawTier& t) { t.archive({{entry_name(5), "\xff{}"}}); }, {}, 0, 1},
        {"json_not_named_cik",
         [](const RawTier& t) { t.archive({{"notes.json", "not json"}, {entry_name(30), submission_json(GAMMA)}}); },
         {}, 1, 0},
        {"empty_cik_set", three_companies, empty_set, 0, 0},
        // The loose file for CIK 2 holds another company's submissions: not read,
        // and counted (and named) so that the missing company does not go unseen.
        {"loose_file_of_another_cik",
         [](const RawTier& t) {
             three_companies(t);
             t.loose(entry_name(2), submission_json(ALPHA));
         },
         only_2, 0, 1},
        // The same in the archive, walked whole.
        {"entry_of_another_cik", [](const RawTier& t) { t.archive({{entry_name(31), submission_json(GAMMA)}}); }, {}, 0,
         1},
    };
    for (const Case& c : cases) {
        RawTier t;
        c.prepare(t);
        const auto s = run_ok(t, c.filter);
        EXPECT_EQ(s.companies, c.companies) << c.name;
        EXPECT_EQ(s.submission_parse_errors, c.errors) << c.name;
        const std::string company = t.read("company");
        EXPECT_EQ(std::count(company.begin(), company.end(), '\n'), static_cast<std::ptrdiff_t>(c.companies + 1))
            << c.name;
    }
}

// The archive with a readable document of company 5 beside company 2's.
void archive_with_5(const RawTier& t) {
    Company five = BETA;
    five.cik_json = "5";
    five.name = "Five";
    t.archive({{entry_name(2), submission_json(BETA)}, {entry_name(5), submission_json(five)}});
}

// Every submissions document the run cannot read counts one parse error and
// is named on stderr with why, the company said to be left out: a forced run
// never drops a company's rows without a word.
TEST(ExtractRun, UnreadableSubmissionsCountedAndNamed) {
    struct Case {
        const char* name;
        void (*prepare)(const RawTier&);
        std::string line_end;  // how the line naming the document ends
    };
    const std::vector<Case> cases = {
        {"loose_not_utf8", [](const RawTier& t) { t.loose(entry_name(5), "{\"cik\":\"5\",\"name\":\"N\xFF\"}"); },
         "CIK0000000005.json: not UTF-8 text; company left out\n"},
        {"loose_over_the_size_limit",
         [](const RawTier& t) {
             // Sparse: the size is refused before a byte is read.
             t.loose(entry_name(5), "{}");
             std::filesystem::resize_file(t.raw("submissions") / entry_name(5), ex::MAX_DOCUMENT_FILE_BYTES + 1);
         },
         "CIK0000000005.json: larger than 268435456 bytes; company left out\n"},
        {"loose_not_json", [](const RawTier& t) { t.loose(entry_name(5), "{\"cik\": ["); },
         "; company left out\n"},
        {"entry_not_utf8",
         [](const RawTier& t) { t.archive({{entry_name(2), submission_json(BETA)}, {entry_name(5), "\xff{}"}}); },
         "; company left out\n"},
        {"entry_not_json",
         [](const RawTier& t) { t.archive({{entry_name(2), submission_json(BETA)}, {entry_name(5), "[1,"}}); },
         "; company left out\n"},
        // Not a regular file at the loose document's name: the company's
        // document gone wrong, never taken as absent (the archive's copy of
        // it is not read in its place), and never opened (a FIFO would block).
        {"loose_folder",
         [](const RawTier& t) {
             archive_with_5(t);
             std::filesystem::create_directory(t.raw("submissions") / entry_name(5));
         },
         "CIK0000000005.json: a folder, not a regular file; company left out\n"},
        {"loose_fifo",
         [](const RawTier& t) {
             archive_with_5(t);
             ASSERT_EQ(::mkfifo((t.raw("submissions") / entry_name(5)).c_str(), 0644), 0);
         },
         "CIK0000000005.json: a FIFO, not a regular file; company left out\n"},
        {"loose_dangling_link",
         [](const RawTier& t) {
             archive_with_5(t);
             std::filesystem::create_symlink(t.raw("submissions") / "gone.json", t.raw("submissions") / entry_name(5));
         },
         "CIK0000000005.json: a dangling symbolic link, not a regular file; company left out\n"},
        {"loose_device",
         [](const RawTier& t) {
             archive_with_5(t);
             std::filesystem::create_symlink("/dev/null", t.raw("submissions") / entry_name(5));
         },
         "CIK0000000005.json: a device, not a regular file; company left out\n"},
    };
    for (const Case& c : cases) {
        RawTier t;
        t.archive({{entry_name(2), submission_json(BETA)}});
        c.prepare(t);
        testing::internal::CaptureStderr();
        const auto s = run_ok(t, ex::ExtractFilter::from_python_args(std::vector<std::uint64_t>{2, 5}, std::nullopt,
                                                                     std::nullopt));
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(s.submission_parse_errors, 1u) << c.name;
        EXPECT_EQ(s.companies, 1u) << c.name;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.name << ": " << err;
        EXPECT_TRUE(err.starts_with("vormel-sec: submissions: ")) << c.name << ": " << err;
        EXPECT_NE(err.find("CIK0000000005.json"), std::string::npos) << c.name << ": " << err;
        EXPECT_TRUE(err.ends_with(c.line_end)) << c.name << ": " << err;
    }
}

// Without the archive, a loose document that is no regular file is counted
// and named as well: not passed over, and not "missing" when it is the only one.
TEST(ExtractRun, NonRegularLooseSubmissionsWithoutArchive) {
    for (const bool with_beta : {true, false}) {
        RawTier t;
        if (with_beta) t.loose(entry_name(2), submission_json(BETA));
        std::filesystem::create_directories(t.raw("submissions") / entry_name(5));
        testing::internal::CaptureStderr();
        const auto s = run_ok(t);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(s.submission_parse_errors, 1u) << with_beta;
        EXPECT_EQ(s.companies, with_beta ? 1u : 0u) << with_beta;
        EXPECT_NE(err.find("CIK0000000005.json: a folder, not a regular file; company left out\n"), std::string::npos)
            << err;
    }
}

// One rule for every cell of every table: a control character (not tab or a
// line end) is written as U+FFFD, the cell counted and named by its table,
// its row's first cell and its column. A primary document no fetcher takes is
// named apart, for the dispatch plan leaves its filing out.
TEST(ExtractRun, ControlCharactersInCells) {
    const std::string FFFD = "\xEF\xBF\xBD";
    Company acme{"7", "AC\\u0000ME\\u001b", "5000", "Whole\\u0007sale", {"A\\tB"},
                 {{"0000000007-21-000001", "10-K", "2021-02-01", "", "d\\u0001.htm"},
                  {"0000000007-21-000002", "8-K", "2021-03-01", "", "../up.htm"},
                  {"0000000007-21-000003", "8-K", "2021-04-01", "", "fine.htm"}}};
    RawTier t;
    t.archive({{entry_name(7), submission_json(acme)}});
    testing::internal::CaptureStderr();
    const auto s = run_ok(t);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(t.read("company"), std::string(COMPANY_HEADER) + "7,AC" + FFFD + "ME" + FFFD + ",5000,Whole" + FFFD +
                                     "sale,DE,1231,A\tB,Nasdaq,operating,\n");
    EXPECT_EQ(t.read("sic"), "sic,description\n5000,Whole" + FFFD + "sale\n");
    EXPECT_EQ(t.read("filing_index"), std::string(INDEX_HEADER) + "0000000007-21-000001,7,10-K,2021-02-01,,d" + FFFD +
                                          ".htm\n"
                                          "0000000007-21-000002,7,8-K,2021-03-01,,../up.htm\n"
                                          "0000000007-21-000003,7,8-K,2021-04-01,,fine.htm\n");
    EXPECT_EQ(s.cells_with_control_characters, 4u);
    EXPECT_EQ(s.refused_document_names, 2u);
    for (const std::string line : {
             "vormel-sec: company.csv: row 7, column name: control character written as U+FFFD\n",
             "vormel-sec: company.csv: row 7, column sic_description: control character written as U+FFFD\n",
             "vormel-sec: sic.csv: row 5000, column description: control character written as U+FFFD\n",
             "vormel-sec: filing_index.csv: row 0000000007-21-000001, column primary_document: control character "
             "written as U+FFFD\n",
             "vormel-sec: submissions: cik 7 accession 0000000007-21-000001: primary document name refused",
             "vormel-sec: submissions: cik 7 accession 0000000007-21-000002: primary document name refused",
         })
        EXPECT_NE(err.find(line), std::string::npos) << line << "\n" << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 6) << err;
}

// Per-company submissions documents alone, without the bulk archive, give
// the tables the archive gives with the same documents (in CIK order).
TEST(ExtractRun, PerCompanyDocumentsWithoutArchive) {
    const std::vector<std::pair<std::uint64_t, std::string>> docs = {
        {2, submission_json(BETA)}, {10, submission_json(ALPHA)}, {30, submission_json(GAMMA)},
        {99, "{\"cik\": 99, \"name\": "},  // does not parse: counted either way
    };
    struct Case {
        const char* name;
        ex::ExtractFilter filter;
        const char* filings_dir;  // a CIK folder under raw/filings, or none
        std::uint64_t companies;
    };
    const std::vector<Case> cases = {
        {"every_document", {}, nullptr, 3},
        {"cik_list", ex::ExtractFilter::from_python_args(std::vector<std::uint64_t>{30, 2, 5}, std::nullopt, std::nullopt),
         nullptr, 2},
        {"named_by_raw_tier", {}, "10", 1},
        {"year", ex::ExtractFilter::from_python_args(std::nullopt, std::nullopt, std::pair{2021, 2021}), nullptr, 3},
    };
    for (const Case& c : cases) {
        std::vector<std::vector<std::pair<std::string, std::string>>> tables;
        std::vector<ex::ExtractSummary> summaries;
        for (bool archive : {true, false}) {
            RawTier t;
            if (archive) {
                std::vector<std::pair<std::string, std::string>> entries;
                for (const auto& [cik, json] : docs) entries.emplace_back(entry_name(cik), json);
                t.archive(entries);
            } else {
                for (const auto& [cik, json] : docs) t.loose(entry_name(cik), json);
                // Names the per-company fetcher never gives are not documents.
                t.loose("CIK30.json", submission_json(ALPHA));
                t.loose("cik0000000040.json", submission_json(ALPHA));
            }
            if (c.filings_dir) std::filesystem::create_directories(t.raw("filings") / c.filings_dir);
            summaries.push_back(run_ok(t, c.filter));
            auto files = t.snapshot();
            std::erase_if(files, [](const auto& f) { return f.first != "filing_index.csv" && f.first != "company.csv" &&
                                                            f.first != "sic.csv"; });
            tables.push_back(std::move(files));
        }
        EXPECT_EQ(tables[1], tables[0]) << c.name;
        EXPECT_EQ(tables[0].size(), 3u) << c.name;
        for (const ex::ExtractSummary& s : summaries) {
            EXPECT_EQ(s.companies, c.companies) << c.name;
            EXPECT_EQ(s.distinct_sic_codes, c.companies) << c.name;
        }
        EXPECT_EQ(summaries[1].submission_parse_errors, summaries[0].submission_parse_errors) << c.name;
    }
}

// Without the archive and without one per-company document the run cannot
// know any company: it fails as before and leaves no tables.
TEST(ExtractRun, NeitherArchiveNorPerCompanyDocument) {
    const std::vector<std::pair<const char*, void (*)(const RawTier&)>> cases = {
        {"empty", [](const RawTier&) {}},
        {"other_names",
         [](const RawTier& t) {
             t.loose("CIK30.json", submission_json(GAMMA));
             t.loose("CIK0000000030.json.tmp", submission_json(GAMMA));
             std::filesystem::create_directories(t.raw("filings") / "30");
         }},
    };
    for (const auto& [name, prepare] : cases) {
        RawTier t;
        prepare(t);
        auto r = ex::run_all(t.wd, {}, true, STAMP);
        ASSERT_FALSE(r) << name;
        EXPECT_EQ(r.error().render(), "malformed entry: missing " + t.wd.submissions_zip().string() +
                                          "; run fetch_submissions_bulk first")
            << name;
        EXPECT_FALSE(std::filesystem::exists(t.processed("holding"))) << name;
    }
}

// A stop asked for while the filing index is built is seen within a chunk:
// three chunks of entries ask the stop check at least twice more than one.
TEST(ExtractRun, StopCheckAskedPerChunk) {
    auto calls_for = [](std::uint64_t entries) {
        RawTier t;
        std::vector<std::pair<std::string, std::string>> list;
        for (std::uint64_t cik = 1; cik <= entries; ++cik) list.emplace_back(entry_name(cik), "{}");
        t.archive(list);
        int calls = 0;
        const ex::StopCheck count = [&calls] {
            ++calls;
            return false;
        };
        auto r = ex::run_all(t.wd, {}, true, STAMP, &count);
        EXPECT_TRUE(r);
        return calls;
    };
    EXPECT_GE(calls_for(600), calls_for(1) + 2);
}

// The stop check is asked before every document, not every chunk, and within
// a long write, always on the thread that called the run: on one thread or
// eight, 600 submissions documents ask it about 599 times more than one does,
// and a 13F table of 4,000 rows about once more per STOP_ROWS rows than a
// table of one row. (About: the calling thread also asks before each document
// it parses itself, and how many those are depends on the pool: the archives
// here hold at most two documents more in one run than in the other.)
TEST(ExtractRun, StopCheckAskedPerDocumentAndRow) {
    auto documents = [](const RawTier& t, int n) {
        std::vector<std::pair<std::string, std::string>> list;
        for (int cik = 1; cik <= n; ++cik) list.emplace_back(entry_name(static_cast<std::uint64_t>(cik)), "{}");
        t.archive(list);
    };
    auto rows = [](const RawTier& t, int n) {
        std::string table = "<informationTable>";
        for (int i = 0; i < n; ++i)
            table += "<infoTable><cusip>C" + std::to_string(i) + "</cusip><value>1</value></infoTable>";
        lay_out(t, {{"9", "000000000924000001", "x13f.xml", table + "</informationTable>", "13F-HR"}});
    };
    struct Case {
        const char* name;
        void (*prepare)(const RawTier&, int);
        int many, more_calls;
    };
    const std::vector<Case> cases = {
        {"documents", +documents, 600, 598},
        {"rows", +rows, 4000, 4000 / static_cast<int>(ex::STOP_ROWS) - 3},
    };
    for (int threads : {1, 8}) {
        tbb::global_control limit(tbb::global_control::max_allowed_parallelism, threads);
        for (const Case& c : cases) {
            int calls[2] = {0, 0};
            for (int which : {0, 1}) {
                RawTier t;
                c.prepare(t, which == 0 ? 1 : c.many);
                bool elsewhere = false;
                const std::thread::id caller = std::this_thread::get_id();
                const ex::StopCheck count = [&] {
                    elsewhere = elsewhere || std::this_thread::get_id() != caller;
                    ++calls[which];
                    return false;
                };
                auto r = ex::run_all(t.wd, {}, true, STAMP, &count);
                ASSERT_TRUE(r) << r.error().render();
                EXPECT_FALSE(elsewhere) << c.name << " " << threads;
            }
            EXPECT_GE(calls[1] - calls[0], c.more_calls) << c.name << " " << threads;
        }
    }
}

// Each step's duration and the total are measured: every step that read a
// document took at least the stop check's sleep, and none exceeds the wall
// time around the whole call.
TEST(ExtractRun, DurationsMeasured) {
    RawTier t;
    lay_out(t, {{"9", "000000000924000001", "x13f.xml",
                 "<informationTable><infoTable><cusip>A1</cusip><value>1</value></infoTable></informationTable>",
                 "13F-HR"}});
    int calls = 0;
    const ex::StopCheck sleepy = [&calls] {
        ++calls;
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        return false;
    };
    const auto before = std::chrono::steady_clock::now();
    auto r = ex::run_all(t.wd, {}, true, STAMP, &sleepy);
    const auto wall = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - before);
    ASSERT_TRUE(r) << r.error().render();
    const auto wall_ms = static_cast<ex::Millis>(wall.count());
    EXPECT_GE(r->total_ms, static_cast<ex::Millis>(3 * calls));
    EXPECT_LE(r->total_ms, wall_ms);
    EXPECT_LE(r->identity_ms, r->total_ms);
    ex::Millis steps = 0;
    int read_steps = 0;
    for (const ex::RunStep& step : ex::run_steps()) {
        const ex::FormStats& f = (*r).*step.timed;
        steps += f.duration_ms;
        EXPECT_LE(f.duration_ms, wall_ms) << step.name;
        if (f.files_read + f.parse_errors > 0) {
            ++read_steps;
            EXPECT_GE(f.duration_ms, 3u) << step.name;
        }
    }
    EXPECT_EQ(read_steps, 1);
    EXPECT_LE(r->identity_ms + steps, r->total_ms);
}

TEST(ExtractRun, UnequalArraysDuplicateCompanyAndMissingName) {
    RawTier t;
    const std::string ragged =
        "{\"cik\":\"0000000010\",\"name\":\"Alpha\",\"filings\":{\"recent\":{"
        "\"accessionNumber\":[\"A-1\",\"\",\"A-3\"],\"form\":[\"4\"],\"filingDate\":[\"2021-01-01\",\"x\"]}}}";
    t.archive({{entry_name(10), ragged},
               {"CIK10-again.json", submission_json(ALPHA)},
               {entry_name(40), "{\"cik\":\"40\",\"sic\":\"9999\",\"filings\":{\"recent\":{\"accessionNumber\":[\"Z\"]}}}"}});
    const auto s = run_ok(t);
    EXPECT_EQ(t.read("filing_index"), std::string(INDEX_HEADER) +
                                          "A-1,10,4,2021-01-01,,\n"
                                          "A-3,10,,,,\n"
                                          "0000000010-21-000001,10,10-K,2021-02-01,2020-12-31,a10k.htm\n"
                                          "0000000010-21-000002,10,4,2021-03-01,2021-02-27,form4.xml\n");
    EXPECT_EQ(t.read("company"), std::string(COMPANY_HEADER) + "10,Alpha,,,,,,,,\n");
    EXPECT_EQ(s.companies, 1u);
    EXPECT_EQ(s.distinct_sic_codes, 1u);  // Alpha's second document brings 3711; the nameless one adds nothing
    EXPECT_EQ(s.submission_parse_errors, 0u);
}

TEST(ExtractRun, StoredEntriesReadToo) {
    RawTier t;
    t.archive({{entry_name(30), submission_json(GAMMA)}}, /*deflate=*/false);
    run_ok(t);
    EXPECT_EQ(t.read("filing_index"), std::string(INDEX_HEADER) + "0000000030-22-000001,30,8-K,2022-01-01,,e.htm\n");
}

TEST(ExtractRun, SkipRule) {
    struct Case {
        const char* name;
        void (*prepare)(const RawTier&);
        bool force;
        bool skipped;
    };
    const std::vector<Case> cases = {
        {"regular_file", [](const RawTier& t) { test_support::write_file(t.processed("holding"), "old\n"); }, false,
         true},
        {"link_to_file",
         [](const RawTier& t) {
             test_support::write_file(t.dir.file("elsewhere.csv"), "old\n");
             std::filesystem::create_directories(t.processed("x").parent_path());
             std::filesystem::create_symlink(t.dir.file("elsewhere.csv"), t.processed("holding"));
         },
         false, true},
        {"dangling_link",
         [](const RawTier& t) {
             std::filesystem::create_directories(t.processed("x").parent_path());
             std::filesystem::create_symlink(t.dir.file("nowhere.csv"), t.processed("holding"));
         },
         false, false},
        {"forced", [](const RawTier& t) { test_support::write_file(t.processed("holding"), "old\n"); }, true, false},
        {"absent", [](const RawTier&) {}, false, false},
    };
    for (const Case& c : cases) {
        RawTier t;
        three_companies(t);
        c.prepare(t);
        const auto before = t.snapshot();
        auto r = ex::run_all(t.wd, {}, c.force, STAMP);
        ASSERT_TRUE(r) << c.name << ": " << r.error().render();
        EXPECT_EQ(r->extracted_at, STAMP) << c.name;
        EXPECT_TRUE(std::filesystem::is_directory(t.raw("insider"))) << c.name;
        EXPECT_EQ(r->tables_committed, !c.skipped) << c.name;  // a stop is told as after the commit only then
        if (c.skipped) {
            EXPECT_EQ(r->companies, 0u) << c.name;
            EXPECT_EQ(r->total_ms, 0u) << c.name;
            EXPECT_EQ(t.snapshot(), before) << c.name;
        } else {
            EXPECT_EQ(r->companies, 3u) << c.name;
        }
    }
}

TEST(ExtractRun, HoldingFolderRefusedWhileOpening) {
    RawTier t;
    three_companies(t);
    std::filesystem::create_directories(t.processed("holding"));
    auto r = ex::run_all(t.wd, {}, false, STAMP);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, sec::SecError::Kind::Malformed);
    EXPECT_TRUE(r.error().render().starts_with("malformed entry: open ")) << r.error().render();
    EXPECT_NE(r.error().render().find("holding.csv"), std::string::npos);
    EXPECT_FALSE(has_temp_files(t));
}

// The stop is asked a last time once every document is read, just before the
// commit: a stop seen there keeps the previous tables; one not seen by then
// (it came once the commit had begun) lets the commit run to its end.
TEST(ExtractRun, LastStopCheckBeforeTheCommit) {
    RawTier t;
    three_companies(t);
    // No company asked for: no document is read, so the stop is asked the same
    // number of times in every run (the pool's threads ask it as they go).
    ex::ExtractFilter none;
    none.ciks = std::set<std::uint64_t>{};
    int asks = 0;
    const ex::StopCheck count = [&asks] { return ++asks, false; };
    auto counted = ex::run_all(t.wd, none, true, STAMP, &count);
    ASSERT_TRUE(counted);
    EXPECT_TRUE(counted->tables_committed);
    const int last = asks;
    const auto before = t.snapshot();
    int seen = 0;
    const ex::StopCheck at_last = [&] { return ++seen == last; };
    auto stopped = ex::run_all(t.wd, none, true, "2030-01-01T00:00:00Z", &at_last);
    ASSERT_FALSE(stopped);
    EXPECT_TRUE(ex::is_interrupted_error(stopped.error())) << stopped.error().render();
    EXPECT_EQ(t.snapshot(), before);
    EXPECT_FALSE(has_temp_files(t));
}

// Every way a run can stop after it opened its tables leaves the previous
// complete run's files byte for byte, or, without one, no holding.csv.
TEST(ExtractRun, FailedRunsLeavePreviousTables) {
    struct Case {
        const char* name;
        void (*sabotage)(const RawTier&);
        const ex::StopCheck* stop;
        sec::SecError::Kind kind;
        std::string_view text_start;
        rlim_t size_limit = 0;           // a write failure injected past this many bytes of a file
        std::string_view failed_file{};  // the start of the name of the file it names
    };
    static const ex::StopCheck stop_now = [] { return true; };
    static int calls = 0;
    static const ex::StopCheck stop_second = [] { return ++calls >= 2; };
    const std::vector<Case> cases = {
        {"missing_archive", [](const RawTier& t) { std::filesystem::remove(t.wd.submissions_zip()); }, nullptr,
         sec::SecError::Kind::Malformed, "malformed entry: missing "},
        {"index_write_fails", [](const RawTier&) {}, nullptr, sec::SecError::Kind::Io, "io error: File too large: ", 1,
         "filing_index.csv."},
        // The index and sic.csv fit, the widest table header does not.
        {"table_flush_fails", [](const RawTier&) {}, nullptr, sec::SecError::Kind::Io, "io error: File too large: ",
         400, "activist_filing.csv."},
        {"stopped_at_once", [](const RawTier&) {}, &stop_now, sec::SecError::Kind::Malformed,
         "malformed entry: extraction interrupted"},
        {"stopped_between_steps", [](const RawTier&) { calls = 0; }, &stop_second, sec::SecError::Kind::Malformed,
         "malformed entry: extraction interrupted"},
    };
    for (bool earlier_run : {true, false}) {
        for (const Case& c : cases) {
            RawTier t;
            three_companies(t);
            std::filesystem::create_directories(t.dir.path() / "processed");
            if (earlier_run) run_ok(t);
            const auto before = t.snapshot();
            if (earlier_run) {
                // The next run must see different rows, so unchanged files prove nothing was replaced.
                t.archive({{entry_name(30), submission_json(GAMMA)}});
            }
            c.sabotage(t);
            auto r = [&] {
                std::optional<FileSizeLimit> limit;
                if (c.size_limit) limit.emplace(c.size_limit);
                return ex::run_all(t.wd, {}, true, STAMP, c.stop);
            }();
            ASSERT_FALSE(r) << c.name;
            if (r.error().kind == sec::SecError::Kind::Io) {
                // The failure names the run's own file in processed/.
                EXPECT_EQ(r.error().os_errno, EFBIG) << c.name;
                EXPECT_EQ(std::filesystem::path(r.error().path).parent_path(), t.dir.path() / "processed") << c.name;
                EXPECT_NE(r.error().render().find(r.error().path), std::string::npos) << c.name;
                EXPECT_TRUE(std::filesystem::path(r.error().path).filename().string().starts_with(c.failed_file))
                    << c.name << ": " << r.error().path;
            }
            EXPECT_EQ(r.error().kind, c.kind) << c.name << ": " << r.error().render();
            EXPECT_TRUE(r.error().render().starts_with(c.text_start)) << c.name << ": " << r.error().render();
            EXPECT_EQ(t.snapshot(), before) << c.name << (earlier_run ? " after a complete run" : " in a fresh workdir");
            EXPECT_EQ(std::filesystem::exists(t.processed("holding")), earlier_run) << c.name;
            for (const auto& e : std::filesystem::directory_iterator(t.dir.path() / "processed"))
                EXPECT_FALSE(e.path().string().ends_with(".tmp") || core::is_temp_name(e.path().filename().string()))
                    << c.name << ": " << e.path();
        }
    }
}

// While one run holds processed/, another fails at once, naming the folder,
// and leaves every file there as it was.
TEST(ExtractRun, SecondRunOnALockedWorkdirFailsAtOnce) {
    for (bool force : {true, false}) {
        RawTier t;
        three_companies(t);
        run_ok(t);
        const auto before = t.snapshot();
        auto held = ex::lock_processed(t.wd);
        ASSERT_TRUE(held) << held.error().render();
        auto r = ex::run_all(t.wd, {}, force, STAMP);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().kind, sec::SecError::Kind::Io);
        EXPECT_EQ(r.error().os_errno, EWOULDBLOCK);
        EXPECT_EQ(r.error().path, (t.dir.path() / "processed").string());
        EXPECT_NE(r.error().render().find("lock"), std::string::npos) << r.error().render();
        EXPECT_EQ(t.snapshot(), before);
        held = std::unexpected(sec::SecError::io("released"));  // the holder is gone: the next run goes ahead
        EXPECT_TRUE(ex::run_all(t.wd, {}, true, STAMP));
    }
}

// Links planted under every temporary name form a run uses or once used are
// never followed: the outside file keeps its bytes, the links are gone and
// the tables are regular files.
TEST(ExtractRun, LinksAtTemporaryNamesAreNotFollowed) {
    RawTier t;
    three_companies(t);
    const std::filesystem::path processed = t.dir.path() / "processed";
    std::filesystem::create_directories(processed);
    const std::filesystem::path outside = t.dir.file("outside.txt");
    test_support::write_file(outside, "precious\n");
    std::vector<std::string> names;
    for (const ex::TableDef& def : ex::OUTPUT_TABLES) names.emplace_back(def.name);
    names.emplace_back("filing_index");
    names.emplace_back("sic");
    for (const std::string& name : names) {
        std::filesystem::create_symlink(outside, processed / (name + ".csv.tmp"));
        std::filesystem::create_symlink(outside, processed / (name + ".csv.0a1b2c3d.vxtmp"));
    }
    run_ok(t);
    EXPECT_EQ(test_support::read_file(outside), "precious\n");
    for (const std::string& name : names) {
        EXPECT_FALSE(std::filesystem::is_symlink(processed / (name + ".csv"))) << name;
        EXPECT_TRUE(std::filesystem::is_regular_file(processed / (name + ".csv"))) << name;
    }
    for (const auto& e : std::filesystem::directory_iterator(processed))
        EXPECT_FALSE(std::filesystem::is_symlink(e.symlink_status())) << e.path();
}

// The temporaries a dead run left (closed, so no writer holds them) go at the
// next run's start, also when that run is skipped; a file of the same form
// that a live writer holds stays, and so do the user's files of those forms
// for names that are not the run's tables.
TEST(ExtractRun, DeadRunTemporariesSweptEvenWhenSkipped) {
    RawTier t;
    three_companies(t);
    run_ok(t);
    const std::filesystem::path processed = t.dir.path() / "processed";
    std::vector<std::filesystem::path> dead;
    for (std::string_view name : {"company", "holding", "filing_index"}) {
        auto made = core::create_temp_beside(processed / (std::string(name) + ".csv"));
        ASSERT_TRUE(made);
        ::close(made->fd);
        dead.push_back(made->path);
    }
    test_support::write_file(processed / "person.csv.tmp", "left by an earlier release\n");
    auto live = core::create_temp_beside(processed / "other.csv");
    ASSERT_TRUE(live);
    // The user's own files of those forms, for no table of the run.
    const std::vector<std::string> users = {"budget.csv.tmp", "budget.csv.0a1b2c3d.vxtmp", "notes.0a1b2c3d.vxtmp"};
    for (const std::string& name : users) test_support::write_file(processed / name, "mine\n");
    auto r = ex::run_all(t.wd, {}, /*force=*/false, STAMP);
    ASSERT_TRUE(r) << r.error().render();
    EXPECT_EQ(r->total_ms, 0u);  // skipped
    for (const auto& p : dead) EXPECT_FALSE(std::filesystem::exists(p)) << p;
    EXPECT_FALSE(std::filesystem::exists(processed / "person.csv.tmp"));
    for (const std::string& name : users) EXPECT_EQ(test_support::read_file(processed / name), "mine\n") << name;
    EXPECT_TRUE(std::filesystem::exists(live->path));
    ::close(live->fd);
    std::filesystem::remove(live->path);
}

// A table that outgrows the file size limit fails its flush only when the run
// commits. The run fails and the previous complete run's files stay byte for
// byte: nothing is put into place before every table is flushed.
TEST(ExtractRun, FileSizeLimitAtCommitLeavesPreviousTables) {
    RawTier t;
    three_companies(t);
    std::filesystem::create_directories(t.dir.path() / "processed");
    run_ok(t);
    const auto before = t.snapshot();
    t.archive({{entry_name(30), submission_json(GAMMA)}});
    std::size_t widest = 0;
    for (const ex::TableDef& def : ex::OUTPUT_TABLES) widest = std::max(widest, header_line(def).size());
    // Room for the new filing index, sic.csv and company.csv, not for the widest header.
    const std::size_t limit = widest - 1;
    ASSERT_LT(INDEX_HEADER.size() + COMPANY_HEADER.size() + 100, limit);
    // A fresh process: the run above started the worker pool's threads here.
    const auto child = test_support::run_child(
        {"extract", t.dir.path().string(), "1", std::string(STAMP), "--fsize", std::to_string(limit)},
        t.dir.path());
    ASSERT_TRUE(child.exited) << "signal " << child.code;
    EXPECT_EQ(child.code, 1) << child.err;  // an I/O failure
    EXPECT_EQ(t.snapshot(), before);
    EXPECT_FALSE(has_temp_files(t));
}

// The files of processed/ a run writes, by name with their bytes: its tables
// and the folder's generation.
static std::map<std::string, std::string> run_files(const std::filesystem::path& processed) {
    std::map<std::string, std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(processed)) {
        const std::string name = e.path().filename().string();
        const std::string stem = name.substr(0, name.size() - 4);
        if ((name.ends_with(".csv") && (ex::find_table(stem) || stem == "filing_index" || stem == "sic")) ||
            name == core::GENERATION_FILE)
            out.emplace(name, test_support::read_file(e.path()));
    }
    return out;
}

// The user's own entries of processed/, by name: file bytes, "-> target" for
// a link, "/" for a folder.
static std::map<std::string, std::string> user_entries(const std::filesystem::path& processed) {
    namespace fs = std::filesystem;
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(processed)) {
        const std::string rel = e.path().lexically_relative(processed).string();
        if (run_files(processed).contains(rel)) continue;
        if (e.is_symlink()) out[rel] = "-> " + fs::read_symlink(e.path()).string();
        else if (e.is_directory()) out[rel] = "/";
        else out[rel] = test_support::read_file(e.path());
    }
    return out;
}

// Whatever file step of a run a kill lands on, the next call through the
// module (a run, skipped) leaves processed/ with every file of the previous
// run or every file of the new one, never a mix: a kill before the commit
// record stands leaves the old set, one after it is completed to the new set.
// The user's file, link and subfolder in processed/ and the folder's own
// mode stay as they were; no temporary is left. The same on a file system
// without the folder exchange or hard links, and with processed/ a mount point.
TEST(ExtractRun, KillAtAnyFileStepLeavesOneWholeRun) {
    namespace fs = std::filesystem;
    test_support::TempDir scratch;
    const fs::path pristine = scratch.path() / "pristine";
    {
        RawTier t;
        three_companies(t);
        run_ok(t);
        test_support::write_file(t.dir.path() / "processed" / "notes.txt", "kept\n");
        test_support::write_file(t.dir.path() / "processed" / "extra" / "inner.txt", "kept too\n");
        fs::create_symlink("extra/inner.txt", t.dir.path() / "processed" / "inner-link.txt");
        // The next run sees other companies, so its files differ.
        t.archive({{entry_name(10), submission_json(ALPHA)}, {entry_name(30), submission_json(GAMMA)}});
        fs::copy(t.dir.path(), pristine, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    }
    // Everything of the pristine workdir into `wd`, whose processed/ folder stays
    // (a mount point stays one) with its mode.
    auto reset = [&](const fs::path& wd) {
        fs::create_directories(wd / "processed");
        for (const auto& e : fs::directory_iterator(wd))
            if (e.path().filename() != "processed") fs::remove_all(e.path());
        for (const auto& e : fs::directory_iterator(pristine))
            if (e.path().filename() != "processed")
                fs::copy(e.path(), wd / e.path().filename(), fs::copy_options::recursive);
        test_support::replace_contents(wd / "processed", pristine / "processed");
    };
    const auto old_set = run_files(pristine / "processed");
    const auto user_files = user_entries(pristine / "processed");
    ASSERT_EQ(user_files.size(), 4u) << ::testing::PrintToString(user_files);
    const fs::path full = scratch.path() / "full";
    reset(full);
    const auto done = test_support::run_child({"extract", full.string(), "1", std::string(STAMP)}, scratch.path());
    ASSERT_TRUE(done.exited && done.code == 0) << done.err;
    const auto new_set = run_files(full / "processed");
    ASSERT_EQ(new_set.size(), ex::OUTPUT_TABLES.size() + 3);  // and the index, sic.csv, the generation
    ASSERT_NE(new_set, old_set);

    for (const test_support::CommitFolderCase& c : test_support::COMMIT_FOLDER_CASES) {
        SCOPED_TRACE(c.name);
        const fs::path wd = scratch.path() / "wd";
        fs::remove_all(wd);
        auto folder = test_support::make_commit_folder(c, wd / "processed");
        if (!folder) {
            std::cout << "[  SKIPPED ] " << c.name << ": " << folder.error() << "\n";
            continue;
        }
        std::vector<std::string> args = {"extract", wd.string(), "1", std::string(STAMP)};
        args.insert(args.end(), c.child_args.begin(), c.child_args.end());
        const auto tally = test_support::run_killed_at_each_step(
            args, scratch.path(), [&] { reset(wd); }, [&] { return run_files(wd / "processed"); },
            [&] { return core::commit_pending(wd / "processed"); }, old_set, new_set,
            [&](long n) {
                // The next run, not forced: it completes or clears what the dead
                // one left, then finds a complete set and is skipped.
                auto again = ex::run_all(sec::SecWorkdir{wd}, {}, false, STAMP);
                ASSERT_TRUE(again) << again.error().render();
                EXPECT_EQ(again->total_ms, 0u) << "kill at step " << n;
                EXPECT_EQ(user_entries(wd / "processed"), user_files) << "kill at step " << n;
                test_support::expect_folder_kept(wd / "processed", folder->owned, n);
                for (const auto& e : fs::directory_iterator(wd))
                    EXPECT_FALSE(core::is_temp_name(e.path().filename().string())) << e.path();
            });
        EXPECT_GT(tally.killed, 0);
        EXPECT_GT(tally.mixed, 0);  // some kills fell among the renames, and were completed
        EXPECT_GT(tally.saw_old, 0);
        EXPECT_GT(tally.saw_new, 0);
    }
}

// A commit that fails at a file step once its record stands (a full disk)
// raises naming the record, what failed and that the next call completes the
// set; the next extraction does so, and then finds the new set whole.
TEST(ExtractRun, FailureAfterTheRecordNamesItAndTheNextCallCompletes) {
    namespace fs = std::filesystem;
    test_support::TempDir scratch;
    const fs::path pristine = scratch.path() / "pristine";
    {
        RawTier t;
        three_companies(t);
        run_ok(t);
        t.archive({{entry_name(10), submission_json(ALPHA)}, {entry_name(30), submission_json(GAMMA)}});
        fs::copy(t.dir.path(), pristine, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    }
    const fs::path wd = scratch.path() / "wd";
    auto reset = [&] {
        fs::remove_all(wd);
        fs::copy(pristine, wd, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    };
    const auto old_set = run_files(pristine / "processed");
    reset();
    ASSERT_TRUE(test_support::run_child({"extract", wd.string(), "1", std::string(STAMP)}, scratch.path()).code == 0);
    const auto new_set = run_files(wd / "processed");
    const std::string record = (wd / "processed" / std::string(core::COMMIT_RECORD)).string();
    const std::string full = std::error_code(ENOSPC, std::generic_category()).message();
    int after_record = 0;
    for (long n = 1; n < 20000; ++n) {
        reset();
        const auto r = test_support::run_child(
            {"extract", wd.string(), "1", std::string(STAMP), "--fail-at", std::to_string(n), std::to_string(ENOSPC)},
            scratch.path());
        ASSERT_TRUE(r.exited) << "step " << n;
        if (r.code == 0) break;
        ASSERT_EQ(r.code, 1) << "step " << n << ": " << r.err;
        if (!core::commit_pending(wd / "processed")) {
            EXPECT_EQ(run_files(wd / "processed"), old_set) << "step " << n;
            continue;
        }
        ++after_record;
        EXPECT_TRUE(r.err.starts_with("io error: commit record " + record +
                                      " stands: putting this run's tables into place failed (" + full + " on "))
            << "step " << n << ": " << r.err;
        EXPECT_NE(r.err.find("completes the set with this run's tables (or run extract_all_py(force=True)): " + record),
                  std::string::npos)
            << "step " << n << ": " << r.err;
        auto again = ex::run_all(sec::SecWorkdir{wd}, {}, false, STAMP);
        ASSERT_TRUE(again) << again.error().render();
        EXPECT_EQ(again->total_ms, 0u);
        EXPECT_EQ(run_files(wd / "processed"), new_set) << "step " << n;
        EXPECT_FALSE(core::commit_pending(wd / "processed"));
    }
    EXPECT_GT(after_record, 30);  // every rename of the set, the folder's syncs, the record's removal
}

// A commit record in processed/ that names anything but the run's own tables
// and temporaries, or renames a temporary that is not a regular file of one
// link, stops the run before anything is changed: an OSError naming the
// record with EBADMSG, saying what it is and what to do.
TEST(ExtractRun, HostileRecordsRefusedNamingTheRecord) {
    namespace fs = std::filesystem;
    struct Case {
        const char* name;
        std::string record;
        void (*plant)(const fs::path& processed, const fs::path& outside);
    };
    const auto nothing = [](const fs::path&, const fs::path&) {};
    const std::vector<Case> cases = {
        {"deletes a user's table", "vxcommit 1\ndelete budget.csv\nend\n", nothing},
        {"renames onto a user's table", "vxcommit 1\nwrite budget.csv.0a1b2c3d.vxtmp\nend\n",
         [](const fs::path& p, const fs::path&) { test_support::write_file(p / "budget.csv.0a1b2c3d.vxtmp", "x\n"); }},
        {"renames a link", "vxcommit 1\nwrite holding.csv.0a1b2c3d.vxtmp\nend\n",
         [](const fs::path& p, const fs::path& o) { fs::create_symlink(o, p / "holding.csv.0a1b2c3d.vxtmp"); }},
        {"renames a second link", "vxcommit 1\nwrite holding.csv.0a1b2c3d.vxtmp\nend\n",
         [](const fs::path& p, const fs::path& o) { fs::create_hard_link(o, p / "holding.csv.0a1b2c3d.vxtmp"); }},
        {"renames a FIFO", "vxcommit 1\nwrite holding.csv.0a1b2c3d.vxtmp\nend\n",
         [](const fs::path& p, const fs::path&) { ::mkfifo((p / "holding.csv.0a1b2c3d.vxtmp").c_str(), 0600); }},
        {"deletes the record", "vxcommit 1\ndelete .vxcommit\nend\n", nothing},
        {"deletes outside", "vxcommit 1\ndelete ../outside.txt\nend\n", nothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawTier t;
        three_companies(t);
        run_ok(t);
        const fs::path processed = t.dir.path() / "processed";
        const fs::path outside = t.dir.path() / "outside.txt";
        test_support::write_file(outside, "precious\n");
        test_support::write_file(processed / "budget.csv", "mine\n");
        c.plant(processed, outside);
        test_support::write_file(processed / ".vxcommit", c.record);
        const auto before = t.snapshot();
        auto r = ex::run_all(t.wd, {}, true, STAMP);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().kind, sec::SecError::Kind::Io);
        EXPECT_EQ(r.error().os_errno, EBADMSG);
        EXPECT_EQ(r.error().path, (processed / ".vxcommit").string());
        EXPECT_TRUE(r.error().text.starts_with("commit record " + (processed / ".vxcommit").string() + " refused: "))
            << r.error().text;
        EXPECT_NE(r.error().text.find("remove it, then run extract_all_py(force=True)"), std::string::npos)
            << r.error().text;
        EXPECT_EQ(t.snapshot(), before);
        EXPECT_EQ(test_support::read_file(outside), "precious\n");
    }
}

// What a killed folder exchange of an earlier version left beside
// processed/ goes back where nothing stands in the way, and is named on
// stderr; what cannot go back (an old table, an entry whose name is taken)
// stays in that folder, named, never deleted.
TEST(ExtractRun, ExchangeLeftoversPutBack) {
    namespace fs = std::filesystem;
    RawTier t;
    three_companies(t);
    run_ok(t);
    const fs::path processed = t.dir.path() / "processed";
    const fs::path left = t.dir.path() / "processed.0a1b2c3d.vxtmp";
    test_support::write_file(left / "extra" / "inner.txt", "my subfolder\n");
    test_support::write_file(left / "holding.csv", "an old table\n");
    test_support::write_file(left / "notes.txt", "an older note\n");
    test_support::write_file(processed / "notes.txt", "my note\n");
    ::testing::internal::CaptureStderr();
    auto r = ex::run_all(t.wd, {}, false, STAMP);
    const std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(r) << r.error().render();
    EXPECT_EQ(test_support::read_file(processed / "extra" / "inner.txt"), "my subfolder\n");
    EXPECT_EQ(test_support::read_file(processed / "notes.txt"), "my note\n");
    EXPECT_EQ(test_support::read_file(left / "holding.csv"), "an old table\n");
    EXPECT_EQ(test_support::read_file(left / "notes.txt"), "an older note\n");
    EXPECT_FALSE(fs::exists(left / "extra"));
    EXPECT_NE(err.find("moved extra back into " + fs::canonical(processed).string()), std::string::npos) << err;
    EXPECT_NE(err.find(fs::canonical(left).string() + " was left by an earlier version"), std::string::npos) << err;
    EXPECT_NE(err.find("still holds holding.csv, notes.txt"), std::string::npos) << err;

    // Emptied by the user of what stayed, it goes at the next run, silently.
    fs::remove(left / "holding.csv");
    fs::remove(left / "notes.txt");
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(ex::run_all(t.wd, {}, false, STAMP));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(fs::exists(left));
}

// The dispatch plan's settle: with no extraction holding processed/, a
// killed run's temporaries go; with a record standing that this caller
// cannot carry out (a read-only folder), the error names the record and
// says what stands.
TEST(ExtractRun, SettleForTheDispatchPlan) {
    namespace fs = std::filesystem;
    RawTier t;
    three_companies(t);
    run_ok(t);
    const fs::path processed = t.dir.path() / "processed";
    auto dead = core::create_temp_beside(processed / "company.csv");
    ASSERT_TRUE(dead);
    ::close(dead->fd);
    test_support::write_file(processed / "budget.csv.tmp", "mine\n");
    ASSERT_TRUE(ex::settle_processed_if_free(t.wd));
    EXPECT_FALSE(fs::exists(dead->path));
    EXPECT_EQ(test_support::read_file(processed / "budget.csv.tmp"), "mine\n");

    // Held by an extraction: left to it.
    dead = core::create_temp_beside(processed / "company.csv");
    ASSERT_TRUE(dead);
    ::close(dead->fd);
    {
        auto held = ex::lock_processed(t.wd);
        ASSERT_TRUE(held);
        ASSERT_TRUE(ex::settle_processed_if_free(t.wd));
        EXPECT_TRUE(fs::exists(dead->path));
    }

    // A killed run's record over a folder this caller cannot write.
    const std::string temp = dead->path.filename().string();
    test_support::write_file(processed / ".vxcommit", "vxcommit 1\nwrite " + temp + "\nend\n");
    const auto before = t.snapshot();
    std::optional<test_support::TmpfsMount> mount;
    if (::geteuid() == 0) {
        // Root writes through permissions: a read-only mount of the folder instead.
        auto made = test_support::TmpfsMount::make(processed);
        if (!made) GTEST_SKIP() << made.error();
        mount.emplace(std::move(*made));
        for (const auto& [name, bytes] : before) test_support::write_file(processed / name, bytes);
        ASSERT_EQ(::mount(nullptr, processed.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0) << std::strerror(errno);
    } else {
        fs::permissions(processed, fs::perms::owner_read | fs::perms::owner_exec);
    }
    auto r = ex::settle_processed_if_free(t.wd);
    if (!mount) fs::permissions(processed, fs::perms::owner_all);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().path, (processed / ".vxcommit").string());
    EXPECT_TRUE(r.error().os_errno == EACCES || r.error().os_errno == EROFS) << r.error().os_errno;
    EXPECT_TRUE(r.error().text.starts_with("commit record " + (processed / ".vxcommit").string() + " stands: "))
        << r.error().text;
    EXPECT_NE(r.error().text.find("company.csv"), std::string::npos) << r.error().text;
    EXPECT_EQ(t.snapshot(), before);
}
