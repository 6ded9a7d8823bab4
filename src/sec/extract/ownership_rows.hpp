// The rows of one parsed ownership document: a Form 3, 4 or 5 gives its
// reporting owners as people with their roles, its transactions and holdings;
// a Form 144 its filer, planned sales and past sales; a Form D its offering and
// use of proceeds. Each document counts under its own form's counters.
#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "sec/error.hpp"
#include "sec/extract/phase.hpp"
#include "sec/extract/summary.hpp"
#include "sec/extract/writers.hpp"
#include "sec/parsers/ownership/ownership.hpp"

namespace sec::extract {

// The five counter blocks of the ownership phase.
struct OwnershipStats {
    FormStats form3, form4, form5, form144, formd;
};

// Empty for zero; otherwise the value's plain decimal text (2500, 12.75).
std::string amount_text(double value);

// Writes the rows of a Form4, Form144 or FormD outcome; other outcomes write
// nothing. The first failing write ends the call.
std::expected<void, SecError> emit_ownership_document(const parsers::ownership::XmlFormDocument& document,
                                                      const std::filesystem::path& path, OutputWriters& writers,
                                                      IdentitySets& sets, std::string_view extracted_at,
                                                      OwnershipStats& stats, AccessionNumbering* numbering = nullptr);

}  // namespace sec::extract
