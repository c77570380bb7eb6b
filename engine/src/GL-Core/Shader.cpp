/*
 * Builds an OpenGL program from one text that holds both shader stages. The constructor needs a
 * live context. It loads the text from the embedded asset table or from disk, splits it at
 * "#shader" marker lines into vertex and fragment code, compiles each stage, then links and
 * validates the program. The uniform setters look up each name through a per-shader cache that
 * stores a location the first time a lookup succeeds. The destructor deletes the program only
 * while the context recorded at construction is still alive.
 */
#include "GL-Core/Shader.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include <glad/gl.h>
#include <glm/gtc/type_ptr.hpp>

#include "GL-Core/AssetFile.h"
#include "GL-Core/GLErrorCheck.h"
#include "GL-Core/NameForMessage.h"
#include "Renderer/EmbeddedAssets.h"

namespace quorbel {

namespace {

// Pairs a reserved name with its slot in g_EmbeddedAssets; LoadSource needs an exact,
// case-sensitive match.
struct BuiltInShader {
    const char* name;
    EmbeddedAssetIndex asset;
};

const BuiltInShader kBuiltInShaders[] = {
    {"@embed/Shaders/Basic", kBasicShaderAsset},
    {"@embed/Shaders/Texture", kTextureShaderAsset},
    {"@embed/Shaders/Text", kTextShaderAsset},
};

// Returns the file's bytes unchanged; binary mode keeps any "\r\n" intact for ParseShader to
// strip. Every way of failing to open the file throws the same runtime_error.
std::string ReadWholeFile(const std::string& path)
{
    const std::string cannotOpen =
        "[OpenGL Shader Processing] Could not open shader file: " + NameForMessage(path);
    if (!IsOpenableRegularFile(path))
        throw std::runtime_error(cannotOpen);
    std::ifstream file(path, std::ios::in | std::ios::binary);
    if (!file)
        throw std::runtime_error(cannotOpen);
    try {
        // Reads up to end of file, so an empty file gives an empty string.
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    } catch (const std::ios_base::failure&) {
        // A regular file can still fail its first read (an I/O error).
        throw std::runtime_error(cannotOpen);
    }
}

// Matches anywhere in the line, so "// #shader fragment" also switches the section.
bool Contains(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }

} // namespace

// The recorded generation lets the destructor tell whether the program still belongs to a live
// context.
Shader::Shader(const std::string& name)
    : m_FilePath(name), m_ContextGeneration(g_GLContextGeneration)
{
    // Without a context the GL entry points are not loaded: calling one would crash the process.
    if (!g_GLContextAlive)
        throw std::runtime_error("[OpenGL Shader Processing] No OpenGL context: call Application.init() first");

    // LoadSource throws before any GL object is created, so a missing file leaves nothing to clean
    // up.
    const ShaderSources sources = ParseShader(LoadSource(name));
    const unsigned int program = glCreateProgram();
    const unsigned int vs = CompileShader(GL_VERTEX_SHADER, sources.vertex);
    const unsigned int fs = CompileShader(GL_FRAGMENT_SHADER, sources.fragment);

    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glValidateProgram(program);
    // The linked program keeps its code; the stage objects are no longer needed.
    glDeleteShader(vs);
    glDeleteShader(fs);

    m_RendererID = program;
}

Shader::~Shader()
{
    // Returns without any GL call when no program was stored or its context is gone.
    if (m_RendererID == 0 || !GLContextIsAlive(m_ContextGeneration))
        return;
    // A program that is still current is only flagged for deletion, so it is unbound first to let
    // it be freed at once.
    glUseProgram(0);
    glDeleteProgram(m_RendererID);
    m_RendererID = 0;
}

void Shader::Bind() const { glUseProgram(m_RendererID); }

void Shader::SetUniform1i(const std::string& name, int value) { glUniform1i(GetUniformLocation(name), value); }

void Shader::SetUniform4f(const std::string& name, float v0, float v1, float v2, float v3)
{
    glUniform4f(GetUniformLocation(name), v0, v1, v2, v3);
}

void Shader::SetUniformMat4f(const std::string& name, const glm::mat4& matrix)
{
    glUniformMatrix4fv(GetUniformLocation(name), 1, GL_FALSE, glm::value_ptr(matrix));
}

// A location found once is served from m_UniformLocations afterwards. It returns -1 for an unknown
// name, and the glUniform* calls ignore -1.
int Shader::GetUniformLocation(const std::string& name)
{
    const auto cached = m_UniformLocations.find(name);
    if (cached != m_UniformLocations.end())
        return cached->second;

    const int location = glGetUniformLocation(m_RendererID, name.c_str());
    // Missing uniforms are not cached, so each set reports them again.
    if (location == -1) {
        std::fprintf(stderr, "[OpenGL Shader Uniform](%s) : Shader uniform %s doesn't exist !\n",
                     NameForMessage(m_FilePath).c_str(), name.c_str());
        return -1;
    }
    m_UniformLocations[name] = location;
    return location;
}

// Only the three exact built-in names read the embedded table; for example, "@embed/Shaders/Text"
// copies g_EmbeddedAssets[2]. Every other name is treated as a path.
std::string Shader::LoadSource(const std::string& name)
{
    for (const BuiltInShader& builtIn : kBuiltInShaders) {
        if (name == builtIn.name) {
            const EmbeddedAsset& asset = g_EmbeddedAssets[builtIn.asset];
            return std::string(reinterpret_cast<const char*>(asset.data), static_cast<std::size_t>(asset.size));
        }
    }
    return ReadWholeFile(name);
}

ShaderSources Shader::ParseShader(const std::string& source)
{
    static const std::string kByteOrderMark = "\xEF\xBB\xBF";
    // compare() with position 0 is valid even on a short or empty text: an empty source does not
    // match the mark, so start is 0.
    const std::size_t start = source.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0 ? kByteOrderMark.size() : 0;

    ShaderSources sources;
    std::string* section = nullptr;
    std::size_t lineStart = start;
    // Trace "#shader vertex\r\nvoid main(){}": the header selects sources.vertex and the second
    // line becomes "void main(){}\n". Lines before the first header are dropped. A header naming
    // neither stage keeps the current section.
    while (lineStart < source.size()) {
        std::size_t lineEnd = source.find('\n', lineStart);
        if (lineEnd == std::string::npos)
            lineEnd = source.size();
        std::string line = source.substr(lineStart, lineEnd - lineStart);
        // After a last line with no newline, lineStart passes size() and the loop ends.
        lineStart = lineEnd + 1;

        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (Contains(line, "#shader")) {
            if (Contains(line, "vertex"))
                section = &sources.vertex;
            else if (Contains(line, "fragment"))
                section = &sources.fragment;
        } else if (section) {
            // Each kept line gets a '\n', including a last line that had none.
            section->append(line).push_back('\n');
        }
    }
    return sources;
}

// Passes an explicit length, so the driver reads exactly source.size() bytes. On success it
// returns the shader object. On failure it prints the log, deletes the object and returns 0.
unsigned int Shader::CompileShader(unsigned int type, const std::string& source)
{
    const unsigned int id = glCreateShader(type);
    const char* text = source.data();
    const GLint length = static_cast<GLint>(source.size());
    glShaderSource(id, 1, &text, &length);
    glCompileShader(id);

    GLint status = 0;
    glGetShaderiv(id, GL_COMPILE_STATUS, &status);
    if (status != 0)
        return id;

    GLint logLength = 0;
    glGetShaderiv(id, GL_INFO_LOG_LENGTH, &logLength);
    // One extra character keeps the buffer terminated when the driver reports no log.
    std::vector<char> log(static_cast<std::size_t>(logLength > 0 ? logLength : 0) + 1, '\0');
    if (logLength > 0)
        glGetShaderInfoLog(id, logLength, nullptr, log.data());
    std::fprintf(stderr, "[OpenGL Shader Compilation] %s shader compilation failed! Error :\n%s\n",
                 type == GL_VERTEX_SHADER ? "Vertex" : "Fragment", log.data());
    glDeleteShader(id);
    return 0;
}

} // namespace quorbel
