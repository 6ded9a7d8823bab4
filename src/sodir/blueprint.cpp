// Merging and reading blueprints on the generic JSON tree.
#include "sodir/blueprint.hpp"

#include <nlohmann/json.hpp>

#include "json/nesting.hpp"

namespace sodir::blueprint {

using nlohmann::json;

// nlohmann::json::parse throws on malformed text or trailing content. The exception is turned into
// its message, so callers only ever see an expected value.
std::expected<json, std::string> parse_json(std::string_view text) {
    // The tree is merged and written recursively, so its depth is bounded first.
    if (auto deep = ::json::check_nesting(text); !deep) return std::unexpected(std::move(deep.error()));
    try {
        return json::parse(text.begin(), text.end());
    } catch (const json::exception& e) {
        return std::unexpected(std::string(e.what()));
    }
}

// Example: base {"a":{"x":1},"b":2} with complement {"a":{"y":3},"b":5,"c":6} gives
// {"a":{"x":1,"y":3},"b":2,"c":6}, or the same with b 5 when complement_overrides is true.
json deep_merge(const json& base, const json& complement, bool complement_overrides) {
    if (!base.is_object() || !complement.is_object()) return base;
    json result = base;
    for (const auto& [key, value] : complement.items()) {  // ascending key order
        // Recursion depth follows the object nesting of the inputs, which parse_json bounds for
        // trees read from text.
        auto it = result.find(key);
        // Keys found only in the complement are copied whatever the flag, so the flag decides only
        // collisions.
        if (it == result.end()) {
            result[key] = value;
        } else if (it->is_object() && value.is_object()) {
            *it = deep_merge(*it, value, complement_overrides);
        } else if (complement_overrides) {
            *it = value;
        }
    }
    return result;
}

std::expected<std::string, std::string> merge_blueprint_json(std::string_view base,
                                                             const std::optional<std::string>& complement,
                                                             bool complement_overrides) {
    auto base_value = parse_json(base);
    // Each failure carries a prefix naming the input or stage that failed, so the caller can tell
    // the base from the complement.
    if (!base_value) return std::unexpected("parse base blueprint: " + base_value.error());
    json merged;
    // Without a complement the base is only re-serialised, which still yields the compact form
    // with sorted keys.
    if (!complement) {
        merged = std::move(*base_value);
    } else {
        auto comp = parse_json(*complement);
        if (!comp) return std::unexpected("parse complement blueprint: " + comp.error());
        merged = deep_merge(*base_value, *comp, complement_overrides);
    }
    try {
        // dump() with the default error handler throws a type_error on strings that are not valid
        // UTF-8, and that failure is caught here.
        return merged.dump();
    } catch (const json::exception& e) {
        return std::unexpected("serialize merged blueprint: " + std::string(e.what()));
    }
}

void insert_csv_stem(const json* value, std::set<std::string>& stems) {
    if (!value || !value->is_string()) return;
    // The view points into the JSON string; emplace copies it into the set, so nothing keeps the
    // view beyond this call.
    std::string_view text = value->get_ref<const std::string&>();
    // Either separator cuts: "data/wells\wellbore.csv" gives "wellbore".
    auto cut = text.find_last_of("/\\");
    if (cut != std::string_view::npos) text.remove_prefix(cut + 1);
    // The suffix check is case-sensitive and removes one ".csv" only: "x.CSV" stays as it is, and
    // "x.csv.csv" becomes "x.csv".
    if (text.ends_with(".csv")) text.remove_suffix(4);
    stems.emplace(text);
}

namespace {

// Returns a pointer rather than an iterator, so an absent member reads as nullptr and the callers
// can chain null checks.
const json* member(const json& object, const char* name) {
    auto it = object.find(name);
    return it == object.end() ? nullptr : &*it;
}

}  // namespace

std::vector<std::string> dataset_stems(const json& blueprint) {
    std::set<std::string> stems;
    // A top-level shape mismatch gives an empty list rather than an error; inner entries that are
    // not objects are skipped one by one.
    if (!blueprint.is_object()) return {};
    const json* nodes = member(blueprint, "nodes");
    if (!nodes || !nodes->is_object()) return {};
    // Each node gives stems from three places: its own csv, the csv of each junction edge under
    // connections, and the csv of each sub-node.
    for (const auto& [name, node] : nodes->items()) {
        if (!node.is_object()) continue;
        insert_csv_stem(member(node, "csv"), stems);
        if (const json* conn = member(node, "connections"); conn && conn->is_object()) {
            if (const json* edges = member(*conn, "junction_edges"); edges && edges->is_object()) {
                for (const auto& [edge_name, edge] : edges->items())
                    if (edge.is_object()) insert_csv_stem(member(edge, "csv"), stems);
            }
        }
        if (const json* subs = member(node, "sub_nodes"); subs && subs->is_object()) {
            for (const auto& [sub_name, sub] : subs->items())
                if (sub.is_object()) insert_csv_stem(member(sub, "csv"), stems);
        }
    }
    // The set has already sorted and de-duplicated the stems, so the vector is built straight from
    // it.
    return {stems.begin(), stems.end()};
}

std::expected<std::vector<std::string>, std::string> dataset_stems_of_text(std::string_view text) {
    // A parse failure passes on the reader's message without a prefix, unlike
    // merge_blueprint_json.
    auto parsed = parse_json(text);
    if (!parsed) return std::unexpected(std::move(parsed.error()));
    return dataset_stems(*parsed);
}

}  // namespace sodir::blueprint
