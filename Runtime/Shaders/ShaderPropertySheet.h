#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>
#include <map>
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
};

// The sheet of global shader properties.
ShaderPropertySheet& GetGlobalShaderProperties();
