// Display texts of every failure type, and the storage-mode names.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "core/format.hpp"
#include "core/storage_mode.hpp"
#include "http/error.hpp"
#include "sec/error.hpp"
#include "sodir/error.hpp"
#include "wikidata/error.hpp"

// Each case calls an error factory and renders it while the table is built, so the loop only
// compares finished strings against the exact expected wording.
TEST(Errors, RenderTexts) {
    struct Case { std::string got, want; };
    const Case cases[] = {
        {http::HttpError::status_error(404, "https://h/x").render(), "http 404 for https://h/x"},
        {http::HttpError::transport("refused").render(), "transport error: refused"},
        {http::HttpError::io("disk full").render(), "io error: disk full"},
        {sec::SecError::io("nope").render(), "io error: nope"},
        {sec::SecError::http("t").render(), "http error: t"},
        {sec::SecError::rate_limited(3).render(), "rate limited by SEC after 3 retries; back off and try again later"},
        {sec::SecError::bad_response(403, "u").render(), "bad response from SEC: 403 for u"},
        {sec::SecError::decode("d").render(), "decode error: d"},
        {sec::SecError::zip("z").render(), "zip error: z"},
        {sec::SecError::malformed("m").render(), "malformed entry: m"},
        {sodir::SodirError::rate_limited(3).render(), "rate limited after 3 retries; back off and try again later"},
        {sodir::SodirError::bad_response(500, "u").render(), "bad response: 500 for u"},
        {sodir::SodirError::unknown_dataset_stem("x").render(), "unknown dataset stem: x"},
        {sodir::SodirError::csv("c").render(), "csv error: c"},
        {sodir::SodirError::malformed("m").render(), "malformed: m"},
        {wikidata::WikidataError::bad_response(416, "u").render(), "bad response: 416 for u"},
        {wikidata::WikidataError::http("h").render(), "http error: h"},
        {wikidata::WikidataError::malformed("m").render(), "malformed: m"},
    };
    // EXPECT_EQ rather than ASSERT_EQ keeps checking after a mismatch, so every wrong text in the
    // table is reported in one run.
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
    const std::string ua = sec::SecError::missing_user_agent().render();
    // Only the fixed start and end of the User-Agent hint are pinned, which leaves the example
    // identification between them free; streaming ua prints the whole text when either check
    // fails.
    EXPECT_TRUE(ua.starts_with("missing or invalid User-Agent — SEC requires identification, e.g. '")) << ua;
    EXPECT_TRUE(ua.ends_with("@example.com'")) << ua;
}

TEST(Format, Placeholders) {
    EXPECT_EQ(core::format("a{}b{}c", 1, "x"), "a1bxc");
    // Doubled braces emit literal braces and are not placeholders: "{{}} {}" yields "{}", then a
    // space, then the one argument.
    EXPECT_EQ(core::format("{{}} {}", std::string("s")), "{} s");
    EXPECT_EQ(core::format("{}", 0.1), "0.1");
    // The 128-bit unsigned value 2^100 lies beyond any 64-bit type, so this checks that it is
    // printed in full decimal.
    EXPECT_EQ(core::format("{}", static_cast<unsigned __int128>(1) << 100), "1267650600228229401496703205376");
    // A placeholder with no argument left to fill stays in the output as written.
    EXPECT_EQ(core::format("no args {}"), "no args {}");
}

TEST(StorageMode, ParseIsExact) {
    EXPECT_EQ(core::parse_storage_mode("memory").value(), core::StorageMode::Memory);
    EXPECT_EQ(core::parse_storage_mode("disk").value(), core::StorageMode::Disk);
    // Parsing is exact: wrong case, a leading space, a prefix and the empty string all fail, and
    // the error quotes the input verbatim between the single quotes.
    for (const char* bad : {"Memory", "DISK", " disk", "mem", ""}) {
        auto r = core::parse_storage_mode(bad);
        ASSERT_FALSE(r.has_value());
        EXPECT_EQ(r.error().render(),
                  core::format("unknown storage mode '{}'; expected memory|mapped|disk", bad));
    }
    // Even a NaN input to pick_storage_mode must yield a mode, and Disk is the one expected.
    EXPECT_EQ(core::pick_storage_mode(std::numeric_limits<double>::quiet_NaN()), core::StorageMode::Disk);
}
