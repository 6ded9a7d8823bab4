// The 33 output tables of an extraction run, as one static list in the order
// they are created and headed: name, kind and own columns. Headers, widths and
// the writer set all come from here; a phase addresses a table by `Table`.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace sec::extract {

// table_width reads this to decide whether the eight provenance columns count toward a table's
// width; only the first four tables of OUTPUT_TABLES are Identity.
enum class TableKind : std::uint8_t {
    Identity,  // one row per entity key (the first cell), written once per run; header = own columns
    Info,      // never de-duplicated; header = own columns + the eight provenance columns
};

// One entry of OUTPUT_TABLES; name and columns view static data (string literals and the columns
// arrays), which lets the whole list be constexpr and the widths be checked at compile time.
struct TableDef {
    std::string_view name;  // the file is processed/{name}.csv
    TableKind kind;
    // Its size is the own-column count that table_width starts from; it points into one of the
    // columns:: arrays below.
    std::span<const std::string_view> columns;  // own columns, in order
};

// Appended, in this order, to the own columns of every info table.
inline constexpr std::array<std::string_view, 8> PROVENANCE_COLUMNS = {
    "source_form", "source_accession", "source_document",  "source_url",
    "source_lot",  "source_page",      "source_paragraph", "source_extracted_at",
};

// The tables by position in OUTPUT_TABLES.
enum class Table : std::uint8_t {
    // Each enumerator's value is its index in OUTPUT_TABLES, and table_def and find_table convert
    // by plain cast, so this order and the array's must match entry for entry; Company is 0.
    Company,
    Person,
    Security,
    InstitutionalManager,
    // Positions 0 to 3 above are the identity tables; this and every later position is an info
    // table, so InsiderTransaction, at 4, is the first with provenance columns.
    InsiderTransaction,
    // Position 5; table_def(Table::Holding) returns the holding entry, nine own columns and 17
    // wide.
    Holding,
    Role,
    PlannedSale,
    InstitutionalHolding,
    // Position 9; tables.cpp asserts its width of 28.
    ActivistFiling,
    HolderGroup,
    Subsidiary,
    RelatedPartyTransaction,
    // Auditor and seven others below are listed in HEADER_ONLY_TABLES: they have a definition and
    // a header, but no step fills them.
    Auditor,
    CorporateEvent,
    OfficerChange,
    MaEvent,
    VoteResult,
    AuditorChange,
    Restatement,
    EarningsRelease,
    Proposal,
    Compensation,
    PayVsPerformance,
    CeoPayRatio,
    AuditFees,
    FundVote,
    Offering,
    SellingStockholder,
    Underwriter,
    UseOfProceeds,
    Merger,
    // Value 32, the last; a new table needs an enumerator, a columns array and an OUTPUT_TABLES
    // entry at the same position, with TABLE_COUNT raised to match.
    MetricFact,
};

// Sizes OUTPUT_TABLES: more initializers than this fail to compile, but fewer would leave trailing
// entries value-initialized with empty names, so it must equal the enumerator count, MetricFact's
// value plus one.
inline constexpr std::size_t TABLE_COUNT = 33;

namespace columns {
// For an identity table the first column is the entity key that de-duplicates rows, here cik; keep
// the key first when adding columns.
inline constexpr std::array<std::string_view, 10> COMPANY = {"cik", "name", "sic", "sic_description", "state_of_incorporation", "fiscal_year_end", "tickers", "exchanges", "entity_type", "former_names"};
// Keyed by person_nid; cik is an ordinary column here, not the key.
inline constexpr std::array<std::string_view, 3> PERSON = {"person_nid", "display_name", "cik"};
inline constexpr std::array<std::string_view, 3> SECURITY = {"cusip", "name", "title_of_class"};
// Keyed by manager_cik, the same column name institutional_holding and fund_vote use to refer to a
// manager.
inline constexpr std::array<std::string_view, 2> INSTITUTIONAL_MANAGER = {"manager_cik", "name"};
// These arrays list own columns only; the provenance names are appended in headers, so this
// 14-column table is 22 wide. Info arrays start with their own *_nid id column.
inline constexpr std::array<std::string_view, 14> INSIDER_TRANSACTION = {"transaction_nid", "person_nid", "issuer_cik", "direction", "security_title", "transaction_date", "transaction_code", "shares", "price_per_share", "total_value", "direct_indirect", "is_derivative", "equity_swap", "footnote_text"};
// Nine own columns; the Schedule 13 phase writes a holding row beside each activist_filing row.
inline constexpr std::array<std::string_view, 9> HOLDING = {"holding_nid", "person_nid", "issuer_cik", "security_title", "as_of_date", "shares", "percent_of_class", "direct_indirect", "is_derivative"};
inline constexpr std::array<std::string_view, 6> ROLE = {"role_nid", "person_nid", "issuer_cik", "role_type", "officer_title", "since_date"};
inline constexpr std::array<std::string_view, 11> PLANNED_SALE = {"planned_sale_nid", "person_nid", "issuer_cik", "security_class", "shares", "approx_sale_date", "broker_name", "aggregate_market_value", "payment_date", "securities_acquired_date", "nature_of_acquisition"};
inline constexpr std::array<std::string_view, 16> INSTITUTIONAL_HOLDING = {"institutional_holding_nid", "manager_cik", "cusip", "name_of_issuer", "title_of_class", "figi", "value", "shares", "shares_type", "put_call", "investment_discretion", "voting_sole", "voting_shared", "voting_none", "other_managers", "quarter"};
// Twenty own columns, 28 wide as tables.cpp asserts; changing this list means changing that
// assertion too.
inline constexpr std::array<std::string_view, 20> ACTIVIST_FILING = {"activist_filing_nid", "filer_nid", "filer_type", "filer_name", "issuer_cik", "security_cusip", "security_class", "aggregate_amount", "percent_of_class", "sole_voting_power", "shared_voting_power", "sole_dispositive_power", "shared_dispositive_power", "type_of_reporting_person", "citizenship", "purpose_text", "source_of_funds", "member_of_group", "is_amendment", "original_filing_accession"};
// Each row pairs two filers of one issuer, the Schedule 13 phase's grouping of the pages of one
// filing; 4 + 8 = 12 wide, also asserted in tables.cpp.
inline constexpr std::array<std::string_view, 4> HOLDER_GROUP = {"group_link_nid", "filer_a_nid", "filer_b_nid", "issuer_cik"};
inline constexpr std::array<std::string_view, 4> SUBSIDIARY = {"subsidiary_nid", "parent_cik", "name", "jurisdiction"};
inline constexpr std::array<std::string_view, 7> RELATED_PARTY_TRANSACTION = {"rpt_nid", "issuer_cik", "counterparty_name", "relationship", "year", "amount_usd", "description"};
inline constexpr std::array<std::string_view, 6> AUDITOR = {"auditor_record_nid", "issuer_cik", "auditor_name", "auditor_location", "pcaob_id", "fiscal_year"};
inline constexpr std::array<std::string_view, 5> CORPORATE_EVENT = {"event_nid", "issuer_cik", "item_code", "description", "event_date"};
// Holds the name as written beside person_nid, as compensation and selling_stockholder also do.
inline constexpr std::array<std::string_view, 8> OFFICER_CHANGE = {"officer_change_nid", "issuer_cik", "person_name", "person_nid", "change_type", "position_title", "effective_date", "reason_summary"};
inline constexpr std::array<std::string_view, 8> MA_EVENT = {"ma_event_nid", "issuer_cik", "counterparty_name", "counterparty_cik", "transaction_type", "effective_date", "consideration_summary", "deal_value_usd"};
inline constexpr std::array<std::string_view, 10> VOTE_RESULT = {"vote_result_nid", "issuer_cik", "meeting_date", "proposal_number", "proposal_description", "votes_for", "votes_against", "votes_abstain", "broker_non_votes", "outcome"};
inline constexpr std::array<std::string_view, 6> AUDITOR_CHANGE = {"auditor_change_nid", "issuer_cik", "prior_auditor", "new_auditor", "change_date", "reason_summary"};
inline constexpr std::array<std::string_view, 7> RESTATEMENT = {"restatement_nid", "issuer_cik", "filing_date", "period_restated_start", "period_restated_end", "items_affected", "reason_summary"};
inline constexpr std::array<std::string_view, 12> EARNINGS_RELEASE = {"earnings_release_nid", "issuer_cik", "period_end_date", "fiscal_period", "revenue", "net_income", "eps_basic", "eps_diluted", "guidance_revenue_low", "guidance_revenue_high", "guidance_eps_low", "guidance_eps_high"};
inline constexpr std::array<std::string_view, 7> PROPOSAL = {"proposal_nid", "issuer_cik", "meeting_date", "proposal_number", "description", "board_recommendation", "proposal_type"};
inline constexpr std::array<std::string_view, 14> COMPENSATION = {"compensation_nid", "person_name", "person_nid", "issuer_cik", "fiscal_year", "position_title", "salary", "bonus", "stock_awards", "option_awards", "non_equity_incentive", "pension_change", "other_compensation", "total"};
inline constexpr std::array<std::string_view, 11> PAY_VS_PERFORMANCE = {"pvp_nid", "issuer_cik", "fiscal_year", "ceo_actual_comp", "ceo_reported_comp", "avg_neo_actual_comp", "avg_neo_reported_comp", "total_shareholder_return", "peer_tsr", "net_income", "company_selected_measure"};
inline constexpr std::array<std::string_view, 6> CEO_PAY_RATIO = {"ceo_pay_ratio_nid", "issuer_cik", "fiscal_year", "ceo_total_comp", "median_employee_comp", "ratio"};
inline constexpr std::array<std::string_view, 8> AUDIT_FEES = {"audit_fees_nid", "issuer_cik", "fiscal_year", "auditor_name", "audit_fees", "audit_related_fees", "tax_fees", "other_fees"};
// Tied to a manager by manager_cik rather than to an issuer; header-only like auditor.
inline constexpr std::array<std::string_view, 15> FUND_VOTE = {"fund_vote_nid", "manager_cik", "series_id", "issuer_name", "security_cusip", "meeting_date", "proposal_description", "shares_voted", "shares_on_loan", "vote_for", "vote_against", "vote_abstain", "vote_withhold", "management_recommendation", "vote_source"};
inline constexpr std::array<std::string_view, 9> OFFERING = {"offering_nid", "issuer_cik", "offering_type", "shares_offered", "price_per_share", "gross_proceeds", "net_proceeds", "currency", "is_overallotment_exercised"};
inline constexpr std::array<std::string_view, 9> SELLING_STOCKHOLDER = {"ss_nid", "person_nid", "holder_name", "issuer_cik", "shares_before", "shares_offered", "shares_after", "pct_before", "pct_after"};
inline constexpr std::array<std::string_view, 6> UNDERWRITER = {"underwriter_nid", "underwriter_name", "issuer_cik", "role", "shares_underwritten", "discount_per_share"};
inline constexpr std::array<std::string_view, 5> USE_OF_PROCEEDS = {"uop_nid", "issuer_cik", "category", "amount_usd", "narrative"};
inline constexpr std::array<std::string_view, 10> MERGER = {"merger_nid", "target_cik", "target_name", "acquirer_cik", "acquirer_name", "consideration_type", "cash_per_share", "exchange_ratio", "deal_value_usd", "expected_close_date"};
// Eight own columns, 16 wide.
inline constexpr std::array<std::string_view, 8> METRIC_FACT = {"metric_fact_nid", "issuer_cik", "tag", "ddate", "qtrs", "uom", "value", "dimensional_context"};
}  // namespace columns

// A swapped entry would still compile but pair each of two Table values with the other's name,
// kind and columns, since table_def indexes here by enumerator value.
inline constexpr std::array<TableDef, TABLE_COUNT> OUTPUT_TABLES = {{
    {"company", TableKind::Identity, columns::COMPANY},
    {"person", TableKind::Identity, columns::PERSON},
    {"security", TableKind::Identity, columns::SECURITY},
    {"institutional_manager", TableKind::Identity, columns::INSTITUTIONAL_MANAGER},
    {"insider_transaction", TableKind::Info, columns::INSIDER_TRANSACTION},
    {"holding", TableKind::Info, columns::HOLDING},
    {"role", TableKind::Info, columns::ROLE},
    {"planned_sale", TableKind::Info, columns::PLANNED_SALE},
    {"institutional_holding", TableKind::Info, columns::INSTITUTIONAL_HOLDING},
    {"activist_filing", TableKind::Info, columns::ACTIVIST_FILING},
    {"holder_group", TableKind::Info, columns::HOLDER_GROUP},
    {"subsidiary", TableKind::Info, columns::SUBSIDIARY},
    {"related_party_transaction", TableKind::Info, columns::RELATED_PARTY_TRANSACTION},
    {"auditor", TableKind::Info, columns::AUDITOR},
    {"corporate_event", TableKind::Info, columns::CORPORATE_EVENT},
    {"officer_change", TableKind::Info, columns::OFFICER_CHANGE},
    {"ma_event", TableKind::Info, columns::MA_EVENT},
    {"vote_result", TableKind::Info, columns::VOTE_RESULT},
    {"auditor_change", TableKind::Info, columns::AUDITOR_CHANGE},
    {"restatement", TableKind::Info, columns::RESTATEMENT},
    {"earnings_release", TableKind::Info, columns::EARNINGS_RELEASE},
    {"proposal", TableKind::Info, columns::PROPOSAL},
    {"compensation", TableKind::Info, columns::COMPENSATION},
    {"pay_vs_performance", TableKind::Info, columns::PAY_VS_PERFORMANCE},
    {"ceo_pay_ratio", TableKind::Info, columns::CEO_PAY_RATIO},
    {"audit_fees", TableKind::Info, columns::AUDIT_FEES},
    {"fund_vote", TableKind::Info, columns::FUND_VOTE},
    {"offering", TableKind::Info, columns::OFFERING},
    {"selling_stockholder", TableKind::Info, columns::SELLING_STOCKHOLDER},
    {"underwriter", TableKind::Info, columns::UNDERWRITER},
    {"use_of_proceeds", TableKind::Info, columns::USE_OF_PROCEEDS},
    {"merger", TableKind::Info, columns::MERGER},
    {"metric_fact", TableKind::Info, columns::METRIC_FACT},
}};

// Tables that are part of the schema but that no step writes rows into.
inline constexpr std::array<Table, 8> HEADER_ONLY_TABLES = {
    Table::Auditor,    Table::MaEvent,          Table::VoteResult, Table::AuditorChange,
    Table::Restatement, Table::PayVsPerformance, Table::FundVote,   Table::Merger,
};

// Table::Holding, value 5, gives the sixth entry, holding.
constexpr const TableDef& table_def(Table t) { return OUTPUT_TABLES[static_cast<std::size_t>(t)]; }

// The full width of a table's rows: own columns, plus eight for an info table.
constexpr std::size_t table_width(const TableDef& def) {
    // Holding has 9 own columns and is info, so 9 + 8 = 17; company is identity, so 10 + 0 = 10.
    return def.columns.size() + (def.kind == TableKind::Info ? PROVENANCE_COLUMNS.size() : 0);
}

// The table of that exact name, or nothing.
std::optional<Table> find_table(std::string_view name);

}  // namespace sec::extract
