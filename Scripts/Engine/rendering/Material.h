/*
 * Gives scripts their view of shaders, materials and per-renderer property values. Nearly all
 * property access follows one path: a name overload asks Shader::PropertyToID for the number, and
 * the number goes to an Impl method that calls the engine. The main color and main texture
 * accessors are shortcuts onto that path with fixed property names. No property values are cached
 * in these classes, so each read and write reaches the engine. A property block is different in
 * that it owns an engine object, created in Ctor and released in Finalize.
 */
#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CoreTypes.h"
#include "Platform/ScriptRuntime/Script.h"
#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/Object.h"

namespace plat::do2rur
{
// A forward declaration is enough, because the registration function takes the builder by
// reference.
class AssemblyBuilder;
}

// ZizavEngine.Shader, Material and MaterialPropertyBlock: shaders found by name, materials
// made from shaders or other materials, their properties addressed by property IDs (the name
// forms turn the name into its ID on every call), keywords, render queues and passes.
namespace ZizavEngine
{
// Used only as a pointer here, so the texture header is left to the source file.
class Texture;

// Also serves as the name table for Material: its static PropertyToID is what every name overload
// below goes through.
class Shader : public Object
{
    DO2RUR_CLASS(Shader, Object)
public:
    // Static, because there is no shader object yet to ask.
    static Shader* Find(System::String* name);
    DO2RUR_METHOD(Find)
    bool get_isSupported();
    DO2RUR_METHOD(get_isSupported)
    // -1 for null; equal names give equal IDs.
    static std::int32_t PropertyToID(System::String* name);
    DO2RUR_METHOD(PropertyToID)
    DO2RUR_END
};

// The public overloads are thin inline forwards and the Impl methods do the engine calls, so a
// change in how a value reaches the engine belongs in the Impl method, where both the name and the
// ID form pick it up.
class Material : public Object
{
    DO2RUR_CLASS(Material, Object)
public:
    // The two Ctor overloads differ only in pointer type, so a bare nullptr is ambiguous and has
    // to be cast to Shader* or Material*.
    void Ctor(Shader* shader) { Internal_CreateWithShader(this, shader); }
    // Overloaded methods are registered with their exact member pointer type, since the name alone
    // does not say which overload is meant. A new overload needs its own line of this kind.
    DO2RUR_METHOD_AS(Ctor, void (Material::*)(Shader*))
    void Ctor(Material* source) { Internal_CreateWithMaterial(this, source); }
    DO2RUR_METHOD_AS(Ctor, void (Material::*)(Material*))
    static void Internal_CreateWithShader(Material* self, Shader* shader);
    DO2RUR_METHOD(Internal_CreateWithShader)
    static void Internal_CreateWithMaterial(Material* self, Material* source);
    DO2RUR_METHOD(Internal_CreateWithMaterial)

    Shader* get_shader();
    DO2RUR_METHOD(get_shader)
    void set_shader(Shader* value);
    DO2RUR_METHOD(set_shader)
    std::int32_t get_passCount();
    DO2RUR_METHOD(get_passCount)
    std::int32_t get_renderQueue();
    DO2RUR_METHOD(get_renderQueue)
    void set_renderQueue(std::int32_t value);
    DO2RUR_METHOD(set_renderQueue)
    bool SetPass(std::int32_t pass);
    DO2RUR_METHOD(SetPass)
    void CopyPropertiesFromMaterial(Material* mat);
    DO2RUR_METHOD(CopyPropertiesFromMaterial)
    void EnableKeyword(System::String* keyword);
    DO2RUR_METHOD(EnableKeyword)
    void DisableKeyword(System::String* keyword);
    DO2RUR_METHOD(DisableKeyword)
    bool HasProperty(std::int32_t nameID);
    DO2RUR_METHOD_AS(HasProperty, bool (Material::*)(std::int32_t))
    bool HasProperty(System::String* name) { return HasProperty(Shader::PropertyToID(name)); }
    // Resolves the name first and then asks by number, so the answer is the same as for the ID
    // overload.
    DO2RUR_METHOD_AS(HasProperty, bool (Material::*)(System::String*))

    void SetFloat(System::String* name, float value) { SetFloatImpl(Shader::PropertyToID(name), value); }
    // The pattern for all name setters: look up, then forward. A null name becomes ID -1 and is
    // still passed to the engine, as nothing here stops it.
    DO2RUR_METHOD_AS(SetFloat, void (Material::*)(System::String*, float))
    void SetFloat(std::int32_t nameID, float value) { SetFloatImpl(nameID, value); }
    // Skips the lookup, which makes the ID overloads the better choice for values written every
    // frame; get the ID once from Shader::PropertyToID and keep it.
    DO2RUR_METHOD_AS(SetFloat, void (Material::*)(std::int32_t, float))
    void SetInt(System::String* name, std::int32_t value) { SetIntImpl(Shader::PropertyToID(name), value); }
    DO2RUR_METHOD_AS(SetInt, void (Material::*)(System::String*, std::int32_t))
    void SetInt(std::int32_t nameID, std::int32_t value) { SetIntImpl(nameID, value); }
    // Goes to SetIntImpl, not through the float setter, so the value crosses to the engine as a
    // 32-bit integer.
    DO2RUR_METHOD_AS(SetInt, void (Material::*)(std::int32_t, std::int32_t))
    void SetColor(System::String* name, Color value) { SetColorImpl(Shader::PropertyToID(name), value); }
    DO2RUR_METHOD_AS(SetColor, void (Material::*)(System::String*, Color))
    void SetColor(std::int32_t nameID, Color value) { SetColorImpl(nameID, value); }
    DO2RUR_METHOD_AS(SetColor, void (Material::*)(std::int32_t, Color))
    void SetVector(System::String* name, Vector4 value) { SetVectorImpl(Shader::PropertyToID(name), value); }
    DO2RUR_METHOD_AS(SetVector, void (Material::*)(System::String*, Vector4))
    void SetVector(std::int32_t nameID, Vector4 value) { SetVectorImpl(nameID, value); }
    DO2RUR_METHOD_AS(SetVector, void (Material::*)(std::int32_t, Vector4))
    void SetTexture(System::String* name, Texture* value) { SetTextureImpl(Shader::PropertyToID(name), value); }
    DO2RUR_METHOD_AS(SetTexture, void (Material::*)(System::String*, Texture*))
    void SetTexture(std::int32_t nameID, Texture* value) { SetTextureImpl(nameID, value); }
    DO2RUR_METHOD_AS(SetTexture, void (Material::*)(std::int32_t, Texture*))
    void SetTextureOffset(System::String* name, Vector2 value) { SetTextureOffsetImpl(Shader::PropertyToID(name), value); }
    // Sets the offset alone; the scale has its own setter and is not passed along.
    DO2RUR_METHOD_AS(SetTextureOffset, void (Material::*)(System::String*, Vector2))
    void SetTextureOffset(std::int32_t nameID, Vector2 value) { SetTextureOffsetImpl(nameID, value); }
    DO2RUR_METHOD_AS(SetTextureOffset, void (Material::*)(std::int32_t, Vector2))
    void SetTextureScale(System::String* name, Vector2 value) { SetTextureScaleImpl(Shader::PropertyToID(name), value); }
    DO2RUR_METHOD_AS(SetTextureScale, void (Material::*)(System::String*, Vector2))
    void SetTextureScale(std::int32_t nameID, Vector2 value) { SetTextureScaleImpl(nameID, value); }
    DO2RUR_METHOD_AS(SetTextureScale, void (Material::*)(std::int32_t, Vector2))
    float GetFloat(System::String* name) { return GetFloatImpl(Shader::PropertyToID(name)); }
    DO2RUR_METHOD_AS(GetFloat, float (Material::*)(System::String*))
    float GetFloat(std::int32_t nameID) { return GetFloatImpl(nameID); }
    DO2RUR_METHOD_AS(GetFloat, float (Material::*)(std::int32_t))
    Color GetColor(System::String* name) { return GetColorImpl(Shader::PropertyToID(name)); }
    DO2RUR_METHOD_AS(GetColor, Color (Material::*)(System::String*))
    Color GetColor(std::int32_t nameID) { return GetColorImpl(nameID); }
    DO2RUR_METHOD_AS(GetColor, Color (Material::*)(std::int32_t))
    Texture* GetTexture(System::String* name) { return GetTextureImpl(Shader::PropertyToID(name)); }
    DO2RUR_METHOD_AS(GetTexture, Texture* (Material::*)(System::String*))
    Texture* GetTexture(std::int32_t nameID) { return GetTextureImpl(nameID); }
    DO2RUR_METHOD_AS(GetTexture, Texture* (Material::*)(std::int32_t))
    Vector2 GetTextureOffset(System::String* name) { return GetTextureOffset(Shader::PropertyToID(name)); }
    // Calls the ID overload instead of an Impl method, because the unpacking of the combined
    // vector is done there.
    DO2RUR_METHOD_AS(GetTextureOffset, Vector2 (Material::*)(System::String*))
    Vector2 GetTextureOffset(std::int32_t nameID)
    {
        // The engine answers scale and offset in one vector. With scale (2, 3) and offset (0.5,
        // 0.25) st is (2, 3, 0.5, 0.25), and the z and w taken below give (0.5, 0.25).
        const Vector4 st = GetTextureScaleAndOffsetImpl(nameID);
        return Vector2 {st.z, st.w};
    }
    DO2RUR_METHOD_AS(GetTextureOffset, Vector2 (Material::*)(std::int32_t))

    Color get_color() { return GetColor(System::String::New(kMainColorName)); }
    // Each read or write of the main color makes a new script string and looks its ID up again.
    // Loops that touch many materials do better with GetColor or SetColor and a kept ID.
    DO2RUR_METHOD(get_color)
    void set_color(Color value) { SetColor(System::String::New(kMainColorName), value); }
    DO2RUR_METHOD(set_color)
    Texture* get_mainTexture() { return GetTextureImpl(Shader::PropertyToID(System::String::New(kMainTextureName))); }
    // Goes straight to the Impl method after the lookup, with the same result as GetTexture by
    // name.
    DO2RUR_METHOD(get_mainTexture)
    void set_mainTexture(Texture* value) { SetTextureImpl(Shader::PropertyToID(System::String::New(kMainTextureName)), value); }
    DO2RUR_METHOD(set_mainTexture)
    Vector2 get_mainTextureOffset() { return GetTextureOffset(Shader::PropertyToID(System::String::New(kMainTextureName))); }
    // Looks the ID up itself and then uses the ID overload, so the offset is unpacked in the same
    // place as for any other texture.
    DO2RUR_METHOD(get_mainTextureOffset)
    void set_mainTextureOffset(Vector2 value) { SetTextureOffset(System::String::New(kMainTextureName), value); }
    DO2RUR_METHOD(set_mainTextureOffset)
    void set_mainTextureScale(Vector2 value) { SetTextureScale(System::String::New(kMainTextureName), value); }
    // The scale has setters but no getter of its own; code that needs to read it takes x and y
    // from GetTextureScaleAndOffsetImpl.
    DO2RUR_METHOD(set_mainTextureScale)

    void SetFloatImpl(std::int32_t nameID, float value);
    // The Impl methods are registered like the public ones, so they can be found by name at run
    // time; renaming one means changing this line as well.
    DO2RUR_METHOD(SetFloatImpl)
    float GetFloatImpl(std::int32_t nameID);
    DO2RUR_METHOD(GetFloatImpl)
    void SetIntImpl(std::int32_t nameID, std::int32_t value);
    DO2RUR_METHOD(SetIntImpl)
    void SetColorImpl(std::int32_t nameID, Color value);
    DO2RUR_METHOD(SetColorImpl)
    void SetVectorImpl(std::int32_t nameID, Vector4 value);
    DO2RUR_METHOD(SetVectorImpl)
    void SetTextureImpl(std::int32_t nameID, Texture* value);
    DO2RUR_METHOD(SetTextureImpl)
    Color GetColorImpl(std::int32_t nameID);
    DO2RUR_METHOD(GetColorImpl)
    Texture* GetTextureImpl(std::int32_t nameID);
    DO2RUR_METHOD(GetTextureImpl)
    Vector4 GetTextureScaleAndOffsetImpl(std::int32_t nameID);
    // Returns both halves at once, so a caller that needs scale and offset can make one engine
    // call.
    DO2RUR_METHOD(GetTextureScaleAndOffsetImpl)
    void SetTextureOffsetImpl(std::int32_t nameID, Vector2 offset);
    DO2RUR_METHOD(SetTextureOffsetImpl)
    void SetTextureScaleImpl(std::int32_t nameID, Vector2 scale);
    DO2RUR_METHOD(SetTextureScaleImpl)
    DO2RUR_END

    static constexpr const char* kMainColorName = "_Color";
    // The main texture accessors reach only a property of exactly this name; a shader that calls
    // its texture something else needs SetTexture with that name. The accessors above may use both
    // constants before they are declared because member function bodies see the complete class.
    static constexpr const char* kMainTextureName = "_MainTex";
};

// Per-renderer property values; the engine sheet it owns is freed when it is collected.
class MaterialPropertyBlock : public System::Object
{
    DO2RUR_CLASS(MaterialPropertyBlock, System::Object)
public:
    // Creates the engine sheet at construction; a block whose Ctor has not run has nothing set up
    // for the engine to fill.
    void Ctor() { InitBlock(); }
    DO2RUR_METHOD(Ctor)
    void Finalize() override { DestroyBlock(); }
    // This and DestroyBlock are a pair around the sheet's life. Neither body touches m_Ptr
    // directly; both give the engine the whole object.
    void InitBlock();
    DO2RUR_METHOD(InitBlock)
    void DestroyBlock();
    DO2RUR_METHOD(DestroyBlock)

    DO2RUR_FIELD(Internal, System::IntPtr, m_Ptr)
    DO2RUR_END
};

// Adds the three classes above to the assembly being built; a new class in this header has to be
// added to its chain in the source file and given a definition there.
void RegisterMaterialScriptClasses(plat::do2rur::AssemblyBuilder& a);
}
