// Names of people in an officer-change notice: after an honorific, beside an
// officer title, a surname's full form elsewhere in the notice, and when two
// names are one person.
#include "sec/parsers/current_report/officer_change/internal.hpp"
#include "text/corporate_names.hpp"
#include "text/unicode.hpp"

namespace sec::parsers::officer_change::detail {

// The last character of `s` as the forward walk would step it: a malformed
// tail counts as one replacement character of one byte.
text::CodePoint last_char(std::string_view s) {
    const std::size_t start = text::floor_char_boundary(s, s.size() - 1);
    const text::CodePoint cp = text::decode_at(s, start);
    if (start + cp.length != s.size()) return {text::REPLACEMENT_CHARACTER, 1};
    return cp;
}

// One to three words after the honorific: the first must begin with A-Z, the
// next ones are taken while they do. Possessive and trailing punctuation removed.
std::optional<std::string> read_name(std::string_view text, std::size_t pos, bool& possessive, std::size_t& name_end) {
    std::string name;
    for (std::size_t word = 0; word < MAX_NAME_WORDS; ++word) {
        std::size_t next = pos;
        bool new_block = false;
        while (std::size_t w = text::white_space_length_at(text, next)) {
            new_block = new_block || text[next] == '\n' || text[next] == '\t';
            next += w;
        }
        // A name ends with its block or cell, and at a comma ("Ms. Lee, Executive Vice President").
        if (!name.empty() && (new_block || name.back() == ',')) break;
        if (next >= text.size() || !text::is_ascii_upper(text[next])) break;
        std::size_t end = next;
        while (end < text.size() && end - next <= MAX_NAME_WORD_BYTES && text::white_space_length_at(text, end) == 0)
            ++end;
        if (end - next > MAX_NAME_WORD_BYTES) break;
        if (!name.empty()) name.push_back(' ');
        name.append(text.substr(next, end - next));
        pos = end;
    }
    possessive = false;
    name_end = pos;
    if (name.ends_with("'s")) {
        name.resize(name.size() - 2);
        possessive = true;
    } else if (name.ends_with("\u2019s")) {
        name.resize(name.size() - 4);
        possessive = true;
    }
    while (!name.empty()) {
        const text::CodePoint cp = last_char(name);
        if (text::is_alphanumeric(cp.value)) break;
        name.resize(name.size() - cp.length);
    }
    if (name.size() < 2) return std::nullopt;
    return name;
}

// Connecting words between a name and the officer title it holds, as in
// "Jane Doe, our Chief Financial Officer" or "appointed Jane Doe as the
// Company's interim Chief Financial Officer".
constexpr std::array<std::string_view, 23> TITLE_FILLERS = {
    "our", "its", "as", "the", "Company's", "Company\u2019s", "interim", "Interim", "acting", "new",
    "current", "currently", "serve", "to", "will", "who", "has", "had", "served", "and", "of", "former",
    "previously",
};
constexpr std::array<std::string_view, 5> TITLE_CONNECTORS = {"our", "its", "as", "Company's", "Company\u2019s"};

// Capitalised words that are no part of a person's name; the last ones end
// the names of firms.
constexpr std::array<std::string_view, 30> NOT_NAME_WORDS = {
    "The", "Board", "Company", "Directors", "Officer", "Our", "We", "On", "In", "Item",
    "Chief", "Vice", "President", "Senior", "Executive", "Financial", "General", "Mr.", "Ms.", "Mrs.",
    "Dr.", "Chairman", "Director", "Treasurer", "Secretary", "Controller",
    "Holdings", "Group", "Partners", "Bank",
};
// The legal forms that end a firm's name (a corporation's, an LLC's, an
// LLP's, a partnership's): no part of a person's name either.
constexpr std::uint16_t FIRM_FORMS = text::corporate_names::corporation | text::corporate_names::limited |
                                     text::corporate_names::llc | text::corporate_names::partnership |
                                     text::corporate_names::professional;

bool is_not_name_word(std::string_view w) {
    return one_of(w, NOT_NAME_WORDS) || text::corporate_names::is_written_legal_form(w, FIRM_FORMS);
}

// The word that ends just before `end` on the same line (blank-separated),
// and where it starts; empty at the line start.
std::string_view word_ending_at(std::string_view t, std::size_t stop, std::size_t& start) {
    std::size_t b = stop;
    while (b > 0 && t[b - 1] != ' ' && t[b - 1] != '\n' && t[b - 1] != '\t' && stop - b < 64) --b;
    start = b;
    return t.substr(b, stop - b);
}

std::string_view word_before(std::string_view t, std::size_t end, std::size_t& start) {
    if (end == 0 || t[end - 1] != ' ') return {};
    return word_ending_at(t, end - 1, start);
}

// Generational suffixes written after a name ("Robert J. Brown, Jr."): no
// part of the name the report is read for, whose last word is the surname.
constexpr std::array<std::string_view, 7> NAME_SUFFIXES = {"Jr.", "Sr.", "Jr", "Sr", "II", "III", "IV"};

// When `w` (starting at `start`) is a suffix, the name word before it, its
// comma dropped, and `start` moved there; else `w` unchanged.
std::string_view past_suffix(std::string_view t, std::string_view w, std::size_t& start) {
    if (!one_of(w, NAME_SUFFIXES)) return w;
    std::size_t before = 0;
    std::string_view prev = word_before(t, start, before);
    if (prev.ends_with(',')) prev.remove_suffix(1);
    if (prev.size() < 2 || !text::is_ascii_upper(prev[0])) return w;
    start = before;
    return prev;
}

// "<full name>, our Chief Financial Officer": the name that holds the title
// found at `title_at`, when the words before it say so.
std::optional<Mention> name_before_title(std::string_view t, std::size_t title_at) {
    std::size_t end = title_at;
    std::size_t start = 0;
    bool connected = false;
    bool set_off = false;
    std::string_view w;
    for (std::size_t fillers = 0;; ++fillers) {
        w = word_before(t, end, start);
        if (w.empty() || fillers > MAX_FILLERS) return std::nullopt;
        if (!one_of(w, TITLE_FILLERS)) break;
        connected = connected || one_of(w, TITLE_CONNECTORS);
        set_off = set_off || (one_of(w, TITLE_CONNECTORS) && w != "as");
        end = start;
    }
    if (w.ends_with(',')) {
        connected = true;
        set_off = true;
        w.remove_suffix(1);
    }
    if (!connected) return std::nullopt;
    w = past_suffix(t, w, start);
    std::vector<std::string_view> words;
    std::size_t name_end = start + w.size();
    for (;;) {
        // A comma or semicolon ends the item of a list before the name.
        if (w.empty() || !text::is_ascii_upper(w[0]) || is_not_name_word(w) ||
            w.find_first_of(",;:") != std::string_view::npos)
            break;
        words.push_back(w);
        if (words.size() == 4) break;
        end = start;
        w = word_before(t, end, start);
    }
    if (words.size() < 2) return std::nullopt;
    std::string name;
    for (auto it = words.rbegin(); it != words.rend(); ++it) {
        if (!name.empty()) name.push_back(' ');
        name.append(*it);
    }
    const std::size_t begin = name_end - (words.size() - 1) - [&] {
        std::size_t n = 0;
        for (auto x : words) n += x.size();
        return n;
    }();
    Mention m{std::move(name), begin, name_end, false, nullptr, {}, {}};
    m.holds_title = set_off;
    return m;
}

// ---- Names without an honorific ------------------------------------------

// A word of a person's name: a capitalised word of letters (hyphen and
// apostrophe allowed), or an initial ("A."); no title or sentence word.
bool is_name_word(std::string_view w) {
    if (w.empty() || !text::is_ascii_upper(w[0]) || is_not_name_word(w) || w.ends_with("'s")) return false;
    if (w.size() == 2 && w[1] == '.') return true;
    for (std::size_t i = 1; i < w.size(); ++i) {
        const char c = w[i];
        if (!text::is_ascii_alpha(c) && c != '-' && c != '\'') return false;
    }
    return w.size() >= 2;
}

// The name words that end just before `end` on its line (or, with
// `at_word_end`, at `end` itself, as before a comma), read backwards (at most
// MAX_FULL_NAME_WORDS), a suffix after them passed over; sets `begin` to
// where the first starts.
std::vector<std::string_view> name_words_before(std::string_view t, std::size_t end, std::size_t& begin,
                                                bool at_word_end) {
    std::vector<std::string_view> words;
    begin = end;
    std::size_t start = 0;
    std::string_view first = at_word_end ? word_ending_at(t, end, start) : word_before(t, end, start);
    first = past_suffix(t, first, start);
    for (std::string_view w = first; is_name_word(w) && words.size() < MAX_FULL_NAME_WORDS;
         w = word_before(t, start, start)) {
        words.push_back(w);
        begin = start;
    }
    std::reverse(words.begin(), words.end());
    return words;
}

std::string join_words(const std::vector<std::string_view>& words) {
    std::string name;
    for (const std::string_view w : words) {
        if (!name.empty()) name.push_back(' ');
        name.append(w);
    }
    return name;
}

// The full names the report writes for people named by surname alone after
// an honorific (given names and surname for the surname alone): for each wanted surname,
// its first occurrence that follows given names or initials. One pass over
// the text's words, whatever the number of people.
std::map<std::string, std::string, std::less<>> full_names(std::string_view t,
                                                           const std::vector<std::string_view>& surnames) {
    std::map<std::string, std::string, std::less<>> found;
    if (surnames.empty()) return found;
    std::map<std::string_view, bool, std::less<>> wanted;
    for (const std::string_view s : surnames) wanted.emplace(s, true);
    std::size_t run_begin = 0;  // start of the run of name words before the current word
    std::size_t run_words = 0;
    std::size_t pos = 0;
    while (pos < t.size()) {
        std::size_t end = pos;
        while (end < t.size() && t[end] != ' ' && t[end] != '\n' && t[end] != '\t') ++end;
        std::string_view w = t.substr(pos, end - pos);
        // Punctuation after a word ends the run there ("Jane Doe, our ...").
        bool closed = false;
        if (!w.empty() && (w.back() == ',' || w.back() == ';' || w.back() == ':' || (w.back() == '.' && w.size() > 2))) {
            w.remove_suffix(1);
            closed = true;
        }
        const bool name_word = end - pos <= MAX_NAME_WORD_BYTES && is_name_word(w);
        if (name_word && run_words > 0) {
            // The surname ends the run: the words before it are the given names.
            if (const auto hit = wanted.find(w); hit != wanted.end() && hit->second) {
                std::string_view given = t.substr(run_begin, pos - 1 - run_begin);
                // At most MAX_FULL_NAME_WORDS - 1 given names, the nearest; an initial alone is none.
                std::size_t count = run_words;
                while (count >= MAX_FULL_NAME_WORDS) {
                    given.remove_prefix(given.find(' ') + 1);
                    --count;
                }
                if (!(count == 1 && given.size() == 2)) {
                    found.emplace(std::string(w), std::string(given) + " " + std::string(w));
                    hit->second = false;
                }
            }
        }
        const bool joined = !closed && end < t.size() && t[end] == ' ';
        if (name_word) {
            if (run_words == 0) run_begin = pos;
            ++run_words;
        } else {
            run_words = 0;
        }
        if (!joined) run_words = 0;  // a name never crosses a line, a cell or a comma
        pos = end + 1;
    }
    return found;
}

std::string_view surname(std::string_view name) {
    const std::size_t blank = name.rfind(' ');
    return blank == std::string_view::npos ? name : name.substr(blank + 1);
}

// Two names are one person when they are equal, when one is a surname alone
// that ends the other ("Doe", "Jane Doe"), or when they share the first and
// the last word ("Jane Q. Doe", "Jane Doe"); two full names that share only a
// surname are two people (a family's executives).
bool same_person(std::string_view a, std::string_view b) {
    if (surname(a) != surname(b)) return false;
    if (a.size() == b.size() && a == b) return true;
    const std::size_t a_blank = a.find(' ');
    const std::size_t b_blank = b.find(' ');
    if (a_blank == std::string_view::npos || b_blank == std::string_view::npos) return true;
    return a.substr(0, a_blank) == b.substr(0, b_blank);
}

}  // namespace sec::parsers::officer_change::detail
