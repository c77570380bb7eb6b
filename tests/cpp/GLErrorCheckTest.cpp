/*
 * Tests the one-line report that GL_CHECKED writes to stderr when a GL call fails. Some cases
 * provoke real GL errors through IndexBuffer, Texture and VertexArray. Each expects one line with
 * the error code, the call's source text, the build path of the wrapper's source file and its
 * line. The other cases swap glad's glGetError pointer for a stub through EveryCheckedCallFails,
 * so every checked call in a wrapper operation reports. The operation's expected lines are then
 * checked in order. Objects whose set-up and clean-up should stay silent must be created before
 * the stub scope and destroyed after it.
 */
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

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
    // The size test comes first, so the start offset cannot wrap below zero: text "ab" with suffix
    // "abc" is false without calling compare.
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

TEST_F(GLErrorCheckTest, FailingCallPrintsOneLineWithItsTextFileAndGivenLine)
{
    // The first macro argument is the line that gets printed, so the report ends in " : 7". 0xFFFF
    // is no capability, so glEnable raises GL_INVALID_ENUM (1280).
    const std::string output = CapturedStderr([] { GL_CHECKED(7, glEnable(0xFFFF)); });

    EXPECT_EQ(output, std::string("[OpenGL Error] (1280) : glEnable(0xFFFF) ") + __FILE__ + " : 7\n");
    // The checked call read the error when it reported it, so none is left pending for later
    // tests.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GLErrorCheckTest, SucceedingCallPrintsNothing)
{
    // GL_BLEND is a valid capability, so the check finds no error and writes nothing.
    EXPECT_EQ(CapturedStderr([] { GL_CHECKED(7, glEnable(GL_BLEND)); }), "");
}

TEST_F(GLErrorCheckTest, ErrorPendingFromAnUncheckedCallIsDiscardedSilently)
{
    const std::string output = CapturedStderr([] {
        // This unchecked call leaves GL_INVALID_ENUM pending. The buffer's checked calls must drop
        // it without blaming their own call, and leave nothing pending, as the checks below
        // require.
        glEnable(0xFFFF);
        IndexBuffer buffer(nullptr, 0, GL_STATIC_DRAW);
    });

    EXPECT_EQ(output, "");
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// One real failure: provoke triggers it, code is the GL error number expected, callText the
// macro's text of the failing call, unit the end of its source path, and line the line it reports.
struct CheckedCallCase {
    const char* name;
    std::function<void()> provoke;
    unsigned int code;
    std::string callText;
    std::string unit;
    int line;
};

// Builds a vertex array with a 64-byte empty buffer and the attribute that push adds. AddBuffer
// then passes that attribute's count and type straight to the attribute pointer call.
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
    // The std::function is passed as the Call that CapturedStderr invokes, so its output is
    // captured.
    const std::string output = CapturedStderr(c.provoke);

    // The file part is the path the build uses for the source, so only its end is fixed.
    const std::string prefix = "[OpenGL Error] (" + std::to_string(c.code) + ") : " + c.callText + " ";
    const std::string suffix = " : " + std::to_string(c.line) + "\n";
    // The only newline must be the last character, which allows one line and no more.
    ASSERT_EQ(output.find('\n'), output.size() - 1) << "expected exactly one line, got:\n" << output;
    ASSERT_EQ(output.compare(0, prefix.size(), prefix), 0) << output;
    ASSERT_TRUE(EndsWith(output, suffix)) << output;
    // Cuts out what lies between prefix and suffix. "[OpenGL Error] (1280) : X
    // /src/GL-Core/Texture.cpp : 40\n" gives "/src/GL-Core/Texture.cpp".
    const std::string file = output.substr(prefix.size(), output.size() - prefix.size() - suffix.size());
    EXPECT_TRUE(EndsWith(file, c.unit)) << file;
}

// The name generator turns each case's name into its test name, so a failure names the case, for
// example IndexUploadWithBadUsage.
INSTANTIATE_TEST_SUITE_P(GLErrorCheck, CheckedCallTest, testing::ValuesIn(kCheckedCallCases),
                         [](const testing::TestParamInfo<CheckedCallCase>& info) { return info.param.name; });

// Makes every checked call report an error while it lives: glGetError answers
// "no error" to the flush before each call and GL_INVALID_OPERATION to the
// read after it. Only the checked calls read errors, so each prints one line.
class EveryCheckedCallFails {
public:
    // Saves glad's real glGetError pointer so the destructor can put it back. It resets the shared
    // toggle so every scope starts its answers from the same point.
    EveryCheckedCallFails() : m_Real(glad_glGetError)
    {
        s_AfterCall = false;
        glad_glGetError = &Answer;
    }
    // Restoring here means objects destroyed after the scope read real errors and print nothing.
    ~EveryCheckedCallFails() { glad_glGetError = m_Real; }
    EveryCheckedCallFails(const EveryCheckedCallFails&) = delete;
    EveryCheckedCallFails& operator=(const EveryCheckedCallFails&) = delete;

private:
    static GLenum GLAD_API_PTR Answer()
    {
        // Alternates answers on every read: the first read after construction gets
        // GL_INVALID_OPERATION, the next GL_NO_ERROR, then GL_INVALID_OPERATION again, and so on.
        s_AfterCall = !s_AfterCall;
        return s_AfterCall ? GL_INVALID_OPERATION : GL_NO_ERROR;
    }

    // Static because Answer is installed as a plain function pointer and has no object to read.
    static bool s_AfterCall;
    PFNGLGETERRORPROC m_Real;
};

bool EveryCheckedCallFails::s_AfterCall = false;

// One expected report line: the call's source text, the end of its source path, and the line it
// reports.
struct WrappedCall {
    std::string callText;
    std::string unit;
    int line;
};

struct WrapperOperationCase {
    const char* name;
    // Runs one operation with failing checks. Objects made before the
    // EveryCheckedCallFails scope outlive it, so their set-up and clean-up
    // print nothing.
    std::function<void()> run;
    std::vector<WrappedCall> calls;
};

const char* const kIndexBuffer = "GL-Core/IndexBuffer.cpp";
const char* const kVertexArray = "GL-Core/VertexArray.cpp";
const char* const kTexture = "GL-Core/Texture.cpp";

// Every expected line carries 1282, GL_INVALID_OPERATION, the stub's error. Lines are listed in
// the order the operation makes its checked calls.
const WrapperOperationCase kWrapperOperationCases[] = {
    {"IndexBufferConstructor",
     [] {
         // Declared before the stub scope, so the buffer is destroyed after the real glGetError is
         // back and its delete prints nothing.
         std::unique_ptr<IndexBuffer> buffer;
         EveryCheckedCallFails failing;
         buffer = std::make_unique<IndexBuffer>(nullptr, 0, GL_STATIC_DRAW);
     },
     {{"glGenBuffers(1, &m_RendererID)", kIndexBuffer, 13},
      {"glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_RendererID)", kIndexBuffer, 14},
      {"glBufferData(GL_ELEMENT_ARRAY_BUFFER, count * sizeof(unsigned int), data, usage)", kIndexBuffer, 15}}},
    {"IndexBufferDestructor",
     [] {
         auto buffer = std::make_unique<IndexBuffer>(nullptr, 0, GL_STATIC_DRAW);
         EveryCheckedCallFails failing;
         // Reset inside the scope, so the destructor's delete call is the one that reports.
         buffer.reset();
     },
     {{"glDeleteBuffers(1, &m_RendererID)", kIndexBuffer, 25}}},
    {"IndexBufferReleaseThenDestructor",
     [] {
         auto buffer = std::make_unique<IndexBuffer>(nullptr, 0, GL_STATIC_DRAW);
         EveryCheckedCallFails failing;
         buffer->Release();
         // Release and the later destruction together print one delete line, so the buffer is
         // deleted only once across both.
         buffer.reset();
     },
     {{"glDeleteBuffers(1, &m_RendererID)", kIndexBuffer, 25}}},
    {"IndexBufferSetData",
     [] {
         const unsigned int indices[] = {0, 1, 2};
         auto buffer = std::make_unique<IndexBuffer>(nullptr, 0, GL_STATIC_DRAW);
         EveryCheckedCallFails failing;
         // SetData rebinds the buffer and uploads with GL_DYNAMIC_DRAW, whatever usage the
         // constructor got.
         buffer->SetData(indices, 3);
     },
     {{"glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_RendererID)", kIndexBuffer, 32},
      {"glBufferData(GL_ELEMENT_ARRAY_BUFFER, count * sizeof(unsigned int), data, GL_DYNAMIC_DRAW)", kIndexBuffer,
       33}}},
    {"IndexBufferBind",
     [] {
         auto buffer = std::make_unique<IndexBuffer>(nullptr, 0, GL_STATIC_DRAW);
         EveryCheckedCallFails failing;
         buffer->Bind();
     },
     {{"glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_RendererID)", kIndexBuffer, 38}}},
    {"IndexBufferUnbind",
     [] {
         auto buffer = std::make_unique<IndexBuffer>(nullptr, 0, GL_STATIC_DRAW);
         EveryCheckedCallFails failing;
         buffer->Unbind();
     },
     {{"glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0)", kIndexBuffer, 43}}},
    {"VertexArrayConstructor",
     [] {
         std::unique_ptr<VertexArray> array;
         EveryCheckedCallFails failing;
         array = std::make_unique<VertexArray>();
     },
     {{"glGenVertexArrays(1, &m_RendererID)", kVertexArray, 14}}},
    {"VertexArrayDestructor",
     [] {
         auto array = std::make_unique<VertexArray>();
         EveryCheckedCallFails failing;
         array.reset();
     },
     {{"glDeleteVertexArrays(1, &m_RendererID)", kVertexArray, 24}}},
    {"VertexArrayBind",
     [] {
         auto array = std::make_unique<VertexArray>();
         EveryCheckedCallFails failing;
         array->Bind();
     },
     {{"glBindVertexArray(m_RendererID)", kVertexArray, 50}}},
    {"VertexArrayUnbind",
     [] {
         auto array = std::make_unique<VertexArray>();
         EveryCheckedCallFails failing;
         array->Unbind();
     },
     {{"glBindVertexArray(0)", kVertexArray, 55}}},
    {"VertexArrayAddBufferFloatThenInteger",
     [] {
         auto array = std::make_unique<VertexArray>();
         VertexBuffer vertexBuffer(nullptr, 64, GL_STATIC_DRAW);
         VertexBufferLayout layout;
         layout.Push<float>(2);
         layout.Push<int>(1);
         EveryCheckedCallFails failing;
         array->AddBuffer(vertexBuffer, layout);
     },
     {{"glBindVertexArray(m_RendererID)", kVertexArray, 50},
      {"glEnableVertexAttribArray(i)", kVertexArray, 37},
      {"glVertexAttribPointer(i, element.count, element.type, element.normalized, layout.GetStride(), "
       "reinterpret_cast<void *>(static_cast<uintptr_t>(element.offset)))",
       kVertexArray, 43},
      {"glEnableVertexAttribArray(i)", kVertexArray, 37},
      {"glVertexAttribIPointer(i, element.count, element.type, layout.GetStride(), "
       "reinterpret_cast<void *>(static_cast<uintptr_t>(element.offset)))",
       kVertexArray, 40}}},
    {"TextureLoad",
     [] {
         auto texture = std::make_unique<Texture>();
         EveryCheckedCallFails failing;
         texture->Load("@embed/Textures/No");
     },
     {{"glGenTextures(1, &m_RendererID)", kTexture, 21},
      {"glBindTexture(GL_TEXTURE_2D, m_RendererID)", kTexture, 22},
      {"glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR)", kTexture, 24},
      {"glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR)", kTexture, 25},
      {"glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE)", kTexture, 26},
      {"glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE)", kTexture, 27},
      {"glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, m_Width, m_Height, 0, GL_RGBA, GL_UNSIGNED_BYTE, m_LocalBuffer)",
       kTexture, 29},
      {"glBindTexture(GL_TEXTURE_2D, 0)", kTexture, 30}}},
    {"TextureBind",
     [] {
         auto texture = std::make_unique<Texture>();
         // Loaded before the stub scope, so only Bind's two calls report: selecting unit 1, then
         // binding the texture.
         texture->Load("@embed/Textures/No");
         EveryCheckedCallFails failing;
         texture->Bind(1);
     },
     {{"glActiveTexture(GL_TEXTURE0 + slot)", kTexture, 40},
      {"glBindTexture(GL_TEXTURE_2D, m_RendererID)", kTexture, 41}}},
    {"TextureDestructor",
     [] {
         auto texture = std::make_unique<Texture>();
         texture->Load("@embed/Textures/No");
         EveryCheckedCallFails failing;
         texture.reset();
     },
     {{"glBindTexture(GL_TEXTURE_2D, 0)", kTexture, 46}, {"glDeleteTextures(1, &m_RendererID)", kTexture, 65}}},
};

class WrapperOperationTest : public GLContextTest, public testing::WithParamInterface<WrapperOperationCase> {};

TEST_P(WrapperOperationTest, EachCheckedCallPrintsItsTextAndLine)
{
    const WrapperOperationCase& c = GetParam();
    // Each stderr line is read separately and matched in turn against the expected calls.
    std::istringstream output(CapturedStderr(c.run));

    std::string printed;
    for (const WrappedCall& call : c.calls) {
        SCOPED_TRACE(call.callText);
        ASSERT_TRUE(std::getline(output, printed)) << "no line printed";
        const std::string prefix = "[OpenGL Error] (1282) : " + call.callText + " ";
        // No trailing newline here, because getline has already removed it.
        const std::string suffix = " : " + std::to_string(call.line);
        ASSERT_EQ(printed.compare(0, prefix.size(), prefix), 0) << printed;
        ASSERT_TRUE(EndsWith(printed, suffix)) << printed;
        const std::string file = printed.substr(prefix.size(), printed.size() - prefix.size() - suffix.size());
        EXPECT_TRUE(EndsWith(file, call.unit)) << file;
    }
    // Any line beyond the expected calls means an unexpected checked call, or a repeated report.
    EXPECT_FALSE(std::getline(output, printed)) << "unexpected line: " << printed;
}

INSTANTIATE_TEST_SUITE_P(GLErrorCheck, WrapperOperationTest, testing::ValuesIn(kWrapperOperationCases),
                         [](const testing::TestParamInfo<WrapperOperationCase>& info) { return info.param.name; });

} // namespace
} // namespace quorbel::test
