/*
 * Registers Vec2, AABB and Hit with Python as read-only value types. A Vec2 is built from two
 * floats or from a two-element sequence, and because tuples and lists convert implicitly, a Python
 * call can pass (x, y) or [x, y] wherever the engine expects a Vec2. AABB and Hit only expose
 * their fields, and a Hit is truthy exactly when it records a collision.
 */
#include <stdexcept>

#include <pybind11/pybind11.h>

#include "Bindings.h"
#include "Core/CollisionTypes.h"
#include "Core/Types.h"

namespace py = pybind11;

namespace quorbel {

namespace {

types::Vec2 BindVec2FromSequence(const py::sequence& seq)
{
    // Any other length raises, so [1, 2, 3] fails even though its first two elements would fit;
    // each element must also cast to float.
    if (py::len(seq) != 2)
        throw std::runtime_error("Vec2 must have exactly two elements");
    const float x = py::cast<float>(seq[0]);
    const float y = py::cast<float>(seq[1]);
    return types::Vec2{x, y};
}

bool HitIsCollision(const collision::Hit& hit)
{
    return hit.collision;
}

} // namespace

void RegisterVec2(py::module_& m)
{
    py::class_<types::Vec2>(m, "Vec2")
        .def(py::init<float, float>(), py::arg("x") = 0.0f, py::arg("y") = 0.0f)
        // Unnamed on purpose: the sequence is positional only.
        .def(py::init(&BindVec2FromSequence))
        .def_readonly("x", &types::Vec2::x)
        .def_readonly("y", &types::Vec2::y);
    // The conversion goes through the registered constructors, so a passed tuple or list reaches
    // BindVec2FromSequence and fails to convert when its length is not two.
    py::implicitly_convertible<py::tuple, types::Vec2>();
    py::implicitly_convertible<py::list, types::Vec2>();
}

void RegisterAABB(py::module_& m)
{
    // No constructor is bound, so Python gets AABB objects only from the fields of a Hit.
    py::class_<collision::AABB>(m, "AABB")
        .def_readonly("pos", &collision::AABB::pos)
        .def_readonly("width", &collision::AABB::width)
        .def_readonly("height", &collision::AABB::height);
}

void RegisterHit(py::module_& m)
{
    py::class_<collision::Hit>(m, "Hit")
        .def_readonly("A", &collision::Hit::A)
        .def_readonly("B", &collision::Hit::B)
        .def_readonly("collision", &collision::Hit::collision)
        .def_readonly("direction", &collision::Hit::direction)
        .def("__bool__", &HitIsCollision);
}

} // namespace quorbel
