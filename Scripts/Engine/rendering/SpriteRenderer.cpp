/*
 * Implements the script-visible members of renderers, sprites and scene lighting as thin calls
 * into the engine. Each wrapper names an engine function by a string and calls it with the object
 * and its arguments, so these methods store nothing on the script side. Structs such as Color and
 * Bounds travel by address, while numbers, flags and object pointers travel directly. The end of
 * the code registers these classes together with the texture and atlas classes they work with.
 */
#include "Scripts/Engine/rendering/SpriteRenderer.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Platform/ScriptRuntime/Raise.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/rendering/Mesh.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/PropertyCalls.h"
#include "Scripts/Engine/rendering/SpriteAtlasManager.h"
#include "Scripts/Engine/rendering/Texture.h"

namespace ZizavEngine
{
// The macros take the class, the value type and the property name. The type must agree with the
// declaration in the header, and enum properties such as shadowCastingMode are declared as 32-bit
// integers.
ZIZAV_PROPERTY_GETTER(Renderer, bool, enabled)
ZIZAV_PROPERTY_SETTER(Renderer, bool, enabled)
ZIZAV_PROPERTY_SETTER(Renderer, std::int32_t, shadowCastingMode)
ZIZAV_PROPERTY_GETTER(Renderer, bool, receiveShadows)
ZIZAV_PROPERTY_SETTER(Renderer, bool, receiveShadows)
ZIZAV_PROPERTY_GETTER(Renderer, std::int32_t, lightProbeUsage)
ZIZAV_PROPERTY_SETTER(Renderer, std::int32_t, lightProbeUsage)
ZIZAV_PROPERTY_GETTER(Renderer, System::String*, sortingLayerName)
ZIZAV_PROPERTY_SETTER(Renderer, System::String*, sortingLayerName)
ZIZAV_PROPERTY_GETTER(Renderer, std::int32_t, sortingLayerID)
ZIZAV_PROPERTY_SETTER(Renderer, std::int32_t, sortingLayerID)
ZIZAV_PROPERTY_GETTER(Renderer, std::int32_t, sortingOrder)
ZIZAV_PROPERTY_SETTER(Renderer, std::int32_t, sortingOrder)

Bounds Renderer::get_bounds()
{
    // The engine function returns nothing and writes the box through the pointer. The signature
    // given here and the name string have to agree with the engine's function, and the compiler
    // can check neither against it.
    DO2RUR_ICALL(void (*)(Renderer*, void*), "ZizavEngine.Renderer::get_bounds_Injected(ZizavEngine.Bounds&)");
    // Value-initialised, so the result is never indeterminate, even if the engine writes nothing.
    Bounds value {};
    icall(this, &value);
    return value;
}

// Behind get_material, which gives the renderer its own copy of the material. Use
// GetSharedMaterial to read the material without making that copy.
Material* Renderer::GetMaterial()
{
    DO2RUR_ICALL(Material * (*)(Renderer*), "ZizavEngine.Renderer::GetMaterial()");
    return icall(this);
}

Material* Renderer::GetSharedMaterial()
{
    DO2RUR_ICALL(Material * (*)(Renderer*), "ZizavEngine.Renderer::GetSharedMaterial()");
    return icall(this);
}

// Both set_material and set_sharedMaterial end here, so the two differ when read but not when
// written.
void Renderer::SetMaterial(Material* material)
{
    DO2RUR_ICALL(void (*)(Renderer*, Material*), "ZizavEngine.Renderer::SetMaterial(ZizavEngine.Material)");
    icall(this, material);
}

// Nothing is cached here, so each read of get_sharedMaterials is another engine call and another
// array. Loops should read it once and keep the result.
plat::do2rur::Array<Material*>* Renderer::GetSharedMaterialArray()
{
    DO2RUR_ICALL(plat::do2rur::Array<Material*> * (*)(Renderer*), "ZizavEngine.Renderer::GetSharedMaterialArray()");
    return icall(this);
}

// Shared by set_sharedMaterials and set_materials. A null array raises a NullReferenceException
// here, before the engine is called; an empty array or null elements are passed on as they are.
void Renderer::SetMaterialArray(plat::do2rur::Array<Material*>* materials)
{
    if (materials == nullptr)
        plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "NullReferenceException", "material array is null"));
    SetMaterialArrayImpl(materials);
}

// Makes no null check of its own, so new callers should go through SetMaterialArray.
void Renderer::SetMaterialArrayImpl(plat::do2rur::Array<Material*>* materials)
{
    DO2RUR_ICALL(void (*)(Renderer*, plat::do2rur::Array<Material*>*), "ZizavEngine.Renderer::SetMaterialArrayImpl(ZizavEngine.Material[])");
    icall(this, materials);
}

// The block is passed on unchecked, null included.
void Renderer::SetPropertyBlock(MaterialPropertyBlock* properties)
{
    DO2RUR_ICALL(void (*)(Renderer*, MaterialPropertyBlock*), "ZizavEngine.Renderer::SetPropertyBlock(ZizavEngine.MaterialPropertyBlock)");
    icall(this, properties);
}

// The answer comes back through dest, so the caller supplies the block to be filled.
void Renderer::GetPropertyBlock(MaterialPropertyBlock* dest)
{
    DO2RUR_ICALL(void (*)(Renderer*, MaterialPropertyBlock*), "ZizavEngine.Renderer::GetPropertyBlock(ZizavEngine.MaterialPropertyBlock)");
    icall(this, dest);
}

// These properties have setters only, matching the header. The bones array is handed over as it
// is, without a null check like the one in SetMaterialArray.
ZIZAV_PROPERTY_SETTER(SkinnedMeshRenderer, Mesh*, sharedMesh)
ZIZAV_PROPERTY_SETTER(SkinnedMeshRenderer, plat::do2rur::Array<Transform*>*, bones)
ZIZAV_PROPERTY_SETTER(SkinnedMeshRenderer, bool, updateWhenOffscreen)

void RenderSettings::set_ambientLight(Color value)
{
    // A static property, so the engine function takes no object, just the address of the colour.
    DO2RUR_ICALL(void (*)(const void*), "ZizavEngine.RenderSettings::set_ambientLight_Injected(ZizavEngine.Color&)");
    // The address is that of the by-value parameter, which lives only until this method returns.
    icall(&value);
}

// Struct results use the ZIZAV_STRUCT_ macros, while numbers, flags and object pointers use the
// plain ones. A new property has to pick its macro by the type of its value.
ZIZAV_STRUCT_PROPERTY_GETTER(Sprite, Rect, rect)
ZIZAV_STRUCT_PROPERTY_GETTER(Sprite, Vector4, border)
ZIZAV_PROPERTY_GETTER(Sprite, float, pixelsPerUnit)
ZIZAV_PROPERTY_GETTER(Sprite, bool, packed)
ZIZAV_PROPERTY_GETTER(Sprite, Texture2D*, texture)
ZIZAV_PROPERTY_GETTER(Sprite, Texture2D*, associatedAlphaSplitTexture)
ZIZAV_PROPERTY_GETTER(Sprite, std::int32_t, packingMode)
ZIZAV_PROPERTY_GETTER(Sprite, std::int32_t, packingRotation)
ZIZAV_STRUCT_PROPERTY_GETTER(Sprite, Rect, textureRect)
ZIZAV_STRUCT_PROPERTY_GETTER(Sprite, Bounds, bounds)

Sprite* SpriteRenderer::get_sprite()
{
    // This name and several below carry no parameter list, unlike most of the others. It is part
    // of the lookup text, so keep each string exactly as it stands.
    DO2RUR_ICALL(Sprite * (*)(SpriteRenderer*), "ZizavEngine.SpriteRenderer::GetSprite_INTERNAL");
    return icall(this);
}
void SpriteRenderer::set_sprite(Sprite* value)
{
    DO2RUR_ICALL(void (*)(SpriteRenderer*, Sprite*), "ZizavEngine.SpriteRenderer::SetSprite_INTERNAL");
    icall(this, value);
}
// Colour and size are structs and use the struct macros in both directions; the flips, draw mode
// and mask interaction are plain values.
ZIZAV_STRUCT_PROPERTY_GETTER(SpriteRenderer, Color, color)
ZIZAV_STRUCT_PROPERTY_SETTER(SpriteRenderer, Color, color)
ZIZAV_PROPERTY_GETTER(SpriteRenderer, bool, flipX)
ZIZAV_PROPERTY_SETTER(SpriteRenderer, bool, flipX)
ZIZAV_PROPERTY_GETTER(SpriteRenderer, bool, flipY)
ZIZAV_PROPERTY_SETTER(SpriteRenderer, bool, flipY)
ZIZAV_PROPERTY_GETTER(SpriteRenderer, std::int32_t, drawMode)
ZIZAV_PROPERTY_SETTER(SpriteRenderer, std::int32_t, drawMode)
ZIZAV_STRUCT_PROPERTY_GETTER(SpriteRenderer, Vector2, size)
ZIZAV_STRUCT_PROPERTY_SETTER(SpriteRenderer, Vector2, size)
ZIZAV_PROPERTY_GETTER(SpriteRenderer, std::int32_t, maskInteraction)
ZIZAV_PROPERTY_SETTER(SpriteRenderer, std::int32_t, maskInteraction)

ZIZAV_PROPERTY_SETTER(LineRenderer, std::int32_t, positionCount)
ZIZAV_PROPERTY_SETTER(LineRenderer, bool, useWorldSpace)
ZIZAV_PROPERTY_SETTER(LineRenderer, float, startWidth)
ZIZAV_PROPERTY_SETTER(LineRenderer, float, endWidth)
void LineRenderer::SetPosition(std::int32_t index, Vector3 position)
{
    // The index travels by value and the point by address. The index is not compared with
    // positionCount here.
    DO2RUR_ICALL(void (*)(LineRenderer*, std::int32_t, const void*), "ZizavEngine.LineRenderer::SetPosition_Injected");
    icall(this, index, &position);
}
// Changes the start colour alone; SetColors is the form that sets both ends.
void LineRenderer::set_startColor(Color value)
{
    DO2RUR_ICALL(void (*)(LineRenderer*, const void*), "ZizavEngine.LineRenderer::set_startColor_Injected");
    icall(this, &value);
}
void LineRenderer::set_endColor(Color value)
{
    DO2RUR_ICALL(void (*)(LineRenderer*, const void*), "ZizavEngine.LineRenderer::set_endColor_Injected");
    icall(this, &value);
}
// Two separate engine calls, start first. SetWidth(0.5, 0.1) is the same as setting startWidth to
// 0.5 and then endWidth to 0.1.
void LineRenderer::SetWidth(float start, float end)
{
    set_startWidth(start);
    set_endWidth(end);
}
// Like SetWidth, forwards each end to its own setter, so a change in either setter applies here
// too.
void LineRenderer::SetColors(Color start, Color end)
{
    set_startColor(start);
    set_endColor(end);
}

namespace Sprites
{
// A static helper: the sprite is an ordinary argument and is passed on without a null check, as in
// the three methods below.
Vector4 DataUtility::GetInnerUV(Sprite* sprite)
{
    DO2RUR_ICALL(void (*)(Sprite*, void*), "ZizavEngine.Sprites.DataUtility::INTERNAL_CALL_GetInnerUV(ZizavEngine.Sprite,ZizavEngine.Vector4&)");
    Vector4 value {};
    icall(sprite, &value);
    return value;
}

// Differs from GetInnerUV only in the engine function called. The two share one signature, so
// swapping their name strings would compile and silently return the wrong rectangle.
Vector4 DataUtility::GetOuterUV(Sprite* sprite)
{
    DO2RUR_ICALL(void (*)(Sprite*, void*), "ZizavEngine.Sprites.DataUtility::INTERNAL_CALL_GetOuterUV(ZizavEngine.Sprite,ZizavEngine.Vector4&)");
    Vector4 value {};
    icall(sprite, &value);
    return value;
}

Vector4 DataUtility::GetPadding(Sprite* sprite)
{
    DO2RUR_ICALL(void (*)(Sprite*, void*), "ZizavEngine.Sprites.DataUtility::INTERNAL_CALL_GetPadding(ZizavEngine.Sprite,ZizavEngine.Vector4&)");
    Vector4 value {};
    icall(sprite, &value);
    return value;
}

// The engine writes a Vector2 here, not a Vector4 as in the methods above. The local's type must
// match the one in the name string, since the void pointer hides a mismatch.
Vector2 DataUtility::GetMinSize(Sprite* sprite)
{
    DO2RUR_ICALL(void (*)(Sprite*, void*), "ZizavEngine.Sprites.DataUtility::Internal_GetMinSize(ZizavEngine.Sprite,ZizavEngine.Vector2&)");
    Vector2 value {};
    icall(sprite, &value);
    return value;
}
}

void RegisterSpriteScriptClasses(plat::do2rur::AssemblyBuilder& a)
{
    // Texture and Texture2D are defined beside the other texture classes but registered here;
    // RegisterTextureScriptClasses leaves them out.
    a.Reg<Texture>().Reg<Texture2D>();
    // Renderer is listed ahead of the kinds that derive from it. A class added to this code needs
    // an entry here as well as a DO2RUR_DEFINE.
    a.Reg<Renderer>().Reg<MeshRenderer>().Reg<SkinnedMeshRenderer>().Reg<LineRenderer>().Reg<RenderSettings>().Reg<Sprite>().Reg<SpriteRenderer>().Reg<Sprites::DataUtility>().Reg<U2D::SpriteAtlas>().Reg<U2D::SpriteAtlasManager>();
    // The two delegate types are template instantiations whose script names are given beside
    // SpriteAtlasManager.
    a.Reg<U2D::SpriteAtlasManager::AtlasAction>().Reg<U2D::SpriteAtlasManager::RequestAtlasCallback>();
}
}

// Gives each class its assembly, namespace and script name. The C++ names are fully qualified
// because these lines stand outside the namespace.
DO2RUR_DEFINE(ZizavEngine::Renderer, "ZizavEngine.CoreModule.dll", "ZizavEngine", "Renderer")
DO2RUR_DEFINE(ZizavEngine::Sprites::DataUtility, "ZizavEngine.CoreModule.dll", "ZizavEngine.Sprites", "DataUtility")
DO2RUR_DEFINE(ZizavEngine::Sprite, "ZizavEngine.CoreModule.dll", "ZizavEngine", "Sprite")
DO2RUR_DEFINE(ZizavEngine::LineRenderer, "ZizavEngine.CoreModule.dll", "ZizavEngine", "LineRenderer")
DO2RUR_DEFINE(ZizavEngine::SkinnedMeshRenderer, "ZizavEngine.CoreModule.dll", "ZizavEngine", "SkinnedMeshRenderer")
DO2RUR_DEFINE(ZizavEngine::RenderSettings, "ZizavEngine.CoreModule.dll", "ZizavEngine", "RenderSettings")
DO2RUR_DEFINE(ZizavEngine::MeshRenderer, "ZizavEngine.CoreModule.dll", "ZizavEngine", "MeshRenderer")
DO2RUR_DEFINE(ZizavEngine::SpriteRenderer, "ZizavEngine.CoreModule.dll", "ZizavEngine", "SpriteRenderer")
