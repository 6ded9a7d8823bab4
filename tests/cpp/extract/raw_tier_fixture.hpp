// A synthetic SEC raw tier in a temporary folder: submissions documents (loose
// or in a bulk archive written with libzip), filing documents three levels
// below raw/filings, and the files of processed/ read back.
#pragma once

#include <zip.h>

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sec/ids.hpp"
#include "sec/workdir.hpp"
#include "tests/cpp/support/files.hpp"

namespace extract_test {

namespace fs = std::filesystem;

struct Filing {
    std::string accession, form, filed, report, document;
};

struct Company {
    std::string cik_json;  // the JSON value of "cik", e.g. "\"0000000010\"" or 10
    std::string name;
    std::string sic, sic_description;
    std::vector<std::string> tickers;
    std::vector<Filing> filings;
};

inline std::string json_str(std::string_view s) { return "\"" + std::string(s) + "\""; }

inline std::string string_array(const std::vector<std::string>& items) {
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i) out += (i ? "," : "") + json_str(items[i]);
    return out + "]";
}

inline std::string submission_json(const Company& c) {
    std::vector<std::string> acc, form, filed, report, doc;
    for (const Filing& f : c.filings) {
        acc.push_back(f.accession);
        form.push_back(f.form);
        filed.push_back(f.filed);
        report.push_back(f.report);
        doc.push_back(f.document);
    }
    std::string out = "{\"cik\":" + c.cik_json;
    if (!c.name.empty()) out += ",\"name\":" + json_str(c.name);
    out += ",\"sic\":" + json_str(c.sic) + ",\"sicDescription\":" + json_str(c.sic_description);
    out += ",\"tickers\":" + string_array(c.tickers) + ",\"exchanges\":[\"Nasdaq\"]";
    out += ",\"stateOfIncorporation\":\"DE\",\"fiscalYearEnd\":\"1231\",\"entityType\":\"operating\"";
    out += ",\"filings\":{\"recent\":{\"accessionNumber\":" + string_array(acc) + ",\"form\":" + string_array(form) +
           ",\"filingDate\":" + string_array(filed) + ",\"reportDate\":" + string_array(report) +
           ",\"primaryDocument\":" + string_array(doc) + "},\"files\":[]}}";
    return out;
}

// Writes a zip archive holding `entries` in order, deflated or stored.
inline void write_zip(const fs::path& path, const std::vector<std::pair<std::string, std::string>>& entries,
                      bool deflate = true) {
    fs::create_directories(path.parent_path());
    int error = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!z) throw std::runtime_error("zip_open failed");
    for (const auto& [name, bytes] : entries) {
        zip_source_t* src = zip_source_buffer(z, bytes.data(), bytes.size(), 0);
        zip_int64_t i = zip_file_add(z, name.c_str(), src, ZIP_FL_ENC_UTF_8);
        if (i < 0) throw std::runtime_error("zip_file_add failed");
        zip_set_file_compression(z, static_cast<zip_uint64_t>(i), deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
    }
    if (zip_close(z) != 0) throw std::runtime_error("zip_close failed");
}

struct RawTier {
    test_support::TempDir dir;
    sec::SecWorkdir wd{dir.path()};

    fs::path raw(std::string_view rel) const { return dir.path() / "raw" / rel; }
    fs::path processed(std::string_view name) const { return wd.processed_csv(name); }

    void archive(const std::vector<std::pair<std::string, std::string>>& entries, bool deflate = true) const {
        write_zip(wd.submissions_zip(), entries, deflate);
    }
    void loose(std::string_view file_name, std::string_view bytes) const {
        test_support::write_file(raw("submissions") / file_name, bytes);
    }
    void document(std::string_view cik_dir, std::string_view accession_dir, std::string_view name,
                  std::string_view text) const {
        test_support::write_file(raw("filings") / cik_dir / accession_dir / name, text);
    }
    std::string read(std::string_view table) const { return test_support::read_file(processed(table)); }

    // Every regular file of processed/ by name with its bytes.
    std::vector<std::pair<std::string, std::string>> snapshot() const {
        std::vector<std::pair<std::string, std::string>> out;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(dir.path() / "processed", ec))
            if (e.is_regular_file()) out.emplace_back(e.path().filename().string(), test_support::read_file(e.path()));
        std::sort(out.begin(), out.end());
        return out;
    }

    // snapshot() but the folder's generation, which counts the runs: what two
    // runs over the same raw tier leave alike.
    std::vector<std::pair<std::string, std::string>> tables_snapshot() const {
        auto out = snapshot();
        std::erase_if(out, [](const auto& file) { return file.first == ".vxgeneration"; });
        return out;
    }
};

inline std::string entry_name(std::uint64_t cik) { return "CIK" + sec::cik10(cik) + ".json"; }

// A downloaded document and the form its filing is indexed under.
struct DocSpec {
    std::string cik_dir, accession18, file, text, form;
};

// Writes the documents and a bulk archive whose submissions index every
// document's filing, so the run's own filing index lists them.
inline void lay_out(const RawTier& t, const std::vector<DocSpec>& docs) {
    std::map<std::uint64_t, Company> companies;
    for (const DocSpec& d : docs) {
        t.document(d.cik_dir, d.accession18, d.file, d.text);
        const std::uint64_t cik = sec::parse_cik(d.cik_dir).value_or(0);
        Company& c = companies[cik];
        c.cik_json = std::to_string(cik);
        c.name = "Company " + std::to_string(cik);
        c.filings.push_back({sec::dashed_accession(d.accession18), d.form, "2024-01-01", "", d.file});
    }
    std::vector<std::pair<std::string, std::string>> entries = {{"unrelated.txt", "x"}};
    for (const auto& [cik, c] : companies) entries.emplace_back(entry_name(cik), submission_json(c));
    t.archive(entries);
}

// The data lines of a table (header dropped) that contain `part`.
inline std::vector<std::string> rows_with(const RawTier& t, std::string_view table, std::string_view part = "") {
    std::vector<std::string> out;
    const std::string text = t.read(table);
    for (std::size_t at = text.find('\n') + 1; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        std::string line = text.substr(at, end - at);
        if (line.find(part) != std::string::npos) out.push_back(std::move(line));
        at = end + 1;
    }
    return out;
}

}  // namespace extract_test
