#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>
#include <map>
#include <set>
#include <vector>

// Shader property values by property name id: float values (scalars, vectors and matrices as
// runs of floats) and textures with their dimension.
class ShaderPropertySheet
{
public:
    struct TextureValue
    {
        TextureID texture;
        int dimension = kTexDim2D;
    };

    void SetFloats(int nameID, const float* values, int count);
    // The values of a property and how many floats it holds; null when absent.
    const float* GetFloats(int nameID, int* count) const;
    void SetTextureProperty(int nameID, TextureID texture, int dimension);
    const TextureValue* GetTexture(int nameID) const;
    // The texture's "_ST", "_TexelSize" and "_HDR" vectors: vector properties named after the
    // texture, marked as belonging to it.
    void SetTextureAuxVector(int textureNameID, const char* suffix, const float value[4]);
    // Whether the vector property is one of a texture's auxiliary vectors.
    bool IsAuxiliary(int nameID) const { return m_Auxiliary.count(nameID) != 0; }
    // A new texture property with no texture and its default auxiliary vectors: scale (1, 1)
    // and offset (0, 0), texel size (1, 1, 1, 1), no decoding.
    void AddTexture(int nameID, int dimension);
    // The texture's "_ST": scale within 0.000001 of (1, 1) is stored as exactly (1, 1), an
    // offset within 0.000001 of (0, 0) as exactly (0, 0).
    void SetTextureScaleOffset(int textureNameID, const float scale[2], const float offset[2]);
    // One of the four components (scale x, scale y, offset x, offset y), by the same rule.
    void SetTextureScaleOffsetComponent(int textureNameID, int component, float value);
    bool IsEmpty() const { return m_Floats.empty() && m_Textures.empty(); }
    bool HasProperty(int nameID) const { return m_Floats.count(nameID) != 0 || m_Textures.count(nameID) != 0; }

    template<class Visitor>
    void ForEachFloats(Visitor&& visit) const
    {
        for (const auto& entry : m_Floats)
            visit(entry.first, entry.second.data(), int(entry.second.size()));
    }
    template<class Visitor>
    void ForEachTexture(Visitor&& visit) const
    {
        for (const auto& entry : m_Textures)
            visit(entry.first);
    }
    void Clear();

private:
    std::map<int, std::vector<float>> m_Floats;
    std::map<int, TextureValue> m_Textures;
    std::set<int> m_Auxiliary;
};

// The name ID of a texture's auxiliary vector, "<texture name><suffix>".
int GetTextureAuxVectorID(int textureNameID, const char* suffix);

// The sheet of global shader properties.
ShaderPropertySheet& GetGlobalShaderProperties();
