// CIK and accession-number forms shared by the acquisition and extraction sides.
#include "sec/ids.hpp"

#include <charconv>

#include "text/numbers.hpp"

namespace sec {

std::string cik10(std::uint64_t cik) {
    char buf[24];
    // 24 bytes hold the 20 digits of the largest 64-bit value, so `to_chars` cannot run out of
    // room here.
    auto r = std::to_chars(buf, buf + sizeof buf, cik);
    std::string digits(buf, r.ptr);
    // Only shorter CIKs are padded (320193 becomes "0000320193"); eleven digits or more are
    // returned as they are.
    if (digits.size() < 10) digits.insert(0, 10 - digits.size(), '0');
    return digits;
}

std::optional<std::uint64_t> parse_cik(std::string_view text) {
    if (text.starts_with('+')) text.remove_prefix(1);
    return ::text::parse_unsigned(text);
}

std::string cik_without_zeros(std::string_view cik) {
    std::size_t i = cik.find_first_not_of('0');
    // An empty text also finds no non-zero byte and so gives "0".
    if (i == std::string_view::npos) return "0";
    return std::string(cik.substr(i));
}

std::string accession_without_dashes(std::string_view accession) {
    std::string out;
    out.reserve(accession.size());
    for (char c : accession)
        if (c != '-') out.push_back(c);
    return out;
}

std::string dashed_accession(std::string_view text) {
    // A digit run as long as the text means every byte is a digit; "000032019324000001" becomes
    // "0000320193-24-000001".
    if (text.size() != 18 || ::text::digit_run_length(text) != text.size()) return std::string(text);
    std::string out;
    out.reserve(20);
    out.append(text.substr(0, 10)).push_back('-');
    out.append(text.substr(10, 2)).push_back('-');
    out.append(text.substr(12));
    return out;
}

}  // namespace sec
