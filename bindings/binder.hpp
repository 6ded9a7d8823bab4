// Declarative description of a Python-visible function, the argument binder
// and the converters by kind. Each parameter is described once: its name, the
// converter kind its argument goes through, the default the signature shows,
// and whether it is keyword-only or a path; the docstring's signature line is
// made from these. A body reads its arguments by name; a failed conversion has
// set the Python exception (with the note "while processing '<param>'") and the
// body returns nullptr.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "bindings/python.hpp"

namespace bindings {

// What a text parameter names on disk, for the checks every body gets for free.
enum class PathRole : std::uint8_t {
    None,     // not a path
    Path,     // a path: no NUL byte (the system would act on a truncated path)
    Workdir,  // a working folder: a path, and not empty (that would be the current folder)
};

// The converter an argument goes through: the Args method of the same name
// reads it, and reading it through another is a broken invariant.
enum class Kind : std::uint8_t {
    Text, U8, U16, U32, U64, I64, F64, Boolean,
    OptText, OptU64, OptListU64, OptListText, ListU64, OptPairU16,
    PairsU64Text, TriplesU64TextText,
    Object,  // any object, None counting as absent
};

struct Param {
    std::string_view name;
    Kind kind = Kind::Object;
    // The default as the signature line shows it ("False", "None", "24",
    // "\"filings\""); empty for a required parameter.
    std::string_view default_text = {};
    bool keyword_only = false;
    PathRole path = PathRole::None;

    constexpr bool required() const { return default_text.empty(); }
};

class Args;
using Body = PyObject* (*)(Args&);

struct FunctionDef {
    const char* name;
    std::span<const Param> params;  // empty: the function takes no arguments
    const char* description;        // the docstring after its signature line
    Body body;
};

// "name(a, b=None, *, c, d=3)": positional parameters, then "*" and the
// keyword-only ones, each with the default it shows.
std::string signature_line(const FunctionDef& def);
// The docstring: the signature line, "--", an empty line and the description
// (the form Python reads __text_signature__ from).
std::string docstring(const FunctionDef& def);

// Arguments bound to parameters (borrowed references; nullptr when absent).
class Args {
public:
    Args(const FunctionDef& def, std::vector<PyObject*> bound) : def_(def), bound_(std::move(bound)) {}

    const FunctionDef& def() const { return def_; }

    // Each converter reads the argument of the parameter `name`, whose kind
    // must be the converter's. It leaves `out` untouched when the argument is
    // absent (so the caller's default stands) and returns false with an
    // exception set on failure.
    bool text(std::string_view name, std::string& out);
    bool u8(std::string_view name, std::uint8_t& out);
    bool u16(std::string_view name, std::uint16_t& out);
    bool u32(std::string_view name, std::uint32_t& out);
    bool u64(std::string_view name, std::uint64_t& out);
    bool i64(std::string_view name, std::int64_t& out);
    bool f64(std::string_view name, double& out);
    bool boolean(std::string_view name, bool& out);
    bool opt_text(std::string_view name, std::optional<std::string>& out);
    bool opt_u64(std::string_view name, std::optional<std::uint64_t>& out);
    bool opt_list_u64(std::string_view name, std::optional<std::vector<std::uint64_t>>& out);
    bool opt_list_text(std::string_view name, std::optional<std::vector<std::string>>& out);
    bool list_u64(std::string_view name, std::vector<std::uint64_t>& out);
    bool opt_pair_u16(std::string_view name, std::optional<std::pair<std::uint16_t, std::uint16_t>>& out);
    bool pairs_u64_text(std::string_view name, std::vector<std::pair<std::uint64_t, std::string>>& out);
    bool triples_u64_text_text(std::string_view name,
                               std::vector<std::tuple<std::uint64_t, std::string, std::string>>& out);
    // Any object or None; None counts as absent. Borrowed.
    PyObject* object(std::string_view name) const;
    // An Object parameter that must be callable when given: `out` is the
    // callable (borrowed) or nullptr for None/absent; TypeError otherwise.
    bool callable(std::string_view name, PyObject*& out);

    // The index of parameter `name`, which must be of `kind`; a body asking for
    // a parameter its function lacks, or through the wrong converter, throws
    // (the call turns that into the broken-invariant exception).
    std::size_t index(std::string_view name, Kind kind) const;
    // The argument at index i as bound (borrowed; nullptr when absent).
    PyObject* raw(std::size_t i) const { return bound_[i]; }
    // Present and not None.
    bool given(std::size_t i) const { return bound_[i] != nullptr && bound_[i] != Py_None; }
    // Attach "while processing '<name of parameter i>'" to the pending exception.
    void note(std::size_t i) const;
    // A converted argument that can only be a mistake: ValueError(message) with
    // the note of parameter `name`. Returns nullptr.
    PyObject* refuse(std::string_view name, std::string_view message) const;

private:
    // ValueError (with the note) when parameter i is a path and `value` is not one.
    bool check_path(std::size_t i, std::string_view value);

    const FunctionDef& def_;
    std::vector<PyObject*> bound_;
};

// Element converters, also used by the shared extractors. Each returns false
// with an exception set (no note attached).
namespace convert {
bool text(PyObject* o, std::string& out);
bool u8(PyObject* o, std::uint8_t& out);
bool u16(PyObject* o, std::uint16_t& out);
bool u32(PyObject* o, std::uint32_t& out);
bool u64(PyObject* o, std::uint64_t& out);
bool i64(PyObject* o, std::int64_t& out);
bool f64(PyObject* o, double& out);
bool boolean(PyObject* o, bool& out);
// A sequence but not a str, read by iteration; `element` converts one item.
template <class T, class F>
bool list_of(PyObject* o, std::vector<T>& out, F element);
// A tuple of exactly `n` items; returns the items borrowed.
bool tuple_items(PyObject* o, Py_ssize_t n, std::vector<PyObject*>& items);
bool check_sequence(PyObject* o);
}  // namespace convert

// Shared extractors: the first three name their argument in the failure themselves.
bool extract_batch_triples(Args& a, std::string_view name,
                           std::vector<std::tuple<std::uint64_t, std::string, std::string>>& out);
bool extract_batch_pairs(Args& a, std::string_view name, std::vector<std::pair<std::uint64_t, std::string>>& out);
bool extract_form_types(Args& a, std::string_view name, std::optional<std::vector<std::string>>& out);
// Leaves the note to the caller.
bool extract_cik_list(PyObject* o, std::vector<std::uint64_t>& out);

// Results. Each returns a new reference or nullptr with an exception set.
PyObject* py_str(std::string_view utf8);             // strict UTF-8
PyObject* py_path(std::string_view bytes);           // invalid UTF-8 replaced by U+FFFD
PyObject* py_int(std::uint64_t v);
PyObject* py_int_signed(std::int64_t v);
PyObject* py_int128(unsigned __int128 v);
PyObject* py_float(double v);
PyObject* py_bool(bool v);
PyObject* py_none();
PyObject* py_str_list(std::span<const std::string> items);
PyObject* py_str_list(std::span<const std::string_view> items);

// Builds a dict with keys in insertion order; stops at the first failure.
class DictBuilder {
public:
    DictBuilder();
    ~DictBuilder();
    DictBuilder(const DictBuilder&) = delete;
    DictBuilder& operator=(const DictBuilder&) = delete;
    // Steals `value` (nullptr marks the builder failed).
    DictBuilder& set(const char* key, PyObject* value);
    // The dict, or nullptr with the first failure's exception set.
    PyObject* take();

private:
    PyObject* dict_;
    bool failed_ = false;
};

// Tuple of new references (stolen); nullptr if any is nullptr.
PyObject* py_tuple(std::initializer_list<PyObject*> items);

// Exceptions. Each sets the exception and returns nullptr.
PyObject* raise_os_error(std::string_view message);  // errno, strerror, filename all None
// OSError(errno, strerror, filename): Python picks the errno's own subclass
// (FileNotFoundError, PermissionError, ...); the file name is decoded as the
// file system encodes names.
PyObject* raise_os_error_at(int error_number, std::string_view strerror_text, std::string_view filename);
PyObject* raise_value_error(std::string_view message);
PyObject* raise_runtime_error(std::string_view message);
PyObject* raise_type_error(std::string_view message);
PyObject* raise_not_implemented(const char* function_name);
// The BaseException-derived type for broken invariants (created at module exec).
PyObject* broken_invariant_type();
bool init_broken_invariant_type();

// Runs `f` with the interpreter lock released; re-taken on every exit path.
class GilRelease {
public:
    GilRelease() : state_(PyEval_SaveThread()) {}
    ~GilRelease() { PyEval_RestoreThread(state_); }
    GilRelease(const GilRelease&) = delete;
    GilRelease& operator=(const GilRelease&) = delete;

private:
    PyThreadState* state_;
};

template <class F>
auto without_gil(F&& f) -> decltype(f()) {
    GilRelease release;
    return f();
}

// The vectorcall entry every registered function goes through: binds, runs the
// body, and turns any escaping C++ exception into the broken-invariant exception.
PyObject* call(const FunctionDef& def, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames);

template <class T, class F>
bool convert::list_of(PyObject* o, std::vector<T>& out, F element) {
    if (!check_sequence(o)) return false;
    // __len__ is only a hint (a sequence may claim any length): the vector grows
    // past this bound as items actually arrive.
    constexpr Py_ssize_t RESERVE_CAP = 1 << 16;
    Py_ssize_t n = PySequence_Size(o);
    if (n < 0) PyErr_Clear();
    else out.reserve(static_cast<std::size_t>(std::min(n, RESERVE_CAP)));
    PyObject* it = PyObject_GetIter(o);
    if (!it) return false;
    while (PyObject* item = PyIter_Next(it)) {
        T value{};
        bool ok = element(item, value);
        Py_DECREF(item);
        if (!ok) { Py_DECREF(it); return false; }
        out.push_back(std::move(value));
    }
    Py_DECREF(it);
    return !PyErr_Occurred();
}

}  // namespace bindings
