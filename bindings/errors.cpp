// Failure values to Python exceptions.
#include "bindings/errors.hpp"

#include "bindings/binder.hpp"

namespace bindings {

PyObject* sec_error_to_pyerr(::sec::SecError e) {
    using K = ::sec::SecError::Kind;
    switch (e.kind) {
    case K::Io:
        // The errno and file name are passed only when both are known; a zero errno or empty path
        // falls back to the message-only OSError.
        if (e.os_errno != 0 && !e.path.empty()) return raise_os_error_at(e.os_errno, e.text, e.path);
        return raise_os_error(e.render());
    case K::MissingUserAgent: return raise_value_error(e.render());
    // Every other kind becomes RuntimeError with the rendered message.
    default: return raise_runtime_error(e.render());
    }
}

PyObject* sodir_error_to_pyerr(::sodir::SodirError e) {
    using K = ::sodir::SodirError::Kind;
    switch (e.kind) {
    case K::Io:
        if (e.os_errno != 0 && !e.path.empty()) return raise_os_error_at(e.os_errno, e.text, e.path);
        return raise_os_error(e.render());
    case K::Interrupted:
        // Carries the bare failure text, not render(), unlike every other case here.
        PyErr_SetString(PyExc_KeyboardInterrupt, e.text.c_str());
        return nullptr;
    case K::Decode:
    case K::UnknownDatasetStem: return raise_value_error(e.render());
    default: return raise_runtime_error(e.render());
    }
}

PyObject* wikidata_error_to_pyerr(::wikidata::WikidataError e) {
    // Only Io is singled out; every other kind becomes RuntimeError.
    if (e.kind == ::wikidata::WikidataError::Kind::Io) {
        if (e.os_errno != 0 && !e.path.empty()) return raise_os_error_at(e.os_errno, e.text, e.path);
        return raise_os_error(e.render());
    }
    return raise_runtime_error(e.render());
}

}  // namespace bindings
