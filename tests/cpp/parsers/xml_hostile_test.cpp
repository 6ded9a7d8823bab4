// The XML reader on hostile documents: very long tokens read whole (from
// memory and from files), documents with many events paused and resumed
// without losing one, and documents or files it refuses unread.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "sec/parsers/ownership/ownership.hpp"
#include "sec/parsers/xml_reader.hpp"
#include "tests/cpp/support/files.hpp"

namespace {

using sec::parsers::xml_reader::EventKind;
using sec::parsers::xml_reader::MAX_DOCUMENT_BYTES;
using sec::parsers::xml_reader::Reader;

// Counts of what a reader gave: events by kind, text bytes, the longest raw
// token, and the failure text when it failed.
struct Summary {
    std::size_t starts = 0, ends = 0, empties = 0, texts = 0, references = 0;
    std::size_t text_bytes = 0, longest_raw = 0;
    std::string failure;
    bool operator==(const Summary&) const = default;
};

Summary summarise(Reader reader) {
    Summary s;
    for (;;) {
        auto e = reader.next();
        if (!e) {
            s.failure = e.error();
            return s;
        }
        if (e->kind == EventKind::Eof) return s;
        s.longest_raw = std::max(s.longest_raw, e->raw.size());
        switch (e->kind) {
            case EventKind::Start: ++s.starts; break;
            case EventKind::End: ++s.ends; break;
            case EventKind::Empty: ++s.empties; break;
            case EventKind::Text: ++s.texts; s.text_bytes += e->raw.size(); break;
            case EventKind::Reference: ++s.references; break;
            case EventKind::Eof: break;
        }
    }
}

constexpr std::size_t MiB = 1 << 20;

struct LongTokenCase {
    const char* name;
    std::string (*make)(std::size_t);
    bool fails;
};

std::string attribute_value(std::size_t n) { return "<a b=\"" + std::string(n, 'x') + "\"/>"; }
std::string comment(std::size_t n) { return "<a><!--" + std::string(n, 'x') + "--></a>"; }
std::string text(std::size_t n) { return "<a>" + std::string(n, 'x') + "</a>"; }
std::string leading_junk(std::size_t n) { return std::string(n, 'x') + "<a/>"; }
std::string leading_space(std::size_t n) { return std::string(n, ' ') + "<a/>"; }
std::string cdata(std::size_t n) { return "<a><![CDATA[" + std::string(n, 'x') + "]]></a>"; }

TEST(XmlHostile, LongTokensFromMemoryAndFiles) {
    const std::vector<LongTokenCase> cases = {
        {"attribute_value", attribute_value, false}, {"comment", comment, false},
        {"text", text, false},                       {"cdata", cdata, false},
        {"leading_junk", leading_junk, true},        {"leading_space", leading_space, false},
    };
    test_support::TempDir dir;
    for (std::size_t size : {1 * MiB, 16 * MiB}) {
        for (const auto& c : cases) {
            const std::string doc = c.make(size);
            const Summary memory = summarise(Reader::over(doc));
            EXPECT_EQ(!memory.failure.empty(), c.fails) << c.name << " " << size << ": " << memory.failure;
            const std::string name = c.name;
            if (name == "attribute_value") {
                EXPECT_EQ(memory.empties, 1u);
                EXPECT_EQ(memory.longest_raw, doc.size());
            } else if (name == "text") {
                EXPECT_EQ(memory.text_bytes, size);
            } else if (name == "comment" || name == "cdata") {
                EXPECT_EQ(memory.starts, 1u);
                EXPECT_EQ(memory.ends, 1u);
                EXPECT_EQ(memory.text_bytes, 0u);
            } else if (name == "leading_space") {
                EXPECT_EQ(memory.empties, 1u);
            }
            // A file gives what memory gives, whatever the read size.
            const auto path = dir.file(name + ".xml");
            test_support::write_file(path, doc);
            auto reader = Reader::open(path);
            ASSERT_TRUE(reader) << reader.error();
            Summary file = summarise(std::move(*reader));
            if (c.fails) {
                EXPECT_FALSE(file.failure.empty()) << c.name;
                file.failure = memory.failure;  // the place named may differ
            }
            // Text may come in more pieces from a file; the bytes are the same.
            file.texts = memory.texts;
            if (name == "text") file.longest_raw = memory.longest_raw;
            EXPECT_EQ(file, memory) << c.name << " " << size;
        }
    }
}

TEST(XmlHostile, ManyEventsFromMemoryMatchASmallFileBuffer) {
    std::string doc = "<t>";
    for (int i = 0; i < 50'000; ++i) doc += "<r n=\"" + std::to_string(i) + "\">v&amp;" + std::to_string(i) + "<e/></r>";
    doc += "</t>";
    const Summary memory = summarise(Reader::over(doc));
    EXPECT_EQ(memory.failure, "");
    EXPECT_EQ(memory.starts, 50'001u);
    EXPECT_EQ(memory.ends, 50'001u);
    EXPECT_EQ(memory.empties, 50'000u);
    EXPECT_EQ(memory.references, 50'000u);
    test_support::TempDir dir;
    test_support::write_file(dir.file("many.xml"), doc);
    auto reader = Reader::open(dir.file("many.xml"), 512);
    ASSERT_TRUE(reader) << reader.error();
    Summary file = summarise(std::move(*reader));
    file.texts = memory.texts;
    EXPECT_EQ(file, memory);

    // A fault after the first pause still fails the document.
    const Summary broken = summarise(Reader::over(doc.substr(0, doc.size() - 4) + "</x>"));
    EXPECT_NE(broken.failure.find("mismatched tag"), std::string::npos) << broken.failure;
    EXPECT_EQ(broken.starts, 50'001u);
}

// A digest of every event with adjacent text joined, so two reads compare
// equal exactly when they gave the same events, however the text was sliced.
struct Digest {
    std::uint64_t hash = 14695981039346656037ull;
    std::size_t events = 0;
    std::string failure;
    bool operator==(const Digest&) const = default;
};

Digest digest(Reader& reader) {
    Digest d;
    std::string text;
    auto mix = [&d](std::string_view bytes) {
        for (unsigned char c : bytes) d.hash = (d.hash ^ c) * 1099511628211ull;
        d.hash = (d.hash ^ 0xFF) * 1099511628211ull;
    };
    auto flush = [&] {
        if (text.empty()) return;
        mix("T");
        mix(text);
        ++d.events;
        text.clear();
    };
    for (;;) {
        auto e = reader.next();
        if (!e) {
            flush();
            d.failure = e.error();
            return d;
        }
        if (e->kind == EventKind::Text) {
            text += e->raw;
            continue;
        }
        flush();
        if (e->kind == EventKind::Eof) return d;
        mix(std::string_view("SEYTR").substr(static_cast<std::size_t>(e->kind), 1));
        mix(e->name);
        mix(e->raw);
        ++d.events;
    }
}

std::string many_elements(std::size_t n) {
    std::string doc = "<t>";
    for (std::size_t i = 0; i < n; ++i) doc += "<r n=\"" + std::to_string(i) + "\">v" + std::to_string(i) + "</r>";
    return doc + "</t>";
}
std::string many_empties(std::size_t n) {
    std::string doc = "<t>";
    for (std::size_t i = 0; i < n; ++i) doc += "<e/>";
    return doc + "</t>";
}
std::string many_references(std::size_t n) {
    std::string doc = "<t>";
    for (std::size_t i = 0; i < n; ++i) doc += i % 2 == 0 ? "&amp;" : "&#38;";
    return doc + "</t>";
}
// Each line ending reaches the reader on its own, joined to the text around it.
std::string many_lines(std::size_t n) {
    std::string doc = "<t>";
    for (std::size_t i = 0; i < n; ++i) doc += "<l>a\nb\r\nc</l>\n";
    return doc + "</t>";
}

// However large the document, the reader holds only some thousands of parsed
// events at a time, from memory and from files read in small or huge slices,
// and gives the same events as a read through a small buffer.
TEST(XmlHostile, QueuedEventsStayBoundedWhateverTheDocumentSize) {
    constexpr std::size_t bound = 16384;
    struct Case {
        const char* name;
        std::string (*make)(std::size_t);
        std::size_t count;
        std::size_t events;  // with adjacent text joined
    };
    const std::vector<Case> cases = {
        {"elements", many_elements, 200'000, 1 + 3 * 200'000 + 1},
        {"empties", many_empties, 1'000'000, 1 + 1'000'000 + 1},
        {"references", many_references, 1'000'000, 1 + 1'000'000 + 1},
        {"lines", many_lines, 200'000, 1 + 4 * 200'000 + 1},
    };
    test_support::TempDir dir;
    for (const Case& c : cases) {
        const std::string doc = c.make(c.count);
        auto from_memory = Reader::over(doc);
        const Digest memory = digest(from_memory);
        EXPECT_EQ(memory.failure, "") << c.name;
        EXPECT_EQ(memory.events, c.events) << c.name;
        EXPECT_GT(from_memory.most_events_queued(), 0u) << c.name;
        EXPECT_LE(from_memory.most_events_queued(), bound) << c.name;

        const auto path = dir.file(std::string(c.name) + ".xml");
        test_support::write_file(path, doc);
        for (std::size_t buffer : {std::size_t{512}, std::size_t{0}, 32 * MiB}) {
            auto reader = Reader::open(path, buffer);
            ASSERT_TRUE(reader) << reader.error();
            EXPECT_EQ(digest(*reader), memory) << c.name << " " << buffer;
            EXPECT_LE(reader->most_events_queued(), bound) << c.name << " " << buffer;
        }
    }

    // A document that fails after many pauses fails the same from memory and from a file.
    const std::string broken = many_elements(100'000) + "</x>";
    auto from_memory = Reader::over(broken);
    const Digest memory = digest(from_memory);
    EXPECT_NE(memory.failure.find("not well-formed"), std::string::npos) << memory.failure;
    EXPECT_EQ(memory.events, 1 + 3 * 100'000 + 1);
    EXPECT_LE(from_memory.most_events_queued(), bound);
    test_support::write_file(dir.file("broken.xml"), broken);
    auto from_file = Reader::open(dir.file("broken.xml"), 32 * MiB);
    ASSERT_TRUE(from_file) << from_file.error();
    EXPECT_EQ(digest(*from_file), memory);
}

TEST(XmlHostile, DocumentsAndFilesRefusedUnread) {
    // A view over more than the cap: reserved, never touched, address space only.
    const std::size_t big = MAX_DOCUMENT_BYTES + 1;
    void* p = ::mmap(nullptr, big, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(p, MAP_FAILED);
    const Summary memory = summarise(Reader::over(std::string_view(static_cast<const char*>(p), big)));
    ::munmap(p, big);
    EXPECT_NE(memory.failure.find("is larger than 268435456 bytes"), std::string::npos) << memory.failure;

    test_support::TempDir dir;
    const auto sparse = dir.file("sparse.xml");
    test_support::write_file(sparse, "<a>");
    std::filesystem::resize_file(sparse, big);
    const auto fifo = dir.file("fifo.xml");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::filesystem::path path;
        std::string message;
    };
    for (const Case& c : {Case{sparse, "larger than 268435456 bytes"}, Case{fifo, "not a regular file"},
                          Case{"/dev/zero", "not a regular file"}, Case{dir.path(), "not a regular file"}}) {
        auto reader = Reader::open(c.path);
        ASSERT_FALSE(reader) << c.path;
        EXPECT_NE(reader.error().find(c.message), std::string::npos) << reader.error();
        // The ownership entry reads whole files: it refuses the same ones
        // rather than filling memory or waiting on a pipe forever.
        using sec::parsers::ownership::XmlFormDocument;
        EXPECT_EQ(sec::parsers::ownership::parse_ownership_file(nullptr, c.path).kind, XmlFormDocument::Kind::Unreadable)
            << c.path;
    }
}

}  // namespace
