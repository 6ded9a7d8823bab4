// Randomized round trip through the CSV writer and reader: random cells full
// of separators, quotes, line ends and multi-byte characters, written with one
// buffer size and read back with another, must come back identical.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "csv/reader.hpp"
#include "csv/writer.hpp"
#include "tests/cpp/support/files.hpp"

namespace {

std::string random_cell(std::mt19937_64& rng) {
    static const std::vector<std::string> pieces = {
        ",", "\"", "\n", "\r", "\r\n", " ", "a", "Z", "0", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80",
        "\"\"", "x,y", "\t", ";", "\xEF\xBB\xBF"};
    std::uniform_int_distribution<int> len(0, 6);
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
    std::string s;
    for (int n = len(rng); n > 0; --n) s += pieces[pick(rng)];
    return s;
}

TEST(CsvRoundTrip, RandomCellsComeBackIdentical) {
    std::mt19937_64 rng(20240611);
    test_support::TempDir dir;
    std::uniform_int_distribution<std::size_t> width_dist(1, 5), rows_dist(0, 40), buf_dist(1, 64);
    std::bernoulli_distribution coin(0.5);
    for (int iteration = 0; iteration < 1500; ++iteration) {
        std::size_t width = width_dist(rng);
        std::vector<std::vector<std::string>> rows(rows_dist(rng) + 1);  // the first is the header
        for (auto& r : rows)
            for (std::size_t i = 0; i < width; ++i) r.push_back(random_cell(rng));
        // A byte-order mark at the very start of a file is skipped on reading by design.
        if (rows[0][0].starts_with("\xEF\xBB\xBF")) rows[0][0].insert(0, "x");

        // A new file each time: truncating a file that holds data can make the
        // file system flush it, which only slows the test down.
        const auto path = dir.file("rt" + std::to_string(iteration) + ".csv");
        csv::WriteOptions wo;
        wo.buffer_size = buf_dist(rng);
        {
            auto w = csv::Writer::create(path, wo);
            ASSERT_TRUE(w.has_value());
            for (const auto& r : rows) ASSERT_TRUE(w->write_record(std::span<const std::string>(r)));
            ASSERT_TRUE(w->finish());
        }

        csv::ReadOptions ro;
        ro.buffer_size = buf_dist(rng);
        ro.strict_width = true;
        ro.bare_cr_ends_record = coin(rng);
        ro.skip_empty_lines = coin(rng);
        auto reader = csv::Reader::open(path, ro);
        ASSERT_TRUE(reader.has_value());
        ASSERT_TRUE(reader->read_header());
        std::vector<std::vector<std::string>> back{reader->header().to_strings()};
        csv::Record rec;
        for (;;) {
            auto r = reader->next(rec);
            ASSERT_TRUE(r.has_value()) << r.error().render() << " in iteration " << iteration;
            if (!*r) break;
            back.push_back(rec.to_strings());
        }
        ASSERT_EQ(back, rows) << "iteration " << iteration;
        std::filesystem::remove(path);
    }
}

}  // namespace
