// The probe behind InterruptScope and the exception it keeps.
#include "bindings/interrupt.hpp"

namespace bindings {

namespace {

// The exception a signal handler raised while the call ran, owned until raised.
struct Kept {
    PyObject* type = nullptr;
    PyObject* value = nullptr;
    PyObject* traceback = nullptr;

    void drop() {
        Py_CLEAR(type);
        Py_CLEAR(value);
        Py_CLEAR(traceback);
    }
};

thread_local Kept t_kept;

// Runs on the thread that released the lock, from inside a transfer or a sleep.
bool probe() {
    PyGILState_STATE gil = PyGILState_Ensure();
    const bool raised = PyErr_CheckSignals() != 0;
    if (raised) {
        t_kept.drop();
        PyErr_Fetch(&t_kept.type, &t_kept.value, &t_kept.traceback);
    }
    PyGILState_Release(gil);
    return raised;
}

}  // namespace

InterruptScope::InterruptScope() : probe_((http::clear_stop(), &probe)) { t_kept.drop(); }

InterruptScope::~InterruptScope() { t_kept.drop(); }

PyObject* InterruptScope::raise() {
    if (t_kept.type) {
        PyErr_Restore(t_kept.type, t_kept.value, t_kept.traceback);
        t_kept = Kept{};
        return nullptr;
    }
    // The stop came from elsewhere, or the handler's exception was already taken:
    // a handler may still be pending.
    if (PyErr_CheckSignals() != 0) return nullptr;
    PyErr_SetNone(PyExc_KeyboardInterrupt);
    return nullptr;
}

int InterruptScope::stopped_or_pending() {
    if (stopped()) return 1;
    if (PyErr_CheckSignals() == 0) return 0;
    if (!PyErr_ExceptionMatches(PyExc_KeyboardInterrupt)) return -1;
    PyErr_Clear();
    return 1;
}

PyObject* InterruptScope::raise(const char* message) {
    t_kept.drop();
    PyErr_SetString(PyExc_KeyboardInterrupt, message);
    return nullptr;
}

PyObject* InterruptScope::raise(const char* message, bool tables_committed) {
    t_kept.drop();
    PyObject* exc = PyObject_CallFunction(PyExc_KeyboardInterrupt, "s", message);
    if (!exc) return nullptr;
    if (PyObject_SetAttrString(exc, "tables_committed", tables_committed ? Py_True : Py_False) != 0) {
        Py_DECREF(exc);
        return nullptr;
    }
    PyErr_SetObject(PyExc_KeyboardInterrupt, exc);
    Py_DECREF(exc);
    return nullptr;
}

}  // namespace bindings
