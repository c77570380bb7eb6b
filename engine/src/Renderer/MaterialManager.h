#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "GL-Core/Shader.h"
#include "GL-Core/Texture.h"

namespace quorbel {

using MaterialHandle = std::uint32_t;
using ShaderHandle = std::uint32_t;
using TextureHandle = std::uint32_t;

struct MaterialDesc {
    std::string shaderPath;
    bool hasTexture = false;
    std::string texturePath;
    std::int32_t textureSlot = 0;
};

struct Material {
    ShaderHandle shader = 0;
    TextureHandle texture = 0;
};

class MaterialManager {
public:
    MaterialManager();

    MaterialHandle Register(const MaterialDesc& desc, const MaterialHandle& handle);
    void Build(const MaterialHandle& handle);
    MaterialDesc* GetDesc(const MaterialHandle& handle);
    // The mutable material counts as changed (see GetVersion); reading uses the const one.
    Material& Get(const MaterialHandle& handle);
    const Material& Get(const MaterialHandle& handle) const;
    Shader* GetShader(const ShaderHandle& handle);
    Texture* GetTexture(const TextureHandle& handle);
    void Reset();
    void LoadDefaultTexture();

    // Changes whenever a material may have changed: built, reset, or handed
    // out mutable. State derived from the materials is kept only while it holds.
    std::uint64_t GetVersion() const { return m_Version; }

private:
    std::unordered_map<MaterialHandle, Material> m_Materials;
    std::unordered_map<MaterialHandle, std::unique_ptr<MaterialDesc>> m_Descs;
    std::unordered_map<TextureHandle, std::unique_ptr<Texture>> m_Textures;
    std::unordered_map<std::string, TextureHandle> m_TexturePaths;
    std::unordered_map<ShaderHandle, std::unique_ptr<Shader>> m_Shaders;
    std::unordered_map<std::string, ShaderHandle> m_ShaderPaths;
    TextureHandle m_NextTextureHandle = 1;
    ShaderHandle m_NextShaderHandle = 1;
    TextureHandle m_DefaultTextureHandle = 0;
    std::uint64_t m_Version = 0;
};

} // namespace quorbel
