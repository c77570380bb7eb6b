#include "GL-Core/GLErrorCheck.h"

#include <cstdio>

#include <glad/gl.h>

namespace quorbel {

bool g_GLContextAlive = false;
unsigned int g_GLContextGeneration = 0;

void GLDiscardErrors()
{
    // Errors left by unchecked calls must not be blamed on the next checked one.
    while (glGetError() != GL_NO_ERROR) {
    }
}

void GLReportError(const char* callText, const char* file, int line)
{
    const GLenum code = glGetError();
    if (code == GL_NO_ERROR)
        return;
    std::fprintf(stderr, "[OpenGL Error] (%u) : %s %s : %d\n", static_cast<unsigned int>(code), callText, file,
                 line);
    std::fflush(stderr);
}

} // namespace quorbel
