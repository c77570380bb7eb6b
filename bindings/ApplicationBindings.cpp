/*
 * Exposes Application to Python as a class whose window, timing, scene and render calls map
 * straight onto the engine methods. The input queries become static methods through the shared
 * helper in InputBindings.h, so they read the same process-wide input state as InputManager's
 * static methods. Keyword names follow the Python API, so scripts pass win_width, win_height and
 * name.
 */
#include <memory>
#include <string>

#include <pybind11/pybind11.h>

#include "Bindings.h"
#include "Core/Application.h"
#include "Core/InputManager.h"
#include "Core/Scene.h"
#include "InputBindings.h"

namespace py = pybind11;

namespace quorbel {

namespace {

// Kept for scripts that read Application.input; the input state is static.
InputManager* NoInputManager(const py::object& /*cls*/)
{
    return nullptr;
}

} // namespace

// Runs after Key and InputTrigger are registered, so the input method signatures can name those
// Python classes.
void RegisterApplication(py::module_& m)
{
    py::class_<Application> cls(m, "Application");
    // A read-only static property lets scripts read Application.input on the class itself, and the
    // null pointer reaches Python as None.
    cls.def_property_readonly_static("input", &NoInputManager, py::return_value_policy::reference)
        .def(py::init<std::string, std::string>(), py::arg("name"), py::arg("font"))
        .def(py::init<std::string>(), py::arg("name"))
        .def("init", &Application::Init, "Initialize GLFW, OpenGL and ImGui for this application",
             py::arg("win_width"), py::arg("win_height"))
        .def("should_close", &Application::ShouldClose,
             "Return True if the window should close and update timing")
        .def("quit", &Application::Quit, "Exit and kills the application")
        .def("get_now", &Application::GetNow, "Get the current time (glfwGetTime)")
        .def("get_delta_time", &Application::GetDeltaTime,
             "Get the interval between last and current frame")
        .def("make_new_scene", &Application::MakeNewScene,
             "Sets the current renderer used by the application")
        .def("render", &Application::Render, "Render all objects using the internal renderer");
    // Here the creation method is create_input_action, and its arguments are named name, key and
    // trigger.
    DefStaticInputMethods(cls,
                          {&Application::IsKeyDown, &Application::WasKeyPressed,
                           &Application::WasKeyReleased, &Application::CreateInputAction,
                           &Application::IsActionActive},
                          "create_input_action", {"name", "key", "trigger"});
    cls.def("set_clear_color", &Application::SetClearColor,
            "Set clear color (currently no-op in C++ implementation)", py::arg("r"), py::arg("g"),
            py::arg("b"), py::arg("a"));
}

} // namespace quorbel
