/*
 * Carries shader lookups, material state and property block lifetime across to the engine, with
 * the values themselves held on the engine side. Property access starts in the header's overloads,
 * which turn a name into an ID, and ends in the Impl methods here, which know IDs only. Instance
 * calls pass the script object as the first argument. Small values travel directly, while colors
 * and vectors travel by address, both when written and when read back.
 */
#include "Scripts/Engine/rendering/Material.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Scripts/Engine/rendering/Texture.h"

// The wrappers of the shader, material and property block internal calls.
namespace ZizavEngine
{
Shader* Shader::Find(System::String* name)
{
    DO2RUR_ICALL(Shader * (*)(System::String*), "ZizavEngine.Shader::Find(System.String)");
    // The engine's answer is returned as it is, with no check that a shader was found, so callers
    // test the result before building a material from it.
    return icall(name);
}

bool Shader::get_isSupported()
{
    DO2RUR_ICALL(bool (*)(Shader*), "ZizavEngine.Shader::get_isSupported()");
    return icall(this);
}

// The name overloads of Material all depend on this lookup and run it again on each call; an ID
// obtained once can be passed to the ID overloads instead.
std::int32_t Shader::PropertyToID(System::String* name)
{
    DO2RUR_ICALL(std::int32_t(*)(System::String*), "ZizavEngine.Shader::PropertyToID(System.String)");
    return icall(name);
}

// Static with an explicit self because the script object already exists when Ctor runs; the engine
// is handed that object to set up, and nothing is returned.
void Material::Internal_CreateWithShader(Material* self, Shader* shader)
{
    DO2RUR_ICALL(void (*)(Material*, Shader*), "ZizavEngine.Material::Internal_CreateWithShader(ZizavEngine.Material,ZizavEngine.Shader)");
    icall(self, shader);
}

// The same construction step with another material as the source in place of a shader.
void Material::Internal_CreateWithMaterial(Material* self, Material* source)
{
    DO2RUR_ICALL(void (*)(Material*, Material*), "ZizavEngine.Material::Internal_CreateWithMaterial(ZizavEngine.Material,ZizavEngine.Material)");
    icall(self, source);
}

Shader* Material::get_shader()
{
    DO2RUR_ICALL(Shader * (*)(Material*), "ZizavEngine.Material::get_shader()");
    return icall(this);
}

void Material::set_shader(Shader* value)
{
    DO2RUR_ICALL(void (*)(Material*, Shader*), "ZizavEngine.Material::set_shader(ZizavEngine.Shader)");
    icall(this, value);
}

std::int32_t Material::get_passCount()
{
    // The signature string lists no parameters although the pointer type takes the material: for
    // instance methods the object is passed first but not named in the parentheses.
    DO2RUR_ICALL(std::int32_t(*)(Material*), "ZizavEngine.Material::get_passCount()");
    return icall(this);
}

std::int32_t Material::get_renderQueue()
{
    DO2RUR_ICALL(std::int32_t(*)(Material*), "ZizavEngine.Material::get_renderQueue()");
    return icall(this);
}

void Material::set_renderQueue(std::int32_t value)
{
    DO2RUR_ICALL(void (*)(Material*, std::int32_t), "ZizavEngine.Material::set_renderQueue(System.Int32)");
    icall(this, value);
}

// Has to run before Graphics::DrawMeshNow or GL drawing, which use the pass applied last. The
// engine's bool is handed back, so the caller decides what to do when it is false.
bool Material::SetPass(std::int32_t pass)
{
    DO2RUR_ICALL(bool (*)(Material*, std::int32_t), "ZizavEngine.Material::SetPass(System.Int32)");
    return icall(this, pass);
}

// The target is this material and the source is the argument; swapping them would overwrite the
// wrong one.
void Material::CopyPropertiesFromMaterial(Material* mat)
{
    DO2RUR_ICALL(void (*)(Material*, Material*), "ZizavEngine.Material::CopyPropertiesFromMaterial(ZizavEngine.Material)");
    icall(this, mat);
}

void Material::EnableKeyword(System::String* keyword)
{
    DO2RUR_ICALL(void (*)(Material*, System::String*), "ZizavEngine.Material::EnableKeyword(System.String)");
    icall(this, keyword);
}

void Material::DisableKeyword(System::String* keyword)
{
    DO2RUR_ICALL(void (*)(Material*, System::String*), "ZizavEngine.Material::DisableKeyword(System.String)");
    icall(this, keyword);
}

// The header's name form arrives here after its lookup, so a null name is asked about as ID -1.
bool Material::HasProperty(std::int32_t nameID)
{
    DO2RUR_ICALL(bool (*)(Material*, std::int32_t), "ZizavEngine.Material::HasProperty(System.Int32)");
    return icall(this, nameID);
}

void Material::SetFloatImpl(std::int32_t nameID, float value)
{
    DO2RUR_ICALL(void (*)(Material*, std::int32_t, float), "ZizavEngine.Material::SetFloatImpl(System.Int32,System.Single)");
    icall(this, nameID, value);
}

float Material::GetFloatImpl(std::int32_t nameID)
{
    DO2RUR_ICALL(float (*)(Material*, std::int32_t), "ZizavEngine.Material::GetFloatImpl(System.Int32)");
    return icall(this, nameID);
}

// Integers have their own engine entry and are not converted to float on this side.
void Material::SetIntImpl(std::int32_t nameID, std::int32_t value)
{
    DO2RUR_ICALL(void (*)(Material*, std::int32_t, std::int32_t), "ZizavEngine.Material::SetIntImpl(System.Int32,System.Int32)");
    icall(this, nameID, value);
}

void Material::SetColorImpl(std::int32_t nameID, Color value)
{
    // In the INTERNAL_CALL entries the material is spelled out as the first parameter, and the
    // color is a reference, which is why the pointer type takes an address in its place.
    DO2RUR_ICALL(void (*)(Material*, std::int32_t, const void*),
        "ZizavEngine.Material::INTERNAL_CALL_SetColorImpl(ZizavEngine.Material,System.Int32,ZizavEngine.Color&)");
    icall(this, nameID, &value);
}

void Material::SetVectorImpl(std::int32_t nameID, Vector4 value)
{
    DO2RUR_ICALL(void (*)(Material*, std::int32_t, const void*),
        "ZizavEngine.Material::INTERNAL_CALL_SetVectorImpl(ZizavEngine.Material,System.Int32,ZizavEngine.Vector4&)");
    icall(this, nameID, &value);
}

void Material::SetTextureImpl(std::int32_t nameID, Texture* value)
{
    DO2RUR_ICALL(void (*)(Material*, std::int32_t, Texture*), "ZizavEngine.Material::SetTextureImpl(System.Int32,ZizavEngine.Texture)");
    icall(this, nameID, value);
}

Color Material::GetColorImpl(std::int32_t nameID)
{
    DO2RUR_ICALL(void (*)(Material*, std::int32_t, void*),
        "ZizavEngine.Material::INTERNAL_CALL_GetColorImpl(ZizavEngine.Material,System.Int32,ZizavEngine.Color&)");
    // The engine writes its result through the pointer. Starting from zeros means the caller gets
    // (0, 0, 0, 0), not leftover stack contents, if nothing is written.
    Color value {};
    icall(this, nameID, &value);
    return value;
}

Texture* Material::GetTextureImpl(std::int32_t nameID)
{
    DO2RUR_ICALL(Texture * (*)(Material*, std::int32_t), "ZizavEngine.Material::GetTextureImpl(System.Int32)");
    return icall(this, nameID);
}

// Scale and offset come back together in one vector, scale in x and y and offset in z and w;
// GetTextureOffset in the header keeps the second half.
Vector4 Material::GetTextureScaleAndOffsetImpl(std::int32_t nameID)
{
    DO2RUR_ICALL(void (*)(Material*, std::int32_t, void*),
        "ZizavEngine.Material::INTERNAL_CALL_GetTextureScaleAndOffsetImpl(ZizavEngine.Material,System.Int32,ZizavEngine.Vector4&)");
    Vector4 value {};
    icall(this, nameID, &value);
    return value;
}

// Unlike the getter, the setters are split in two, so changing the offset does not require reading
// and resending the scale.
void Material::SetTextureOffsetImpl(std::int32_t nameID, Vector2 offset)
{
    DO2RUR_ICALL(void (*)(Material*, std::int32_t, const void*),
        "ZizavEngine.Material::INTERNAL_CALL_SetTextureOffsetImpl(ZizavEngine.Material,System.Int32,ZizavEngine.Vector2&)");
    icall(this, nameID, &offset);
}

void Material::SetTextureScaleImpl(std::int32_t nameID, Vector2 scale)
{
    DO2RUR_ICALL(void (*)(Material*, std::int32_t, const void*),
        "ZizavEngine.Material::INTERNAL_CALL_SetTextureScaleImpl(ZizavEngine.Material,System.Int32,ZizavEngine.Vector2&)");
    icall(this, nameID, &scale);
}

// Called from Ctor; the whole script object is passed, and no handle is read or stored in this
// wrapper.
void MaterialPropertyBlock::InitBlock()
{
    DO2RUR_ICALL(void (*)(MaterialPropertyBlock*), "ZizavEngine.MaterialPropertyBlock::InitBlock()");
    icall(this);
}

// Finalize calls this when the block is collected, and scripts can reach it by name as well.
void MaterialPropertyBlock::DestroyBlock()
{
    DO2RUR_ICALL(void (*)(MaterialPropertyBlock*), "ZizavEngine.MaterialPropertyBlock::DestroyBlock()");
    icall(this);
}

// RegisterGraphicsScriptClasses calls this as part of its own registration.
void RegisterMaterialScriptClasses(plat::do2rur::AssemblyBuilder& a)
{
    a.Reg<Shader>().Reg<Material>().Reg<MaterialPropertyBlock>();
}
}

// Only the property block is marked finalizable: its Finalize override releases the engine's
// sheet, so the runtime has to know to run it.
DO2RUR_DEFINE(ZizavEngine::Shader, "ZizavEngine.CoreModule.dll", "ZizavEngine", "Shader")
DO2RUR_DEFINE(ZizavEngine::Material, "ZizavEngine.CoreModule.dll", "ZizavEngine", "Material")
DO2RUR_DEFINE(ZizavEngine::MaterialPropertyBlock, "ZizavEngine.CoreModule.dll", "ZizavEngine", "MaterialPropertyBlock", .finalizable())
