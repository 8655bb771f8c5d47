#include "Runtime/Shaders/ShaderPropertySheet.h"

#include "Runtime/Shaders/FastPropertyName.h"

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
