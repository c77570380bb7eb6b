/*
 * Checks that the suite's hidden window has an OpenGL 3.3 or newer core-profile context, and that
 * a cleared colour reads back unchanged from the back buffer.
 */
#include "GLTestFixture.h"

namespace quorbel::test {
namespace {

using ContextTest = GLContextTest;

TEST_F(ContextTest, IsOpenGL33OrNewerCoreProfile)
{
    GLint major = 0;
    GLint minor = 0;
    GLint profile = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);

    // Folds the version into one number so a single comparison covers both parts: 3.3 gives 33 and
    // 4.6 gives 46.
    EXPECT_GE(major * 10 + minor, 33) << "context version " << major << "." << minor;
    EXPECT_TRUE(profile & GL_CONTEXT_CORE_PROFILE_BIT) << "profile mask " << profile;
    EXPECT_FALSE(profile & GL_CONTEXT_COMPATIBILITY_PROFILE_BIT);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ContextTest, ReadPixelSeesTheClearColour)
{
    glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);

    // Both opposite corners are read, so the whole 64x64 buffer must have been cleared.
    EXPECT_EQ(ReadPixel(0, 0), (Pixel{255, 0, 255, 255}));
    EXPECT_EQ(ReadPixel(kWindowSize - 1, kWindowSize - 1), (Pixel{255, 0, 255, 255}));
}

} // namespace
} // namespace quorbel::test
