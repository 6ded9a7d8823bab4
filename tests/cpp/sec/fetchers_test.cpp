// Per-filing and per-company fetchers against a loopback SEC host: the URL asked
// for, where the answer lands, skips, 404 rules and refused names.
#include <gtest/gtest.h>

#include <fstream>

#include "sec/dispatch/fetchers.hpp"
#include "tests/cpp/sec/sec_server.hpp"
#include "tests/cpp/support/files.hpp"

namespace fs = std::filesystem;
namespace sd = sec::dispatch;
using sec_test::SecServer;
using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;

namespace {

// FOLDER is the URL path the fetchers build for CIK 320 and ACC: the accession with its dashes
// removed, under the unpadded CIK.
constexpr const char* ACC = "0000320193-24-000123";
const std::string FOLDER = "/Archives/edgar/data/320/000032019324000123/";

// Every test builds its own server, temporary work directory and client, so requests and files
// never carry over from one test to the next.
struct Fixture {
    SecServer server;
    TempDir dir;
    sec::SecWorkdir wd{dir.path()};
    sec::SecClient client = *sec::SecClient::create("Test Co test@example.com", 1000, 3, 1);
    // The folder under the work directory where the per-filing fetchers store files for CIK 320
    // and ACC.
    fs::path filing() const { return wd.filing_dir(320, ACC); }
};

}  // namespace

// The stylesheet subfolder xslF345X05 is dropped from the request, only the last component is
// asked for under FOLDER, and the body is stored under the fixed name form4.xml; true means a
// download happened.
TEST(FetchForm4, LastComponentStoredAsForm4Xml) {
    Fixture f;
    f.server.answer(FOLDER + "wk-form4_1.xml", 200, "<ownershipDocument/>");
    auto r = sd::fetch_form4_xml(f.client, f.wd, 320, ACC, "xslF345X05/wk-form4_1.xml", f.server.base());
    ASSERT_TRUE(r) << r.error().render();
    EXPECT_TRUE(*r);
    EXPECT_EQ(f.server.requests(), std::vector<std::string>{FOLDER + "wk-form4_1.xml"});
    EXPECT_EQ(read_file(f.filing() / "form4.xml"), "<ownershipDocument/>");

    // form4.xml now exists, so the second call returns false without contacting the server,
    // leaving the log at one request.
    auto again = sd::fetch_form4_xml(f.client, f.wd, 320, ACC, "xslF345X05/wk-form4_1.xml", f.server.base());
    ASSERT_TRUE(again);
    EXPECT_FALSE(*again);
    EXPECT_EQ(f.server.requests().size(), 1u);
}

// Nothing is registered, so the server answers 404; for a Form 4 that is an error naming the full
// URL, and no empty or partial form4.xml is left behind.
TEST(FetchForm4, FailureIsReturnedAndLeavesNoFile) {
    Fixture f;
    auto r = sd::fetch_form4_xml(f.client, f.wd, 320, ACC, "gone.xml", f.server.base());
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().render(), "bad response from SEC: 404 for " + f.server.base() + FOLDER.substr(1) + "gone.xml");
    EXPECT_FALSE(fs::exists(f.filing() / "form4.xml"));
}

// Items that must not lead to any request or file: empty documents and refused names.
TEST(FetchRefused, NoRequestNothingWritten) {
    // One fixture serves every case, so the checks after the loop cover all calls together.
    Fixture f;
    struct Case {
        const char* what;
        std::string accession;
        std::string document;
        bool refused;  // false: "nothing to fetch"
    };
    const std::vector<Case> cases = {
        // Told as a failure: counted with the files already there, it would
        // never be known as not fetched.
        {"empty document", ACC, "", true},
        {"absolute name", ACC, "/etc/passwd", true},
        {"parent component", ACC, "../../../x.htm", true},
        {"parent component inside", ACC, "a/../../x.htm", true},
        {"backslash", ACC, "..\\x.htm", true},
        {"control character", ACC, "a\nb.htm", true},
        {"NUL", ACC, std::string("a\0b.htm", 7), true},
        {"a control character written into a table", ACC, "a\xEF\xBF\xBD.htm", true},
        {"folder only", ACC, "sub/", true},
        {"accession with a slash", "../../etc", "d.htm", true},
        {"accession of dashes only", "--", "d.htm", true},
        {"accession with letters", "0000320193-24-00012x", "d.htm", true},
    };
    // Each case runs through both fetch_form4_xml and fetch_primary_document, so the two must
    // apply the same name and accession checks.
    for (const Case& c : cases) {
        for (int which = 0; which < 2; ++which) {
            auto r = which == 0 ? sd::fetch_form4_xml(f.client, f.wd, 320, c.accession, c.document, f.server.base())
                                : sd::fetch_primary_document(f.client, f.wd, 320, c.accession, c.document,
                                                             f.server.base());
            if (c.refused) {
                ASSERT_FALSE(r) << c.what << " " << which;
                EXPECT_EQ(r.error().kind, sec::SecError::Kind::Malformed) << c.what;
                // Only the empty-document case pins the whole message; the others are checked by
                // kind alone.
                if (c.document.empty()) {
                    EXPECT_EQ(r.error().render(), "malformed entry: refused document name: empty");
                }
            } else {
                ASSERT_TRUE(r) << c.what;
                EXPECT_FALSE(*r) << c.what;
            }
        }
    }
    // These fetchers take no document name, so only the accession is tested; a bad one must fail
    // before index.json is asked for.
    for (const char* bad : {"../x", "", "1/2"}) {
        EXPECT_FALSE(sd::fetch_13f_info_table(f.client, f.wd, 320, bad, f.server.base())) << bad;
        EXPECT_FALSE(sd::fetch_exhibit21(f.client, f.wd, 320, bad, f.server.base())) << bad;
    }
    // No call in this test reached the server.
    EXPECT_TRUE(f.server.requests().empty());
    // Refusal comes before the raw layout is created, unlike the company fetchers, which create it
    // even when the answer is 404.
    EXPECT_FALSE(fs::exists(f.wd.root / "raw"));
    // A "../../etc" accession that escaped the work directory would leave an etc folder beside the
    // temporary directory.
    EXPECT_FALSE(fs::exists(f.dir.path().parent_path() / "etc"));
}

// A subfolder that is not a stylesheet rendering keeps its path in the URL and on disk, and the
// stored file turns the second call into a skip.
TEST(FetchPrimaryDocument, SubfolderNameAndSkip) {
    Fixture f;
    f.server.answer(FOLDER + "sub/d8k.htm", 200, "<html>8-K</html>");
    auto r = sd::fetch_primary_document(f.client, f.wd, 320, ACC, "sub/d8k.htm", f.server.base());
    ASSERT_TRUE(r) << r.error().render();
    EXPECT_TRUE(*r);
    EXPECT_EQ(read_file(f.filing() / "sub" / "d8k.htm"), "<html>8-K</html>");
    auto again = sd::fetch_primary_document(f.client, f.wd, 320, ACC, "sub/d8k.htm", f.server.base());
    ASSERT_TRUE(again);
    EXPECT_FALSE(*again);
    EXPECT_EQ(f.server.requests().size(), 1u);
}

// A form filed as XML is listed under the stylesheet that renders it; the
// rendering's path answers HTML, the plain name answers the XML, and only the
// XML, at the top of the filing folder, is the document.
TEST(FetchPrimaryDocument, XmlFormsStoredAsTheirXml) {
    // In each rendering case the first component begins with "xsl" and the file ends in .xml; the
    // request drops that component and the result is stored as primary_doc.xml at the top, even
    // for the Form 4 name wk-form4_1.xml.
    struct Case {
        const char* primary;
        const char* asked;   // below the filing folder URL
        const char* stored;  // below the filing folder
    };
    const std::vector<Case> cases = {
        {"xslSCHEDULE_13D_X02/primary_doc.xml", "primary_doc.xml", "primary_doc.xml"},
        {"xslSCHEDULE_13G_X02/primary_doc.xml", "primary_doc.xml", "primary_doc.xml"},
        {"xsl144X01/primary_doc.xml", "primary_doc.xml", "primary_doc.xml"},
        {"xslFormDX01/primary_doc.xml", "primary_doc.xml", "primary_doc.xml"},
        {"xslF345X05/wk-form4_1.xml", "wk-form4_1.xml", "primary_doc.xml"},
        // Not a rendering: kept under their own names.
        {"xslFormDX01/notes.htm", "xslFormDX01/notes.htm", "xslFormDX01/notes.htm"},
        {"exhibits/primary_doc.xml", "exhibits/primary_doc.xml", "exhibits/primary_doc.xml"},
        {"primary_doc.xml", "primary_doc.xml", "primary_doc.xml"},
    };
    for (const Case& c : cases) {
        // earlier_rendering plants the HTML rendering where an older layout kept it, to show that
        // its presence is not taken as the stored document.
        for (bool earlier_rendering : {false, true}) {
            Fixture f;
            const std::string primary = c.primary;
            f.server.answer(FOLDER + primary, 200, "<html>rendered</html>");
            // The plain name answers XML while the rendering's path answers HTML, so the stored
            // content shows which URL was used.
            if (primary != c.asked) f.server.answer(FOLDER + c.asked, 200, "<edgarSubmission/>");
            // What an earlier version stored: the rendering in its subfolder.
            if (earlier_rendering && primary != c.stored) write_file(f.filing() / primary, "<html>rendered</html>");

            auto r = sd::fetch_primary_document(f.client, f.wd, 320, ACC, primary, f.server.base());
            ASSERT_TRUE(r) << c.primary << ": " << r.error().render();
            // For these names nothing was planted, so this pass would only repeat the first.
            if (earlier_rendering && primary == c.stored) continue;  // nothing to tell apart
            EXPECT_TRUE(*r) << c.primary;
            // Exactly one request, to the asked path; the rendering's URL is not fetched.
            EXPECT_EQ(f.server.requests(), std::vector<std::string>{FOLDER + c.asked}) << c.primary;
            const std::string want = primary == c.asked ? "<html>rendered</html>" : "<edgarSubmission/>";
            EXPECT_EQ(read_file(f.filing() / c.stored), want) << c.primary;
            if (primary != c.stored && !earlier_rendering) {
                // Storing only the XML must not create the stylesheet subfolder.
                EXPECT_FALSE(fs::exists(f.filing() / fs::path(primary).parent_path())) << c.primary;
            }

            // Clearing the log lets the skip check show that no request at all was made.
            f.server.clear_log();
            // The stored XML, not any planted rendering, is what makes this call a skip.
            auto again = sd::fetch_primary_document(f.client, f.wd, 320, ACC, primary, f.server.base());
            ASSERT_TRUE(again) << c.primary;
            EXPECT_FALSE(*again) << c.primary;
            EXPECT_TRUE(f.server.requests().empty()) << c.primary;
        }
    }
}

// The 13F fetch reads index.json, picks the table as choose_info_table does, requests it and
// stores it under the fixed name 13f-infotable.xml.
TEST(Fetch13F, ChoosesFromListing) {
    Fixture f;
    f.server.answer(FOLDER + "index.json",
                    200, R"({"directory":{"item":[{"name":"primary_doc.xml"},{"name":"Form13fInfoTable.xml"}]}})");
    f.server.answer(FOLDER + "Form13fInfoTable.xml", 200, "<informationTable/>");
    auto r = sd::fetch_13f_info_table(f.client, f.wd, 320, ACC, f.server.base());
    ASSERT_TRUE(r) << r.error().render();
    EXPECT_TRUE(*r);
    EXPECT_EQ(read_file(f.filing() / "13f-infotable.xml"), "<informationTable/>");
    EXPECT_EQ(f.server.requests(), (std::vector<std::string>{FOLDER + "index.json", FOLDER + "Form13fInfoTable.xml"}));

    f.server.clear_log();
    // The skip depends only on 13f-infotable.xml existing, so the listing is not read again.
    auto again = sd::fetch_13f_info_table(f.client, f.wd, 320, ACC, f.server.base());
    ASSERT_TRUE(again);
    EXPECT_FALSE(*again);
    EXPECT_TRUE(f.server.requests().empty());  // skipped before the listing is read
}

// A 404 for the listing is a failure, not "no table"; in every case only the listing is requested
// and the filing folder is not created.
TEST(Fetch13F, ListingFailures) {
    struct Case { const char* what; int status; std::string listing; std::string want; };
    const std::vector<Case> cases = {
        {"no candidate", 200, R"({"directory":{"item":[{"name":"primary_doc.xml"},{"name":"T.XML"}]}})",
         std::string("decode error: no info-table XML in ") + ACC},
        {"not JSON", 200, "<html>", "decode error: filing index.json: "},
        {"no directory.item", 200, R"({"directory":{}})", "decode error: filing index: missing directory.item"},
        {"listing 404", 404, "", "bad response from SEC: 404 for "},
        {"refused chosen name", 200, R"({"directory":{"item":[{"name":"../infotable.xml"}]}})",
         "malformed entry: "},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.server.answer(FOLDER + "index.json", c.status, c.listing);
        auto r = sd::fetch_13f_info_table(f.client, f.wd, 320, ACC, f.server.base());
        ASSERT_FALSE(r) << c.what;
        EXPECT_TRUE(r.error().render().starts_with(c.want)) << c.what << ": " << r.error().render();
        EXPECT_EQ(f.server.requests().size(), 1u) << c.what;  // only the listing
        EXPECT_FALSE(fs::exists(f.filing())) << c.what;       // no folder left behind
    }
}

// Candidate names come from the listing; the PDF is never a candidate, the refused "../ex21.htm"
// is dropped unasked, and the candidate answering 404 is dropped rather than failing the filing,
// so the result counts the two stored files.
TEST(FetchExhibit21, CountsPresentAttachments) {
    Fixture f;
    f.server.answer(FOLDER + "index.json", 200,
                    R"({"directory":{"item":[{"name":"EX21.HTM"},{"name":"ex-21_1.txt"},{"name":"exhibit21.pdf"},)"
                    R"({"name":"d10k.htm"},{"name":"../ex21.htm"},{"name":"ex21-missing.htm"}]}})");
    f.server.answer(FOLDER + "EX21.HTM", 200, "subs");
    f.server.answer(FOLDER + "ex-21_1.txt", 200, "more subs");
    auto r = sd::fetch_exhibit21(f.client, f.wd, 320, ACC, f.server.base());
    ASSERT_TRUE(r) << r.error().render();
    EXPECT_EQ(*r, 2u);  // the refused name is not asked for; the 404 one is dropped
    EXPECT_EQ(read_file(f.filing() / "EX21.HTM"), "subs");
    EXPECT_EQ(read_file(f.filing() / "ex-21_1.txt"), "more subs");
    // Requests follow the listing's order, with index.json first.
    EXPECT_EQ(f.server.requests(), (std::vector<std::string>{FOLDER + "index.json", FOLDER + "EX21.HTM",
                                                             FOLDER + "ex-21_1.txt", FOLDER + "ex21-missing.htm"}));

    f.server.clear_log();
    // The new listing names only the two files already stored; both are counted without being
    // fetched, so the count covers present files as well as new downloads.
    f.server.answer(FOLDER + "index.json", 200,
                    R"({"directory":{"item":[{"name":"EX21.HTM"},{"name":"ex-21_1.txt"}]}})");
    auto again = sd::fetch_exhibit21(f.client, f.wd, 320, ACC, f.server.base());
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, 2u);
    EXPECT_EQ(f.server.requests(), std::vector<std::string>{FOLDER + "index.json"});
}

// Both company fetchers share one signature (client, workdir, CIK, force, base) and have a workdir
// accessor for their destination, so one loop checks both.
TEST(FetchCompany, FactsAndSubmissions) {
    struct Kind {
        const char* what;
        std::string url_path;
        std::expected<bool, sec::SecError> (*fetch)(const sec::SecClient&, const sec::SecWorkdir&, std::uint64_t, bool,
                                                    std::string_view);
        fs::path (sec::SecWorkdir::*dest)(std::uint64_t) const;
    };
    const std::vector<Kind> kinds = {
        {"facts", "/api/xbrl/companyfacts/CIK0000000320.json", &sd::fetch_company_facts,
         &sec::SecWorkdir::company_facts_json},
        {"submissions", "/submissions/CIK0000000320.json", &sd::fetch_company_submissions,
         &sec::SecWorkdir::submissions_json},
    };
    for (const Kind& k : kinds) {
        Fixture f;
        const fs::path dest = (f.wd.*k.dest)(320);
        // No path is registered yet, so the server answers 404; here that means the company has no
        // such data, reported as success with false rather than as an error.
        auto none = k.fetch(f.client, f.wd, 320, false, f.server.base());  // 404: the company has none
        ASSERT_TRUE(none) << k.what;
        EXPECT_FALSE(*none);
        EXPECT_FALSE(fs::exists(dest));
        EXPECT_TRUE(fs::is_directory(f.wd.root / "raw/insider")) << k.what;  // the whole layout was created

        f.server.answer(k.url_path, 200, "{\"v\":1}");
        auto got = k.fetch(f.client, f.wd, 320, false, f.server.base());
        ASSERT_TRUE(got && *got) << k.what;
        EXPECT_EQ(read_file(dest), "{\"v\":1}");

        f.server.clear_log();
        // Without force an existing file is a skip with no request.
        auto skipped = k.fetch(f.client, f.wd, 320, false, f.server.base());
        ASSERT_TRUE(skipped);
        EXPECT_FALSE(*skipped);
        EXPECT_TRUE(f.server.requests().empty());

        f.server.answer(k.url_path, 200, "{\"v\":2}");
        // force=true requests again despite the existing file and overwrites it.
        auto forced = k.fetch(f.client, f.wd, 320, true, f.server.base());
        ASSERT_TRUE(forced && *forced);
        EXPECT_EQ(read_file(dest), "{\"v\":2}");

        f.server.answer(k.url_path, 403);
        auto denied = k.fetch(f.client, f.wd, 320, true, f.server.base());
        ASSERT_FALSE(denied) << k.what;
        EXPECT_EQ(denied.error().kind, sec::SecError::Kind::BadResponse);
        EXPECT_EQ(read_file(dest), "{\"v\":2}");  // a failed refetch keeps the old file
    }
}

// An attachment that cannot be stored (its filing folder is a plain file)
// fails the filing, naming the file, rather than counting as none found.
TEST(FetchExhibit21, WriteFailureNamesTheFile) {
    // A plain file is written where the filing folder belongs, so the attachment cannot be stored.
    Fixture f;
    f.server.answer(FOLDER + "index.json", 200, R"({"directory":{"item":[{"name":"ex21.htm"}]}})");
    f.server.answer(FOLDER + "ex21.htm", 200, "subs");
    write_file(f.filing(), "a plain file where the filing's folder goes");
    auto r = sd::fetch_exhibit21(f.client, f.wd, 320, ACC, f.server.base());
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, sec::SecError::Kind::Io);
    // The failure names the attachment's own path, not the folder that could not be made.
    EXPECT_EQ(r.error().path, (f.filing() / "ex21.htm").string());
}

// A plain file at raw blocks the layout, which is made before any request, so the result is Io
// with no traffic.
TEST(FetchCompany, LayoutFailureIsIo) {
    Fixture f;
    write_file(f.wd.root / "raw", "file");
    auto r = sd::fetch_company_facts(f.client, f.wd, 320, false, f.server.base());
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, sec::SecError::Kind::Io);
    EXPECT_EQ(r.error().path, (f.wd.root / "raw" / "index").string());  // the folder that could not be made
    EXPECT_TRUE(f.server.requests().empty());
}

// A file that cannot be written is named in the failure: the folder it goes
// into is a plain file, or cannot be made below one.
TEST(FetchFiling, WriteFailureNamesTheFile) {
    // The company folder 320 is a plain file, so no filing folder can be made beneath it.
    Fixture f;
    write_file(f.wd.root / "raw" / "filings" / "320", "a plain file where the company's folder goes");
    const fs::path folder = f.wd.filing_dir(320, ACC);
    auto form4 = sd::fetch_form4_xml(f.client, f.wd, 320, ACC, "d.xml", f.server.base());
    ASSERT_FALSE(form4);
    EXPECT_EQ(form4.error().kind, sec::SecError::Kind::Io);
    EXPECT_EQ(form4.error().path, (folder / "form4.xml").string());
    // The rendered message carries the path too, not only the path field.
    EXPECT_NE(form4.error().render().find((folder / "form4.xml").string()), std::string::npos);
    auto primary = sd::fetch_primary_document(f.client, f.wd, 320, ACC, "d.htm", f.server.base());
    ASSERT_FALSE(primary);
    EXPECT_EQ(primary.error().path, (folder / "d.htm").string());
    EXPECT_TRUE(f.server.requests().empty());  // the folder is made before the request
}
