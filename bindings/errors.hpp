// The one table from the system's failure values to Python exceptions. The
// message is the failure's text; OSError is built from the message alone.
#pragma once

#include "bindings/python.hpp"
#include "sec/error.hpp"
#include "sodir/error.hpp"
#include "wikidata/error.hpp"

namespace bindings {

// Io -> OSError (with errno and file name when the failure names a file), MissingUserAgent -> ValueError, the rest -> RuntimeError. Returns nullptr.
PyObject* sec_error_to_pyerr(::sec::SecError error);
// Io -> OSError (with errno and file name when the failure names a file), Interrupted -> KeyboardInterrupt,
// Decode and UnknownDatasetStem -> ValueError, the rest -> RuntimeError.
PyObject* sodir_error_to_pyerr(::sodir::SodirError error);
// Io -> OSError, the rest -> RuntimeError.
PyObject* wikidata_error_to_pyerr(::wikidata::WikidataError error);

}  // namespace bindings
