// The ownership XML entry: reads the file into a per-thread buffer, parses it
// in one pass whose reader the root element picks, and applies the issuer filter.
#include "sec/parsers/ownership/ownership.hpp"

#include <cerrno>
#include <optional>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "core/whole_file.hpp"
#include "text/numbers.hpp"

namespace sec::parsers::ownership {

namespace {

using xml_reader::Event;
using Kind = XmlFormDocument::Kind;

enum class Root : std::uint8_t { Unknown, Ownership, Submission, Other };

// Hands each element to the reader the root element named. An EDGAR
// submission feeds the Form 144 and Form D readers alike until its
// `submissionType` says which it is, then only that one.
struct EntryVisitor {
    Root root = Root::Unknown;
    bool feeds_form144 = true;
    bool feeds_form_d = true;
    form4::Form4Reader form4;
    form144::Form144Reader form144;
    formd::FormDReader form_d;

    void start(const Event& event, const xml::ElementPath& path) {
        if (root == Root::Unknown) {
            std::string_view name = xml::local_name(event.name);
            root = name == "ownershipDocument" ? Root::Ownership
                   : name == "edgarSubmission" ? Root::Submission
                                               : Root::Other;
        }
        if (root == Root::Ownership) {
            form4.start(event, path);
        } else if (root == Root::Submission) {
            if (feeds_form144) form144.start(event, path);
            if (feeds_form_d) form_d.start(event, path);
        }
    }
    void empty(const Event& event, const xml::ElementPath& path) {
        if (root == Root::Ownership) form4.empty(event, path);
    }
    void end(std::string_view name, const xml::ElementPath& path, std::string_view text) {
        if (root == Root::Ownership) {
            form4.end(name, path, text);
        } else if (root == Root::Submission) {
            if (feeds_form144) form144.end(name, path, text);
            if (feeds_form_d) form_d.end(name, path, text);
            if (feeds_form144 && feeds_form_d && xml::local_name(name) == "submissionType") {
                if (text == "144" || text == "144/A") feeds_form_d = false;
                else if (text == "D" || text == "D/A") feeds_form144 = false;
            }
        }
    }
    void text(std::string_view piece) {
        if (root == Root::Ownership) form4.text(piece);
    }
};

bool issuer_requested(const CikSet* requested, std::string_view cik) {
    return requested == nullptr || requested->contains(cik_number(cik));
}

template <class Payload>
XmlFormDocument decided(Kind kind, Payload&& payload) {
    XmlFormDocument out;
    out.kind = kind;
    out.payload = std::forward<Payload>(payload);
    return out;
}

XmlFormDocument not_wanted() { return {Kind::NotWanted, {}}; }

std::optional<XmlFormDocument> form4_result(const CikSet* requested, form4::Form4Document doc) {
    if (!form4::is_ownership_document_type(doc.document_type)) return std::nullopt;
    if (doc.issuer_cik.empty() || doc.owner_cik.empty()) return not_wanted();
    if (!issuer_requested(requested, doc.issuer_cik)) return not_wanted();
    return decided(Kind::Form4, std::move(doc));
}

std::optional<XmlFormDocument> form144_result(const CikSet* requested, form144::Form144Notice notice) {
    if (notice.securities_to_be_sold.empty() && notice.sellers.empty()) return std::nullopt;
    if (notice.filer_cik.empty() || notice.issuer_cik.empty()) return not_wanted();
    if (!issuer_requested(requested, notice.issuer_cik)) return not_wanted();
    return decided(Kind::Form144, std::move(notice));
}

std::optional<XmlFormDocument> form_d_result(const CikSet* requested, formd::FormDNotice notice) {
    bool has_amounts =
        notice.total_offering_amount != 0 || notice.total_amount_sold != 0 || notice.total_already_invested != 0;
    if (!has_amounts || notice.issuer_cik.empty()) return std::nullopt;
    if (!issuer_requested(requested, notice.issuer_cik)) return not_wanted();
    return decided(Kind::FormD, std::move(notice));
}

// Ownership files are read by the thousand on each worker thread, so each
// thread reads into one buffer it keeps, unless a large file made it large.
constexpr std::size_t FILE_BUFFER_START = 64 * 1024;
constexpr std::size_t FILE_BUFFER_KEPT = 1 << 20;

// The whole file in `buffer` (grown as needed); nothing when it cannot be
// read, is not a regular file or is larger than the XML reader takes.
std::optional<std::string_view> read_whole_file(const std::filesystem::path& path, std::string& buffer) {
    if (buffer.size() < FILE_BUFFER_START) buffer.resize(FILE_BUFFER_START);
    auto bytes = core::read_whole_file(path, buffer, xml_reader::MAX_DOCUMENT_BYTES);
    if (!bytes) return std::nullopt;
    return *bytes;
}

}  // namespace

XmlFormDocument parse_ownership_bytes(const CikSet* requested, std::string_view document) {
    EntryVisitor visitor;
    if (!xml::read_elements(document, "ownership XML", visitor)) return {};
    std::optional<XmlFormDocument> result;
    if (visitor.root == Root::Ownership) {
        result = form4_result(requested, std::move(visitor.form4).finish());
    } else if (visitor.root == Root::Submission) {
        if (visitor.feeds_form144) result = form144_result(requested, std::move(visitor.form144).finish());
        if (!result && visitor.feeds_form_d) result = form_d_result(requested, std::move(visitor.form_d).finish());
    }
    return result ? std::move(*result) : XmlFormDocument{};
}

XmlFormDocument parse_ownership_file(const CikSet* requested, const std::filesystem::path& path) {
    thread_local std::string buffer;
    auto bytes = read_whole_file(path, buffer);
    XmlFormDocument result = bytes ? parse_ownership_bytes(requested, *bytes) : XmlFormDocument{};
    if (buffer.size() > FILE_BUFFER_KEPT) std::string().swap(buffer);
    return result;
}

std::uint64_t cik_number(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    return ::text::parse_unsigned(text).value_or(0);
}

}  // namespace sec::parsers::ownership
