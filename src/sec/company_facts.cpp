// Reads a company-facts document in one pass: every value is checked, but only
// the facts of wanted concepts are kept, so memory follows the result rather
// than the document.
#include "sec/company_facts.hpp"

#include <new>
#include <unordered_map>

#include "json/strict.hpp"

namespace sec {

namespace {

using namespace json::strict;

constexpr std::array<std::string_view, 1> COMPANY_FACTS_FIELDS = {"facts"};
constexpr std::array<std::string_view, 1> CONCEPT_FIELDS = {"units"};
constexpr std::array<std::string_view, 8> RAW_FACT_FIELDS = {"start", "end", "val", "fy", "fp", "form", "accn", "frame"};

// Live position of each name kept, looked up without building a string, so a
// document of many distinct names reads in linear time.
struct NameHash {
    using is_transparent = void;
    // Not noexcept on purpose: the table then keeps each name's hash code and
    // a bucket scan compares codes instead of hashing names again.
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using NameIndex = std::unordered_map<std::string, std::size_t, NameHash, std::equal_to<>>;

struct UnitFacts {
    std::string name;
    std::vector<FlatFact> facts;
    bool replaced = false;
};

struct ConceptFacts {
    std::string tag;
    std::vector<UnitFacts> units;
    NameIndex unit_index;
    bool replaced = false;
};

struct TaxonomyFacts {
    std::string name;
    std::vector<ConceptFacts> concepts;
    NameIndex concept_index;
    bool replaced = false;
};

// Appends `item` as the live entry named `name`; an earlier live entry of that
// name is marked replaced, as a later map key overrides an earlier one, and
// the order of the output follows the later entry.
template <class T>
void put_later_wins(std::vector<T>& items, NameIndex& index, std::string_view name, T item) {
    if (auto it = index.find(name); it != index.end()) {
        items[it->second].replaced = true;
        it->second = items.size();
    } else {
        index.emplace(std::string(name), items.size());
    }
    items.push_back(std::move(item));
}

Status read_i64(od::value v, std::int64_t& out) {
    od::json_type t;
    if (auto e = v.type().get(t)) return fail(e);
    if (t != od::json_type::number) return invalid_type(v, "i64");
    std::string_view token = scalar_token(v);
    if (token.find_first_of(".eE") != std::string_view::npos)
        return fail(core::format("invalid type: floating point `{}`, expected i64", token));
    if (auto e = v.get_int64().get(out)) {
        double check;
        if (v.get_double().get(check)) return fail(e);
        return fail(core::format("invalid value: integer `{}`, expected i64", token));
    }
    return {};
}

Status read_f64(od::value v, double& out) {
    od::json_type t;
    if (auto e = v.type().get(t)) return fail(e);
    if (t != od::json_type::number) return invalid_type(v, "f64");
    if (auto e = v.get_double().get(out)) return fail(e);
    return {};
}

// A field that may be null; true when it was.
Status read_null(od::value v, bool& was_null) {
    od::json_type t;
    was_null = false;
    if (auto e = v.type().get(t)) return fail(e);
    if (t != od::json_type::null) return {};
    if (auto e = v.is_null().get(was_null)) return fail(e);
    if (!was_null) return fail("expected `null`");
    return {};
}

// One RawFact into `out` (kept) or only checked (out == nullptr).
Status read_fact(od::value v, FlatFact* out) {
    FlatFact scratch;
    FlatFact& f = out ? *out : scratch;
    return read_record(v, "struct RawFact", RAW_FACT_FIELDS, 0, [&f, out](std::size_t i, od::value field) -> Status {
        switch (i) {
            case 0: return out ? read_string(field, f.start) : check_string(field);
            case 1: return out ? read_string(field, f.end) : check_string(field);
            case 2:
                f.val_given = true;
                return read_f64(field, f.val);
            case 3: {
                bool was_null;
                VX_JSON_TRY(read_null(field, was_null));
                if (was_null) return {};
                return read_i64(field, f.fy);
            }
            case 4: {
                bool was_null;
                VX_JSON_TRY(read_null(field, was_null));
                if (was_null) return {};
                return out ? read_string(field, f.fp) : check_string(field);
            }
            case 5: return out ? read_string(field, f.form) : check_string(field);
            case 6: return out ? read_string(field, f.accn) : check_string(field);
            default: return out ? read_string(field, f.frame) : check_string(field);
        }
    });
}

// A Concept; `out` is nullptr for a concept that is only checked.
Status read_concept(od::value v, ConceptFacts* out) {
    return read_record(v, "struct Concept", CONCEPT_FIELDS, 0, [out](std::size_t, od::value units) -> Status {
        return read_map(units, [out](std::string_view unit_name, od::value list) -> Status {
            UnitFacts unit;
            VX_JSON_TRY(read_sequence(list, [&](od::value element) -> Status {
                if (!out) return read_fact(element, nullptr);
                unit.facts.emplace_back();
                FlatFact& fact = unit.facts.back();
                VX_JSON_TRY(read_fact(element, &fact));
                fact.tag = out->tag;
                fact.unit.assign(unit_name);
                return {};
            }));
            if (!out) return {};
            unit.name.assign(unit_name);
            put_later_wins(out->units, out->unit_index, unit_name, std::move(unit));
            return {};
        });
    });
}

bool is_wanted(std::string_view concept_name, std::span<const std::string_view> wanted) {
    if (wanted.empty()) return true;
    for (std::string_view w : wanted)
        if (w == concept_name) return true;
    return false;
}

Status read_taxonomy(std::string_view taxonomy, od::value v, std::span<const std::string_view> wanted,
                     TaxonomyFacts& out) {
    return read_map(v, [&](std::string_view concept_name, od::value body) -> Status {
        if (!is_wanted(concept_name, wanted)) return read_concept(body, nullptr);
        ConceptFacts c;
        c.tag.reserve(taxonomy.size() + 1 + concept_name.size());
        c.tag.append(taxonomy).append(":").append(concept_name);
        VX_JSON_TRY(read_concept(body, &c));
        c.unit_index = NameIndex();  // not needed once the concept is read
        put_later_wins(out.concepts, out.concept_index, concept_name, std::move(c));
        return {};
    });
}

Status read_company_facts(od::value root, std::span<const std::string_view> wanted,
                          std::vector<TaxonomyFacts>& taxonomies) {
    NameIndex taxonomy_index;
    return read_record(root, "struct CompanyFacts", COMPANY_FACTS_FIELDS, 0, [&](std::size_t, od::value facts) {
        return read_map(facts, [&](std::string_view taxonomy, od::value body) -> Status {
            TaxonomyFacts t;
            VX_JSON_TRY(read_taxonomy(taxonomy, body, wanted, t));
            t.name.assign(taxonomy);
            t.concept_index = NameIndex();  // not needed once the taxonomy is read
            put_later_wins(taxonomies, taxonomy_index, taxonomy, std::move(t));
            return {};
        });
    });
}

}  // namespace

namespace {

std::expected<std::vector<FlatFact>, std::string> read_document(std::string_view text,
                                                                std::span<const std::string_view> wanted) {
    std::vector<TaxonomyFacts> taxonomies;
    Document doc;
    auto read = doc.read(text, "struct CompanyFacts",
                         [&](od::value root) { return read_company_facts(root, wanted, taxonomies); });
    if (!read) return std::unexpected(core::format("companyfacts JSON: {}", read.error()));

    std::size_t total = 0;
    for (const auto& t : taxonomies)
        for (const auto& c : t.concepts)
            for (const auto& u : c.units) total += u.facts.size();
    std::vector<FlatFact> out;
    out.reserve(total);
    for (auto& t : taxonomies) {
        if (t.replaced) continue;
        for (auto& c : t.concepts) {
            if (c.replaced) continue;
            for (auto& u : c.units) {
                if (u.replaced) continue;
                for (auto& f : u.facts) out.push_back(std::move(f));
                std::vector<FlatFact>().swap(u.facts);
            }
        }
    }
    return out;
}

}  // namespace

std::expected<std::vector<FlatFact>, std::string> parse_company_facts(std::string_view text,
                                                                      std::span<const std::string_view> wanted) {
    // A document whose facts do not fit in memory fails like a malformed one.
    try {
        return read_document(text, wanted);
    } catch (const std::bad_alloc&) {
        return std::unexpected(std::string("companyfacts JSON: out of memory"));
    }
}

}  // namespace sec
