#include <cstring>
#include <exception>
#include <new>
#include <stdexcept>

#include <pybind11/pybind11.h>

#include "Bindings.h"

namespace py = pybind11;

namespace quorbel {

namespace {

// The same strict rules as Python's own UTF-8 decoder: no overlong forms, no
// surrogates, nothing past U+10FFFF.
bool IsValidUtf8(const char* text, std::size_t size)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    std::size_t i = 0;
    while (i < size) {
        const unsigned char lead = bytes[i];
        std::size_t continuation = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            continuation = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            continuation = 2;
            if (lead == 0xE0)
                low = 0xA0;
            else if (lead == 0xED)
                high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            continuation = 3;
            if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F;
        } else {
            return false;
        }
        if (size - i <= continuation)
            return false;
        if (bytes[i + 1] < low || bytes[i + 1] > high)
            return false;
        for (std::size_t k = 2; k <= continuation; ++k) {
            if (bytes[i + k] < 0x80 || bytes[i + k] > 0xBF)
                return false;
        }
        i += continuation + 1;
    }
    return true;
}

// The Python exception type that pybind11's standard translation gives.
PyObject* StandardPythonType(const std::exception& error)
{
    if (dynamic_cast<const std::bad_alloc*>(&error))
        return PyExc_MemoryError;
    if (dynamic_cast<const std::domain_error*>(&error) || dynamic_cast<const std::invalid_argument*>(&error) ||
        dynamic_cast<const std::length_error*>(&error))
        return PyExc_ValueError;
    if (dynamic_cast<const std::out_of_range*>(&error))
        return PyExc_IndexError;
    if (dynamic_cast<const std::range_error*>(&error))
        return PyExc_ValueError;
    if (dynamic_cast<const std::overflow_error*>(&error))
        return PyExc_OverflowError;
    return PyExc_RuntimeError;
}

// Sets type(message); an error already pending becomes its cause and
// context, as pybind11 does for its own messages.
void RaiseWithMessage(PyObject* type, PyObject* message)
{
    PyObject* pendingType = nullptr;
    PyObject* pending = nullptr;
    PyObject* pendingTrace = nullptr;
    PyErr_Fetch(&pendingType, &pending, &pendingTrace);
    if (pendingType == nullptr) {
        PyErr_SetObject(type, message);
        return;
    }
    PyErr_NormalizeException(&pendingType, &pending, &pendingTrace);
    if (pendingTrace != nullptr) {
        PyException_SetTraceback(pending, pendingTrace);
        Py_DECREF(pendingTrace);
    }
    Py_DECREF(pendingType);

    PyErr_SetObject(type, message);
    PyObject* raisedType = nullptr;
    PyObject* raised = nullptr;
    PyObject* raisedTrace = nullptr;
    PyErr_Fetch(&raisedType, &raised, &raisedTrace);
    PyErr_NormalizeException(&raisedType, &raised, &raisedTrace);
    Py_INCREF(pending);
    PyException_SetCause(raised, pending);   // steals one reference
    PyException_SetContext(raised, pending); // steals the other
    PyErr_Restore(raisedType, raised, raisedTrace);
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
        const char* text = error.what();
        const std::size_t size = std::strlen(text);
        if (dynamic_cast<const std::nested_exception*>(&error) != nullptr || IsValidUtf8(text, size))
            throw;
        const py::object message =
            py::reinterpret_steal<py::object>(PyUnicode_DecodeUTF8(text, static_cast<Py_ssize_t>(size), "backslashreplace"));
        if (!message)
            throw py::error_already_set();
        RaiseWithMessage(StandardPythonType(error), message.ptr());
    }
}

} // namespace

void RegisterErrorTranslation() { py::register_local_exception_translator(TranslateUndecodableMessage); }

} // namespace quorbel
