// Ctrl-C while a network call runs without the interpreter lock. The HTTP client
// asks a probe now and then; the probe takes the lock, runs the signal handlers and
// keeps the exception a handler raised until the call is back under the lock.
#pragma once

#include "bindings/python.hpp"
#include "http/cancel.hpp"

namespace bindings {

// Lives on the calling thread for one call; made and destroyed with the lock held.
class InterruptScope {
public:
    InterruptScope();
    ~InterruptScope();
    InterruptScope(const InterruptScope&) = delete;
    InterruptScope& operator=(const InterruptScope&) = delete;

    // A stop was requested (by this call's probe or from elsewhere). Any thread.
    bool stopped() const { return http::stop_requested(); }
    // With the lock held, once a call has done its work: 1 when a stop was
    // seen or a Ctrl-C is still pending (that KeyboardInterrupt is taken), 0
    // when neither, -1 when a signal handler raised an exception of its own
    // (left set for the caller to return).
    int stopped_or_pending();
    // With the lock held: raises the exception a signal handler raised during the
    // call, else KeyboardInterrupt. Returns nullptr.
    PyObject* raise();
    // With the lock held: raises KeyboardInterrupt(message), dropping a kept one.
    PyObject* raise(const char* message);
    // The same for a call that writes a set of tables, whose exception also
    // carries `tables_committed`: whether the call's own tables were put into
    // place before it stopped (True: they stand; False: the previous ones do).
    PyObject* raise(const char* message, bool tables_committed);

private:
    http::StopProbeScope probe_;
};

}  // namespace bindings
