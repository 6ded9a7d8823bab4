// A fake FeatureServer on 127.0.0.1 for the refresh tests: layers of GeoJSON
// features served in pages by resultOffset, the count query, the layer
// description, and the misbehaviours the refresh must survive.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "sodir/catalogue.hpp"
#include "tests/cpp/support/http_server.hpp"

namespace sodir_test {

using nlohmann::json;

// Everything the fake serves for one layer. Tests fill it through the reference that layer()
// returns. The handlers then read it on each request without taking the State mutex; only the
// status queue is read under that lock.
struct FakeLayer {
    std::vector<json> features;
    json fields = json::array();             // the layer description's "fields"
    // Each entry answers one query request, in order, with body "busy", and count requests consume
    // entries too. Description requests never consume them. Once the list is used up, normal
    // answers follow.
    std::vector<int> first_statuses;         // answered in turn before any real answer
    // This is compared with the requested resultOffset before ignore_offset resets it. The error
    // therefore fires at the offset the client asked for.
    std::optional<std::uint64_t> error_at_offset;  // a {"error": ...} body with status 200 there
    // When set, every page starts at feature 0. Each full page after the first then repeats the
    // first one.
    bool ignore_offset = false;              // always the first page
    // Sent whole in place of the count object, so tests can hand the client malformed counts.
    std::optional<json> count_body;          // replaces {"count": n}
    bool description_fails = false;
    // Only JSON bodies built by send_json are slowed. Neither raw_page nor the queued statuses
    // are.
    int slow_chunk_ms = 0;                   // body sent in small chunks this far apart
    // A count request is answered before this is checked, so it never replaces the count. Page
    // requests skip offset parsing entirely.
    std::optional<std::string> raw_page;     // sent as the body of every page request
};

// Splits the query on '&' and returns the raw, undecoded value of the first part starting with
// "key=". It returns an empty string when no part matches. Because the whole "key=" prefix must
// match, "a=1&resultOffset=2000" gives "2000" for "resultOffset" and nothing for "result".
inline std::string query_value(const std::string& query, const std::string& key) {
    std::size_t pos = 0;
    while (pos <= query.size()) {
        auto amp = query.find('&', pos);
        std::string part = query.substr(pos, amp == std::string::npos ? std::string::npos : amp - pos);
        if (part.starts_with(key + "=")) return part.substr(key.size() + 1);
        if (amp == std::string::npos) break;
        pos = amp + 1;
    }
    return {};
}

// Wraps the test HTTP server. Each layer() call registers a query route and a description route,
// both sharing one State. Every request to either route is counted and logged in arrival order.
class FakeFeatureServer {
public:
    // Layers by service ("ds" DataService, "fm" FactMaps) and id; register before start().
    FakeLayer& layer(std::string_view stem) {
        // Only layer_id is used from the endpoint, so empty base URLs are enough here. Both
        // results are dereferenced unchecked, so the stem must be one the catalogue knows.
        auto ep = sodir::catalogue::dataset_endpoint(stem, urls_for("", ""));
        auto kind = sodir::catalogue::dataset_kind(stem);
        // A Factmaps dataset goes under "/fm"; every other kind goes under "/ds".
        std::string service = *kind == sodir::catalogue::DatasetKind::Factmaps ? "fm" : "ds";
        std::string base = "/" + service + "/FeatureServer/" + std::to_string(ep->layer_id);
        // operator[] creates an empty slot on first use. A second call for the same stem returns
        // the same layer and adds no routes.
        auto& slot = layers_[base];
        if (!slot) {
            slot = std::make_shared<State>();
            // Each handler holds its own shared_ptr, so the State stays alive for as long as the
            // server can call the handler.
            auto state = slot;
            server_.on(base + "/query", [this, state](const test_support::Request& r, test_support::Response& res) {
                answer_query(*state, r, res);
            });
            server_.on(base, [this, state](const test_support::Request& r, test_support::Response& res) {
                answer_description(*state, r, res);
            });
        }
        return slot->layer;
    }

    void start() { server_.start(); }

    // Points both service bases at this server, so the layer ids the catalogue gives resolve to
    // the routes registered above.
    sodir::catalogue::ServiceUrls urls() const { return urls_for(server_.url("/ds/FeatureServer"), server_.url("/fm/FeatureServer")); }

    // Counts query and description requests alike, including those answered from the status queue.
    int requests() const { return requests_.load(); }
    std::vector<std::string> log() const {
        std::lock_guard lock(mutex_);
        return log_;
    }
    std::vector<std::chrono::steady_clock::time_point> arrivals() const {
        std::lock_guard lock(mutex_);
        return arrivals_;
    }

private:
    // Per-layer state. The mutex guards only status_turn, the position in first_statuses.
    struct State {
        FakeLayer layer;
        std::mutex mutex;
        std::size_t status_turn = 0;
    };

    static sodir::catalogue::ServiceUrls urls_for(std::string ds, std::string fm) {
        sodir::catalogue::ServiceUrls u;
        u.dataservice = std::move(ds);
        u.factmaps = std::move(fm);
        return u;
    }

    // The path is logged with "?query" only when a query exists. This yields the exact strings the
    // tests compare, such as "/ds/FeatureServer/1200?f=json".
    void record(const test_support::Request& r) {
        ++requests_;
        std::lock_guard lock(mutex_);
        log_.push_back(r.path + (r.query.empty() ? "" : "?" + r.query));
        arrivals_.push_back(std::chrono::steady_clock::now());
    }

    // True when a queued failure status was answered.
    static bool queued_status(State& s, test_support::Response& res) {
        // The turn is read and advanced under the lock. Two requests handled at once therefore
        // never take the same queued status.
        std::lock_guard lock(s.mutex);
        if (s.status_turn < s.layer.first_statuses.size()) {
            res.status = s.layer.first_statuses[s.status_turn++];
            res.body = "busy";
            return true;
        }
        return false;
    }

    // Without slow chunks the whole dump becomes the body. With them, the length is declared up
    // front and the body is streamed in 64-byte slices with a pause after each. A 150-byte body
    // goes out as 64, 64 and 22 bytes. A false from write ends the stream early.
    static void send_json(const FakeLayer& layer, const json& body, test_support::Response& res) {
        res.set("Content-Type", "application/json");
        std::string text = body.dump();
        if (layer.slow_chunk_ms <= 0) {
            res.body = std::move(text);
            return;
        }
        res.length = text.size();
        int pause = layer.slow_chunk_ms;
        // The text is captured by copy because the stream runs after send_json has returned.
        res.stream = [text, pause](test_support::BodyWriter& w) {
            for (std::size_t i = 0; i < text.size(); i += 64) {
                if (!w.write(std::string_view(text).substr(i, 64))) return false;
                std::this_thread::sleep_for(std::chrono::milliseconds(pause));
            }
            return true;
        };
    }

    // The checks run in a fixed order: record, queued status, count, raw page, offset error,
    // offset reset, slice. A queued status therefore also answers a count request, and raw_page
    // never replaces a count.
    void answer_query(State& s, const test_support::Request& r, test_support::Response& res) {
        record(r);
        if (queued_status(s, res)) return;
        const FakeLayer& layer = s.layer;
        if (query_value(r.query, "returnCountOnly") == "true") {
            send_json(layer, layer.count_body ? *layer.count_body : json{{"count", layer.features.size()}}, res);
            return;
        }
        if (layer.raw_page) {
            res.body = *layer.raw_page;
            return;
        }
        // Page requests must carry both parameters, because stoull is applied to whatever
        // query_value returns.
        std::uint64_t offset = std::stoull(query_value(r.query, "resultOffset"));
        std::uint64_t count = std::stoull(query_value(r.query, "resultRecordCount"));
        if (layer.error_at_offset && *layer.error_at_offset == offset) {
            send_json(layer, json{{"error", {{"code", 400}, {"message", "Invalid query"}}}}, res);
            return;
        }
        if (layer.ignore_offset) offset = 0;
        json page = {{"type", "FeatureCollection"}, {"features", json::array()}};
        // Takes features from offset up to, but not including, the smaller of offset+count and the
        // feature total. With 2500 features, offset 2000 and count 1000, this gives features 2000
        // to 2499. An offset past the end gives an empty array.
        for (std::uint64_t i = offset; i < layer.features.size() && i < offset + count; ++i)
            page["features"].push_back(layer.features[i]);
        send_json(layer, page, res);
    }

    // Queued statuses do not apply here. description_fails gives a 404 with an empty body.
    void answer_description(State& s, const test_support::Request& r, test_support::Response& res) {
        record(r);
        if (s.layer.description_fails) {
            res.status = 404;
            return;
        }
        // The fields are echoed exactly as set, malformed entries included, so the client's own
        // filtering is what gets tested.
        send_json(s.layer, json{{"name", "layer"}, {"fields", s.layer.fields}}, res);
    }

    test_support::HttpServer server_;
    std::map<std::string, std::shared_ptr<State>> layers_;
    std::atomic<int> requests_{0};
    mutable std::mutex mutex_;
    std::vector<std::string> log_;
    std::vector<std::chrono::steady_clock::time_point> arrivals_;
};

// A point feature with the given properties.
inline json point_feature(json properties, double x = 10.5, double y = 59.75) {
    return json{{"type", "Feature"},
                {"properties", std::move(properties)},
                {"geometry", {{"type", "Point"}, {"coordinates", {x, y}}}}};
}

// `n` features numbered from 1 (property "id") with a point each.
inline std::vector<json> numbered_features(std::size_t n) {
    // Ids run 1 to n, with names "f1" to "fn" and the default point. For n = 2 this gives rows
    // "1,f1,..." and "2,f2,...".
    std::vector<json> out;
    out.reserve(n);
    for (std::size_t i = 1; i <= n; ++i) out.push_back(point_feature(json{{"id", i}, {"name", "f" + std::to_string(i)}}));
    return out;
}

}  // namespace sodir_test
