// Tests of the date reader: the spellings of months and days filings use,
// the span each date covers, and what is no date.
#include "text/dates.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

namespace dates = text::dates;

// One row per find_date call. An empty `found` means no date is expected, and the other fields are
// then left unchecked. With `need_day` false a month and year alone is read, with day 0; the two
// "since June 2023." rows read the same text both ways.
struct FindCase {
    std::string label, text;
    std::string found;  // the date phrase, empty when none
    int year = 0, month = 0, day = 0;
    bool need_day = true;
};

TEST(Dates, FindsEverySpelling) {
    const std::vector<FindCase> cases = {
        {"full_name", "effective March 31, 2024.", "March 31, 2024", 2024, 3, 31},
        {"abbreviation_with_period", "effective Feb. 3, 2026, the", "Feb. 3, 2026", 2026, 2, 3},
        {"abbreviation_without_period", "on Dec 1, 2025", "Dec 1, 2025", 2025, 12, 1},
        {"sept_with_period", "as of Sept. 30, 2024", "Sept. 30, 2024", 2024, 9, 30},
        {"sep_with_period", "as of Sep. 30, 2024", "Sep. 30, 2024", 2024, 9, 30},
        {"ordinal_after_month", "from May 1st, 2020 on", "May 1st, 2020", 2020, 5, 1},
        {"ordinal_no_comma", "on August 22nd 2021", "August 22nd 2021", 2021, 8, 22},
        {"day_of_month", "as of the 9th day of March, 2024.", "9th day of March, 2024", 2024, 3, 9},
        {"day_before_month", "signed 14 July 2022 in", "14 July 2022", 2022, 7, 14},
        {"ordinal_of_month", "on the 1st of June, 2025", "1st of June, 2025", 2025, 6, 1},
        {"day_before_abbreviation", "on 3 Nov. 2023", "3 Nov. 2023", 2023, 11, 3},
        {"month_and_year_when_allowed", "since June 2023.", "June 2023", 2023, 6, 0, false},
        {"month_and_year_need_a_day", "since June 2023.", "", 0, 0, 0, true},
        {"first_by_position", "on April 2, 2025 and January 3, 2025", "April 2, 2025", 2025, 4, 2},
        {"year_out_of_range", "March 3, 1890", ""},
        {"five_digit_year", "March 3, 20245", ""},
        {"day_out_of_range", "March 32, 2024", ""},
        {"month_inside_a_word", "Remarch 3, 2024", ""},
        {"abbreviation_inside_a_word", "Janet 3, 2024", ""},
        {"lower_case_month", "march 3, 2024", ""},
        {"mixed_case_month", "MArch 3, 2024", ""},
        {"capitals_are_unsure", "MAY 3, 2024", ""},
        {"suffix_glued_to_a_word", "May 1stly, 2020", ""},
    };
    // Each case searches from offset 0. The checked span is text[begin, end), so the phrase leaves
    // out lead words such as "the" before "9th day" and the sentence's period, but keeps an
    // abbreviation's own period.
    for (const FindCase& c : cases) {
        const auto d = dates::find_date(c.text, 0, c.need_day);
        if (c.found.empty()) {
            EXPECT_FALSE(d.has_value()) << c.label;
            continue;
        }
        ASSERT_TRUE(d.has_value()) << c.label;
        EXPECT_EQ(c.text.substr(d->begin, d->end - d->begin), c.found) << c.label;
        EXPECT_EQ(d->year, c.year) << c.label;
        EXPECT_EQ(d->month, c.month) << c.label;
        EXPECT_EQ(d->day, c.day) << c.label;
    }
}

TEST(Dates, ReadsOnlyWhereAsked) {
    const std::string t = "On the 9th day of March, 2024 and";
    // The day before the month starts before `from`: not a date from there.
    EXPECT_FALSE(dates::find_date(t, t.find("day"), true).has_value());
    // read_date_at wants a date starting right at the given offset; "On" is none, so nothing is
    // read even though a date follows later in the text.
    EXPECT_FALSE(dates::read_date_at(t, 0).has_value());
    // The third argument is true here, as in find_date's `need_day`. An end of 12 equals the
    // text's length: the span takes in the abbreviation's period and the whole year.
    const auto at = dates::read_date_at("Feb. 3, 2026", 0, true);
    ASSERT_TRUE(at.has_value());
    EXPECT_EQ(at->end, 12u);
    // A month name ends with its word: "Mayor" is no month.
    EXPECT_FALSE(dates::month_at("Mayor 3, 2024", 0).has_value());
    // The length of 5 counts the period after "Sept", so a caller can step past the month name
    // with it.
    EXPECT_EQ(dates::month_at("Sept. 3", 0)->length, 5u);
    EXPECT_EQ(dates::month_at("Sept. 3", 0)->month, 9);
}

// Dates written in figures must be month/day/four-digit year. A two-digit year, a month above 12
// or a day above 31, a slash figure that runs on past the year, and a bare fraction are all
// refused.
TEST(Dates, ReadsDatesInFigures) {
    struct C {
        std::string label, text, found;
    };
    const std::vector<C> cases = {
        {"month_day_year", "effective 3/15/2025.", "3/15/2025"},
        {"leading_zeros", "on 03/05/2024, the", "03/05/2024"},
        {"two_digit_year_is_unsure", "on 3/15/25", ""},
        {"month_out_of_range", "on 13/15/2025", ""},
        {"day_out_of_range", "on 3/32/2025", ""},
        {"part_of_a_longer_figure", "page 1/3/2025/7", ""},
        {"fraction_is_no_date", "a 1/3 share", ""},
    };
    for (const C& c : cases) {
        // Unlike find_date, the search is bounded by an explicit end offset; here that is the
        // whole text.
        const auto d = dates::find_numeric_date(c.text, 0, c.text.size());
        if (c.found.empty()) {
            EXPECT_FALSE(d.has_value()) << c.label;
            continue;
        }
        ASSERT_TRUE(d.has_value()) << c.label;
        EXPECT_EQ(c.text.substr(d->begin, d->end - d->begin), c.found) << c.label;
    }
}

TEST(Dates, TellsAMonthLeftUnread) {
    struct C {
        std::string label, text;
        bool unread;
    };
    const std::vector<C> cases = {
        {"read_date", "effective March 31, 2024.", false},
        {"read_day_first", "effective the 9th day of March, 2024.", false},
        {"month_without_year", "effective as of the last business day of March.", true},
        {"abbreviation_without_year", "effective Sept. 30.", true},
        {"name_like_abbreviation", "effective when Jan Roe arrives", false},
        {"no_month", "effective immediately", false},
    };
    // True only when a month name stands in the range with no date read from it, as in "end of
    // March." A capitalized word after an abbreviation ("Jan Roe") makes it a name, not an unread
    // month.
    for (const C& c : cases) EXPECT_EQ(dates::unread_month_in(c.text, 0, c.text.size()), c.unread) << c.label;
}

}  // namespace
