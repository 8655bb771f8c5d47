/*
 * Finds where a shader property's value lives and reports a pointer to it with its index, array
 * length and source. Numeric lookups send a built-in id to the device's tables and other ids to
 * the material sheet, then the global one. Texture lookups try the built-in table first, then both
 * sheets, then a default texture. Nothing is copied: out.value points into a sheet, a device table
 * or a static, so it must not outlive its owner. A failed lookup still sets a readable value, and
 * the returned source tells it apart.
 */
#include "Runtime/Shaders/ShaderLab/PropertyValueLookup.h"

#include "Runtime/Shaders/ShaderLab/SerializedShader.h"

#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/textures/BuiltinTextures.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <utility>

namespace ShaderLab
{
namespace
{
const float kZeroFloat = 0.0f;
const float kZeroVector[4] = {0, 0, 0, 0};
const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
const uint32_t kZeroHandle = 0;

// The engine's default texture of the dimension once it exists, else no texture of that
// dimension.
const ShaderPropertySheet::TextureBindingRecord* DefaultTexture(int dimension, bool multisampled)
{
    const ShaderPropertySheet::TextureBindingRecord& builtin = builtintex::GetDefaultTexEnv(dimension, multisampled);
    if (builtin.texture.IsValid())
        return &builtin;
    // Filled once by the s_Ready initialiser, which runs before the first record is returned. A
    // dimension outside 0 to 7, such as 9, gets record 1.
    static ShaderPropertySheet::TextureBindingRecord s_Defaults[8];
    static const bool s_Ready = [] {
        for (int d = 0; d < 8; ++d)
            s_Defaults[d].dimension = s_Defaults[d].expectedDimension = d;
        return true;
    }();
    (void)s_Ready;
    return &s_Defaults[dimension >= 0 && dimension < 8 ? dimension : 1];
}

void Fallback(PropertyValueRef& out, const void* value, int source)
{
    out.value = value;
    out.index = -1;
    out.arrayLength = 1;
    out.source = source;
}

// Writes to out only on success, so a caller can try one sheet after another.
bool FindInSheet(PropertyValueRef& out, const ShaderPropertySheet& sheet, int nameID, int kind, int source)
{
    if (sheet.IsEmpty())
        return false;
    const int position = sheet.FindPropertyIndex(nameID, kind);
    if (position < 0)
        return false;
    out.value = sheet.GetValueData(position);
    out.index = int(sheet.GetDescriptorAt(position) & ShaderPropertySheet::kOffsetMask);
    out.arrayLength = sheet.GetArrayLengthAt(position);
    out.source = source;
    return true;
}

int FindNumeric(PropertyValueRef& out, const ShaderPropertySheet& material, const ShaderPropertySheet& global, int nameID, int kind, const void* fallback)
{
    // Has to come before the tag test: -1 has all bits set and would look like a built-in id.
    if (nameID == -1)
    {
        Fallback(out, fallback, kValueUninitializedID);
        return out.source;
    }
    const uint32_t tag = uint32_t(nameID) & kBuiltinTagMask;
    // A tagged id is settled in this branch and never searched for in the sheets, even when its
    // table lookup fails.
    if (tag != 0)
    {
        const int index = int(uint32_t(nameID) & kBuiltinIndexMask);
        if (!IsGfxDevice())
        {
            Fallback(out, fallback, kValueNotFound);
            return out.source;
        }
        const BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
        out.index = index;
        out.source = kValueFromBuiltin;
        if (tag == kBuiltinTagVector && index < kBuiltinVectorCount)
        {
            out.value = &values.vectors[index];
            out.arrayLength = GetBuiltinVectorArraySize(index);
        }
        else if (tag == kBuiltinTagMatrix && index < kBuiltinMatrixCount)
        {
            out.value = values.matrices[index].GetPtr();
            out.arrayLength = GetBuiltinMatrixArraySize(index);
        }
        else if (tag == kBuiltinTagTexture && index < kBuiltinTextureCount)
        {
            out.value = values.textures[index];
            out.arrayLength = 1;
        }
        else
            Fallback(out, fallback, kValueNotFound);
        // Keeps the reported length at 1 or more, whatever the size functions return.
        if (out.arrayLength < 1)
            out.arrayLength = 1;
        return out.source;
    }
    // The material hides a global property of the same name and kind, since the second search runs
    // only if the first fails.
    if (FindInSheet(out, material, nameID, kind, kValueFromMaterial) || FindInSheet(out, global, nameID, kind, kValueFromGlobal))
        return out.source;
    Fallback(out, fallback, kValueNotFound);
    return out.source;
}

// A sheet's own texture, or the built-in texture its default name names.
bool FindTextureInSheet(PropertyValueRef& out, const ShaderPropertySheet& sheet, int nameID, int dimension, int source)
{
    if (sheet.IsEmpty())
        return false;
    const int position = sheet.FindPropertyIndex(nameID, ShaderPropertySheet::kKindTexture);
    if (position < 0)
        return false;
    const auto* record = reinterpret_cast<const ShaderPropertySheet::TextureBindingRecord*>(sheet.GetValueData(position));
    // Dimension 1 accepts a texture of any dimension. A record holding a dimension 2 texture
    // serves requests for 2 and 1; a request for 3 goes on to the default name.
    if (record->texture.m_ID != 0 && (dimension == 1 || record->dimension == dimension))
    {
        out.value = record;
        out.index = int(sheet.GetDescriptorAt(position) & ShaderPropertySheet::kOffsetMask);
        out.arrayLength = 1;
        out.source = source;
        return true;
    }
    // Reached for an empty record and for one of the wrong dimension. A match here ends the
    // caller's search, so a material's built-in default hides a texture in the global sheet. The
    // source is then kValueFromBuiltin, not the sheet's.
    if (IsBuiltinPropertyId(record->defaultNameID))
        if (const int32_t* builtin = GetBuiltinTexture(record->defaultNameID, dimension))
        {
            out.value = builtin;
            out.index = int(uint32_t(record->defaultNameID) & kBuiltinIndexMask);
            out.arrayLength = 1;
            out.source = kValueFromBuiltin;
            return true;
        }
    return false;
}
}

int FindFloatValue(PropertyValueRef& out, const ShaderPropertySheet& material, const ShaderPropertySheet& global, int nameID)
{
    return FindNumeric(out, material, global, nameID, ShaderPropertySheet::kKindFloat, &kZeroFloat);
}

int FindVectorValue(PropertyValueRef& out, const ShaderPropertySheet& material, const ShaderPropertySheet& global, int nameID)
{
    return FindNumeric(out, material, global, nameID, ShaderPropertySheet::kKindVector, kZeroVector);
}

int FindMatrixValue(PropertyValueRef& out, const ShaderPropertySheet& material, const ShaderPropertySheet& global, int nameID)
{
    return FindNumeric(out, material, global, nameID, ShaderPropertySheet::kKindMatrix, kIdentity);
}

const int32_t* GetBuiltinTexture(int nameID, int dimension)
{
    if ((uint32_t(nameID) & kBuiltinTagMask) != kBuiltinTagTexture || !IsGfxDevice())
        return nullptr;
    const int index = int(uint32_t(nameID) & kBuiltinIndexMask);
    if (index >= kBuiltinTextureCount)
        return nullptr;
    const int32_t* record = GetGfxDevice().GetBuiltinParamValues().textures[index];
    // A zero in record[0] means no texture, and record[1] is the dimension, matched as in
    // FindTextureInSheet.
    if (record[0] == 0 || (dimension != 1 && record[1] != dimension))
        return nullptr;
    return record;
}

int FindTextureValue(
    PropertyValueRef& out, const ShaderPropertySheet& material, const ShaderPropertySheet& global, int nameID, int dimension, bool multisampled)
{
    // Sets arrayLength to 1 for the built-in branch, which fills in just the other three fields.
    Fallback(out, nullptr, kValueNotFound);
    if (nameID != -1)
    {
        // Unlike in FindNumeric, a built-in id that yields nothing here still goes on to the
        // sheets.
        if (const int32_t* builtin = GetBuiltinTexture(nameID, dimension))
        {
            out.value = builtin;
            out.index = int(uint32_t(nameID) & kBuiltinIndexMask);
            out.source = kValueFromBuiltin;
            return out.source;
        }
        if (FindTextureInSheet(out, material, nameID, dimension, kValueFromMaterial) || FindTextureInSheet(out, global, nameID, dimension, kValueFromGlobal))
            return out.source;
    }
    // An id of -1 comes straight here and reports kValueNotFound rather than
    // kValueUninitializedID.
    Fallback(out, DefaultTexture(dimension, multisampled), kValueNotFound);
    return out.source;
}

int FindBufferValue(PropertyValueRef& out, const ShaderPropertySheet& material, const ShaderPropertySheet& global, int nameID)
{
    Fallback(out, &kZeroHandle, kValueUninitializedID);
    if (nameID == -1)
        return out.source;
    for (const auto& [sheet, source] : {std::pair<const ShaderPropertySheet*, int> {&material, kValueFromMaterial}, {&global, kValueFromGlobal}})
    {
        // The local result keeps a rejected match from reaching the caller. Handle 0 counts as
        // unset: with 0 in the material and 7 in the global sheet, the 7 is found, with source
        // kValueFromGlobal.
        PropertyValueRef found;
        if (FindInSheet(found, *sheet, nameID, ShaderPropertySheet::kKindBuffer, source) && *static_cast<const uint32_t*>(found.value) != 0)
        {
            out = found;
            return out.source;
        }
    }
    Fallback(out, &kZeroHandle, kValueNotFound);
    return out.source;
}

void MakeTextureDefinition(ShaderPropertySheet::TextureBindingRecord& out, const SerializedTextureProperty& property)
{
    out.texture = TextureID();
    out.expectedDimension = property.m_TexDim;
    out.multisampled = 0;
    // Kept as an id so that FindTextureInSheet can test it for a built-in when the record has no
    // matching texture.
    out.defaultNameID = GetPropertyID(property.m_DefaultName.c_str());
}

const EngineString& GetCurrentRenderPipeline()
{
    // Static, so the returned reference stays valid after the call.
    static const EngineString s_Name;
    return s_Name;
}
}
