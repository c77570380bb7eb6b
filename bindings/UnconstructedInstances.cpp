#include <cstddef>
#include <string>

#include <pybind11/pybind11.h>

#include "Bindings.h"
#include "Core/Application.h"
#include "Core/CollisionTypes.h"
#include "Core/InputManager.h"
#include "Core/InputTypes.h"
#include "Core/Object.h"
#include "Core/Scene.h"
#include "Core/TextObject.h"
#include "Core/Types.h"

namespace py = pybind11;

namespace quorbel {

namespace {

// `Cls.__new__(Cls)` (or copy.copy, which goes through it) makes an instance
// whose constructor never ran. When such an instance is loaded as an
// argument, pybind11 allocates raw storage for it with the type's
// operator_new and hands that to the engine. This is the only place pybind11
// calls operator_new, so refusing there turns every call on such an
// instance, as self or as any other argument, into a TypeError before any
// engine code runs. Raised as a Python error so that no exception
// translator can turn it into anything else.
template <typename T>
void* RefuseUnconstructed(std::size_t /*size*/)
{
    const py::detail::type_info* info = py::detail::get_type_info(typeid(T));
    const std::string message = py::detail::get_fully_qualified_tp_name(info->type)
                                + ": the object was created without its constructor";
    PyErr_SetString(PyExc_TypeError, message.c_str());
    throw py::error_already_set();
}

template <typename... Types>
void RefuseUnconstructed()
{
    ((py::detail::get_type_info(typeid(Types), /*throw_if_missing=*/true)->operator_new =
          &RefuseUnconstructed<Types>),
     ...);
}

} // namespace

void RefuseUnconstructedInstances()
{
    RefuseUnconstructed<types::Vec2, inputs::Key, collision::Direction, collision::AABB,
                        collision::Hit, InputTrigger, Object, Scene, TextObject, InputManager,
                        Application>();
}

} // namespace quorbel
