// Shared by the phase tests: a run over a written raw tier, and the real
// documents folder.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "sec/extract/run.hpp"
#include "tests/cpp/extract/raw_tier_fixture.hpp"

namespace phases_test {

inline constexpr std::string_view STAMP = "2026-12-12T22:00:00Z";

inline sec::extract::ExtractSummary run_ok(const extract_test::RawTier& t, const sec::extract::ExtractFilter& filter = {}) {
    auto r = sec::extract::run_all(t.wd, filter, true, STAMP);
    if (!r) ADD_FAILURE() << r.error().render();
    return r ? *r : sec::extract::ExtractSummary{};
}

// The eight provenance cells of a row of a text phase with nothing located finer.
inline std::string tail(std::string_view form, std::string_view accession, std::string_view cik,
                        std::string_view document, std::string_view lot = "", std::string_view page = "",
                        std::string_view paragraph = "") {
    std::string acc18;
    for (char c : accession)
        if (c != '-') acc18.push_back(c);
    return std::string(form) + "," + std::string(accession) + "," + std::string(document) + ",/Archives/edgar/data/" +
           std::string(cik) + "/" + acc18 + "/" + std::string(document) + "," + std::string(lot) + "," +
           std::string(page) + "," + std::string(paragraph) + "," + std::string(STAMP);
}

inline std::filesystem::path real_sec() { return test_support::realdata_dir() / "sec"; }

}  // namespace phases_test
