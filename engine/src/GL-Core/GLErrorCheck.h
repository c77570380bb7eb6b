#pragma once

namespace quorbel {

// True exactly while the context created by Application::Init exists; GPU
// objects that outlive the window must not touch a dead context.
extern bool g_GLContextAlive;

// Counts the contexts made current so far. A shader or texture can outlive
// its context inside a world the script still holds; its GL name then means
// nothing (or another object) in a later context and must not be deleted.
extern unsigned int g_GLContextGeneration;

inline bool GLContextIsAlive(unsigned int generation)
{
    return g_GLContextAlive && generation == g_GLContextGeneration;
}

void GLDiscardErrors();
void GLReportError(const char* callText, const char* file, int line);

// Runs one GL call between an error flush and a single error read.
template <typename Call>
void GLErrorCheck(Call&& call, const char* callText, const char* file, int line)
{
    GLDiscardErrors();
    call();
    GLReportError(callText, file, line);
}

} // namespace quorbel

// The line is passed explicitly: the reported numbers are fixed per call,
// independent of where the call sits in its file.
#define GL_CHECKED(line, call) ::quorbel::GLErrorCheck([&] { call; }, #call, __FILE__, line)
