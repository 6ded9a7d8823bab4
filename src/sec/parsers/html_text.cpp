// Text machinery shared by the filing text parsers: markup stripping, numbered
// item sections, and cutting HTML tables into rows of cell texts.
#include "sec/parsers/html_text.hpp"

#include "text/unicode.hpp"

#include <algorithm>
#include <array>
#include <span>

namespace sec::parsers {

namespace {

struct Entity {
    std::string_view pattern;
    char replacement;
};

// Tried in order, case-sensitively; a replacement is never decoded again.
constexpr std::array PLAIN_ENTITIES = {
    Entity{"&amp;", '&'},     Entity{"&nbsp;", ' '},    Entity{"&#160;", ' '},
    Entity{"&#8217;", '\''},  Entity{"&#8216;", '\''},
};

constexpr std::array COMPACT_ENTITIES = {
    Entity{"&amp;", '&'},    Entity{"&nbsp;", ' '},   Entity{"&#160;", ' '},
    Entity{"&#8212;", '-'},  Entity{"&#8211;", '-'},
};

// '<', '>' and '&' are ASCII and never occur inside a multi-byte character, so
// walking bytes visits exactly the characters a walk by code point would.
std::string strip_markup(std::string_view in, std::span<const Entity> entities) {
    std::string out;
    // Each rule writes at most what it consumes, so the output never grows
    // past the input: one allocation, written in place.
    out.resize(in.size());
    std::size_t w = 0;
    std::size_t pos = 0;
    const std::size_t n = in.size();
    while (pos < n) {
        const char c = in[pos];
        if (c == '<') {
            // Inside markup everything up to the next '>' is dropped, a further '<' included.
            const std::size_t gt = in.find('>', pos + 1);
            if (gt == std::string_view::npos) break;
            out[w++] = ' ';
            pos = gt + 1;
        } else if (c == '>') {
            out[w++] = ' ';
            ++pos;
        } else if (c == '&') {
            const std::string_view rest = in.substr(pos);
            bool decoded = false;
            for (const Entity& e : entities) {
                if (rest.starts_with(e.pattern)) {
                    out[w++] = e.replacement;
                    pos += e.pattern.size();
                    decoded = true;
                    break;
                }
            }
            if (!decoded) {
                out[w++] = '&';
                ++pos;
            }
        } else {
            // Copy the plain run up to the next special byte in one go.
            std::size_t end = pos + 1;
            while (end < n && in[end] != '<' && in[end] != '>' && in[end] != '&') ++end;
            in.copy(out.data() + w, end - pos, pos);
            w += end - pos;
            pos = end;
        }
    }
    out.resize(w);
    return out;
}

constexpr std::size_t ITEM_SECTION_FALLBACK_BYTES = 2000;

}  // namespace

std::string html_text::html_to_text(std::string_view document) { return strip_markup(document, PLAIN_ENTITIES); }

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
    return ::text::collapse_white_space(strip_markup(fragment, COMPACT_ENTITIES));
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
