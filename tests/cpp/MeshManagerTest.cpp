/*
 * Tests MeshManager. Register only stores a MeshDesc under a handle, and Build turns that
 * description into a Mesh. Build makes a unit shape for the geometry type, scales it by the size,
 * and copies the indices as given. Get and Build throw for handles that have no mesh or no
 * description. A parameter table covers the vertex output. Plain tests cover register, rebuild,
 * refusal and Clear.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "Renderer/MeshManager.h"
#include "ThrowMessage.h"

using namespace quorbel;

namespace {

// This message carries no handle number, unlike the material manager's.
const char* const kInvalidHandle = "[Mesh Manager] Invalid MeshHandle provided.";
const std::vector<std::uint32_t> kQuadIndices = {0, 1, 2, 2, 3, 0};

// Every case shares the layout and the quad indices; only the geometry type and size vary.
MeshDesc MakeDesc(GeometryType type, types::Vec2 size)
{
    MeshDesc desc;
    desc.size = size;
    desc.layout = {{0, 2}, {0, 2}, {0, 4}};
    desc.indices = kQuadIndices;
    desc.geometryType = type;
    return desc;
}

struct GeometryCase {
    const char* name;
    GeometryType type;
    types::Vec2 size;
    std::vector<MeshVertex> expected;
};

class MeshGeometry : public ::testing::TestWithParam<GeometryCase> {};

// Each vertex position must be the unit shape times size, with the unit texture coordinates
// unchanged.
TEST_P(MeshGeometry, BuildsScaledUnitVerticesAndCopiesIndices)
{
    const GeometryCase& c = GetParam();
    MeshManager manager;
    manager.Build(manager.Register(MakeDesc(c.type, c.size), 7));

    const Mesh& mesh = manager.Get(7);
    ASSERT_EQ(mesh.vertices.size(), c.expected.size());
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(mesh.vertices[i].position.x, c.expected[i].position.x);
        EXPECT_FLOAT_EQ(mesh.vertices[i].position.y, c.expected[i].position.y);
        EXPECT_FLOAT_EQ(mesh.vertices[i].texCoord.x, c.expected[i].texCoord.x);
        EXPECT_FLOAT_EQ(mesh.vertices[i].texCoord.y, c.expected[i].texCoord.y);
    }
    // Indices are copied even where they point past the vertices.
    EXPECT_EQ(mesh.indices, kQuadIndices);
}

// Quad corners run (-1,-1), (1,-1), (1,1), (-1,1), so size {10, 5} gives (-10,-5) first. The
// triangle's apex (0,1) at size {2,3} becomes (0,3). A size of -2 flips x, and 0 collapses every
// point while texture coordinates stay. Types 3 and -1 build an empty vertex list without
// throwing.
INSTANTIATE_TEST_SUITE_P(
    Table, MeshGeometry,
    ::testing::Values(
        GeometryCase{"Quad",
                     GeometryType::Quad,
                     {10, 5},
                     {{{-10, -5}, {0, 0}}, {{10, -5}, {1, 0}}, {{10, 5}, {1, 1}}, {{-10, 5}, {0, 1}}}},
        GeometryCase{"Triangle",
                     GeometryType::Triangle,
                     {2, 3},
                     {{{0, 3}, {0.5f, 1}}, {{-2, -3}, {0, 0}}, {{2, -3}, {1, 0}}}},
        GeometryCase{"ZeroSize",
                     GeometryType::Quad,
                     {0, 0},
                     {{{0, 0}, {0, 0}}, {{0, 0}, {1, 0}}, {{0, 0}, {1, 1}}, {{0, 0}, {0, 1}}}},
        GeometryCase{"NegativeSizeMirrorsX",
                     GeometryType::Quad,
                     {-2, 1},
                     {{{2, -1}, {0, 0}}, {{-2, -1}, {1, 0}}, {{-2, 1}, {1, 1}}, {{2, 1}, {0, 1}}}},
        GeometryCase{"UnknownTypeThree", static_cast<GeometryType>(3), {1, 1}, {}},
        GeometryCase{"UnknownTypeMinusOne", static_cast<GeometryType>(-1), {1, 1}, {}}),
    [](const ::testing::TestParamInfo<GeometryCase>& info) { return info.param.name; });

TEST(MeshManager, RegisterReturnsTheHandleAndBuildsNothing)
{
    MeshManager manager;
    // Register echoes the handle and builds nothing, so Get still fails.
    EXPECT_EQ(manager.Register(MakeDesc(GeometryType::Quad, {1, 1}), 42u), 42u);
    EXPECT_EQ(ThrowMessage<std::runtime_error>([&] { manager.Get(42); }), kInvalidHandle);
}

TEST(MeshManager, BuildOfUnregisteredHandleFails)
{
    MeshManager manager;
    EXPECT_EQ(ThrowMessage<std::runtime_error>([&] { manager.Build(1); }), kInvalidHandle);
}

TEST(MeshManager, ReRegisteredHandleServesOldMeshUntilRebuilt)
{
    MeshManager manager;
    manager.Register(MakeDesc(GeometryType::Quad, {1, 1}), 3);
    manager.Build(3);
    // Re-registering replaces the description only; the built quad stays until the next Build.
    manager.Register(MakeDesc(GeometryType::Triangle, {4, 4}), 3);

    EXPECT_EQ(manager.Get(3).vertices.size(), 4u);
    // Quad vertex 2 is the (1,1) corner at size {1,1}.
    EXPECT_FLOAT_EQ(manager.Get(3).vertices[2].position.x, 1.0f);

    manager.Build(3);
    ASSERT_EQ(manager.Get(3).vertices.size(), 3u);
    // The rebuilt triangle's apex y is 1 times size 4.
    EXPECT_FLOAT_EQ(manager.Get(3).vertices[0].position.y, 4.0f);
}

TEST(MeshManager, CustomGeometryIsRefusedAndKeepsEarlierMesh)
{
    const char* const refused = "[INFO](MeshManager): Custom geometries are not supported yet.";
    MeshManager manager;
    manager.Register(MakeDesc(GeometryType::Quad, {2, 2}), 1);
    manager.Build(1);
    manager.Register(MakeDesc(GeometryType::Custom, {9, 9}), 1);
    manager.Register(MakeDesc(GeometryType::Custom, {9, 9}), 2);

    // Custom geometry throws on Build, whether or not a mesh was built before.
    EXPECT_EQ(ThrowMessage<std::runtime_error>([&] { manager.Build(1); }), refused);
    EXPECT_EQ(ThrowMessage<std::runtime_error>([&] { manager.Build(2); }), refused);

    // The quad built earlier at size {2,2} survives the refused rebuild: vertex 0 is still at x
    // -2.
    EXPECT_FLOAT_EQ(manager.Get(1).vertices[0].position.x, -2.0f);
    EXPECT_EQ(ThrowMessage<std::runtime_error>([&] { manager.Get(2); }), kInvalidHandle);
}

TEST(MeshManager, ClearForgetsDescriptorsAndMeshes)
{
    MeshManager manager;
    for (MeshHandle handle : {1u, 2u}) {
        manager.Register(MakeDesc(GeometryType::Quad, {1, 1}), handle);
        manager.Build(handle);
    }
    // Clear removes the descriptions as well as the meshes, so Build fails too, not only Get.
    manager.Clear();
    for (MeshHandle handle : {1u, 2u}) {
        EXPECT_EQ(ThrowMessage<std::runtime_error>([&] { manager.Get(handle); }), kInvalidHandle);
        EXPECT_EQ(ThrowMessage<std::runtime_error>([&] { manager.Build(handle); }), kInvalidHandle);
    }
}

} // namespace
