// The legal forms that end a company's name, in one list. See corporate_names.hpp.
#include "text/corporate_names.hpp"

#include "text/unicode.hpp"

namespace text::corporate_names {

std::string legal_form_key(std::string_view text) {
    std::string key;
    key.reserve(text.size());
    for (char c : text)
        if (is_ascii_alpha(c) || is_ascii_digit(c)) key.push_back(ascii_upper(c));
    return key;
}

std::uint16_t legal_form_kind(std::string_view text) {
    // The longest key has 12 letters: the key of a longer text is none, and
    // is not built further.
    constexpr std::size_t LONGEST_KEY = 12;
    char key[LONGEST_KEY];
    std::size_t length = 0;
    for (char c : text) {
        if (!is_ascii_alpha(c) && !is_ascii_digit(c)) continue;
        if (length == LONGEST_KEY) return 0;
        key[length++] = ascii_upper(c);
    }
    const std::string_view k(key, length);
    for (const LegalForm& form : LEGAL_FORMS)
        if (form.key == k) return form.kind;
    return 0;
}

bool is_written_legal_form(std::string_view word, std::uint16_t kinds) {
    while (!word.empty() && (word.back() == ',' || word.back() == ';')) word.remove_suffix(1);
    if (word.empty() || (!is_ascii_upper(word.front()) && word != "plc")) return false;
    // Letters and periods only: "Co.," is a form, "Co-Investor" or "(USA)" none.
    for (char c : word)
        if (!is_ascii_alpha(c) && c != '.') return false;
    return (legal_form_kind(word) & kinds) != 0;
}

}  // namespace text::corporate_names
