// Ownership XML documents: the Form 3/4/5 attempt with its footnote price
// check, then the Form 144 and Form D attempts, over one in-memory copy of the file.
#include "sec/parsers/form4.hpp"

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include <fcntl.h>
#include <unistd.h>

#include "sec/parsers/xml_reader.hpp"
#include "text/unicode.hpp"

namespace sec::parsers::form4 {

namespace {

using xml_reader::Event;
using xml_reader::EventKind;

// ---- Numbers ---------------------------------------------------------------

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Sign, digits with an optional fraction (at least one digit), optional exponent.
// Anything else (a comma, a currency sign, "inf") makes the text unparsable.
std::optional<double> parse_decimal(std::string_view s) {
    // Checks the grammar here before calling from_chars, because from_chars alone would accept
    // "inf" and "nan". Trace: "+1.5e3" gives body "1.5e3" and returns 1500.
    std::size_t i = 0;
    bool plus = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) plus = s[i++] == '+';
    std::size_t digits = 0;
    while (i < s.size() && is_digit(s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && is_digit(s[i])) ++i, ++digits;
    }
    // The count covers digits on both sides of the point, so "5." and ".5" pass while "." and "-"
    // fail.
    if (digits == 0) return std::nullopt;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t exp_digits = 0;
        while (i < s.size() && is_digit(s[i])) ++i, ++exp_digits;
        // An exponent marker must be followed by at least one digit: "1e" and "1e+" both fail.
        if (exp_digits == 0) return std::nullopt;
    }
    // Any trailing character fails the whole parse, for example "12abc" or "1,000".
    if (i != s.size()) return std::nullopt;
    std::string_view body = plus ? s.substr(1) : s;
    double value = 0;
    auto [ptr, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
    // strtod needs a NUL-terminated string and a string_view need not have one, so it works on a
    // copy.
    if (ec == std::errc::result_out_of_range) {
        // Overflow reads as infinity and underflow as zero, as strtod gives them.
        std::string copy(body);
        return std::strtod(copy.c_str(), nullptr);
    }
    if (ec != std::errc{} || ptr != body.data() + body.size()) return std::nullopt;
    return value;
}

// Removes every character listed in drop, wherever it occurs: "$1,234" with "$," gives "1234".
std::string strip_chars(std::string_view s, std::string_view drop) {
    std::string out;
    out.reserve(s.size());
    for (char c : s)
        if (drop.find(c) == std::string_view::npos) out.push_back(c);
    return out;
}

// ---- Reading loop shared by the three attempts -------------------------------

// Runs one attempt's pass over the document: keeps the path and the text buffer
// (the text since the last start or end tag) and hands the tags to `visitor`.
// False when the document fails to read.
template <class Visitor>
bool read_document(std::string_view document, std::string_view context, Visitor& visitor) {
    xml::ElementPath path;
    std::string text;
    auto reader = xml_reader::Reader::over(document);
    for (;;) {
        auto event = reader.next();
        // Without an event the reader has failed, so the whole attempt returns false and the
        // caller moves on to the next attempt.
        if (!event) return false;
        // The reader fails a document on bytes that are not UTF-8 and hands
        // references over on their own, so names need no check here and a text
        // event is what text_of would append.
        switch (event->kind) {
        case EventKind::Start:
            // The element is pushed before start runs, so the visitor sees a path that already
            // ends in the new element.
            path.push(event->name);
            // The buffer is cleared at every start and end tag. An element that has children
            // therefore keeps only the text after its last child's end tag.
            text.clear();
            visitor.start(*event, path);
            break;
        case EventKind::Empty:
            // Empty elements are never pushed. During empty, path.back() is the enclosing element.
            visitor.empty(*event, path);
            break;
        case EventKind::Text:
            // Text events and resolved references build up in one buffer until the next tag.
            text.append(event->raw);
            break;
        case EventKind::Reference:
            // A reference that cannot be resolved fails the whole document. context is handed on
            // to resolve_entity unchanged.
            if (!xml::resolve_entity(text, *event, context)) return false;
            break;
        case EventKind::End:
            // The path still ends in the closing element when end runs, so path.parent() is its
            // enclosing element. The pop comes afterwards.
            visitor.end(event->name, path, xml::trim(text));
            path.pop();
            text.clear();
            break;
        case EventKind::Eof: return true;
        }
    }
}

// A null set means every issuer is wanted. Otherwise the CIK is compared as a number: "0000320193"
// and "320193" both give 320193.
bool issuer_requested(const CikSet* requested, std::string_view cik) {
    return requested == nullptr || requested->contains(cik_number(cik));
}

template <class Payload>
XmlFormDocument decided(XmlFormDocument::Kind kind, Payload&& payload) {
    XmlFormDocument out;
    out.kind = kind;
    out.payload = std::forward<Payload>(payload);
    return out;
}

// A recognised form that is skipped. This differs from nullopt, which lets the next attempt try
// the same bytes.
XmlFormDocument not_wanted() { return {XmlFormDocument::Kind::NotWanted, {}}; }

// ---- Form 3/4/5 ----------------------------------------------------------------

struct DocumentText { std::string_view key; std::string Form4Document::*field; };
struct DocumentFlag { std::string_view key; bool Form4Document::*field; };
struct TransactionText { std::string_view key; std::string InsiderTransaction::*field; };
struct TransactionNumber { std::string_view key; double InsiderTransaction::*field; };
struct HoldingText { std::string_view key; std::string InsiderHolding::*field; };

// Each row names an element and the member it fills. apply_form4_field checks every row of every
// table on each end tag.
constexpr std::array DOCUMENT_TEXTS = {
    DocumentText{"documentType", &Form4Document::document_type},
    DocumentText{"periodOfReport", &Form4Document::period_of_report},
    DocumentText{"issuerName", &Form4Document::issuer_name},
    DocumentText{"issuerTradingSymbol", &Form4Document::issuer_trading_symbol},
    DocumentText{"rptOwnerName", &Form4Document::owner_name},
    DocumentText{"officerTitle", &Form4Document::officer_title},
};
// CIKs pass through trim_cik, so leading zeros are dropped before storage and comparison.
constexpr std::array DOCUMENT_CIKS = {
    DocumentText{"issuerCik", &Form4Document::issuer_cik},
    DocumentText{"rptOwnerCik", &Form4Document::owner_cik},
};
constexpr std::array DOCUMENT_FLAGS = {
    DocumentFlag{"isDirector", &Form4Document::is_director},
    DocumentFlag{"isOfficer", &Form4Document::is_officer},
    DocumentFlag{"isTenPercentOwner", &Form4Document::is_ten_percent_owner},
    DocumentFlag{"isOther", &Form4Document::is_other},
};
constexpr std::array TRANSACTION_TEXTS = {
    TransactionText{"securityTitle", &InsiderTransaction::security_title},
    TransactionText{"transactionDate", &InsiderTransaction::transaction_date},
    TransactionText{"transactionCode", &InsiderTransaction::transaction_code},
    TransactionText{"transactionAcquiredDisposedCode", &InsiderTransaction::acquired_disposed_code},
    TransactionText{"directOrIndirectOwnership", &InsiderTransaction::direct_indirect},
};
// Read with parse_f64, which removes neither '$' nor ',', so "1,000" stores 0.
constexpr std::array TRANSACTION_NUMBERS = {
    TransactionNumber{"transactionShares", &InsiderTransaction::shares},
    TransactionNumber{"transactionPricePerShare", &InsiderTransaction::price_per_share},
    TransactionNumber{"sharesOwnedFollowingTransaction", &InsiderTransaction::shares_owned_following},
};
constexpr std::array HOLDING_TEXTS = {
    HoldingText{"securityTitle", &InsiderHolding::security_title},
    HoldingText{"directOrIndirectOwnership", &InsiderHolding::direct_indirect},
};

// Any other documentType makes the ownership attempt return nullopt, and the Form 144 attempt gets
// the bytes next.
constexpr std::array<std::string_view, 6> OWNERSHIP_DOCUMENT_TYPES = {"3", "4", "5", "3/A", "4/A", "5/A"};

// "1", or "true" in any letter case.
bool flag_value(std::string_view text) { return text == "1" || text::ascii_iequals(text, "true"); }

struct OwnershipAttempt {
    Form4Document document;
    // Open between the transaction's start and end tags; empty outside them.
    std::optional<InsiderTransaction> transaction;
    std::optional<InsiderHolding> holding;
    std::optional<std::string> footnote_id;
    // Footnote id mapped to its trimmed text. If an id repeats, the later footnote replaces the
    // earlier one.
    std::unordered_map<std::string, std::string> footnotes;
    // (index the transaction will have once completed, footnote id), document order.
    std::vector<std::pair<std::size_t, std::string>> price_footnotes;

    void start(const Event& event, const xml::ElementPath&) {
        std::string_view name = event.name;
        if (name == "footnote") {
            // The id comes from the raw start tag. If it is missing or not UTF-8, footnote_id
            // stays unset and that footnote's text is not recorded.
            if (auto id = id_attribute(event.raw)) footnote_id = std::string(*id);
        } else if (name == "derivativeTransaction" || name == "nonDerivativeTransaction") {
            // A new transaction start replaces any transaction still open.
            transaction = InsiderTransaction{};
            transaction->is_derivative = name == "derivativeTransaction";
        } else if (name == "derivativeHolding" || name == "nonDerivativeHolding") {
            holding = InsiderHolding{};
            holding->is_derivative = name == "derivativeHolding";
        }
    }

    void empty(const Event& event, const xml::ElementPath& path) {
        // Only the empty-element form of footnoteId, right inside the price, counts.
        if (event.name != "footnoteId" || path.back() != "transactionPricePerShare") return;
        // The number of finished transactions is the index the open one will get when it is
        // pushed. With two transactions already stored, a footnote inside the third records index
        // 2.
        if (auto id = id_attribute(event.raw)) price_footnotes.emplace_back(document.transactions.size(), std::string(*id));
    }

    void end(std::string_view name, const xml::ElementPath& path, std::string_view text) {
        // Only a footnote whose start tag carried a usable id is stored.
        if (name == "footnote" && footnote_id) {
            footnotes[*footnote_id] = std::string(text);
            footnote_id.reset();
        }
        // Runs for every end tag, including the block's own closing tag, and does so before the
        // finished block is moved out below.
        apply_form4_field(name, path, text, document, transaction ? &*transaction : nullptr,
                          holding ? &*holding : nullptr);
        if ((name == "derivativeTransaction" || name == "nonDerivativeTransaction") && transaction) {
            document.transactions.push_back(std::move(*transaction));
            transaction.reset();
        } else if ((name == "derivativeHolding" || name == "nonDerivativeHolding") && holding) {
            document.holdings.push_back(std::move(*holding));
            holding.reset();
        }
    }

    // A price reported per share in the wrong unit (cents, or a total) is put
    // back in range with the midpoint of the price range its footnote gives.
    void check_footnote_prices() {
        // Runs only after the whole read, because the footnotes usually come after the
        // transactions that refer to them.
        for (const auto& [index, id] : price_footnotes) {
            // Skips a reference recorded inside a transaction that never closed.
            if (index >= document.transactions.size()) continue;
            auto note = footnotes.find(id);
            if (note == footnotes.end()) continue;
            auto range = parse_footnote_price_range(note->second);
            if (!range) continue;
            auto [low, high] = *range;
            // Ranges with a low end that is zero or negative, or with low above high, are left
            // alone.
            if (!(low > 0 && low <= high)) continue;
            double& price = document.transactions[index].price_per_share;
            // For a range of 10.00 to 10.50: a price of 1025 is above 105 and becomes 10.25; a
            // price of 0.5 is below 1.0 and also becomes 10.25; a price of 0 is kept.
            if (price > 10 * high || (price > 0 && price < 0.1 * low)) price = (low + high) * 0.5;
        }
    }
};

std::optional<XmlFormDocument> ownership_attempt(const CikSet* requested, std::string_view bytes) {
    OwnershipAttempt attempt;
    // A read failure gives nullopt, so the Form 144 and Form D attempts still get to try.
    if (!read_document(bytes, "Form 4 text", attempt)) return std::nullopt;
    attempt.check_footnote_prices();
    Form4Document& doc = attempt.document;
    bool ownership_type = false;
    for (auto t : OWNERSHIP_DOCUMENT_TYPES) ownership_type = ownership_type || doc.document_type == t;
    if (!ownership_type) return std::nullopt;
    // Returns not_wanted rather than nullopt, so a genuine Form 3/4/5 that lacks a CIK is not read
    // again as another form.
    if (doc.issuer_cik.empty() || doc.owner_cik.empty()) return not_wanted();
    if (!issuer_requested(requested, doc.issuer_cik)) return not_wanted();
    return decided(XmlFormDocument::Kind::Form4, std::move(doc));
}

// ---- Form 144 ----------------------------------------------------------------------

// Names are matched without their namespace prefix: EDGAR writes the same
// notice as `issuerName` under a default namespace or as `ns2:issuerName`.
struct Form144Attempt {
    form144::Form144Notice notice;
    std::optional<form144::Form144Securities> securities;
    std::optional<form144::Form144Seller> seller;
    // Depth of the element that opened the seller; a `securitiesSoldInPast3Months`
    // seller takes in the `sellerDetails` inside it instead of being replaced by it.
    std::size_t seller_depth = 0;
    // True when the open seller came from securitiesSoldInPast3Months rather than from
    // sellerDetails.
    bool seller_is_past_sale = false;
    // The broker's address lines, joined when its `address` ends.
    std::string broker_address;

    static bool is_seller_block(std::string_view name) {
        return name == "sellerDetails" || name == "securitiesSoldInPast3Months";
    }
    static bool is_securities_block(std::string_view name) {
        return name == "securitiesToBeSoldInfo" || name == "securitiesInformation";
    }
    // The name of the element `up` levels above the innermost one, without prefix.
    static std::string_view enclosing(const xml::ElementPath& path, std::size_t up) {
        // With up set to 0 this gives the innermost element. It returns an empty view when the
        // path is too short.
        return path.size() > up ? xml::local_name(path[path.size() - 1 - up]) : std::string_view{};
    }

    // path already includes the new element, so path.size() is that element's depth.
    void start(const Event& event, const xml::ElementPath& path) {
        std::string_view name = xml::local_name(event.name);
        if (is_seller_block(name)) {
            // Trace: securitiesSoldInPast3Months at depth 3 opens a seller with seller_depth 3. A
            // sellerDetails at depth 4 then returns here, and its end at depth 4 does not close
            // that seller.
            bool inside_past_sale = seller && seller_is_past_sale && seller_depth < path.size();
            if (name == "sellerDetails" && inside_past_sale) return;
            seller = form144::Form144Seller{};
            seller_depth = path.size();
            seller_is_past_sale = name == "securitiesSoldInPast3Months";
        } else if (is_securities_block(name)) {
            // A new securities block replaces any block still open.
            securities = form144::Form144Securities{};
        }
    }
    void empty(const Event&, const xml::ElementPath&) {}
    void end(std::string_view raw_name, const xml::ElementPath& path, std::string_view text) {
        std::string_view name = xml::local_name(raw_name);
        std::string_view parent = enclosing(path, 1);
        auto* open_securities = securities ? &*securities : nullptr;
        auto* open_seller = seller ? &*seller : nullptr;
        // Both appliers run on every end tag; each one ignores names it does not know.
        form144::apply_form144_field(name, text, notice, open_securities, open_seller);
        form144::apply_form144_nested_field(parent, name, text, notice, open_securities, open_seller);
        // Each non-empty line inside the broker's address is appended with ", " between lines: "1
        // Main St" then "Springfield" gives "1 Main St, Springfield".
        if (parent == "address" && enclosing(path, 2) == "brokerOrMarketmakerDetails" && !text.empty()) {
            if (!broker_address.empty()) broker_address += ", ";
            broker_address += text;
        } else if (name == "address" && parent == "brokerOrMarketmakerDetails") {
            // An address with no lines leaves any brokerAddress value already stored in place.
            if (!broker_address.empty()) notice.broker_address = std::move(broker_address);
            broker_address.clear();
        }
        // A seller closes only at the depth that opened it, so a nested sellerDetails ending
        // leaves the past-sale seller open.
        if (is_seller_block(name) && seller && seller_depth == path.size()) {
            notice.sellers.push_back(std::move(*seller));
            seller.reset();
        } else if (is_securities_block(name) && securities) {
            notice.securities_to_be_sold.push_back(std::move(*securities));
            securities.reset();
        }
    }
};

std::optional<XmlFormDocument> form144_attempt(const CikSet* requested, std::string_view bytes) {
    Form144Attempt attempt;
    if (!read_document(bytes, "Form 144 text", attempt)) return std::nullopt;
    auto& notice = attempt.notice;
    // Without a securities block or a seller the bytes are not taken as a Form 144, and the Form D
    // attempt follows.
    if (notice.securities_to_be_sold.empty() && notice.sellers.empty()) return std::nullopt;
    if (notice.filer_cik.empty() || notice.issuer_cik.empty()) return not_wanted();
    if (!issuer_requested(requested, notice.issuer_cik)) return not_wanted();
    return decided(XmlFormDocument::Kind::Form144, std::move(notice));
}

// ---- Form D ----------------------------------------------------------------------------

struct FormDText { std::string_view key; std::string FormDNotice::*field; };
struct FormDAmount { std::string_view key; double FormDNotice::*field; };
struct FormDCount { std::string_view key; std::uint64_t FormDNotice::*field; };
struct FormDType { std::string_view key; std::string_view word; };

constexpr std::array FORM_D_TEXTS = {
    FormDText{"entityName", &FormDNotice::entity_name},
    FormDText{"entityType", &FormDNotice::entity_type},
    FormDText{"jurisdictionOfInc", &FormDNotice::jurisdiction_of_inc},
    FormDText{"stateOfIncorp", &FormDNotice::jurisdiction_of_inc},
    FormDText{"yearOfInc", &FormDNotice::year_of_inc},
    FormDText{"industryGroupType", &FormDNotice::industry_group_type},
    FormDText{"isIndefiniteAmount", &FormDNotice::is_indefinite_amount},
    FormDText{"firstSale", &FormDNotice::first_sale},
    FormDText{"useOfProceedsSummary", &FormDNotice::use_of_proceeds_summary},
};
constexpr std::array FORM_D_AMOUNTS = {
    FormDAmount{"totalOfferingAmount", &FormDNotice::total_offering_amount},
    FormDAmount{"totalAmountSold", &FormDNotice::total_amount_sold},
    FormDAmount{"totalRemaining", &FormDNotice::total_remaining},
    FormDAmount{"totalSalesCommission", &FormDNotice::total_sales_commission},
    FormDAmount{"totalFindersFees", &FormDNotice::total_finders_fees},
};
constexpr std::array FORM_D_COUNTS = {
    FormDCount{"nonAccreditedInvestorsCount", &FormDNotice::non_accredited_investors},
    FormDCount{"totalNumberAlreadyInvested", &FormDNotice::total_already_invested},
};
// A type is appended only when the text is exactly "true", unlike flag_value, which also accepts
// "1" and any letter case.
constexpr std::array FORM_D_TYPES = {
    FormDType{"isEquityType", "equity"},
    FormDType{"isDebtType", "debt"},
    FormDType{"isOptionToAcquireType", "option"},
    FormDType{"isSecurityToBeAcquiredType", "acquirable"},
    FormDType{"isPooledInvestmentFundType", "pooled_fund"},
    FormDType{"isTenantInCommonType", "tic"},
    FormDType{"isMineralPropertyType", "mineral"},
    FormDType{"isOtherType", "other"},
};

// Names are matched without their namespace prefix, as in the Form 144 attempt.
struct FormDAttempt {
    FormDNotice notice;
    void start(const Event&, const xml::ElementPath&) {}
    void empty(const Event&, const xml::ElementPath&) {}
    // The path is not used, so an element is matched by its local name wherever it is nested.
    void end(std::string_view name, const xml::ElementPath&, std::string_view text) {
        apply_form_d_field(xml::local_name(name), text, notice);
    }
};

std::optional<XmlFormDocument> form_d_attempt(const CikSet* requested, std::string_view bytes) {
    FormDAttempt attempt;
    if (!read_document(bytes, "Form D text", attempt)) return std::nullopt;
    auto& notice = attempt.notice;
    // total_already_invested is a count, not an amount. A notice whose amounts are all zero or
    // unparsable is not taken as a Form D.
    bool has_amounts =
        notice.total_offering_amount != 0 || notice.total_amount_sold != 0 || notice.total_already_invested != 0;
    // A missing issuer CIK gives nullopt here, where the other two attempts return not_wanted.
    if (!has_amounts || notice.issuer_cik.empty()) return std::nullopt;
    if (!issuer_requested(requested, notice.issuer_cik)) return not_wanted();
    return decided(XmlFormDocument::Kind::FormD, std::move(notice));
}

// ---- File --------------------------------------------------------------------------------

// Ownership files are read by the thousand on each worker thread, so each
// thread reads into one buffer it keeps, unless a large file made it large.
constexpr std::size_t FILE_BUFFER_START = 64 * 1024;
constexpr std::size_t FILE_BUFFER_KEPT = 1 << 20;

// The whole file in `buffer` (grown as needed); nothing when it cannot be read.
std::optional<std::string_view> read_whole_file(const std::filesystem::path& path, std::string& buffer) {
    // open would stop at an embedded NUL and open a different, shorter path, so such paths are
    // rejected.
    const std::string& native = path.native();
    if (native.find('\0') != std::string::npos) return std::nullopt;
    int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    // The string's size is its capacity for reads, not the file length; used tracks the length.
    if (buffer.size() < FILE_BUFFER_START) buffer.resize(FILE_BUFFER_START);
    std::size_t used = 0;
    for (;;) {
        // Doubles the buffer whenever it is full; reading goes on until read returns 0.
        if (used == buffer.size()) buffer.resize(buffer.size() * 2);
        ssize_t n = ::read(fd, buffer.data() + used, buffer.size() - used);
        // A read interrupted by a signal is retried.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        used += static_cast<std::size_t>(n);
    }
    ::close(fd);
    // The view points into the caller's buffer and holds only as long as that buffer is left
    // unchanged.
    return std::string_view(buffer.data(), used);
}

}  // namespace

// Each attempt reads the document again from the start. Returns a default XmlFormDocument when no
// attempt recognises it.
XmlFormDocument parse_ownership_bytes(const CikSet* requested, std::string_view document) {
    if (auto result = ownership_attempt(requested, document)) return std::move(*result);
    if (auto result = form144_attempt(requested, document)) return std::move(*result);
    if (auto result = form_d_attempt(requested, document)) return std::move(*result);
    return {};
}

XmlFormDocument parse_ownership_file(const CikSet* requested, const std::filesystem::path& path) {
    // One buffer for each thread, reused across calls on that thread.
    thread_local std::string buffer;
    auto bytes = read_whole_file(path, buffer);
    XmlFormDocument result = bytes ? parse_ownership_bytes(requested, *bytes) : XmlFormDocument{};
    // Swapping with an empty string frees the memory once a file has grown the buffer past 1 MiB.
    if (buffer.size() > FILE_BUFFER_KEPT) std::string().swap(buffer);
    return result;
}

void apply_form4_field(std::string_view name, const xml::ElementPath& path, std::string_view text,
                       Form4Document& document, InsiderTransaction* transaction, InsiderHolding* holding) {
    // Empty text never overwrites a value already stored.
    if (text.empty()) return;
    // <transactionShares><value>10</value></transactionShares> stores under transactionShares.
    std::string_view key = name == "value" ? path.parent() : name;
    if (key.empty()) return;
    for (const auto& f : DOCUMENT_TEXTS)
        if (f.key == key) (document.*f.field).assign(text);
    for (const auto& f : DOCUMENT_CIKS)
        if (f.key == key) document.*f.field = trim_cik(text);
    for (const auto& f : DOCUMENT_FLAGS)
        if (f.key == key) document.*f.field = flag_value(text);
    // Transaction fields are filled only while a transaction is open, and holding fields likewise.
    if (transaction != nullptr) {
        for (const auto& f : TRANSACTION_TEXTS)
            if (f.key == key) (transaction->*f.field).assign(text);
        for (const auto& f : TRANSACTION_NUMBERS)
            if (f.key == key) transaction->*f.field = parse_f64(text);
    }
    if (holding != nullptr) {
        for (const auto& f : HOLDING_TEXTS)
            if (f.key == key) (holding->*f.field).assign(text);
        // In a holding, the shares owned after the transaction are the holding's shares.
        if (key == "sharesOwnedFollowingTransaction") holding->shares = parse_f64(text);
    }
}

void apply_form_d_field(std::string_view name, std::string_view text, FormDNotice& notice) {
    if (text.empty()) return;
    // The first cik element anywhere in the notice is taken as the issuer's; any later cik is
    // ignored.
    if (name == "cik") {
        if (notice.issuer_cik.empty()) notice.issuer_cik = std::string(text);
        return;
    }
    for (const auto& f : FORM_D_TEXTS)
        if (f.key == name) notice.*f.field = std::string(text);
    for (const auto& f : FORM_D_AMOUNTS)
        if (f.key == name) notice.*f.field = parse_amount(text);
    for (const auto& f : FORM_D_COUNTS)
        if (f.key == name) notice.*f.field = parse_digits(text);
    for (const auto& f : FORM_D_TYPES)
        if (f.key == name && text == "true") notice.security_types.emplace_back(f.word);
}

// Unparsable text gives 0: "1,000" gives 0 here but 1000 through parse_amount.
double parse_f64(std::string_view text) { return parse_decimal(xml::trim(text)).value_or(0.0); }

double parse_amount(std::string_view text) {
    // Only '$' and ',' are removed, so "USD 5" still gives 0.
    return parse_decimal(strip_chars(xml::trim(text), "$,")).value_or(0.0);
}

// Non-digits are skipped rather than rejected: "1,250" gives 1250 and "-5" gives 5. Text with no
// digits gives 0.
std::uint64_t parse_digits(std::string_view text) {
    std::uint64_t value = 0;
    bool any = false;
    for (char c : xml::trim(text)) {
        if (!is_digit(c)) continue;
        any = true;
        auto d = static_cast<std::uint64_t>(c - '0');
        // Stops before value * 10 + d could exceed UINT64_MAX, and returns 0 in that case instead
        // of a wrapped value.
        if (value > (UINT64_MAX - d) / 10) return 0;
        value = value * 10 + d;
    }
    return any ? value : 0;
}

// "0000320193" becomes "320193". Text that is all zeros, or empty after trimming, becomes "0".
std::string trim_cik(std::string_view text) {
    std::string_view t = xml::trim(text);
    std::size_t first = t.find_first_not_of('0');
    if (first == std::string_view::npos) return "0";
    return std::string(t.substr(first));
}

// The id attribute's raw text, refused when it is not UTF-8.
std::optional<std::string_view> id_attribute(std::string_view tag) {
    auto value = xml_reader::raw_attribute(tag, "id");
    if (!value || !xml::is_utf8(*value)) return std::nullopt;
    return value;
}

// "ranging from $10.05 to $10.45" gives (10.05, 10.45). Only the first "from $" counts, and " to
// $" is looked for after it.
std::optional<std::pair<double, double>> parse_footnote_price_range(std::string_view text) {
    constexpr std::string_view FROM = "from $";
    constexpr std::string_view TO = " to $";
    std::size_t from = text.find(FROM);
    if (from == std::string_view::npos) return std::nullopt;
    std::string_view after_from = text.substr(from + FROM.size());
    std::size_t to = after_from.find(TO);
    if (to == std::string_view::npos) return std::nullopt;
    // The low figure is the numeric run right after "from $"; text after it that is not numeric is
    // dropped.
    std::string_view low_text = numeric_prefix(after_from);
    std::string_view high_text = numeric_prefix(after_from.substr(to + TO.size()));
    if (low_text.empty() || high_text.empty()) return std::nullopt;
    auto low = parse_decimal(strip_chars(low_text, ","));
    auto high = parse_decimal(strip_chars(high_text, ","));
    if (!low || !high) return std::nullopt;
    return std::pair{*low, *high};
}

// A comma is kept only when three digits follow it: "1,234.5 to" gives "1,234.5" and "10, and"
// gives "10". A second '.' ends the run.
std::string_view numeric_prefix(std::string_view text) {
    std::size_t i = 0;
    bool seen_dot = false;
    while (i < text.size()) {
        char c = text[i];
        if (is_digit(c)) {
            ++i;
        } else if (c == '.' && !seen_dot) {
            seen_dot = true;
            ++i;
        } else if (c == ',' && i + 3 < text.size() && is_digit(text[i + 1]) && is_digit(text[i + 2]) &&
                   is_digit(text[i + 3])) {
            ++i;
        } else {
            break;
        }
    }
    return text.substr(0, i);
}

// A '+' sign, any other character, or overflow gives 0 ("-5" is 0 too), and so does empty text.
std::uint64_t cik_number(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return 0;
    std::uint64_t value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || ptr != text.data() + text.size()) return 0;
    return value;
}

}  // namespace sec::parsers::form4
