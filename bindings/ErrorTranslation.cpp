#include <cstring>
#include <exception>
#include <new>
#include <stdexcept>

#include <pybind11/pybind11.h>

#include "Bindings.h"

namespace py = pybind11;

namespace quorbel {

namespace {

// The Python exception type that pybind11's standard translation gives.
PyObject* StandardPythonType(const std::exception& error)
{
    if (dynamic_cast<const std::bad_alloc*>(&error))
        return PyExc_MemoryError;
    if (dynamic_cast<const std::out_of_range*>(&error))
        return PyExc_IndexError;
    if (dynamic_cast<const std::domain_error*>(&error)
        || dynamic_cast<const std::invalid_argument*>(&error)
        || dynamic_cast<const std::length_error*>(&error)
        || dynamic_cast<const std::range_error*>(&error))
        return PyExc_ValueError;
    if (dynamic_cast<const std::overflow_error*>(&error))
        return PyExc_OverflowError;
    return PyExc_RuntimeError;
}

// Engine messages can carry names given as bytes (paths, action names). A
// message that is not UTF-8 would make the standard translation raise
// UnicodeDecodeError in place of the engine's error, so such a message is
// decoded with backslash escapes for the bytes that do not decode. Every
// other exception, a valid UTF-8 message included, is passed on untouched to
// pybind11's standard translation.
void TranslateUndecodableMessage(std::exception_ptr thrown)
{
    try {
        std::rethrow_exception(thrown);
    } catch (const py::error_already_set&) {
        throw;
    } catch (const py::builtin_exception&) {
        throw;
    } catch (const std::exception& error) {
        if (dynamic_cast<const std::nested_exception*>(&error) != nullptr)
            throw;
        const char* text = error.what();
        const auto size = static_cast<Py_ssize_t>(std::strlen(text));
        py::object message =
            py::reinterpret_steal<py::object>(PyUnicode_DecodeUTF8(text, size, nullptr));
        if (message)
            throw;
        PyErr_Clear();
        message = py::reinterpret_steal<py::object>(
            PyUnicode_DecodeUTF8(text, size, "backslashreplace"));
        if (!message)
            throw py::error_already_set();
        PyErr_SetObject(StandardPythonType(error), message.ptr());
    }
}

} // namespace

void RegisterErrorTranslation()
{
    py::register_local_exception_translator(TranslateUndecodableMessage);
}

} // namespace quorbel
