// Blueprints, the JSON documents describing the graph to build: deep merge of
// a base with a complement, and the CSV stems the nodes, junction edges and
// sub-nodes reference.
#pragma once

#include <expected>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace sodir::blueprint {

// One JSON value; only white space may follow. Nesting deeper than the shared
// limit is refused before the tree is built. The failure is the reader's message.
std::expected<nlohmann::json, std::string> parse_json(std::string_view text);

// Objects merge key by key; any other collision is a leaf, won by the base
// unless `complement_overrides`. A non-object on either side gives the base.
nlohmann::json deep_merge(const nlohmann::json& base, const nlohmann::json& complement, bool complement_overrides);

// Compact JSON with sorted keys, or "parse base blueprint: ...", "parse
// complement blueprint: ...", "serialize merged blueprint: ...".
std::expected<std::string, std::string> merge_blueprint_json(std::string_view base,
                                                             const std::optional<std::string>& complement,
                                                             bool complement_overrides);

// The stem of a string "csv" value: last path component ('/' or '\'), one
// trailing ".csv" removed; nothing for absent or non-string values.
void insert_csv_stem(const nlohmann::json* value, std::set<std::string>& stems);

// Ascending by bytes, each once.
std::vector<std::string> dataset_stems(const nlohmann::json& blueprint);

// `parse_json` then `dataset_stems`; the failure is the reader's message.
std::expected<std::vector<std::string>, std::string> dataset_stems_of_text(std::string_view text);

}  // namespace sodir::blueprint
