// Argument binding, conversion by kind and result building at the Python border.
#include "bindings/binder.hpp"

#include <exception>
#include <stdexcept>
#include <string>

#include "core/format.hpp"

namespace bindings {

namespace {

// Returns the __name__ of o's type, or "object" when that lookup or its UTF-8 conversion fails.
// The failure is cleared so the caller can raise its own TypeError in its place.
std::string type_name(PyObject* o) {
    PyObject* name = PyObject_GetAttrString(reinterpret_cast<PyObject*>(Py_TYPE(o)), "__name__");
    std::string out = "object";
    if (name) {
        Py_ssize_t n = 0;
        if (const char* s = PyUnicode_AsUTF8AndSize(name, &n)) out.assign(s, static_cast<std::size_t>(n));
        else PyErr_Clear();
        Py_DECREF(name);
    } else {
        PyErr_Clear();
    }
    return out;
}

// Always returns false, so converters can write "return not_instance(...)". None gets its own
// wording.
bool not_instance(PyObject* o, std::string_view expected) {
    if (o == Py_None) raise_type_error(core::format("'None' is not an instance of '{}'", expected));
    else raise_type_error(core::format("'{}' object is not an instance of '{}'", type_name(o), expected));
    return false;
}

// Reads an int (or __index__ object) as signed 64-bit, then checks the unsigned width.
template <class T>
bool narrow_unsigned(PyObject* o, T& out) {
    // A -1 result is an error only if an exception is set; a real -1 goes on to the negative check
    // below.
    long long v = PyLong_AsLongLong(o);
    if (v == -1 && PyErr_Occurred()) return false;
    if (v < 0) { PyErr_SetString(PyExc_OverflowError, "number too small to fit in target type"); return false; }
    // static_cast<T>(-1) is the largest value of T. For uint8_t, 300 > 255 raises OverflowError
    // and -1 raises the "too small" error. Values above the signed 64-bit range already fail in
    // PyLong_AsLongLong.
    if (static_cast<unsigned long long>(v) > static_cast<unsigned long long>(static_cast<T>(-1))) {
        PyErr_SetString(PyExc_OverflowError, "number too large to fit in target type");
        return false;
    }
    out = static_cast<T>(v);
    return true;
}

// numpy's boolean scalar, recognised by its type's module and name so that
// numpy is never imported.
bool is_numpy_bool(PyObject* o) {
    PyObject* type = reinterpret_cast<PyObject*>(Py_TYPE(o));
    // Only a type whose __module__ is exactly "numpy" qualifies, so subclasses defined in other
    // modules are refused.
    PyObject* module = PyObject_GetAttrString(type, "__module__");
    if (!module) { PyErr_Clear(); return false; }
    bool numpy = PyUnicode_Check(module) && PyUnicode_CompareWithASCIIString(module, "numpy") == 0;
    Py_DECREF(module);
    if (!numpy) return false;
    std::string name = type_name(o);
    return name == "bool_" || name == "bool";
}

// Attaches "while processing ..." to the pending exception without replacing it. The exception is
// fetched, normalised and given its traceback, then add_note is called when the interpreter has
// it. Any error raised along the way is cleared, and the original exception is restored.
void add_note(std::string_view note) {
    PyObject *type, *value, *tb;
    PyErr_Fetch(&type, &value, &tb);
    PyErr_NormalizeException(&type, &value, &tb);
    if (value) {
        if (tb) PyException_SetTraceback(value, tb);
        PyObject* add = PyObject_GetAttrString(value, "add_note");  // only interpreters with notes
        if (add) {
            PyObject* text = PyUnicode_FromStringAndSize(note.data(), static_cast<Py_ssize_t>(note.size()));
            PyObject* r = text ? PyObject_CallFunctionObjArgs(add, text, nullptr) : nullptr;
            Py_XDECREF(r);
            Py_XDECREF(text);
            Py_DECREF(add);
        }
        PyErr_Clear();
    }
    PyErr_Restore(type, value, tb);
}

std::string quoted_list(const std::vector<std::string_view>& names) {
    std::string out;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Joins names the way interpreter messages do: two names give 'a' and 'b', and three give
        // 'a', 'b', and 'c'.
        if (i > 0) out += names.size() == 2 ? " and " : (i + 1 == names.size() ? ", and " : ", ");
        out += core::format("'{}'", names[i]);
    }
    return out;
}

// Created once by init_broken_invariant_type. Until then broken_invariant_type falls back to
// SystemError.
PyObject* BROKEN_INVARIANT = nullptr;

}  // namespace

// ---- element converters -------------------------------------------------------

namespace convert {

// Only str is accepted, with no coercion. Strings that cannot be encoded as UTF-8, such as lone
// surrogates, fail inside PyUnicode_AsUTF8AndSize with its exception already set.
bool text(PyObject* o, std::string& out) {
    if (!PyUnicode_Check(o)) return not_instance(o, "str");
    Py_ssize_t n = 0;
    const char* s = PyUnicode_AsUTF8AndSize(o, &n);
    if (!s) return false;
    out.assign(s, static_cast<std::size_t>(n));
    return true;
}

bool u8(PyObject* o, std::uint8_t& out) { return narrow_unsigned(o, out); }
bool u16(PyObject* o, std::uint16_t& out) { return narrow_unsigned(o, out); }
bool u32(PyObject* o, std::uint32_t& out) { return narrow_unsigned(o, out); }

bool u64(PyObject* o, std::uint64_t& out) {
    // PyLong_AsUnsignedLongLong needs an exact int, so objects with __index__ are converted first.
    // Negative values raise OverflowError in the second call.
    PyObject* index = PyNumber_Index(o);
    if (!index) return false;
    unsigned long long v = PyLong_AsUnsignedLongLong(index);
    Py_DECREF(index);
    // All ones is the error marker, but it is also the valid value 2^64 - 1, so only a set
    // exception counts as failure.
    if (v == static_cast<unsigned long long>(-1) && PyErr_Occurred()) return false;
    out = v;
    return true;
}

bool i64(PyObject* o, std::int64_t& out) {
    long long v = PyLong_AsLongLong(o);
    if (v == -1 && PyErr_Occurred()) return false;
    out = v;
    return true;
}

bool f64(PyObject* o, double& out) {
    // PyFloat_AsDouble also accepts ints and objects with __float__, so 3 becomes 3.0. A -1.0
    // result is an error only when an exception is set.
    double v = PyFloat_AsDouble(o);
    if (v == -1.0 && PyErr_Occurred()) return false;
    out = v;
    return true;
}

// Only True, False and numpy's boolean scalar are accepted. Plain ints are refused, so 1 raises
// "'int' object is not an instance of 'bool'".
bool boolean(PyObject* o, bool& out) {
    if (o == Py_True || o == Py_False) { out = o == Py_True; return true; }
    if (is_numpy_bool(o)) {
        PyObject* type = reinterpret_cast<PyObject*>(Py_TYPE(o));
        // __bool__ is looked up on the type and called with o as its argument, so no instance
        // attribute can stand in for it.
        PyObject* dunder = PyObject_GetAttrString(type, "__bool__");
        if (!dunder) {
            PyErr_Clear();
            raise_type_error(core::format("object of type '{}' does not define a '__bool__' conversion", type_name(o)));
            return false;
        }
        PyObject* r = PyObject_CallFunctionObjArgs(dunder, o, nullptr);
        Py_DECREF(dunder);
        if (!r) return false;
        int t = PyObject_IsTrue(r);
        Py_DECREF(r);
        if (t < 0) return false;
        out = t != 0;
        return true;
    }
    return not_instance(o, "bool");
}

bool check_sequence(PyObject* o) {
    // str is itself a sequence, so it is refused explicitly before the sequence check would let it
    // through.
    if (PyUnicode_Check(o)) { raise_type_error("Can't extract `str` to `Vec`"); return false; }
    if (!PySequence_Check(o)) return not_instance(o, "Sequence");
    return true;
}

// Accepts tuples and tuple subclasses of exactly n items and refuses lists. The items are borrowed
// references that live only as long as o.
bool tuple_items(PyObject* o, Py_ssize_t n, std::vector<PyObject*>& items) {
    if (!PyTuple_Check(o)) return not_instance(o, "tuple");
    Py_ssize_t got = PyTuple_Size(o);
    if (got != n) {
        raise_type_error(core::format("expected tuple of length {}, but got tuple of length {}", n, got));
        return false;
    }
    items.clear();
    for (Py_ssize_t k = 0; k < n; ++k) items.push_back(PyTuple_GetItem(o, k));
    return true;
}

}  // namespace convert

// ---- Args ------------------------------------------------------------------------

void Args::note(std::size_t i) const {
    // The parameter's name is taken from the definition, so the note follows any renaming in def_.
    add_note(core::format("while processing '{}'", def_.params[i].name));
}

// When the argument is not given, out stays null and the call succeeds. A non-callable value
// raises TypeError with a note, and out is reset to null so the body never sees it.
bool Args::callable(std::string_view name, PyObject*& out) {
    out = object(name);
    if (!out || PyCallable_Check(out)) return true;
    raise_type_error(core::format("{} must be callable or None, not '{}'", name, type_name(out)));
    note(index(name, Kind::Object));
    out = nullptr;
    return false;
}

// Lets a body reject a value it has already read: it raises ValueError, notes the parameter and
// returns nullptr for the body to return. An unknown name is a programming error, and call()
// reports the resulting logic_error as BrokenInvariant.
PyObject* Args::refuse(std::string_view name, std::string_view message) const {
    for (std::size_t i = 0; i < def_.params.size(); ++i) {
        if (def_.params[i].name != name) continue;
        raise_value_error(message);
        note(i);
        return nullptr;
    }
    throw std::logic_error(core::format("{}(): no parameter '{}'", def_.name, name));
}

// A name that does not exist, or one read through a converter of another Kind, throws logic_error.
// call() turns that into BrokenInvariant, so a body cannot silently read a parameter as the wrong
// type.
std::size_t Args::index(std::string_view name, Kind kind) const {
    for (std::size_t i = 0; i < def_.params.size(); ++i) {
        if (def_.params[i].name != name) continue;
        if (def_.params[i].kind != kind)
            throw std::logic_error(core::format("{}(): '{}' read through another converter than its own", def_.name, name));
        return i;
    }
    throw std::logic_error(core::format("{}(): no parameter '{}'", def_.name, name));
}

PyObject* Args::object(std::string_view name) const {
    const std::size_t i = index(name, Kind::Object);
    return given(i) ? bound_[i] : nullptr;
}

// Each generated reader leaves out untouched when the argument is unbound, which keeps the
// caller's default. On a failed conversion it adds the parameter note to the exception already
// raised.
#define VORMEL_CONVERT(method, type, conv, kind)             \
    bool Args::method(std::string_view name, type& out) {    \
        const std::size_t i = index(name, Kind::kind);       \
        if (!bound_[i]) return true;                         \
        if (convert::conv(bound_[i], out)) return true;      \
        note(i);                                             \
        return false;                                        \
    }
VORMEL_CONVERT(u8, std::uint8_t, u8, U8)
VORMEL_CONVERT(u16, std::uint16_t, u16, U16)
VORMEL_CONVERT(u32, std::uint32_t, u32, U32)
VORMEL_CONVERT(u64, std::uint64_t, u64, U64)
VORMEL_CONVERT(i64, std::int64_t, i64, I64)
VORMEL_CONVERT(f64, double, f64, F64)
VORMEL_CONVERT(boolean, bool, boolean, Boolean)
#undef VORMEL_CONVERT

// Paths refused the way the os module refuses them, before any body acts on one.
bool Args::check_path(std::size_t i, std::string_view value) {
    // Only parameters with a path role are checked. The null byte test applies to every role,
    // while the empty-string test applies only to Workdir.
    const PathRole role = def_.params[i].path;
    if (role == PathRole::None) return true;
    if (value.find('\0') != std::string_view::npos) {
        raise_value_error("embedded null byte");
    } else if (role == PathRole::Workdir && value.empty()) {
        raise_value_error(core::format("{} must not be empty", def_.params[i].name));
    } else {
        return true;
    }
    note(i);
    return false;
}

bool Args::text(std::string_view name, std::string& out) {
    const std::size_t i = index(name, Kind::Text);
    if (!bound_[i]) return true;
    // The value is converted into a temporary, so out keeps its default whenever conversion or the
    // path check fails.
    std::string v;
    if (!convert::text(bound_[i], v)) {
        note(i);
        return false;
    }
    // check_path adds its own note, so none is added here.
    if (!check_path(i, v)) return false;
    out = std::move(v);
    return true;
}

// Uses given() rather than a null test; when given(i) is false, out is left as it was.
bool Args::opt_text(std::string_view name, std::optional<std::string>& out) {
    const std::size_t i = index(name, Kind::OptText);
    if (!given(i)) return true;
    std::string v;
    if (!convert::text(bound_[i], v)) { note(i); return false; }
    if (!check_path(i, v)) return false;
    out = std::move(v);
    return true;
}

bool Args::opt_u64(std::string_view name, std::optional<std::uint64_t>& out) {
    const std::size_t i = index(name, Kind::OptU64);
    if (!given(i)) return true;
    std::uint64_t v = 0;
    if (!convert::u64(bound_[i], v)) { note(i); return false; }
    out = v;
    return true;
}

bool Args::list_u64(std::string_view name, std::vector<std::uint64_t>& out) {
    const std::size_t i = index(name, Kind::ListU64);
    if (!bound_[i]) return true;
    if (extract_cik_list(bound_[i], out)) return true;
    note(i);
    return false;
}

bool Args::opt_list_u64(std::string_view name, std::optional<std::vector<std::uint64_t>>& out) {
    const std::size_t i = index(name, Kind::OptListU64);
    if (!given(i)) return true;
    std::vector<std::uint64_t> v;
    if (!extract_cik_list(bound_[i], v)) { note(i); return false; }
    out = std::move(v);
    return true;
}

bool Args::opt_list_text(std::string_view name, std::optional<std::vector<std::string>>& out) {
    const std::size_t i = index(name, Kind::OptListText);
    if (!given(i)) return true;
    std::vector<std::string> v;
    if (!convert::list_of(bound_[i], v, convert::text)) { note(i); return false; }
    out = std::move(v);
    return true;
}

// Needs a tuple of exactly two items, such as (80, 443). Each item must fit in 16 bits, so 70000
// fails with OverflowError.
bool Args::opt_pair_u16(std::string_view name, std::optional<std::pair<std::uint16_t, std::uint16_t>>& out) {
    const std::size_t i = index(name, Kind::OptPairU16);
    if (!given(i)) return true;
    std::vector<PyObject*> items;
    std::pair<std::uint16_t, std::uint16_t> v{};
    if (!convert::tuple_items(bound_[i], 2, items) || !convert::u16(items[0], v.first) ||
        !convert::u16(items[1], v.second)) {
        note(i);
        return false;
    }
    out = v;
    return true;
}

bool Args::pairs_u64_text(std::string_view name, std::vector<std::pair<std::uint64_t, std::string>>& out) {
    const std::size_t i = index(name, Kind::PairsU64Text);
    if (!bound_[i]) return true;
    // Each element must be a two-item tuple of an unsigned 64-bit integer and a str. Any failing
    // element fails the whole list with a single parameter note.
    bool ok = convert::list_of(bound_[i], out, [](PyObject* o, std::pair<std::uint64_t, std::string>& v) {
        std::vector<PyObject*> items;
        return convert::tuple_items(o, 2, items) && convert::u64(items[0], v.first) && convert::text(items[1], v.second);
    });
    if (!ok) note(i);
    return ok;
}

bool Args::triples_u64_text_text(std::string_view name,
                                 std::vector<std::tuple<std::uint64_t, std::string, std::string>>& out) {
    const std::size_t i = index(name, Kind::TriplesU64TextText);
    if (!bound_[i]) return true;
    bool ok = convert::list_of(bound_[i], out,
                               [](PyObject* o, std::tuple<std::uint64_t, std::string, std::string>& v) {
                                   std::vector<PyObject*> items;
                                   // The && chain stops at the first failing part, so the
                                   // exception raised there is the one that gets reported.
                                   return convert::tuple_items(o, 3, items) &&
                                          convert::u64(items[0], std::get<0>(v)) &&
                                          convert::text(items[1], std::get<1>(v)) &&
                                          convert::text(items[2], std::get<2>(v));
                               });
    if (!ok) note(i);
    return ok;
}

bool extract_batch_triples(Args& a, std::string_view name,
                           std::vector<std::tuple<std::uint64_t, std::string, std::string>>& out) {
    return a.triples_u64_text_text(name, out);
}

bool extract_batch_pairs(Args& a, std::string_view name, std::vector<std::pair<std::uint64_t, std::string>>& out) {
    return a.pairs_u64_text(name, out);
}

bool extract_form_types(Args& a, std::string_view name, std::optional<std::vector<std::string>>& out) {
    return a.opt_list_text(name, out);
}

// ---- signature lines ---------------------------------------------------------------

std::string signature_line(const FunctionDef& def) {
    std::string out(def.name);
    out.push_back('(');
    bool first = true;
    const auto add = [&](const Param& p) {
        if (!first) out.append(", ");
        first = false;
        out.append(p.name);
        if (!p.required()) out.append("=").append(p.default_text);
    };
    for (const Param& p : def.params)
        if (!p.keyword_only) add(p);
    bool star = false;
    for (const Param& p : def.params) {
        if (!p.keyword_only) continue;
        if (!star) {
            if (!first) out.append(", ");
            out.append("*");
            first = false;
            star = true;
        }
        add(p);
    }
    out.push_back(')');
    return out;
}

std::string docstring(const FunctionDef& def) {
    // A first line of the form "name(...)" followed by "\n--\n\n" is the CPython convention from
    // which inspect reads __text_signature__.
    return signature_line(def) + "\n--\n\n" + def.description;
}

bool extract_cik_list(PyObject* o, std::vector<std::uint64_t>& out) {
    return convert::list_of(o, out, convert::u64);
}

// ---- results --------------------------------------------------------------------------

PyObject* py_str(std::string_view s) {
    return PyUnicode_FromStringAndSize(s.data(), static_cast<Py_ssize_t>(s.size()));
}

PyObject* py_path(std::string_view s) {
    // Unlike py_str, invalid UTF-8 bytes become U+FFFD instead of failing, so any path can be
    // returned.
    return PyUnicode_DecodeUTF8(s.data(), static_cast<Py_ssize_t>(s.size()), "replace");
}

PyObject* py_int(std::uint64_t v) { return PyLong_FromUnsignedLongLong(v); }
PyObject* py_int_signed(std::int64_t v) { return PyLong_FromLongLong(v); }

PyObject* py_int128(unsigned __int128 v) {
    // Values above 64 bits go through their decimal text; 2^64, for instance, is parsed from
    // "18446744073709551616".
    if (v <= static_cast<unsigned __int128>(UINT64_MAX)) return py_int(static_cast<std::uint64_t>(v));
    std::string digits = core::format("{}", v);
    return PyLong_FromString(digits.c_str(), nullptr, 10);
}

PyObject* py_float(double v) { return PyFloat_FromDouble(v); }
PyObject* py_bool(bool v) { return PyBool_FromLong(v ? 1 : 0); }
// Returns a new reference, as the other builders do.
PyObject* py_none() { Py_INCREF(Py_None); return Py_None; }

namespace {

template <class Text>
PyObject* str_list(std::span<const Text> items) {
    // PyList_SetItem steals each string, so on failure releasing the list also releases the
    // strings already stored.
    PyObject* list = PyList_New(static_cast<Py_ssize_t>(items.size()));
    if (!list) return nullptr;
    for (std::size_t k = 0; k < items.size(); ++k) {
        PyObject* s = py_str(items[k]);
        if (!s) { Py_DECREF(list); return nullptr; }
        PyList_SetItem(list, static_cast<Py_ssize_t>(k), s);
    }
    return list;
}

}  // namespace

PyObject* py_str_list(std::span<const std::string> items) { return str_list(items); }
PyObject* py_str_list(std::span<const std::string_view> items) { return str_list(items); }

// A failed PyDict_New marks the builder as failed from the start, so every later set only releases
// its value.
DictBuilder::DictBuilder() : dict_(PyDict_New()) { failed_ = dict_ == nullptr; }
DictBuilder::~DictBuilder() { Py_XDECREF(dict_); }

// Takes ownership of value, a new reference that is released on every path. A null value, as from
// a failed py_* call, marks the builder failed, so results can be chained without checking each
// one.
DictBuilder& DictBuilder::set(const char* key, PyObject* value) {
    if (failed_ || !value) {
        Py_XDECREF(value);
        failed_ = true;
        return *this;
    }
    if (PyDict_SetItemString(dict_, key, value) < 0) failed_ = true;
    Py_DECREF(value);
    return *this;
}

// Hands the dict to the caller and clears dict_, so the destructor releases nothing. A failed
// builder returns nullptr and keeps the dict for its destructor to free.
PyObject* DictBuilder::take() {
    if (failed_) return nullptr;
    PyObject* d = dict_;
    dict_ = nullptr;
    return d;
}

// Steals every item. If any item is null, or the tuple cannot be allocated, no tuple is returned
// and all non-null items are released, so callers can pass py_* results directly.
PyObject* py_tuple(std::initializer_list<PyObject*> items) {
    bool ok = true;
    for (PyObject* o : items) ok = ok && o != nullptr;
    PyObject* t = ok ? PyTuple_New(static_cast<Py_ssize_t>(items.size())) : nullptr;
    Py_ssize_t k = 0;
    for (PyObject* o : items) {
        if (t) PyTuple_SetItem(t, k++, o);
        else Py_XDECREF(o);
    }
    return t;
}

// ---- exceptions --------------------------------------------------------------------------

PyObject* raise_os_error(std::string_view message) {
    // One argument only, so errno, strerror and filename stay None.
    PyObject* text = py_str(message);
    if (!text) return nullptr;
    // Calling the class, rather than setting a string, builds a real OSError instance. Its own
    // type is then used when raising it.
    PyObject* exc = PyObject_CallFunctionObjArgs(PyExc_OSError, text, nullptr);
    Py_DECREF(text);
    if (!exc) return nullptr;
    PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(exc)), exc);
    Py_DECREF(exc);
    return nullptr;
}

// Each object is built only when the previous one succeeded. The filename is decoded with the
// filesystem encoding, as the os module does.
PyObject* raise_os_error_at(int error_number, std::string_view strerror_text, std::string_view filename) {
    PyObject* number = PyLong_FromLong(error_number);
    PyObject* text = number ? py_str(strerror_text) : nullptr;
    PyObject* name =
        text ? PyUnicode_DecodeFSDefaultAndSize(filename.data(), static_cast<Py_ssize_t>(filename.size())) : nullptr;
    PyObject* exc = name ? PyObject_CallFunctionObjArgs(PyExc_OSError, number, text, name, nullptr) : nullptr;
    Py_XDECREF(number);
    Py_XDECREF(text);
    Py_XDECREF(name);
    if (!exc) return nullptr;
    // Given an errno, the OSError constructor returns the matching subclass, for example
    // FileNotFoundError for ENOENT, which is why the instance's own type is raised.
    PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(exc)), exc);
    Py_DECREF(exc);
    return nullptr;
}

// Always returns nullptr, so a body can write "return raise_value_error(...)".
static PyObject* raise_with(PyObject* type, std::string_view message) {
    PyObject* text = py_str(message);
    if (!text) return nullptr;
    PyErr_SetObject(type, text);
    Py_DECREF(text);
    return nullptr;
}

PyObject* raise_value_error(std::string_view m) { return raise_with(PyExc_ValueError, m); }
PyObject* raise_runtime_error(std::string_view m) { return raise_with(PyExc_RuntimeError, m); }
PyObject* raise_type_error(std::string_view m) { return raise_with(PyExc_TypeError, m); }

PyObject* raise_not_implemented(const char* function_name) {
    return raise_with(PyExc_NotImplementedError, core::format("{} is not implemented yet", function_name));
}

// Calling it repeatedly is harmless; the type is created once and kept for the life of the
// process.
bool init_broken_invariant_type() {
    if (BROKEN_INVARIANT) return true;
    BROKEN_INVARIANT = PyErr_NewExceptionWithDoc(
        "vormel_datasets.BrokenInvariant",
        "An internal invariant of the native module was broken. Derived from BaseException so that "
        "ordinary `except Exception` handlers do not swallow it.",
        PyExc_BaseException, nullptr);
    return BROKEN_INVARIANT != nullptr;
}

PyObject* broken_invariant_type() { return BROKEN_INVARIANT ? BROKEN_INVARIANT : PyExc_SystemError; }

// ---- the call path -----------------------------------------------------------------------

namespace {

// Binds positional and keyword arguments to parameters; on failure raises the
// interpreter-style TypeError and returns false.
bool bind(const FunctionDef& def, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames,
          std::vector<PyObject*>& bound) {
    // args follows the vectorcall layout: nargs positional values, then one value for each name in
    // kwnames, in order.
    const auto& params = def.params;
    const std::string fn = core::format("{}()", def.name);
    std::size_t n_positional = 0, n_positional_required = 0;
    for (const Param& p : params) {
        if (p.keyword_only) continue;
        ++n_positional;
        if (p.required()) ++n_positional_required;
    }
    const Py_ssize_t nkw = kwnames ? PyTuple_Size(kwnames) : 0;
    // With no parameters at all, only the first offending keyword is reported.
    if (params.empty() && (nargs > 0 || nkw > 0)) {
        if (nargs > 0) {
            raise_type_error(core::format("{} takes 0 positional arguments but {} {} given", fn, nargs,
                                          nargs == 1 ? "was" : "were"));
        } else {
            PyObject* key = PyTuple_GetItem(kwnames, 0);
            std::string k;
            if (!convert::text(key, k)) return false;
            raise_type_error(core::format("{} got an unexpected keyword argument '{}'", fn, k));
        }
        return false;
    }
    if (static_cast<std::size_t>(nargs) > n_positional) {
        const char* verb = nargs == 1 ? "was" : "were";
        if (n_positional_required == n_positional)
            raise_type_error(core::format("{} takes {} positional arguments but {} {} given", fn, n_positional, nargs, verb));
        else
            raise_type_error(core::format("{} takes from {} to {} positional arguments but {} {} given", fn,
                                          n_positional_required, n_positional, nargs, verb));
        return false;
    }
    bound.assign(params.size(), nullptr);
    // The k-th positional argument goes to params[k]. This matches the positional count above only
    // when every positional parameter comes before every keyword-only one. The bound entries are
    // borrowed.
    for (Py_ssize_t k = 0; k < nargs; ++k) bound[static_cast<std::size_t>(k)] = args[k];
    for (Py_ssize_t k = 0; k < nkw; ++k) {
        PyObject* key = PyTuple_GetItem(kwnames, k);
        std::string name;
        if (!convert::text(key, name)) return false;
        std::size_t idx = params.size();
        for (std::size_t p = 0; p < params.size(); ++p)
            if (params[p].name == name) { idx = p; break; }
        if (idx == params.size()) {
            raise_type_error(core::format("{} got an unexpected keyword argument '{}'", fn, name));
            return false;
        }
        // A keyword naming a parameter already filled by position, or repeated, is refused as a
        // multiple value.
        if (bound[idx]) {
            raise_type_error(core::format("{} got multiple values for argument '{}'", fn, name));
            return false;
        }
        bound[idx] = args[nargs + k];
    }
    // Missing positional parameters are reported before missing keyword-only ones, and only one
    // group appears in a single error.
    for (bool keyword : {false, true}) {
        std::vector<std::string_view> missing;
        for (std::size_t p = 0; p < params.size(); ++p)
            if (params[p].keyword_only == keyword && params[p].required() && !bound[p]) missing.push_back(params[p].name);
        if (!missing.empty()) {
            raise_type_error(core::format("{} missing {} required {} {}: {}", fn, missing.size(),
                                          keyword ? "keyword" : "positional",
                                          missing.size() == 1 ? "argument" : "arguments", quoted_list(missing)));
            return false;
        }
    }
    return true;
}

}  // namespace

PyObject* call(const FunctionDef& def, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    try {
        std::vector<PyObject*> bound;
        if (!bind(def, args, nargs, kwnames, bound)) return nullptr;
        Args a(def, std::move(bound));
        // A body signals failure by returning nullptr with an exception set. A null result without
        // an exception is reported as BrokenInvariant so the interpreter never gets a null with no
        // error.
        PyObject* result = def.body(a);
        if (!result && !PyErr_Occurred())
            PyErr_SetString(broken_invariant_type(), core::format("{}() failed without an exception", def.name).c_str());
        return result;
    } catch (const std::exception& e) {
        PyErr_SetString(broken_invariant_type(), e.what());
    } catch (...) {
        PyErr_SetString(broken_invariant_type(), "unknown native exception");
    }
    return nullptr;
}

}  // namespace bindings
