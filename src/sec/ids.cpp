// CIK and accession-number forms shared by the acquisition and extraction sides.
#include "sec/ids.hpp"

#include <charconv>

namespace sec {

namespace {

bool all_ascii_digits(std::string_view s) {
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

std::string cik10(std::uint64_t cik) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, cik);
    std::string digits(buf, r.ptr);
    if (digits.size() < 10) digits.insert(0, 10 - digits.size(), '0');
    return digits;
}

std::optional<std::uint64_t> parse_cik(std::string_view text) {
    if (text.starts_with('+')) text.remove_prefix(1);
    if (text.empty() || !all_ascii_digits(text)) return std::nullopt;
    std::uint64_t v = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc{} || ptr != text.data() + text.size()) return std::nullopt;
    return v;
}

std::string cik_without_zeros(std::string_view cik) {
    std::size_t i = cik.find_first_not_of('0');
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
    if (text.size() != 18 || !all_ascii_digits(text)) return std::string(text);
    std::string out;
    out.reserve(20);
    out.append(text.substr(0, 10)).push_back('-');
    out.append(text.substr(10, 2)).push_back('-');
    out.append(text.substr(12));
    return out;
}

}  // namespace sec
