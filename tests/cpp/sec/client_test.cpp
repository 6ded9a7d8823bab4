// SEC client: user-agent checks and warning, the HttpError -> SecError mapping.
#include <gtest/gtest.h>

#include "sec/client.hpp"
#include "tests/cpp/sec/sec_server.hpp"

using sec_test::SecServer;

// Each agent here is refused with MissingUserAgent. That covers empty text, text that is only
// white space (Unicode spaces included), and text carrying a control byte (CR, LF, NUL or DEL)
// even when a name and address are present. The rendered message must begin with the fixed
// identification hint.
TEST(SecClientAgent, Refused) {
    struct Case { std::string agent; sec::SecError::Kind kind; };
    // The NUL case is built with an explicit length of 12, so the byte after "c" and the "x" are
    // kept; a plain literal would end at the NUL.
    const std::vector<Case> cases = {
        {"", sec::SecError::Kind::MissingUserAgent},
        {"   ", sec::SecError::Kind::MissingUserAgent},
        {"\t\n\xc2\xa0\xe3\x80\x80", sec::SecError::Kind::MissingUserAgent},  // tab, LF, NBSP, ideographic space
        {"Name a@b.c\r\nX-Injected: 1", sec::SecError::Kind::MissingUserAgent},
        {"Name\na@b.c", sec::SecError::Kind::MissingUserAgent},
        {std::string("Name a@b.c\0x", 12), sec::SecError::Kind::MissingUserAgent},
        {"Name\x7f a@b.c", sec::SecError::Kind::MissingUserAgent},
    };
    for (const Case& c : cases) {
        ::testing::internal::CaptureStderr();
        auto r = sec::SecClient::create(c.agent, 10, 3);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");  // no warning for a refused agent
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().kind, c.kind);
        EXPECT_TRUE(r.error().render().starts_with(
            "missing or invalid User-Agent \xe2\x80\x94 SEC requires identification, e.g. "));
    }
    // A valid agent does not rescue a rate of zero: creation fails with a decode-error message
    // instead of an agent error.
    auto zero = sec::SecClient::create("Name a@b.c", 0, 3);
    ASSERT_FALSE(zero);
    EXPECT_EQ(zero.error().render(), "decode error: rate_per_sec must be > 0");
}

TEST(SecClientAgent, TrimmedAgentIsSentAndWarnedAbout) {
    // Trimming removes Unicode white space at both ends, here an em space, a next-line character
    // and CR LF. Inner text and non-space multibyte letters are left untouched.
    EXPECT_EQ(sec::trim_user_agent("\xe2\x80\x83 Acme ops@acme.test\xc2\x85\r\n"), "Acme ops@acme.test");
    EXPECT_EQ(sec::trim_user_agent("\xc3\xa9 x \xc3\xa9"), "\xc3\xa9 x \xc3\xa9");  // é is not white space

    SecServer server;
    server.answer("/x", 200, "ok");
    ::testing::internal::CaptureStderr();
    // Surrounding blanks are trimmed without any warning when the trimmed agent contains '@'.
    auto quiet = sec::SecClient::create("  Acme ops@acme.test\t", 10, 3);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    ASSERT_TRUE(quiet);
    EXPECT_EQ(*quiet->user_agent, "Acme ops@acme.test");

    ::testing::internal::CaptureStderr();
    // An agent without '@' produces exactly one stderr line naming the trimmed value, yet creation
    // still succeeds.
    auto loud = sec::SecClient::create("  Acme Research  ", 10, 3);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "vormel-sec: user_agent='Acme Research' has no '@' \xe2\x80\x94 SEC may 403. "
              "Use 'Name email@domain' format.\n");
    ASSERT_TRUE(loud);  // construction goes on
    ASSERT_TRUE(loud->get(server.base() + "x"));
    ASSERT_TRUE(quiet->get(server.base() + "x"));
    // The server records each request's User-Agent in arrival order, showing that the trimmed
    // agent is the one sent.
    EXPECT_EQ(server.agents(), (std::vector<std::string>{"Acme Research", "Acme ops@acme.test"}));
}

// Status 429 and the whole 500 to 599 range map to the rate-limited message, whose count 3 is the
// third argument given to create. Other statuses, including 499 and 600, become a bad response
// naming status and URL. Transport and io errors keep their own prefixes.
TEST(SecClientMapping, HttpErrors) {
    auto client = sec::SecClient::create("Name a@b.c", 10, 3);
    ASSERT_TRUE(client);
    struct Case { http::HttpError in; std::string want; };
    const std::vector<Case> cases = {
        {http::HttpError::status_error(429, "u"), "rate limited by SEC after 3 retries; back off and try again later"},
        {http::HttpError::status_error(500, "u"), "rate limited by SEC after 3 retries; back off and try again later"},
        {http::HttpError::status_error(599, "u"), "rate limited by SEC after 3 retries; back off and try again later"},
        {http::HttpError::status_error(404, "http://h/a"), "bad response from SEC: 404 for http://h/a"},
        {http::HttpError::status_error(499, "u"), "bad response from SEC: 499 for u"},
        {http::HttpError::status_error(600, "u"), "bad response from SEC: 600 for u"},
        {http::HttpError::transport("Couldn't connect"), "http error: Couldn't connect"},
        {http::HttpError::io("Permission denied"), "io error: Permission denied"},
    };
    for (const Case& c : cases) EXPECT_EQ(client->map_http_error(c.in).render(), c.want);
}

TEST(SecClientMapping, ThroughTheWire) {
    SecServer server;
    server.answer("/busy", 503);
    auto client = sec::SecClient::create("Name a@b.c", 1000, 3, 1);
    ASSERT_TRUE(client);
    // A 404 is reported at once as a bad response, with no retry, as the request count below
    // confirms.
    auto missing = client->get(server.base() + "nothing");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().render(), "bad response from SEC: 404 for " + server.base() + "nothing");
    ::testing::internal::CaptureStderr();
    // The retries happen inside this call; whatever they write to stderr is captured around it and
    // discarded.
    auto busy = client->get(server.base() + "busy");
    ::testing::internal::GetCapturedStderr();
    ASSERT_FALSE(busy);
    EXPECT_EQ(busy.error().kind, sec::SecError::Kind::RateLimited);
    EXPECT_EQ(busy.error().number, 3u);
    // One request for the 404 plus four for the 503: the first attempt and three retries, matching
    // the number carried in the error.
    EXPECT_EQ(server.requests().size(), 1u + 4u);
}
