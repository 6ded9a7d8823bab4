// The offering documents phase, S-1 and 424B runs, over written documents and
// the real 424B4: offering terms, selling stockholders with their persons,
// underwriters, use of proceeds, labels, counters, the 424B6 left out.
#include <gtest/gtest.h>

#include "sec/extract/offering_phase.hpp"
#include "tests/cpp/extract_phases/phase_fixture.hpp"

namespace ex = sec::extract;
using namespace extract_test;
using namespace phases_test;

namespace {

constexpr std::string_view REGISTRATION = R"HTML(<html><body>
<p><b>PRELIMINARY PROSPECTUS</b></p>
<p>4,000,000 Shares</p><p>Tailspin Robotics, Inc.</p><p>Common Stock</p>
<p>This is the initial public offering of Tailspin Robotics, Inc. We are offering 3,000,000 shares of our common stock
and the selling stockholders named in this prospectus are offering 1,000,000 shares.</p>
<p>The initial public offering price is $12.50 per share.</p>
<p>We estimate that the gross proceeds to us will be $37.5 million and the net proceeds to us will be approximately
$34.2&nbsp;million.</p>
<h2>USE OF PROCEEDS</h2>
<p>We intend to use the net proceeds of $34.2 million from this offering to expand our manufacturing capacity and for
working capital.</p>
<h2>SELLING STOCKHOLDERS</h2>
<table>
<tr><th>Name of Selling Stockholder</th><th>Shares Owned Before the Offering</th><th>Shares Offered</th>
<th>Shares Owned After the Offering</th></tr>
<tr><td>Priya N. Raman</td><td>900,000</td><td>600,000</td><td>300,000</td></tr>
<tr><td>PRIYA N RAMAN</td><td>500,000</td><td>400,000</td><td>100,000</td></tr>
</table>
<h2>UNDERWRITING</h2>
<p>Each underwriter named below has severally agreed to purchase the number of shares set forth opposite its name.</p>
<table>
<tr><td><b>Underwriter</b></td><td><b>Number of Shares</b></td></tr>
<tr><td>Cowen and Company, LLC</td><td>2,400,000</td></tr>
<tr><td>Needham &amp; Company, LLC</td><td>1,600,000</td></tr>
<tr><td>Total</td><td>4,000,000</td></tr>
</table>
</body></html>
)HTML";

constexpr std::string_view SUPPLEMENT = R"HTML(<html><body>
<p>PROSPECTUS SUPPLEMENT</p>
<h2>USE OF PROCEEDS</h2>
<p>We intend to use the net proceeds from the sale of the notes to refinance our outstanding term loan due 2026 and
for general corporate purposes.</p>
</body></html>
)HTML";

}  // namespace

TEST(OfferingPhase, BothRuns) {
    RawTier t;
    lay_out(t, {{"0000000066", "000000006624000001", "s1a.htm", std::string(REGISTRATION), "S-1/A"},
                {"0000000066", "000000006624000002", "s1.htm", "<p>Registration statement.</p>", "S-1"},
                {"0000000066", "000000006624000003", "b3.htm", std::string(SUPPLEMENT), "424B3"},
                {"0000000066", "000000006624000004", "b4.htm", "\xe2\x82", "424B4"},
                // 424B6 belongs to neither run.
                {"0000000066", "000000006624000005", "b6.htm", std::string(REGISTRATION), "424B6"}});
    const ex::ExtractSummary s = run_ok(t);
    EXPECT_EQ(s.s1.files_read, 1u);  // s1.htm has nothing and counts nowhere
    EXPECT_EQ(s.s1.parse_errors, 0u);
    EXPECT_EQ(s.s1.rows_written, 6u);
    EXPECT_EQ(s.prospectus.files_read, 1u);
    EXPECT_EQ(s.prospectus.parse_errors, 1u);  // b4.htm ends inside a character
    EXPECT_EQ(s.prospectus.rows_written, 2u);  // b6.htm is in neither run
    const std::string acc = "0000000066-24-000001";
    const std::string s1 = tail("S-1", acc, "66", "s1a.htm");
    // The supplement offers notes off the shelf: its row has the type alone.
    EXPECT_EQ(rows_with(t, "offering"),
              (std::vector<std::string>{acc + "-offering,66,ipo,3000000,12.5,37500000,34200000,USD,," + s1,
                                        "0000000066-24-000003-offering,66,shelf,,,,,USD,," +
                                            tail("424B", "0000000066-24-000003", "66", "b3.htm")}));
    // Two spellings of one holder: one person (the first spelling), two rows each with its own name.
    EXPECT_EQ(rows_with(t, "selling_stockholder"),
              (std::vector<std::string>{
                  acc + "-ss-0,p-priya-n-raman,Priya N. Raman,66,900000,600000,300000,,," + s1,
                  acc + "-ss-1,p-priya-n-raman,PRIYA N RAMAN,66,500000,400000,100000,,," + s1,
              }));
    EXPECT_EQ(rows_with(t, "person"), std::vector<std::string>{"p-priya-n-raman,Priya N. Raman,"});
    EXPECT_EQ(rows_with(t, "underwriter"),
              (std::vector<std::string>{
                  acc + "-uw-0,\"Cowen and Company, LLC\",66,,2400000,," + s1,
                  acc + "-uw-1,\"Needham & Company, LLC\",66,,1600000,," + s1,
              }));
    const auto uop = rows_with(t, "use_of_proceeds");
    ASSERT_EQ(uop.size(), 2u);
    EXPECT_TRUE(uop[0].starts_with(acc + "-uop,66,,34200000,\"We intend to use the net proceeds of $34.2 million"));
    EXPECT_TRUE(uop[0].ends_with(s1));
    // A use of proceeds without an amount, under the 424B label.
    EXPECT_EQ(uop[1], "0000000066-24-000003-uop,66,,,We intend to use the net proceeds from the sale of the notes to "
                      "refinance our outstanding term loan due 2026 and for general corporate purposes.," +
                          tail("424B", "0000000066-24-000003", "66", "b3.htm"));
}

TEST(OfferingPhase, RealProspectus) {
    const auto dir = real_sec() / "offering";
    if (!std::filesystem::is_directory(dir)) GTEST_SKIP() << test_support::REALDATA_ABSENT;
    RawTier t;
    lay_out(t, {{"923139", "000114036124000001", "flushing-424b4.html",
                 test_support::read_file(dir / "flushing-424b4.html"), "424B4"}});
    const ex::ExtractSummary s = run_ok(t);
    EXPECT_EQ(s.prospectus.files_read, 1u);
    EXPECT_EQ(s.prospectus.parse_errors, 0u);
    EXPECT_EQ(s.prospectus.rows_written, 5u);
    // Flushing Financial's notes offering: the three underwriters the prospectus names, and its use of proceeds,
    // whose amount the document leaves blank.
    const std::string b4 = tail("424B", "0001140361-24-000001", "923139", "flushing-424b4.html");
    EXPECT_EQ(rows_with(t, "underwriter"),
              (std::vector<std::string>{
                  "0001140361-24-000001-uw-0,\"Keefe, Bruyette & Woods, Inc.\",923139,,,," + b4,
                  "0001140361-24-000001-uw-1,Piper Sandler & Co.,923139,,,," + b4,
                  "0001140361-24-000001-uw-2,\"Raymond James & Associates, Inc.\",923139,,,," + b4,
              }));
    EXPECT_EQ(rows_with(t, "use_of_proceeds",
                        "0001140361-24-000001-uop,923139,,,\"We estimate that the net proceeds from this offering will "
                        "be approximately $ after deducting the underwriting discount")
                  .size(),
              1u);
    // A takedown off the shelf whose share count, price and proceeds are all left blank.
    EXPECT_EQ(rows_with(t, "offering"),
              std::vector<std::string>{"0001140361-24-000001-offering,923139,shelf,,,,,USD,," + b4});
    EXPECT_EQ(s.s1.files_read + s.s1.rows_written, 0u);
}
