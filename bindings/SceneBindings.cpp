/*
 * Lets Python spawn sprites and text into a Scene. A sprite spawn builds a quad mesh description
 * and a material description from plain arguments, then hands both to Scene::SpawnObject along
 * with the position and z index. A text spawn passes its position, text and scale straight on.
 */
#include <cstdint>
#include <memory>
#include <string>

#include <pybind11/pybind11.h>

#include "Bindings.h"
#include "Core/Object.h"
#include "Core/Scene.h"
#include "Core/TextObject.h"
#include "Core/Types.h"
#include "Renderer/MaterialManager.h"
#include "Renderer/MeshManager.h"

namespace py = pybind11;

namespace quorbel {

namespace {

// A textured sprite starts with this path and slot; an untextured sprite keeps the MaterialDesc
// defaults for both.
const char* const kDefaultTexturePath = "@embed/Textures/Default";
const std::int32_t kDefaultTextureSlot = 1;

// Every sprite spawned from Python is the same quad: position, texture
// coordinate and colour per vertex, two triangles.
MeshDesc MakeQuadMeshDesc(float halfWidth, float halfHeight)
{
    MeshDesc mesh;
    // spawn_object's scale_x and scale_y arrive here unchanged as halfWidth and halfHeight.
    mesh.size = types::Vec2{halfWidth, halfHeight};
    mesh.layout = {LayoutItem{0, 2}, LayoutItem{0, 2}, LayoutItem{0, 4}};
    // Indices 0, 1, 2 and 2, 3, 0 split the four corners into two triangles that share the edge
    // from corner 0 to corner 2.
    mesh.indices = {0, 1, 2, 2, 3, 0};
    mesh.geometryType = GeometryType::Quad;
    return mesh;
}

// A textured sprite starts on the built-in placeholder; use_texture changes it later.
MaterialDesc MakeSpriteMaterialDesc(const std::string& shaderPath, bool hasTexture)
{
    MaterialDesc material;
    material.shaderPath = shaderPath;
    material.hasTexture = hasTexture;
    if (hasTexture) {
        material.texturePath = kDefaultTexturePath;
        material.textureSlot = kDefaultTextureSlot;
    }
    return material;
}

std::shared_ptr<Object> SpawnObject(Scene& scene, float scale_x, float scale_y,
                                    const std::string& shader_source_path, float pos_x,
                                    float pos_y, bool has_texture, std::int32_t z_index)
{
    return scene.SpawnObject(MakeQuadMeshDesc(scale_x, scale_y),
                             MakeSpriteMaterialDesc(shader_source_path, has_texture),
                             types::Vec2{pos_x, pos_y}, z_index);
}

std::shared_ptr<TextObject> SpawnTextObject(Scene& scene, float pos_x, float pos_y,
                                            const std::string& text, float scale)
{
    return scene.SpawnTextObject(types::Vec2{pos_x, pos_y}, text, scale);
}

} // namespace

void RegisterScene(py::module_& m)
{
    // Scenes are held by shared_ptr, matching the shared_ptr that Application.make_new_scene
    // returns.
    py::class_<Scene, std::shared_ptr<Scene>>(m, "Scene")
        .def("spawn_object", &SpawnObject, py::arg("scale_x"), py::arg("scale_y"),
             py::arg("shader_source_path"), py::arg("pos_x"), py::arg("pos_y"),
             // pybind11 would read None as False here; no parameter takes None.
             py::arg("has_texture").none(false), py::arg("z_index"))
        .def("spawn_text_object", &SpawnTextObject, py::arg("pos_x"), py::arg("pos_y"),
             py::arg("text"), py::arg("scale"));
}

} // namespace quorbel
