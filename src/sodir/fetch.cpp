// The page loop, the empty-dataset path, the date rule and the row count.
#include "sodir/fetch.hpp"

#include <algorithm>
#include <set>

#include <nlohmann/json.hpp>

#include "core/format.hpp"
#include "sodir/epoch_date.hpp"
#include "sodir/geojson_wkt.hpp"

namespace sodir {

namespace fs = std::filesystem;
using nlohmann::json;

// where=1%3D1 is "1=1" URL-encoded and selects every row; outSR=4326 asks for longitude/latitude
// in degrees; offset 2000 with PAGE_SIZE 1000 requests the third page.
std::string page_url(const catalogue::DatasetEndpoint& e, std::uint64_t offset) {
    return core::format(
        "{}/{}/query?where=1%3D1&outFields=*&returnGeometry=true&outSR=4326&resultOffset={}&resultRecordCount={}"
        "&f=geojson",
        e.base_url, e.layer_id, offset, PAGE_SIZE);
}

// The layer's metadata, read only for field names when the download brings no rows.
std::string layer_url(const catalogue::DatasetEndpoint& e) { return core::format("{}/{}?f=json", e.base_url, e.layer_id); }

std::string count_url(const catalogue::DatasetEndpoint& e) {
    return core::format("{}/{}/query?where=1%3D1&returnCountOnly=true&f=json", e.base_url, e.layer_id);
}

DatasetRow feature_properties(const json& value) {
    DatasetRow out;
    if (!value.is_object()) return out;
    out.reserve(value.size());
    for (const auto& [k, v] : value.items()) out.emplace_back(k, v);
    return out;
}

// Matches by suffix only, e.g. "wlbEntryDate" becomes "wlbentrydate" and matches; a two-byte name
// "to" also matches.
bool is_date_column(std::string_view name) {
    if (name.size() < 2) return false;
    std::string lower(name);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    std::string_view l(lower);
    return l.ends_with("date") || l.ends_with("from") || l.ends_with("to") || l.ends_with("updated");
}

namespace {

// The value a row holds under `name` (the later pair when repeated), or null.
json* find_value(DatasetRow& row, std::string_view name) {
    // Keeps scanning after a match so that a repeated key yields its last value.
    json* found = nullptr;
    for (auto& [k, v] : row)
        if (k == name) found = &v;
    return found;
}

bool fits_i64(const json& v) {
    // An unsigned value above INT64_MAX is excluded, so the later get<std::int64_t> cannot wrap to
    // a negative number.
    return v.is_number_integer() &&
           (!v.is_number_unsigned() || v.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT64_MAX));
}

// A short description of what a page or count reply held instead of the
// expected member: the server's own error text when it sent one.
std::string describe_reply(const json& body, std::string_view expected) {
    if (body.is_object()) {
        auto err = body.find("error");
        if (err != body.end()) {
            std::string text;
            // The server's error member is rendered compactly and cut at 300 bytes with "..."
            // appended to keep the message short.
            append_compact_json(text, *err);
            if (text.size() > 300) text = text.substr(0, 300) + "...";
            return "server error " + text;
        }
    }
    return core::format("no {} in the reply", expected);
}

}  // namespace

// Each date-like column is judged by its first non-null value: only an integer of at least
// EPOCH_MS_2000 marks it as epoch milliseconds, so a column whose first value is a year such as
// 2023, or a string, is left as it is.
void convert_date_columns(const std::vector<std::string>& columns, std::vector<DatasetRow>& rows) {
    for (const auto& column : columns) {
        if (!is_date_column(column)) continue;
        const json* first = nullptr;
        for (auto& row : rows) {
            json* v = find_value(row, column);
            if (v && !v->is_null()) {
                first = v;
                break;
            }
        }
        if (!first || !fits_i64(*first) || first->get<std::int64_t>() < EPOCH_MS_2000) continue;
        for (auto& row : rows) {
            for (auto& [k, v] : row) {
                // Strings, floats, nulls and oversized integers in a converted column stay
                // untouched; an integer out of epoch_ms_to_date's range becomes null.
                if (k != column || !fits_i64(v)) continue;
                auto date = epoch_ms_to_date(v.get<std::int64_t>());
                v = date ? json(std::move(*date)) : json(nullptr);
            }
        }
    }
}

std::expected<std::uint64_t, SodirError> fetch_dataset(const ClientHandle& handle, std::string_view stem,
                                                       const fs::path& csv_path,
                                                       std::optional<std::uint64_t> server_count) {
    // An unknown stem fails here, before any directory is made or request sent.
    auto endpoint = catalogue::dataset_endpoint(stem, handle.urls);
    if (!endpoint) return std::unexpected(std::move(endpoint.error()));
    // A bare file name has no parent, so nothing is created for it.
    if (csv_path.has_parent_path()) {
        std::error_code ec;
        fs::create_directories(csv_path.parent_path(), ec);
        if (ec) return std::unexpected(SodirError::io_at(ec, csv_path.parent_path()));
    }

    // All rows stay in memory and the CSV is written only after the last page, so any failure in
    // the loop leaves the cached file as it was.
    std::vector<DatasetRow> rows;
    // First and last feature of the previous full page: a server that ignores
    // the offset sends the same page again (real pages differ at least in OBJECTID).
    json previous_first, previous_last;
    for (std::uint64_t page = 0, offset = 0;; ++page, offset += PAGE_SIZE) {
        const std::string url = page_url(*endpoint, offset);
        // Checked before the request: at 1000 rows a page this caps a download at ten million
        // rows.
        if (page >= MAX_PAGES)
            return std::unexpected(SodirError::malformed(
                core::format("{}: more than {} pages; the server does not seem to honour the offset", stem,
                             MAX_PAGES)));
        auto body = handle.client.get_json(url);
        if (!body) return std::unexpected(SodirError::from_http(std::move(body.error()), handle.retries));
        auto features_it = body->is_object() ? body->find("features") : body->end();
        if (!body->is_object() || features_it == body->end() || !features_it->is_array())
            return std::unexpected(SodirError::bad_response(200, url + ": " + describe_reply(*body, "features array")));
        json& features = *features_it;
        // An empty page ends the loop: a dataset of exactly 2000 rows gives two full pages, then
        // an empty third.
        if (features.empty()) break;
        // A server that ignores the offset answers the same page again and again.
        const bool full = features.size() >= PAGE_SIZE;
        // Only full pages are compared; a short page ends the loop below anyway.
        if (full && page > 0 && features.front() == previous_first && features.back() == previous_last)
            return std::unexpected(SodirError::malformed(
                core::format("{}: page at offset {} repeats the previous page; the server ignores the offset",
                             stem, offset)));
        if (full) {
            previous_first = features.front();
            previous_last = features.back();
        }
        // Every feature becomes a row, an empty one when it is not an object; property values are
        // moved out of the reply, which is not used again.
        for (auto& feature : features) {
            DatasetRow row;
            if (feature.is_object()) {
                auto props = feature.find("properties");
                if (props != feature.end() && props->is_object()) {
                    row.reserve(props->size() + 1);
                    for (auto it = props->begin(); it != props->end(); ++it)
                        row.emplace_back(it.key(), std::move(it.value()));
                }
                auto geometry = feature.find("geometry");
                // A geometry the converter rejects is stored as an empty string, so the row still
                // gets a wkt_geometry entry.
                if (geometry != feature.end() && !geometry->is_null())
                    row.emplace_back("wkt_geometry", geojson_to_wkt(*geometry).value_or(std::string()));
            }
            rows.push_back(std::move(row));
        }
        // One page of slack above the server's count: with a count of 1500 the download stops with
        // an error once more than 2500 rows are read.
        if (server_count && rows.size() > *server_count + PAGE_SIZE)
            return std::unexpected(SodirError::malformed(core::format(
                "{}: {} rows read but the server counts {}; the server does not seem to honour the offset", stem,
                rows.size(), *server_count)));
        // A page shorter than PAGE_SIZE is the last one.
        if (!full) break;
    }

    std::vector<std::string> columns;
    if (rows.empty()) {
        // A failed or odd metadata reply is not an error here; the CSV then has only the
        // wkt_geometry column.
        auto layer = handle.client.get_json(layer_url(*endpoint));
        if (layer && layer->is_object()) {
            auto fields = layer->find("fields");
            if (fields != layer->end() && fields->is_array()) {
                for (const auto& f : *fields) {
                    if (!f.is_object()) continue;
                    auto name = f.find("name");
                    if (name != f.end() && name->is_string()) columns.push_back(name->get<std::string>());
                }
            }
        }
        columns.emplace_back("wkt_geometry");
    } else {
        // The ordered set gives sorted, unique column names over all rows; wkt_geometry is kept
        // out of it so that it always comes last.
        std::set<std::string, std::less<>> names;
        bool geometry = false;
        for (const auto& row : rows) {
            for (const auto& [k, v] : row) {
                if (k == "wkt_geometry") geometry = true;
                else if (!names.contains(k)) names.insert(k);
            }
        }
        columns.assign(names.begin(), names.end());
        if (geometry) columns.emplace_back("wkt_geometry");
        // Dates are converted only when there are rows; the empty-dataset path writes just the
        // header.
        convert_date_columns(columns, rows);
    }
    if (auto w = write_dataset_csv(csv_path, columns, rows); !w) return std::unexpected(std::move(w.error()));
    return static_cast<std::uint64_t>(rows.size());
}

std::expected<std::uint64_t, SodirError> query_row_count(const ClientHandle& handle, std::string_view stem) {
    auto endpoint = catalogue::dataset_endpoint(stem, handle.urls);
    if (!endpoint) return std::unexpected(std::move(endpoint.error()));
    const std::string url = count_url(*endpoint);
    auto body = handle.client.get_json(url);
    if (!body) return std::unexpected(SodirError::from_http(std::move(body.error()), handle.retries));
    if (body->is_object()) {
        auto count = body->find("count");
        // A non-negative count may be held as unsigned or signed integer; both are accepted, while
        // a negative or fractional count falls through to the error.
        if (count != body->end() && count->is_number_unsigned()) return count->get<std::uint64_t>();
        if (count != body->end() && count->is_number_integer() && count->get<std::int64_t>() >= 0)
            return static_cast<std::uint64_t>(count->get<std::int64_t>());
    }
    return std::unexpected(SodirError::bad_response(200, url + ": " + describe_reply(*body, "row count")));
}

}  // namespace sodir
