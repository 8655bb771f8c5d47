// The native side of the script Shader, Material and MaterialPropertyBlock: the managed objects
// become the engine's, names become engine strings, and the material operations check and log.
#include "Runtime/Player/MaterialBindings.h"

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/drawing/ImmediateMode.h"
#include "Runtime/Graphics/textures/Texture.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Nubo/bindings/BindingSelf.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Shaders/ShaderLab/ScriptMapper.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <cstdio>
#include <cstring>

using Scripting::OptionalOf;
using Scripting::ScriptingObjectToNativeOrRaise;

namespace
{
struct ScriptVector2Value
{
    float x, y;
};

// A script Color or Vector4: four floats in the order the material keeps them.
struct ScriptVector4Value
{
    float values[4];
};

// The managed MaterialPropertyBlock's field that holds the engine sheet.
ShaderPropertySheet*& BlockSheet(ScriptingObjectPtr block)
{
    const ScriptingFieldPtr field = scripting_class_get_field_from_name(scripting_object_get_class(Scripting::Required(block)), "m_Ptr");
    return *reinterpret_cast<ShaderPropertySheet**>(reinterpret_cast<uint8_t*>(block) + scripting_field_get_offset(field));
}

ScriptingObjectPtr Shader_Find(ScriptingStringPtr name)
{
    ScriptMapper* mapper = GetScriptMapper();
    if (mapper == nullptr || name == nullptr)
        return nullptr;
    return Scripting::ScriptingWrapperFor(mapper->FindShader(scripting_string_to_engine_string(name)));
}

bool Shader_get_isSupported(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeOrRaise<Shader>(self).IsSupported();
}

int32_t Shader_PropertyToID(ScriptingStringPtr name)
{
    if (name == nullptr)
        return -1;
    return ShaderLab::GetPropertyID(scripting_string_to_engine_string(name).c_str());
}

void Material_Internal_CreateWithShader(ScriptingObjectPtr self, ScriptingObjectPtr shader)
{
    Shader& source = ScriptingObjectToNativeOrRaise<Shader>(shader);
    Scripting::ConnectScriptingWrapperToObject(self, Material::CreateMaterial(&source, 0));
}

void Material_Internal_CreateWithMaterial(ScriptingObjectPtr self, ScriptingObjectPtr material)
{
    Material& source = ScriptingObjectToNativeOrRaise<Material>(material);
    Scripting::ConnectScriptingWrapperToObject(self, Material::CreateMaterialFromMaterial(source, 0));
}

ScriptingObjectPtr Material_get_shader(ScriptingObjectPtr self)
{
    return Scripting::ScriptingWrapperFor(ScriptingObjectToNativeOrRaise<Material>(self).GetShader());
}

void Material_set_shader(ScriptingObjectPtr self, ScriptingObjectPtr shader)
{
    Material& material = ScriptingObjectToNativeOrRaise<Material>(self);
    material.SetShader(OptionalOf<Shader>(shader));
}

void Material_SetFloatImpl(ScriptingObjectPtr self, int32_t nameID, float value)
{
    ScriptingObjectToNativeOrRaise<Material>(self).SetFloat(nameID, value);
}

float Material_GetFloatImpl(ScriptingObjectPtr self, int32_t nameID)
{
    return ScriptingObjectToNativeOrRaise<Material>(self).GetFloat(nameID);
}

void Material_SetIntImpl(ScriptingObjectPtr self, int32_t nameID, int32_t value)
{
    ScriptingObjectToNativeOrRaise<Material>(self).SetFloat(nameID, float(value));
}

void Material_INTERNAL_CALL_SetColorImpl(ScriptingObjectPtr self, int32_t nameID, const void* color)
{
    Material& material = ScriptingObjectToNativeOrRaise<Material>(self);
    material.SetColor(nameID, Scripting::ValueFrom<ScriptVector4Value>(color).values);
}

void Material_INTERNAL_CALL_SetVectorImpl(ScriptingObjectPtr self, int32_t nameID, const void* vector)
{
    Material& material = ScriptingObjectToNativeOrRaise<Material>(self);
    material.SetColor(nameID, Scripting::ValueFrom<ScriptVector4Value>(vector).values);
}

void Material_SetTextureImpl(ScriptingObjectPtr self, int32_t nameID, ScriptingObjectPtr texture)
{
    Material& material = ScriptingObjectToNativeOrRaise<Material>(self);
    Texture* native = OptionalOf<Texture>(texture);
    material.SetTexture(nameID, native != nullptr ? native->GetInstanceID() : 0);
}

void Material_INTERNAL_CALL_GetColorImpl(ScriptingObjectPtr self, int32_t nameID, void* out)
{
    Material& material = ScriptingObjectToNativeOrRaise<Material>(self);
    // Starts from the script's value, as a material without the property leaves it.
    ScriptVector4Value value = Scripting::ValueFrom<ScriptVector4Value>(out);
    material.GetColor(nameID, value.values);
    Scripting::ValueTo(out, value);
}

ScriptingObjectPtr Material_GetTextureImpl(ScriptingObjectPtr self, int32_t nameID)
{
    const int32_t texture = ScriptingObjectToNativeOrRaise<Material>(self).GetTexture(nameID);
    return texture != 0 ? Scripting::ScriptingWrapperFor(PPtr<Texture>::FromInstanceID(texture)) : nullptr;
}

void Material_INTERNAL_CALL_GetTextureScaleAndOffsetImpl(ScriptingObjectPtr self, int32_t nameID, void* out)
{
    Material& material = ScriptingObjectToNativeOrRaise<Material>(self);
    ScriptVector4Value value = Scripting::ValueFrom<ScriptVector4Value>(out);
    material.GetTextureScaleAndOffset(nameID, value.values);
    Scripting::ValueTo(out, value);
}

void Material_INTERNAL_CALL_SetTextureOffsetImpl(ScriptingObjectPtr self, int32_t nameID, const void* offset)
{
    Material& material = ScriptingObjectToNativeOrRaise<Material>(self);
    const ScriptVector2Value value = Scripting::ValueFrom<ScriptVector2Value>(offset);
    float current[4];
    material.GetTextureScaleAndOffset(nameID, current);
    const float newOffset[2] = {value.x, value.y};
    material.SetTextureScaleAndOffset(nameID, current, newOffset);
}

void Material_INTERNAL_CALL_SetTextureScaleImpl(ScriptingObjectPtr self, int32_t nameID, const void* scale)
{
    Material& material = ScriptingObjectToNativeOrRaise<Material>(self);
    const ScriptVector2Value value = Scripting::ValueFrom<ScriptVector2Value>(scale);
    float current[4];
    material.GetTextureScaleAndOffset(nameID, current);
    const float newScale[2] = {value.x, value.y};
    material.SetTextureScaleAndOffset(nameID, newScale, current + 2);
}

bool Material_HasProperty(ScriptingObjectPtr self, int32_t nameID)
{
    return ScriptingObjectToNativeOrRaise<Material>(self).HasProperty(nameID);
}

int32_t Material_get_passCount(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeOrRaise<Material>(self).GetPassCount();
}

bool Material_SetPass(ScriptingObjectPtr self, int32_t pass)
{
    Material& material = ScriptingObjectToNativeOrRaise<Material>(self);
    const int passCount = material.GetPassCount();
    if (pass < 0 || pass >= passCount)
    {
        char message[512];
        std::snprintf(message, sizeof(message), "Trying to access pass %d, but material '%s' subshader (0) has only %d valid passes.", pass,
            material.GetName(), passCount);
        LogString(message, 0, "", __LINE__, kLogModeError, material.GetInstanceID());
        return false;
    }
    const int channels = material.SetPass(pass);
    SetScriptLastPass(material.GetShader()->GetInstanceID(), channels);
    return channels != -1;
}

int32_t Material_get_renderQueue(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeOrRaise<Material>(self).GetRenderQueue();
}

void Material_set_renderQueue(ScriptingObjectPtr self, int32_t queue)
{
    ScriptingObjectToNativeOrRaise<Material>(self).SetRenderQueue(queue);
}

void Material_CopyPropertiesFromMaterial(ScriptingObjectPtr self, ScriptingObjectPtr source)
{
    Material* from = OptionalOf<Material>(source);
    if (from == nullptr)
    {
        LogString("Trying to copy properties from null material.", 0, "", __LINE__, kLogModeError);
        return;
    }
    ScriptingObjectToNativeOrRaise<Material>(self).CopyPropertiesFrom(*from);
}

void Material_EnableKeyword(ScriptingObjectPtr self, ScriptingStringPtr keyword)
{
    Material& material = ScriptingObjectToNativeOrRaise<Material>(self);
    material.EnableKeyword(scripting_string_to_engine_string(Scripting::Required(keyword)).c_str());
}

void Material_DisableKeyword(ScriptingObjectPtr self, ScriptingStringPtr keyword)
{
    Material& material = ScriptingObjectToNativeOrRaise<Material>(self);
    material.DisableKeyword(scripting_string_to_engine_string(Scripting::Required(keyword)).c_str());
}

void MaterialPropertyBlock_InitBlock(ScriptingObjectPtr self)
{
    BlockSheet(self) = new ShaderPropertySheet(kMemShader);
}

void MaterialPropertyBlock_DestroyBlock(ScriptingObjectPtr self)
{
    if (ShaderPropertySheet* sheet = BlockSheet(self))
        sheet->Release();
}
}

void RegisterMaterialInternalCalls()
{
#define MATERIAL_ICALL(Name, Function) scripting_add_internal_call(Name, reinterpret_cast<const void*>(&Function))
    MATERIAL_ICALL("ZizavEngine.Shader::Find", Shader_Find);
    MATERIAL_ICALL("ZizavEngine.Shader::get_isSupported", Shader_get_isSupported);
    MATERIAL_ICALL("ZizavEngine.Shader::PropertyToID", Shader_PropertyToID);
    MATERIAL_ICALL("ZizavEngine.Material::Internal_CreateWithShader", Material_Internal_CreateWithShader);
    MATERIAL_ICALL("ZizavEngine.Material::Internal_CreateWithMaterial", Material_Internal_CreateWithMaterial);
    MATERIAL_ICALL("ZizavEngine.Material::get_shader", Material_get_shader);
    MATERIAL_ICALL("ZizavEngine.Material::set_shader", Material_set_shader);
    MATERIAL_ICALL("ZizavEngine.Material::SetFloatImpl", Material_SetFloatImpl);
    MATERIAL_ICALL("ZizavEngine.Material::GetFloatImpl", Material_GetFloatImpl);
    MATERIAL_ICALL("ZizavEngine.Material::SetIntImpl", Material_SetIntImpl);
    MATERIAL_ICALL("ZizavEngine.Material::INTERNAL_CALL_SetColorImpl", Material_INTERNAL_CALL_SetColorImpl);
    MATERIAL_ICALL("ZizavEngine.Material::INTERNAL_CALL_SetVectorImpl", Material_INTERNAL_CALL_SetVectorImpl);
    MATERIAL_ICALL("ZizavEngine.Material::SetTextureImpl", Material_SetTextureImpl);
    MATERIAL_ICALL("ZizavEngine.Material::INTERNAL_CALL_GetColorImpl", Material_INTERNAL_CALL_GetColorImpl);
    MATERIAL_ICALL("ZizavEngine.Material::GetTextureImpl", Material_GetTextureImpl);
    MATERIAL_ICALL("ZizavEngine.Material::INTERNAL_CALL_GetTextureScaleAndOffsetImpl", Material_INTERNAL_CALL_GetTextureScaleAndOffsetImpl);
    MATERIAL_ICALL("ZizavEngine.Material::INTERNAL_CALL_SetTextureOffsetImpl", Material_INTERNAL_CALL_SetTextureOffsetImpl);
    MATERIAL_ICALL("ZizavEngine.Material::INTERNAL_CALL_SetTextureScaleImpl", Material_INTERNAL_CALL_SetTextureScaleImpl);
    MATERIAL_ICALL("ZizavEngine.Material::HasProperty", Material_HasProperty);
    MATERIAL_ICALL("ZizavEngine.Material::get_passCount", Material_get_passCount);
    MATERIAL_ICALL("ZizavEngine.Material::SetPass", Material_SetPass);
    MATERIAL_ICALL("ZizavEngine.Material::get_renderQueue", Material_get_renderQueue);
    MATERIAL_ICALL("ZizavEngine.Material::set_renderQueue", Material_set_renderQueue);
    MATERIAL_ICALL("ZizavEngine.Material::CopyPropertiesFromMaterial", Material_CopyPropertiesFromMaterial);
    MATERIAL_ICALL("ZizavEngine.Material::EnableKeyword", Material_EnableKeyword);
    MATERIAL_ICALL("ZizavEngine.Material::DisableKeyword", Material_DisableKeyword);
    MATERIAL_ICALL("ZizavEngine.MaterialPropertyBlock::InitBlock", MaterialPropertyBlock_InitBlock);
    MATERIAL_ICALL("ZizavEngine.MaterialPropertyBlock::DestroyBlock", MaterialPropertyBlock_DestroyBlock);
#undef MATERIAL_ICALL
}
