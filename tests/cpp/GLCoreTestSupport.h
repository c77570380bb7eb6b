#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include "GL-Core/GLErrorCheck.h"

namespace quorbel::test {

// Everything that call writes to the standard error stream.
template <typename Call>
std::string CapturedStderr(Call&& call)
{
    testing::internal::CaptureStderr();
    call();
    return testing::internal::GetCapturedStderr();
}

// Pretends the GL context is gone (as after Application::Quit) while it lives.
class ContextGoneScope {
public:
    ContextGoneScope() : m_Saved(g_GLContextAlive) { g_GLContextAlive = false; }
    ~ContextGoneScope() { g_GLContextAlive = m_Saved; }
    ContextGoneScope(const ContextGoneScope&) = delete;
    ContextGoneScope& operator=(const ContextGoneScope&) = delete;

private:
    bool m_Saved;
};

// A fresh directory for the files of one test, removed with everything in it.
class TempDir {
public:
    TempDir()
    {
        std::random_device random;
        m_Path = std::filesystem::temp_directory_path() / ("quorbel-test-" + std::to_string(random()));
        std::filesystem::create_directories(m_Path);
    }
    ~TempDir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_Path, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // Writes bytes as they are (no newline translation) and returns the file's path.
    std::string Write(const std::string& name, const std::string& bytes) const
    {
        const std::filesystem::path path = m_Path / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    std::string Path() const { return m_Path.string(); }

private:
    std::filesystem::path m_Path;
};

struct UnopenablePath {
    std::string kind;
    std::string path;
};

// Names that must be refused like a missing file. goodFile is a readable file
// of the asset's type: the NUL case names it before the NUL, so a loader that
// cuts the name there opens a real file instead of failing. Reading the
// device would not end, and opening the FIFO would block.
inline std::vector<UnopenablePath> UnopenablePaths(const TempDir& dir, const std::string& goodFile)
{
    using namespace std::string_literals;
    std::vector<UnopenablePath> paths = {
        {"embedded NUL", goodFile + "\0.missing"s},
        {"directory", dir.Path()},
    };
#if !defined(_WIN32)
    if (std::filesystem::exists("/dev/zero"))
        paths.push_back({"device", "/dev/zero"});
    const std::string fifo = dir.Path() + "/fifo";
    if (mkfifo(fifo.c_str(), 0600) == 0)
        paths.push_back({"FIFO", fifo});
    else
        ADD_FAILURE() << "cannot make a FIFO in " << dir.Path();
#endif
    return paths;
}

} // namespace quorbel::test
