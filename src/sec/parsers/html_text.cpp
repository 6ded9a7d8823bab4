// Text machinery shared by the filing text parsers: markup stripping, numbered
// item sections, and cutting HTML tables into rows of cell texts.
#include "sec/parsers/html_text.hpp"

#include "text/unicode.hpp"

#include <algorithm>
#include <array>
#include <span>

namespace sec::parsers {

namespace {

using html_text::Entity;
using html_text::Spacing;

// Tried in order, case-sensitively; a replacement is never decoded again.
constexpr std::array PLAIN_ENTITIES = {
    Entity{"&amp;", '&'},     Entity{"&nbsp;", ' '},    Entity{"&#160;", ' '},
    Entity{"&#8217;", '\''},  Entity{"&#8216;", '\''},
};

constexpr std::array COMPACT_ENTITIES = {
    Entity{"&amp;", '&'},    Entity{"&nbsp;", ' '},   Entity{"&#160;", ' '},
    Entity{"&#8212;", '-'},  Entity{"&#8211;", '-'},
};

bool is_markup_byte(char c) { return c == '<' || c == '>' || c == '&'; }

// '<', '>' and '&' are ASCII and never occur inside a multi-byte character, so
// walking bytes visits exactly the characters a walk by code point would. The
// replacements are ASCII too, so a White_Space character found in the input is
// the one collapse_white_space would find in the stripped text.
template <Spacing S>
std::string strip(std::string_view in, std::span<const Entity> entities) {
    std::string out;
    // Each rule writes at most what it consumes (a folded blank stands for at
    // least one consumed byte that wrote nothing), so the output never grows
    // past the input: one allocation, written in place.
    out.resize(in.size());
    char* const dst = out.data();
    std::size_t w = 0;
    bool blank_owed = false;  // Collapse: written only before the next kept byte
    const auto blank = [&] {
        if constexpr (S == Spacing::Collapse) blank_owed = true;
        else dst[w++] = ' ';
    };
    const auto keep = [&](std::string_view bytes) {
        if constexpr (S == Spacing::Collapse) {
            if (blank_owed && w > 0) dst[w++] = ' ';
            blank_owed = false;
        }
        bytes.copy(dst + w, bytes.size());
        w += bytes.size();
    };
    std::size_t pos = 0;
    const std::size_t n = in.size();
    while (pos < n) {
        const char c = in[pos];
        if (c == '<') {
            // Inside markup everything up to the next '>' is dropped, a further '<' included.
            const std::size_t gt = in.find('>', pos + 1);
            if (gt == std::string_view::npos) break;
            blank();
            pos = gt + 1;
        } else if (c == '>') {
            blank();
            ++pos;
        } else if (c == '&') {
            const std::string_view rest = in.substr(pos);
            const Entity* hit = nullptr;
            for (const Entity& e : entities) {
                if (rest.starts_with(e.pattern)) {
                    hit = &e;
                    break;
                }
            }
            if (!hit) {
                keep("&");
                ++pos;
            } else {
                if (S == Spacing::Collapse && hit->replacement == ' ') blank();
                else keep(std::string_view(&hit->replacement, 1));
                pos += hit->pattern.size();
            }
        } else if constexpr (S == Spacing::Keep) {
            // Copy the plain run up to the next special byte in one go.
            std::size_t end = pos + 1;
            while (end < n && !is_markup_byte(in[end])) ++end;
            keep(in.substr(pos, end - pos));
            pos = end;
        } else if (const auto b = static_cast<unsigned char>(c); b > 0x20 && b < 0x80) {
            // Printable ASCII never starts White_Space: copy the run in one go.
            std::size_t end = pos + 1;
            while (end < n) {
                const auto e = static_cast<unsigned char>(in[end]);
                if (e <= 0x20 || e >= 0x80 || is_markup_byte(in[end])) break;
                ++end;
            }
            keep(in.substr(pos, end - pos));
            pos = end;
        } else if (const std::size_t ws = ::text::white_space_length_at(in, pos); ws > 0) {
            blank();
            pos += ws;
        } else {
            keep(in.substr(pos, 1));
            ++pos;
        }
    }
    out.resize(w);
    return out;
}

constexpr std::size_t ITEM_SECTION_FALLBACK_BYTES = 2000;

}  // namespace

std::string html_text::strip_markup(std::string_view document, std::span<const Entity> entities, Spacing spacing) {
    return spacing == Spacing::Keep ? strip<Spacing::Keep>(document, entities)
                                    : strip<Spacing::Collapse>(document, entities);
}

std::string html_text::html_to_text(std::string_view document) {
    return strip<Spacing::Keep>(document, PLAIN_ENTITIES);
}

std::optional<std::string_view> html_text::find_item_section(std::string_view text, std::string_view item) {
    const std::string upper = ::text::ascii_upper(text);
    const std::string_view folded = upper;
    std::string marker = "ITEM ";
    marker.append(item);
    const std::size_t at = folded.find(marker);
    if (at == std::string_view::npos) return std::nullopt;

    const std::size_t start = at + marker.size();
    std::size_t end;
    if (const std::size_t next_item = folded.find("ITEM ", start); next_item != std::string_view::npos) {
        end = next_item;
    } else if (const std::size_t sig = folded.find("\nSIGNATURE", start); sig != std::string_view::npos) {
        end = sig;
    } else {
        // Cut before a character the byte limit would split, so the fallback
        // section never exceeds its limit.
        end = ::text::floor_char_boundary(text, start + ITEM_SECTION_FALLBACK_BYTES);
    }
    std::string_view section = text.substr(start, end - start);

    std::size_t lead = 0;
    while (lead < section.size()) {
        const ::text::CodePoint cp = ::text::decode_at(section, lead);
        if (::text::is_alphanumeric(cp.value)) break;
        lead += cp.length;
    }
    section = ::text::trim(section.substr(lead));
    if (section.empty()) return std::nullopt;
    return section;
}

std::string summary_compensation::html_to_text(std::string_view fragment) {
    return strip<Spacing::Collapse>(fragment, COMPACT_ENTITIES);
}

namespace {

// Position just past the first '>' at or after `from`; the end of the text when
// a truncated document has none, so the scan always moves on.
std::size_t past_tag_end(std::string_view s, std::size_t from) {
    const std::size_t gt = s.find('>', from);
    return gt == std::string_view::npos ? s.size() : gt + 1;
}

// `lower` is the ASCII lower-cased copy of `row`, sharing its offsets.
summary_compensation::TableRow split_cells_folded(std::string_view row, std::string_view lower) {
    summary_compensation::TableRow cells;
    std::size_t cell_start = 0;
    std::size_t pos = 0;
    // The next match of each end tag is kept until the scan passes it, so a row
    // without any "</th" is not rescanned once per cell.
    std::size_t td = lower.find("</td");
    std::size_t th = lower.find("</th");
    while (pos < row.size()) {
        if (td < pos) td = lower.find("</td", pos);
        if (th < pos) th = lower.find("</th", pos);
        const std::size_t end_tag = std::min(td, th);
        if (end_tag == std::string_view::npos) break;
        std::string cell = summary_compensation::html_to_text(row.substr(cell_start, end_tag - cell_start));
        if (!cell.empty()) cells.push_back(std::move(cell));
        cell_start = pos = past_tag_end(row, end_tag);
    }
    if (cell_start < row.size()) {
        std::string cell = summary_compensation::html_to_text(row.substr(cell_start));
        if (!cell.empty()) cells.push_back(std::move(cell));
    }
    return cells;
}

}  // namespace

summary_compensation::TableRow summary_compensation::split_row_cells(std::string_view row_html) {
    if (row_html.empty()) return {};
    const std::string lower = ::text::ascii_lower(row_html);
    return split_cells_folded(row_html, lower);
}

std::vector<summary_compensation::TableRow> summary_compensation::split_table_rows(std::string_view html) {
    std::vector<TableRow> rows;
    if (html.empty()) return rows;
    const std::string lower_copy = ::text::ascii_lower(html);
    const std::string_view lower = lower_copy;
    std::size_t row_start = 0;
    std::size_t pos = 0;
    while (pos < html.size()) {
        const std::size_t end_tag = lower.find("</tr", pos);
        if (end_tag == std::string_view::npos) break;
        rows.push_back(split_cells_folded(html.substr(row_start, end_tag - row_start),
                                          lower.substr(row_start, end_tag - row_start)));
        row_start = pos = past_tag_end(html, end_tag);
    }
    if (row_start < html.size())
        rows.push_back(split_cells_folded(html.substr(row_start), lower.substr(row_start)));
    return rows;
}

}  // namespace sec::parsers
