#pragma once

// Included by the file that declares the module, after pybind11 and before
// PYBIND11_MODULE.
//
// Before Python 3.12 pybind11 keeps one set of internals per process and
// reaches them through the main interpreter's thread state. Imported in a
// sub-interpreter, the init function waits there for a GIL that the importing
// thread already holds, and never returns. There is no module slot to
// declare the lack of support either (3.12 refuses such modules by itself),
// so the init function refuses: right after pybind11's version check, before
// pybind11 touches its internals, in the words 3.12 uses.
//
// The check goes in by extending pybind11's version-check macro, which its
// init function expands first; the module stays declared with
// PYBIND11_MODULE. The macro body below is pybind11 3.0.4's, unchanged.

#include <Python.h>
#include <pybind11/pybind11.h>

#if PY_VERSION_HEX < 0x030C0000

static_assert(PYBIND11_VERSION_MAJOR == 3 && PYBIND11_VERSION_MINOR == 0
                  && PYBIND11_VERSION_MICRO == 4,
              "the sub-interpreter check extends pybind11 3.0.4's version check");

namespace quorbel {

// True, with ImportError set, when the module is imported outside the main
// interpreter.
inline bool RefuseSubinterpreterImport(const char* moduleName)
{
    if (PyInterpreterState_Get() == PyInterpreterState_Main())
        return false;
    PyErr_Format(PyExc_ImportError, "module %s does not support loading in subinterpreters",
                 moduleName);
    return true;
}

} // namespace quorbel

#undef PYBIND11_CHECK_PYTHON_VERSION
#define PYBIND11_CHECK_PYTHON_VERSION                                                             \
    {                                                                                             \
        const char *compiled_ver                                                                  \
            = PYBIND11_TOSTRING(PY_MAJOR_VERSION) "." PYBIND11_TOSTRING(PY_MINOR_VERSION);        \
        const char *runtime_ver = Py_GetVersion();                                                \
        size_t len = std::strlen(compiled_ver);                                                   \
        if (std::strncmp(runtime_ver, compiled_ver, len) != 0                                     \
            || (runtime_ver[len] >= '0' && runtime_ver[len] <= '9')) {                            \
            PyErr_Format(PyExc_ImportError,                                                       \
                         "Python version mismatch: module was compiled for Python %s, "           \
                         "but the interpreter version is incompatible: %s.",                      \
                         compiled_ver,                                                            \
                         runtime_ver);                                                            \
            return nullptr;                                                                       \
        }                                                                                         \
    }                                                                                             \
    if (::quorbel::RefuseSubinterpreterImport(PYBIND11_TOSTRING(QUORBEL_MODULE_NAME)))            \
        return nullptr;

#endif
