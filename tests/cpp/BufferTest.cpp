/*
 * Exercises the GL-Core buffer, vertex-array and layout wrappers against a live GL context from
 * GLContextTest. Results are read back from the driver with glGet queries instead of the wrappers'
 * own accessors. BufferTest keeps a vertex array bound, because the element-array binding is
 * stored in the bound vertex array. Its read-back helpers query whatever buffer is bound to a
 * target, so each check relies on the wrapper leaving its buffer bound after construction, Bind or
 * SetData. Layout tests check the offsets and stride that Push builds up. AddBuffer tests compare
 * per-location attribute state. A typed suite applies the same Release, destructor and
 * context-gone rules to IndexBuffer, VertexBuffer and VertexArray. CapturedStderr wraps calls so
 * each test can require that they print nothing.
 */
#include <cstdint>
#include <memory>
#include <tuple>
#include <vector>

#include "GL-Core/IndexBuffer.h"
#include "GL-Core/VertexArray.h"
#include "GL-Core/VertexBuffer.h"
#include "GL-Core/VertexBufferLayout.h"
#include "GLCoreTestSupport.h"
#include "GLTestFixture.h"

namespace quorbel::test {
namespace {

class BufferTest : public GLContextTest {
protected:
    // The element-array binding is vertex-array state, so keep one bound.
    void SetUp() override
    {
        GLContextTest::SetUp();
        // A skipped test has no usable context, so no vertex array is created and no GL call is
        // made.
        if (IsSkipped())
            return;
        m_VertexArray = std::make_unique<VertexArray>();
        m_VertexArray->Bind();
    }

    // Reads the buffer currently bound to target, not a named buffer, so the caller must make sure
    // the right one is bound.
    static GLint BoundBufferParameter(GLenum target, GLenum parameter)
    {
        GLint value = 0;
        glGetBufferParameteriv(target, parameter, &value);
        return value;
    }

    // Reads count elements of T starting at byte 0 of the buffer bound to target; the vector is
    // value-initialized before the read.
    template <typename T>
    static std::vector<T> BoundBufferContents(GLenum target, std::size_t count)
    {
        std::vector<T> contents(count);
        glGetBufferSubData(target, 0, static_cast<GLsizeiptr>(count * sizeof(T)), contents.data());
        return contents;
    }

    std::unique_ptr<VertexArray> m_VertexArray;
};

TEST_F(BufferTest, EmptyIndexBufferGrowsWithSetDataWhichAlwaysUploadsDynamic)
{
    // A null pointer with count 0 still creates a named buffer with zero-size storage and the
    // usage that was passed in.
    IndexBuffer buffer(nullptr, 0, GL_STATIC_DRAW);
    EXPECT_NE(buffer.GetRendererID(), 0u);
    EXPECT_EQ(buffer.GetCount(), 0u);
    EXPECT_EQ(BoundBufferParameter(GL_ELEMENT_ARRAY_BUFFER, GL_BUFFER_SIZE), 0);
    EXPECT_EQ(BoundBufferParameter(GL_ELEMENT_ARRAY_BUFFER, GL_BUFFER_USAGE), GL_STATIC_DRAW);

    const std::vector<unsigned int> indices = {0, 1, 2, 2, 3, 0};
    // After this call the size is 6 indices × 4 bytes = 24, and the usage becomes GL_DYNAMIC_DRAW
    // even though the buffer was built as static.
    buffer.SetData(indices.data(), static_cast<unsigned int>(indices.size()));

    EXPECT_EQ(buffer.GetCount(), 6u);
    EXPECT_EQ(BoundBufferParameter(GL_ELEMENT_ARRAY_BUFFER, GL_BUFFER_SIZE), 24);
    EXPECT_EQ(BoundBufferParameter(GL_ELEMENT_ARRAY_BUFFER, GL_BUFFER_USAGE), GL_DYNAMIC_DRAW);
    EXPECT_EQ(BoundBufferContents<unsigned int>(GL_ELEMENT_ARRAY_BUFFER, indices.size()), indices);
}

TEST_F(BufferTest, IndexBufferBindAndUnbindSwitchTheElementBinding)
{
    IndexBuffer buffer(nullptr, 0, GL_DYNAMIC_DRAW);
    // With the fixture vertex array bound, Unbind clears that vertex array's element binding to 0.
    buffer.Unbind();
    GLint bound = -1;
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0);

    buffer.Bind();
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &bound);
    EXPECT_EQ(static_cast<unsigned int>(bound), buffer.GetRendererID());
}

TEST_F(BufferTest, VertexBufferSetDataReplacesSizeAndContents)
{
    const std::vector<float> first = {1.0f, 2.0f};
    // VertexBuffer takes a size in bytes (8 = two floats), unlike IndexBuffer, which takes an
    // index count.
    VertexBuffer buffer(first.data(), 8, GL_STATIC_DRAW);
    EXPECT_EQ(BoundBufferContents<float>(GL_ARRAY_BUFFER, 2), first);
    EXPECT_EQ(BoundBufferParameter(GL_ARRAY_BUFFER, GL_BUFFER_USAGE), GL_STATIC_DRAW);

    const std::vector<float> second = {3.0f, 4.0f, 5.0f, 6.0f};
    // Unbinding first shows that SetData binds the buffer itself, since the reads below go through
    // the GL_ARRAY_BUFFER binding.
    buffer.Unbind();
    buffer.SetData(second.data(), 16);

    EXPECT_EQ(BoundBufferParameter(GL_ARRAY_BUFFER, GL_BUFFER_SIZE), 16);
    EXPECT_EQ(BoundBufferParameter(GL_ARRAY_BUFFER, GL_BUFFER_USAGE), GL_DYNAMIC_DRAW);
    EXPECT_EQ(BoundBufferContents<float>(GL_ARRAY_BUFFER, 4), second);
}

using ElementFields = std::tuple<unsigned int, unsigned int, unsigned int, unsigned int>;

// Flattens each element into a tuple so EXPECT_EQ can compare whole layouts and print both sides
// when they differ.
std::vector<ElementFields> Fields(const std::vector<VertexBufferElement>& elements)
{
    std::vector<ElementFields> fields;
    for (const VertexBufferElement& e : elements)
        fields.emplace_back(e.type, e.count, e.normalized, e.offset);
    return fields;
}

// Offsets add up element by element: 2 floats = 8 bytes, then 8 + 8 = 16, then 16 + 16 = 32, and
// one unsigned int ends the stride at 36.
TEST(VertexBufferLayoutTest, PushLaysElementsOutBackToBack)
{
    VertexBufferLayout layout;
    EXPECT_EQ(layout.GetStride(), 0u);

    layout.Push<float>(2);
    layout.Push<float>(2);
    layout.Push<float>(4);
    layout.Push<unsigned int>(1);

    const std::vector<ElementFields> expected = {
        {GL_FLOAT, 2, GL_FALSE, 0},
        {GL_FLOAT, 2, GL_FALSE, 8},
        {GL_FLOAT, 4, GL_FALSE, 16},
        {GL_UNSIGNED_INT, 1, GL_FALSE, 32},
    };
    EXPECT_EQ(Fields(layout.GetElements()), expected);
    EXPECT_EQ(layout.GetStride(), 36u);
}

// Holds one attribute location's state as returned by the GL queries, with the pointer query
// turned into a byte offset.
struct AttributeState {
    GLint enabled, size, type, stride, normalized, integer, buffer;
    std::uintptr_t offset;

    bool operator==(const AttributeState& o) const
    {
        return enabled == o.enabled && size == o.size && type == o.type && stride == o.stride &&
               normalized == o.normalized && integer == o.integer && buffer == o.buffer && offset == o.offset;
    }
};

std::ostream& operator<<(std::ostream& out, const AttributeState& a)
{
    return out << "{enabled " << a.enabled << ", size " << a.size << ", type " << a.type << ", stride " << a.stride
               << ", normalized " << a.normalized << ", integer " << a.integer << ", buffer " << a.buffer
               << ", offset " << a.offset << "}";
}

// Attribute state belongs to the bound vertex array, so the vertex array under test must be bound
// when this is called.
AttributeState QueryAttribute(GLuint location)
{
    AttributeState a{};
    glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &a.enabled);
    glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_SIZE, &a.size);
    glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_TYPE, &a.type);
    glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &a.stride);
    glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &a.normalized);
    glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_INTEGER, &a.integer);
    glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &a.buffer);
    void* pointer = nullptr;
    glGetVertexAttribPointerv(location, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
    a.offset = reinterpret_cast<std::uintptr_t>(pointer);
    return a;
}

TEST_F(BufferTest, AddBufferPointsEachElementAtItsLocationAndLeavesBothBound)
{
    VertexArray vertexArray;
    // The fixture's vertex array is bound and GL_ARRAY_BUFFER is cleared below, so AddBuffer has
    // to bind both objects itself.
    VertexBuffer vertexBuffer(nullptr, 0, GL_DYNAMIC_DRAW);
    VertexBufferLayout layout;
    layout.Push<float>(2);
    layout.Push<float>(2);
    layout.Push<float>(4);
    layout.Push<int>(1);
    m_VertexArray->Bind();
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    const std::string output = CapturedStderr([&] { vertexArray.AddBuffer(vertexBuffer, layout); });

    EXPECT_EQ(output, "");
    GLint boundArray = 0;
    GLint boundBuffer = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &boundArray);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &boundBuffer);
    EXPECT_EQ(static_cast<unsigned int>(boundArray), vertexArray.GetRendererID());
    EXPECT_EQ(static_cast<unsigned int>(boundBuffer), vertexBuffer.GetRendererID());

    const GLint vb = static_cast<GLint>(vertexBuffer.GetRendererID());
    // The int element reports integer GL_TRUE, so it must be set up as an integer attribute; the
    // floats report not normalized.
    const AttributeState expected[] = {
        {GL_TRUE, 2, GL_FLOAT, 36, GL_FALSE, GL_FALSE, vb, 0},
        {GL_TRUE, 2, GL_FLOAT, 36, GL_FALSE, GL_FALSE, vb, 8},
        {GL_TRUE, 4, GL_FLOAT, 36, GL_FALSE, GL_FALSE, vb, 16},
        {GL_TRUE, 1, GL_INT, 36, GL_FALSE, GL_TRUE, vb, 32},
    };
    for (GLuint location = 0; location < 4; ++location)
        EXPECT_EQ(QueryAttribute(location), expected[location]) << "location " << location;
    // Only as many locations as the layout has elements are enabled; location 4 stays off.
    EXPECT_EQ(QueryAttribute(4).enabled, GL_FALSE);
}

TEST_F(BufferTest, AddBufferWithEmptyLayoutOnlyBinds)
{
    VertexArray vertexArray;
    VertexBuffer vertexBuffer(nullptr, 0, GL_DYNAMIC_DRAW);
    m_VertexArray->Bind();

    // An empty layout enables no attribute but still leaves vertexArray bound.
    const std::string output = CapturedStderr([&] { vertexArray.AddBuffer(vertexBuffer, VertexBufferLayout()); });

    EXPECT_EQ(output, "");
    GLint boundArray = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &boundArray);
    EXPECT_EQ(static_cast<unsigned int>(boundArray), vertexArray.GetRendererID());
    EXPECT_EQ(QueryAttribute(0).enabled, GL_FALSE);

    vertexArray.Unbind();
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &boundArray);
    EXPECT_EQ(boundArray, 0);
}

// The three buffer wrappers share their ownership rules.
template <typename Buffer>
struct BufferKind {
    using Type = Buffer;
    // Both buffer types are built empty with GL_DYNAMIC_DRAW, the same way the tests above build
    // them.
    static std::unique_ptr<Type> Make() { return std::make_unique<Type>(nullptr, 0, GL_DYNAMIC_DRAW); }
    static bool Exists(GLuint name) { return glIsBuffer(name) == GL_TRUE; }
    static void Delete(GLuint name) { glDeleteBuffers(1, &name); }
};

struct VertexArrayKind {
    using Type = VertexArray;
    // A vertex array name only becomes an object once it is bound.
    static std::unique_ptr<Type> Make()
    {
        auto vertexArray = std::make_unique<Type>();
        vertexArray->Bind();
        return vertexArray;
    }
    static bool Exists(GLuint name) { return glIsVertexArray(name) == GL_TRUE; }
    static void Delete(GLuint name) { glDeleteVertexArrays(1, &name); }
};

// The empty subclass gives each typed test the BufferTest setup, the bound fixture vertex array
// included.
template <typename Kind>
class BufferOwnershipTest : public BufferTest {};

using BufferKinds = testing::Types<BufferKind<IndexBuffer>, BufferKind<VertexBuffer>, VertexArrayKind>;
TYPED_TEST_SUITE(BufferOwnershipTest, BufferKinds);

// The first Release deletes the GL object and zeroes the stored name. The second Release and the
// destructor must then do nothing, with no second delete and no output.
TYPED_TEST(BufferOwnershipTest, ReleaseDeletesOnceAndForgetsTheName)
{
    auto object = TypeParam::Make();
    const GLuint name = object->GetRendererID();
    ASSERT_TRUE(TypeParam::Exists(name));

    const std::string output = CapturedStderr([&] {
        object->Release();
        EXPECT_EQ(object->GetRendererID(), 0u);
        EXPECT_FALSE(TypeParam::Exists(name));
        object->Release();
        object.reset();
    });

    EXPECT_EQ(output, "");
}

TYPED_TEST(BufferOwnershipTest, DestructionDeletes)
{
    auto object = TypeParam::Make();
    const GLuint name = object->GetRendererID();
    object.reset();
    EXPECT_FALSE(TypeParam::Exists(name));
}

TYPED_TEST(BufferOwnershipTest, NothingIsDeletedOnceTheContextIsGone)
{
    auto object = TypeParam::Make();
    const GLuint name = object->GetRendererID();

    const std::string output = CapturedStderr([&] {
        // Inside this scope Release keeps the name and deletes nothing, and destroying the object
        // deletes nothing either.
        ContextGoneScope contextGone;
        object->Release();
        EXPECT_EQ(object->GetRendererID(), name);
        object.reset();
    });

    EXPECT_EQ(output, "");
    EXPECT_TRUE(TypeParam::Exists(name));
    // The object outlives the scope, so the test deletes it directly to keep it out of later
    // tests.
    TypeParam::Delete(name);
}

} // namespace
} // namespace quorbel::test
