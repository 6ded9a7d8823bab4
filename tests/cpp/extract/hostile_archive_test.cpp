// Submissions archives whose entries state sizes they do not hold: the run
// reads them within the document cap, counts each such entry as one parse
// error and goes on with the others. The hostile runs happen in a child whose
// address space is capped, so trusting a stated size ends that child only.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "sec/extract/run.hpp"
#include "tests/cpp/extract/raw_tier_fixture.hpp"
#include "tests/cpp/support/capped_child.hpp"
#include "tests/cpp/support/child_process.hpp"

namespace ex = sec::extract;
using namespace extract_test;

namespace {

// One entry exactly as the archive states it.
struct RawEntry {
    std::string name;
    std::uint16_t method;  // 0 stored, 8 deflated
    std::uint32_t stated_stored, stated_size, crc;
    std::string data;
};

void put16(std::string& out, std::uint16_t v) {
    out += static_cast<char>(v & 0xff);
    out += static_cast<char>(v >> 8);
}
void put32(std::string& out, std::uint32_t v) {
    put16(out, static_cast<std::uint16_t>(v & 0xffff));
    put16(out, static_cast<std::uint16_t>(v >> 16));
}

// A zip archive written byte by byte, so the stated sizes can lie.
std::string raw_zip(const std::vector<RawEntry>& entries) {
    std::string out, directory;
    for (const RawEntry& e : entries) {
        const auto offset = static_cast<std::uint32_t>(out.size());
        auto common = [&](std::string& s) {
            put16(s, 20), put16(s, 0), put16(s, e.method), put16(s, 0), put16(s, 0x21);
            put32(s, e.crc), put32(s, e.stated_stored), put32(s, e.stated_size);
            put16(s, static_cast<std::uint16_t>(e.name.size())), put16(s, 0);
        };
        put32(out, 0x04034b50);
        common(out);
        out += e.name + e.data;
        put32(directory, 0x02014b50);
        put16(directory, 20);
        common(directory);
        put16(directory, 0), put16(directory, 0), put16(directory, 0), put32(directory, 0), put32(directory, offset);
        directory += e.name;
    }
    const auto at = static_cast<std::uint32_t>(out.size());
    out += directory;
    put32(out, 0x06054b50), put32(out, 0);
    put16(out, static_cast<std::uint16_t>(entries.size())), put16(out, static_cast<std::uint16_t>(entries.size()));
    put32(out, static_cast<std::uint32_t>(directory.size())), put32(out, at), put16(out, 0);
    return out;
}

std::uint32_t crc_of(std::string_view s) {
    return static_cast<std::uint32_t>(crc32_z(0L, reinterpret_cast<const Bytef*>(s.data()), s.size()));
}

// A stored entry that states its sizes truly.
RawEntry honest(std::string name, std::string content) {
    const auto n = static_cast<std::uint32_t>(content.size());
    return {std::move(name), 0, n, n, crc_of(content), std::move(content)};
}

// Raw deflate of `content`.
std::string deflated(std::string_view content) {
    z_stream zs{};
    EXPECT_EQ(deflateInit2(&zs, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::string out(deflateBound(&zs, content.size()), '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.data()));
    zs.avail_in = static_cast<uInt>(content.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

const std::string GOOD = submission_json({"7", "Seventh", "200", "Agriculture", {}, {{"A-7", "8-K", "2022-01-01", "", "e.htm"}}});

TEST(HostileArchive, StatedSizesBoundNothingButTheReading) {
    constexpr std::uint32_t THREE_GB = 3'000'000'000u;
    const std::string empty_stream("\x03\x00\x00\x00", 4);  // an empty final block, then two stray bytes
    struct Case {
        const char* name;
        std::vector<RawEntry> entries;
        std::uint64_t errors, companies;
    };
    const std::vector<Case> cases = {
        // 138 bytes in all, stating three billion bytes of content.
        {"content_stated_3e9", {{entry_name(1), 8, 4, THREE_GB, 0, empty_stream}}, 1, 0},
        {"stored_bytes_stated_3e9", {{entry_name(1), 8, THREE_GB, THREE_GB, 0, empty_stream}, honest(entry_name(7), GOOD)},
         1, 1},
        {"stored_entry_stated_3e9", {{entry_name(1), 0, THREE_GB, THREE_GB, 0, "{}"}, honest(entry_name(7), GOOD)}, 1, 1},
        // Under the cap, yet far more than is there: the bytes run out.
        {"content_stated_200mb",
         {{entry_name(1), 8, 4, 200u << 20, 0, empty_stream}, honest(entry_name(7), GOOD)}, 1, 1},
        {"stored_bytes_stated_200mb",
         {{entry_name(1), 8, 200u << 20, 200u << 20, 0, empty_stream}, honest(entry_name(7), GOOD)}, 1, 1},
        // The content inflates past the size it states.
        {"more_content_than_stated",
         {{entry_name(1), 8, static_cast<std::uint32_t>(deflated(GOOD).size()), 10, crc_of(GOOD), deflated(GOOD)},
          honest(entry_name(7), GOOD)},
         1, 1},
        {"honest_deflated",
         {{entry_name(7), 8, static_cast<std::uint32_t>(deflated(GOOD).size()),
           static_cast<std::uint32_t>(GOOD.size()), crc_of(GOOD), deflated(GOOD)}},
         0, 1},
    };
    EXPECT_EQ(raw_zip(cases[0].entries).size(), 138u);
    for (const Case& c : cases) {
        RawTier t;
        t.archive({});
        {
            std::ofstream(t.wd.submissions_zip(), std::ios::binary | std::ios::trunc) << raw_zip(c.entries);
        }
#if defined(VX_TEST_ASAN)
        const std::size_t headroom = std::size_t{64} << 40;  // the sanitizer reserves far more than it uses
#else
        const std::size_t headroom = std::size_t{300} << 20;
#endif
        // A fresh process, never a fork of this one, which may have run threads.
        const auto r = test_support::run_child({"extract", t.dir.path().string(), "1", "2026-12-12T21:00:00Z",
                                                "--as-headroom", std::to_string(headroom)},
                                               t.dir.path());
        ASSERT_TRUE(r.exited) << c.name << ": signal " << r.code;
        EXPECT_EQ(r.code, 0) << c.name << ": " << r.err;
        EXPECT_NE(r.err.find("errors=" + std::to_string(c.errors) + " companies=" + std::to_string(c.companies)),
                  std::string::npos)
            << c.name << ": " << r.err;
    }
}

// Content longer than the first piece of memory grows to its full size.
TEST(HostileArchive, LargeEntriesReadWhole) {
    Company big{"5", "Big", "100", "Farms", {}, {}};
    for (int i = 0; i < 6000; ++i)
        big.filings.push_back({"0000000005-20-" + std::to_string(100000 + i), "4", "2020-01-01", "", "f.xml"});
    const std::string json = submission_json(big);
    ASSERT_GT(json.size(), std::size_t{256} << 10);
    for (bool deflate : {true, false}) {
        RawTier t;
        t.archive({{entry_name(5), json}}, deflate);
        auto r = ex::run_all(t.wd, {}, true, "2026-12-12T21:00:00Z");
        ASSERT_TRUE(r) << r.error().render();
        EXPECT_EQ(r->submission_parse_errors, 0u) << deflate;
        EXPECT_EQ(r->companies, 1u) << deflate;
        EXPECT_EQ(rows_with(t, "filing_index", ",5,4,").size(), 6000u) << deflate;
    }
}

// An entry stating 4 GB without the extension such sizes need makes the
// archive unreadable: the run stops naming the archive, not with a reason
// about a missing file that is there.
TEST(HostileArchive, UnreadableArchiveNamedAsSuch) {
    RawTier t;
    t.archive({});
    {
        std::ofstream(t.wd.submissions_zip(), std::ios::binary | std::ios::trunc)
            << raw_zip({{entry_name(1), 8, 0xFFFFFFFFu, 0xFFFFFFFFu, 0, std::string("\x03\x00", 2)}});
    }
    auto r = ex::run_all(t.wd, {}, true, "2026-12-12T21:00:00Z");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, sec::SecError::Kind::Zip);
    const std::string text = r.error().render();
    EXPECT_TRUE(text.starts_with("zip error: " + t.wd.submissions_zip().string() + ": not a readable archive")) << text;
    EXPECT_EQ(text.find("No such file"), std::string::npos) << text;
}

}  // namespace
