// The paged download and the row count against a fake FeatureServer on 127.0.0.1.
#include "sodir/fetch.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/cpp/sodir_refresh/fake_feature_server.hpp"
#include "tests/cpp/support/files.hpp"

namespace {

using nlohmann::json;
using sodir::SodirError;
using sodir_test::FakeFeatureServer;
using sodir_test::numbered_features;
using sodir_test::point_feature;
using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;
namespace fs = std::filesystem;

// A 1 ms initial backoff keeps the retry tests fast. max_retries 3 is the count the rate-limited
// error message reports.
sodir::ClientHandle handle_for(const FakeFeatureServer& server) {
    http::DatasetClientConfig c;
    c.user_agent = "vormel-test/1";
    c.connect_timeout = std::chrono::milliseconds(2000);
    c.timeout = std::chrono::milliseconds(20000);
    c.max_retries = 3;
    c.initial_backoff_ms = 1;
    return sodir::ClientHandle{http::DatasetClient(c), 3, server.urls()};
}

// A CSV whose header and n rows each end in '\n' gives n+1.
std::size_t count_lines(const std::string& s) { return static_cast<std::size_t>(std::count(s.begin(), s.end(), '\n')); }

// Pages hold 1000 features. A short page ends the loop, while a full page always leads to one more
// request. So 2500 features takes requests at offsets 0, 1000 and 2000, 1000 features takes 0 and
// 1000 (the second page is empty), and 999 or 1 takes a single request.
TEST(SodirFetch, PagesOfAThousand) {
    struct Case {
        std::size_t features;
        int requests;
    };
    const Case cases[] = {{2500, 3}, {1000, 2}, {999, 1}, {1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.features);
        FakeFeatureServer server;
        server.layer("block").features = numbered_features(c.features);
        server.start();
        TempDir dir;
        auto rows = sodir::fetch_dataset(handle_for(server), "block", dir.file("csv/block.csv"));
        ASSERT_TRUE(rows) << rows.error().render();
        EXPECT_EQ(*rows, c.features);
        EXPECT_EQ(server.requests(), c.requests);
        auto log = server.log();
        // Request i must ask for offset i*1000 and 1000 records, in that order.
        for (int i = 0; i < c.requests; ++i)
            EXPECT_NE(log[static_cast<std::size_t>(i)].find("resultOffset=" + std::to_string(i * 1000) +
                                                             "&resultRecordCount=1000&f=geojson"),
                      std::string::npos)
                << log[static_cast<std::size_t>(i)];
        const std::string text = read_file(dir.file("csv/block.csv"));
        EXPECT_EQ(count_lines(text), c.features + 1);
        // Property columns come first and wkt_geometry last. The default point of
        // numbered_features is written as WKT.
        EXPECT_TRUE(text.starts_with("id,name,wkt_geometry\n1,f1,POINT(10.5 59.75)\n"));
        EXPECT_NE(text.find("\n" + std::to_string(c.features) + ",f" + std::to_string(c.features) + ",POINT"),
                  std::string::npos);
    }
}

// One feature needs a single page request, and the count query adds one more, so exactly two
// requests are logged. The fetch itself makes no count request.
TEST(SodirFetch, RequestUrlsFollowTheTemplates) {
    FakeFeatureServer server;
    server.layer("wellbore_all").features = numbered_features(1);
    server.start();
    TempDir dir;
    auto h = handle_for(server);
    ASSERT_TRUE(sodir::fetch_dataset(h, "wellbore_all", dir.file("w.csv")));
    ASSERT_TRUE(sodir::query_row_count(h, "wellbore_all"));
    auto log = server.log();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], "/fm/FeatureServer/201/query?where=1%3D1&outFields=*&returnGeometry=true&outSR=4326&resultOffset=0"
                      "&resultRecordCount=1000&f=geojson");
    EXPECT_EQ(log[1], "/fm/FeatureServer/201/query?where=1%3D1&returnCountOnly=true&f=json");
}

// With no features, the header comes from the layer description. Entries without a string "name"
// are dropped (the alias-only one, 5, and {"name":7}), while the repeated "NAME" is kept. A
// failing description still succeeds with only the geometry column.
TEST(SodirFetch, EmptyDatasetTakesTheLayerDescription) {
    struct Case {
        const char* what;
        json fields;
        bool fails;
        const char* header;
    };
    const std::vector<Case> cases = {
        {"fields", json::parse(R"([{"name":"OBJECTID"},{"name":"NAME"},{"alias":"x"},5,{"name":7},{"name":"NAME"}])"),
         false, "OBJECTID,NAME,NAME,wkt_geometry\n"},
        {"no fields", json::array(), false, "wkt_geometry\n"},
        {"failing description", json::array({{{"name", "A"}}}), true, "wkt_geometry\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeFeatureServer server;
        auto& layer = server.layer("company");
        layer.fields = c.fields;
        layer.description_fails = c.fails;
        server.start();
        TempDir dir;
        // The pre-existing file shows that a zero-row result still replaces the cached CSV.
        write_file(dir.file("company.csv"), "old\n1\n");
        auto rows = sodir::fetch_dataset(handle_for(server), "company", dir.file("company.csv"));
        ASSERT_TRUE(rows) << rows.error().render();
        EXPECT_EQ(*rows, 0u);
        EXPECT_EQ(read_file(dir.file("company.csv")), c.header);
        EXPECT_EQ(server.log().back(), "/ds/FeatureServer/1200?f=json");
    }
}

// Columns are the union of property keys in byte order, so "Area" sorts before "dateUpdated".
// wlbCompletionDate becomes dates because its first value, 1262304000000, is past the threshold;
// -86400000 then gives 1969-12-31. dateUpdated stays raw because its first value is a string.
// Arrays are written as JSON with doubled quotes, and null, missing or unsupported geometry gives
// an empty cell. The non-object feature still counts as a row.
TEST(SodirFetch, PropertiesGeometriesAndDateColumns) {
    FakeFeatureServer server;
    auto& layer = server.layer("wellbore");
    layer.features = {
        json::parse(R"({"type":"Feature","properties":{"wlbName":"1/2-3","wlbCompletionDate":1262304000000,"Area":12.0,
            "dateUpdated":"2020-01-01","flag":true,"list":[1,"a"],"nothing":null},
            "geometry":{"type":"MultiLineString","coordinates":[[[1,2],[3,4]],[[5,6],[7.5,-8]]]}})"),
        json::parse(R"({"type":"Feature","properties":{"wlbName":"x","wlbCompletionDate":-86400000,"dateUpdated":1262304000000},
            "geometry":{"type":"GeometryCollection","geometries":[]}})"),
        json::parse(R"({"type":"Feature","properties":{"wlbName":"y","wlbCompletionDate":12.5},"geometry":null})"),
        json::parse(R"({"type":"Feature","properties":{"wlbName":"z","wlbCompletionDate":"text"}})"),
        json::parse(R"("not an object")"),
        json::parse(R"({"type":"Feature","properties":{"wlbCompletionDate":99999999999999999},
            "geometry":{"type":"Polygon","coordinates":[[[0,0],[1,0],[1,1],[0,0]]]}})"),
    };
    server.start();
    TempDir dir;
    auto rows = sodir::fetch_dataset(handle_for(server), "wellbore", dir.file("wellbore.csv"));
    ASSERT_TRUE(rows) << rows.error().render();
    EXPECT_EQ(*rows, 6u);
    EXPECT_EQ(read_file(dir.file("wellbore.csv")),
              "Area,dateUpdated,flag,list,nothing,wlbCompletionDate,wlbName,wkt_geometry\n"
              "12.0,2020-01-01,true,\"[1,\"\"a\"\"]\",,2010-01-01,1/2-3,\"MULTILINESTRING((1 2, 3 4), (5 6, 7.5 -8))\"\n"
              ",1262304000000,,,,1969-12-31,x,\n"
              ",,,,,12.5,y,\n"
              ",,,,,text,z,\n"
              ",,,,,,,\n"
              ",,,,,,,\"POLYGON((0 0, 1 0, 1 1, 0 0))\"\n");
}

// When no feature has a geometry, no wkt_geometry column is written. "B" sorts before "a" by byte
// order, and absent properties leave empty cells.
TEST(SodirFetch, NoGeometryAnywhereMeansNoGeometryColumn) {
    FakeFeatureServer server;
    server.layer("company").features = {json::parse(R"({"properties":{"b":1,"B":2,"a":3}})"),
                                        json::parse(R"({"properties":{"c":4},"geometry":null})")};
    server.start();
    TempDir dir;
    ASSERT_TRUE(sodir::fetch_dataset(handle_for(server), "company", dir.file("company.csv")));
    EXPECT_EQ(read_file(dir.file("company.csv")), "B,a,b,c\n2,3,1,\n,,,4\n");
}

// The error object's JSON text is cut to 300 characters: the 12-character {"message":" prefix plus
// 288 x's, then "...".
const std::string LONG_ERROR_CUT = "server error " + (R"({"message":")" + std::string(400, 'x')).substr(0, 300) + "...";

// Every case has 1500 features, so a later page exists, and the cached file must stay byte for
// byte unchanged. A 404 is not retried. Four 503s cover the first try plus three retries. An error
// body at offset 0 reports the 200 status, but at offset 1000 it reports the server's error text.
// A server that ignores the offset returns a repeated second page, which is Malformed.
TEST(SodirFetch, FailuresLeaveTheCachedCsvAlone) {
    struct Case {
        const char* what;
        std::function<void(sodir_test::FakeLayer&)> setup;
        SodirError::Kind kind;
        const char* text;  // a part of the rendered error
    };
    const std::vector<Case> cases = {
        {"404", [](auto& l) { l.first_statuses = {404}; }, SodirError::Kind::BadResponse, "bad response: 404 for http"},
        {"503 through every retry", [](auto& l) { l.first_statuses = {503, 503, 503, 503}; },
         SodirError::Kind::RateLimited, "rate limited after 3 retries; back off and try again later"},
        {"not JSON", [](auto& l) { l.raw_page = "<html>busy</html>"; }, SodirError::Kind::Http,
         "http error: json decode from http"},
        {"error body on the first page", [](auto& l) { l.error_at_offset = 0; }, SodirError::Kind::BadResponse,
         "bad response: 200 for http"},
        {"error body on a later page", [](auto& l) { l.error_at_offset = 1000; }, SodirError::Kind::BadResponse,
         "server error {\"code\":400,\"message\":\"Invalid query\"}"},
        {"features not an array", [](auto& l) { l.raw_page = R"({"features":{}})"; }, SodirError::Kind::BadResponse,
         "no features array"},
        {"server ignores the offset", [](auto& l) { l.ignore_offset = true; }, SodirError::Kind::Malformed,
         "ignores the offset"},
        {"deep nesting", [](auto& l) { l.raw_page = std::string(100000, '[') + std::string(100000, ']'); },
         SodirError::Kind::Http, "nesting deeper than"},
        // The server's error text is cut at 300 characters.
        {"long error text", [](auto& l) { l.raw_page = R"({"error":{"message":")" + std::string(400, 'x') + "\"}}"; },
         SodirError::Kind::BadResponse, LONG_ERROR_CUT.c_str()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeFeatureServer server;
        auto& layer = server.layer("field");
        layer.features = numbered_features(1500);
        c.setup(layer);
        server.start();
        TempDir dir;
        write_file(dir.file("field.csv"), "cached,file\n1,2\n");
        auto rows = sodir::fetch_dataset(handle_for(server), "field", dir.file("field.csv"));
        ASSERT_FALSE(rows);
        EXPECT_EQ(rows.error().kind, c.kind);
        EXPECT_NE(rows.error().render().find(c.text), std::string::npos) << rows.error().render();
        EXPECT_EQ(read_file(dir.file("field.csv")), "cached,file\n1,2\n");
    }
}

// The 429 and the 500 each cost one retry, and the third attempt succeeds within the limit of
// three.
TEST(SodirFetch, RetriedStatusesThenSuccess) {
    FakeFeatureServer server;
    auto& layer = server.layer("field");
    layer.features = numbered_features(3);
    layer.first_statuses = {429, 500};
    server.start();
    TempDir dir;
    auto rows = sodir::fetch_dataset(handle_for(server), "field", dir.file("field.csv"));
    ASSERT_TRUE(rows) << rows.error().render();
    EXPECT_EQ(*rows, 3u);
}

// Full pages that share their first feature but not their last are two pages.
TEST(SodirFetch, SameFirstFeatureIsNoRepeat) {
    FakeFeatureServer server;
    auto& layer = server.layer("field");
    layer.features = numbered_features(2500);
    // Page two starts with the same feature as page one but ends with feature 2000 instead of
    // 1000. A fetch that judged repeats by the first feature alone would stop early.
    layer.features[1000] = layer.features[0];
    server.start();
    TempDir dir;
    auto rows = sodir::fetch_dataset(handle_for(server), "field", dir.file("field.csv"));
    ASSERT_TRUE(rows) << rows.error().render();
    EXPECT_EQ(*rows, 2500u);
}

// The date rule looks at a column's first value that is not null: from
// 2000-01-01T00:00:00Z on, the column is epoch milliseconds.
TEST(SodirFetch, DateRuleFirstValue) {
    struct Case {
        const char* what;
        std::vector<json> values;  // the column, one row each
        std::vector<json> want;
    };
    // One millisecond below the threshold leaves the whole column raw, including 86400000, which
    // would otherwise read 1970-01-02. A leading null is skipped when choosing, and then even 0
    // converts, to 1970-01-01.
    const std::vector<Case> cases = {
        {"exactly 2000-01-01", {946684800000, 86400000}, {"2000-01-01", "1970-01-02"}},
        {"a millisecond earlier", {946684799999, 86400000}, {946684799999, 86400000}},
        {"leading null skipped", {nullptr, 946684800000, 0}, {nullptr, "2000-01-01", "1970-01-01"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<sodir::DatasetRow> rows;
        for (const json& v : c.values) rows.push_back({{"wlbEntryDate", v}});
        sodir::convert_date_columns({"wlbEntryDate"}, rows);
        std::vector<json> got;
        for (const auto& row : rows) got.push_back(row.at(0).second);
        EXPECT_EQ(got, c.want);
    }
}

// All 20000 features exist, so every page is full and no short page ever ends the loop. With a
// server count of 1500, the fetch gives up after the third request, having read 3000 rows, instead
// of paging on.
TEST(SodirFetch, KnownServerCountBoundsThePageLoop) {
    FakeFeatureServer server;
    auto& layer = server.layer("field");
    // Pages that differ but never end: each request gets 1000 fresh features.
    layer.features = numbered_features(20000);
    server.start();
    TempDir dir;
    auto rows = sodir::fetch_dataset(handle_for(server), "field", dir.file("field.csv"), std::uint64_t{1500});
    ASSERT_FALSE(rows);
    EXPECT_EQ(rows.error().kind, SodirError::Kind::Malformed);
    EXPECT_NE(rows.error().render().find("3000 rows read but the server counts 1500"), std::string::npos)
        << rows.error().render();
    EXPECT_EQ(server.requests(), 3);
}

// The 20 features arrive in 64-byte slices 2 ms apart, and the client must read to the declared
// length. That gives 21 lines: a header and 20 rows.
TEST(SodirFetch, SlowBodyArrivesWhole) {
    FakeFeatureServer server;
    auto& layer = server.layer("play");
    layer.features = numbered_features(20);
    layer.slow_chunk_ms = 2;
    server.start();
    TempDir dir;
    auto rows = sodir::fetch_dataset(handle_for(server), "play", dir.file("play.csv"));
    ASSERT_TRUE(rows) << rows.error().render();
    EXPECT_EQ(*rows, 20u);
    EXPECT_EQ(count_lines(read_file(dir.file("play.csv"))), 21u);
}

// Only a non-negative integer "count" in an object is accepted. Error objects, -1, 1.5, a string
// and a bare array all give BadResponse.
TEST(SodirFetch, RowCount) {
    struct Case {
        json body;
        std::optional<std::uint64_t> count;
    };
    const std::vector<Case> cases = {
        {json::parse(R"({"count":42})"), 42},
        {json::parse(R"({"count":0})"), 0},
        {json::parse(R"({"error":{"code":500}})"), std::nullopt},
        {json::parse(R"({"count":-1})"), std::nullopt},
        {json::parse(R"({"count":1.5})"), std::nullopt},
        {json::parse(R"({"count":"42"})"), std::nullopt},
        {json::parse(R"([42])"), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body.dump());
        FakeFeatureServer server;
        server.layer("licence").count_body = c.body;
        server.start();
        auto n = sodir::query_row_count(handle_for(server), "licence");
        if (c.count) {
            ASSERT_TRUE(n) << n.error().render();
            EXPECT_EQ(*n, *c.count);
        } else {
            ASSERT_FALSE(n);
            EXPECT_EQ(n.error().kind, SodirError::Kind::BadResponse);
        }
    }
    // A fresh server with no layers: the unknown stem is refused before any request is sent.
    FakeFeatureServer server;
    server.start();
    auto unknown = sodir::query_row_count(handle_for(server), "no_such_stem");
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.error().render(), "unknown dataset stem: no_such_stem");
    EXPECT_EQ(server.requests(), 0);
}

}  // namespace
