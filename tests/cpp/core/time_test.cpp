// UTC time texts both ways, file modification times and ages in days.
#include "core/time.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <fcntl.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/cpp/support/files.hpp"

using namespace std::chrono;
using core::UtcTime;

namespace {

// Parses an RFC 3339 text for a test. On failure it records the parser's error next to the input
// and returns a default UtcTime, so the calling test keeps running instead of dereferencing an
// empty result.
UtcTime at(std::string_view rfc3339) {
    auto t = core::parse_rfc3339(rfc3339);
    EXPECT_TRUE(t) << rfc3339 << ": " << t.error();
    return t ? *t : UtcTime{};
}

}  // namespace

// Each input is turned into UTC. The fraction prints as 3, 6 or 9 digits, whichever is shortest:
// ".5" becomes ".500", ".000123" keeps six digits, and a tenth digit is dropped. Lowercase "t"/"z"
// and a space separator are read. An offset of -00:30 moves 12:00 local to 12:30 UTC.
TEST(Rfc3339, FormatsWithEitherSuffixAndTheShortestFraction) {
    struct Case {
        std::string in;
        std::string offset_form;
        std::string z_form;
    };
    const std::vector<Case> cases = {
        {"2024-05-01T12:00:00Z", "2024-05-01T12:00:00+00:00", "2024-05-01T12:00:00Z"},
        {"2024-05-01T14:00:00+02:00", "2024-05-01T12:00:00+00:00", "2024-05-01T12:00:00Z"},
        {"2024-05-01t12:00:00.5z", "2024-05-01T12:00:00.500+00:00", "2024-05-01T12:00:00.500Z"},
        {"2024-05-01 12:00:00.000123-00:30", "2024-05-01T12:30:00.000123+00:00", "2024-05-01T12:30:00.000123Z"},
        {"1999-12-31T23:59:59.000000001Z", "1999-12-31T23:59:59.000000001+00:00", "1999-12-31T23:59:59.000000001Z"},
        {"2024-02-29T00:00:00.1234567891Z", "2024-02-29T00:00:00.123456789+00:00", "2024-02-29T00:00:00.123456789Z"},
    };
    for (const auto& c : cases) {
        const UtcTime t = at(c.in);
        EXPECT_EQ(core::format_rfc3339(t), c.offset_form) << c.in;
        EXPECT_EQ(core::format_rfc3339(t, core::UtcSuffix::Z), c.z_form) << c.in;
        // Both printed forms must parse back to the very same instant, so formatting loses
        // nothing.
        EXPECT_EQ(at(c.offset_form), t);
        EXPECT_EQ(at(c.z_form), t);
    }
}

TEST(Rfc3339, RefusesWhatIsNotOne) {
    for (std::string_view bad : {"", "2024-05-01", "2024-5-01T12:00:00Z", "2024-05-01T12:00:00",
                                 "2024-05-01T12:00:00+0200", "2024-02-30T00:00:00Z", "2024-05-01T24:00:00Z",
                                 "2024-05-01T12:00:00Zx", "2024-05-01T12:00:00.Z", "2024-05-01T12:00:00+24:00"}) {
        auto t = core::parse_rfc3339(bad);
        EXPECT_FALSE(t) << bad;
        // error() is only read when the parse failed. Each refusal must say why.
        if (!t) {
            EXPECT_FALSE(t.error().empty()) << bad;
        }
    }
}

// The day name must agree with the date: 2024-05-01 is a Wednesday, so "Thu" is refused. Trailing
// text and the RFC 3339 form are refused too.
TEST(HttpDate, RoundTripsAndChecksTheDayName) {
    const UtcTime t = at("2024-05-01T12:00:00Z");
    EXPECT_EQ(core::format_http_date(t), "Wed, 01 May 2024 12:00:00 GMT");
    EXPECT_EQ(core::parse_http_date("Wed, 01 May 2024 12:00:00 GMT"), t);
    EXPECT_FALSE(core::parse_http_date("Thu, 01 May 2024 12:00:00 GMT"));
    EXPECT_FALSE(core::parse_http_date("Wed, 01 May 2024 12:00:00 GMT x"));
    EXPECT_FALSE(core::parse_http_date("2024-05-01T12:00:00Z"));
}

// Dates past what an instant in nanoseconds holds are no date, not an overflow.
TEST(HttpDate, OutsideTheRepresentableRangeIsNoDate) {
    struct Case {
        std::string_view http;
        std::string_view rfc3339;  // the same instant; empty when there is none
    };
    // The edges are whole seconds: 2262-04-11T23:47:16 is the last one an instant can hold, and
    // 1677-09-21T00:12:44 is the first. One second further either way gives no date.
    const std::vector<Case> cases = {
        {"Fri, 11 Apr 2262 23:47:16 GMT", "2262-04-11T23:47:16Z"},
        {"Fri, 11 Apr 2262 23:47:17 GMT", ""},
        {"Sat, 12 Apr 2262 00:00:00 GMT", ""},
        {"Fri, 31 Dec 9999 23:59:59 GMT", ""},
        {"Tue, 21 Sep 1677 00:12:44 GMT", "1677-09-21T00:12:44Z"},
        {"Tue, 21 Sep 1677 00:12:43 GMT", ""},
    };
    for (const Case& c : cases) {
        auto t = core::parse_http_date(c.http);
        if (c.rfc3339.empty()) {
            EXPECT_FALSE(t) << c.http;
        } else {
            EXPECT_EQ(t, at(c.rfc3339)) << c.http;
        }
    }
    // The RFC 3339 parser reports these with exactly "date out of range". A single nanosecond past
    // the top (".854775808") is enough. The offset -00:01 pushes the UTC instant one minute later,
    // past the limit.
    for (std::string_view bad : {"2262-04-11T23:47:16.854775808Z", "2262-04-11T23:47:17Z", "2262-04-11T23:47:16-00:01",
                                 "9999-12-31T23:59:59Z", "1677-09-21T00:12:43Z", "0000-01-01T00:00:00Z"}) {
        auto t = core::parse_rfc3339(bad);
        EXPECT_FALSE(t) << bad;
        if (!t) {
            EXPECT_EQ(t.error(), "date out of range") << bad;
        }
    }
    // The last instant that can be held prints with all nine fraction digits.
    EXPECT_EQ(core::format_rfc3339(at("2262-04-11T23:47:16.854775807Z")), "2262-04-11T23:47:16.854775807+00:00");
}

// 1999 ms truncates to one whole second, giving 1/86400. A time twelve hours in the future gives a
// negative age of -0.5.
TEST(Age, WholeSecondsTruncatedTowardZeroOverADay) {
    const UtcTime now = at("2024-05-10T00:00:00Z");
    EXPECT_DOUBLE_EQ(core::age_days(at("2024-05-09T00:00:00Z"), now), 1.0);
    EXPECT_DOUBLE_EQ(core::age_days(now - milliseconds(1999), now), 1.0 / 86400);
    EXPECT_DOUBLE_EQ(core::age_days(now + hours(12), now), -0.5);
    EXPECT_DOUBLE_EQ(core::age_days(now, now), 0.0);
}

TEST(FileTime, ModificationTimeAndAgeOfAFile) {
    test_support::TempDir dir;
    const auto file = dir.path() / "f";
    test_support::write_file(file, "x");
    // 2024-05-01T12:00:00.25Z
    timespec times[2] = {{1714564800, 250000000}, {1714564800, 250000000}};
    // Sets both the access and the modification time. Flag 0 follows a symlink.
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    EXPECT_EQ(core::file_mtime(file), at("2024-05-01T12:00:00.25Z"));
    // Passing now explicitly makes the age fixed rather than dependent on the clock.
    auto age = core::file_age_days(file, at("2024-05-04T18:00:00Z"));
    ASSERT_TRUE(age);
    EXPECT_DOUBLE_EQ(*age, (3 * 86400 + 6 * 3600 - 1) / 86400.0);  // 3 d 5 h 59 min 59.75 s, truncated
    // A missing file yields an empty result, not an exception. This holds also for file_age_days
    // called without a now.
    EXPECT_FALSE(core::file_mtime(dir.path() / "missing"));
    EXPECT_FALSE(core::file_age_days(dir.path() / "missing"));
}
