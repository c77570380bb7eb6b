#include <functional>
#include <string>

#include "GL-Core/GLErrorCheck.h"
#include "GL-Core/IndexBuffer.h"
#include "GL-Core/Texture.h"
#include "GL-Core/VertexArray.h"
#include "GL-Core/VertexBuffer.h"
#include "GL-Core/VertexBufferLayout.h"
#include "GLCoreTestSupport.h"
#include "GLTestFixture.h"

namespace quorbel::test {
namespace {

using GLErrorCheckTest = GLContextTest;

bool EndsWith(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

TEST_F(GLErrorCheckTest, FailingCallPrintsOneLineWithItsTextFileAndGivenLine)
{
    const std::string output = CapturedStderr([] { GL_CHECKED(7, glEnable(0xFFFF)); });

    EXPECT_EQ(output, std::string("[OpenGL Error] (1280) : glEnable(0xFFFF) ") + __FILE__ + " : 7\n");
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GLErrorCheckTest, SucceedingCallPrintsNothing)
{
    EXPECT_EQ(CapturedStderr([] { GL_CHECKED(7, glEnable(GL_BLEND)); }), "");
}

TEST_F(GLErrorCheckTest, ErrorPendingFromAnUncheckedCallIsDiscardedSilently)
{
    const std::string output = CapturedStderr([] {
        glEnable(0xFFFF);
        IndexBuffer buffer(nullptr, 0, GL_STATIC_DRAW);
    });

    EXPECT_EQ(output, "");
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

struct CheckedCallCase {
    const char* name;
    std::function<void()> provoke;
    unsigned int code;
    std::string callText;
    std::string unit;
    int line;
};

void AddAttribute(const std::function<void(VertexBufferLayout&)>& push)
{
    VertexArray vertexArray;
    VertexBuffer vertexBuffer(nullptr, 64, GL_STATIC_DRAW);
    VertexBufferLayout layout;
    push(layout);
    vertexArray.AddBuffer(vertexBuffer, layout);
}

const CheckedCallCase kCheckedCallCases[] = {
    {"IndexUploadWithBadUsage", [] { IndexBuffer buffer(nullptr, 0, 0); }, GL_INVALID_ENUM,
     "glBufferData(GL_ELEMENT_ARRAY_BUFFER, count * sizeof(unsigned int), data, usage)", "GL-Core/IndexBuffer.cpp",
     15},
    {"TextureSlotPastTheLastUnit", [] { Texture().Bind(1000000); }, GL_INVALID_ENUM,
     "glActiveTexture(GL_TEXTURE0 + slot)", "GL-Core/Texture.cpp", 40},
    {"FloatAttributeWithFiveComponents", [] { AddAttribute([](VertexBufferLayout& l) { l.Push<float>(5); }); },
     GL_INVALID_VALUE,
     "glVertexAttribPointer(i, element.count, element.type, element.normalized, layout.GetStride(), "
     "reinterpret_cast<void *>(static_cast<uintptr_t>(element.offset)))",
     "GL-Core/VertexArray.cpp", 43},
    {"IntegerAttributeWithFiveComponents", [] { AddAttribute([](VertexBufferLayout& l) { l.Push<int>(5); }); },
     GL_INVALID_VALUE,
     "glVertexAttribIPointer(i, element.count, element.type, layout.GetStride(), "
     "reinterpret_cast<void *>(static_cast<uintptr_t>(element.offset)))",
     "GL-Core/VertexArray.cpp", 40},
};

class CheckedCallTest : public GLContextTest, public testing::WithParamInterface<CheckedCallCase> {};

TEST_P(CheckedCallTest, PrintsExactlyOneLineNamingTheFailedCall)
{
    const CheckedCallCase& c = GetParam();
    const std::string output = CapturedStderr(c.provoke);

    // The file part is the path the build uses for the source, so only its end is fixed.
    const std::string prefix = "[OpenGL Error] (" + std::to_string(c.code) + ") : " + c.callText + " ";
    const std::string suffix = " : " + std::to_string(c.line) + "\n";
    ASSERT_EQ(output.find('\n'), output.size() - 1) << "expected exactly one line, got:\n" << output;
    ASSERT_EQ(output.compare(0, prefix.size(), prefix), 0) << output;
    ASSERT_TRUE(EndsWith(output, suffix)) << output;
    const std::string file = output.substr(prefix.size(), output.size() - prefix.size() - suffix.size());
    EXPECT_TRUE(EndsWith(file, c.unit)) << file;
}

INSTANTIATE_TEST_SUITE_P(GLErrorCheck, CheckedCallTest, testing::ValuesIn(kCheckedCallCases),
                         [](const testing::TestParamInfo<CheckedCallCase>& info) { return info.param.name; });

} // namespace
} // namespace quorbel::test
