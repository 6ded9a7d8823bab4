// Officer-change reader: a person named after an honorific or next to an
// officer title; the sentence around the name gives the kind of change, the
// title and the date, a window of visible text the summary.
#include "sec/parsers/officer_change.hpp"

#include "sec/parsers/month_names.hpp"
#include "text/html.hpp"
#include "text/unicode.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <map>
#include <span>
#include <utility>

namespace sec::parsers::officer_change {

namespace {

constexpr std::size_t MAX_NAME_WORDS = 3;
// A run longer than this without white space is no word of a name. Without the
// bound, text such as "Mr.Mr.Mr..." would make every candidate read the rest of
// the document as its first word, and the scan would grow with the square of
// the document.
constexpr std::size_t MAX_NAME_WORD_BYTES = 96;
constexpr std::size_t WINDOW_BEFORE = 220;
constexpr std::size_t WINDOW_AFTER = 320;
constexpr std::size_t SUMMARY_CHARS = 240;
constexpr std::size_t MAX_RECORDS = 25;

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
constexpr std::array<std::string_view, 20> TITLE_FILLERS = {
    "our", "its", "as", "the", "Company's", "Company\u2019s", "interim", "Interim", "acting", "new",
    "current", "currently", "serve", "to", "will", "who", "has", "served", "and", "of",
};
constexpr std::array<std::string_view, 5> TITLE_CONNECTORS = {"our", "its", "as", "Company's", "Company\u2019s"};
constexpr std::size_t MAX_FILLERS = 6;

// Capitalised words that are no part of a person's name; the last ones end
// the names of firms ("Example Audit LLP informed the Committee ...").
constexpr std::array<std::string_view, 35> NOT_NAME_WORDS = {
    "The", "Board", "Company", "Directors", "Officer", "Our", "We", "On", "In", "Item", "Inc.", "Inc",
    "Chief", "Vice", "President", "Senior", "Executive", "Financial", "General", "Mr.", "Ms.", "Mrs.",
    "Dr.", "Chairman", "Director", "Treasurer", "Secretary", "Controller", "LLP", "LLC", "Corporation",
    "Holdings", "Group", "Partners", "Bank",
};

template <std::size_t N>
bool one_of(std::string_view w, const std::array<std::string_view, N>& set) {
    // Asked for every word around every title: the first letter settles most.
    for (const std::string_view e : set)
        if (e.size() == w.size() && !w.empty() && e[0] == w[0] && e.substr(1) == w.substr(1)) return true;
    return false;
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

struct Mention {
    std::string name;
    std::size_t begin = 0;  // the honorific or the name
    std::size_t end = 0;    // the end of the name
    bool possessive = false;
    // Set when the mention was found through its change (a verb, a table of
    // executives): the kind of change, and what the table row says.
    const ChangeStem* stem = nullptr;
    std::string title;
    std::string date;
    // Found through a verb of telling: its change must be named in its own sentence.
    bool sentence_only = false;
    // The title written beside the name ("Jane Doe, our Chief Executive
    // Officer"), which is this person's and no one else's.
    std::size_t title_begin = 0;
    std::size_t title_end = 0;
    // For one succeeded in a post, the successor's name as written ("House"
    // in "Ms. House succeeds John Doe as ..."): the change takes effect when
    // the successor's does.
    std::string successor = {};
    // Where the verb of a mention found through its verb stands: a list of
    // subjects ("Ann Roe and Bob Poe, each a director, notified ...") can put
    // the first name far before the sentence's change.
    std::size_t verb_at = 0;
};

// "<full name>, our Chief Financial Officer": the name that holds the title
// found at `title_at`, when the words before it say so.
std::optional<Mention> name_before_title(std::string_view t, std::size_t title_at) {
    std::size_t end = title_at;
    std::size_t start = 0;
    bool connected = false;
    std::string_view w;
    for (std::size_t fillers = 0;; ++fillers) {
        w = word_before(t, end, start);
        if (w.empty() || fillers > MAX_FILLERS) return std::nullopt;
        if (!one_of(w, TITLE_FILLERS)) break;
        connected = connected || one_of(w, TITLE_CONNECTORS);
        end = start;
    }
    if (w.ends_with(',')) {
        connected = true;
        w.remove_suffix(1);
    }
    if (!connected) return std::nullopt;
    w = past_suffix(t, w, start);
    std::vector<std::string_view> words;
    std::size_t name_end = start + w.size();
    for (;;) {
        if (w.empty() || !text::is_ascii_upper(w[0]) || one_of(w, NOT_NAME_WORDS) || w.find(',') != std::string_view::npos)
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
    return Mention{std::move(name), begin, name_end, false, nullptr, {}, {}};
}

// ---- Names without an honorific ------------------------------------------

constexpr std::size_t MAX_FULL_NAME_WORDS = 4;

// A word of a person's name: a capitalised word of letters (hyphen and
// apostrophe allowed), or an initial ("A."); no title or sentence word.
bool is_name_word(std::string_view w) {
    if (w.empty() || !text::is_ascii_upper(w[0]) || one_of(w, NOT_NAME_WORDS) || w.ends_with("'s")) return false;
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
                                                bool at_word_end = false) {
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
// an honorific ("Rona Fairhead" for "Mrs. Fairhead"): for each wanted surname,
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

// Words between a change verb and the name of the person it concerns.
constexpr std::array<std::string_view, 16> VERB_AUXILIARIES = {
    "will", "has", "have", "had", "was", "is", "been", "to", "also", "would", "shall", "agreed", "intends",
    "plans", "be", "decided",
};
constexpr std::size_t MAX_AUXILIARIES = 4;

// What must follow a verb's person for the verb to tell a change.
enum class Then : std::uint8_t {
    Anything,
    As,     // "succeeds Jane Doe as Chief Financial Officer": the post she leaves
    Title,  // "became the Company's Chief Executive Officer": an officer title
    AsOrTo, // "the promotion of Amy Roe to Chief Operating Officer": the post taken
};

struct ChangeVerb {
    std::string_view phrase;       // lower case, matched at a word start
    std::string_view change_type;  // as in OFFICER_CHANGE_TYPES; empty: the stem of the sentence tells
    bool object;                   // the name follows ("appointed Jane Doe"), else it precedes
    Then then = Then::Anything;    // for a subject, what follows the verb; for an object, what follows the name
};

// A subject that is appointed or elected is so in the passive ("Jane Doe was
// appointed"); "Jane Doe appointed" is someone acting, not changed. One who
// succeeds another does so from now on ("will succeed"), not in the past.
// A verb that must be followed by a title says itself what the change is.
bool needs_passive(const ChangeVerb& v) {
    return (v.change_type == "appointment" || v.change_type == "election") && v.then != Then::Title;
}

constexpr std::array<ChangeVerb, 38> CHANGE_VERBS = {{
    {"resign", "resignation", false},
    {"decided to retire", "departure", false},
    {"retire", "retirement", false},
    {"step down", "departure", false},
    {"stepped down", "departure", false},
    {"appointed", "appointment", false},
    {"elected", "election", false},
    {"named", "appointment", false},
    {"appointed ", "appointment", true},
    {"appoint ", "appointment", true},
    {"elected ", "election", true},
    {"elect ", "election", true},
    {"named ", "appointment", true},
    {"promoted", "appointment", false},
    {"promoted ", "appointment", true},
    // A noun of the change with its person: "announced the promotion of Amy
    // Roe to ...", "approved the appointment of Jane Doe as ...".
    {"appointment of ", "appointment", true, Then::AsOrTo},
    {"promotion of ", "appointment", true, Then::AsOrTo},
    {"election of ", "election", true, Then::AsOrTo},
    {"resignation of ", "resignation", true},
    {"retirement of ", "retirement", true},
    {"succeed", "appointment", false},
    // The one succeeded as a post leaves it: "Ms. Roe succeeds John Doe as
    // Chief Financial Officer".
    {"succeeds ", "departure", true, Then::As},
    {"succeeded ", "departure", true, Then::As},
    {"will succeed ", "departure", true, Then::As},
    {"to succeed ", "departure", true, Then::As},
    // Taking a post without the word appointed: "Jane Roe will serve as the
    // Company's acting General Counsel", "John Doe became Chief Executive
    // Officer".
    {"will serve as", "appointment", false, Then::Title},
    {"became", "appointment", false, Then::Title},
    {"will become", "appointment", false, Then::Title},
    // Moving from a post to another leaves the first: "Jane Doe will
    // transition from Chief Operating Officer to Vice Chair".
    {"transition", "departure", false},
    // A person telling the company of a change ("Jane Doe notified the Board
    // of her intention to retire", "notified Example Holdings, Inc. (the
    // "Company") that ..."): the change is the one her sentence names.
    {"notified", "", false},
    {"informed", "", false},
    {"advised", "", false},
    {"tendered his", "", false},
    {"tendered her", "", false},
    {"submitted his", "", false},
    {"submitted her", "", false},
    {"gave notice", "", false},
    {"provided notice", "", false},
}};

// The first letters of the phrases, the only word starts compared.
constexpr std::array<bool, 256> make_verb_letters() {
    std::array<bool, 256> t{};
    for (const ChangeVerb& v : CHANGE_VERBS) t[static_cast<unsigned char>(v.phrase[0])] = true;
    return t;
}
constexpr std::array<bool, 256> VERB_LETTERS = make_verb_letters();

// "Jane Doe will resign", "Jane Doe, our Treasurer, was appointed": the name
// of the subject of the verb at `at`.
std::optional<std::pair<std::size_t, std::string>> subject_of(std::string_view t, std::size_t at, bool passive) {
    std::size_t end = at;
    std::size_t start = 0;
    std::string_view w = word_before(t, end, start);
    std::size_t skipped = 0;
    for (; !w.empty() && skipped < MAX_AUXILIARIES && one_of(w, VERB_AUXILIARIES); ++skipped) {
        end = start;
        w = word_before(t, end, start);
    }
    if (w.empty() || (passive && skipped == 0)) return std::nullopt;
    std::size_t begin = 0;
    std::vector<std::string_view> words;
    if (w.ends_with(',')) {
        // An appositive between commas ("Jane Doe, our Treasurer, will
        // resign"), itself holding commas ("Jane Doe, Example's Executive
        // Vice President, Deputy General Counsel and Assistant Secretary,
        // will serve as"): the nearest comma that a name ends.
        constexpr std::size_t APPOSITIVE_BYTES = 160;
        const std::size_t lo = start > APPOSITIVE_BYTES ? start - APPOSITIVE_BYTES : 0;
        // The name itself set off by commas ("its Chief Executive Officer,
        // Mark Doe, has been appointed"), else an appositive after it.
        words = name_words_before(t, start + w.size() - 1, begin, true);
        for (std::size_t comma = start; words.size() < 2;) {
            // Looked for no further back than the appositive can reach.
            const std::size_t found = t.substr(lo, comma - lo).rfind(',');
            if (found == std::string_view::npos) return std::nullopt;
            comma = lo + found;
            if (t.substr(comma, start - comma).contains('\n')) return std::nullopt;
            words = name_words_before(t, comma, begin, true);
        }
    } else {
        words = name_words_before(t, end, begin);
    }
    if (words.size() < 2) return std::nullopt;
    // After an honorific the name is the honorific reader's.
    std::size_t before = 0;
    if (one_of(word_before(t, begin, before), HONORIFICS)) return std::nullopt;
    return std::pair{begin, join_words(words)};
}

// "appointed Jane Doe as ...": the name right after the verb ending at `at`,
// and where it starts. With `honorific`, also a surname after one ("succeeds
// Mr. Doe as").
std::optional<std::pair<std::size_t, std::string>> object_of(std::string_view t, std::size_t at,
                                                             bool honorific = false) {
    if (honorific)
        for (const std::string_view h : HONORIFICS)
            if (t.substr(at).starts_with(h) && t.substr(at + h.size()).starts_with(" ")) {
                const std::size_t pos = at + h.size() + 1;
                std::size_t end = pos;
                while (end < t.size() && t[end] != ' ' && t[end] != '\n' && t[end] != '\t' && end - pos < 64) ++end;
                std::string_view w = t.substr(pos, end - pos);
                if (w.ends_with(',')) w.remove_suffix(1);
                if (!is_name_word(w) || w.size() < 2 || w.back() == '.') return std::nullopt;
                return std::pair{pos, std::string(w)};
            }
    std::vector<std::string_view> words;
    std::size_t pos = at;
    while (words.size() < MAX_FULL_NAME_WORDS && pos < t.size()) {
        std::size_t end = pos;
        while (end < t.size() && t[end] != ' ' && t[end] != '\n' && t[end] != '\t' && end - pos < 64) ++end;
        std::string_view w = t.substr(pos, end - pos);
        const bool comma = w.ends_with(',');
        if (comma) w.remove_suffix(1);
        if (!is_name_word(w)) break;
        words.push_back(w);
        if (comma || end >= t.size() || t[end] != ' ') break;
        pos = end + 1;
    }
    // The last word of a name is no initial.
    if (words.size() < 2 || words.back().size() == 2) return std::nullopt;
    return std::pair{at, join_words(words)};
}

// ---- People listed in a table ----------------------------------------------

// Words that make a cell an officer's title.
constexpr std::array<std::string_view, 6> TITLE_WORDS = {"Officer", "President", "Chair", "Director", "Counsel",
                                                          "Treasurer"};

// A cell that opens with a person's name (two to four name words, the last no
// initial): the name, and the rest of the cell (a title written under it).
std::optional<std::pair<std::string, std::string_view>> leading_person_name(std::string_view cell) {
    cell = text::trim(cell);
    std::vector<std::string_view> words;
    std::size_t pos = 0;
    while (pos < cell.size() && words.size() < MAX_FULL_NAME_WORDS) {
        std::size_t end = cell.find(' ', pos);
        if (end == std::string_view::npos) end = cell.size();
        const std::string_view w = cell.substr(pos, end - pos);
        if (!is_name_word(w)) break;
        words.push_back(w);
        pos = std::min(cell.size(), end + 1);
    }
    if (words.size() < 2 || words.back().size() == 2) return std::nullopt;
    return std::pair{join_words(words), text::trim(cell.substr(std::min(pos, cell.size())))};
}

// The title a table cell gives, up to its first aside: "Chief Executive
// Officer (Principal Executive Officer)" is "Chief Executive Officer".
std::string_view title_of_cell(std::string_view cell) {
    const std::size_t cut = cell.find_first_of("(,;");
    return text::trim(cell.substr(0, cut));
}

// Abbreviations whose period ends no sentence.
constexpr std::array<std::string_view, 12> ABBREVIATIONS = {"Mr", "Ms", "Mrs", "Dr", "Jr", "Sr", "Inc", "Co",
                                                            "Corp", "No", "St", "Ltd"};

bool sentence_ends_at(std::string_view t, std::size_t i) {
    if (t[i] == '\n') return true;
    if (t[i] != '.' || i + 1 >= t.size() || t[i + 1] != ' ') return false;
    std::size_t b = i;
    // A year or other number ends a sentence ("effective June 30, 2024. Ms. Poe").
    while (b > 0 && text::is_ascii_digit(t[b - 1])) --b;
    if (i - b >= 2 && (b == 0 || !text::is_ascii_alpha(t[b - 1]))) return true;
    b = i;
    while (b > 0 && text::is_ascii_alpha(t[b - 1])) --b;
    const std::string_view word = t.substr(b, i - b);
    if (word.size() <= 1) return false;  // an initial, or "U.S."
    if (b > 0 && t[b - 1] == '.') return false;
    return !one_of(word, ABBREVIATIONS);
}

// The sentence (or block) holding [begin, end), kept inside [lo, hi).
std::pair<std::size_t, std::size_t> sentence_of(std::string_view t, std::size_t begin, std::size_t end,
                                                std::size_t lo, std::size_t hi) {
    std::size_t s = begin;
    while (s > lo && !sentence_ends_at(t, s - 1)) --s;
    std::size_t e = end;
    while (e < hi && !sentence_ends_at(t, e)) ++e;
    return {s, std::min(hi, e + 1)};
}

// Distance from a match at [at, at + len) to the mention [begin, end).
std::size_t distance(std::size_t at, std::size_t len, std::size_t begin, std::size_t end) {
    if (at + len <= begin) return begin - (at + len);
    if (at >= end) return at - end;
    return 0;
}

// Where every change stem and every officer title stands, found once per
// document: a notice that names many people asks about each one's sentence,
// and rescanning each sentence for every stem and title would dominate.
struct Places {
    std::array<std::vector<std::size_t>, OFFICER_CHANGE_TYPES.size()> stems;
    std::array<std::vector<std::size_t>, OFFICER_TITLES.size()> titles;
};

// Titles are looked for in the whole text (a title can name a person);
// stems only inside the windows around the people named, the only places
// asked about.
void find_titles(std::string_view text, Places& p) {
    for (std::size_t i = 0; i < OFFICER_TITLES.size(); ++i) {
        const std::string_view title = OFFICER_TITLES[i];
        for (std::size_t at = text.find(title); at != std::string_view::npos; at = text.find(title, at + 1))
            p.titles[i].push_back(at);
    }
}

// For each byte, the stems (bits by table index) that start with it.
constexpr std::array<std::uint32_t, 256> make_stem_letters() {
    std::array<std::uint32_t, 256> t{};
    for (std::size_t i = 0; i < OFFICER_CHANGE_TYPES.size(); ++i)
        t[static_cast<unsigned char>(OFFICER_CHANGE_TYPES[i].stem[0])] |= std::uint32_t(1u << i);
    return t;
}
constexpr std::array<std::uint32_t, 256> STEMS_BY_FIRST_LETTER = make_stem_letters();
static_assert(OFFICER_CHANGE_TYPES.size() <= 32);

constexpr std::size_t longest_stem() {
    std::size_t n = 0;
    for (const ChangeStem& s : OFFICER_CHANGE_TYPES) n = std::max(n, s.stem.size());
    return n;
}

// "will not stand for re-election": the election inside is the one the
// person declines, told by the departure stem before it.
bool declined_election(std::string_view lower, std::size_t at, std::string_view stem) {
    if (stem != "elect") return false;
    std::string_view before = lower.substr(0, at);
    if (before.ends_with('-')) before.remove_suffix(1);
    for (const ChangeStem& s : OFFICER_CHANGE_TYPES)
        if (s.change_type == "departure" && s.stem.ends_with(" re") && before.ends_with(s.stem)) return true;
    return false;
}

// "help with the transition", "ensure an orderly transition": the transition
// as a thing someone helps with says nothing of that person leaving.
bool helps_with_transition(std::string_view lower, std::size_t at, std::string_view stem) {
    if (stem != "transition") return false;
    const std::string_view before = lower.substr(0, at);
    for (std::string_view w : {"the ", "a ", "an ", "smooth ", "orderly ", "this ", "his ", "her ", "their "})
        if (before.ends_with(w)) return true;
    return false;
}

// "until a successor is named", "until his successor is elected", "the
// Board will appoint a successor": the appointment told is the successor's,
// not the person's in whose sentence it stands.
bool successors_turn(std::string_view lower, std::size_t at, std::string_view stem) {
    if (stem != "name" && stem != "elect" && stem != "appoint") return false;
    constexpr std::size_t REACH = 30;
    constexpr std::size_t AFTER = 20;
    const std::size_t from = at > REACH ? at - REACH : 0;
    if (lower.substr(from, at - from).contains("successor") || lower.substr(at, stem.size() + AFTER).contains("successor"))
        return true;
    // "no arrangements or understandings ... pursuant to which Ms. Roe was
    // elected": the standard statement names the way of choosing, not the
    // change (which the notice calls an appointment).
    constexpr std::size_t BOILERPLATE_REACH = 60;
    const std::size_t lo = at > BOILERPLATE_REACH ? at - BOILERPLATE_REACH : 0;
    return lower.substr(lo, at - lo).contains("pursuant to which");
}

// `windows` sorted by start; overlapping ones are searched once.
void find_stems(std::string_view lower, std::vector<std::pair<std::size_t, std::size_t>> windows, Places& p) {
    std::sort(windows.begin(), windows.end());
    constexpr std::size_t LONGEST_STEM = longest_stem();
    std::size_t done = 0;  // every stem ending at or before this was found
    for (const auto& [lo, hi] : windows) {
        if (hi <= done) continue;
        // A stem crossing the end of the text searched so far is found now;
        // one lying wholly before it was found then.
        const std::size_t from = std::max(lo, done > LONGEST_STEM ? done - LONGEST_STEM : 0);
        // One pass for all stems: most letters start none, the others one or
        // two, compared in place.
        for (std::size_t at = from; at < hi; ++at) {
            for (unsigned mask = STEMS_BY_FIRST_LETTER[static_cast<unsigned char>(lower[at])]; mask != 0;
                 mask &= mask - 1) {
                const std::size_t i = std::size_t(std::countr_zero(mask));
                const std::string_view stem = OFFICER_CHANGE_TYPES[i].stem;
                if (at + stem.size() > hi || at + stem.size() <= done) continue;
                std::size_t k = 1;
                while (k < stem.size() && lower[at + k] == stem[k]) ++k;
                if (k == stem.size() && !helps_with_transition(lower, at, stem) && !declined_election(lower, at, stem) &&
                    !successors_turn(lower, at, stem))
                    p.stems[i].push_back(at);
            }
        }
        done = hi;
    }
}

// The change stem nearest the mention in [lo, hi) (its sentence), ties going
// to table order; none when the range holds no stem outside the name.
struct Clause;
bool owned_elsewhere(const Clause& clause, std::size_t at);
bool nearer_to_other(const Clause& clause, std::size_t at, std::size_t size, const Mention& m, std::size_t lo,
                     std::size_t hi);

// [outer_lo, outer_hi) is the sentence (or window) before the clause cut it.
const ChangeStem* nearest_stem(const Places& places, std::size_t lo, std::size_t hi, const Mention& m,
                               const Clause& clause, std::size_t outer_lo, std::size_t outer_hi) {
    const ChangeStem* best = nullptr;
    const ChangeStem* said_how = nullptr;
    std::size_t best_distance = std::string_view::npos;
    for (std::size_t i = 0; i < OFFICER_CHANGE_TYPES.size(); ++i) {
        const ChangeStem& s = OFFICER_CHANGE_TYPES[i];
        const std::vector<std::size_t>& at_list = places.stems[i];
        for (auto it = std::lower_bound(at_list.begin(), at_list.end(), lo);
             it != at_list.end() && *it + s.stem.size() <= hi; ++it) {
            const std::size_t abs = *it;
            if (abs < m.end && abs + s.stem.size() > m.begin) continue;  // inside the name itself
            if (owned_elsewhere(clause, abs)) continue;
            if (nearer_to_other(clause, abs, s.stem.size(), m, outer_lo, outer_hi)) continue;
            const std::size_t d = distance(abs, s.stem.size(), m.begin, m.end);
            if (d < best_distance) {
                best = &s;
                best_distance = d;
            }
            if (s.change_type == "retirement" || s.change_type == "resignation") said_how = &s;
        }
    }
    // "will not stand for re-election ... and will retire from the Board":
    // declining another term is how the person leaves; the retirement or
    // resignation the clause names is the change.
    if (best && said_how && best->stem.starts_with("not ")) return said_how;
    return best;
}

// The first officer title in table order that [lo, hi) holds: the specific
// titles stand before the words they contain.
// Titles for which `skip` holds are passed over.
template <class Skip>
std::optional<std::string_view> first_title(const Places& places, std::size_t lo, std::size_t hi, Skip skip) {
    for (std::size_t i = 0; i < OFFICER_TITLES.size(); ++i) {
        const std::vector<std::size_t>& at_list = places.titles[i];
        for (auto it = std::lower_bound(at_list.begin(), at_list.end(), lo);
             it != at_list.end() && *it + OFFICER_TITLES[i].size() <= hi; ++it)
            if (!skip(*it, OFFICER_TITLES[i].size())) return OFFICER_TITLES[i];
    }
    return std::nullopt;
}

// Words between "as" and the title it introduces ("as the Company's acting
// General Counsel", "from his position as interim Treasurer").
constexpr std::array<std::string_view, 14> AS_FILLERS = {
    "the", "a", "an", "our", "its", "his", "her", "their", "Company's", "Company\u2019s",
    "interim", "Interim", "acting", "new",
};

// Words that give a title its change directly: "appointed Chairman of the
// Board", "was named President", "promoted to Treasurer".
constexpr std::array<std::string_view, 6> TITLE_VERBS = {"appointed", "named", "elected", "became", "become", "promoted"};

// True when the words before the title at `at` are "as" (or, with `from`,
// "from"), or a verb that gives the title, fillers passed over: the post the
// sentence gives the change.
bool introduced_by_as(std::string_view t, std::size_t at, bool from) {
    std::size_t end = at;
    std::size_t start = 0;
    for (std::size_t fillers = 0; fillers <= MAX_FILLERS; ++fillers) {
        const std::string_view w = word_before(t, end, start);
        if (w == "as" || (from && w == "from") || one_of(w, TITLE_VERBS)) return true;
        if (w == "to") {
            std::size_t verb_start = 0;
            if (one_of(word_before(t, start, verb_start), TITLE_VERBS)) return true;
        }
        if (w.empty() || !one_of(w, AS_FILLERS)) return false;
        end = start;
    }
    return false;
}

// The post a clause binds to its change with "as" ("resigned as Chief
// Accounting Officer and Controller ... to assume a Chief Financial Officer
// position elsewhere"): the titles of the first such phrase after `from`
// within [lo, hi), joined titles included, the first of them in table order.
// Nothing when no title in range follows "as".
template <class Skip>
std::optional<std::string_view> title_after_as(std::string_view t, const Places& places, std::size_t from,
                                               std::size_t hi, bool from_word, Skip skip) {
    // Every title in range, by position.
    std::vector<std::pair<std::size_t, std::size_t>> found;  // (at, table index)
    for (std::size_t i = 0; i < OFFICER_TITLES.size(); ++i) {
        const std::vector<std::size_t>& at_list = places.titles[i];
        for (auto it = std::lower_bound(at_list.begin(), at_list.end(), from);
             it != at_list.end() && *it + OFFICER_TITLES[i].size() <= hi; ++it)
            found.emplace_back(*it, i);
    }
    std::sort(found.begin(), found.end());
    for (std::size_t k = 0; k < found.size(); ++k) {
        const auto [at, i] = found[k];
        if (!introduced_by_as(t, at, from_word) || skip(at, OFFICER_TITLES[i].size())) continue;
        // Titles joined to it ("Executive Vice President and Chief Operating
        // Officer"): the first in table order names the post.
        std::size_t best = i;
        std::size_t end = at + OFFICER_TITLES[i].size();
        for (std::size_t n = k + 1; n < found.size(); ++n) {
            const auto [next_at, next_i] = found[n];
            if (next_at < end) {  // a shorter title inside the one before ("President" in "Vice President")
                continue;
            }
            std::string_view gap = t.substr(end, next_at - end);
            for (std::string_view joint : {",", " and", " &", " "})
                if (gap.starts_with(joint)) gap.remove_prefix(joint.size());
            if (gap.starts_with("and ")) gap.remove_prefix(4);
            if (!gap.empty()) break;
            best = std::min(best, next_i);
            end = next_at + OFFICER_TITLES[next_i].size();
        }
        return OFFICER_TITLES[best];
    }
    return std::nullopt;
}

// Words before a title that make it another post than the one the change
// gives: the post held before an appointment ("who has served as Executive
// Vice President", "currently Senior Vice President"), the post a leaving
// officer takes elsewhere ("resigned to become President of Other Corp.").
bool other_post(std::string_view t, std::string_view lower, std::size_t at, std::size_t size,
                std::string_view change_type, std::size_t lo, std::size_t hi) {
    constexpr std::size_t REACH = 30;
    const std::string_view before = lower.substr(at > REACH ? at - REACH : 0, std::min(at, REACH));
    // "Board of Directors" names the board, a post only when its sentence
    // names no officer's post in words the title table lacks ("was appointed
    // chief executive officer by the Board of Directors").
    if (lower.substr(at, size + 1) == "directors") {
        const auto [s_lo, s_hi] = sentence_of(t, at, at + size, lo, hi);
        const std::string_view sentence = lower.substr(s_lo, s_hi - s_lo);
        for (std::string_view post : {"officer", " ceo", " cfo", " coo", "president"})
            if (sentence.contains(post)) return true;
    }
    if (change_type == "appointment" || change_type == "election") {
        for (std::string_view w : {"served as", "serves as", "serving as", "currently", "previously", "formerly"})
            if (before.contains(w)) return true;
        return false;
    }
    if (change_type == "resignation" || change_type == "retirement" || change_type == "departure") {
        // A post taken elsewhere: "resigned to become President of Other
        // Corp.", "to assume a Chief Financial Officer position at another
        // company".
        for (std::string_view w : {"become", "to join", "assume", "accept a", "accept the"})
            if (before.contains(w)) return true;
        const std::string_view after = lower.substr(at + size, REACH);
        for (std::string_view w : {" position at", " position with", " role at", " role with", " at another",
                                   " of another", " with another"})
            if (after.starts_with(w)) return true;
    }
    return false;
}

constexpr std::string_view EFFECTIVE = "effective";

// The first date within reach after an "effective" of [lo, hi).
std::optional<std::string_view> effective_date(std::string_view t, std::string_view lower, std::size_t lo,
                                               std::size_t hi) {
    constexpr std::size_t REACH = 60;  // "effective as of the close of business on June 30, 2024"
    const std::string_view sentence = t.substr(0, hi);
    for (std::size_t at = lower.substr(0, hi).find(EFFECTIVE, lo); at != std::string_view::npos;
         at = lower.substr(0, hi).find(EFFECTIVE, at + 1)) {
        if (auto d = find_date(sentence, at + EFFECTIVE.size(), true); d && d->begin <= at + EFFECTIVE.size() + REACH)
            return t.substr(d->begin, d->end - d->begin);
    }
    return std::nullopt;
}

// "effective immediately following the 2025 Annual Meeting", "effective upon
// the appointment of a successor": [lo, hi) dates the change by an event, so
// a date elsewhere (the notice's) is not its date.
bool dated_by_event(std::string_view lower, std::size_t lo, std::size_t hi) {
    for (std::size_t at = lower.substr(0, hi).find(EFFECTIVE, lo); at != std::string_view::npos;
         at = lower.substr(0, hi).find(EFFECTIVE, at + 1)) {
        std::string_view rest = lower.substr(at + EFFECTIVE.size(), hi - (at + EFFECTIVE.size()));
        if (rest.starts_with(" immediately")) rest.remove_prefix(12);
        for (std::string_view event : {" following", " upon", " after", " at the", " as of the", " on the", " concurrent",
                                       " with the", " prior to", " before", " when"})
            if (rest.starts_with(event)) return true;
    }
    return false;
}

// "the Compensation Committee approved ...", "entered into a compensatory
// agreement": [lo, hi) tells an arrangement being made, not one declined
// ("did not take any compensation actions") or a standard one received.
bool own_arrangement(std::string_view lower, std::size_t lo, std::size_t hi) {
    const std::string_view sentence = lower.substr(lo, hi - lo);
    if (!sentence.contains("compensat")) return false;
    if (!sentence.contains("approved") && !sentence.contains("entered into")) return false;
    return !sentence.contains("did not") && !sentence.contains(" no ") && !sentence.contains(" not ");
}

// The date a paragraph opens with ("On December 8, 2025, the Company entered
// into ..."), for the paragraph holding `pos`.
std::optional<std::string_view> paragraph_date(std::string_view t, std::size_t pos) {
    constexpr std::size_t LONGEST_PARAGRAPH = 4096;
    const std::size_t start = text::html::line_start(t, pos, LONGEST_PARAGRAPH);
    if (!t.substr(start).starts_with("On ")) return std::nullopt;
    const auto d = read_date_at(t, start + 3, true);
    if (!d || d->end >= t.size() || t[d->end] != ',') return std::nullopt;
    return t.substr(d->begin, d->end - d->begin);
}

// [lo, hi) tells of a person giving notice ("Ms. Poe informed the Company of
// her decision to retire"): its date is the notice's.
bool tells_of_notice(std::string_view lower, std::size_t lo, std::size_t hi) {
    const std::string_view sentence = lower.substr(lo, hi - lo);
    for (const ChangeVerb& v : CHANGE_VERBS)
        if (v.change_type.empty() && sentence.contains(v.phrase)) return true;
    return false;
}

// "an employment agreement dated as of March 15, 2022", "a position he has
// held since June 3, 2024": the date of a document or of a past period.
bool dates_something_else(std::string_view lower, std::size_t at) {
    constexpr std::size_t REACH = 12;
    const std::string_view before = lower.substr(at > REACH ? at - REACH : 0, std::min(at, REACH));
    return before.ends_with("dated ") || before.ends_with("dated as of ") || before.ends_with("since ");
}

// The date of the change: the first date within reach after an "effective" of
// the sentence, else the date of the sentence nearest the mention.
std::optional<std::string_view> change_date(std::string_view t, std::string_view lower, std::size_t lo,
                                            std::size_t hi, const Mention& m) {
    if (auto d = effective_date(t, lower, lo, hi)) return d;
    const std::string_view sentence = t.substr(0, hi);
    // "On March 14, 2025, Sofia Ruiz informed the Company that she intends to
    // retire ... on December 31, 2025": the day told of, not the day of telling.
    if (m.sentence_only && m.end < hi)
        if (auto d = find_date(sentence, m.end, true)) return t.substr(d->begin, d->end - d->begin);
    // "intends to retire on December 31, 2022": the date the change verb
    // gives, not the announcement's.
    for (auto d = find_date(t.substr(0, hi), lo, true); d; d = find_date(t.substr(0, hi), d->end, true)) {
        const std::string_view before = lower.substr(lo, d->begin - lo);
        for (std::string_view verb : {"retire on ", "retirement on ", "resign on ", "resignation on ", "step down on ",
                                      "depart on ", "departure on ", "leave the company on "})
            if (before.ends_with(verb)) return t.substr(d->begin, d->end - d->begin);
    }
    // "On February 4, 2025, Jane Roe notified the Board that she will retire
    // effective immediately following the Annual Meeting": the change waits
    // for an event, and the day of telling is not its date.
    if ((m.sentence_only || tells_of_notice(lower, lo, hi)) && dated_by_event(lower, lo, hi)) return std::nullopt;
    std::optional<DateSpan> best;
    std::size_t best_distance = std::string_view::npos;
    for (auto d = find_date(sentence, lo, true); d; d = find_date(sentence, d->end, true)) {
        if (dates_something_else(lower, d->begin)) continue;
        const std::size_t dist = distance(d->begin, d->end - d->begin, m.begin, m.end);
        if (dist < best_distance) {
            best = d;
            best_distance = dist;
        }
    }
    if (!best) return std::nullopt;
    return t.substr(best->begin, best->end - best->begin);
}

std::string_view surname(std::string_view name) {
    const std::size_t blank = name.rfind(' ');
    return blank == std::string_view::npos ? name : name.substr(blank + 1);
}

// Where the first "Item 5.02" stands (any letter case); npos when nowhere.
std::size_t item_position(std::string_view lower) {
    for (std::size_t at = lower.find("item"); at != std::string_view::npos; at = lower.find("item", at + 1)) {
        const std::string_view rest = lower.substr(at + 4);
        if (rest.size() >= 5 && (rest[0] == ' ' || rest[0] == '\n' || rest[0] == '\t') && rest.substr(1, 4) == "5.02")
            return at;
    }
    return std::string_view::npos;
}

// The parts of the report under other items after the first Item 5.02
// ("Item 5.07 Submission of Matters to a Vote"): the nominees and votes named
// there are no officer changes. A range runs from another item's heading (at
// a line start) to the next Item 5.02 heading.
std::vector<std::pair<std::size_t, std::size_t>> other_items(std::string_view lower, std::size_t item) {
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    std::size_t open = std::string_view::npos;
    for (std::size_t at = lower.find("item", item); at != std::string_view::npos; at = lower.find("item", at + 1)) {
        std::size_t b = at;
        while (b > 0 && (lower[b - 1] == ' ' || lower[b - 1] == '\t')) --b;
        if (b > 0 && lower[b - 1] != '\n') continue;
        const std::string_view rest = lower.substr(at + 4);
        if (rest.size() < 5 || (rest[0] != ' ' && rest[0] != '\n' && rest[0] != '\t')) continue;
        const std::string_view code = rest.substr(1, 4);
        if (!text::is_ascii_digit(code[0]) || code[1] != '.' || !text::is_ascii_digit(code[2]) ||
            !text::is_ascii_digit(code[3]))
            continue;
        if (code == "5.02") {
            if (open != std::string_view::npos) ranges.emplace_back(open, at);
            open = std::string_view::npos;
        } else if (open == std::string_view::npos) {
            open = at;
        }
    }
    if (open != std::string_view::npos) ranges.emplace_back(open, lower.size());
    return ranges;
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

// Appointment and election of one person are one change, told twice
// ("elected Jane Doe"; "Ms. Doe accepted the appointment"); so are a
// resignation or retirement and the departure it is ("informed the Company
// of her departure. Ms. Quinn resigned").
bool is_leaving(std::string_view t) { return t == "resignation" || t == "retirement" || t == "departure"; }

bool same_kind(std::string_view a, std::string_view b) {
    const auto joining = [](std::string_view t) { return t == "appointment" || t == "election"; };
    return a == b || (joining(a) && joining(b)) || (is_leaving(a) && is_leaving(b));
}

const ChangeStem* stem_of_type(std::string_view type) {
    for (const ChangeStem& s : OFFICER_CHANGE_TYPES)
        if (s.change_type == type) return &s;
    return nullptr;
}

// Names found through the verb of their change, after the item heading.
// The rest of a verb's word is a verb ending ("resign", "resigns",
// "resigned", "resigning"), not a noun's ("resignation", "retirement").
bool is_verb_form(std::string_view lower, std::size_t end) {
    std::size_t stop = end;
    while (stop < lower.size() && text::is_ascii_alpha(lower[stop]) && stop - end < 4) ++stop;
    const std::string_view rest = lower.substr(end, stop - end);
    if (stop < lower.size() && text::is_ascii_alpha(lower[stop])) return false;
    return rest.empty() || rest == "s" || rest == "d" || rest == "ed" || rest == "ing";
}

// "Ann Example and Bob Example ... have been elected", "Ann Roe, Bob Roe, and
// Cy Roe will retire": the name joined before the subject starting at `begin`.
// An age written after a name between commas (", 61," or ", age 61,"): the
// comma before it when the comma at `comma` closes one, else `comma`.
std::size_t before_age(std::string_view t, std::size_t comma) {
    std::size_t start = 0;
    const std::string_view w = word_ending_at(t, comma, start);
    if (w.empty() || w.size() > 3 || !std::all_of(w.begin(), w.end(), [](char c) { return text::is_ascii_digit(c); }))
        return comma;
    std::size_t lead = start;
    if (std::size_t age_start = 0; word_before(t, start, age_start) == "age") lead = age_start;
    if (lead >= 2 && t[lead - 1] == ' ' && t[lead - 2] == ',') return lead - 2;
    return comma;
}

// The end of an age after a name ending at `end` (", 61" or ", age 61"), so
// the joint after it can be read; `end` when none follows.
std::size_t past_age(std::string_view t, std::size_t end) {
    std::string_view rest = t.substr(end);
    if (!rest.starts_with(", ")) return end;
    std::size_t pos = end + 2;
    if (t.substr(pos).starts_with("age ")) pos += 4;
    std::size_t digits = pos;
    while (digits < t.size() && text::is_ascii_digit(t[digits]) && digits - pos < 4) ++digits;
    if (digits == pos || digits - pos > 3 || (digits < t.size() && t[digits] != ',')) return end;
    return digits;
}

std::optional<std::pair<std::size_t, std::string>> joined_subject(std::string_view t, std::size_t begin) {
    std::size_t start = 0;
    const std::string_view w = word_before(t, begin, start);
    std::size_t first = 0;
    std::vector<std::string_view> words;
    if (w == "and") {
        if (start >= 2 && t[start - 2] == ',') words = name_words_before(t, before_age(t, start - 2), first, true);
        else words = name_words_before(t, start, first);
    } else if (w.size() > 1 && w.ends_with(',')) {
        words = name_words_before(t, before_age(t, start + w.size() - 1), first, true);
    }
    if (words.size() < 2 || words.back().size() == 2) return std::nullopt;
    return std::pair{first, join_words(words)};
}

// "appointed Ann Example and Bob Example as ...": the name joined after the
// object ending at `end`.
std::optional<std::pair<std::size_t, std::string>> joined_object(std::string_view t, std::size_t end) {
    end = past_age(t, end);
    for (std::string_view joint : {std::string_view(" and "), std::string_view(", and "), std::string_view(", ")})
        if (t.substr(end).starts_with(joint)) return object_of(t, end + joint.size());
    return std::nullopt;
}

// True when an officer title follows `pos`, after a blank and the words
// that introduce one ("the Company's acting General Counsel").
bool title_follows(std::string_view t, std::size_t pos) {
    for (std::size_t fillers = 0; fillers <= MAX_FILLERS; ++fillers) {
        if (pos >= t.size() || t[pos] != ' ') return false;
        ++pos;
        for (const std::string_view title : OFFICER_TITLES)
            if (t.substr(pos).starts_with(title)) return true;
        std::size_t end = pos;
        while (end < t.size() && t[end] != ' ' && t[end] != '\n' && t[end] != '\t') ++end;
        if (!one_of(t.substr(pos, end - pos), AS_FILLERS)) return false;
        pos = end;
    }
    return false;
}

// The successor written before "succeeds" at `at` ("Ms. House succeeds",
// "appointed Jane Roe to succeed"): the name words before it, or empty.
std::string successor_before(std::string_view t, std::size_t at) {
    std::size_t begin = 0;
    const std::vector<std::string_view> words = name_words_before(t, at, begin);
    return join_words(words);
}

// A biography's line ("became Chief Financial Officer of Other Corp. in
// 2015"): a year the words after the verb at `at` date a past post by.
bool tells_of_past(std::string_view lower, std::size_t at) {
    constexpr std::size_t REACH = 120;
    const std::string_view after = lower.substr(at, REACH);
    for (std::string_view lead : {" in ", " since ", " from ", " until "})
        for (std::size_t k = after.find(lead); k != std::string_view::npos; k = after.find(lead, k + 1)) {
            const std::string_view year = after.substr(k + lead.size(), 4);
            if (year.size() == 4 && (year.starts_with("19") || year.starts_with("20")) &&
                std::all_of(year.begin(), year.end(), [](char c) { return text::is_ascii_digit(c); }))
                return true;
        }
    return false;
}

// `phrase` at `at` of the lower-cased text; a blank that ends the phrase may
// be a line break (a plain-text filing wraps "elected" / "William P. Doe").
bool phrase_at(std::string_view lower, std::size_t at, std::string_view phrase) {
    if (!phrase.ends_with(' ')) return lower.substr(at, phrase.size()) == phrase;
    const std::size_t body = phrase.size() - 1;
    if (at + phrase.size() > lower.size() || lower.substr(at, body) != phrase.substr(0, body)) return false;
    return lower[at + body] == ' ' || lower[at + body] == '\n';
}

// One pass for all verbs: only word starts whose letter begins a verb are compared.
void add_verb_mentions(std::string_view text, std::string_view lower, std::size_t item, std::vector<Mention>& out) {
    for (std::size_t at = item; at < lower.size(); ++at) {
        const char c = lower[at];
        if (!VERB_LETTERS[static_cast<unsigned char>(c)]) continue;
        if (at > 0 && text::is_ascii_alpha(lower[at - 1])) continue;
        // A capitalised word is part of a name or heading ("Retirement Plan"), not a verb.
        if (text[at] != c) continue;
        for (const ChangeVerb& verb : CHANGE_VERBS) {
            if (verb.phrase[0] != c || !phrase_at(lower, at, verb.phrase)) continue;
            if (!verb.object && !is_verb_form(lower, at + verb.phrase.size())) continue;
            if (verb.then == Then::Title && (!title_follows(text, at + verb.phrase.size()) || tells_of_past(lower, at)))
                continue;
            const auto found = verb.object ? object_of(text, at + verb.phrase.size(), verb.then == Then::As)
                                           : subject_of(text, at, needs_passive(verb));
            if (!found) continue;
            const std::string_view after_name = text.substr(found->first + found->second.size());
            if (verb.then == Then::As && !after_name.starts_with(" as ")) continue;
            if (verb.then == Then::AsOrTo && !after_name.starts_with(" as ") && !after_name.starts_with(" to ") &&
                !after_name.starts_with(", as ") && !after_name.starts_with(", to "))
                continue;
            // The people a list names share the verb.
            constexpr std::size_t MAX_JOINED = 6;
            std::optional<std::pair<std::size_t, std::string>> person = found;
            for (std::size_t joined = 0; person && joined <= MAX_JOINED; ++joined) {
                const std::size_t end = person->first + person->second.size();
                Mention m{person->second, person->first, end, false, nullptr, {}, {}};
                m.verb_at = at;
                m.stem = verb.change_type.empty() ? nullptr : stem_of_type(verb.change_type);
                m.sentence_only = verb.change_type.empty();
                if (verb.then == Then::As) {
                    m.successor = successor_before(text, at);
                }
                out.push_back(std::move(m));
                person = verb.object ? joined_object(text, end) : joined_subject(text, person->first);
            }
        }
    }
}

// Executives a table lists by name and title under a compensation notice
// (the committee's salaries and awards): one compensation change each, dated
// by the notice's first date.
void add_table_mentions(const text::html::Document& doc, std::size_t item, std::vector<Mention>& out) {
    constexpr std::size_t NOTICE_BYTES = 800;
    for (const text::html::Table& table : doc.tables) {
        if (table.span.begin < item) continue;
        const std::size_t from = std::max(item, table.span.begin > NOTICE_BYTES ? table.span.begin - NOTICE_BYTES : 0);
        const std::string_view notice = std::string_view(doc.lower).substr(from, table.span.begin - from);
        if (!notice.contains("compensat")) continue;
        std::string date;
        if (const auto d = find_date(std::string_view(doc.text).substr(0, table.span.begin), from, true))
            date = doc.text.substr(d->begin, d->end - d->begin);
        std::size_t cursor = table.span.begin;
        for (const text::html::Row& row : table.rows) {
            const text::html::Row cells = text::html::non_empty(row);
            if (cells.empty()) continue;
            const auto person = leading_person_name(cells[0]);
            if (!person) continue;
            // A row of the notice carries its figures (salary, bonus, award);
            // a signature block's name and title carry none.
            if (std::none_of(cells.begin() + 1, cells.end(), [](const std::string& cell) {
                    return std::any_of(cell.begin(), cell.end(), [](char ch) { return text::is_ascii_digit(ch); });
                }))
                continue;
            // The title stands under the name in its cell, or in the next cell.
            std::string_view title = title_of_cell(person->second);
            if (title.empty() && cells.size() > 1) title = title_of_cell(cells[1]);
            if (std::none_of(TITLE_WORDS.begin(), TITLE_WORDS.end(),
                             [&](std::string_view w) { return title.contains(w); }))
                continue;
            // Where the name stands in the text, for the summary window.
            constexpr std::size_t ROW_REACH = 4096;
            const std::size_t reach = std::min(table.span.end, cursor + ROW_REACH);
            const std::size_t at = std::string_view(doc.text).substr(0, reach).find(person->first, cursor);
            const std::size_t begin = at == std::string::npos ? cursor : at;
            cursor = begin;
            Mention m{person->first, begin, begin + person->first.size(), false, nullptr, {}, {}};
            m.stem = stem_of_type("compensation");
            m.title = std::string(title);
            m.date = date;
            out.push_back(std::move(m));
        }
    }
}

// The part of a mention's sentence that is its own: from the end of the
// mention of another person before it to the start of the next one after it.
struct Clause {
    std::size_t lo = 0;
    std::size_t hi = std::string_view::npos;
    // Stems that follow a possessive name ("Ms. Roe's retirement") are that person's.
    std::vector<std::size_t> owned;
};

// A stem between this mention and another person's that stands nearer the
// other is told of the other ("Mr. Roe will step down ... Ms. Poe").
// Only another person named inside the range searched, [lo, hi) (the
// mention's sentence), can own its stems: one named in the next sentence
// does not take "will retire" from a long sentence's first name.
bool nearer_to_other(const Clause& clause, std::size_t at, std::size_t size, const Mention& m, std::size_t lo,
                     std::size_t hi) {
    if (at + size <= m.begin && clause.lo > lo && at >= clause.lo)
        return at - clause.lo < m.begin - (at + size);
    if (at >= m.end && clause.hi != std::string_view::npos && clause.hi < hi && at + size <= clause.hi)
        return clause.hi - (at + size) < at - m.end;
    return false;
}

bool owned_elsewhere(const Clause& clause, std::size_t at) {
    constexpr std::size_t POSSESSIVE_GAP = 3;
    return std::any_of(clause.owned.begin(), clause.owned.end(),
                       [&](std::size_t end) { return at >= end && at <= end + POSSESSIVE_GAP; });
}

// Only the mentions that start within [lo, hi) are asked (at most
// MAX_CLAUSE_NEIGHBOURS of them), so each clause costs the same however many
// people the document names.
// Only list joints between two mentions ("Erik Able, our Chief Executive
// Officer, Nina Bell, ... and Omar Cole"): the people of one list share
// what their sentence says of them.
bool listed_together(std::string_view t, const Mention& a, const Mention& b) {
    const std::size_t from = std::max(a.end, a.title_end);
    if (from > b.begin) return false;
    const std::string_view gap = t.substr(from, b.begin - from);
    constexpr std::size_t LONGEST_JOINT = 8;
    if (gap.size() > LONGEST_JOINT) return false;
    std::string_view rest = gap;
    while (!rest.empty() && (rest.front() == ',' || rest.front() == ' ')) rest.remove_prefix(1);
    if (rest.starts_with("and ")) rest.remove_prefix(4);
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    return rest.empty() && !gap.empty();
}

// `group[i]` numbers the list mentions[i] stands in: consecutive mentions
// listed together share a number.
std::vector<std::size_t> list_groups(std::string_view t, const std::vector<Mention>& mentions,
                                     const std::vector<const Mention*>& by_position) {
    std::vector<std::size_t> group(mentions.size());
    const Mention* last = nullptr;
    std::size_t next = 0;
    for (const Mention* cur : by_position) {
        const std::size_t i = std::size_t(cur - mentions.data());
        if (last && (same_person(last->name, cur->name) || listed_together(t, *last, *cur)))
            group[i] = group[std::size_t(last - mentions.data())];
        else
            group[i] = next++;
        if (!last || cur->end >= last->end) last = cur;
    }
    return group;
}

Clause clause_of(std::string_view, const std::vector<const Mention*>& by_position, const Mention& m, std::size_t lo,
                 std::size_t hi, const std::vector<std::size_t>& group, const Mention* first) {
    constexpr std::size_t MAX_CLAUSE_NEIGHBOURS = 256;
    constexpr std::size_t LONGEST_MENTION = 160;
    Clause c;
    auto it = std::lower_bound(by_position.begin(), by_position.end(), lo > LONGEST_MENTION ? lo - LONGEST_MENTION : 0,
                               [](const Mention* a, std::size_t pos) { return a->begin < pos; });
    for (std::size_t asked = 0; it != by_position.end() && (*it)->begin < hi && asked < MAX_CLAUSE_NEIGHBOURS;
         ++it, ++asked) {
        const Mention* o = *it;
        if (o == &m || same_person(o->name, m.name)) continue;
        if (group[std::size_t(o - first)] == group[std::size_t(&m - first)]) continue;
        if (o->end <= m.begin) c.lo = std::max(c.lo, o->end);
        else if (o->begin >= m.end) c.hi = std::min(c.hi, o->begin);
        if (o->possessive) c.owned.push_back(o->end);
    }
    return c;
}

}  // namespace

std::optional<std::string_view> find_month_date(std::string_view text) {
    const auto d = find_date(text, 0, true);
    if (!d) return std::nullopt;
    return text.substr(d->begin, d->end - d->begin);
}

std::vector<OfficerChange> parse_officer_changes(std::string_view document) { return officer_changes_of(text::html::parse(document)); }

std::vector<OfficerChange> officer_changes_of(const text::html::Document& doc) {
    std::vector<OfficerChange> changes;
    const std::string_view text = doc.text;
    const std::string_view lower = doc.lower;
    const std::size_t item = item_position(lower);
    if (item == std::string_view::npos) return changes;
    constexpr std::size_t LONGEST_HEADING = 300;
    const std::size_t heading_end = std::min(text.size(), std::min(text.find('\n', item), item + LONGEST_HEADING));

    // Honorifics first, in table order and then text order; then names that
    // stand next to an officer title without one.
    std::vector<Mention> mentions;
    for (std::string_view honorific : HONORIFICS) {
        for (std::size_t h = text.find(honorific); h != std::string_view::npos;
             h = text.find(honorific, h + honorific.size())) {
            if (h > 0 && text::is_ascii_alpha(text[h - 1])) continue;  // "Dr." inside "HDr."
            bool possessive = false;
            std::size_t name_end = 0;
            std::optional<std::string> name = read_name(text, h + honorific.size(), possessive, name_end);
            if (!name) continue;
            mentions.push_back(Mention{std::move(*name), h, name_end, possessive, nullptr, {}, {}});
        }
    }
    // A surname alone: the report's full name for the person.
    std::vector<std::string_view> surnames;
    for (const Mention& m : mentions)
        if (m.name.find(' ') == std::string::npos) surnames.push_back(m.name);
    const auto names = full_names(text, surnames);
    for (Mention& m : mentions)
        if (const auto full = names.find(m.name); full != names.end()) m.name = full->second;
    Places places;
    find_titles(text, places);
    for (const std::vector<std::size_t>& at_list : places.titles) {
        for (const std::size_t at : at_list)
            if (auto m = name_before_title(text, at)) {
                m->title_begin = at;
                m->title_end = at + OFFICER_TITLES[std::size_t(&at_list - places.titles.data())].size();
                mentions.push_back(std::move(*m));
            }
    }
    add_verb_mentions(text, lower, item, mentions);
    add_table_mentions(doc, item, mentions);
    // The ranges come ordered and disjoint: the one that could hold a
    // mention is the last that starts at or before it, one search each.
    const auto others = other_items(lower, item);
    if (!others.empty())
        std::erase_if(mentions, [&](const Mention& m) {
            auto after = std::upper_bound(others.begin(), others.end(), m.begin,
                                          [](std::size_t pos, const auto& r) { return pos < r.first; });
            return after != others.begin() && m.begin < std::prev(after)->second;
        });

    // The text read around each mention for its change, title and date.
    const auto window_of = [&](const Mention& m) {
        return std::pair{text::floor_char_boundary(text, m.begin > WINDOW_BEFORE ? m.begin - WINDOW_BEFORE : 0),
                         text::ceil_char_boundary(text, std::max(m.begin, m.verb_at) + WINDOW_AFTER)};
    };
    std::vector<std::pair<std::size_t, std::size_t>> windows;
    windows.reserve(mentions.size());
    for (const Mention& m : mentions) windows.push_back(window_of(m));
    find_stems(lower, std::move(windows), places);

    // Every mention by position, for the clause of each: what lies beyond
    // another person's mention is that person's.
    std::vector<const Mention*> by_position;
    by_position.reserve(mentions.size());
    for (const Mention& m : mentions) by_position.push_back(&m);
    std::sort(by_position.begin(), by_position.end(),
              [](const Mention* a, const Mention* b) { return a->begin < b->begin; });

    const std::vector<std::size_t> group = list_groups(text, mentions, by_position);

    // Per record: whether its title and date were read in its own sentence.
    struct ReadIn {
        bool title = false;
        bool date = false;
    };
    std::vector<ReadIn> read_in;
    // Per record: the successor of one succeeded, and whether it is an
    // arrangement of its own.
    std::vector<std::string> successor_of;
    std::vector<bool> own_act;
    for (const Mention& m : mentions) {
        const auto [begin, end] = window_of(m);
        const std::string_view window = text.substr(begin, end - begin);
        const auto [s_lo, s_hi] = sentence_of(text, m.begin, std::max(m.end, m.begin), begin, end);

        // One record per person and change: later mentions by surname alone,
        // and references back ("Ms. Doe's departure"), are the same person.
        // The records of this person, found once: whether any, and which of its kind.
        std::array<std::size_t, MAX_RECORDS> own_at{};
        std::size_t owned = 0;
        for (std::size_t i = 0; i < changes.size(); ++i)
            if (same_person(changes[i].person_name, m.name)) own_at[owned++] = i;
        const std::span<const std::size_t> own(own_at.data(), owned);
        const bool known = owned > 0;
        // A compensatory arrangement the board or a committee makes for the
        // person is a change of its own, also beside an appointment ("the
        // Compensation Committee approved the following changes to Mr.
        // Holt's compensation").
        const bool arrangement = own_arrangement(lower, s_lo, s_hi);
        if (m.possessive && known && !(arrangement && lower.substr(m.end).starts_with(" compensat"))) continue;

        // A sentence about a known person without a change of its own (her
        // past posts, her background) reports nothing new.
        const Clause clause = clause_of(text, by_position, m, begin, end, group, mentions.data());
        const ChangeStem* stem = m.stem;
        if (!stem)
            stem = nearest_stem(places, std::max(s_lo, clause.lo), std::min(s_hi, clause.hi), m, clause, s_lo, s_hi);
        // Beyond its sentence only where no one else is named nearby: the
        // changes told around another person are that person's.
        const bool alone = clause.lo <= begin && clause.hi >= end;
        const bool stated = stem != nullptr;  // the change is told in the mention's own sentence
        // The item's heading ("Departure of Directors ...") tells no one's change.
        const std::size_t from = m.begin > heading_end && begin < heading_end ? heading_end : begin;
        if (!stem && !known && alone && !m.sentence_only) stem = nearest_stem(places, from, end, m, clause, from, end);
        if (!stem) continue;
        // A compensation note about a person whose change is recorded is part of that change.
        if (known && stem->change_type == "compensation" && !arrangement) continue;
        const auto repeated_at = std::find_if(own.begin(), own.end(), [&](std::size_t i) {
            return same_kind(changes[i].change_type, stem->change_type);
        });
        // The title and date the mention's own sentence (or table row) gives.
        std::optional<std::string_view> title;
        if (!m.title.empty()) title = m.title;
        if (!title) {
            // Not a title another person's name holds in the sentence, nor another post.
            std::array<std::pair<std::size_t, std::size_t>, 8> held{};
            std::size_t n_held = 0;
            for (auto it = std::lower_bound(by_position.begin(), by_position.end(), s_lo,
                                            [](const Mention* a, std::size_t pos) { return a->begin < pos; });
                 it != by_position.end() && (*it)->begin < s_hi && n_held < held.size(); ++it)
                if ((*it)->title_end != 0 && !same_person((*it)->name, m.name))
                    held[n_held++] = {(*it)->title_begin, (*it)->title_end};
            const auto skip = [&](std::size_t at, std::size_t size) {
                for (std::size_t k = 0; k < n_held; ++k)
                    if (at >= held[k].first && at < held[k].second) return true;
                return other_post(text, lower, at, size, stem->change_type, s_lo, s_hi);
            };
            // The post the clause binds with "as" (or "from", for a
            // transition), else the sentence's first title in table order.
            const bool from_word = lower.substr(s_lo, s_hi - s_lo).contains("transition");
            title = title_after_as(text, places, m.begin, std::min(s_hi, clause.hi), from_word, skip);
            if (!title) title = first_title(places, s_lo, s_hi, skip);
        }
        std::optional<std::string_view> date;
        if (!m.date.empty()) date = m.date;
        if (!date) date = effective_date(text, lower, s_lo, s_hi);
        if (!date && s_hi < end) {
            // "... decision to resign. Her resignation will be effective March
            // 31, 2025.": the next sentence, when it names no one else.
            const auto [n_lo, n_hi] = sentence_of(text, s_hi, s_hi, s_hi, end);
            if (n_hi <= clause.hi) date = effective_date(text, lower, n_lo, n_hi);
        }
        if (!date) date = change_date(text, lower, s_lo, s_hi, m);

        if (repeated_at != own.end()) {
            OfficerChange* repeated = &changes[*repeated_at];
            // The fullest form of the name the notice gives.
            if (m.name.size() > repeated->person_name.size()) repeated->person_name = m.name;
            // A departure said to be a resignation or a retirement is that.
            if (repeated->change_type == "departure" && stem->change_type != "departure")
                repeated->change_type = stem->change_type;
            // A later sentence that states the change itself ("appointed Jane
            // Doe as Chief Financial Officer, effective ...") tells its title
            // and date better than the surroundings of an earlier mention.
            ReadIn& read = read_in[*repeated_at];
            if (title && stated && !read.title) {
                repeated->position_title = *title;
                read.title = true;
            }
            if (date && stated && !read.date) {
                repeated->effective_date = *date;
                read.date = true;
            } else if (!date && stated && !read.date && dated_by_event(lower, s_lo, s_hi)) {
                // The sentence of the change dates it by an event: a date
                // read around an earlier mention is not its date.
                repeated->effective_date.clear();
                read.date = true;
            }
            continue;
        }

        read_in.push_back({stated && title.has_value(), stated && date.has_value()});
        if (!title)
            title = first_title(places, from, end, [&](std::size_t at, std::size_t size) {
                return other_post(text, lower, at, size, stem->change_type, from, end);
            });
        // A compensatory agreement is dated by its paragraph's opening "On
        // <date>," (the day it was made).
        if (!date && stem->change_type == "compensation") date = paragraph_date(text, m.begin);
        // One succeeded leaves when the successor starts; that date, not one
        // read around the name.
        if (!date && m.successor.empty() && !dated_by_event(lower, s_lo, s_hi))
            date = change_date(text, lower, begin, end, m);

        // A succession sentence that dates the leaving itself ("who left the
        // Company in April 2016") is not dated by the successor.
        const bool own_date = find_date(text.substr(0, s_hi), s_lo).has_value();
        successor_of.push_back(own_date ? std::string() : m.successor);
        own_act.push_back(arrangement && stem->change_type == "compensation");
        OfficerChange& change = changes.emplace_back();
        change.person_name = m.name;
        change.change_type = stem->change_type;
        if (title) change.position_title = *title;
        if (date) change.effective_date = *date;
        change.reason_summary = text::truncate_with_ellipsis(text::collapse_white_space(window), SUMMARY_CHARS);
        if (changes.size() == MAX_RECORDS) break;
    }
    // Undated changes that take effect with another of the notice: one
    // succeeded leaves when the successor starts, an arrangement made for an
    // appointment starts with it.
    const auto joining = [&](std::string_view name) -> const OfficerChange* {
        for (const OfficerChange& c : changes)
            if ((c.change_type == "appointment" || c.change_type == "election") && same_person(c.person_name, name))
                return &c;
        return nullptr;
    };
    for (std::size_t i = 0; i < changes.size(); ++i) {
        OfficerChange& c = changes[i];
        if (!successor_of[i].empty()) {
            if (const OfficerChange* s = joining(successor_of[i]); s && c.effective_date.empty())
                c.effective_date = s->effective_date;
        } else if (own_act[i]) {
            // The post is the one the appointment gives, unless the
            // arrangement's own sentence names it.
            if (const OfficerChange* a = joining(c.person_name)) {
                if (c.effective_date.empty()) c.effective_date = a->effective_date;
                if (!read_in[i].title && !a->position_title.empty()) c.position_title = a->position_title;
            }
        }
    }
    // A compensation note is part of the person's change, whichever of the
    // two the notice tells first ("Dr. Doe will receive the standard
    // compensation" before "elected Jane Doe"), unless it is an arrangement
    // of its own.
    std::vector<OfficerChange> kept;
    kept.reserve(changes.size());
    for (std::size_t i = 0; i < changes.size(); ++i) {
        OfficerChange& c = changes[i];
        if (c.change_type == "compensation" && !own_act[i] &&
            std::any_of(changes.begin(), changes.end(), [&](const OfficerChange& other) {
                return other.change_type != "compensation" && same_person(other.person_name, c.person_name);
            }))
            continue;
        kept.push_back(std::move(c));
    }
    return kept;
}

}  // namespace sec::parsers::officer_change
