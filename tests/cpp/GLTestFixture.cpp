#include "GLTestFixture.h"

#include <cstdlib>
#include <filesystem>

#include <GLFW/glfw3.h>

#if defined(QUORBEL_KEEP_LIBRARIES_LOADED)
// glfwTerminate unloads the GL driver, and the leak checker cannot name the
// code of an unloaded library: the driver's own leftovers would show up as
// "<unknown module>" and could not be told apart from ours. Sanitizer builds
// of the tests therefore never unload a library; this definition takes the
// place of the C library's dlclose for the whole test process.
extern "C" int dlclose(void*)
{
    return 0;
}
#endif

#include "GL-Core/GLErrorCheck.h"

namespace quorbel::test {

GLFWwindow* GLContextTest::s_Window = nullptr;
std::string GLContextTest::s_SkipReason;

namespace {

// The engine's default font path is relative to the working directory. Every
// test runs in the build directory, which holds that font, wherever the
// binary was started from.
[[maybe_unused]] const bool g_InBuildDirectory = [] {
    std::filesystem::current_path(QUORBEL_BUILD_DIR);
    return true;
}();

std::string g_LastGLFWError;

void RecordGLFWError(int code, const char* description)
{
    g_LastGLFWError = "GLFW error " + std::to_string(code) + ": " + description;
}

} // namespace

// The test script sets QUORBEL_REQUIRE_DISPLAY so that a broken display fails
// the run instead of quietly skipping every GL test.
bool DisplayIsRequired()
{
    const char* required = std::getenv("QUORBEL_REQUIRE_DISPLAY");
    return required != nullptr && std::string(required) == "1";
}

void GLContextTest::SetUpTestSuite()
{
    s_SkipReason.clear();
    glfwSetErrorCallback(RecordGLFWError);
    if (!glfwInit()) {
        s_SkipReason = "no display for an OpenGL context (" + g_LastGLFWError + ")";
        return;
    }
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    s_Window = glfwCreateWindow(kWindowSize, kWindowSize, "quorbel tests", nullptr, nullptr);
    if (s_Window == nullptr) {
        s_SkipReason = "cannot create an OpenGL 3.3 core context (" + g_LastGLFWError + ")";
        glfwTerminate();
        return;
    }
    glfwMakeContextCurrent(s_Window);
    if (gladLoadGL(glfwGetProcAddress) == 0) {
        s_SkipReason = "glad could not load the OpenGL entry points";
        TearDownTestSuite();
        return;
    }
    g_GLContextAlive = true;
}

void GLContextTest::TearDownTestSuite()
{
    g_GLContextAlive = false;
    if (s_Window != nullptr) {
        glfwDestroyWindow(s_Window);
        s_Window = nullptr;
        glfwTerminate();
    }
    glfwSetErrorCallback(nullptr);
}

void GLContextTest::SetUp()
{
    if (s_SkipReason.empty()) {
        return;
    }
    if (DisplayIsRequired()) {
        GTEST_FAIL() << s_SkipReason;
    }
    GTEST_SKIP() << s_SkipReason;
}

Pixel GLContextTest::ReadPixel(int x, int y)
{
    Pixel pixel{};
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
    return pixel;
}

} // namespace quorbel::test
