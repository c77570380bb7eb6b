/*
 * Binds sprite objects and text objects to Python as shared_ptr-held classes, so a Python handle
 * holds the same shared_ptr that the spawn call returns. Small adapters turn separate float
 * arguments into the engine's vector types. Collision queries go through the owning scene, which
 * an object reaches only while that scene still exists.
 */
#include <memory>

#include <pybind11/pybind11.h>

#include "Bindings.h"
#include "Core/CollisionManager.h"
#include "Core/CollisionTypes.h"
#include "Core/Object.h"
#include "Core/Scene.h"
#include "Core/TextObject.h"
#include "Core/Types.h"
#include "Core/WorldContext.h"

namespace py = pybind11;

namespace quorbel {

namespace {

// Four floats, in argument order, become the colour handed to a setter.
template <typename Handle, void (Handle::*Setter)(const types::Vec4&)>
void CallWithVec4(Handle& handle, float r, float g, float b, float a)
{
    (handle.*Setter)(types::Vec4{r, g, b, a});
}

// Two floats, in argument order, become the Vec2 handed to a mover.
template <void (Object::*Mover)(const types::Vec2&)>
void CallWithVec2(Object& object, float x, float y)
{
    (object.*Mover)(types::Vec2{x, y});
}

// The first two floats form the box size and the last two its scale, passed to the AABB in that
// order.
void AddCollisionBox(Object& object, float size_x, float size_y, float scale_x, float scale_y)
{
    object.AddCollisionBox(collision::AABB{types::Vec2{size_x, size_y}, scale_x, scale_y});
}

// A gone scene's handle answers with the zero Hit, like its other getters; a
// cleared scene's sprite is gone, so its lookup fails before any box is tested.
collision::Hit BindObjectIsColliding(const Object& object)
{
    // Locking yields null once the scene has been destroyed, which the check below catches.
    const std::shared_ptr<Scene> scene = object.LockScene();
    if (!scene)
        return collision::Hit{};
    scene->GetTransform(object.GetId());
    // The local shared_ptr keeps the scene alive for the length of this query.
    return scene->GetWorld().collisionManager.IsColliding(object.GetId(), *scene);
}

} // namespace

void RegisterObject(py::module_& m)
{
    // The three properties have no setters: position, rotation and scale change only through the
    // methods bound below.
    py::class_<Object, std::shared_ptr<Object>>(m, "Object")
        .def_property_readonly("scale", &Object::GetScale)
        .def_property_readonly("pos", &Object::GetPos)
        .def_property_readonly("rot", &Object::GetRot)
        .def("use_texture", &Object::UseTexture, py::arg("texture_source_path"), py::arg("slot"))
        .def("set_tint", &CallWithVec4<Object, &Object::SetTint>, py::arg("tint_r"),
             py::arg("tint_g"), py::arg("tint_b"), py::arg("strength"))
        .def("set_color", &CallWithVec4<Object, &Object::SetColor>, py::arg("color_r"),
             py::arg("color_g"), py::arg("color_b"), py::arg("color_a"))
        .def("add_collision_box", &AddCollisionBox, py::arg("size_x"), py::arg("size_y"),
             py::arg("scale_x"), py::arg("scale_y"))
        .def("collides_with", &Object::CollidesWith, py::arg("other"))
        .def("is_colliding", &BindObjectIsColliding)
        .def("enable_auto_collides", &Object::EnableAutoCollides)
        .def("move", &CallWithVec2<&Object::Move>, py::arg("offset_x"), py::arg("offset_y"))
        .def("move_to", &CallWithVec2<&Object::MoveTo>, py::arg("pos_x"), py::arg("pos_y"))
        .def("rotate", &Object::Rotate, py::arg("angle"))
        .def("set_rotation", &Object::SetRotation, py::arg("angle"))
        .def("set_scale", py::overload_cast<float>(&Object::SetScale), py::arg("scale"))
        .def("set_scale", py::overload_cast<const types::Vec2&>(&Object::SetScale),
             py::arg("scale"));
}

void RegisterTextObject(py::module_& m)
{
    // TextObject::SetScale is bound directly, with no overload to choose between.
    py::class_<TextObject, std::shared_ptr<TextObject>>(m, "TextObject")
        .def("set_text", &TextObject::SetText, py::arg("text"))
        .def("set_scale", &TextObject::SetScale, py::arg("scale"))
        .def("set_color", &CallWithVec4<TextObject, &TextObject::SetColor>, py::arg("color_r"),
             py::arg("color_g"), py::arg("color_b"), py::arg("color_a"));
}

} // namespace quorbel
