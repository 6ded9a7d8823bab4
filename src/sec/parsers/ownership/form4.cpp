// Form 3/4/5 reader: field tables, reporting owners, holdings that state only
// their underlying shares, and the footnote price check.
#include "sec/parsers/ownership/form4.hpp"

#include <array>

#include "text/numbers.hpp"
#include "text/unicode.hpp"
#include "text/utf8.hpp"
#include "text/decimal_text.hpp"

namespace sec::parsers::form4 {

namespace {

using xml_reader::Event;

// Each table row pairs a name with a member pointer into the record it fills, so the apply
// functions loop over tables instead of comparing names one by one.
struct DocumentText { std::string_view key; std::string Form4Document::*field; };
struct DocumentFlag { std::string_view key; bool Form4Document::*field; };
struct OwnerText { std::string_view key; std::string ReportingOwner::*field; };
struct OwnerFlag { std::string_view key; bool ReportingOwner::*field; };
struct TransactionText { std::string_view key; std::string InsiderTransaction::*field; };
struct TransactionNumber { std::string_view key; double InsiderTransaction::*field; };
struct HoldingText { std::string_view key; std::string InsiderHolding::*field; };

// These are stored into the document whatever block is open, so with several reporting owners they
// hold the last value written.
constexpr std::array DOCUMENT_TEXTS = {
    DocumentText{"documentType", &Form4Document::document_type},
    DocumentText{"periodOfReport", &Form4Document::period_of_report},
    DocumentText{"issuerName", &Form4Document::issuer_name},
    DocumentText{"issuerTradingSymbol", &Form4Document::issuer_trading_symbol},
    DocumentText{"rptOwnerName", &Form4Document::owner_name},
    DocumentText{"officerTitle", &Form4Document::officer_title},
};
// CIKs go through trim_cik, so "0000012345" is stored as "12345".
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
// rptOwnerCik is not in this table because it needs trim_cik; apply_owner_field handles it
// separately.
constexpr std::array OWNER_TEXTS = {
    OwnerText{"rptOwnerName", &ReportingOwner::name},
    OwnerText{"officerTitle", &ReportingOwner::officer_title},
};
constexpr std::array OWNER_FLAGS = {
    OwnerFlag{"isDirector", &ReportingOwner::is_director},
    OwnerFlag{"isOfficer", &ReportingOwner::is_officer},
    OwnerFlag{"isTenPercentOwner", &ReportingOwner::is_ten_percent_owner},
    OwnerFlag{"isOther", &ReportingOwner::is_other},
};
constexpr std::array TRANSACTION_TEXTS = {
    TransactionText{"securityTitle", &InsiderTransaction::security_title},
    TransactionText{"transactionDate", &InsiderTransaction::transaction_date},
    TransactionText{"transactionCode", &InsiderTransaction::transaction_code},
    TransactionText{"transactionAcquiredDisposedCode", &InsiderTransaction::acquired_disposed_code},
    TransactionText{"directOrIndirectOwnership", &InsiderTransaction::direct_indirect},
};
constexpr std::array TRANSACTION_NUMBERS = {
    TransactionNumber{"transactionShares", &InsiderTransaction::shares},
    TransactionNumber{"transactionPricePerShare", &InsiderTransaction::price_per_share},
    TransactionNumber{"sharesOwnedFollowingTransaction", &InsiderTransaction::shares_owned_following},
};
constexpr std::array HOLDING_TEXTS = {
    HoldingText{"securityTitle", &InsiderHolding::security_title},
    HoldingText{"directOrIndirectOwnership", &InsiderHolding::direct_indirect},
};

constexpr std::array<std::string_view, 6> OWNERSHIP_DOCUMENT_TYPES = {"3", "4", "5", "3/A", "4/A", "5/A"};

// Shared by apply_form4_field, which stores this key as the holding's shares, and by end(), which
// notes that the holding stated them.
constexpr std::string_view FOLLOWING_KEY = "sharesOwnedFollowingTransaction";

// "1", or "true" in any letter case.
bool flag_value(std::string_view text) { return text == "1" || text::ascii_iequals(text, "true"); }

bool is_transaction(std::string_view name) { return name == "derivativeTransaction" || name == "nonDerivativeTransaction"; }
bool is_holding(std::string_view name) { return name == "derivativeHolding" || name == "nonDerivativeHolding"; }

// <transactionShares><value>10</value></transactionShares> stores under transactionShares.
std::string_view field_key(std::string_view name, const xml::ElementPath& path) {
    return name == "value" ? path.parent() : name;
}

}  // namespace

void Form4Reader::start(const Event& event, const xml::ElementPath& path) {
    std::string_view name = event.name;
    if (name == "footnote") {
        if (footnote_id_) return;  // inside a footnote: its id stays with it
        // A footnote without an id attribute starts no capture, so its text is neither collected
        // nor stored.
        if (auto id = id_attribute(event.raw)) {
            footnote_id_ = std::string(*id);
            footnote_depth_ = path.size();
            footnote_text_.clear();
        }
    } else if (is_transaction(name)) {
        // A new transaction, holding or owner replaces the open one of its kind.
        transaction_ = InsiderTransaction{};
        transaction_->is_derivative = name == "derivativeTransaction";
    } else if (is_holding(name)) {
        holding_ = InsiderHolding{};
        holding_->is_derivative = name == "derivativeHolding";
        // The flag is reset for each holding, so one holding's following shares cannot stop the
        // next one from falling back to its underlying shares.
        holding_has_following_ = false;
    } else if (name == "reportingOwner") {
        owner_ = ReportingOwner{};
    }
}

void Form4Reader::empty(const Event& event, const xml::ElementPath& path) {
    // Only the empty-element form of footnoteId, right inside the price, counts.
    if (event.name != "footnoteId" || path.back() != "transactionPricePerShare") return;
    // The index is the number of completed transactions, which is the position the open
    // transaction takes when end() pushes it; an index that no transaction reaches is skipped by
    // finish().
    if (auto id = id_attribute(event.raw)) price_footnotes_.emplace_back(document_.transactions.size(), std::string(*id));
}

void Form4Reader::end(std::string_view name, const xml::ElementPath& path, std::string_view text) {
    // Checking the depth means only the footnote's own end closes it; a later footnote with the
    // same id replaces the stored text.
    if (name == "footnote" && footnote_id_ && footnote_depth_ == path.size()) {
        footnotes_[*footnote_id_] = std::string(xml::trim(footnote_text_));
        footnote_id_.reset();
    }
    apply_form4_field(name, path, text, document_, transaction_ ? &*transaction_ : nullptr,
                      holding_ ? &*holding_ : nullptr);
    // The owner uses the same key as the document tables, so an owner's name fills both owner_ and
    // the document's owner_name.
    if (owner_) {
        std::string_view key = field_key(name, path);
        apply_owner_field(key, text, *owner_);
    }
    if (holding_ && !text.empty() && field_key(name, path) == FOLLOWING_KEY) holding_has_following_ = true;

    if (is_transaction(name) && transaction_) {
        document_.transactions.push_back(std::move(*transaction_));
        transaction_.reset();
    } else if (is_holding(name) && holding_) {
        // A Form 3 derivative holding with underlyingSecurityShares 5000 and no following shares
        // ends with shares 5000; when a following value was stated, that value stays.
        if (!holding_has_following_) holding_->shares = holding_->underlying_shares;
        document_.holdings.push_back(std::move(*holding_));
        holding_.reset();
    } else if (name == "reportingOwner" && owner_) {
        document_.owners.push_back(std::move(*owner_));
        owner_.reset();
    }
}

// A price reported per share in the wrong unit (cents, or a total) is put
// back in range with the midpoint of the price range its footnote gives.
Form4Document Form4Reader::finish() && {
    for (const auto& [index, id] : price_footnotes_) {
        if (index >= document_.transactions.size()) continue;
        auto note = footnotes_.find(id);
        if (note == footnotes_.end()) continue;
        auto range = parse_footnote_price_range(note->second);
        if (!range) continue;
        auto [low, high] = *range;
        // A range whose low is not positive, or whose low is above its high, is ignored.
        if (!(low > 0 && low <= high)) continue;
        double& price = document_.transactions[index].price_per_share;
        // With a footnote reading "from $12.10 to $12.50", a price of 1230 (above 125, ten times
        // the high) becomes the midpoint 12.30; a price of 0, or one from 1.21 to 125, is left
        // unchanged.
        if (price > 10 * high || (price > 0 && price < 0.1 * low)) price = text::decimal_product(text::decimal_sum(low, high), 0.5);
    }
    return std::move(document_);
}

// This is an exact, case-sensitive match: "4/A" counts, while "4/a" and " 4" do not.
bool is_ownership_document_type(std::string_view document_type) {
    for (auto t : OWNERSHIP_DOCUMENT_TYPES)
        if (document_type == t) return true;
    return false;
}

void apply_form4_field(std::string_view name, const xml::ElementPath& path, std::string_view text,
                       Form4Document& document, InsiderTransaction* transaction, InsiderHolding* holding) {
    if (text.empty()) return;
    std::string_view key = field_key(name, path);
    if (key.empty()) return;
    // There is no break and no else, so a key found in several tables fills each of them, and a
    // name read inside a transaction also reaches the document tables.
    for (const auto& f : DOCUMENT_TEXTS)
        if (f.key == key) (document.*f.field).assign(text);
    for (const auto& f : DOCUMENT_CIKS)
        if (f.key == key) document.*f.field = trim_cik(text);
    for (const auto& f : DOCUMENT_FLAGS)
        if (f.key == key) document.*f.field = flag_value(text);
    // Transaction and holding fields are stored only while one is open; a securityTitle outside
    // both reaches neither record.
    if (transaction != nullptr) {
        for (const auto& f : TRANSACTION_TEXTS)
            if (f.key == key) (transaction->*f.field).assign(text);
        for (const auto& f : TRANSACTION_NUMBERS)
            if (f.key == key) transaction->*f.field = xml::decimal_field(text);
    }
    if (holding != nullptr) {
        for (const auto& f : HOLDING_TEXTS)
            if (f.key == key) (holding->*f.field).assign(text);
        // A holding's shares come only from the following shares; underlyingSecurityShares is kept
        // apart so that end() can fall back on it.
        if (key == FOLLOWING_KEY) holding->shares = xml::decimal_field(text);
        else if (key == "underlyingSecurityShares") holding->underlying_shares = xml::decimal_field(text);
    }
}

void apply_owner_field(std::string_view name, std::string_view text, ReportingOwner& owner) {
    if (text.empty()) return;
    if (name == "rptOwnerCik") owner.cik = trim_cik(text);
    for (const auto& f : OWNER_TEXTS)
        if (f.key == name) (owner.*f.field).assign(text);
    for (const auto& f : OWNER_FLAGS)
        if (f.key == name) owner.*f.field = flag_value(text);
}

// "0000012345" gives "12345"; "000", and text that is empty after trimming, give "0".
std::string trim_cik(std::string_view text) {
    std::string_view t = xml::trim(text);
    std::size_t first = t.find_first_not_of('0');
    if (first == std::string_view::npos) return "0";
    return std::string(t.substr(first));
}

std::optional<std::string_view> id_attribute(std::string_view tag) {
    auto value = xml_reader::raw_attribute(tag, "id");
    // When the id is absent or is not valid UTF-8, nothing is returned, so that footnote or price
    // reference is not recorded.
    if (!value || !::text::valid_utf8(*value)) return std::nullopt;
    return value;
}

std::optional<std::pair<double, double>> parse_footnote_price_range(std::string_view text) {
    constexpr std::string_view FROM = "from $";
    constexpr std::string_view TO = " to $";
    // The markers must appear exactly as written, with a lowercase "from" and one space before
    // "to"; " to $" is searched for only after "from $".
    std::size_t from = text.find(FROM);
    if (from == std::string_view::npos) return std::nullopt;
    std::string_view after_from = text.substr(from + FROM.size());
    std::size_t to = after_from.find(TO);
    if (to == std::string_view::npos) return std::nullopt;
    // In "ranging from $12.10 to $12.50, inclusive", the low number is taken from right after
    // "from $" and the high from right after " to $"; each must begin with a number.
    std::string_view low_text = ::text::numeric_prefix(after_from);
    std::string_view high_text = ::text::numeric_prefix(after_from.substr(to + TO.size()));
    if (low_text.empty() || high_text.empty()) return std::nullopt;
    auto low = ::text::parse_decimal_ignoring(low_text, ",", ::text::DecimalSyntax::Scientific);
    auto high = ::text::parse_decimal_ignoring(high_text, ",", ::text::DecimalSyntax::Scientific);
    // If either number fails to parse, no range is returned.
    if (!low || !high) return std::nullopt;
    return std::pair{*low, *high};
}

}  // namespace sec::parsers::form4
