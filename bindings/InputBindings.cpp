/*
 * Builds the create-action static method shared by InputManager and Application, and binds
 * InputManager's five static input methods.
 */
#include "InputBindings.h"

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "Bindings.h"
#include "Core/InputManager.h"

namespace py = pybind11;

namespace quorbel {

py::cpp_function MakeCreateActionFunction(const py::object& cls, const char* methodName,
                                          CreateActionFunction create,
                                          const CreateActionArgNames& argNames)
{
    // py::sibling chains this function onto any attribute of the same name already on the class,
    // so pybind11 treats an earlier definition as an overload; py::none() stands in when there is
    // none. py::scope(cls) names the class as the function's owner.
    return py::cpp_function(create, py::name(methodName), py::scope(cls),
                            py::sibling(py::getattr(cls, methodName, py::none())),
                            py::arg(argNames.name), py::arg(argNames.keys),
                            py::arg(argNames.trigger),
                            "Creates a new input action for the current application");
}

void RegisterInputManager(py::module_& m)
{
    py::class_<InputManager> cls(m, "InputManager");
    DefStaticInputMethods(cls,
                          {&InputManager::IsKeyDown, &InputManager::WasKeyPressed,
                           &InputManager::WasKeyReleased, &InputManager::CreateAction,
                           &InputManager::IsActionActive},
                          "create_action", {"name", "keys", "trigger"});
}

} // namespace quorbel
