#pragma once

#include <string>
#include <unordered_map>

#include <glm/glm.hpp>

namespace quorbel {

struct ShaderSources {
    std::string vertex;
    std::string fragment;
};

class Shader {
public:
    // name: a built-in shader name or a file path.
    explicit Shader(const std::string& name);
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    void Bind() const;
    void SetUniform1i(const std::string& name, int value);
    void SetUniform4f(const std::string& name, float v0, float v1, float v2, float v3);
    void SetUniformMat4f(const std::string& name, const glm::mat4& matrix);
    int GetUniformLocation(const std::string& name);

    static std::string LoadSource(const std::string& name);
    static ShaderSources ParseShader(const std::string& source);
    // Returns 0 when compilation fails (after printing the driver's log).
    static unsigned int CompileShader(unsigned int type, const std::string& source);

    unsigned int GetRendererID() const { return m_RendererID; }
    const std::string& GetFilePath() const { return m_FilePath; }

private:
    std::string m_FilePath;
    unsigned int m_RendererID = 0;
    std::unordered_map<std::string, int> m_UniformLocations;
    unsigned int m_ContextGeneration;  // the context m_RendererID belongs to
};

} // namespace quorbel
