#include "Runtime/Shaders/ShaderPropertySheet.h"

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

void ShaderPropertySheet::Clear()
{
    m_Floats.clear();
    m_Textures.clear();
}

ShaderPropertySheet& GetGlobalShaderProperties()
{
    static ShaderPropertySheet s_Sheet;
    return s_Sheet;
}
