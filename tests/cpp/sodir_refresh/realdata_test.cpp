// Real FactPages rows (../shared/realdata/sodir/factpages-2013) through the
// refresh: wellbores served as GeoJSON pages come back as the cached CSV with
// their real names, dates and positions; real files placed in csv/ are
// adopted as user supplied with their true row counts. Skips without the folder.
#include <gtest/gtest.h>

#include <charconv>
#include <filesystem>
#include <map>
#include <string>

#include "csv/reader.hpp"
#include "sodir/clock.hpp"
#include "sodir/fetch.hpp"
#include "sodir/index.hpp"
#include "sodir/refresh.hpp"
#include "tests/cpp/sodir_refresh/fake_feature_server.hpp"
#include "tests/cpp/support/files.hpp"

namespace {

using nlohmann::json;
using sodir_test::FakeFeatureServer;
using test_support::read_file;
using test_support::TempDir;
namespace fs = std::filesystem;

fs::path factpages() { return test_support::realdata_dir() / "sodir" / "factpages-2013"; }

// Milliseconds since 1970 of the start of a "YYYY-MM-DD" day.
std::optional<std::int64_t> epoch_ms(std::string_view iso) {
    auto t = sodir::clock::parse_rfc3339(std::string(iso) + "T00:00:00Z");
    if (!t) return std::nullopt;
    return static_cast<std::int64_t>(t->seconds.time_since_epoch().count()) * 1000;
}

// "POINT(x y)" as a GeoJSON point; nothing for anything else.
std::optional<json> point(std::string_view wkt) {
    if (!wkt.starts_with("POINT(") || !wkt.ends_with(")")) return std::nullopt;
    wkt = wkt.substr(6, wkt.size() - 7);
    auto blank = wkt.find(' ');
    double x = 0, y = 0;
    std::from_chars(wkt.data(), wkt.data() + blank, x);
    std::from_chars(wkt.data() + blank + 1, wkt.data() + wkt.size(), y);
    return json{{"type", "Point"}, {"coordinates", {x, y}}};
}

TEST(SodirRealData, WellboresThroughTheDownload) {
    const fs::path file = factpages() / "wlbPoint.csv";
    if (!fs::exists(file)) GTEST_SKIP() << test_support::REALDATA_ABSENT;
    auto reader = csv::Reader::open(file);
    ASSERT_TRUE(reader);
    ASSERT_TRUE(reader->read_header());
    std::map<std::string, std::size_t> col;
    for (std::size_t i = 0; i < reader->header().size(); ++i) col[std::string(reader->header()[i])] = i;
    const std::size_t geometry = reader->header().size() - 1;

    FakeFeatureServer server;
    auto& layer = server.layer("wellbore");
    csv::Record rec;
    while (true) {
        auto more = reader->next(rec);
        ASSERT_TRUE(more);
        if (!*more) break;
        json props = {{"wlbNpdidWellbore", std::stoll(std::string(rec[col.at("wlbNpdidWellbore")]))},
                      {"wlbWellboreName", std::string(rec[col.at("wlbWellboreName")])},
                      {"wlbWaterDepth", std::stod(std::string(rec[col.at("wlbWaterDepth")].empty() ? "0" : rec[col.at("wlbWaterDepth")]))}};
        if (auto ms = epoch_ms(rec[col.at("wlbCompletionDate")])) props["wlbCompletionDate"] = *ms;
        else props["wlbCompletionDate"] = nullptr;
        json feature = {{"type", "Feature"}, {"properties", props}};
        if (auto g = point(rec[geometry])) feature["geometry"] = *g;
        layer.features.push_back(std::move(feature));
    }
    ASSERT_EQ(layer.features.size(), 6276u);
    server.start();

    TempDir dir;
    http::DatasetClientConfig c;
    c.user_agent = "vormel-test/1";
    sodir::ClientHandle handle{http::DatasetClient(c), 3, server.urls()};
    auto rows = sodir::fetch_dataset(handle, "wellbore", dir.file("wellbore.csv"));
    ASSERT_TRUE(rows) << rows.error().render();
    EXPECT_EQ(*rows, 6276u);
    EXPECT_EQ(server.requests(), 7);
    const std::string text = read_file(dir.file("wellbore.csv"));
    EXPECT_TRUE(text.starts_with("wlbCompletionDate,wlbNpdidWellbore,wlbWaterDepth,wlbWellboreName,wkt_geometry\n"));
    // The first wellbores of the file, as their rows read there. The first
    // completion date (1979-07-06) lies before 2000, so the column is not
    // taken for epoch milliseconds and keeps its numbers (300067200000 ms is
    // that day); later readers of the cache read either form.
    EXPECT_NE(text.find("\n300067200000,406,306.0,33/6-1,POINT(1.865986 61.537453)\n"), std::string::npos);
    EXPECT_NE(text.find("\n139536000000,407,146.0,33/9-1,POINT(1.840428 61.252025)\n"), std::string::npos);
}

TEST(SodirRealData, RealFilesAdoptedAndCachedWithoutRequests) {
    if (!fs::exists(factpages())) GTEST_SKIP() << test_support::REALDATA_ABSENT;
    FakeFeatureServer server;
    server.start();
    TempDir dir;
    sodir::Workdir wd{dir.path()};
    fs::create_directories(dir.file("csv"));
    fs::create_symlink(factpages() / "wlbPoint.csv", dir.file("csv/wlbPoint.csv"));
    fs::create_symlink(factpages() / "pipLine.csv", dir.file("csv/pipLine.csv"));
    fs::copy_file(factpages() / "licence_licensee_hst.csv", dir.file("csv/licence_licensee_hst.csv"));
    sodir::SodirIndex idx;
    const std::string now = sodir::clock::format_rfc3339(sodir::clock::now());
    idx.last_full_check_iso = now;
    idx.datasets["licence_licensee_hst"] =
        sodir::DatasetEntry::fetched("table", 3007, "b", "licence_licensee_hst", 17254, now, 1.0);
    ASSERT_TRUE(sodir::save_index(wd, idx));

    sodir::RefreshSettings s;
    s.urls = server.urls();
    auto report = sodir::refresh_datasets(
        wd, {"_derived_temporal_licence_licensee_hst", "pipLine", "wlbPoint"}, s);
    ASSERT_TRUE(report) << report.error().render();
    EXPECT_EQ(server.requests(), 0);
    EXPECT_EQ(report->cached, std::vector<std::string>{"licence_licensee_hst"});
    EXPECT_EQ(report->user_supplied, (std::vector<std::string>{"pipLine", "wlbPoint"}));
    auto saved = sodir::load_index(wd);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->datasets.at("wlbPoint").row_count, 6276u);
    EXPECT_EQ(saved->datasets.at("pipLine").row_count, 59u);
    EXPECT_EQ(sodir::count_data_rows(factpages() / "licence_licensee_hst.csv"), 17254u);
    EXPECT_EQ(sodir::count_data_rows(factpages() / "field_reserves.csv"), 101u);
}

}  // namespace
