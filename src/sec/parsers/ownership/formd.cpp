// Form D fields: which element fills which field of the notice, amounts and
// counts read by the element-text conventions, the security types by their flags.
#include "sec/parsers/ownership/formd.hpp"

#include <array>

namespace sec::parsers::formd {

namespace {

// Each entry pairs an element's local name with the notice member that takes its text, so one loop
// per table can store any field through a member pointer.
struct FormDText { std::string_view key; std::string FormDNotice::*field; };
struct FormDAmount { std::string_view key; double FormDNotice::*field; };
struct FormDCount { std::string_view key; std::uint64_t FormDNotice::*field; };
struct FormDType { std::string_view key; std::string_view word; };

// Two names, jurisdictionOfInc and stateOfIncorp, fill jurisdiction_of_inc, so whichever element
// closes later in the document wins.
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
// Each flag maps to the word added to security_types; the flag's own text decides whether the word
// is added.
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

}  // namespace

void apply_form_d_field(std::string_view name, std::string_view text, FormDNotice& notice) {
    // An empty element returns here, so it never clears a field that an earlier element already
    // filled.
    if (text.empty()) return;
    // The first non-empty cik is kept and any later one is ignored. The return keeps cik out of
    // the table loops.
    if (name == "cik") {
        if (notice.issuer_cik.empty()) notice.issuer_cik = std::string(text);
        return;
    }
    // Keys are distinct across all four tables, so at most one entry matches. A repeated element
    // overwrites the value stored by the earlier one.
    for (const auto& f : FORM_D_TEXTS)
        if (f.key == name) notice.*f.field = std::string(text);
    for (const auto& f : FORM_D_AMOUNTS)
        if (f.key == name) notice.*f.field = xml::amount_field(text);
    for (const auto& f : FORM_D_COUNTS)
        if (f.key == name) notice.*f.field = xml::count_field(text);
    // Only the exact text "true" adds the word, and it is added again each time the flag appears.
    for (const auto& f : FORM_D_TYPES)
        if (f.key == name && text == "true") notice.security_types.emplace_back(f.word);
}

void apply_form_d_nested_field(std::string_view parent, std::string_view name, std::string_view text,
                               FormDNotice& notice) {
    // FormDReader calls this after apply_form_d_field, so a later date in dateOfFirstSale
    // overwrites a firstSale value.
    if (text.empty()) return;
    // EDGAR writes the date of first sale as <dateOfFirstSale><value>2023-01-20</value>.
    if (parent == "dateOfFirstSale" && name == "value") notice.first_sale = std::string(text);
}

}  // namespace sec::parsers::formd
