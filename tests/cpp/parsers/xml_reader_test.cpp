// The XML pull reader: the events it gives for the markup the filing readers
// meet, its failures, and reading a file through a small buffer.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>
#include <optional>
#include <cctype>
#include <unistd.h>

#include "sec/parsers/xml_reader.hpp"

namespace {

using sec::parsers::xml_reader::EventKind;
using sec::parsers::xml_reader::Reader;
using sec::parsers::xml_reader::raw_attribute;

// The events of a document in a compact notation: S:name, E:name, Y:name
// (empty element), T:text, R:reference, then "$" at the end or "!fail".
// Adjacent text events are joined, so a trace does not depend on how the input was sliced.
std::string trace(Reader reader) {
    std::vector<std::string> items;
    bool last_text = false;
    // The tail stays "(runaway)" only when 100000 events pass without an Eof or a failure, so a
    // reader that never ends gives a trace no expectation matches instead of hanging the test.
    std::string tail = "(runaway)";
    for (int guard = 0; guard < 100000; ++guard) {
        auto event = reader.next();
        // A next() with no value is a failure, and the trace stops there, so nothing a reader
        // might give after failing is ever recorded.
        if (!event) {
            tail = "!fail";
            break;
        }
        if (event->kind == EventKind::Eof) {
            tail = "$";
            break;
        }
        // A text right after a text is appended to the previous item, so "12<!-- note -->34" gives
        // one "T:1234" however the reader splits the text around the comment.
        if (event->kind == EventKind::Text && last_text) {
            items.back() += std::string(event->raw);
            continue;
        }
        // Set after the merge check, so any other event, a reference included, ends a text run:
        // "x&amp;y" stays "T:x R:amp T:y".
        last_text = event->kind == EventKind::Text;
        switch (event->kind) {
        case EventKind::Start: items.push_back("S:" + std::string(event->name)); break;
        case EventKind::End: items.push_back("E:" + std::string(event->name)); break;
        case EventKind::Empty: items.push_back("Y:" + std::string(event->name)); break;
        case EventKind::Text: items.push_back("T:" + std::string(event->raw)); break;
        // A reference shows by its name as written, with no decoding: "&#65;" gives "R:#65".
        case EventKind::Reference: items.push_back("R:" + std::string(event->name)); break;
        case EventKind::Eof: break;
        }
    }
    std::string out;
    // A space follows every item, so a text that ends in a space shows two spaces before the next
    // item, as in "T:fish  !fail".
    for (const auto& item : items) out += item + " ";
    return out + tail;
}

// One document with the trace it must give. The label names the case in messages and, through the
// name generator, in the test name.
struct TraceCase {
    const char* label;
    std::string document;
    std::string expected;
};

// Googletest finds this overload by argument-dependent lookup and prints a failing parameter as
// its label instead of the document's bytes.
void PrintTo(const TraceCase& c, std::ostream* os) { *os << c.label; }

class ReaderEvents : public ::testing::TestWithParam<TraceCase> {};

TEST_P(ReaderEvents, GivesTheEventsAsWritten) {
    const auto& c = GetParam();
    EXPECT_EQ((trace(Reader::over(c.document))), c.expected) << c.label;
}

// Each case gives the full trace. The DOCTYPE cases expect the entity left as a reference event,
// never expanded and never fetched, and the open-elements case ends with "$" rather than a
// failure.
INSTANTIATE_TEST_SUITE_P(
    Markup, ReaderEvents,
    ::testing::Values(
        TraceCase{"plain element", "<a>x</a>", "S:a T:x E:a $"},
        TraceCase{"empty element is one event", "<a><b/><c x='1' /></a>", "S:a Y:b Y:c E:a $"},
        TraceCase{"start and end pair stays two events", "<a><b></b></a>", "S:a S:b E:b E:a $"},
        TraceCase{"each reference is its own event", "<a>x&amp;y&#65;&#x42;&lt;</a>",
                  "S:a T:x R:amp T:y R:#65 R:#x42 R:lt E:a $"},
        TraceCase{"comment leaves text on both sides", "<a>12<!-- note -->34</a>", "S:a T:1234 E:a $"},
        TraceCase{"CDATA content is dropped", "<a>x<![CDATA[<b>&zz;</b>]]>y</a>", "S:a T:xy E:a $"},
        TraceCase{"declaration, doctype, processing instruction ignored",
                  "<?xml version=\"1.0\"?>\n<!DOCTYPE a>\n<?pi data?><a><?inner pi?></a>", "S:a E:a $"},
        TraceCase{"prefixed names stay as written", "<n:a xmlns:n='u'><n:b>t</n:b></n:a>",
                  "S:n:a S:n:b T:t E:n:b E:n:a $"},
        TraceCase{"read as UTF-8 whatever the declaration says",
                  "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xC3\xA9</a>", "S:a T:\xC3\xA9 E:a $"},
        TraceCase{"byte-order mark skipped", "\xEF\xBB\xBF<a/>", "Y:a $"},
        TraceCase{"blank lines before the declaration", "\xEF\xBB\xBF\n\r\n  <?xml version=\"1.0\"?>\n<a/>", "Y:a $"},
        TraceCase{"text kept as written, line ends included", "<a> x\r\n y </a>", "S:a T: x\r\n y  E:a $"},
        TraceCase{"open elements at end of input are no error", "<a><b>x</b><c>y", "S:a S:b T:x E:b S:c T:y $"},
        TraceCase{"empty input ends at once", "", "$"},
        TraceCase{"entity a DTD declares stays a reference",
                  "<!DOCTYPE a [<!ENTITY e \"boom\">]><a>&e;</a>", "S:a R:e E:a $"},
        TraceCase{"external entity never loaded",
                  "<!DOCTYPE a [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><a>&x;</a>", "S:a R:x E:a $"},
        TraceCase{"external DTD never loaded", "<!DOCTYPE a SYSTEM \"http://127.0.0.1:9/a.dtd\"><a>&q;</a>",
                  "S:a R:q E:a $"}),
    [](const auto& info) {
        // Each byte that is not a letter or digit becomes '_', so "plain element" names the test
        // "plain_element". The cast keeps bytes above 0x7F from reaching isalnum as negative
        // values.
        std::string name;
        for (char ch : std::string(info.param.label)) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

class ReaderFailures : public ::testing::TestWithParam<TraceCase> {};

TEST_P(ReaderFailures, EventsBeforeTheFaultThenFailure) {
    const auto& c = GetParam();
    EXPECT_EQ((trace(Reader::over(c.document))), c.expected) << c.label;
}

// Every event given before the fault stays in the trace: the nbsp reference reaches the caller
// before the failure, and a bare ampersand fails after the text "fish ".
INSTANTIATE_TEST_SUITE_P(
    Faults, ReaderFailures,
    ::testing::Values(TraceCase{"mismatched end tag", "<a><b>x</c></a>", "S:a S:b T:x !fail"},
                      TraceCase{"unknown entity reaches the caller first", "<a>x&nbsp;y</a>", "S:a T:x R:nbsp !fail"},
                      TraceCase{"input ends inside a tag", "<a><b", "S:a !fail"},
                      TraceCase{"bytes that are not UTF-8", "<a>\xFF</a>", "S:a !fail"},
                      TraceCase{"bare ampersand", "<a>fish & chips</a>", "S:a T:fish  !fail"},
                      TraceCase{"end tag with nothing open", "</a>", "!fail"}),
    [](const auto& info) {
        // The same label-to-name rule as the event suite.
        std::string name;
        for (char ch : std::string(info.param.label)) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

// The filing readers take names and texts as UTF-8 without checking them again,
// so every malformed sequence, wherever it stands, must fail the document.
TEST(ReaderFailures, MalformedUtf8FailsInTextNamesAndReferences) {
    const std::vector<std::string> sequences = {
        "\x80",              // continuation byte without a lead
        "\xBF",
        "\xC0\x80",          // overlong
        "\xC1\xBF",
        "\xE0\x80\xAF",      // overlong three-byte
        "\xED\xA0\x80",      // surrogate
        "\xED\xBF\xBF",
        "\xF0\x80\x80\xAF",  // overlong four-byte
        "\xF4\x90\x80\x80",  // past U+10FFFF
        "\xF5\x80\x80\x80",
        "\xF8\x88\x80\x80\x80",
        "\xFE",
        "\xFF",
        "\xC3",              // cut short
        "\xE2\x82",
        "\xF0\x9F\x98",
        "\xC3\x41",          // lead followed by ASCII
    };
    for (const auto& bad : sequences) {
        // Each sequence is tried in five places: text, start and end tag names, an empty tag's
        // name, a reference name, and an attribute name.
        for (const std::string& doc : {"<a>x" + bad + "y</a>", "<a" + bad + ">t</a" + bad + ">", "<x" + bad + "/>",
                                       "<a>&e" + bad + ";</a>", "<a b" + bad + "='1'/>"}) {
            std::string got = trace(Reader::over(doc));
            // Only the ending is checked, since the events before the failure depend on where the
            // bad bytes stand.
            EXPECT_TRUE(got.ends_with("!fail")) << got;
        }
    }
    // Valid two-byte and four-byte sequences in names and text pass through unchanged, so the
    // failures above come from the malformation and not from bytes above 0x7F.
    EXPECT_EQ((trace(Reader::over("<a\xC3\xA9>\xF0\x9F\x98\x80</a\xC3\xA9>"))), "S:a\xC3\xA9 T:\xF0\x9F\x98\x80 E:a\xC3\xA9 $");
}

TEST(ReaderFailures, FailureRepeatsAndNamesThePlace) {
    Reader reader = Reader::over("<a>\n<b></c></a>");
    std::string first;
    // At most ten events are read; the loop keeps the text of the first failure and stops.
    for (int i = 0; i < 10; ++i) {
        auto e = reader.next();
        if (!e) {
            first = e.error();
            break;
        }
    }
    EXPECT_NE(first.find("line 2"), std::string::npos) << first;
    // A next() after a failure gives the same error again rather than resuming or ending.
    auto again = reader.next();
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error(), first);
}

TEST(ReaderEvents, TagRawBytesCarryTheAttributes) {
    // The first next() takes the root's start event; raw then holds each following tag's bytes
    // exactly as written, quotes and references included.
    Reader reader = Reader::over("<root><footnoteId id=\"F1\"/><footnote id='F&amp;2'>t</footnote></root>");
    ASSERT_TRUE(reader.next());
    auto empty = reader.next();
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->kind, EventKind::Empty);
    EXPECT_EQ(empty->raw, "<footnoteId id=\"F1\"/>");
    auto start = reader.next();
    ASSERT_TRUE(start);
    EXPECT_EQ(start->raw, "<footnote id='F&amp;2'>");
    // raw_attribute returns the value undecoded, so "&amp;" stays in it.
    EXPECT_EQ(raw_attribute(start->raw, "id"), "F&amp;2");
}

TEST(RawAttribute, FirstExactMatchOrNothing) {
    struct Case {
        std::string tag;
        std::optional<std::string> expected;
    };
    // The name match is exact and case-sensitive: "xid" and "ID" do not count, a duplicate gives
    // its first value, spaces and a newline may stand around '=', and an empty value is found as
    // "" rather than as nothing.
    const std::vector<Case> cases = {
        {"<f id=\"F1\">", "F1"},
        {"<f id='F1'/>", "F1"},
        {"<f  x=\"1\"\n id = \"F2\" >", "F2"},
        {"<f id=\"\"/>", ""},
        {"<f xid=\"F1\" ID=\"F2\">", std::nullopt},
        {"<f id=\"A\" id=\"B\">", "A"},
        {"<f>", std::nullopt},
        {"<f/>", std::nullopt},
        {"<f broken id=\"F1\">", std::nullopt},  // a malformed attribute before it hides it
        {"<f x=\"1 id=\"F1\">", std::nullopt},
    };
    for (const auto& c : cases) {
        auto got = raw_attribute(c.tag, "id");
        if (c.expected) {
            ASSERT_TRUE(got) << c.tag;
            EXPECT_EQ(*got, *c.expected) << c.tag;
        } else {
            EXPECT_FALSE(got) << c.tag;
        }
    }
}

// The name runs from after '<' to the first space, tab, newline, '/' or '>'; a tag that does not
// begin with '<', or an empty one, gives "".
TEST(XmlReader, TagNames) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"<f id=\"1\">", "f"},        {"<sch:edgarSubmission\n xmlns:sch=\"x\">", "sch:edgarSubmission"},
        {"<f/>", "f"},                 {"<f>", "f"},
        {"<f\tid='1'>", "f"},          {"f id=\"1\">", ""},
        {"", ""},
    };
    for (const auto& [tag, name] : cases) EXPECT_EQ(sec::parsers::xml_reader::tag_name(tag), name) << tag;
}

// The root's start tag from a document's first bytes: what may stand before
// it is passed over, quotes and an internal subset may hold a '>', and a head
// that ends first, or holds anything else before the root, shows none.
TEST(XmlReader, RootStartTag) {
    // A '>' inside a quoted attribute, a processing instruction, a comment or the internal subset
    // does not end the search. CDATA, text or an end tag before the root, and a head that ends
    // first, give nothing.
    const std::pair<std::string_view, std::optional<std::string_view>> cases[] = {
        {"<a/>", "<a/>"},
        {"\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<ns:root xmlns:ns=\"x\"><b/>", "<ns:root xmlns:ns=\"x\">"},
        {"<?xml-stylesheet href=\"a>b\"?><!-- <fake> --><root a='>'>", "<root a='>'>"},
        {"<!DOCTYPE r [ <!ENTITY e \"a>b\"> <!-- ] > --> ]>\n<r>", "<r>"},
        {"<!DOCTYPE r SYSTEM \"r.dtd\"><r x=\"1\"/>", "<r x=\"1\"/>"},
        {"<?xml version=\"1.0\"?>\n<!-- a comment that goes on", std::nullopt},
        {"<root attr=\"cut", std::nullopt},
        {"<![CDATA[x]]><root>", std::nullopt},
        {"text <root>", std::nullopt},
        {"</root>", std::nullopt},
        {"< root>", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [head, tag] : cases) EXPECT_EQ(sec::parsers::xml_reader::root_start_tag(head), tag) << head;
}

// Readers on one thread share parsers one after another: nothing a reader saw
// (a declared entity, a failure, open elements, the line count) reaches the next.
TEST(ReaderReuse, EarlierReadersLeaveNoTrace) {
    {
        // Dropped with two elements open and the document unread.
        Reader abandoned = Reader::over("<a><b>text");
        ASSERT_TRUE(abandoned.next());
    }
    // The declared entity still shows as "R:e", so the declaration expands nothing; the next
    // reader, without it, fails at "&e;", so no declaration carries over.
    EXPECT_EQ((trace(Reader::over("<!DOCTYPE a [<!ENTITY e \"boom\">]><a>&e;</a>"))), "S:a R:e E:a $");
    EXPECT_EQ((trace(Reader::over("<a>&e;</a>"))), "S:a R:e !fail");
    EXPECT_EQ((trace(Reader::over("<a>\n\n\n</b>"))), "S:a T:\n\n\n !fail");
    Reader reader = Reader::over("<a>\n<b></c></a>");
    std::string failure;
    for (int i = 0; i < 10 && failure.empty(); ++i)
        if (auto e = reader.next(); !e) failure = e.error();
    EXPECT_NE(failure.find("line 2"), std::string::npos) << failure;
    // A whole document after these failures still traces to its end.
    EXPECT_EQ((trace(Reader::over("<x>1</x>"))), "S:x T:1 E:x $");
}

TEST(ReaderReuse, ManyReadersAliveAtOnceKeepTheirOwnDocuments) {
    std::vector<std::string> docs;
    std::vector<Reader> readers;
    // Twelve documents of the form "<r0>0</r0>", each with its own name and text, so a reader that
    // gave another's events would show a wrong number.
    for (int i = 0; i < 12; ++i) docs.push_back("<r" + std::to_string(i) + ">" + std::to_string(i) + "</r" + std::to_string(i) + ">");
    for (const auto& d : docs) readers.push_back(Reader::over(d));
    // Interleaved: one event from each in turn.
    std::vector<std::string> seen(docs.size());
    for (int round = 0; round < 4; ++round) {
        for (std::size_t i = 0; i < readers.size(); ++i) {
            auto e = readers[i].next();
            ASSERT_TRUE(e);
            // Each event records its kind as a number, then the text for a text event or the name
            // for the others. The expected string relies on Start, Text, End and Eof converting to
            // 0, 3, 1 and 5.
            seen[i] += std::to_string(static_cast<int>(e->kind)) + std::string(e->kind == EventKind::Text ? e->raw : e->name) + ";";
        }
    }
    for (std::size_t i = 0; i < docs.size(); ++i) {
        std::string n = std::to_string(i);
        EXPECT_EQ(seen[i], "0r" + n + ";3" + n + ";1r" + n + ";5;") << i;
    }
    // Readers 0 to 2 stay; a new reader is then assigned over reader 1 and must trace document 7
    // alone.
    readers.erase(readers.begin() + 3, readers.end());
    readers[1] = Reader::over(docs[7]);
    EXPECT_EQ((trace(std::move(readers[1]))), "S:r7 T:7 E:r7 $");
}

TEST(ReaderReuse, ThreadsReadAtTheSameTime) {
    const std::string doc = "<a x='1'><b>t&amp;u</b><c/></a>";
    const std::string expected = "S:a S:b T:t R:amp T:u E:b Y:c E:a $";
    std::vector<std::string> results(4);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < results.size(); ++t)
        threads.emplace_back([&, t] {
            // Each thread traces the document 300 times and records the first trace that differs,
            // so a thread that saw a wrong trace fails the check below with it.
            for (int i = 0; i < 300; ++i) {
                std::string got = trace(Reader::over(doc));
                if (got != expected) {
                    results[t] = got;
                    return;
                }
            }
            // Reached only when all 300 traces matched.
            results[t] = expected;
        });
    for (auto& th : threads) th.join();
    for (const auto& r : results) EXPECT_EQ(r, expected);
}

// Writes the given bytes to a new file in the temporary folder and removes it when destroyed. The
// name joins the process id with a counter, so each file has its own name within a run.
class TempFile {
public:
    explicit TempFile(const std::string& content) {
        path_ = std::filesystem::temp_directory_path() /
                ("xml_reader_" + std::to_string(::getpid()) + "_" + std::to_string(counter_++) + ".xml");
        // The temporary stream is flushed and closed at the end of this statement, so the file is
        // complete before the constructor returns.
        std::ofstream(path_, std::ios::binary) << content;
    }
    ~TempFile() { std::filesystem::remove(path_); }
    const std::filesystem::path& path() const { return path_; }

private:
    static inline int counter_ = 0;
    std::filesystem::path path_;
};

TEST(ReaderFile, SmallBufferGivesTheSameEventsAsMemory) {
    // A byte-order mark and blank lines come first, and each of the 200 rows holds a named
    // reference, a character reference, a comment, an empty element and a CDATA section.
    std::string doc = "\xEF\xBB\xBF\n\n<?xml version=\"1.0\"?>\n<t:table xmlns:t='u'>";
    for (int i = 0; i < 200; ++i)
        doc += "<t:row n=\"" + std::to_string(i) + "\"><v>AT&amp;T &#8364; " + std::to_string(i * 7) +
               "</v><!-- c --><e/><![CDATA[skip]]></t:row>\n";
    doc += "</t:table>";
    TempFile file(doc);
    // Buffers of 1 and 7 bytes split tags, references and multi-byte sequences across reads; each
    // trace must match the one read from memory.
    for (std::size_t buffer : {1u, 7u, 64u, 8192u}) {
        auto reader = Reader::open(file.path(), buffer);
        ASSERT_TRUE(reader) << reader.error();
        EXPECT_EQ((trace(std::move(*reader))), (trace(Reader::over(doc)))) << buffer;
    }
}

TEST(ReaderFile, TruncatedBetweenTagsEndsWithoutFailure) {
    // The file stops inside the text of three open elements; as with a string, that ends the
    // document without a failure.
    TempFile file("<t><r><v>1</v></r><r><v>2</v></r><r><v>3");
    auto reader = Reader::open(file.path(), 4);
    ASSERT_TRUE(reader);
    EXPECT_EQ((trace(std::move(*reader))),
              "S:t S:r S:v T:1 E:v E:r S:r S:v T:2 E:v E:r S:r S:v T:3 $");
}

TEST(ReaderFile, OpenFailures) {
    // The error text must name the path that could not be opened.
    auto missing = Reader::open("/nonexistent/dir/file.xml");
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().find("/nonexistent/dir/file.xml"), std::string::npos);

    // A NUL would make the system open a different, shorter name.
    TempFile file("<a/>");
    // The length 7 keeps the NUL, which building the string from the literal alone would cut off.
    std::string with_nul = file.path().native() + std::string("\0.other", 7);
    EXPECT_FALSE(Reader::open(with_nul));

    // A directory opens but cannot be read.
    auto dir = Reader::open(std::filesystem::temp_directory_path());
    // Only checked when the open succeeds; a directory that opens must fail at its first read,
    // before any event.
    if (dir) {
        EXPECT_EQ(trace(std::move(*dir)), "!fail");
    }
}

}  // namespace
