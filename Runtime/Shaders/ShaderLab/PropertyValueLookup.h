#pragma once

#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>

namespace ShaderLab
{
// Where a property's value was found.
enum PropertyValueSource
{
    kValueFromMaterial = 0,
    kValueFromGlobal = 1,
    kValueFromBuiltin = 2,
    kValueUninitializedID = 3,
    kValueNotFound = 4,
};

// A found value: a pointer to its first element (or to a neutral constant), its byte offset in
// the sheet or its built-in index (-1 for a constant), its element count and its source.
struct PropertyValueRef
{
    const void* value = nullptr;
    int index = -1;
    int arrayLength = 1;
    int source = kValueNotFound;
};

// Built-in IDs read the device's store; others the material sheet, then the global one; else a
// neutral constant (0, zero vector, identity matrix). Answer the source.
int FindFloatValue(PropertyValueRef& out, const ShaderPropertySheet& material, const ShaderPropertySheet& global, int nameID);
int FindVectorValue(PropertyValueRef& out, const ShaderPropertySheet& material, const ShaderPropertySheet& global, int nameID);
int FindMatrixValue(PropertyValueRef& out, const ShaderPropertySheet& material, const ShaderPropertySheet& global, int nameID);
// A bound texture of the requested dimension (1 takes any): the built-in record, the sheets' own
// records or their default textures, else the default record of that dimension.
int FindTextureValue(
    PropertyValueRef& out, const ShaderPropertySheet& material, const ShaderPropertySheet& global, int nameID, int dimension, bool multisampled);
// A non-zero buffer handle of the sheets; handle 0 otherwise.
int FindBufferValue(PropertyValueRef& out, const ShaderPropertySheet& material, const ShaderPropertySheet& global, int nameID);
// The device's built-in texture record of a built-in texture ID when it has a texture of the
// dimension; null otherwise.
const int32_t* GetBuiltinTexture(int nameID, int dimension);

struct SerializedTextureProperty;
// A texture property's record as its shader declares it: no texture, the declared dimension and
// the default texture's name.
void MakeTextureDefinition(ShaderPropertySheet::TextureBindingRecord& out, const SerializedTextureProperty& property);
// The render pipeline whose name "RenderPipeline" tags are compared with; nothing sets one here,
// so it stays empty.
const EngineString& GetCurrentRenderPipeline();
}
