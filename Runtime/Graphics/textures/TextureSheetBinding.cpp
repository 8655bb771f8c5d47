// The property sheet's setters that read a texture object: they live with the textures, whose
// decode table they use.
#include "Runtime/Graphics/textures/Texture.h"
#include "Runtime/Graphics/textures/TextureDecodeValues.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

// Fills the record at recordOffset from the texture, then writes the texel-size and decode vectors
// that go with it. A null texture clears the binding instead.
void ShaderPropertySheet::SetTextureFromObject(int recordOffset, const TextureNameRecord& names, const Texture* texture, TextureIDSource source)
{
    if (texture == nullptr)
    {
        ClearTextureBindingAt(recordOffset, names);
        return;
    }
    // Picks the ID and the size together, so the width and height given to the shader describe the
    // texture that is bound.
    const bool stored = source == kStoredTextureID;
    const TextureID id = stored ? texture->GetTextureID() : texture->GetUnscaledTextureID();
    const int width = stored ? texture->GetGLWidth() : texture->GetDataWidth();
    const int height = stored ? texture->GetGLHeight() : texture->GetDataHeight();
    // This is a local copy; the changes reach the sheet only through WriteTextureRecord.
    TextureBindingRecord record = ReadTextureRecord(recordOffset);
    AssignTextureProperty(record, id, texture->GetDimension(), texture->GetBindingExtra(), texture->IsMultisampled() ? 1 : 0, names.nameID);
    WriteTextureRecord(recordOffset, record);
    // The stored pair, not a type's own answer.
    const Vector2f texel = texture->Texture::GetTexelSize();
    const float texelSize[4] = {texel.x, texel.y, float(width), float(height)};
    WriteTextureAuxVector(recordOffset, names, kAuxTexelSize, texelSize);
    // Linear values need both a linear project and a texture whose stored colour space is not 0.
    const bool linear = IsLinearColorSpace() && texture->GetStoredColorSpace() != 0;
    const Vector4f decode = GetTextureDecodeValues(texture->GetUsageMode(), linear);
    const float decodeValues[4] = {decode.x, decode.y, decode.z, decode.w};
    WriteTextureAuxVector(recordOffset, names, kAuxHDR, decodeValues);
}

void ShaderPropertySheet::SetTexture(const TextureNameRecord& names, const Texture* texture)
{
    // A suppressed texture is treated as null, so its binding is cleared.
    if (texture != nullptr && texture->IsBindingSuppressed())
        texture = nullptr;
    SetTextureFromObject(GetOrAddTexture(names), names, texture, kStoredTextureID);
}

void ShaderPropertySheet::SetTextureWithScaleOffset(
    const TextureNameRecord& names, const Texture* texture, const float scale[2], const float offset[2], TextureIDSource source)
{
    if (texture != nullptr && texture->IsBindingSuppressed())
        texture = nullptr;
    // The record is found or added even for a null texture, so the scale and offset below always
    // have a place to go.
    const int recordOffset = GetOrAddTexture(names);
    SetTextureFromObject(recordOffset, names, texture, source);
    SetTextureScaleOffsetAt(recordOffset, names, scale, offset);
}
