#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CoreTypes.h"
#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/Object.h"

namespace plat::do2rur
{
class AssemblyBuilder;
}

// The script side of renderers and sprites in the core module: ZizavEngine.Renderer (the part
// every renderer shares), its skinned and line kinds, the scene's RenderSettings,
// ZizavEngine.Sprite and ZizavEngine.SpriteRenderer. Value types cross to the engine by address
// in their declared layout.
namespace ZizavEngine
{
class Material;
class Texture2D;
class MaterialPropertyBlock;
class Mesh;
class Transform;

class Renderer : public Component
{
    DO2RUR_CLASS(Renderer, Component)
public:
    bool get_enabled();
    DO2RUR_METHOD(get_enabled)
    void set_enabled(bool value);
    DO2RUR_METHOD(set_enabled)
    // The renderer's own copy of its first material, made on first read (" (Instance)").
    Material* get_material() { return GetMaterial(); }
    DO2RUR_METHOD(get_material)
    void set_material(Material* value) { SetMaterial(value); }
    DO2RUR_METHOD(set_material)
    Material* get_sharedMaterial() { return GetSharedMaterial(); }
    DO2RUR_METHOD(get_sharedMaterial)
    // The first material slot (made when the renderer has none).
    void set_sharedMaterial(Material* value) { SetMaterial(value); }
    DO2RUR_METHOD(set_sharedMaterial)
    // A new array on every call.
    plat::do2rur::Array<Material*>* get_sharedMaterials() { return GetSharedMaterialArray(); }
    DO2RUR_METHOD(get_sharedMaterials)
    void set_sharedMaterials(plat::do2rur::Array<Material*>* value) { SetMaterialArray(value); }
    DO2RUR_METHOD(set_sharedMaterials)
    void set_materials(plat::do2rur::Array<Material*>* value) { SetMaterialArray(value); }
    DO2RUR_METHOD(set_materials)
    void SetPropertyBlock(MaterialPropertyBlock* properties);
    DO2RUR_METHOD(SetPropertyBlock)
    void GetPropertyBlock(MaterialPropertyBlock* dest);
    DO2RUR_METHOD(GetPropertyBlock)
    // World-space bounds; an empty box sits at the origin.
    Bounds get_bounds();
    DO2RUR_METHOD(get_bounds)
    // ShadowCastingMode: 0 off, 1 on, 2 two-sided, 3 shadows only.
    void set_shadowCastingMode(std::int32_t value);
    DO2RUR_METHOD(set_shadowCastingMode)
    bool get_receiveShadows();
    DO2RUR_METHOD(get_receiveShadows)
    void set_receiveShadows(bool value);
    DO2RUR_METHOD(set_receiveShadows)
    // LightProbeUsage: 0 off, 1 blend probes, 2 proxy volume, 3 custom.
    std::int32_t get_lightProbeUsage();
    DO2RUR_METHOD(get_lightProbeUsage)
    void set_lightProbeUsage(std::int32_t value);
    DO2RUR_METHOD(set_lightProbeUsage)
    // Layers by unique ID (not position) or name; the order is kept as 16 bits.
    System::String* get_sortingLayerName();
    DO2RUR_METHOD(get_sortingLayerName)
    void set_sortingLayerName(System::String* value);
    DO2RUR_METHOD(set_sortingLayerName)
    std::int32_t get_sortingLayerID();
    DO2RUR_METHOD(get_sortingLayerID)
    void set_sortingLayerID(std::int32_t value);
    DO2RUR_METHOD(set_sortingLayerID)
    std::int32_t get_sortingOrder();
    DO2RUR_METHOD(get_sortingOrder)
    void set_sortingOrder(std::int32_t value);
    DO2RUR_METHOD(set_sortingOrder)
    DO2RUR_END

private:
    Material* GetMaterial();
    Material* GetSharedMaterial();
    void SetMaterial(Material* material);
    plat::do2rur::Array<Material*>* GetSharedMaterialArray();
    void SetMaterialArray(plat::do2rur::Array<Material*>* materials);
    void SetMaterialArrayImpl(plat::do2rur::Array<Material*>* materials);
};

// A renderer that skins its mesh with bones; scripts only set them.
class SkinnedMeshRenderer : public Renderer
{
    DO2RUR_CLASS(SkinnedMeshRenderer, Renderer)
public:
    void set_sharedMesh(Mesh* value);
    DO2RUR_METHOD(set_sharedMesh)
    // Null elements mean no bone; a null array none at all.
    void set_bones(plat::do2rur::Array<Transform*>* value);
    DO2RUR_METHOD(set_bones)
    void set_updateWhenOffscreen(bool value);
    DO2RUR_METHOD(set_updateWhenOffscreen)
    DO2RUR_END
};

// The active scene's lighting settings.
class RenderSettings : public Object
{
    DO2RUR_CLASS(RenderSettings, Object)
public:
    static void set_ambientLight(Color value);
    DO2RUR_METHOD(set_ambientLight)
    DO2RUR_END
};

// Draws the mesh of the object's mesh filter.
class MeshRenderer : public Renderer
{
    DO2RUR_CLASS(MeshRenderer, Renderer)
public:
    DO2RUR_END
};

// A polyline drawn as a strip; scripts set its points, world-space flag, widths and colours
// (the engine keeps no script-readable copy of them).
class LineRenderer : public Renderer
{
    DO2RUR_CLASS(LineRenderer, Renderer)
public:
    void set_positionCount(std::int32_t value);
    DO2RUR_METHOD(set_positionCount)
    void SetPosition(std::int32_t index, Vector3 position);
    DO2RUR_METHOD(SetPosition)
    void set_useWorldSpace(bool value);
    DO2RUR_METHOD(set_useWorldSpace)
    void set_startWidth(float value);
    DO2RUR_METHOD(set_startWidth)
    void set_endWidth(float value);
    DO2RUR_METHOD(set_endWidth)
    void set_startColor(Color value);
    DO2RUR_METHOD(set_startColor)
    void set_endColor(Color value);
    DO2RUR_METHOD(set_endColor)
    // The older pair and count forms.
    void SetWidth(float start, float end);
    DO2RUR_METHOD(SetWidth)
    void SetColors(Color start, Color end);
    DO2RUR_METHOD(SetColors)
    void SetVertexCount(std::int32_t count) { set_positionCount(count); }
    DO2RUR_METHOD(SetVertexCount)
    DO2RUR_END
};

// A sprite asset (made by the engine, read-only here).
class Sprite : public Object
{
    DO2RUR_CLASS(Sprite, Object)
public:
    Rect get_rect();
    DO2RUR_METHOD(get_rect)
    // Left, bottom, right, top, in pixels.
    Vector4 get_border();
    DO2RUR_METHOD(get_border)
    float get_pixelsPerUnit();
    DO2RUR_METHOD(get_pixelsPerUnit)
    Texture2D* get_texture();
    DO2RUR_METHOD(get_texture)
    Texture2D* get_associatedAlphaSplitTexture();
    DO2RUR_METHOD(get_associatedAlphaSplitTexture)
    bool get_packed();
    DO2RUR_METHOD(get_packed)
    // 0 tight, 1 rectangle; an unpacked sprite raises.
    std::int32_t get_packingMode();
    DO2RUR_METHOD(get_packingMode)
    std::int32_t get_packingRotation();
    DO2RUR_METHOD(get_packingRotation)
    // The sprite in its (possibly packed) texture; a tight-packed sprite raises.
    Rect get_textureRect();
    DO2RUR_METHOD(get_textureRect)
    // Around the pivot, in units.
    Bounds get_bounds();
    DO2RUR_METHOD(get_bounds)
    DO2RUR_END
};

// Draw modes 0 simple, 1 sliced, 2 tiled; mask interaction 0 none, 1 inside, 2 outside.
class SpriteRenderer : public Renderer
{
    DO2RUR_CLASS(SpriteRenderer, Renderer)
public:
    Sprite* get_sprite();
    DO2RUR_METHOD(get_sprite)
    void set_sprite(Sprite* value);
    DO2RUR_METHOD(set_sprite)
    Color get_color();
    DO2RUR_METHOD(get_color)
    void set_color(Color value);
    DO2RUR_METHOD(set_color)
    bool get_flipX();
    DO2RUR_METHOD(get_flipX)
    void set_flipX(bool value);
    DO2RUR_METHOD(set_flipX)
    bool get_flipY();
    DO2RUR_METHOD(get_flipY)
    void set_flipY(bool value);
    DO2RUR_METHOD(set_flipY)
    std::int32_t get_drawMode();
    DO2RUR_METHOD(get_drawMode)
    void set_drawMode(std::int32_t value);
    DO2RUR_METHOD(set_drawMode)
    Vector2 get_size();
    DO2RUR_METHOD(get_size)
    void set_size(Vector2 value);
    DO2RUR_METHOD(set_size)
    std::int32_t get_maskInteraction();
    DO2RUR_METHOD(get_maskInteraction)
    void set_maskInteraction(std::int32_t value);
    DO2RUR_METHOD(set_maskInteraction)
    DO2RUR_END
};

namespace Sprites
{
// The UVs and sizes that sliced and tiled images draw with.
class DataUtility : public System::Object
{
    DO2RUR_CLASS(DataUtility, System::Object)
public:
    // Outer and inner: (left, bottom, right, top) in texture coordinates; (0, 0, 1, 1) without
    // a texture. Padding: the transparent margins trimmed by packing, in pixels.
    static Vector4 GetInnerUV(Sprite* sprite);
    DO2RUR_METHOD(GetInnerUV)
    static Vector4 GetOuterUV(Sprite* sprite);
    DO2RUR_METHOD(GetOuterUV)
    static Vector4 GetPadding(Sprite* sprite);
    DO2RUR_METHOD(GetPadding)
    // The borders' sum in pixels.
    static Vector2 GetMinSize(Sprite* sprite);
    DO2RUR_METHOD(GetMinSize)
    DO2RUR_END
};
}

// Adds the classes above to the core module's registration.
void RegisterSpriteScriptClasses(plat::do2rur::AssemblyBuilder& a);
}
