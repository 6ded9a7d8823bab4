// Officer-change reader: a person named after an honorific or next to an
// officer title; the person's own clause of the sentence that names them gives
// the kind of change, the title and the date, a window of visible text the
// summary.
#include "sec/parsers/current_report/officer_change.hpp"

#include "sec/parsers/current_report/eightk.hpp"
#include "text/dates.hpp"
#include "text/html.hpp"
#include "text/unicode.hpp"
#include "text/units.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <map>
#include <span>
#include <utility>

namespace sec::parsers::officer_change {

namespace {

namespace units = text::units;
using text::dates::DateSpan;
using text::dates::MONTH_NAMES;
using text::dates::find_date;
using text::dates::read_date_at;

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
constexpr std::array<std::string_view, 23> TITLE_FILLERS = {
    "our", "its", "as", "the", "Company's", "Company\u2019s", "interim", "Interim", "acting", "new",
    "current", "currently", "serve", "to", "will", "who", "has", "had", "served", "and", "of", "former",
    "previously",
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
    // For one who succeeds another ("He will be succeeded by Jane Roe"), the
    // one succeeded: the post and date are the ones that person leaves.
    std::string predecessor = {};
    // Where the verb of a mention found through its verb stands: a list of
    // subjects ("Ann Roe and Bob Poe, each a director, notified ...") can put
    // the first name far before the sentence's change.
    std::size_t verb_at = 0;
    // The title beside the name is set off as the person's own ("Jane Doe,
    // our Treasurer"), not joined by "as" to a change the sentence tells of
    // others too ("will succeed Jane Doe as Treasurer").
    bool holds_title = false;
};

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
        if (w.empty() || !text::is_ascii_upper(w[0]) || one_of(w, NOT_NAME_WORDS) ||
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

constexpr std::array<ChangeVerb, 44> CHANGE_VERBS = {{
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
    // The successor named after the one leaving: "He will be succeeded by
    // Jane Roe".
    {"succeeded by ", "appointment", true},
    // Taking a post without the word appointed: "Jane Roe will serve as the
    // Company's acting General Counsel", "John Doe became Chief Executive
    // Officer".
    {"will serve as", "appointment", false, Then::Title},
    {"will act as", "appointment", false, Then::Title},
    {"will assume", "appointment", false, Then::Title},
    {"became", "appointment", false, Then::Title},
    {"will become", "appointment", false, Then::Title},
    // Moving from a post to another leaves the first: "Jane Doe will
    // transition from Chief Operating Officer to Vice Chair".
    {"transition", "departure", false},
    // Giving up a post: "Jane Doe will relinquish her duties as", "will
    // cease to serve in that role".
    {"relinquish", "departure", false},
    {"cease to serve", "departure", false},
    {"ceased to serve", "departure", false},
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
                // A comma or the sentence's period ends the name.
                bool comma = w.ends_with(',') || (w.size() > 3 && w.ends_with('.'));
                if (comma) w.remove_suffix(1);
                if (!is_name_word(w) || w.size() < 2 || w.back() == '.') return std::nullopt;
                // Given names and initials before the surname ("Ms. Jane A. Roe").
                std::vector<std::string_view> words{w};
                while (!comma && words.size() < MAX_FULL_NAME_WORDS && end < t.size() && t[end] == ' ') {
                    std::size_t next = end + 1;
                    std::size_t stop = next;
                    while (stop < t.size() && t[stop] != ' ' && t[stop] != '\n' && t[stop] != '\t' && stop - next < 64) ++stop;
                    std::string_view n = t.substr(next, stop - next);
                    comma = n.ends_with(',') || (n.size() > 2 && n.ends_with('.'));
                    if (comma) n.remove_suffix(1);
                    if (!is_name_word(n)) break;
                    words.push_back(n);
                    end = stop;
                }
                while (words.size() > 1 && (words.back().size() == 2 && words.back()[1] == '.')) words.pop_back();
                return std::pair{pos, join_words(words)};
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

// Distance from a match at [at, at + len) to the mention [begin, end).
std::size_t distance(std::size_t at, std::size_t len, std::size_t begin, std::size_t end) {
    if (at + len <= begin) return begin - (at + len);
    if (at >= end) return at - end;
    return 0;
}

// For each byte, the entries of a table of at most 32 words (bits by table
// index) whose word starts with it: one pass over a text compares only them.
template <class Table, class Word>
constexpr std::array<std::uint32_t, 256> letter_masks(const Table& table, Word word) {
    static_assert(std::tuple_size_v<Table> <= 32);
    std::array<std::uint32_t, 256> t{};
    for (std::size_t i = 0; i < table.size(); ++i)
        t[static_cast<unsigned char>(word(table[i])[0])] |= std::uint32_t(1u << i);
    return t;
}

// Where a title is written: its first byte and how many bytes the form
// written takes ("CEO" stands for "Chief Executive Officer").
struct TitleAt {
    std::size_t at = 0;
    std::size_t size = 0;
};

// Where every change stem and every officer title stands, found once per
// document: a notice that names many people asks about each one's sentence,
// and rescanning each sentence for every stem and title would dominate.
struct Places {
    std::array<std::vector<std::size_t>, OFFICER_CHANGE_TYPES.size()> stems;
    std::array<std::vector<TitleAt>, OFFICER_TITLES.size()> titles;
};

// The ways a title is written besides its own words in their own case.
enum class Form : std::uint8_t {
    Words,     // the entry's words in any case: "principal accounting officer"
    Initials,  // its initials in capitals, a word of their own: "CEO"
    Seat,      // "Board" after "to the", "from the", "member of the": a director's seat
};

struct TitleForm {
    std::string_view lower;  // matched in the lower-cased text at a word start
    std::size_t title;       // index into OFFICER_TITLES
    Form form;
};

constexpr std::array TITLE_FORMS = {
    TitleForm{"chief executive officer", 0, Form::Words},
    TitleForm{"chief financial officer", 1, Form::Words},
    TitleForm{"chief operating officer", 2, Form::Words},
    TitleForm{"chief technology officer", 3, Form::Words},
    TitleForm{"chief accounting officer", 4, Form::Words},
    TitleForm{"chief legal officer", 5, Form::Words},
    TitleForm{"chief marketing officer", 6, Form::Words},
    TitleForm{"principal executive officer", 7, Form::Words},
    TitleForm{"principal financial officer", 8, Form::Words},
    TitleForm{"principal accounting officer", 9, Form::Words},
    TitleForm{"executive vice president", 10, Form::Words},
    TitleForm{"senior vice president", 11, Form::Words},
    TitleForm{"executive chairman", 12, Form::Words},
    TitleForm{"general counsel", 13, Form::Words},
    TitleForm{"vice president", 14, Form::Words},
    TitleForm{"president", 15, Form::Words},
    TitleForm{"treasurer", 16, Form::Words},
    TitleForm{"controller", 17, Form::Words},
    TitleForm{"secretary", 18, Form::Words},
    TitleForm{"chairman", 19, Form::Words},
    TitleForm{"director", 20, Form::Words},
    TitleForm{"ceo", 0, Form::Initials},
    TitleForm{"cfo", 1, Form::Initials},
    TitleForm{"coo", 2, Form::Initials},
    TitleForm{"cto", 3, Form::Initials},
    TitleForm{"cao", 4, Form::Initials},
    TitleForm{"clo", 5, Form::Initials},
    TitleForm{"cmo", 6, Form::Initials},
    TitleForm{"board", 20, Form::Seat},
};

constexpr std::array<std::uint32_t, 256> FORMS_BY_FIRST_LETTER =
    letter_masks(TITLE_FORMS, [](const TitleForm& f) { return f.lower; });

bool ends_word(std::string_view lower, std::size_t end) {
    return end >= lower.size() || !text::is_ascii_alpha(lower[end]);
}

// The word of `lower` that ends at `end` (a blank before `end` passed over).
std::string_view lower_word_before(std::string_view lower, std::size_t end, std::size_t& start) {
    while (end > 0 && lower[end - 1] == ' ') --end;
    std::size_t b = end;
    while (b > 0 && lower[b - 1] != ' ' && lower[b - 1] != '\n' && lower[b - 1] != '\t' && end - b < 32) --b;
    start = b;
    return lower.substr(b, end - b);
}

// "a director", "as an independent director", "a Class II director": a
// director named in lower case is a post only after an article or a kind of
// seat; elsewhere the word is part of something else ("director compensation").
bool director_seat_word(std::string_view w) {
    for (std::string_view k : {"a", "an", "as", "independent", "non-employee", "new", "i", "ii", "iii"})
        if (w == k) return true;
    return false;
}

// "elected Jane Roe to the Board", "resign from the Board", "a member of the
// Board": the board named as a seat someone takes, holds or leaves.
bool names_a_seat(std::string_view text, std::string_view lower, std::size_t at) {
    const std::string_view after = text.substr(at + 5);
    if (after.starts_with("'s") || after.starts_with("\u2019s") || after.starts_with("s")) return false;
    std::size_t start = at;
    std::string_view w = lower_word_before(lower, at, start);
    for (std::size_t fillers = 0; fillers < 3; ++fillers) {
        if (w != "the" && w != "its" && w != "our" && w != "their" && w != "company's" && w != "company\u2019s")
            break;
        w = lower_word_before(lower, start, start);
    }
    if (w == "to" || w == "from" || w == "on" || w == "join" || w == "joined" || w == "joins" || w == "rejoin")
        return true;
    if (w != "of") return false;
    w = lower_word_before(lower, start, start);
    return w == "member" || w == "members";
}

// Whether the form matched at `at` is a title there.
bool form_holds(std::string_view text, std::string_view lower, std::size_t at, const TitleForm& f) {
    const std::size_t end = at + f.lower.size();
    switch (f.form) {
        case Form::Initials:
            if (!ends_word(lower, end)) return false;
            for (std::size_t k = at; k < end; ++k)
                if (!text::is_ascii_upper(text[k])) return false;
            return true;
        case Form::Seat:
            return names_a_seat(text, lower, at);
        case Form::Words: {
            const std::string_view own = OFFICER_TITLES[f.title];
            // The entry as written: also inside a longer word ("Board of Directors").
            if (text.substr(at, own.size()) == own) return true;
            if (!ends_word(lower, end)) return false;
            if (f.title != OFFICER_TITLES.size() - 1) return true;
            std::size_t start = at;
            return director_seat_word(lower_word_before(lower, at, start));
        }
    }
    return false;
}

// Titles are looked for in the whole text (a title can name a person), in one
// pass over its word starts; stems only inside the sentences of the people
// named, the only places asked about.
void find_titles(std::string_view text, std::string_view lower, Places& p) {
    for (std::size_t at = 0; at < lower.size(); ++at) {
        std::uint32_t mask = FORMS_BY_FIRST_LETTER[static_cast<unsigned char>(lower[at])];
        if (mask == 0 || (at > 0 && text::is_ascii_alpha(lower[at - 1]))) continue;
        for (; mask != 0; mask &= mask - 1) {
            const TitleForm& f = TITLE_FORMS[std::size_t(std::countr_zero(mask))];
            if (lower.substr(at, f.lower.size()) != f.lower || !form_holds(text, lower, at, f)) continue;
            p.titles[f.title].push_back({at, f.lower.size()});
        }
    }
}

// The title whose words start at `at`, the longest there ("Vice President"
// rather than the "President" inside it starts elsewhere), or nothing.
std::optional<std::string_view> title_written_at(const Places& places, std::size_t at) {
    std::optional<std::string_view> best;
    std::size_t best_size = 0;
    for (std::size_t i = 0; i < OFFICER_TITLES.size(); ++i) {
        const std::vector<TitleAt>& list = places.titles[i];
        auto it = std::lower_bound(list.begin(), list.end(), at, [](const TitleAt& t, std::size_t pos) { return t.at < pos; });
        if (it != list.end() && it->at == at && it->size > best_size) {
            best = OFFICER_TITLES[i];
            best_size = it->size;
        }
    }
    return best;
}

// Whether a title of `places` starts at `at`.
bool title_starts_at(const Places& places, std::size_t at) {
    for (const std::vector<TitleAt>& list : places.titles) {
        auto it = std::lower_bound(list.begin(), list.end(), at, [](const TitleAt& t, std::size_t pos) { return t.at < pos; });
        if (it != list.end() && it->at == at) return true;
    }
    return false;
}

// For each byte, the stems (bits by table index) that start with it.
constexpr std::array<std::uint32_t, 256> STEMS_BY_FIRST_LETTER =
    letter_masks(OFFICER_CHANGE_TYPES, [](const ChangeStem& s) { return s.stem; });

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

// "the Appointment Letter", "the Retirement Plan", "the Transition Date":
// a stem opening a capitalised name of a document, plan or day names that
// thing, not a change.
bool names_a_document(std::string_view text, std::size_t at) {
    if (!text::is_ascii_upper(text[at])) return false;
    constexpr std::size_t MAX_WORDS = 4;
    std::size_t pos = at;
    for (std::size_t words = 0; words < MAX_WORDS && pos < text.size(); ++words) {
        std::size_t end = pos;
        while (end < text.size() && text::is_ascii_alpha(text[end])) ++end;
        const std::string_view w = text.substr(pos, end - pos);
        if (words > 0) {
            for (std::string_view noun : {"Letter", "Agreement", "Plan", "Policy", "Program", "Award", "Bonus", "Date"})
                if (w == noun) return true;
        }
        if (end >= text.size() || text[end] != ' ' || end + 1 >= text.size() || !text::is_ascii_upper(text[end + 1]))
            return false;
        pos = end + 1;
    }
    return false;
}

// "vest upon a qualifying termination", "in the event of a termination
// without cause": a termination the terms of an award or agreement provide
// for, not one that happens.
bool termination_in_terms(std::string_view lower, std::size_t at, std::string_view stem) {
    if (stem != "terminat") return false;
    constexpr std::size_t REACH = 24;
    const std::string_view before = lower.substr(at > REACH ? at - REACH : 0, std::min(at, REACH));
    for (std::string_view w : {"upon", "event of", "qualifying", "involuntary", "in case of", "following a", "certain ",
                               "any "})
        if (before.contains(w)) return true;
    std::size_t word_end = at + stem.size();
    while (word_end < lower.size() && text::is_ascii_alpha(lower[word_end])) ++word_end;
    const std::string_view after = lower.substr(word_end, REACH);
    for (std::string_view w : {" without cause", " for cause", " for good reason", " other than for"})
        if (after.starts_with(w)) return true;
    return false;
}

// A year (1900-2099) alone, or after a month, at `pos`: the time of a past
// post ("in 2019", "from May 2015").
std::optional<int> year_at(std::string_view text, std::size_t pos) {
    for (std::string_view month : MONTH_NAMES)
        if (text.substr(pos).starts_with(month) && text.substr(pos + month.size()).starts_with(" ")) {
            pos += month.size() + 1;
            break;
        }
    const std::string_view y = text.substr(pos, 5);
    if (y.size() < 4 || !(y.starts_with("19") || y.starts_with("20"))) return std::nullopt;
    int year = 0;
    for (std::size_t k = 0; k < 4; ++k) {
        if (!text::is_ascii_digit(y[k])) return std::nullopt;
        year = year * 10 + (y[k] - '0');
    }
    if (y.size() == 5 && text::is_ascii_digit(y[4])) return std::nullopt;
    return year;
}

// Whether one of `leads` followed by a year alone ("in 2019", "from May 2015")
// stands after `from` in the same sentence, within reach; with `before`, only
// a year earlier than it counts.
bool year_follows(std::string_view text, std::string_view lower, std::size_t from,
                  std::initializer_list<std::string_view> leads, std::optional<int> before = std::nullopt) {
    constexpr std::size_t REACH = 120;
    std::size_t stop = std::min(lower.size(), from + REACH);
    for (std::size_t k = from; k < stop; ++k)
        if (units::ends_sentence(text, k)) {
            stop = k;
            break;
        }
    const std::string_view near = lower.substr(0, stop);
    for (std::string_view lead : leads)
        for (std::size_t k = near.find(lead, from); k != std::string_view::npos; k = near.find(lead, k + 1))
            if (const auto year = year_at(text, k + lead.size()); year && (!before || *year < *before)) return true;
    return false;
}

// "was elected to the board of Other Corp. in 2019", "resigned from Other Co.
// in May 2015", "until his retirement from government service in 2023": a
// change dated by a year alone tells of a past post (a biography), not of the
// change the report makes: a verb in the past, or a noun dated before the
// year of the report's own dates and not announced as to come.
bool tells_of_a_past_post(std::string_view text, std::string_view lower, std::size_t at,
                          std::optional<int> report_year) {
    std::size_t word_end = at;
    while (word_end < lower.size() && text::is_ascii_alpha(lower[word_end])) ++word_end;
    if (lower.substr(at, word_end - at).ends_with("ed")) return year_follows(text, lower, word_end, {" in ", " from "});
    if (!report_year) return false;
    constexpr std::size_t REACH = 40;
    const std::string_view before = lower.substr(at > REACH ? at - REACH : 0, std::min(at, REACH));
    for (std::string_view w : {"will", " to ", "intend", "plan", "expect", "anticipat"})
        if (before.contains(w)) return false;
    return year_follows(text, lower, word_end, {" in ", " from "}, report_year);
}

// Words a stem stands at the start of that are no change: "the legal
// department", "Example Electric Co.".
constexpr std::array<std::string_view, 8> NOT_CHANGE_WORDS = {
    "department", "departmental", "electric", "electrical", "electricity", "electronic", "electronics", "namely",
};

// "an Office of the Chief Executive Officer, consisting of": the members
// of an office are named to it; a package or a board consisting of its
// parts names nobody to anything.
bool names_members(std::string_view lower, std::size_t at, std::string_view stem) {
    if (stem != "consisting of") return true;
    constexpr std::size_t REACH = 80;
    const std::size_t from = at > REACH ? at - REACH : 0;
    return lower.substr(from, at - from).contains("office of");
}

// A stem counts at the start of a word, or after "re" ("reelected",
// "re-elected"), and not as the start of a word that is no change.
bool stands_as_a_word(std::string_view lower, std::size_t at) {
    std::size_t start = at;
    if (at >= 3 && lower.substr(at - 3, 3) == "re-") start = at - 3;
    else if (at >= 2 && lower.substr(at - 2, 2) == "re") start = at - 2;
    if (start > 0 && text::is_ascii_alpha(lower[start - 1])) return false;
    std::size_t end = at;
    while (end < lower.size() && text::is_ascii_alpha(lower[end])) ++end;
    const std::string_view word = lower.substr(at, end - at);
    return std::find(NOT_CHANGE_WORDS.begin(), NOT_CHANGE_WORDS.end(), word) == NOT_CHANGE_WORDS.end();
}

// `windows` sorted by start; overlapping ones are searched once.
void find_stems(std::string_view text, std::string_view lower, std::vector<std::pair<std::size_t, std::size_t>> windows,
                std::optional<int> report_year, Places& p) {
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
                    !successors_turn(lower, at, stem) && stands_as_a_word(lower, at) && !names_a_document(text, at) &&
                    !termination_in_terms(lower, at, stem) && !tells_of_a_past_post(text, lower, at, report_year) &&
                    names_members(lower, at, stem))
                    p.stems[i].push_back(at);
            }
        }
        done = hi;
    }
}

// The part of a sentence that is one person's own clause, with what in it
// belongs to others: the people it also names who are no part of the
// person's list (a stem nearer one of them is theirs), and the stems that
// follow a possessive name ("Ms. Roe's retirement").
struct Clause {
    units::Span own;
    std::size_t lo = 0;                        // the end of the nearest other person named before
    std::size_t hi = std::string_view::npos;  // the start of the nearest other person named after
    std::vector<std::size_t> owned;
};

// A stem between this mention and another person's in the clause that stands
// nearer the other is told of the other ("The Board appointed Mr. Jones after
// Mr. Smith resigned").
bool nearer_to_other(const Clause& clause, std::size_t at, std::size_t size, const Mention& m) {
    if (at + size <= m.begin && clause.lo > clause.own.begin && at >= clause.lo)
        return at - clause.lo < m.begin - (at + size);
    if (at >= m.end && clause.hi < clause.own.end && at + size <= clause.hi)
        return clause.hi - (at + size) < at - m.end;
    return false;
}


bool owned_elsewhere(const Clause& clause, std::size_t at) {
    constexpr std::size_t POSSESSIVE_GAP = 3;
    return std::any_of(clause.owned.begin(), clause.owned.end(),
                       [&](std::size_t end) { return at >= end && at <= end + POSSESSIVE_GAP; });
}

// The change stem nearest the mention in its own clause, up to the people
// named on either side who are not listed with it, ties going to table order;
// none when that part holds no stem outside the name.
const ChangeStem* nearest_stem(const Places& places, const Mention& m, const Clause& clause) {
    const ChangeStem* best = nullptr;
    const ChangeStem* said_how = nullptr;
    std::size_t best_distance = std::string_view::npos;
    const std::size_t lo = clause.lo, hi = clause.hi;
    for (std::size_t i = 0; i < OFFICER_CHANGE_TYPES.size(); ++i) {
        const ChangeStem& s = OFFICER_CHANGE_TYPES[i];
        const std::vector<std::size_t>& at_list = places.stems[i];
        for (auto it = std::lower_bound(at_list.begin(), at_list.end(), lo);
             it != at_list.end() && *it + s.stem.size() <= hi; ++it) {
            const std::size_t abs = *it;
            if (abs < m.end && abs + s.stem.size() > m.begin) continue;  // inside the name itself
            if (owned_elsewhere(clause, abs)) continue;
            // "Jane Roe will be succeeded by John Doe": the one before leaves.
            if (s.stem == "be succeeded" && abs < m.end) continue;
            if (nearer_to_other(clause, abs, s.stem.size(), m) && !(s.stem == "be succeeded" && abs >= m.end)) continue;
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

// Whether [lo, hi) holds a change stem.
bool holds_stem(const Places& places, std::size_t lo, std::size_t hi) {
    for (std::size_t i = 0; i < OFFICER_CHANGE_TYPES.size(); ++i) {
        const std::vector<std::size_t>& at_list = places.stems[i];
        auto it = std::lower_bound(at_list.begin(), at_list.end(), lo);
        if (it != at_list.end() && *it + OFFICER_CHANGE_TYPES[i].stem.size() <= hi) return true;
    }
    return false;
}

// The first officer title in table order that [lo, hi) holds: the specific
// titles stand before the words they contain.
// Titles for which `skip` holds are passed over.
template <class Skip>
std::optional<std::string_view> first_title(const Places& places, std::size_t lo, std::size_t hi, Skip skip) {
    for (std::size_t i = 0; i < OFFICER_TITLES.size(); ++i) {
        const std::vector<TitleAt>& at_list = places.titles[i];
        for (auto it = std::lower_bound(at_list.begin(), at_list.end(), lo,
                                        [](const TitleAt& t, std::size_t pos) { return t.at < pos; });
             it != at_list.end() && it->at + it->size <= hi; ++it)
            if (!skip(it->at, it->size)) return OFFICER_TITLES[i];
    }
    return std::nullopt;
}

// The last officer title that ends before `hi` and starts at or after `lo`:
// the post "that role" or "the same position" refers back to.
template <class Skip>
std::optional<std::string_view> last_title_before(const Places& places, std::size_t lo, std::size_t hi, Skip skip) {
    std::optional<std::string_view> best;
    std::size_t best_at = 0;
    for (std::size_t i = 0; i < OFFICER_TITLES.size(); ++i) {
        const std::vector<TitleAt>& at_list = places.titles[i];
        for (auto it = std::lower_bound(at_list.begin(), at_list.end(), lo,
                                        [](const TitleAt& t, std::size_t pos) { return t.at < pos; });
             it != at_list.end() && it->at + it->size <= hi; ++it)
            if (!skip(it->at, it->size) && (!best || it->at > best_at)) {
                best = OFFICER_TITLES[i];
                best_at = it->at;
            }
    }
    return best;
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

// Nouns of a post that "of" joins to its title: "assume the responsibilities
// of the Company's principal accounting officer", "the role of General Counsel".
constexpr std::array<std::string_view, 5> POST_NOUNS = {"role", "position", "responsibilities", "duties", "office"};

// True when the words before the title at `at` are "as" (or, with `from`,
// "from"), a verb that gives the title, or a noun of a post with "of",
// fillers passed over: the post the sentence gives the change.
bool introduced_by_as(std::string_view t, std::size_t at, bool from) {
    std::size_t end = at;
    std::size_t start = 0;
    for (std::size_t fillers = 0; fillers <= MAX_FILLERS; ++fillers) {
        const std::string_view w = word_before(t, end, start);
        if (w == "as" || (from && w == "from") || one_of(w, TITLE_VERBS)) return true;
        if (w == "to" || w == "of") {
            std::size_t verb_start = 0;
            const std::string_view before = word_before(t, start, verb_start);
            if (w == "to" && one_of(before, TITLE_VERBS)) return true;
            if (w == "of" && one_of(before, POST_NOUNS)) return true;
        }
        if (w.empty() || !one_of(w, AS_FILLERS)) return false;
        end = start;
    }
    return false;
}

// A seat on the board written as "to the Board", "from the Board": the post
// its sentence gives the change.
bool is_seat(std::string_view lower, std::size_t at) { return lower.substr(at, 5) == "board"; }

// The post a clause binds to its change with "as" ("resigned as Chief
// Accounting Officer and Controller ... to assume a Chief Financial Officer
// position elsewhere"): the titles of the first such phrase after `from`
// within [lo, hi), joined titles included, the first of them in table order.
// Nothing when no title in range follows "as".
template <class Skip>
std::optional<std::string_view> title_after_as(std::string_view t, std::string_view lower, const Places& places,
                                               std::size_t from, std::size_t hi, bool from_word, Skip skip) {
    // Every title in range, by position.
    struct Found {
        std::size_t at, size, index;
        bool operator<(const Found& o) const { return at != o.at ? at < o.at : index < o.index; }
    };
    std::vector<Found> found;
    for (std::size_t i = 0; i < OFFICER_TITLES.size(); ++i) {
        const std::vector<TitleAt>& at_list = places.titles[i];
        for (auto it = std::lower_bound(at_list.begin(), at_list.end(), from,
                                        [](const TitleAt& x, std::size_t pos) { return x.at < pos; });
             it != at_list.end() && it->at + it->size <= hi; ++it)
            found.push_back({it->at, it->size, i});
    }
    std::sort(found.begin(), found.end());
    for (std::size_t k = 0; k < found.size(); ++k) {
        const Found f = found[k];
        if (!(introduced_by_as(t, f.at, from_word) || is_seat(lower, f.at)) || skip(f.at, f.size)) continue;
        // Titles joined to it ("Executive Vice President and Chief Operating
        // Officer"): the first in table order names the post.
        std::size_t best = f.index;
        std::size_t end = f.at + f.size;
        for (std::size_t n = k + 1; n < found.size(); ++n) {
            const Found next = found[n];
            if (next.at < end) {  // a shorter title inside the one before ("President" in "Vice President")
                continue;
            }
            std::string_view gap = t.substr(end, next.at - end);
            for (std::string_view joint : {",", " and", " &", " "})
                if (gap.starts_with(joint)) gap.remove_prefix(joint.size());
            if (gap.starts_with("and ")) gap.remove_prefix(4);
            if (!gap.empty()) break;
            best = std::min(best, next.index);
            end = next.at + next.size;
        }
        return OFFICER_TITLES[best];
    }
    return std::nullopt;
}

// Departments whose head is a public office ("Secretary of Transportation",
// "Secretary of the Treasury"), not a post of a company.
constexpr std::array<std::string_view, 20> PUBLIC_DEPARTMENTS = {
    "State",       "the Treasury", "Defense",      "the Interior", "Agriculture", "Commerce", "Labor",
    "Health",      "Housing",      "Transportation", "Energy",     "Education",   "Veterans", "Homeland",
    "the Navy",    "the Army",     "the Air Force", "the Department", "Department", "the United States",
};

// Words before a title that make it another post than the one the change
// gives: the post held before an appointment ("who has served as Executive
// Vice President", "currently Senior Vice President"), the post a leaving
// officer takes elsewhere ("resigned to become President of Other Corp.") or
// keeps ("will remain a director"), another person's post ("Special Assistant
// to the President", "reports to the Chief Executive Officer"), a lesser post
// named after it ("Deputy General Counsel", "Co-Chief Executive Officer") or
// a public office ("Secretary of Labor"). `sentence` is the sentence read.
bool other_post(std::string_view t, std::string_view lower, std::size_t at, std::size_t size,
                std::string_view change_type, units::Span sentence) {
    constexpr std::size_t REACH = 30;
    const std::string_view before = lower.substr(at > REACH ? at - REACH : 0, std::min(at, REACH));
    const std::string_view after = lower.substr(at + size, REACH);
    // "Board of Directors" names the board, a post only when its sentence
    // names no officer's post in words the title table lacks ("was appointed
    // chief executive officer by the Board of Directors").
    if (lower.substr(at, size + 1) == "directors") {
        const std::string_view text_of = lower.substr(sentence.begin, sentence.end - sentence.begin);
        for (std::string_view post : {"officer", " ceo", " cfo", " coo", "president"})
            if (text_of.contains(post)) return true;
    }
    if (!is_seat(lower, at)) {
        for (std::string_view w : {"deputy ", "assistant ", "associate "})
            if (before.ends_with(w)) return true;
        for (std::string_view w : {"to the ", "to our ", "to its "})
            if (before.ends_with(w)) {
                std::size_t start = 0;
                const std::size_t to_at = at - w.size();
                if (!one_of(word_before(t, to_at, start), TITLE_VERBS)) return true;
            }
        if (t.substr(at + size).starts_with(" of "))
            for (std::string_view d : PUBLIC_DEPARTMENTS)
                if (t.substr(at + size + 4).starts_with(d)) return true;
    }
    if (change_type == "appointment" || change_type == "election") {
        for (std::string_view w : {"served as", "serves as", "serving as", "currently", "previously", "formerly", "former"})
            if (before.contains(w)) return true;
        return false;
    }
    if (change_type == "resignation" || change_type == "retirement" || change_type == "departure") {
        // A post taken elsewhere: "resigned to become President of Other
        // Corp.", "to assume a Chief Financial Officer position at another
        // company".
        for (std::string_view w : {"become", "to join", "assume", "accept a", "accept the"})
            if (before.contains(w)) return true;
        for (std::string_view w : {" position at", " position with", " role at", " role with", " at another",
                                   " of another", " with another"})
            if (after.starts_with(w)) return true;
        // A post kept or taken next ("will continue to serve as a director",
        // "will remain Chairman"), unless it is kept only until the change
        // ("will continue as Chief Executive Officer until his retirement").
        if (!before.contains("cease"))
            for (std::string_view w : {"will serve as", "to serve as", "continue", "remain", "transition to"})
                if (before.contains(w) && !lower.substr(at + size, 2 * REACH).contains("until")) return true;
    }
    return false;
}

constexpr std::string_view EFFECTIVE = "effective";
constexpr std::string_view AS_OF = " as of ";

// "and will remain employed through June 30, 2025", "his employment will end
// on ...": a date the words just before it give to the person's employment,
// which can end later than the post changes hands.
bool dates_employment(std::string_view lower, std::size_t lo, std::size_t date_at) {
    constexpr std::size_t REACH = 60;
    const std::size_t from = std::max(lo, date_at > REACH ? date_at - REACH : 0);
    const std::string_view before = lower.substr(from, date_at - from);
    for (std::string_view w : {"employ", "separation", "advis", "consult", "last day"})
        if (before.contains(w)) return true;
    return false;
}

// "an employment agreement dated as of March 15, 2022", "a position he has
// held since June 3, 2024": the date of a document or of a past period.
bool dates_something_else(std::string_view lower, std::size_t at) {
    constexpr std::size_t REACH = 12;
    const std::string_view before = lower.substr(at > REACH ? at - REACH : 0, std::min(at, REACH));
    return before.ends_with("dated ") || before.ends_with("dated as of ") || before.ends_with("since ");
}

// The first date within reach after an "effective" or an "as of" of [lo, hi);
// one the words before it give to the end of the person's employment only
// when no other is written.
std::optional<std::string_view> effective_date(std::string_view t, std::string_view lower, std::size_t lo,
                                               std::size_t hi) {
    constexpr std::size_t REACH = 60;  // "effective as of the close of business on June 30, 2024"
    const std::string_view sentence = t.substr(0, hi);
    const std::string_view bounded = lower.substr(0, hi);
    std::optional<DateSpan> employment;
    std::optional<DateSpan> own;
    for (std::string_view key : {EFFECTIVE, AS_OF}) {
        for (std::size_t at = bounded.find(key, lo); at != std::string_view::npos; at = bounded.find(key, at + 1)) {
            if (key == AS_OF && (dates_something_else(lower, at + key.size()) || bounded.substr(lo, at - lo).ends_with("effective")))
                continue;
            const auto d = find_date(sentence, at + key.size(), true);
            if (!d || d->begin > at + key.size() + REACH) continue;
            if (dates_employment(lower, lo, d->begin)) {
                if (!employment || d->begin < employment->begin) employment = d;
            } else if (!own || d->begin < own->begin) {
                own = d;
            }
        }
    }
    const auto& d = own ? own : employment;
    if (!d) return std::nullopt;
    return t.substr(d->begin, d->end - d->begin);
}

// An "effective" or "as of" of [lo, hi) followed within reach by a month
// name that no date read covers.
bool dated_unread(std::string_view t, std::string_view lower, std::size_t lo, std::size_t hi) {
    constexpr std::size_t REACH = 40;
    const std::string_view bounded = lower.substr(0, hi);
    for (std::string_view key : {EFFECTIVE, AS_OF})
        for (std::size_t at = bounded.find(key, lo); at != std::string_view::npos; at = bounded.find(key, at + 1))
            if (text::dates::unread_month_in(t, at + key.size(), std::min(hi, at + key.size() + REACH))) return true;
    return false;
}

// Events a change can wait for, written without "effective": "will retire
// upon the conclusion of the Annual Meeting", "when their current terms
// expire", "will retire at the end of 2026".
constexpr std::array<std::string_view, 11> EVENTS = {
    "upon the conclusion of", "upon conclusion of", "at the conclusion of", "at the end of", "at the close of the",
    "upon the expiration of", "upon expiration of", "term expires", "terms expire", "term ends", "terms end",
};

// "at the 2025 Annual Meeting", "following the Company's annual meeting":
// a meeting the change takes place at, not one a term runs until.
bool at_a_meeting(std::string_view lower, std::size_t lo, std::size_t hi) {
    constexpr std::size_t REACH = 40;
    const std::string_view range = lower.substr(lo, hi - lo);
    for (std::size_t k = range.find("annual meeting"); k != std::string_view::npos; k = range.find("annual meeting", k + 1)) {
        const std::size_t from = k > REACH ? k - REACH : 0;
        std::string_view before = range.substr(from, k - from);
        // Only the words since the last mark of the lead-in count.
        if (const std::size_t mark = before.find_last_of(",;("); mark != std::string_view::npos)
            before.remove_prefix(mark + 1);
        if (before.contains("until") || before.contains(" for ")) {
            // "will not stand for re-election at the 2025 Annual Meeting":
            // the seat is left at that meeting.
            if (!before.contains("election")) continue;
        }
        for (std::string_view w : {" at ", " following ", " after ", "conclusion of"})
            if (before.contains(w)) return true;
    }
    return false;
}

// "effective immediately following the 2025 Annual Meeting", "effective upon
// the appointment of a successor", "at the 2025 Annual Meeting": [lo, hi)
// dates the change by an event, so a date elsewhere (the notice's) is not its
// date.
bool dated_by_event(std::string_view lower, std::size_t lo, std::size_t hi) {
    const std::string_view bounded = lower.substr(0, hi);
    for (std::size_t at = bounded.find(EFFECTIVE, lo); at != std::string_view::npos; at = bounded.find(EFFECTIVE, at + 1)) {
        std::string_view rest = lower.substr(at + EFFECTIVE.size(), hi - (at + EFFECTIVE.size()));
        if (rest.starts_with(" immediately")) rest.remove_prefix(12);
        for (std::string_view event : {" following", " upon", " after", " at the", " as of the", " on the", " concurrent",
                                       " with the", " prior to", " before", " when"})
            if (rest.starts_with(event)) return true;
    }
    const std::string_view range = lower.substr(lo, hi - lo);
    for (std::string_view event : EVENTS)
        if (range.contains(event)) return true;
    return at_a_meeting(lower, lo, hi);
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

// The date a sentence opens with ("On December 8, 2025, the Company ...",
// "Effective June 1, 2025, ..."): the time of everything the sentence tells.
std::optional<std::string_view> lead_date(std::string_view t, units::Span sentence) {
    std::string_view s = units::cut(t, sentence);
    for (std::string_view lead : {"Also on ", "On ", "Effective as of ", "Effective "})
        if (s.starts_with(lead)) {
            const std::size_t pos = sentence.begin + lead.size();
            const auto d = read_date_at(t, pos, true);
            if (!d || d->end >= sentence.end || t[d->end] != ',') return std::nullopt;
            return t.substr(d->begin, d->end - d->begin);
        }
    return std::nullopt;
}

// "at which time Jane Roe will step down": a clause timed by the one before it.
bool timed_by_the_clause_before(std::string_view lower, std::size_t lo) {
    const std::string_view rest = lower.substr(lo);
    for (std::string_view lead : {"at which time", "at that time", "at such time", "on which date", "on that date",
                                  "on such date", "concurrently", "simultaneously"})
        if (rest.starts_with(lead)) return true;
    return false;
}

// The date of the change told in the clause of `m`: the first date within
// reach after an "effective" (or "as of") of the clause; the day a notice
// speaks of; the date a change verb gives; nothing when the clause waits for
// an event; else the clause's date nearest the mention, and the date the
// sentence opens with. A clause timed by the one before it ("at which time")
// takes that clause's date. Says how the date was found in `how`.
enum class Dated : std::uint8_t {
    Not,     // no date
    Event,   // the change waits for an event: no date
    Bound,   // a date the clause binds to the change ("effective", "retire on")
    Nearby,  // only a date of the clause near the name, or the sentence's opening date
};

std::optional<std::string_view> clause_date(std::string_view t, std::string_view lower, const Clause& clause,
                                            units::Span sentence, const Mention& m, Dated& how) {
    const std::size_t lo = clause.own.begin, hi = clause.own.end;
    how = Dated::Bound;
    if (lo > sentence.begin && timed_by_the_clause_before(lower, lo)) {
        if (auto d = effective_date(t, lower, sentence.begin, lo)) return d;
        how = Dated::Nearby;
        if (const auto d = find_date(t.substr(0, lo), sentence.begin, true)) return t.substr(d->begin, d->end - d->begin);
        if (auto d = lead_date(t, sentence)) return d;
        how = Dated::Not;
        return std::nullopt;
    }
    if (auto d = effective_date(t, lower, lo, hi)) return d;
    // The clause dates the change in words no date is read from ("effective
    // Sept. 30", a month without its year): its date stays empty, and no
    // other date of the sentence stands in for it.
    if (dated_unread(t, lower, lo, hi)) {
        how = Dated::Event;
        return std::nullopt;
    }
    const std::string_view own = t.substr(0, hi);
    // "On March 14, 2025, Sofia Ruiz informed the Company that she intends to
    // retire ... on December 31, 2025": the day told of, not the day of telling.
    if (m.sentence_only && m.end < hi)
        for (auto d = find_date(own, m.end, true); d; d = find_date(own, d->end, true))
            if (!dates_something_else(lower, d->begin)) return t.substr(d->begin, d->end - d->begin);
    // "intends to retire on December 31, 2022": the date the change verb
    // gives, not the announcement's.
    for (auto d = find_date(own, lo, true); d; d = find_date(own, d->end, true)) {
        const std::string_view before = lower.substr(lo, d->begin - lo);
        for (std::string_view verb : {"retire on ", "retirement on ", "resign on ", "resignation on ", "step down on ",
                                      "depart on ", "departure on ", "leave the company on "})
            if (before.ends_with(verb)) return t.substr(d->begin, d->end - d->begin);
    }
    // "On February 4, 2025, Jane Roe notified the Board that she will retire
    // effective immediately following the Annual Meeting": the change waits
    // for an event, and the day of telling is not its date.
    if (dated_by_event(lower, lo, hi)) {
        how = Dated::Event;
        return std::nullopt;
    }
    how = Dated::Nearby;
    std::optional<DateSpan> best;
    bool best_employment = true;
    std::size_t best_distance = std::string_view::npos;
    for (auto d = find_date(own, lo, true); d; d = find_date(own, d->end, true)) {
        if (dates_something_else(lower, d->begin)) continue;
        const bool employment = dates_employment(lower, lo, d->begin);
        const std::size_t dist = distance(d->begin, d->end - d->begin, m.begin, m.end);
        if ((best_employment && !employment) || (employment == best_employment && dist < best_distance)) {
            best = d;
            best_distance = dist;
            best_employment = employment;
        }
    }
    if (best) return t.substr(best->begin, best->end - best->begin);
    if (lo > sentence.begin)
        if (auto d = lead_date(t, sentence)) return d;
    how = Dated::Not;
    return std::nullopt;
}

// "His resignation will be effective March 31, 2025.": a sentence right
// after the person's that names no one and opens with the change itself,
// referred to by a pronoun, times that change.
std::optional<std::string_view> date_of_the_next_sentence(std::string_view t, std::string_view lower,
                                                          units::Span next) {
    const std::string_view s = lower.substr(next.begin, next.end - next.begin);
    bool refers = false;
    for (std::string_view who : {"his ", "her ", "their ", "the ", "such "})
        if (s.starts_with(who))
            for (std::string_view what : {"resignation", "retirement", "departure", "appointment", "election"})
                refers = refers || s.substr(who.size()).starts_with(what);
    if (!refers) return std::nullopt;
    return effective_date(t, lower, next.begin, next.end);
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
    return rest.empty() || rest == "s" || rest == "es" || rest == "d" || rest == "ed" || rest == "ing";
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
// that introduce one ("the Company's acting General Counsel", "the role of
// General Counsel").
bool title_follows(std::string_view t, const Places& places, std::size_t pos) {
    for (std::size_t fillers = 0; fillers <= MAX_FILLERS; ++fillers) {
        if (pos >= t.size() || t[pos] != ' ') return false;
        ++pos;
        if (title_starts_at(places, pos)) return true;
        std::size_t end = pos;
        while (end < t.size() && t[end] != ' ' && t[end] != '\n' && t[end] != '\t') ++end;
        const std::string_view w = t.substr(pos, end - pos);
        if (!one_of(w, AS_FILLERS) && !one_of(w, POST_NOUNS) && w != "of") return false;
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

// The pronouns that open a sentence about the person named last before it.
constexpr std::array<std::string_view, 2> PRONOUNS = {"She", "He"};

// The subject of the verb at `at`, auxiliaries passed over ("Jane Roe will
// be succeeded by", "He will be succeeded by"): a pronoun as written, else
// the name words, else empty.
std::string person_before(std::string_view t, std::size_t at) {
    std::size_t end = at;
    std::size_t start = 0;
    std::string_view w = word_before(t, end, start);
    for (std::size_t skipped = 0; !w.empty() && skipped < MAX_AUXILIARIES && one_of(w, VERB_AUXILIARIES); ++skipped) {
        end = start;
        w = word_before(t, end, start);
    }
    if (one_of(w, PRONOUNS)) return std::string(w);
    std::size_t begin = 0;
    return join_words(name_words_before(t, end, begin));
}

// A biography's line ("became Chief Financial Officer of Other Corp. in
// 2015"): a year the words after the verb at `at` date a past post by.
bool tells_of_past(std::string_view text, std::string_view lower, std::size_t at) {
    return year_follows(text, lower, at, {" in ", " since ", " from ", " until "});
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
void add_verb_mentions(std::string_view text, std::string_view lower, const Places& places, std::size_t item,
                       std::vector<Mention>& out) {
    for (std::size_t at = item; at < lower.size(); ++at) {
        const char c = lower[at];
        if (!VERB_LETTERS[static_cast<unsigned char>(c)]) continue;
        if (at > 0 && text::is_ascii_alpha(lower[at - 1])) continue;
        // A capitalised word is part of a name or heading ("Retirement Plan"), not a verb.
        if (text[at] != c) continue;
        for (const ChangeVerb& verb : CHANGE_VERBS) {
            if (verb.phrase[0] != c || !phrase_at(lower, at, verb.phrase)) continue;
            if (!verb.object && !is_verb_form(lower, at + verb.phrase.size())) continue;
            if (verb.then == Then::Title &&
                (!title_follows(text, places, at + verb.phrase.size()) || tells_of_past(text, lower, at)))
                continue;
            const bool honorific = verb.then == Then::As || verb.phrase == "succeeded by ";
            const auto found = verb.object ? object_of(text, at + verb.phrase.size(), honorific)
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
                if (verb.phrase == "succeeded by ") m.predecessor = person_before(text, at);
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

// "Erik Able, our Chief Executive Officer, Nina Bell, ... and Omar Cole",
// "Ann Roe, 58, and Bob Poe, 59,": only list joints (an age passed over)
// between two mentions; the people of one list share what their sentence
// says of them.
bool listed_together(std::string_view t, const Mention& a, const Mention& b) {
    const std::size_t from = past_age(t, std::max(a.end, a.title_end));
    if (from > b.begin) return false;
    const std::string_view gap = t.substr(from, b.begin - from);
    constexpr std::size_t LONGEST_JOINT = 8;
    if (gap.size() > LONGEST_JOINT) return false;
    std::string_view rest = gap;
    while (!rest.empty() && (rest.front() == ',' || rest.front() == ';' || rest.front() == ' ')) rest.remove_prefix(1);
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

// What tells a clause states a change, for the clause reader: the stems found
// in it, or a verb that takes a post without one.
struct StatesContext {
    std::string_view text;
    std::string_view lower;
    const Places* places;
};

bool states_change(std::string_view clause, const void* context) {
    const auto& c = *static_cast<const StatesContext*>(context);
    const std::size_t lo = std::size_t(clause.data() - c.text.data());
    const std::size_t hi = lo + clause.size();
    if (holds_stem(*c.places, lo, hi)) return true;
    const std::string_view lower = c.lower.substr(lo, hi - lo);
    for (std::string_view verb : {"succeed", "became", "become", "promot", "will serve as", "will act as", "will assume"})
        if (lower.contains(verb)) return true;
    return false;
}

// The people a sentence names, one span per place where one or more mentions
// stand (mentions that overlap are one place), in order; at most `MAX_PLACES`.
constexpr std::size_t MAX_PLACES = 64;

// The clause of `m` in `sentence`: the part units::clauses_of gives the place
// of its mention, with the other people it names that are not listed with `m`.
Clause clause_of(std::string_view text, const StatesContext& states, const std::vector<const Mention*>& by_position,
                 const Mention& m, units::Span sentence, const std::vector<std::size_t>& group, const Mention* first) {
    std::vector<units::Span> places;
    std::size_t own_place = MAX_PLACES;
    auto from = std::lower_bound(by_position.begin(), by_position.end(), sentence.begin,
                                 [](const Mention* a, std::size_t pos) { return a->begin < pos; });
    for (auto it = from; it != by_position.end() && (*it)->begin < sentence.end && places.size() < MAX_PLACES; ++it) {
        const Mention* o = *it;
        const std::size_t end = std::min(std::max(o->end, o->begin + 1), sentence.end);
        if (!places.empty() && o->begin < places.back().end) places.back().end = std::max(places.back().end, end);
        else places.push_back({o->begin, end});
        if (o == &m) own_place = places.size() - 1;
    }
    Clause c;
    c.own = sentence;
    // A sentence naming more people than are asked about is read whole.
    if (places.size() > 1 && own_place < places.size())
        c.own = units::clauses_of(text, sentence, places, states_change, &states)[own_place];
    c.lo = c.own.begin;
    c.hi = c.own.end;
    for (auto it = from; it != by_position.end() && (*it)->begin < c.own.end; ++it) {
        const Mention* o = *it;
        if (o->begin < c.own.begin || o == &m || same_person(o->name, m.name)) continue;
        if (group[std::size_t(o - first)] == group[std::size_t(&m - first)]) continue;
        // Another person's possessive ("Ms. Roe's retirement", "Ms. Roe's
        // successor") owns the word after it; as a noun phrase it is no
        // subject whose clause would end this one.
        if (o->possessive) {
            c.owned.push_back(o->end);
            continue;
        }
        if (o->end <= m.begin) c.lo = std::max(c.lo, o->end);
        else if (o->begin >= m.end) c.hi = std::min(c.hi, o->begin);
    }
    return c;
}

// "from that role", "both positions": a clause that names its post by
// referring back to the one its sentence named before.
bool refers_to_a_post(std::string_view lower, units::Span own) {
    const std::string_view s = lower.substr(own.begin, own.end - own.begin);
    for (std::string_view w : {"that role", "that position", "those roles", "those positions", "such role",
                               "such position", "both positions", "both roles", "the same role", "the same position"})
        if (s.contains(w)) return true;
    return false;
}

// Whether the "item" at `at` opens a line: a heading, not a reference in prose.
bool opens_line(std::string_view lower, std::size_t at) {
    std::size_t b = at;
    while (b > 0 && (lower[b - 1] == ' ' || lower[b - 1] == '\t')) --b;
    return b == 0 || lower[b - 1] == '\n';
}

// The code of today's form ("5.02") after the heading word "item" at `at`.
std::optional<std::string_view> code_after(std::string_view lower, std::size_t at) {
    const std::string_view rest = lower.substr(at + 4);
    if (rest.size() < 5 || (rest[0] != ' ' && rest[0] != '\n' && rest[0] != '\t')) return std::nullopt;
    const std::string_view code = rest.substr(1, 4);
    if (!text::is_ascii_digit(code[0]) || code[1] != '.' || !text::is_ascii_digit(code[2]) ||
        !text::is_ascii_digit(code[3]))
        return std::nullopt;
    return code;
}

// The part of a report the changes of officers are read in: from the first
// heading of their item on, less the text of other items.
struct ItemReach {
    std::size_t item = std::string_view::npos;  // npos: the report has no such item
    std::size_t heading_end = 0;
    std::vector<std::pair<std::size_t, std::size_t>> others;  // ordered and disjoint
};

// Today's form: the first "Item 5.02" (in any letter case, anywhere); the
// parts under other items after it ("Item 5.07 Submission of Matters to a
// Vote": the nominees and votes named there are no officer changes) run from
// another item's heading (at a line start) to the next Item 5.02 heading.
ItemReach current_reach(std::string_view text, std::string_view lower) {
    ItemReach r;
    for (std::size_t at = lower.find("item"); at != std::string_view::npos; at = lower.find("item", at + 1))
        if (const auto code = code_after(lower, at); code && *code == "5.02") {
            r.item = at;
            break;
        }
    if (r.item == std::string_view::npos) return r;
    std::size_t open = std::string_view::npos;
    for (std::size_t at = lower.find("item", r.item); at != std::string_view::npos; at = lower.find("item", at + 1)) {
        if (!opens_line(lower, at)) continue;
        const auto code = code_after(lower, at);
        if (!code) continue;
        if (*code == "5.02") {
            if (open != std::string_view::npos) r.others.emplace_back(open, at);
            open = std::string_view::npos;
        } else if (open == std::string_view::npos) {
            open = at;
        }
    }
    if (open != std::string_view::npos) r.others.emplace_back(open, lower.size());
    constexpr std::size_t LONGEST_HEADING = 300;
    r.heading_end = std::min(text.size(), std::min(text.find('\n', r.item), r.item + LONGEST_HEADING));
    return r;
}

// The form used before August 2004: the text of its "Item 5. Other Events"
// and "Item 6. Resignations of Registrant's Directors" as the item reader
// places its items; everything else from the first of them on is left out.
ItemReach old_form_reach(const text::html::Document& doc, std::span<const eightk::ItemSection> sections) {
    ItemReach r;
    std::size_t last = 0;
    for (const eightk::ItemSection& section : sections) {
        const std::string_view code = section.item.item_code;
        if (code != "5" && code != "6") continue;
        if (r.item == std::string_view::npos) {
            r.item = section.span.begin;
            r.heading_end = std::min(doc.text.size(), doc.text.find('\n', section.span.begin));
        } else if (section.span.begin > last) {
            r.others.emplace_back(last, section.span.begin);
        }
        last = std::max(last, section.span.end);
    }
    if (r.item != std::string_view::npos && last < doc.text.size()) r.others.emplace_back(last, doc.text.size());
    return r;
}

// Whether the code of the officers' item opens a line or cell without the
// word "Item" before it: only then are the page's headings read whole.
bool heads_without_the_word(std::string_view text) {
    constexpr std::string_view CODE = "5.02";
    for (std::size_t at = text.find(CODE); at != std::string_view::npos; at = text.find(CODE, at + 1)) {
        std::size_t b = at;
        while (b > 0 && text[b - 1] == ' ') --b;
        if (b == 0 || text[b - 1] == '\n' || text[b - 1] == '\t') return true;
    }
    return false;
}

// The officers' item as the item reader places it (a heading cell with the
// code alone, "5.02" beside its title): from its heading on, less the text of
// the other items after it.
ItemReach section_reach(const text::html::Document& doc) {
    ItemReach r;
    const std::vector<eightk::ItemSection> sections = eightk::item_sections(doc);
    for (const eightk::ItemSection& section : sections) {
        if (section.item.item_code == "5.02") {
            if (r.item == std::string_view::npos) {
                r.item = section.span.begin;
                r.heading_end = std::min(doc.text.size(), doc.text.find('\n', section.span.begin));
            }
            continue;
        }
        if (r.item == std::string_view::npos || section.span.begin < r.item) continue;
        if (!r.others.empty() && section.span.begin <= r.others.back().second)
            r.others.back().second = std::max(r.others.back().second, section.span.end);
        else
            r.others.emplace_back(section.span.begin, section.span.end);
    }
    return r;
}

// "Mr. John Smith" alone in its block, the change told in the next: a block
// that holds nothing but the name is a label of what follows.
bool is_label(std::string_view text, units::Span sentence, const Mention& m) {
    if (sentence.end >= text.size() || text[sentence.end] != '\n') return false;
    std::size_t rest = 0;
    for (std::size_t k = sentence.begin; k < sentence.end; ++k)
        if ((k < m.begin || k >= m.end) && text::is_ascii_alpha(text[k])) ++rest;
    constexpr std::size_t LONGEST_HONORIFIC = 3;
    return rest <= LONGEST_HONORIFIC;
}

// "She was also elected to the Board.", "He will be succeeded by ...": a
// sentence opened by a pronoun, in the same paragraph as the sentence before
// it, speaks of the person that sentence names last. Each such pronoun from
// `item` on becomes a mention of that person; `mentions` gains them.
void add_pronoun_mentions(std::string_view text, std::size_t item, const units::Bounds& bounds,
                          std::vector<Mention>& mentions) {
    std::vector<std::pair<std::size_t, std::size_t>> named;  // (begin, index) by position
    named.reserve(mentions.size());
    for (std::size_t i = 0; i < mentions.size(); ++i) named.emplace_back(mentions[i].begin, i);
    std::sort(named.begin(), named.end());
    std::vector<std::pair<std::size_t, std::size_t>> found;  // (pronoun position, the mention it refers to)
    for (const std::string_view pronoun : PRONOUNS) {
        for (std::size_t at = text.find(pronoun, item); at != std::string_view::npos;
             at = text.find(pronoun, at + pronoun.size())) {
            if (at + pronoun.size() >= text.size() || text[at + pronoun.size()] != ' ') continue;
            // The sentence before ends on the same line: a new block is a new paragraph.
            std::size_t mark = at;
            while (mark > 0 && text[mark - 1] == ' ') --mark;
            if (mark == at || mark == 0 || !units::ends_sentence(text, mark - 1)) continue;
            const std::size_t previous = units::sentence_begin(text, mark - 1, bounds);
            const auto last = std::lower_bound(named.begin(), named.end(), std::pair{mark, std::size_t(0)});
            if (last == named.begin() || std::prev(last)->first < previous) continue;
            found.emplace_back(at, std::prev(last)->second);
        }
    }
    std::sort(found.begin(), found.end());
    for (const auto& [at, of] : found) {
        const std::size_t end = text.find(' ', at);
        Mention m{mentions[of].name, at, end, false, nullptr, {}, {}};
        mentions.push_back(std::move(m));
    }
}

// The person a pronoun written as a successor or predecessor ("She
// succeeds", "He will be succeeded by") stands for: the pronoun mention
// nearest before `at`.
std::string resolve_pronoun(const std::vector<Mention>& mentions, std::string_view text, std::string_view name,
                            std::size_t at) {
    if (!one_of(name, PRONOUNS)) return std::string(name);
    const Mention* best = nullptr;
    for (const Mention& m : mentions)
        if (m.begin < at && text.substr(m.begin, name.size()) == name && (!best || m.begin > best->begin)) best = &m;
    return best ? best->name : std::string();
}

std::vector<OfficerChange> changes_of(const text::html::Document& doc, const ItemReach& reach) {
    std::vector<OfficerChange> changes;
    const std::string_view text = doc.text;
    const std::string_view lower = doc.lower;
    const std::size_t item = reach.item;
    if (item == std::string_view::npos) return changes;
    const std::size_t heading_end = reach.heading_end;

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
    find_titles(text, lower, places);
    for (const std::vector<TitleAt>& at_list : places.titles) {
        for (const TitleAt& t : at_list)
            if (auto m = name_before_title(text, t.at)) {
                m->title_begin = t.at;
                m->title_end = t.at + t.size;
                mentions.push_back(std::move(*m));
            }
    }
    add_verb_mentions(text, lower, places, item, mentions);
    add_table_mentions(doc, item, mentions);
    // The ranges come ordered and disjoint: the one that could hold a
    // mention is the last that starts at or before it, one search each.
    const auto& others = reach.others;
    if (!others.empty())
        std::erase_if(mentions, [&](const Mention& m) {
            auto after = std::upper_bound(others.begin(), others.end(), m.begin,
                                          [](std::size_t pos, const auto& r) { return pos < r.first; });
            return after != others.begin() && m.begin < std::prev(after)->second;
        });

    // A plain-text filing's sentences run on over its line wraps.
    const units::Bounds bounds{.lines = !units::lines_wrap(text), .wraps = true};
    add_pronoun_mentions(text, item, bounds, mentions);
    for (Mention& m : mentions) {
        if (!m.successor.empty()) m.successor = resolve_pronoun(mentions, text, m.successor, m.verb_at);
        if (!m.predecessor.empty()) m.predecessor = resolve_pronoun(mentions, text, m.predecessor, m.verb_at);
    }

    // The sentence of each mention: its change, title and date are read
    // there and nowhere else. The item's heading is no part of the first
    // sentence.
    std::vector<units::Span> sentences;
    sentences.reserve(mentions.size());
    for (const Mention& m : mentions) {
        units::Span s = units::sentence_holding(text, m.begin, std::max(m.end, m.begin + 1), bounds);
        // A verb found apart from the name ("elected" at a line's end, the
        // name on the next) belongs to the same sentence.
        if (m.verb_at != 0 && m.verb_at < s.begin) s.begin = units::sentence_begin(text, m.verb_at, bounds);
        if (m.verb_at >= s.end) s.end = units::sentence_end(text, m.verb_at, bounds);
        if (is_label(text, s, m)) s.end = units::sentence_end(text, s.end + 1, bounds);
        if (s.begin < heading_end && m.begin >= heading_end) {
            s.begin = heading_end;
            while (s.begin < m.begin && (text[s.begin] == ' ' || text[s.begin] == '\n')) ++s.begin;
        }
        sentences.push_back(s);
    }
    std::vector<std::pair<std::size_t, std::size_t>> windows;
    windows.reserve(sentences.size());
    for (const units::Span& s : sentences) windows.emplace_back(s.begin, s.end);
    // The year of the report's first date after its heading: a change dated
    // by an earlier year alone is a past one.
    std::optional<int> report_year;
    if (const auto d = find_date(text, item, true)) report_year = year_at(text, d->end - 4);
    find_stems(text, lower, std::move(windows), report_year, places);

    // Every mention by position, for the clause of each: what lies beyond
    // another person's mention is that person's.
    std::vector<const Mention*> by_position;
    by_position.reserve(mentions.size());
    for (const Mention& m : mentions) by_position.push_back(&m);
    std::sort(by_position.begin(), by_position.end(),
              [](const Mention* a, const Mention* b) { return a->begin < b->begin; });

    const std::vector<std::size_t> group = list_groups(text, mentions, by_position);
    // Whether a list names more than one person: each then holds the title
    // written beside their own name.
    std::vector<const Mention*> group_first(mentions.size(), nullptr);
    std::vector<bool> group_of_many(mentions.size(), false);
    for (std::size_t i = 0; i < mentions.size(); ++i) {
        const Mention*& first = group_first[group[i]];
        if (!first) first = &mentions[i];
        else if (!same_person(first->name, mentions[i].name)) group_of_many[group[i]] = true;
    }
    const StatesContext states{text, lower, &places};

    // Per record: whether its title and date were read in its own clause.
    struct ReadIn {
        bool title = false;
        bool date = false;
    };
    std::vector<ReadIn> read_in;
    // Per record: the successor of one succeeded, and whether it is an
    // arrangement of its own.
    std::vector<std::string> successor_of;
    std::vector<std::string> predecessor_of;
    std::vector<bool> own_act;
    // The clause of each mention, read once: its inputs do not change from
    // here on, and the pass that fills missing posts reads it again.
    std::vector<std::optional<Clause>> clauses(mentions.size());
    const auto clause_at = [&](std::size_t mi) -> const Clause& {
        if (!clauses[mi])
            clauses[mi] = clause_of(text, states, by_position, mentions[mi], sentences[mi], group, mentions.data());
        return *clauses[mi];
    };
    for (std::size_t mi = 0; mi < mentions.size(); ++mi) {
        const Mention& m = mentions[mi];
        const units::Span sentence = sentences[mi];

        // One record per person and change: later mentions by surname alone,
        // and references back ("Ms. Doe's departure"), are the same person.
        // The records of this person, found once: whether any, and which of its kind.
        std::array<std::size_t, MAX_RECORDS> own_at{};
        std::size_t owned = 0;
        for (std::size_t i = 0; i < changes.size(); ++i)
            if (same_person(changes[i].person_name, m.name)) own_at[owned++] = i;
        const std::span<const std::size_t> own(own_at.data(), owned);
        const bool known = owned > 0;

        const Clause& clause = clause_at(mi);
        const std::size_t lo = clause.own.begin, hi = clause.own.end;
        // A compensatory arrangement the board or a committee makes for the
        // person is a change of its own, also beside an appointment ("the
        // Compensation Committee approved the following changes to Mr.
        // Holt's compensation").
        const bool arrangement = own_arrangement(lower, lo, hi);
        if (m.possessive && known && !(arrangement && lower.substr(m.end).starts_with(" compensat"))) continue;

        // The change is the one the person's own clause states; a clause
        // about a person that states none (her past posts, her background)
        // reports nothing.
        // A possessive's change is the one its own phrase names ("Ms. Roe's
        // retirement", "Mr. Poe's decision to resign"), up to the next comma.
        Clause possessed;
        const bool others_named = clause.lo > clause.own.begin || clause.hi < clause.own.end;
        if (m.possessive && !m.stem && others_named) {
            possessed = clause;
            possessed.lo = std::max(clause.lo, m.begin);
            possessed.hi = std::min(clause.hi, std::min(hi, lower.find_first_of(",;", m.end)));
        }
        const ChangeStem* stem = m.stem ? m.stem : nearest_stem(places, m, m.possessive && others_named ? possessed : clause);
        if (!stem) continue;
        // A compensation note about a person whose change is recorded is part of that change.
        if (known && stem->change_type == "compensation" && !arrangement) continue;
        auto repeated_at = std::find_if(own.begin(), own.end(), [&](std::size_t i) {
            return same_kind(changes[i].change_type, stem->change_type);
        });
        // A possessive in a clause that tells another person's change
        // ("appointed Jane Roe, following Ms. Poe's retirement,"): the
        // possessor's own words are the phrase up to the next comma; the
        // post and date of the clause are the other person's.
        const bool others_clause = m.possessive && !m.stem && others_named;
        const std::size_t phrase_end = others_clause ? std::min(hi, lower.find_first_of(",;", m.end)) : hi;
        // The title and date the mention's own clause (or table row) gives.
        std::optional<std::string_view> title;
        if (!m.title.empty()) title = m.title;
        if (!title) {
            // Not a title another person's name holds in the sentence, nor another post.
            std::array<std::pair<std::size_t, std::size_t>, 8> held{};
            std::size_t n_held = 0;
            for (auto it = std::lower_bound(by_position.begin(), by_position.end(), sentence.begin,
                                            [](const Mention* a, std::size_t pos) { return a->begin < pos; });
                 it != by_position.end() && (*it)->begin < sentence.end && n_held < held.size(); ++it)
                if ((*it)->holds_title && !same_person((*it)->name, m.name))
                    held[n_held++] = {(*it)->title_begin, (*it)->title_end};
            const auto skip = [&](std::size_t at, std::size_t size) {
                for (std::size_t k = 0; k < n_held; ++k)
                    if (at >= held[k].first && at < held[k].second) return true;
                return other_post(text, lower, at, size, stem->change_type, sentence);
            };
            // The post the clause binds with "as" (or "from", for a
            // transition), else the clause's first title in table order,
            // else the post "that role" refers back to.
            const bool from_word = lower.substr(lo, hi - lo).contains("transition");
            title = title_after_as(text, lower, places, std::max(lo, m.begin), phrase_end, from_word, skip);
            if (!title && m.holds_title && group_of_many[group[mi]]) title = title_written_at(places, m.title_begin);
            if (!title) title = first_title(places, others_clause ? m.begin : lo, phrase_end, skip);
            // The post referred back to is named in another clause, whose
            // words before it ("to serve as") say nothing of this change.
            if (!title && refers_to_a_post(lower, clause.own))
                title = last_title_before(places, sentence.begin, lo, [&](std::size_t at, std::size_t size) {
                    return other_post(text, lower, at, size, "", sentence);
                });
        }
        std::optional<std::string_view> date;
        Dated how = Dated::Bound;
        if (!m.date.empty()) date = m.date;
        if (!date && others_clause) {
            date = effective_date(text, lower, m.begin, phrase_end);
            if (!date) how = Dated::Not;
        }
        if (!date && !others_clause) date = clause_date(text, lower, clause, sentence, m, how);
        const bool by_event = how == Dated::Event;
        if ((how == Dated::Not || how == Dated::Nearby) && sentence.end < text.size()) {
            // "On January 5, 2025, Mr. Poe informed the Board of his decision
            // to resign. His resignation will be effective March 31, 2025.":
            // the next sentence, when it names no one and speaks of the
            // change itself, times it better than the day of the notice; not
            // when the clause times the change ("effective immediately").
            const std::string_view own_text = lower.substr(lo, hi - lo);
            const units::Span next = units::sentence_at(text, sentence.end + 1, bounds);
            const auto named = std::lower_bound(by_position.begin(), by_position.end(), next.begin,
                                                [](const Mention* a, std::size_t pos) { return a->begin < pos; });
            if (!own_text.contains(EFFECTIVE) && !own_text.contains("immediately") && next.begin >= sentence.end &&
                (named == by_position.end() || (*named)->begin >= next.end))
                if (const auto later = date_of_the_next_sentence(text, lower, next)) date = later;
        }

        // A seat on the board told in a clause of its own, beside an office
        // the person takes ("appointed Jane Roe as Treasurer. She was also
        // elected to the Board"), is a change of its own.
        if (repeated_at != own.end() && title && *title == OFFICER_TITLES.back() && read_in[*repeated_at].title &&
            !changes[*repeated_at].position_title.empty() && changes[*repeated_at].position_title != *title &&
            std::none_of(own.begin(), own.end(), [&](std::size_t i) { return changes[i].position_title == *title; }))
            repeated_at = own.end();
        if (repeated_at != own.end()) {
            OfficerChange* repeated = &changes[*repeated_at];
            // The one this person succeeds, told in a later sentence.
            if (predecessor_of[*repeated_at].empty()) predecessor_of[*repeated_at] = m.predecessor;
            // The fullest form of the name the notice gives.
            if (m.name.size() > repeated->person_name.size()) repeated->person_name = m.name;
            // A departure said to be a resignation or a retirement is that.
            if (repeated->change_type == "departure" && stem->change_type != "departure")
                repeated->change_type = stem->change_type;
            // A later clause that states the change itself ("appointed Jane
            // Doe as Chief Financial Officer, effective ...") tells the title
            // and date an earlier one left out.
            ReadIn& read = read_in[*repeated_at];
            if (title && !read.title) {
                repeated->position_title = *title;
                read.title = true;
            }
            if (date && !read.date) {
                repeated->effective_date = *date;
                read.date = true;
            } else if (!date && !read.date && by_event) {
                // The clause of the change dates it by an event.
                repeated->effective_date.clear();
                read.date = true;
            }
            continue;
        }

        read_in.push_back({title.has_value(), date.has_value()});
        // One succeeded leaves when the successor starts, unless the
        // succession sentence dates the leaving itself ("who left the
        // Company in April 2016").
        const bool own_date = find_date(text.substr(0, sentence.end), sentence.begin).has_value();
        successor_of.push_back(own_date || date ? std::string() : m.successor);
        predecessor_of.push_back(m.predecessor);
        own_act.push_back(arrangement && stem->change_type == "compensation");
        OfficerChange& change = changes.emplace_back();
        change.person_name = m.name;
        change.change_type = stem->change_type;
        if (title) change.position_title = *title;
        if (date) change.effective_date = *date;
        const std::size_t begin = text::floor_char_boundary(text, m.begin > WINDOW_BEFORE ? m.begin - WINDOW_BEFORE : 0);
        const std::size_t end = text::ceil_char_boundary(text, std::max(m.begin, m.verb_at) + WINDOW_AFTER);
        change.reason_summary =
            text::truncate_with_ellipsis(text::collapse_white_space(text.substr(begin, end - begin)), SUMMARY_CHARS);
        if (changes.size() == MAX_RECORDS) break;
    }
    // A leaving or an arrangement without a post in its own clause: the post
    // a clause of the same person elsewhere says the person holds or held
    // ("Mr. Roe served as our Treasurer"), never one taken next or elsewhere.
    for (std::size_t i = 0; i < changes.size(); ++i) {
        OfficerChange& c = changes[i];
        if (!c.position_title.empty() || !(is_leaving(c.change_type) || c.change_type == "compensation")) continue;
        for (const Mention* o : by_position) {
            if (!same_person(o->name, c.person_name)) continue;
            const std::size_t oi = std::size_t(o - mentions.data());
            const units::Span sentence = sentences[oi];
            const Clause& clause = clause_at(oi);
            // A clause that tells a change gives the post of that change, not one held.
            if (states_change(units::cut(text, clause.own), &states)) continue;
            const auto held = first_title(places, clause.own.begin, clause.own.end, [&](std::size_t at, std::size_t size) {
                return other_post(text, lower, at, size, c.change_type, sentence);
            });
            if (held) {
                c.position_title = *held;
                break;
            }
        }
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
        // A successor takes the post the one succeeded leaves, when that one leaves.
        // and the one succeeded leaves when the successor starts.
        if (!predecessor_of[i].empty())
            for (std::size_t k = 0; k < changes.size(); ++k) {
                OfficerChange& left = changes[k];
                if (!is_leaving(left.change_type) || !same_person(left.person_name, predecessor_of[i])) continue;
                if (c.position_title.empty()) c.position_title = left.position_title;
                if (c.effective_date.empty() && !read_in[i].date) c.effective_date = left.effective_date;
                if (left.effective_date.empty() && !read_in[k].date) left.effective_date = c.effective_date;
                break;
            }
        if (!successor_of[i].empty()) {
            if (const OfficerChange* s = joining(successor_of[i]); s && c.effective_date.empty())
                c.effective_date = s->effective_date;
        } else if (own_act[i]) {
            // The post is the one the appointment gives, unless the
            // arrangement's own clause names it.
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

}  // namespace

std::optional<std::string_view> find_month_date(std::string_view text) {
    const auto d = find_date(text, 0, true);
    if (!d) return std::nullopt;
    return text.substr(d->begin, d->end - d->begin);
}

std::vector<OfficerChange> parse_officer_changes(std::string_view document) {
    return officer_changes_of(text::html::parse(document));
}

std::vector<OfficerChange> officer_changes_of(const text::html::Document& doc) {
    ItemReach reach = current_reach(doc.text, doc.lower);
    if (reach.item == std::string_view::npos && heads_without_the_word(doc.text)) reach = section_reach(doc);
    return changes_of(doc, reach);
}

std::vector<OfficerChange> old_form_changes_of(const text::html::Document& doc) {
    return old_form_changes_of(doc, eightk::item_sections(doc));
}

std::vector<OfficerChange> old_form_changes_of(const text::html::Document& doc,
                                               std::span<const eightk::ItemSection> sections) {
    return changes_of(doc, old_form_reach(doc, sections));
}

}  // namespace sec::parsers::officer_change
