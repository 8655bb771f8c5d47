#pragma once

#include <cstdint>

#include "Scripts/Engine/MathTypes.h"
#include "Scripts/Engine/Object.h"

namespace plat::do2rur
{
class AssemblyBuilder;
}

// The script side of sprites in the core module: ZizavEngine.Renderer (the part every renderer
// shares), ZizavEngine.Sprite and ZizavEngine.SpriteRenderer. Value types cross to the engine
// by address in their declared layout.
namespace ZizavEngine
{
class Material;

class Renderer : public Component
{
    DO2RUR_CLASS(Renderer, Component)
public:
    bool get_enabled();
    DO2RUR_METHOD(get_enabled)
    void set_enabled(bool value);
    DO2RUR_METHOD(set_enabled)
    std::int32_t get_sortingOrder();
    DO2RUR_METHOD(get_sortingOrder)
    // The first material slot (made when the renderer has none).
    void set_sharedMaterial(Material* value);
    DO2RUR_METHOD(set_sharedMaterial)
    void set_sortingOrder(std::int32_t value);
    DO2RUR_METHOD(set_sortingOrder)
    // World-space bounds.
    Bounds get_bounds();
    DO2RUR_METHOD(get_bounds)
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
    bool get_packed();
    DO2RUR_METHOD(get_packed)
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

// Adds the classes above to the core module's registration.
void RegisterSpriteScriptClasses(plat::do2rur::AssemblyBuilder& a);
}
