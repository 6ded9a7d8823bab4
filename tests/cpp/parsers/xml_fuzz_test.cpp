// A randomized pass over the XML reader and the ownership reader: mutated
// documents never crash or hang, a file read through any buffer size gives the
// events of the same bytes in memory, and hostile shapes are refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "form4_fixtures.hpp"
#include "sec/parsers/ownership/ownership.hpp"
#include "sec/parsers/xml_reader.hpp"

namespace {

using namespace sec::parsers;
using xml_reader::EventKind;
using xml_reader::Reader;

// Events with adjacent texts joined, then how the document ended.
std::vector<std::string> events_of(Reader reader) {
    // Text events are joined so that a file reader cutting text at buffer edges gives the same
    // list as a read from memory. Joining relies on Text having the value 3; the entity test
    // expects Reference to print as 4.
    std::vector<std::string> out;
    // The 10 million call guard turns a reader that never ends into a test failure instead of a
    // hang.
    for (std::size_t guard = 0; guard < 10'000'000; ++guard) {
        auto e = reader.next();
        // The error text is dropped, so memory and file reads compare equal whenever both fail,
        // wherever each names the fault.
        if (!e) {
            out.push_back("!fail");
            return out;
        }
        if (e->kind == EventKind::Eof) {
            out.push_back("$");
            return out;
        }
        std::string item = std::to_string(static_cast<int>(e->kind)) + ":" +
                           std::string(e->kind == EventKind::Text ? e->raw : e->name);
        if (e->kind == EventKind::Text && !out.empty() && out.back().starts_with("3:")) {
            out.back() += e->raw;
            continue;
        }
        out.push_back(std::move(item));
    }
    ADD_FAILURE() << "reader did not end";
    return out;
}

// Fragments range from broken markup and entities to invalid byte sequences, a DOCTYPE with an
// internal entity, and Form 4 element names.
const std::vector<std::string> FRAGMENTS = {
    "<", ">", "/>", "</", "&", ";", "&amp;", "&#", "&#x110000;", "&nbsp;", "<!--", "-->", "<![CDATA[", "]]>",
    "<?", "?>", "<!DOCTYPE a [<!ENTITY e \"x\">]>", "\"", "'", "=", "\xFF", "\xC3", "\xE2\x82\xAC", "\0",
    "<value>", "</value>", "<footnoteId id=\"F1\"/>", "<derivativeTransaction>", "</derivativeTransaction>",
    "<transactionPricePerShare>", "</transactionPricePerShare>", "<footnote id=\"F1\">from $1 to $2</footnote>",
    "<documentType>4</documentType>", "\r\n", " ", "\t",
};

std::string mutate(std::string doc, std::mt19937& rng) {
    // pick(n) is uniform over [0, n-1] and returns 0 for n == 0, so an empty document can still be
    // mutated.
    auto pick = [&](std::size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
    int rounds = 1 + static_cast<int>(pick(6));
    for (int i = 0; i < rounds; ++i) {
        // at may equal the size, so inserts can land at the very end.
        std::size_t at = pick(doc.size() + 1);
        switch (pick(6)) {
        case 0:
            if (!doc.empty()) doc[pick(doc.size())] = static_cast<char>(pick(256));
            break;
        case 1: doc.insert(at, FRAGMENTS[pick(FRAGMENTS.size())]); break;
        // erase removes up to 63 bytes and stops at the end of the string.
        case 2: doc.erase(at, pick(64)); break;
        case 3: doc.resize(at); break;
        case 4: {
            // from is never past the end, so substr never throws; it takes up to 199 bytes, fewer
            // near the end.
            std::size_t from = pick(doc.size() + 1);
            std::string slice = doc.substr(from, pick(200));
            doc.insert(at, slice);
            break;
        }
        // The remaining choice inserts one to four copies of one delimiter character.
        default: doc.insert(at, std::string(pick(4) + 1, "<>&;\"/"[pick(6)])); break;
        }
    }
    return doc;
}

// There is one file per process, named by its pid. It is rewritten on each use and removed when
// the object is destroyed.
class ScratchFile {
public:
    ScratchFile() : path_(std::filesystem::temp_directory_path() / ("xml_fuzz_" + std::to_string(::getpid()) + ".xml")) {}
    ~ScratchFile() { std::filesystem::remove(path_); }
    const std::filesystem::path& write(const std::string& bytes) {
        // trunc keeps a shorter document from leaving the old tail. The temporary stream is closed
        // at the end of this statement, before the file is reopened for reading.
        std::ofstream(path_, std::ios::binary | std::ios::trunc) << bytes;
        return path_;
    }

private:
    std::filesystem::path path_;
};

TEST(XmlFuzz, MutatedDocumentsNeverCrashAndFileMatchesMemory) {
    const std::vector<std::string> seeds = {
        std::string(form4_fixtures::FORM4),
        "<?xml version=\"1.0\"?><ns1:informationTable xmlns:ns1=\"u\"><ns1:infoTable><ns1:nameOfIssuer>AT&amp;T"
        "</ns1:nameOfIssuer><ns1:cusip>00206R102</ns1:cusip><ns1:value>1,000</ns1:value><ns1:votingAuthority>"
        "<ns1:Sole>5</ns1:Sole></ns1:votingAuthority></ns1:infoTable></ns1:informationTable>",
        "<edgarSubmission><primaryIssuer><cik>0001</cik></primaryIssuer><totalOfferingAmount>$5</totalOfferingAmount>"
        "<sellerDetails><personName>x</personName></sellerDetails><filerCik>1</filerCik><issuerCik>2</issuerCik>"
        "</edgarSubmission>",
    };
    std::mt19937 rng(20240315);
    ScratchFile scratch;
    int decided = 0;
    for (int i = 0; i < 3000; ++i) {
        std::string doc = mutate(seeds[static_cast<std::size_t>(i) % seeds.size()], rng);
        // Every mutated document must pass the ownership reader without crashing. Any result other
        // than Unreadable counts as decided.
        auto result = ownership::parse_ownership_bytes(nullptr, doc);
        decided += result.kind != ownership::XmlFormDocument::Kind::Unreadable;
        auto from_memory = events_of(Reader::over(doc));
        // Every tenth document is also read from a file through a 1 to 300 byte buffer, so tokens
        // straddle buffer edges.
        if (i % 10 == 0) {
            std::size_t buffer = std::uniform_int_distribution<std::size_t>(1, 300)(rng);
            auto reader = Reader::open(scratch.write(doc), buffer);
            ASSERT_TRUE(reader);
            EXPECT_EQ(events_of(std::move(*reader)), from_memory) << "buffer " << buffer << " document " << i;
        }
    }
    // The mutations are mild enough that many documents still read.
    EXPECT_GT(decided, 50);
}

TEST(XmlFuzz, DeepNestingIsRefused) {
    std::string deep;
    // The 200000 opening tags nest far past MAX_DEPTH.
    for (int i = 0; i < 200000; ++i) deep += "<a>";
    auto events = events_of(Reader::over(deep));
    EXPECT_EQ(events.back(), "!fail");
    // At most MAX_DEPTH starts can be reported before "!fail", hence the bound of MAX_DEPTH + 1.
    EXPECT_LE(events.size(), xml_reader::MAX_DEPTH + 1);
    EXPECT_EQ(ownership::parse_ownership_bytes(nullptr, deep).kind, ownership::XmlFormDocument::Kind::Unreadable);

    // Exactly MAX_DEPTH levels still reach "$", so the limit admits depth MAX_DEPTH itself.
    std::string fine;
    for (std::size_t i = 0; i < xml_reader::MAX_DEPTH; ++i) fine += "<a>";
    for (std::size_t i = 0; i < xml_reader::MAX_DEPTH; ++i) fine += "</a>";
    EXPECT_EQ(events_of(Reader::over(fine)).back(), "$");
}

// Each entity level is ten references to the one below, so lol9 would expand to 10^9 copies of
// "lol", about 3×10^9 bytes.
std::string laughs(std::string_view root) {
    std::string doc = "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [\n<!ENTITY lol \"lol\">\n";
    doc += "<!ENTITY lol1 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">\n";
    for (int i = 2; i <= 9; ++i) {
        std::string prev = "&lol" + std::to_string(i - 1) + ";";
        doc += "<!ENTITY lol" + std::to_string(i) + " \"";
        for (int k = 0; k < 10; ++k) doc += prev;
        doc += "\">\n";
    }
    return doc + "]>\n" + std::string(root);
}

TEST(XmlFuzz, EntityExpansionAttacksGoNowhere) {
    // In text the reference is handed over unexpanded and then refused by name.
    auto in_text = events_of(Reader::over(laughs("<lolz>&lol9;</lolz>")));
    // The assertion guarantees an index 1 exists before it is read.
    ASSERT_GE(in_text.size(), 2u);
    EXPECT_EQ(in_text[1], "4:lol9");
    EXPECT_EQ(ownership::parse_ownership_bytes(nullptr, laughs("<documentType>&lol9;</documentType>")).kind,
              ownership::XmlFormDocument::Kind::Unreadable);
    // In an attribute value expat expands, and its amplification limit stops it.
    EXPECT_EQ(events_of(Reader::over(laughs("<lolz a=\"&lol9;\"/>"))).back(), "!fail");
    EXPECT_EQ(ownership::parse_ownership_bytes(nullptr, laughs("<footnote id=\"&lol9;\">x</footnote>")).kind,
              ownership::XmlFormDocument::Kind::Unreadable);
}

}  // namespace
