// Cell texts and the name-based person ids every text phase shares.
#include <gtest/gtest.h>

#include "sec/extract/row_cells.hpp"

namespace ex = sec::extract;

// The expected ids show ASCII letters lowercased, each space turned into a hyphen (so a comma and
// two spaces become "--"), punctuation and non-ASCII letters dropped, and outer spaces trimmed. A
// name that keeps nothing gets a 16-hex-digit digest after the prefix.
TEST(RowCells, NamePersonId) {
    const struct {
        std::string_view prefix, name, id;
    } cases[] = {
        {"p-", "Jane Q. Doe", "p-jane-q-doe"},
        {"p-", "  O'Neil,  Ann ", "p-oneil--ann"},
        {"rp-", "BlackRock, Inc.", "rp-blackrock-inc"},
        {"rp-", "Société Générale", "rp-socit-gnrale"},
        // Nothing a slug keeps: a digest of the name instead of one shared "p-".
        {"p-", "李明", "p-aa227102842b80e6"},
        {"rp-", "\xe2\x80\x94", "rp-bda050585a00f0f6"},
        {"p-", "", "p-e3b0c44298fc1c14"},
    };
    // The streamed name labels whichever case fails.
    for (const auto& c : cases) EXPECT_EQ(ex::name_person_id(c.prefix, c.name), c.id) << c.name;
}

// amount_text writes an absent value and zero alike as empty, and a whole number without a decimal
// point. percent_text keeps zero as "0". count_text prints the full unsigned 64-bit range.
TEST(RowCells, NumberTexts) {
    EXPECT_EQ(ex::amount_text(std::optional<double>()), "");
    EXPECT_EQ(ex::amount_text(std::optional<double>(0.0)), "");
    EXPECT_EQ(ex::amount_text(std::optional<double>(2.0)), "2");
    EXPECT_EQ(ex::amount_text(std::optional<double>(17.5)), "17.5");
    EXPECT_EQ(ex::amount_text(std::optional<double>(25000000.0)), "25000000");
    EXPECT_EQ(ex::amount_text(std::optional<double>(-0.12)), "-0.12");
    EXPECT_EQ(ex::percent_text(0.0), "0");
    EXPECT_EQ(ex::percent_text(5.0), "5");
    EXPECT_EQ(ex::percent_text(6.25), "6.25");
    EXPECT_EQ(ex::percent_text(std::optional<double>()), "");
    EXPECT_EQ(ex::percent_text(std::optional<double>(0.0)), "0");
    EXPECT_EQ(ex::count_text(0), "0");
    EXPECT_EQ(ex::count_text(18446744073709551615ull), "18446744073709551615");
}
