#include "Runtime/Shaders/ShaderPropertySheet.h"

#include "Runtime/Shaders/FastPropertyName.h"

#include <algorithm>
#include <cmath>
#include <string>

void ShaderPropertySheet::SetFloats(int nameID, const float* values, int count)
{
    m_Floats[nameID].assign(values, values + (count > 0 ? count : 0));
}

const float* ShaderPropertySheet::GetFloats(int nameID, int* count) const
{
    auto found = m_Floats.find(nameID);
    if (found == m_Floats.end())
        return nullptr;
    *count = int(found->second.size());
    return found->second.data();
}

void ShaderPropertySheet::SetTextureProperty(int nameID, TextureID texture, int dimension)
{
    m_Textures[nameID] = TextureValue {texture, dimension};
}

const ShaderPropertySheet::TextureValue* ShaderPropertySheet::GetTexture(int nameID) const
{
    auto found = m_Textures.find(nameID);
    return found != m_Textures.end() ? &found->second : nullptr;
}

void ShaderPropertySheet::SetTextureAuxVector(int textureNameID, const char* suffix, const float value[4])
{
    const int id = GetTextureAuxVectorID(textureNameID, suffix);
    SetFloats(id, value, 4);
    m_Auxiliary.insert(id);
}

void ShaderPropertySheet::AddTexture(int nameID, int dimension)
{
    SetTextureProperty(nameID, TextureID(), dimension);
    const float scaleOffset[4] = {1, 1, 0, 0};
    const float texelSize[4] = {1, 1, 1, 1};
    const float decode[4] = {1, 1, 0, 0};
    SetTextureAuxVector(nameID, "_ST", scaleOffset);
    SetTextureAuxVector(nameID, "_TexelSize", texelSize);
    SetTextureAuxVector(nameID, "_HDR", decode);
}

void ShaderPropertySheet::SetTextureScaleOffset(int textureNameID, const float scale[2], const float offset[2])
{
    float value[4] = {scale[0], scale[1], offset[0], offset[1]};
    constexpr float kSnap = 0.000001f;
    if (std::fabs(value[0] - 1.0f) <= kSnap && std::fabs(value[1] - 1.0f) <= kSnap)
        value[0] = value[1] = 1.0f;
    if (std::fabs(value[2]) <= kSnap && std::fabs(value[3]) <= kSnap)
        value[2] = value[3] = 0.0f;
    SetTextureAuxVector(textureNameID, "_ST", value);
}

void ShaderPropertySheet::SetTextureScaleOffsetComponent(int textureNameID, int component, float value)
{
    if (component < 0 || component > 3)
        return;
    float current[4] = {1, 1, 0, 0};
    int count = 0;
    if (const float* stored = GetFloats(GetTextureAuxVectorID(textureNameID, "_ST"), &count); stored != nullptr && count == 4)
        std::copy(stored, stored + 4, current);
    current[component] = value;
    SetTextureScaleOffset(textureNameID, current, current + 2);
}

void ShaderPropertySheet::Clear()
{
    m_Floats.clear();
    m_Textures.clear();
    m_Auxiliary.clear();
}

int GetTextureAuxVectorID(int textureNameID, const char* suffix)
{
    return ShaderLab::GetPropertyID((std::string(ShaderLab::GetPropertyName(textureNameID)) + suffix).c_str());
}

ShaderPropertySheet& GetGlobalShaderProperties()
{
    static ShaderPropertySheet s_Sheet;
    return s_Sheet;
}
