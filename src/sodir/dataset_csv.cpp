// Cells of JSON values and the table written through the shared CSV writer.
#include "sodir/dataset_csv.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <unordered_map>

#include "core/format.hpp"
#include "csv/writer.hpp"
#include "json/write_string.hpp"
#include "sodir/table_file.hpp"

namespace sodir {

using nlohmann::json;

std::string cell_double(double v) {
    // Zero is caught first because the magnitude test below would send it to scientific form.
    // Negative zero keeps its sign as "-0.0".
    if (v == 0.0) return std::signbit(v) ? "-0.0" : "0.0";
    char buf[400];
    const double mag = std::fabs(v);
    // In this range, to_chars without a precision gives the shortest fixed text that reads back to
    // the same double, such as "0.00001" or "123.25".
    if (mag >= 1e-5 && mag < 1e16) {
        auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
        std::string out(buf, r.ptr);
        // A whole value such as 100.0 comes out as "100", and the point is added so the cell still
        // reads as a double: "100.0".
        if (out.find('.') == std::string::npos) out += ".0";
        return out;
    }
    // Shortest scientific form ("1.5e-07", "1e+16"), then the exponent without
    // '+' and leading zeros.
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    // Trace: 1.5e-7 prints as "1.5e-07" and leaves here as "1.5e-7"; 1e16 prints as "1e+16" and
    // leaves as "1e16".
    std::string_view text(buf, static_cast<std::size_t>(r.ptr - buf));
    auto e = text.find('e');
    std::string out(text.substr(0, e));
    out += 'e';
    std::string_view exp = text.substr(e + 1);
    if (!exp.empty() && exp.front() == '-') {
        out += '-';
        exp.remove_prefix(1);
    } else if (!exp.empty() && exp.front() == '+') {
        exp.remove_prefix(1);
    }
    while (exp.size() > 1 && exp.front() == '0') exp.remove_prefix(1);
    out += exp;
    return out;
}

// Recurses through arrays and objects with no depth limit of its own. Object members come out in
// key order because nlohmann::json keeps them in a std::map.
void append_compact_json(std::string& out, const json& v) {
    switch (v.type()) {
    case json::value_t::null:
    case json::value_t::discarded: out += "null"; return;
    case json::value_t::boolean: out += v.get<bool>() ? "true" : "false"; return;
    // Signed and unsigned integers are each read at their own width, so values above INT64_MAX
    // still print exactly.
    case json::value_t::number_integer: out += core::format("{}", v.get<std::int64_t>()); return;
    case json::value_t::number_unsigned: out += core::format("{}", v.get<std::uint64_t>()); return;
    // Floats go through cell_double, so a float inside an array is written the same way as a bare
    // float cell.
    case json::value_t::number_float: out += cell_double(v.get<double>()); return;
    // Strings are quoted and escaped by the shared JSON string writer; object keys below use the
    // same writer.
    case json::value_t::string: ::json::append_string(out, v.get_ref<const std::string&>()); return;
    case json::value_t::array: {
        out += '[';
        bool first = true;
        for (const auto& e : v) {
            if (!first) out += ',';
            first = false;
            append_compact_json(out, e);
        }
        out += ']';
        return;
    }
    case json::value_t::object: {
        out += '{';
        bool first = true;
        for (const auto& [k, e] : v.items()) {
            if (!first) out += ',';
            first = false;
            ::json::append_string(out, k);
            out += ':';
            append_compact_json(out, e);
        }
        out += '}';
        return;
    }
    // Binary values have no JSON text and are written as null, like discarded ones.
    case json::value_t::binary: out += "null"; return;
    }
}

// Only null, discarded and string values differ from append_compact_json: null gives an empty cell
// and strings go in unquoted. Everything else, numbers and booleans included, is its compact JSON
// text.
std::string cell_text(const json& v) {
    switch (v.type()) {
    case json::value_t::null:
    case json::value_t::discarded: return {};
    case json::value_t::string: return v.get<std::string>();
    case json::value_t::array:
    case json::value_t::object: {
        std::string out;
        append_compact_json(out, v);
        return out;
    }
    default: {
        std::string out;
        append_compact_json(out, v);
        return out;
    }
    }
}

std::expected<void, SodirError> write_dataset_csv(const std::filesystem::path& path,
                                                  const std::vector<std::string>& columns,
                                                  const std::vector<DatasetRow>& rows) {
    // The writer is opened before anything else, so a bad path fails before any row is formatted.
    auto writer = open_table_file(path);
    if (!writer) return std::unexpected(std::move(writer.error()));
    if (auto w = writer->write_record(std::span<const std::string>(columns)); !w) {
        // An I/O failure that carries an error code is reported against the file path; any other
        // writer failure becomes a CSV error naming the stage.
        if (w.error().kind == csv::Error::Kind::Io && w.error().code) return std::unexpected(SodirError::io_at(w.error().code, path));
        return std::unexpected(SodirError::csv("write header: " + w.error().render()));
    }

    // The string_view keys point into columns, which outlives this function. When a column name
    // repeats, emplace keeps the first position, so the later column with that name is always
    // written empty.
    std::unordered_map<std::string_view, std::size_t> column_index;
    column_index.reserve(columns.size());
    for (std::size_t i = 0; i < columns.size(); ++i) column_index.emplace(columns[i], i);

    // Both vectors are sized once and reused for every row, so no allocation happens per row.
    std::vector<const json*> slots(columns.size());
    std::vector<std::string> cells(columns.size());
    for (const auto& row : rows) {
        // Slots are cleared for each row, so a column the row does not mention becomes an empty
        // cell rather than the previous row's value.
        std::fill(slots.begin(), slots.end(), nullptr);
        // Pairs whose name is not a column are dropped.
        for (const auto& [name, value] : row) {
            auto it = column_index.find(name);
            if (it != column_index.end()) slots[it->second] = &value;  // the later pair wins
        }
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (slots[i]) cells[i] = cell_text(*slots[i]);
            else cells[i].clear();
        }
        if (auto w = writer->write_record(std::span<const std::string>(cells)); !w) {
            if (w.error().kind == csv::Error::Kind::Io && w.error().code) return std::unexpected(SodirError::io_at(w.error().code, path));
            return std::unexpected(SodirError::csv("write row: " + w.error().render()));
        }
    }
    // Reached only when every record was written; the early returns above skip finishing the file.
    return finish_table_file(*writer, path);
}

}  // namespace sodir
