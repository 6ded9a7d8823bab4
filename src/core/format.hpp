// A small "{}" formatter: the compiler we target ships no <format>.
// Each "{}" takes the next argument; "{{" and "}}" are literal braces.
#pragma once

#include <charconv>
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace core {

namespace detail {

// Each argument type has its own overload: a char is appended as one character, and a bool as
// "true" or "false".
inline void append_one(std::string& out, std::string_view v) { out.append(v); }
inline void append_one(std::string& out, const std::string& v) { out.append(v); }
// A null pointer appends nothing.
inline void append_one(std::string& out, const char* v) { out.append(v ? v : ""); }
inline void append_one(std::string& out, char v) { out.push_back(v); }
inline void append_one(std::string& out, bool v) { out.append(v ? "true" : "false"); }

template <class T>
    requires(std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char>)
void append_one(std::string& out, T v) {
    char buf[48];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

// Digits are written from the end of the buffer backwards. The do-while makes zero give "0".
// Example: 120 writes '0', '2', '1' right to left, giving "120". The largest value has 39 digits,
// which fit in 48.
inline void append_one(std::string& out, unsigned __int128 v) {
    char buf[48];
    char* p = buf + sizeof buf;
    do {
        *--p = char('0' + unsigned(v % 10));
        v /= 10;
    } while (v != 0);
    out.append(p, buf + sizeof buf);
}

// Shortest round-trip form.
template <class T>
    requires std::floating_point<T>
void append_one(std::string& out, T v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

// Once no arguments are left, "{{" and "}}" each become one brace, and any "{}" still in the text
// is copied as it stands.
inline void format_rest(std::string& out, std::string_view fmt) {
    for (std::size_t i = 0; i < fmt.size(); ++i) {
        if ((fmt[i] == '{' || fmt[i] == '}') && i + 1 < fmt.size() && fmt[i + 1] == fmt[i]) ++i;
        out.push_back(fmt[i]);
    }
}

// The first "{}" found takes `first`, then the rest of the text recurses with the remaining
// arguments. Example: ("a{}b{}", 1, 2) gives "a1" and then "b2". Arguments beyond the last "{}"
// are dropped.
template <class First, class... Rest>
void format_rest(std::string& out, std::string_view fmt, const First& first, const Rest&... rest) {
    for (std::size_t i = 0; i < fmt.size(); ++i) {
        char c = fmt[i];
        if (c == '{' && i + 1 < fmt.size()) {
            if (fmt[i + 1] == '{') { out.push_back('{'); ++i; continue; }
            if (fmt[i + 1] == '}') {
                append_one(out, first);
                format_rest(out, fmt.substr(i + 2), rest...);
                return;
            }
        }
        if (c == '}' && i + 1 < fmt.size() && fmt[i + 1] == '}') ++i;
        out.push_back(c);
    }
}

}  // namespace detail

template <class... Args>
std::string format(std::string_view fmt, const Args&... args) {
    std::string out;
    // The reserve assumes about 16 characters per argument.
    out.reserve(fmt.size() + 16 * sizeof...(Args));
    detail::format_rest(out, fmt, args...);
    return out;
}

}  // namespace core
