// The compiled-in dataset catalogue: lookups by exact stem, kinds, endpoints,
// and the tables' own consistency (149 stems, no stem or layer id twice).
#include "sodir/catalogue.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using sodir::catalogue::DatasetKind;
using sodir::SodirError;

// Stems match only exactly. A different case, a ".csv" suffix, a trailing space, an
// underscore-prefixed name or the empty string are all unknown, and then both the kind and the
// endpoint lookups fail.
TEST(Catalogue, LookupsByExactStem) {
    struct Case {
        const char* stem;
        bool known;
        DatasetKind kind;
        std::uint32_t layer_id;
        bool factmaps_base;
    };
    const Case cases[] = {
        {"wellbore", true, DatasetKind::Layer, 5000, false},
        {"wellbore_all", true, DatasetKind::Factmaps, 201, true},
        {"company", true, DatasetKind::Table, 1200, false},
        {"block", true, DatasetKind::Layer, 1001, false},
        {"sub_areas_factmaps", true, DatasetKind::Factmaps, 804, true},
        {"csd_injection", true, DatasetKind::Table, 9001, false},
        {"seismic_finished", true, DatasetKind::Factmaps, 421, true},
        {"Wellbore", false, {}, 0, false},
        {"wellbore.csv", false, {}, 0, false},
        {"wellbore ", false, {}, 0, false},
        {"_derived_wellbore", false, {}, 0, false},
        {"", false, {}, 0, false},
    };
    // Placeholder bases are passed in, so each case can tell which of the two bases its stem
    // resolves to.
    sodir::catalogue::ServiceUrls urls;
    urls.dataservice = "http://ds";
    urls.factmaps = "http://fm";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stem);
        EXPECT_EQ(sodir::catalogue::is_catalogue_stem(c.stem), c.known);
        auto kind = sodir::catalogue::dataset_kind(c.stem);
        auto endpoint = sodir::catalogue::dataset_endpoint(c.stem, urls);
        if (!c.known) {
            ASSERT_FALSE(kind);
            EXPECT_EQ(kind.error().kind, SodirError::Kind::UnknownDatasetStem);
            // The error text names the stem exactly as it was given, after a fixed prefix.
            EXPECT_EQ(kind.error().render(), std::string("unknown dataset stem: ") + c.stem);
            ASSERT_FALSE(endpoint);
            continue;
        }
        ASSERT_TRUE(kind);
        EXPECT_EQ(*kind, c.kind);
        ASSERT_TRUE(endpoint);
        EXPECT_EQ(endpoint->layer_id, c.layer_id);
        // Factmaps stems resolve to the factmaps base; layer and table stems both resolve to the
        // dataservice base.
        EXPECT_EQ(endpoint->base_url, c.factmaps_base ? "http://fm" : "http://ds");
    }
}

TEST(Catalogue, CompiledInBasesAndKindTexts) {
    // Without a ServiceUrls argument, the compiled-in bases are used.
    auto ep = sodir::catalogue::dataset_endpoint("block");
    ASSERT_TRUE(ep);
    EXPECT_EQ(ep->base_url, "https://factmaps.sodir.no/api/rest/services/DataService/Data/FeatureServer");
    ep = sodir::catalogue::dataset_endpoint("sub_areas_factmaps");
    ASSERT_TRUE(ep);
    EXPECT_EQ(ep->base_url, "https://factmaps.sodir.no/api/rest/services/Factmaps/FactMapsWGS84/FeatureServer");
    EXPECT_EQ(sodir::catalogue::kind_text(DatasetKind::Layer), "layer");
    EXPECT_EQ(sodir::catalogue::kind_text(DatasetKind::Table), "table");
    EXPECT_EQ(sodir::catalogue::kind_text(DatasetKind::Factmaps), "factmaps");
}

// Rows are counted across all three tables together. Equal counts of rows, distinct stems and
// distinct layer ids therefore show that no stem or id repeats, even between tables.
TEST(Catalogue, OneHundredFortyNineStemsEachOnceWithDistinctIds) {
    std::set<std::string_view> stems;
    std::set<std::uint32_t> ids;
    std::size_t rows = 0;
    // A generic lambda, so one body serves each table's type; every row supplies stem and
    // layer_id.
    auto take = [&](const auto& table) {
        for (const auto& row : table) {
            ++rows;
            stems.insert(row.stem);
            ids.insert(row.layer_id);
        }
    };
    take(sodir::catalogue::DATASERVICE_LAYERS);
    take(sodir::catalogue::DATASERVICE_TABLES);
    take(sodir::catalogue::FACTMAPS_LAYERS);
    EXPECT_EQ(rows, 149u);
    EXPECT_EQ(stems.size(), 149u);
    EXPECT_EQ(ids.size(), 149u);
}

}  // namespace
