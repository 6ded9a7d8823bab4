// The simdjson (on-demand) adapter of the strict typed JSON record readers
// (EDGAR, Sodir, Wikidata), included only by their .cpp files. It reads typed records strictly: every value is
// consumed and checked, skipped ones included, so the text must be well-formed
// JSON throughout; a record may be an object or an array of its field values.
#pragma once

#include <simdjson.h>
#include <unistd.h>

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/format.hpp"
#include "json/nesting.hpp"

namespace json::strict {

namespace od = simdjson::ondemand;

// A failure's message; empty texts never occur.
using Status = std::expected<void, std::string>;

inline std::unexpected<std::string> fail(std::string text) { return std::unexpected(std::move(text)); }
inline std::unexpected<std::string> fail(simdjson::error_code e) {
    return std::unexpected(std::string(simdjson::error_message(e)));
}

#define VX_JSON_TRY(expr)                          \
    do {                                           \
        if (auto vx_status_ = (expr); !vx_status_) \
            return vx_status_;                     \
    } while (0)

// The token of a scalar without the white space the on-demand reader keeps after it.
inline std::string_view scalar_token(od::value& v) {
    std::string_view t = v.raw_json_token();
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t' || t.back() == '\n' || t.back() == '\r'))
        t.remove_suffix(1);
    return t;
}

// "invalid type: <what was found>, expected <expectation>".
inline std::unexpected<std::string> invalid_type(od::value& v, std::string_view expected) {
    std::string found = "an invalid value";
    od::json_type t;
    if (!v.type().get(t)) {
        switch (t) {
            case od::json_type::object: found = "map"; break;
            case od::json_type::array: found = "sequence"; break;
            case od::json_type::string: found = "string"; break;
            case od::json_type::number: found = core::format("number `{}`", scalar_token(v)); break;
            case od::json_type::boolean: found = core::format("boolean `{}`", scalar_token(v)); break;
            case od::json_type::null: found = "null"; break;
        }
    }
    return fail(core::format("invalid type: {}, expected {}", found, expected));
}

// Checks the escapes of a string token in place, from just after its opening
// quote to its closing one, without unescaping it into the parser's string
// buffer (which would grow by every string of a large document). Returns the
// length of the token's content, or nothing when an escape is invalid.
inline std::optional<std::size_t> checked_raw_length(const char* raw) {
    auto hex4 = [](const char* p, unsigned& out) {
        out = 0;
        for (int i = 0; i < 4; ++i) {
            char c = p[i];
            unsigned d;
            if (c >= '0' && c <= '9') d = unsigned(c - '0');
            else if (c >= 'a' && c <= 'f') d = unsigned(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') d = unsigned(c - 'A' + 10);
            else return false;
            out = out * 16 + d;
        }
        return true;
    };
    const char* p = raw;
    for (;;) {
        char c = *p;
        if (c == '"') return static_cast<std::size_t>(p - raw);
        if (c != '\\') {
            ++p;
            continue;
        }
        char e = p[1];
        if (e == 'u') {
            unsigned cp;
            if (!hex4(p + 2, cp)) return std::nullopt;
            p += 6;
            if (cp >= 0xDC00 && cp <= 0xDFFF) return std::nullopt;  // a trailing surrogate alone
            if (cp >= 0xD800 && cp <= 0xDBFF) {                     // must be followed by its trailing half
                unsigned lo;
                if (p[0] != '\\' || p[1] != 'u' || !hex4(p + 2, lo) || lo < 0xDC00 || lo > 0xDFFF) return std::nullopt;
                p += 6;
            }
        } else if (e == '"' || e == '\\' || e == '/' || e == 'b' || e == 'f' || e == 'n' || e == 'r' || e == 't') {
            p += 2;
        } else {
            return std::nullopt;
        }
    }
}

// A string value that is checked but not kept.
inline Status check_string_in_place(od::value& v) {
    od::raw_json_string raw;
    if (auto e = v.get_raw_json_string().get(raw)) return fail(e);
    if (!checked_raw_length(raw.raw())) return fail(simdjson::STRING_ERROR);
    return {};
}

// The key of a field. Keys without escapes (nearly all) are read in place;
// others are unescaped.
inline std::expected<std::string_view, std::string> field_key(od::field& f) {
    const char* raw = f.key().raw();
    std::size_t n = 0;
    while (raw[n] != '"' && raw[n] != '\\') ++n;
    if (raw[n] == '"') return std::string_view(raw, n);
    std::string_view key;
    if (auto e = f.unescaped_key().get(key)) return fail(e);
    return key;
}

// No real document nests deeper than a few levels; past this the document is
// refused rather than walked (each level would hold an iterator).
inline constexpr std::int32_t MAX_DEPTH = static_cast<std::int32_t>(MAX_NESTING);

inline std::unexpected<std::string> too_deep() {
    return fail(core::format("nesting deeper than {} levels", MAX_DEPTH));
}

// A scalar, checked and consumed.
inline Status check_scalar(od::value& v, od::json_type t) {
    switch (t) {
        case od::json_type::string:
            return check_string_in_place(v);
        case od::json_type::number: {
            double d;
            if (auto e = v.get_double().get(d)) return fail(e);
            return {};
        }
        case od::json_type::boolean: {
            bool b;
            if (auto e = v.get_bool().get(b)) return fail(e);
            return {};
        }
        case od::json_type::null: {
            bool is_null = false;
            if (auto e = v.is_null().get(is_null)) return fail(e);
            if (!is_null) return fail("expected `null`");
            return {};
        }
        default:
            return fail("invalid JSON value");
    }
}

// Consumes any value, checking that it is well-formed. Nested containers are
// walked with an explicit stack, not recursion, so hostile nesting cannot
// exhaust the thread's stack; past MAX_DEPTH the document fails.
inline Status skip_value(od::value v) {
    struct Frame {
        bool is_object = false;
        bool started = false;
        od::object_iterator obj_at, obj_end;
        od::array_iterator arr_at, arr_end;
    };
    std::vector<Frame> stack;
    const std::int32_t base = v.current_depth();
    // Checks a scalar, or pushes a container to be walked.
    auto enter = [&stack, base](od::value& x) -> Status {
        od::json_type t;
        if (auto e = x.type().get(t)) return fail(e);
        if (t != od::json_type::object && t != od::json_type::array) return check_scalar(x, t);
        if (base + static_cast<std::int32_t>(stack.size()) >= MAX_DEPTH) return too_deep();
        Frame f;
        if (t == od::json_type::object) {
            od::object obj;
            if (auto e = x.get_object().get(obj)) return fail(e);
            f.is_object = true;
            if (auto e = obj.begin().get(f.obj_at)) return fail(e);
            if (auto e = obj.end().get(f.obj_end)) return fail(e);
        } else {
            od::array arr;
            if (auto e = x.get_array().get(arr)) return fail(e);
            if (auto e = arr.begin().get(f.arr_at)) return fail(e);
            if (auto e = arr.end().get(f.arr_end)) return fail(e);
        }
        stack.push_back(f);
        return {};
    };
    VX_JSON_TRY(enter(v));
    while (!stack.empty()) {
        // A child pushed below holds iterators into the same stream, so the
        // frame is only advanced once that child is fully consumed.
        Frame& top = stack.back();
        od::value child;
        if (top.is_object) {
            if (top.started) ++top.obj_at;
            top.started = true;
            if (!(top.obj_at != top.obj_end)) {
                stack.pop_back();
                continue;
            }
            od::field f;
            if (auto e = (*top.obj_at).get(f)) return fail(e);
            auto key = field_key(f);
            if (!key) return std::unexpected(std::move(key.error()));
            child = f.value();
        } else {
            if (top.started) ++top.arr_at;
            top.started = true;
            if (!(top.arr_at != top.arr_end)) {
                stack.pop_back();
                continue;
            }
            if (auto e = (*top.arr_at).get(child)) return fail(e);
        }
        VX_JSON_TRY(enter(child));
    }
    return {};
}

// Fails unless `v` is of kind `want`; `expected` names it in the message.
inline Status require_type(od::value& v, od::json_type want, std::string_view expected) {
    od::json_type t;
    if (auto e = v.type().get(t)) return fail(e);
    if (t != want) return invalid_type(v, expected);
    return {};
}

// Each element of array `v`, handed to `on_element(od::value)`.
template <class F>
Status for_each_element(od::value& v, F&& on_element) {
    od::array arr;
    if (auto e = v.get_array().get(arr)) return fail(e);
    for (auto item : arr) {
        od::value element;
        if (auto e = std::move(item).get(element)) return fail(e);
        VX_JSON_TRY(on_element(element));
    }
    return {};
}

// Each entry of object `v`, handed to `on_entry(std::string_view key, od::value)`.
template <class F>
Status for_each_entry(od::value& v, F&& on_entry) {
    od::object obj;
    if (auto e = v.get_object().get(obj)) return fail(e);
    for (auto item : obj) {
        od::field f;
        if (auto e = std::move(item).get(f)) return fail(e);
        auto key = field_key(f);
        if (!key) return std::unexpected(std::move(key.error()));
        VX_JSON_TRY(on_entry(*key, f.value()));
    }
    return {};
}

// A JSON string only; null and every other kind fail.
inline Status read_string(od::value v, std::string& out) {
    VX_JSON_TRY(require_type(v, od::json_type::string, "a string"));
    std::string_view s;
    if (auto e = v.get_string().get(s)) return fail(e);
    out.assign(s);
    return {};
}

// Checks a string without keeping it.
inline Status check_string(od::value v) {
    VX_JSON_TRY(require_type(v, od::json_type::string, "a string"));
    return check_string_in_place(v);
}

// A JSON array, each element handed to `on_element(od::value)`.
template <class F>
Status read_sequence(od::value v, F&& on_element) {
    VX_JSON_TRY(require_type(v, od::json_type::array, "a sequence"));
    return for_each_element(v, on_element);
}

inline Status read_string_list(od::value v, std::vector<std::string>& out) {
    return read_sequence(v, [&out](od::value element) -> Status {
        out.emplace_back();
        return read_string(element, out.back());
    });
}

// A JSON object read as a map: `on_entry(std::string_view key, od::value)`.
// Repeated keys are all handed over; the caller lets the later one win.
template <class F>
Status read_map(od::value v, F&& on_entry) {
    VX_JSON_TRY(require_type(v, od::json_type::object, "a map"));
    return for_each_entry(v, on_entry);
}

// A record named `record` ("struct RawFact") with the listed `fields`, the
// first `required` of which must be given. As an object: listed keys go to
// `on_field(index, od::value)` once each (a repeat fails), other keys are
// skipped. As an array: the values in field order, fewer at the end allowed
// down to `required`, more refused.
template <class F>
Status read_record(od::value v, std::string_view record, std::span<const std::string_view> fields,
                   std::size_t required, F&& on_field) {
    od::json_type t;
    if (auto e = v.type().get(t)) return fail(e);
    if (t == od::json_type::object) {
        std::uint64_t seen = 0;  // records have fewer than 64 fields
        VX_JSON_TRY(for_each_entry(v, [&](std::string_view key, od::value value) -> Status {
            std::size_t i = 0;
            while (i < fields.size() && fields[i] != key) ++i;
            if (i == fields.size()) return skip_value(value);
            if (seen & (std::uint64_t{1} << i)) return fail(core::format("duplicate field `{}`", fields[i]));
            seen |= std::uint64_t{1} << i;
            return on_field(i, value);
        }));
        for (std::size_t i = 0; i < required; ++i)
            if (!(seen & (std::uint64_t{1} << i))) return fail(core::format("missing field `{}`", fields[i]));
        return {};
    }
    if (t == od::json_type::array) {
        auto expectation = [&] {
            return core::format("{} with {} element{}", record, fields.size(), fields.size() == 1 ? "" : "s");
        };
        std::size_t n = 0;
        VX_JSON_TRY(for_each_element(v, [&](od::value element) -> Status {
            if (n == fields.size()) return fail(core::format("invalid length {}, expected {}", n + 1, expectation()));
            VX_JSON_TRY(on_field(n, element));
            ++n;
            return {};
        }));
        if (n < required) return fail(core::format("invalid length {}, expected {}", n, expectation()));
        return {};
    }
    return invalid_type(v, record);
}

// One document: the parser, the input (padded as simdjson needs) and the
// root. `read_root(od::value)` reads the top-level record; anything but white
// space after it fails.
//
// The bytes after the view: `read` may read, never write, up to
// SIMDJSON_PADDING bytes past `text.end()`, and only when they lie in the
// memory page of the text's last byte (so the read cannot fault). Their
// values never change the result. REQUIRES: the text stays alive and
// unchanged until `read` returns; views handed to `read_root` point into it
// (or into the Document's own copy) and die with the call.
class Document {
public:
    template <class F>
    Status read(std::string_view text, std::string_view record, F&& read_root) {
        simdjson::padded_string_view input;
        if (padding_is_readable(text)) {
            input = simdjson::padded_string_view(text.data(), text.size(), text.size() + simdjson::SIMDJSON_PADDING);
        } else {
            copy_ = simdjson::padded_string(text);
            input = simdjson::padded_string_view(copy_.data(), copy_.size(), copy_.size() + simdjson::SIMDJSON_PADDING);
        }
        base_ = input.data();
        if (auto e = parser_.iterate(input).get(doc_)) return fail(e);
        auto r = read_root_value(record, read_root);
        if (!r) return fail(r.error() + location());
        return {};
    }

private:
    // simdjson reads up to SIMDJSON_PADDING bytes past the end of the text.
    // When those bytes lie in the same memory page as the text's last byte the
    // read cannot fault, so the caller's buffer is used as it is and a large
    // document is not held twice. Address-sanitized builds always copy.
    static bool padding_is_readable(std::string_view text);

    template <class F>
    Status read_root_value(std::string_view record, F& read_root) {
        od::json_type t;
        if (auto e = doc_.type().get(t)) return fail(e);
        if (t != od::json_type::object && t != od::json_type::array)
            return fail(core::format("invalid type: a JSON scalar, expected {}", record));
        od::value root;
        if (auto e = doc_.get_value().get(root)) return fail(e);
        VX_JSON_TRY(read_root(root));
        const char* rest = nullptr;
        if (!doc_.current_location().get(rest)) return fail("trailing characters");
        return {};
    }

    std::string location() {
        const char* at = nullptr;
        if (doc_.current_location().get(at) || at < base_) return {};
        std::uint64_t line = 1, column = 1;
        for (const char* p = base_; p < at; ++p) {
            if (*p == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        return core::format(" at line {} column {}", line, column);
    }

    od::parser parser_;
    simdjson::padded_string copy_;
    od::document doc_;
    const char* base_ = nullptr;
};

// The sanitizer sees a read past the view as an overflow even where the page
// makes it harmless. GCC announces the sanitizer with __SANITIZE_ADDRESS__,
// clang only through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define VX_JSON_ADDRESS_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VX_JSON_ADDRESS_SANITIZED 1
#endif
#endif

inline bool Document::padding_is_readable(std::string_view text) {
#if defined(VX_JSON_ADDRESS_SANITIZED)
    (void)text;
    return false;
#else
    if (text.empty()) return false;
    static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    auto last = reinterpret_cast<std::uintptr_t>(text.data()) + text.size() - 1;
    return last / page == (last + simdjson::SIMDJSON_PADDING) / page;
#endif
}

}  // namespace json::strict
