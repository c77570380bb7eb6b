#pragma once

#include <array>
#include <string>

#include <glad/gl.h>
#include <gtest/gtest.h>

struct GLFWwindow;

namespace quorbel::test {

using Pixel = std::array<unsigned char, 4>;

// True when the test script asks for a working display (QUORBEL_REQUIRE_DISPLAY=1):
// a missing display then fails the run instead of skipping.
bool DisplayIsRequired();

// Opens one hidden 64x64 window with an OpenGL 3.3 core context for the whole
// suite and loads glad. Without a display every test of the suite is skipped.
class GLContextTest : public ::testing::Test {
public:
    static constexpr int kWindowSize = 64;

    static void SetUpTestSuite();
    static void TearDownTestSuite();

protected:
    void SetUp() override;

    static GLFWwindow* Window() { return s_Window; }

    // Reads one RGBA pixel of the back buffer; (0, 0) is the bottom left.
    static Pixel ReadPixel(int x, int y);

private:
    static GLFWwindow* s_Window;
    static std::string s_SkipReason;
};

} // namespace quorbel::test
